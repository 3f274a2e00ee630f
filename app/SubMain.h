#pragma once
// The program entry: records the start, chooses the run mode, lays out the
// data folders, loads the language and opens the mode's window.
int SubMain(int argc, char** argv);
