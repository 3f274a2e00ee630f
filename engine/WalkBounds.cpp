#include "engine/WalkBounds.h"
#include "copyrun/BackupNames.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/RunStatistics.h"
#include "core/LongPath.h"
#include "platform/DeepPath.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder open as fd and every folder above it, up to the root of the
// file system; the handle is closed.
template <typename Visit>
void upwardsFrom(int fd, Visit visit)
{
    FolderId previous;
    bool first = true;
    while (fd >= 0) {
        FolderId id;
        if (!FolderIdOf(fd, id) || (!first && id == previous))
            break;
        if (!visit(id))
            break;
        first = false;
        previous = id;
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
    }
    if (fd >= 0)
        ::close(fd);
}

int openFolderOf(const QString& path) { return path.isEmpty() ? -1 : OpenFolder(MakeLongPath(path)); }

} // namespace

bool FolderIdOfPath(const QString& path, FolderId& id)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(NativeNameBytes(MakeLongPath(path)).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    id = FolderId{st.st_dev, st.st_ino};
    return true;
}

void PassBounds::Begin(const QString& walkedRoot, const QString& otherRoot, const QStringList& ownFolders)
{
    *this = PassBounds();
    std::set<Key> walkedAbove;
    bool walkedKnown = false;
    upwardsFrom(openFolderOf(walkedRoot), [&](const FolderId& id) {
        if (!walkedKnown) {
            m_walkedRoot = id;
            walkedKnown = true;
        }
        walkedAbove.insert(key(id));
        return true;
    });
    m_walkedAndAbove = walkedAbove;
    m_holding = walkedAbove;
    QStringList own = ownFolders;
    own.prepend(otherRoot);
    FolderId other;
    const bool otherKnown = FolderIdOfPath(otherRoot, other);
    for (int i = 0; i < own.size(); ++i) {
        bool first = true;
        upwardsFrom(openFolderOf(own[i]), [&](const FolderId& id) {
            if (first) {
                first = false;
                // The walked root itself or a folder above it is no folder
                // the walk could meet inside its tree.
                if (walkedAbove.count(key(id)))
                    return false;
                m_own.insert(key(id));
            } else if (walkedKnown && id == m_walkedRoot) {
                m_ownInside = true;
            } else if (i > 0 && otherKnown && id == other) {
                m_ownInsideOther = true;
            }
            m_holding.insert(key(id));
            return true;
        });
    }
    // Whether the other root is the walked root's folder or one above it.
    if (walkedKnown && otherKnown && !(other == m_walkedRoot))
        m_walkedInsideOther = walkedAbove.count(key(other)) != 0;
}

bool PassBounds::LinkLeadsBack(const QString& linkPath)
{
    QString path = linkPath;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (const auto known = m_links.constFind(path); known != m_links.cend())
        return known.value();
    bool back = false;
    const int fd = openFolderOf(path);
    if (fd < 0) {
        m_links.insert(path, back);
        return back;
    }
    bool first = true;
    upwardsFrom(fd, [&](const FolderId& id) {
        const Key k = key(id);
        if (first) {
            first = false;
            back = m_holding.count(k) != 0;
        } else {
            // Inside the other side or an own folder.
            back = m_own.count(k) != 0;
        }
        return !back;
    });
    m_links.insert(path, back);
    return back;
}

PassBounds& CurrentPassBounds()
{
    static PassBounds bounds;
    return bounds;
}

QStringList PairOwnFolders(bool otherIsTarget)
{
    QStringList folders;
    const ProfileRecord& p = CurrentProfile();
    const FolderPairs& pairs = CurrentFolderPairs();
    const int index = CurrentRunStatistics().CurrentPair;
    if (otherIsTarget && index >= 0 && index < pairs.Count())
        folders << pairs.Pairs[index].TargetFolder;
    if (p.DataProtectionMode == 2) {
        if (!p.DataProtectionRunFolder.isEmpty())
            folders << p.DataProtectionRunFolder;
        folders << BuildBackupordner(p.ProfileName, p.DataProtectionFolder, false, QString(), QString());
    }
    return folders;
}
