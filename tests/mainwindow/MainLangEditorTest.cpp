// The language-file editor opened from the real main window: command 290
// shows it modally over the window, and its "Neustart" closes the editor and
// the main window, which starts the program again with "-RESTART".
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "mainwindow/MainCommandSet.h"
#include "mainwindow/MainLiveLog.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/frmMain.h"
#include "tools/editors/frmLangManager.h"

#include "ModalDriver.h"
#include "TestSupport.h"

#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "platform/CommandRunner.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

// Drives both ways out of the editor against one window: command 60 must leave the window running,
// then 115 must set m_bDoraderNeuStarten and close it. The restart is checked as a recorded
// command line, not as a running process.
TEST(MainLangEditor, CommandOpensTheEditorAndItsRestartEndsTheWindow)
{
    const GlobalStateScope state;
    InitProgramFolders();
    QFile::remove(Paths().SettingsFile);
    ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("FirstStart"), QStringLiteral("1"),
                              Paths().GlobalDataFile);
    Options() = ProgramOptions{};
    MainWindowCallsTable() = {};
    InstallMainCommandCalls(MainWindowCallsTable());
    InstallLiveLogCalls(MainWindowCallsTable());
    std::optional<PresenterScope> presenter;
    presenter.emplace().Answer = [](const UserBox&) { return MsgBoxResult::Cancel; };
    Mode().Start = StartMode::MainWindow;
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    {
        // This inner scope destroys the window before the recorded calls are read and before the
        // runner is taken out again.
        auto window = std::make_unique<frmMain>();
        window->InstallPane(PaneSlot::LiveLog, std::make_unique<MainLiveLog>(*window));
        ASSERT_TRUE(window->Form_Load());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

        // Closed with "Beenden": nothing restarts.
        bool opened = false;
        // Set up before the command runs, because ExecuteCommand does not come back until the
        // modal editor has been closed from this callback.
        WhenModal<frmLangManager>([&](frmLangManager* editor) {
            opened = editor->windowTitle() == u"Spracheditor";
            editor->cbrLang_Execute(60);
        });
        EXPECT_TRUE(window->ExecuteCommand(290));
        EXPECT_TRUE(opened);
        EXPECT_FALSE(window->m_bDoraderNeuStarten);
        EXPECT_FALSE(window->IsClosed());

        WhenModal<frmLangManager>([](frmLangManager* editor) { editor->cbrLang_Execute(115); });
        window->ExecuteCommand(290);
        EXPECT_TRUE(window->m_bDoraderNeuStarten);
        // The window need not be closed yet when the command returns, so the test waits for up to
        // 30 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->IsClosed(); }, 30000));
    }
    QStringList started;
    for (const RecordingCommandRunner::Call& call : runner.Calls)
        if (call.Detached)
            started << call.CommandLine();
    // The expected line is built by the same CommandLine() as the recorded one, so quoting of the
    // path cannot cause a difference. Comparing whole lists also rules out a second detached
    // start.
    RecordingCommandRunner::Call restart;
    restart.Program = Paths().AppFullPath;
    restart.Arguments = QStringList{QStringLiteral("-RESTART")};
    EXPECT_EQ(started, QStringList{restart.CommandLine()});
    SetSystemCommandRunner(nullptr);
    presenter.reset();
    MainWindowCallsTable() = {};
}
