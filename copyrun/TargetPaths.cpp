/*
 * Creates missing folder paths in two phases. xCreatePathDorader walks the path from the top down,
 * asks levelTemplate for the counterpart of a missing level, creates the level from it and records
 * both in a NewLevel. finishLevels then goes over that list, first for the mode sources, then
 * backwards for permissions and dates. The roots come from the run's context, so they must already
 * be those of the current pair. GetSourceFolderNameAtDest stands apart and derives a name from a
 * path and three options.
 */
#include "copyrun/TargetPaths.h"
#include "core/ErrorHandler.h"
#include "copyrun/Permissions.h"
#include "copyrun/RunContext.h"
#include "filesystem/FileTimes.h"
#include "filesystem/Folders.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "profiles/CurrentProfile.h"
#include "settings/Translate.h"

#include <QVector>

namespace {
const QString kModule = QStringLiteral("modVorgang");
constexpr long kErrorAlreadyExists = 183;

// The counterpart of a new level on the other side of the pair; empty when
// it has none.
QString levelTemplate(const RunContext& run, const ProfileRecord& p, const QString& level, quint8 mode, bool backup)
{
    // Levels come without a closing slash and are compared with one, so that /dst2 does not pass
    // for a level below the root /dst/. With the roots /dst/ and /src/, the level /dst/a gives
    // /src/ plus a, so /src/a. The level /dst is no longer than its root once the slash is added,
    // so it gets nothing here and is left to the equality case further down.
    const QString withSlash = level + QLatin1Char('/');
    const auto below = [&withSlash, &level](const QString& root, const QString& otherRoot) {
        if (!root.isEmpty() && withSlash.size() > root.size() && withSlash.startsWith(root))
            return otherRoot + level.mid(root.size());
        return QString();
    };
    if (mode == CreatePathInSourceTree)
        return below(run.CurrentSourceRoot, run.CurrentTargetRoot);
    if (mode != CreatePathInTargetTree)
        return QString();

    QString result = below(run.CurrentTargetRoot, run.CurrentSourceRoot);
    if (result.isEmpty() && !run.CurrentTargetRoot.isEmpty() && withSlash == run.CurrentTargetRoot) {
        const bool backupFolder = backup && p.CopyMode == CopyModeBackup && p.CreateBackupFolder;
        if (!backupFolder)
            result = xWithoutBackslash(run.CurrentSourceRoot);
    }
    // The root itself is nobody's counterpart.
    return result.size() < 2 ? QString() : result;
}

// The folder whose mode bits a new backup folder takes: the source root it
// holds the copy of; empty for any other level.
QString backupFolderSource(const RunContext& run, const ProfileRecord& p, const QString& level, bool backup)
{
    // In the target tree this matches exactly the level that levelTemplate denies a counterpart
    // because it is the backup folder.
    if (!backup || p.CopyMode != CopyModeBackup || !p.CreateBackupFolder || run.CurrentTargetRoot.isEmpty()
        || level + QLatin1Char('/') != run.CurrentTargetRoot)
        return QString();
    return xWithoutBackslash(run.CurrentSourceRoot);
}

// modeSource equals templatePath except where templatePath is empty: there it names the source
// root for the backup folder and is empty otherwise. An empty templatePath keeps permissions and
// date from being copied.
struct NewLevel {
    QString level;
    QString templatePath;
    QString modeSource; // the folder whose mode bits the level takes
};

// Permissions and dates of the new levels, the deepest first.
void finishLevels(const ProfileRecord& p, const QVector<NewLevel>& levels, QString& errorText)
{
    for (const NewLevel& l : levels)
        if (!l.modeSource.isEmpty())
            NoteNewFolder(l.modeSource, l.level);
    const bool permissions = CurrentPermissionState().PermissionCopyMode != 0;
    const bool dates = p.CopyFolderDate;
    for (auto it = levels.crbegin(); it != levels.crend(); ++it) {
        if (it->templatePath.isEmpty())
            continue;
        if (permissions)
            CopyNTFS_ACL(it->templatePath, it->level, true);
        if (dates) {
            // A failed date does not end the loop, and a later failure, which belongs to a higher
            // level, replaces the text.
            const QString error = xCopyFileDate_W(it->templatePath, it->level);
            if (!error.isEmpty())
                errorText = TL(2258, QStringLiteral("Beim Übertragen des Ordnerdatums ist ein Fehler aufgetreten: "
                                                    "%1 (%2 -> %3)"),
                               error, it->templatePath, it->level);
        }
    }
}
} // namespace

int xCreatePathDorader(const RunContext& run, const ProfileRecord& profile, const QString& path, QString& errorText,
                       quint8 templateMode, bool backup, int& createdLevels)
{
    createdLevels = 0;
    QVector<NewLevel> created;
    int result = 0;
    try {
        if (!path.startsWith(QLatin1Char('/'))) {
            errorText = TL(1120, QStringLiteral("Der Ordnerpfad '%1' ist ungültig und konnte nicht erstellt werden!"),
                           path);
            return 0;
        }
        // The root gives 0 with errorText left untouched, unlike a relative path.
        if (path.size() <= 1)
            return 0;
        result = 1;
        const QString full = xWithBackslash(path);
        // The search starts at 1 to pass over the root's slash. For /a/b/ the slashes at 2 and 4
        // give the levels /a and /a/b; in /a//b/ the second of the doubled slashes gives /a/,
        // which is skipped.
        for (int end = full.indexOf(QLatin1Char('/'), 1); end > 0; end = full.indexOf(QLatin1Char('/'), end + 1)) {
            const QString level = full.left(end);
            if (level.endsWith(QLatin1Char('/')) || xExistFolder_W(level))
                continue;
            const QString templatePath = levelTemplate(run, profile, level, templateMode, backup);
            if (!xCreateDirectory_W(level, templatePath)) {
                // A level that turns out to exist already is no failure: the walk goes on, but the
                // level is neither counted nor recorded, so finishLevels leaves it alone.
                long error = GetLastSystemError();
                if (error != kErrorAlreadyExists) {
                    errorText = GetWin32ErrorText(true, error);
                    result = 0;
                    break;
                }
                continue;
            }
            ++createdLevels;
            created.append({level, templatePath,
                            templatePath.isEmpty() ? backupFolderSource(run, profile, level, backup) : templatePath});
        }
        // This runs after a break as well, so the levels made before the failing one still get
        // their permissions and dates.
        finishLevels(profile, created, errorText);
        return result;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xCreatePathDorader"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("xCreatePathDorader")),
                         {path, templateMode, backup, createdLevels});
        return result;
    }
}

QString GetSourceFolderNameAtDest(const ProfileRecord& p, const QString& path)
{
    return GetSourceFolderNameAtDest(path, p.CreateSourceFolderAtDest, p.CreateSourceFolderAtDestType,
                                     p.CreateSourceFolderAtDestWithDrive);
}

QString GetSourceFolderNameAtDest(const QString& path, bool createSourceFolder, int type, bool withDrive)
{
    // Type 0 gives the last folder name even with the option on: /data/docs becomes docs.
    if (createSourceFolder && type != 0) {
        const QString withoutSlash = xWithoutBackslash(path);
        return withDrive ? xGetPathWithRootAsPath(withoutSlash) : xGetPathWithoutRoot(withoutSlash);
    }
    if (path.size() > 1)
        return xGetLastPathname(xWithBackslash(path));
    return QString();
}

void DisableWOW64Redirection(bool switchOff) { Q_UNUSED(switchOff); }
