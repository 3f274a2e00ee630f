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
//
// The handler sits below every library that reports to it, so what it needs
// of them (the report text, the logs, the run context, the mail) comes
// through ErrorHandlerServices, which the program installs at its start. A
// service that is not installed is left out; the count and the presenter
// work without any.
#include "core/HookSlots.h"
#include "core/AppError.h"
#include <QString>
#include <QVariantList>
#include <functional>

void Fehlerbehandlung(const QString& procedure, const QString& module, int line,
                      const AppError& error, const QVariantList& values = {});

// Convenience for catch blocks around foreign exceptions.
AppError AppErrorFromException(const std::exception& e, const QString& source);

// What is shown once the report was logged; the program installs the
// error-report dialog (ShowErrorReportDialog), tests their own recorder.
// nullptr: nothing is shown. Returns the presenter it replaced.
using ErrorPresenter = void (*)(const QString& report, const AppError& error);
ErrorPresenter SetErrorPresenter(ErrorPresenter presenter);

struct ErrorHandlerServices {
    // Puts the pointer back to normal (a run's busy pointer) before the
    // report is shown.
    std::function<void()> ResetCursor;
    // The first block: what failed, with the program and the system facts.
    std::function<QString(const QString& procedure, const QString& module, int line, const AppError& error)>
        BuildReport;
    // Appends one block to the error log.
    std::function<void(const QString& text)> WriteErrorLog;
    // The run-context block, each line ending with CR LF.
    std::function<QString()> ContextBlock;
    // Whether the scheduler mails its bug reports, and the mailing itself.
    std::function<bool()> MailsBugReports;
    std::function<void(const QString& report)> MailBugReport;
    // Appends the report to the service log.
    std::function<void(const QString& report)> WriteServiceLog;
};
ErrorHandlerServices& ErrorServices();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kErrorServicesSlots = ListHookSlots(
    HookSlotOf("ResetCursor", &ErrorHandlerServices::ResetCursor),
    HookSlotOf("BuildReport", &ErrorHandlerServices::BuildReport),
    HookSlotOf("WriteErrorLog", &ErrorHandlerServices::WriteErrorLog),
    HookSlotOf("ContextBlock", &ErrorHandlerServices::ContextBlock),
    HookSlotOf("MailsBugReports", &ErrorHandlerServices::MailsBugReports),
    HookSlotOf("MailBugReport", &ErrorHandlerServices::MailBugReport),
    HookSlotOf("WriteServiceLog", &ErrorHandlerServices::WriteServiceLog));
static_assert(ListsEveryMember<ErrorHandlerServices>(kErrorServicesSlots));

// The values block: "Debug<i>: <value>" per value, joined with CR LF; empty
// for no values. Truth values read "True"/"False", lists are joined with ", ".
QString ErrorValuesBlock(const QVariantList& values);

// True while the error-report dialog is open (the dialog keeps it).
bool& ErrorReportDialogOpen();

// How many profile-editor windows this process has created.
long& ProfileEditorCounter();
