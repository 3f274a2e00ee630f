/*
 * Decides by which descriptor or path a copy reaches its source and its target folder, and closes
 * only what the record itself owns. A read-ahead descriptor is used up by the first OpenSource;
 * later calls open the source anew, from the held folder or by its path. The target folder is
 * either borrowed from the caller or opened on demand by OpenTargetFolder, and m_ownsTargetFolder
 * tells the two apart.
 */
#include "engine/CopyEntry.h"
#include "filesystem/FileOps.h"
#include "filesystem/NativeFile.h"
#include "platform/DeepPath.h"
#include "platform/NativeName.h"
#include "platform/SymbolicLinks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CopyEntry::CopyEntry(const QString& sourcePath, const QString& targetPath)
    : m_sourcePath(sourcePath), m_targetPath(targetPath)
{
    splitTarget();
}

CopyEntry::CopyEntry(int sourceFolder, const QByteArray& sourceName, const HeldTarget& targetFolder,
                     const QByteArray& targetName, const QString& sourcePath, const QString& targetPath)
    : m_sourcePath(sourcePath), m_targetPath(targetPath), m_sourceFolder(sourceFolder), m_sourceName(sourceName),
      m_targetName(targetName), m_targetFolderPath(targetFolder.Path)
{
    // The bookkeeping names a folder without its closing "/".
    if (m_targetFolderPath.size() > 1 && m_targetFolderPath.endsWith(u'/'))
        m_targetFolderPath.chop(1);
    if (targetFolder.Fd >= 0) {
        m_targetFolder = targetFolder.Fd;
        m_targetDevice = targetFolder.Device;
        m_targetFolderInode = targetFolder.Inode;
        m_plannedNew = targetFolder.PlannedNew;
    }
}

CopyEntry::~CopyEntry()
{
    if (m_readAhead >= 0)
        ::close(m_readAhead);
    dropTargetFolder();
}

void CopyEntry::splitTarget()
{
    // "/a/b.txt" gives folder "/a" and name "b.txt"; "/b.txt" gives "/" instead of an empty
    // folder, and a bare "b.txt" gives ".".
    const qsizetype slash = m_targetPath.lastIndexOf(u'/');
    m_targetFolderPath = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : m_targetPath.left(slash);
    m_targetName = NativeNameBytes(slash < 0 ? m_targetPath : m_targetPath.mid(slash + 1));
}

void CopyEntry::dropTargetFolder()
{
    // A borrowed descriptor is only forgotten here, since its caller still uses it.
    if (m_ownsTargetFolder && m_targetFolder >= 0)
        ::close(m_targetFolder);
    m_ownsTargetFolder = false;
    m_targetFolder = -1;
    m_targetDevice = 0;
    m_targetFolderInode = 0;
}

int CopyEntry::OpenTargetFolder()
{
    if (m_targetFolder >= 0)
        return m_targetFolder;
    // Below a pair's root a link in the folder's place is not followed.
    const int fd = OpenWalkedFolder(m_targetFolderPath);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // close may overwrite errno, which the caller reads after the -1.
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    m_targetFolder = fd;
    m_ownsTargetFolder = true;
    m_targetDevice = st.st_dev;
    m_targetFolderInode = st.st_ino;
    return fd;
}

void CopyEntry::HandOverSource(int fd)
{
    // A second hand-over replaces the first, whose descriptor would otherwise leak.
    if (m_readAhead >= 0)
        ::close(m_readAhead);
    m_readAhead = fd;
}

int CopyEntry::OpenSource()
{
    if (m_readAhead >= 0) {
        const int taken = m_readAhead;
        // Cleared before the lock is tried: from here on the descriptor is the caller's or closed
        // below, and the destructor must not close it again.
        m_readAhead = -1;
        if (LockShared(taken, FileShare::ReadWrite))
            return taken;
        ::close(taken);
        return -1;
    }
    return m_sourceFolder >= 0
        ? OpenSharedAt(m_sourceFolder, m_sourceName.constData(), O_RDONLY | O_NOFOLLOW, FileShare::ReadWrite)
        : OpenShared(m_sourcePath, O_RDONLY | O_NOFOLLOW, FileShare::ReadWrite);
}

bool CopyEntry::SourceIsLink(QByteArray* text) const
{
    if (m_sourceFolder < 0)
        return xIsSymbolicLink_W(m_sourcePath, text);
    struct stat st {};
    if (::fstatat(m_sourceFolder, m_sourceName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
        return false;
    // With a text wanted, a link whose text cannot be read also counts as false.
    return !text || ReadLinkTextAt(m_sourceFolder, m_sourceName.constData(), *text);
}

void CopyEntry::RetargetTo(const QString& targetPath)
{
    if (targetPath == m_targetPath)
        return;
    m_targetPath = targetPath;
    // Without this, OpenTargetFolder would go on returning the old folder for the new name.
    dropTargetFolder();
    splitTarget();
    m_plannedNew = false;
}
