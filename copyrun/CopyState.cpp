/*
 * Holds the process-wide hooks and file operations in function-local statics, created on first
 * use, and forwards the calls of the backups to whatever is installed there. A forwarder whose
 * slot is empty touches no file.
 */
#include "copyrun/CopyState.h"

CopyEngineHooks& CopyHooks()
{
    static CopyEngineHooks hooks;
    return hooks;
}

// The root gets its closing slash before the comparison, so that with the volume at /mnt/data a
// path under /mnt/data2 does not match. With the snapshot at /snap/1, /mnt/data/a/b.txt becomes
// /snap/1/a/b.txt.
QString ShadowCopyPathOf(const CopyEngineState& s, const QString& sourcePath)
{
    if (s.ShadowCopyDevicePath.isEmpty() || s.ShadowCopyVolumeRoot.isEmpty())
        return {};
    QString root = s.ShadowCopyVolumeRoot;
    if (!root.endsWith(u'/'))
        root += u'/';
    if (!sourcePath.startsWith(root))
        return {};
    QString snapshot = s.ShadowCopyDevicePath;
    if (!snapshot.endsWith(u'/'))
        snapshot += u'/';
    return snapshot + sourcePath.mid(root.size());
}

CopyEngineOperations& EngineOperations()
{
    static CopyEngineOperations operations;
    return operations;
}

namespace {
const QString kNotInstalled = QStringLiteral("The copy engine's file operations are not available");
} // namespace

int EngineCopyFile(const QString& source, const QString& target, QString& errorText, qint64 size,
                   qint32& copyFlags)
{
    if (const auto& copy = EngineOperations().CopyFile)
        return copy(source, target, errorText, size, copyFlags);
    errorText = kNotInstalled;
    return -1;
}

QString EngineDeleteFile(const QString& path, int& side, bool deleteFile, int& reason)
{
    if (const auto& remove = EngineOperations().DeleteFile)
        return remove(path, side, deleteFile, reason);
    return kNotInstalled;
}

QString EngineDeleteFolder(QString& path, int& side, bool generation, bool emptyOnly)
{
    if (const auto& remove = EngineOperations().DeleteFolder)
        return remove(path, side, generation, emptyOnly);
    return kNotInstalled;
}

// Without an installed log operation the record is dropped silently, since there is no result that
// could carry an error.
void EngineLogCopiedFile(const QString& source, const QString& target, qint64 size)
{
    if (const auto& log = EngineOperations().LogCopiedFile)
        log(source, target, size);
}
