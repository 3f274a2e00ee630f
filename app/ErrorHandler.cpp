#include "app/ErrorHandler.h"
#include "app/RunMode.h"
#include "settings/ErrorReport.h"
#include "settings/Log.h"

namespace {
ErrorPresenter g_presenter = nullptr;
}

void SetErrorPresenter(ErrorPresenter presenter) { g_presenter = presenter; }

AppError AppErrorFromException(const std::exception& e, const QString& source)
{
    if (auto* app = dynamic_cast<const AppError*>(&e))
        return *app;
    return AppError(AppErr::InvalidCall, source, QString::fromLocal8Bit(e.what()));
}

void Fehlerbehandlung(const QString& procedure, const QString& module, int line,
                      const AppError& error, const QVariantList& values)
{
    try {
        QString report = GetErrorReport(procedure, module, line, error);
        ++ErrorCount();
        report += QStringLiteral("\r\nErrorCount: %1").arg(ErrorCount());
        for (int i = 0; i < values.size(); ++i)
            report += QStringLiteral("\r\nValue%1: %2").arg(i).arg(values[i].toString());
        LogFehler(report, false, false);
        if (g_presenter)
            g_presenter(report, error);
    } catch (...) {
        // The handler never raises to the procedure that called it.
    }
}
