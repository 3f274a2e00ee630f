#pragma once
// The main-window run mode: the start's command line turned into the
// window's start requests (a profile run of "-k", "-r" or "-ra", the
// RozodUzar comparison of "-Q", "-m", "-noinch", "-X"), the window loaded
// and shown, the raise and close requests of other processes of the same
// user answered, SIGTERM and SIGHUP taken as the close box, and the event
// loop run until the window has closed.
struct MainWindowStart;

// What the command line of this process asks of the main window.
MainWindowStart MainWindowStartFromCommandLine();

// Fills the main window's call table with the program's services (the
// program password prompt, the about box).
void InstallMainWindowServices();

// The mode up to its window: the start mode set and the services the
// window uses installed.
void PrepareMainWindowMode();

// Runs the mode (PrepareMainWindowMode, then the window) and returns the process's exit code: 0, 1 when the last
// run, preview or processing had errors, 3 when the profile folder could
// not be made.
int RunMainWindowMode();
