/*
 * Switches the main window's controls off for a run and back on after it. The steps run inside
 * TrapErrors while the lock flag is set outside it, so the flag holds even when a step fails. Both
 * directions also reset the shared run state, so the state a run ended in has to be picked up on
 * unlocking. The guard ties that unlocking to a scope.
 */
#include "preview/MainWindowLock.h"

#include "core/RunHost.h"
#include "core/RunState.h"
#include "preview/MainWindowLink.h"
#include "preview/PreviewState.h"
#include "ui/CommandBars.h"
#include "ui/ErrorTrap.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

const QString kForm = QStringLiteral("frmMain");

bool& overrideCursorSet()
{
    static bool set = false;
    return set;
}

void setMainCommandEnabled(CommandBars* cbrMain, int id, bool enabled)
{
    if (!cbrMain)
        return;
    if (CommandBarControl* control = cbrMain->FindControl(id, true))
        control->SetEnabled(enabled);
}

} // namespace

void MainWindowLock::DisableControls(bool ShowStop)
{
    // Set ahead of the trapped steps, so a lock that failed halfway still counts as locked and the
    // guard undoes the part that was done.
    m_locked = true;
    TrapErrors(
        QStringLiteral("DisableControls"), kForm,
        [&] {
            if (!m_busyCursor) {
                m_window.SetBusyCursor(true);
                m_busyCursor = true;
            }
            m_window.SetProfileListEnabled(false);
            MainWindowLockShare* share = m_window.LockShare();
            if (share)
                share->LockReportCommands();
            m_window.Host().LogWindow_Disable();
            Disable_Report_Toolbar_und_Menu(m_window.cbrMain(), false);
            if (ShowStop) {
                if (share)
                    share->ShowStopBar();
                m_window.Host().ProcessEvents();
            }
            setMainCommandEnabled(m_window.cbrMain(), MainCommand::Quit, false);
            RunInProgress() = true;
            RunState() = RunStateRunning;
            ReportStopRequested = 0;
        },
        {ShowStop});
}

void MainWindowLock::EnableControls()
{
    // Has to precede the reset below: a run that ended in state 2 is kept as 2, whereas a read
    // after it would find RunStateRunning. The guard tests Locked() first, so it does not
    // overwrite this value once the engine has unlocked the window.
    m_runStateAtUnlock = RunState();
    m_locked = false;
    TrapErrors(QStringLiteral("EnableControls"), kForm, [&] {
        RunHost& host = m_window.Host();
        host.StatusbarSetTextLeft(QString());
        RunState() = RunStateRunning;
        RunInProgress() = false;
        ReportStopRequested = 0;
        if (m_window.TopSplitterTag() == u"1") {
            m_window.SetTopFirstPaneVisible(true);
            m_window.SetTopSplitterTag(QStringLiteral("0"));
        }
        m_window.SetProfileListEnabled(true);
        m_window.Init_Menu_Toolbar_Profilliste();
        Disable_Report_Toolbar_und_Menu(m_window.cbrMain(), true);
        MainWindowLockShare* share = m_window.LockShare();
        if (share) {
            share->UnlockReportCommands();
            share->ApplyPreviewState(ReportHoldsPreview());
            share->HideStopBar();
        }
        host.LogWindow_Enable();
        setMainCommandEnabled(m_window.cbrMain(), MainCommand::Quit, true);
    });
    // The pointer comes back whatever failed before.
    if (m_busyCursor) {
        m_busyCursor = false;
        m_window.SetBusyCursor(false);
    }
}

MainWindowLockGuard::~MainWindowLockGuard()
{
    if (m_window.Lock().Locked())
        m_window.MainHost().EnableControls();
}

void SetOverrideBusyCursor(bool busy)
{
    // Qt stacks override cursors and wants one restore for each set. With the flag, the calls
    // true, true, false make one set and one restore.
    bool& set = overrideCursorSet();
    if (busy == set)
        return;
    set = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}
