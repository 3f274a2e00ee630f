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

// Pop-ups are visited two levels below the bar's own controls.
constexpr int kPopupDepth = 2;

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

CommandBarControl* findBelow(CommandBar* bar, int id)
{
    if (!bar)
        return nullptr;
    for (CommandBarControl* control : bar->Controls()) {
        if (control->Id() == id)
            return control;
        if (CommandBarControl* inner = findBelow(control->CommandBarPopup(), id))
            return inner;
    }
    return nullptr;
}

} // namespace

void Disable_Report_Toolbar_und_Menu(CommandBars* set, bool enabled)
{
    TrapErrors(
        QStringLiteral("Disable_Report_Toolbar_und_Menu"), kForm,
        [&] {
            if (!set)
                return;
            for (int i = 1; i <= set->Count(); ++i)
                set->SetBarEnabled(i, enabled, kPopupDepth);
        },
        {enabled});
}

CommandBarControl* FindControlBelowBar(CommandBars* set, int bar, int id)
{
    return set ? findBelow(set->Bar(bar), id) : nullptr;
}

void SetControlBelowBarEnabled(CommandBars* set, int bar, int id, bool enabled)
{
    if (CommandBarControl* control = FindControlBelowBar(set, bar, id))
        control->SetEnabled(enabled);
}

void ApplyPreviewCommands(CommandBars* cbrReport, bool holdsPreview)
{
    if (!cbrReport)
        return;
    using namespace ReportCommand;
    for (int id : {ProcessPreview, FolderPopup, RemovePopup, ExpandWithActions, ExpandWithActionsUnfiltered,
                   ExpandWithCopies})
        SetControlBelowBarEnabled(cbrReport, ReportBar::Menu, id, holdsPreview);
    for (int id : {ProcessPreview, RemoveIdentical, ExpandWithActions, ExpandWithActionsUnfiltered, ExpandWithCopies})
        SetControlBelowBarEnabled(cbrReport, ReportBar::Tools, id, holdsPreview);
    for (int id : {FolderPopup, RemovePopup}) {
        CommandBarControl* popup = FindControlBelowBar(cbrReport, ReportBar::Tools, id);
        if (!popup)
            continue;
        popup->SetEnabled(holdsPreview);
        if (CommandBar* inner = popup->CommandBarPopup())
            inner->SetControlsEnabled(holdsPreview, 0);
    }
    for (int bar : {ReportBar::Expand, ReportBar::Remove, ReportBar::Filter, ReportBar::FilterActions,
                    ReportBar::FilterTemplates})
        if (CommandBar* b = cbrReport->Bar(bar))
            b->SetControlsEnabled(holdsPreview, 0);
}

void ShowReportStopBar(CommandBars* cbrReport, bool show)
{
    if (!cbrReport)
        return;
    if (show)
        cbrReport->SetBarVisible(ReportBar::Progress, true);
    SetControlBelowBarEnabled(cbrReport, ReportBar::Progress, ReportCommand::Stop, show);
    SetControlBelowBarEnabled(cbrReport, ReportBar::Progress, ReportCommand::ProgressBar, show);
    if (!show)
        cbrReport->SetBarVisible(ReportBar::Progress, false);
}

bool ComparisonPaneAfterLock(CommandBars* cbrReport, bool holdsPreview)
{
    if (!cbrReport)
        return false;
    if (holdsPreview) {
        const CommandBarControl* table = FindControlBelowBar(cbrReport, ReportBar::Tools, ReportCommand::ComparisonTable);
        return table && table->Checked() && table->Enabled();
    }
    for (int bar : {ReportBar::Menu, ReportBar::Tools})
        SetControlBelowBarEnabled(cbrReport, bar, ReportCommand::ComparisonTable, false);
    return false;
}

void MainWindowLock::DisableControls(bool ShowStop)
{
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
        m_window.Host().EnableControls();
}

void SetOverrideBusyCursor(bool busy)
{
    bool& set = overrideCursorSet();
    if (busy == set)
        return;
    set = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}
