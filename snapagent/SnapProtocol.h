#pragma once
// The conversation between a copy run and the snapshot helper, over a local
// socket "VSSPipe" in the data folder's temp folder (so a test with its own
// data folder never meets a running helper). A request is "start drive "
// followed by the path of any file or folder on the volume in UTF-8 and a NUL
// byte, or "freevss". The helper answers a start with a signed 32-bit
// little-endian result and the snapshot's folder (or the error text) in
// UTF-16LE without a terminator, a release with the byte "1", and closes the
// connection after each answer, which marks the answer's end.
#include <QByteArray>
#include <QString>

QString SnapSocketPath();
QByteArray SnapStartRequest(const QString& path);
QByteArray SnapReleaseRequest();

struct SnapStartReply {
    bool Received = false;
    qint32 Result = -1;
    QString Text; // the snapshot folder, or the error text
};
SnapStartReply ParseSnapStartReply(const QByteArray& reply);

// A request as the helper reads it from the bytes received so far: a start
// request wherever "start drive " occurs, once its NUL has arrived; a release
// wherever "freevss" occurs outside the path of a start request. Not
// complete while the bytes hold neither.
struct SnapRequest {
    bool Complete = false;
    bool Start = false;
    QString Path;       // the path of a start request
    bool Release = false;
    QByteArray Message; // the request as the console shows it: up to the first NUL
};
SnapRequest ParseSnapRequest(const QByteArray& received);

// Sends one request and reads the answer until the helper closes the
// connection; every step is bounded by timeoutMs. Empty with errorText set
// when the helper cannot be reached or does not answer in time.
QByteArray SnapRoundTrip(const QString& socketPath, const QByteArray& request, int timeoutMs, QString* errorText);

// Maps a path on the snapshotted volume to the same path in the snapshot.
QString SnapshotPathOf(const QString& path, const QString& volumeRoot, const QString& snapshotRoot);
