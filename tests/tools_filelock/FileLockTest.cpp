// The file-lock analyzer: what a check finds for files held by other
// programs, by this one and by nobody, for paths that are no file at all,
// the file list it keeps, and its window driven headless (blank box,
// presets of one and two files, the close refused during a check, the
// busy state left after an error), with screenshots light and dark.
#include "GlobalStateScope.h"
#include "DarkModeScope.h"
#include "ModalDriver.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "platform/CommandRunner.h"
#include "settings/Ini.h"
#include "system/LockedFiles.h"
#include "tools/filelock/FileLockCheck.h"
#include "tools/filelock/frmFileLock.h"
#include "ui/CommandBars.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QLocalServer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>

using namespace testing_support;

namespace {

int g_reports = 0;
void capture(const QString&, const AppError&) { ++g_reports; }

const QString kFree = QStringLiteral("Der Zugriff auf die Datei ist von keinem Prozess blockiert.");

QString flockProgram() { return QFileInfo(QStandardPaths::findExecutable("flock")).canonicalFilePath(); }

// What the lines of a check name for the flock program holding a file.
QStringList holderLines(qint64 pid)
{
    QFile cgroup(QStringLiteral("/proc/%1/cgroup").arg(pid));
    cgroup.open(QIODevice::ReadOnly);
    const QString service = SystemdServiceOfCgroup(QString::fromUtf8(cgroup.readAll()));
    // Where the tests themselves run in a service unit, the holder is one too.
    const QString shown = service.isEmpty() ? QStringLiteral("flock") : service + QStringLiteral(" (Systemdienst)");
    return {QStringLiteral("Blockierender Prozess: ") + shown, QStringLiteral("Prozess-ID: %1").arg(pid),
            QStringLiteral("Prozess-Pfad: ") + flockProgram()};
}

class FileLockTest : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_{capture};

    void SetUp() override
    {
        g_reports = 0;
        SetSystemCommandRunner(&runner);
        QFile::remove(Paths().SettingsFile);
        file = dir.path() + QStringLiteral("/data.txt");
        WriteAll(file, "data");
    }
    void TearDown() override
    {
        SetSystemCommandRunner(nullptr);
        QFile::remove(Paths().SettingsFile);
    }

    static QStringList logLines(const frmFileLock& w)
    {
        QStringList lines;
        for (const QString& line : w.txtLOG->toPlainText().split(u'\n', Qt::SkipEmptyParts))
            lines << line.section(QStringLiteral(" - "), 1);
        return lines;
    }

    QTemporaryDir dir;
    QString file;
    RecordingCommandRunner runner;
};

TEST_F(FileLockTest, AnotherProgramsExclusiveLockNamesIt)
{
    ChildHolder holder(file, true);
    ASSERT_TRUE(holder.Ready());
    const FileLockReport r = ExamineFileLock(file);
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.OpenError, 32);
    EXPECT_EQ(r.ProcessCount, 2u); // flock and the cat it started, which inherited the file
    EXPECT_EQ(r.ProcessId, QString::number(holder.Pid()));
    EXPECT_EQ(r.ProcessPath, flockProgram());
    EXPECT_EQ(r.Lines, holderLines(holder.Pid()));
}

// Only held open, by another program or this one, or locked by this very
// program: nobody blocks the open that the analyzer makes, and it never
// names itself.
TEST_F(FileLockTest, AFileOnlyHeldOpenOrLockedByThisProgramIsFree)
{
    {
        ChildHolder reader(file, false);
        ASSERT_TRUE(reader.Ready());
        const FileLockReport r = ExamineFileLock(file);
        EXPECT_EQ(r.OpenError, 0);
        EXPECT_EQ(r.Lines, QStringList{kFree});
    }
    HeldLock own(file);
    const FileLockReport r = ExamineFileLock(file);
    EXPECT_EQ(r.OpenError, 32);
    EXPECT_EQ(r.ProcessCount, 0u);
    EXPECT_TRUE(r.ProcessId.isEmpty());
    EXPECT_EQ(r.Lines, QStringList{kFree});
}

// Paths that are no file: nothing that could wait (a FIFO without a writer,
// a device, a socket) is opened; a folder is examined like a file.
TEST_F(FileLockTest, PathsThatAreNoFile)
{
    const QString fifo = dir.path() + QStringLiteral("/fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QLocalServer socket;
    const QString socketPath = dir.path() + QStringLiteral("/socket");
    ASSERT_TRUE(socket.listen(socketPath));
    const QString dangling = dir.path() + QStringLiteral("/dangling");
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/gone"), dangling));
    const QString linkToFifo = dir.path() + QStringLiteral("/to-fifo");
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));
    const QString notSupported = QStringLiteral("Beim Zugriff auf die Datei trat ein Fehler auf: #50 - The request is not supported.");

    struct Case { QString path; bool found; long error; QString line; };
    const Case cases[] = {
        {dir.path() + QStringLiteral("/missing.txt"), false, 0,
         QStringLiteral("Die Datei '%1' konnte nicht gefunden werden!").arg(dir.path() + QStringLiteral("/missing.txt"))},
        {file + QStringLiteral(" "), false, 0, QStringLiteral("Die Datei '%1 ' konnte nicht gefunden werden!").arg(file)},
        {fifo, true, 50, notSupported},
        {linkToFifo, true, 50, notSupported},
        {socketPath, true, 50, notSupported},
        {QStringLiteral("/dev/null"), true, 50, notSupported},
        {dangling, true, 2, QStringLiteral("Beim Zugriff auf die Datei trat ein Fehler auf: #2 - The system cannot find the file specified.")},
        {dir.path(), true, 0, kFree},
    };
    for (const Case& c : cases) {
        const FileLockReport r = ExamineFileLock(c.path);
        EXPECT_EQ(r.Found, c.found) << c.path.toStdString();
        EXPECT_EQ(r.OpenError, c.error) << c.path.toStdString();
        EXPECT_EQ(r.Lines, QStringList{c.line}) << c.path.toStdString();
    }
}

TEST_F(FileLockTest, TheFileListInItsSection)
{
    SettingsDictionary dic;
    dic.SetCaseInsensitive(true);
    ProfileSaveItemDIC("FileLock", "F0", "/a", dic);
    ProfileSaveItemDIC("FileLock", "F1", "/a", dic);
    ProfileSaveItemDIC("FileLock", "F2", "", dic);
    ProfileSaveItemDIC("FileLock", "F4", "/after-a-gap", dic);
    ProfileSaveItemDIC("FileLock", "FF", "/b", dic);
    ProfileSaveItemDIC("Other", "F0", "/kept", dic);
    FileLockList list = LoadFileLockList(dic);
    EXPECT_EQ(list.Files, QStringList({"/a", "/a", ""}));
    EXPECT_EQ(list.Text, QStringLiteral("/b"));

    EXPECT_FALSE(AddFileToList(list.Files, "/a"));
    EXPECT_TRUE(AddFileToList(list.Files, "/A"));
    EXPECT_FALSE(RemoveFileFromList(list.Files, "   "));
    EXPECT_FALSE(RemoveFileFromList(list.Files, "/missing"));
    EXPECT_TRUE(RemoveFileFromList(list.Files, " /a "));
    EXPECT_EQ(list.Files, QStringList({"/a", "", "/A"}));

    // The box's text joins the list unless it is there; the old keys go.
    SaveFileLockList(list, dic);
    EXPECT_EQ(LoadFileLockList(dic).Files, QStringList({"/a", "", "/A", "/b"}));
    EXPECT_FALSE(dic.Contains("FileLock|F4"));
    EXPECT_EQ(ProfileGetItemDIC("Other", "F0", {}, dic), QStringLiteral("/kept"));
    list.Text = "";
    SaveFileLockList(list, dic);
    EXPECT_EQ(LoadFileLockList(dic).Files, QStringList({"/a", "", "/A"}));
}

TEST_F(FileLockTest, TheWindowChecksWhatTheBoxHolds)
{
    ChildHolder holder(file, true);
    ASSERT_TRUE(holder.Ready());
    frmFileLock w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("File-Lock-Analyzer"));
    EXPECT_FALSE(w.cmdOpenServiceManager->isVisibleTo(&w));
    EXPECT_FALSE(w.txtProcessPath->isEnabled());

    w.cboFile->setEditText(file);
    w.cbrMain_Execute(10);
    EXPECT_EQ(logLines(w), QStringList{QStringLiteral("Überprüfung der Datei '%1' wird gestartet...").arg(file)}
                               + holderLines(holder.Pid()));
    EXPECT_EQ(w.txtPID->text(), QString::number(holder.Pid()));
    EXPECT_EQ(w.txtProcessPath->text(), flockProgram());
    EXPECT_TRUE(w.txtProcessPath->isEnabled() && w.cmdOpenProcessFile->isEnabled() && w.cmdOpenProcessFolder->isEnabled());
    EXPECT_EQ(w.FileList(), QStringList{file});
    EXPECT_TRUE(w.picMain->isEnabled());
    EXPECT_FALSE(w.CheckRunning());

    // The blocking program's folder opens in the file manager.
    w.cmdOpenProcessFolder->click();
    ASSERT_EQ(runner.Calls.size(), 1);
    EXPECT_EQ(runner.Calls[0].CommandLine(), QStringLiteral("xdg-open ") + QFileInfo(flockProgram()).absolutePath());

    // A blank box empties the process boxes and logs nothing.
    const int logged = logLines(w).size();
    w.cboFile->setEditText(QStringLiteral("   "));
    w.CheckFile();
    EXPECT_TRUE(w.txtPID->text().isEmpty() && w.txtProcessName->text().isEmpty() && w.txtProcessPath->text().isEmpty());
    EXPECT_EQ(logLines(w).size(), logged);
    EXPECT_EQ(w.FileList(), QStringList{file});

    // A missing path: logged, not listed; the process path keeps the state
    // the last check left.
    const QString missing = dir.path() + QStringLiteral("/missing");
    w.cboFile->setEditText(missing);
    w.CheckFile();
    EXPECT_EQ(logLines(w).mid(logged), QStringList({QStringLiteral("Überprüfung der Datei '%1' wird gestartet...").arg(missing),
                                                    QStringLiteral("Die Datei '%1' konnte nicht gefunden werden!").arg(missing)}));
    EXPECT_EQ(w.FileList(), QStringList{file});
    EXPECT_TRUE(w.txtProcessPath->isEnabled());

    // Removing the box's entry keeps the text; the close puts it back.
    w.cboFile->setEditText(file);
    w.cmdRemoveFile->click();
    EXPECT_TRUE(w.FileList().isEmpty());
    EXPECT_EQ(w.cboFile->currentText(), file);
    w.cbrMain_Execute(40);
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    EXPECT_EQ(LoadFileLockList(dic).Files, QStringList{file});
    EXPECT_EQ(ProfileGetItemDIC("FileLock", "FF", {}, dic), file);
    EXPECT_EQ(ProfileGetItemDIC("WindowPos", "frmFileLock_Init", {}, dic), QStringLiteral("1-2"));

    // The next opening shows the list and the text kept.
    frmFileLock again;
    EXPECT_EQ(again.FileList(), QStringList{file});
    EXPECT_EQ(again.cboFile->currentText(), file);
}

// The live log view's presets, examined as soon as the window shows: both
// files in turn, or the second alone.
TEST_F(FileLockTest, PresetsOfOneAndTwoFiles)
{
    const QString locked = dir.path() + QStringLiteral("/locked.txt");
    WriteAll(locked, "x");
    ChildHolder holder(locked, true);
    ASSERT_TRUE(holder.Ready());
    const QString start = QStringLiteral("Überprüfung der Datei '%1' wird gestartet...");

    {
        frmFileLock w;
        w.m_sFile1 = locked;
        w.m_sFile2 = file;
        QStringList seen;
        WhenModal<frmFileLock>([&](frmFileLock* shown) {
            seen = logLines(*shown);
            EXPECT_EQ(shown->FileList(), QStringList({locked, file}));
            EXPECT_EQ(shown->cboFile->currentText(), file);
            EXPECT_TRUE(shown->txtPID->text().isEmpty());
            SaveScreenshot(shown, QStringLiteral("frmFileLock_light"));
            shown->close();
        });
        w.exec();
        const QStringList expected =
            QStringList{start.arg(locked)} + holderLines(holder.Pid()) + QStringList({start.arg(file), kFree});
        EXPECT_EQ(seen, expected);
    }
    {
        DarkModeScope dark(true);
        frmFileLock w;
        w.m_sFile2 = locked;
        QStringList seen;
        WhenModal<frmFileLock>([&](frmFileLock* shown) {
            seen = logLines(*shown);
            SaveScreenshot(shown, QStringLiteral("frmFileLock_dark"));
            shown->close();
        });
        w.exec();
        EXPECT_EQ(seen, QStringList{start.arg(locked)} + holderLines(holder.Pid()));
        // The first activation only: activating again examines nothing more.
        w.Form_Activate();
        EXPECT_EQ(logLines(w).size(), seen.size());
    }
}

TEST_F(FileLockTest, ACheckHoldsTheWindowAndAnErrorReleasesIt)
{
    frmFileLock w;
    w.show();
    w.cboFile->setEditText(file);
    bool refused = false;
    w.DuringCheck = [&] {
        EXPECT_TRUE(w.CheckRunning());
        EXPECT_FALSE(w.picMain->isEnabled());
        w.close();
        refused = w.isVisible();
    };
    w.CheckFile();
    EXPECT_TRUE(refused);
    EXPECT_EQ(logLines(w).value(1), kFree);

    w.DuringCheck = [] { throw std::runtime_error("unexpected"); };
    w.CheckFile();
    EXPECT_EQ(g_reports, 1);
    EXPECT_FALSE(w.CheckRunning());
    EXPECT_TRUE(w.picMain->isEnabled());
    w.close();
    EXPECT_FALSE(w.isVisible());
}

// The task manager button starts the first system monitor installed, and
// is greyed out when there is none.
TEST_F(FileLockTest, TheTaskManagerButtonStartsASystemMonitor)
{
    ProfileLoadAndSaveItemDIC("Tools", "TaskManager", "no-such-monitor;sh", Paths().SettingsFile);
    {
        frmFileLock w;
        ASSERT_TRUE(w.cmdStartTaskManager->isEnabled());
        w.cmdStartTaskManager->click();
        ASSERT_EQ(runner.Calls.size(), 1);
        EXPECT_EQ(runner.Calls[0].Program, QStandardPaths::findExecutable("sh"));
        EXPECT_TRUE(runner.Calls[0].Detached);
    }
    ProfileLoadAndSaveItemDIC("Tools", "TaskManager", "no-such-monitor", Paths().SettingsFile);
    frmFileLock w;
    EXPECT_FALSE(w.cmdStartTaskManager->isEnabled());
}

} // namespace
