#pragma once
// The copy engine's run values that the per-file copy, the block copy, the
// deletions and the folder counting share, and the hooks through which they
// reach parts of the run that other modules supply (the backup folder, the
// folder filter, the run statistics, the source report grid). The run loop
// sets the folder-pair values before each pair; every value starts empty.
#include "core/HookSlots.h"
#include "settings/StringCollection.h"

#include <QString>
#include <QtGlobal>
#include <functional>

// The per-file progress of a copy: the size, the start (a date value and
// the progress clock, copyrun/ProgressTimes.h) and the next short and full
// display refresh on that clock.
struct CopyProgressValues {
    qint64 Size = 0; // of the file being copied
    double StartTime = 0;
    qint64 NextQuickUpdateMs = 0;
    qint64 NextFullUpdateMs = 0;
    qint64 StartClockMs = 0; // the progress clock at the start
};

struct CopyEngineState {
    // A snapshot of the source volume: the volume's mount point and the
    // folder where the snapshot shows it.
    bool ShadowCopyActive = false;
    QString ShadowCopyVolumeRoot;
    QString ShadowCopyDevicePath;
    // Set by a copy that had to read the source from the snapshot.
    bool UsedShadowCopy = false;
    QString ShadowCopySourcePath;

    CopyProgressValues CopyProgressState;
    int FailedAttempts = 0;        // failed attempts at the current file so far

    // The folder pair being run (its roots are CurrentRun()'s
    // CurrentSourceRoot and CurrentTargetRoot).
    int PairIndex = 0; // from 0
    int PairCount = 0;
    int ProfileNo = 0; // from 1
    int ProfileCount = 0;
    bool PairExcludeSubfolders = false;
    // The pair's target is a backup folder that took over an old
    // generation's data: what it holds is no newer than the last backup.
    bool PairHoldsOldBackupData = false;

    // Source folders a moving run emptied, sorted ascending.
    CStringCollection MovedSourceFolders;
    bool ShutdownQueried = false;
};

CopyEngineState& CopyState();

// The path under which the snapshot of the copy engine's state shows a
// source path; empty when the path is not on the snapshotted volume.
QString ShadowCopyPathOf(const CopyEngineState& copy, const QString& sourcePath);

// What other modules of the run supply. A hook left empty has the stand-in
// named beside it.
struct CopyEngineHooks {
    // Keeps an item in the run's backup folder: path, reason (5 a folder),
    // side; 1 when it is there, 0 with an error text. Empty: nothing can be
    // kept, so every such item fails and stays where it is.
    std::function<int(const QString& path, int reason, int side, QString& errorText)> BackupDaten;
    // The profile's folder rules for a side (true: source); true excludes
    // the folder. Empty: the profile has no folder rules.
    std::function<bool(bool sourceSide, const QString& name, const QString& fullPath, quint32 attributes,
                       int level)>
        FolderExcluded;
    // Counts into the run statistics (side, action code, bytes, count).
    // Empty: nothing is counted.
    std::function<void(int side, int action, qint64 bytes, qint64 count)> AddInfoStatistik;
};

CopyEngineHooks& CopyHooks();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kCopyHookSlots = ListHookSlots(
    HookSlotOf("BackupDaten", &CopyEngineHooks::BackupDaten),
    HookSlotOf("FolderExcluded", &CopyEngineHooks::FolderExcluded),
    HookSlotOf("AddInfoStatistik", &CopyEngineHooks::AddInfoStatistik));
static_assert(ListsEveryMember<CopyEngineHooks>(kCopyHookSlots));

// Why an item is handed over (BackupReason).
enum BackupReasonCode : int {
    BackupReasonOverwrite = 1, // a file about to be overwritten
    BackupReasonDelete = 2,    // a file to be deleted
    BackupReasonFolder = 5,    // a folder
    BackupReasonMove = 14,     // a file copied before the caller moves it
    BackupReasonGeneration = 15, // an old backup generation being removed
};

// The engine's file operations the backups use, installed by the engine
// (InstallCopyEngineOperations, engine/CopyMethods.h) before a run: the copy
// of one file (CopyFileNeu), the deletion of a file or a folder through the
// profile's data protection (DateiLöschen, OrdnerLöschen) and the daily copy
// log's record (Log_DateiKopieren). An operation that is not installed fails
// with an error text; nothing is deleted in its place.
struct CopyEngineOperations {
    std::function<int(const QString& source, const QString& target, QString& errorText, qint64 size,
                      qint32& copyFlags)>
        CopyFile;
    std::function<QString(const QString& path, int& side, bool deleteFile, int& reason)> DeleteFile;
    std::function<QString(QString& path, int& side, bool generation, bool emptyOnly)> DeleteFolder;
    std::function<void(const QString& source, const QString& target, qint64 size)> LogCopiedFile;
};
CopyEngineOperations& EngineOperations();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kEngineOperationSlots = ListHookSlots(
    HookSlotOf("CopyFile", &CopyEngineOperations::CopyFile),
    HookSlotOf("DeleteFile", &CopyEngineOperations::DeleteFile),
    HookSlotOf("DeleteFolder", &CopyEngineOperations::DeleteFolder),
    HookSlotOf("LogCopiedFile", &CopyEngineOperations::LogCopiedFile));
static_assert(ListsEveryMember<CopyEngineOperations>(kEngineOperationSlots));

// The calls of the backups, each through the installed operation.
int EngineCopyFile(const QString& source, const QString& target, QString& errorText, qint64 size,
                   qint32& copyFlags);
QString EngineDeleteFile(const QString& path, int& side, bool deleteFile, int& reason);
QString EngineDeleteFolder(QString& path, int& side, bool generation, bool emptyOnly);
void EngineLogCopiedFile(const QString& source, const QString& target, qint64 size);
