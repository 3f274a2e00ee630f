#pragma once
// The session manager of the desktop as the window library sees it: a
// log-off it announces (its commit-data request) goes to the system-event
// source as LogOffRequested, and a refusal cancels the log-off where the
// session manager lets the program interact.
void InstallSessionManagerHookup();
