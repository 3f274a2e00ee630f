#pragma once
// One folder level as the copy run's walks read it: every entry but "." and
// ".." with the facts a directory listing gives (attributes, times, size),
// read once when the level is opened, so each entry is judged without
// opening it. Where the pair's read-ahead (TreePrefetch.h) has read the
// folder already, the level is what it read. Names are taken exactly as the system holds them: two names
// that differ only in case are two entries. The temporary and partial files
// of copies (CopyTarget.h) are left out.
//
// Whether an entry of a given path exists is answered in three ways, because
// a walk that deletes what has no counterpart must never take "cannot tell"
// for "not there": only a missing entry or a missing folder on the way counts
// as missing; any other failure of the look-up (permissions, I/O) is unknown.
#include "engine/ArchiveMarkReading.h"
#include "filesystem/FindData.h"
#include "filesystem/TreeWalk.h"

#include <QHash>
#include <QString>
#include <vector>

struct ProfileRecord;
struct RunStatistics;

class FolderListing {
public:
    // Reads the folder (a trailing "/" is allowed), or the one open as
    // folderFd, which stays the caller's (folderFdId: its device and inode,
    // where the caller read them already). Below a pair's root a link in the
    // folder's place is not followed. False, with the last system error set,
    // when it cannot be opened or read to its end. Where the progress count
    // took the folder's files at an estimate, the pair's byte total of the
    // statistics (those of the walk that lists it) takes their sizes.
    bool Open(RunStatistics& statistics, const QString& folderPath, int folderFd = -1,
              const FolderId* folderFdId = nullptr);
    // The folder as the read-ahead read it, and only that: false when it
    // holds none.
    bool OpenPrefetched(const QString& folderPath);

    const std::vector<FindData>& Entries() const { return m_entries; }
    long Error() const { return m_error; }
    // How many temporary and partial files of copies were left out.
    int LeftOut() const { return m_leftOut; }

    // The entry of that exact name, or null.
    const FindData* Find(const QString& name) const;

private:
    std::vector<FindData> m_entries;
    long m_error = 0;
    int m_leftOut = 0;
    FolderId m_prefetchedId;
    mutable QHash<QString, size_t> m_byName; // filled by the first Find
};

// Whether the walk of a copy run of the profile looks at the archive
// mark of what it lists: the archive rule ("CopyFilesWithArchivAttr") or a
// filter rule on attributes.
bool RunUsesArchiveMark(const ProfileRecord& profile);

enum class EntryPresence { Present, Missing, Unknown };

// Looks the entry up (the entry itself, a link not followed) and fills the
// record when it is there.
EntryPresence LookUpEntry(const QString& path, FindData& data);
// The same for the entry `name` (native bytes) in the folder open as dirFd.
EntryPresence LookUpEntryAt(int dirFd, const QByteArray& name, FindData& data);

// Whether a folder is there and can be listed: what a walk verifies of the
// other side before it deletes anything because its counterpart is missing.
// False with the system error number in error.
bool FolderReadable(const QString& folderPath, long& error);
