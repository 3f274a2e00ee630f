/*
 * Carries a command-line run from its first frame to its exit code through a few flags that the
 * steps set and the last ones read. A host calls Load, goes on to Run and EndOfRun only after
 * true, and may thin out the list with KeepTicked before Run. The view's report back to Closed
 * sets off the after-run action.
 */
#include "start/CommandLineRunSequence.h"

CommandLineRunRequest CommandLineRunFromCommandLine()
{
    CommandLineRunRequest request;
    request.Profiles = CommandLineRunProfiles();
    request.Options = CommandLineRunOptionsFromCommandLine();
    return request;
}

CommandLineRunSequence::CommandLineRunSequence(const QStringList& profiles, const CommandLineRunOptions& options,
                                               CommandLineRunView& view)
    : m_profiles(profiles)
    , m_options(options)
    , m_view(view)
{
}

bool CommandLineRunSequence::Load()
{
    if (m_profiles.isEmpty()) {
        m_nothingToRun = true;
        // Set before Close, since a view may call Closed from inside Close, and Closed reads this
        // flag to hold back the after-run action.
        m_cancelled = true;
        ReportNoProfileFound();
        m_view.Close();
        return false;
    }
    if (m_options.ShowStartFrame && m_options.NobodyToAnswer) {
        // Nobody could tick the profiles or confirm them: nothing runs.
        m_errorFlag = true;
        m_cancelled = true;
        ReportStartFrameUnanswerable();
        m_view.Close();
        return false;
    }
    if (m_options.ShowStartFrame)
        m_view.ShowStartFrame(m_profiles);
    else
        m_view.ShowProgress(true);
    return !m_closed;
}

void CommandLineRunSequence::KeepTicked(const QList<bool>& ticked)
{
    // Runs backwards so that a removal does not shift the positions still to be visited: ticks
    // true, false, true on A, B, C leave A, C. Profiles beyond the end of the tick list stay.
    for (qsizetype i = ticked.size() - 1; i >= 0; --i) {
        if (!ticked[i] && i < m_profiles.size())
            m_profiles.removeAt(i);
    }
}

void CommandLineRunSequence::Run()
{
    m_view.ShowProgress(false);
    if (m_profiles.isEmpty())
        return;
    m_runActive = true;
    const long errors = RunCommandLineProfiles(m_profiles, m_options.NoProfileChaining);
    m_runActive = false;
    if (errors > 0) {
        m_errorFlag = true;
        const AfterRunChoice choice = m_view.AfterRun();
        m_view.ShowRunErrors(AfterRunActionAfterTheRun(choice.EndAction, true, choice.SkipAfterErrors));
    }
}

void CommandLineRunSequence::EndOfRun()
{
    if (!m_options.ShowEndFrame) {
        m_view.Close();
        return;
    }
    if (m_options.NobodyToAnswer) {
        // Nobody could close the end frame: the view closes as its OK
        // button would close it.
        LogEndFrameSkipped();
        m_view.Close();
        return;
    }
    m_view.ShowEndFrame();
}

void CommandLineRunSequence::CancelBySignal(bool endFrameShown)
{
    if (m_closed)
        return;
    // The view stays open while the engine works; Run returns first, and m_signalled makes Closed
    // skip the action later.
    if (m_runActive) {
        m_signalled = true;
        m_view.CancelRun();
        return;
    }
    // The end frame shows a finished run; anywhere else nothing has run, or
    // the run is not over until its after-run action.
    if (!endFrameShown)
        m_signalled = true;
    m_cancelled = true;
    m_view.Close();
}

void CommandLineRunSequence::Closed()
{
    if (m_closed)
        return;
    // Set first, so that a second call returns above and the action is not performed twice.
    m_closed = true;
    const AfterRunChoice choice = m_view.AfterRun();
    PerformAfterRunAction(choice.Action, choice.EndAction, choice.Force, m_cancelled || m_signalled);
}

int CommandLineRunSequence::ExitCode() const
{
    // Cancel alone does not count here; a signal does, in the same way as an error.
    return CommandLineRunExitCode(m_nothingToRun, m_errorFlag || m_signalled);
}
