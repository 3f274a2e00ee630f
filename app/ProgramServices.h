#pragma once
// What the lower libraries take of the higher ones, installed once at the
// start of the program (and of every test program), before anything can fail:
// the central error handler (core/ErrorHandler.h) gets the report text with the
// system facts, the error and service logs, the run-context block and the
// bug-report mail; the backups get the copy engine's file operations, the
// engine its backups, statistics and folder filter, the ZIP archives their
// lock check; the program log its box for a missing log and its sound; the
// file-system and system layers and the logs get the run's progress display
// and statistics; the program log gets the profile log's lines and the loaded
// profile's name; the dark-mode colours get the system colours' values; the
// folder picker of the windows is the program's own, with the folder
// templates in its template box; the command line, the scheduler and the ZIP
// progress get the Ctrl key's state and the tray icon's tooltip.
#include <QString>

// Installs all of them.
void InstallProgramServices();

// Fills ErrorServices() with the program's report, logs, context and mail.
void InstallErrorServices();

// The run-context block of the report, each line ending with CR LF:
// "Apptitle: ", "Datapath: ", "Admin: ", "Profil: " (only while a profile is
// loaded), "StartMode:", "CopyMode:", "CopyTyp:", "Language:", "Errcount:",
// "Stop:" (run state "," stop reason), "PE-Counter:".
QString ErrorContextBlock();

// Mails the report to the bug-report addresses when [Email]
// "BugreportPerEmail" is on and the SMTP server, the addresses and the
// sender are set. Never reports a failure of its own.
void BugreportSenden(const QString& report);
