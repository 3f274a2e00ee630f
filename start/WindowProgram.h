#pragma once
// Which of the two programs runs a start. "dorader" runs without a display
// and builds no window; everything else is the window program
// "dorader-windows" beside it, which it becomes before it does anything a
// user could see (no file, no log line, no application object yet).
#include <QStringList>

// The file name of the window program in the program's folder.
inline constexpr const char* kWindowProgramName = "dorader-windows";

// True when the start belongs to the window program: a display or a
// platform is set (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM; a platform the
// user sets is always kept), or the command line (without the program's
// name) starts a mode this program does not run: the scheduler ("-S"), the
// service ("-NTD"), the service tool ("-ST"), "-ServiceUninstall", or
// "-InstallService" anywhere on the line.
bool StartBelongsToWindowProgram(const QStringList& args);

// Replaces this process with the window program beside the running one
// (its folder from /proc/self/exe), with the same arguments (argv[0] as
// given) and environment. Returns only when that failed, after saying so on
// standard error with the file and the reason: ExitCode::StartupFailed.
int BecomeWindowProgram(char** argv);

// The start of the program without a display on the arguments of main:
// the data services, the application object, the start sequence and its
// "-h" run; the exit code.
int RunWindowFreeProgram(int argc, char** argv);
