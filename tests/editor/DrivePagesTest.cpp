// The drive page, the encryption-program page and the remote-connection
// page of the profile editor, and the drive dialog: rows loaded, edited and
// collected back, the test connect and disconnect through the run's own
// steps with their exact command lines and standard input, a real folder
// substitute, NetworkManager connections (and nmcli missing), the dialog's
// OK checks.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "editor/DriveListPage.h"
#include "editor/frmPE.h"
#include "editor/frmPE_Drive.h"

#include "ModalDriver.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "editor/EditorRows.h"
#include "editor/ProfileEditorOpener.h"
#include "filesystem/KnownFolders.h"
#include "filesystem/WinLibraries.h"
#include "platform/CommandRunner.h"
#include "platform/FolderSubstitutes.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileList.h"
#include "settings/CryptUnicode.h"
#include "settings/ProgramOptions.h"
#include "system/AppTitle.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Finds a child by its name, written "name(index)" for a control that carries an Index property,
// such as "cmdDFU(3)". Going through all children is needed because the index is not part of the
// object name. A child of the right name but another type is passed over, and null is returned
// when none fits.
template <class T> T* widget(const QWidget& w, const QString& name)
{
    for (QWidget* c : w.findChildren<QWidget*>()) {
        const QString full = c->property("Index").isValid()
                                 ? QStringLiteral("%1(%2)").arg(c->objectName()).arg(c->property("Index").toInt())
                                 : c->objectName();
        if (full == name)
            if (T* t = qobject_cast<T*>(c))
                return t;
    }
    return nullptr;
}

// An executable file (a stand-in program found on PATH).
void executable(const QString& path)
{
    // The execute bit is added to the permissions the file already has; without it the file would
    // be a plain text and not a program.
    WriteAll(path, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

// Gives each test an empty profile folder, a list with one root, a presenter that notes each box
// and answers Ok, and a command runner that records calls. A test writes a profile, opens it in an
// editor window that need not be shown, calls the click handlers by their button number and then
// reads the rows, the current profile or the recorded calls.
class DrivePages : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the other members and destroyed after them.
    testing_support::GlobalStateScope state_;

    // Optional, so that a test can take the presenter away before its end and meet the real
    // message boxes.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a usable folder.
        ASSERT_TRUE(dir.isValid());
        QDir(Paths().ProfileFolder).removeRecursively();
        QFile::remove(Paths().SettingsFile);
        QDir().mkpath(Paths().ProfileFolder);
        CurrentProfile() = ProfileRecord{};
        Options().SPWD = false;
        // Messages and styles are appended in step, so the same index in both lists belongs to the
        // same box.
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages.append(r.Prompt);
            styles.append(r.Style);
            return MsgBoxResult::Ok;
        };
        EditorHost() = ProfileEditorHost{};
        root = list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        root->Expanded = true;
        // No NetworkManager unless a test puts one on the path.
        path = qgetenv("PATH");
        bin = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        // The path is replaced and not extended, so a program installed on the machine running the
        // tests cannot be found by its name.
        qputenv("PATH", bin.toLocal8Bit());
        SetSystemCommandRunner(&runner);
    }
    void TearDown() override
    {
        qputenv("PATH", path);
        // The runner is a member of the fixture, so it must be taken out of global use here,
        // before the fixture is destroyed and the pointer dangles.
        SetSystemCommandRunner(nullptr);
        presenter.reset();
        SetFolderPicker({});
        EditorHost() = ProfileEditorHost{};
        Options().SPWD = false;
        Options().ThemeDarkMode = false;
    }

    // Writes the text as a UTF-16 profile file and enters it in the list under the root, so that
    // the editor knows it as a listed profile. The folder path must end in a separator, because
    // the name is appended directly. The same name used twice overwrites the file and adds a
    // second node.
    QString profile(const QString& name, const QString& text)
    {
        const QString file = Paths().ProfileFolder + name + QStringLiteral(".v4p");
        WriteAll(file, Utf16Le(text));
        ProfileListNode* r = list.AddChild(root);
        r->SetCell(QStringLiteral("fo"), ProfileRowKind::Profile);
        r->SetCell(QStringLiteral("name"), name);
        r->SetPath(file);
        return file;
    }
    std::unique_ptr<frmPE> open(const QString& file)
    {
        auto w = std::make_unique<frmPE>(nullptr, &list);
        w->Init_Form(file, QFileInfo(file).completeBaseName());
        return w;
    }
    // The rows come back by value, so a test has to ask again after each action; a copy taken
    // earlier keeps the old state.
    static EditorRows rows(const frmPE& w) { return w.Values().Rows(QStringLiteral("lvwLW")); }
    static void select(frmPE& w, int row)
    {
        // Makes the row current in the view itself, because the edit, remove and test buttons work
        // on the current row.
        auto* view = widget<QTreeWidget>(w, QStringLiteral("lvwLW"));
        view->setCurrentItem(view->topLevelItem(row));
    }

    // A share on an automatic drive and a VeraCrypt drive of two volumes.
    QString twoDrives() const
    {
        // D1=0 stands for an automatic drive, -1 for an active entry, and a bar separates the
        // volumes of one drive. Both encrypted passwords go in through a single arg call, which
        // fills the two markers together; with chained calls a "%2" inside the first encrypted
        // text could be taken for a marker.
        return QStringLiteral("[General]\r\nCopyMode=0\r\n[ConnectDrives]\r\n"
                              "D1=0\r\nD1Type=0\r\nD1Active=-1\r\nD1Folder=\\\\nas\\backup\r\nD1User=anna\r\nD1PW=%1\r\n"
                              "D2=/mnt/vault\r\nD2Type=3\r\nD2Active=0\r\nD2ID=/dev/disk/by-uuid/a|/dev/disk/by-uuid/b\r\n"
                              "D2name=Vault\r\nD2PW=%2\r\n")
            .arg(CryptUnicode(QStringLiteral("pw1"), true), CryptUnicode(QStringLiteral("s3cret"), true));
    }

    QTemporaryDir dir;
    QByteArray path;
    QString bin;
    // Takes the commands of the code under test, so no real mount or network program is started
    // and their lines can be compared exactly.
    RecordingCommandRunner runner;
    ProfileList list;
    ProfileListNode* root = nullptr;
    // Stays empty for boxes shown after a test has reset the presenter.
    QStringList messages;
    QList<int> styles;
};

TEST_F(DrivePages, RowsAreLoadedEditedAndCollectedBack)
{
    auto w = open(profile(QStringLiteral("P"), twoDrives()));
    EditorRows r = rows(*w);
    ASSERT_EQ(r.size(), 2);
    // The stored "0" is shown as a readable text; the collected profile below gets "0" back and
    // not this text.
    EXPECT_EQ(r[0].Cell(1).Text, AutomaticDriveLetterText());
    EXPECT_EQ(r[0].Cell(6).Text, kMaskedPassword);
    EXPECT_EQ(r[0].Cell(6).Data.toString(), QStringLiteral("pw1"));
    // A drive of several volumes shows the first one followed by " ..." in this column, while cell
    // 7 holds the full list, with line breaks in place of the stored bar.
    EXPECT_EQ(r[1].Cell(2).Text, QStringLiteral("/dev/disk/by-uuid/a ..."));
    EXPECT_EQ(r[1].Cell(7).Text, QStringLiteral("/dev/disk/by-uuid/a\r\n/dev/disk/by-uuid/b"));

    // Passwords shown, and a row added afterwards shows its own in clear.
    w->cmdLW_Click(7);
    // Button 7 switches between masked and clear passwords for the whole list, and the choice also
    // holds for rows that are added later.
    EXPECT_EQ(rows(*w)[1].Cell(6).Text, QStringLiteral("s3cret"));
    // The hook receives the dialog that the add and edit buttons open, so the test can fill it and
    // press OK or Cancel without a user.
    w->ShowDriveDialogHook = [](frmPE_Drive& d) {
        d.Form_Activate();
        // The kind is chosen before the fields are filled, because a change of kind empties fields
        // that the new kind does not use.
        d.cboType->setCurrentIndex(5);
        d.cboLW->setEditText(QStringLiteral("/mnt/box"));
        d.txtContainer->setText(QStringLiteral("  /data/box.hc "));
        d.txtPW->setText(QStringLiteral(" key "));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    };
    w->cmdLW_Click(2);
    ASSERT_EQ(rows(*w).size(), 3);
    // The blanks around the password and the container path are cut off on the way into the row.
    EXPECT_EQ(rows(*w)[2].Cell(6).Text, QStringLiteral("key"));
    EXPECT_EQ(rows(*w)[2].Cell(2).Text, QStringLiteral("/data/box.hc"));
    EXPECT_TRUE(rows(*w)[2].Checked);
    EXPECT_TRUE(w->ProfileChanged());

    // Editing fills the dialog from the row; a volume list ending in a line
    // break loses it.
    select(*w, 1);
    DriveDialogValues seen;
    w->ShowDriveDialogHook = [&seen](frmPE_Drive& d) {
        // Copies what the dialog was filled with before anything is changed; the empty braces
        // stand for the values this test does not look at.
        d.Form_Activate();
        seen = {d.cboType->currentIndex(), d.ChosenDrive(), d.VolumeText(), d.cboDriveName->currentText(), {}, {},
                d.txtPW->text(), {}};
        d.SetVolumeText(QStringLiteral("/dev/disk/by-uuid/c\r\n"));
        d.cboDriveName->setEditText(QStringLiteral("Safe"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    };
    w->cmdLW_Click(3);
    EXPECT_EQ(seen.Kind, 3);
    EXPECT_EQ(seen.Letter, QStringLiteral("/mnt/vault"));
    EXPECT_EQ(seen.Volume, QStringLiteral("/dev/disk/by-uuid/a\r\n/dev/disk/by-uuid/b"));
    EXPECT_EQ(seen.Name, QStringLiteral("Vault"));
    EXPECT_EQ(seen.Password, QStringLiteral("s3cret"));
    // One volume is left, so there is no " ..." after it. Had the trailing line break counted as a
    // separator, an empty second volume would have followed.
    EXPECT_EQ(rows(*w)[1].Cell(2).Text, QStringLiteral("/dev/disk/by-uuid/c"));
    // The entry came from the file inactive and must stay so after the edit.
    EXPECT_FALSE(rows(*w)[1].Checked);

    // A cancelled dialog changes nothing; remove asks nothing.
    w->ShowDriveDialogHook = [](frmPE_Drive& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); };
    // Taken as a copy before the click, so that every cell of every row can be compared
    // afterwards.
    const EditorRows before = rows(*w);
    w->cmdLW_Click(3);
    EXPECT_EQ(rows(*w), before);

    // Collects the pages into CurrentProfile, which the checks below read in the order of the
    // rows: the two loaded drives first, then the added one.
    ASSERT_TRUE(w->Profil_SpeichernGetAllValues(false));
    const ProfileRecord& p = CurrentProfile();
    ASSERT_EQ(p.Drives.size(), 3);
    EXPECT_EQ(p.Drives[0].Letter, QStringLiteral("0"));
    EXPECT_EQ(p.Drives[0].Folder, QStringLiteral("\\\\nas\\backup"));
    // The record holds the password in clear and not its mask, although the page shows this row's
    // password as cell text.
    EXPECT_EQ(p.Drives[0].Password, QStringLiteral("pw1"));
    EXPECT_EQ(p.Drives[1].Letter, QStringLiteral("/mnt/vault"));
    EXPECT_EQ(p.Drives[1].VolumeID, QStringLiteral("/dev/disk/by-uuid/c"));
    EXPECT_EQ(p.Drives[1].Name, QStringLiteral("Safe"));
    EXPECT_EQ(p.Drives[2].Type, 5);
    EXPECT_EQ(p.Drives[2].Letter, QStringLiteral("/mnt/box"));
    EXPECT_EQ(p.Drives[2].VolumeID, QStringLiteral("/data/box.hc"));
    EXPECT_EQ(p.Drives[2].Password, QStringLiteral("key"));

    select(*w, 0);
    // Removes the selected row at once; the empty message list below proves that no question was
    // asked.
    w->cmdLW_Click(4);
    EXPECT_EQ(rows(*w).size(), 2);
    EXPECT_TRUE(messages.isEmpty());
    w->cmdMain_Click(1);
}

TEST_F(DrivePages, AHeaderClickSortsTheRowsOneDirectionAtATime)
{
    auto w = open(profile(QStringLiteral("P"), twoDrives()));
    // Each row carries its kind number as data, so the order of the rows can be read as a list of
    // kinds: 0 for the share, 3 for the VeraCrypt drive.
    const auto kinds = [&w] {
        QList<int> k;
        for (const EditorRow& r : rows(*w))
            k << r.Data.toInt();
        return k;
    };
    w->lvwLW_ColumnClick(0);
    EXPECT_EQ(kinds(), (QList<int>{3, 0})); // the first click sorts descending
    EXPECT_TRUE(w->ProfileChanged());
    // The direction turns with each click, even when another column is clicked: the second click
    // is the first on the name column and sorts it ascending.
    w->lvwLW_ColumnClick(3);
    EXPECT_EQ(kinds(), (QList<int>{0, 3})); // "" before "Vault"
    w->cmdMain_Click(1);
}

TEST_F(DrivePages, TickingARowSelectsItAndMarksTheProfileChanged)
{
    auto w = open(profile(QStringLiteral("P"), twoDrives()));
    ASSERT_FALSE(w->ProfileChanged());
    auto* view = widget<QTreeWidget>(*w, QStringLiteral("lvwLW"));
    // Ticks the second row, which is not selected yet, directly in the view, as a user clicking
    // its box would.
    view->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // Lets work that was queued by the tick run before the rows and the selection are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(rows(*w)[1].Checked);
    EXPECT_EQ(view->currentItem(), view->topLevelItem(1));
    EXPECT_TRUE(w->ProfileChanged());
    ASSERT_TRUE(w->Profil_SpeichernGetAllValues(false));
    EXPECT_TRUE(CurrentProfile().Drives[1].Active);
    w->cmdMain_Click(1);
}

TEST_F(DrivePages, ShownPasswordsStayShownInAnotherProfileLoaded)
{
    const QString services = QStringLiteral("[ExtServices]\r\nD1=ssh\r\nD1Comp=host\r\nD1Cuser=bob\r\nD1CPW=%1\r\n")
                                 .arg(CryptUnicode(QStringLiteral("svc"), true));
    // The page of the services has its own password column and its own switch, so both switches
    // are pressed before the other profile is loaded.
    auto w = open(profile(QStringLiteral("P"), twoDrives() + services));
    w->cmdLW_Click(7);
    w->Dienst_Show_Password();
    // The same window is pointed at a second file and loads it again. Whether passwords are shown
    // belongs to the window and not to the profile, so it outlives the load.
    w->m_sProfilpfad = profile(QStringLiteral("Q"), twoDrives() + services);
    ASSERT_TRUE(w->Profil_Neu_Laden(false));
    EXPECT_EQ(rows(*w)[1].Cell(6).Text, QStringLiteral("s3cret"));
    EXPECT_EQ(w->Values().Rows(QStringLiteral("lvwDienst")).value(0).Cell(6).Text, QStringLiteral("svc"));
    // Showing passwords changes the view and no stored value, so there is nothing to save.
    EXPECT_FALSE(w->ProfileChanged());
    // Hidden again, the next profile comes masked.
    w->cmdLW_Click(7);
    ASSERT_TRUE(w->Profil_Neu_Laden(false));
    EXPECT_EQ(rows(*w)[1].Cell(6).Text, kMaskedPassword);
}

TEST_F(DrivePages, NoPasswordInClearWhileTheProgramOptionForbidsIt)
{
    // Set before the editor is opened, so that the option already holds while the page and the
    // dialog are built.
    Options().SPWD = true;
    auto w = open(profile(QStringLiteral("P"), twoDrives()));
    w->cmdLW_Click(7);
    EXPECT_EQ(rows(*w)[1].Cell(6).Text, kMaskedPassword);
    select(*w, 1);
    // Starts as true, so the check after the click also fails when the hook was not run at all.
    bool buttonShown = true;
    w->ShowDriveDialogHook = [&buttonShown](frmPE_Drive& d) {
        // Asks isHidden and not isVisible: this dialog is not shown here, and a child of a window
        // that is not shown counts as not visible whatever its own state is.
        buttonShown = !d.cmdShowPassword->isHidden();
        // The handler is called directly although its button is hidden; it has to refuse on its
        // own.
        d.cmdShowPassword_Click();
        EXPECT_EQ(d.txtPW->echoMode(), QLineEdit::Password);
    };
    w->cmdLW_Click(3);
    EXPECT_FALSE(buttonShown);
    w->cmdMain_Click(1);
}

// The editor's test connect and disconnect run the run's steps with the
// programs and templates shown; the password is on standard input only.
TEST_F(DrivePages, TestConnectAndDisconnectPerKind)
{
    const QString helper = dir.filePath(QStringLiteral("doradercrypt"));
    const QString vera = dir.filePath(QStringLiteral("veracrypt"));
    executable(helper);
    executable(vera);
    DriveCryptSettings crypt;
    // The programs are held in the order BitLocker, TrueCrypt, VeraCrypt. The second path names a
    // file that is not created, for the case of a missing program.
    crypt.AppPath = {helper, dir.filePath(QStringLiteral("missing")), vera};
    // Connect templates are indexed by the kind minus one, as kind 0 is a plain share or folder.
    // The flag is therefore true for kinds 3 and 5, the VeraCrypt drive and the VeraCrypt
    // container.
    for (int k = 0; k < 5; ++k)
        crypt.Connect[k] = DefaultCryptConnectTemplate(k, k == 2 || k == 4);
    // Disconnecting has one template per program and not per kind, hence three entries with
    // VeraCrypt at index 2.
    for (int k = 0; k < 3; ++k)
        crypt.Disconnect[k] = DefaultCryptDisconnectTemplate(k, k == 2);
    const QString mount = dir.filePath(QStringLiteral("mnt"));
    QDir().mkpath(mount);
    // Every recorded command reports failure, so the test sees the error messages and nothing has
    // to be mounted. The exit code 2 is what the first case looks for as "(2)".
    runner.DefaultResult = RecordingCommandRunner::Failing(2, "wrong password");

    struct Case {
        const char* name;
        int kind;
        QString volume;
        QStringList lines;   // the command lines, in order
        QString inMessage;   // a part of the message
    };
    const QString bitlk = QStringLiteral("open --type bitlk --volume /dev/sdz1 --mount ") + mount;
    // The two volumes of the second case are both tried although the first one fails, and the
    // message reports the second too. With the program missing no command is run, and the message
    // names the path that was looked for.
    const QList<Case> cases = {
        {"BitLocker: the device of the volume field", 1, QStringLiteral("/dev/sdz1"), {helper + u' ' + bitlk},
         QStringLiteral("(2)")},
        {"VeraCrypt drive: each volume in turn", 3, QStringLiteral("/dev/sdx1\r\n/dev/sdx2"),
         {vera + QStringLiteral(" --text --non-interactive --stdin --mount /dev/sdx1 ") + mount,
          vera + QStringLiteral(" --text --non-interactive --stdin --mount /dev/sdx2 ") + mount},
         QStringLiteral("/dev/sdx2")},
        {"TrueCrypt container with its program missing", 4, QStringLiteral("/data/c.tc"), {},
         dir.filePath(QStringLiteral("missing"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.Calls.clear();
        // The volume is passed twice, as the shown cell and as the full list that is used for
        // connecting.
        EditorRow row = DriveRow(true, c.kind, mount, c.volume, {}, {}, {}, QStringLiteral("s3cret"), c.volume);
        const DriveTestMessage m = DriveTestConnect(row, 1, crypt);
        EXPECT_EQ(runner.CommandLines(), c.lines);
        for (const auto& call : runner.Calls)
            EXPECT_EQ(call.StandardInput, QByteArray("s3cret\n"));
        EXPECT_TRUE(m.Text.contains(c.inMessage)) << m.Text.toStdString();
        // The password must not turn up in the message, which ends up in a box on the screen.
        EXPECT_FALSE(m.Text.contains(QStringLiteral("s3cret")));
        EXPECT_EQ(m.Style, MsgBoxStyle::Exclamation);
        EXPECT_EQ(row.Cell(1).Data.toString(), mount); // the drive stays with the row
    }

    // An automatic entry is mounted on a folder of the program's own, which
    // goes again when the mount failed.
    runner.Calls.clear();
    // The drive "0" asks for an automatic mount point. The volume cell stays empty and the
    // container is taken from the last argument alone.
    EditorRow automatic = DriveRow(true, 5, QStringLiteral("0"), {}, {}, {}, {}, QStringLiteral("s3cret"),
                                   QStringLiteral("/data/c.hc"));
    DriveTestConnect(automatic, 4, crypt);
    ASSERT_EQ(runner.Calls.size(), 1);
    // In this template the mount point is the last argument, so the folder the program made up can
    // be read from there.
    const QString own = runner.Calls[0].Arguments.constLast();
    EXPECT_TRUE(own.startsWith(QDir::cleanPath(Paths().TempFolder))) << own.toStdString();
    // The row remembers the made-up folder even though the mount failed, while the folder itself
    // is removed again.
    EXPECT_EQ(automatic.Cell(1).Data.toString(), own);
    EXPECT_FALSE(QFileInfo::exists(own));

    // A template that names the password gets nothing there: it is read
    // from standard input.
    runner.Calls.clear();
    // The password marker appears twice, as an argument of its own and as part of one, and the
    // quotes keep the volume and the drive together as single arguments.
    crypt.Connect[2] = QStringLiteral("--stdin --password %P% --pw=%P% --mount \"%V%\" \"%D%\"");
    EditorRow row = DriveRow(true, 3, mount, QStringLiteral("/dev/sdx1"), {}, {}, {}, QStringLiteral("s3cret"), {});
    DriveTestConnect(row, 1, crypt);
    ASSERT_EQ(runner.Calls.size(), 1);
    // The marker is filled with nothing: the argument that consisted of it alone disappears,
    // "--pw=" stays without a value, and the quotes around volume and drive are gone.
    EXPECT_EQ(runner.Calls[0].Arguments, (QStringList{QStringLiteral("--stdin"), QStringLiteral("--password"),
                                                      QStringLiteral("--pw="), QStringLiteral("--mount"),
                                                      QStringLiteral("/dev/sdx1"), mount}));

    // A disconnect needs the drive there: not there, 984 and no program; a
    // mount point that is there runs the dismount template with it.
    runner.Calls.clear();
    // The folder exists but nothing is mounted on it, which counts as a drive that is not there.
    EditorRow gone = DriveRow(true, 5, mount, {}, {}, {}, {}, {}, QStringLiteral("/data/c.hc"));
    EXPECT_TRUE(DriveTestDisconnect(gone, crypt).Text.contains(mount));
    EXPECT_TRUE(runner.Calls.isEmpty());
    // The root folder is a mount point on any Linux system, so it can play a connected drive
    // without mounting anything.
    const QString rootMount = QDir::rootPath();
    EditorRow there = DriveRow(true, 5, rootMount, {}, {}, {}, {}, {}, QStringLiteral("/data/c.hc"));
    const DriveTestMessage m = DriveTestDisconnect(there, crypt);
    ASSERT_FALSE(runner.Calls.isEmpty());
    EXPECT_EQ(runner.Calls[0].CommandLine(), vera + QStringLiteral(" --text --non-interactive --dismount /"));
    // Dismounting takes no password, so nothing is written to standard input.
    EXPECT_TRUE(runner.Calls[0].StandardInput.isEmpty());
    EXPECT_EQ(m.Style, MsgBoxStyle::Exclamation); // the root stays mounted: a failure
}

TEST_F(DrivePages, AFolderOnAnAutomaticDriveIsARealSubstitute)
{
    const QString folder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    DriveCryptSettings crypt;
    // Kind 0 with a local folder needs no outside program: the folder is made reachable under a
    // drive name of its own.
    EditorRow row = DriveRow(true, 0, QStringLiteral("0"), {}, {}, folder, {}, {}, {});
    DriveTestMessage m = DriveTestConnect(row, 1, crypt);
    // Connecting writes the chosen drive name into the data of the row, and opening and
    // disconnecting later find the drive there.
    const QString drive = row.Cell(1).Data.toString();
    ASSERT_FALSE(drive.isEmpty());
    EXPECT_EQ(FolderSubstituteOf(drive), QDir::cleanPath(folder));
    EXPECT_TRUE(m.Text.contains(folder) && m.Text.contains(drive)) << m.Text.toStdString();
    // The last argument chooses between the drive, false, and the folder behind it, true.
    EXPECT_EQ(DriveRowOpenPath(row, false), drive);
    EXPECT_EQ(DriveRowOpenPath(row, true), folder);

    // The name in use: refused without connecting.
    EditorRow taken = DriveRow(true, 0, drive, {}, {}, dir.path(), {}, {}, {});
    m = DriveTestConnect(taken, 2, crypt);
    EXPECT_EQ(m.Style, MsgBoxStyle::Exclamation);
    EXPECT_TRUE(m.Text.contains(drive));
    EXPECT_EQ(FolderSubstituteOf(drive), QDir::cleanPath(folder));

    m = DriveTestDisconnect(row, crypt);
    EXPECT_TRUE(m.Text.contains(drive));
    // Disconnecting removes the substitute and also empties the drive in the row, which makes the
    // entry automatic and unconnected again.
    EXPECT_TRUE(FolderSubstituteOf(drive).isEmpty());
    EXPECT_TRUE(row.Cell(1).Data.toString().isEmpty());
    // Not connected here again: an automatic entry has no drive to remove.
    EXPECT_TRUE(DriveTestDisconnect(row, crypt).Text.isEmpty());

    // A share goes to gio with the password on standard input.
    EditorRow share = DriveRow(true, 0, QStringLiteral("S:"), {}, {}, QStringLiteral("\\\\nas\\backup"),
                               QStringLiteral("anna"), QStringLiteral("s3cret"), {});
    // From here on commands fail, so the share can be followed up to its command line without a
    // server.
    runner.DefaultResult = RecordingCommandRunner::Failing(2, "gio: Failed to mount Windows share");
    m = DriveTestConnect(share, 3, crypt);
    ASSERT_FALSE(runner.Calls.isEmpty());
    // The folder \\nas\backup becomes an smb address with forward slashes and the user name in
    // front of the host. The password is left out of the address, since a command line can be read
    // by other programs.
    EXPECT_EQ(runner.Calls[0].CommandLine(), QStringLiteral("gio mount smb://anna@nas/backup"));
    EXPECT_TRUE(runner.Calls[0].StandardInput.contains("s3cret"));
    EXPECT_FALSE(m.Text.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(share.Cell(1).Data.toString().isEmpty()); // a failed share keeps no drive
}

TEST_F(DrivePages, TheWindowsTestButtonsAskForARowAndShowTheirMessage)
{
    const QString folder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    auto w = open(profile(QStringLiteral("P"), QStringLiteral("[General]\r\nCopyMode=0\r\n[ConnectDrives]\r\n"
                                                              "D1=0\r\nD1Type=0\r\nD1Active=-1\r\nD1Folder=%1\r\n")
                                                   .arg(folder)));
    // No row is current right after loading, so the test button has to ask for one and connect
    // nothing.
    w->cmdLW_Click(0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Es wurde kein Laufwerk ausgewählt."));
    select(*w, 0);
    w->cmdLW_Click(0);
    ASSERT_EQ(messages.size(), 2);
    // The page's own row got the drive name, so the result of the trial reached the editor and not
    // just a copy.
    const QString drive = rows(*w)[0].Cell(1).Data.toString();
    EXPECT_EQ(FolderSubstituteOf(drive), QDir::cleanPath(folder));
    QStringList opened;
    w->OpenFolderHook = [&opened](const QString& f) { opened << f; };
    // Button 5 opens the folder as stored in the profile, not the drive name it was just connected
    // to.
    w->cmdLW_Click(5);
    EXPECT_EQ(opened, QStringList{folder});
    w->cmdLW_Click(1);
    // Button 1 finds the drive through the same row and removes the substitute, so the test leaves
    // none behind.
    EXPECT_TRUE(FolderSubstituteOf(drive).isEmpty());
    EXPECT_FALSE(w->ProfileChanged()); // trials change nothing to store
    w->cmdMain_Click(1);
}

// The folder picker connects the profile's drives as a trial before it opens
// and removes them after it closes: each failure is an information box of
// the editor under the program's title, and nothing goes to a log.
TEST_F(DrivePages, TheFolderPickersTrialShowsEachDriveFailureInABoxOfTheEditor)
{
    // The file is not created, so connecting and removing both stop at the missing program.
    const QString program = dir.filePath(QStringLiteral("veracrypt"));
    // The drive is "/" on purpose: it is mounted already, so removing it after the picker gets as
    // far as looking for the program and fails a second time.
    auto w = open(profile(QStringLiteral("P"),
                          QStringLiteral("[General]\r\nCopyMode=0\r\n[ConnectDrives]\r\n"
                                         "D1=/\r\nD1Type=3\r\nD1Active=-1\r\nD1ID=/dev/disk/by-uuid/none\r\n"
                                         "CryptAppPath2=%1\r\n")
                              .arg(program)));
    // Without the test's presenter the editor's own message boxes appear, with the owner, icon and
    // title that are checked below.
    presenter.reset();
    bool picked = false;
    // Notes that the picker was reached and returns an empty path, which means cancelled; the
    // drives must be removed in that case too.
    SetFolderPicker([&picked](const FolderPickerRequest&, CStringCollection*) {
        picked = true;
        return QString();
    });
    // PickedBefore tells the two boxes apart: false while the drives are connected, true while
    // they are removed.
    struct Shown {
        QString Text, Title;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        QWidget* Owner = nullptr;
        bool PickedBefore = false;
    };
    QList<Shown> shown;
    // The values are copied before the key press, because the box may be gone once it is answered.
    const auto answer = [&](QMessageBox* box) {
        shown.append({box->text(), box->windowTitle(), box->icon(), box->parentWidget(), picked});
        QTest::keyClick(box, Qt::Key_Return);
    };
    // The watcher for the second box is set up before the first box is answered. The trigger below
    // does not return between the two boxes, so there is no later place to do it.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        WhenModal<QMessageBox>(answer);
        answer(box);
    });
    w->Bars(QStringLiteral("cbrOrdner1"))->FindControl(1)->trigger();

    const QString missing = QStringLiteral("Das Programm 'VeraCrypt' konnte nicht gefunden werden! (%1)").arg(program);
    // Asserted before the entries are read by index, as a missing box would otherwise lead to a
    // read past the end.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].Text, missing);
    EXPECT_FALSE(shown[0].PickedBefore);
    EXPECT_EQ(shown[1].Text, QStringLiteral("Laufwerk: ") + missing);
    EXPECT_TRUE(shown[1].PickedBefore);
    for (const Shown& s : shown) {
        EXPECT_EQ(s.Icon, QMessageBox::Information);
        EXPECT_EQ(s.Title, GetAppTitle());
        EXPECT_EQ(s.Owner, w.get());
    }
    // The window must be usable again after the trial, even though both steps failed.
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(DrivePages, EncryptionProgramButtons)
{
    // The stored template "mine" differs from the default, so the reset below has something to
    // change.
    auto w = open(profile(QStringLiteral("P"), QStringLiteral("[General]\r\nCopyMode=0\r\n[ConnectDrives]\r\n"
                                                              "CryptAppParameterDisconnect2=mine\r\n")));
    w->cmdStandardwerte_Click(5);
    EXPECT_EQ(w->Values().Text(QStringLiteral("txtCryptAppParameterDisconnect(2)")), DefaultCryptDisconnectTemplate(2));
    EXPECT_TRUE(w->ProfileChanged());

    // Keeps a copy of the request, as the reference passed to the picker need not outlive the
    // call.
    FolderPickerRequest asked;
    const QString chosen = dir.filePath(QStringLiteral("veracrypt"));
    executable(chosen);
    SetFolderPicker([&](const FolderPickerRequest& r, CStringCollection*) {
        asked = r;
        return chosen;
    });
    w->cmdSelectCryptApp_Click(2);
    EXPECT_TRUE(asked.m_ShowFiles);
    // The filter offers the helper program as well as VeraCrypt itself, because either may serve
    // for this entry.
    EXPECT_EQ(asked.m_DateifilterText, QStringLiteral("doradercrypt;veracrypt"));
    EXPECT_EQ(w->Values().Text(QStringLiteral("txtCryptApp(2)")), chosen);

    w->cmdCryptAppStart_Click(2);
    ASSERT_EQ(runner.Calls.size(), 1);
    // Started detached: the editor does not wait for a program that the user works with on his
    // own.
    EXPECT_TRUE(runner.Calls[0].Detached);
    EXPECT_EQ(runner.Calls[0].Program, chosen);
    QStringList opened;
    w->OpenFolderHook = [&opened](const QString& f) { opened << f; };
    w->cmdCryptAppOpen_Click(2);
    // Opening shows the folder that holds the program and not the program file.
    EXPECT_EQ(opened, QStringList{dir.path()});
    // A program that is not there starts nothing.
    w->SetControlValue(QStringLiteral("txtCryptApp(1)"), dir.filePath(QStringLiteral("nothing")));
    w->cmdCryptAppStart_Click(1);
    // Still the one call from above, so the missing program was noticed before anything was
    // started.
    EXPECT_EQ(runner.Calls.size(), 1);
    w->cmdMain_Click(1);
}

// NetworkManager as nmcli shows it: two connections, "Office VPN" up or not.
TEST_F(DrivePages, RemoteConnectionsAreNetworkManagerConnections)
{
    // The bin folder is the whole search path, so these two files alone make NetworkManager
    // present. They must be there before the profile is opened, because loading clears the
    // connection when nmcli is missing.
    executable(bin + QStringLiteral("/nmcli"));
    executable(bin + QStringLiteral("/nm-connection-editor"));
    // The state of the connection as the simulated nmcli keeps it, changed by "up" and "down" and
    // reported by the query for active connections.
    bool up = false;
    runner.Responder = [&up](const RecordingCommandRunner::Call& c) {
        // Asked first, because a query for active connections may also contain "show" and would
        // then get the whole list, as if every connection were up.
        if (c.Arguments.contains(QStringLiteral("--active")))
            return RecordingCommandRunner::Succeeding(up ? "Office VPN\n" : "");
        // nmcli puts a backslash before a colon inside a name, and the page has to take it off
        // again.
        if (c.Arguments.contains(QStringLiteral("show")))
            return RecordingCommandRunner::Succeeding("Office VPN\nHome\\:Modem\n");
        if (c.Arguments.contains(QStringLiteral("up")))
            up = true;
        if (c.Arguments.contains(QStringLiteral("down")))
            up = false;
        return RecordingCommandRunner::Succeeding();
    };
    auto w = open(profile(QStringLiteral("P"), QStringLiteral("[General]\r\nCopyMode=0\r\n[ExtRAS]\r\n"
                                                              "Activated=1\r\nConnection=Office VPN\r\n")));
    auto* combo = widget<QComboBox>(*w, QStringLiteral("cboStandard(3)"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Home:Modem")); // sorted, unescaped
    EXPECT_EQ(combo->currentText(), QStringLiteral("Office VPN"));

    const QString name = QStringLiteral("Office VPN");
    struct Step {
        int button;
        QString message;
    };
    // The order matters, as each step builds on the state left by the one before. The connection
    // starts out down: the status says so and ending it fails, here with an empty reason after the
    // colon; then it is made, found active and ended.
    const QList<Step> steps = {
        {6, QStringLiteral("Die Verbindung '%1' ist beendet.").arg(name)},
        {4, QStringLiteral("Die Verbindung '%1' konnte nicht beendet werden: ").arg(name)},
        {3, QStringLiteral("Die Verbindung '%1' wurde hergestellt.").arg(name)},
        {6, QStringLiteral("Die Verbindung '%1' ist aktiv.").arg(name)},
        {4, QStringLiteral("Die Verbindung '%1' wurde beendet.").arg(name)},
    };
    for (const Step& s : steps) {
        messages.clear();
        w->cmdDFU_Click(s.button);
        ASSERT_EQ(messages.size(), 1) << s.button;
        EXPECT_EQ(messages[0], s.message);
    }
    // The name holds a blank, and it has to reach nmcli as one argument; the quotes come from the
    // way the recorded line is written out.
    EXPECT_TRUE(runner.CommandLines().contains(QStringLiteral("nmcli connection up id 'Office VPN'")));
    EXPECT_TRUE(runner.CommandLines().contains(QStringLiteral("nmcli connection down id 'Office VPN'")));

    runner.Calls.clear();
    // Button 0 makes a new connection and button 1 opens the list of them, both in
    // NetworkManager's own editor, which is found on the path and started detached.
    w->cmdDFU_Click(0);
    w->cmdDFU_Click(1);
    ASSERT_EQ(runner.Calls.size(), 2);
    EXPECT_EQ(runner.Calls[0].CommandLine(), bin + QStringLiteral("/nm-connection-editor --create"));
    EXPECT_EQ(runner.Calls[1].CommandLine(), bin + QStringLiteral("/nm-connection-editor"));
    EXPECT_TRUE(runner.Calls[0].Detached);
    w->cmdMain_Click(1);
}

TEST_F(DrivePages, WithoutNmcliThePageIsOutOfUse)
{
    // A stored connection is cleared while loading, without a message, and
    // saved as the box shows it.
    const QString file = profile(QStringLiteral("P"), QStringLiteral("[General]\r\nCopyMode=0\r\n[ExtRAS]\r\n"
                                                                     "Activated=1\r\nConnection=Office VPN\r\n"));
    auto w = open(file);
    EXPECT_EQ(w->Values().Int(QStringLiteral("chkRAS")), 0);
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(w->Profil_Speichern());
    // Read from the file itself, so this proves that the cleared box was written and not just
    // shown.
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("ExtRAS"), QStringLiteral("Activated"), QString(), file),
              QStringLiteral("0"));
    EXPECT_FALSE(widget<QComboBox>(*w, QStringLiteral("cboStandard(3)"))->isEnabled());
    // Every button that needs NetworkManager is off, while the status button 6 stays usable.
    for (int i = 0; i <= 5; ++i)
        EXPECT_FALSE(widget<QPushButton>(*w, QStringLiteral("cmdDFU(%1)").arg(i))->isEnabled()) << i;
    EXPECT_TRUE(widget<QPushButton>(*w, QStringLiteral("cmdDFU(6)"))->isEnabled());
    // The handlers are called directly, past the disabled buttons, and still have to run nothing
    // and show nothing.
    w->cmdDFU_Click(6);
    w->cmdDFU_Click(3);
    EXPECT_TRUE(runner.Calls.isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    // Ticking the box with no connection says so and clears it again.
    w->JumpToPage(14);
    auto* check = widget<QCheckBox>(*w, QStringLiteral("chkRAS"));
    ASSERT_NE(check, nullptr);
    // Switched on by force, since a disabled check box ignores the mouse and the check behind it
    // could not be reached.
    check->setEnabled(true);
    // Clicks near the left edge at half height, where the box is drawn, because the empty space to
    // the right of the label does not react.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Es ist keine Remote-Verbindung vorhanden!")});
    EXPECT_FALSE(check->isChecked());
    w->cmdMain_Click(1);
}

// ---- the drive dialog ----

class DriveDialog : public DrivePages {};

// Fills a new dialog for each case, presses OK and compares the one message. An accepted case
// shows no message and sets SPEICHERN, which tells the caller to take the values over.
TEST_F(DriveDialog, OkChecksPerKind)
{
    const QString automatic = AutomaticDriveLetterText();
    struct Case {
        int kind;
        QString drive, folder, user, password, volume, container;
        QString refusal; // empty: accepted
    };
    const QString noFolder = QStringLiteral("Es wurde kein Ordner angegeben!");
    const QString noUser = QStringLiteral("Es wurde kein Benutzername angegeben!");
    const QString noPassword = QStringLiteral("Es wurde kein Passwort angegeben!");
    const QString noMount = QStringLiteral("Wählen Sie bitte einen Laufwerksbuchstaben aus.");
    const QString noVolume = QStringLiteral("Es wurde kein Laufwerk ausgewählt!");
    const QString noContainer = QStringLiteral("Es wurde keine Containerdatei festgelegt!");
    // Cases that lack two things fix the order of the checks: a BitLocker drive with neither
    // password nor mount point is refused for the password first. Kinds 1, 3 and 5 are refused a
    // letter such as "E:" or a relative folder as a mount point, while kind 2 is accepted with the
    // automatic drive. A share needs a user name as soon as it has a password, but not the other
    // way round.
    const QList<Case> cases = {
        {0, automatic, {}, {}, {}, {}, {}, noFolder},
        {0, automatic, QStringLiteral("//nas/a"), {}, QStringLiteral("pw"), {}, {}, noUser},
        {0, QStringLiteral("E:"), QStringLiteral("//nas/a"), QStringLiteral("anna"), {}, {}, {}, {}},
        {1, automatic, {}, {}, {}, QStringLiteral("/dev/sdb1"), {}, noPassword},
        {1, automatic, {}, {}, QStringLiteral("pw"), QStringLiteral("/dev/sdb1"), {}, noMount},
        {1, QStringLiteral("E:"), {}, {}, QStringLiteral("pw"), QStringLiteral("/dev/sdb1"), {}, noMount},
        {1, QStringLiteral("/mnt/bl"), {}, {}, QStringLiteral("pw"), {}, {}, noVolume},
        {1, QStringLiteral("/mnt/bl"), {}, {}, QStringLiteral("pw"), QStringLiteral("/dev/sdb1"), {}, {}},
        {2, automatic, {}, {}, {}, {}, {}, noVolume},
        {2, automatic, {}, {}, {}, QStringLiteral("/dev/sdc1"), {}, {}},
        {3, QStringLiteral("E:"), {}, {}, {}, QStringLiteral("/dev/sdc1"), {}, noMount},
        {4, automatic, {}, {}, {}, {}, {}, noContainer},
        {5, QStringLiteral("rel/dir"), {}, {}, {}, {}, QStringLiteral("/c.hc"), noMount},
        {5, QStringLiteral("/mnt/c"), {}, {}, {}, {}, QStringLiteral("/c.hc"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1 drive %2").arg(c.kind).arg(c.drive).toStdString());
        messages.clear();
        frmPE_Drive d;
        d.Form_Activate();
        // Set before the fields below, because changing the kind would empty some of them again.
        d.cboType->setCurrentIndex(c.kind);
        // The automatic drive is chosen as the first entry of the list; any other drive is typed
        // in, which a path such as /mnt/bl needs since the list holds letters alone.
        if (c.drive == automatic)
            d.cboLW->setCurrentIndex(0);
        else
            d.cboLW->setEditText(c.drive);
        d.cboOrdner->setEditText(c.folder);
        d.txtLogin->setText(c.user);
        d.txtPW->setText(c.password);
        d.SetVolumeText(c.volume);
        d.txtContainer->setText(c.container);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_EQ(d.SPEICHERN, c.refusal.isEmpty());
        EXPECT_EQ(messages, c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
    }

    // The accepted share became a folder template; the list offers it and
    // the folder set for an entry stays its text.
    frmPE_Drive d;
    // Set before Form_Activate, which fills the list of folders and must not put one of them in
    // place of this text.
    d.cboOrdner->setEditText(QStringLiteral("//nas/other"));
    d.Form_Activate();
    EXPECT_GE(d.cboOrdner->findText(QStringLiteral("//nas/a")), 0);
    EXPECT_EQ(d.cboOrdner->currentText(), QStringLiteral("//nas/other"));
}

// A change of kind empties the folder or the volume when the new kind does not use it, but leaves
// the user name and the container.
TEST_F(DriveDialog, KindsSwitchTheirFieldsAndTheDriveIsPreselected)
{
    frmPE_Drive d;
    d.cboOrdner->setEditText(QStringLiteral("//nas/a"));
    d.txtLogin->setText(QStringLiteral("anna"));
    d.cboType->setCurrentIndex(1);
    EXPECT_TRUE(d.cboOrdner->currentText().isEmpty());
    EXPECT_EQ(d.txtLogin->text(), QStringLiteral("anna"));
    EXPECT_TRUE(d.txtVolumeID->isEnabled()); // a BitLocker entry names its device
    EXPECT_FALSE(d.txtContainer->isEnabled());
    d.SetVolumeText(QStringLiteral("/dev/sdb1"));
    d.txtContainer->setText(QStringLiteral("/c.hc"));
    // Kind 4 is a container file, so the volume just entered has to go while the container path
    // stays.
    d.cboType->setCurrentIndex(4);
    EXPECT_TRUE(d.VolumeText().isEmpty());
    EXPECT_EQ(d.txtContainer->text(), QStringLiteral("/c.hc"));
    EXPECT_FALSE(d.cboOrdner->isEnabled());

    // A letter is matched exactly, so "e:" is not found and falls back to the automatic drive, as
    // do "0" and an empty value. A path is not in the list either but is kept as text.
    const struct {
        QString lw, chosen;
    } presets[] = {{QStringLiteral("E:"), QStringLiteral("E:")},
                   {QStringLiteral("0"), AutomaticDriveLetterText()},
                   {QString(), AutomaticDriveLetterText()},
                   {QStringLiteral("e:"), AutomaticDriveLetterText()},
                   {QStringLiteral("/mnt/vault"), QStringLiteral("/mnt/vault")}};
    for (const auto& p : presets) {
        frmPE_Drive e;
        e.m_LW = p.lw;
        e.Form_Activate();
        EXPECT_EQ(e.ChosenDrive(), p.chosen) << p.lw.toStdString();
        // One automatic entry at index 0 and the 26 letters after it make 27, which puts "Z:" at
        // index 26.
        ASSERT_EQ(e.cboLW->count(), 27);
        EXPECT_EQ(e.cboLW->itemText(26), QStringLiteral("Z:")); // no suffixes
    }
}

TEST_F(DriveDialog, TheVolumePickerTakesAMountedVolumeOnly)
{
    frmPE_Drive d;
    d.cboType->setCurrentIndex(2);
    // The picker below holds this by reference, so changing the variable changes what the next
    // click returns.
    QString picked = dir.filePath(QStringLiteral("sub"));
    QDir().mkpath(picked);
    SetFolderPicker([&picked](const FolderPickerRequest&, CStringCollection*) { return picked; });
    d.cmdSelectVolume_Click(); // a folder below a volume's root: nothing
    EXPECT_TRUE(d.VolumeText().isEmpty());
    picked.clear();
    d.cmdSelectVolume_Click(); // cancelled
    EXPECT_TRUE(d.VolumeText().isEmpty());
    // The root volume, picked twice, is listed twice where it has a name.
    picked = QDir::rootPath();
    d.SetVolumeText({});
    d.cmdSelectVolume_Click();
    d.cmdSelectVolume_Click();
    // The root may have no volume name, for instance in a container; each pick then adds nothing
    // and the field stays empty. Otherwise the second pick is appended on a new line, without a
    // check for duplicates.
    const QString id = Get_VolumeID_From_DriveLetter(QDir::rootPath());
    EXPECT_EQ(d.VolumeText(), id.isEmpty() ? QString() : id + kCrLf + id);
}

TEST_F(DriveDialog, Screenshots)
{
    for (bool dark : {false, true}) {
        // Set before the window is created, so that the editor and the dialog are built with the
        // theme of this round.
        Options().ThemeDarkMode = dark;
        auto w = open(profile(QStringLiteral("P"), twoDrives()));
        w->show();
        w->Form_Activate();
        w->JumpToPage(13);
        // Checks that an image was saved, not how it looks; the theme in the name keeps the second
        // round from overwriting the first.
        EXPECT_FALSE(SaveScreenshot(w.get(), QStringLiteral("frmPE_drives_%1").arg(dark ? "dark" : "light")).isEmpty());
        select(*w, 1);
        // The dialog has to be shown here, unlike in the other tests, because its picture is
        // taken.
        w->ShowDriveDialogHook = [dark](frmPE_Drive& d) {
            d.show();
            d.Form_Activate();
            EXPECT_FALSE(SaveScreenshot(&d, QStringLiteral("frmPE_Drive_%1").arg(dark ? "dark" : "light")).isEmpty());
        };
        w->cmdLW_Click(3);
        w->cmdMain_Click(1);
    }
}

} // namespace
