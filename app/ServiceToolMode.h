#pragma once
// The service tool's run modes: "-ST" shows the tool's window until it is
// closed (SIGTERM and SIGINT close it too); "-InstallService" installs the
// scheduler's user unit with the command line's values without showing the
// window.
int RunServiceTool();
int RunSilentServiceInstall();
