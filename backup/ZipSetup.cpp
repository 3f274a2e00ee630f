/*
 * Sets up two shared ZIP objects, one reached through XceedZip1 and one through
 * XceedZipSingleFile, and handles the events they raise while compressing. Init_ZipControl loads
 * them with defaults and profile settings, after which their event handlers drive the display, the
 * logs, the run statistics and the handling of source files. The handlers share one ZipState,
 * whose ZipPhase rises from preparation through checking and finalising to source cleanup, so each
 * stage is announced on entry. Files found locked while a shadow copy is active are collected
 * there instead of being reported. Pausing and stopping also run through the handlers, which poll
 * the run state.
 */
#include "backup/ZipSetup.h"

#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/CopyState.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunStatistics.h"
#include "filesystem/Folders.h"
#include "settings/NumberFormat.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "platform/FileAttributes.h"
#include "profiles/CurrentProfile.h"
#include "profiles/Placeholders.h"
#include "settings/Log.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/LockedFiles.h"
#include "system/WindowSideCalls.h"

#include <algorithm>

namespace {

// Form name passed along with every error report made here, so reports from the handlers and from
// the setup functions carry the same origin.
const QString kForm = QStringLiteral("frmKV");

// Warnings the handlers leave without a trace.
constexpr int kSilentWarnings[] = {320, 324};

// Dark green, as a blue-green-red value.
constexpr int kLockingProcessColor = 32768;

// The static outlives every call, which matters because XceedZip1 keeps only a raw pointer to it
// in Events.
XceedZip1Handlers& handlers1()
{
    static XceedZip1Handlers h;
    return h;
}

XceedZipSingleFileHandlers& handlersSingle()
{
    static XceedZipSingleFileHandlers h;
    return h;
}

// A display refresh is due once a second; the caller updates the display,
// then lets pending window events run.
bool refreshDue()
{
    ProgressTimes& t = SharedProgressTimes();
    const qint64 now = ProgressClockMs();
    // The due time is shared, so a refresh by one handler also delays the others. With
    // NextProgressTime at 5000, a call at 4999 returns false; a call at 5000 returns true and
    // moves the due time to 6000. Ask only when ready to refresh, because a true answer uses up
    // the slot.
    if (now < t.NextProgressTime)
        return false;
    t.NextProgressTime = now + 1000;
    return true;
}

// Runs only when the program was started by the scheduler and the hook is set. An unset hook is
// simply skipped.
void schedulerUpkeep()
{
    if (Mode().Start == StartMode::Scheduler && ZipHooks().CheckAndRefresh_Scheduler)
        ZipHooks().CheckAndRefresh_Scheduler();
}

// A stop makes the object stop its zip; a pause waits here.
void runStateCheck(ZipComponent& zip)
{
    // Values above 1 set Abort on the object that raised the event; exactly 1 blocks in Pause()
    // until it returns. Handlers call this after their display work, so the window is up to date
    // before a pause begins.
    if (RunState() > 1)
        zip.Abort = true;
    else if (RunState() == 1)
        Pause();
}

// Does nothing when there is no host form, so handlers can call it in runs without a window.
void setInfo(int index, const QString& text)
{
    if (RunHost* host = RunHostForm())
        host->SetVorgangInfo(index, text);
}

void setBar(int index, int value)
{
    if (RunHost* host = RunHostForm())
        host->SetFortschritt(index, value, QString());
}

// Whole percent, rounded down and clamped to 0..100: 3 of 8 gives 300 / 8 = 37. A whole of zero or
// less yields 0 instead of dividing, and a part larger than the whole stays at 100.
int percentOf(qint64 part, qint64 whole) { return whole > 0 ? int(std::clamp<qint64>(part * 100 / whole, 0, 100)) : 0; }

// Describes who holds a file. An installed hook replaces the lookup completely; otherwise the
// first three entries of the process list are used. With entries "1234", "a" and "b" the result is
// "a (b, PID 1234)". Fewer than three entries give the joined error text if the lookup failed,
// else an empty string.
QString lockingProcessText(const QString& path)
{
    if (ZipHooks().CheckLockedFile)
        return ZipHooks().CheckLockedFile(path);
    QStringList process, error;
    bool failed = false;
    if (GetLockedProcessInfo(path, process, error, failed) == 0 || process.size() < 3)
        return failed && !error.isEmpty() ? error.join(QStringLiteral(" - ")) : QString();
    return process[1] + QStringLiteral(" (") + process[2] + QStringLiteral(", PID ") + process[0] + u')';
}

// A counter text for the minimised window: "2/3  1/4".
QString runCounterText()
{
    const CopyEngineState& s = CopyState();
    QString text;
    // The profile part appears only when several profiles run, while the pair part appears from
    // one pair on. PairIndex counts from zero and is raised by one for display, whereas ProfileNo
    // is shown as it is. Both parts can be absent, leaving an empty text that callers must expect.
    if (s.ProfileCount >= 2)
        text = QString::number(s.ProfileNo) + u'/' + QString::number(s.ProfileCount);
    if (s.PairCount >= 1) {
        if (!text.isEmpty())
            text += QStringLiteral("  ");
        text += QString::number(s.PairIndex + 1) + u'/' + QString::number(s.PairCount);
    }
    return text;
}

// Enters a phase and announces it once: as long as ZipPhase already holds the value, the repeated
// status events of that phase add no further log lines. The phase is stored last, after display
// and log have been served.
void showPhase(int phase, const QString& text)
{
    ZipHandlerState& z = ZipState();
    if (z.ZipPhase == phase)
        return;
    Vorgang_ShowAktionInfo(text, QString(), QString(), QString());
    ZipLogLine(text, false);
    z.ZipPhase = phase;
}

// Common end of the handlers' catch blocks. The exception becomes an error report with the event's
// values attached and is not passed on into the ZIP object.
void trapped(const QString& handler, const std::exception& e, const QVariantList& values)
{
    Fehlerbehandlung(handler, kForm, 0, AppErrorFromException(e, handler), values);
}

// Counts the error-message file of a skipped or failed source file.
void countErrorFile() { Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), 0, 13, 0, 1); }

// Alters only the attributes stored in the archive entry; the source file itself is not touched
// here.
void changeStoredAttributes(ZipPreprocessingFileEvent& e)
{
    const ProfileRecord& p = CurrentProfile();
    // Bits are set first and cleared afterwards, so a bit present in both masks ends up cleared.
    // With attributes 0x20, set mask 0x01 and delete mask 0x20 the entry gets 0x01.
    if (p.ChangeDestFileAttr)
        e.Attributes = (e.Attributes | quint32(p.ChangeDestFileAttrSet)) & ~quint32(p.ChangeDestFileAttrDel);
}

// Writes the message to the ZIP messages and as an error line. It does not count the error;
// callers pair it with countErrorFile where the skip should show in the statistics.
void skippedFileText(ZipComponent& zip, const QString& name, int reason)
{
    const QString text = TL(2281, QStringLiteral("Die Datei '%1' konnte nicht komprimiert werden: %2"), name,
                            QString::number(reason) + QStringLiteral(" - ")
                                + zip.GetErrorDescription(ZipTextSkipReason, reason));
    LogZipMessages(text);
    ZipLogLine(text, true);
}

void skippedFolderText(ZipComponent& zip, const QString& folder, int reason)
{
    const QString text = TL(8656, QStringLiteral("Der Ordner '%1' wird nicht komprimiert: %2"), folder,
                            zip.GetErrorDescription(ZipTextSkipReason, reason));
    LogZipMessages(text);
    ZipLogLine(text, true);
}

// A folder left out of the archive: one error line, one error.
void skippedFolder(ZipComponent& zip, const QString& folder, int reason)
{
    skippedFolderText(zip, folder, reason);
    countErrorFile();
}

void lockingProcessLine(const QString& path)
{
    int color = kLockingProcessColor;
    bool bold = true;
    LogProtokoll(TL(6217, QStringLiteral("Quelldatei - %1"), lockingProcessText(path)), false, &color, &bold, true,
                 ProfileLogPlain);
}

void movingTempFileInfo(const QString& tempFilename, const QString& actualFilename)
{
    Vorgang_ShowAktionInfo(TL(3150, QStringLiteral("Die temporäre ZIP-Datei wird in das Ziel verschoben...")),
                           tempFilename, actualFilename, QString());
}

} // namespace

// One state for the handlers of both ZIP objects. Phase, counters and the list of locked files
// therefore carry over from one event to the next, and from one object to the other.
ZipHandlerState& ZipState()
{
    static ZipHandlerState state;
    return state;
}

// Set while files are being read from the snapshot. The XceedZip1 handlers then translate snapshot
// paths for names and messages, stop collecting locked files and leave the source files alone.
bool& ZipShadowCopyPass()
{
    static bool pass = false;
    return pass;
}

QString& ZipShadowCopyPrefix()
{
    static QString prefix;
    return prefix;
}

quint8& ZipBackupFolderRunning()
{
    static quint8 running = 0;
    return running;
}

ZipHandlerHooks& ZipHooks()
{
    static ZipHandlerHooks hooks;
    return hooks;
}

// Built on first use with Events already set, so no caller can get the object without its
// handlers. Later calls return the same instance, and settings made through the reference persist
// until they are overwritten.
ZipComponent& XceedZip1()
{
    static ZipComponent zip = [] {
        ZipComponent z;
        z.Events = &handlers1();
        return z;
    }();
    return zip;
}

ZipComponent& XceedZipSingleFile()
{
    static ZipComponent zip = [] {
        ZipComponent z;
        z.Events = &handlersSingle();
        return z;
    }();
    return zip;
}

// Errors go to the profile log and also to the error log; other lines go to the profile log only.
void ZipLogLine(const QString& text, bool error)
{
    LogProtokoll(text, error, nullptr, nullptr, true, error ? ProfileLogError : ProfileLogPlain);
    if (error)
        LogFehler(text);
}

// Falls back to method 8, Deflate, when this system cannot write the requested method. The
// password takes part in the check, so it has to be known before this is called. The fallback is
// logged as a plain line, not as an error.
int WritableZipMethod(int method, const QString& password)
{
    if (ZipComponent::CanWriteMethod(method, password))
        return method;
    ZipLogLine(TL(8019, QStringLiteral("Die Komprimierungsmethode %1 kann auf diesem System nicht geschrieben werden; "
                                    "es wird Deflate verwendet."),
                  method),
               false);
    return 8;
}

// Maps the profile's compression type to a method number. Types without a case of their own, such
// as 4 or 5, get 8, which is Deflate.
int SingleFileZipMethod(int compressType)
{
    switch (compressType) {
    case 1: return 9;
    case 2: return 18;
    case 3: return 14;
    case 6: return 0;
    default: return 8;
    }
}

QString ZipStoredNameOutsideSnapshot(const QString& storedName)
{
    const QString& prefix = ZipShadowCopyPrefix();
    // Names that do not begin with the snapshot prefix pass through unchanged, as does every name
    // while the prefix is empty. The comparison is case-sensitive.
    if (prefix.isEmpty() || !storedName.startsWith(prefix))
        return storedName;
    QString root = xWithBackslash(CopyState().ShadowCopyVolumeRoot).mid(1);
    return root + storedName.mid(prefix.size());
}

QString ZipPathOutsideSnapshot(const QString& snapshotPath)
{
    const CopyEngineState& s = CopyState();
    if (s.ShadowCopyDevicePath.isEmpty())
        return snapshotPath;
    // The closing backslash keeps one device from matching another with a longer number:
    // "...ShadowCopy3\" is no prefix of "...ShadowCopy31\a.txt". With volume root "D:", the path
    // "...ShadowCopy3\a\b.txt" becomes "D:\a\b.txt".
    const QString device = xWithBackslash(s.ShadowCopyDevicePath);
    if (!snapshotPath.startsWith(device))
        return snapshotPath;
    return xWithBackslash(s.ShadowCopyVolumeRoot) + snapshotPath.mid(device.size());
}

// Resets the objects before a run, since they are shared and would otherwise keep file lists,
// passwords and paths from the previous one. Of the handler state only ZipKeptFolders is cleared
// here; phase and counters stay as they are.
void Init_ZipControl()
{
    // Tells the error report which block was running when an exception came; raise it along with
    // any new block.
    int step = 0;
    try {
        const ProfileRecord& p = CurrentProfile();
        ProgramOptions& o = Options();
        ZipComponent& z = XceedZip1();
        step = 1;
        z.ReplaceExistingEntries = true;
        z.ProcessSubfolders = false;
        // The walk hands over the folders it went into: a folder link only
        // where the profile enters such links.
        z.EnterFolderLinks = !p.FilterNTFSjunctionPoints;
        z.PreservePaths = true;
        z.BasePath.clear();
        z.ExtraHeaders = 43;
        z.DeleteZippedFiles = false;
        z.UseTempFile = false;
        z.TempFolder.clear();
        step = 2;
        // Must follow the lines that switch the temp file off and clear the folder, because
        // CreateZipTempFolder turns both on again.
        if (o.UseZipSourceFile)
            CreateZipTempFolder(o.TempFolder, z);
        step = 3;
        z.ZipFilename.clear();
        z.CompressionLevel = 6;
        z.EncryptionPassword.clear();
        z.StoreFileTimes = true;
        z.SpanningMode = 0;
        z.SplitSize = 0;
        z.FilesToProcess.clear();
        z.FilesToExclude.clear();
        ZipState().ZipKeptFolders.clear();
        // Without single-file archives the second object is not needed, so its settings stay
        // untouched from here on.
        if (!p.ZipDestFile)
            return;

        ZipComponent& s = XceedZipSingleFile();
        step = 4;
        s.ReplaceExistingEntries = true;
        s.ProcessSubfolders = false;
        // Taken over from the first object, which therefore has to be set up before this one.
        s.EnterFolderLinks = z.EnterFolderLinks;
        s.PreservePaths = false;
        s.BasePath.clear();
        s.ExtraHeaders = 43;
        s.DeleteZippedFiles = p.DeleteSourceData;
        s.UseTempFile = false;
        s.TempFolder.clear();
        step = 5;
        if (o.UseZipSourceFile)
            CreateZipTempFolder(o.TempFolder, s);
        step = 6;
        s.ZipFilename.clear();
        s.CompressionLevel = 6;
        s.StoreFileTimes = true;
        s.SpanningMode = 0;
        s.SplitSize = 0;
        s.FilesToProcess.clear();
        s.FilesToExclude.clear();
        s.EncryptionMethod = 0;
        s.EncryptionPassword.clear();
        step = 7;
        // Encryption needs both a password and a mode other than 0. The profile counts modes from
        // 1 and the object from 0, so mode 1 becomes method 0 and mode 2 becomes method 1.
        if (!p.ZipDestFilePW.isEmpty() && p.ZipDestFileCryptMode != 0) {
            s.EncryptionMethod = p.ZipDestFileCryptMode - 1;
            s.EncryptionPassword = p.ZipDestFilePW;
        }
        step = 8;
        s.CompressionLevel = p.ZipDestFileCompressMode;
        step = 9;
        // Comes after the password assignment, because whether a method can be written is checked
        // together with that password.
        s.CompressionMethod = WritableZipMethod(SingleFileZipMethod(p.ZipDestFileCompressType), s.EncryptionPassword);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Init_ZipControl"), kForm, step,
                         AppErrorFromException(e, QStringLiteral("Init_ZipControl")));
    }
}

// ---- XceedZip1 ----

void XceedZip1Handlers::ZipPreprocessingFile64(ZipComponent& zip, ZipPreprocessingFileEvent& e)
{
    try {
        ZipHandlerState& z = ZipState();
        if (z.ZipPreprocessedCount == 0)
            Vorgang_ShowAktionInfo(TL(3259, QStringLiteral("Liste der zu komprimierenden Dateien wird erstellt...")),
                                   QString(), QString(), QString());
        // Excluded files are counted too, since the increment comes before the test of e.Excluded.
        ++z.ZipPreprocessedCount;
        if (refreshDue()) {
            setInfo(12, QString::number(z.ZipPreprocessedCount));
            Show_Fortschritt_Dauer_All();
            ProcessPendingEvents();
        }
        schedulerUpkeep();
        runStateCheck(zip);
        if (e.Excluded)
            return;
        const ProfileRecord& p = CurrentProfile();
        // Files read from the snapshot would otherwise be stored under the snapshot's path. The
        // name is rewritten only in that pass, for archives not made per file and with path type
        // 0.
        if (ZipShadowCopyPass() && !p.ZipDestFile && p.ZipStoreFilePathType == 0)
            e.FileName = ZipStoredNameOutsideSnapshot(e.FileName);
        changeStoredAttributes(e);
    } catch (const std::exception& ex) {
        trapped(QStringLiteral("XceedZip1_ZipPreprocessingFile64"), ex, {e.FileName, e.SourceFilename, e.Attributes});
    }
}

void XceedZip1Handlers::FileStatus64(ZipComponent& zip, const ZipFileStatusEvent& e)
{
    try {
        const ZipHandlerState& z = ZipState();
        if (e.BytesPercent == 0 && z.ZipPhase < 2)
            setInfo(10, e.FileName);
        // Finished files are logged only from phase 4 on, that is, once the check of the archive's
        // contents has begun. Completions reported in earlier phases leave no line.
        if (e.FileCompleted && z.ZipPhase > 3) {
            const ProfileRecord& p = CurrentProfile();
            if (p.LogActions && p.LogActionCopy)
                LogProfil(ProfileLogZipped, e.FileName);
            if (p.LogCopiedFilesDaily)
                EngineLogCopiedFile(e.FileName, zip.ZipFilename, e.Size);
        }
    } catch (const std::exception& ex) {
        trapped(QStringLiteral("XceedZip1_FileStatus64"), ex, {e.FileName, e.BytesPercent, e.FileCompleted});
    }
}

void XceedZip1Handlers::GlobalStatus64(ZipComponent& zip, const ZipGlobalStatusEvent& e)
{
    try {
        ZipHandlerState& z = ZipState();
        // The first status event opens phase 1 and records the number of files.
        if (z.ZipPhase < 1) {
            z.ZipPhase = 1;
            z.ZipFilesTotal = int(e.FilesTotal);
        }
        // The first global status after the contents check marks the start of finalising. While
        // phase 5 lasts, the total is refreshed with each event; DeletingFile64 later uses it as
        // the whole for its percentages.
        if (z.ZipPhase == 4) {
            z.ZipPhase = 5;
            const QString text = TL(3198, QStringLiteral("ZIP-Datei wird finalisiert..."));
            Vorgang_ShowAktionInfo(text, QString(), QString(), QString());
            ZipLogLine(text, false);
        }
        if (z.ZipPhase == 5)
            z.ZipFilesTotal = int(e.FilesTotal);
        RunHost* host = RunHostForm();
        // The host is tested first, so without a window the shared refresh slot is not used up.
        if (host && refreshDue()) {
            if (host->MainWindowMinimized()) {
                const QString counter = runCounterText();
                const QString percent = QString::number(e.BytesPercent) + u'%';
                const QString caption = counter.isEmpty() ? percent : counter + QStringLiteral("  ") + percent;
                host->SetProgressCaption(caption);
                SetTrayTooltip(caption);
            } else {
                // Phase 1 drives the first bar and the file counter; later phases move the second
                // bar. Skipped files count as done, so 3 processed and 1 skipped of 10 show "4 /
                // 10".
                if (z.ZipPhase == 1) {
                    setBar(0, e.BytesPercent);
                    setInfo(16, QString::number(e.FilesProcessed + e.FilesSkipped) + QStringLiteral(" / ")
                                    + QString::number(e.FilesTotal));
                } else {
                    setBar(1, e.BytesPercent);
                }
                Show_Fortschritt_Dauer_All();
            }
            ProcessPendingEvents();
        }
        schedulerUpkeep();
        runStateCheck(zip);
    } catch (const std::exception& ex) {
        trapped(QStringLiteral("XceedZip1_GlobalStatus64"), ex, {e.FilesTotal, e.FilesProcessed, e.BytesPercent});
    }
}

void XceedZip1Handlers::ZipContentsStatus(ZipComponent& zip, qint64 filesTotal, qint64 filesRead, int filesPercent)
{
    (void)filesTotal, (void)filesRead;
    // Phase 4 is also the signal on which GlobalStatus64 switches to finalising, and it opens the
    // logging of finished files in FileStatus64.
    showPhase(4, TL(6111, QStringLiteral("Der Inhalt der ZIP-Datei wird überprüft...")));
    if (refreshDue()) {
        setBar(1, filesPercent);
        Show_Fortschritt_Dauer_All();
        ProcessPendingEvents();
    }
    runStateCheck(zip);
}

void XceedZip1Handlers::WritingZipContentsStatus(ZipComponent& zip, int filesPercent)
{
    showPhase(3, TL(6110, QStringLiteral("Das Inhaltsverzeichnis der ZIP-Datei wird erstellt...")));
    if (refreshDue()) {
        setBar(1, filesPercent);
        Show_Fortschritt_Dauer_All();
        ProcessPendingEvents();
    }
    runStateCheck(zip);
}

void XceedZip1Handlers::SkippingFile64(ZipComponent& zip, const ZipSkippingFileEvent& e)
{
    try {
        // Reasons below 13 are passed over silently: no line and no error count.
        if (e.Reason < 13)
            return;
        const QString path = e.FilenameOnDisk;
        const bool locked = e.Reason == ZipSkipReason::Locked || e.Reason == ZipSkipReason::CannotOpen;
        // With an active shadow copy a file that is locked or cannot be opened is not yet a
        // failure. It is noted in ZipLockedFiles without a message or error count. In the snapshot
        // pass itself the same reason is reported, because this branch no longer applies.
        if (!ZipShadowCopyPass() && locked && CopyState().ShadowCopyActive) {
            ZipState().ZipLockedFiles.Add(path);
            return;
        }
        // Messages name the original path rather than the snapshot device, which would mean little
        // to a reader of the log.
        skippedFileText(zip, ZipShadowCopyPass() ? ZipPathOutsideSnapshot(path) : path, e.Reason);
        countErrorFile();
        if (ZipShadowCopyPass())
            return;
        if (CurrentProfile().FindBlockingProcess && e.Reason == ZipSkipReason::Locked)
            lockingProcessLine(path);
    } catch (const std::exception& ex) {
        trapped(QStringLiteral("XceedZip1_SkippingFile64"), ex, {e.FilenameOnDisk, e.Reason});
    }
}

void XceedZip1Handlers::SkippingFolder(ZipComponent& zip, const QString& folder, int reason)
{
    try {
        skippedFolder(zip, folder, reason);
    } catch (const std::exception& ex) {
        trapped(QStringLiteral("XceedZip1_SkippingFolder"), ex, {folder, reason});
    }
}

void XceedZip1Handlers::Warning(ZipComponent& zip, const QString& fileName, int warning)
{
    if (std::find(std::begin(kSilentWarnings), std::end(kSilentWarnings), warning) != std::end(kSilentWarnings))
        return;
    const QString text = TL(2282, QStringLiteral("Beim Komprimieren der Datei '%1' ist eine Warnung aufgetreten: %2"),
                            fileName,
                            QString::number(warning) + QStringLiteral(" - ")
                                + zip.GetErrorDescription(ZipTextWarning, warning));
    LogZipMessages(text);
    ZipLogLine(text, false);
}

// Decides for each source file whether the object may delete it: DoNotDelete keeps the file,
// leaving it unset permits deletion. The order of the tests matters, as the snapshot and the
// folders reached through links must be ruled out before the profile's delete option is looked at.
void XceedZip1Handlers::DeletingFile64(ZipComponent& zip, ZipDeletingFileEvent& e)
{
    try {
        // Files of the snapshot are neither deleted nor changed; the
        // originals stay, another program holds them.
        if (ZipShadowCopyPass()) {
            e.DoNotDelete = true;
            return;
        }
        const QString path = e.FileName;
        if (ZipBackupFolderRunning() == 1) {
            // A read-only file would resist deletion, so its attributes are reset first. The
            // profile's options further down do not apply while this value is 1.
            if (e.Attributes & Win32Attr::ReadOnly)
                WriteWin32Attributes(path, Win32Attr::Normal);
            return;
        }
        const ProfileRecord& p = CurrentProfile();
        ZipHandlerState& z = ZipState();
        // What was reached through a link is only read.
        if (!z.ZipKeptFolders.isEmpty() && z.ZipKeptFolders.contains(path.left(path.lastIndexOf(u'/') + 1))) {
            e.DoNotDelete = true;
            return;
        }
        if (p.DeleteSourceData) {
            // The first file of this stage switches to phase 6, announces it and restarts the
            // counter; the following files only count on.
            if (z.ZipPhase != 6) {
                z.ZipPhase = 6;
                const QString text = TL(3200, QStringLiteral("Lösche Quelldateien..."));
                setInfo(2, text);
                setInfo(10, QString());
                setBar(1, 100);
                ZipLogLine(text, false);
                z.ZipPhaseCount = 0;
            }
            ++z.ZipPhaseCount;
            if (refreshDue()) {
                setBar(0, percentOf(z.ZipPhaseCount, z.ZipFilesTotal));
                setInfo(16, QString::number(z.ZipPhaseCount) + QStringLiteral(" / ") + QString::number(z.ZipFilesTotal));
                Show_Fortschritt_Dauer_All();
                ProcessPendingEvents();
            }
            runStateCheck(zip);
            // In this mode the file goes through EngineDeleteFile before the object's own
            // deletion. An empty error text means success.
            if (p.DataProtectionMode == 2) {
                WriteWin32Attributes(path, Win32Attr::Normal);
                int side = 0;
                int reason = BackupReasonMove;
                const QString error = EngineDeleteFile(path, side, false, reason);
                if (!error.isEmpty()) {
                    // The safety copy failed: the file stays where it is.
                    e.DoNotDelete = true;
                    ZipLogLine(TL(3926, QStringLiteral("Beim Löschen der Quelldatei '%1' trat ein Fehler auf: %2"),
                                  path, error),
                               true);
                    countErrorFile();
                    // Takes the file that stays behind out of the count of deleted files.
                    CurrentRunStatistics().FilesDeleted[0] -= 1;
                }
            }
            return;
        }

        // From here on the profile does not delete sources, so the file is kept whatever happens
        // to its attributes below.
        e.DoNotDelete = true;
        if (!p.ChangeSourceFileAttr)
            return;
        if (z.ZipPhase != 6) {
            z.ZipPhase = 6;
            const QString text = TL(3199, QStringLiteral("Attribute der Quelldateien werden geändert..."));
            Vorgang_ShowAktionInfo(text, QString(), QString(), QString());
            ZipLogLine(text, false);
            setInfo(10, QString());
            z.ZipPhaseCount = 0;
        }
        ++z.ZipPhaseCount;
        if (refreshDue()) {
            setBar(1, percentOf(z.ZipPhaseCount, z.ZipFilesTotal));
            Show_Fortschritt_Dauer_All();
            ProcessPendingEvents();
        }
        runStateCheck(zip);
        quint32 attributes = 0;
        if (!ReadWin32Attributes(MakeLongPath(path), &attributes)) {
            // errno is taken over immediately after the failed call, since the translation and
            // logging that follow could overwrite it.
            SetLastSystemErrorFromErrno(errno);
            ZipLogLine(TL(2909, QStringLiteral("Die Attribute der Datei '%1' konnten nicht ermittelt werden: %2"), path,
                          GetWin32ErrorText(GetLastSystemError())),
                       true);
            countErrorFile();
            return;
        }
        // As with the stored attributes, the delete mask wins: attributes 0x21 with set mask 0x02
        // and delete mask 0x01 become 0x22.
        const quint32 changed = (attributes | quint32(p.ChangeSourceFileAttrSet)) & ~quint32(p.ChangeSourceFileAttrDel);
        if (!WriteWin32Attributes(MakeLongPath(path), changed)) {
            SetLastSystemErrorFromErrno(errno);
            ZipLogLine(TL(2910, QStringLiteral("Die Attribute der Datei '%1' konnten nicht geändert werden: %2"), path,
                          GetWin32ErrorText(GetLastSystemError())),
                       true);
            countErrorFile();
        }
    } catch (const std::exception& ex) {
        trapped(QStringLiteral("XceedZip1_DeletingFile64"), ex,
                {e.FileName, e.Attributes, CurrentProfile().DeleteSourceData, CurrentProfile().ChangeSourceFileAttr,
                 CurrentProfile().DataProtectionMode});
    }
}

void XceedZip1Handlers::MovingTempFile(ZipComponent&, int, const QString& tempFilename, const QString& actualFilename)
{
    ZipLogLine(TL(3152, QStringLiteral("Die temporäre ZIP-Datei '%1' wird in das Ziel verschoben: %2"), tempFilename,
                  actualFilename),
               false);
    movingTempFileInfo(tempFilename, actualFilename);
}

void XceedZip1Handlers::MovingTempFileStatus(ZipComponent&, int bytesPercent) { setBar(1, bytesPercent); }

void XceedZip1Handlers::ProcessCompleted64(ZipComponent& zip, const ZipProcessCompletedEvent& e)
{
    try {
        setBar(0, 100);
        setInfo(16, QString::number(e.FilesTotal) + QStringLiteral(" / ") + QString::number(e.FilesTotal));
        // After a stop only the display is brought to its end; neither summary lines nor
        // statistics are written.
        if (zip.Abort) {
            ProcessPendingEvents();
            return;
        }
        if (e.FilesSkipped > 0)
            ZipLogLine(TL(3247, QStringLiteral("Dateien ausgeschlossen: %1 (%2)"), e.FilesSkipped,
                          FormatSizeAuto(e.BytesSkipped, true)),
                       false);
        // A copy run and a processed preview count only what the archive
        // received.
        const bool copyRun =
            CurrentRun().RunKind == RunKindCopyRun || CurrentRun().RunKind == RunKindPreviewProcessing;
        const QString zippedText = QStringLiteral("Dateien komprimiert: %1 (%2 -> %3)");
        if (e.FilesProcessed > 0) {
            RunStatistics& s = CurrentRunStatistics();
            if (copyRun)
                s.FilesCreated[1] += e.FilesProcessed;
            // The total includes skipped files, so their bytes are taken off: 100 MB in total with
            // 20 MB skipped and 30 MB written is logged as 80 MB -> 30 MB. The larger of the two
            // sizes comes first and is the one added to BytesCopied.
            const qint64 input = e.BytesSkipped > 0 ? e.BytesTotal - e.BytesSkipped : e.BytesTotal;
            const qint64 output = e.BytesOutput;
            const qint64 larger = std::max(input, output);
            const qint64 smaller = std::min(input, output);
            if (copyRun)
                s.BytesCopied[1] += larger;
            ZipLogLine(TL(3246, zippedText, e.FilesProcessed, FormatSizeAuto(larger, true),
                          FormatSizeAuto(smaller, true)),
                       false);
        } else if (ZipState().ZipPhase != 4) {
            // A run that compressed nothing still gets a line with zeros, unless it ended in phase
            // 4, while the contents were being checked.
            ZipLogLine(TL(3246, zippedText, 0, 0, 0), false);
        }
        ProcessPendingEvents();
    } catch (const std::exception& ex) {
        trapped(QStringLiteral("XceedZip1_ProcessCompleted64"), ex, {e.FilesProcessed, e.FilesSkipped, e.Result});
    }
}

// ---- XceedZipSingleFile ----

void XceedZipSingleFileHandlers::ZipPreprocessingFile64(ZipComponent&, ZipPreprocessingFileEvent& e)
{
    changeStoredAttributes(e);
}

void XceedZipSingleFileHandlers::FileStatus64(ZipComponent& zip, const ZipFileStatusEvent& e)
{
    // Unlike in the XceedZip1 handlers, the scheduler upkeep sits inside the refresh and so runs
    // at most once a second. The run state is still checked on each event, so a stop does not wait
    // for the next refresh.
    if (refreshDue()) {
        setBar(1, e.BytesPercent);
        Show_Fortschritt_Dauer_All();
        schedulerUpkeep();
        ProcessPendingEvents();
    }
    runStateCheck(zip);
}

void XceedZipSingleFileHandlers::SkippingFile64(ZipComponent& zip, const ZipSkippingFileEvent& e)
{
    try {
        if (e.Reason < 13)
            return;
        const QString path = e.FilenameOnDisk;
        // Only a locked file is set aside for the shadow copy here; one that cannot be opened for
        // another reason is reported at once.
        if (e.Reason == ZipSkipReason::Locked && CopyState().ShadowCopyActive) {
            ZipState().ZipLockedFiles.Add(path);
            return;
        }
        skippedFileText(zip, path, e.Reason);
        // Reasons from 100 upwards are logged but not added to the error count.
        if (e.Reason < 100)
            countErrorFile();
        if (CurrentProfile().FindBlockingProcess && e.Reason == ZipSkipReason::Locked)
            lockingProcessLine(path);
    } catch (const std::exception& ex) {
        trapped(QStringLiteral("XceedZipSingleFile_SkippingFile64"), ex, {e.FilenameOnDisk, e.Reason});
    }
}

void XceedZipSingleFileHandlers::SkippingFolder(ZipComponent& zip, const QString& folder, int reason)
{
    try {
        skippedFolder(zip, folder, reason);
    } catch (const std::exception& ex) {
        trapped(QStringLiteral("XceedZipSingleFile_SkippingFolder"), ex, {folder, reason});
    }
}

void XceedZipSingleFileHandlers::MovingTempFile(ZipComponent&, int, const QString& tempFilename,
                                                const QString& actualFilename)
{
    movingTempFileInfo(tempFilename, actualFilename);
}

void XceedZipSingleFileHandlers::MovingTempFileStatus(ZipComponent&, int bytesPercent) { setBar(1, bytesPercent); }

// Switches the object to a temp file and makes sure its folder exists. Returns 1 only when the
// folder could not be created; an exception is reported and also ends in 0.
int CreateZipTempFolder(QString& folder, ZipComponent& zip)
{
    try {
        zip.UseTempFile = true;
        // The caller's string is replaced by its expanded form. Init_ZipControl passes the option
        // itself, so its second call already starts from the expanded path.
        folder = ReplaceSystemvariablen(folder, true);
        zip.TempFolder = folder;
        const QString readBack = zip.TempFolder;
        // An existing folder is used as it is; creation is tried only when it is absent.
        if (!xExistFolder_W(readBack)) {
            QString error;
            if (xCreatePath_W(readBack, error) == 0) {
                ZipLogLine(TL(2727,
                              QStringLiteral("Beim Erstellen des temporären Ordners '%1' für die ZIP-Datei ist ein "
                                             "Fehler aufgetreten: %2"),
                              readBack, error),
                           true);
                return 1;
            }
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CreateZipTempFolder"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("CreateZipTempFolder")), {folder});
    }
    return 0;
}
