// The folder page of the editor window: the toolbars and row commands run
// through the one dispatcher, folders dropped as a file list, the folder
// check after a check-mark change, the assignment preview, and the folder
// and folder-template dialogs with their OK checks.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "editor/frmPE.h"

#include "DarkModeScope.h"
#include "Screenshot.h"
#include "LookCases.h"
#include "TestSupport.h"
#include "ModalDriver.h"
#include "ProfileFixtures.h"
#include "controls/Splitter2.h"
#include "core/ProgramPaths.h"
#include "editor/FolderTemplates.h"
#include "editor/ProfileEditorOpener.h"
#include "editor/frmPE_Folder.h"
#include "editor/frmPE_FolderTemplates.h"
#include "filesystem/WinLibraries.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/StringCollection.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;
using namespace profile_fixtures;

namespace {

// Runs the real editor window with its outside contacts replaced: message boxes are recorded and
// answered with Yes, the folder picker is set by the test, and folders are made in a temporary
// directory. open() gives a window with empty lists; the tests then call its handlers or trigger
// its commands and read the result from the stored rows.
class FolderPageTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the presenter, the temporary directory and the
    // recorded messages.
    testing_support::GlobalStateScope state_;

    // Optional, so that SetUp can create it after the options are set and TearDown can end it
    // while messages, which its answer function writes to, still exists.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        // Folder templates and profiles written by an earlier test would otherwise be read back
        // here and change the counts.
        QDir(Paths().ProfileFolder).removeRecursively();
        QFile::remove(Paths().SettingsFile);
        QDir().mkpath(Paths().ProfileFolder);
        CurrentProfile() = ProfileRecord{};
        Options().SPWD = false;
        Options().ppNoFolderCheckSourceDestList = false;
        Options().FolderTemplatesDeactivate = false;
        Options().FolderTemplatesLock = false;
        // The prompts are kept in order, so tests can count and compare them. Yes is also the
        // answer that makes the editor create a missing folder.
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages.append(r.Prompt);
            return MsgBoxResult::Yes;
        };
        EditorHost() = ProfileEditorHost{};
        // A failed assertion in SetUp keeps the test body from running without a usable directory.
        ASSERT_TRUE(tmp.isValid());
    }
    void TearDown() override
    {
        presenter.reset();
        // The picker a test installs refers to that test's local variables, so it must not outlive
        // the test.
        SetFolderPicker({});
        EditorHost() = ProfileEditorHost{};
    }

    // The sync profile with empty folder lists and the 1:1 assignment off.
    std::unique_ptr<frmPE> open()
    {
        // The file name is appended directly, so ProfileFolder has to end with a separator.
        const QString path = Paths().ProfileFolder + QStringLiteral("Sync.v4p");
        WriteAll(path, Utf16Le(scrambledFixture(kSyncProfile)));
        auto w = std::make_unique<frmPE>(nullptr, nullptr);
        w->Init_Form(path, QStringLiteral("Sync"));
        for (int list = 0; list < 2; ++list) {
            // The delete command works on the list named by m_OrdnerNr and on its selected row, so
            // both are set before each call. Removing row 0 until the list is empty works for any
            // number of rows in the fixture.
            w->m_OrdnerNr = list;
            while (!rows(*w, list).isEmpty()) {
                w->SelectFolderRow(list, 0);
                w->Ordner_Löschen();
            }
        }
        w->SetControlValue(QStringLiteral("chkOptStandard(0)"), 0);
        w->SetControlValue(QStringLiteral("cboCopyMode"), 1);
        // Drops what loading and emptying may have reported; each test then counts only its own
        // messages.
        messages.clear();
        return w;
    }
    // List 0 holds the sources and list 1 the targets. The rows come from the window's stored
    // values, not from the tree widgets, so a test sees the editor's data even when the view isn't
    // shown.
    static EditorRows rows(const frmPE& w, int list) { return w.Values().Rows(QStringLiteral("lvwFolder(%1)").arg(list)); }
    // Writes each row as its mark followed by its path, "x/a" or "-/a", so one comparison covers
    // order, marks and names.
    static QStringList texts(const frmPE& w, int list)
    {
        QStringList t;
        for (const EditorRow& r : rows(w, list))
            t << (r.Checked ? u'x' : u'-') + r.Text;
        return t;
    }
    static QList<int> ids(CommandBar* bar)
    {
        QList<int> out;
        for (CommandBarControl* c : bar->Controls())
            out << c->Id();
        return out;
    }
    // mkpath creates missing parents as well, so nested names such as a/inner work.
    QString folder(const QString& name)
    {
        const QString p = tmp.path() + u'/' + name;
        QDir().mkpath(p);
        return p;
    }

    // Deletes the directory with all its folders when the fixture ends.
    QTemporaryDir tmp;
    QStringList messages;
};

TEST_F(FolderPageTest, TheToolbarsHoldTheirCommandsAndRunThemThroughTheDispatcher)
{
    auto w = open();
    CommandBars* source = w->Bars(QStringLiteral("cbrOrdner1"));
    CommandBars* target = w->Bars(QStringLiteral("cbrOrdner2"));
    ASSERT_TRUE(source && target);
    // The source bar has three commands more than the target bar: 10 swaps the lists, 13 shows or
    // hides the preview and 11 turns the splitter.
    EXPECT_EQ(ids(source->Bar(2)), (QList<int>{1, 4, 2, 8, 9, 10, 13, 11}));
    EXPECT_EQ(ids(target->Bar(2)), (QList<int>{1, 4, 2, 8, 9}));

    // Picking ticks two folders; the target toolbar's command adds them to the target list.
    const QString a = folder(QStringLiteral("a")), b = folder(QStringLiteral("b"));
    // Keeps a copy of the request, so it can be checked after the picker has returned.
    FolderPickerRequest asked;
    SetFolderPicker([&](const FolderPickerRequest& r, CStringCollection* items) {
        asked = r;
        items->Add(a);
        items->Add(b);
        return QString();
    });
    target->FindControl(1)->trigger();
    EXPECT_TRUE(asked.m_Checkboxes);
    EXPECT_FALSE(asked.m_ShowFiles);
    // The window must be usable again once the picker is done.
    EXPECT_TRUE(w->isEnabled());
    // Two checked targets in copy mode 1 that do not overlap both stay.
    EXPECT_EQ(texts(*w, 1), (QStringList{"x" + a, "x" + b}));
    // After adding, the last new row is selected, and the move below starts from there.
    EXPECT_EQ(w->FolderSelectedRow(1), 1);
    EXPECT_TRUE(w->ProfileChanged());

    // Up, down, delete act on the list whose bar ran them.
    target->FindControl(8)->trigger();
    // The selection moves with the row: a folder that goes from row 1 to row 0 stays selected, so
    // the command can be repeated.
    EXPECT_EQ(texts(*w, 1), (QStringList{"x" + b, "x" + a}));
    EXPECT_EQ(w->FolderSelectedRow(1), 0);
    target->FindControl(8)->trigger(); // first row up: nothing
    EXPECT_EQ(texts(*w, 1), (QStringList{"x" + b, "x" + a}));
    w->lvwFolder_KeyUp(1, Qt::Key_Delete);
    // b stood in row 0 and is gone; a moves up into its place and is selected.
    EXPECT_EQ(texts(*w, 1), QStringList{"x" + a});
    EXPECT_EQ(w->FolderSelectedRow(1), 0);

    // Swap: no check marks and no source options cross over.
    w->Ordner_hinzufügen_zur_Liste(0, b, true, 1, 0, QStringLiteral("u"), QStringLiteral("secret"), false);
    // Source b carries option value 1, the user u and a password. The log-on data goes with the
    // folder to the other list, while the mark and the option value are dropped.
    source->FindControl(10)->trigger();
    EXPECT_EQ(texts(*w, 0), QStringList{"-" + a});
    EXPECT_EQ(texts(*w, 1), QStringList{"-" + b});
    EXPECT_EQ(rows(*w, 1).at(0).Cell(2).Data.toString(), QStringLiteral("secret"));
    EXPECT_EQ(rows(*w, 0).at(0).Cell(1).Data.toInt(), 0);

    // The orientation switch and the preview's show and hide.
    auto* split = w->findChild<Splitter2*>(QStringLiteral("splOrdner1"));
    ASSERT_TRUE(split);
    // The starting orientation is read, not assumed, so the test holds for either one; two
    // switches must lead back to it.
    const int before = split->SplitterOrientation();
    source->FindControl(11)->trigger();
    EXPECT_NE(split->SplitterOrientation(), before);
    // The icon follows the orientation: 158 for orientation 2, otherwise 87.
    EXPECT_EQ(source->FindControl(11)->IconId(), split->SplitterOrientation() == 2 ? 158 : 87);
    source->FindControl(11)->trigger();
    EXPECT_EQ(split->SplitterOrientation(), before);
    auto* preview = w->findChild<Splitter2*>(QStringLiteral("splOrdner0"));
    ASSERT_TRUE(preview);
    CommandBarControl* show = source->FindControl(13);
    // The button's checked state and the visibility of the splitter's second part have to change
    // together.
    EXPECT_TRUE(show->Checked());
    show->trigger();
    EXPECT_FALSE(show->Checked());
    EXPECT_FALSE(preview->Control2Visible());
    show->trigger();
    EXPECT_TRUE(preview->Control2Visible());

    // The icon size switches both toolbars.
    Options().FolderIconSize = 32;
    // The command goes to the target's bars only, yet both toolbars must change from 32 to 16.
    target->FindControl(1)->Parent()->Parent()->Execute(50000, nullptr);
    EXPECT_EQ(source->Bar(2)->IconSize(), QSize(16, 16));
    EXPECT_EQ(target->Bar(2)->IconSize(), QSize(16, 16));
    // The options outlive this window, so the size is put back.
    Options().FolderIconSize = 32;
}

TEST_F(FolderPageTest, DroppedFoldersBecomeRowsWithTheirExactNames)
{
    auto w = open();
    const QString umlaut = folder(QStringLiteral("Grüße"));
    // A name that is not UTF-8.
    const QByteArray raw = QFile::encodeName(tmp.path()) + "/bad\xff";
    // Made by the system call from raw bytes: a lone ff is not valid UTF-8, so an ordinary text
    // path can't be relied on to produce this name.
    ASSERT_EQ(::mkdir(raw.constData(), 0700), 0);
    const QString notUtf8 = NativeNameText(raw);
    QFile file(tmp.path() + QStringLiteral("/file.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // As a file manager sends it: the names' bytes percent-encoded.
    QMimeData drop;
    // Four entries, of which only two are existing folders. The file and the missing path are
    // passed over, and the others keep the order of the drop.
    drop.setData(QStringLiteral("text/uri-list"),
                 NativeFileUri(umlaut) + "\r\n" + NativeFileUri(file.fileName()) + "\r\n"
                     + NativeFileUri(tmp.path() + QStringLiteral("/missing")) + "\r\n" + NativeFileUri(notUtf8) + "\r\n");
    EXPECT_TRUE(w->lvwFolder_OLEDragDrop(0, &drop));
    ASSERT_EQ(texts(*w, 0), (QStringList{"x" + umlaut, "x" + notUtf8}));
    // The text form of the name must turn back into the same bytes, or the folder could not be
    // opened later.
    EXPECT_EQ(NativeNameBytes(rows(*w, 0).at(1).Text), raw);
    // As with the picker, the last folder added is selected.
    EXPECT_EQ(w->FolderSelectedRow(0), 1);

    // Data without a file list, and only names that are no folders, change nothing.
    auto fresh = open();
    // The text names an existing folder, so only the missing file list can be the reason for the
    // refusal.
    QMimeData text;
    text.setText(umlaut);
    EXPECT_FALSE(fresh->lvwFolder_OLEDragDrop(1, &text));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file.fileName()), QUrl::fromLocalFile(tmp.path() + QStringLiteral("/gone"))});
    // The result says that the drop held a file list, not that a row was added.
    EXPECT_TRUE(fresh->lvwFolder_OLEDragDrop(1, &files));
    EXPECT_TRUE(rows(*fresh, 1).isEmpty());
    ::rmdir(raw.constData());
}

TEST_F(FolderPageTest, ACheckMarkRunsThePairRuleAndTheFolderCheck)
{
    auto w = open();
    const QString a = folder(QStringLiteral("a")), inner = folder(QStringLiteral("a/inner"));
    // Both rows start unchecked, so the report below can come only from the ticks.
    w->Ordner_hinzufügen_zur_Liste(0, a, false, 0, 0, {}, {}, false);
    w->Ordner_hinzufügen_zur_Liste(1, inner, false, 0, 0, {}, {}, false);
    // Ticking the target inside the checked source: unchecked and reported.
    w->lvwFolder_ItemCheck(0, 0, true);
    // The second tick creates the overlap: the target lies in the source that is now on, and the
    // target is the one that goes off again.
    w->lvwFolder_ItemCheck(1, 0, true);
    EXPECT_EQ(texts(*w, 1), QStringList{"-" + inner});
    ASSERT_EQ(messages.size(), 1);
    // The target comes first in the reported pair.
    EXPECT_TRUE(messages.at(0).contains(QStringLiteral("1) ") + inner));

    // Under the 1:1 assignment the partner follows; a row without one stays off.
    w->SetControlValue(QStringLiteral("chkOptStandard(0)"), 1);
    const QString t = folder(QStringLiteral("t"));
    // The inner target makes room for a folder outside the source; otherwise the overlap would
    // switch the pair off. Deleting needs both the list number and the selected row.
    w->m_OrdnerNr = 1;
    w->SelectFolderRow(1, 0);
    w->Ordner_Löschen();
    w->Ordner_hinzufügen_zur_Liste(1, t, false, 0, 0, {}, {}, false);
    // A second source without a second target: the row without a partner that is used below.
    w->Ordner_hinzufügen_zur_Liste(0, folder(QStringLiteral("b")), false, 0, 0, {}, {}, false);
    // Source a is still ticked from above, so switching target t off must take it along.
    w->lvwFolder_ItemCheck(1, 0, false);
    EXPECT_EQ(texts(*w, 0).at(0), "-" + a);
    w->lvwFolder_ItemCheck(0, 1, true);
    // The mark is the first character of the text; it stays "-" because there is no target in row
    // 1.
    EXPECT_EQ(texts(*w, 0).at(1).at(0), u'-');

    // A tick made in the view reaches the rows and the pair rule.
    QTreeWidget* sourceView = nullptr;
    // The three trees share one object name and differ only in their Index property: 0 sources, 1
    // targets, 2 preview.
    for (auto* v : w->findChildren<QTreeWidget*>(QStringLiteral("lvwFolder")))
        if (v->property("Index").toInt() == 0)
            sourceView = v;
    ASSERT_TRUE(sourceView);
    sourceView->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Lets pending events run before the rows are read, as the tick was made in the widget and not
    // through the handler.
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(*w, 0).at(0), "x" + a);
    EXPECT_EQ(texts(*w, 1).at(0), "x" + t);

    // In the RozodUzar profile one row per list stays checked.
    w->SetControlValue(QStringLiteral("chkOptStandard(0)"), 0);
    w->m_bRozodUzarProfil = true;
    // Ticking the second source must switch off the first, which the tick in the view had just
    // turned on.
    w->lvwFolder_ItemCheck(0, 1, true);
    EXPECT_EQ(texts(*w, 0).at(0).at(0), u'-');
    EXPECT_EQ(texts(*w, 0).at(1).at(0), u'x');
}

TEST_F(FolderPageTest, SwitchingTheSourceFolderOptionOffInTheBackupModeUnchecksTheSources)
{
    auto w = open();
    w->show();
    // Mode 5 is the backup mode; chkOptStandard(1) below is the source-folder option.
    w->SetControlValue(QStringLiteral("cboCopyMode"), 5);
    w->Ordner_hinzufügen_zur_Liste(0, folder(QStringLiteral("a")), true, 0, 0, {}, {}, false);
    w->Ordner_hinzufügen_zur_Liste(0, folder(QStringLiteral("b")), true, 0, 0, {}, {}, false);
    w->SetControlValue(QStringLiteral("chkOptStandard(1)"), 1);
    // The option is switched off from another page, so the jump to the folder page can be seen
    // afterwards.
    w->JumpToPage(12);
    // Only the notice from switching the option off may be counted.
    messages.clear();
    w->SetControlValue(QStringLiteral("chkOptStandard(1)"), 0);
    EXPECT_EQ(Ordner_GetSelectCount(rows(*w, 0)), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("HINWEIS: Aus Gründen der Datensicherheit")));
    // The window moves to the folder page, where the unchecked sources can be seen.
    EXPECT_EQ(w->m_EigenschaftNr, 5);
    // This option depends on the source-folder option and is locked along with it.
    EXPECT_FALSE(w->Values().Enabled(QStringLiteral("chkOptStandard(2)")));

    // Exclude subfolders needs a selected row; then it goes to the filter page.
    QString start;
    // Stands in for the selection step and records the start folder. The side "0" is the source
    // list, and false asks for folders, not files.
    w->FilterSelectFilesHook = [&](bool files, const QString& folder, const QString& side) {
        EXPECT_FALSE(files);
        EXPECT_EQ(side, QStringLiteral("0"));
        start = folder;
    };
    w->Ordner_Filtern(0);
    // No row was selected, so no start folder arrived.
    EXPECT_TRUE(start.isEmpty());
    w->SelectFolderRow(0, 1);
    w->Ordner_Filtern(0);
    // Row 1 was selected, so its path and not that of the first row is the start folder.
    EXPECT_EQ(start, rows(*w, 0).at(1).Text);
    EXPECT_EQ(w->m_EigenschaftNr, 24);
    w->cmdMain_Click(1);
}

TEST_F(FolderPageTest, RowMenusOfferWhatSuitsThePlaceAndEditTheRowClicked)
{
    auto w = open();
    w->show();
    // This folder doesn't exist yet, which is what makes the dialog offer to create it.
    const QString edited = tmp.path() + QStringLiteral("/t2/neu");
    w->Ordner_hinzufügen_zur_Liste(1, folder(QStringLiteral("t1")), false, 0, 0, {}, {}, false);
    w->Ordner_hinzufügen_zur_Liste(1, folder(QStringLiteral("t2")), false, 0, 0, QStringLiteral("bob"),
                                   QStringLiteral("pw"), false);
    QTreeWidget* targets = nullptr;
    QTreeWidget* sources = nullptr;
    // The conditional yields a variable, not a value: index 1 is stored in targets, 0 in sources,
    // and the preview's pointer is assigned to the loop variable itself, which changes nothing.
    for (auto* v : w->findChildren<QTreeWidget*>(QStringLiteral("lvwFolder")))
        (v->property("Index").toInt() == 1 ? targets : v->property("Index").toInt() == 0 ? sources : v) = v;
    ASSERT_TRUE(targets && sources);
    CommandBars* bars = w->Bars(QStringLiteral("cbrOrdner2"));

    // Over the second row: the row menu, and its edit command edits that row.
    const QPoint row2 = targets->visualItemRect(targets->topLevelItem(1)).center();
    // The menu depends on what lies under the point, so the position has to come from the row's
    // real rectangle; that is why the window is shown first.
    w->lvwFolder_MouseUp(1, Qt::RightButton, row2);
    CommandBar* menu = bars->FindContextMenu(902);
    ASSERT_TRUE(menu);
    EXPECT_EQ(ids(menu), (QList<int>{3, 5, 6, 7, 8, 9, 14}));
    EXPECT_EQ(menu->FindControl(14)->Parameter(), QStringLiteral("1"));
    // A right click also selects the row under it, and the edit command then works on that row.
    EXPECT_EQ(w->FolderSelectedRow(1), 1);
    menu->Menu()->close();
    // Set up before the command is triggered, because a modal dialog holds up the trigger call
    // until it is closed.
    WhenModal<frmPE_Folder>([&](frmPE_Folder* d) {
        // The box is locked when a target row is edited.
        EXPECT_FALSE(d->chkOptKeineUVkopieren->isEnabled());
        EXPECT_EQ(d->txtLogin->text(), QStringLiteral("bob"));
        EXPECT_EQ(d->txtPW->text(), QStringLiteral("pw"));
        d->cboOrdner->setEditText(edited);
        // Only the password is removed and the user name stays, which the dialog accepts. The
        // reverse, a password without a user, is refused.
        d->txtPW->clear();
        d->cmdOK->click();
    });
    menu->FindControl(3)->trigger();
    EXPECT_EQ(rows(*w, 1).at(1).Text, edited);
    // The missing folder was offered for creation, and made on the answer Yes.
    EXPECT_TRUE(QFileInfo(edited).isDir());
    EXPECT_EQ(rows(*w, 1).at(1).Cell(2).Text, QString());
    // Both the shown text and the stored value must be empty, or the old password would stay in
    // the row.
    EXPECT_TRUE(rows(*w, 1).at(1).Cell(2).Data.toString().isEmpty());

    // Over the empty part: only the three ways of adding.
    w->lvwFolder_MouseUp(1, Qt::RightButton, QPoint(5, targets->viewport()->height() - 3));
    // The menu is looked up again, since its commands depend on the place last clicked.
    EXPECT_EQ(ids(bars->FindContextMenu(902)), (QList<int>{1, 4, 2}));
    bars->FindContextMenu(902)->Menu()->close();

    // A left click on a source option cell toggles it; the check does not run.
    w->Ordner_hinzufügen_zur_Liste(0, QStringLiteral("/s"), true, 0, 0, {}, {}, false);
    QRect cell = sources->visualItemRect(sources->topLevelItem(0));
    // The column's left edge plus two pixels lies inside the option cell, and the row's middle
    // gives the height, so the click hits this cell whatever the column widths are.
    const QPoint option(sources->header()->sectionViewportPosition(1) + 2, cell.center().y());
    w->lvwFolder_MouseUp(0, Qt::LeftButton, option);
    EXPECT_EQ(rows(*w, 0).at(0).Cell(1).Data.toInt(), 1);
    EXPECT_EQ(rows(*w, 0).at(0).Cell(1).Text, QStringLiteral("Ja"));
    w->lvwFolder_MouseUp(0, Qt::LeftButton, option);
    // The second click leads back from 1 to 0, and the text from Ja to the dash.
    EXPECT_EQ(rows(*w, 0).at(0).Cell(1).Data.toInt(), 0);
    EXPECT_EQ(rows(*w, 0).at(0).Cell(1).Text, QStringLiteral("-"));

    // The template dialog through the target toolbar appends its choice.
    ProfileLoadAndSaveItemDIC(QStringLiteral("FolderTemplates"), QStringLiteral("F0"), QStringLiteral("/vorlage"),
                              Paths().SettingsFile);
    // The template was written to the settings file only; loading the options again brings it into
    // the program before the dialog fills its list.
    OptionenLaden();
    WhenModal<frmPE_FolderTemplates>([](frmPE_FolderTemplates* d) {
        d->chkFolderTemplate->setChecked(true);
        d->cmdOK->click();
    });
    bars->FindControl(4)->trigger();
    // The chosen folder is added at the end and already checked.
    EXPECT_EQ(texts(*w, 1).last(), QStringLiteral("x/vorlage"));
    w->cmdMain_Click(1);
}

// The folder dialog asks for credentials only where a folder needs a log-on
// (a network share), and the page words its options for this system: no
// drive letters. German and English, light and dark.
TEST_F(FolderPageTest, CredentialsAreForNetworkFoldersAndThePageNamesNoDriveLetters)
{
    ForEachLook({0, 9}, [&](const QString& suffix) {
        // The suffix starts with the language, which decides which words to look for.
        const bool german = suffix.startsWith(QLatin1String("de"));
        auto w = open();
        w->show();
        w->JumpToPage(5);
        // The option that keeps the computer name of a network source.
        // A long caption stands in a label beside its box.
        QStringList options;
        // The caption can belong to the check box itself or to a label whose buddy is the box, so
        // both kinds are searched, and together they must give exactly one hit.
        for (const QCheckBox* box : w->findChildren<QCheckBox*>())
            if (box->text().contains(german ? "Computername" : "computer name"))
                options << box->text();
        for (const QLabel* label : w->findChildren<QLabel*>())
            if (qobject_cast<QCheckBox*>(label->buddy())
                && label->text().contains(german ? "Computername" : "computer name"))
                options << label->text();
        // Has to stop the test here, because options[0] is read next.
        ASSERT_EQ(options.size(), 1) << options.join(u'|').toStdString();
        EXPECT_FALSE(options[0].contains(german ? "Laufwerksbuchstabe" : "drive letter"))
            << options[0].toStdString();
        EXPECT_TRUE(options[0].contains("//")) << options[0].toStdString();
        SaveScreenshot(w.get(), QStringLiteral("figures-editor-folders-") + suffix);
        // The checks inside the dialog run only if it opens. Without this flag the test would pass
        // even if the command did nothing.
        bool seen = false;
        WhenModal<frmPE_Folder>([&](frmPE_Folder* d) {
            seen = true;
            d->cboOrdner->setEditText(tmp.path());
            EXPECT_FALSE(d->txtLogin->isEnabled());
            EXPECT_FALSE(d->txtPW->isEnabled());
            SaveScreenshot(d, QStringLiteral("figures-folder-dialog-local-") + suffix);
            // Two leading slashes and a host name mark a network share. The fields must follow the
            // edited text at once, without leaving the box.
            d->cboOrdner->setEditText(QStringLiteral("//nas/share/Fotos"));
            EXPECT_TRUE(d->txtLogin->isEnabled());
            EXPECT_TRUE(d->txtPW->isEnabled());
            SaveScreenshot(d, QStringLiteral("figures-folder-dialog-share-") + suffix);
            d->cmdCancel->click();
        });
        // Command 2 adds a folder through the dialog; it returns only after the dialog has been
        // cancelled.
        w->Bars(QStringLiteral("cbrOrdner2"))->FindControl(2)->trigger();
        EXPECT_TRUE(seen);
        w->cmdMain_Click(1);
    });
}

TEST_F(FolderPageTest, ThePreviewShowsWhereTheRunCopies)
{
    auto w = open();
    w->show();
    w->Form_Activate();
    w->Ordner_hinzufügen_zur_Liste(0, QStringLiteral("/home/anna/Fotos"), true, 0, 0, {}, {}, false);
    w->Ordner_hinzufügen_zur_Liste(1, QStringLiteral("/mnt/t"), true, 0, 0, {}, {}, false);
    // Switched on afresh: the last folder name.
    w->SetControlValue(QStringLiteral("chkOptStandard(1)"), 0);
    w->SetControlValue(QStringLiteral("chkOptStandard(1)"), 1);
    w->JumpToPage(5);
    w->Rules().Show_Folder_Preview(true);
    auto* view = w->findChild<QTreeWidget*>(QStringLiteral("lvwFolder"), Qt::FindChildrenRecursively);
    QTreeWidget* preview = nullptr;
    // All the trees bear the same name, so the preview is found by its index, 2.
    for (auto* v : w->findChildren<QTreeWidget*>(QStringLiteral("lvwFolder")))
        if (v->property("Index").toInt() == 2)
            preview = v;
    ASSERT_TRUE(view && preview);
    // One checked source and one checked target make one row; the assertion also protects the item
    // access below.
    ASSERT_EQ(preview->topLevelItemCount(), 1);
    EXPECT_EQ(preview->topLevelItem(0)->text(0), QStringLiteral("/home/anna/Fotos"));
    // Column 2 holds the resulting folder: the source's last name, Fotos, is added to /mnt/t.
    EXPECT_EQ(preview->topLevelItem(0)->text(2), QStringLiteral("/mnt/t/Fotos"));
    w->cmdMain_Click(1);
}

TEST_F(FolderPageTest, TheFolderDialogRefusesWhatCannotBeStored)
{
    ProfileLoadAndSaveItemDIC(QStringLiteral("FolderTemplates"), QStringLiteral("F0"), QStringLiteral("/Daten"),
                              Paths().SettingsFile);
    OptionenLaden();
    frmPE_Folder d;
    // The handler is called directly and the dialog isn't shown, so SPEICHERN alone tells whether
    // the input was accepted.
    d.cmdOK_Click();
    EXPECT_FALSE(d.SPEICHERN);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0), QStringLiteral("Es wurde kein Ordner ausgewählt!"));
    d.cboOrdner->setEditText(QStringLiteral("/daten"));
    // The folder is now filled in, so the next refusal can come only from the password without a
    // user name.
    d.txtPW->setText(QStringLiteral("pw"));
    d.cmdOK_Click();
    EXPECT_FALSE(d.SPEICHERN);
    EXPECT_EQ(messages.at(1), QStringLiteral("Es wurde kein Benutzername angegeben."));
    d.txtLogin->setText(QStringLiteral("anna"));
    d.cmdOK_Click();
    EXPECT_TRUE(d.SPEICHERN);
    // Compared exactly: "/daten" is a folder of its own beside "/Daten".
    std::optional<SettingsDictionary> none;
    QComboBox all;
    // The earlier OK stored /daten as a template of its own. A comparison that ignored case would
    // have found /Daten and left the count at 1.
    GetAllFolderTemplates(&all, none);
    EXPECT_EQ(all.count(), 2);
    // The resolved text shows only where it differs.
    d.cboOrdner->setEditText(QStringLiteral("/b/%yyyy%"));
    // The placeholder resolves to a year, so the text differs from the input and is shown.
    EXPECT_FALSE(d.lblFolder->text().isEmpty());
    d.cboOrdner->setEditText(QStringLiteral("/b"));
    EXPECT_TRUE(d.lblFolder->text().isEmpty());
}

TEST_F(FolderPageTest, TheTemplateDialogAddsTheTickedChoicesInOrder)
{
    // A gap ends the list; an empty value too.
    for (const auto& [k, v] : {std::pair{"F0", "/x"}, std::pair{"F1", "/y"}, std::pair{"F3", "/after-gap"}})
        ProfileLoadAndSaveItemDIC(QStringLiteral("FolderTemplates"), QString::fromLatin1(k), QString::fromLatin1(v),
                                  Paths().SettingsFile);
    OptionenLaden();
    frmPE_FolderTemplates d;
    // F0 and F1 are listed; F2 is missing, so F3 is never reached.
    EXPECT_EQ(d.cboFolderTemplates->count(), 2);
    // Filled lists alone choose nothing; each part needs its tick.
    EXPECT_TRUE(d.ChosenFolders().isEmpty());
    d.chkFolderTemplate->setChecked(true);
    d.cboFolderTemplates->setCurrentIndex(1);
    d.chkAddDrive->setChecked(true);
    QStringList want;
    // Drives and system folders depend on the machine, so the expected list is built from what the
    // dialog found. Its order is the rule under test: drive, system folder, template.
    if (d.cboDrive->count() > 0)
        want << d.cboDrive->currentText();
    if (d.cboSysFolder->count() > 0) {
        d.chkAddSysFolder->setChecked(true);
        // Key counts from 1 and the combo box from 0, hence the + 1.
        want << d.xSysFolders.Key(d.cboSysFolder->currentIndex() + 1);
        EXPECT_TRUE(d.lblSysPath->text().endsWith(want.last()));
    }
    want << QStringLiteral("/y");
    EXPECT_EQ(d.ChosenFolders(), want);
}

TEST_F(FolderPageTest, PicturesOfThePageAndTheDialogsInLightAndDarkMode)
{
    for (bool dark : {false, true}) {
        // Declared before the window, so the window and both dialogs are gone before the look is
        // switched back.
        const DarkModeScope look(dark);
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        auto w = open();
        // The folder page's bars wear the theme as the main window's do; the
        // dark theme's skin paints them dark.
        for (const char* name : {"cbrOrdner1", "cbrOrdner2", "cbrFilterPreview"}) {
            CommandBars* bars = w->Bars(QString::fromLatin1(name));
            ASSERT_TRUE(bars) << name;
            EXPECT_EQ(bars->VisualTheme(), ThemeColors().CommandBarsTheme) << name;
            // This colour must be in the style sheet in dark mode and must be missing in light
            // mode.
            EXPECT_EQ(bars->EffectiveStyleSheet().contains(QLatin1String("#363636")), dark) << name;
        }
        w->show();
        w->Form_Activate();
        w->Ordner_hinzufügen_zur_Liste(0, QStringLiteral("/home/anna/Fotos"), true, 1, 0, QStringLiteral("anna"),
                                       QStringLiteral("pw"), false);
        w->Ordner_hinzufügen_zur_Liste(1, QStringLiteral("/mnt/backup"), true, 0, 0, {}, {}, true);
        w->resize(1000, 640);
        w->JumpToPage(5);
        // Fits the columns of every tree to their contents, so that long paths aren't cut off in
        // the picture.
        for (auto* v : w->findChildren<QTreeWidget*>(QStringLiteral("lvwFolder")))
            for (int c = 0; c < v->columnCount(); ++c)
                v->resizeColumnToContents(c);
        w->Rules().Show_Folder_Preview(true);
        // An empty result means that no picture was saved.
        EXPECT_FALSE(SaveScreenshot(w.get(), QStringLiteral("frmPE_folders_") + mode).isEmpty());
        // The dialog lies on the stack although w is its parent. It is declared after w and so
        // destroyed first; the other way round, w would delete an object it doesn't own on the
        // heap.
        frmPE_Folder f(w.get());
        f.setWindowTitle(QStringLiteral("Ordner bearbeiten"));
        // A path with a placeholder, so that the picture also shows the resolved folder.
        f.cboOrdner->setEditText(QStringLiteral("/backup/%yyyy%"));
        f.show();
        EXPECT_FALSE(SaveScreenshot(&f, QStringLiteral("frmPE_Folder_") + mode).isEmpty());
        frmPE_FolderTemplates t(w.get());
        t.show();
        EXPECT_FALSE(SaveScreenshot(&t, QStringLiteral("frmPE_FolderTemplates_") + mode).isEmpty());
        w->cmdMain_Click(1);
    }
}

} // namespace
