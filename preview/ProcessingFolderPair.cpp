#include "preview/ProcessingFolderPair.h"
#include "preview/PreviewWalk.h"
#include "preview/ProcessingActions.h"
#include "preview/ProcessingState.h"
#include "backup/BackupGenerations.h"
#include "backup/ZipBackup.h"
#include "backup/ZipSetup.h"
#include "copyrun/CopyDecision.h"
#include "copyrun/CopyState.h"
#include "copyrun/DrivesAfterRun.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/Permissions.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/TargetPaths.h"
#include "core/DateValue.h"
#include "core/ErrorHandler.h"
#include "core/HostWindowState.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "engine/PairRoots.h"
#include "engine/CopyMethods.h"
#include "engine/CopyRun.h"
#include "engine/DeleteItems.h"
#include "engine/FolderPairPass.h"
#include "engine/FolderStats.h"
#include "engine/RunFolders.h"
#include "filesystem/FileHash.h"
#include "filesystem/FileTimes.h"
#include "filesystem/Folders.h"
#include "filesystem/PathParts.h"
#include "profiles/CurrentProfile.h"
#include "profiles/Placeholders.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"

#include <exception>

namespace {

const QString kModule = QStringLiteral("frmMain");

// Which profile entry of a side belongs to the pair: the pair number selects
// the n-th checked entry, and a side with a single checked entry uses it for
// every pair; the entry counts when the pair's root begins with its expanded
// folder. Comparisons keep the letter case.
template <typename Entry>
int matchEntry(const QList<Entry>& entries, int pairIndex, const QString& root, QString& expanded)
{
    int checkedCount = 0;
    for (const Entry& e : entries)
        if (e.Check && !e.Folder.isEmpty())
            ++checkedCount;
    int j = 0;
    for (int i = 0; i < entries.size(); ++i) {
        if (!entries[i].Check || entries[i].Folder.isEmpty())
            continue;
        if (pairIndex == j || checkedCount == 1) {
            const QString folder = xWithBackslash(ReplaceSystemvariablen(entries[i].Folder, false));
            if (root.startsWith(folder)) {
                expanded = folder;
                return i;
            }
        }
        ++j;
    }
    return -1;
}

void matchEntries(WalkState& w, int index)
{
    const ProfileRecord& p = w.Profile;
    ProcessingState& ps = Processing();
    const RunContext& c = w.Run;
    QString expanded;
    if (const int t = matchEntry(p.Targets, index, c.CurrentTargetRoot, expanded); t >= 0) {
        ps.PairTargetEntries[index] = xWithBackslash(p.Targets[t].Folder);
        ps.PairTargetRoots[index] = expanded;
    }
    if (const int q = matchEntry(p.Sources, index, c.CurrentSourceRoot, expanded); q >= 0) {
        ps.PairSourceEntries[index] = xWithBackslash(p.Sources[q].Folder);
        ps.PairSourceRoots[index] = expanded;
        ps.PairSourceFlags1[index] = p.Sources[q].NoSubfolders ? 1 : 0;
        ps.PairSourceFlags2[index] = p.Sources[q].NoRootFiles ? 1 : 0;
        w.Copy.PairExcludeSubfolders = ps.PairSourceFlags1[index] != 0;
    }
}

// A failure that stops the profile: logged as an error, counted, RunState 2.
void stopWith(WalkState& w, const QString& text, qint64& runErrors, bool log = true)
{
    if (log)
        LogEngineError(text);
    ++runErrors;
    w.State = RunStateStopProfile;
}

bool errorLimitReached(const WalkState& w)
{
    const ProgramOptions& o = Options();
    return o.CancelOperationReachErrorCount && w.Statistics.ProfileErrorCount >= o.CancelOperationReachErrorCountNumber;
}

// The network logins of the pair's two folders: the matched entry as the
// profile holds it, else the root. False (and the profile stopped) on a
// failure.
bool connectFolders(WalkState& w, int index, qint64& runErrors)
{
    const ProcessingState& ps = Processing();
    for (const bool source : {true, false}) {
        const QString entry = source ? ps.PairSourceEntries[index] : ps.PairTargetEntries[index];
        const QString root = source ? ps.PairSourceRoots[index] : ps.PairTargetRoots[index];
        const QString error = HasFolderPassword(w.Profile, entry.isEmpty() ? root : entry, source, true);
        if (!error.isEmpty()) {
            stopWith(w, error, runErrors);
            return false;
        }
    }
    return true;
}

// Steps of the backup mode before the walk; false when the profile stops.
bool backupModeSteps(WalkState& w, qint64& runErrors)
{
    ProfileRecord& p = w.Profile;
    const RunContext& c = w.Run;
    w.Copy.PairHoldsOldBackupData = false;
    if (p.CopyMode != CopyModeBackup)
        return true;
    if (p.CreateBackupFolder) {
        double now = NowDateValue();
        xChangeFileDate_W(c.CurrentTargetRoot, now);
    }
    if (SicherungGenerationenCarryOver(c.CurrentTargetRoot, c.CurrentTargetRoot) == 0)
        ++runErrors;
    w.Copy.PairHoldsOldBackupData = BackupFolderHoldsOldData(c.CurrentTargetRoot, c.CurrentTargetRoot);
    if (p.BackupDifferential) {
        if (!HasFullBackupFolderPassword(w.Profile, true).isEmpty()) {
            stopWith(w, QString(), runErrors, false);
            return false;
        }
        if (p.CreateSourceFolderAtDest)
            p.BackupDifferentialFolderRun = xWithoutBackslash(p.BackupDifferentialFolder) + u'/'
                + GetSourceFolderNameAtDest(p, Processing().PairSourceRoots[w.Copy.PairIndex]);
    }
    return true;
}

void showPairStart(const WalkState& w, int k, int count)
{
    const RunStatistics& s = w.Statistics;
    WithRunHost([&](RunHost& h) {
        h.SetFortschrittRange(3, count, false);
        h.SetFortschritt(3, k, QStringLiteral("%1 / %2").arg(k).arg(count));
        if (HostWindowMinimized() == 1)
            h.SetCaption(count > 0 ? QStringLiteral("%1/%2  %3/%4")
                                         .arg(s.Run.ProfilesStarted)
                                         .arg(s.Run.ProfilesPlanned)
                                         .arg(k)
                                         .arg(count)
                                   : QString());
    });
}

// The folder the pair names as its target, where the pair's root lies at
// or below it (a backup's own folder lies in it, beside the generations and
// their marks); else the root itself.
QString pairTargetFolder(const WalkState& w, int index, const QString& target)
{
    const FolderPairs& pairs = CurrentFolderPairs();
    if (pairs.Count() != w.Copy.PairCount || index < 0 || index >= pairs.Count())
        return target;
    const QString named = xWithoutBackslash(pairs.Pairs[index].TargetFolder);
    return !named.isEmpty() && (target == named || target.startsWith(named + u'/')) ? named : target;
}

// The pair's set-up; false when the loop is to end before the walk. The
// roots are held from here on: the source, and the folder the pair names as
// its target from before the first mark of a backup is written, so that the
// marks, the carry-over of old data and the generations' upkeep reach it
// through its descriptor, as in a direct run.
bool setUpPair(WalkState& w, int node, int k, int count, qint64& runErrors, QStringList& usedDrives, bool& ok,
               PairRootsHeld& held)
{
    ProfileRecord& p = w.Profile;
    RunContext& c = w.Run;
    RunStatistics& s = w.Statistics;
    ProcessingState& ps = Processing();
    const int index = k - 1;
    w.Copy.PairIndex = index;
    w.Copy.PairCount = count;
    w.Copy.PairExcludeSubfolders = false;
    s.CurrentPair = index;
    showPairStart(w, k, count);
    if (p.ZipDestFile || (p.ZipData && p.CopyMode == CopyModeBackup))
        Init_ZipControl();

    const ReportModel& report = w.Report;
    const QString source = xWithoutBackslash(report.Grid(0).NameView(node).toString());
    const QString target = xWithoutBackslash(report.Grid(1).NameView(node).toString());
    c.CurrentSourceRoot = xWithBackslash(source);
    c.CurrentTargetRoot = xWithBackslash(target);
    c.SecondPass = false;
    WithRunHost([&](RunHost& h) {
        h.SetVorgangInfo(3, source);
        h.SetVorgangInfo(4, target);
    });
    LogEngineLine(TL(1884, QStringLiteral("QUELLE:")) + u' ' + source);
    LogEngineLine(TL(1885, QStringLiteral("ZIEL:")) + u' ' + target);
    ps.PairSourceRoots[index] = c.CurrentSourceRoot;
    ps.PairTargetRoots[index] = c.CurrentTargetRoot;
    matchEntries(w, index);

    if (!connectFolders(w, index, runErrors))
        return false;
    NTFS_Check_Init(w.Profile, c.CurrentSourceRoot, c.CurrentTargetRoot);
    AddLaufwerksbuchstabe(usedDrives, c.CurrentSourceRoot);
    AddLaufwerksbuchstabe(usedDrives, c.CurrentTargetRoot);
    AddLaufwerksbuchstabe(RunDriveList(), c.CurrentSourceRoot);
    AddLaufwerksbuchstabe(RunDriveList(), c.CurrentTargetRoot);

    for (const bool sourceSide : {true, false}) {
        if (const QString notReady = PairRootNotReady(w.Profile, sourceSide, sourceSide ? source : target);
            !notReady.isEmpty()) {
            stopWith(w, notReady, runErrors);
            return false;
        }
    }
    held.Hold(true, source);
    const QString targetHeld = pairTargetFolder(w, index, target);
    const bool heldBefore = xExistFolder_W(targetHeld);
    if (heldBefore)
        held.Hold(false, targetHeld);
    if (!xExistFolder_W(target)) {
        QString error;
        int created = 0;
        // A backup folder that counts generations is marked as incomplete
        // before it exists.
        if (p.CopyMode == CopyModeBackup && p.CreateBackupFolder)
            SicherungGenerationenMarkNew(target, target);
        if (xCreatePathDorader(w.Run, w.Profile, target, error, CreatePathInTargetTree, false, created) == 0
            || !xExistFolder_W(target)) {
            stopWith(w, TL(265, QStringLiteral("Fehler beim Erstellen des Zielordners '%1': %2"), target, error),
                     runErrors);
            return false;
        }
    }
    if (!heldBefore)
        held.Hold(false, targetHeld);
    AutoVergleichsmethode(w);
    if (UseCryptProvider(p) && !CryptHashSettings().Ready) {
        QString error;
        if (!AcquireCryptContext(error)) {
            ok = false;
            stopWith(w,
                     TL(5590,
                        QStringLiteral("Der Kryptografie-Dienstanbieter für die Erstellung von Prüfsummen konnte "
                                       "nicht initialisiert werden: %1"),
                        error),
                     runErrors);
            return false;
        }
        Init_CryptVariables(p);
    }
    if (!backupModeSteps(w, runErrors))
        return false;
    ps.PairReferenceBackupFolder = p.BackupDifferential ? p.BackupDifferentialFolderRun : QString();

    const QString text = TL(1881, QStringLiteral("Bearbeite Quelle und Ziel"));
    WithRunHost([&](RunHost& h) {
        h.SetVorgangInfo(2, text);
        for (int label : {6, 7, 16}) {
            h.SetVorgangInfo(label, QStringLiteral("-"));
            h.RefreshVorgangInfo(label);
        }
    });
    LogEngineLine(text);

    ps.ResetPair();
    int walked = node;
    Abarbeiten_GetTotals(w, walked);
    if (ps.BytesTotal <= 0)
        ps.BytesTotal = 1;
    ps.PairStartTime = NowDateValue();
    s.PairStart = ps.PairStartTime;
    s.FolderPairBytesTotal = ps.BytesTotal;
    s.ItemsTotal = qMax<qint64>(1, ps.NodesTotal);
    s.ItemsVisited = s.BytesVisited = 0;
    const double next = NowDateValue() + Constants().OneSecond;
    Globals().NextRefreshTime = next;
    c.NextReachabilityCheck = next;
    SharedProgressTimes().NextProgressTime = ProgressClockMs() + 1000;
    InitReportXFilesizeFormat(s);
    AutoKopiermethode(w);
    StartPairShadowCopy(w, c.CurrentSourceRoot);
    return true;
}

// The pair's end; false when the loop is to end.
bool endPair(WalkState& w, int node, qint64& runErrors, qint64 errorsBefore)
{
    const ProfileRecord& p = w.Profile;
    const RunContext& c = w.Run;
    const ProcessingState& ps = Processing();
    const QString source = xWithoutBackslash(c.CurrentSourceRoot);
    const QString target = xWithoutBackslash(c.CurrentTargetRoot);
    // Everything copied is in place and on the disk before the root's date
    // is set (a later rename into it would move that on).
    SyncPairCopies(w.Statistics);
    if (p.CopyFolderDateAlways && !IsDriveRoot(source) && !IsDriveRoot(target)) {
        const QString error = xCopyFileDate_W(source, target);
        if (!error.isEmpty()) {
            LogEngineError(
                TL(2258, QStringLiteral("Beim Übertragen des Ordnerdatums ist ein Fehler aufgetreten: %1 (%2 -> %3)"),
                   error, source, target));
            ++runErrors;
        }
    }
    WithRunHost([&](RunHost& h) {
        h.SetVorgangInfo(7, QStringLiteral("-"));
        h.RefreshVorgangInfo(7);
        h.SetVorgangInfo(16, QStringLiteral("%1 / %2").arg(ps.NodesDone).arg(ps.NodesTotal));
        h.RefreshVorgangInfo(16);
        h.SetFortschritt(0, 100, QString());
        h.SetVorgangInfo(10, QStringLiteral("-"));
    });
    if (errorLimitReached(w) || w.State > RunStatePaused) {
        if (p.CopyMode == CopyModeBackup)
            SicherungGenerationenStopped(c.CurrentTargetRoot, c.CurrentTargetRoot);
        return false;
    }
    if (p.ZipData && p.CopyMode == CopyModeBackup && ZipSicherung() != 0)
        ++runErrors;
    if (p.CopyMode == CopyModeBackup) {
        // The old generations go once this one holds everything: no error
        // so far in the profile.
        const bool complete = w.Statistics.ProfileErrorCount == 0 && runErrors == errorsBefore;
        // The pairs as the preview made them, where they are still those.
        QStringList targets;
        if (CurrentFolderPairs().Count() == w.Copy.PairCount)
            for (const FolderPair& each : std::as_const(CurrentFolderPairs().Pairs))
                targets << each.TargetFolderStored;
        if (!BackupFolderSharedWithLaterPair(targets, w.Copy.PairIndex)
            && SicherungGenerationenCheck(c.CurrentTargetRoot, c.CurrentTargetRoot, complete,
                                          p.ZipData ? XceedZip1().ZipFilename : QString())
                == 0)
            ++runErrors;
    }
    if (p.MoveDataDelFolder && p.DeleteSourceData)
        DeleteEmptyFoldersAfterMovingQuelle(w, nullptr);
    const qint32 nodes[2] = {node, node};
    PairFolderSizes(w, nodes);
    return true;
}

} // namespace

long Abarbeiten_GetFolderCount(const WalkState& w, int node)
{
    long count = 0;
    try {
        const ReportModel& report = w.Report;
        if (!report.IsValid(node))
            return 0;
        const QVector<int>& siblings = report.Children(report.Parent(node));
        for (int i = report.Row(node); i >= 0 && i < siblings.size(); ++i)
            if (report.Grid(0).Fo(siblings[i]) == 1)
                ++count;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Abarbeiten_GetFolderCount"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Abarbeiten_GetFolderCount")), {node, qint64(count)});
    }
    return count;
}

void Abarbeiten_Ordnerpaare(WalkState& w, int profileNode, qint64& runErrors, QStringList& usedDrives, bool& ok)
{
    ReportModel& report = w.Report;
    ProcessingState& ps = Processing();
    if (!report.IsValid(profileNode))
        return;
    // The children are copied: the walk removes nodes below the pairs, and
    // a stop removes the pairs after the last one reached.
    const QVector<int> children = report.Children(profileNode);
    const int count = children.isEmpty() ? 0 : int(Abarbeiten_GetFolderCount(w, children.first()));
    ps.PairSourceRoots = QStringList(count, QString());
    ps.PairTargetRoots = QStringList(count, QString());
    ps.PairSourceEntries = QStringList(count, QString());
    ps.PairTargetEntries = QStringList(count, QString());
    ps.PairSourceFlags1 = QVector<quint8>(count, 0);
    ps.PairSourceFlags2 = QVector<quint8>(count, 0);
    w.Copy.PairCount = count;
    const qint64 errorsBefore = runErrors;

    int k = 0;
    int leftAt = -1;
    for (int i = 0; i < children.size(); ++i) {
        const int node = children[i];
        if (!report.IsValid(node) || report.Grid(0).Fo(node) != 1)
            continue;
        ++k;
        // The roots stay held while the pair is processed (engine/PairRoots.h).
        PairRootsHeld held;
        if (!setUpPair(w, node, k, count, runErrors, usedDrives, ok, held)) {
            leftAt = i;
            break;
        }
        int walked = node;
        Abarbeiten_Aktionen(w, walked);
        ApplyNewFolderModes();
        if (!endPair(w, node, runErrors, errorsBefore)) {
            leftAt = i;
            break;
        }
    }
    if (leftAt >= 0 && w.State > RunStateRunning)
        for (int i = leftAt + 1; i < children.size(); ++i)
            if (report.IsValid(children[i]) && report.Grid(0).Fo(children[i]) == 1)
                report.RemovePair(children[i]);
}
