#include "snapagent/SnapProtocol.h"

#include "core/ProgramPaths.h"
#include "settings/Translate.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QtEndian>

QString SnapSocketPath()
{
    QString folder = Paths().TempFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("VSSPipe");
}

QByteArray SnapStartRequest(const QString& path)
{
    return QByteArrayLiteral("start drive ") + path.toUtf8() + '\0';
}

QByteArray SnapReleaseRequest() { return QByteArray("freevss\0\0", 9); }

SnapStartReply ParseSnapStartReply(const QByteArray& reply)
{
    SnapStartReply r;
    if (reply.size() < 4)
        return r;
    r.Received = true;
    r.Result = qFromLittleEndian<qint32>(reply.constData());
    const QByteArray text = reply.mid(4);
    r.Text = QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()), text.size() / 2).trimmed();
    return r;
}

SnapRequest ParseSnapRequest(const QByteArray& received)
{
    static constexpr QByteArrayView kStart("start drive ");
    static constexpr QByteArrayView kRelease("freevss");
    SnapRequest r;
    const qsizetype start = received.indexOf(kStart);
    qsizetype end = -1;
    if (start >= 0) {
        end = received.indexOf('\0', start + kStart.size());
        if (end < 0)
            return r; // the path is still coming
    }
    // A path may hold the word itself; only a release of its own counts.
    qsizetype release = received.indexOf(kRelease);
    if (start >= 0 && release > start)
        release = received.indexOf(kRelease, end + 1);
    if (start < 0 && release < 0)
        return r;
    r.Complete = true;
    r.Start = start >= 0;
    r.Release = release >= 0;
    if (r.Start)
        r.Path = QString::fromUtf8(received.mid(start + kStart.size(), end - start - kStart.size()));
    r.Message = received.left(end >= 0 ? end : received.indexOf('\0'));
    return r;
}

QByteArray SnapRoundTrip(const QString& socketPath, const QByteArray& request, int timeoutMs, QString* errorText)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        *errorText = socket.errorString();
        return {};
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        *errorText = socket.errorString();
        return {};
    }
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    while (socket.state() == QLocalSocket::ConnectedState) {
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0) {
            *errorText = TL(8342, QStringLiteral("das Snapshot-Hilfsprogramm hat nicht rechtzeitig geantwortet"));
            return {};
        }
        socket.waitForReadyRead(left);
        reply += socket.readAll();
    }
    reply += socket.readAll();
    return reply;
}

QString SnapshotPathOf(const QString& path, const QString& volumeRoot, const QString& snapshotRoot)
{
    QString root = volumeRoot;
    if (!root.endsWith(u'/'))
        root += u'/';
    if (path == volumeRoot || path + u'/' == root)
        return snapshotRoot;
    if (!path.startsWith(root))
        return {};
    return (snapshotRoot.endsWith(u'/') ? snapshotRoot : snapshotRoot + u'/') + path.mid(root.size());
}
