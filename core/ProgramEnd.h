#pragma once
// The orderly end of the process after a fatal error (the error handler in
// the scheduler service, "Beenden" of the error-report dialog): the clean-up
// of the running profile's drives and dial-up connection, then the process
// ends at once with ExitCode::EndedAfterError; no window receives its
// closing events.
#include <functional>

[[noreturn]] void ProgrammBeenden();

// The clean-up ProgrammBeenden runs first: the profile actions put the
// removal of the drives a run connected and the hang-up of its dial-up
// connection here. A failing clean-up does not keep the process alive.
void SetProgramEndCleanup(std::function<void()> cleanup);
