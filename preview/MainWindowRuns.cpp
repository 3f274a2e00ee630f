/*
 * Starts copy runs, previews and processing for the main window, from a user's command or from the
 * command line's request. Each start first tests the busy flag and RunInProgress, then works under
 * a lock guard, and turns exceptions and error handler reports into an error count kept in
 * LastRunHadErrors. A copy run collects its profiles, runs the engine, reads the state recorded at
 * unlocking, and only then decides on the after-run action or a follow-up preview. The real
 * engine, preview, processing and dialog are used where the call table has no entry.
 */
#include "preview/MainWindowRuns.h"

#include "copyrun/ReportModel.h"
#include "core/ErrorHandler.h"
#include "core/LongPath.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "engine/frmKV.h"
#include "preview/MainWindowLink.h"
#include "preview/MainWindowLock.h"
#include "preview/PreviewDriver.h"
#include "preview/PreviewState.h"
#include "preview/Processing.h"
#include "preview/frmProfilStartOrder.h"
#include "profiles/ProfileList.h"
#include "profiles/ProfileTree.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"
#include "system/PowerActions.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"

#include <QCheckBox>
#include <QListWidget>
#include <memory>

namespace {

const QString kForm = QStringLiteral("frmMain");

// The row's profile file is kept beside the entry's text, so the list comes
// back with the paths as they were, letter case included.
constexpr int kPathRole = Qt::UserRole + 1;

void addPath(CStringCollection& list, const QString& path) { list.Add(path, QString(), 0, std::nullopt, std::nullopt, false); }

// Resets a flag at the end of the scope.
class BusyScope {
public:
    // The end of the scope clears the flag instead of restoring its former value, so scopes on the
    // same flag must not nest: the inner one would clear it while the outer work still goes on.
    // The callers therefore test m_busy before they make one.
    explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyScope() { m_flag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_flag;
};

// The entry the start-order dialog shows for a profile file: the row's path
// of shown names, or the file's path below the profile folder without
// ".v4p" when no row has it.
QString startOrderText(const ProfileList& rows, const QString& path)
{
    // A row's path must match exactly, letter case included. Without a match the text is cut from
    // the path: with the folder "C:\P\" the file "C:\P\Set\A.v4p" first loses 5 characters in
    // front, then 4 at the end, and shows as "Set\A".
    for (int i = 0; i < rows.Count(); ++i)
        if (rows.Row(i)->Kind() == ProfileRowKind::Profile && rows.Row(i)->Path() == path)
            return Profilliste_GetFullpathOfNode(rows, i);
    QString text = path;
    const QString& folder = Paths().ProfileFolder;
    if (!folder.isEmpty() && text.startsWith(folder))
        text = text.mid(folder.size());
    // chopped() must not be asked for more characters than the text has, hence the minimum; a text
    // of three characters becomes empty.
    return text.chopped(qMin<qsizetype>(4, text.size()));
}

void reportFailure(const QString& procedure, const std::exception& e, const QVariantList& values = {})
{
    Fehlerbehandlung(procedure, kForm, 0, AppErrorFromException(e, procedure), values);
}

} // namespace

MainWindowRunCallTable& MainWindowRunCalls()
{
    static MainWindowRunCallTable calls;
    return calls;
}

void MainWindowRuns::Init_Kopiervorgang(bool OhneVerkettung, bool NurAuswahl)
{
    copyRun(OhneVerkettung, NurAuswahl, nullptr);
}

void MainWindowRuns::presetAfterRun(const CommandLineRequest& request)
{
    // A request without a valid action leaves all the controls as they are, the force and skip
    // boxes included. Those two are only ever ticked here, not cleared.
    if (request.EndAction < 0 || request.EndAction > EndActionLock)
        return;
    AfterRunControls& after = m_window.AfterRun();
    after.SetActionChecked(true);
    after.SetAction(request.EndAction);
    if (request.ForceEndAction)
        after.SetForceChecked(true);
    if (request.SkipEndActionOnErrors)
        after.SetSkipOnErrorsChecked(true);
}

void MainWindowRuns::copyRun(bool withoutChaining, bool selectionOnly, const CommandLineRequest* commandLine)
{
    // A command that comes in while a run goes on starts nothing.
    if (m_busy || RunInProgress())
        return;
    BusyScope busy(m_busy);
    // Goes to the error handler with a failure, so the report tells which part broke off: 20 is
    // the collecting of the profiles, 30 the run, 60 the action after it. Keep it in step when
    // parts are moved.
    int step = 10;
    try {
        SetRunHostForm(&m_window.Host());
        AfterRunControls& after = m_window.AfterRun();
        // Clears an action left over from an earlier run. This has to come before presetAfterRun,
        // which ticks the box again for a command line with an action.
        after.SetActionChecked(false);
        after.SetPreviewVisible(true);

        step = 20;
        CStringCollection list;
        if (commandLine && commandLine->RunCopy) {
            for (const QString& path : commandLine->Profiles)
                addPath(list, path);
            presetAfterRun(*commandLine);
        } else if (selectionOnly) {
            const ProfileListNode* row = m_window.Profiles().FirstSelected();
            if (!row)
                return;
            if (row->Kind() == ProfileRowKind::Profile) {
                addPath(list, row->Path());
            } else {
                // A selected row that is no profile stands for the profiles directly below it;
                // deeper levels are not searched. With none there, the run ends before the engine
                // is reached.
                for (int i = 0; i < row->ChildCount(); ++i)
                    if (row->Child(i)->Kind() == ProfileRowKind::Profile)
                        addPath(list, row->Child(i)->Path());
                if (list.Count() == 0)
                    return;
            }
        } else if (!Init_Kopiervorgang_Profilliste(list, withoutChaining)) {
            return;
        }

        step = 30;
        // Cleared before the run because EnableControls reads it on unlocking to set the report's
        // preview commands.
        ReportHoldsPreview() = false;
        long errors = 0;
        // The handler's count is compared before and after the run. If it goes from 3 to 5 while
        // the engine returns 0, the run has 2 errors; if the engine returns 4, the 4 stands.
        const long reportsBefore = ErrorCount();
        {
            // The engine locks the window and unlocks it at the run's end;
            // should it leave it locked, the window is unlocked here.
            MainWindowLockGuard unlock(m_window);
            try {
                auto& run = MainWindowRunCalls().CopyRun;
                if (run) {
                    errors = run(list, withoutChaining);
                } else {
                    // The run's context lives for the run only.
                    frmKV form;
                    errors = form.Start_Kopiervorgang(list, withoutChaining);
                }
            } catch (const std::exception& e) {
                // Caught inside the guard's scope, so a run that threw still goes through the
                // unlocking and the evaluation below instead of skipping to the outer handler.
                reportFailure(QStringLiteral("Init_Kopiervorgang"), e, {list.Count()});
            }
        }
        // A failure that reached the error handler during the run is one of
        // its errors, even where the engine could not count it.
        if (ErrorCount() > reportsBefore && errors <= 0)
            errors = ErrorCount() - reportsBefore;

        step = 40;
        // The action is not carried out after a run the user stopped or
        // cancelled, nor after a run with errors when the box says so.
        const int endState = m_window.Lock().RunStateAtUnlock();
        if (endState == RunStateStopProfile || endState == RunStateCancelledByUser
            || (after.SkipOnErrorsChecked() && errors != 0))
            after.SetActionChecked(false);

        step = 50;
        for (int bar : {ReportBar::Menu, ReportBar::Tools})
            if (CommandBarControl* expand = FindControlBelowBar(m_window.cbrReport(), bar, ReportCommand::ExpandAll))
                expand->SetChecked(true);

        // Stored before the after-run action, which may ask the window to close; the exit code
        // depends on this value.
        LastRunHadErrors = errors != 0;

        step = 60;
        // True means the box was checked, even if the action failed, so a requested preview is
        // then left out.
        if (RunAfterRunAction())
            return;
        if (after.PreviewChecked()) {
            // The errors of the run still count after a clean preview.
            const bool runHadErrors = LastRunHadErrors;
            preview(2, false, nullptr);
            LastRunHadErrors = LastRunHadErrors || runHadErrors;
            after.SetPreviewVisible(false);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Init_Kopiervorgang"), kForm, step,
                         AppErrorFromException(e, QStringLiteral("Init_Kopiervorgang")), {withoutChaining, selectionOnly});
        LastRunHadErrors = true;
    }
}

void MainWindowRuns::Start_Abarbeiten()
{
    // Has to stand before the busy test: processing started below keeps m_busy set while it is
    // paused, and the test would turn the resuming call away.
    if (ProcessingInProgress() && RunState() == RunStatePaused) {
        ::Start_Abarbeiten(this);
        return;
    }
    if (m_busy || RunInProgress())
        return;
    BusyScope busy(m_busy);
    try {
        SetRunHostForm(&m_window.Host());
        // Declared inside the try block, so on an exception the window is unlocked before the
        // handler below reports it.
        MainWindowLockGuard unlock(m_window);
        if (auto& process = MainWindowRunCalls().StartProcessing)
            process();
        else
            ::Start_Abarbeiten(this);
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("Start_Abarbeiten"), e);
        LastRunHadErrors = true;
    }
}

long MainWindowRuns::FollowUpPreview()
{
    // Neither m_busy nor RunInProgress is tested here, so the call also works from within a run
    // that holds them. The preview replaces LastRunHadErrors with its own result; a caller that
    // still needs the earlier value must save it, as copyRun does.
    const long errors = preview(2, false, nullptr);
    m_window.AfterRun().SetPreviewVisible(false);
    return errors;
}

bool MainWindowRuns::RunAfterRunAction()
{
    AfterRunControls& after = m_window.AfterRun();
    if (!after.ActionChecked())
        return false;
    const int code = after.Action();
    // Closing the program is a request to the window, not a system action, so it never reaches
    // ExecuteShutdownAction.
    if (code == EndActionCloseProgram) {
        m_window.RequestClose();
        return true;
    }
    if (!ExecuteShutdownAction(code, after.ForceChecked())) {
        const QString text =
            TL(2433, QStringLiteral("Beim Herunterfahren oder Abmelden ist ein Fehler aufgetreten: %1"), GetWin32ErrorText(-1));
        LogProtokoll(text, true);
        LogFehler(text, false, true);
    }
    return true;
}

long MainWindowRuns::preview(int source, bool withoutChaining, const CommandLineRequest* commandLine)
{
    auto& start = MainWindowRunCalls().StartPreview;
    long errors = 0;
    const long reportsBefore = ErrorCount();
    {
        MainWindowLockGuard unlock(m_window);
        try {
            if (start) {
                errors = start(source, withoutChaining, false, commandLine);
            } else {
                PreviewRequest request;
                request.Profiles = &m_window.Profiles();
                request.Owner = m_window.Window();
                if (commandLine) {
                    request.CommandLinePending = true;
                    request.CommandLineProfiles = commandLine->Profiles;
                    request.CommandLineProcessAfter = commandLine->RunPreviewAndProcess;
                }
                errors = Start_Kopiervorschau(quint8(source), withoutChaining, false, request);
            }
        } catch (const std::exception& e) {
            reportFailure(QStringLiteral("Start_Kopiervorschau"), e, {source});
        }
    }
    // The same rule as in copyRun: the handler's reports count only when the preview itself
    // returned no errors. A preview that threw leaves errors at 0 and gets its count from here.
    if (ErrorCount() > reportsBefore && errors <= 0)
        errors = ErrorCount() - reportsBefore;
    LastRunHadErrors = errors != 0;
    return errors;
}

bool MainWindowRuns::Init_Kopiervorgang_Profilliste(CStringCollection& list, bool& OhneVerkettung)
{
    try {
        ProfileList& rows = m_window.Profiles();
        {
            ProfileListDrawingPause pause(rows);
            for (int i = 0; i < rows.Count(); ++i) {
                const ProfileListNode* row = rows.Row(i);
                if (row->IsChecked() && row->Kind() == ProfileRowKind::Profile)
                    addPath(list, row->Path());
            }
        }

        if (list.Count() > 0) {
            // With the option set or a command line request pending, the checked profiles run in
            // row order, without the dialog and with the caller's chaining choice unchanged.
            if (Options().StartCopyNoConfirm || m_window.PendingCommandLine().Pending)
                return true;
            frmProfilStartOrder dialog(m_window.Window());
            if (OhneVerkettung)
                dialog.chkNoProfileChain->setChecked(true);
            dialog.Init_Form(false);
            // The collection counts from 1, the dialog's list from 0. The path is attached to the
            // last entry, so AddProfile has to append exactly one entry at the end.
            for (qint32 i = 1; i <= list.Count(); ++i) {
                const QString path = list.Item(i);
                dialog.AddProfile(startOrderText(rows, path));
                dialog.lstProfile->item(dialog.lstProfile->count() - 1)->setData(kPathRole, path);
            }
            auto& show = MainWindowRunCalls().ShowStartOrder;
            if (show)
                show(dialog);
            else
                dialog.exec();
            if (dialog.chkNoProfileChain->isChecked())
                OhneVerkettung = true;
            // The list is rebuilt from the dialog, which gives it the order and the ticks chosen
            // there. The ticks decide, not the dialog's return value: with no entry ticked the
            // result is false and nothing runs.
            list.Clear();
            for (int i = 0; i < dialog.lstProfile->count(); ++i) {
                const QListWidgetItem* item = dialog.lstProfile->item(i);
                if (item->checkState() == Qt::Checked)
                    addPath(list, item->data(kPathRole).toString());
            }
            return list.Count() > 0;
        }

        // Reached only when no profile is checked: the selected profile is offered instead, and a
        // selected row of another kind gets the same message as no selection.
        ProfileListNode* row = rows.FirstSelected();
        if (!row || row->Kind() != ProfileRowKind::Profile) {
            KeinProfilausgewählt();
            return false;
        }
        const QString question =
            TL(218, QStringLiteral("KOPIERVORGANG")) + QStringLiteral("\r\n\r\n")
            + TL(219, QStringLiteral("Soll der Kopiervorgang für das Profil '%1' gestartet werden?"), row->Name());
        if (MsgBoxW(question, MsgBoxStyle::YesNo | MsgBoxStyle::Question, {.Owner = m_window.Window()})
            != MsgBoxResult::Yes)
            return false;
        row->CheckValue = 1;
        addPath(list, row->Path());
        return true;
    } catch (const std::exception& e) {
        // False makes copyRun return before the engine is called, so profiles collected up to the
        // failure are not run.
        reportFailure(QStringLiteral("Init_Kopiervorgang_Profilliste"), e, {list.Count(), OhneVerkettung});
        return false;
    }
}

void MainWindowRuns::KeinProfilausgewählt()
{
    try {
        MsgBoxW(TL(220, QStringLiteral("Es ist kein Profil in der Profil-Liste aktiviert.")), MsgBoxStyle::Information,
                {.Owner = m_window.Window()});
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("KeinProfilausgewählt"), e);
    }
}

long MainWindowRuns::GetProfileCount() const
{
    try {
        // The profiles are the children of node 0; a failure is reported and counts as no
        // profiles.
        return long(RunReport().Children(0).size());
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("GetProfileCount"), e);
        return 0;
    }
}

void MainWindowRuns::Init_KZ_Abarbeiten()
{
    // Returns before the request is touched, so it stays pending and a later call can still take
    // it.
    if (m_busy || RunInProgress())
        return;
    try {
        CommandLineRequest& pending = m_window.PendingCommandLine();
        if (!pending.Pending)
            return;
        // Taken before the run starts, so that an activation during the run
        // does not start it again.
        const CommandLineRequest request = pending;
        pending.Pending = false;

        // None of the line's profiles was found: nothing runs, and "-X"
        // still ends the program.
        if (request.Profiles.isEmpty()) {
            if (request.EndAction == EndActionCloseProgram)
                m_window.RequestClose();
            return;
        }
        if (request.RunCopy) {
            // No BusyScope here: copyRun makes its own and would return at once if m_busy were
            // already set. It also applies the request's end action itself.
            copyRun(request.NoProfileChaining, false, &request);
        } else if (request.RunPreview) {
            {
                // The inner block ends the busy state before the window is asked to close.
                BusyScope busy(m_busy);
                SetRunHostForm(&m_window.Host());
                preview(0, request.NoProfileChaining, &request);
            }
            // "-X" ends the program after the preview as after a run.
            if (request.EndAction == EndActionCloseProgram)
                m_window.RequestClose();
        } else if (request.RunPreviewAndProcess) {
            BusyScope busy(m_busy);
            SetRunHostForm(&m_window.Host());
            // The presets go in before the preview, so that its errors can untick the action again
            // below, ahead of the processing that would carry it out.
            presetAfterRun(request);
            const long failed = preview(0, request.NoProfileChaining, &request);
            if (request.SkipEndActionOnErrors && failed > 0)
                m_window.AfterRun().SetActionChecked(false);
            MainWindowLockGuard unlock(m_window);
            // Uses the same range as presetAfterRun. It is set even when the box was just
            // unticked, so the processing keeps that choice too.
            CommandLineActionPending = request.EndAction >= 0 && request.EndAction <= EndActionLock;
            try {
                if (auto& process = MainWindowRunCalls().StartProcessing)
                    process();
                else
                    ::Start_Abarbeiten(this);
            } catch (...) {
                // Reset on the failing way out as well, or a later processing started by hand
                // would still be taken for the command line's. The exception goes on to the outer
                // handler, which reports it.
                CommandLineActionPending = false;
                throw;
            }
            CommandLineActionPending = false;
        }
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("Init_KZ_Abarbeiten"), e);
        LastRunHadErrors = true;
    }
}
