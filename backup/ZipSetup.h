#pragma once
// The copy run's two ZIP component objects, their set-up before a folder
// pair, and their event handlers: XceedZip1 writes the archives of many files
// (backup archives and the zipped backup folder), XceedZipSingleFile one
// copied file per archive.
//
// While a zip runs the handlers show its progress on the run's host window,
// keep the window responsive (once a second), pass pause and stop on (a stop
// sets the object's Abort), report skipped files and warnings, collect the
// files that were locked for a second zip from the snapshot, correct stored
// names and attributes, and after a backup delete or re-attribute the source
// files. A source file is deleted only when the archive is complete and,
// where the profile keeps moved files in its backup folder, only when that
// copy succeeded; otherwise it stays where it is. Files the walk reached
// through a folder link are never deleted nor re-attributed.
//
// Every handler traps its own errors: they go to the central error handler
// and the event returns to the component.
#include "core/HookSlots.h"
#include "backup/ZipComponent.h"
#include "settings/StringCollection.h"

#include <QSet>
#include <QString>
#include <functional>

// What the handlers keep between events.
struct ZipHandlerState {
    // 0 before the first status, 1 compressing, 3 writing the directory,
    // 4 checking the archive, 5 finalising, 6 deleting or re-attributing the
    // source files.
    int ZipPhase = 0;
    int ZipPhaseCount = 0;        // files handled in phase 6
    int ZipFilesTotal = 0;
    int ZipPreprocessedCount = 0; // across the zips of one profile run
    CStringCollection ZipLockedFiles; // source paths skipped because they were locked
    // Folders (full paths ending with "/") that the walk reached through a
    // folder link: their files are archived but stay as they are, neither
    // deleted (nor kept in the backup folder) nor given new attributes.
    QSet<QString> ZipKeptFolders;
};
ZipHandlerState& ZipState();

// True while the locked files are zipped from the snapshot.
bool& ZipShadowCopyPass();
// The snapshot folder's part of a stored full path ("mnt/snap/x/"), which
// the handlers put back to the volume's own part.
QString& ZipShadowCopyPrefix();
// 1 while the backup folder is being zipped.
quint8& ZipBackupFolderRunning();

ZipComponent& XceedZip1();
ZipComponent& XceedZipSingleFile();

// Puts both objects (the single-file one only when the profile zips every
// copied file) into their known state before a folder pair.
void Init_ZipControl();

// The stored full path of a file read from the snapshot, as the original
// file's stored path.
QString ZipStoredNameOutsideSnapshot(const QString& storedName);
// The path of a file of the snapshot as the original file's path.
QString ZipPathOutsideSnapshot(const QString& snapshotPath);

// What other parts of the program supply. Empty hooks have the stand-ins
// named beside them.
struct ZipHandlerHooks {
    // The scheduler's upkeep while the scheduler runs a profile. Empty: none.
    std::function<void()> CheckAndRefresh_Scheduler;
    // The process that holds a file open, as text; the copy run installs
    // the copy's own lookup (CheckLockedFile of FileCopy.h). Empty: a short
    // text from the process list of the system (system/LockedFiles.h).
    std::function<QString(const QString& path)> CheckLockedFile;
};
ZipHandlerHooks& ZipHooks();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kZipHookSlots = ListHookSlots(
    HookSlotOf("CheckAndRefresh_Scheduler", &ZipHandlerHooks::CheckAndRefresh_Scheduler),
    HookSlotOf("CheckLockedFile", &ZipHandlerHooks::CheckLockedFile));
static_assert(ListsEveryMember<ZipHandlerHooks>(kZipHookSlots));

// The handlers of each object; the objects are wired to them.
class XceedZip1Handlers : public ZipEventSink {
public:
    void ZipPreprocessingFile64(ZipComponent& zip, ZipPreprocessingFileEvent& e) override;
    void FileStatus64(ZipComponent& zip, const ZipFileStatusEvent& e) override;
    void GlobalStatus64(ZipComponent& zip, const ZipGlobalStatusEvent& e) override;
    void SkippingFile64(ZipComponent& zip, const ZipSkippingFileEvent& e) override;
    void SkippingFolder(ZipComponent& zip, const QString& folder, int reason) override;
    void Warning(ZipComponent& zip, const QString& fileName, int warning) override;
    void DeletingFile64(ZipComponent& zip, ZipDeletingFileEvent& e) override;
    void ZipContentsStatus(ZipComponent& zip, qint64 filesTotal, qint64 filesRead, int filesPercent) override;
    void WritingZipContentsStatus(ZipComponent& zip, int filesPercent) override;
    void MovingTempFile(ZipComponent& zip, int action, const QString& tempFilename,
                        const QString& actualFilename) override;
    void MovingTempFileStatus(ZipComponent& zip, int bytesPercent) override;
    void ProcessCompleted64(ZipComponent& zip, const ZipProcessCompletedEvent& e) override;
};

class XceedZipSingleFileHandlers : public ZipEventSink {
public:
    void ZipPreprocessingFile64(ZipComponent& zip, ZipPreprocessingFileEvent& e) override;
    void FileStatus64(ZipComponent& zip, const ZipFileStatusEvent& e) override;
    void SkippingFile64(ZipComponent& zip, const ZipSkippingFileEvent& e) override;
    void SkippingFolder(ZipComponent& zip, const QString& folder, int reason) override;
    void MovingTempFile(ZipComponent& zip, int action, const QString& tempFilename,
                        const QString& actualFilename) override;
    void MovingTempFileStatus(ZipComponent& zip, int bytesPercent) override;
};

// The single-file archive's method number for the profile's
// "ZipDestFileCompressType" (a list of its own: 4 gives Deflate).
int SingleFileZipMethod(int compressType);

// One line of the ZIP steps to the run log and the profile log; an error
// line also goes to the error log.
void ZipLogLine(const QString& text, bool error);

// The method number itself when this installation can write it (with the
// password), else Deflate (8), with a line in the logs.
int WritableZipMethod(int method, const QString& password);

// Makes the object write through a temporary file in the folder: its
// placeholders are expanded (the caller's variable receives the result) and
// the folder is created when missing. 0 success, 1 the folder could not be
// created (the error line is written).
int CreateZipTempFolder(QString& folder, ZipComponent& zip);
