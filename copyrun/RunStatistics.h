#pragma once
// What a copy run, a copy preview and the processing of a preview count: per
// side of the folder pairs (0 the source side, 1 the target side) the files
// and folders created, replaced, deleted, filtered and backed up, errors and
// bytes, and per profile the conflicts and hard links. Every counter is 64
// bits wide. The record has a run section, cleared once when a run starts,
// and a profile section, cleared before every profile; between runs the last
// values stay readable.
//
// Report_AddInfoStatistik counts one action by its report action code.
// After every profile Report_SaveInfoStatistik adds the profile's counters to
// the run totals and writes the profile's summary lines; at the end of a run
// of several profiles Report_SaveInfoStatistikAllProfiles writes the run's.
// Conflicts are counted by the profile log (profiles/ProfileLog.h) whether or
// not the profile logs its actions.
#include "copyrun/FolderPair.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

struct ProfileRecord;
struct RunContext;

using SideCounter = std::array<qint64, 2>;

struct RunTotals {
    SideCounter RunBytesCopied{};
    qint64 RunFilesCopied = 0;
    qint64 RunFilesCreated = 0;     // of profiles that do not zip their data
    qint64 RunFilesCompressed = 0;  // of profiles that zip their data
    qint64 RunFilesDeleted = 0;
    qint64 RunFilesBackedUp = 0;
    qint64 RunFileConflicts = 0;
    qint64 RunFileStructureConflicts = 0;
    qint64 RunHardLinks = 0;
    qint64 RunFoldersCreated = 0;
    qint64 RunFoldersDeleted = 0;
    qint64 RunFolderStructureConflicts = 0;
    qint64 RunErrors = 0;
};

struct RunSection {
    double RunStart = 0;          // date value
    qint32 ProfilesStarted = 0;
    qint32 ProfilesPlanned = 0;
    RunTotals Totals;
};

struct RunStatistics {
    RunSection Run;

    // ---- the profile section ----
    QString ProfileName;
    double ProfileStart = 0;      // date values; 0 while not set
    double ProfileEnd = 0;
    double PairStart = 0;
    int CopyModeClass = 0;        // CopyModeClassValue (copyrun/RunContext.h)
    FolderPairs Pairs;
    int CurrentPair = 0;
    bool ReferenceListEmpty = false;
    int ReportMaxLevel = 0;

    SideCounter BytesCopied{};
    SideCounter FilesOverwritten{};
    SideCounter FilesCreated{};
    SideCounter FilesDeleted{};
    SideCounter FilesFiltered{};
    SideCounter FilesBackedUp{};
    qint64 FileConflicts = 0;
    qint64 FileStructureConflicts = 0;
    qint64 HardLinksCreated = 0;
    SideCounter FoldersCreated{};
    SideCounter FoldersDeleted{};
    SideCounter FoldersFiltered{};
    qint64 FolderStructureConflicts = 0;
    SideCounter SideErrors{};
    qint64 ProfileErrorCount = 0;
    // Files a stop of the run left as they were (no error of the profile).
    qint64 FilesLeftByStop = 0;

    // ---- the folder pair's progress, as the progress panel shows it ----
    qint64 FolderPairBytesTotal = 0; // bytes of the pair, counted before its walk
    qint64 PairSizeDivisor = 0;      // 1,024 or 1,048,576: the unit of the pair's total
    QString PairTotalText;           // the total, formatted with its unit
    qint64 BytesVisited = 0;         // bytes of the files the walk has met in the pair
    qint64 ItemsVisited = 0;         // the pair's items handled
    qint64 ItemsTotal = 0;           // and planned
    // ---- end of the folder pair's progress ----
};

RunStatistics& CurrentRunStatistics();

// The folder-pair table of the current profile (part of the profile's run
// statistics).
FolderPairs& CurrentFolderPairs();

// Clears the run section (and sets RunStart to now), or the profile section,
// of the run's statistics.
void ClearRunSection(RunStatistics& statistics);
void ClearProfileSection(RunStatistics& statistics);

// Counts one action on a side into the run's statistics by its report action code: 7 replaced file,
// 2, 21 and 24 created files, 6 deleted file, 9 filtered file, 27 backed-up
// files (size is their number), 4 created folder, 3 deleted folder,
// 10 filtered folder, 13, 14 and 23 errors (errorCount of them). Other codes
// count nothing. In the reverse pass of a two-way pair the side is swapped,
// so counts stay with the profile's own source and target (the run's context
// tells the pass).
void Report_AddInfoStatistik(RunStatistics& statistics, const RunContext& run, int side, int action, qint64 size,
                             qint64 errorCount);

// The profile's summary lines, as Report_SaveInfoStatistik writes them.
QStringList ProfileSummaryLines(const RunStatistics& s, bool zipData, bool* changesMade = nullptr);
// The run's summary lines, as Report_SaveInfoStatistikAllProfiles writes them.
QStringList RunSummaryLines(const RunTotals& totals);
// Adds the profile's counters to the run totals.
void AddProfileToRunTotals(const RunStatistics& s, bool zipData, RunTotals& totals);

// Adds the counters of the profile being run to the run totals and writes its
// summary to the program log and the profile's log; a summary that tells of
// changes marks the run's context (ChangesMade).
void Report_SaveInfoStatistik(RunStatistics& statistics, RunContext& run, const ProfileRecord& profile);

// Whether a profile of the current scheduler task counted an action (copied,
// created, deleted or backed-up files, conflicts, hard links). Set with the
// profile's own change flag; only the scheduler clears it (before a task's
// copy run and after the task's mail), never the per-profile reset or the
// profile's own mail.
bool& RunHadChanges();
// Writes the run's summary, from its statistics, to the program log.
void Report_SaveInfoStatistikAllProfiles(const RunStatistics& statistics);
// Logs the free space of every drive the profile's folder pairs use, each
// drive once.
void Show_FreeDiskspaceInfo();
