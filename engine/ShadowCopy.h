#pragma once
// The copy run's shadow copy: while a profile asks for it, the volume that
// holds the current folder pair's source keeps a read-only snapshot, made by
// the snapshot helper program, so files another program holds locked are read
// from the snapshot instead. One snapshot at a time; a folder pair on another
// volume replaces it, the end of the run releases it.
#include <QString>
#include <memory>

struct CopyEngineState;
struct ProfileRecord;

struct ShadowCopyState {
    bool SnapshotReady = false;
    QString DevicePath;     // the snapshot's folder as the helper answered it
    QString Drive;          // the mount point of the volume it covers
    bool CopiedFromSnapshot = false;
    QString SnapshotFilePath;
    bool CompressFromSnapshot = false;
};
ShadowCopyState& ShadowCopy();

// Talks to the helper program: starts it and asks for a snapshot of the
// volume holding the path, or tells it to release the snapshot and end.
class VSSClass {
public:
    // 0 with path replaced by the snapshot folder, else a code and errorText.
    qint32 CopyVSS(QString& path, QString& errorText);
    void ReleaseVSS();
    static bool Is64BitSystem() { return true; }

    // The helper program and how long one try waits for its answer; tests
    // point these elsewhere.
    static QString& HelperProgram();
    static int& TryTimeoutMs();
};

void Init_VSS_Start(const ProfileRecord& profile, const QString& sourceFolder);
void Init_VSS_Ende();
QString VSS_GetErrorText(qint32 code);

// Where a file of the snapshotted volume is read from; empty when the file is
// not on it.
QString SnapshotPathOfFile(const QString& path);

// Opens a file of the run's snapshot (a path ShadowCopyPathOf gave) for
// reading, shared with writers: folder by folder from the snapshot's own
// folder, following no link on the way nor in the file's place (ELOOP),
// so that a link in the snapshot never leads the copy out of it (the
// snapshot's folder as the copy engine's state holds it). -1 with the last
// system error set on failure.
int OpenSnapshotSource(const CopyEngineState& copy, const QString& snapshotPath);
