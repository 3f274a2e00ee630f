#pragma once
// Read-only snapshots of the volume that holds a path, for reading files that
// another program keeps locked or changes during a run. A btrfs volume gets a
// read-only subvolume snapshot beside its data; a volume on LVM gets a
// snapshot volume mounted read-only in the data folder's temp folder. Other
// file systems have no snapshot and answer a failure with a text that says
// so. A maker releases only the snapshot it made itself.
#include <QString>
#include <functional>

struct SnapshotOutcome {
    qint32 Result = 0;     // 0 success, else the failing step's code
    QString Path;          // success: the folder the volume's root appears under
    QString ErrorText;     // failure: "Error <n> = <step>: <reason>"
};

class SnapshotMaker {
public:
    using LogLine = std::function<void(const QString&)>;
    explicit SnapshotMaker(LogLine log = {}) : m_log(std::move(log)) {}
    ~SnapshotMaker() { Release(); }

    // Makes a snapshot of the volume holding the path, releasing the one this
    // maker held before.
    SnapshotOutcome Create(const QString& path);
    // Removes the snapshot this maker made; nothing when it holds none.
    void Release();
    bool Holds() const { return !m_kind.isEmpty(); }
    const QString& VolumeRoot() const { return m_volumeRoot; }

private:
    SnapshotOutcome btrfs(const QString& path, const QString& mountPoint);
    SnapshotOutcome lvm(const QString& mountPoint, const QString& source, const QString& fileSystem);
    SnapshotOutcome fail(qint32 result, const QString& step, const QString& reason);
    bool run(const QString& program, const QStringList& args, QString* message);

    LogLine m_log;
    QString m_kind;        // "btrfs", "lvm" or empty
    QString m_snapshot;    // the snapshot subvolume, or the mounted folder
    QString m_lvName;      // vg/lv of an LVM snapshot
    QString m_volumeRoot;
};
