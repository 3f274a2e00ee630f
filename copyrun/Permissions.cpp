/*
 * Carries Unix mode bits and, on request, owner and group from source to target, and decides for
 * each folder pair whether that is possible. NTFS_Check_Init settles the modes still owed by an
 * earlier pair, then fills the shared PermissionCopyState, which NoteNewFolder reads, so it has to
 * run before folders of a pair are noted. CopyNTFS_ACL and CopyNTFS_ACL_At differ in how they open
 * the two entries; both end in copyAcl and run inside copyLogged, which turns an error text or an
 * exception into false. Modes of new folders wait in a static list until ApplyNewFolderModes takes
 * them out.
 */
#include "copyrun/Permissions.h"
#include "core/ErrorHandler.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "filesystem/DriveInfo.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "platform/DeepPath.h"
#include "platform/EntryItself.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

#include <QSet>
#include <cerrno>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
const QString kModule = QStringLiteral("modVorgang");
constexpr long kErrorPathNotFound = 3;
constexpr long kErrorNoneMapped = 1332;
// Masks the file type out of st_mode: a folder's 040755 becomes 0755, while set-user-id,
// set-group-id and sticky stay.
constexpr mode_t kPermissionBits = 07777;

// File systems that do not keep Unix permissions (their mode bits are made
// up from mount options) and cannot hold hard links.
bool withoutPermissions(const QString& fileSystem)
{
    // The match is exact, so a file system not named here counts as one that keeps permissions.
    static const QSet<QString> kWithout{
        QStringLiteral("vfat"),  QStringLiteral("msdos"), QStringLiteral("fat"),   QStringLiteral("exfat"),
        QStringLiteral("ntfs"),  QStringLiteral("ntfs3"), QStringLiteral("fuseblk"), QStringLiteral("iso9660"),
        QStringLiteral("udf"),   QStringLiteral("cifs"),  QStringLiteral("smb3"),  QStringLiteral("smbfs"),
    };
    return kWithout.contains(fileSystem);
}

QString errnoText(int err)
{
    SetLastSystemErrorFromErrno(err);
    return GetWin32ErrorText(GetLastSystemError());
}

// The bracketed step keeps the text from ever being empty, which matters because copyLogged takes
// an empty text for success.
QString stepFailed(int err, const char* step)
{
    return errnoText(err) + QStringLiteral(" [") + QString::fromLatin1(step) + QLatin1Char(']');
}

void errorLine(const QString& text) { LogProtokoll(text, true, nullptr, nullptr, true, 0); }

// The folders made whose modes are still to be set, the deepest last.
struct NewFolder {
    QString Source;
    // Held without a trailing "/", since ApplyNewFolderModes compares it whole and with a "/"
    // added.
    QString Path;
    // Read from the source when the folder is noted; a later change at the source is not picked
    // up.
    mode_t Mode;
};
std::vector<NewFolder>& newFolders()
{
    static std::vector<NewFolder> folders;
    return folders;
}

void logPermissionError(const QString& sourcePath, const QString& targetPath, const QString& error)
{
    const QString text = TL(1451,
                            QStringLiteral("Beim Übertragen der Dateiberechtigungen von '%1' auf '%2' ist ein "
                                           "Fehler aufgetreten: %3"),
                            sourcePath, targetPath, error);
    LogFehler(text);
    errorLine(text);
    Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), 0, 23, 0, 1);
}
} // namespace

PermissionCopyState& CurrentPermissionState()
{
    static PermissionCopyState state;
    return state;
}

bool NTFS_Check(QString& root)
{
    xAddBackslash(root);
    const auto mount = MountOfPath(root);
    if (!mount) {
        // The failed lookup hands over no error code, so one is set here to give the message its
        // reason.
        SetLastSystemError(kErrorPathNotFound);
        const QString text = TL(458, QStringLiteral("Das Dateisystem von '%1' konnte nicht ermittelt werden: %2"), root,
                                GetWin32ErrorText(GetLastSystemError()));
        errorLine(text);
        LogFehler(text);
        return false;
    }
    return !withoutPermissions(mount->FileSystem);
}

void NTFS_Check_Init(ProfileRecord& p, const QString& sourceRoot, const QString& targetRoot)
{
    try {
        // What an earlier pair left unfinished.
        ApplyNewFolderModes();
        PermissionCopyState& state = CurrentPermissionState();
        // Copies, because NTFS_Check may add a "/" to the string it is given.
        QString source = sourceRoot;
        QString target = targetRoot;
        // Both roots are checked even if the first fails: each lookup failure gets its own log
        // line, and NoteNewFolder needs both answers.
        state.SourceOnNtfs = NTFS_Check(source);
        state.TargetOnNtfs = NTFS_Check(target);

        // Reset before the early return, or a pair without permission copying would inherit the
        // mode of the pair before.
        state.PermissionCopyMode = 0;
        if (!p.CopyPermissions && !p.BackupDifferentialHardlinks)
            return;
        if (state.SourceOnNtfs && state.TargetOnNtfs) {
            if (p.CopyPermissions)
                state.PermissionCopyMode = p.CopyPermissionsOnlyNewAndCopied ? 2 : 1;
            return;
        }
        if (p.CopyPermissions)
            errorLine(TL(456, QStringLiteral("Es können keine Dateiberechtigungen kopiert werden, da das Dateisystem "
                                             "des Quell- und Zielordners dies nicht unterstützt.")));
        if (p.BackupDifferentialHardlinks) {
            p.BackupDifferentialHardlinks = false;
            errorLine(TL(2529, QStringLiteral("Es können keine Hardlinks erstellt werden, da das Dateisystem von "
                                              "Quelle und Ziel dies nicht unterstützt.")));
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("NTFS_Check_Init"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("NTFS_Check_Init")), {sourceRoot, targetRoot});
    }
}

QString GetFileOwner(const QString& path, QString& errorText)
{
    struct stat st {};
    // stat follows links, so for a link this is the owner of what it leads to.
    if (::stat(NativeNameBytes(MakeLongPath(path)).constData(), &st) != 0) {
        errorText = errnoText(errno) + QStringLiteral(" {GetFileSecurityWide}");
        return QString();
    }
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    const int rc = ::getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &found);
    // getpwuid_r reports an unknown user as rc 0 with a null result, so the two cases need
    // separate error codes. A real failure is in rc itself, not in errno.
    if (rc != 0 || !found) {
        if (rc != 0)
            SetLastSystemErrorFromErrno(rc);
        else
            SetLastSystemError(kErrorNoneMapped);
        errorText = GetWin32ErrorText(GetLastSystemError()) + QStringLiteral(" {LookupAccountSidWIDE}");
        return QString();
    }
    // pw_name points into buffer, so the name must be converted before the function returns.
    return QString::fromLocal8Bit(found->pw_name);
}

namespace {

// The order counts: mode, owner, then the mode again if it has set-id bits. With 04755 the change
// of owner can leave 0755, and the last step restores 04755; with 0644 that step is skipped.
QString copyAcl(const EntryItself& source, const EntryItself& target)
{
    if (!source.IsOpen())
        return stepFailed(source.Error(), "GetFileSecurityWide2");
    const struct stat& st = source.Stat();
    // A link has no permissions of its own to copy, and changing those of
    // what a target link leads to would reach outside the copy: the target
    // is changed through the entry itself.
    if (!target.IsOpen())
        return stepFailed(target.Error(), "SetFileSecurityWide");
    // A link on either side counts as success with nothing changed.
    if (S_ISLNK(st.st_mode) || target.IsLink())
        return QString();
    if (target.ChangeMode(st.st_mode & kPermissionBits) != 0)
        return stepFailed(errno, "SetFileSecurityWide");

    const ProfileRecord& p = CurrentProfile();
    if (!p.CopyPermissionsAndOwner)
        return QString();
    // Owner and group by number: on the one system both sides share, a
    // number names the same account as its name, and an owner or group
    // without a name (a file of a removed user, from another machine) is
    // kept as it is.
    if (target.ChangeOwner(st.st_uid, st.st_gid) != 0)
        return stepFailed(errno, "SetFileSecurity2");
    // A change of owner clears the set-user-id and set-group-id bits.
    if ((st.st_mode & (S_ISUID | S_ISGID)) && target.ChangeMode(st.st_mode & kPermissionBits) != 0)
        return stepFailed(errno, "SetFileSecurityWide");
    return QString();
}

} // namespace

QString CopyAcl(const QString& sourcePath, const QString& targetPath, bool sourceAsGiven)
{
    const EntryItself source(sourceAsGiven ? sourcePath : MakeLongPath(sourcePath));
    // Checked before the target is opened, so a source that cannot be opened is the error
    // reported.
    if (!source.IsOpen())
        return stepFailed(source.Error(), "GetFileSecurityWide2");
    const EntryItself target(MakeLongPath(targetPath));
    return copyAcl(source, target);
}

namespace {

// One copy of the permissions; its failure logged.
bool copyLogged(const std::function<QString()>& copy, const QString& sourcePath, const QString& targetPath,
                bool sourceAsGiven)
{
    try {
        // Runs inside the try so that exceptions thrown while opening the entries are caught as
        // well.
        const QString error = copy();
        if (error.isEmpty())
            return true;
        logPermissionError(sourcePath, targetPath, error);
        return false;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CopyNTFS_ACL"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("CopyNTFS_ACL")),
                         {sourcePath, targetPath, sourceAsGiven});
        return false;
    }
}

} // namespace

bool CopyNTFS_ACL_At(int sourceDir, const char* sourceName, int targetDir, const char* targetName,
                     const QString& sourcePath, const QString& targetPath)
{
    // Capturing by reference works because copyLogged calls the function before it returns and
    // does not keep it.
    return copyLogged(
        [&] {
            const EntryItself source(sourceDir, sourceName);
            const EntryItself target(targetDir, targetName);
            return copyAcl(source, target);
        },
        sourcePath, targetPath, true);
}

bool CopyNTFS_ACL(const QString& sourcePath, const QString& targetPath, bool sourceAsGiven)
{
    return copyLogged([&] { return CopyAcl(sourcePath, targetPath, sourceAsGiven); }, sourcePath, targetPath,
                      sourceAsGiven);
}

void NoteNewFolder(const QString& sourcePath, const QString& targetPath)
{
    const PermissionCopyState& state = CurrentPermissionState();
    // Folders are noted only in mode 0 with both file systems able to keep the bits; otherwise the
    // list gets no new entries.
    if (state.PermissionCopyMode != 0 || !state.SourceOnNtfs || !state.TargetOnNtfs)
        return;
    struct stat st {};
    // A source that cannot be read or is no folder is passed over without a log line, and no mode
    // is set later for its copy.
    if (::stat(NativeNameBytes(MakeLongPath(sourcePath)).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // Appending keeps the order of creation, parents before their children, which
    // ApplyNewFolderModes relies on.
    newFolders().push_back({sourcePath, xWithoutBackslash(targetPath), st.st_mode & kPermissionBits});
}

void ApplyNewFolderModes(const QString& below)
{
    std::vector<NewFolder>& folders = newFolders();
    const QString folder = xWithoutBackslash(below);
    // Runs from the back so that children come before their parents: a parent set to 0600 first
    // would lose the search permission needed to reach the child.
    for (auto it = folders.end(); it != folders.begin();) {
        // The iterator stands one past the next candidate. Both continue and erase leave it so,
        // which makes removal during the backward walk valid.
        --it;
        // The added "/" keeps siblings apart: "/b/dir" takes "/b/dir" and "/b/dir/x" but not
        // "/b/dir2".
        if (!folder.isEmpty() && it->Path != folder && !it->Path.startsWith(folder + u'/'))
            continue;
        // Only the folder made: not what came in its place meanwhile.
        const EntryItself made(MakeLongPath(it->Path));
        if (made.IsOpen() && S_ISDIR(made.Stat().st_mode) && made.ChangeMode(it->Mode) != 0)
            logPermissionError(it->Source, it->Path, stepFailed(errno, "SetFileSecurityWide"));
        // Erased whether or not the mode could be set, so a failure is logged once and not tried
        // again.
        it = folders.erase(it);
    }
}
