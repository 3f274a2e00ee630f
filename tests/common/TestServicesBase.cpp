#include "TestServices.h"
#include "core/ErrorHandler.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "system/ErrorReport.h"

void InstallBaseTestServices()
{
    ErrorHandlerServices& s = ErrorServices();
    s.BuildReport = GetErrorReport;
    s.WriteErrorLog = [](const QString& text) { LogFehler(text, false, false); };
    s.WriteServiceLog = [](const QString& report) { LogService(report, false); };
}
