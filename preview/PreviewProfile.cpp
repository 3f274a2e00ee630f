#include "preview/PreviewProfile.h"
#include "preview/PreviewFolderPair.h"
#include "preview/PreviewState.h"
#include "preview/PreviewWalk.h"
#include "preview/ReportInfos.h"
#include "actions/ExternalActions.h"
#include "copyrun/CopyDecision.h"
#include "copyrun/CopyState.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/TargetPaths.h"
#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "engine/CopyRun.h"
#include "engine/RunFolders.h"
#include "filesystem/FileHash.h"
#include "filesystem/Folders.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterRules.h"
#include "profiles/Placeholders.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileLog.h"
#include "settings/DateTimeFormats.h"
#include "settings/GlobalWords.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/WindowTexts.h"

#include <functional>

namespace {

// The values a profile starts from.
void resetProfileValues(WalkState& w)
{
    const double next = NowDateValue() + Constants().OneSecond;
    Globals().NextRefreshTime = next;
    w.Run.NextReachabilityCheck = next;
    Vorgang_ResetInfoDisplay();
    const RunSection run = w.Statistics.Run;
    ClearProfileSection(w.Statistics);
    w.Statistics.Run = run;
    StopReason() = StopReasonNone;
    RunContext& c = w.Run;
    c.SecondPass = false;
    c.ContinueProfile = true;
    c.CurrentSourceRoot.clear();
    c.CurrentTargetRoot.clear();
}

void rememberReductions(WalkState& w, PreviewReductionChoice& reductions)
{
    const ProfileRecord& p = w.Profile;
    if (!p.cpUseActions)
        return;
    reductions.Set = true;
    reductions.RemoveFilteredItems = p.cpRemoveFilteredItems;
    reductions.RemoveFilteredItemsNoDelete = p.cpRemoveFilteredItemsNoDelete;
    reductions.RemoveItemsNoActions = p.cpRemoveItemsNoActions;
    reductions.RemoveIdenticalItems = p.cpRemoveIdenticalItems;
}

// The name the logs and the report give the profile.
QString displayName(WalkState& w, const QString& path, const QString& profileListName)
{
    const ProfileRecord& p = w.Profile;
    if (p.ProfileName == QStringLiteral("RozodUzar"))
        return p.ProfileName;
    return PreviewProfileName(path, profileListName);
}

void showProgress(WalkState& w, const QString& name)
{
    const ProfileRecord& p = w.Profile;
    ShowProfileStarted(w);
    WithRunHost([&](RunHost& h) {
        h.Systray_Change_ToolTipText(
            TL(1737, QStringLiteral("Kopiervorschau - Profil '%1' läuft"), p.DisplayPath + p.ProfileName));
    });
    RunProgramLine(GlobalWords().WordProfileCaps + QStringLiteral(": ") + name, kColorProfileHeading, true);
}

// Before-actions, the differential backup's full backup and the checksum
// provider; each may stop the profile.
void checksBeforeWork(WalkState& w, qint64& errors, qint64& extraErrors)
{
    ProfileRecord& p = w.Profile;
    RunContext& c = w.Run;
    if (c.ContinueProfile)
        RunExternalActions(kPhaseProfileStart, RunKindPreview, c.ContinueProfile, errors);
    if (c.ContinueProfile && p.BackupDifferential) {
        p.BackupDifferentialFolder = ReplaceSystemvariablen(p.BackupDifferentialFolder, false);
        p.BackupDifferentialFolderRun = p.BackupDifferentialFolder;
        if (!xExistFolder_W(p.BackupDifferentialFolder)) {
            c.ContinueProfile = false;
            LogEngineError(TL(2507,
                              QStringLiteral("Der Pfad zur Vollsicherung für die differenzielle Sicherung wurde nicht "
                                             "gefunden! Das Profil wird gestoppt. (%1)"),
                              p.BackupDifferentialFolder));
            ++errors;
        }
    }
    if (c.ContinueProfile && UseCryptProvider(p) && !CryptHashSettings().Ready) {
        QString error;
        if (AcquireCryptContext(error)) {
            Init_CryptVariables(p);
        } else {
            c.ContinueProfile = false;
            LogEngineError(TL(5590,
                              QStringLiteral("Der Kryptografie-Dienstanbieter für die Erstellung von Prüfsummen konnte "
                                             "nicht initialisiert werden: %1"),
                              error));
            ++extraErrors;
        }
    }
}

int addProfileRoots(WalkState& w, const QString& path, const QString& name)
{
    const ProfileRecord& p = w.Profile;
    ReportModel& report = w.Report;
    const QString caption = GlobalWords().WordProfileCaps + QStringLiteral(": ") + name + QStringLiteral("   (")
        + GetKopiermodusName(w.Profile, w.Statistics) + u')';
    const int node = report.AddPair(0);
    for (int side = 0; side < 2; ++side) {
        ReportGrid& grid = report.Grid(side);
        grid.SetName(node, caption);
        if (Options().UnicodeSupport)
            grid.SetCaption(node, GetRtfUnicodeEscapedString2(caption, true));
        grid.SetAktion(node, AktionProfile);
        grid.SetImage(node, AktionProfile);
        grid.SetExpanded(node, true);
        grid.SetCell(node, QStringLiteral("profile_path"), path);
        grid.SetCell(node, QStringLiteral("profile_pfad"), p.ProfileFolder);
        grid.SetCell(node, QStringLiteral("profile_name"), p.ProfileName);
        grid.SetCell(node, QStringLiteral("KM_Sync_Strukturkonflikt"), p.StructureConflictActivated ? 1 : 0);
        grid.SetCell(node, QStringLiteral("KM_Sync_Dateikonflikt"), p.FileConflictActivated ? 1 : 0);
        grid.SetCell(node, QStringLiteral("KM_Sync_QuelleZielBehandeln"), int(p.FileConflictAction));
        grid.SetCell(node, QStringLiteral("Kopiermodus"), int(p.CopyMode));
        grid.SetCell(node, QStringLiteral("KO_DateiZippen"), p.ZipDestFile ? 1 : 0);
    }
    if (Options().ReportUseFontColors)
        Node_SetColorAndFont({&report.Grid(0), node}, {&report.Grid(1), node}, false);
    int q = node;
    int z = node;
    Report_InitInfos(q, z, true);
    return node;
}

void loadReferenceList(WalkState& w)
{
    const ProfileRecord& p = w.Profile;
    PreviewState& v = Preview();
    v.RefListLoaded = false;
    if (!p.FileConflictActivated && !p.StructureConflictActivated)
        return;
    auto list = std::make_shared<CStringCollection>();
    ReferenzlisteLaden(p, w.Statistics.Pairs, *list, true);
    v.PreviewRefLists.push_back(list);
    v.PreviewRefKeys << p.ProfileFolder + p.ProfileName;
    v.PreviewRefLast = int(v.PreviewRefLists.size()) - 1;
    v.RefListLoaded = list->Count() > 0;
}

void previewPairs(WalkState& w, int root, bool OhneAktionen, PreviewProfileResult& result)
{
    const int count = CurrentFolderPairs().Count();
    WithRunHost([count](RunHost& h) {
        h.SetFortschrittRange(3, count, false);
        h.SetFortschritt(3, 0, QString());
    });
    PreviewPairState state;
    state.ProfileRoot = root;
    state.OhneAktionen = OhneAktionen;
    for (int i = 0; i < count; ++i) {
        WithRunHost([&](RunHost& h) { h.SetFortschritt(3, i + 1, QStringLiteral("%1 / %2").arg(i + 1).arg(count)); });
        PreviewFolderPair(w, i, state);
        if (w.State > RunStatePaused)
            break;
    }
    result.Decided = state.Decided;
}

// A stop that no rule of the run asked for: the user's.
bool stoppedByTheUser()
{
    const int reason = StopReason();
    return reason != StopReasonSourceUnreachable && reason != StopReasonTargetUnreachable
        && reason != StopReasonRetryRule;
}

void disconnectFolders(ProfileRecord& profile, qint64& errors)
{
    for (const FolderPair& pair : std::as_const(CurrentFolderPairs().Pairs)) {
        for (const bool source : {true, false}) {
            const QString error =
                HasFolderPassword(profile, source ? pair.SourceFolder : pair.TargetFolder, source, false);
            if (!error.isEmpty()) {
                LogEngineError(error);
                ++errors;
            }
        }
    }
}

} // namespace

QString PreviewProfileName(const QString& path, const QString& profileListName)
{
    if (!profileListName.isEmpty())
        return profileListName;
    QString name = path;
    if (name.startsWith(Paths().ProfileFolder))
        name = name.mid(Paths().ProfileFolder.size());
    return name.left(name.size() - 4);
}

namespace {

const QString kCellFileConflicts = QStringLiteral("conflicts_files");
const QString kCellFileStructureConflicts = QStringLiteral("conflicts_file_structure");
const QString kCellFolderStructureConflicts = QStringLiteral("conflicts_folder_structure");

} // namespace

void KeepConflictCounts(WalkState& w, int profileNode)
{
    ReportGrid& grid = w.Report.Grid(0);
    if (!w.Report.IsValid(profileNode))
        return;
    const RunStatistics& s = w.Statistics;
    grid.SetCell(profileNode, kCellFileConflicts, s.FileConflicts);
    grid.SetCell(profileNode, kCellFileStructureConflicts, s.FileStructureConflicts);
    grid.SetCell(profileNode, kCellFolderStructureConflicts, s.FolderStructureConflicts);
}

void TakeConflictCounts(WalkState& w, int profileNode)
{
    const ReportGrid& grid = w.Report.Grid(0);
    if (!w.Report.IsValid(profileNode))
        return;
    RunStatistics& s = w.Statistics;
    s.FileConflicts = grid.Cell(profileNode, kCellFileConflicts).toLongLong();
    s.FileStructureConflicts = grid.Cell(profileNode, kCellFileStructureConflicts).toLongLong();
    s.FolderStructureConflicts = grid.Cell(profileNode, kCellFolderStructureConflicts).toLongLong();
}

PreviewProfileResult PreviewProfile(WalkState& w, const QString& path, bool OhneVerkettung, bool OhneAktionen,
                                    const QString& profileListName, PreviewReductionChoice& reductions)
{
    PreviewProfileResult result;
    resetProfileValues(w);
    if (!ProfilLaden(path))
        return result;
    result.Loaded = true;
    ProfileRecord& p = w.Profile;
    RunStatistics& s = w.Statistics;
    RunContext& c = w.Run;
    qint64 errors = 0;

    rememberReductions(w, reductions);
    s.ReportMaxLevel = 2;
    s.ProfileStart = NowDateValue();
    if (p.CheckSourceDestFolderNotAtCopyPreview)
        p.CheckSourceDestFolder = false;
    if (!TrimProfileLogOnceADay(p, path, false))
        ++errors;
    Profil_Create_Temp_LogFile(false);
    LogProfil(ProfileLogPlain, TL(225, QStringLiteral("Kopiervorschau gestartet")));
    if (OhneVerkettung)
        p.ChainOnCopyPreview = false;

    ++s.Run.ProfilesStarted;
    w.Copy.ProfileNo = s.Run.ProfilesStarted;
    w.Copy.ProfileCount = s.Run.ProfilesPlanned;
    const QString name = displayName(w, path, profileListName);
    showProgress(w, name);

    c.ContinueProfile = true;
    DisableWOW64Redirection(true);
    if (const QString error = GetAllFoldersFromProfil(w.Profile, w.Statistics.Pairs); !error.isEmpty()) {
        c.ContinueProfile = false;
        LogEngineError(error);
        ++errors;
    }
    s.ProfileName = p.ProfileName;
    const QString modeName = GetKopiermodusName(w.Profile, w.Statistics);
    WithRunHost([&](RunHost& h) { h.SetVorgangInfo(5, modeName); });
    LogEngineLine(TL(1883, QStringLiteral("KOPIERMODUS:")) + u' ' + modeName);

    checksBeforeWork(w, errors, result.ExtraErrors);
    if (c.ContinueProfile) {
        const int root = addProfileRoots(w, path, name);
        result.RootNode = root;
        loadReferenceList(w);
        // A profile whose filters cannot be compiled would show as copied
        // what the user meant to leave out: its pairs are not previewed.
        if (Init_All_Filters()) {
            previewPairs(w, root, OhneAktionen, result);
            KeepConflictCounts(w, root);
        } else {
            const QString reason = FilterCompileError();
            LogEngineError(reason.isEmpty() ? TL(1422, QStringLiteral("Das Profil '%1' wurde aufgrund eines Fehlers "
                                                                      "gestoppt!"),
                                                 p.ProfileName)
                                            : reason);
            ++errors;
        }
        if ((w.State == RunStateStopProfile || w.State == RunStateCancelledByUser) && stoppedByTheUser())
            RunProgramLine(TL(254, QStringLiteral("Das Profil wurde vom Anwender gestoppt!")), kColorDarkGreen, true);
        else if (p.DetermineFreeSpace)
            Show_FreeDiskspaceInfo();
        disconnectFolders(w.Profile, errors);
        int q = root;
        int z = root;
        if (w.Report.IsValid(root))
            Report_InitInfos(q, z, false);
    }
    errors += s.ProfileErrorCount;

    RunExternalActions(kPhaseProfileEnd, RunKindPreview, c.ContinueProfile, errors);
    if (errors > 0)
        LogEngineLine(TL(2365, QStringLiteral("Fehlermeldungen: %1"), errors));
    LogEngineLine(TL(255, QStringLiteral("Dauer: %1"), GetDateFromDiff(s.ProfileStart, NowDateValue())));
    Profil_Copy_Temp_LogFile(true);
    DisableWOW64Redirection(false);
    result.ErrorCount = errors;
    result.BackupDifferential = p.BackupDifferential;
    return result;
}
