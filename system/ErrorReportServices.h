#pragma once
// What the central error handler (core/ErrorHandler.h) takes of the system
// library and the logs: the report text with the system facts, the error and
// service logs and the bug-report mail. The run-context block comes from the
// profiles' library (profiles/ProfileServices.h), the window facts and the
// release of a busy cursor before a report is shown from the windows'
// (controls/WindowServices.h).
#include <QString>

// Fills those entries of ErrorServices().
void InstallErrorReportServices();

// Mails the report to the bug-report addresses when [Email]
// "BugreportPerEmail" is on and the SMTP server, the addresses and the
// sender are set. Never reports a failure of its own.
void BugreportSenden(const QString& report);
