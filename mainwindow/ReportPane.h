#pragma once
// The report pane of the main window (view 2, the slot splReport): the
// report's command bars (cbrReport, the pane's Host()) above the two
// mirrored report grids of report/ReportView over the one report store
// (RunReport()), with the look the options give them. The window's report
// procedures (Init_Report_Treeviews, Report_LockWindows,
// Report_UnlockWindows) run through it; the grids show a preview's file
// information only while the report holds a preview.
//
// Every report command, from the bars, the context menu or a key, runs
// through the one dispatch; the procedures the pane carries out are the
// action editor over the active grid's selection, the grids' own commands,
// printing, the file compare, the file tools and the filter list. A command
// whose procedure the pane does not carry out says so in the window's
// status bar. During a run the pane's bars are off (the pane's lock share).
#include "mainwindow/MainWindowPane.h"

#include <QString>
#include <QVariantList>
#include <QWidget>

#include <memory>

class CommandBar;
class MainWindowLockShare;
class ReportActionEditor;
class ReportCommandDispatch;
class ReportFilter;
class ReportGridInput;
class ReportInfoView;
class ReportToolbar;
class ReportView;
class frmMain;

class ReportPane : public QWidget, public MainWindowPane {
    Q_OBJECT
public:
    explicit ReportPane(frmMain& window);
    ~ReportPane() override;

    QWidget* Widget() override { return this; }
    void InitToolbars(CommandBarsImageManager* images) override;
    CommandBars* Host() override { return m_bars; }
    void ApplyDarkMode() override;
    void ApplyOptions(bool fromOptionsDialog) override;
    // The source grid's share of the two grids, [Form] "ReportSplitterProportion".
    void RestoreState(const SettingsDictionary& dic) override;
    void SaveExitBlockA(ExitRows& rows) override;
    void SaveExitBlockB(ExitRows& rows) override;
    QString LayoutStateName() const override { return QStringLiteral("DoraderReport"); }
    int ShortcutBar() const override { return 2; }

    ReportView& View() const { return *m_view; }
    // The file-information table below the grids.
    ReportInfoView& Info() const { return *m_info; }
    ReportToolbar* Toolbar() const { return m_toolbar.get(); }
    ReportActionEditor& Actions() const { return *m_actions; }
    ReportCommandDispatch* Dispatch() const { return m_dispatch.get(); }
    ReportFilter& Filter() const { return *m_filter; }
    // The grids' keys, double clicks, tooltips and mouse menus.
    ReportGridInput& Input() const { return *m_input; }
    // The report's steps of the window lock.
    MainWindowLockShare* LockShare() const { return m_lockShare.get(); }

    // Carries out a procedure the dispatch names; false (and the status bar
    // note) for one the pane does not carry out.
    bool Call(const QString& procedure, const QVariantList& arguments);
    // The full path of a node of a grid, as the file tools and filters take it.
    QString NodePath(int side, int handle) const;
    // The context menu of the grid's first selected entry (else its current
    // one) at the position.
    void ShowContextMenu(int side, const QPoint& globalPos);

private:
    void initFilter();

    frmMain& m_window;
    QWidget* m_barsPlace;
    ReportView* m_view;
    ReportInfoView* m_info;
    CommandBars* m_bars = nullptr;
    CommandBar* m_contextMenu = nullptr;
    std::unique_ptr<ReportToolbar> m_toolbar;
    std::unique_ptr<ReportActionEditor> m_actions;
    std::unique_ptr<ReportCommandDispatch> m_dispatch;
    std::unique_ptr<MainWindowLockShare> m_lockShare;
    std::unique_ptr<ReportFilter> m_filter;
    std::unique_ptr<ReportGridInput> m_input;
};

// Puts a report pane into the window's slot; before the window loads.
void InstallReportPane(frmMain& window);
// The window's report pane; null when its slot holds none.
ReportPane* ReportPaneOf(frmMain& window);
