#pragma once
// The process-wide mark that restored settings files lie in place: once the
// data import has swapped in a restored options group, the windows of this
// process that save their state on closing (the main window's exit save,
// the import window's own keys) leave the settings files and the saved bar
// layouts alone, so the restart finds the restored files as they came.
void MarkSettingsRestored();
bool SettingsRestored();
// Tests that run several imports in one process clear it again.
void ClearSettingsRestored();
