/*
 * Turns a caught failure into one report that grows block by block: each block goes to the error
 * log as soon as it is built and also joins the text that is mailed, written to the service log or
 * shown. Fehlerbehandlung drives this, ErrorContextBlock and ErrorValuesBlock supply text, and
 * BugreportSenden mails it. The presenter, the dialog flag and the editor counter are shared by
 * the whole process. The order matters, because the later steps can return early and must find the
 * report logged and mailed.
 */
#include "app/ErrorHandler.h"
#include "app/ProgramEnd.h"
#include "app/ProgramPaths.h"
#include "app/RunMode.h"
#include "copyrun/RunState.h"
#include "profiles/CurrentProfile.h"
#include "settings/ErrorReport.h"
#include "settings/Language.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "system/MailSender.h"
#include "system/SystemInfo.h"

#include <QDateTime>
#include <QGuiApplication>

namespace {

ErrorPresenter g_presenter = nullptr;
const QString kCrLf = QStringLiteral("\r\n");

QString truthText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString valueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return truthText(value.toBool());
    case QMetaType::QStringList:
        return value.toStringList().join(QStringLiteral(", "));
    // Lists inside lists are flattened by the recursion: a list of 1 and the list 2, 3 reads "1,
    // 2, 3".
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant& v : value.toList())
            parts << valueText(v);
        return parts.join(QStringLiteral(", "));
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

MailSettings bugReportMailSettings()
{
    const ProgramOptions& o = Options();
    MailSettings s;
    s.SMTPserver = o.SMTPserver;
    // A port of 0 or below leaves the default of MailSettings in place; an empty sender name or
    // subject does the same further down.
    if (o.SMTPserverPort > 0)
        s.SMTPserverPort = o.SMTPserverPort;
    s.UseSSL = o.UseSSL ? 1 : 0;
    s.POP3Username = o.POP3Username;
    s.POP3PW = o.POP3PW;
    s.MailSender = o.MailSender;
    if (!o.MailSenderName.isEmpty())
        s.MailSenderName = o.MailSenderName;
    if (!o.MailSubject.isEmpty())
        s.MailSubject = o.MailSubject;
    s.BugreportEmails = o.Scheduler.BugreportEmails;
    s.ThemeDarkMode = o.ThemeDarkMode;
    return s;
}

bool isLogWriterFileError(const AppError& error, const QVariantList& values)
{
    // The empty check must come first, since first() needs an element. Both bounds belong to the
    // range: 51 and 76 match, 50 and 77 do not.
    return !values.isEmpty() && values.first().toString() == u"FileError" && error.Number >= 51
           && error.Number <= 76;
}

} // namespace

void SetErrorPresenter(ErrorPresenter presenter) { g_presenter = presenter; }

bool& ErrorReportDialogOpen()
{
    static bool open = false;
    return open;
}

long& ProfileEditorCounter()
{
    static long count = 0;
    return count;
}

AppError AppErrorFromException(const std::exception& e, const QString& source)
{
    // An AppError keeps its own number and source; the source argument is used only for other
    // exceptions, which become InvalidCall with their what() text.
    if (auto* app = dynamic_cast<const AppError*>(&e))
        return *app;
    return AppError(AppErr::InvalidCall, source, QString::fromLocal8Bit(e.what()));
}

QString ErrorContextBlock()
{
    const ProfileRecord& profile = CurrentProfile();
    QString block;
    auto line = [&block](const QString& label, const QString& value) { block += label + value + kCrLf; };
    line(QStringLiteral("Apptitle: "), Globals().AppTitle);
    line(QStringLiteral("Datapath: "), Paths().DataFolder);
    line(QStringLiteral("Admin: "), truthText(AdminRightsAvailable()));
    if (!profile.ProfileName.isEmpty())
        line(QStringLiteral("Profil: "), profile.DisplayPath + profile.ProfileName);
    line(QStringLiteral("StartMode:"), QString::number(int(Mode().Start)));
    line(QStringLiteral("CopyMode:"), QString::number(profile.CopyMode));
    line(QStringLiteral("CopyTyp:"), QString::number(RunKind()));
    line(QStringLiteral("Language:"), QString::number(LanguageId()));
    line(QStringLiteral("Errcount:"), QString::number(ErrorCount()));
    // State and reason share one line: state 2 with reason 1 reads "Stop:2,1".
    line(QStringLiteral("Stop:"), QString::number(RunState()) + u',' + QString::number(RunCancelReason()));
    line(QStringLiteral("PE-Counter:"), QString::number(ProfileEditorCounter()));
    return block;
}

QString ErrorValuesBlock(const QVariantList& values)
{
    QStringList lines;
    for (int i = 0; i < values.size(); ++i)
        lines << QStringLiteral("Debug%1: ").arg(i) + valueText(values[i]);
    return lines.join(kCrLf);
}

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

void Fehlerbehandlung(const QString& procedure, const QString& module, int line,
                      const AppError& error, const QVariantList& values)
{
    try {
        // Override cursors form a stack, so the loop pops until none is left. Without a GUI
        // application there is no such stack, and the cast skips it.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();

        const QString reportText = GetErrorReport(procedure, module, line, error);
        LogFehler(reportText, false, false);
        QString report = reportText + kCrLf;

        // Counted before the context block is built, so "Errcount:" includes this error: the first
        // one reads 1.
        ++ErrorCount();
        const QString context = ErrorContextBlock();
        // The log entry drops the closing CR LF, while the report keeps it to separate the next
        // block.
        LogFehler(context.chopped(kCrLf.size()), false, false);
        report += context;

        if (!values.isEmpty()) {
            const QString block = ErrorValuesBlock(values);
            LogFehler(block, false, false);
            report += block + kCrLf;
        }
        // A null character could end the text early for a reader that stops there, so it becomes a
        // blank before the mail and the dialog.
        report.replace(QChar(u'\0'), QChar(u' '));

        if (Mode().Start == StartMode::Scheduler && Options().Scheduler.BugreportPerEmail)
            BugreportSenden(report);

        // Must stand before the service branch: a log file that cannot be written would otherwise
        // end the service.
        if (isLogWriterFileError(error, values))
            return;

        if (Mode().IsSchedulerService) {
            LogService(report, false);
            ProgrammBeenden();
            return;
        }

        // Keeps a second error, raised while the dialog is open, from opening another one on top.
        if (ErrorReportDialogOpen())
            return;
        if (g_presenter)
            g_presenter(report, error);
    } catch (...) {
        // The handler never raises to the procedure that called it.
    }
}
