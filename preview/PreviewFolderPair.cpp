/*
 * Previews one folder pair of the current profile: it checks both roots, adds the pair's node to
 * the two report grids, scans each side below it and then compares the sides to decide the
 * actions. The checks come before the node is added, so a pair that fails leaves through pairFails
 * without a trace in the report. The scans fill the figures in Preview(), which are stored and
 * logged after one side and cleared before the other. The roots in w.Run are set during the checks
 * and steer the later steps; for a two-way profile decide swaps them for a second pass and then
 * swaps them back.
 */
#include "preview/PreviewFolderPair.h"
#include "preview/PreviewReadAhead.h"
#include "preview/PreviewState.h"
#include "preview/PreviewWalk.h"
#include "preview/ReportDecisions.h"
#include "preview/ReportScan.h"
#include "backup/BackupGenerations.h"
#include "copyrun/BackupNames.h"
#include "copyrun/CopyDecision.h"
#include "copyrun/CopyState.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/TargetPaths.h"
#include "core/DateValue.h"
#include "core/HostWindowState.h"
#include "core/LongPath.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "engine/PairRoots.h"
#include "engine/CopyMethods.h"
#include "engine/CopyRun.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "engine/RunFolders.h"
#include "engine/SyncWalkSupport.h"
#include "engine/TreePrefetch.h"
#include "engine/WalkBounds.h"
#include "settings/NumberFormat.h"
#include "filesystem/DriveInfo.h"
#include "filesystem/FileHash.h"
#include "filesystem/FileTimes.h"
#include "filesystem/Folders.h"
#include "filesystem/PathParts.h"
#include "profiles/CurrentProfile.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/WindowTexts.h"

#include <QLocale>
#include <functional>
#include <memory>

namespace {

void showStep(const QString& text)
{
    WithRunHost([&](RunHost& h) { h.SetVorgangInfo(2, text); });
}

void showStepAndLog(const QString& text)
{
    showStep(text);
    LogEngineLine(text);
}

// Must be asked right after the call that failed, since a later system call can replace the stored
// error.
QString lastErrorText() { return GetWin32ErrorText(GetLastSystemError()); }

// The size unit of the report's size column.
int reportSizeUnit() { return Options().ShowColumnSize ? Options().ShowColumnSizeFormat : 1; }

void resetScanFigures()
{
    // Clears only the figures of one side. TotalNodes is left alone because it has to run on over
    // both scans.
    PreviewState& v = Preview();
    v.ScanFiles = 0;
    v.ScanFolders = 0;
    v.ScanBytes = 0;
}

// "Info Quelle: ..." or "Info Ziel: ..." of a scanned side.
void logScanInfo(bool source, const QString& folder)
{
    // Reads the figures of the scan that has just ended, so it must be called before
    // resetScanFigures prepares the next side.
    const PreviewState& v = Preview();
    const QLocale locale;
    QString error;
    quint32 flags = 0;
    int type = 0;
    const QString size = FormatSizeByUnit(reportSizeUnit(), v.ScanBytes, true, false, true);
    const QString files = locale.toString(v.ScanFiles);
    const QString folders = locale.toString(v.ScanFolders);
    const QString fileSystem = xGetDriveFileSystem_W(folder, error);
    const QString label = xGetDriveLabelW(folder, error, flags);
    const QString driveType = xGetDriveTypeString(folder, type);
    LogEngineLine(source ? TL(267, QStringLiteral("Info Quelle: %1, %2 Datei(en), %3 Ordner, '%4', '%5', '%6'"), size,
                              files, folders, fileSystem, label, driveType)
                         : TL(269, QStringLiteral("Info Ziel: %1, %2 Datei(en), %3 Ordner, '%4', '%5', '%6'"), size,
                              files, folders, fileSystem, label, driveType));
}

// A check of the pair failed: an error line, one error, no nodes.
void pairFails(WalkState& w, const QString& text)
{
    // Returns nothing, so a check can report its error and leave PreviewFolderPair in a single
    // return statement.
    LogEngineError(text);
    ++w.Statistics.ProfileErrorCount;
}

// The effective target below the checked one: the source's own folder and
// the backup folder, in the profile's order.
QString effectiveTarget(WalkState& w, const QString& target, PreviewPairState& state)
{
    ProfileRecord& p = w.Profile;
    const QString& source = w.Run.CurrentSourceRoot;
    QString sub;
    if (p.CreateSourceFolderAtDest) {
        sub = GetSourceFolderNameAtDest(p, source);
        // A differential backup uses the same subfolder below its own folder, so each source is
        // compared with its own part of it.
        if (!sub.isEmpty() && p.BackupDifferential)
            p.BackupDifferentialFolderRun =
                xWithoutBackslash(p.BackupDifferentialFolder) + u'/' + sub;
    }
    QString backup;
    if (p.CopyMode == CopyModeBackup && p.CreateBackupFolder) {
        // The name is kept in the pair state, so the pairs share one backup folder unless the
        // profile wants one for each source.
        if (p.CreateBackupFolderPerSource || state.BackupName.isEmpty())
            state.BackupName = GetSicherungName(
                w.Run, p, p.CreateBackupFolderOrder == 0 && p.CreateSourceFolderAtDest ? sub : QString());
        backup = state.BackupName;
    }
    QString root = target;
    // Each name brings its own separator and an empty one adds nothing, so the target has to come
    // in with a trailing separator and no double one arises.
    auto append = [&root](const QString& name) {
        if (!name.isEmpty())
            root += name + u'/';
    };
    // With target D:/Z/, sub Docs and backup B1, order 1 gives D:/Z/B1/Docs/ and any other order
    // D:/Z/Docs/B1/. Without a sub both ways give the same path.
    if (!sub.isEmpty() && p.CreateBackupFolderOrder == 1) {
        append(backup);
        append(sub);
    } else {
        append(sub);
        append(backup);
    }
    return root;
}

// The pair's two folder nodes under the profile's roots.
int addFolderNodes(WalkState& w, int profileRoot)
{
    const RunContext& c = w.Run;
    ReportModel& report = w.Report;
    // One node number stands for the pair in both grids, so source and target can be filled and
    // compared side by side under it.
    const int node = report.AddPair(profileRoot);
    const QString roots[2] = {c.CurrentSourceRoot, c.CurrentTargetRoot};
    for (int side = 0; side < 2; ++side) {
        ReportGrid& grid = report.Grid(side);
        const QString name = xWithoutBackslash(roots[side]);
        grid.SetName(node, name);
        if (Options().UnicodeSupport)
            grid.SetCaption(node, GetRtfUnicodeEscapedString2(name, true));
        grid.SetFo(node, 1);
        grid.SetAktion(node, side == 0 ? AktionSourceRoot : AktionTargetRoot);
        grid.SetImage(node, side == 0 ? AktionSourceRoot : AktionTargetRoot);
        grid.SetExpanded(node, true);
        // A result of 0 means that no number could be had, and the cell then stays unset.
        if (const quint64 inode = FolderInode(roots[side]))
            grid.SetCell(node, kPairRootInodeCell, QVariant::fromValue(inode));
        // The effective target may not exist yet, for instance a backup folder with a new name;
        // its attributes and dates are then left empty.
        if (side == 0 || xExistFolder_W(roots[side])) {
            grid.SetCell(node, QStringLiteral("attr"), xGetFileAttributesWide(MakeLongPath(name)));
            grid.SetCell(node, QStringLiteral("edatum"), xGetCreationDateByPath_W(name));
            grid.SetCell(node, QStringLiteral("adatum"), xGetModifiedDateByPath_W(name));
        }
    }
    WithRunHost([&](RunHost& h) {
        h.SetVorgangInfo(3, c.CurrentSourceRoot);
        h.SetVorgangInfo(4, c.CurrentTargetRoot);
    });
    if (Options().ReportUseFontColors)
        Node_SetColorAndFont({&report.Grid(0), node}, {&report.Grid(1), node}, false);
    WithRunHost([](RunHost& h) {
        h.SetVorgangInfo(6, QStringLiteral("-"));
        h.RefreshVorgangInfo(6);
        h.SetVorgangInfo(16, QStringLiteral("-"));
        h.RefreshVorgangInfo(16);
    });
    return node;
}

// Scans one side of the pair into the report.
void scanSide(WalkState& w, bool isSource, const QString& root, int pairNode)
{
    TreeviewFüllen(w, isSource, xWithoutBackslash(root), isSource ? 0 : 1, pairNode, pairNode, false, 1);
}

void decide(WalkState& w, int pairNode)
{
    RunContext& c = w.Run;
    PreviewState& v = Preview();
    RunStatistics& s = w.Statistics;
    showStepAndLog(TL(252, QStringLiteral("Vergleiche Quelle und Ziel")));
    // A two-way profile is compared twice: source against target, then the other way round, so
    // that what exists only on the target side is decided as well. The other modes need the first
    // pass only.
    if (s.CopyModeClass == CopyModeClassTwoWay) {
        c.SecondPass = false;
        Sync_Report(w, pairNode, 1);
        c.SecondPass = true;
        // The second pass reuses the same code with roots and grids exchanged, so the target side,
        // grid 1, now plays the source.
        std::swap(c.CurrentSourceRoot, c.CurrentTargetRoot);
        showStepAndLog(TL(253, QStringLiteral("Vergleiche Ziel und Quelle")));
        v.ReverseDirection = true;
        v.ThisGrid = 1;
        v.OtherGrid = 0;
        Sync_Report(w, pairNode, 1);
        c.SecondPass = false;
        // The roots must be back in place because the caller still reads the target root after
        // this. The grids and the direction stay reversed and are set anew for each pair.
        std::swap(c.CurrentSourceRoot, c.CurrentTargetRoot);
    } else {
        Sync_Report(w, pairNode, 1);
    }
}

} // namespace

void PreviewFolderPair(WalkState& w, int pairIndex, PreviewPairState& state)
{
    ProfileRecord& p = w.Profile;
    RunContext& c = w.Run;
    PreviewState& v = Preview();
    RunStatistics& s = w.Statistics;
    FolderPairs& pairs = CurrentFolderPairs();
    // An index outside the pair list is ignored without an error line or an error count.
    if (pairIndex < 0 || pairIndex >= pairs.Count())
        return;
    FolderPair& pair = pairs.Pairs[pairIndex];
    s.CurrentPair = pairIndex;
    w.Copy.PairIndex = pairIndex;
    w.Copy.PairCount = pairs.Count();
    w.Copy.PairExcludeSubfolders = pair.NoSubfolders != 0;

    // The source.
    const QString source = pair.SourceFolder;
    showStep(TL(241, QStringLiteral("Quellordner '%1' wird überprüft..."), source));
    if (const QString error = HasFolderPassword(w.Profile, source, true, true); !error.isEmpty())
        return pairFails(w, error);
    ActivateDriveLetter(source);
    if (!xExistFolder_W(source))
        return pairFails(w, RootNotFoundText(true, source, lastErrorText()));
    if (const QString notReady = PairRootNotReady(w.Profile, true, source); !notReady.isEmpty())
        return pairFails(w, notReady);
    // Both roots stay held while the pair is scanned (engine/PairRoots.h).
    PairRootsHeld held;
    // The holder is a local object, so its hold lasts through the scans and decisions and ends at
    // whichever return is taken.
    held.Hold(true, source);
    c.CurrentSourceRoot = xWithBackslash(source);
    LogEngineLine(TL(1884, QStringLiteral("QUELLE:")) + u' ' + c.CurrentSourceRoot);
    // The pair before leaves this true, so it has to be cleared for the forward pass of this one.
    v.ReverseDirection = false;

    // The target, created where it is missing.
    QString target = xWithBackslash(pair.TargetFolder);
    // For the checks this is the plain target folder; the source and backup subfolders are added
    // only after it is known to exist.
    c.CurrentTargetRoot = target;
    showStep(TL(243, QStringLiteral("Zielordner '%1' wird überprüft..."), target));
    if (const QString error = HasFolderPassword(w.Profile, pair.TargetFolder, false, true); !error.isEmpty())
        return pairFails(w, error);
    if (const QString notReady = PairRootNotReady(w.Profile, false, pair.TargetFolder); !notReady.isEmpty())
        return pairFails(w, notReady);
    QString createError;
    // Only the plain target is created here. Folders that effectiveTarget adds below it are not,
    // so the effective root may still be missing later on.
    if (!xExistFolder_W(target)) {
        int created = 0;
        xCreatePathDorader(w.Run, w.Profile, target, createError, CreatePathNoTemplate, false, created);
    }
    ActivateDriveLetter(target);
    // The reason given by the attempt to create the folder comes first; the system's last error is
    // used only when there is none.
    if (!xExistFolder_W(target))
        return pairFails(w, RootNotFoundText(false, target, createError.isEmpty() ? lastErrorText() : createError));
    // The pair's own target folder is held, not the effective root, which may not exist yet.
    held.Hold(false, pair.TargetFolder);
    c.CurrentTargetRoot = effectiveTarget(w, target, state);
    if (const QString refused = ProtectionBaseRefusesPair(w); !refused.isEmpty())
        return pairFails(w, refused);

    // The content comparison the run chooses for the pair's drives when the
    // profile leaves it open, with the checksum provider it needs: the
    // decisions compare contents as the run will.
    AutoVergleichsmethode(w);
    // Acquired only when it is not ready yet, so later pairs go on using the same provider until
    // the preview ends.
    if (UseCryptProvider(p) && !CryptHashSettings().Ready) {
        QString error;
        if (!AcquireCryptContext(error)) {
            // A missing provider stops the whole profile and not just this pair, since the
            // profile's other pairs would need it too.
            c.ContinueProfile = false;
            return pairFails(w,
                             TL(5590,
                                QStringLiteral("Der Kryptografie-Dienstanbieter für die Erstellung von Prüfsummen "
                                               "konnte nicht initialisiert werden: %1"),
                                error));
        }
        Init_CryptVariables(p);
    }

    WithRunHost([&](RunHost& h) {
        h.SetFortschritt(0, 0, QString());
        // Shown only while the window is minimised: 1/3  2/5 means the first of three profiles and
        // the second of its five pairs.
        if (HostWindowMinimized() == 1)
            h.SetCaption(QStringLiteral("%1/%2  %3/%4")
                             .arg(s.Run.ProfilesStarted)
                             .arg(s.Run.ProfilesPlanned)
                             .arg(pairIndex + 1)
                             .arg(pairs.Count()));
    });
    LogEngineLine(TL(1885, QStringLiteral("ZIEL:")) + u' ' + c.CurrentTargetRoot);
    if (const QString leftOut = ProgramFoldersLine(w.Run, ProgramFoldersOfPair(w)); !leftOut.isEmpty())
        LogEngineLine(leftOut);

    // A backup folder that takes over an old generation's data is planned
    // against that data, read and compared where it lies now: the pair's
    // target node stands for it until the plan is made, and the folder the
    // processing finds in the target's place is that generation's.
    const QString carriedOver = p.CopyMode == CopyModeBackup
        ? SicherungGenerationenCarriedOverFolder(c.CurrentTargetRoot, c.CurrentTargetRoot)
        : QString();
    w.Copy.PairHoldsOldBackupData = !carriedOver.isEmpty();
    // Scans and read-ahead use this folder, while c.CurrentTargetRoot keeps the new target for the
    // log and the plan.
    const QString targetRead = carriedOver.isEmpty() ? c.CurrentTargetRoot : xWithBackslash(carriedOver);
    const int node = addFolderNodes(w, state.ProfileRoot);
    ReportGrid& targetGrid = w.Report.Grid(1);
    if (!carriedOver.isEmpty()) {
        // Replaces the number addFolderNodes took from the new target; if the old folder gives
        // none, that cell is left as it was.
        if (const quint64 inode = FolderInode(carriedOver))
            targetGrid.SetCell(node, kPairRootInodeCell, QVariant::fromValue(inode));
        targetGrid.SetName(node, carriedOver);
    }

    // The scans.
    s.PairStart = NowDateValue();
    showStepAndLog(TL(245, QStringLiteral("Quelle wird eingelesen")));
    // Lets the window handle waiting input, such as a cancel, before the long scan; this is why
    // the state is tested again before the target is read.
    ProcessPendingEvents();
    v.ArchiveFileFound = false;
    resetScanFigures();
    // Cleared once for the pair and not between the sides, because the progress counts the nodes
    // of both.
    v.TotalNodes = 0;
    // As in the run, helper threads list both trees at once ahead of the
    // scans (engine/TreePrefetch.h), which take each folder from them
    // instead of reading it themselves; the preview changes nothing on
    // either side, so what they read stays true.
    // A preview the command line asked for may have had them reading since
    // the window's start (preview/PreviewReadAhead.h).
    const bool targetScanned = !(p.CopyMode == CopyModeBackup && p.ZipData);
    const QStringList roots =
        targetScanned ? QStringList{c.CurrentSourceRoot, targetRead} : QStringList{c.CurrentSourceRoot};
    const bool subfolders = !w.Copy.PairExcludeSubfolders;
    // A read-ahead started earlier is used if there is one for these roots and this subfolder
    // setting; with null a new one is started here.
    std::unique_ptr<TreePrefetch> readAhead = TakePreviewReadAhead(roots, subfolders);
    if (!readAhead) {
        readAhead = std::make_unique<TreePrefetch>();
        readAhead->Start(roots, subfolders);
    }
    scanSide(w, true, c.CurrentSourceRoot, node);
    // Taken before the target scan, which clears ScanBytes and fills it again.
    pair.SourceSize = v.ScanBytes;
    logScanInfo(true, c.CurrentSourceRoot);
    pair.TargetSize = 0;
    if (targetScanned && w.State <= RunStatePaused) {
        showStepAndLog(TL(249, QStringLiteral("Ziel wird eingelesen")));
        ProcessPendingEvents();
        resetScanFigures();
        scanSide(w, false, targetRead, node);
        pair.TargetSize = v.ScanBytes;
        logScanInfo(false, c.CurrentTargetRoot);
    }
    readAhead->Stop();

    // The decisions.
    if (s.CopyModeClass != CopyModeClassTwoWay)
        v.TotalNodes /= 2;
    if (v.TotalNodes == 0)
        v.TotalNodes = 1;
    WithRunHost([](RunHost& h) {
        h.SetFortschrittRange(0, 100, false);
        h.SetFortschritt(0, 0, QString());
    });
    v.ProcessedNodes = 0;
    v.ThisGrid = 0;
    v.OtherGrid = 1;
    ProcessPendingEvents();
    const double next = NowDateValue() + Constants().OneSecond;
    // Both timers start from the same moment, so the first refresh and the first reachability
    // check are due one second from now.
    Globals().NextRefreshTime = next;
    c.NextReachabilityCheck = next;
    if (w.State == RunStateRunning) {
        if (p.CheckSourceDestFolder)
            CheckIfQuelleZielExist(w.Run, w.Statistics, w.Profile, w.State, QString(), QString(),
                                   xWithBackslash(pair.TargetFolder), false, false);
        // The profile wants a backup only when a file with the archive attribute exists. If the
        // scan met none, the nodes stay in the report without decisions.
        const bool archiveGate = p.BackupWhenFileWithArchivAttrExist && !v.ArchiveFileFound;
        // The state is tested again because the folder check above can end the run.
        if (w.State == RunStateRunning && !state.OhneAktionen && !archiveGate) {
            // Set before the comparison starts and never cleared here, so one pair that gets this
            // far is enough for the profile to count as decided, even if the comparison is
            // cancelled.
            state.Decided = true;
            decide(w, node);
        }
    }
    // The plan is made, so the node gets the name of the new target again. It may be gone by now,
    // hence the test for a valid node.
    if (!carriedOver.isEmpty() && w.Report.IsValid(node))
        targetGrid.SetName(node, xWithoutBackslash(c.CurrentTargetRoot));
    WithRunHost([&](RunHost& h) {
        h.SetVorgangInfo(7, QStringLiteral("-"));
        h.RefreshVorgangInfo(7);
        h.SetVorgangInfo(16, QStringLiteral("%1 / %2").arg(v.ProcessedNodes).arg(v.TotalNodes));
        h.RefreshVorgangInfo(16);
    });

    // The sizes.
    if (w.Report.IsValid(node)) {
        w.Report.Grid(0).SetCell(node, QStringLiteral("size"), pair.SourceSize);
        w.Report.Grid(1).SetCell(node, QStringLiteral("size"), pair.TargetSize);
    }
    WithRunHost([](RunHost& h) { h.SetFortschritt(0, 100, QString()); });
    ProcessPendingEvents();
    v.ReverseDirection = true;
    // Undoes the progress caption set above. No return lies between the two, so the caption does
    // not stay behind when a check fails.
    WithRunHost([](RunHost& h) { h.RestoreCaption(); });
}
