#include "engine/FolderListing.h"
#include "engine/CopyTarget.h"
#include "engine/FolderStats.h"
#include "engine/TreePrefetch.h"
#include "core/LongPath.h"
#include "filesystem/NativeFile.h"
#include "filesystem/TreeWalk.h"
#include "platform/DeepPath.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterRules.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool attributeRule(const FilterRuleTable& table)
{
    for (const CompiledFilterRule& r : table.Rules)
        if (r.Type == FilterType::AttributesAll || r.Type == FilterType::AttributesSome
            || r.Type == FilterType::AttributesExact)
            return true;
    return false;
}
} // namespace

bool RunUsesArchiveMark(const ProfileRecord& profile)
{
    return profile.CopyFilesWithArchivAttr || FilterOptions().FilterFilesWithoutArchiveBit
        || attributeRule(FileFilterRules()) || attributeRule(FolderFilterRules());
}

bool FolderListing::OpenPrefetched(const QString& folderPath)
{
    m_entries.clear();
    m_byName.clear();
    m_error = 0;
    m_leftOut = 0;
    const std::shared_ptr<const PrefetchedFolder> read = TakePrefetchedFolder(folderPath);
    if (!read)
        return false;
    m_leftOut = read->LeftOutFiles + (read->LeftOutFolder ? 1 : 0);
    m_prefetchedId = read->Id;
    m_entries.reserve(read->Count());
    for (PrefetchedFolder::Cursor entry(*read); entry.Next();)
        m_entries.push_back(entry.Entry());
    return true;
}

const FindData* FolderListing::Find(const QString& name) const
{
    if (m_byName.isEmpty() && !m_entries.empty()) {
        m_byName.reserve(qsizetype(m_entries.size()));
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_byName.insert(m_entries[i].Name, i);
    }
    const auto it = m_byName.constFind(name);
    return it == m_byName.cend() ? nullptr : &m_entries[it.value()];
}

namespace {
// Whether the folder under the path (or open as folderFd, whose id may be
// known) is still the one of that id; a link in its place below a pair's
// root is not.
bool stillThere(const QString& folderPath, int folderFd, const FolderId* folderFdId, const FolderId& id)
{
    FolderId now;
    if (folderFd >= 0 && folderFdId)
        return *folderFdId == id; // an open folder stays the same folder
    if (folderFd >= 0)
        return FolderIdOf(folderFd, now) && now == id;
    const PathAt at(folderPath);
    struct stat st {};
    return at.IsValid()
           && ::fstatat(at.Dir(), at.Name(), &st, at.Anchored() && !at.NameIsEnteredLink() ? AT_SYMLINK_NOFOLLOW : 0) == 0
           && S_ISDIR(st.st_mode) && FolderId{st.st_dev, st.st_ino} == id;
}
} // namespace

bool FolderListing::Open(RunStatistics& statistics, const QString& folderPath, int folderFd, const FolderId* folderFdId)
{
    // What was read ahead a while ago stands only for a folder still there:
    // one gone or replaced since is read again, and fails as it would have.
    if (OpenPrefetched(folderPath)) {
        if (stillThere(folderPath, folderFd, folderFdId, m_prefetchedId)) {
            CountedFolderListed(statistics, m_prefetchedId, m_entries);
            return true;
        }
        m_entries.clear();
        m_byName.clear();
        m_leftOut = 0;
    }
    // The caller's folder is listed through a handle of the listing's own;
    // one opened here is read through itself.
    const int fd = folderFd >= 0 ? folderFd : OpenWalkedFolder(folderPath);
    if (fd < 0) {
        SetLastSystemErrorFromErrno(errno);
        m_error = GetLastSystemError();
        return false;
    }
    const FdCloser closeOwn(folderFd >= 0 ? -1 : fd);
    std::vector<FolderEntry> names;
    const bool listed = folderFd >= 0 ? ListFolder(fd, names) : ListOpenedFolder(fd, names);
    if (!listed) {
        SetLastSystemErrorFromErrno(errno);
        m_error = GetLastSystemError();
        return false;
    }
    m_entries.reserve(names.size());
    for (const FolderEntry& e : names) {
        // The temporary and partial files of copies are never content.
        if (e.Type != DT_DIR && IsCopyTemporaryName(NativeNameText(e.Name))) {
            ++m_leftOut;
            continue;
        }
        FindData data;
        // An entry removed since the listing was read is simply not there.
        if (FindEntryAt(fd, e.Name.constData(), data, ListingsReadArchiveMark()))
            m_entries.push_back(std::move(data));
    }
    // The progress count may have left the sizes of this folder's files to
    // the walk.
    FolderId id;
    if (CountEstimatesPending() && FolderIdOf(fd, id))
        CountedFolderListed(statistics, id, m_entries);
    return true;
}

namespace {
EntryPresence presenceAfterFailure()
{
    const long error = GetLastSystemError();
    // 2 file not found, 3 path not found (ENOTDIR included).
    return error == 2 || error == 3 ? EntryPresence::Missing : EntryPresence::Unknown;
}
} // namespace

EntryPresence LookUpEntryAt(int dirFd, const QByteArray& name, FindData& data)
{
    return FindEntryAt(dirFd, name.constData(), data, ListingsReadArchiveMark()) ? EntryPresence::Present
                                                                                 : presenceAfterFailure();
}

EntryPresence LookUpEntry(const QString& path, FindData& data)
{
    return FindEntry(path, data, ListingsReadArchiveMark()) ? EntryPresence::Present : presenceAfterFailure();
}

bool FolderReadable(const QString& folderPath, long& error)
{
    error = 0;
    const int fd = OpenWalkedFolder(folderPath);
    if (fd < 0) {
        SetLastSystemErrorFromErrno(errno);
        error = GetLastSystemError();
        return false;
    }
    // Reading the first entry is enough to know the folder can be listed.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int err = errno;
        ::close(fd);
        SetLastSystemErrorFromErrno(err);
        error = GetLastSystemError();
        return false;
    }
    errno = 0;
    const bool read = ::readdir(dir) != nullptr || errno == 0;
    const int err = errno;
    ::closedir(dir);
    if (!read) {
        SetLastSystemErrorFromErrno(err);
        error = GetLastSystemError();
    }
    return read;
}
