#pragma once
// What the lower libraries take of the higher ones, installed once at the
// start of the program (and of the test programs of the program's start),
// before anything can fail. Each library layer installs its part through
// one function of its own, which the test programs of that layer call as
// well: the windows' boxes, report facts, colours, folder picker, messages,
// session manager and desktop handlers (controls/WindowServices.h); the
// error handler's report, logs and bug-report mail
// (system/ErrorReportServices.h); the copy engine's file operations,
// progress calls, backups, statistics, folder filter and the ZIP archives'
// lock check (InstallCopyEngineHooks, engine/CopyRun.h); the profile log and
// the report's run-context block (profiles/ProfileServices.h); the logs in
// the program's text viewer (InstallLogViewer, tools/textviewer); the
// folder templates in the folder picker's template box
// (InstallFolderTemplateLister, editor/FolderTemplates.h). Only the program
// joins the old profiles' password decoder to its key, and the scheduler
// window to the task import and the file lock windows.

// Installs all of them.
void InstallProgramServices();
