// The choice of the run mode from the first switch, the single-instance
// guards and probes of the modes, and how a second start reaches the window
// of the first one in another process.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "app/InstanceWindow.h"
#include "core/RunMode.h"
#include "app/RunModes.h"
#include "core/ProgramPaths.h"
#include "platform/NamedMutex.h"
#include "system/MainInit.h"

#include <QCoreApplication>
#include <QTest>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <iostream>

namespace {

class RunModes : public ::testing::Test {
protected:
    // Mode() is shared by the whole process, so each test starts from a default RunMode. The
    // member state_ is constructed before this and destroyed only after TearDown.
    void SetUp() override { Mode() = RunMode(); }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion, so a mutex that a guard took does not stay
        // held for the next test.
        ModeMutex().Release();
        StopListeningForWindowRequests();
    }

    // Another holder of the mutex, as a second process would be.
    static NamedMutex hold(const QString& name)
    {
        // The mutex is held as long as the returned object lives. Callers keep it in a named
        // variable and end its block to let go.
        NamedMutex m;
        EXPECT_TRUE(m.Acquire(ProgramMutexFolder(), "Global\\" + name, NamedMutex::Kind::Exclusive));
        return m;
    }

private:
    testing_support::GlobalStateScope state_;
};

TEST_F(RunModes, TheFirstSwitchChoosesTheMode)
{
    struct Case {
        const char* line;
        int index;
        StartKind kind;
        bool scheduler, service, serviceTool;
    };
    // Only the first switch counts: "-S -a -ws" chooses the scheduler, while "-a -S" stays at
    // index 0. The comparison is case-sensitive, so "-s" chooses nothing, and neither does a line
    // that begins with a quoted name.
    const Case cases[] = {
        {"-NTD", 3, StartKind::SchedulerService, false, true, false},
        {"-ST", 2, StartKind::MainWindow, false, false, true},
        {"-S -a -ws", 1, StartKind::Scheduler, true, false, false},
        {"-a -S", 0, StartKind::MainWindow, false, false, false},
        {"-s", 0, StartKind::MainWindow, false, false, false},
        {"\"Daten\" -k", 0, StartKind::MainWindow, false, false, false},
        {"", 0, StartKind::MainWindow, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this reset, flags set by one row, such as IsScheduler from "-S", could show up
        // in the next.
        Mode() = RunMode();
        ChooseRunModeFromFirstSwitch(QString::fromUtf8(c.line));
        EXPECT_EQ(Mode().RunModeIndex, c.index);
        EXPECT_EQ(Mode().Kind, c.kind);
        EXPECT_EQ(Mode().IsScheduler, c.scheduler);
        EXPECT_EQ(Mode().IsSchedulerService, c.service);
        EXPECT_EQ(Mode().IsServiceTool, c.serviceTool);
    }
}

TEST_F(RunModes, AGuardRefusesWhileItsMutexIsHeld)
{
    struct Case {
        const char* name;
        bool (*guard)();
        StartMode start;
        bool (*probe)();
    };
    // The main window's row has no probe, so the null pointer is tested before each call.
    const Case cases[] = {
        {"DoraderMain4", Check_Start_Dorader, StartMode::MainWindow, nullptr},
        {"DoraderScheduler4", Check_Start_Scheduler, StartMode::Scheduler, IsSchedulerRunning},
        {"DoraderServiceTool4", Check_Start_ServiceTool, StartMode::ServiceTool, IsServiceToolRunning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block is the time during which another holder has the mutex. At its end
            // the mutex is free, and the same probe and guard must give the opposite answers.
            NamedMutex other = hold(c.name);
            if (c.probe) {
                EXPECT_TRUE(c.probe());
            }
            // Starting from None shows that the guard sets Start even when it refuses.
            Mode().Start = StartMode::None;
            EXPECT_FALSE(c.guard());
            EXPECT_EQ(Mode().Start, c.start);
            EXPECT_FALSE(ModeMutex().IsHeld());
        }
        if (c.probe) {
            EXPECT_FALSE(c.probe());
        }
        EXPECT_TRUE(c.guard());
        EXPECT_EQ(ModeMutex().Name(), QStringLiteral("Global\\") + c.name);
        // This process now holds it: the next start of the mode is refused.
        EXPECT_FALSE(c.guard());
        // The guards share one ModeMutex, so it is freed before the next row's turn.
        ModeMutex().Release();
    }
}

TEST_F(RunModes, RestartAndNoinchSkipTheProbes)
{
    // Both mutexes stay held to the end of the test, so each true below comes from the switch and
    // not from a free mutex.
    NamedMutex scheduler = hold("DoraderScheduler4");
    NamedMutex main = hold("DoraderMain4");
    Mode().CommandLine = "-RESTART";
    EXPECT_TRUE(CheckForPrgInstance("DoraderScheduler4", QString()));
    EXPECT_TRUE(Check_Start_Scheduler());
    // Clears what the restart may have left, so that the IsHeld check below speaks only of the
    // "-noinch" start.
    ModeMutex().Release();

    Mode().CommandLine = "\"Daten\" -k -noinch";
    EXPECT_TRUE(Check_Start_Dorader());
    // The first main window keeps its mutex.
    EXPECT_FALSE(ModeMutex().IsHeld());
    // "-noinch" lets a further main window start but does not help the scheduler, whose mutex is
    // still held.
    Mode().CommandLine = "-S -noinch";
    EXPECT_FALSE(Check_Start_Scheduler());
}

TEST_F(RunModes, TheServiceWaitsForTheSchedulerToDeactivate)
{
    // An old log could already contain the refusal, so it is removed first.
    QFile::remove(Paths().ServiceLogFile);
    {
        // This is the mutex of activated scheduling, not DoraderScheduler4 of a running scheduler.
        // While it is held, IsSchedulerServiceRunning answers true and the service's guard
        // refuses, setting Start to Scheduler.
        NamedMutex activated = hold("DoraderSchedulerStart4");
        EXPECT_TRUE(IsSchedulerServiceRunning());
        Mode().CommandLine = "-NTD -RESTART"; // no exception for a restart here
        EXPECT_FALSE(Check_Start_Dienst());
        EXPECT_EQ(Mode().Start, StartMode::Scheduler);
        const QString log = testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ServiceLogFile));
        EXPECT_TRUE(log.contains(" - Der Dienst kann nicht gestartet werden, solange der Scheduler noch aktiviert ist!"))
            << log.toStdString();
    }
    EXPECT_FALSE(IsSchedulerServiceRunning());
    EXPECT_TRUE(Check_Start_Dienst());
    EXPECT_EQ(ModeMutex().Name(), "Global\\DoraderSchedulerService4");
}

// The first process of a mode: holds the service tool's mutex, shows a
// minimised window with the given caption and says when the window was
// brought back or closed by another process.
TEST(RunModesChild, FirstInstance)
{
    // In an ordinary run of the test program the variable is not set and the test skips itself.
    // FirstInstance sets it for the child.
    const QString data = qEnvironmentVariable("DORADER_TEST_PARENT_DATA");
    if (data.isEmpty())
        GTEST_SKIP() << "runs only as the first instance of a cross-process test";
    // Both processes must use the same data folder for the second start to meet the first one's
    // mutex.
    qputenv("DORADER_DATA", data.toUtf8());
    Mode().CommandLine.clear();
    Globals().AppTitle = qEnvironmentVariable("DORADER_TEST_CAPTION");
    ASSERT_TRUE(Check_Start_ServiceTool());
    QWidget window;
    window.setWindowTitle(Globals().AppTitle);
    window.showMinimized();
    // The output goes to a pipe, so endl's flush is needed for the parent to see the word while
    // the child still runs.
    std::cout << "READY" << std::endl;
    if (!QTest::qWaitFor([&] { return !window.isVisible() || !window.isMinimized(); }, 30000))
        std::cout << "TIMEOUT" << std::endl;
    else if (!window.isVisible())
        std::cout << "CLOSED" << std::endl;
    else
        std::cout << "RAISED" << std::endl;
}

class FirstInstance {
public:
    explicit FirstInstance(const QString& caption)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DORADER_TEST_PARENT_DATA", testing_support::DataFolder());
        env.insert("DORADER_TEST_CAPTION", caption);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Killed at the end, the child cannot remove its temporary folders.
        env.insert("TMPDIR", m_temp.path());
        m_process.setProcessEnvironment(env);
        // Starts this same test program again, limited to the one test that plays the first
        // instance. The environment has to be set before the start to reach it.
        m_process.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RunModesChild.FirstInstance"});
    }
    ~FirstInstance()
    {
        m_process.kill();
        // Waits for the child to be gone before m_temp, which is declared before m_process and so
        // destroyed after it, removes the folder.
        m_process.waitForFinished(10000);
    }
    // Waits for the word in the first instance's output; false when it ended
    // without saying it.
    bool Says(const char* word)
    {
        (void)QTest::qWaitFor(
            [&] {
                // Each read empties the process's buffer, so the pieces are gathered in m_out. A
                // word split over two reads is still found, and a word seen earlier still counts.
                m_out += m_process.readAllStandardOutput();
                return m_out.contains(word) || m_process.state() == QProcess::NotRunning;
            },
            60000);
        // Picks up what the child wrote between the last read and its end.
        m_out += m_process.readAllStandardOutput();
        return m_out.contains(word);
    }
    QByteArray Output() const { return m_out; }

private:
    QTemporaryDir m_temp;
    QProcess m_process;
    QByteArray m_out;
};

TEST_F(RunModes, ASecondStartBringsTheFirstWindowBack)
{
    const QString caption = "Dorader Service Tool 9.9";
    FirstInstance first(caption);
    // READY comes after the child took the mutex and showed its window, so the second start cannot
    // run ahead of it.
    ASSERT_TRUE(first.Says("READY")) << first.Output().toStdString();
    EXPECT_TRUE(IsServiceToolRunning());
    // The second start uses the same title because a window is looked up by its exact caption.
    Globals().AppTitle = caption;
    EXPECT_FALSE(Check_Start_ServiceTool());
    EXPECT_TRUE(first.Says("RAISED")) << first.Output().toStdString();
}

TEST_F(RunModes, ToolsBeendenClosesTheWindowOfTheOtherProcess)
{
    const QString caption = "Dorader Service Tool 9.9";
    FirstInstance first(caption);
    ASSERT_TRUE(first.Says("READY")) << first.Output().toStdString();
    ToolsBeenden("DoraderServiceTool4", "Some other caption");
    ToolsBeenden("DoraderServiceTool4", caption);
    EXPECT_TRUE(first.Says("CLOSED")) << first.Output().toStdString();
    // The child reports the first change it sees, so RAISED here would mean the window was brought
    // back before it closed.
    EXPECT_FALSE(first.Output().contains("RAISED"));
}

TEST_F(RunModes, AWindowRequestFindsTheExactCaption)
{
    QWidget window;
    window.setWindowTitle("Dorader 4.1");
    window.showMinimized();
    // "Dorader 4" is only the beginning of the real caption, so nothing is found and the window
    // stays minimised.
    EXPECT_FALSE(ApplyWindowRequest(WindowRequest::Raise, "Dorader 4"));
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(ApplyWindowRequest(WindowRequest::Raise, "Dorader 4.1"));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(ApplyWindowRequest(WindowRequest::Close, "Dorader 4.1"));
    EXPECT_FALSE(window.isVisible());
}

} // namespace
