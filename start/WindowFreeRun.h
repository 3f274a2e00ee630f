#pragma once
// The command-line run ("-h") of the program without a display: no window is
// built. The run's host takes the copy engine's progress calls and lets
// them go (what they feed is on no screen; the run's lines go to the logs
// as in the window), keeps the run's low priority and disk pause, and lets
// pending events run, among them SIGINT and SIGTERM, which cancel the run
// as the progress panel's cancel button does. It decides as the run window
// does where nobody can answer its frames (start/CommandLineRunRules.h).
#include "core/RunHost.h"
#include "start/CommandLineRunRules.h"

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

// Runs the profiles (resolved to profile files) without a window and
// returns the exit code: none found 2 (text 8101), "-s" 1 without running
// (text 8650), "-e" a line in the log (text 8651); a run that had errors,
// or that a signal cancelled, 1; the after-run action of the command line
// unless the run was cancelled. Needs a QCoreApplication.
int RunCommandLineWithoutWindow(const QStringList& profiles, const CommandLineRunOptions& options);

// What a command-line run reaches below the windows: the error handler's
// report and logs, the copy engine's file operations, progress calls,
// backups and statistics, the profile log and the report's run context.
// Both programs install them at their start.
void InstallDataServices();

// What its run reaches: the data services and the copy engine in place.
void InstallWindowFreeRunHooks();

// The "-h" mode of the program without a display: the profile list of the
// command line, the services a run reaches and the copy engine in place,
// then the run; the exit code.
int StartWindowFreeCommandLineRun();
