#include "start/WindowFreeRun.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "engine/CopyRun.h"
#include "engine/RunControl.h"
#include "profiles/ProfileServices.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/DateTimeFormats.h"
#include "settings/Translate.h"
#include "start/CloseSignals.h"
#include "system/ErrorReportServices.h"
#include "system/Sound.h"

#include <QCoreApplication>
#include <QTextStream>
#include <csignal>

void WindowFreeRunHost::ProcessEvents() { QCoreApplication::processEvents(); }

void WindowFreeRunHost::SetRunOptions(bool lowPriority, bool diskPause, int pauseMs)
{
    // A failing change leaves the priority as it was; nothing is shown.
    (void)ApplyRunPriority(lowPriority);
    m_accessDelayMs = diskPause ? qBound(kPauseMsMin, pauseMs, kPauseMsMax) : 0;
}

AfterRunChoice WindowFreeRunView::AfterRun() const
{
    AfterRunChoice choice;
    choice.Action = m_options.CommandLineEndAction != 255;
    choice.EndAction = m_action;
    choice.Force = m_options.ForceEndAction;
    choice.SkipAfterErrors = m_options.EndActionOnlyWithoutErrors;
    return choice;
}

void WindowFreeRunView::CancelRun() { RunControlButton(RunButtonCancel); }

void WindowFreeRunView::Close()
{
    if (Closed)
        Closed();
}

QString StoppedBeforeTheRunText()
{
    return TL(9425,
              QStringLiteral("Der Lauf wurde durch ein Signal beendet, bevor er begann: es wurde nichts "
                             "kopiert."));
}

void SayStoppedBeforeTheRun()
{
    const QString text = StoppedBeforeTheRunText();
    const QString& log = Paths().ProgramLogFile;
    if (log.isEmpty() || !LogText(log, NowTimeStamp() + QStringLiteral(" - ") + text, nullptr))
        QTextStream(stderr) << text << Qt::endl;
}

int RunCommandLineWithoutWindow(const QStringList& profiles, const CommandLineRunOptions& options)
{
    OptionenLaden(false);
    CommandLineRunOptions unanswered = options;
    unanswered.NobodyToAnswer = true;
    WindowFreeRunView view(unanswered);
    CommandLineRunSequence run(profiles, unanswered, view);
    view.Closed = [&run] { run.Closed(); };
    if (!run.Load())
        return run.ExitCode();
    WindowFreeRunHost host;
    SetRunHostForm(&host);
    {
        // Ctrl+C and a signal to end cancel the run as its cancel button
        // does, so that the copy in progress and the logs are finished
        // properly; one that comes as the run ends still skips the
        // after-run action.
        const CloseSignals closeSignals({SIGINT, SIGTERM}, [&run] { run.CancelBySignal(false); });
        if (CloseSignals::SignalArrived()) {
            // Stopped before the run began: nothing ran, and it is said.
            SetRunHostForm(nullptr);
            SayStoppedBeforeTheRun();
            run.CancelBySignal(false);
            return run.ExitCode();
        }
        run.Run();
        QCoreApplication::processEvents();
        SetRunHostForm(nullptr);
        run.EndOfRun();
    }
    return run.ExitCode();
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

void InstallWindowFreeRunHooks() { SetCopyRunEngine(RunCopyEngine); }

int StartWindowFreeCommandLineRun()
{
    RunMode& m = Mode();
    // The command-line run has no instance check.
    m.Start = StartMode::CommandLineRun;
    m.Kind = StartKind::CommandLineRun;
    // Nobody watches a window: what fails is said on the terminal too.
    SetErrorLinesToStandardError(true);
    const CommandLineRunRequest request = CommandLineRunFromCommandLine();
    InstallWindowFreeRunHooks();
    return RunCommandLineWithoutWindow(request.Profiles, request.Options);
}
