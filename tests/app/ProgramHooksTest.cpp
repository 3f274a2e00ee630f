// Each way the program starts fills every hook it uses through its own
// start-up: every slot of the list emptied, the mode started through the
// functions its entry calls (its window made and loaded, no event loop),
// then every slot the start uses is set, and the answers and stand-ins of
// the tests are not. (The service tool: ServiceToolHooksTest.)
#include "ProgramHooksFixture.h"

#include "app/MainWindowMode.h"
#include "app/SchedulerMode.h"
#include "app/frmInfo.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/frmMain.h"
#include "scheduler/window/frmScheduler.h"
#include "settings/ProgramLog.h"
#include "system/Sound.h"
#include "ui/MsgBoxW.h"

#include "ModalDriver.h"
#include "Screenshot.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

using testing_support::WhenModal;

TEST_F(ProgramHooks, TheMainWindowWithAndWithoutACommandLineRun)
{
    QDir().mkpath(Paths().ProfileFolder);
    testing_support::WriteAll(Paths().ProfileFolder + "P.v4p", "");
    struct Case {
        QString line;
        ProgramStart start;
    };
    for (const Case& c : {Case{QString(), ProgramStart::MainWindow}, Case{"\"P\" -k", ProgramStart::WindowRun},
                          Case{"\"P\" -ra -X", ProgramStart::WindowRun}}) {
        SCOPED_TRACE(c.line.toStdString());
        for (const ProgramHookSlot& slot : ProgramHookSlots())
            slot.Clear();
        CommandLine() = {};
        Mode().IsCommandLineRun = false;
        if (!c.line.isEmpty()) {
            const CommandLineParse parse = ParseCommandLine(c.line, Paths().ProfileFolder, false);
            ASSERT_TRUE(parse.Valid) << parse.ErrorText.toStdString();
            CommandLine() = parse.Options;
            Mode().IsCommandLineRun = parse.IsCommandLineRun;
        }
        PrepareMainWindowMode();
        expectFilled(c.start, false);
        {
            // Loaded, never shown: the command line's run would start at
            // the first activation.
            frmMain window(MainWindowStartFromCommandLine());
            ASSERT_TRUE(window.Form_Load());
            expectFilled(c.start, true);
            EXPECT_TRUE(window.close());
        }
        MainWindowCallsTable() = {};
    }
}

TEST_F(ProgramHooks, TheCommandLineRun)
{
    Mode().Start = StartMode::CommandLineRun;
    Mode().Kind = StartKind::CommandLineRun;
    // What StartCommandLineRunWindow installs before its window runs the
    // profiles; the run window has no hooks of its own.
    InstallProgramHooks(ProgramStart::CommandLineRun);
    expectFilled(ProgramStart::CommandLineRun, true);
}

TEST_F(ProgramHooks, TheSchedulerWindowAndTheService)
{
    for (const bool service : {false, true}) {
        const ProgramStart start = service ? ProgramStart::SchedulerService : ProgramStart::Scheduler;
        SCOPED_TRACE(ProgramStartName(start));
        for (const ProgramHookSlot& slot : ProgramHookSlots())
            slot.Clear();
        Mode() = savedMode;
        Mode().IsScheduler = !service;
        Mode().IsSchedulerService = service;
        PrepareSchedulerMode(service);
        expectFilled(start, false);
        {
            frmScheduler window;
            SetUpSchedulerWindow(window, service);
            window.Form_Load();
            ASSERT_FALSE(window.Unloaded());
            expectFilled(start, true);
            if (!service) {
                // The window's "Info" shows the program's about box.
                bool shown = false;
                WhenModal<frmInfo>([&](frmInfo* about) {
                    shown = true;
                    EXPECT_FALSE(testing_support::SaveScreenshot(about, "scheduler-about").isEmpty());
                    about->cmdOK->click();
                });
                window.RunInfoBox();
                EXPECT_TRUE(shown);
            }
            window.CloseWithMode(UnloadTerminated);
        }
    }
}

// What the program's services give the program log: the error sound of an
// error line in the main window, and the program's box for a missing log.
TEST_F(ProgramHooks, TheProgramLogPlaysTheErrorSoundAndTellsOfAMissingLog)
{
    struct Recorder : SoundOutput {
        bool HasDevice() override { return true; }
        void Play(const QString& path, bool) override { played << path; }
        void Stop() override {}
        QStringList played;
    } sound;
    SetSoundOutput(&sound);
    const LogOptions savedLog = CurrentLogOptions();
    CurrentLogOptions().ErrorPlaySound = true;
    const QString wave = QDir(Paths().DataFolder).filePath("fehler.wav");
    CurrentLogOptions().ErrorPlaySoundFile = wave;
    testing_support::WriteAll(wave, "RIFF");
    QStringList boxes;
    SetMsgBoxAnswer([&](const MsgBoxRequest& r) {
        boxes << r.Prompt;
        return MsgBoxResult::Ok;
    });
    Mode().Start = StartMode::MainWindow;
    InstallProgramHooks(ProgramStart::MainWindow);

    LogProtokoll("a line", false);
    EXPECT_TRUE(sound.played.isEmpty());
    LogProtokoll("an error", true);
    EXPECT_EQ(sound.played, QStringList{wave});

    const QString missing = QDir(Paths().DataFolder).filePath("Log/none.txt");
    Show_LogFile(missing, true, false, nullptr, QString());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(missing)) << boxes[0].toStdString();

    SetMsgBoxAnswer({});
    SetSoundOutput(nullptr);
    CurrentLogOptions() = savedLog;
    QFile::remove(wave);
}

} // namespace
