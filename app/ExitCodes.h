#pragma once
// The exit codes of the program, one place for all run modes, so that a
// script starting the program can tell why it ended.
namespace ExitCode {
constexpr int Ok = 0;                // done, or a second instance that handed over to the first
constexpr int RunReportedErrors = 1; // a command-line run reported at least one error
constexpr int StartupFailed = 2;     // the data folders, the components or the command line stopped the start
constexpr int ModeNotAvailable = 3;  // the window of the chosen run mode is not part of this build yet
constexpr int EndedAfterError = 4;   // ended after an unexpected error (ProgrammBeenden)
constexpr int NoProfileFound = 5;    // a command-line run found none of its profiles and never started
} // namespace ExitCode
