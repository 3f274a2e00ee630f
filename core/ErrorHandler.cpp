/*
 * Turns a reported failure into one text and passes it to whichever log, mail, service log and
 * presenter are installed. Fehlerbehandlung logs each block as soon as it is built and joins the
 * same blocks into the report for the later receivers. The service table, the presenter and the
 * dialog flag are process-wide state, so services reach only errors reported after their
 * installation.
 */
#include "core/ErrorHandler.h"
#include "core/ProgramEnd.h"
#include "core/RunMode.h"

#include <QDateTime>
#include <utility>

namespace {

ErrorPresenter g_presenter = nullptr;
const QString kCrLf = QStringLiteral("\r\n");

QString truthText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Nested lists are flattened by recursion: a list of 1 and the list 2, 3 reads "1, 2, 3".
QString valueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return truthText(value.toBool());
    case QMetaType::QStringList:
        return value.toStringList().join(QStringLiteral(", "));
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

// With "FileError" as first value, number 53 matches and 77 does not.
bool isLogWriterFileError(const AppError& error, const QVariantList& values)
{
    return !values.isEmpty() && values.first().toString() == u"FileError" && error.Number >= 51
           && error.Number <= 76;
}

void writeErrorLog(const QString& text)
{
    if (const auto& write = ErrorServices().WriteErrorLog)
        write(text);
}

} // namespace

ErrorHandlerServices& ErrorServices()
{
    static ErrorHandlerServices services;
    return services;
}

ErrorPresenter SetErrorPresenter(ErrorPresenter presenter) { return std::exchange(g_presenter, presenter); }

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
    // An AppError is returned as it is, so source counts only for foreign exceptions.
    if (auto* app = dynamic_cast<const AppError*>(&e))
        return *app;
    return AppError(AppErr::InvalidCall, source, QString::fromLocal8Bit(e.what()));
}

QString ErrorValuesBlock(const QVariantList& values)
{
    QStringList lines;
    for (int i = 0; i < values.size(); ++i)
        lines << QStringLiteral("Debug%1: ").arg(i) + valueText(values[i]);
    return lines.join(kCrLf);
}

void Fehlerbehandlung(const QString& procedure, const QString& module, int line,
                      const AppError& error, const QVariantList& values)
{
    // An exception from a service skips the remaining steps, but blocks logged before it stay
    // written.
    try {
        const ErrorHandlerServices& services = ErrorServices();
        if (services.ResetCursor)
            services.ResetCursor();

        const QString reportText = services.BuildReport ? services.BuildReport(procedure, module, line, error)
                                                        : error.Description;
        writeErrorLog(reportText);
        QString report = reportText + kCrLf;

        ++ErrorCount();
        if (services.ContextBlock) {
            const QString context = services.ContextBlock();
            // The block's last CR LF is cut for the log only; the report needs it to separate the
            // values.
            writeErrorLog(context.chopped(kCrLf.size()));
            report += context;
        }

        if (!values.isEmpty()) {
            const QString block = ErrorValuesBlock(values);
            writeErrorLog(block);
            report += block + kCrLf;
        }
        // Done after logging, so the log keeps zero characters and the later receivers get spaces.
        report.replace(QChar(u'\0'), QChar(u' '));

        if (Mode().Start == StartMode::Scheduler && services.MailsBugReports && services.MailsBugReports()
            && services.MailBugReport)
            services.MailBugReport(report);

        // Tested before the service branch, so a log writer's file error does not end the service.
        if (isLogWriterFileError(error, values))
            return;

        if (Mode().IsSchedulerService) {
            if (services.WriteServiceLog)
                services.WriteServiceLog(report);
            // The service log must be written before this call, which ends the program.
            ProgrammBeenden();
            return;
        }

        if (ErrorReportDialogOpen())
            return;
        if (g_presenter)
            g_presenter(report, error);
    } catch (...) {
        // The handler never raises to the procedure that called it.
    }
}
