#pragma once
// The report pane of the main window (view 2, the slot splReport): the two
// mirrored report grids of report/ReportView over the one report store
// (RunReport()), with the look the options give them. The window's report
// procedures (Init_Report_Treeviews, Report_LockWindows,
// Report_UnlockWindows) run through it; the grids show a preview's file
// information only while the report holds a preview.
#include "mainwindow/MainWindowPane.h"

#include <QWidget>

class ReportView;
class frmMain;

class ReportPane : public QWidget, public MainWindowPane {
    Q_OBJECT
public:
    explicit ReportPane(QWidget* parent = nullptr);
    ~ReportPane() override;

    QWidget* Widget() override { return this; }
    void ApplyDarkMode() override;
    void ApplyOptions(bool fromOptionsDialog) override;
    QString LayoutStateName() const override { return QStringLiteral("DoraderReport"); }
    int ShortcutBar() const override { return 2; }

    ReportView& View() const { return *m_view; }

private:
    ReportView* m_view;
};

// Puts a report pane into the window's slot; before the window loads.
void InstallReportPane(frmMain& window);
// The window's report pane; null when its slot holds none.
ReportPane* ReportPaneOf(frmMain& window);
