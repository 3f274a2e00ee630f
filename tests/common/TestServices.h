#pragma once
// What each test program installs before its tests run, of what the program
// installs at its start (app/ProgramServices.h): each layer's test main
// installs the services its libraries reach through their call tables and
// nothing above, so that a test program links only the libraries it tests
// and a library that calls up shows as a link error. Each set includes the
// sets below it.

// The error handler's report, logs and bug-report mail
// (system/ErrorReportServices.h).
void InstallBaseTestServices();
// Also the profile log's lines, the loaded profile's name for the logs and
// the report's run-context block (profiles/ProfileServices.h).
void InstallDataTestServices();
// Also the copy run's progress display and its count of logged conflicts.
void InstallCopyRunTestServices();
// The data's set and the copy engine's file operations, backups,
// statistics, folder filter and the ZIP archives' lock check.
void InstallEngineTestServices();
// The data's set and the windows' (controls/WindowServices.h).
void InstallWindowTestServices();
// The windows' set with the copy engine's.
void InstallEngineWindowTestServices();
// Also the folder templates in the folder picker's template box.
void InstallEditorTestServices();
// The windows' set with the logs opening in the program's text viewer.
void InstallTextViewerTestServices();
// The copy engine's windows' set and what the web views need before the
// application starts.
void InstallWebWindowTestServices();
// All the program installs (InstallProgramServices).
void InstallAppTestServices();
