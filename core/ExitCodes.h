#pragma once
// The exit codes of the program, one place for all run modes, so that a
// script starting the program can tell why it ended. The first three are
// those of the command-line run.

// Exit codes of a command-line run.
constexpr int kExitRunWithoutErrors = 0;  // also a run the user cancelled
constexpr int kExitRunWithErrors = 1;     // the run reported at least one error
constexpr int kExitNoProfileFound = 2;    // nothing ran: no named profile was found

namespace ExitCode {
constexpr int Ok = kExitRunWithoutErrors;           // done, or a second start that handed over to the first
constexpr int RunReportedErrors = kExitRunWithErrors; // a command-line run reported at least one error
constexpr int NoProfileFound = kExitNoProfileFound; // a command-line run found none of its profiles
constexpr int StartupFailed = 3;    // the data folders, the components or the command line stopped the start
constexpr int ModeNotAvailable = 4; // the window of the chosen run mode is not part of this build yet
constexpr int EndedAfterError = 5;  // ended after an unexpected error (ProgrammBeenden)
constexpr int NoDisplay = 1;        // a window mode started without a display
constexpr int WebEngineRefused = 1; // the scheduler window as root, where the web engine refuses to start
} // namespace ExitCode
