#pragma once
// The command-line run ("-h") of the program without a display: no window is
// built. The run's host takes the copy engine's progress calls and lets
// them go (what they feed is on no screen; the run's lines go to the logs
// as in the window), keeps the run's low priority and disk pause, and lets
// pending events run, among them SIGINT and SIGTERM, which cancel the run
// as the progress panel's cancel button does. It decides as the run window
// does where nobody can answer its frames (start/CommandLineRunRules.h).
#include "core/RunHost.h"
#include "start/CommandLineRunSequence.h"

#include <functional>

class WindowFreeRunHost : public RunHost {
public:
    void SetVorgangInfo(int, const QString&) override {}
    void SetLabel1(int, const QString&) override {}
    void SetFortschritt(int, int, const QString&) override {}
    void SetFortschrittRange(int, int, bool) override {}
    void SetVorgangButton(int, bool, const QString&) override {}
    void RefreshVorgangInfo(int) override {}
    void AddLiveLogRow(const LiveLogRow&) override {}
    void Systray_Start_Icon_Animation() override {}
    void Systray_Change_ToolTipText(const QString&) override {}
    void Systray_Stop_Icon_Animation() override {}
    void ProcessEvents() override;
    // The low priority is switched at once; the disk pause is held within
    // the panel's range.
    void SetRunOptions(bool lowPriority, bool diskPause, int pauseMs) override;
    int AccessDelayMs() const override { return m_accessDelayMs; }

private:
    int m_accessDelayMs = 0;
};

// The command-line run's view where nobody is there: no frame is shown, the
// after-run action is the command line's, a cancel goes to the run's
// control as the cancel button's would.
class WindowFreeRunView : public CommandLineRunView {
public:
    explicit WindowFreeRunView(const CommandLineRunOptions& options)
        : m_options(options)
        , m_action(options.CommandLineEndAction)
    {
    }
    void ShowStartFrame(const QStringList&) override {}
    void ShowProgress(bool) override {}
    void ShowRunErrors(int afterRunAction) override { m_action = afterRunAction; }
    void ShowEndFrame() override {}
    AfterRunChoice AfterRun() const override;
    void CancelRun() override;
    void Close() override;

    // Called as the view closes: the sequence's end.
    std::function<void()> Closed;

private:
    CommandLineRunOptions m_options;
    int m_action;
};

// Runs the profiles (resolved to profile files) without a window and
// returns the exit code: none found 2 (text 8101), "-s" 1 without running
// (text 8650), "-e" a line in the log (text 8651); a run that had errors,
// or that a signal cancelled, 1; the after-run action of the command line
// unless the run was cancelled. Needs a QCoreApplication.
int RunCommandLineWithoutWindow(const QStringList& profiles, const CommandLineRunOptions& options);

// A signal to end that came before the run began (the handlers are in
// place from the program's first step): nothing runs, the exit code is 1,
// and the line goes to the program log where it can, else to standard error.
QString StoppedBeforeTheRunText();
void SayStoppedBeforeTheRun();

// What a command-line run reaches below the windows: the error handler's
// report and logs, the copy engine's file operations, progress calls,
// backups and statistics, the profile log and the report's run context.
// Both programs install them once, at their start.
void InstallDataServices();

// What its run adds to the data services: the copy engine in place.
void InstallWindowFreeRunHooks();

// The "-h" mode of the program without a display, on the data services the
// program installed at its start: the profile list of the command line, the
// copy engine in place, then the run; the exit code.
int StartWindowFreeCommandLineRun();
