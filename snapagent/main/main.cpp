// The snapshot helper program: started by a copy run that needs to read
// locked or changing files, it serves snapshot requests until it is told to
// release the snapshot.
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "system/ErrorReport.h"
#include "settings/Log.h"
#include "settings/DataFolders.h"
#include "snapagent/SnapAgentServer.h"
#include "snapagent/SnapProtocol.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char** argv)
{
    // Errors of the helper go to the program's error log.
    ErrorServices().BuildReport = GetErrorReport;
    ErrorServices().WriteErrorLog = [](const QString& text) { LogFehler(text, false, false); };
    QCoreApplication app(argc, argv);
    InitMainAll();
    QDir().mkpath(Paths().TempFolder);
    SnapAgentServer server;
    QString error;
    if (!server.Listen(SnapSocketPath(), &error))
        return 1;
    QObject::connect(&server, &SnapAgentServer::Finished, &app, [&app](int code) { app.exit(code); });
    return app.exec();
}
