#include "backup/BackupFolder.h"
#include "filesystem/TreeWalk.h"

#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "copyrun/BackupNames.h"
#include "copyrun/FileCopyProgress.h"
#include "copyrun/CopyDurability.h"
#include "copyrun/CopyState.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "backup/ZipSetup.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "filesystem/FileTimes.h"
#include "filesystem/FindData.h"
#include "filesystem/NativeFile.h"
#include "filesystem/Folders.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "filesystem/SystemError.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "settings/GlobalWords.h"
#include "profiles/ProfileLog.h"
#include "settings/Log.h"
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "core/DateValue.h"
#include "profiles/Placeholders.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QString kForm = QStringLiteral("frmKV");

QString runFolder() { return CurrentProfile().DataProtectionRunFolder; }

// The profile's data-protection folder, held open from BackupordnerExist to
// the profile's end.
std::unique_ptr<HeldRoot>& heldBackupordner()
{
    static std::unique_ptr<HeldRoot> held;
    return held;
}

// Whether the folder is the held data-protection folder or lies below it.
bool inHeldBackupordner(const QString& folder)
{
    const HeldRoot* held = heldBackupordner().get();
    const QString path = MakeLongPath(WithoutTrailingSlash(folder));
    return held && held->IsHeld() && xWithBackslash(path).startsWith(xWithBackslash(MakeLongPath(held->Path())));
}

// Removes the folder when it is empty, reached as a path below the held
// data-protection folder is; 0 or -1 with errno set.
int removeEmptyFolder(const QString& folder)
{
    const PathAt at(MakeLongPath(WithoutTrailingSlash(folder)));
    if (!at.IsValid()) {
        errno = at.Error();
        return -1;
    }
    return ::unlinkat(at.Dir(), at.Name(), AT_REMOVEDIR);
}

// The outermost folder BackupordnerExist made for this profile's run; empty
// when the run's folder was there already.
QString& madeBackupFolder()
{
    static QString folder;
    return folder;
}

// The outermost folder of the path that does not exist yet; empty when the
// path exists.
QString outermostMissing(const QString& path)
{
    QString missing;
    for (QString folder = WithoutTrailingSlash(path); !folder.isEmpty() && !xExistFolder_W(folder);) {
        missing = folder;
        const QString parent = WithoutTrailingSlash(xGetParentFolder(folder));
        if (parent == folder)
            break;
        folder = parent;
    }
    return missing;
}

void showFileBackup(const QString& name, const QString& path, const QString& dest)
{
    Vorgang_ShowAktionInfo(GlobalWords().WordFileBackup, name, path, dest);
    if (RunHost* host = RunHostForm())
        host->SetLabel1(16, GlobalWords().WordCopied);
}

void showFileDone() { ShowCopyDone(CopyState().CopyProgressState.Size); }

// Moves the file, or with "CopyNTFS" copies it (mode bits and times kept)
// and deletes it; empty on success, else the error text.
QString placeFile(const QString& path, const QString& dest, qint64 size)
{
    StartCopyProgress(size, kCopyQuickRefresh, kCopyFullRefresh);
    if (!CurrentProfile().CopyNTFS)
        return xMoveFile_W(MakeLongPath(path), MakeLongPath(dest));
    QString error;
    qint32 flags = 0;
    {
        const SourceDeletedAfterCopy deletedNext;
        if (EngineCopyFile(path, dest, error, size, flags) != 0)
            return error.isEmpty() ? GetWin32ErrorText(GetLastSystemError()) : error;
    }
    error.clear();
    xDeleteFile_W(MakeLongPath(path), true, error);
    return error;
}

// Why the backup of an item failed. The caller reports the item's deletion
// as failed, with the error line of its own that counts as the one error: the
// reason goes to the error log and, in red, to the logs beside it.
void logBackupFailure(const QString& text)
{
    LogFehler(text);
    int color = 255;
    bool bold = false;
    LogProtokoll(text, false, &color, &bold, true, ProfileLogPlain);
}

// The folders this profile's run made inside its backup folder to take a
// file's version, each level, as they were made.
QStringList& madeSubfolders()
{
    static QStringList folders;
    return folders;
}

// Creates the folder; an empty text or the logged reason's error. forFile:
// the folder takes a file's version, and goes again at the end where none
// was kept in it.
QString createBackupSubfolder(const QString& folder, bool forFile = false)
{
    QString error;
    const QString missing = forFile ? outermostMissing(folder) : QString();
    if (xCreatePath_W(folder, error) != 0) {
        for (QString level = WithoutTrailingSlash(folder); !missing.isEmpty() && level.startsWith(missing);
             level = WithoutTrailingSlash(xGetParentFolder(level))) {
            madeSubfolders().append(level);
            if (level == missing)
                break;
        }
        return {};
    }
    if (error.isEmpty())
        error = GetWin32ErrorText(GetLastSystemError());
    logBackupFailure(TL(2315, QStringLiteral("Datensicherung - Ordner erstellen: %1 (%2)"), error, folder));
    return error;
}

// The item's sub-path below the backup folder, starting with "/" (empty for
// the root of the file system).
QString backupSubPath(const QString& parent, int side)
{
    const ProfileRecord& p = CurrentProfile();
    if (p.BackupFolderStructure == 0)
        return parent == u"/" ? QString() : parent;
    const RunContext& run = CurrentRun();
    const QString root = xWithBackslash(side == 0 ? run.CurrentSourceRoot : run.CurrentTargetRoot);
    const QString rootName = xGetLastPathname(root);
    const qsizetype parentLength = parent.size() + 1;
    const QString rel = parentLength < root.size() ? QStringLiteral("/") : parent.right(parentLength - root.size());
    return rootName.isEmpty() ? rel : u'/' + rootName + rel;
}

// The folder below the backup folder that takes an item of the parent
// folder (ending in "/").
QString backupFolderOf(const QString& path, int side)
{
    return xWithBackslash(runFolder() + backupSubPath(xGetParentFolder(path), side));
}

// A copy kept through a listed folder: that folder and the copy's name in
// it, for the copy to go again from there (BackupVersionDropped).
struct KeptThroughLevel {
    std::shared_ptr<FdCloser> Fd;
    QByteArray Name;
};

// The folders of the data-protection folder that the run lists for numbered
// copies, from BackupordnerExist to the profile's end.
struct ListedLevels {
    std::mutex Lock;
    // Each folder (by path, ending in "/") as its first listing found it.
    std::map<QString, FolderId> First;
    // The copies kept through them, by path, until kept or dropped.
    std::map<QString, KeptThroughLevel> Kept;
};
ListedLevels& listedLevels()
{
    static ListedLevels levels;
    return levels;
}
void forgetListedLevels()
{
    ListedLevels& levels = listedLevels();
    const std::lock_guard lock(levels.Lock);
    levels.First.clear();
    levels.Kept.clear();
}

// A folder of the data-protection folder as the run opened it to list the
// numbered copies in it: while the run holds the data-protection folder, the
// copies move down and the new one is made from this descriptor, however the
// folder's path leads by then. Not held: the folder is reached by path.
struct ProtectionLevel {
    explicit ProtectionLevel(const QString& folder)
    {
        Held = inHeldBackupordner(folder);
        if (!Held)
            return;
        // Looked at before it is opened: a folder in the place of the one
        // first listed is not opened at all.
        const PathAt at(MakeLongPath(WithoutTrailingSlash(folder)) + QStringLiteral("/."));
        if (!lookAt(at, Listed)) {
            OpenError = errno;
            return;
        }
        {
            const std::lock_guard lock(listedLevels().Lock);
            const auto [first, isNew] = listedLevels().First.try_emplace(xWithBackslash(folder), Listed);
            if (!isNew && first->second != Listed) {
                OpenError = ENOTDIR;
                return;
            }
        }
        // Opened from the descriptor it was looked at through: the same folder.
        Fd = std::make_shared<FdCloser>(::openat(at.Dir(), at.Name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (Fd->get() < 0)
            OpenError = errno;
    }
    // Whether the folder's path, reached from the held data-protection folder
    // as the listing's open reached it, still leads to the folder listed
    // (and first listed); false (the last system error set) where another
    // folder has come in its place, or none.
    bool StillListed(const QString& folder) const
    {
        if (!Held)
            return true;
        FolderId now;
        if (OpenError == 0 && !lookAt(PathAt(MakeLongPath(WithoutTrailingSlash(folder)) + QStringLiteral("/.")), now))
            SetLastSystemErrorFromErrno(errno);
        else if (OpenError != 0)
            SetLastSystemErrorFromErrno(OpenError);
        else if (now != Listed)
            SetLastSystemErrorFromErrno(ENOTDIR);
        else
            return true;
        return false;
    }

    bool Held = false;
    std::shared_ptr<FdCloser> Fd = std::make_shared<FdCloser>(-1);
    FolderId Listed;
    int OpenError = 0;

private:
    // The folder as the entry "." inside it, looked at without opening it.
    static bool lookAt(const PathAt& at, FolderId& id)
    {
        struct stat st {};
        if (!at.IsValid()) {
            errno = at.Error();
            return false;
        }
        if (::fstatat(at.Dir(), at.Name(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        id = FolderId{st.st_dev, st.st_ino};
        return true;
    }
};

// The suffix of the next numbered copy of fileName in the folder (ending in
// "/"), the copies at their limit moved down in the level as it was listed;
// nothing, with the last system error set, where the folder's path leads to
// another folder than the one listed: nothing in either is touched then.
std::optional<QString> numberedSuffix(const QString& folder, const QString& fileName, const ProtectionLevel& level);

// Where a file goes in the backup folder (made when missing); empty with
// errorText set when the folder could not be made, or, logged as the copy
// `what` that failed, when the folder's path no longer leads to the folder
// listed for its numbered copies. level (where given) gets the folder the
// copy goes into as the run listed it.
QString backupFileDest(const QString& path, int side, QString& errorText, const QString& what,
                       std::optional<ProtectionLevel>* level = nullptr)
{
    const QString folder = backupFolderOf(path, side);
    if (!xExistFolder_W(folder)) {
        errorText = createBackupSubfolder(folder, true);
        if (!errorText.isEmpty())
            return {};
    }
    const QString name = xGetFileName(path);
    if (!CurrentProfile().DataProtectionFileVersions)
        return folder + name;
    std::optional<ProtectionLevel> listed;
    listed.emplace(folder);
    const std::optional<QString> suffix = numberedSuffix(folder, name, *listed);
    if (!suffix) {
        errorText = GetWin32ErrorText(GetLastSystemError());
        logBackupFailure(TL(1443, QStringLiteral("Datensicherung - %1: %2"), what, errorText));
        return {};
    }
    if (level)
        *level = std::move(listed);
    return folder + NumberedCopyStem(name) + *suffix;
}

} // namespace

QVector<BackupListEntry> ListBackupFolder(const QString& folder)
{
    return ListBackupFolderAt(OpenFolder(MakeLongPath(folder), O_NOFOLLOW));
}

QVector<BackupListEntry> ListProtectionFolder(const QString& folder)
{
    // While the run holds the data-protection folder, that folder (whatever
    // its path leads to now) and those in it are reached from its
    // descriptor, no link followed; the folders the run makes, moves into
    // and removes are reached the same way.
    if (const std::optional<int> fd = OpenHeldProtectionFolder(folder))
        return ListBackupFolderAt(*fd);
    return ListBackupFolder(folder);
}

std::optional<int> OpenHeldProtectionFolder(const QString& folder)
{
    if (inHeldBackupordner(folder))
        return OpenFolderAsHeld(MakeLongPath(WithoutTrailingSlash(folder)));
    return std::nullopt;
}

QVector<BackupListEntry> ListBackupFolderAt(int fd)
{
    QVector<BackupListEntry> entries;
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return entries;
    }
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        FindData data;
        if (!FindEntryAt(::dirfd(dir), e->d_name, data))
            continue;
        BackupListEntry entry;
        entry.Name = NativeNameText(e->d_name, qsizetype(std::strlen(e->d_name)));
        entry.IsLink = data.Attributes & Win32Attr::ReparsePoint;
        entry.IsFolder = (data.Attributes & Win32Attr::Directory) && !entry.IsLink;
        entry.Attributes = data.Attributes;
        entry.Modified = FileTimeToDateValue(data.LastWriteTime, false);
        entry.Size = data.Size;
        entries << entry;
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const BackupListEntry& a, const BackupListEntry& b) { return a.Name < b.Name; });
    return entries;
}

void BackupordnerExist(qint32& errorCount, bool& ok)
{
    ProfileRecord& p = CurrentProfile();
    int step = 0;
    try {
        heldBackupordner().reset();
        if (p.DataProtectionMode != 2)
            return;
        step = 1;
        if (!HasBackupFolderPassword(CurrentProfile(), true).isEmpty()) {
            ++errorCount;
            ok = false;
        }
        step = 2;
        p.DataProtectionRunFolder =
            BuildBackupordner(p.ProfileName, p.DataProtectionFolder, p.CreateSubFolder, p.SubFolderName, QString());
        step = 3;
        ActivateDriveLetter(p.DataProtectionRunFolder);
        step = 4;
        const QString folder = p.DataProtectionRunFolder;
        madeBackupFolder().clear();
        madeSubfolders().clear();
        forgetListedLevels();
        const QString missing = outermostMissing(folder);
        // The profile's folder is taken as its path leads now, and held: the
        // run's folder and all that goes into it are made from it.
        const QString base =
            WithoutTrailingSlash(BuildBackupordner(p.ProfileName, p.DataProtectionFolder, false, QString(), QString()));
        QString error;
        bool made = base.isEmpty() || xExistFolder_W(base) || xCreatePath_W(base, error) != 0;
        if (made && !base.isEmpty())
            heldBackupordner() = std::make_unique<HeldRoot>(base);
        if (made && missing.isEmpty()) {
            if (!ok)
                heldBackupordner().reset();
            return;
        }
        made = made && xCreatePath_W(folder, error) != 0;
        if (!made) {
            heldBackupordner().reset();
            if (error.isEmpty())
                error = GetWin32ErrorText(GetLastSystemError());
            ZipLogLine(TL(1398, QStringLiteral("Beim Erstellen des Sicherungsordners '%1' ist ein Fehler aufgetreten: %2"),
                          folder, error),
                       true);
            ++errorCount;
            ok = false;
            return;
        }
        madeBackupFolder() = missing;
        if (!ok)
            heldBackupordner().reset();
        // The generations are told apart by their dates; the folder starts
        // with the moment of this run.
        double now = ToDateValue(PlaceholderNow());
        xChangeFileDate_W(folder, now);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("BackupordnerExist"), kForm, step,
                         AppErrorFromException(e, QStringLiteral("BackupordnerExist")),
                         {p.DataProtectionRunFolder, errorCount});
    }
}

void RemoveUnusedBackupSubfolders()
{
    QStringList folders = std::exchange(madeSubfolders(), QStringList());
    // Deepest first: a folder is empty once what it holds has gone.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // Only an empty folder goes, so nothing that holds anything goes.
    for (const QString& folder : std::as_const(folders))
        removeEmptyFolder(folder);
}
QString BackupFolderMadeByRun() { return madeBackupFolder(); }

void ReleaseBackupordner()
{
    heldBackupordner().reset();
    forgetListedLevels();
}

void RemoveEmptyBackupordner()
{
    const ProfileRecord& p = CurrentProfile();
    const QString made = std::exchange(madeBackupFolder(), QString());
    QString folder = WithoutTrailingSlash(runFolder());
    if (folder.isEmpty() || (made.isEmpty() && !p.CreateSubFolder))
        return;
    // Only an empty folder goes, so nothing that holds anything goes.
    while (removeEmptyFolder(folder) == 0) {
        if (made.isEmpty() || folder == made || !folder.startsWith(xWithBackslash(made)))
            break;
        folder = WithoutTrailingSlash(xGetParentFolder(folder));
    }
}

namespace {

// Whether the folder `inner` is the folder `outer` or lies below it, told
// by device and inode on the way up.
bool holdsFolder(const QString& outer, const QString& inner)
{
    FolderId folder;
    if (inner.isEmpty() || !FolderIdOfFolderItself(WithoutTrailingSlash(outer), folder))
        return false;
    return FolderWithin(OpenFolder(MakeLongPath(inner)), folder);
}

} // namespace

qint32 BackupDaten(const QString& path, qint32 reason, int side, QString& errorText)
{
    int step = 0;
    QString folder;
    try {
        step = 2;
        folder = backupFolderOf(path, side);
        step = 3;
        // A link handed over as a folder is placed as the link itself, like a
        // file: what it leads to stays where it is.
        const bool isFolder = reason == BackupReasonFolder && !xIsSymbolicLink_W(WithoutTrailingSlash(path));
        if (isFolder)
            folder += xGetFileName(path);
        if (isFolder && holdsFolder(path, runFolder())) {
            // Moved into itself, the folder would never be done.
            errorText = TL(8542, QStringLiteral("Der Ordner '%1' enthält den Sicherungsordner '%2'."),
                           WithoutTrailingSlash(path), WithoutTrailingSlash(runFolder()));
            logBackupFailure(errorText);
            return 0;
        }
        if (isFolder) {
            step = 4;
            if (!xExistFolder_W(folder)) {
                errorText = createBackupSubfolder(folder);
                if (!errorText.isEmpty())
                    return 0;
            }
            step = 6;
            Vorgang_ShowAktionInfo(GlobalWords().WordFolderBackup, path, path, folder);
            qint32 count = 0;
            const qint32 result = BackupDatenR(path, folder, count);
            if (count >= 1)
                Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), side, 27, count, 0);
            return result;
        }

        step = 5;
        const QString name = xGetFileName(path);
        const QString what = reason == BackupReasonMove ? TL(2729, QStringLiteral("Datei kopieren"))
                                                        : TL(2387, QStringLiteral("Datei verschieben"));
        const QString dest = backupFileDest(path, side, errorText, what);
        if (dest.isEmpty())
            return 0;
        showFileBackup(name, path, dest);
        const qint64 size = xGetFileSizeByPath_W(path);
        errorText.clear();
        if (reason == BackupReasonMove) {
            qint32 flags = 0;
            StartCopyProgress(size, kCopyQuickRefresh, kCopyFullRefresh);
            if (EngineCopyFile(path, dest, errorText, size, flags) != 0 && errorText.isEmpty())
                errorText = GetWin32ErrorText(GetLastSystemError());
        } else {
            errorText = placeFile(path, dest, size);
        }
        if (errorText.isEmpty()) {
            showFileDone();
            LogProfil(ProfileLogBackup, dest);
            Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), side, 27, 1, 0);
            return 1;
        }
        logBackupFailure(TL(1443, QStringLiteral("Datensicherung - %1: %2"), what, errorText));
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("BackupDaten"), kForm, step,
                         AppErrorFromException(e, QStringLiteral("BackupDaten")), {path, reason, side, folder});
    }
    return 0;
}

qint32 BackupKeepVersion(int folder, const QByteArray& name, const QString& path, int side, QString& dest,
                         QString& errorText)
{
    dest.clear();
    try {
        const QString what = TL(2729, QStringLiteral("Datei kopieren"));
        std::optional<ProtectionLevel> level;
        const QString kept = backupFileDest(path, side, errorText, what, &level);
        if (kept.isEmpty())
            return 0;
        showFileBackup(xGetFileName(path), path, kept);
        const bool copyOnly = CurrentProfile().CopyNTFS;
        // The copy goes into the folder as it was listed for its number.
        const bool held = level && level->Held;
        const QByteArray keptName = NativeNameBytes(xGetFileName(kept));
        if (held) {
            errorText = xLinkOrCopyFileAt_W(folder, name.constData(), level->Fd->get(), keptName.constData(), copyOnly);
        } else {
            errorText = xLinkOrCopyFileAt_W(folder, name.constData(), kept, copyOnly);
        }
        if (errorText.isEmpty()) {
            if (held) {
                const std::lock_guard lock(listedLevels().Lock);
                listedLevels().Kept[kept] = KeptThroughLevel{level->Fd, keptName};
            }
            dest = kept;
            return 1;
        }
        logBackupFailure(TL(1443, QStringLiteral("Datensicherung - %1: %2"), what, errorText));
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("BackupKeepVersion"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("BackupKeepVersion")), {path, side});
    }
    return 0;
}

void BackupVersionKept(const QString& dest, int side)
{
    {
        const std::lock_guard lock(listedLevels().Lock);
        listedLevels().Kept.erase(dest);
    }
    showFileDone();
    LogProfil(ProfileLogBackup, dest);
    Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), side, 27, 1, 0);
}

void BackupVersionDropped(const QString& dest)
{
    std::optional<KeptThroughLevel> level;
    {
        ListedLevels& levels = listedLevels();
        const std::lock_guard lock(levels.Lock);
        if (const auto it = levels.Kept.find(dest); it != levels.Kept.end()) {
            level = std::move(it->second);
            levels.Kept.erase(it);
        }
    }
    // A copy made through the folder as listed goes again from there.
    if (level) {
        ::unlinkat(level->Fd->get(), level->Name.constData(), 0);
        return;
    }
    QString ignored;
    xDeleteFile_W(MakeLongPath(dest), true, ignored);
}

qint32 BackupDatenR(const QString& sourceFolder, const QString& targetFolder, qint32& fileCount)
{
    qint32 result = 1;
    QString current;
    try {
        if (RunHost* host = RunHostForm())
            host->SetVorgangInfo(12, sourceFolder + QStringLiteral("/*"));
        if (!xExistFolder_W(targetFolder) && !createBackupSubfolder(targetFolder).isEmpty())
            return 0;
        const bool versions = CurrentProfile().DataProtectionFileVersions;
        ProgressTimes& times = SharedProgressTimes();
        // The folder itself is never entered through a link either.
        for (const BackupListEntry& entry : ListBackupFolder(sourceFolder)) {
            if (ProgressClockMs() >= times.NextProgressTime) {
                times.NextProgressTime = ProgressClockMs() + 1000;
                ProcessPendingEvents();
            }
            if (RunState() > 1)
                break;
            if (RunState() == 1)
                Pause();
            current = xWithBackslash(sourceFolder) + entry.Name;
            if (entry.IsFolder) {
                if (!StackRoomLeft()) {
                    SetLastSystemErrorFromErrno(ENAMETOOLONG);
                    logBackupFailure(TL(2388, QStringLiteral("Datensicherung – Datei wird verschoben: %1 (%2 -> %3)"),
                                        GetWin32ErrorText(GetLastSystemError()), current,
                                        xWithBackslash(targetFolder) + entry.Name));
                    result = 0;
                    break;
                }
                if (BackupDatenR(current, xWithBackslash(targetFolder) + entry.Name, fileCount) == 0) {
                    result = 0;
                    break;
                }
                continue;
            }
            QString dest = xWithBackslash(targetFolder) + entry.Name;
            if (versions) {
                const ProtectionLevel level(xWithBackslash(targetFolder));
                const std::optional<QString> suffix = numberedSuffix(xWithBackslash(targetFolder), entry.Name, level);
                if (!suffix) {
                    logBackupFailure(TL(2388, QStringLiteral("Datensicherung – Datei wird verschoben: %1 (%2 -> %3)"),
                                        GetWin32ErrorText(GetLastSystemError()), current, dest));
                    result = 0;
                    break;
                }
                dest = xWithBackslash(targetFolder) + NumberedCopyStem(entry.Name) + *suffix;
            }
            showFileBackup(entry.Name, current, dest);
            const QString error = placeFile(current, dest, entry.Size);
            if (!error.isEmpty()) {
                logBackupFailure(TL(2388, QStringLiteral("Datensicherung – Datei wird verschoben: %1 (%2 -> %3)"),
                                    error, current, dest));
                result = 0;
                break;
            }
            ++fileCount;
            LogProfil(ProfileLogBackup, current);
            showFileDone();
        }
        if (result != 0 && RemoveDirectoryForce_W(sourceFolder) == 0) {
            logBackupFailure(TL(2390, QStringLiteral("Datensicherung – Ordner wird gelöscht: %1 (%2)"),
                                GetWin32ErrorText(GetLastSystemError()), sourceFolder));
            return 0;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("BackupDatenR"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("BackupDatenR")),
                         {sourceFolder, targetFolder, fileCount, current});
        return 0;
    }
    return result;
}

QString NumberedCopyStem(const QString& name)
{
    // ".0001": the number and its dot.
    constexpr qsizetype kNumberBytes = 5;
    return NameCutToFit(name, kNumberBytes);
}

QString GetBackupDateiname(const QString& folder, const QString& fileName)
{
    return numberedSuffix(folder, fileName, ProtectionLevel(folder)).value_or(QString());
}

namespace {

std::optional<QString> numberedSuffix(const QString& folder, const QString& fileName, const ProtectionLevel& level)
{
    QString suffix;
    try {
        const int limit = CurrentProfile().DataProtectionGenerationsCount;
        const QString name = NumberedCopyStem(fileName);
        auto numbered = [&](int n) { return folder + name + u'.' + QString::asprintf("%04d", n); };
        int highest = 0;
        bool any = false;
        if (level.Held && level.OpenError != 0) {
            SetLastSystemErrorFromErrno(level.OpenError);
            return std::nullopt;
        }
        // A held folder is listed through the descriptor its copies are
        // reached by after; one the run does not hold is listed by path.
        const QVector<BackupListEntry> entries =
            level.Held ? ListBackupFolderAt(::fcntl(level.Fd->get(), F_DUPFD_CLOEXEC, 0)) : ListBackupFolder(folder);
        if (!level.StillListed(folder))
            return std::nullopt;
        for (const BackupListEntry& e : entries) {
            if (e.Name.size() != name.size() + 5 || !e.Name.startsWith(name) || e.Name[name.size()] != u'.')
                continue;
            any = true;
            if (e.IsFolder)
                continue;
            const QString digits = e.Name.right(4);
            if (std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                highest = std::max(highest, digits.toInt());
        }
        if (!any)
            return suffix = QStringLiteral(".0001");
        if (highest < limit)
            return suffix = u'.' + QString::asprintf("%04d", highest + 1);
        // The numbered copies move down by name in the held folder, as it
        // was listed; a folder the run does not hold is reached by path.
        const bool held = level.Held;
        const int at = level.Fd->get();
        auto stem = [&](int n) { return NativeNameBytes(name + u'.' + QString::asprintf("%04d", n)); };
        QString error;
        if (held) {
            ::unlinkat(at, stem(1).constData(), 0);
        } else {
            xDeleteFile_W(MakeLongPath(numbered(1)), true, error);
        }
        for (int n = 2; n <= limit; ++n) {
            bool stays = false;
            if (held) {
                struct stat st {};
                error =
                    ::renameat(at, stem(n).constData(), at, stem(n - 1).constData()) == 0 ? QString() : LastErrorText();
                stays = !error.isEmpty() && ::fstatat(at, stem(n).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            } else {
                error = xMoveFile_W(MakeLongPath(numbered(n)), MakeLongPath(numbered(n - 1)));
                stays = !error.isEmpty() && xExistFile_W(numbered(n));
            }
            if (stays) {
                // The copy that could not move stays; the new one takes the
                // number that is free now, so no copy is overwritten.
                ZipLogLine(TL(8024,
                              QStringLiteral("Die Sicherungsdatei '%1' konnte nicht in '%2' umbenannt werden: %3"),
                              numbered(n), numbered(n - 1), error),
                           true);
                return suffix = u'.' + QString::asprintf("%04d", n - 1);
            }
        }
        suffix = u'.' + QString::asprintf("%04d", limit);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("GetBackupDateiname"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("GetBackupDateiname")), {folder, fileName});
    }
    return suffix;
}

} // namespace
