#pragma once
// The window side of the error report: the primary screen and the names of
// the program's top-level windows and dialogs, shown or not.
void InstallErrorReportWindows();
