#pragma once
// The command-line run ("-h") from start to exit code, once for both hosts:
// the options of the command line, the run that has nothing to run, the
// start frame, the run of the profiles, the end frame, the after-run action
// and the exit code. What the user sees of it is the host's view: the run
// window of the window program (app/frmKZ.h) with its panels, or nobody at
// all in the program without a display (start/WindowFreeRun.h), where no
// frame can be answered (CommandLineRunOptions::NobodyToAnswer).
#include "engine/RunControl.h"
#include "start/CommandLineRunRules.h"

#include <QList>
#include <QStringList>

// What the command line asks of the run: its profiles, looked up now
// (CommandLineRunProfiles), and its options.
struct CommandLineRunRequest {
    QStringList Profiles;
    CommandLineRunOptions Options;
};
CommandLineRunRequest CommandLineRunFromCommandLine();

class CommandLineRunView {
public:
    virtual ~CommandLineRunView() = default;
    // The start frame ("-s"): the user ticks the profiles and starts them
    // (CommandLineRunSequence::RunTicked) or ends the run unrun.
    virtual void ShowStartFrame(const QStringList& profiles) = 0;
    // The progress of the run; atLoad: as the view first shows, without the
    // start frame, else as the run starts.
    virtual void ShowProgress(bool atLoad) = 0;
    // The run had errors; the after-run action is now the one given.
    virtual void ShowRunErrors(int afterRunAction) = 0;
    // The end frame ("-e"), which the user closes.
    virtual void ShowEndFrame() = 0;
    // The after-run action as the view holds it now: whether one is chosen,
    // its entry, "-Xf" and "-XE" (the copy preview stays out).
    virtual AfterRunChoice AfterRun() const = 0;
    // Stops the run in progress as its cancel button does.
    virtual void CancelRun() = 0;
    // Closes the view; once it has closed, the view tells the sequence
    // (CommandLineRunSequence::Closed).
    virtual void Close() = 0;
};

class CommandLineRunSequence {
public:
    CommandLineRunSequence(const QStringList& profiles, const CommandLineRunOptions& options,
                           CommandLineRunView& view);

    // Nothing to run, or a start frame nobody can answer: said, and the view
    // closed; false. Else the start frame or the progress is shown; true.
    bool Load();
    // Runs the profile list through the copy engine: the progress shown,
    // the engine's error count taken, the after-run action adjusted to a
    // run with errors.
    void Run();
    // The start frame's choice: only the ticked profiles stay, in order.
    void KeepTicked(const QList<bool>& ticked);
    // After the run: the end frame where it was asked for and somebody can
    // close it, else the view closes.
    void EndOfRun();

    // The user ended the run: no after-run action follows.
    void Cancel() { m_cancelled = true; }
    // A signal to end the process: a run in progress is cancelled; before
    // the run (or after it, but for the end frame) the view closes without
    // the after-run action. The exit code is 1 but where a finished run's
    // end frame is shown.
    void CancelBySignal(bool endFrameShown);
    // The view has closed: the after-run action, unless the run was
    // cancelled. Once only.
    void Closed();

    int ExitCode() const;
    bool IsClosed() const { return m_closed; }
    bool Cancelled() const { return m_cancelled; }
    bool ErrorFlag() const { return m_errorFlag; }
    bool RunActive() const { return m_runActive; }
    const QStringList& Profiles() const { return m_profiles; }
    const CommandLineRunOptions& Options() const { return m_options; }

private:
    QStringList m_profiles;
    CommandLineRunOptions m_options;
    CommandLineRunView& m_view;
    bool m_cancelled = false;
    bool m_signalled = false; // a signal ended the process before the run was over
    bool m_runActive = false;
    bool m_errorFlag = false;
    bool m_nothingToRun = false;
    bool m_closed = false;
};
