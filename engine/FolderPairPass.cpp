#include "engine/FolderPairPass.h"
#include "engine/CopyTarget.h"
#include "copyrun/CopyDurability.h"
#include "engine/TreePrefetch.h"
#include "engine/FolderListing.h"
#include "engine/PairRoots.h"
#include "engine/FolderStats.h"
#include "core/ErrorHandler.h"
#include "core/HostWindowState.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/BackupNames.h"
#include "backup/ZipSetup.h"
#include "backup/ZipBackup.h"
#include "engine/SyncWalkSupport.h"
#include "backup/BackupGenerations.h"
#include "copyrun/CopyDecision.h"
#include "engine/CopyMethods.h"
#include "engine/RunShared.h"
#include "copyrun/CopyState.h"
#include "engine/DeleteItems.h"
#include "copyrun/DrivesAfterRun.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/FolderScan.h"
#include "copyrun/Permissions.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunContext.h"
#include "engine/RunFolders.h"
#include "copyrun/RunProgress.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "engine/ShadowCopy.h"
#include "engine/SyncWalk.h"
#include "engine/WalkBounds.h"
#include "platform/StoredFiles.h"
#include "copyrun/TargetPaths.h"
#include "engine/frmKV.h"
#include "settings/NumberFormat.h"
#include "filesystem/DriveInfo.h"
#include "filesystem/FileHash.h"
#include "filesystem/FileTimes.h"
#include "filesystem/Folders.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "platform/DeepPath.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "core/DateValue.h"
#include "system/ProgramText.h"

#include <QLocale>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("frmKV");

QString lastSystemErrorText() { return GetWin32ErrorText(GetLastSystemError()); }

// Copy mode 3 with conflict detection: a missing side would look like
// deleted content, so it stops the profile instead of the pair.
bool protectedPair(const WalkState& state)
{
    const ProfileRecord& p = state.Profile;
    return p.CopyMode == CopyModeSynchronise && (p.StructureConflictActivated || p.FileConflictActivated);
}

void stopProfile(WalkState& state, int reason)
{
    state.State = RunStateStopProfile;
    StopReason() = reason;
}

// The current pair's roots; the run context is their only keeper.
void setSourceRoot(WalkState& state, const QString& root) { state.Run.CurrentSourceRoot = root; }

void setTargetRoot(WalkState& state, const QString& root) { state.Run.CurrentTargetRoot = root; }

void swapRoots(WalkState& state)
{
    RunContext& c = state.Run;
    std::swap(c.CurrentSourceRoot, c.CurrentTargetRoot);
}

} // namespace

bool IsDriveRoot(const QString& root)
{
    const QString path = xWithoutBackslash(root);
    if (path.isEmpty() || path == u"/")
        return true;
    const std::optional<MountEntry> mount = MountOfPath(path);
    return mount && xWithoutBackslash(mount->MountPoint) == path;
}

namespace {

// The copy methods read the snapshot from the copy state.
void publishShadowCopy(CopyEngineState& c)
{
    const ShadowCopyState& s = ShadowCopy();
    c.ShadowCopyActive = s.SnapshotReady;
    c.ShadowCopyVolumeRoot = s.SnapshotReady ? s.Drive : QString();
    c.ShadowCopyDevicePath = s.SnapshotReady ? s.DevicePath : QString();
}

void logRootLine(long id, const char* word, const QString& root)
{
    LogEngineLine(TL(id, QString::fromUtf8(word)) + u' ' + root);
}

// A folder of the pair cannot be reached or was not found: an error of the
// profile, and in the protected case the end of its pair loop (the reason
// names the side). True when the pair loop is to end.
bool folderMissing(WalkState& state, const QString& text, int reason)
{
    LogEngineError(text);
    ++state.Statistics.ProfileErrorCount;
    if (protectedPair(state)) {
        stopProfile(state, reason);
        return true;
    }
    return false;
}

// Right before a pass: both roots must still be there and readable. A root
// that is not stops the pair (in the two-way modes the profile, so that its
// reference list is kept as it was).
bool rootsStillThere(WalkState& state, bool twoWay)
{
    const RunContext& c = state.Run;
    const QString roots[2] = {c.CurrentSourceRoot, c.CurrentTargetRoot};
    for (int side = 0; side < 2; ++side) {
        QString reason;
        if (FolderListable(roots[side], reason))
            continue;
        // In the reverse pass the walked root is the profile's target.
        const bool profileSource = (side == 0) != c.SecondPass;
        LogEngineError(SideNotFoundText(profileSource, roots[side], GetLastSystemError()));
        ++state.Statistics.ProfileErrorCount;
        if (twoWay)
            stopProfile(state, profileSource ? StopReasonSourceUnreachable : StopReasonTargetUnreachable);
        return false;
    }
    return true;
}

// Step P19: the pair's folder nodes in the report.
void addReportFolderNodes(WalkState& state, const ProfileRunState& st, qint32 nodes[2])
{
    const RunContext& c = state.Run;
    const QString roots[2] = {c.CurrentSourceRoot, c.CurrentTargetRoot};
    // One pair for the folder pair: the source folder and the target folder.
    const int node = state.Report.AddPair(st.ReportRoot[0]);
    for (int side = 0; side < 2; ++side) {
        ReportGrid& grid = state.Report.Grid(side);
        const QString name = xWithoutBackslash(roots[side]);
        const quint32 attributes = xGetFileAttributesWide(name);
        grid.SetName(node, name);
        if (Options().UnicodeSupport)
            grid.SetCaption(node, GetRtfUnicodeEscapedString2(name, true));
        grid.SetFo(node, 1);
        grid.SetAktion(node, side == 0 ? 11 : 12);
        grid.SetImage(node, side == 0 ? 11 : 12);
        grid.SetCell(node, QStringLiteral("attr"), attributes);
        nodes[side] = node;
    }
    if (Options().ReportUseFontColors)
        Node_SetColorAndFont({&state.Report.Grid(0), nodes[0]}, {&state.Report.Grid(1), nodes[1]}, false);
}

// Step P21: what the progress display counts towards.
void countTotals(WalkState& state, int pairCount, int index)
{
    RunStatistics& s = state.Statistics;
    const RunContext& c = state.Run;
    if (!state.Profile.ShowCopyProgress) {
        WithRunHost([](RunHost& h) { h.SetFortschritt(0, 0, TL(3044, QStringLiteral("Nicht aktiviert"))); });
        return;
    }
    if (HostWindowMinimized() == 1) {
        const QString caption = QStringLiteral("%1/%2  %3/%4")
                                    .arg(s.Run.ProfilesStarted)
                                    .arg(s.Run.ProfilesPlanned)
                                    .arg(index + 1)
                                    .arg(pairCount);
        WithRunHost([&](RunHost& h) { h.SetCaption(caption); });
    }
    const QString text = TL(2137, QStringLiteral("Daten für die Fortschrittsanzeige werden ermittelt..."));
    WithRunHost([&](RunHost& h) { h.SetVorgangInfo(2, text); });
    LogEngineLine(text);
    CountPairTotals(state, true, c.CurrentSourceRoot, s.ItemsTotal, s.FolderPairBytesTotal);
    if (s.CopyModeClass == CopyModeClassTwoWay && state.State == RunStateRunning)
        CountPairTotals(state, false, c.CurrentTargetRoot, s.ItemsTotal, s.FolderPairBytesTotal);
}

} // namespace

void PairFolderSizes(WalkState& state, const qint32 nodes[2])
{
    const ProfileRecord& p = state.Profile;
    const RunContext& c = state.Run;
    if (!p.DetermineFolderSize || (Options().NoGetFolderSizeWhenProfileCancel && state.State > RunStatePaused))
        return;
    FolderStats stats[2];
    const QString roots[2] = {c.CurrentSourceRoot, c.CurrentTargetRoot};
    const int unit = Options().ShowColumnSizeFormat;
    for (int side = 0; side < 2; ++side) {
        Vorgang_ShowAktionInfo(side == 0 ? TL(266, QStringLiteral("Die Größe des Quellordners wird ermittelt"))
                                         : TL(268, QStringLiteral("Die Größe des Zielordners wird ermittelt")),
                               QString(), QString(), QString());
        stats[side] = xGetOrdnerStatistik_W(p, state.Statistics, state.State, side == 0, roots[side]);
        if (state.Mode.Start == StartMode::MainWindow && nodes[side] != 0) {
            ReportGrid& grid = state.Report.Grid(side);
            grid.SetCell(nodes[side], QStringLiteral("size"), stats[side].TotalBytes);
        }
        QString error;
        quint32 flags = 0;
        int type = 0;
        const QLocale locale;
        const QString files = locale.toString(stats[side].FileCount);
        const QString folders = locale.toString(stats[side].FolderCount);
        const QString size = FormatSizeByUnit(unit, stats[side].TotalBytes, true, false, true);
        const QString fileSystem = xGetDriveFileSystem_W(roots[side], error);
        const QString label = xGetDriveLabelW(roots[side], error, flags);
        const QString driveType = xGetDriveTypeString(roots[side], type);
        LogEngineLine(side == 0 ? TL(267, QStringLiteral("Info Quelle: %1, %2 Datei(en), %3 Ordner, '%4', '%5', '%6'"),
                                    size, files, folders, fileSystem, label, driveType)
                               : TL(269, QStringLiteral("Info Ziel: %1, %2 Datei(en), %3 Ordner, '%4', '%5', '%6'"),
                                    size, files, folders, fileSystem, label, driveType));
    }
    if (p.CompareFolderSize && !(stats[0] == stats[1])) {
        RunErrorLineWithoutErrorLog(
            TL(3341, QStringLiteral("Die Ordnerstatistik der Quell- und Zielordner ist nicht identisch!")));
        ++state.Statistics.ProfileErrorCount;
    }
}

namespace {

// Step P24: the walk, once or twice.
void walkPasses(frmKV& form, ProfileRunState& st, qint32 nodes[2])
{
    const ProfileRecord& p = form.Walk.Profile;
    RunContext& c = form.Walk.Run;
    RunStatistics& s = form.Walk.Statistics;
    const bool twoWay = s.CopyModeClass == CopyModeClassTwoWay;
    if (twoWay) {
        form.m_bZielordnerLeer = xDirEmpty_W(c.CurrentTargetRoot);
        c.SecondPass = false;
        ReadAheadBeforePass(form.Walk, false);
        if (rootsStillThere(form.Walk, true)) {
            bool sideFlag = true;
            Sync_Kopiervorgang(form, sideFlag, c.CurrentSourceRoot, nodes[0], nodes[1], 1);
        }
        // What the first pass changed makes the read-ahead stale: it has
        // forgotten those folders, or the read-ahead ends here.
        ReadAheadBeforePass(form.Walk, true);
        if (form.Walk.State == RunStateRunning) {
            c.SecondPass = true;
            swapRoots(form.Walk);
            const QString text = TL(1888, QStringLiteral("Bearbeite Ziel -->> Quelle"));
            WithRunHost([&](RunHost& h) { h.SetVorgangInfo(2, text); });
            LogEngineLine(text);
            if (rootsStillThere(form.Walk, true)) {
                bool sideFlag = false;
                Sync_Kopiervorgang(form, sideFlag, c.CurrentSourceRoot, nodes[1], nodes[0], 1);
            }
            swapRoots(form.Walk);
        }
        c.SecondPass = false;
        return;
    }

    if (!rootsStillThere(form.Walk, false))
        return;
    bool sideFlag = true;
    const WalkResult result = Sync_Kopiervorgang(form, sideFlag, c.CurrentSourceRoot, nodes[0], nodes[1], 1);
    if (p.ZipData && result.HasFiles)
        ZipBackupAddFolderMask(p.ZipStoreFilePathType != 0 ? QStringLiteral("*") : c.CurrentSourceRoot + u'*');
    if (p.CopyFolderDateAlways && !IsDriveRoot(c.CurrentSourceRoot) && !IsDriveRoot(c.CurrentTargetRoot)) {
        const QString error = xCopyFileDate_W(c.CurrentSourceRoot, c.CurrentTargetRoot);
        if (!error.isEmpty()) {
            LogEngineError(
                TL(2258, QStringLiteral("Beim Übertragen des Ordnerdatums ist ein Fehler aufgetreten: %1 (%2 -> %3)"),
                   error, c.CurrentSourceRoot, c.CurrentTargetRoot));
            ++st.ErrorTally;
        }
    }
}

// Steps P10 to P16: the target root, created where it is missing, and held
// from then on, before the run writes anything in it (the mark of a new
// backup folder first). False when the pair's work is to be left out;
// *endLoop when the pair loop ends.
bool prepareTargetRoot(WalkState& state, const FolderPair& pair, ProfileRunState& st, bool& endLoop,
                       PairRootsHeld& held)
{
    ProfileRecord& p = state.Profile;
    RunContext& c = state.Run;
    // A backup name that would lead out of the target makes nothing at all.
    if (const QString refused = RefusedBackupName(c, p); !refused.isEmpty()) {
        LogEngineError(refused);
        ++state.Statistics.ProfileErrorCount;
        return false;
    }
    QString errorText;
    int created = 0;
    if (!xExistFolder_W(c.CurrentTargetRoot))
        xCreatePathDorader(c, p, c.CurrentTargetRoot, errorText, CreatePathNoTemplate, false, created);
    ActivateDriveLetter(c.CurrentTargetRoot);
    if (!xExistFolder_W(c.CurrentTargetRoot)) {
        endLoop = folderMissing(
            state,
            RootNotFoundText(false, c.CurrentTargetRoot, errorText.isEmpty() ? lastSystemErrorText() : errorText),
            StopReasonTargetUnreachable);
        return false;
    }
    held.Hold(false, pair.TargetFolder);

    NTFS_Check_Init(p, c.CurrentSourceRoot, c.CurrentTargetRoot);
    // A target root the run made stands for the source root.
    if (created > 0)
        NoteNewFolder(c.CurrentSourceRoot, c.CurrentTargetRoot);
    AddLaufwerksbuchstabe(RunDriveList(), c.CurrentTargetRoot);
    const QString sourceName = GetSourceFolderNameAtDest(p, c.CurrentSourceRoot);
    if (p.BackupDifferential && p.CreateSourceFolderAtDest)
        p.BackupDifferentialFolderRun = xWithoutBackslash(p.BackupDifferentialFolder) + u'/' + sourceName;

    const bool backupMode = p.CopyMode == CopyModeBackup;
    if (backupMode) {
        if (p.CreateBackupFolderPerSource || st.BackupName.isEmpty())
            st.BackupName = GetSicherungName(
                c, p, p.CreateBackupFolderOrder == 0 && p.CreateSourceFolderAtDest ? sourceName : QString());
        if (p.ZipData)
            Init_ZipControl();
    } else if (p.ZipDestFile) {
        Init_ZipControl();
    }

    QString root = c.CurrentTargetRoot;
    const bool backupFolder = backupMode && p.CreateBackupFolder && !st.BackupName.isEmpty();
    const bool sourceFolder = p.CreateSourceFolderAtDest && !sourceName.isEmpty();
    auto append = [&root](const QString& name) { root += name + u'/'; };
    if (p.CreateBackupFolderOrder != 0) {
        if (backupFolder)
            append(st.BackupName);
        if (sourceFolder)
            append(sourceName);
    } else {
        if (sourceFolder)
            append(sourceName);
        if (backupFolder)
            append(st.BackupName);
    }
    setTargetRoot(state, root);
    logRootLine(1885, "ZIEL:", root);

    bool rootReady = true;
    // A backup folder that counts generations is marked as incomplete
    // before it exists: never is it seen unmarked.
    if (backupFolder && !xExistFolder_W(root))
        SicherungGenerationenMarkNew(root, root);
    if (!xExistFolder_W(root)) {
        errorText.clear();
        created = 0;
        // The pair's root, with its source or backup folder, is no folder of
        // the walked tree: like a target root made above, it is logged but
        // not counted, as a processed preview does not count it either.
        if (xCreatePathDorader(c, p, root, errorText, CreatePathInTargetTree, true, created) != 0) {
            LogProfil(ProfileLogCopied, TL(1412, QStringLiteral("Der Zielordner '%1' wurde erstellt."), root));
        } else {
            LogEngineError(TL(1411, QStringLiteral("Der Zielordner '%1' konnte nicht erstellt werden: %2"), root,
                            errorText));
            ++state.Statistics.ProfileErrorCount;
            rootReady = false;
        }
    }
    if (backupMode && p.CreateBackupFolder) {
        double now = NowDateValue();
        xChangeFileDate_W(root, now);
    }
    (void)pair;
    return rootReady;
}

// Step P18: the checksum provider, once per run.
void prepareChecksums(WalkState& state, ProfileRunState& st)
{
    if (!UseCryptProvider(state.Profile) || CryptHashSettings().Ready)
        return;
    QString errorText;
    if (AcquireCryptContext(errorText)) {
        Init_CryptVariables(state.Profile);
        return;
    }
    state.Run.ContinueProfile = false;
    LogEngineError(TL(5590,
                    QStringLiteral("Der Kryptografie-Dienstanbieter für die Erstellung von Prüfsummen konnte nicht "
                                   "initialisiert werden: %1"),
                    errorText));
    ++st.ErrorTally;
}

// Steps P23 to P25. True when the walk ran to its end.
bool pairWork(frmKV& form, int index, ProfileRunState& st, qint32 nodes[2])
{
    const ProfileRecord& p = form.Walk.Profile;
    RunStatistics& s = form.Walk.Statistics;
    RunContext& c = form.Walk.Run;
    s.ItemsTotal = qMax<qint64>(1, s.ItemsTotal);
    s.FolderPairBytesTotal = qMax<qint64>(1, s.FolderPairBytesTotal);
    FolderPair& pair = s.Pairs.Pairs[index];
    if (pair.TargetFolderNamed.isEmpty())
        pair.TargetFolderNamed = pair.TargetFolder;
    pair.TargetFolder = c.CurrentTargetRoot;
    AutoKopiermethode(form.Walk);
    const QString text = p.ZipData
        ? TL(2283, QStringLiteral("Quelldateien für den ZIP-Vorgang werden ermittelt..."))
        : TL(1887, QStringLiteral("Bearbeite Quelle -->> Ziel"));
    WithRunHost([&](RunHost& h) { h.SetVorgangInfo(2, text); });
    LogEngineLine(text);
    const double next = NowDateValue() + Constants().OneSecond;
    Globals().NextRefreshTime = next;
    c.NextReachabilityCheck = next;
    SharedProgressTimes().NextProgressTime = ProgressClockMs() + 1000;
    st.PairReached = true;
    s.PairStart = NowDateValue();
    InitReportXFilesizeFormat(s);
    StartPairShadowCopy(form.Walk, c.CurrentSourceRoot);

    walkPasses(form, st, nodes);
    ApplyNewFolderModes();

    WithRunHost([&](RunHost& h) {
        h.SetVorgangInfo(7, QStringLiteral("-"));
        h.RefreshVorgangInfo(7);
        if (p.ShowCopyProgress) {
            h.SetVorgangInfo(16, QStringLiteral("%1 / %2").arg(s.ItemsVisited).arg(s.ItemsTotal));
            h.RefreshVorgangInfo(16);
            h.SetFortschritt(0, 100, QString());
        }
        if (MainWindowRunHost* w = h.MainWindowPart(); w && form.Walk.Mode.Start == StartMode::MainWindow)
            w->Report_Sortieren();
        h.SetVorgangInfo(10, QStringLiteral("-"));
        if (form.Walk.Mode.Start == StartMode::MainWindow || form.Walk.Mode.Start == StartMode::CommandLineRun)
            h.RestoreCaption();
    });
    const bool ranToEnd = form.Walk.State == RunStateRunning;
    if (form.Walk.State == RunStateStopProfile && StopReason() == StopReasonRetryRule) {
        form.Walk.State = RunStateRunning;
        StopReason() = StopReasonNone;
    }
    return ranToEnd;
}

} // namespace

void EndShadowCopy(WalkState& state)
{
    Init_VSS_Ende();
    publishShadowCopy(state.Copy);
}

void StartPairShadowCopy(WalkState& state, const QString& sourceRoot)
{
    Init_VSS_Start(state.Profile, sourceRoot);
    publishShadowCopy(state.Copy);
}

bool FolderListable(const QString& folder, QString& reason)
{
    const int fd = OpenFolder(folder);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        SetLastSystemErrorFromErrno(err);
        reason = lastSystemErrorText();
        return false;
    }
    // The first entry proves the folder can be read; "." is always there.
    errno = 0;
    const bool readable = ::readdir(dir) != nullptr;
    const int err = errno;
    ::closedir(dir);
    if (!readable) {
        SetLastSystemErrorFromErrno(err != 0 ? err : EIO);
        reason = lastSystemErrorText();
    }
    return readable;
}

void SyncPairCopies(RunStatistics& statistics)
{
    if (HasWaitingReplacements())
        CommitWaitingReplacements();
    if (!HasUnflushedFiles())
        return;
    QString folder;
    if (SyncUnflushedFiles(folder))
        return;
    LogEngineError(QStringLiteral("syncfs: ") + lastSystemErrorText() + QStringLiteral(" (") + folder + u')');
    ++statistics.ProfileErrorCount;
}

namespace {

void processFolderPair(frmKV& form, int index, ProfileRunState& st, PairRootsHeld& held)
{
    int step = 10;
    RunStatistics& s = form.Walk.Statistics;
    RunContext& c = form.Walk.Run;
    const ProfileRecord& p = form.Walk.Profile;
    qint32 nodes[2] = {0, 0};
    bool sourceFound = false;
    const long reportsBefore = ErrorCount();
    try {
        const FolderPair pair = s.Pairs.Pairs.value(index);
        const int pairCount = s.Pairs.Count();
        s.CurrentPair = index;
        form.Walk.Copy.PairIndex = index;
        form.Walk.Copy.PairExcludeSubfolders = pair.NoSubfolders != 0;
        WithRunHost([&](RunHost& h) {
            h.SetFortschritt(3, index + 1, QStringLiteral("%1 / %2").arg(index + 1).arg(pairCount));
            h.SetVorgangInfo(2, TL(1406, QStringLiteral("Quellordner '%1' wird gesucht..."), pair.SourceFolder));
        });

        step = 20;
        const bool checkAtStart = p.CheckSourceDestFolderAtProfileStart && p.CheckSourceDestFolder;
        if (checkAtStart
            && CheckIfQuelleZielExist(form.Walk.Run, form.Walk.Statistics, form.Walk.Profile, form.Walk.State,
                                      pair.SourceFolder, pair.SourceFolder, QString(), true, false)
                == 1) {
            folderMissing(
                form.Walk,
                TL(5005, QStringLiteral("Der Quellordner '%1' konnte nicht gefunden werden!"), pair.SourceFolder),
                StopReasonSourceUnreachable);
            return;
        }
        if (const QString error = HasFolderPassword(form.Walk.Profile, pair.SourceFolderStored, true, true);
            !error.isEmpty()) {
            LogEngineError(error);
            ++s.ProfileErrorCount;
            return;
        }
        ActivateDriveLetter(pair.SourceFolder);
        if (!xExistFolder_W(pair.SourceFolder)) {
            folderMissing(form.Walk, RootNotFoundText(true, pair.SourceFolder, lastSystemErrorText()),
                          StopReasonSourceUnreachable);
            return;
        }
        // An unplugged disk leaves its bare mount point behind.
        if (const QString notReady = PairRootNotReady(p, true, pair.SourceFolder); !notReady.isEmpty()) {
            folderMissing(form.Walk, notReady, StopReasonSourceUnreachable);
            return;
        }
        held.Hold(true, pair.SourceFolder);

        step = 30;
        sourceFound = true;
        setSourceRoot(form.Walk, xWithBackslash(pair.SourceFolder));
        logRootLine(1884, "QUELLE:", c.CurrentSourceRoot);
        AddLaufwerksbuchstabe(RunDriveList(), c.CurrentSourceRoot);
        setTargetRoot(form.Walk, xWithBackslash(pair.TargetFolder));
        st.BackupTargetRootSet = true;
        WithRunHost([&](RunHost& h) {
            h.SetVorgangInfo(2, TL(1409, QStringLiteral("Zielordner '%1' wird gesucht..."), c.CurrentTargetRoot));
        });

        bool pairReady = true;
        bool endLoop = false;
        if (checkAtStart
            && CheckIfQuelleZielExist(form.Walk.Run, form.Walk.Statistics, form.Walk.Profile, form.Walk.State,
                                      pair.TargetFolder, QString(), pair.TargetFolder, false, true)
                == 1) {
            endLoop = folderMissing(
                form.Walk,
                TL(5006, QStringLiteral("Der Zielordner '%1' konnte nicht gefunden werden!"), c.CurrentTargetRoot),
                StopReasonTargetUnreachable);
            pairReady = false;
        } else if (const QString error = HasFolderPassword(form.Walk.Profile, pair.TargetFolderStored, false, true);
                   !error.isEmpty()) {
            LogEngineError(error);
            ++s.ProfileErrorCount;
            pairReady = false;
        }
        if (pairReady) {
            if (const QString notReady = PairRootNotReady(p, false, pair.TargetFolder); !notReady.isEmpty()) {
                endLoop = folderMissing(form.Walk, notReady, StopReasonTargetUnreachable);
                pairReady = false;
            }
        }
        step = 40;
        if (pairReady)
            pairReady = prepareTargetRoot(form.Walk, pair, st, endLoop, held);
        if (endLoop)
            return;
        // A pair that lies in the folder that keeps what runs protect would
        // move what it protects into the tree it works on.
        if (pairReady) {
            if (const QString refused = ProtectionBaseRefusesPair(form.Walk); !refused.isEmpty()) {
                LogEngineError(refused);
                ++s.ProfileErrorCount;
                pairReady = false;
            } else if (const QString leftOut = ProgramFoldersLine(c, ProgramFoldersOfPair(form.Walk));
                       !leftOut.isEmpty()) {
                LogEngineLine(leftOut);
            }
        }

        if (pairReady) {
            step = 50;
            AutoVergleichsmethode(form.Walk);
            prepareChecksums(form.Walk, st);
            if (form.Walk.Mode.Start == StartMode::MainWindow && !p.CreateNoReport)
                addReportFolderNodes(form.Walk, st, nodes);
            WithRunHost([&](RunHost& h) {
                h.SetFortschritt(0, 0, QString());
                h.SetVorgangInfo(3, c.CurrentSourceRoot);
                h.SetVorgangInfo(4, c.CurrentTargetRoot);
                for (int label : {6, 7, 16}) {
                    h.SetVorgangInfo(label, QStringLiteral("-"));
                    h.RefreshVorgangInfo(label);
                }
            });
            // The old data a backup takes over is in this run's folder
            // before anything reads the target: the read-ahead and the walk
            // see the folder as it holds it.
            if (p.CopyMode == CopyModeBackup && form.Walk.State == RunStateRunning
                && SicherungGenerationenCarryOver(c.CurrentTargetRoot, c.CurrentTargetRoot) == 0)
                ++s.ProfileErrorCount;
            form.Walk.Copy.PairHoldsOldBackupData =
                p.CopyMode == CopyModeBackup && BackupFolderHoldsOldData(c.CurrentTargetRoot, c.CurrentTargetRoot);
            s.ItemsVisited = s.BytesVisited = s.FolderPairBytesTotal = s.ItemsTotal = 0;
            ForgetCountEstimates();
            // Both sides are read at once, for the count and the walk; the
            // other side only where the walk or the count will use it. What
            // is read ahead shares its memory with the reference list.
            // The archive mark of each entry is read only where the walk
            // looks at it; copying or showing attributes reads it anew.
            const ArchiveMarkReading archiveMarks(RunUsesArchiveMark(p));
            TreePrefetch prefetch(TreePrefetch::BoundBeside(form.References ? form.References->Bytes() : 0,
                                                            ReadAheadServesBothPasses(form.Walk)));
            StartPairReadAhead(form.Walk, prefetch);
            // A one-way count reads the source only: the read-ahead's
            // memory serves it alone meanwhile.
            if (form.Walk.Statistics.CopyModeClass != CopyModeClassTwoWay)
                PrefetchOnlySide(c.CurrentSourceRoot);
            countTotals(form.Walk, pairCount, index);
            PrefetchOnlySide(QString());

            step = 60;
            // Only a pair that ran to its end records where its roots lay;
            // one that a stop or its error limit ended early does not.
            if (form.Walk.State == RunStateRunning && pairWork(form, index, st, nodes)
                && form.Walk.State == RunStateRunning
                && !(Options().CancelOperationReachErrorCount
                     && form.Walk.Statistics.ProfileErrorCount >= Options().CancelOperationReachErrorCountNumber))
                RememberPairRoots(p, pair.SourceFolder, pair.TargetFolder);
            prefetch.Stop();
            ForgetCountEstimates();
            if (form.Walk.State > RunStatePaused) {
                if (p.CopyMode == CopyModeBackup)
                    SicherungGenerationenStopped(c.CurrentTargetRoot, c.CurrentTargetRoot);
                return;
            }

            step = 70;
            if (ZipSicherung() != 0)
                ++st.ErrorTally;
            if (p.CopyMode == CopyModeBackup) {
                DeleteEmptyBackupFolder(c, p, pair.TargetFolder);
                // What the pair wrote is on the disk before its backup
                // counts as complete.
                SyncPairCopies(s);
                // The old generations go once this one holds everything:
                // no error so far in the profile.
                const bool complete = s.ProfileErrorCount == 0 && st.ErrorTally == 0 && ErrorCount() == reportsBefore;
                QStringList targets;
                for (const FolderPair& each : std::as_const(s.Pairs.Pairs))
                    targets << each.TargetFolderStored;
                if (!BackupFolderSharedWithLaterPair(targets, index)
                    && SicherungGenerationenCheck(c.CurrentTargetRoot, c.CurrentTargetRoot, complete,
                                               p.ZipData ? XceedZip1().ZipFilename : QString())
                    == 0)
                    ++s.ProfileErrorCount;
            }
            step = 80;
            PairFolderSizes(form.Walk, nodes);
        }

        step = 90;
        if (sourceFound && form.Walk.State != RunStateCancelledByError && p.MoveDataDelFolder && p.DeleteSourceData)
            DeleteEmptyFoldersAfterMovingQuelle(form.Walk, nullptr);
    } catch (const std::exception& e) {
        Fehlerbehandlung(
            QStringLiteral("ProcessFolderPair"), kModule, step,
            AppErrorFromException(e, QStringLiteral("ProcessFolderPair")),
            {index, c.CurrentSourceRoot, c.CurrentTargetRoot, c.SecondPass, int(form.Walk.State), StopReason()});
        c.SecondPass = false;
    }
}

} // namespace

void ProcessFolderPair(frmKV& form, int index, ProfileRunState& st)
{
    // A save of the program's own put off for a later round (the profile
    // with its start time) is in place before a pair that holds it, or lies
    // in its folder, reads or writes there.
    if (HasPutOffStoredFiles()) {
        const FolderPair pair = form.Walk.Statistics.Pairs.Pairs.value(index);
        const QString profileFolder = st.ProfilePath.left(st.ProfilePath.lastIndexOf(u'/') + 1);
        const auto touches = [&form, &profileFolder](const QString& root) {
            const QString folder = root.endsWith(u'/') ? root : root + u'/';
            return HoldsProgramFolderOfRun(form.Walk, root) || folder.startsWith(profileFolder)
                || profileFolder.startsWith(folder);
        };
        if (touches(pair.SourceFolder) || touches(pair.TargetFolder))
            CommitPutOffStoredFiles();
    }
    // The roots stay held until what the pair wrote is flushed.
    PairRootsHeld held;
    processFolderPair(form, index, st, held);
    SyncPairCopies(form.Walk.Statistics);
    PaintRunDisplay();
}
