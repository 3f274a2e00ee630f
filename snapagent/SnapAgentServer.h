#pragma once
// The snapshot helper's server: one local socket, readable and writable by
// the owner only, serving one request at a time from processes of the same
// user. A start request makes a snapshot of the volume holding the path
// (replacing the one made before); "freevss" releases it and ends the server.
// Each snapshot step is written to "Message.log" in the working folder.
#include "snapagent/Snapshot.h"

#include <QFile>
#include <QObject>
#include <QTextStream>

class QLocalServer;
class QLocalSocket;

class SnapAgentServer : public QObject {
    Q_OBJECT
public:
    explicit SnapAgentServer(QObject* parent = nullptr);
    ~SnapAgentServer() override;

    // Listens on the socket; false when another helper already serves it or
    // the socket cannot be made.
    bool Listen(const QString& socketPath, QString* errorText);

    // Per-connection limits: bytes of a request and the wait for it.
    static constexpr int kMaxRequestBytes = 1 << 20;
    static constexpr int kRequestTimeoutMs = 30000;

Q_SIGNALS:
    void Finished(int exitCode);

private:
    void onConnection();
    void onData(QLocalSocket* socket);
    void console(const QString& text);
    void log(const QString& line);

    QLocalServer* m_server = nullptr;
    SnapshotMaker m_maker;
    QFile m_logFile;
    QTextStream m_logStream;
};
