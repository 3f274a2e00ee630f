#pragma once
// What the before and after actions of a profile share: their log lines
// (plain progress lines and error lines into the program log and the
// profile log, optionally shown on the run's progress panel), the tests of
// an entry's start conditions against the run in progress, and the waits
// that keep the windows responsive and end as soon as the run leaves its
// running state.
#include "profiles/ProfileActions.h"

#include <QString>
#include <functional>

// A plain line (profile-log kind 4); with show also on the progress panel,
// after which pending window events run.
void ActionProgressLine(const QString& line, bool show = false);
// An error line (profile-log kind 0); with errorLog it is first appended to
// the error log.
void ActionErrorLine(const QString& line, bool errorLog = true);

// The start mode of this process as the start conditions read it: 0 main
// window, 1 command-line run, 2 scheduler (also when no mode was chosen: 0).
int ActionStartMode();

// Start conditions of a service entry: character 1 fits every copy run,
// whoever started it; 4 and 5 fit the scheduler and the command line
// whatever the run kind.
bool ServiceConditionsFit(const VorgangFlags& flags, int runKind, int startMode);
// Start conditions of a program or script entry: characters 1 to 3 fit only
// runs started from the main window, 4 and 5 only copy runs of the
// scheduler and of the command line. Characters other than "1", and
// missing ones, are off.
bool ProgramConditionsFit(const VorgangFlags& flags, int runKind, int startMode);

// "<kind>\Start:" or "<kind>\Ende:".
QString ActionPhasePrefix(const QString& kindName, bool startPhase);

// Waits the seconds in steps of 250 ms, calling show with the whole seconds
// still to go before each step and letting window events run; ends early as
// soon as RunState is not 0. Nothing happens for 0 or fewer seconds.
void WaitActionSeconds(int seconds, const std::function<void(qint64 secondsLeft)>& show);

// The clock of those waits: tests advance it without waiting. An empty
// function restores the real sleep.
void SetActionSleep(std::function<void(int milliseconds)> sleep);
