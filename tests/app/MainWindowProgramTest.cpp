// The real program in its main-window mode, each run with a data folder of
// its own: the window opens and stays up until it is asked to end, keeps its
// state in Dorader.data, carries out the runs of "-k" and "-r" in the window
// with their exit codes, and answers the requests of a second start.
#include "OpenedFiles.h"
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "ChildProcess.h"
#include "TestSupport.h"
#include "TreeListing.h"
#include "ToolbarReach.h"

#include "ModalDriver.h"
#include "DarkModeScope.h"
#include "Screenshot.h"
#include "ShippedLanguage.h"

#include "app/InstanceWindow.h"
#include "app/MainWindowMode.h"
#include "app/ProgramServices.h"
#include "app/RunModes.h"
#include "editor/frmPE.h"
#include "mainwindow/MainStartPage.h"
#include "mainwindow/ProfileListModel.h"
#include "mainwindow/ProfileListPane.h"
#include "profiles/ProfileList.h"
#include "tools/wizards/frmPA.h"
#include "tools/wizards/frmShortcutAssistant.h"
#include "ui/CommandBars.h"
#include "ui/InputBoxW.h"
#include "core/ExitCodes.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "mainwindow/frmMain.h"
#include "settings/Ini.h"
#include "system/AppTitle.h"
#include "ui/CommandBars.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "system/MainInit.h"
#include "settings/DataFolders.h"
#include "platform/NamedMutex.h"
#include "filesystem/WinLibraries.h"

#include <QDir>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(DORADER_PROGRAM);

class MainWindowProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(tree.isValid());
        QDir().mkpath(data.path() + "/profile");
        QDir().mkpath(tree.filePath("source/sub"));
        testing_support::WriteAll(tree.filePath("source/hello.txt"), "hello\n");
        testing_support::WriteAll(tree.filePath("source/sub/more.txt"), "more\n");
        // The first-start help has been seen on this machine: a test opens
        // no viewer.
        ProfileLoadAndSaveItemDIC("Options", "FirstStart", "1", data.path() + "/Global.data");
    }

    // A profile copying the source to the target (the source given as a
    // name below the tree, or a path that does not exist).
    void writeProfile(const QString& name, const QString& source, const QString& target)
    {
        QString text = "[General]\nCopyMode=0\n[DataProtection]\nMode=0\n[SourceFolder]\nQ0=" + source
                       + "\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=" + target + "\nZ0Check=-1\n";
        testing_support::WriteAll(data.path() + "/profile/" + name + ".v4p",
                                  testing_support::Utf16Le(text.replace("\n", "\r\n")));
    }

    QString fileText(const QString& relative) const
    {
        return testing_support::FromUtf16Le(testing_support::ReadAll(data.path() + "/" + relative));
    }
    QString log() const { return fileText("Log/dorader.txt"); }

    child_process::Result run(const QStringList& args)
    {
        return child_process::Run(kProgram, args, child_process::Environment({{"DORADER_DATA", data.path()}}));
    }
    // Runs until `ready` holds, then ends the program with SIGTERM.
    child_process::Result runUntil(const QStringList& args, const std::function<bool()>& ready)
    {
        return child_process::RunAndSignal(kProgram, args, child_process::Environment({{"DORADER_DATA", data.path()}}),
                                           ready, SIGTERM);
    }

    // The files below a folder with their contents, relative paths sorted.
    static QStringList listing(const QString& folder) { return testing_support::FilesWithContents(folder); }

    // This process takes the test's data folder as the program's, as the
    // program's start does; leaveDataFolder() gives the old one back.
    void enterDataFolder()
    {
        savedData = qgetenv("DORADER_DATA");
        savedMode = Mode();
        qputenv("DORADER_DATA", data.path().toUtf8());
        InitMain();
        ASSERT_EQ(InitMainAll(), QString());
        Mode().CommandLine.clear();
    }
    void leaveDataFolder()
    {
        qputenv("DORADER_DATA", savedData);
        Mode() = savedMode;
    }

    QTemporaryDir data;
    QTemporaryDir tree;
    QByteArray savedData;
    RunMode savedMode;
};

TEST_F(MainWindowProgram, WithoutArgumentsTheWindowStaysUpUntilItIsAskedToEnd)
{
    const auto r = runUntil({}, [this] { return log().contains("gestartet."); });
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok);
    EXPECT_EQ(r.Err, QString());
    EXPECT_TRUE(log().contains("wird beendet."));
    // The exit state: placement, layout and icon sizes.
    const QString settings = fileText("Dorader.data");
    for (const char* row : {"[WindowPos]", "frmMain_Init=1-2", "[Form]", "ProListH=", "LogSplitterPos=1",
                            "MainIconSize=32", "HideMenu=0"})
        EXPECT_TRUE(settings.contains(QString::fromLatin1(row))) << row;
    EXPECT_TRUE(QFile::exists(data.path() + "/DoraderMain.bin"));
}

// With the clean-up of daily logs on, the window's start runs it when it is
// due and remembers the day; a daily log younger than the limit stays.
TEST_F(MainWindowProgram, TheStartCleansUpOldDailyLogsWhenDue)
{
    ProfileLoadAndSaveItemDIC("Log", "DelDailyCopyLogs", "1", data.path() + "/Dorader.data");
    QDir().mkpath(data.path() + "/Log");
    testing_support::WriteAll(data.path() + "/Log/Dorader261230.txt", "today");
    const auto r = runUntil({}, [this] { return log().contains("Protokolldateien gelöscht."); });
    ASSERT_TRUE(r.Finished);
    EXPECT_TRUE(log().contains("Tägliche Protokolldateien, die älter als 14 Tage sind, werden gelöscht...")) << log().toStdString();
    EXPECT_TRUE(log().contains("Es wurden 0 Protokolldateien gelöscht."));
    EXPECT_TRUE(QFile::exists(data.path() + "/Log/Dorader261230.txt"));
    EXPECT_NE(ProfileGetItemWide("Log", "DelDailyCopyLogsLastCheck", "0", data.path() + "/Dorader.data"), "0");
}

TEST_F(MainWindowProgram, SigHupClosesTheWindowAsWell)
{
    const auto r = child_process::RunAndSignal(kProgram, {}, child_process::Environment({{"DORADER_DATA", data.path()}}),
                                               [this] { return log().contains("gestartet."); }, SIGHUP);
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok);
    EXPECT_TRUE(log().contains("wird beendet."));
}

// "-k" runs the profile in the window and "-X" ends the program after it:
// the trees are those a run of the command-line window leaves.
TEST_F(MainWindowProgram, MinusKRunsTheProfileInTheWindowAndMinusXEndsTheProgram)
{
    writeProfile("P", tree.filePath("source"), tree.filePath("target"));
    const auto r = run({"P", "-k", "-X"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok);
    const QStringList inWindow = listing(tree.filePath("target"));
    EXPECT_EQ(inWindow, (QStringList{"hello.txt=hello\n", "sub/more.txt=more\n"}));
    EXPECT_TRUE(log().contains("Kopiervorgang beendet."));
    EXPECT_TRUE(log().contains("wird beendet."));

    writeProfile("H", tree.filePath("source"), tree.filePath("target-h"));
    const auto h = run({"H", "-h"});
    ASSERT_TRUE(h.Finished);
    EXPECT_EQ(h.ExitCode, ExitCode::Ok);
    EXPECT_EQ(listing(tree.filePath("target-h")), inWindow);
}

TEST_F(MainWindowProgram, ARunWithAnErrorEndsWithExitCodeOne)
{
    writeProfile("Broken", tree.filePath("missing"), tree.filePath("target"));
    const auto r = run({"Broken", "-k", "-X"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::RunReportedErrors);
}

// "-r" builds the preview in the window, which stays up; nothing is copied.
TEST_F(MainWindowProgram, MinusRBuildsThePreviewAndTheWindowStaysUp)
{
    writeProfile("P", tree.filePath("source"), tree.filePath("target"));
    const auto r = runUntil({"P", "-r"}, [this] { return log().contains("Kopiervorschau beendet."); });
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok);
    EXPECT_TRUE(log().contains("wird beendet."));
    EXPECT_TRUE(listing(tree.filePath("target")).isEmpty());
    EXPECT_EQ(log().count("Kopiervorschau beendet."), 1);
}

// "-ra" builds the preview and processes it; "-X" ends the program after it,
// with the trees a direct run leaves.
TEST_F(MainWindowProgram, MinusRaProcessesThePreviewAndMinusXEndsTheProgram)
{
    writeProfile("P", tree.filePath("source"), tree.filePath("target"));
    const auto r = run({"P", "-ra", "-X"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok);
    EXPECT_EQ(listing(tree.filePath("target")), (QStringList{"hello.txt=hello\n", "sub/more.txt=more\n"}));
    EXPECT_TRUE(log().contains("'Kopiervorschau abarbeiten' wurde beendet."));
}

// "-XE": a preview with an error takes no after-run action; the window stays
// until it is asked to end, and the exit code tells of the error.
TEST_F(MainWindowProgram, MinusXeAfterAnErrorLeavesTheWindowUp)
{
    writeProfile("Broken", tree.filePath("missing"), tree.filePath("target"));
    bool stillUp = false;
    const auto r = runUntil({"Broken", "-ra", "-XE"}, [&] {
        return stillUp = log().contains("Kopiervorschau beendet.") && log().contains("Fehler aufgetreten");
    });
    ASSERT_TRUE(r.Finished);
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(r.ExitCode, ExitCode::RunReportedErrors);
    EXPECT_EQ(log().count("Kopiervorschau gestartet"), 1);
}

// A profile or profile folder of "-k", "-r" or "-ra" that is not there is
// an error line of the window's log after the start, said on standard error
// too; none found ends with exit code 2 and nothing run, one of two with
// exit code 1 after the run of the other. "-X" ends the program in every
// mode; without it the window stays until it is asked to end.
TEST_F(MainWindowProgram, AProfileTheWindowModesNameThatIsNotThereFailsThem)
{
    writeProfile("P", tree.filePath("source"), tree.filePath("target"));
    const QString profiles = data.path() + "/profile/";
    struct Case {
        const char* name;
        QStringList named;
        QString said;
        int exitCode;
    };
    const Case cases[] = {
        {"a profile not there",
         {"Nope"},
         "Das Profil '" + profiles + "Nope.v4p' konnte nicht gefunden werden.",
         ExitCode::NoProfileFound},
        {"a profile folder not there",
         {"Sub/"},
         "Der Profil-Ordner '" + profiles + "Sub/' konnte nicht gefunden werden.",
         ExitCode::NoProfileFound},
        {"one of two not there",
         {"P", "Nope"},
         "Das Profil '" + profiles + "Nope.v4p' konnte nicht gefunden werden.",
         ExitCode::RunReportedErrors},
    };
    struct Mode {
        const char* option;
        const char* ended; // the log's line once the run is over
    };
    const Mode modes[] = {{"-k", "Kopiervorgang beendet."},
                          {"-r", "Kopiervorschau beendet."},
                          {"-ra", "'Kopiervorschau abarbeiten' wurde beendet."}};
    for (const Mode& m : modes) {
        for (const bool endsAfter : {true, false}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(m.option) + (endsAfter ? " -X, " : ", ") + c.name);
                QDir(tree.filePath("target")).removeRecursively();
                QFile::remove(data.path() + "/Log/dorader.txt");
                const bool runs = c.exitCode != ExitCode::NoProfileFound;
                const QString over = runs ? QString::fromUtf8(m.ended) : QStringLiteral("es wurde nichts ausgeführt.");
                QStringList args = c.named;
                args << m.option;
                if (endsAfter)
                    args << "-X";
                const auto r = endsAfter ? run(args) : runUntil(args, [&] { return log().contains(over); });
                ASSERT_TRUE(r.Finished) << "the program did not end";
                EXPECT_EQ(r.ExitCode, c.exitCode) << r.Err.toStdString() << log().toStdString();
                EXPECT_TRUE(r.Err.contains(c.said)) << r.Err.toStdString();
                const QString text = log();
                const qsizetype started = text.indexOf("gestartet.");
                EXPECT_GE(started, 0) << text.toStdString();
                EXPECT_GT(text.indexOf("FEHLER: " + c.said), started) << text.toStdString();
                EXPECT_TRUE(text.contains(over)) << text.toStdString();
                EXPECT_TRUE(text.contains("wird beendet.")) << text.toStdString();
                EXPECT_EQ(listing(tree.filePath("target")).isEmpty(), !runs || QString(m.option) == "-r");
            }
        }
    }
}

// "-Q1" fills the RozodUzar pane with both folders and copy mode 0, keeps
// them in RozodUzar.v4p and builds their preview; the window stays up.
TEST_F(MainWindowProgram, MinusQComparesTwoFoldersThroughTheRozodUzarPane)
{
    QDir().mkpath(tree.filePath("target"));
    const auto r = runUntil({"-Q1", tree.filePath("source"), tree.filePath("target")},
                            [this] { return log().contains("Kopiervorschau beendet."); });
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok);
    const QString profile = fileText("RozodUzar.v4p");
    EXPECT_TRUE(profile.contains("CopyMode=0")) << profile.toStdString();
    EXPECT_TRUE(profile.contains(tree.filePath("source"))) << profile.toStdString();
    EXPECT_TRUE(profile.contains(tree.filePath("target"))) << profile.toStdString();
    EXPECT_TRUE(listing(tree.filePath("target")).isEmpty());
}

TEST_F(MainWindowProgram, AFreshDataFolderOpensTheImportantNotesWithoutABox)
{
    // A data folder as a new user has it: the first-start help not yet seen.
    QFile::remove(data.path() + "/Global.data");
    // Marked as seen once the help has been handed to the desktop; a box in
    // its way would hold the start there.
    const auto r = runUntil({}, [&] { return fileText("Global.data").contains("FirstStart=1"); });
    EXPECT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok);
    EXPECT_FALSE(r.Err.contains("could not be found") || r.Err.contains("konnte nicht gefunden")) << r.Err.toStdString();
    // The offscreen desktop names the document it was asked to open: the
    // page in the language the start chose (German or English, by the locale).
    const QString folder = QFileInfo(kProgram).absolutePath();
    const struct {
        const char* page;
        const char* heading;
    } pages[] = {
        {"/DoraderManual.help/html/important-notes.htm", "<h1>Important notes</h1>"},
        {"/Dorader.help/html/wichtige-hinweise.htm", "<h1>Wichtige Hinweise</h1>"},
    };
    int opened = 0;
    for (const auto& p : pages) {
        const QString page = folder + p.page;
        if (!r.Err.contains("'" + QUrl::fromLocalFile(page).toString() + "'"))
            continue;
        ++opened;
        const QString html = QString::fromUtf8(testing_support::ReadAll(page));
        EXPECT_TRUE(html.contains(p.heading)) << html.toStdString();
    }
    EXPECT_EQ(opened, 1) << r.Err.toStdString();
}

// This test process plays the running main window, in the program's data
// folder and minimised; a second start brings it back and ends at once.
class RunningMainWindow : public MainWindowProgram {
protected:
    void SetUp() override
    {
        MainWindowProgram::SetUp();
        enterDataFolder();
        ASSERT_TRUE(Check_Start_Dorader());
        ASSERT_TRUE(ListenForWindowRequests(QStringLiteral("DoraderMain4")));
        window = std::make_unique<frmMain>();
        ASSERT_TRUE(window->Form_Load());
        window->show();
        window->showMinimized();
    }
    void TearDown() override
    {
        window.reset();
        StopListeningForWindowRequests();
        ModeMutex().Release();
        leaveDataFolder();
    }

    std::unique_ptr<frmMain> window;
};

// The first main window of a new data folder, at the size it opens with,
// light and dark, in German and English: the start page's two columns stand
// whole beside each other without a horizontal scroll bar, and every bar of
// the profile list (its menus, the search box) is shown whole in the pane's
// default width.
TEST_F(MainWindowProgram, TheFirstWindowShowsTheStartPageAndTheProfileListBarsWhole)
{
    const QByteArray saved = qgetenv("DORADER_DATA");
    const testing_support::GlobalStateScope state;
    qputenv("DORADER_DATA", data.path().toUtf8());
    for (const auto& [english, dark] : {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
        SCOPED_TRACE(std::string(english ? "English, " : "German, ") + (dark ? "dark" : "light"));
        std::optional<testing_support::ShippedLanguageScope> language;
        if (english)
            language.emplace(9);
        ProfileLoadAndSaveItemDIC("Options", "ThemeDarkMode", dark ? "1" : "0", data.path() + "/Dorader.data");
        InitMain();
        ASSERT_EQ(InitMainAll(), QString());
        Mode().CommandLine.clear();
        frmMain window;
        ASSERT_TRUE(window.Form_Load());
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(window.size(), QSize(1004, 722));
        testing_support::SaveScreenshot(&window, QStringLiteral("first_window_%1_%2")
                                                     .arg(english ? "eng" : "ger", dark ? "dark" : "light"));
        const QScrollArea* page = window.findChild<QScrollArea*>(QStringLiteral("scHmenu"));
        ASSERT_TRUE(page);
        EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
        for (const char* frame : {"fraMainMenu0", "fraMainMenu1"}) {
            const QWidget* column = page->widget()->findChild<QWidget*>(QString::fromLatin1(frame));
            ASSERT_TRUE(column);
            EXPECT_LE(column->geometry().right(), page->viewport()->width()) << frame;
            EXPECT_LT(column->geometry().top(), 40) << frame << ": side by side";
        }
        const auto* host = window.findChild<QMainWindow*>(QStringLiteral("cbrProfilHost"));
        ASSERT_TRUE(host);
        // A bar wider than the pane stands alone in its row and offers the
        // rest behind its extension button; every other bar is whole.
        QList<const QToolBar*> bars;
        for (const QToolBar* bar : host->findChildren<QToolBar*>())
            if (!bar->isHidden())
                bars << bar;
        for (const QToolBar* bar : bars) {
            const std::string name = bar->windowTitle().toStdString();
            EXPECT_LE(bar->geometry().right(), host->width()) << name;
            if (bar->width() >= bar->sizeHint().width())
                continue;
            for (const QToolBar* other : bars)
                EXPECT_TRUE(other == bar || other->y() != bar->y()) << name << " shares its row";
        }
        const auto* search = host->findChild<QLineEdit*>();
        ASSERT_TRUE(search);
        EXPECT_TRUE(search->isVisible());
        EXPECT_GE(search->width(), 150);
        window.close();
    }
    qputenv("DORADER_DATA", saved);
}

TEST_F(RunningMainWindow, ASecondStartRaisesTheFirstWindowAndEnds)
{
    const auto r = run({});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok);
    EXPECT_EQ(r.Err, QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isMinimized(); }, 30000));
}

// The Help menu's commands open their pages of the help beside the program.
TEST_F(RunningMainWindow, EachHelpCommandOpensItsPage)
{
    const struct {
        int id;
        const char* page;
    } cases[] = {
        {150, "index.htm"},
        {314, "anleitungen_index.htm"},
        {313, "wichtige-hinweise.htm"},
    };
    testing_support::LanguageScope german(7);
    QStringList boxes;
    std::optional<PresenterScope> presenter;
    presenter.emplace().Answer = [&](const UserBox& r) {
        boxes << r.Prompt;
        return MsgBoxResult::Ok;
    };
    ResetHelpAvailability();
    testing_support::OpenedFiles opener;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CommandBarControl* entry = window->cbrMain()->FindControl(c.id, true);
        ASSERT_NE(entry, nullptr);
        opener.Opened.clear();
        entry->trigger();
        ASSERT_EQ(opener.Opened.size(), 1);
        const QString file = opener.Opened.at(0).toLocalFile();
        EXPECT_EQ(file, QCoreApplication::applicationDirPath() + "/Dorader.help/html/" + c.page);
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    }
    presenter.reset();
    ResetHelpAvailability();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// A process of another user can neither raise nor close the window: even
// when it can reach the socket, the window's side sees whose process is at
// the other end and refuses it before reading what it sent.
TEST_F(RunningMainWindow, ARequestFromAnotherUserIsRefused)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "acting as another user needs root here";
    constexpr uid_t kNobody = 65534;
    const QString socketFile = WindowRequestSocketPath(QStringLiteral("DoraderMain4"));
    const QByteArray socketPath = socketFile.toLocal8Bit();
    const QByteArray request = "close\n" + GetAppTitle().toUtf8() + "\n";
    // The socket file and the folders above it are opened to the other user
    // for this test, so that only the check of the peer stands in its way.
    std::vector<std::pair<QByteArray, mode_t>> opened;
    const auto restore = qScopeGuard([&] {
        for (const auto& [path, mode] : opened)
            ::chmod(path.constData(), mode);
    });
    for (QString path = socketFile; !path.isEmpty() && path != QStringLiteral("/");
         path = QFileInfo(path).path()) {
        const QByteArray local = QFile::encodeName(path);
        struct stat st {};
        ASSERT_EQ(::stat(local.constData(), &st), 0) << path.toStdString();
        const mode_t wanted = S_ISSOCK(st.st_mode) ? mode_t(0777) : mode_t(st.st_mode | S_IXOTH);
        if ((st.st_mode & 07777) == wanted)
            continue;
        opened.emplace_back(local, st.st_mode & 07777);
        ASSERT_EQ(::chmod(local.constData(), wanted), 0) << path.toStdString();
    }
    const QString errorLog = Paths().ErrorLogFile;
    const qint64 errorLogSize = QFileInfo(errorLog).size();
    const pid_t child = ::fork();
    if (child == 0) {
        // The other user: nobody, with nothing of this process's toolkit.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof(address.sun_path) - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(4);
        if (::write(fd, request.constData(), size_t(request.size())) < 0)
            ::_exit(3);
        char answer[16];
        (void)!::read(fd, answer, sizeof answer);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    // The other user's read ends only once the window's side has dealt with
    // the request, so the child's end is the event to wait for.
    int status = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) != 0; }, 60000));
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "2: no other user, 3: not written, 4: the socket was out of reach";
    EXPECT_TRUE(window->isVisible());
    // The refusal is in the error log.
    EXPECT_GT(QFileInfo(errorLog).size(), errorLogSize);
}

// The main window in this process with the start-up of the main-window
// mode, on the data folder of the test; each start() is one start of the
// program, each stop() its close.
class WindowStarts : public MainWindowProgram {
protected:
    void SetUp() override
    {
        MainWindowProgram::SetUp();
        InstallProgramServices();
        enterDataFolder();
    }
    void TearDown() override
    {
        if (window)
            stop();
        leaveDataFolder();
    }
    void start()
    {
        ASSERT_TRUE(Check_Start_Dorader());
        Mode().IsMainWindow = true;
        Mode().Start = StartMode::MainWindow;
        InstallMainWindowServices();
        window = std::make_unique<frmMain>(MainWindowStartFromCommandLine());
        ASSERT_TRUE(window->Form_Load());
        window->show();
        pane = ProfileListPaneOf(*window);
        ASSERT_TRUE(pane);
    }
    void stop()
    {
        EXPECT_TRUE(window->close());
        window.reset();
        pane = nullptr;
        ModeMutex().Release();
    }
    QStringList rows() const
    {
        QStringList out;
        for (int i = 1; i < window->Profiles().Count(); ++i)
            out << window->Profiles().Row(i)->Path();
        return out;
    }
    QString value(const QString& file, const char* section, const char* key) const
    {
        return ProfileGetItemWide(QString::fromLatin1(section), QString::fromLatin1(key), "<none>", file);
    }
    // The editor, when it opens, takes a note and is closed with OK.
    void saveInEditor(const QString& notes, QString* shownFor)
    {
        testing_support::WhenModal<frmPE>([notes, shownFor](frmPE* editor) {
            *shownFor = editor->m_sProfilpfad;
            auto* box = qobject_cast<QPlainTextEdit*>(
                editor->Control(frmPE::ControlOfKey(QStringLiteral("General"), QStringLiteral("Notes"))));
            ASSERT_TRUE(box);
            box->setPlainText(notes);
            editor->cmdMain_Click(0);
        });
    }

    std::unique_ptr<frmMain> window;
    ProfileListPane* pane = nullptr;
};

// A new user's first profiles: an empty profile folder, the window as the
// program opens it; "Neu" asks the name, the editor opens on the new file and
// saves it; the start page's assistant makes the second one. Both land in the
// profile folder itself and in the list.
TEST_F(WindowStarts, NeuAndTheAssistantMakeTheFirstProfilesInTheProfileFolder)
{
    start();
    const QString folder = data.path() + "/profile/";
    ProfileList& list = window->Profiles();
    ASSERT_EQ(list.Count(), 1);
    ASSERT_EQ(list.FirstSelected(), list.Root());
    CommandBarControl* neu = nullptr;
    for (CommandBarControl* c : pane->cbrProfil()->Bar(3)->Controls())
        if (c->Id() == 170)
            neu = c;
    ASSERT_TRUE(neu);
    EXPECT_TRUE(neu->Enabled());
    BackstageButton* assistant = window->StartPage()->btnProfil[2];
    EXPECT_TRUE(assistant->isEnabled());

    testing_support::WhenModal<frmTextInputW>([](frmTextInputW* box) {
        box->txtInput->setText("Erstes");
        box->cmdOK->click();
    });
    QString edited;
    saveInEditor("mein erstes", &edited);
    // The profile has no folders yet: the editor says so after the save.
    QString note;
    testing_support::WhenModal<QMessageBox>([&](QMessageBox* box) {
        note = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    neu->trigger();
    EXPECT_TRUE(note.contains("Quellordner")) << note.toStdString();
    const QString first = folder + "Erstes.v4p";
    EXPECT_EQ(edited, first);
    ASSERT_TRUE(QFile::exists(first));
    EXPECT_EQ(value(first, "General", "Notes"), "mein erstes");
    EXPECT_EQ(rows(), QStringList{first});

    // The assistant from the start page, with the root row selected again.
    list.Select(list.Root());
    pane->Init_Menu_Toolbar_Profilliste(nullptr);
    ASSERT_TRUE(assistant->isEnabled());
    const QString source = tree.filePath("source");
    const QString target = tree.filePath("target");
    QDir().mkpath(target);
    testing_support::WhenModal<frmPA>([&](frmPA* w) {
        EXPECT_EQ(w->m_ProfilPfad, folder);
        while (w->CurrentStep() > 1)
            w->cmdBack_Click();
        w->txtProfilname->setText("Zweites");
        w->cmdForward_Click();
        w->cmdForward_Click(); // the copy mode as offered
        w->cboFolder[0]->setEditText(source);
        w->cmdForward_Click();
        w->cmdForward_Click(); // no folder left out
        w->cboFolder[1]->setEditText(target);
        w->cmdForward_Click();
        w->cmdForward_Click();
        ASSERT_EQ(w->CurrentStep(), 7);
        w->cmdSave_Click();
    });
    saveInEditor("vom Assistenten", &edited);
    assistant->click();
    const QString second = folder + "Zweites.v4p";
    EXPECT_EQ(edited, second);
    ASSERT_TRUE(QFile::exists(second));
    EXPECT_EQ(value(second, "SourceFolder", "Q0"), source);
    EXPECT_EQ(value(second, "DestFolder", "Z0"), target);
    EXPECT_EQ(value(second, "General", "Notes"), "vom Assistenten");
    EXPECT_EQ(rows(), QStringList({first, second}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), QStringList({"Erstes.v4p", "Zweites.v4p"}));
}

// The assistant's copy task is the profile it makes: after its Apply the
// editor shows the chosen mode, and a Cancel there keeps the profile as the
// assistant wrote it (mode, data protection), with the new row's commands
// enabled at once. A run of it then does what the task says: the two-way
// sync keeps the target's own file and brings it to the source, the update
// leaves it where it is.
TEST_F(WindowStarts, TheAssistantsCopyTaskOutlivesACancelledEditor)
{
    const struct {
        const char* name;
        int task; // the assistant's list of copy tasks
        int mode; // the profile's copy mode
        QStringList source, target; // after a run
    } cases[] = {
        {"Sync", 2, 3, {"a.txt=a\n", "b.txt=b\n"}, {"a.txt=a\n", "b.txt=b\n"}},
        {"Update", 1, 1, {"a.txt=a\n"}, {"a.txt=a\n", "b.txt=b\n"}},
    };
    start();
    const QString folder = data.path() + "/profile/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = tree.filePath(QString(c.name) + "/A");
        const QString target = tree.filePath(QString(c.name) + "/B");
        QDir().mkpath(source);
        QDir().mkpath(target);
        testing_support::WriteAll(source + "/a.txt", "a\n");
        testing_support::WriteAll(target + "/b.txt", "b\n");
        ProfileList& list = window->Profiles();
        list.Select(list.Root());
        pane->SyncView();
        testing_support::WhenModal<frmPA>([&](frmPA* w) {
            while (w->CurrentStep() > 1)
                w->cmdBack_Click();
            w->txtProfilname->setText(c.name);
            w->cmdForward_Click();
            w->cboCopyMode->setCurrentIndex(c.task);
            w->cmdForward_Click();
            w->cboFolder[0]->setEditText(source);
            w->cmdForward_Click();
            w->cmdForward_Click();
            w->cboFolder[1]->setEditText(target);
            w->cmdForward_Click();
            w->cmdForward_Click();
            ASSERT_EQ(w->CurrentStep(), 7);
            w->cmdSave->click();
        });
        int shownMode = -1;
        testing_support::WhenModal<frmPE>([&](frmPE* editor) {
            shownMode = editor->Values().Value(QStringLiteral("cboCopyMode")).toInt();
            editor->cmdMain_Click(1);
        });
        window->StartPage()->btnProfil[2]->click();
        EXPECT_EQ(shownMode, c.mode);
        const QString file = folder + c.name + ".v4p";
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(value(file, "General", "CopyMode"), QString::number(c.mode));
        EXPECT_EQ(value(file, "DataProtection", "Mode"), "2");
        EXPECT_EQ(value(file, "SourceFolder", "Q0"), source);
        ASSERT_TRUE(list.FirstSelected());
        EXPECT_EQ(list.FirstSelected()->Path(), file);
        for (int id : {174, 175}) {
            CommandBarControl* command = pane->cbrProfil()->FindControl(id, true);
            ASSERT_TRUE(command) << id;
            EXPECT_TRUE(command->Enabled()) << id;
        }
    }
    stop();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ran = run({c.name, "-h"});
        ASSERT_TRUE(ran.Finished);
        EXPECT_EQ(ran.ExitCode, ExitCode::Ok);
        EXPECT_EQ(listing(tree.filePath(QString(c.name) + "/A")), c.source);
        EXPECT_EQ(listing(tree.filePath(QString(c.name) + "/B")), c.target);
    }
}

// The shortcut wizard of the main menu offers the icons laid beside the
// program by the build, and with the one it preselects makes a launcher
// that desktop-file-validate accepts.
TEST_F(WindowStarts, TheShortcutWizardOffersTheIconsBesideTheProgramAndMakesALauncher)
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is needed (scripts/deps.sh)";
    QStringList boxes;
    std::optional<PresenterScope> presenter;
    presenter.emplace().Answer = [&](const UserBox& r) {
        boxes << r.Prompt;
        return MsgBoxResult::Ok;
    };
    start();
    const QString links = tree.filePath("links");
    QDir().mkpath(links);
    int offered = -1;
    QString made;
    testing_support::WhenModal<frmShortcutAssistant>([&](frmShortcutAssistant* w) {
        for (int step = 0; step < 10 && w->CurrentPage() < 7; ++step) {
            if (w->CurrentPage() == 3)
                w->txtLinkFolder->setText(links);
            if (w->CurrentPage() == 5)
                offered = w->lvwIcons->count();
            w->cmdForward_Click();
        }
        EXPECT_EQ(w->CurrentPage(), 7) << boxes.join("|").toStdString();
        w->cmdCreateLink->click();
        made = w->m_LinkFile;
        w->reject();
    });
    CommandBarControl* wizard = window->cbrMain()->FindControl(141, true);
    ASSERT_TRUE(wizard);
    wizard->trigger();
    presenter.reset();
    EXPECT_GE(offered, 3);
    ASSERT_FALSE(made.isEmpty()) << boxes.join("|").toStdString();
    const QString text = QString::fromUtf8(testing_support::ReadAll(made));
    EXPECT_TRUE(text.contains("Icon=" + QCoreApplication::applicationDirPath() + "/icons/1.ico\n")) << text.toStdString();
    QProcess check;
    check.start(validator, {made});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
}

// With a column beside the names, the name column is fitted to the names
// when the window first becomes active, at each start.
TEST_F(WindowStarts, TheNameColumnFitsTheNamesBesideAnotherColumnAfterARestart)
{
    const QString name = "A profile with a name far longer than the column";
    writeProfile(name, tree.filePath("source"), tree.filePath("target"));
    ProfileLoadAndSaveItemDIC("ProfileList", "ShowColumnCopyMode", "1", Paths().SettingsFile);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Activated(); }, 20000));
        QTreeView* view = pane->tvwPL();
        ASSERT_FALSE(view->isColumnHidden(2));
        EXPECT_GE(view->columnWidth(1), view->fontMetrics().horizontalAdvance(name) + 36);
        stop();
    }
}

// With the bars' font at 14 points every command of the main window's
// toolbars can still be reached: a bar that does not fit shows its arrow.
// The profile list's bars keep to fewer rows then, so that the list below
// them still shows several rows at the window's first size.
TEST_F(WindowStarts, EveryToolbarCommandCanBeReachedWithALargeBarFont)
{
    for (int i = 0; i < 12; ++i)
        writeProfile(QStringLiteral("Profil %1").arg(i), tree.filePath("source"), tree.filePath("target"));
    ProfileLoadAndSaveItemDIC("Options", "ToolbarFontSize", "14", Paths().SettingsFile);
    for (const char* dark : {"0", "1"}) {
        SCOPED_TRACE(dark);
        ProfileLoadAndSaveItemDIC("Options", "ThemeDarkMode", dark, Paths().SettingsFile);
        start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Activated(); }, 20000));
        QCoreApplication::processEvents();
        testing_support::SaveScreenshot(window.get(), QString("main-window-bar-font-14-dark-") + dark);
        EXPECT_EQ(testing_support::UnreachableToolbarCommands(window.get()), QStringList());
        EXPECT_EQ(testing_support::FaintToolbarArrows(window.get()), QStringList());
        const QTreeView* list = pane->tvwPL();
        const int rowHeight = list->sizeHintForRow(0);
        ASSERT_GT(rowHeight, 0);
        EXPECT_GE(list->viewport()->height() / rowHeight, 8) << list->viewport()->height() << " / " << rowHeight;
        stop();
    }
}

// A desktop folder that does not exist is neither the storage page's start
// nor an entry of its folder menu; once it exists, it is both.
TEST_F(WindowStarts, TheShortcutWizardOffersOnlyADesktopFolderThatExists)
{
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", savedHome);
        if (savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
    });
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    start();
    const QString desktop = home.path() + "/Desktop";
    for (const bool exists : {false, true}) {
        if (exists)
            ASSERT_TRUE(QDir().mkpath(desktop));
        QString shown;
        QStringList offered;
        testing_support::WhenModal<frmShortcutAssistant>([&](frmShortcutAssistant* w) {
            shown = w->txtLinkFolder->text();
            for (const auto& entry : w->FolderMenu)
                offered << entry.second;
            w->reject();
        });
        CommandBarControl* wizard = window->cbrMain()->FindControl(141, true);
        ASSERT_TRUE(wizard);
        wizard->trigger();
        EXPECT_EQ(shown, exists ? desktop : QString()) << exists;
        EXPECT_EQ(offered.contains(desktop), exists) << offered.join("|").toStdString();
    }
}

// The ticks of the profile list, made as a click makes them, come back at
// each later start while "SaveProfilActivateState" keeps them, and only then.
TEST_F(WindowStarts, TheProfileTicksLastThroughRestartsWhileTheOptionKeepsThem)
{
    writeProfile("Alpha", tree.filePath("source"), tree.filePath("target"));
    writeProfile("Beta", tree.filePath("source"), tree.filePath("target"));
    QDir().mkpath(data.path() + "/profile/Sub");
    writeProfile("Sub/Gamma", tree.filePath("source"), tree.filePath("target"));
    const QString folder = data.path() + "/profile/";
    const auto ticked = [&] {
        QStringList out;
        for (int i = 1; i < window->Profiles().Count(); ++i)
            if (window->Profiles().Row(i)->CheckValue == 1)
                out << window->Profiles().Row(i)->Path().mid(folder.size());
        return out;
    };
    const auto click = [&](const QString& rel) {
        ProfileList& list = window->Profiles();
        for (int i = 0; i < list.Count(); ++i)
            if (list.Row(i)->Path() == folder + rel)
                pane->Model()->setData(pane->Model()->IndexOf(list.Row(i)), Qt::Checked, Qt::CheckStateRole);
    };
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        ProfileLoadAndSaveItemDIC("ProfileList", "SaveProfilActivateState", keep ? "1" : "0",
                                  data.path() + "/Dorader.data");
        start();
        ASSERT_TRUE(ticked().isEmpty());
        click("Sub/");
        click("Alpha.v4p");
        const QStringList made{"Sub/", "Sub/Gamma.v4p", "Alpha.v4p"};
        ASSERT_EQ(ticked(), made);
        stop();
        for (int again = 0; again < 2; ++again) {
            start();
            EXPECT_EQ(ticked(), keep ? made : QStringList()) << "start " << again + 2;
            stop();
        }
        if (keep) {
            // Untick everything for the next round, as the user would.
            start();
            click("Sub/");
            click("Alpha.v4p");
            stop();
        }
    }
}

} // namespace

// F1 opens the help of the pane that holds the focus, in every pane the
// window shows; where the desktop cannot open the page, the program shows it
// in a help window of its own.
TEST_F(WindowStarts, F1OpensTheHelpOfThePaneThatHoldsTheFocus)
{
    start();
    testing_support::LanguageScope german(7);
    ResetHelpAvailability();
    QStringList opened;
    SetHelpPageOpener([&](const QUrl& page) {
        opened << page.fileName();
        return true;
    });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct {
        int command;
        PaneSlot slot;
        const char* page;
    } panes[] = {
        {110, PaneSlot::StartPage, "hauptfenster.htm"},  {113, PaneSlot::ProfileList, "profil-liste.htm"},
        {111, PaneSlot::Report, "report.htm"},            {158, PaneSlot::LogManager, "tools_protokoll-manager.htm"},
        {112, PaneSlot::RozodUzar, "rozoduzar.htm"},       {0, PaneSlot::LiveLog, "protokoll.htm"},
    };
    for (const auto& p : panes) {
        SCOPED_TRACE(p.page);
        QWidget* pane = window->SlotWidget(p.slot);
        ASSERT_TRUE(pane);
        if (p.command && !pane->isVisible())
            window->ExecuteCommand(p.command);
        ASSERT_TRUE(pane->isVisible());
        QWidget* focus = nullptr;
        for (QWidget* w : pane->findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
                focus = w;
                break;
            }
        ASSERT_TRUE(focus) << "nothing in the pane takes the focus";
        focus->setFocus();
        opened.clear();
        QTest::keyClick(focus, Qt::Key_F1);
        EXPECT_EQ(opened, QStringList{QString::fromLatin1(p.page)});
    }
    // A desktop that cannot open the page: the program's own window shows it.
    SetHelpPageOpener([](const QUrl&) { return false; });
    ASSERT_TRUE(QApplication::focusWidget());   // still in the live log
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frmHelpPage" && w->isVisible())
            shown = w;
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->windowTitle().contains(QStringLiteral("Protokoll"))) << shown->windowTitle().toStdString();
    shown->close();
    SetHelpPageOpener({});
    ResetHelpAvailability();
}

namespace {

// Help asked for in a modal window: the program's help window (the desktop
// cannot open the page) can be closed with a click while the window that
// asked stays open, also once that window opened a modal dialog of its own
// (the folder dialog of the editor), and it leaves that window's buttons free.
TEST_F(WindowStarts, HelpFromAModalWindowCanBeUsedWhileTheWindowStaysOpen)
{
    start();
    testing_support::LanguageScope german(7);
    ResetHelpAvailability();
    SetHelpPageOpener([](const QUrl&) { return false; });
    const auto profileList = [this](void (ProfileListPane::*open)()) { return [this, open] { (pane->*open)(); }; };
    const struct {
        const char* Window;
        std::function<void()> Open;
        bool ThenFolderDialog = false;
    } cases[] = {
        {"frmPA", profileList(&ProfileListPane::ShowPA_Demo)},
        {"frmPE", profileList(&ProfileListPane::Profil_VorgabeBearbeiten), true},
        {"frmMainOptions", [this] { window->ExecuteCommand(140); }},
        {"frmProfilChain", [this] { window->ExecuteCommand(177); }},
        {"frmZipTool", [this] { window->ExecuteCommand(276); }},
        {"frmExport", [this] { window->ExecuteCommand(102); }},
        {"frmImport", [this] { window->ExecuteCommand(101); }},
        {"frmUpdateTool", [this] { window->ExecuteCommand(154); }},
        {"frmFileLock", [this] { window->ExecuteCommand(277); }},
        {"frmBechnmark", [this] { window->ExecuteCommand(145); }},
        {"frmLangManager", [this] { window->ExecuteCommand(290); }},
    };
    // A click on the help's Close as the pointer gives it: a window that a
    // modal one blocks never sees it.
    const auto closeWithAClick = [](QPointer<QWidget> help) {
        auto* close = help->findChild<QPushButton*>(QStringLiteral("cmdClose"));
        if (!close)
            return false;
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, close->mapTo(help, close->rect().center()));
        return QTest::qWaitFor([&] { return !help || !help->isVisible(); }, 10000);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Window);
        bool asked = false;
        new testing_support::detail::ModalWatch(
            [&](QWidget* w) { return w->inherits(c.Window); },
            [&](QWidget* dialog) {
                asked = true;
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_F1);
                QPointer<QWidget> help;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == u"frmHelpPage" && w->isVisible())
                        help = w;
                if (!help) {
                    ADD_FAILURE() << "F1 showed no help";
                    static_cast<QDialog*>(dialog)->reject();
                    return;
                }
                testing_support::SaveScreenshot(help, QStringLiteral("help_from_%1").arg(QLatin1String(c.Window)));
                const QRect helpFrame = help->frameGeometry();
                for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                    if (b->isVisible()) {
                        EXPECT_FALSE(helpFrame.intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                            << b->text().toStdString();
                    }
                }
                auto* close = help->findChild<QPushButton*>(QStringLiteral("cmdClose"));
                ASSERT_TRUE(close);
                EXPECT_EQ(close->text(), QStringLiteral("Schließen"));
                if (c.ThenFolderDialog) {
                    // The help is the newest modal window once it is free
                    // again, so the dialog is looked for by its class.
                    bool picked = false;
                    QTimer look;
                    look.setInterval(20);
                    QObject::connect(&look, &QTimer::timeout, [&] {
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (w->inherits("frmSelectFileFolderDialog") && w->isVisible()) {
                                look.stop();
                                picked = true;
                                EXPECT_TRUE(closeWithAClick(help));
                                static_cast<QDialog*>(w)->reject();
                                return;
                            }
                    });
                    look.start();
                    FileFolderDialog(FolderPickerRequest{});
                    EXPECT_TRUE(picked);
                } else {
                    EXPECT_TRUE(closeWithAClick(help));
                }
                EXPECT_TRUE(dialog->isVisible());
                static_cast<QDialog*>(dialog)->reject();
            },
            30000);
        c.Open();
        EXPECT_TRUE(asked);
    }
    SetHelpPageOpener({});
    ResetHelpAvailability();
}

// F1 in the program's folder picker and in the editor's "Add folder" dialog
// opens their help, wherever the focus stands in them.
TEST_F(WindowStarts, F1InTheFolderPickerAndTheAddFolderDialogOpensTheirHelp)
{
    start();
    QStringList topics;
    SetHelpTopicViewer([&](const QString& topic) { topics << topic; });
    const auto pressF1 = [](QWidget* dialog) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_F1);
        static_cast<QDialog*>(dialog)->reject();
    };
    new testing_support::detail::ModalWatch([](QWidget* w) { return w->inherits("frmSelectFileFolderDialog"); },
                                            pressF1, 30000);
    FileFolderDialog(FolderPickerRequest{});
    EXPECT_EQ(topics, QStringList{QStringLiteral("profil-eigenschaften_quellordner-zielordner.htm")});

    // Both dialogs of the editor titled "Add folder": by typing and from the templates.
    topics.clear();
    new testing_support::detail::ModalWatch(
        [](QWidget* w) { return w->inherits("frmPE"); },
        [&](QWidget* editor) {
            auto* pe = static_cast<frmPE*>(editor);
            new testing_support::detail::ModalWatch([](QWidget* w) { return w->inherits("frmPE_Folder"); }, pressF1,
                                                    30000);
            pe->Ordner_Hinzufügen_per_Texteingabe(0);
            new testing_support::detail::ModalWatch([](QWidget* w) { return w->inherits("frmPE_FolderTemplates"); },
                                                    pressF1, 30000);
            pe->Ordner_Hinzufügen_Template(0);
            static_cast<QDialog*>(editor)->reject();
        },
        30000);
    pane->Profil_VorgabeBearbeiten();
    EXPECT_EQ(topics,
              (QStringList{QStringLiteral("profil-eigenschaften_quellordner-zielordner.htm#o3"),
                           QStringLiteral("profil-eigenschaften_quellordner-zielordner.htm")}));
    SetHelpTopicViewer({});
}

// The help window in each language and mode, opened from the export: its
// page, its caption and its Close button in the program's language.
TEST_F(WindowStarts, TheHelpWindowSpeaksTheProgramsLanguageInBothModes)
{
    start();
    SetHelpPageOpener([](const QUrl&) { return false; });
    const QString helpFile = Paths().HelpFile;
    const struct {
        long Language;
        const char* Help;
        const char* Close;
        const char* Name;
    } cases[] = {{7, "Dorader.chm", "Schließen", "de"}, {9, "DoraderManual.chm", "Close", "en"}};
    for (const auto& c : cases)
        for (bool dark : {false, true}) {
            SCOPED_TRACE(c.Name);
            testing_support::ShippedLanguageScope language(c.Language);
            testing_support::DarkModeScope mode(dark);
            Paths().HelpFile = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(c.Help);
            ResetHelpAvailability();
            bool seen = false;
            new testing_support::detail::ModalWatch(
                [](QWidget* w) { return w->inherits("frmExport"); },
                [&](QWidget* dialog) {
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_F1);
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->objectName() == u"frmHelpPage" && w->isVisible()) {
                            seen = true;
                            auto* close = w->findChild<QPushButton*>(QStringLiteral("cmdClose"));
                            ASSERT_TRUE(close);
                            EXPECT_EQ(close->text(), QString::fromUtf8(c.Close));
                            testing_support::SaveScreenshot(w,
                                                            QStringLiteral("help_window_%1_%2")
                                                                .arg(QLatin1String(c.Name), dark ? "dark" : "light"));
                            w->close();
                        }
                    static_cast<QDialog*>(dialog)->reject();
                },
                30000);
            window->ExecuteCommand(102);
            EXPECT_TRUE(seen);
        }
    Paths().HelpFile = helpFile;
    SetHelpPageOpener({});
    ResetHelpAvailability();
}

} // namespace
