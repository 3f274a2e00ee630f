#include "engine/DeleteItems.h"
#include "backup/BackupFolder.h"
#include "core/ErrorHandler.h"
#include "copyrun/CopyDurability.h"
#include "copyrun/CopyState.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunStatistics.h"
#include "engine/CopyTarget.h"
#include "engine/RunFolders.h"
#include "engine/WalkBounds.h"
#include "engine/frmKV.h"
#include "copyrun/WalkState.h"
#include "filesystem/EntryAside.h"
#include "filesystem/FileNames.h"
#include "filesystem/FindData.h"
#include "filesystem/NativeFile.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "filesystem/ShellOps.h"
#include "filesystem/SystemError.h"
#include "filesystem/TemporaryNames.h"
#include "platform/DeepPath.h"
#include "platform/NativeName.h"
#include "platform/FileAttributes.h"
#include "profiles/CurrentProfile.h"
#include "settings/GlobalWords.h"
#include "profiles/ProfileLog.h"
#include "settings/Translate.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr quint8 kModeTrash = 1;
constexpr quint8 kModeBackupFolder = 2;

// The shell's description where it has one for the code, else the system's.
QString trashErrorText(int code)
{
    const QString shell = xGetErrorTextFromSH(code, true);
    if (!shell.endsWith(QLatin1String("Unknown error.")))
        return shell;
    return GetWin32ErrorText(code);
}

// 1 when the backup folder took the item, 0 with the hook's text otherwise.
int backupDaten(const QString& path, int reason, int side)
{
    QString ignored;
    const auto& hook = CopyHooks().BackupDaten;
    return hook ? hook(path, reason, side, ignored) : 0;
}

QString runBackupFolder() { return CurrentProfile().DataProtectionRunFolder; }

// The folder path with one trailing "/" (blanks in names stay as they are).
QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// Where a seen file stands: the folder and name the caller holds, or those
// of its path.
class SeenPlace {
public:
    SeenPlace(const QString& path, const SeenFile* seen)
    {
        if (seen && seen->Folder >= 0) {
            m_folder = seen->Folder;
            m_name = seen->Name;
            return;
        }
        m_at.emplace(MakeLongPath(path));
        m_valid = m_at->IsValid();
        if (!m_valid)
            return;
        m_folder = m_at->Dir();
        m_name = m_at->Name();
    }
    bool IsValid() const { return m_valid; }
    int Folder() const { return m_folder; }
    const QByteArray& Name() const { return m_name; }

private:
    std::optional<PathAt> m_at;
    int m_folder = -1;
    QByteArray m_name;
    bool m_valid = true;
};

// Whether the entry `name` of the folder is still the file seen; one that
// has gone meanwhile is left to the deletion to report. setAside: the entry
// stands aside, whose rename moved its change time on.
bool stillAsSeenAt(int folder, const char* name, SeenFile* seen, bool setAside)
{
    if (!seen)
        return true;
    bool same = true;
    if (const struct stat* read = seen->Read) {
        struct stat now {};
        if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0)
            return true;
        same = S_ISREG(now.st_mode) && SameEntryAs(now, *read, !setAside);
    } else {
        FindData now;
        if (!FindEntryAt(folder, name, now, false))
            return true;
        const FindData& was = seen->Seen;
        constexpr quint32 kKind = Win32Attr::Directory | Win32Attr::ReparsePoint;
        same = (now.Attributes & kKind) == (was.Attributes & kKind) && now.Size == was.Size
            && (seen->WholeSeconds ? now.LastWriteTime.Seconds == was.LastWriteTime.Seconds
                                   : now.LastWriteTime == was.LastWriteTime)
            && (was.Inode == 0 || (now.Device == was.Device && now.Inode == was.Inode));
    }
    if (!same)
        seen->Changed = true;
    return same;
}

bool stillAsSeen(const QString& path, SeenFile* seen)
{
    if (!seen)
        return true;
    const SeenPlace place(path, seen);
    return !place.IsValid() || stillAsSeenAt(place.Folder(), place.Name().constData(), seen, false);
}

QString backupFailedText(const QString& path)
{
    return TL(1440, QStringLiteral("Beim Verschieben der Datei '%1' in den Sicherungsordner '%2' ist "
                                   "ein Fehler aufgetreten."),
              path, runBackupFolder());
}

QString deleteFailedText(const QString& path, const QString& error)
{
    // The deletion's text already ends with the path in parentheses.
    const QString withPath = QStringLiteral(" (") + path + u')';
    return QStringLiteral("DeleteFile: ") + error + (error.endsWith(withPath) ? QString() : withPath);
}

// Deletes the file under the path only while it is the one seen, leaving no
// moment between the look and the deletion in which another program's edit
// could be lost: the entry is renamed aside to a temporary name in its
// folder (a rename that replaces nothing), looked at there, and deleted, or
// put back under its name when it is another one by now (seen->Changed set,
// 1 returned). Where the file system cannot rename so, the entry is deleted
// under its name, as it was looked at just before. xDeleteFile_W's result.
long deleteIfStillAsSeen(const QString& path, SeenFile* seen, QString& error)
{
    const SeenPlace place(path, seen);
    if (!place.IsValid())
        return xDeleteFile_W(path, true, error);
    EntryAside aside(place.Folder(), place.Name());
    if (aside.Result() == EntryAside::State::Gone)
        return 1;
    if (aside.Result() != EntryAside::State::Aside)
        return xDeleteFileAt_W(place.Folder(), place.Name().constData(), path, true, error);
    if (!stillAsSeenAt(place.Folder(), aside.AsideName().constData(), seen, true)) {
        aside.PutBack();
        return 1;
    }
    const long deleted = xDeleteFileAt_W(place.Folder(), aside.AsideName().constData(), path, true, error);
    if (deleted != 0)
        aside.Forget();
    return deleted;
}

// A file seen for its deletion into the backup folder: a second name of it
// there first, then the file deleted through the set-aside and its look;
// the second name goes again where the file changed meanwhile (seen->Changed,
// the file stays) or could not be deleted. The deletion's error text.
QString keepAndDeleteIfStillAsSeen(const QString& path, int side, SeenFile* seen)
{
    QString dest;
    QString error;
    const SeenPlace place(path, seen);
    if (!place.IsValid() || BackupKeepVersion(place.Folder(), place.Name(), path, side, dest, error) != 1)
        return backupFailedText(path);
    const long deleted = deleteIfStillAsSeen(path, seen, error);
    if (seen->Changed || deleted == 0) {
        BackupVersionDropped(dest);
        return seen->Changed ? QString() : deleteFailedText(path, error);
    }
    BackupVersionKept(dest, side);
    NoteChangedFolderOf(path);
    return QString();
}

// Whether an entry stands under the name that the protection of its
// replacement takes. Gone meanwhile, there is nothing left to keep; a folder
// that came in its place is left to the rename, which cannot replace it. ok
// false: the entry could not be looked at (the error is set).
bool oldVersionThere(int folder, const char* name, bool& ok)
{
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        ok = errno == ENOENT || FailFromErrno();
        return false;
    }
    return !S_ISDIR(st.st_mode);
}

QString trashFailedText(const QString& path, int code)
{
    return TL(1439, QStringLiteral("Beim Verschieben der Datei '%1' in den Papierkorb ist ein "
                                   "Fehler aufgetreten: %2"),
              path, trashErrorText(code));
}

// How the old version of a file that a copy replaces goes to the trash: at
// the moment of the replacement, just before the rename.
ReplacedVersion::Steps trashedAtReplacement(const QString& path)
{
    ReplacedVersion::Steps steps;
    steps.Keep = [path](int folder, const char* name) {
        if (bool ok = true; !oldVersionThere(folder, name, ok))
            return ok;
        const int code = xDeleteFileSHwideAt(folder, QByteArray(name), path);
        if (code == 0)
            return true;
        // The reason; the failed copy is the one error counted.
        LogEngineLine(trashFailedText(path, code), 255);
        SetLastSystemError(code);
        return false;
    };
    steps.Now = [path] {
        const int code = xDeleteFileSHwide(path, true);
        if (code != 0)
            LogEngineError(trashFailedText(path, code));
        return code == 0;
    };
    return steps;
}

// How the old version of a file that a copy replaces goes into the backup
// folder: a second name of it there at the moment of the replacement, taken
// out again when the replacement fails, logged and counted once it happened.
ReplacedVersion::Steps keptAtReplacement(const QString& path, int side)
{
    auto dest = std::make_shared<QString>();
    ReplacedVersion::Steps steps;
    steps.Keep = [path, side, dest](int folder, const char* name) {
        dest->clear();
        if (bool ok = true; !oldVersionThere(folder, name, ok))
            return ok;
        QString error;
        return BackupKeepVersion(folder, QByteArray(name), path, side, *dest, error) == 1;
    };
    steps.Undo = [dest] {
        if (!dest->isEmpty())
            BackupVersionDropped(*dest);
        dest->clear();
    };
    steps.Done = [side, dest] {
        if (!dest->isEmpty())
            BackupVersionKept(*dest, side);
        dest->clear();
    };
    steps.Now = [path, side] {
        if (backupDaten(path, BackupReasonOverwrite, side) != 0)
            return true;
        LogEngineError(backupFailedText(path));
        return false;
    };
    return steps;
}

} // namespace

void LogChangedSinceListed(const WalkState& state, const QString& path)
{
    const QString text = TL(8440, QStringLiteral("Die Datei '%1' wurde nach dem Einlesen verändert und bleibt, wie "
                                                 "sie ist; der nächste Lauf entscheidet über sie."),
                            path);
    // A backup that leaves a file as it was does not hold the source as it
    // is now: an error of the run, so that it never counts as complete.
    if (state.Profile.CopyMode == CopyModeBackup) {
        LogEngineError(text);
        ++state.Statistics.ProfileErrorCount;
        return;
    }
    LogEngineLine(text, 255);
    LogProfil(ProfileLogFileConflict, path);
}

QString DateiLöschen(const QString& path, int& side, bool deleteFile, int& reason, SeenFile* seen,
                     ReplacedVersion* replacing)
{
    if (!deleteFile)
        seen = nullptr;
    QString result;
    try {
        const ProfileRecord& p = CurrentProfile();
        const quint8 kinds = p.BackupDataType;
        bool covered = false;
        switch (reason) {
        case BackupReasonDelete:
            covered = kinds & ProtectDeleted;
            break;
        case BackupReasonOverwrite:
            covered = kinds & ProtectOverwritten;
            break;
        case BackupReasonMove:
            covered = (kinds & ProtectMoved) && p.DataProtectionMode == kModeBackupFolder;
            if (covered && deleteFile)
                reason = BackupReasonDelete;
            break;
        case BackupReasonGeneration:
            covered = kinds & ProtectBackupGenerations;
            break;
        default:
            break;
        }
        const GlobalWordTable& words = GlobalWords();
        if (covered && p.DataProtectionMode == kModeTrash) {
            Vorgang_ShowAktionInfo(words.WordFileBackup, xGetFileName(path), path, words.WordRecycleBin);
            if (!stillAsSeen(path, seen))
                return result;
            // A file that a copy is about to replace stays where it is until
            // the copy's new file is complete.
            if (ReplacedVersion* replaced = !deleteFile && reason == BackupReasonOverwrite ? replacing : nullptr) {
                replaced->Arm(trashedAtReplacement(path));
                return result;
            }
            const bool held = seen && seen->Folder >= 0;
            const int code = held ? xDeleteFileSHwideAt(seen->Folder, seen->Name, path) : xDeleteFileSHwide(path, true);
            if (code != 0)
                result = trashFailedText(path, code);
            else
                NoteChangedFolderOf(path);
        } else if (covered && p.DataProtectionMode == kModeBackupFolder) {
            if (!stillAsSeen(path, seen))
                return result;
            // A file that a copy is about to replace stays where it is until
            // the copy's new file is complete.
            ReplacedVersion* replaced = !deleteFile && reason == BackupReasonOverwrite ? replacing : nullptr;
            if (replaced)
                replaced->Arm(keptAtReplacement(path, side));
            else if (seen)
                result = keepAndDeleteIfStillAsSeen(path, side, seen);
            else if (backupDaten(path, reason, side) == 0)
                result = backupFailedText(path);
            else
                NoteChangedFolderOf(path);
        } else if (deleteFile) {
            Vorgang_ShowAktionInfo(words.WordFileDelete, xGetFileName(path), path, QStringLiteral("-"));
            if (!stillAsSeen(path, seen))
                return result;
            QString error;
            const long deleted = seen ? deleteIfStillAsSeen(path, seen, error) : xDeleteFile_W(path, true, error);
            if (seen && seen->Changed)
                return result;
            if (deleted == 0) {
                result = deleteFailedText(path, error);
            } else {
                NoteChangedFolderOf(path);
            }
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("DateiLöschen"), QStringLiteral("frmKV"), 0,
                         AppErrorFromException(e, QStringLiteral("DateiLöschen")), {path, side, deleteFile, reason});
        if (result.isEmpty())
            result = QString::fromUtf8(e.what());
    }
    return result;
}

QString OrdnerLöschen(QString& path, int& side, bool generation, bool emptyOnly)
{
    QString result;
    try {
        // The hook's callers hold no run: the records in effect.
        const WalkState inEffect = WalkStateOf(RunRecordsNow());
        const ProfileRecord& p = CurrentProfile();
        // A folder that still holds something is never taken away by a
        // removal of empty folders, neither to the trash nor the backup folder;
        // nor is a link, which is no empty folder whatever it leads to.
        if (emptyOnly && (xIsSymbolicLink_W(WithoutTrailingSlash(path)) || !xDirEmpty_W(path)))
            return QStringLiteral("1");
        // The program's own folders and what holds them never go.
        if (HoldsProgramFolderOfRun(inEffect, path))
            return TL(8541, QStringLiteral("Der Ordner '%1' ist oder enthält einen Ordner des Programms und wird nicht "
                                           "gelöscht."),
                      WithoutTrailingSlash(path));
        const bool covered =
            (p.BackupDataType & ProtectDeleted) || (generation && (p.BackupDataType & ProtectBackupGenerations));
        const GlobalWordTable& words = GlobalWords();
        if (covered && p.DataProtectionMode == kModeTrash) {
            Vorgang_ShowAktionInfo(words.WordFolderBackup, xGetLastPathname(withSlash(path)), path,
                                   words.WordRecycleBin);
            const int code = xDeleteFolderSHwide(path, true);
            if (code == 0)
                NoteChangedFolderOf(path);
            else
                result = TL(1441, QStringLiteral("Beim Verschieben des Ordners '%1' in den Papierkorb ist "
                                                 "ein Fehler aufgetreten: %2"),
                            path, trashErrorText(code));
        } else if (covered && p.DataProtectionMode == kModeBackupFolder) {
            if (backupDaten(path, BackupReasonFolder, side) != 0)
                NoteChangedFolderOf(path);
            else
                result = TL(1442, QStringLiteral("Beim Verschieben des Ordners '%1' in den Sicherungsordner '%2' ist "
                                                 "ein Fehler aufgetreten."),
                            path, runBackupFolder());
        } else if (emptyOnly) {
            if (RemoveDirectoryForce_W(path) == 0)
                result = QStringLiteral("1");
            else
                NoteChangedFolderOf(path);
        } else {
            Vorgang_ShowAktionInfo(words.WordFolderDelete, xGetLastPathname(withSlash(path)), path,
                                   QStringLiteral("-"));
            // A file inside that another program changes while the folder
            // goes stays, and so do the folders that hold it: the next run
            // decides about them.
            QString error;
            QStringList kept;
            const int deleted = xDeleteFolderAsLooked_W(path, error, true, true, &kept);
            for (const QString& file : kept)
                LogChangedSinceListed(inEffect, file);
            if (deleted == 0)
                result = TL(2263, QStringLiteral("Fehler beim Löschen von Ordner '%1': %2"), path, error);
            else if (!kept.isEmpty())
                result = TL(2263, QStringLiteral("Fehler beim Löschen von Ordner '%1': %2"), path,
                            ErrnoText(ENOTEMPTY) + QStringLiteral("(") + path + u')');
            else
                NoteChangedFolderOf(path);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("OrdnerLöschen"), QStringLiteral("frmKV"), 0,
                         AppErrorFromException(e, QStringLiteral("OrdnerLöschen")),
                         {path, side, generation, emptyOnly});
        if (result.isEmpty())
            result = QString::fromUtf8(e.what());
    }
    return result;
}

void DeleteEmptyFoldersAfterMovingQuelle(WalkState& state, MovedFoldersReport* report)
{
    try {
        CopyEngineState& s = state.Copy;
        const QString root = withSlash(state.Run.CurrentSourceRoot);
        CStringCollection& moved = s.MovedSourceFolders;
        for (qint32 i = moved.Count(); i >= 1; --i) {
            QString folder = moved.Item(i);
            if (withSlash(folder) == root || !xDirEmpty_W(folder))
                continue;
            int side = 0;
            if (!OrdnerLöschen(folder, side, false, true).isEmpty())
                continue;
            LogProfil(ProfileLogDeleted, TL(2511, QStringLiteral("Quellordner '%1' gelöscht."), folder));
            if (const auto& count = CopyHooks().AddInfoStatistik)
                count(0, 3, 0, 1);
            if (report)
                report->MarkFolderDeleted(withSlash(folder), xGetLastPathname(withSlash(folder)));
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("DeleteEmptyFoldersAfterMovingQuelle"), QStringLiteral("frmKV"), 0,
                         AppErrorFromException(e, QStringLiteral("DeleteEmptyFoldersAfterMovingQuelle")));
    }
}
