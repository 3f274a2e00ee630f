/*
 * Turns a start request into a list of profile paths and previews them one after another into the
 * shared report. Start_Kopiervorschau gathers, limits and confirms the list, packs it into a
 * PreviewLoop and hands it to runPreview, which sets up the window, runs the profiles with their
 * chains, sorts and reduces the report and writes the closing lines. The WalkState carries report,
 * statistics, profile record and run state through these steps; a state above RunStateStopProfile
 * ends the loop early. A PreviewEnd object undoes the set-up once, whether the steps finish or
 * throw.
 */
#include "preview/PreviewDriver.h"
#include "preview/PreviewProfile.h"
#include "preview/PreviewReadAhead.h"
#include "preview/PreviewState.h"
#include "preview/PreviewWalk.h"
#include "report/ReportReductions.h"
#include "preview/ReportSort.h"
#include "preview/frmProfilStartOrder.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunStatistics.h"
#include "core/DateValue.h"
#include "core/ErrorHandler.h"
#include "core/HostWindowState.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "engine/CopyRun.h"
#include "filesystem/FileHash.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileChain.h"
#include "profiles/ProfileList.h"
#include "profiles/ProfileTree.h"
#include "settings/DateTimeFormats.h"
#include "settings/GlobalWords.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/Processes.h"
#include "system/Sound.h"
#include "ui/MsgBoxW.h"

#include <QListWidget>
#include <QCheckBox>

#include <exception>
#include <stdexcept>
#include <limits>
#include <functional>

namespace {

const QString kModule = QStringLiteral("frmMain");
// These follow the Windows message-box values: 64 is the information icon, 4 + 32 the Yes and No
// buttons with the question icon, and 7 the result for No.
constexpr int kStyleInformation = 64;
constexpr int kStyleYesNoQuestion = 4 + 32;
constexpr int kAnswerNo = 7;

// Returned by reference so that the setter and confirmStartOrder share one object. As a local
// static it is built on first use and starts empty, which means the real dialog is shown.
StartOrderAnswer& startOrderAnswer()
{
    static StartOrderAnswer answer;
    return answer;
}

void KeinProfilausgewählt(QWidget* owner)
{
    MsgBoxW(TL(220, QStringLiteral("Es ist kein Profil in der Profil-Liste aktiviert.")), kStyleInformation,
            {.Owner = owner});
}

// The profile paths the report's profile roots name.
QStringList reportProfiles(const ReportModel& report)
{
    QStringList out;
    // The children of node 0 are the profile roots, and the path is kept in grid 0 only for them,
    // so pairs and files further down are never asked.
    for (int node : report.Children(0))
        out << report.Grid(0).Cell(node, QStringLiteral("profile_path")).toString();
    return out;
}

// The row of the list that names the profile file, or -1.
int rowOfProfile(const ProfileList* list, const QString& path)
{
    if (!list)
        return -1;
    // The comparison is exact, so a path in other letter case is not found. Folder rows are passed
    // over, and the first matching profile row wins.
    for (int i = 0; i < list->Count(); ++i)
        if (list->Row(i)->Kind() == ProfileRowKind::Profile && list->Row(i)->Path() == path)
            return i;
    return -1;
}

// The name of the profile below the profile folder ("Büro\Tag").
QString listName(const ProfileList* list, const QString& path)
{
    const int row = rowOfProfile(list, path);
    // A profile that is not in the list, or a start without a list, gives an empty name, which is
    // passed on as it is.
    return row >= 0 ? Profilliste_GetFullpathOfNode(*list, row) : QString();
}

QString nameBelowProfileFolder(const ProfileList* list, const QString& path)
{
    return PreviewProfileName(path, listName(list, path));
}

// An empty result has two meanings. With stop set there is nothing to preview and the start ends
// without a message; with stop left false the caller may still offer the selected profile instead.
QStringList collect(quint8 from, const PreviewRequest& request, bool& stop)
{
    QStringList out;
    // The pending command-line list wins over the source and leaves stop false even when it is
    // empty; the caller ends that case itself before any question is asked.
    if (request.CommandLinePending)
        return request.CommandLineProfiles;
    const ProfileList* list = request.Profiles;
    switch (from) {
    case PreviewFromRozodUzar:
        out << Paths().RozodUzarProfile;
        break;
    case PreviewFromReport:
        out = reportProfiles(RunReport());
        stop = out.isEmpty();
        break;
    case PreviewFromSelection: {
        const ProfileListNode* row = list ? list->FirstSelected() : nullptr;
        if (!row) {
            stop = true;
            break;
        }
        if (row->Kind() == ProfileRowKind::Profile) {
            out << row->Path();
        } else {
            // Only the direct children of the folder row are taken, checked or not; profiles in
            // folders nested below it are left out.
            for (int i = 0; i < row->ChildCount(); ++i)
                if (row->Child(i)->Kind() == ProfileRowKind::Profile)
                    out << row->Child(i)->Path();
        }
        stop = out.isEmpty();
        break;
    }
    // Any other source value is treated like the checked rows. A checked folder row adds nothing
    // by itself, only the profile rows do.
    default:
        if (list)
            for (int i = 0; i < list->Count(); ++i)
                if (list->Row(i)->IsChecked() && list->Row(i)->Kind() == ProfileRowKind::Profile)
                    out << list->Row(i)->Path();
        break;
    }
    return out;
}

// Later copies of an entry go; the comparison is exact.
void removeDuplicates(QStringList& list)
{
    const int count = list.size();
    // The outer bound is the old count, so the current size is tested as well. The inner loop runs
    // backwards so a removal does not shift entries still to be compared: A, B, A, C, B loses
    // index 2, then index 3, and ends as A, B, C.
    for (int i = 0; i < count - 1 && i < list.size(); ++i)
        for (int j = list.size() - 1; j > i; --j)
            if (list[j] == list[i])
                list.removeAt(j);
}

// The start-order dialog; false when nothing is left to preview. The
// entries come back by their own paths, in the dialog's order.
bool confirmStartOrder(QStringList& list, bool& OhneVerkettung, const PreviewRequest& request)
{
    frmProfilStartOrder dialog(request.Owner);
    if (OhneVerkettung)
        dialog.chkNoProfileChain->setChecked(true);
    dialog.Init_Form(true);
    for (const QString& path : std::as_const(list)) {
        dialog.AddProfile(nameBelowProfileFolder(request.Profiles, path));
        // The path travels with the row just added, so the way back depends neither on the
        // displayed name nor on the order. This needs AddProfile to append its row at the end.
        dialog.lstProfile->item(dialog.lstProfile->count() - 1)->setData(Qt::UserRole, path);
    }
    if (startOrderAnswer())
        startOrderAnswer()(dialog);
    else
        dialog.exec();
    // The flag is the caller's own variable, so the choice made in the dialog reaches the caller
    // as well as this preview.
    if (dialog.chkNoProfileChain->isChecked())
        OhneVerkettung = true;
    // From here the dialog alone decides: rows left unchecked drop out and the rest follow in row
    // order. With none checked the start ends and returns 0.
    list.clear();
    for (int i = 0; i < dialog.lstProfile->count(); ++i) {
        const QListWidgetItem* item = dialog.lstProfile->item(i);
        if (item->checkState() == Qt::Checked)
            list << item->data(Qt::UserRole).toString();
    }
    return !list.isEmpty();
}

void playSound(bool on, const QString& file)
{
    if (on)
        PlayWaveSound(file, false);
}

// The last steps of a preview, on every way out: the window given back,
// normal priority, no tray animation, no checksum provider.
class PreviewEnd {
public:
    // Only a reference is kept, so the WalkState must be declared before this object; locals are
    // destroyed in reverse order and the end steps then still find it alive.
    explicit PreviewEnd(WalkState& w) : m_w(w) {}
    ~PreviewEnd() { Run(); }
    // A copy would carry its own m_done and run the end steps a second time.
    PreviewEnd(const PreviewEnd&) = delete;
    PreviewEnd& operator=(const PreviewEnd&) = delete;
    void Run()
    {
        if (m_done)
            return;
        // Set before the steps, so an explicit Run followed by the destructor does the work once,
        // and a step that throws does not cause a second round.
        m_done = true;
        RunInProgress() = false;
        PreviewInProgress() = false;
        // Drops read-ahead that no folder pair has taken over, for example when the preview ends
        // before its first scan.
        DropPreviewReadAhead();
        // A failure in the second pass of a two-way pair leaves this flag set, so it is cleared
        // here as well as after the pass.
        m_w.Run.SecondPass = false;
        ReleaseCryptContext();
        WithMainWindowHost([](MainWindowRunHost& w) { w.Init_MainWindow(2, 0); });
        SetAppThreadPriority(0);
        WithMainWindowHost([](MainWindowRunHost& w) { w.EnableControls(); });
        // This wipes out a cancelled state, so closingLines, which picks its text by the state,
        // has to run before it.
        m_w.State = RunStateRunning;
        WithMainWindowHost([](MainWindowRunHost& w) {
            w.Report_UnlockWindows(true);
            w.ReportInfo_ResizeControl2Height(true);
        });
        m_w.Profile = ProfileRecord{};
        WithRunHost([](RunHost& h) {
            h.RestoreCaption();
            h.Systray_Stop_Icon_Animation();
        });
    }

private:
    WalkState& m_w;
    bool m_done = false;
};

void setUpRun(WalkState& w)
{
    RunKind() = RunKindPreview;
    w.Run.RunKind = RunKindPreview;
    ReportHoldsPreview() = true;
    WithMainWindowHost([](MainWindowRunHost& window) { window.Init_ReportInfo(); });
    const ProgramOptions& o = Options();
    playSound(o.OperationStartPlaySound, o.OperationStartPlaySoundFile);
    // The run section is cleared first and the start time stored after it; closingLines later
    // measures the total duration from this value.
    ClearRunSection(w.Statistics);
    w.Statistics.Run.RunStart = NowDateValue();
    WithRunHost([](RunHost& h) {
        h.SetVorgangInfo(17, QStringLiteral("0:00:00"));
        if (HostWindowMinimized() == 1)
            h.SetCaption(TL(224, QStringLiteral("Kopiervorschau läuft...")));
        if (MainWindowRunHost* window = h.MainWindowPart())
            window->Init_MainWindow(1, 1);
    });
    LogProtokoll(QStringLiteral("%="));
    RunProgramLine(TL(225, QStringLiteral("Kopiervorschau gestartet")), 0, true);
    LogProtokoll(QStringLiteral("%="));
    WithRunHost([](RunHost& h) {
        h.StatusbarSetTextLeft(TL(226, QStringLiteral("Bitte warten - die Kopiervorschau wird erstellt...")));
    });

    // Scheduler and service-tool starts use the scheduler's own set of priority and disk-pause
    // options. With Prio on and Scheduler.ProcessPrio off, such a start passes false for low
    // priority.
    const bool scheduler = w.Mode.Start == StartMode::Scheduler || w.Mode.Start == StartMode::ServiceTool;
    const bool lowPriority = scheduler ? o.Scheduler.ProcessPrio : o.Prio;
    const bool diskPause = scheduler ? o.Scheduler.PauseHDaccess : o.PauseHDaccess;
    const int pauseMs = scheduler ? o.Scheduler.PauseHDaccessMS : o.PauseHDaccessMS;
    WithRunHost([&](RunHost& h) { h.SetRunOptions(lowPriority, diskPause, pauseMs); });

    WithMainWindowHost([](MainWindowRunHost& window) { window.DisableControls(false); });
    w.State = RunStateRunning;
    WithRunHost([](RunHost& h) { h.Systray_Start_Icon_Animation(); });
    Vorgang_ShowAktionInfo(TL(227, QStringLiteral("Initialisiere Report...")), QString(), QString(), QString());
    // The old report may go only now, because a start from the report has already read its profile
    // paths from it in collect.
    w.Report.Clear();
    WithMainWindowHost([](MainWindowRunHost& window) {
        window.Init_Report_Treeviews(true);
        // The report windows stay locked while nodes are added; PreviewEnd unlocks them on every
        // way out.
        window.Report_LockWindows();
    });
    Preview().ClearReferenceLists();
}

// The reductions the options (or the last profile with its own) choose.
void reduceReport(const PreviewReductionChoice& profileChoice)
{
    const ProgramOptions& o = Options();
    PreviewReductionChoice c;
    // The profile's choice replaces the four options as a whole. A reduction it leaves off stays
    // off even if the program options ask for it.
    if (profileChoice.Set) {
        c = profileChoice;
    } else {
        c.RemoveFilteredItems = o.RemoveFilteredItems;
        c.RemoveFilteredItemsNoDelete = o.RemoveFilteredItemsNoDelete;
        c.RemoveItemsNoActions = o.RemoveItemsNoActions;
        c.RemoveIdenticalItems = o.RemoveIdenticalItems;
    }
    // In each of the two pairs the first option wins: with both filter options set, only the call
    // with 0 is made, and RemoveItemsNoActions likewise shuts out RemoveIdenticalItems.
    if (c.RemoveFilteredItems)
        Report_RemoveFilteredFiles(0, false);
    else if (c.RemoveFilteredItemsNoDelete)
        Report_RemoveFilteredFiles(2, false);
    if (c.RemoveItemsNoActions)
        Report_RemoveFilesNoAction(false);
    else if (c.RemoveIdenticalItems)
        Report_RemoveIdenticalFiles(false);
    if (o.RemoveProfilesNoActions)
        Report_RemoveProfilesNoActions(false);
    // Expanding comes after the removals, so it works on the nodes that are left. The three expand
    // options are independent and may all apply.
    if (o.ReportExpandActions)
        Report_AlleOrdnerMitAktionenAufklappen(0, false);
    if (o.ReportExpandActionsNoFilter)
        Report_AlleOrdnerMitAktionenAufklappen(2, false);
    if (o.ReportExpandCopyActions)
        Report_AlleOrdnerMitAktionenAufklappen(1, false);
    if (o.ShowInfoWindow)
        WithMainWindowHost([](MainWindowRunHost& w) { w.Report_InfoTabelle(true); });
}

struct PreviewLoop {
    quint8 From = 0;
    bool OhneVerkettung = false;
    bool OhneAktionen = false;
    const PreviewRequest* Request = nullptr;
    QStringList Entries;
    QStringList Previewed; // every profile file previewed so far
    QString Current;
    // Wider than the returned result so that the sum over many profiles cannot overflow;
    // runPreview limits it at the end.
    qint64 ErrorTotal = 0;
    // Keeps the value of the last profile that loaded; one that fails to load does not change it.
    bool LastLoadedDifferential = false;
    bool LastLoaded = false;   // the profile just previewed was loaded
    bool LastDecided = false;  // and reached the decisions for a pair
    PreviewReductionChoice Reductions;
};

// One profile and what follows it; false when the preview is cancelled.
bool previewProfile(WalkState& w, PreviewLoop& loop, const QString& path)
{
    // Path and history are noted before the work starts, so a failure inside the profile can still
    // be reported with its path.
    loop.Current = path;
    loop.Previewed << path;
    const PreviewProfileResult r = PreviewProfile(w, path, loop.OhneVerkettung, loop.OhneAktionen,
                                                  listName(loop.Request->Profiles, path), loop.Reductions);
    // A profile that does not load counts as one error on top of those it reports: with 2 errors,
    // 1 extra error and Loaded false, 4 are added.
    loop.ErrorTotal += r.ErrorCount + r.ExtraErrors + (r.Loaded ? 0 : 1);
    loop.LastLoaded = r.Loaded;
    loop.LastDecided = r.Decided;
    if (r.Loaded)
        loop.LastLoadedDifferential = r.BackupDifferential;
    // Run states are compared by their order. Above RunStatePaused the profile's unfinished nodes
    // are removed, where root 0 means that it added none; above RunStateStopProfile the whole
    // preview ends. Otherwise the state returns to running for the next profile.
    if (w.State > RunStatePaused && r.RootNode != 0 && w.Report.IsValid(r.RootNode))
        w.Report.RemovePair(r.RootNode);
    LogProtokoll(QStringLiteral("%-"));
    if (w.State > RunStateStopProfile)
        return false;
    w.State = RunStateRunning;
    return true;
}

// The profile chained to the one just previewed, or empty.
QString nextInChain(WalkState& w, PreviewLoop& loop, bool decided)
{
    if (loop.From != PreviewFromCheckedProfiles && loop.From != PreviewFromSelection)
        return {};
    const QString next = GetNextProfilVerkettung(true, loop.Previewed);
    // Chaining stops at a profile that is listed, in the report or already previewed, which also
    // breaks circles. With entries A and B and A chained to B, B waits for its own turn and is
    // counted once. w.Profile must still be the record of the profile just previewed here.
    if (next.isEmpty() || (w.Profile.ChainOnlyIfNotCancelled && !decided) || loop.Entries.contains(next)
        || reportProfiles(w.Report).contains(next) || loop.Previewed.contains(next))
        return {};
    // A chained profile raises the planned number, so one entry with one chained profile counts as
    // 2 and closingLines writes the totals.
    ++w.Statistics.Run.ProfilesPlanned;
    playSound(Options().NextProfilePlaySound, Options().NextProfilePlaySoundFile);
    return next;
}

void profileLoop(WalkState& w, PreviewLoop& loop)
{
    RunStatistics& s = w.Statistics;
    s.Run.ProfilesPlanned = loop.Entries.size();
    RunInProgress() = true;
    PreviewInProgress() = true;
    for (int i = 0; i < loop.Entries.size(); ++i) {
        if (i > 0)
            playSound(Options().NextProfilePlaySound, Options().NextProfilePlaySoundFile);
        QString path = loop.Entries[i];
        if (reportProfiles(w.Report).contains(path) || loop.Previewed.contains(path))
            continue;
        // A chain is followed to its end before the next entry starts: with entries A and B, where
        // A leads to C and C to D, the order is A, C, D, B.
        while (!path.isEmpty()) {
            if (!previewProfile(w, loop, path))
                return;
            // A profile that could not be loaded has no chain.
            path = loop.LastLoaded ? nextInChain(w, loop, loop.LastDecided) : QString();
        }
    }
}

void closingLines(WalkState& w, const PreviewLoop& loop)
{
    const RunStatistics& s = w.Statistics;
    if (s.Run.ProfilesPlanned > 1) {
        LogProtokoll(TL(3776, QStringLiteral("GESAMTSTATISTIK:")));
        LogProtokoll(TL(3779, QStringLiteral("Profile: %1"), s.Run.ProfilesPlanned));
        if (loop.ErrorTotal > 0)
            LogProtokoll(TL(2365, QStringLiteral("Fehlermeldungen: %1"), loop.ErrorTotal));
        LogProtokoll(TL(256, QStringLiteral("Gesamtdauer: %1"), GetDateFromDiff(s.Run.RunStart, NowDateValue())));
    }
    if (w.State == RunStateCancelledByUser)
        RunProgramLine(TL(257, QStringLiteral("Die Kopiervorschau wurde vom Anwender abgebrochen.")), kColorDarkGreen,
                       true);
    else if (w.State == RunStateCancelledByError)
        RunProgramLine(TL(258, QStringLiteral("Die Kopiervorschau wurde wegen eines Fehlers abgebrochen.")),
                       kColorDarkGreen, true);
    else
        LogProtokoll(TL(259, QStringLiteral("Kopiervorschau beendet.")));
}

void dropPreview(WalkState& w)
{
    w.Report.Clear();
    Preview().ClearReferenceLists();
    ReportHoldsPreview() = false;
    WithMainWindowHost([](MainWindowRunHost& window) { window.Disable_Report_Toolbar_und_Menu(false); });
}

// An unexpected failure: one more error, the window given back, the report
// to the central error handler.
void failed(WalkState& w, PreviewLoop& loop, PreviewEnd& end, int step, const std::exception& e)
{
    ++loop.ErrorTotal;
    // The window is given back before the handler is called. Run also empties w.Profile, which is
    // why loop.Current names the profile in the report below.
    end.Run();
    const RunStatistics& s = w.Statistics;
    Fehlerbehandlung(QStringLiteral("Start_Kopiervorschau"), kModule, step,
                     AppErrorFromException(e, QStringLiteral("Start_Kopiervorschau")),
                     {int(loop.From), loop.Current, s.Run.ProfilesStarted, s.Run.ProfilesPlanned});
}

qint32 runPreview(PreviewLoop& loop)
{
    // The preview works on the records in effect: what the last run left,
    // which its counts and report information then show.
    WalkState w = PreviewWalkState();
    PreviewEnd end(w);
    // The number tells the error handler how far the preview came: 8 for the set-up, 11 for the
    // profiles, 12 for everything after them.
    int step = 8;
    try {
        setUpRun(w);
        step = 11;
        profileLoop(w, loop);
        step = 12;
        RunInProgress() = false;
        Report_Sortieren();
        // Without decisions or after a cancel the report keeps all its nodes, since missing
        // actions would then not mean that there is nothing to do.
        if (!loop.OhneAktionen && w.Report.Count() > 0 && w.State == RunStateRunning)
            reduceReport(loop.Reductions);
        closingLines(w, loop);
        // Tested after the reductions, because these can remove the last profile from the report.
        if (w.Report.Count() < 2)
            dropPreview(w);
        if (loop.LastLoadedDifferential)
            Preview().ClearReferenceLists();
    } catch (const std::exception& e) {
        failed(w, loop, end, step, e);
    } catch (...) {
        // Exceptions of other types carry no text, so a runtime_error stands in for them and both
        // ways share the same handling.
        failed(w, loop, end, step, std::runtime_error("unknown failure"));
    }
    // On the normal path this gives the window back before the error box opens; after a failure it
    // has already run and does nothing.
    end.Run();

    // The total is cut to the largest qint32: 3000000000 errors return 2147483647, where a plain
    // cast would give a negative number.
    const qint32 result = qint32(qMin<qint64>(loop.ErrorTotal, std::numeric_limits<qint32>::max()));
    PreviewHadErrors() = result != 0;
    if (result != 0) {
        LogProtokoll(QStringLiteral("%-"));
        RunProgramLine(FehlerHinweis(long(result)), kColorRed, true);
        if (!loop.Request->CommandLineProcessAfter && Options().ShowMsgBoxErrors)
            MsgBoxW(FehlerHinweis(long(result)), kStyleInformation, {.Owner = loop.Request->Owner});
    }
    playSound(Options().OperationEndPlaySound, Options().OperationEndPlaySoundFile);
    return result;
}

} // namespace

void SetStartOrderAnswer(StartOrderAnswer answer) { startOrderAnswer() = std::move(answer); }
bool StartOrderAnswerInstalled() { return bool(startOrderAnswer()); }

// runPreview writes this at its end, so a start that returns earlier leaves the value of the
// preview before.
bool& PreviewHadErrors()
{
    static bool errors = false;
    return errors;
}

qint32 Start_Kopiervorschau(quint8 StartVorschauFrom, bool& OhneVerkettung, bool OhneAktionen,
                            const PreviewRequest& request)
{
    // Has to come first: everything below would reset the display or collect a new list while the
    // paused preview is still waiting.
    if (RunState() == RunStatePaused) {
        RunState() = RunStateRunning;
        return 0;
    }
    Vorgang_ResetInfoDisplay();

    bool stop = false;
    QStringList entries = collect(StartVorschauFrom, request, stop);
    if (stop)
        return 0;
    // Counted before duplicates are removed, so repeated entries count towards the limit.
    if (entries.size() > kPreviewMaxProfiles) {
        MsgBoxW(TL(217, QStringLiteral("Es können maximal %1 Profile gestartet werden!"), kPreviewMaxProfiles),
                kStyleInformation, {.Owner = request.Owner});
        return 0;
    }
    bool confirmed = false;
    if (entries.isEmpty()) {
        if (request.CommandLinePending)
            return 0;
        ProfileListNode* row = request.Profiles ? request.Profiles->FirstSelected() : nullptr;
        if (!row || row->Kind() != ProfileRowKind::Profile) {
            KeinProfilausgewählt(request.Owner);
            return 0;
        }
        const int answer = MsgBoxW(
            TL(222, QStringLiteral("Soll mit dem Profil '%1' eine Kopiervorschau erstellt werden?"), row->Name()),
            kStyleYesNoQuestion, {.Owner = request.Owner});
        if (answer == kAnswerNo)
            return 0;
        // The row is checked in the list too, as if the user had ticked it. The answered question
        // stands as the confirmation, so the start-order dialog does not follow.
        row->CheckValue = 1;
        entries << row->Path();
        confirmed = true;
    }
    removeDuplicates(entries);
    // The dialog call stands last, so it opens only when no other condition has ruled it out. It
    // can change both the entries and OhneVerkettung, so both are copied into the loop only after
    // it.
    if (!confirmed && !Options().StartPreviewNoConfirm && !request.CommandLinePending
        && StartVorschauFrom == PreviewFromCheckedProfiles && !confirmStartOrder(entries, OhneVerkettung, request))
        return 0;

    PreviewLoop loop;
    loop.From = StartVorschauFrom;
    loop.OhneVerkettung = OhneVerkettung;
    loop.OhneAktionen = OhneAktionen;
    loop.Request = &request;
    loop.Entries = entries;
    return runPreview(loop);
}
