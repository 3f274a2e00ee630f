#pragma once
// The central error handler. Every procedure's error trap hands its failure
// here with its own name, its module, the statement it was at and the values it
// held. The handler never raises to its caller. It writes the report to the
// error log in three blocks (what failed and the system facts, the run
// context, the values), counts the error, mails the report from the
// scheduler when bug reports are to be mailed, and then
//   - keeps a file error of a log writer (first value "FileError", error 51
//     to 76) in the error log only,
//   - in the scheduler service writes the report to the service log and ends
//     the program,
//   - otherwise hands the report to the presenter (the program installs the
//     error-report dialog; without one the report stays in the log). While
//     the dialog is open a further error is logged and mailed only.
#include "settings/AppError.h"
#include <QString>
#include <QVariantList>

void Fehlerbehandlung(const QString& procedure, const QString& module, int line,
                      const AppError& error, const QVariantList& values = {});

// Convenience for catch blocks around foreign exceptions.
AppError AppErrorFromException(const std::exception& e, const QString& source);

// What is shown once the report was logged; the program installs the
// error-report dialog (ShowErrorReportDialog), tests their own recorder.
// nullptr: nothing is shown.
using ErrorPresenter = void (*)(const QString& report, const AppError& error);
void SetErrorPresenter(ErrorPresenter presenter);

// The run-context block of the report, each line ending with CR LF:
// "Apptitle: ", "Datapath: ", "Admin: ", "Profil: " (only while a profile is
// loaded), "StartMode:", "CopyMode:", "CopyTyp:", "Language:", "Errcount:",
// "Stop:" (run state "," stop reason), "PE-Counter:".
QString ErrorContextBlock();

// The values block: "Debug<i>: <value>" per value, joined with CR LF; empty
// for no values. Truth values read "True"/"False", lists are joined with ", ".
QString ErrorValuesBlock(const QVariantList& values);

// Mails the report to the bug-report addresses when [Email]
// "BugreportPerEmail" is on and the SMTP server, the addresses and the
// sender are set. Never reports a failure of its own.
void BugreportSenden(const QString& report);

// True while the error-report dialog is open (the dialog keeps it).
bool& ErrorReportDialogOpen();

// How many profile-editor windows this process has created.
long& ProfileEditorCounter();
