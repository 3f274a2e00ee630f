#include "preview/ProcessingProfile.h"
#include "preview/ProcessingFolderPair.h"
#include "preview/ProcessingState.h"
#include "preview/PreviewState.h"
#include "preview/PreviewWalk.h"
#include "preview/ReportInfos.h"
#include "actions/ExternalActions.h"
#include "backup/BackupFolder.h"
#include "backup/BackupGenerations.h"
#include "copyrun/BackupNames.h"
#include "copyrun/CopyState.h"
#include "copyrun/DrivesAfterRun.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunHistory.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/TargetPaths.h"
#include "core/CommandLineOptions.h"
#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "engine/CopyRun.h"
#include "engine/DeleteItems.h"
#include "engine/RunFolders.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "filesystem/PathParts.h"
#include "profiles/CurrentProfile.h"
#include "profiles/Placeholders.h"
#include "profiles/ProfileInfo.h"
#include "profiles/ProfileList.h"
#include "profiles/ProfileLog.h"
#include "settings/DateTimeFormats.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"

#include <cmath>

namespace {

// Bit of [FileConflict] "ShowDialogAt": the dialog also while a preview is
// processed.
constexpr int kDialogWhileProcessing = 2;

QString dateNumberTimes1e10(double date) { return QString::number(qint64(std::llround(date * 1e10))); }

bool conflictDetectionOn(const WalkState& w)
{
    const ProfileRecord& p = w.Profile;
    return p.FileConflictActivated || p.StructureConflictActivated;
}

// The preview's kept list of the profile: its index in the preview's lists,
// or -1 when the preview kept none for it. The walk keeps the list up to
// date whenever there is one, also on a first synchronisation without a
// saved list, so that the list written afterwards is the one a direct run
// writes; loadedEntries tells whether the preview read entries from a saved
// list, which decides what the save writes.
int findKeptReferenceList(const WalkState& w, bool& loadedEntries)
{
    const ProfileRecord& p = w.Profile;
    PreviewState& v = Preview();
    ProcessingState& ps = Processing();
    ps.PairReferenceList = nullptr;
    loadedEntries = false;
    if (!conflictDetectionOn(w) || v.PreviewRefLast < 0)
        return -1;
    const int i = int(v.PreviewRefKeys.indexOf(p.ProfileFolder + p.ProfileName));
    if (i < 0)
        return -1;
    v.PreviewRefLast = i;
    CStringCollection* list = i < int(v.PreviewRefLists.size()) ? v.PreviewRefLists[std::size_t(i)].get() : nullptr;
    const QString file = ReferenceListPath(w.Profile);
    loadedEntries = list && list->Count() > 0 && xExistFile_W(file) && xGetFileSizeByPath_W(file) > 0;
    ps.PairReferenceList = list;
    return i;
}

void saveKeptReferenceList(const WalkState& w, int index, bool loadedEntries)
{
    PreviewState& v = Preview();
    if (index < 0 || !conflictDetectionOn(w) || StopReason() != StopReasonNone)
        return;
    if (index >= int(v.PreviewRefLists.size()) || !v.PreviewRefLists[std::size_t(index)])
        return;
    ReferenzlisteSpeichern(w.Profile, w.Statistics.Pairs, w.State, *v.PreviewRefLists[std::size_t(index)], true,
                           loadedEntries);
    // The list is written once; what is left of it is not needed again.
    v.PreviewRefLists[std::size_t(index)] = std::make_shared<CStringCollection>();
    Processing().PairReferenceList = nullptr;
}

void showProfileRow(const ProcessingProfileRun& run)
{
    if (!run.Profiles)
        return;
    for (int i = 0; i < run.Profiles->Count(); ++i) {
        ProfileListNode* row = run.Profiles->Row(i);
        if (row->Kind() == ProfileRowKind::Profile && row->Path() == run.ProfilePath) {
            Profilliste_ShowProfilInfos(*run.Profiles, row);
            return;
        }
    }
}

void setUp(WalkState& w, ProcessingProfileRun& run)
{
    ProfileRecord& p = w.Profile;
    RunStatistics& s = w.Statistics;
    Vorgang_ResetInfoDisplay();
    ProfileLoadAndSaveItemDIC(QStringLiteral("General"), QStringLiteral("LastStart"),
                              dateNumberTimes1e10(NowDateValue()), run.ProfilePath);
    showProfileRow(run);
    const QString name = p.DisplayPath + p.ProfileName;
    WithRunHost([&](RunHost& h) {
        h.Systray_Change_ToolTipText(TL(1738, QStringLiteral("Kopiervorgang - Profil '%1' läuft"), name));
    });
    RunProgramLine(GlobalWords().WordProfileCaps + QStringLiteral(": ") + name, kColorProfileHeading, true);
    s.ProfileName = p.ProfileName;
    s.ProfileStart = NowDateValue();
    for (QString& nameTemplate : p.FileNameTemplate)
        nameTemplate = ReplaceSystemvariablen(nameTemplate, true);
    if ((p.ShowDialogAt & kDialogWhileProcessing) == 0)
        p.ShowDialog = false;
    ShowProfileStarted(w);
    WithRunHost([](RunHost& h) {
        h.SetFortschrittRange(3, 1, false);
        h.SetFortschritt(3, 0, QString());
    });
}

// The before-actions and the data-protection folder; false when they stop
// the profile.
bool beforeActions(ProcessingProfileRun& run)
{
    bool ok = true;
    RunExternalActions(kPhaseProfileStart, RunKindPreviewProcessing, ok, run.RunErrors);
    if (ok) {
        qint32 errors = 0;
        BackupordnerExist(errors, ok);
        run.RunErrors += errors;
    }
    return ok;
}

// The full backup the hard links of a differential backup point to.
void prepareDifferentialBackup(WalkState& w)
{
    ProfileRecord& p = w.Profile;
    if (!p.BackupDifferential)
        return;
    p.BackupDifferentialFolder = ReplaceSystemvariablen(p.BackupDifferentialFolder, false);
    p.BackupDifferentialFolderRun = p.BackupDifferentialFolder;
}

void statisticsAndLogCopies(WalkState& w, ProcessingProfileRun& run)
{
    // The INFO node in the past wording, as ReportHoldsPreview is 0 now.
    if (w.Report.IsValid(run.ProfileNode)) {
        int q = run.ProfileNode;
        int z = 0;
        Report_InitInfos(q, z, false);
    }
    LogProfileStatistics(w);
    // The backup mode's copy goes to the target of the last pair processed.
    QStringList targets;
    for (const QString& root : std::as_const(Processing().PairTargetRoots))
        if (!root.isEmpty())
            targets << root;
    CopyProfileLogs(w.Profile, w.Run.CurrentTargetRoot, targets, run.RunErrors);
}

} // namespace

void ProcessProfile(WalkState& w, ProcessingProfileRun& run)
{
    ProfileRecord& p = w.Profile;
    RunStatistics& s = w.Statistics;
    Processing().ResetProfile();
    const qint64 errorsBefore = run.RunErrors;

    setUp(w, run);
    // The folder pairs as the profile forms them: the reference list is
    // saved for the roots the preview loaded it for.
    if (const QString error = GetAllFoldersFromProfil(w.Profile, w.Statistics.Pairs); !error.isEmpty()) {
        LogEngineError(error);
        ++run.RunErrors;
    }
    bool loadedEntries = false;
    const int listIndex = findKeptReferenceList(w, loadedEntries);
    if (!ProfileLogUpkeep(w.Profile, run.ProfilePath, false))
        ++run.RunErrors;
    DisableWOW64Redirection(true);
    Profil_Create_Temp_LogFile(true);
    const QString modeName = GetKopiermodusName(w.Profile, w.Statistics);
    WithRunHost([&](RunHost& h) { h.SetVorgangInfo(5, modeName); });
    LogEngineLine(TL(1883, QStringLiteral("KOPIERMODUS:")) + u' ' + modeName);
    prepareDifferentialBackup(w);

    bool ok = beforeActions(run);
    if (ok) {
        if (BackupGenerationenCheckOrdner() == 0)
            ++run.RunErrors;
        DeleteCollections(w.Copy);
        Abarbeiten_Ordnerpaare(w, run.ProfileNode, run.RunErrors, run.UsedDrives, ok);
        run.RunErrors += s.ProfileErrorCount;

        WithRunHost([](RunHost& h) { h.RestoreCaption(); });
        saveKeptReferenceList(w, listIndex, loadedEntries);
        qint64 backupErrors = 0;
        AfterPairsBackupFolders(w, backupErrors);
        run.RunErrors += backupErrors;
        if (p.CopyMode == CopyModeBackup)
            DeleteEmptyBackupFolder(w.Run, p, QString());
        statisticsAndLogCopies(w, run);
    }

    RunExternalActions(kPhaseProfileEnd, RunKindPreviewProcessing, ok, run.RunErrors);
    FolderLogOffs(w.Profile, run.RunErrors);
    if (!CommandLine().RemoveDevicesAfterRun && p.ProfilEndRemoveHardware) {
        QStringList drives;
        HardwareSicherEntfernen(drives);
    }
    // The history line holds every error the profile met.
    Log_Profil_CopyProcess(w, run.ProfilePath, run.RunErrors - errorsBefore);
    Profil_Copy_Temp_LogFile(false);
    DisableWOW64Redirection(false);
}
