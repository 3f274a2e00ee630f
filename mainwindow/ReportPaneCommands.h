#pragma once
// The report pane's commands that reach beyond the pane into the main
// window: building and processing a preview (121, 122; through the window's
// runs, so the pane never starts the preview itself), clearing the report
// (264), the report help (150), maximising the report view (266: the
// profile list and the live log hidden, and shown again as they were), and
// the pane's own wiring to the window: STOP and the progress bar of the
// report's long walks, the bar area's height and the toolbars' right-click
// entries, and the [Toolbar] rows of the exit save.
#include <QString>

class ExitRows;
class ReportPane;
class ReportToolbar;
class frmMain;

// Once the bars are built.
void InstallReportPaneCommands(ReportPane& pane, frmMain& window);

// 121: a preview of the checked profiles (source 0) or of the profiles the
// report shows (2).
void Report_StartPreview(frmMain& window, int source);
// 122: "Soll der Report abgearbeitet werden?", then the processing.
void Report_ProcessPreview(frmMain& window);
// 150.
void Report_ShowHelp(const QString& topic);
// 264: the reference lists of the preview dropped, both grids emptied, every
// report command off, the comparison table hidden, and the report holds no
// preview any more.
void Report_Loeschen(ReportPane& pane);
// 266, decided by the check mark of 266 on bar 3.
void Report_Maximize(ReportPane& pane, frmMain& window);

// [Toolbar] "ReportShowCaption" and "ReportIconSize" from the bars.
void SaveReportToolbarExitRows(const ReportToolbar* toolbar, ExitRows& rows);
