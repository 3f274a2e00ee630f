// The snapshot helper program: started by a copy run that needs to read
// locked or changing files, it serves snapshot requests until it is told to
// release the snapshot.
#include "app/ProgramPaths.h"
#include "snapagent/SnapAgentServer.h"
#include "snapagent/SnapProtocol.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char** argv)
{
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
