#include "engine/CopyRun.h"
#include "settings/StoredFileText.h"
#include "engine/CopyMethods.h"
#include "core/CommandLineOptions.h"
#include "core/ErrorHandler.h"
#include "core/HostWindowState.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/CopyState.h"
#include "profiles/FilterMatch.h"
#include "filesystem/FindData.h"
#include "backup/ZipBackup.h"
#include "backup/ZipSetup.h"
#include "actions/ExternalActions.h"
#include "engine/FileCopy.h"
#include "backup/BackupGenerations.h"
#include "backup/BackupFolder.h"
#include "copyrun/DrivesAfterRun.h"
#include "engine/FolderPairPass.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/FolderScan.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunContext.h"
#include "engine/RunEnd.h"
#include "copyrun/RunHistory.h"
#include "platform/StoredFiles.h"
#include "copyrun/RunHooks.h"
#include "engine/RunFolders.h"
#include "copyrun/RunProgress.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/TargetPaths.h"
#include "engine/frmKV.h"
#include "filesystem/DriveReady.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "filesystem/LogTrim.h"
#include "filesystem/PathParts.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterRules.h"
#include "profiles/ProfileChain.h"
#include "profiles/ProfileFile.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"
#include "profiles/Placeholders.h"
#include "system/Processes.h"
#include "system/Sound.h"
#include "system/ProgramText.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <cmath>
#include <limits>

namespace {

const QString kModule = QStringLiteral("frmKV");

bool isMainWindowRun(const WalkState& state) { return state.Mode.Start == StartMode::MainWindow; }
bool isSchedulerRun(const WalkState& state) { return state.Mode.Start == StartMode::Scheduler; }

// The scheduler and the service tool run with the scheduler's options.
bool usesSchedulerOptions(const WalkState& state)
{
    return state.Mode.Start == StartMode::Scheduler || state.Mode.Start == StartMode::ServiceTool;
}

QString dateNumberTimes1e10(double date) { return QString::number(qint64(std::llround(date * 1e10))); }

// The profile's name as the logs name it: the display folder below the
// profile root, then the name.
QString profileDisplayName(const WalkState& state)
{
    const ProfileRecord& p = state.Profile;
    return p.DisplayPath + p.ProfileName;
}

bool conflictDetectionOn(const WalkState& state)
{
    const ProfileRecord& p = state.Profile;
    return p.StructureConflictActivated || p.FileConflictActivated;
}

// A failure once the profile's logs are written: the program log and the
// error log get it.
void reportLateFailure(const QString& text)
{
    LogFehler(text);
    LogProtokoll(text, true);
}

} // namespace

QString CopyTempLog(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    const QByteArray data = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return in.errorString();
    StoredFileStatus saved;
    if (!ReplaceStoredFile(target, data, saved, 0644))
        return StoredFileFaultText(saved);
    return {};
}

namespace {

// The values of one run, kept across its profiles.
struct RunTally {
    qint64 Errors = 0;          // the run's error count
    QStringList ProfilesRun;    // every profile file started, successors included
};

void setUpRun(frmKV& form, RunTally& run, qint32 planned)
{
    if (isMainWindowRun(form.Walk))
        WithMainWindowHost([](MainWindowRunHost& w) { w.Init_MainWindow(1, 0); });
    RunKind() = RunKindCopyRun;
    form.Walk.Run.RunKind = RunKindCopyRun;
    ClearRunSection(form.Walk.Statistics);
    WithRunHost([](RunHost& h) { h.SetVorgangInfo(17, QStringLiteral("0:00:00")); });
    if (Options().DeleteErrorLog && FehlerlogdateiLöschen() == 0)
        ++run.Errors;
    if (HostWindowMinimized() == 1)
        WithRunHost([](RunHost& h) { h.SetCaption(TL(335, QStringLiteral("Kopiervorgang läuft..."))); });
    Vorgang_ResetInfoDisplay();
    if (isMainWindowRun(form.Walk)) {
        const ProgramOptions& o = Options();
        if (o.OperationStartPlaySound)
            PlayWaveSound(o.OperationStartPlaySoundFile, false);
        WithMainWindowHost([](MainWindowRunHost& w) {
            w.DisableControls(false);
            w.Report_LockWindows();
        });
        form.Walk.Report.Clear();
    }
    WithRunHost([](RunHost& h) { h.Systray_Start_Icon_Animation(); });
    LogProtokoll(QStringLiteral("%="));
    if (isSchedulerRun(form.Walk)) {
        form.m_bKonfliktDialog =
            !RunHooks().SchedulerTaskNoConflictDialog || !RunHooks().SchedulerTaskNoConflictDialog();
    } else {
        form.m_bKonfliktDialog = true;
        int color = 0;
        bool bold = true;
        LogProtokoll(TL(1391, QStringLiteral("Kopiervorgang gestartet")), false, &color, &bold);
        LogProtokoll(QStringLiteral("%="));
    }
    const ProgramOptions& o = Options();
    const bool scheduler = usesSchedulerOptions(form.Walk);
    const bool lowPriority = scheduler ? o.Scheduler.ProcessPrio : o.Prio;
    const bool diskPause = scheduler ? o.Scheduler.PauseHDaccess : o.PauseHDaccess;
    const int pauseMs = scheduler ? o.Scheduler.PauseHDaccessMS : o.PauseHDaccessMS;
    WithRunHost([&](RunHost& h) { h.SetRunOptions(lowPriority, diskPause, pauseMs); });
    RunInProgress() = true;
    form.Walk.Statistics.Run.ProfilesPlanned = planned;
}

// Steps C2 to C4: what a profile starts from.
void resetProfileValues(frmKV& form, ProfileRunState& st)
{
    st.BackupName.clear();
    st.PairReached = false;
    st.ErrorTally = 0;
    st.BackupTargetRootSet = false;
    st.ReportRoot[0] = st.ReportRoot[1] = 0;
    const double next = NowDateValue() + Constants().OneSecond;
    Globals().NextRefreshTime = next;
    form.Walk.Run.NextReachabilityCheck = next;
    SharedProgressTimes().NextProgressTime = ProgressClockMs() + 1000;
    DeleteCollections(form.Walk.Copy);
    if (!form.References)
        form.References = std::make_unique<ReferenceTable>();
    form.References->Reset({});
    const qint32 started = form.Walk.Statistics.Run.ProfilesStarted;
    ClearProfileSection(form.Walk.Statistics);
    form.Walk.Statistics.Run.ProfilesStarted = started;
    form.Walk.Statistics.ReportMaxLevel = 2;
    Vorgang_ResetInfoDisplay();
    ZipHandlerState& zip = ZipState();
    zip.ZipPreprocessedCount = 0;
    zip.ZipPhaseCount = 0;
    zip.ZipLockedFiles.Clear();
    // What one profile found out says nothing about the next one.
    form.Walk.State = RunStateRunning;
    StopReason() = StopReasonNone;
    RunContext& c = form.Walk.Run;
    c.ChangesMade = false;
    c.SecondPass = false;
    c.ContinueProfile = true;
    c.CurrentSourceRoot.clear();
    c.CurrentTargetRoot.clear();
}

// Step C19: the head of the profile log.
void profileLogHead(const WalkState& state)
{
    QString head = TL(3041, QStringLiteral("PROGRAMM: %1"), Globals().AppTitle);
    if (state.Mode.Start == StartMode::CommandLineRun)
        head += QStringLiteral(" (") + TL(2657, QStringLiteral("Kommandozeile")) + QStringLiteral(") (") +
                CommandW2() + u')';
    if (state.Mode.IsSchedulerService)
        head += QStringLiteral(" (") + TL(90, QStringLiteral("Dienst")) + u')';
    LogProfil(ProfileLogPlain, head);
    LogEngineLine(TL(1883, QStringLiteral("KOPIERMODUS:")) + u' '
                  + GetKopiermodusName(state.Profile, state.Statistics));
}

// Step C24: the full backup a differential backup compares with.
void prepareDifferentialBackup(WalkState& state, ProfileRunState& st)
{
    ProfileRecord& p = state.Profile;
    bool& go = state.Run.ContinueProfile;
    if (!go || !p.BackupDifferential)
        return;
    p.BackupDifferentialFolder = ReplaceSystemvariablen(p.BackupDifferentialFolder, false);
    p.BackupDifferentialFolderRun = p.BackupDifferentialFolder;
    if (!HasFullBackupFolderPassword(state.Profile, true).isEmpty()) {
        go = false;
        ++st.ErrorTally;
    } else if (!xExistFolder_W(p.BackupDifferentialFolder)) {
        go = false;
        LogEngineError(TL(2507,
                        QStringLiteral("Der Pfad zur Vollsicherung für die differenzielle Sicherung wurde nicht "
                                       "gefunden! Das Profil wird gestoppt. (%1)"),
                        p.BackupDifferentialFolder));
        ++st.ErrorTally;
    }
}

// Step C26: a backup runs only when a source file carries the archive mark.
void archiveAttributeTest(WalkState& state)
{
    const ProfileRecord& p = state.Profile;
    bool& go = state.Run.ContinueProfile;
    if (!go || p.CopyMode != CopyModeBackup || !p.BackupWhenFileWithArchivAttrExist)
        return;
    RunStatistics& s = state.Statistics;
    for (int i = 0; i < s.Pairs.Count(); ++i) {
        s.CurrentPair = i;
        state.Copy.PairIndex = i;
        go = CheckForArchivAttribut(p, state.State, s.Pairs.Pairs[i].SourceFolder);
        if (go)
            return;
    }
    LogEngineLine(QStringLiteral("INFO: ") +
                      TL(2003, QStringLiteral("Die Sicherung wird nicht durchgeführt, da keine Quelldateien mit "
                                              "gesetztem Archivattribut gefunden wurden.")),
                  kColorDarkGreen, true);
}

// Step C27.5: the report's two profile roots.
void addReportRoots(WalkState& state, ProfileRunState& st)
{
    const ProfileRecord& p = state.Profile;
    const QString caption = GlobalWords().WordProfileCaps + QStringLiteral(": ") + p.ProfileName
        + QStringLiteral("   (") + GetKopiermodusName(state.Profile, state.Statistics) + u')';
    const int node = state.Report.AddPair(0);
    for (int side = 0; side < 2; ++side) {
        ReportGrid& grid = state.Report.Grid(side);
        grid.SetName(node, caption);
        if (Options().UnicodeSupport)
            grid.SetCaption(node, GetRtfUnicodeEscapedString2(caption, true));
        grid.SetAktion(node, 8);
        grid.SetImage(node, 8);
        grid.SetCell(node, QStringLiteral("profile_path"), st.ProfilePath);
        grid.SetCell(node, QStringLiteral("Kopiermodus"), int(p.CopyMode));
        grid.SetCell(node, QStringLiteral("KO_DateiZippen"), p.ZipDestFile ? 1 : 0);
        grid.SetCell(node, QStringLiteral("KM_Sync_Dateikonflikt"), p.FileConflictActivated ? 1 : 0);
        st.ReportRoot[side] = node;
    }
    if (Options().ReportUseFontColors)
        Node_SetColorAndFont({&state.Report.Grid(0), st.ReportRoot[0]}, {&state.Report.Grid(1), st.ReportRoot[1]},
                             false);
    WithMainWindowHost([](MainWindowRunHost& w) { w.Report_InitInfos(); });
}

} // namespace

void AfterPairsBackupFolders(const WalkState& state, qint64& errorTally)
{
    ProfileRecord& p = state.Profile;
    RunStatistics& s = state.Statistics;
    if (p.DataProtectionMode == 2) {
        const QString folder = p.DataProtectionRunFolder;
        RemoveUnusedBackupSubfolders();
        if (!folder.isEmpty() && xExistFolder_W(folder)) {
            if (xDirEmpty_W(folder)) {
                RemoveEmptyBackupordner();
            } else if (ZipBackupOrdner() != 0) {
                ++errorTally;
            }
        }
        // The data-protection folder is let go of before its connection ends.
        ReleaseBackupordner();
        if (!HasBackupFolderPassword(p, false).isEmpty()) {
            ++s.ProfileErrorCount;
            ++errorTally;
        }
    }
    if (p.BackupDifferential && !HasFullBackupFolderPassword(p, false).isEmpty()) {
        ++s.ProfileErrorCount;
        ++errorTally;
    }
}

namespace {

// The program's files a run of the profile must find again at its end: the
// profile's file and the program log. A run that took them away (or during
// which something else did) has not done its work, whatever else it counted.
QStringList ownFiles(const ProfileRecord& p)
{
    if (p.ProfileName.isEmpty())
        return {};
    return {ProfileFilePath(p.ProfileFolder + p.ProfileName), Paths().ProgramLogFile};
}

bool fileGone(const QString& file)
{
    struct stat st {};
    return !file.isEmpty() && ::stat(NativeNameBytes(file).constData(), &st) != 0 && errno == ENOENT;
}

// The profile was there when it was loaded; the log counts where it was
// there once the profile's first line was written.
QString ownFileGone(const ProfileRecord& p, const QStringList& thereAtStart)
{
    const QStringList files = ownFiles(p);
    for (int i = 0; i < files.size(); ++i)
        if ((i == 0 || thereAtStart.contains(files[i])) && fileGone(files[i]))
            return files[i];
    return {};
}

QStringList ownFilesThere(const ProfileRecord& p)
{
    QStringList there;
    for (const QString& file : ownFiles(p))
        if (!fileGone(file))
            there << file;
    return there;
}

// One error of the profile when one of its own files went during the run.
void checkOwnFiles(WalkState& state, const ProfileRecord& p, const QStringList& thereAtStart, ProfileRunState& st)
{
    const QString gone = ownFileGone(p, thereAtStart);
    if (gone.isEmpty())
        return;
    const QString text =
        TL(8543, QStringLiteral("Die Datei '%1' des Programms ist während des Laufs verschwunden."), gone);
    LogEngineError(text);
    // With the log gone the error output is what the user sees.
    PrintForTerminal(text);
    ++state.Statistics.ProfileErrorCount;
    ++st.ErrorTally;
}

// Step C27: the profile's work.
void profileWork(frmKV& form, ProfileRunState& st)
{
    ProfileRecord& p = form.Walk.Profile;
    RunStatistics& s = form.Walk.Statistics;
    DeleteCollections(form.Walk.Copy);
    if (conflictDetectionOn(form.Walk)) {
        ReferenzlisteLaden(p, s.Pairs, *form.References, false);
        if (form.References->Count() == 0)
            s.ReferenceListEmpty = true;
    } else {
        // Kept up during the run all the same, though never saved.
        form.References->Reset(ReferenceRoots(s.Pairs));
    }
    if (BackupGenerationenCheckOrdner() == 0)
        ++st.ErrorTally;
    if (isMainWindowRun(form.Walk))
        addReportRoots(form.Walk, st);
    else if (form.Walk.Mode.IsSchedulerService)
        p.ShowCopyProgress = false;

    if (form.Walk.State == RunStateRunning || form.Walk.State == RunStatePaused) {
        const int pairs = s.Pairs.Count();
        WithRunHost([pairs](RunHost& h) {
            h.SetFortschrittRange(3, pairs, false);
            h.SetFortschritt(3, 0, QString());
        });
        form.Walk.Copy.PairCount = pairs;
        // The system's mount tables, against which each pair's roots are
        // checked, are read once for the run.
        const MountTablesReadOnce mountTables;
        for (int i = 0; i < pairs; ++i) {
            ProcessFolderPair(form, i, st);
            if (form.Walk.State > RunStatePaused)
                break;
        }
    }
    st.ErrorTally += s.ProfileErrorCount;
    if (isMainWindowRun(form.Walk))
        WithMainWindowHost([](MainWindowRunHost& w) { w.Report_InitInfos(); });
    const ProgramOptions& o = Options();
    // The error limit ends the walk wherever it is and still saves the list:
    // what the walk did not reach keeps its entries for the next run.
    const bool errorLimit =
        o.CancelOperationReachErrorCount && s.ProfileErrorCount >= o.CancelOperationReachErrorCountNumber;
    if (conflictDetectionOn(form.Walk) && StopReason() == StopReasonNone)
        ReferenzlisteSpeichern(p, s.Pairs, form.Walk.State, *form.References, false, false, errorLimit);
    AfterPairsBackupFolders(form.Walk, st.ErrorTally);

    if (errorLimit || form.Walk.State == RunStateCancelledByError) {
        RunErrorLineWithoutErrorLog(
            TL(1422, QStringLiteral("Das Profil '%1' wurde aufgrund eines Fehlers gestoppt!"), p.ProfileName));
        ++st.ErrorTally;
    }
    if (form.Walk.State > RunStatePaused) {
        if (s.FilesLeftByStop > 0)
            LogEngineLine(TL(
                9441,
                QStringLiteral(
                    "Das Profil '%1' wurde gestoppt! %2 Datei(en) wurden nicht mehr kopiert, ihre Ziele blieben unverändert."),
                p.ProfileName, QString::number(s.FilesLeftByStop)));
        else
            LogEngineLine(TL(1423, QStringLiteral("Das Profil '%1' wurde gestoppt!"), p.ProfileName));
    }
}

// Steps C28 to C30: statistics and the copies of the profile log.
void profileStatisticsAndLogCopies(const WalkState& state, ProfileRunState& st)
{
    const RunStatistics& s = state.Statistics;
    LogProfileStatistics(state);
    QStringList targets;
    for (const FolderPair& pair : std::as_const(s.Pairs.Pairs))
        targets << pair.TargetFolder;
    CopyProfileLogs(state.Profile, st.BackupTargetRootSet ? state.Run.CurrentTargetRoot : QString(), targets,
                    st.ErrorTally);
}

} // namespace

void LogProfileStatistics(const WalkState& state)
{
    const ProfileRecord& p = state.Profile;
    RunStatistics& s = state.Statistics;
    LogEngineLine(TL(1882, QStringLiteral("PROFIL-STATISTIK:")));
    s.ProfileEnd = NowDateValue();
    LogEngineLine(TL(255, QStringLiteral("Dauer: %1"), GetDateFromDiff(s.ProfileStart, s.ProfileEnd)));
    if (p.DetermineFreeSpace)
        Show_FreeDiskspaceInfo();
    Report_SaveInfoStatistik(state.Statistics, state.Run, state.Profile);
}

void CopyProfileLogs(const ProfileRecord& p, const QString& backupTarget, const QStringList& targetRoots,
                     qint64& errorTally)
{
    const QString tempLog = p.TempLogs.TempLog;
    const QString logName = p.ProfileName + QStringLiteral(".txt");
    if (p.CopyMode == CopyModeBackup && p.CopyLogToBackupFolder && !backupTarget.isEmpty() &&
        xExistFolder_W(backupTarget)) {
        const QString target = xWithBackslash(backupTarget) + logName;
        const QString error = CopyTempLog(tempLog, target);
        if (!error.isEmpty()) {
            LogEngineError(TL(2508,
                            QStringLiteral("Beim Kopieren des Profil-Protokolls '%1' in den Sicherungsordner '%2' ist "
                                           "ein Fehler aufgetreten: %3"),
                            tempLog, target, error));
            ++errorTally;
        }
    }
    if (p.CopyLogToDest) {
        for (const QString& folder : targetRoots) {
            const QString root = xWithBackslash(folder);
            const QString error = CopyTempLog(tempLog, root + logName);
            if (!error.isEmpty()) {
                LogEngineError(TL(6390,
                                QStringLiteral("Beim Kopieren des Profil-Protokolls '%1' in den Zielordner '%2' ist "
                                               "ein Fehler aufgetreten: %3"),
                                tempLog, root, error));
                ++errorTally;
            }
        }
    }
}

void FolderLogOffs(ProfileRecord& p, qint64& errorTally)
{
    for (int side = 0; side < 2; ++side) {
        const bool source = side == 0;
        for (qsizetype i = 0; i < p.FolderCount(source); ++i) {
            const FolderListEntry& e = p.FolderAt(source, i);
            if (!e.Check || e.Folder.isEmpty())
                continue;
            const QString error = HasFolderPassword(p, e.Folder, source, false);
            if (!error.isEmpty()) {
                LogEngineError(error);
                ++errorTally;
            }
        }
    }
}

namespace {

// Steps C6 to C35 for a profile that loaded.
void profileFrame(frmKV& form, ProfileRunState& st, bool withoutChaining)
{
    ProfileRecord& p = form.Walk.Profile;
    RunStatistics& s = form.Walk.Statistics;
    RunContext& c = form.Walk.Run;

    if (isSchedulerRun(form.Walk) && !Paths().TaskTempLogFile.isEmpty()) {
        QString ignored;
        xDeleteFile_W(Paths().TaskTempLogFile, true, ignored);
    }
    s.ProfileStart = NowDateValue();
    if (withoutChaining) {
        p.ChainOnManualRun = false;
        p.ChainOnScheduler = false;
    }
    ++s.Run.ProfilesStarted;
    form.Walk.Copy.ProfileNo = s.Run.ProfilesStarted;
    form.Walk.Copy.ProfileCount = s.Run.ProfilesPlanned;

    const QString modeName = GetKopiermodusName(form.Walk.Profile, form.Walk.Statistics);
    ShowProfileStarted(form.Walk);
    RunProgramLine(GlobalWords().WordProfileCaps + QStringLiteral(": ") + profileDisplayName(form.Walk),
                   kColorProfileHeading, true);
    const QStringList ownFilesAtStart = ownFilesThere(p);
    WithRunHost([&](RunHost& h) {
        h.SetVorgangInfo(5, modeName);
        h.Systray_Change_ToolTipText(
            TL(1749, QStringLiteral("Kopiervorgang Profil: %1"), profileDisplayName(form.Walk)));
    });

    for (QString& nameTemplate : p.FileNameTemplate)
        nameTemplate = ReplaceSystemvariablen(nameTemplate, true);
    int dialogBit = 0;
    switch (form.Walk.Mode.Start) {
    case StartMode::MainWindow: dialogBit = 1; break;
    case StartMode::CommandLineRun: dialogBit = 8; break;
    case StartMode::Scheduler: dialogBit = 4; break;
    default: break;
    }
    if (dialogBit != 0 && (p.ShowDialogAt & dialogBit) == 0)
        p.ShowDialog = false;

    form.Walk.State = RunStateRunning;
    StopReason() = StopReasonNone;
    // A profile whose filters cannot be compiled would copy what the user
    // meant to leave out: it does no work. The compiler reported the reason,
    // which the profile's log gets once it is open.
    const bool filtersReady = Init_All_Filters();

    if (!ProfileLogUpkeep(p, st.ProfilePath, true))
        ++st.ErrorTally;
    Profil_Create_Temp_LogFile(true);
    profileLogHead(form.Walk);
    if (!filtersReady) {
        const QString reason = FilterCompileError();
        RunErrorLineWithoutErrorLog(
            reason.isEmpty()
                ? TL(1422, QStringLiteral("Das Profil '%1' wurde aufgrund eines Fehlers gestoppt!"), p.ProfileName)
                : reason);
        ++st.ErrorTally;
    }

    c.ContinueProfile = filtersReady;
    DisableWOW64Redirection(true);
    if (const QString error = GetAllFoldersFromProfil(form.Walk.Profile, form.Walk.Statistics.Pairs);
        !error.isEmpty()) {
        c.ContinueProfile = false;
        LogEngineError(error);
        ++st.ErrorTally;
    }
    s.ProfileName = p.ProfileName;

    // Only a profile that starts its work records the start: one that could
    // not start (no folder pair, filters that do not compile) is left as it is.
    // Its save needs to be on the disk only before it takes its name: it
    // waits for the logs' save at the profile's end and is flushed with
    // them (a kill before that leaves the old profile; a folder pair that
    // holds the data folder puts it in place first).
    if (c.ContinueProfile) {
        const PutOffStoredFileCommits withTheLogs;
        SettingsDictionary record;
        ProfileLoadDIC(st.ProfilePath, record);
        ProfileSaveItemDIC(QStringLiteral("General"), QStringLiteral("LastStart"), dateNumberTimes1e10(NowDateValue()),
                           record);
        // The reason is in the error log already.
        if (QString error; !ProfileSaveDIC(record, st.ProfilePath, error))
            NoteOwnFileWriteFailed(st.ProfilePath, error);
    }
    if (c.ContinueProfile)
        RunExternalActions(kPhaseProfileStart, RunKind(), c.ContinueProfile, st.ErrorTally);
    prepareDifferentialBackup(form.Walk, st);
    if (c.ContinueProfile) {
        qint32 errors = 0;
        BackupordnerExist(errors, c.ContinueProfile);
        st.ErrorTally += errors;
    }
    archiveAttributeTest(form.Walk);
    if (c.ContinueProfile)
        profileWork(form, st);
    checkOwnFiles(form.Walk, p, ownFilesAtStart, st);

    profileStatisticsAndLogCopies(form.Walk, st);
    RunExternalActions(kPhaseProfileEnd, RunKind(), c.ContinueProfile, st.ErrorTally);
    FolderLogOffs(p, st.ErrorTally);
    if (!CommandLine().RemoveDevicesAfterRun && p.ProfilEndRemoveHardware) {
        QStringList drives;
        HardwareSicherEntfernen(drives);
    }
    Profil_Copy_Temp_LogFile(false);
    DisableWOW64Redirection(false);
}

} // namespace

void ShowProfileStarted(const WalkState& state)
{
    const RunStatistics& s = state.Statistics;
    const QString name = state.Profile.ProfileName;
    WithRunHost([&](RunHost& h) {
        h.SetFortschrittRange(2, s.Run.ProfilesPlanned, false);
        h.SetFortschritt(2, s.Run.ProfilesStarted,
                         QStringLiteral("%1 / %2").arg(s.Run.ProfilesStarted).arg(s.Run.ProfilesPlanned));
        h.SetVorgangInfo(0, name);
        h.SetVorgangInfo(2, TL(229, QStringLiteral("in Bearbeitung...")));
        h.SetVorgangInfo(18, QStringLiteral("0:00:00"));
    });
}

bool ProfileLogUpkeep(const ProfileRecord& profile, const QString& profilePath, bool errorToProfileLog)
{
    if (Options().DeleteProfileLog)
        return ProfillogdateiLöschen() != 0;
    return TrimProfileLogOnceADay(profile, profilePath, errorToProfileLog);
}

bool TrimProfileLogOnceADay(const ProfileRecord& p, const QString& profilePath, bool errorToProfileLog)
{
    if (!p.RemoveOldLogEntries)
        return true;
    const QString today = QString::number(qint64(std::floor(NowDateValue())));
    const QString last =
        ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"),
                           QStringLiteral("0"), profilePath);
    if (last == today)
        return true;
    ProfileLoadAndSaveItemDIC(QStringLiteral("General"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"), today,
                              profilePath);
    const QString log = profilePath.left(profilePath.size() - 4) + QStringLiteral(".txt");
    LogProtokoll(TL(2699,
                    QStringLiteral("Entferne Protokolleinträge, die älter als %1 Tage sind, aus der Protokolldatei "
                                   "'%2' ..."),
                    p.RemoveOldLogEntriesDays, log));
    const QString error = Cut_Logfile(log, p.RemoveOldLogEntriesDays);
    if (error.isEmpty())
        return true;
    const QString text = TL(1509,
                            QStringLiteral("Beim Löschen von alten Protokolleinträgen in der Protokolldatei '%1' ist "
                                           "ein Fehler aufgetreten: %2"),
                            log, error);
    if (errorToProfileLog) {
        LogEngineError(text);
    } else {
        LogFehler(text);
        LogProtokoll(text, true);
    }
    return false;
}

void InstallCopyEngineHooks()
{
    InstallCopyEngineOperations();
    InstallCopyRunCalls();
    CopyEngineHooks& h = CopyHooks();
    if (!h.BackupDaten)
        h.BackupDaten = [](const QString& path, int reason, int side, QString& errorText) {
            return int(BackupDaten(path, reason, side, errorText));
        };
    if (!h.AddInfoStatistik)
        h.AddInfoStatistik = [](int side, int action, qint64 bytes, qint64 count) {
            Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), side, action, bytes, count);
        };
    if (!h.FolderExcluded)
        h.FolderExcluded = [](bool sourceSide, const QString& name, const QString& fullPath, quint32 attributes,
                              int level) {
            if (FolderFilterRules().Count == 0)
                return false;
            FindData data;
            data.Attributes = attributes;
            qint32 attr = qint32(attributes);
            return Check_Filtertext_Ordner(sourceSide, name, fullPath, 0, 0, data, 0, level, attr);
        };
    // A locked file that a ZIP archive skips names its holder as a copy does.
    ZipHandlerHooks& zip = ZipHooks();
    if (!zip.CheckLockedFile)
        zip.CheckLockedFile = [](const QString& path) { return CheckLockedFile(path, false); };
}

long frmKV::Start_Kopiervorgang(CStringCollection& ProfileList, bool& WithoutChaining)
{
    RunTally run;
    ProfileRunState st;
    bool profileCounted = true; // the current profile's tally is in run.Errors
    int step = 10;
    try {
        const qint32 items = ProfileList.Count();
        RunDriveList().clear();
        InstallCopyEngineHooks();
        setUpRun(*this, run, items);

        for (qint32 i = 1; i <= items; ++i) {
            step = 20;
            if (isMainWindowRun(Walk) && i > 1 && Options().NextProfilePlaySound)
                PlayWaveSound(Options().NextProfilePlaySoundFile, false);
            QString path = ProfileList.Item(i);
            while (!path.isEmpty()) {
                step = 30;
                // C1: the previous profile's mail log.
                if (!Walk.Profile.MailLogFile.isEmpty()) {
                    QString ignored;
                    xDeleteFile_W(Walk.Profile.MailLogFile, true, ignored);
                }
                // The profile's own files (its start time, the reference
                // list, the logs) are each flushed before they take their
                // names; the folders that received the names are flushed
                // together once, before the history records the run. A
                // flush that fails there is an error of the profile.
                GatheredFolderFlushes savedFolders([&st](const StoredFileFailure& failed) {
                    reportLateFailure(QStringLiteral("fsync: ") + StoredFileFaultText(failed.Status)
                                      + QStringLiteral(" (") + QFile::decodeName(failed.Path) + u')');
                    ++st.ErrorTally;
                });
                resetProfileValues(*this, st);
                profileCounted = false;
                st.ProfilePath = path;
                run.ProfilesRun << path;
                const long reportsBefore = ErrorCount();

                step = 40;
                const bool loaded = ProfilLaden(path);
                if (loaded)
                    profileFrame(*this, st, WithoutChaining);
                else
                    st.ErrorTally = 1;
                // A save put off for the logs that found none is made now.
                CommitPutOffStoredFiles();
                savedFolders.Flush();

                // E: the profile's end. A failure that reached the central
                // error handler during the profile is one of its errors even
                // where no step counted it.
                step = 50;
                st.ErrorTally = qMax<qint64>(st.ErrorTally, ErrorCount() - reportsBefore);
                run.Errors += st.ErrorTally;
                profileCounted = true;
                LogProtokoll(QStringLiteral("%-"));
                if (loaded) {
                    if (isSchedulerRun(Walk) && RunHooks().SendTaskEmail)
                        RunHooks().SendTaskEmail(st.ErrorTally);
                    qint32 runKind = RunKindCopyRun;
                    qint32 errors = qint32(qMin<qint64>(st.ErrorTally, std::numeric_limits<qint32>::max()));
                    KVEmailVersenden(Walk, errors, runKind);
                }
                // The history line records every error of the profile, not
                // only those of its folder pairs.
                Log_Profil_CopyProcess(Walk, path, st.ErrorTally);
                if (Walk.State == RunStateCancelledByUser)
                    break;

                // D: the chained successor.
                step = 60;
                QString successor;
                if (loaded) {
                    successor = GetNextProfilVerkettung(false, run.ProfilesRun);
                    const ProfileRecord& p = Walk.Profile;
                    if (p.ChainOnlyIfNotCancelled && !st.PairReached)
                        successor.clear();
                    if (!successor.isEmpty() && p.ChainActive) {
                        ++Walk.Statistics.Run.ProfilesPlanned;
                        if (isMainWindowRun(Walk) && Options().NextProfilePlaySound)
                            PlayWaveSound(Options().NextProfilePlaySoundFile, false);
                    } else {
                        successor.clear();
                    }
                }
                path = successor;
            }
            if (Walk.State == RunStateCancelledByUser)
                break;
        }

        step = 70;
        FinishRun(Walk, run.Errors);
        const long result = long(run.Errors);
        Init_Kopiervorgang_Ende(Walk);
        return result;
    } catch (const std::exception& e) {
        const RunStatistics& s = Walk.Statistics;
        Fehlerbehandlung(QStringLiteral("Start_Kopiervorgang"), kModule, step,
                         AppErrorFromException(e, QStringLiteral("Start_Kopiervorgang")),
                         {s.CurrentPair, st.ProfilePath, qint64(run.Errors), st.ErrorTally, Walk.Run.ContinueProfile,
                          int(Walk.Mode.Start), s.Run.ProfilesStarted, s.Run.ProfilesPlanned, s.ProfileName});
        // The run is over: the live log no longer marks it active, and the
        // snapshot of the source volume is not left behind.
        RunInProgress() = false;
        EndShadowCopy(Walk);
        Init_Kopiervorgang_Ende(Walk);
        // The failure that ended the run is an error of the run, besides
        // those counted before it.
        return long(run.Errors + (profileCounted ? 0 : st.ErrorTally) + 1);
    }
}

long RunCopyEngine(const QStringList& profiles, bool withoutChaining)
{
    CStringCollection list;
    for (const QString& path : profiles)
        list.Add(path, QString(), 0, std::nullopt, std::nullopt, false);
    frmKV form;
    bool noChain = withoutChaining;
    return form.Start_Kopiervorgang(list, noChain);
}
