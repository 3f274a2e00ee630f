#pragma once
// Two read-only walks over a folder tree around a folder pair: the folder
// statistics (files, folders and bytes below a folder, with or without the
// profile's filters) and the test whether any file below a folder carries the
// archive mark and passes the filters.
//
// A folder that is a symbolic link is passed over when the profile's
// "FilterNTFSjunctionPoints" is set and entered otherwise; a link that leads
// back to a folder the walk is already inside (told by device and inode) is
// counted but not entered again, so no link can make a walk go round. The
// statistics keep the run's window alive once a second, hold while the run is
// paused and stop with what they counted when the run is stopped or
// cancelled. A folder that cannot be read counts as empty, without a message.
#include <QString>
#include <QtGlobal>

#include <atomic>

struct ProfileRecord;
struct RunStatistics;

struct FolderStats {
    qint64 FileCount = 0;
    qint64 FolderCount = 0; // folders below the start folder, the start folder not included
    qint64 TotalBytes = 0;

    FolderStats& operator+=(const FolderStats& other)
    {
        FileCount += other.FileCount;
        FolderCount += other.FolderCount;
        TotalBytes += other.TotalBytes;
        return *this;
    }
    friend bool operator==(const FolderStats&, const FolderStats&) = default;
};

// Each walk reads the profile being run and stops or pauses with the run
// state it is given (the run's RunState).
//
// The statistics of the folder for the run's current folder pair (the
// statistics' CurrentPair): with the profile's "DetermineFolderSizeUseFilter"
// through the filters of the side (sideFlag true: the source side), leaving
// out the sub-folders when the pair excludes them; otherwise every entry. One
// trailing separator is ignored.
FolderStats xGetOrdnerStatistik_W(const ProfileRecord& profile, const RunStatistics& statistics,
                                  const std::atomic<int>& state, bool sideFlag, const QString& folder);
// Every entry below the folder.
FolderStats xGetOrdnerStatistik_R_W(const ProfileRecord& profile, const std::atomic<int>& state, const QString& folder);
// The entries the filters of the side keep; level 1 is the start folder.
FolderStats xGetOrdnerStatistik_R_W_mit_Filter(const ProfileRecord& profile, const std::atomic<int>& state,
                                               bool sideFlag, const QString& folder, bool topOnly, int level);

// True when a file below the folder has the archive mark and passes the
// source side's filters. One trailing separator is ignored.
bool CheckForArchivAttribut(const ProfileRecord& profile, const std::atomic<int>& state, const QString& folder);
bool CheckForArchivAttributR(const ProfileRecord& profile, const std::atomic<int>& state, const QString& folder,
                             int level);
