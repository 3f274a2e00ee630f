#pragma once
// The service tool's run modes: "-ST" shows the tool's window until it is
// closed (SIGTERM and SIGINT close it too); "-InstallService" installs the
// scheduler's user unit with the command line's values without showing the
// window.
//
// "-ST" runs PrepareServiceToolMode (the start mode and the program's hooks
// of the start), makes the window and gives it its password prompt
// (SetUpServiceToolWindow) before it loads it.
#include <vector>

class frmServiceTool;
struct ProgramHookSlot;
void PrepareServiceToolMode();
void SetUpServiceToolWindow(frmServiceTool& window);
// The window's password prompt and the hooks of its link to the service, in
// the list of the program's hooks.
std::vector<ProgramHookSlot> ServiceToolHookSlots();
int RunServiceTool();
int RunSilentServiceInstall();
