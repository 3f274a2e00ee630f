#include "engine/FileCopy.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "copyrun/CopyDurability.h"
#include "engine/CopyLog.h"
#include "engine/CopyMethods.h"
#include "copyrun/CopyState.h"
#include "engine/CopyTarget.h"
#include "engine/CopyEntry.h"
#include "engine/DeleteItems.h"
#include "filesystem/FindData.h"
#include "copyrun/FileCompare.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/Permissions.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunHooks.h"
#include "core/RunMode.h"
#include "engine/RunFolders.h"
#include "copyrun/RunProgress.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/WalkState.h"
#include "engine/frmKV.h"
#include "engine/ShadowCopy.h"
#include "copyrun/BackupNames.h"
#include "backup/ZipComponent.h"
#include "backup/ZipSetup.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "filesystem/FileTimes.h"
#include "core/LongPath.h"
#include "filesystem/NativeFile.h"
#include "filesystem/PathParts.h"
#include "filesystem/EntryAside.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "settings/GlobalWords.h"
#include "settings/Log.h"
#include "settings/ProgramOptions.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "system/LockedFiles.h"

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("frmKV");
constexpr int kGreen = 32768;
constexpr int kRed = 255;
constexpr int kHeading = 10823373;
constexpr long kSharingViolation = 32;
constexpr long kLockViolation = 33;

bool isLock(long code) { return code == kSharingViolation || code == kLockViolation; }

// Moving by renaming needs source and target on one file system and under
// one mount of it (a link's own, not that of what it leads to): a rename
// never crosses a bind mount, and the move would then copy the file and give
// up its source unverified.
bool sameFileSystem(const QString& source, const QString& target)
{
    struct statx s {};
    struct statx t {};
    const QByteArray sourceName = NativeNameBytes(MakeLongPath(source));
    const QByteArray targetFolder = NativeNameBytes(MakeLongPath(xGetPath(target)));
    if (::statx(AT_FDCWD, sourceName.constData(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_MNT_ID, &s) != 0
        || ::statx(AT_FDCWD, targetFolder.constData(), 0, STATX_INO | STATX_MNT_ID, &t) != 0)
        return false;
    if (s.stx_dev_major != t.stx_dev_major || s.stx_dev_minor != t.stx_dev_minor)
        return false;
    return !(s.stx_mask & t.stx_mask & STATX_MNT_ID) || s.stx_mnt_id == t.stx_mnt_id;
}

void addMovedFolder(CopyEngineState& copy, const QString& sourcePath)
{
    const QString folder = xGetPath(sourcePath);
    CStringCollection& moved = copy.MovedSourceFolders;
    if (!moved.ExistKey(folder))
        moved.Add(folder, folder, 0, std::nullopt, std::nullopt, false, true, 0);
}

// One file of a copy as the steps after it reach it: the entry `name` in
// the folder the record holds (-1: none held, then by its path, which also
// names it in the log).
struct PlacedFile {
    int dir = -1;
    QByteArray name;
    QString path;
    bool Held() const { return dir >= 0; }
    // The name by which a call that takes a path reaches the file through
    // the folder held, whatever another process puts on the folder's path.
    QString Reach() const
    {
        if (!Held())
            return path;
        return QStringLiteral("/proc/self/fd/%1/").arg(dir) + NativeNameText(name);
    }
};

PlacedFile sourceOf(const CopyEntry& entry) { return {entry.SourceFolder(), entry.SourceName(), entry.SourcePath()}; }

// The target as the copy placed it; a replacement that waits in the batch
// under its temporary name in the same folder.
PlacedFile targetOf(const CopyEntry& entry, const BatchedReplacement* waiting)
{
    if (waiting)
        return {entry.TargetFolder(), NativeNameBytes(xGetFileName(waiting->TemporaryPath())),
                waiting->TemporaryPath()};
    return {entry.TargetFolder(), entry.TargetName(), entry.TargetPath()};
}

// Reads the attribute word of the file itself (a link is the link).
bool readAttributes(const PlacedFile& file, quint32* word)
{
    if (!file.Held())
        return ReadWin32Attributes(MakeLongPath(file.path), word);
    struct stat st {};
    if (::fstatat(file.dir, file.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    *word = Win32AttributesOf(file.dir, file.name.constData(), st);
    return true;
}

bool writeAttributes(const PlacedFile& file, quint32 word)
{
    if (!file.Held())
        return WriteWin32Attributes(MakeLongPath(file.path), word);
    return WriteWin32AttributesAt(file.dir, file.name.constData(), word);
}

// Changes the attributes of one side after a copy: read, OR the set mask,
// clear the delete mask. Returns the number of errors (0 or 1).
int changeAttributes(const PlacedFile& file, qint32 setMask, qint32 clearMask, long readTextId, const char* readText,
                     long writeTextId, const char* writeText, qint32 callerTag)
{
    const QString& path = file.path;
    quint32 word = 0;
    if (!readAttributes(file, &word)) {
        SetLastSystemErrorFromErrno(errno);
        long error = -1;
        LogErrorAll(TL(readTextId, QString::fromUtf8(readText), path, GetWin32ErrorText(true, error)), callerTag,
                    QString(), QString());
        return 1;
    }
    const quint32 wanted = (word | quint32(setMask)) & ~quint32(clearMask);
    if (!writeAttributes(file, wanted)) {
        SetLastSystemErrorFromErrno(errno);
        long error = -1;
        LogErrorAll(TL(writeTextId, QString::fromUtf8(writeText), path, GetWin32ErrorText(true, error)), callerTag,
                    QString(), QString());
        return 1;
    }
    return 0;
}

// The copy methods read a locked source from the run's snapshot; they take
// the snapshot from the engine's copy state.
void shareSnapshot(CopyEngineState& s)
{
    const ShadowCopyState& shadow = ShadowCopy();
    s.ShadowCopyActive = shadow.SnapshotReady;
    s.ShadowCopyVolumeRoot = shadow.SnapshotReady ? shadow.Drive : QString();
    s.ShadowCopyDevicePath = shadow.SnapshotReady ? shadow.DevicePath : QString();
}

// One try of the copy; a locked source is read from the snapshot where one
// is ready. finished: the result of the try that a writer thread made.
long copyOnce(WalkState& state, CopyEntry& entry, qint64 size, QString& errorText, const long* finished = nullptr)
{
    ShadowCopyState& shadow = ShadowCopy();
    shadow.CopiedFromSnapshot = false;
    shadow.SnapshotFilePath.clear();
    CopyEngineState& s = state.Copy;
    shareSnapshot(s);
    s.UsedShadowCopy = false;
    s.ShadowCopySourcePath.clear();
    qint32 flags = 0;
    const long code = finished ? TakeWriterCopy(state.Profile, *finished, errorText, size)
                               : CopyFileNeu(state, entry, errorText, size, flags);
    if (s.UsedShadowCopy) {
        shadow.CopiedFromSnapshot = true;
        shadow.SnapshotFilePath = s.ShadowCopySourcePath;
    }
    return code;
}

// The component's result texts.
class SingleFileZipResults : public ZipResultSource {
public:
    explicit SingleFileZipResults(const ZipComponent& zip) : m_zip(zip) {}
    QString ZipFilename() const override { return m_zip.ZipFilename; }
    QString GetErrorDescription(long resultCode, int) const override
    {
        return m_zip.GetErrorDescription(ZipTextResult, int(resultCode));
    }

private:
    const ZipComponent& m_zip;
};

// The source compressed into a ZIP file of its own (the target path);
// returns the errors counted.
qint32 zipSingleFile(WalkState& state, const QString& source, const QString& target, qint64 size,
                     const QString& displayName, qint32 callerTag, bool keepSource)
{
    const ProfileRecord& p = state.Profile;
    ZipComponent& zip = XceedZipSingleFile();
    qint32 errors = 0;
    const bool moving = p.DeleteSourceData && !keepSource;
    zip.FilesToProcess = QStringList{MakeLongPath(source)};
    zip.ZipFilename = target;
    zip.DeleteZippedFiles = moving;
    if (moving && p.MoveDataDelFolder)
        addMovedFolder(state.Copy, source);
    quint32 attributes = 0;
    if (ReadWin32Attributes(MakeLongPath(target), &attributes) && (attributes & Win32Attr::ReadOnly))
        WriteWin32Attributes(MakeLongPath(target), attributes & ~Win32Attr::ReadOnly);
    Vorgang_ShowAktionInfo(GlobalWords().WordFileCompress, displayName, source, target);
    ZipState().ZipLockedFiles.Clear();
    ShadowCopyState& shadow = ShadowCopy();
    shadow.CompressFromSnapshot = false;
    shareSnapshot(state.Copy);
    int result = 0;
    try {
        result = zip.Zip();
        if (ZipState().ZipLockedFiles.Count() > 0) {
            // Locked: compressed again from the snapshot, and the live source
            // is then never removed.
            const QString snapshot = SnapshotPathOfFile(source);
            if (!snapshot.isEmpty()) {
                zip.FilesToProcess = QStringList{snapshot};
                zip.DeleteZippedFiles = false;
                shadow.CompressFromSnapshot = true;
                ZipShadowCopyPrefix() = xGetLastPathname(xWithBackslash(shadow.DevicePath)) + u'/';
                result = zip.Zip();
            }
        }
    } catch (const std::exception& e) {
        zip.DeleteZippedFiles = p.DeleteSourceData;
        const AppError error = AppErrorFromException(e, QStringLiteral("XceedZipSingleFile"));
        LogErrorAll(TL(2138, QStringLiteral("Beim Erstellen der ZIP-Datei '%1' ist ein Fehler aufgetreten: %2"), target,
                       QString::number(error.Number) + QStringLiteral(" - ") + error.Description),
                    callerTag, QString(), QString());
        return 1;
    }
    zip.DeleteZippedFiles = p.DeleteSourceData;
    if (result == ZipResult::FilesSkipped) {
        QString ignored;
        xDeleteFile_W(target, true, ignored);
        return 1;
    }
    if (result >= 1) {
        LogErrorAll(GetZipErrorText(SingleFileZipResults(zip), result), callerTag, source, target);
        return 1;
    }
    LogProfil(ProfileLogZipped, source + QStringLiteral(" -> ") + zip.ZipFilename);
    if (p.LogCopiedFilesDaily)
        Log_DateiKopieren(source, zip.ZipFilename, size);
    if (!moving) {
        if (p.ChangeSourceFileAttr && !keepSource)
            errors +=
                changeAttributes(PlacedFile{-1, {}, source}, p.ChangeSourceFileAttrSet, p.ChangeSourceFileAttrDel, 2907,
                                 "Die Attribute der Quelldatei '%1' konnten nicht ermittelt werden: %2", 2359,
                                 "Die Attribute der Quelldatei '%1' konnten nicht geändert werden: %2", callerTag);
        const QString e = xCopyFileDate_W(source, target);
        if (!e.isEmpty()) {
            ++errors;
            LogErrorAll(TL(2259, QStringLiteral("Beim Übertragen des Dateidatums ist ein Fehler aufgetreten: %1"), e),
                        callerTag, source, target);
        }
    }
    return errors;
}

// The file a move by renaming replaces, set aside in its folder under a
// temporary name (a rename that replaces nothing) and looked at there against
// what the walk saw under the target's name: one changed since is put back
// and stays. Settle then deletes it, or puts it back where the move did not
// take its name.
class OldTargetAside {
public:
    // Where the target's folder is held, the old target is set aside in it.
    explicit OldTargetAside(const CopyEntry& entry) : m_target(entry.TargetPath()), m_copy(entry.Seen())
    {
        if (entry.TargetFolder() >= 0) {
            m_dir = entry.TargetFolder();
            m_name = entry.TargetName();
            return;
        }
        m_at.emplace(MakeLongPath(m_target));
        if (m_at->IsValid()) {
            m_dir = m_at->Dir();
            m_name = QByteArray(m_at->Name());
        }
    }

    bool AsSeen()
    {
        const SeenCopyFiles::Entry* seen = m_copy ? m_copy->TargetSeen(m_target) : nullptr;
        if (!seen || !seen->Exists || seen->Folder || m_dir < 0)
            return true;
        m_aside.emplace(m_dir, m_name);
        // Gone meanwhile, or a file system that cannot rename so: the walk's
        // look stands.
        struct stat now {};
        if (m_aside->Result() != EntryAside::State::Aside)
            return true;
        if (m_aside->Look(now) && !S_ISDIR(now.st_mode) && S_ISLNK(now.st_mode) == seen->Link
            && qint64(now.st_size) == seen->Size && qint64(now.st_mtim.tv_sec) == seen->Seconds
            && (seen->WholeSeconds || qint32(now.st_mtim.tv_nsec) == seen->Nanoseconds)
            && (seen->Device == 0 || (now.st_dev == dev_t(seen->Device) && now.st_ino == ino_t(seen->Inode))))
            return true;
        m_aside->PutBack();
        return false;
    }

    void Settle(bool replaced)
    {
        if (m_aside && replaced)
            m_aside->Remove();
        else if (m_aside)
            m_aside->PutBack();
    }

private:
    std::optional<PathAt> m_at;
    int m_dir = -1;
    QByteArray m_name;
    const QString m_target;
    const SeenCopyFiles* m_copy;
    std::optional<EntryAside> m_aside;
};

// One try of a move by renaming. A file that another process holds is
// refused as the system refuses to move an open file there (error 32); a
// link, which nobody can hold, moves as the link.
long moveOnce(const CopyEntry& entry, QString& errorText)
{
    const QString& source = entry.SourcePath();
    const QString& target = entry.TargetPath();
    const int probe = OpenShared(MakeLongPath(source), O_RDONLY | O_NOFOLLOW, FileShare::None);
    if (probe < 0 && errno != ELOOP) {
        long error = GetLastSystemError();
        errorText = GetWin32ErrorText(true, error);
        return error;
    }
    if (probe >= 0)
        ::close(probe);
    WriteWin32Attributes(MakeLongPath(target), Win32Attr::Normal);
    int side = 0;
    int reason = BackupReasonMove;
    DateiLöschen(source, side, false, reason);
    // The old target goes into the data protection only as the source takes
    // its place.
    const ReplacedVersion* old = ReplacedVersion::Of(entry);
    const std::shared_ptr<ReplacedVersion::Steps> keep = old ? old->Armed() : nullptr;
    if (keep) {
        // Where the target's folder is held, the old target is reached in it.
        bool kept = true;
        if (entry.TargetFolder() >= 0)
            kept = keep->Keep(entry.TargetFolder(), entry.TargetName().constData());
        else if (const PathAt at(target); at.IsValid())
            kept = keep->Keep(at.Dir(), at.Name());
        if (!kept) {
            long error = GetLastSystemError();
            errorText = GetWin32ErrorText(true, error);
            return error != 0 ? error : 1117;
        }
    }
    // The old target is set aside and looked at before the source takes its
    // name, so that an edit made up to that moment stays.
    OldTargetAside aside(entry);
    if (!aside.AsSeen()) {
        if (keep)
            keep->Undo();
        return kTargetChangedSinceListed;
    }
    long code = 0;
    errorText = xMoveFileWithDate_W(source, target, code);
    // A move whose last step failed has still taken the old target's place.
    const bool replaced = errorText.isEmpty() || !xExistFile_W(source);
    aside.Settle(replaced);
    if (keep && replaced)
        keep->Done();
    else if (keep)
        keep->Undo();
    if (errorText.isEmpty()) {
        NoteChangedFolderOf(source);
        NoteChangedFolderOf(target);
        return 0;
    }
    return code != 0 ? code : 1117;
}

} // namespace

void LogErrorAll(const QString& text, qint32 callerTag, const QString& sourcePath, const QString& targetPath)
{
    QString line = text + QStringLiteral(" [CopyFile") + QString::number(callerTag) + u']';
    if (!sourcePath.isEmpty())
        line += QStringLiteral(" (") + sourcePath + QStringLiteral(" -->> ") + targetPath + u')';
    LogEngineError(line);
}

QString CheckLockedFile(const QString& path, bool checkExists)
{
    try {
        if (checkExists && !xExistFile_W(path))
            return TL(4085, QStringLiteral("Die Datei '%1' konnte nicht gefunden werden!"), path);
        QStringList info;
        QStringList error;
        bool failed = false;
        const quint32 count = GetLockedProcessInfo(path, info, error, failed);
        if (failed)
            return TL(6206, QStringLiteral("Der blockierende Prozess konnte nicht identifiziert werden: %1 (%2: %3)"),
                      error.value(0), error.value(1), error.value(2));
        if (count == 0 || info.size() < 4)
            return QString();
        QString name = info[1];
        const QString image = info[2];
        if (!name.isEmpty() && image.endsWith(name, Qt::CaseInsensitive) && name.contains(u'.'))
            name = name.left(name.lastIndexOf(u'.'));
        QString result = TL(6203, QStringLiteral("Blockierender Prozess: %1"), name.toUpper());
        if (info[3] == u"3")
            result += QStringLiteral(" (") + TL(6204, QStringLiteral("Systemdienst")) + u')';
        result += QStringLiteral(" | ") + TL(6205, QStringLiteral("Prozess-ID: %1"), info[0]);
        if (!image.isEmpty())
            result += QStringLiteral(" | ") + image;
        ProcessPendingEvents();
        return result;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CheckLockedFile"), QStringLiteral("modVorgang"), 10,
                         AppErrorFromException(e, QStringLiteral("CheckLockedFile")), {path, checkExists});
        return QString();
    }
}

bool ReplacementMayWait(const ProfileRecord& p, bool keepSource)
{
    const bool moving = p.DeleteSourceData && !keepSource;
    return !moving && !p.ZipData && !p.ZipDestFile && CurrentPermissionState().PermissionCopyMode == 0
        && !p.CompareFileContent && !p.ChangeDestFileAttr && !p.DelDestFileIfError;
}

namespace {

// The wait of MonitorFilesize, the size read by sizeNow.
bool waitForStableSize(const WalkState& state, const QString& path, const std::function<qint64()>& sizeNow)
{
    try {
        const int interval = state.Profile.MonitorFileSizeInterval;
        const QString text = TL(3149, QStringLiteral("Überprüfe Dateigröße im Abstand von %1 Millisekunden"), interval);
        qint64 previous = sizeNow();
        for (;;) {
            Vorgang_ShowAktionInfo(text, xGetFileName(path), path, QStringLiteral("-"));
            SleepandWait(state.State, interval);
            if (state.State > RunStatePaused)
                return false;
            const qint64 now = sizeNow();
            if (now == previous)
                return true;
            previous = now;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("MonitorFilesize"), kModule, 10,
                         AppErrorFromException(e, QStringLiteral("MonitorFilesize")), {path});
    }
    return false;
}

} // namespace

bool MonitorFilesize(const WalkState& state, const QString& path)
{
    return waitForStableSize(state, path, [&path] { return xGetFileSizeByPath_W(path); });
}

bool MonitorFilesize(const WalkState& state, const CopyEntry& entry)
{
    if (entry.SourceFolder() < 0)
        return MonitorFilesize(state, entry.SourcePath());
    // The entry itself in the folder held; as for a path, a link or a
    // folder has no size and a missing entry none either.
    const int folder = entry.SourceFolder();
    const QByteArray& name = entry.SourceName();
    return waitForStableSize(state, entry.SourcePath(), [folder, &name]() -> qint64 {
        struct stat st {};
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            return 0;
        return qint64(st.st_size);
    });
}

void ShowCopyAction(const QString& sourcePath, const QString& targetPath, const QString& displayName, bool moving)
{
    Vorgang_ShowAktionInfo(moving ? GlobalWords().WordFileMove : GlobalWords().WordFileCopy, displayName,
                           xGetPath(sourcePath), xGetPath(targetPath));
}

bool NewFileMayGoToWriters(const ProfileRecord& p, qint64 size)
{
    return ReplacementMayWait(p, true) && !p.DeleteSourceData && !p.CopyFileWithoutFolderStructure
        && IsSystemCopyMethod(p.CopyMethod) && !p.MonitorFileSize && !p.CopyFileDate && !p.ChangeSourceFileAttr
        && size <= kWriterFileBytes && !ShadowCopy().SnapshotReady && !Options().CancelOperationReachErrorCount;
}

namespace {

// The profile's retry rules over the tries of one file. Row 0 applies to
// any error; rows 1..n each to one error code, searched in their stored
// order. Each row keeps the try counter's value when a try under it last
// began (its try mark); going back to row 0 takes up the count from there.
class RetryRules {
public:
    RetryRules(QList<RetryRuleColumn>& rows, bool rulesActive) : m_rows(rows)
    {
        if (m_rows.isEmpty())
            m_rows.append(RetryRuleColumn{0, 1, 0, RetryRuleAction::NextFile, 0});
        m_ownRows = rulesActive && m_rows.size() > 1;
    }

    // A try begins: it is counted and marked in the current row.
    void BeginTry() { m_rows[m_row][RetryCounter] = ++m_tries; }

    // The row for the error of a failed try: the first row of its own for
    // the code; without one, row 0 again with the count of its mark.
    void ChooseRow(long code)
    {
        if (!m_ownRows || m_rows[m_row][RetryErrorCode] == code)
            return;
        for (int r = 1; r < m_rows.size(); ++r) {
            if (m_rows[r][RetryErrorCode] == code) {
                m_row = r;
                return;
            }
        }
        if (m_row != 0) {
            m_row = 0;
            m_tries = m_rows[0][RetryCounter];
        }
    }

    // Whether the try just made was the current row's last (exactly its
    // number of tries; a row chosen after its tries were used up has none).
    bool LastTry() const { return m_rows[m_row][RetryTries] == m_tries; }
    bool MoreTries() const { return m_tries < m_rows[m_row][RetryTries]; }
    // What follows the row's last try; row 0 only goes on with the next file.
    qint32 Action() const { return m_row == 0 ? RetryRuleAction::NextFile : m_rows[m_row][RetryAction]; }

    qint32 Tries() const { return m_tries; }
    qint32 RowTries() const { return m_rows[m_row][RetryTries]; }
    qint32 RowSeconds() const { return m_rows[m_row][RetrySeconds]; }

private:
    QList<RetryRuleColumn>& m_rows;
    bool m_ownRows = false;
    int m_row = 0;
    qint32 m_tries = 0;
};

// A rule's action after its last try failed: the run reads it after the
// file, and stops the profile, or only the folder pair.
void applyRuleAction(WalkState& state, qint32 action)
{
    if (action == RetryRuleAction::StopProfile) {
        state.State = RunStateStopProfile;
    } else if (action == RetryRuleAction::StopFolderPair) {
        state.State = RunStateStopProfile;
        StopReason() = StopReasonRetryRule;
    }
}

// How the tries of one file ended.
struct CopyTries {
    long code = 0;
    qint32 tries = 0;
    QString errorText; // of the last try; cleared by each wait
    QString lastErrorText; // of the last failed try
};

// One try: a move by renaming, or a copy (the first one perhaps made by a
// writer thread already).
long tryOnce(WalkState& state, CopyEntry& entry, qint64 sourceSize, bool moving, bool moveByRename, const long* madeTry,
             QString& errorText)
{
    long code = 0;
    if (moveByRename) {
        code = SeenCopyFiles::TargetAsSeen(entry) ? moveOnce(entry, errorText) : kTargetChangedSinceListed;
    } else if (moving) {
        const SourceDeletedAfterCopy deletedNext;
        code = copyOnce(state, entry, sourceSize, errorText);
    } else {
        code = copyOnce(state, entry, sourceSize, errorText, madeTry);
    }
    if (code == kSourceChangedWhileCopied)
        errorText = SourceChangedWhileCopiedText(entry.SourcePath());
    else if (code == kSourceNotAsListed)
        errorText = SourceNotAsListedText(entry.SourcePath());
    return code;
}

// The lines of a failed try that is tried again, then the wait before the
// next one; false when the run is to try no more.
bool waitBeforeNextTry(WalkState& state, const RetryRules& rules, const QString& sourcePath, const QString& target,
                       QString& errorText)
{
    // A failed try that is tried again is no error of the run (only the
    // last one is, once the tries are over): its line stands out in red, as
    // the attempts' outcome does, without counting.
    LogEngineLine(errorText + QStringLiteral(" (") + sourcePath + QStringLiteral(" -->> ") + xGetPath(target) + u')',
                  kRed);
    LogEngineLine(TL(2294, QStringLiteral("Kopierversuch Nr.%1/%2 in %3 Sekunden..."), rules.Tries() + 1,
                     rules.RowTries(), rules.RowSeconds()),
                  kGreen);
    SleepandWait(state.State, rules.RowSeconds() * 1000);
    // A scheduled task whose start window closed during the wait stops the
    // profile rather than trying again.
    if (state.Mode.Start == StartMode::Scheduler && RunHooks().InAusschlusszeit && RunHooks().InAusschlusszeit())
        state.State = RunStateStopProfile;
    errorText.clear();
    return state.State == RunStateRunning;
}

// The tries of the copy by the profile's retry rules, until one succeeds,
// the target turns out changed since the walk read it, the rules say no
// more or the run leaves the running state.
CopyTries tryByRetryRules(WalkState& state, CopyEntry& entry, qint64 sourceSize, bool moving, bool moveByRename,
                          const long* firstTry)
{
    const QString& sourcePath = entry.SourcePath();
    const QString& target = entry.TargetPath();
    ProfileRecord& p = state.Profile;
    RetryRules rules(p.RetryRuleTable, p.RetryRulesActive);
    CopyTries t;
    state.Copy.FailedAttempts = 0;
    do {
        rules.BeginTry();
        t.code = tryOnce(state, entry, sourceSize, moving, moveByRename, rules.Tries() == 1 ? firstTry : nullptr,
                         t.errorText);
        // A target changed since the walk read it is left as it is, at once;
        // so is a source that is another entry than the one listed.
        if (t.code == 0 || t.code == kTargetChangedSinceListed)
            break;
        if (t.code == kSourceNotAsListed) {
            t.lastErrorText = t.errorText;
            break;
        }
        t.lastErrorText = t.errorText;
        if (state.State != RunStateRunning)
            break;
        ++state.Copy.FailedAttempts;
        rules.ChooseRow(t.code);
        if (rules.LastTry()) {
            applyRuleAction(state, rules.Action());
            break;
        }
        if (!waitBeforeNextTry(state, rules, sourcePath, target, t.errorText))
            break;
    } while (rules.MoreTries() && state.State == RunStateRunning);
    t.tries = rules.Tries();
    return t;
}

// A copy whose tries are over without success: its error line, the process
// that holds the file, and what is left of the target.
void reportFailedCopy(const ProfileRecord& p, CopyEntry& entry, qint32 callerTag, bool moveByRename, const CopyTries& t,
                      qint32& errors)
{
    const QString& sourcePath = entry.SourcePath();
    const QString& target = entry.TargetPath();
    ++errors;
    // The partial data of a block copy serves the next try only; once the
    // tries are over it would just hold the space (of a disk that may be
    // full) until the next run.
    if (p.CopyMethod == CopyMethodOwnBlocks && !moveByRename)
        RemovePartialCopy(entry);
    const QString reason = t.errorText.isEmpty() ? t.lastErrorText : t.errorText;
    LogErrorAll(TL(3937, QStringLiteral("Beim Kopieren trat ein Fehler auf: %1"),
                   reason.isEmpty() ? GetWin32ErrorText(t.code) : reason),
                callerTag, sourcePath, target);
    if (p.FindBlockingProcess && isLock(t.code)) {
        int color = kGreen;
        bool bold = true;
        // Looked up through the folders held, by the names' bytes.
        const QString holder = CheckLockedFile(sourceOf(entry).Reach(), false);
        if (!holder.isEmpty()) {
            LogProtokoll(TL(6217, QStringLiteral("Quelldatei - %1"), holder), false, &color, &bold, true,
                         ProfileLogPlain);
        } else {
            const QString targetHolder = CheckLockedFile(targetOf(entry, nullptr).Reach(), false);
            if (!targetHolder.isEmpty())
                LogProtokoll(TL(6218, QStringLiteral("Zieldatei - %1"), targetHolder), false, &color, &bold, true,
                             ProfileLogPlain);
        }
    }
    // The old target goes as the profile deletes any file: through its
    // data protection, logged and counted.
    if (p.DelDestFileIfError && xExistFile_W(target)) {
        int side = 1;
        int reason = BackupReasonDelete;
        const QString error = DateiLöschen(target, side, true, reason);
        if (error.isEmpty()) {
            LogProfil(ProfileLogDeleted, target);
            Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), 1, AktionFileDeleted, 0, 1);
        } else {
            ++errors;
            LogEngineError(error);
        }
    }
    if (t.tries > 1)
        LogEngineLine(TL(3163, QStringLiteral("Kopierversuche fehlgeschlagen.")), kRed, true);
}

// The copy's log lines: at once, or, for a replacement that waits in the
// batch, once it is in place (and a failed copy's line if it never gets
// there). Returns that waiting replacement; until it is in place the steps
// after the copy reach it under its temporary name.
BatchedReplacement* logCopiedFile(const ProfileRecord& p, const CopyEntry& entry, qint64 sourceSize, qint32 callerTag)
{
    const QString& sourcePath = entry.SourcePath();
    const QString& target = entry.TargetPath();
    BatchedReplacement* waiting = entry.Batch();
    if (waiting && !waiting->Taken())
        waiting = nullptr;
    const bool daily = p.LogCopiedFilesDaily;
    auto logCopied = [sourcePath, target, sourceSize, daily] {
        LogProfil(ProfileLogCopied, sourcePath + QStringLiteral(" -> ") + xGetPath(target));
        if (daily)
            Log_DateiKopieren(sourcePath, target, sourceSize);
    };
    if (waiting) {
        const bool stepTag = p.CopyMethod == CopyMethodOwnBlocks;
        waiting->OnDone(logCopied);
        waiting->OnFailed([sourcePath, target, callerTag, stepTag](long failed, const char* step) {
            if (failed == kTargetChangedSinceListed) {
                LogChangedSinceListed(WalkStateOf(RunRecordsNow()), target);
                return;
            }
            // A stop drops the whole batch: its files are left as they were,
            // which the profile's stop line counts; nothing failed. The batch
            // is put in place after this copy: the count goes to the records
            // in effect then.
            if (failed == kRequestAborted) {
                ++CurrentRunStatistics().FilesLeftByStop;
                return;
            }
            QString reason = GetWin32ErrorText(failed);
            if (stepTag)
                reason += QStringLiteral(" [") + QLatin1String(step) + u']';
            LogErrorAll(TL(3937, QStringLiteral("Beim Kopieren trat ein Fehler auf: %1"), reason), callerTag,
                        sourcePath, target);
        });
    } else {
        logCopied();
    }
    return waiting;
}

// Whether the copy holds what the source holds, where the profile verifies
// copies (up to its size limit); a copy that differs is an error and, where
// the profile says so, deleted.
bool verifyCopy(const ProfileRecord& p, const PlacedFile& source, const PlacedFile& target, qint64 sourceSize,
                qint32& errors)
{
    const ShadowCopyState& shadow = ShadowCopy();
    if (!p.CompareFileContent
        || (p.CompareFileContentMaxSize && sourceSize >= qint64(p.CompareFileContentMaxSizeValue) * 1048576))
        return true;
    const bool fromSnapshot = shadow.CopiedFromSnapshot;
    if (Compare2Files(p, fromSnapshot ? shadow.SnapshotFilePath : source.Reach(), target.Reach(), false, !fromSnapshot,
                      nullptr, fromSnapshot ? QString() : source.path, target.path))
        return true;
    ++errors;
    if (p.DelDestFileIfError) {
        QString ignored;
        if (!target.Held()) {
            xDeleteFile_W(target.path, true, ignored);
        } else {
            WriteWin32AttributesAt(target.dir, target.name.constData(), Win32Attr::Normal);
            ::unlinkat(target.dir, target.name.constData(), 0);
        }
    }
    return false;
}

// The source of a moving run once its file is in the target: it goes only
// once its copy is known to be good, and never when it had to be read from
// the snapshot or changed while it was read. A file moved by renaming is
// gone already.
void settleMovedSource(WalkState& state, const QString& sourcePath, const struct stat* copiedFrom, qint32 callerTag,
                       bool copied, bool verified, bool sourceChanged, bool attributesChanged, qint32& errors)
{
    const ProfileRecord& p = state.Profile;
    if (!copied) {
        if (p.MoveDataDelFolder)
            addMovedFolder(state.Copy, sourcePath);
        return;
    }
    if (!verified || ShadowCopy().CopiedFromSnapshot || sourceChanged)
        return;
    int side = 0;
    int reason = BackupReasonMove;
    // The source goes only while it is the file the copy read: an edit made
    // since (in place, or a new file saved over it) stays, and so does the
    // copy already in place.
    const FindData unlisted;
    SeenFile asRead{unlisted};
    struct stat read {};
    if (copiedFrom) {
        read = *copiedFrom;
        // The run's own change of the source's attributes moved its change
        // time on.
        struct stat now {};
        if (attributesChanged) {
            const PathAt at(MakeLongPath(sourcePath));
            if (at.IsValid() && ::fstatat(at.Dir(), at.Name(), &now, AT_SYMLINK_NOFOLLOW) == 0)
                read.st_ctim = now.st_ctim;
        }
        asRead.Read = &read;
    }
    const QString e = DateiLöschen(sourcePath, side, true, reason, asRead.Read ? &asRead : nullptr);
    if (asRead.Changed) {
        ++errors;
        LogErrorAll(TL(8988,
                       QStringLiteral("Die Quelldatei '%1' wurde verändert, nachdem sie kopiert wurde, und "
                                      "bleibt; ihre Kopie steht im Ziel."),
                       sourcePath),
                    callerTag, QString(), QString());
        return;
    }
    if (!e.isEmpty()) {
        ++errors;
        LogErrorAll(TL(3926, QStringLiteral("Beim Löschen der Quelldatei '%1' trat ein Fehler auf: %2"), sourcePath, e),
                    callerTag, QString(), QString());
    } else if (p.MoveDataDelFolder) {
        addMovedFolder(state.Copy, sourcePath);
    }
}

// The steps after a successful copy: its log lines, then permissions, file
// times, verification, attributes and, when moving, the source.
void finishCopiedFile(WalkState& state, const CopyEntry& entry, qint64 sourceSize, qint32 callerTag, bool keepSource,
                      bool moving, bool moveByRename, qint32 tries, qint32& errors, int& line)
{
    const QString& sourcePath = entry.SourcePath();
    const QString& target = entry.TargetPath();
    const ProfileRecord& p = state.Profile;
    if (tries > 1)
        LogEngineLine(TL(3164, QStringLiteral("Kopierversuch erfolgreich.")), kHeading);
    if (p.CopyMethodDtype == 1) {
        LogProfil(ProfileLogDeleted, sourcePath);
        return;
    }
    BatchedReplacement* waiting = logCopiedFile(p, entry, sourceSize, callerTag);
    // A source changed while it was read keeps its copy the time the walk
    // saw, so that the next run copies it again.
    const bool sourceChanged = SeenCopyFiles::SourceReadChanged(entry);
    if (sourceChanged)
        LogEngineLine(TL(8441,
                         QStringLiteral("Die Quelldatei '%1' wurde während des Kopierens verändert; der "
                                        "nächste Lauf kopiert sie erneut."),
                         sourcePath),
                      kRed);
    // A renamed file is its source: it took its permissions, times,
    // attributes and bytes along, and there is no source left to read them
    // from. Only a copy gets them and is verified.
    const bool copied = !moveByRename;
    // Each step reaches both files in the folders the record holds, by the
    // names' bytes: a folder swapped meanwhile leads none of them elsewhere.
    const PlacedFile source = sourceOf(entry);
    const PlacedFile placed = targetOf(entry, waiting);
    const bool bothHeld = source.Held() && placed.Held();
    if (copied && CurrentPermissionState().PermissionCopyMode != 0
        && !(bothHeld ? CopyNTFS_ACL_At(source.dir, source.name.constData(), placed.dir, placed.name.constData(),
                                        sourcePath, target)
                      : CopyNTFS_ACL(sourcePath, target, true)))
        ++errors;
    line = 60;
    if (copied && p.CopyFileDate && !sourceChanged) {
        const QString e = bothHeld
            ? xCopyFileDateAt(source.dir, source.name.constData(), placed.dir, placed.name.constData())
            : xCopyFileDate_W(sourcePath, waiting ? waiting->TemporaryPath() : target);
        if (!e.isEmpty()) {
            ++errors;
            LogErrorAll(TL(2259, QStringLiteral("Beim Übertragen des Dateidatums ist ein Fehler aufgetreten: %1"), e),
                        callerTag, sourcePath, target);
        }
    }
    line = 70;
    const bool verified = !copied || verifyCopy(p, source, targetOf(entry, nullptr), sourceSize, errors);
    line = 80;
    if (copied && p.ChangeSourceFileAttr && !keepSource)
        errors += changeAttributes(source, p.ChangeSourceFileAttrSet, p.ChangeSourceFileAttrDel, 2907,
                                   "Die Attribute der Quelldatei '%1' konnten nicht ermittelt werden: %2", 2359,
                                   "Die Attribute der Quelldatei '%1' konnten nicht geändert werden: %2", callerTag);
    if (p.ChangeDestFileAttr)
        errors += changeAttributes(targetOf(entry, nullptr), p.ChangeDestFileAttrSet, p.ChangeDestFileAttrDel, 2906,
                                   "Die Attribute der Zieldatei '%1' konnten nicht ermittelt werden: %2", 2360,
                                   "Die Attribute der Zieldatei '%1' konnten nicht geändert werden: %2", callerTag);
    line = 90;
    if (moving)
        settleMovedSource(state, sourcePath, SeenCopyFiles::SourceRead(entry), callerTag, copied, verified,
                          sourceChanged, copied && p.ChangeSourceFileAttr && !keepSource, errors);
}

} // namespace

qint32 Datei_Kopieren(WalkState& state, CopyEntry& entry, qint64 sourceSize, const QString& displayName,
                      qint32 callerTag, bool keepSource, const long* firstTry)
{
    qint32 errors = 0;
    const QString sourcePath = entry.SourcePath();
    const QString targetPathIn = entry.TargetPath();
    QString target = targetPathIn;
    int line = 10;
    try {
        const ProfileRecord& p = state.Profile;
        const RunContext& run = state.Run;
        // Where the file does not replace the target by the copy's own
        // rename (an archive, a source deleted instead of copied, a flat
        // target of another name), the old version goes into the data
        // protection before, as it always did.
        const bool ownRename = !p.ZipData && !p.ZipDestFile && !(p.CopyMethod == CopyMethodExternal && p.CopyMethodDtype == 1)
            && !(p.CopyFileWithoutFolderStructure && run.CurrentTargetRoot + displayName != targetPathIn);
        if (!ownRename && !ReplacedVersion::KeepNow(entry))
            return 1;
        if (p.ZipData) {
            // The ZIP backup collects whole folders; only the processing of a
            // preview lists single files.
            if (run.RunKind == RunKindPreviewProcessing)
                XceedZip1().FilesToProcess.append(p.ZipStoreFilePathType != 0
                                                      ? sourcePath.mid(run.CurrentSourceRoot.size())
                                                      : MakeLongPath(sourcePath));
            if (p.MoveDataDelFolder && !keepSource)
                addMovedFolder(state.Copy, sourcePath);
            return 0;
        }
        if (p.CopyFileWithoutFolderStructure) {
            target = run.CurrentTargetRoot + displayName;
            entry.RetargetTo(target);
        }
        const bool moving = p.DeleteSourceData && !keepSource;
        line = 20;
        // A first try made elsewhere was shown when it began.
        if (!firstTry)
            ShowCopyAction(sourcePath, target, displayName, moving);
        // The copy is of the source as it has settled.
        if (p.MonitorFileSize && MonitorFilesize(state, entry))
            SeenCopyFiles::SourceSettled(entry);
        if (p.ZipDestFile)
            return zipSingleFile(state, sourcePath, target, sourceSize, displayName, callerTag, keepSource);
        const bool moveByRename = moving && sameFileSystem(sourcePath, target);

        line = 30;
        const CopyTries tried = tryByRetryRules(state, entry, sourceSize, moving, moveByRename, firstTry);

        line = 40;
        if (tried.code == kTargetChangedSinceListed) {
            if (SeenCopyFiles* seen = entry.Seen())
                seen->NoteTargetLeft();
            LogChangedSinceListed(state, target);
            return errors;
        }
        // A source that is not the entry seen was not read; a caller that
        // reports it as changed since it was read learns of it here.
        if (tried.code == kSourceNotAsListed)
            if (SeenCopyFiles* seen = entry.Seen(); seen && seen->TakesSourceLeft()) {
                seen->NoteSourceLeft();
                if (p.CopyMethod == CopyMethodOwnBlocks && !moveByRename)
                    RemovePartialCopy(entry);
                return errors;
            }
        // A copy that a stop of the run cut off left its target as it was:
        // the walk keeps the entry for the next run, the profile's stop line
        // counts it, and nothing failed.
        if (tried.code == kRequestAborted && state.State > RunStatePaused) {
            if (SeenCopyFiles* seen = entry.Seen()) {
                seen->NoteTargetLeft();
                if (p.CopyMethod == CopyMethodOwnBlocks && !moveByRename)
                    RemovePartialCopy(entry);
                ++state.Statistics.FilesLeftByStop;
                return errors;
            }
        }
        // A try that ended with success has put the whole file in place,
        // whatever happened to the run meanwhile; one that did not is never
        // reported as copied.
        if (tried.code != 0) {
            reportFailedCopy(p, entry, callerTag, moveByRename, tried, errors);
            return errors;
        }

        line = 50;
        finishCopiedFile(state, entry, sourceSize, callerTag, keepSource, moving, moveByRename, tried.tries, errors,
                         line);
    } catch (const std::exception& e) {
        ++errors;
        Fehlerbehandlung(QStringLiteral("Datei_Kopieren"), kModule, line,
                         AppErrorFromException(e, QStringLiteral("Datei_Kopieren")),
                         {sourcePath, target, sourceSize, displayName, callerTag});
    }
    return errors;
}
