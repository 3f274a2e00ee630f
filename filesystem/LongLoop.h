#pragma once
// The keep-alive of the program's long loops: once a second (the program-wide
// NextRefreshTime and RefreshInterval) the pending window events are
// processed, through the window hosting the current run when there is one, so
// that its buttons can pause or cancel the loop. Linux offers no cheap test
// for pending mouse or keyboard input, so input is served at the next tick.
// Call once per item; it returns whether the run state asks the loop to stop
// (above 1: stop the profile or cancelled).
bool LongLoopKeepAlive();
