#pragma once
// Local servers the network tests talk to: one of the Python scripts beside
// this file, run as a child process on 127.0.0.1 at a free port it announces
// with "READY <port>"; and a listening socket that never answers.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace local_server {

// The path of one of the helper scripts in tests/system.
inline QString Script(const char* name)
{
    return QStringLiteral(DORADER_TESTS_SOURCE_DIR "/system/") + QString::fromUtf8(name);
}

// A Python interpreter that can import the module (the system's first, whose
// packages the build installs); empty when there is none.
inline QString PythonWith(const QString& module)
{
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        if (p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return candidate;
    }
    return {};
}

class ScriptServer {
public:
    ~ScriptServer() { Stop(); }

    // Starts the script and waits for its port; false with the reason when it
    // did not come up.
    bool Start(const QString& python, const QString& script, const QStringList& args, QString* error)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(python, QStringList{QStringLiteral("-u"), script} + args);
        QByteArray out;
        while (m_process.waitForReadyRead(15000)) {
            out += m_process.readAllStandardOutput();
            const qsizetype at = out.indexOf("READY ");
            const qsizetype end = out.indexOf('\n', at);
            if (at >= 0 && end > at) {
                m_port = out.mid(at + 6, end - at - 6).trimmed().toInt();
                return m_port > 0;
            }
        }
        *error = QString::fromUtf8(out + m_process.readAllStandardError());
        return false;
    }

    void Stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    int Port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

// A socket on 127.0.0.1 that takes connections (the system completes them)
// but never reads or writes: a server that never answers.
class SilentServer {
public:
    SilentServer()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&sa), len) == 0 && listen(m_fd, 8) == 0
            && getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0)
            m_port = ntohs(sa.sin_port);
    }
    ~SilentServer()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace local_server
