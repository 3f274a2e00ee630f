#include "start/WindowFreeRun.h"
#include "core/RunMode.h"
#include "engine/CopyRun.h"
#include "engine/RunControl.h"
#include "profiles/ProfileServices.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "start/CloseSignals.h"
#include "system/ErrorReportServices.h"
#include "system/Sound.h"

#include <QCoreApplication>
#include <csignal>

void WindowFreeRunHost::ProcessEvents() { QCoreApplication::processEvents(); }

void WindowFreeRunHost::SetRunOptions(bool lowPriority, bool diskPause, int pauseMs)
{
    // A failing change leaves the priority as it was; nothing is shown.
    (void)ApplyRunPriority(lowPriority);
    m_accessDelayMs = diskPause ? qBound(kPauseMsMin, pauseMs, kPauseMsMax) : 0;
}

int RunCommandLineWithoutWindow(const QStringList& profiles, const CommandLineRunOptions& options)
{
    OptionenLaden(false);
    if (profiles.isEmpty()) {
        ReportNoProfileFound();
        return CommandLineRunExitCode(true, false);
    }
    if (options.ShowStartFrame) {
        // Nobody could tick the profiles or confirm them: nothing runs.
        ReportStartFrameUnanswerable();
        return CommandLineRunExitCode(false, true);
    }
    WindowFreeRunHost host;
    SetRunHostForm(&host);
    bool running = true;
    bool signalled = false;
    {
        // Ctrl+C and a signal to end cancel the run as its cancel button
        // does, so that the copy in progress and the logs are finished
        // properly; one that comes as the run ends still skips the
        // after-run action.
        const CloseSignals closeSignals({SIGINT, SIGTERM}, [&running, &signalled] {
            signalled = true;
            if (running)
                RunControlButton(RunButtonCancel);
        });
        const long errors = RunCommandLineProfiles(profiles, options.NoProfileChaining);
        running = false;
        QCoreApplication::processEvents();
        SetRunHostForm(nullptr);
        if (options.ShowEndFrame)
            LogEndFrameSkipped();
        const bool chosen = options.CommandLineEndAction != 255;
        const int action =
            AfterRunActionAfterTheRun(options.CommandLineEndAction, errors > 0, options.EndActionOnlyWithoutErrors);
        PerformAfterRunAction(chosen, action, options.ForceEndAction, signalled);
        return CommandLineRunExitCode(false, errors > 0 || signalled);
    }
}

void InstallDataServices()
{
    InstallErrorReportServices();
    // The engine's file operations, progress calls, backups, statistics,
    // folder filter and the ZIP archive's lock check (each run installs
    // them again where a test left one empty).
    InstallCopyEngineHooks();
    InstallProfileServices();
    // The error sound of a logged error plays without holding up the log.
    ProgramLogHooks().PlayWaveSound = [](const QString& waveFile) { PlayWaveSound(waveFile, false); };
}

void InstallWindowFreeRunHooks()
{
    InstallDataServices();
    SetCopyRunEngine(RunCopyEngine);
}

int StartWindowFreeCommandLineRun()
{
    RunMode& m = Mode();
    // The command-line run has no instance check.
    m.Start = StartMode::CommandLineRun;
    m.Kind = StartKind::CommandLineRun;
    const QStringList profiles = CommandLineRunProfiles();
    CommandLineRunOptions options = CommandLineRunOptionsFromCommandLine();
    options.NobodyToAnswer = true;
    InstallWindowFreeRunHooks();
    return RunCommandLineWithoutWindow(profiles, options);
}
