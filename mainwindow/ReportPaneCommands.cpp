#include "mainwindow/ReportPaneCommands.h"
#include "controls/ProgressBar.h"
#include "controls/Splitter2.h"
#include "copyrun/ReportModel.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/MainWindowPane.h"
#include "mainwindow/ReportPane.h"
#include "mainwindow/frmMain.h"
#include "preview/PreviewState.h"
#include "report/ReportLayout.h"
#include "report/ReportToolbar.h"
#include "report/ReportView.h"
#include "report/ReportWalk.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/ErrorTrap.h"

#include <QPointer>

namespace {
const QString kForm = QStringLiteral("frmMain");
const char* const kMaximizeMemory = "Tag";
} // namespace

void InstallReportPaneCommands(ReportPane& pane, frmMain& window)
{
    ReportWalkCallTable& walk = ReportWalkCalls();
    QPointer<frmMain> w(&window);
    QPointer<ReportPane> p(&pane);
    walk.StopRequested = [w] { return w && w->Lock().ReportStopRequested != 0; };
    walk.ShowReportProgress = [p](int percent) {
        if (p && p->Toolbar() && p->Toolbar()->pbrReport())
            p->Toolbar()->pbrReport()->SetValue(percent);
    };
    walk.HoldsPreview = [] { return ReportHoldsPreview(); };
    CommandBars* bars = pane.Host();
    if (!bars)
        return;
    QWidget* barArea = bars->Host() ? bars->Host()->parentWidget() : nullptr;
    QObject::connect(bars, &CommandBars::Resize, &pane, [bars, barArea] { cbrReport_Resize(bars, barArea); });
    QObject::connect(bars, &CommandBars::ToolBarContextMenu, &pane, [p](CommandBar* bar, CommandBar* popup) {
        if (p && p->Toolbar())
            cbrReport_ToolBarContextMenu(bar, popup, *p->Toolbar());
    });
}

void Report_StartPreview(frmMain& window, int source) { window.Runs().StartPreview(source == 2 ? 2 : 0); }

void Report_ProcessPreview(frmMain& window) { window.ExecuteCommand(122); }

void Report_ShowHelp(const QString& topic) { MainWindowCalls().ShowHelpTopic(topic); }

void Report_Loeschen(ReportPane& pane)
{
    TrapErrors(QStringLiteral("Report_Löschen"), kForm, [&] {
        Preview().ClearReferenceLists();
        ReportView& view = pane.View();
        view.Report_LockWindows();
        try {
            RunReport().Clear();
        } catch (...) {
            // The grids draw again whatever happened to the store.
            view.Report_UnlockWindows(false);
            throw;
        }
        view.Report_UnlockWindows(false);
        if (pane.Toolbar())
            pane.Toolbar()->Disable_Report_Toolbar_und_Menu(false);
        // The comparison table is the second pane of a splitter of the pane.
        if (QWidget* table = pane.findChild<QWidget*>(QStringLiteral("lvwReportInfo"))) {
            bool inSplitter = false;
            for (Splitter2* s : pane.findChildren<Splitter2*>())
                if (s->Control2() == table) {
                    s->SetControl2Visible(false);
                    inSplitter = true;
                }
            if (!inSplitter)
                table->hide();
        }
        ReportHoldsPreview() = false;
    });
}

void Report_Maximize(ReportPane& pane, frmMain& window)
{
    TrapErrors(QStringLiteral("cbrReport_Execute"), kForm, [&] {
        Splitter2* top = window.splTop;
        Splitter2* main = window.splMain;
        if (!top || !main)
            return;
        const CommandBarControl* mark = FindControlOnBar(pane.Host(), 3, 266);
        const bool maximised = mark && mark->Checked();
        if (!maximised) {
            const QString memory = QString(top->Control1Visible() ? u'1' : u'0') + (main->Control2Visible() ? u'1' : u'0');
            main->setProperty(kMaximizeMemory, memory);
            top->SetControl1Visible(false);
            main->SetControl2Visible(false);
        } else {
            const QString memory = main->property(kMaximizeMemory).toString();
            if (memory.size() > 0 && memory[0] == u'1')
                top->SetControl1Visible(true);
            if (memory.size() > 1 && memory[1] == u'1')
                main->SetControl2Visible(true);
        }
        SetCheckedOnBars(pane.Host(), {3, 2}, 266, !maximised);
    });
}

void SaveReportToolbarExitRows(const ReportToolbar* toolbar, ExitRows& rows)
{
    if (!toolbar)
        return;
    const CommandBar* reportBar = toolbar->Bar(3);
    const bool captions = reportBar ? reportBar->ShowTextBelowIcons() : toolbar->ShowCaption();
    rows.Set(QStringLiteral("Toolbar"), QStringLiteral("ReportShowCaption"),
             captions ? QStringLiteral("1") : QStringLiteral("0"));
    rows.Set(QStringLiteral("Toolbar"), QStringLiteral("ReportIconSize"), QString::number(toolbar->IconSize()));
}
