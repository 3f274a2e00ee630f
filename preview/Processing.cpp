/*
 * Runs a planned copy preview profile by profile and returns the number of errors.
 * Start_Abarbeiten is the entry: it refuses or resumes, then takes the window lock and the run
 * records, and leads through setUpRun, profileWalk (processNode for each profile with work) and
 * endOfRun. RunValues carries the counters and outlives the WalkState, so afterRun can still read
 * them once the run's own objects are gone. ProcessingEnd gives everything back, called directly
 * or by its destructor, and it has to finish before afterRun, because a follow-up preview needs
 * the in-progress flags cleared and the window unlocked.
 */
#include "preview/Processing.h"
#include "preview/MainWindowLink.h"
#include "preview/MainWindowLock.h"
#include "preview/MainWindowRuns.h"
#include "preview/PreviewProfile.h"
#include "preview/PreviewState.h"
#include "preview/PreviewWalk.h"
#include "preview/ProcessingProfile.h"
#include "preview/ProcessingState.h"
#include "copyrun/CopyState.h"
#include "copyrun/DrivesAfterRun.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunStatistics.h"
#include "core/CommandLineOptions.h"
#include "core/DateValue.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "engine/CopyRun.h"
#include "engine/DeleteItems.h"
#include "engine/FolderPairPass.h"
#include "engine/RunFolders.h"
#include "engine/RunEnd.h"
#include "filesystem/FileHash.h"
#include "filesystem/FileOps.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileLog.h"
#include "settings/DateTimeFormats.h"
#include "settings/GlobalWords.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/Processes.h"
#include "system/Sound.h"
#include "ui/MsgBoxW.h"

#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

const QString kModule = QStringLiteral("frmMain");

void playSound(bool on, const QString& file)
{
    if (on)
        PlayWaveSound(file, false);
}

// What one call of Start_Abarbeiten knows about its run. It is kept apart from WalkState because
// the after-run step and the return value need it after the walk's records have been destroyed.
struct RunValues {
    MainWindowRuns* Runs = nullptr;
    // Set exactly when Runs is set, so a test of either one covers both; null in a headless run.
    MainWindowLink* Window = nullptr;
    bool CommandLineAction = false; // the after-run action comes from the command line
    // A running total over all profiles, held in 64 bits and capped wherever a narrower type takes
    // it.
    qint64 Errors = 0;
    long Processed = 0;
    // Counts from 1 and only for nodes that are processed, while ProfileCount includes the skipped
    // ones: with three nodes, the second of them without work, the run shows 1 and 2 of 3.
    long ProfileIndex = 0;
    long ProfileCount = 0;
    // 0 is the report's root and so never a profile node; it means that no profile was reached.
    int LastNode = 0;               // the profile node processed last
    QString Current;                // its profile file
    // Handed into each profile and taken back from it, so the list grows over the run until the
    // devices are removed.
    QStringList UsedDrives;
};

// The window given back on every way out: normal priority, no checksum
// provider, no current profile, the window's caption, the report view, the
// controls and the report grids unlocked, the tray icon still.
class ProcessingEnd {
public:
    explicit ProcessingEnd(WalkState& w) : m_w(w) {}
    ~ProcessingEnd() { Run(); }
    ProcessingEnd(const ProcessingEnd&) = delete;
    ProcessingEnd& operator=(const ProcessingEnd&) = delete;
    // Works once: m_done is set before the first step, so after an explicit call the destructor
    // does nothing.
    void Run()
    {
        if (m_done)
            return;
        m_done = true;
        RunInProgress() = false;
        ProcessingInProgress() = false;
        // endOfRun does this too on the normal way; here it covers a run that an exception took
        // past endOfRun.
        EndShadowCopy(m_w);
        Processing().ResetProfile();
        m_w.Copy.MovedSourceFolders.Clear();
        SetAppThreadPriority(0);
        ReleaseCryptContext();
        m_w.Profile = ProfileRecord{};
        WithRunHost([](RunHost& h) {
            h.RestoreCaption();
            if (MainWindowRunHost* w = h.MainWindowPart()) {
                w->Init_MainWindow(2, 0);
                w->EnableControls();
                w->Report_UnlockWindows(true);
            }
            // Outside the window test, since a host without a main window part had its animation
            // started as well.
            h.Systray_Stop_Icon_Animation();
        });
    }

private:
    WalkState& m_w;
    bool m_done = false;
};

// Prepares the log, window, options and run state before the first profile. What it changes for
// the duration of the run, such as the flags, the locked report and the tray animation, is undone
// by ProcessingEnd, so a new lasting change here needs its counterpart there.
void setUpRun(WalkState& w, RunValues& run)
{
    const ProgramOptions& o = Options();
    RunKind() = RunKindPreviewProcessing;
    w.Run.RunKind = RunKindPreviewProcessing;
    ClearRunSection(w.Statistics);
    w.Statistics.Run.RunStart = NowDateValue();
    WithRunHost([](RunHost& h) { h.SetVorgangInfo(17, QStringLiteral("0:00:00")); });
    if (run.Window)
        SetRunHostForm(&run.Window->Host());
    LogProtokoll(QStringLiteral("%="));
    RunProgramLine(TL(175, QStringLiteral("Kopiervorschau abarbeiten")), 0, true);
    LogProtokoll(QStringLiteral("%="));
    playSound(o.OperationStartPlaySound, o.OperationStartPlaySoundFile);
    WithRunHost([](RunHost& h) {
        if (MainWindowRunHost* window = h.MainWindowPart())
            window->Report_LockWindows();
        h.Systray_Start_Icon_Animation();
    });
    Vorgang_ResetInfoDisplay();
    WithMainWindowHost([](MainWindowRunHost& window) {
        window.Init_MainWindow(1, 2);
        window.DisableControls(false);
    });
    if (o.DeleteErrorLog && FehlerlogdateiLöschen() == 0)
        ++run.Errors;
    // Cleared before any profile is touched: whatever fails from here on, the same report is not
    // started a second time.
    ReportHoldsPreview() = false;
    w.State = RunStateRunning;
    StopReason() = StopReasonNone;
    // In a run started by hand the action begins unticked, so only a choice made during the run
    // takes effect. An action from the command line stays as it was set.
    if (run.Window && !run.CommandLineAction) {
        AfterRunControls& after = run.Window->AfterRun();
        after.SetActionChecked(false);
        after.SetPreviewVisible(true);
    }
    WithRunHost([&](RunHost& h) { h.SetRunOptions(o.Prio, o.PauseHDaccess, o.PauseHDaccessMS); });
    RunInProgress() = true;
    ProcessingInProgress() = true;
    run.ProfileCount = long(w.Report.Children(0).size());
    w.Statistics.Run.ProfilesPlanned = qint32(run.ProfileCount);
    InstallCopyEngineHooks();
    RunDriveList().clear();
}

// The values a profile starts from.
void resetProfileValues(WalkState& w)
{
    // The first progress refresh and the first check of the folders fall due one second after the
    // profile starts.
    const double next = NowDateValue() + Constants().OneSecond;
    Globals().NextRefreshTime = next;
    RunContext& c = w.Run;
    c.NextReachabilityCheck = next;
    c.ChangesMade = false;
    c.SecondPass = false;
    c.ContinueProfile = true;
    c.CurrentSourceRoot.clear();
    c.CurrentTargetRoot.clear();
    // Saved around the clearing, so the run-wide figures, such as the start time and the planned
    // profiles, carry over from profile to profile.
    const RunSection section = w.Statistics.Run;
    ClearProfileSection(w.Statistics);
    w.Statistics.Run = section;
    w.Statistics.ReportMaxLevel = 2;
}

// Whether the walk over the profiles ends after this profile.
bool walkEnds(const WalkState& w, const RunValues& run)
{
    if (w.State > RunStatePaused) {
        // A stopped run must not go on to the ticked action; one given on the command line is left
        // in force.
        if (run.Window && !run.CommandLineAction)
            run.Window->AfterRun().SetActionChecked(false);
        return true;
    }
    const ProgramOptions& o = Options();
    // Reaching the limit is enough: with a limit of 5, the fifth error ends the walk. The count
    // compared is the statistics' own, not run.Errors.
    return o.CancelOperationReachErrorCount && w.Statistics.ProfileErrorCount >= o.CancelOperationReachErrorCountNumber;
}

// Gives one profile its start values, loads and processes it, then settles its errors and calls
// the mail step. A profile that fails to load counts as one error and still reaches the mail step,
// and the walk can go on to the next.
void processNode(WalkState& w, RunValues& run, int node)
{
    RunStatistics& s = w.Statistics;
    resetProfileValues(w);
    TakeConflictCounts(w, node);
    ++run.ProfileIndex;
    s.Run.ProfilesStarted = qint32(run.ProfileIndex);
    w.Copy.ProfileNo = int(run.ProfileIndex);
    w.Copy.ProfileCount = int(run.ProfileCount);
    if (run.ProfileIndex > 1)
        playSound(Options().NextProfilePlaySound, Options().NextProfilePlaySoundFile);
    if (const QString mailLog = w.Profile.MailLogFile; !mailLog.isEmpty()) {
        QString ignored;
        xDeleteFile_W(mailLog, true, ignored);
    }
    // Noted before loading, so a profile that fails to load still counts as reached when endOfRun
    // clears the rest.
    run.LastNode = node;
    run.Current = w.Report.Grid(0).Cell(node, QStringLiteral("profile_path")).toString();
    StopReason() = StopReasonNone;
    const long reportsBefore = ErrorCount();
    // Both counts are taken before loading, for the comparison below. With 2 errors before and 2
    // new reports, the total becomes at least 4: a profile that counted 1 error itself is raised
    // from 3 to 4, one that counted 3 stays at 5. Taking the larger value instead of adding keeps
    // a failure that was both counted and reported from counting twice.
    const qint64 errorsBefore = run.Errors;
    if (!ProfilLaden(run.Current)) {
        ++run.Errors;
    } else {
        ++run.Processed;
        ProcessingProfileRun profile;
        profile.ProfileNode = node;
        profile.ProfilePath = run.Current;
        // Starts from the total so far, which is why the value coming back replaces run.Errors and
        // is not added to it.
        profile.RunErrors = run.Errors;
        profile.Profiles = run.Window ? &run.Window->Profiles() : nullptr;
        profile.UsedDrives = run.UsedDrives;
        ProcessProfile(w, profile);
        run.Errors = profile.RunErrors;
        run.UsedDrives = profile.UsedDrives;
    }
    // A failure that reached the central error handler during the profile
    // is one of its errors even where no step counted it.
    run.Errors = qMax(run.Errors, errorsBefore + (ErrorCount() - reportsBefore));
    qint32 errors = qint32(qMin<qint64>(run.Errors, std::numeric_limits<qint32>::max()));
    qint32 kind = RunKindPreviewProcessing;
    KVEmailVersenden(w, errors, kind);
}

void profileWalk(WalkState& w, RunValues& run)
{
    ReportModel& report = w.Report;
    // Copied: the walk below changes the profiles' sub-trees, not the list
    // of profile nodes.
    const QVector<int> profiles = report.Children(0);
    for (int i = 0; i < profiles.size(); ++i) {
        const int node = profiles[i];
        // A profile node needs at least two children to have work; one with fewer is passed over
        // without a number, a sound or a mail.
        if (!report.IsValid(node) || report.Children(node).size() <= 1)
            continue;
        processNode(w, run, node);
        if (walkEnds(w, run))
            break;
        LogProtokoll(QStringLiteral("%-"));
    }
}

void endOfRun(WalkState& w, RunValues& run)
{
    ReportModel& report = w.Report;
    EndShadowCopy(w);
    // After a stop, the profiles behind the last one reached lose their planned entries, so the
    // report does not show them as done. With profile nodes 1, 8 and 15 and the stop in 8, last is
    // 1 and only 15 is emptied; its own node stays. If no profile was reached, last is -1 and
    // nothing is removed.
    if (w.State > RunStateRunning) {
        const QVector<int> profiles = report.Children(0);
        const int last = int(profiles.indexOf(run.LastNode));
        for (int i = last + 1; last >= 0 && i < profiles.size(); ++i)
            report.RemoveChildren(profiles[i]);
    }
    Preview().ClearReferenceLists();
    w.Copy.MovedSourceFolders.Clear();
    DeleteCollections(w.Copy);
    // Processed counts loaded profiles only, so two profiles of which one failed to load get no
    // overall statistics.
    if (run.Processed > 1) {
        LogProtokoll(TL(3776, QStringLiteral("GESAMTSTATISTIK:")));
        LogProtokoll(TL(3779, QStringLiteral("Profile: %1"), run.Processed));
        LogProtokoll(TL(255, QStringLiteral("Dauer: %1"), GetDateFromDiff(w.Statistics.Run.RunStart, NowDateValue())));
        Report_SaveInfoStatistikAllProfiles(w.Statistics);
    }
    if (w.State == RunStateCancelledByUser)
        RunProgramLine(TL(273, QStringLiteral("'Kopiervorschau abarbeiten' wurde vom Anwender abgebrochen.")),
                       kColorDarkGreen, true);
    else if (w.State == RunStateCancelledByError)
        RunProgramLine(TL(274, QStringLiteral("'Kopiervorschau abarbeiten' wurde wegen eines Fehlers abgebrochen.")),
                       kColorDarkGreen, true);
    else
        LogProtokoll(TL(275, QStringLiteral("'Kopiervorschau abarbeiten' wurde beendet.")));
    if (run.Errors > 0)
        RunProgramLine(FehlerHinweis(long(qMin<qint64>(run.Errors, std::numeric_limits<long>::max()))), kColorRed,
                       true);
}

// The after-run action, the follow-up preview or the error box.
void afterRun(RunValues& run)
{
    CommandLineOptions& cl = CommandLine();
    // Stands before the test of Runs, so a headless run removes its devices too. The request is
    // cleared once served and does not carry over to a later run.
    if (cl.RemoveDevicesAfterRun) {
        HardwareSicherEntfernen(run.UsedDrives);
        cl.RemoveDevicesAfterRun = false;
    }
    if (!run.Runs)
        return;
    AfterRunControls& after = run.Window->AfterRun();
    // Has to come before RunAfterRunAction, so the action is already unticked when that call is
    // made.
    if (after.ActionChecked() && after.SkipOnErrorsChecked() && run.Errors > 0)
        after.SetActionChecked(false);
    if (run.Runs->RunAfterRunAction())
        return;
    if (after.PreviewChecked()) {
        // Kept across the follow-up preview, which may set the flag anew; joining both values
        // keeps an error of this run from being lost.
        const bool hadErrors = run.Runs->LastRunHadErrors;
        run.Runs->FollowUpPreview();
        run.Runs->LastRunHadErrors = run.Runs->LastRunHadErrors || hadErrors;
        return;
    }
    if (run.Errors > 0 && Options().ShowMsgBoxErrors)
        MsgBoxW(FehlerHinweis(long(qMin<qint64>(run.Errors, std::numeric_limits<long>::max()))),
                MsgBoxStyle::Information, {.Owner = run.Window->Window()});
}

// Ends a run that threw. The error is counted first so that the report includes it, and the window
// is given back before the central error handler is called.
void failed(const WalkState& w, RunValues& run, ProcessingEnd& end, int step, const std::exception& e)
{
    ++run.Errors;
    end.Run();
    Fehlerbehandlung(QStringLiteral("Start_Abarbeiten"), kModule, step,
                     AppErrorFromException(e, QStringLiteral("Start_Abarbeiten")),
                     {run.Current, qint64(run.ProfileIndex), qint64(run.ProfileCount), run.Errors,
                      w.Run.CurrentSourceRoot, w.Run.CurrentTargetRoot, run.UsedDrives.join(u',')});
}

} // namespace

bool& ProcessingInProgress()
{
    static bool running = false;
    return running;
}

long Start_Abarbeiten(MainWindowRuns* runs)
{
    // Calling again while the processing is paused resumes it.
    if (ProcessingInProgress() && RunState() == RunStatePaused) {
        // The paused call is still active and goes on by itself once the state changes; this call
        // only returns 0, not an error count.
        RunState() = RunStateRunning;
        return 0;
    }
    // Nothing starts inside another run, nor a second processing.
    if (ProcessingInProgress() || RunInProgress() || PreviewInProgress())
        return 0;

    RunValues run;
    run.Runs = runs;
    run.Window = runs ? &runs->Window() : nullptr;
    run.CommandLineAction = runs && runs->CommandLineActionPending;

    // Fewer than 3 nodes: no profile with anything to do.
    if (RunReport().Count() < 3) {
        // With nothing to process, the chosen action or follow-up preview still takes place, with
        // no errors and no used drives.
        afterRun(run);
        return 0;
    }
    // A report is processed once: what it planned was done, or began to be
    // done, and a second pass would act on entries that are no longer so.
    if (!ReportHoldsPreview())
        return 0;

    // Tells the error handler how far the run came: 10 set-up, 20 the walk over the profiles, 30
    // the closing work.
    int step = 10;
    bool failedUnexpectedly = false;
    {
        // The order of these objects matters, as they are destroyed in reverse: ProcessingEnd
        // first, while the WalkState it refers to and the records still exist, and the window lock
        // last. The block closes before afterRun is called.
        std::unique_ptr<MainWindowLockGuard> unlock;
        if (run.Window)
            unlock = std::make_unique<MainWindowLockGuard>(*run.Window);
        // The processing's own run records, for all its profiles: they start
        // from what the preview left and hand the processing's outcome back
        // at its end, which the report's information and the windows read.
        RunRecords records;
        const RunRecordsInEffect inEffect(records);
        WalkState w = PreviewWalkState(records);
        ProcessingEnd end(w);
        try {
            setUpRun(w, run);
            step = 20;
            profileWalk(w, run);
            step = 30;
            endOfRun(w, run);
            // Called here and not left to the destructor, so the window is usable again before the
            // end sound plays.
            end.Run();
            playSound(Options().OperationEndPlaySound, Options().OperationEndPlaySoundFile);
        } catch (const std::exception& e) {
            failedUnexpectedly = true;
            failed(w, run, end, step, e);
        } catch (...) {
            failedUnexpectedly = true;
            failed(w, run, end, step, std::runtime_error("unknown failure"));
        }
    }
    // Set, never cleared: errors of the preview this processing follows
    // ("-ra") still count.
    if (runs && run.Errors > 0)
        runs->LastRunHadErrors = true;
    // No after-run action follows an unexpected failure.
    if (!failedUnexpectedly)
        afterRun(run);
    return long(qMin<qint64>(run.Errors, std::numeric_limits<long>::max()));
}
