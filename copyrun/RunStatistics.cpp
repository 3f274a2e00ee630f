/*
 * Counts what a profile did on each side, adds the result to the run's totals and words both as
 * summary lines for the logs. Report_AddInfoStatistik fills the counters while the profile runs.
 * Report_SaveInfoStatistik then adds them to the totals and logs them; it belongs once at the end
 * of each profile and before ClearProfileSection, since a second call would add the same figures
 * again. The summary of the whole run is built from the totals alone.
 */
#include "copyrun/RunStatistics.h"
#include "core/ErrorHandler.h"
#include "copyrun/RunContext.h"
#include "settings/NumberFormat.h"
#include "filesystem/DriveInfo.h"
#include "filesystem/Folders.h"
#include "filesystem/SystemError.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "core/DateValue.h"

#include <QSet>

namespace {

const QString kModule = QStringLiteral("modVorgang");

// Report action codes that the statistics count.
enum CountedAction : int {
    // Callers pass these codes as plain numbers, so the values must stay as they are. A code that
    // is not listed counts nothing.
    ActionFileCreated = 2,
    ActionFolderDeleted = 3,
    ActionFolderCreated = 4,
    ActionFileDeleted = 6,
    ActionFileReplaced = 7,
    ActionFileFiltered = 9,
    ActionFolderFiltered = 10,
    ActionErrorCopy = 13,
    ActionErrorDelete = 14,
    ActionFileNew = 21,
    ActionErrorOther = 23,
    ActionConflictCarriedOut = 24,
    ActionFilesBackedUp = 27,
};

qint64 both(const SideCounter& c) { return c[0] + c[1]; }

QString sizeText(qint64 bytes) { return FormatSizeByUnit(4, bytes, true, false, true); }

// The three kinds of summary line that follow the error line.
struct SummaryItems {
    // Finished texts with their number, such as "3 kopiert"; a count of 0 has no entry.
    QStringList Files;
    QStringList Folders;
    qint64 BytesToTargets = 0;
    qint64 BytesToSources = 0;
};

// The error line, then the no-changes text or the files and folders lines
// and the data lines; the no-changes text standing alone loses its "INFO: ".
QStringList summaryLines(qint64 errors, qint64 changes, const SummaryItems& items, bool* changesMade)
{
    QStringList lines;
    if (errors > 0)
        lines << TL(2365, QStringLiteral("Fehlermeldungen: %1"), errors);
    if (changes == 0) {
        // The cut removes six characters, the length of "INFO: ", in whatever language the text
        // comes, so a translation needs a prefix of the same length. After an error line the
        // prefix stays.
        const QString none = TL(491, QStringLiteral("INFO: Es wurden keine Änderungen durchgeführt."));
        lines << (lines.isEmpty() ? none.mid(6) : none);
        return lines;
    }
    if (!items.Files.isEmpty())
        lines << TL(3245, QStringLiteral("Dateien:")) + u' ' + items.Files.join(QStringLiteral(", "));
    if (!items.Folders.isEmpty())
        lines << TL(3128, QStringLiteral("Ordner:")) + u' ' + items.Folders.join(QStringLiteral(", "));
    if (items.BytesToTargets > 0)
        lines << TL(489, QStringLiteral("Datenmenge in die Zielordner kopiert: %1"), sizeText(items.BytesToTargets));
    if (items.BytesToSources > 0)
        lines << TL(490, QStringLiteral("Datenmenge in die Quellordner kopiert: %1"), sizeText(items.BytesToSources));
    // Only ever set to true, so the caller must start it at false; null is allowed when the answer
    // is not wanted.
    if (changesMade)
        *changesMade = true;
    return lines;
}

void addItem(QStringList& items, qint64 count, long id, const char* german)
{
    if (count > 0)
        items << TL(id, QString::fromUtf8(german), count);
}

} // namespace

void ClearRunSection(RunStatistics& statistics)
{
    RunSection& run = statistics.Run;
    // The totals are part of this section, so the sums of the previous run go too. The start time
    // has to be set after the reset, which would wipe it.
    run = RunSection{};
    run.RunStart = NowDateValue();
}

void ClearProfileSection(RunStatistics& s)
{
    // The run's section is put aside because the fresh object would clear it as well. Everything
    // else returns to its defaults, the folder pairs included, so they must be filled after this
    // call.
    const RunSection run = s.Run;
    s = RunStatistics{};
    s.Run = run;
}

void Report_AddInfoStatistik(RunStatistics& s, const RunContext& run, int side, int action, qint64 size,
                             qint64 errorCount)
{
    try {
        // In the second pass of a two-way copy the sides are exchanged before counting: what is
        // reported for side 0 counts for side 1, and the reverse.
        if (run.SecondPass && s.CopyModeClass == CopyModeClassTwoWay)
            side = side == 0 ? 1 : 0;
        SideCounter* counter = nullptr;
        // Most actions count as one. For backed-up files the size argument is itself the number
        // added to the file count, and errors add errorCount.
        qint64 amount = 1;
        switch (action) {
        case ActionFileReplaced: counter = &s.FilesOverwritten; break;
        case ActionFileCreated:
        case ActionFileNew:
        case ActionConflictCarriedOut: counter = &s.FilesCreated; break;
        case ActionFileDeleted: counter = &s.FilesDeleted; break;
        case ActionFileFiltered: counter = &s.FilesFiltered; break;
        case ActionFilesBackedUp: counter = &s.FilesBackedUp; amount = size; break;
        case ActionFolderCreated: counter = &s.FoldersCreated; break;
        case ActionFolderDeleted: counter = &s.FoldersDeleted; break;
        case ActionFolderFiltered: counter = &s.FoldersFiltered; break;
        case ActionErrorCopy:
        case ActionErrorDelete:
        case ActionErrorOther: counter = &s.SideErrors; amount = errorCount; break;
        default: return;
        }
        // Checked before the side is used as an index. The exception is caught below and reported,
        // and the call counts nothing. An uncounted action has already returned, so its side is
        // not checked.
        if (side != 0 && side != 1)
            throw AppError(AppErr::SubscriptOutOfRange, kModule, QStringLiteral("Subscript out of range"));
        (*counter)[side] += amount;
        // Only overwritten and created files add their bytes. A replaced file of 500 bytes on side
        // 1 raises FilesOverwritten[1] by 1 and BytesCopied[1] by 500; a deleted file's size is
        // ignored. Errors go to their side and to the profile's count as well.
        if (counter == &s.FilesOverwritten || counter == &s.FilesCreated)
            s.BytesCopied[side] += size;
        else if (counter == &s.SideErrors)
            s.ProfileErrorCount += errorCount;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Report_AddInfoStatistik"), kModule, 10, AppErrorFromException(e, kModule),
                         {side, action, size, errorCount});
    }
}

void AddProfileToRunTotals(const RunStatistics& s, bool zipData, RunTotals& t)
{
    // Bytes keep their two sides because the run summary has a line for each direction; the file
    // and folder counts are joined into one number.
    t.RunBytesCopied[0] += s.BytesCopied[0];
    t.RunBytesCopied[1] += s.BytesCopied[1];
    // Overwritten files count as copied in every profile, while created ones depend on zipData: 4
    // created files of a compressing profile raise RunFilesCompressed by 4 and leave
    // RunFilesCreated alone.
    t.RunFilesCopied += both(s.FilesOverwritten);
    (zipData ? t.RunFilesCompressed : t.RunFilesCreated) += both(s.FilesCreated);
    t.RunFilesDeleted += both(s.FilesDeleted);
    t.RunFilesBackedUp += both(s.FilesBackedUp);
    t.RunFileConflicts += s.FileConflicts;
    t.RunFileStructureConflicts += s.FileStructureConflicts;
    t.RunHardLinks += s.HardLinksCreated;
    t.RunFoldersCreated += both(s.FoldersCreated);
    t.RunFoldersDeleted += both(s.FoldersDeleted);
    t.RunFolderStructureConflicts += s.FolderStructureConflicts;
    t.RunErrors += s.ProfileErrorCount;
}

// A profile that only backed up 2 files gets the no-changes text, and its "2 gesichert" is not
// shown; with one copied file besides, both appear on the files line. Filtered files and folders
// have no part in the summary.
QStringList ProfileSummaryLines(const RunStatistics& s, bool zipData, bool* changesMade)
{
    // Backed-up files alone are no change of the profile's folders.
    const qint64 changes = both(s.FilesOverwritten) + both(s.FilesCreated) + both(s.FilesDeleted)
        + both(s.FoldersCreated) + both(s.FoldersDeleted) + s.FileConflicts + s.FileStructureConflicts
        + s.FolderStructureConflicts + s.HardLinksCreated;
    SummaryItems items;
    addItem(items.Files, both(s.FilesOverwritten), 3239, "%1 kopiert");
    if (zipData)
        addItem(items.Files, both(s.FilesCreated), 3238, "%1 komprimiert");
    else
        addItem(items.Files, both(s.FilesCreated), 3240, "%1 erstellt");
    addItem(items.Files, both(s.FilesDeleted), 3241, "%1 gelöscht");
    addItem(items.Files, both(s.FilesBackedUp), 3242, "%1 gesichert");
    addItem(items.Files, s.FileConflicts, 3243, "%1 Dateikonflikt(e)");
    addItem(items.Files, s.FileStructureConflicts, 3244, "%1 Strukturkonflikt(e)");
    addItem(items.Files, s.HardLinksCreated, 3285, "%1 Hardlink(s)");
    // Texts 3240, 3241 and 3244 serve files and folders alike, so a new wording has to fit both
    // lines.
    addItem(items.Folders, both(s.FoldersCreated), 3240, "%1 erstellt");
    addItem(items.Folders, both(s.FoldersDeleted), 3241, "%1 gelöscht");
    addItem(items.Folders, s.FolderStructureConflicts, 3244, "%1 Strukturkonflikt(e)");
    // Index 1 holds what was copied into the targets, index 0 what was copied into the sources.
    items.BytesToTargets = s.BytesCopied[1];
    items.BytesToSources = s.BytesCopied[0];
    return summaryLines(s.ProfileErrorCount, changes, items, changesMade);
}

QStringList RunSummaryLines(const RunTotals& t)
{
    // Backed-up files count as a change here, unlike in ProfileSummaryLines: a run with 2
    // backed-up files and nothing else gives "Dateien: 2 gesichert".
    const qint64 changes = t.RunFilesBackedUp + t.RunFilesCompressed + t.RunFilesCopied + t.RunFilesCreated
        + t.RunFilesDeleted + t.RunFoldersCreated + t.RunFoldersDeleted + t.RunFileConflicts
        + t.RunFileStructureConflicts + t.RunFolderStructureConflicts + t.RunHardLinks;
    SummaryItems items;
    addItem(items.Files, t.RunFilesCopied, 3239, "%1 kopiert");
    addItem(items.Files, t.RunFilesCreated, 3240, "%1 erstellt");
    addItem(items.Files, t.RunFilesCompressed, 3238, "%1 komprimiert");
    addItem(items.Files, t.RunFilesDeleted, 3241, "%1 gelöscht");
    addItem(items.Files, t.RunFilesBackedUp, 3242, "%1 gesichert");
    addItem(items.Files, t.RunFileConflicts, 4087, "%1 Datumskonflikt(e)");
    addItem(items.Files, t.RunFileStructureConflicts, 3244, "%1 Strukturkonflikt(e)");
    addItem(items.Files, t.RunHardLinks, 3285, "%1 Hardlink(s)");
    addItem(items.Folders, t.RunFoldersCreated, 3240, "%1 erstellt");
    addItem(items.Folders, t.RunFoldersDeleted, 3241, "%1 gelöscht");
    addItem(items.Folders, t.RunFolderStructureConflicts, 3244, "%1 Strukturkonflikt(e)");
    items.BytesToTargets = t.RunBytesCopied[1];
    items.BytesToSources = t.RunBytesCopied[0];
    return summaryLines(t.RunErrors, changes, items, nullptr);
}

// Report_SaveInfoStatistik sets this to true for a profile with changes; one without changes
// leaves it as it was, so a later profile does not undo an earlier one.
bool& RunHadChanges()
{
    static bool changes = false;
    return changes;
}

void Report_SaveInfoStatistik(RunStatistics& s, RunContext& run, const ProfileRecord& profile)
{
    // Tells the error report how far the work had come: 10 the totals, 20 the summary lines, 30
    // the writing to the log.
    int step = 10;
    try {
        const bool zipData = profile.ZipData;
        // Done before the logging, so the run's totals hold this profile even if a line cannot be
        // written.
        AddProfileToRunTotals(s, zipData, s.Run.Totals);
        step = 20;
        bool changes = false;
        const QStringList lines = ProfileSummaryLines(s, zipData, &changes);
        if (changes) {
            run.ChangesMade = true;
            RunHadChanges() = true;
        }
        step = 30;
        for (const QString& line : lines)
            LogProtokoll(line, false, nullptr, nullptr, true, ProfileLogPlain);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Report_SaveInfoStatistik"), kModule, step, AppErrorFromException(e, kModule));
    }
}

void Report_SaveInfoStatistikAllProfiles(const RunStatistics& statistics)
{
    try {
        // Reads nothing but the totals, so it has to follow the Report_SaveInfoStatistik of the
        // last profile.
        for (const QString& line : RunSummaryLines(statistics.Run.Totals))
            LogProtokoll(line);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Report_SaveInfoStatistikAllProfiles"), kModule, 10,
                         AppErrorFromException(e, kModule));
    }
}

void Show_FreeDiskspaceInfo()
{
    try {
        // The drive of a path is the mount that holds it; its mount point
        // names it in the line, as it is written.
        QSet<QString> met;
        // Each mount gets one line, however many folders lie on it: /data/a and /data/b on the
        // mount /data are reported once. A folder whose mount is not found is passed over.
        for (const FolderPair& pair : CurrentFolderPairs().Pairs) {
            for (const QString& folder : {pair.SourceFolder, pair.TargetFolder}) {
                const std::optional<MountEntry> mount = MountOfPath(folder);
                if (!mount || mount->MountPoint.isEmpty() || met.contains(mount->MountPoint))
                    continue;
                // Noted before the check below, so a mount point that does not exist is tested
                // only once.
                met.insert(mount->MountPoint);
                if (!xExistFolder_W(mount->MountPoint))
                    continue;
                LogProtokoll(TL(2196, QStringLiteral("Info: Freier Speicherplatz auf Laufwerk %1 %2"),
                                WithoutTrailingSlash(mount->MountPoint),
                                FormatSizeAuto(xGetFreeDiskSize(mount->MountPoint), true)),
                             false, nullptr, nullptr, true, ProfileLogPlain);
            }
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Show_FreeDiskspaceInfo"), kModule, 10, AppErrorFromException(e, kModule));
    }
}

// The reference leads into the statistics in effect at the time of the call, so ask again rather
// than keep it across the start or end of a run.
FolderPairs& CurrentFolderPairs()
{
    return CurrentRunStatistics().Pairs;
}
