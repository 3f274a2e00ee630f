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

#include <QDateTime>
#include <algorithm>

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

// What a template made in the folder: folders (not hidden, system or links)
// or ".zip" files whose names the template gives for some moment, oldest
// first; equal moments keep the name order.
GenerationList listGenerations(const QString& dir, bool folders, const QString& nameTemplate)
{
    const ProfileRecord& p = CurrentProfile();
    const QString source = CurrentRun().CurrentSourceRoot;
    GenerationList list;
    for (const BackupListEntry& e : ListBackupFolder(dir)) {
        QString name = e.Name;
        if (folders) {
            if (!e.IsFolder || (e.Attributes & (Win32Attr::Hidden | Win32Attr::System)))
                continue;
        } else {
            if (e.IsFolder || e.IsLink || !isZipName(name))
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

void infoLine(const QString& text) { ZipLogLine(text, false); }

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
    for (const BackupListEntry& e : ListBackupFolder(from, false)) {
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

// The newest generation due for deletion becomes this run's backup folder.
QString carryOver(const QString& path, const QString& old, const QString& targetFolder)
{
    QString error;
    if (!xExistFolder_W(path) && xCreatePath_W(path, error) == 0)
        return QStringLiteral("xCreatePath: ") + error;
    const QString target = withoutSlash(targetFolder);
    if (target == old) {
        double now = ToDateValue(PlaceholderNow());
        error = xChangeFileDate_W(old, now);
        return error.isEmpty() ? QString() : QStringLiteral("xChangeFileDate_W: ") + error;
    }
    const double targetTime = xGetModifiedDateByPath_W(target);
    // A link in the place of the run's folder is never emptied; the rename
    // below then fails on it, and the old generation stays as it is.
    if (xExistRealFolder_W(target)) {
        error = moveContents(target, old);
        if (!error.isEmpty())
            return QStringLiteral("MoveFile: ") + error;
        if (RemoveDirectoryForce_W(target) == 0)
            return QStringLiteral("xDeleteFolder_W: ") + GetWin32ErrorText(GetLastSystemError());
    }
    error = xMoveFileNoReplace_W(MakeLongPath(old), MakeLongPath(target));
    if (!error.isEmpty())
        return QStringLiteral("MoveFile: ") + error;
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
QString sourcePartAtDest() { return GetSourceFolderNameAtDest(CurrentRun().CurrentSourceRoot); }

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

DueGenerations dueGenerations(const QString& path, QString targetFolder, const QString& newArchive)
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

} // namespace

qint16 SicherungGenerationenCarryOver(const QString& path, const QString& targetFolder)
{
    qint16 result = -1;
    QString old;
    try {
        const DueGenerations d = dueGenerations(path, targetFolder, QString());
        if (!d.Applies || !carriesOver(d))
            return -1;
        old = d.Dir + d.Due.last().Name;
        const QString error = isGenerationIn(d.Dir, d.TargetFolder, CurrentProfile().BackupFolderName)
            ? carryOver(path, old, d.TargetFolder)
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
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("SicherungGenerationenCarryOver"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("SicherungGenerationenCarryOver")),
                         {path, targetFolder, old});
        return 0;
    }
    return result;
}

qint16 SicherungGenerationenCheck(const QString& path, const QString& targetFolder, bool newComplete,
                                  const QString& newArchive)
{
    qint16 result = -1;
    DueGenerations d;
    try {
        d = dueGenerations(path, targetFolder, newArchive);
        if (!d.Applies || d.Due.isEmpty())
            return -1;
        // Without this run's complete archive nothing stands in for the
        // old ones.
        if (!newComplete || (!d.Folders && (newArchive.isEmpty() || !xExistFile_W(newArchive)))) {
            infoLine(TL(8480, QStringLiteral("Die alten Sicherungen in '%1' bleiben erhalten, da keine vollständige "
                                             "neue Sicherung erstellt wurde."),
                        withoutSlash(d.Dir)));
            return -1;
        }
        const QString currentTarget = xWithBackslash(CurrentRun().CurrentTargetRoot);
        for (const Generation& g : std::as_const(d.Due)) {
            QString old = d.Dir + g.Name;
            announce(d.Dir, g);
            QString error;
            if (!isZipName(g.Name)) {
                if (xWithBackslash(old) != currentTarget) {
                    showRemoval(GlobalWords().WordFolderDelete);
                    int side = 1;
                    error = EngineDeleteFolder(old, side, true, false);
                }
            } else {
                error = removeZipGeneration(old);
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

QString NumberedCopyStem(const QString& name)
{
    // ".0001": the number and its dot.
    constexpr qsizetype kNumberBytes = 5;
    return NameCutToFit(name, kNumberBytes);
}

QString GetBackupDateiname(const QString& folder, const QString& fileName)
{
    QString suffix;
    try {
        const int limit = CurrentProfile().DataProtectionGenerationsCount;
        const QString name = NumberedCopyStem(fileName);
        auto numbered = [&](int n) { return folder + name + u'.' + QString::asprintf("%04d", n); };
        int highest = 0;
        bool any = false;
        for (const BackupListEntry& e : ListBackupFolder(folder)) {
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
        QString error;
        xDeleteFile_W(MakeLongPath(numbered(1)), true, error);
        for (int n = 2; n <= limit; ++n) {
            error = xMoveFile_W(MakeLongPath(numbered(n)), MakeLongPath(numbered(n - 1)));
            if (!error.isEmpty() && xExistFile_W(numbered(n))) {
                // The copy that could not move stays; the new one takes the
                // number that is free now, so no copy is overwritten.
                ZipLogLine(TL(8024, QStringLiteral("Die Sicherungsdatei '%1' konnte nicht in '%2' umbenannt werden: %3"),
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
