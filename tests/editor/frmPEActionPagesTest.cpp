// The program, service, script and order pages of the editor on real
// profile files: rows loaded, edited through their dialogs and collected
// back into the file; moves, sorting and check boxes marking the profile
// changed; the program dialog's OK over a path with a placeholder; the test
// start of a real small program; script test runs with the row's time-out;
// the environment list's copies. Pictures of the pages and dialogs.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "editor/frmPE.h"

#include "Screenshot.h"
#include "TestSupport.h"
#include "editor/frmPE_Service.h"
#include "core/ProgramPaths.h"
#include "editor/ProfileEditorOpener.h"
#include "editor/frmPE_Program.h"
#include "editor/frmPE_VBScript.h"
#include "platform/CommandRunner.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileList.h"
#include "settings/ProgramOptions.h"
#include "ui/InputBoxW.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QHelpEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// The literals are read as UTF-8, so the umlauts in the expected German texts match what the
// editor shows.
QString s(const char* t) { return QString::fromUtf8(t); }

// The values are picked for the tests below. P1Operation=10101 sets three of the five start
// conditions. P2 has no operation key and is expected to count as 11111. V1File carries a folder
// that the script row drops, and D1 has no display name, so its row falls back to the service
// name.
const char* const kActions =
    "[General]\r\nCopyMode=0\r\n"
    "[External]\r\nActivated0=10001\r\nNr0=54321\r\nActivated1=11111\r\nNr1=1234\r\n"
    "[ExtPrg]\r\nCancelPrgEndIfError=0\r\nCancelProfileIfError=1\r\n"
    "P1Activated=1\r\nP1File=/opt/a\r\nP1Parameter=--quiet %p%\r\nP1StartType=0\r\nP1Operation=10101\r\n"
    "P1Focus=2\r\nP1ContinueProfilWaitTime=0\r\nP1ContinueProfilQuit=1\r\n"
    "P2Activated=0\r\nP2File=/opt/b\r\nP2StartType=1\r\n"
    "[VBScript]\r\nCancelProfile=0\r\nV1Activated=1\r\nV1File=/elsewhere/notify.vbs\r\nV1StartType=1\r\n"
    "V1Operation=11111\r\nV1TimeoutSec=1\r\n"
    "[ExtServices]\r\nCancelProfile=0\r\nD1=cups\r\nD1Check=-1\r\nD1StartType=1\r\nD1Action=2\r\n"
    "D1UseWith=11001\r\nD1Comp=srv\r\nD1Cuser=anna\r\n";

// Each test writes a real profile file, opens an editor on it and drives it by direct calls.
// Message boxes and text questions are answered by the presenter from the members below, and their
// prompts are kept for the checks.
class frmPEActionPagesTest : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, after the presenter and the profile list.
    testing_support::GlobalStateScope state_;

    std::optional<PresenterScope> presenter;
    // The folders, the settings file and the options are shared by the whole process, so whatever
    // an earlier test left there is cleared before the list is built on the folder.
    void SetUp() override
    {
        QDir(Paths().ProfileFolder).removeRecursively();
        QDir(Paths().ScriptsFolder).removeRecursively();
        QFile::remove(Paths().SettingsFile);
        QDir().mkpath(Paths().ProfileFolder);
        CurrentProfile() = ProfileRecord{};
        Options().SPWD = false;
        Options().ThemeDarkMode = false;
        // The lambda reads answer when a box is shown, not when it is installed, so a test can
        // change the reply between two clicks.
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages.append(r.Prompt);
            timeouts.append(r.Timeout);
            return answer;
        };
        // Hands out the queued names one per question. The empty check is needed because takeFirst
        // must not be called on an empty list; a question beyond the queue gets an empty text.
        presenter->TextAnswer = [this](const UserTextRequest&) {
            return names.isEmpty() ? QString() : names.takeFirst();
        };
        EditorHost() = ProfileEditorHost{};
        root = list.Reset(Paths().ProfileFolder, s("Profile"));
    }
    // The presenter's callbacks write into messages, timeouts and names, which are declared after
    // it and would be destroyed before it. Dropping it here ends the callbacks while those members
    // still exist.
    void TearDown() override
    {
        presenter.reset();
        SetSystemCommandRunner(nullptr);
        EditorHost() = ProfileEditorHost{};
        Options().ThemeDarkMode = false;
    }
    // Writes the text as the profile file, adds a row for it to the list and loads the editor from
    // it. A second call in the same test overwrites the same file and adds another row. The window
    // keeps working on the fixture's list, so it must not outlive the fixture.
    std::unique_ptr<frmPE> open(const char* text)
    {
        path = Paths().ProfileFolder + s("Actions.v4p");
        WriteAll(path, Utf16Le(s(text)));
        ProfileListNode* r = list.AddChild(root);
        r->SetCell(s("fo"), ProfileRowKind::Profile);
        r->SetCell(s("name"), s("Actions"));
        r->SetPath(path);
        auto w = std::make_unique<frmPE>(nullptr, &list);
        w->Init_Form(path, s("Actions"));
        return w;
    }
    // qobject_cast gives null for a control that is no tree widget, so the name has to be that of
    // a list.
    static QTreeWidget* view(const frmPE& w, const QString& name)
    {
        return qobject_cast<QTreeWidget*>(w.Control(name));
    }
    // For a row that does not exist topLevelItem gives null, and setting that clears the current
    // item instead of selecting one.
    static void select(const frmPE& w, const QString& name, int row)
    {
        QTreeWidget* v = view(w, name);
        v->setCurrentItem(v->topLevelItem(row));
    }
    // Reads the editor's stored rows rather than the tree widget, so the checks cover the data
    // that saving works from.
    static QStringList texts(const frmPE& w, const QString& name)
    {
        QStringList t;
        for (const EditorRow& r : w.Values().Rows(name))
            t << r.Text;
        return t;
    }
    // Reads the file of the last open call, so it reflects changes only after Profil_Speichern has
    // succeeded.
    QString saved() const { return FromUtf16Le(ReadAll(path)); }

    ProfileList list;
    ProfileListNode* root = nullptr;
    QString path;
    // names is the queue for the text questions; messages collects the prompts in the order shown,
    // and tests clear it before counting anew.
    QStringList messages, names;
    QList<int> timeouts;
    int answer = MsgBoxResult::Ok;
};

TEST_F(frmPEActionPagesTest, ProgramRowsLoadedEditedAndCollected)
{
    auto w = open(kActions);
    const EditorRows rows = w->Values().Rows(s("lvwPrg"));
    ASSERT_EQ(rows.size(), 2);
    // A cell pairs the shown text with the stored value: 10101 has some but not all conditions
    // set, hence the text for a partial choice. Cell numbers follow the tree's columns, with the
    // row's own Text as column 0.
    EXPECT_EQ(rows[0].Cell(3), (EditorCell{s("Teilweise ausgewählt"), s("10101")}));
    EXPECT_EQ(rows[0].Cell(4), (EditorCell{s("Minimiert"), 2}));
    EXPECT_EQ(view(*w, s("lvwPrg"))->topLevelItem(0)->text(2), s("Profil-Start"));
    EXPECT_EQ(view(*w, s("lvwPrg"))->topLevelItem(1)->text(2), s("Profil-Ende"));

    // A new entry with the dialog's defaults and a path typed with blanks.
    w->ShowProgramDialogHook = [](frmPE_Program& d) {
        EXPECT_EQ(d.windowTitle(), s("Programm hinzufügen"));
        EXPECT_FALSE(d.cmdOK->isEnabled());
        // The file exists, so OK has no reason to ask about a missing program. The blanks around
        // the path are expected to be gone from the new row.
        d.txtPrg->setText(s("  /bin/true  "));
        d.cmdOK_Click();
    };
    w->Prg_New();
    EXPECT_TRUE(w->ProfileChanged());
    EXPECT_EQ(texts(*w, s("lvwPrg")).last(), s("/bin/true"));

    // Editing keeps the check state and takes the texts as typed.
    select(*w, s("lvwPrg"), 1);
    w->ShowProgramDialogHook = [](frmPE_Program& d) {
        EXPECT_EQ(d.txtPrg->text(), s("/opt/b"));
        EXPECT_EQ(d.cboStartType->currentIndex(), 1);
        // Unlike the path, the parameters keep their outer blanks and quotes, here and in the
        // saved file.
        d.txtParameter->setText(s(" \"a b\" c "));
        // Clears the second of the five conditions, which turns the assumed 11111 into the 10111
        // checked after saving.
        d.chkVorgang[1]->setChecked(false);
        d.cboFocus->setCurrentIndex(0);
        d.stbSeconds->setValue(5);
        d.chkQuitPrg->setChecked(true);
        d.SPEICHERN = true; // OK's question for a missing /opt/b answered
    };
    w->Prg_Edit();
    const EditorRow edited = w->Values().Rows(s("lvwPrg")).at(1);
    EXPECT_FALSE(edited.Checked);
    EXPECT_EQ(edited.Cell(1).Text, s(" \"a b\" c "));
    EXPECT_EQ(edited.Cell(4), (EditorCell{s("Versteckt"), 0}));

    // Moves: the first row does not move up.
    select(*w, s("lvwPrg"), 2);
    // The rows are /opt/a, /opt/b, /bin/true; the selected third one goes up a single place.
    w->Prg_Move_Up();
    EXPECT_EQ(texts(*w, s("lvwPrg")), (QStringList{s("/opt/a"), s("/bin/true"), s("/opt/b")}));
    select(*w, s("lvwPrg"), 0);
    // With /opt/a gone the rest is renumbered on saving: /bin/true becomes P1 and /opt/b P2, so no
    // P3 key and nothing of the old first entry may remain.
    w->Prg_Delete();
    ASSERT_TRUE(w->Profil_Speichern());
    const QString text = saved();
    // The P1 values are what the dialog set by default for the new entry; the P2 values come from
    // the edit above, apart from the check state, which is still that of the file.
    for (const char* line : {"P1File=/bin/true", "P1Operation=11111", "P1Focus=1", "P1ContinueProfilWaitTime=60",
                             "P2File=/opt/b", "P2Parameter= \"a b\" c ", "P2Activated=0", "P2Operation=10111",
                             "P2Focus=0", "P2ContinueProfilWaitTime=5", "P2ContinueProfilQuit=1"})
        EXPECT_TRUE(text.contains(s(line) + s("\r\n"))) << line;
    EXPECT_FALSE(text.contains(s("P3"))) << text.toStdString();
    EXPECT_FALSE(text.contains(s("/opt/a")));
}

TEST_F(frmPEActionPagesTest, ListClicksSortAndMarkTheProfileChanged)
{
    auto w = open(kActions);
    w->ActionList_ColumnClick(s("lvwVBScript"), 0); // one row: nothing
    EXPECT_FALSE(w->ProfileChanged());
    select(*w, s("lvwPrg"), 1);
    w->Prg_Move_Down(); // the last row
    EXPECT_FALSE(w->ProfileChanged());
    // The first click on the path column gives descending order, so the two rows change places and
    // the profile counts as changed.
    w->ActionList_ColumnClick(s("lvwPrg"), 0);
    EXPECT_EQ(texts(*w, s("lvwPrg")), (QStringList{s("/opt/b"), s("/opt/a")}));
    EXPECT_TRUE(w->ProfileChanged());
    w->ActionList_ColumnClick(s("lvwPrg"), 2);
    EXPECT_EQ(texts(*w, s("lvwPrg")), (QStringList{s("/opt/b"), s("/opt/a")})); // "Profil-Ende" first
    // Back on the path column the order is descending again, although the click on column 2 in
    // between sorted ascending.
    w->ActionList_ColumnClick(s("lvwPrg"), 0);
    EXPECT_EQ(texts(*w, s("lvwPrg")), (QStringList{s("/opt/b"), s("/opt/a")}));

    // A row's check box reaches the stored rows.
    auto w2 = open(kActions);
    // The change is made on the widget itself, so it has to travel from the tree item to the
    // stored rows and from there into the file, where D1Check goes from -1 to 0.
    view(*w2, s("lvwDienst"))->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(w2->ProfileChanged());
    EXPECT_FALSE(w2->Values().Rows(s("lvwDienst")).at(0).Checked);
    ASSERT_TRUE(w2->Profil_Speichern());
    EXPECT_TRUE(saved().contains(s("D1Check=0\r\n")));
}

// Over the start-condition cell the tooltip lists the row's conditions;
// elsewhere there is none.
TEST_F(frmPEActionPagesTest, TheStartConditionCellShowsItsConditions)
{
    auto w = open(kActions);
    w->show();
    QTreeWidget* v = view(*w, s("lvwPrg"));
    w->JumpToPage(12);
    // Sends the tooltip event straight to the viewport, at the centre of the cell, and reads the
    // text from a property of the list, so no real mouse or visible popup is needed. The page must
    // be showing first for the cell to have a proper place.
    const auto tipAt = [v](int row, int column) {
        const QRect cell = v->visualRect(v->model()->index(row, column));
        QHelpEvent help(QEvent::ToolTip, cell.center(), v->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(v->viewport(), &help);
        return v->property("ConditionTip").toString();
    };
    // 10101 selects the first, third and fifth condition, which gives three lines below the
    // heading.
    EXPECT_EQ(tipAt(0, 3), s("Startbedingungen:\n- Beim manuellen Start eines Kopiervorgangs\n"
                             "- Beim Abarbeiten einer Kopiervorschau\n- Beim Start über die Kommandozeile"));
    // Asked after a cell that had a text, this also checks that the earlier tip is cleared.
    EXPECT_EQ(tipAt(0, 1), QString());
    w->cmdMain_Click(1);
}

TEST_F(frmPEActionPagesTest, OrderListsMoveTheirEntries)
{
    auto w = open(kActions);
    const EditorRows start = w->Values().Rows(s("lstExterneOptionen(0)"));
    ASSERT_EQ(start.size(), 5);
    EXPECT_EQ(start.first().Text, s("systemd-Dienste steuern"));
    EXPECT_EQ(w->Values().Rows(s("lstExterneOptionen(1)")).size(), 4);

    // Pending events are run first, so the selection is checked once the loading has settled.
    QCoreApplication::processEvents();
    for (int i = 0; i < 2; ++i) { // the first entry selected after the load
        QTreeWidget* order = view(*w, s("lstExterneOptionen(%1)").arg(i));
        EXPECT_EQ(order->currentItem(), order->topLevelItem(0)) << i;
    }
    view(*w, s("lstExterneOptionen(0)"))->setCurrentItem(nullptr);
    w->cmdUpExtern_Click(0); // nothing selected
    EXPECT_FALSE(w->ProfileChanged());
    select(*w, s("lstExterneOptionen(0)"), 0);
    w->cmdUpExtern_Click(0); // at the top: nothing moves, the profile counts as changed
    EXPECT_TRUE(w->ProfileChanged());
    // The selection stays with the moved entry, so two clicks carry it down two places: 54321
    // becomes 45321, then 43521. Its check mark goes with it, from 10001 over 01001 to 00101.
    w->cmdDownExtern_Click(0);
    w->cmdDownExtern_Click(0);
    ASSERT_TRUE(w->Profil_Speichern());
    const QString text = saved();
    EXPECT_TRUE(text.contains(s("Nr0=43521\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("Activated0=00101\r\n")));
    EXPECT_TRUE(text.contains(s("Nr1=1234\r\n"))); // the list not touched: kept as stored
}

TEST_F(frmPEActionPagesTest, ServiceRowsLoadedEditedAndCollected)
{
    auto w = open(kActions);
    EditorRows rows = w->Values().Rows(s("lvwDienst"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Text, s("cups")); // no display name stored: the service name
    EXPECT_EQ(rows[0].Cell(2).Text, s("Beenden"));
    EXPECT_EQ(rows[0].Cell(4).Text, s("srv"));

    // The hook stands in for the user: it fills the dialog's fields and sets SPEICHERN, which
    // tells the caller to take the values over.
    w->ShowServiceDialogHook = [](frmPE_Service& d) {
        d.sService = s("ssh");
        d.sServiceText = s("OpenSSH");
        d.Aktion = 0;
        d.optComputer[1]->setChecked(true);
        d.txtComputer->setText(s(" host "));
        d.txtBenutzer->setText(s("bob"));
        d.txtPW->setText(s(" secret "));
        d.SPEICHERN = true;
    };
    w->Dienst_New();
    rows = w->Values().Rows(s("lvwDienst"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].Cell(4).Text, s("host"));
    // The cell shows asterisks but keeps the trimmed password beside them as its value, which is
    // what Dienst_Show_Password puts into view.
    EXPECT_EQ(rows[1].Cell(6), (EditorCell{s("**********"), s("secret")}));
    w->Dienst_Show_Password();
    EXPECT_EQ(w->Values().Rows(s("lvwDienst")).at(1).Cell(6).Text, s("secret"));

    // The first entry moved to this computer loses its account.
    select(*w, s("lvwDienst"), 0);
    w->ShowServiceDialogHook = [](frmPE_Service& d) {
        EXPECT_EQ(d.sService, s("cups"));
        EXPECT_EQ(d.txtComputer->text(), s("srv"));
        d.sServiceText = s("Printing");
        d.Aktion = 1;
        // Choosing the first option must empty computer, user and password together; the file is
        // checked below for all three keys without a value.
        d.optComputer[0]->setChecked(true);
        d.SPEICHERN = true;
    };
    w->Dienst_Edit();
    ASSERT_TRUE(w->Profil_Speichern());
    const QString text = saved();
    for (const char* line : {"D1=cups", "D1Aname=Printing", "D1Action=1", "D1Comp=", "D1Cuser=", "D1CPW=",
                             "D2=ssh", "D2Aname=OpenSSH", "D2Comp=host", "D2Cuser=bob", "D2Check=-1"})
        EXPECT_TRUE(text.contains(s(line) + s("\r\n"))) << line;
    EXPECT_FALSE(text.contains(s("secret"))); // stored scrambled

    // With SPWD on, the password is readable after the call too, although the same method already
    // ran once above.
    Options().SPWD = true;
    w->Dienst_Show_Password();
    EXPECT_EQ(w->Values().Rows(s("lvwDienst")).at(1).Cell(6).Text, s("secret"));
    Options().SPWD = false;
}

TEST_F(frmPEActionPagesTest, ScriptRowsNewEditRunAndCollected)
{
    const QString folder = Paths().ScriptsFolder;
    QDir().mkpath(folder);
    // The script loops for ever, so the test run can end only through the row's time-out,
    // V1TimeoutSec=1, which the message reports as 1000 ms.
    WriteAll(folder + s("notify.vbs"), Utf16Le(s("while (true) {}")));
    auto w = open(kActions);
    EXPECT_EQ(texts(*w, s("lvwVBScript")), QStringList{s("notify.vbs")}); // the stored path cut to its name

    // The row's time-out (1 second) stops the test run.
    select(*w, s("lvwVBScript"), 0);
    w->VBScript_Run();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(s("Zeitüberschreitung (1000 ms)"))) << messages.first().toStdString();
    EXPECT_FALSE(w->ProfileChanged());

    // A new script: the file is made empty, the dialog opens on it; a new
    // action starts without a time-out.
    names = {s("Test")};
    w->ShowScriptDialogHook = [](frmPE_VBScript& d) {
        d.Form_Activate();
        EXPECT_EQ(d.cboVBscript->currentText(), s("Test.vbs"));
        EXPECT_EQ(d.stbTimeout->value(), 0);
        d.rtfCode->setPlainText(s("ExitCode = '0';"));
        d.cmdOK_Click();
    };
    w->VBScript_new();
    ASSERT_EQ(texts(*w, s("lvwVBScript")), (QStringList{s("notify.vbs"), s("Test.vbs")}));
    EXPECT_EQ(w->Values().Rows(s("lvwVBScript")).at(1).Cell(3).Text, s("0"));
    // The code is stored as UTF-16 little-endian behind the byte-order mark FF FE, which the test
    // adds itself in front of the encoded text.
    EXPECT_EQ(ReadAll(folder + s("Test.vbs")), QByteArray("\xFF\xFE", 2) + Utf16Le(s("ExitCode = '0';")));

    messages.clear();
    names = {s("Test")};
    w->VBScript_new(); // the name is taken
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(s("'Test.vbs'")));
    // A slash cannot be part of a file name. The refusal adds the second message and, like the
    // taken name before, no row.
    names = {s("a/b")};
    w->VBScript_new();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(texts(*w, s("lvwVBScript")).size(), 2);

    messages.clear();
    select(*w, s("lvwVBScript"), 1);
    w->VBScript_Run();
    // The finished run reports the script's ExitCode and nothing else.
    EXPECT_EQ(messages, QStringList{s("0")});

    w->ShowScriptDialogHook = [](frmPE_VBScript& d) {
        d.Form_Activate();
        EXPECT_EQ(d.m_VBScript, s("Test.vbs"));
        d.cboStartType->setCurrentIndex(1);
        // Clearing the last of the five conditions gives 11110 in the file.
        d.chkVorgang[4]->setChecked(false);
        d.stbTimeout->setValue(30);
        d.cmdOK_Click();
    };
    w->VBScript_Edit();
    // The row outlives its file: editing it gives a message, yet V1 is still saved below with its
    // name and time-out.
    QFile::remove(folder + s("notify.vbs"));
    messages.clear();
    select(*w, s("lvwVBScript"), 0);
    w->VBScript_Edit(); // its file is gone
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), s("Die Datei '%1' konnte nicht gefunden werden!").arg(folder + s("notify.vbs")));

    ASSERT_TRUE(w->Profil_Speichern());
    const QString text = saved();
    for (const char* line : {"V1File=notify.vbs", "V1TimeoutSec=1", "V2File=Test.vbs", "V2StartType=1",
                             "V2Operation=11110", "V2TimeoutSec=30", "V2Activated=1"})
        EXPECT_TRUE(text.contains(s(line) + s("\r\n"))) << line;
    select(*w, s("lvwVBScript"), 1);
    // Deleting removes the row and leaves no current item, even though the other script is still
    // listed.
    w->VBScript_Delete();
    EXPECT_TRUE(QFileInfo::exists(folder + s("Test.vbs"))); // the file stays
    EXPECT_EQ(view(*w, s("lvwVBScript"))->currentItem(), nullptr);
}

TEST_F(frmPEActionPagesTest, ProgramDialogOkExpandsPlaceholders)
{
    QTemporaryDir dir;
    const QString tool = dir.path() + s("/tool");
    // Being there is enough for OK; the file is not made executable.
    WriteAll(tool, "#!/bin/sh\n");
    qputenv("D26_TOOLS", dir.path().toLocal8Bit());
    {
        frmPE_Program d;
        d.txtPrg->setText(s("%D26_TOOLS%/tool"));
        d.cmdOK_Click();
        // The path is found after the placeholder is expanded, so no question is asked.
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_TRUE(d.SPEICHERN);
    }
    {
        frmPE_Program d;
        d.txtPrg->setText(s("%D26_TOOLS%/missing"));
        answer = MsgBoxResult::Cancel;
        d.cmdOK_Click();
        ASSERT_EQ(messages.size(), 1);
        // The message quotes the path as typed, with the placeholder and not the expanded folder.
        EXPECT_EQ(messages.first(), s("Das Programm '%D26_TOOLS%/missing' konnte nicht gefunden werden!"));
        EXPECT_FALSE(d.SPEICHERN);
        // Answering OK instead of Cancel accepts the missing program, so the same click now sets
        // SPEICHERN.
        answer = MsgBoxResult::Ok;
        d.cmdOK_Click();
        EXPECT_TRUE(d.SPEICHERN);
        d.txtPrg->clear();
        EXPECT_FALSE(d.cmdOK->isEnabled());
    }
    qunsetenv("D26_TOOLS");
}

// The test start of a real program: its path expanded, its parameters
// split into arguments the Windows way and not expanded.
TEST_F(frmPEActionPagesTest, TestStartRunsARealProgram)
{
    QTemporaryDir dir;
    const QString out = dir.path() + s("/args.txt");
    const QString tool = dir.path() + s("/tool.sh");
    // The script writes its arguments, one per line, to a temporary name and then renames it. The
    // wait below looks only for the final name, so it cannot see a half-written file.
    WriteAll(tool, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(out).toUtf8());
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("D26_TOOLS", dir.path().toLocal8Bit());
    // Works on a copy of the profile text and replaces just the path and parameters of P1, so the
    // other tests keep their input.
    const QByteArray profile = QByteArray(kActions).replace("P1File=/opt/a", "P1File=%D26_TOOLS%/tool.sh")
                                   .replace("P1Parameter=--quiet %p%", "P1Parameter=\"a b\" c %D26_TOOLS%");
    auto w = open(profile.constData());
    select(*w, s("lvwPrg"), 0);
    w->Prg_Start();
    // The program runs as a process of its own; qWaitFor keeps the event loop going until its
    // output appears or 30 seconds have passed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, 30000));
    // The quoted "a b" arrives as one argument without its quotes, c as the second, and the
    // placeholder as the third, unchanged.
    EXPECT_EQ(ReadAll(out), QByteArray("a b\nc\n%D26_TOOLS%\n"));
    EXPECT_FALSE(w->ProfileChanged());
    qunsetenv("D26_TOOLS");
}

TEST_F(frmPEActionPagesTest, EnvironmentListCopiesNamesAndValues)
{
    // The value contains an equals sign itself, so the entry must be split at the first one: name
    // D26_COPY, value a=b.
    qputenv("D26_COPY", "a=b");
    auto w = open(kActions);
    w->ListView_Vars_Fill();
    w->ListView_Vars_Fill(); // shown twice, listed once
    QTreeWidget* vars = view(*w, s("lvwVars"));
    int row = -1, seen = 0;
    for (int i = 0; i < vars->topLevelItemCount(); ++i)
        if (vars->topLevelItem(i)->text(0) == s("D26_COPY"))
            row = i, ++seen;
    ASSERT_EQ(seen, 1);
    EXPECT_EQ(vars->topLevelItem(row)->text(1), s("a=b"));
    w->lvwVars_ItemDblClick(row, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), s("a=b"));
    // Column 0 copies the name between percent signs, ready for use as a placeholder, while column
    // 1 copies the plain value.
    w->lvwVars_ItemDblClick(row, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), s("%D26_COPY%"));
    EXPECT_EQ(messages, (QStringList{s("In die Zwischenablage kopiert:\r\n\r\na=b"),
                                     s("In die Zwischenablage kopiert:\r\n\r\n%D26_COPY%")}));
    // One time-out for each box in the order of the clicks: 5 for the value, 2 for the name.
    EXPECT_EQ(timeouts, (QList<int>{5, 2}));
    w->lvwVars_ItemDblClick(-1, 1); // below the rows
    EXPECT_EQ(messages.size(), 2);
    qunsetenv("D26_COPY");
}

TEST_F(frmPEActionPagesTest, PicturesOfThePagesAndDialogs)
{
    QDir().mkpath(Paths().ScriptsFolder);
    WriteAll(Paths().ScriptsFolder + s("notify.vbs"),
             Utf16Le(s("// Tells the team the backup is done.\nExitCode = '';\n")));
    // The theme is set before the window and its dialogs are created, and each mode gets windows
    // of its own.
    for (bool dark : {false, true}) {
        Options().ThemeDarkMode = dark;
        const QString mode = dark ? s("dark") : s("light");
        auto w = open(kActions);
        w->show();
        w->Form_Activate();
        for (int page : {12, 18, 20, 21}) {
            w->JumpToPage(page);
            EXPECT_FALSE(SaveScreenshot(w.get(), s("frmPE_actions_%1_%2").arg(page).arg(mode)).isEmpty());
        }
        {
            // The dialogs live in blocks of their own because they are children of the window:
            // each must be destroyed before it, or the window would delete an object on the stack.
            frmPE_Program d(w.get());
            d.setWindowTitle(s("Programm bearbeiten"));
            d.SetValues(ProgramDialogValuesOf(w->Values().Rows(s("lvwPrg")).at(0)));
            d.show();
            EXPECT_FALSE(SaveScreenshot(&d, s("frmPE_Program_%1").arg(mode)).isEmpty());
        }
        {
            frmPE_VBScript d(w.get());
            d.setWindowTitle(s("VB-Skript bearbeiten"));
            // The script's name is set before the dialog is shown; the file of that name was
            // written at the start of the test.
            d.m_VBScript = s("notify.vbs");
            d.show();
            EXPECT_FALSE(SaveScreenshot(&d, s("frmPE_VBScript_%1").arg(mode)).isEmpty());
        }
        w->cmdMain_Click(1);
    }
}

} // namespace
