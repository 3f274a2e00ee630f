/*
 * Sets which report commands are usable and which bars show while the window is locked, unlocked
 * or busy. Controls are addressed by bar position and id, and one that is not found is passed
 * over. The blanket switch comes first on unlocking; the preview commands and the comparison pane
 * are then settled on top of it, as they read or overwrite the states it leaves.
 */
#include "preview/MainWindowLink.h"

#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/ErrorTrap.h"

#include <QMetaObject>
#include <QWidget>

namespace {

const QString kForm = QStringLiteral("frmMain");

// Pop-ups are visited two levels below the bar's own controls.
constexpr int kPopupDepth = 2;

} // namespace

void Disable_Report_Toolbar_und_Menu(CommandBars* set, bool enabled)
{
    TrapErrors(
        QStringLiteral("Disable_Report_Toolbar_und_Menu"), kForm,
        [&] {
            if (!set)
                return;
            // Bar positions start at 1, so Count() itself is the last one.
            for (int i = 1; i <= set->Count(); ++i)
                set->SetBarEnabled(i, enabled, kPopupDepth);
        },
        {enabled});
}

CommandBarControl* FindControlBelowBar(CommandBars* set, int bar, int id)
{
    return FindControlOnBar(set, bar, id);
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
    // On the menu bar the two pop-ups are switched like plain commands, without a pass over their
    // contents.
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
        // The controls inside are switched separately from the pop-up's own control; depth 0 stops
        // at the first level.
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
    // The bar appears before its controls go on, and they go off before it disappears, so they are
    // enabled only while it is shown.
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
        // Enabled() is read live, so this must run after the report commands are switched on
        // again; while they are still off the answer is false.
        return table && table->Checked() && table->Enabled();
    }
    // Nothing here switches the command back on; that is left to a later blanket switch.
    for (int bar : {ReportBar::Menu, ReportBar::Tools})
        SetControlBelowBarEnabled(cbrReport, bar, ReportCommand::ComparisonTable, false);
    return false;
}

void QueueWindowClose(QWidget* window)
{
    // A queued call runs from the event loop, so the caller's stack has unwound before the window
    // closes. Qt drops the call if the window is destroyed first.
    if (window)
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}
