#include "system/ErrorReportServices.h"
#include "core/ErrorHandler.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "system/ErrorReport.h"
#include "system/MailSender.h"

namespace {

MailSettings bugReportMailSettings()
{
    MailSettings s = MailSettingsFromOptions();
    s.BugreportEmails = Options().Scheduler.BugreportEmails;
    return s;
}

} // namespace

void BugreportSenden(const QString& report)
{
    try {
        const ProgramOptions& o = Options();
        if (!o.Scheduler.BugreportPerEmail || o.SMTPserver.isEmpty() || o.Scheduler.BugreportEmails.isEmpty()
            || o.MailSender.isEmpty())
            return;
        MailSender sender(bugReportMailSettings());
        sender.m_Mailtyp = MailKindBugReport;
        QString recipients;
        sender.Send_Email(QStringLiteral("Bugreport"), 1, report, recipients, false, QString());
        sender.Unload();
    } catch (...) {
        // A bug report is best effort; its failure must not start another one.
    }
}

void InstallErrorReportServices()
{
    ErrorHandlerServices& s = ErrorServices();
    s.BuildReport = GetErrorReport;
    s.WriteErrorLog = [](const QString& text) { LogFehler(text, false, false); };
    s.MailsBugReports = [] { return Options().Scheduler.BugreportPerEmail; };
    s.MailBugReport = BugreportSenden;
    s.WriteServiceLog = [](const QString& report) { LogService(report, false); };
}
