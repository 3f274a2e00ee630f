#include "backup/BackupGenerations.h"

#include "core/ErrorHandler.h"
#include "backup/BackupFolder.h"
#include "copyrun/BackupNames.h"
#include "copyrun/CopyState.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "core/RunState.h"
#include "copyrun/TargetPaths.h"
#include "backup/ZipSetup.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "filesystem/FileTimes.h"
#include "filesystem/FindData.h"
#include "filesystem/Folders.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "platform/FileAttributes.h"
#include "profiles/CurrentProfile.h"
#include "settings/GlobalWords.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "core/DateValue.h"
#include "profiles/Placeholders.h"

#include "platform/DeepPath.h"
#include "platform/NativeName.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kForm = QStringLiteral("frmKV");

QString withoutSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

bool isZipName(const QString& name) { return name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive); }

struct Generation {
    QString Name;
    QDateTime Stamp;
};
using GenerationList = QVector<Generation>;

// ---- backups still being written ----
//
// A backup folder is marked incomplete from before the first file goes into
// it until its pair has ended without an error and what it wrote is on the
// disk: a hidden file beside it, in the folder the generations live in,
// named by a digest of the folder's name and holding that name and, for a
// folder that took over an old generation's data, the old generation's
// name. A marked folder is no generation: it neither counts against the
// complete ones nor pushes one out. A stopped run leaves its mark (a folder
// that took over old data gets its old name back first), and the next
// complete backup removes such a folder.

const QByteArray kMarkPrefix = ".dorader-incomplete-";
// A mark while it is written, before it takes its name.
const QByteArray kMarkingPrefix = ".dorader-marking-";

void infoLine(const QString& text) { ZipLogLine(text, false); }

struct IncompleteMark {
    QString File;   // the marker, a full path
    QString Name;   // the backup folder it marks
    QString Origin; // the generation whose data the folder took over; empty for a new one
};

// The marks this process wrote, which a later pair writing into the same
// folder keeps as they are.
QSet<QString>& marksOfThisRun()
{
    static QSet<QString> marks;
    return marks;
}

QString markPathOf(const QString& dir, const QString& name)
{
    const QByteArray digest = QCryptographicHash::hash(NativeNameBytes(name), QCryptographicHash::Sha1).toHex();
    return dir + NativeNameText(kMarkPrefix + digest.left(16));
}

// The file a mark of `name` is written to before it takes its name.
QString markingPathOf(const QString& dir, const QString& name)
{
    const QString file = markPathOf(dir, name);
    return dir + NativeNameText(kMarkingPrefix) + file.mid(dir.size() + kMarkPrefix.size());
}

// The marks and generations are reached through the folder the run holds
// for its target (a path below it is reached from its descriptor), so that a
// link put in the place of that folder, or of one on the way to where the
// generations live, never leads their writes and removals elsewhere.
bool syncFolder(const QString& dir)
{
    const int fd = OpenFolderAsHeld(MakeLongPath(dir));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Writes the mark of `name` in dir, on the disk before it returns; the
// error text, or empty. The mark is written under a name of its own and
// renamed over the old one, so that a mark that is rewritten is never seen
// half written: at any moment it holds either what it held or what it holds
// now.
QString writeMark(const QString& dir, const QString& name, const QString& origin)
{
    const QString file = markPathOf(dir, name);
    const QString temp = markingPathOf(dir, name);
    const QByteArray bytes = NativeNameBytes(name) + '\n' + NativeNameBytes(origin) + '\n';
    const PathAt tempAt(MakeLongPath(temp));
    const PathAt fileAt(MakeLongPath(file));
    if (!tempAt.IsValid() || !fileAt.IsValid())
        errno = tempAt.IsValid() ? fileAt.Error() : tempAt.Error();
    const int fd = tempAt.IsValid() && fileAt.IsValid()
        ? ::openat(tempAt.Dir(), tempAt.Name(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                   0644)
        : -1;
    bool ok = fd >= 0;
    struct stat st {};
    ok = ok && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ok = ok && ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size()) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    ok = ok && ::renameat(tempAt.Dir(), tempAt.Name(), fileAt.Dir(), fileAt.Name()) == 0;
    if (!ok) {
        SetLastSystemErrorFromErrno(errno);
        if (tempAt.IsValid())
            ::unlinkat(tempAt.Dir(), tempAt.Name(), 0);
    }
    if (ok && !syncFolder(dir)) {
        SetLastSystemErrorFromErrno(errno);
        ok = false;
    }
    return ok ? QString() : GetWin32ErrorText(GetLastSystemError()) + QStringLiteral(" (") + file + u')';
}

// The marks in dir, each read back; writing: instead the marks a run
// killed while it wrote them left under the name they are written to.
QVector<IncompleteMark> readMarks(const QString& dir, bool writing = false)
{
    QVector<IncompleteMark> marks;
    const QByteArray prefix = writing ? kMarkingPrefix : kMarkPrefix;
    const int dirFd = OpenFolderAsHeld(MakeLongPath(dir));
    const int readFd = dirFd < 0 ? -1 : ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    for (const BackupListEntry& e : ListBackupFolderAt(dirFd)) {
        if (e.IsFolder || e.IsLink || !NativeNameBytes(e.Name).startsWith(prefix))
            continue;
        IncompleteMark m;
        m.File = dir + e.Name;
        const int fd =
            ::openat(readFd, NativeNameBytes(e.Name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        char buffer[4 * 4096 + 4];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        const QList<QByteArray> lines = QByteArray(buffer, n > 0 ? qsizetype(n) : 0).split('\n');
        if (lines.size() < 2 || lines[0].isEmpty())
            continue;
        m.Name = NativeNameText(lines[0]);
        m.Origin = NativeNameText(lines[1]);
        // A mark of another name is no mark of this one.
        if ((writing ? markingPathOf(dir, m.Name) : markPathOf(dir, m.Name)) != m.File)
            continue;
        marks.append(m);
    }
    if (readFd >= 0)
        ::close(readFd);
    return marks;
}

// Removes a mark (or a mark's file while written) by its full path.
void unlinkMark(const QString& file)
{
    const PathAt at(MakeLongPath(file));
    if (at.IsValid())
        ::unlinkat(at.Dir(), at.Name(), 0);
}

void dropMark(const IncompleteMark& m)
{
    marksOfThisRun().remove(m.File);
    unlinkMark(m.File);
    syncFolder(xWithBackslash(xGetParentFolder(m.File)));
}

// A folder that took over an old generation's data and was not completed
// gets its old name back, as long as nothing else took that name meanwhile.
// It holds part old, part new data, so it stays marked under that name: the
// mark of the old name is on the disk before the rename, the mark of the
// new name goes after it.
bool giveBackOrigin(const QString& dir, const IncompleteMark& m)
{
    if (m.Origin.isEmpty() || !xExistRealFolder_W(dir + m.Name) || xExistFile_W(dir + m.Origin))
        return false;
    if (!writeMark(dir, m.Origin, QString()).isEmpty())
        return false;
    if (!xMoveFileNoReplace_W(MakeLongPath(dir + m.Name), MakeLongPath(dir + m.Origin)).isEmpty()) {
        dropMark({markPathOf(dir, m.Origin), m.Origin, QString()});
        return false;
    }
    syncFolder(dir);
    dropMark(m);
    infoLine(TL(8948, QStringLiteral("Die nicht abgeschlossene Sicherung '%1' heißt wieder '%2'."), dir + m.Name,
                dir + m.Origin));
    return true;
}

// What a template made in the folder: folders (not hidden, system or links)
// or ".zip" files whose names the template gives for some moment, oldest
// first; equal moments keep the name order.
GenerationList listGenerations(const QString& dir, bool folders, const QString& nameTemplate)
{
    const ProfileRecord& p = CurrentProfile();
    const QString source = CurrentRun().CurrentSourceRoot;
    GenerationList list;
    QSet<QString> incomplete;
    for (const IncompleteMark& m : readMarks(dir))
        incomplete.insert(m.Name);
    for (const BackupListEntry& e : ListBackupFolderAt(OpenFolderAsHeld(MakeLongPath(dir)))) {
        QString name = e.Name;
        if (folders) {
            if (!e.IsFolder || (e.Attributes & (Win32Attr::Hidden | Win32Attr::System)) || incomplete.contains(name))
                continue;
        } else {
            if (e.IsFolder || e.IsLink || !isZipName(name) || incomplete.contains(name))
                continue;
            name.chop(4);
        }
        if (!IsSicherungsname(name, nameTemplate, p.ProfileName, source))
            continue;
        QDateTime stamp = SicherungsnameMoment(name, nameTemplate, p.ProfileName, source);
        if (!stamp.isValid())
            stamp = FromDateValue(e.Modified);
        list.append({e.Name, stamp});
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const Generation& a, const Generation& b) { return a.Stamp < b.Stamp; });
    return list;
}

// By age: what is at least `days` calendar days old.
GenerationList olderThan(const GenerationList& list, int days)
{
    const QDate today = PlaceholderNow().date();
    GenerationList out;
    for (const Generation& g : list)
        if (g.Stamp.date().daysTo(today) >= days)
            out.append(g);
    return out;
}

// The list without its `keep` newest entries.
GenerationList withoutNewest(GenerationList list, int keep)
{
    list.resize(std::max<qsizetype>(0, list.size() - std::max(keep, 0)));
    return list;
}

void announce(const QString& dir, const Generation& g)
{
    const QString text = isZipName(g.Name)
        ? TL(2004, QStringLiteral("Lösche alte Sicherungsdatei:")) + u' ' + dir + g.Name
        : TL(1446, QStringLiteral("Lösche alten Sicherungsordner:")) + u' ' + dir + g.Name + QStringLiteral("/*");
    Vorgang_ShowAktionInfo(text, QString(), QString(), QString());
    infoLine(text);
}

void showRemoval(const QString& word) { Vorgang_ShowAktionInfo(word, QStringLiteral("-"), QStringLiteral("-"), {}); }

// Logs a failed removal; true when the run asks the loop to stop.
bool afterRemoval(const QString& error, qint16& result)
{
    if (!error.isEmpty()) {
        ZipLogLine(error, true);
        result = 0;
    }
    return RunState() > 1;
}

// Moves everything in `from` into `to`, merging folders of the same name and
// replacing files and links of the same name; stops at the first failure.
// Nothing is copied, so nothing is lost when a step fails. A link is an
// entry like a file: nothing is ever moved into or out of what it leads to.
QString moveContents(const QString& from, const QString& to)
{
    for (const BackupListEntry& e : ListBackupFolder(from)) {
        const QString source = xWithBackslash(from) + e.Name;
        const QString target = xWithBackslash(to) + e.Name;
        QString error;
        FindData there;
        const bool targetThere = e.IsFolder && FindEntry(target, there);
        const bool targetLink = targetThere && (there.Attributes & Win32Attr::ReparsePoint);
        if (targetThere && !targetLink && (there.Attributes & Win32Attr::Directory)) {
            error = moveContents(source, target);
            if (error.isEmpty() && RemoveDirectoryForce_W(source) == 0)
                error = GetWin32ErrorText(GetLastSystemError()) + QStringLiteral(" (") + source + u')';
        } else if (e.IsFolder) {
            // The folder replaces a link of its name, as a file would.
            if (targetLink && xDeleteFile_W(target, true, error) == 0)
                return error;
            error = xMoveFileNoReplace_W(MakeLongPath(source), MakeLongPath(target));
        } else {
            error = xMoveFile_W(MakeLongPath(source), MakeLongPath(target));
        }
        if (!error.isEmpty())
            return error;
    }
    return {};
}

// The newest generation due for deletion becomes this run's backup folder,
// which is marked as holding its data before this is called. The old folder
// takes the new one's name in one rename, replacing it where it is still
// empty; only where the new folder holds something already is that moved
// into the old one first, which is marked meanwhile as it then holds a mix.
// path: the pair's target root in the new folder, made where it is missing.
QString carryOver(const QString& dir, const QString& path, const QString& old, const QString& targetFolder)
{
    QString error;
    const QString target = withoutSlash(targetFolder);
    auto madePath = [&]() -> QString {
        if (!xExistFolder_W(path) && xCreatePath_W(path, error) == 0)
            return QStringLiteral("xCreatePath: ") + error;
        return {};
    };
    if (target == old) {
        double now = ToDateValue(PlaceholderNow());
        error = xChangeFileDate_W(old, now);
        return error.isEmpty() ? madePath() : QStringLiteral("xChangeFileDate_W: ") + error;
    }
    const double targetTime = xGetModifiedDateByPath_W(target);
    const QString oldName = xGetLastPathname(xWithBackslash(old));
    bool oldMarked = false;
    // A link in the place of the run's folder is never emptied nor
    // replaced; the rename below then fails on it, and the old generation
    // stays as it is.
    if (xExistRealFolder_W(target)) {
        if (!ListBackupFolder(target).isEmpty()) {
            error = writeMark(dir, oldName, QString());
            if (!error.isEmpty())
                return QStringLiteral("MoveFile: ") + error;
            oldMarked = true;
            error = moveContents(target, old);
            if (!error.isEmpty())
                return QStringLiteral("MoveFile: ") + error;
        }
        error = xMoveFile_W(MakeLongPath(old), MakeLongPath(target));
    } else {
        error = xMoveFileNoReplace_W(MakeLongPath(old), MakeLongPath(target));
    }
    if (!error.isEmpty())
        return QStringLiteral("MoveFile: ") + error;
    syncFolder(dir);
    if (oldMarked)
        dropMark({markPathOf(dir, oldName), oldName, QString()});
    if (const QString made = madePath(); !made.isEmpty())
        return made;
    double time = targetTime > 0 ? targetTime : ToDateValue(PlaceholderNow());
    error = xChangeFileDate_W(target, time);
    return error.isEmpty() ? QString() : QStringLiteral("xCopyFileDate_W: ") + error;
}

// A ZIP generation through the data protection, then its parts backup.z01,
// backup.z02 ... up to the first that is missing or cannot be removed.
QString removeZipGeneration(const QString& archive)
{
    int side = 1;
    int reason = BackupReasonGeneration;
    QString error = EngineDeleteFile(archive, side, true, reason);
    if (!error.isEmpty())
        return error;
    const QString base = archive.chopped(3);
    for (int n = 1; n <= 99; ++n) {
        const QString part = base + u'z' + QString::asprintf("%02d", n);
        if (!xExistFile_W(part))
            break;
        side = 1;
        reason = BackupReasonGeneration;
        if (!EngineDeleteFile(part, side, true, reason).isEmpty())
            break;
    }
    return {};
}

// The part of the target that stands for the source folder, as the pair
// appended it to the target root.
QString sourcePartAtDest() { return GetSourceFolderNameAtDest(CurrentProfile(), CurrentRun().CurrentSourceRoot); }

// True when the folder is one of the template's backup folders directly in
// dir: only such a folder may take the old data, give up what it holds and
// be replaced.
bool isGenerationIn(const QString& dir, const QString& folder, const QString& nameTemplate)
{
    const QString path = withoutSlash(folder);
    return xWithBackslash(xGetParentFolder(path)) == dir
        && IsSicherungsname(xGetLastPathname(xWithBackslash(path)), nameTemplate, CurrentProfile().ProfileName,
                            CurrentRun().CurrentSourceRoot);
}

} // namespace

namespace {

// The generations of copy mode 5 where the pair's target lies, and those of
// them due for removal. newArchive: this run's archive, never one of the
// generations it is counted against.
struct DueGenerations {
    bool Applies = false; // the check is on for this pair
    bool Folders = false; // dated backup folders, else ZIP files
    QString Dir;          // where the generations lie
    QString TargetFolder; // this run's backup folder
    GenerationList Due;   // oldest first
};

QString ownFolderName(const DueGenerations& d);

// countOwn: this run's backup folder counts as the newest generation even
// where it is marked (it will be one once complete).
DueGenerations dueGenerations(const QString& path, QString targetFolder, const QString& newArchive,
                              bool countOwn = false)
{
    DueGenerations d;
    const ProfileRecord& p = CurrentProfile();
    if (!p.GenerationsActivated || p.GenerationsCount < 1 || p.CopyMode != CopyModeBackup)
        return d;

    // Folders or ZIP files; a folder name without date parts holds the ZIP
    // files of every run.
    if (p.CreateBackupFolder && !p.ZipData) {
        d.Folders = true;
    } else if (p.CreateBackupFolder) {
        const QString source = CurrentRun().CurrentSourceRoot;
        const QDateTime a(QDate(2009, 10, 23), QTime(12, 41, 0));
        const QDateTime b(QDate(2008, 2, 4), QTime(1, 12, 53));
        d.Folders = BuildSicherungsnamen(p.BackupFolderName, p.ProfileName, source, a)
            != BuildSicherungsnamen(p.BackupFolderName, p.ProfileName, source, b);
    }

    d.Dir = xWithBackslash(path);
    if (d.Folders) {
        if (p.CreateSourceFolderAtDest && p.CreateBackupFolderOrder == 1) {
            const QString part = xWithBackslash(sourcePartAtDest());
            if (part.size() > 1 && d.Dir.endsWith(part))
                d.Dir.chop(part.size());
            targetFolder = xWithBackslash(targetFolder);
            if (part.size() > 1 && targetFolder.endsWith(part))
                targetFolder.chop(part.size());
        }
        d.Dir = xWithBackslash(xGetParentFolder(withoutSlash(d.Dir)));
    }
    d.TargetFolder = targetFolder;

    // One archive for every pair in the same target is complete after the
    // last pair.
    const CopyEngineState& s = CopyState();
    if (!p.CreateSourceFolderAtDest && p.ZipData && !p.CreateBackupFolder && s.PairCount >= 2
        && s.PairIndex + 1 != s.PairCount)
        return d;
    d.Applies = true;

    GenerationList list = listGenerations(d.Dir, d.Folders, d.Folders ? p.BackupFolderName : p.ZipFileName);
    if (!d.Folders)
        list.removeIf([&](const Generation& g) { return d.Dir + g.Name == newArchive; });
    if (const QString own = countOwn ? ownFolderName(d) : QString();
        !own.isEmpty() && std::none_of(list.begin(), list.end(), [&](const Generation& g) { return g.Name == own; }))
        list.append({own, PlaceholderNow()});
    if (list.isEmpty())
        return d;
    if (p.GenerationsType != 0)
        list = olderThan(list, p.GenerationsDays);
    else if (p.CreateBackupFolder)
        list = list.size() > p.GenerationsCount ? withoutNewest(list, p.GenerationsCount) : GenerationList();
    else if (p.ZipData)
        list = withoutNewest(list, p.GenerationsCount - 1);
    else
        list.clear();
    d.Due = list;
    return d;
}

bool carriesOver(const DueGenerations& d)
{
    const ProfileRecord& p = CurrentProfile();
    return d.Folders && !p.ZipData && p.UseOldBackupData && !d.Due.isEmpty();
}

// This run's backup folder, by its name in d.Dir; empty where it is none of
// the template's folders there (nothing is marked then).
QString ownFolderName(const DueGenerations& d)
{
    if (!d.Applies || !d.Folders || !isGenerationIn(d.Dir, d.TargetFolder, CurrentProfile().BackupFolderName))
        return {};
    return xGetLastPathname(xWithBackslash(withoutSlash(d.TargetFolder)));
}

} // namespace

namespace {

void markFailedLine(const QString& folder, const QString& error)
{
    ZipLogLine(TL(8949,
                  QStringLiteral("Der Sicherungsordner '%1' kann nicht als unvollständig "
                                 "gekennzeichnet werden: %2"),
                  folder, error),
               true);
}

// Marks this run's backup folder as incomplete, once per run; the error
// text, or empty.
QString markOwnFolder(const DueGenerations& d, const QString& own)
{
    const QString mark = markPathOf(d.Dir, own);
    if (marksOfThisRun().contains(mark))
        return {};
    const QString error = writeMark(d.Dir, own, QString());
    if (error.isEmpty())
        marksOfThisRun().insert(mark);
    return error;
}

} // namespace

qint16 SicherungGenerationenMarkNew(const QString& path, const QString& targetFolder)
{
    try {
        const DueGenerations d = dueGenerations(path, targetFolder, QString());
        const QString own = ownFolderName(d);
        if (own.isEmpty())
            return -1;
        if (const QString error = markOwnFolder(d, own); !error.isEmpty()) {
            markFailedLine(d.Dir + own, error);
            return 0;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("SicherungGenerationenMarkNew"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("SicherungGenerationenMarkNew")),
                         {path, targetFolder});
        return 0;
    }
    return -1;
}

QString SicherungGenerationenMarkFolder(const QString& path, const QString& targetFolder)
{
    try {
        const DueGenerations d = dueGenerations(path, targetFolder, QString());
        if (!ownFolderName(d).isEmpty())
            return d.Dir;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("SicherungGenerationenMarkFolder"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("SicherungGenerationenMarkFolder")),
                         {path, targetFolder});
    }
    return {};
}

qint16 SicherungGenerationenCarryOver(const QString& path, const QString& targetFolder)
{
    qint16 result = -1;
    QString old;
    try {
        DueGenerations d = dueGenerations(path, targetFolder, QString(), true);
        if (!d.Applies)
            return -1;
        // Marked before anything is written into it, the new folder never
        // counts as a generation until it is complete; a folder an earlier
        // run left with old data in it gets that data's name back first.
        const QString own = ownFolderName(d);
        if (own.isEmpty()) {
            if (!carriesOver(d))
                return -1;
        } else {
            bool gaveBack = false;
            bool tookOver = false;
            for (const IncompleteMark& m : readMarks(d.Dir)) {
                gaveBack = (m.Name != own && giveBackOrigin(d.Dir, m)) || gaveBack;
                // An earlier pair of this run that shares the folder took
                // over the old data already.
                tookOver = tookOver || (m.Name == own && !m.Origin.isEmpty());
            }
            if (gaveBack)
                d = dueGenerations(path, targetFolder, QString(), true);
            if (QString error = markOwnFolder(d, own); !error.isEmpty() || tookOver || !carriesOver(d)) {
                // Unmarked, the old data is not moved into a folder that
                // could not be told from a complete one.
                if (!error.isEmpty())
                    markFailedLine(d.Dir + own, error);
                return error.isEmpty() ? -1 : 0;
            }
            // The mark names the data it takes over before the data is
            // there: at any moment either the old generation is as it was
            // or the new folder holding its data is marked.
            if (QString error = writeMark(d.Dir, own, d.Due.last().Name); !error.isEmpty()) {
                markFailedLine(d.Dir + own, error);
                return 0;
            }
        }
        old = d.Dir + d.Due.last().Name;
        const QString error = isGenerationIn(d.Dir, d.TargetFolder, CurrentProfile().BackupFolderName)
            ? carryOver(d.Dir, path, old, d.TargetFolder)
            : TL(8002, QStringLiteral("'%1' ist kein Sicherungsordner dieses Profils."), withoutSlash(d.TargetFolder));
        if (error.isEmpty()) {
            infoLine(TL(2374, QStringLiteral("Die alten Sicherungsdaten von '%1' wurden in den neuen "
                                             "Sicherungsordner '%2' übernommen."),
                        old, withoutSlash(d.TargetFolder)));
        } else {
            ZipLogLine(TL(2371, QStringLiteral("Beim Übertragen der alten Sicherungsdaten von '%1' in den "
                                               "neuen Sicherungsordner '%2' trat ein Fehler auf: %3"),
                          old, withoutSlash(d.TargetFolder), error),
                       true);
            result = 0;
            // The old data stayed where it was: the new folder does not
            // hold it.
            if (!own.isEmpty() && xExistRealFolder_W(old))
                writeMark(d.Dir, own, QString());
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("SicherungGenerationenCarryOver"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("SicherungGenerationenCarryOver")),
                         {path, targetFolder, old});
        return 0;
    }
    return result;
}

QString SicherungGenerationenCarriedOverFolder(const QString& path, const QString& targetFolder)
{
    try {
        const DueGenerations d = dueGenerations(path, targetFolder, QString(), true);
        if (!d.Applies || !carriesOver(d) || !isGenerationIn(d.Dir, d.TargetFolder, CurrentProfile().BackupFolderName))
            return {};
        const QString old = d.Dir + d.Due.last().Name;
        const QString target = withoutSlash(d.TargetFolder);
        if (target != old && xExistFolder_W(target) && !xDirEmpty_W(target))
            return {};
        return xExistRealFolder_W(old) ? old : QString();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("SicherungGenerationenCarriedOverFolder"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("SicherungGenerationenCarriedOverFolder")),
                         {path, targetFolder});
    }
    return {};
}

bool BackupFolderHoldsOldData(const QString& path, const QString& targetFolder)
{
    try {
        const DueGenerations d = dueGenerations(path, targetFolder, QString());
        const QString own = ownFolderName(d);
        if (own.isEmpty())
            return false;
        for (const IncompleteMark& m : readMarks(d.Dir))
            if (m.Name == own && !m.Origin.isEmpty())
                return true;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("BackupFolderHoldsOldData"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("BackupFolderHoldsOldData")), {path, targetFolder});
    }
    return false;
}

bool BackupFolderSharedWithLaterPair(const QStringList& targets, int index)
{
    const ProfileRecord& p = CurrentProfile();
    if (p.CopyMode != CopyModeBackup || !p.CreateBackupFolder || p.CreateBackupFolderPerSource
        || (p.CreateSourceFolderAtDest && p.CreateBackupFolderOrder == 0) || index < 0 || index >= targets.size())
        return false;
    const QString own = xWithBackslash(targets[index]);
    for (qsizetype i = index + 1; i < targets.size(); ++i)
        if (xWithBackslash(targets[i]) == own)
            return true;
    return false;
}

void SicherungGenerationenStopped(const QString& path, const QString& targetFolder)
{
    try {
        const DueGenerations d = dueGenerations(path, targetFolder, QString());
        const QString own = ownFolderName(d);
        if (own.isEmpty())
            return;
        for (const IncompleteMark& m : readMarks(d.Dir))
            if (m.Name == own)
                giveBackOrigin(d.Dir, m);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("SicherungGenerationenStopped"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("SicherungGenerationenStopped")), {path, targetFolder});
    }
}

qint16 SicherungGenerationenCheck(const QString& path, const QString& targetFolder, bool newComplete,
                                  const QString& newArchive)
{
    qint16 result = -1;
    DueGenerations d;
    try {
        d = dueGenerations(path, targetFolder, newArchive);
        if (!d.Applies)
            return -1;
        // This run's folder becomes a generation once it is complete; the
        // folders earlier runs left unfinished then go (or get back the name
        // of the old data they hold). An archive that lacks files is marked
        // as it stands, and goes like them.
        QString own = ownFolderName(d);
        const qsizetype slash = newArchive.lastIndexOf(u'/');
        const QString archiveName = newArchive.mid(slash + 1);
        if (!d.Folders && !archiveName.isEmpty() && newArchive.left(slash + 1) == d.Dir) {
            own = archiveName;
            if (!newComplete && xExistFile_W(newArchive)) {
                const QString error = writeMark(d.Dir, own, QString());
                if (!error.isEmpty()) {
                    ZipLogLine(TL(8950, QStringLiteral("Die ZIP-Datei '%1' kann nicht als unvollständig gekennzeichnet "
                                                       "werden: %2"),
                                  newArchive, error),
                               true);
                    result = 0;
                }
            }
        }
        QVector<IncompleteMark> leftovers;
        if (!own.isEmpty()) {
            const ProfileRecord& p = CurrentProfile();
            for (const IncompleteMark& m : readMarks(d.Dir)) {
                // Only what this profile's template names is its own to remove.
                const QString stem = isZipName(m.Name) ? m.Name.chopped(4) : m.Name;
                if (m.Name != own) {
                    if (IsSicherungsname(stem, d.Folders ? p.BackupFolderName : p.ZipFileName, p.ProfileName,
                                         CurrentRun().CurrentSourceRoot))
                        leftovers.append(m);
                } else if (newComplete)
                    dropMark(m);
                else
                    giveBackOrigin(d.Dir, m);
            }
            if (newComplete) {
                d = dueGenerations(path, targetFolder, newArchive);
                for (const IncompleteMark& m : readMarks(d.Dir, true))
                    if (IsSicherungsname(isZipName(m.Name) ? m.Name.chopped(4) : m.Name,
                                         d.Folders ? p.BackupFolderName : p.ZipFileName, p.ProfileName,
                                         CurrentRun().CurrentSourceRoot))
                        unlinkMark(m.File);
            }
        }
        if (d.Due.isEmpty() && (leftovers.isEmpty() || !newComplete))
            return result;
        // Without this run's complete archive nothing stands in for the
        // old ones.
        if (!newComplete || (!d.Folders && (newArchive.isEmpty() || !xExistFile_W(newArchive)))) {
            infoLine(TL(8480, QStringLiteral("Die alten Sicherungen in '%1' bleiben erhalten, da keine vollständige "
                                             "neue Sicherung erstellt wurde."),
                        withoutSlash(d.Dir)));
            return result;
        }
        const QString currentTarget = xWithBackslash(CurrentRun().CurrentTargetRoot);
        auto removeFolder = [&](const QString& name) {
            QString old = d.Dir + name;
            announce(d.Dir, {name, {}});
            if (xWithBackslash(old) == currentTarget)
                return QString();
            showRemoval(GlobalWords().WordFolderDelete);
            int side = 1;
            return EngineDeleteFolder(old, side, true, false);
        };
        for (const IncompleteMark& m : std::as_const(leftovers)) {
            QString error;
            if (isZipName(m.Name) && xExistFile_W(d.Dir + m.Name)) {
                announce(d.Dir, {m.Name, {}});
                error = removeZipGeneration(d.Dir + m.Name);
            } else if (xExistFile_W(d.Dir + m.Name)) {
                error = removeFolder(m.Name);
            }
            if (error.isEmpty() && !xExistFile_W(d.Dir + m.Name))
                dropMark(m);
            if (afterRemoval(error, result))
                return result;
        }
        for (const Generation& g : std::as_const(d.Due)) {
            QString error;
            if (!isZipName(g.Name)) {
                // Half removed, a generation is no complete one: it is
                // marked until it is gone.
                if (xWithBackslash(d.Dir + g.Name) != currentTarget)
                    error = writeMark(d.Dir, g.Name, QString());
                if (!error.isEmpty()) {
                    markFailedLine(d.Dir + g.Name, error);
                    result = 0;
                    break;
                }
                error = removeFolder(g.Name);
                if (error.isEmpty() && !xExistFile_W(d.Dir + g.Name))
                    dropMark({markPathOf(d.Dir, g.Name), g.Name, QString()});
            } else {
                announce(d.Dir, g);
                error = removeZipGeneration(d.Dir + g.Name);
            }
            if (afterRemoval(error, result))
                break;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("SicherungGenerationenCheck"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("SicherungGenerationenCheck")),
                         {path, targetFolder, d.Dir});
        return 0;
    }
    return result;
}

qint16 BackupGenerationenCheckOrdner()
{
    qint16 result = -1;
    QString dir;
    try {
        const ProfileRecord& p = CurrentProfile();
        if (!p.DataProtectionGenerations || p.DataProtectionGenerationsCount < 0 || p.DataProtectionMode != 2
            || (!p.DataProtectionZipData && !p.CreateSubFolder))
            return -1;
        dir = xWithBackslash(BuildBackupordner(p.ProfileName, p.DataProtectionFolder, false, QString(), QString()));
        const bool folders = p.CreateSubFolder;
        GenerationList list = listGenerations(dir, folders, folders ? p.SubFolderName : p.DataProtectionZipFileName);
        if (list.isEmpty())
            return -1;
        const int keep = p.DataProtectionGenerationsCount;
        if (p.DataProtectionGenerationsType != 0)
            list = olderThan(list, p.DataProtectionGenerationsDays);
        else if (folders)
            list = keep > 0 && list.size() > keep ? withoutNewest(list, keep) : GenerationList();
        else
            list = withoutNewest(list, keep - 1);

        for (const Generation& g : std::as_const(list)) {
            announce(dir, g);
            const QString item = dir + g.Name;
            QString error;
            if (folders) {
                showRemoval(GlobalWords().WordFolderDelete);
                if (xDeleteFolder_W(item, error, true, true) == 0)
                    error = TL(1449, QStringLiteral("Beim Löschen des Sicherungsordners ist ein Fehler aufgetreten: %1"),
                               error);
                else
                    error.clear();
            } else {
                showRemoval(GlobalWords().WordFileDelete);
                if (xDeleteFile_W(item, true, error) == 0)
                    error = TL(2732, QStringLiteral("Beim Löschen der Sicherungsdatei ist ein Fehler aufgetreten: %1"),
                               error);
                else
                    error.clear();
            }
            if (afterRemoval(error, result))
                break;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("BackupGenerationenCheck"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("BackupGenerationenCheck")), {dir});
        return 0;
    }
    return result;
}
