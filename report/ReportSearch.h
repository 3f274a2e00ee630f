#pragma once
// The report search of bar 'Suche': the text of its box (280) is looked for
// in the "name" cells of the report, from next to the current node towards
// the end (282) or the start (281), and the hit becomes the current and only
// selected node of both grids, opened to be seen. The two grids are one tree
// of node pairs, so the source names are searched and the hit is the same
// position in both. The three options 14 (respect case), 15 (whole name) and
// 16 (go on from the top at the end; forwards only) are their check marks at
// the moment of the search, and the window writes them to [Search] at exit.
// A search without a hit changes nothing and says nothing.
//
// A node the filter hides is not shown in a grid, so it cannot become the
// current node there: the search passes over it.
#include <QPair>
#include <QString>
#include <QStringView>
#include <QVector>

#include <functional>

class CommandBar;
class CommandBars;
class ReportModel;
class ReportView;

struct ReportSearchOptions {
    bool RespectCase = false; // 14
    bool WholeName = false;   // 15
    bool Continue = false;    // 16
};

// Whether a name matches the search text under the options.
bool ReportSearchMatches(QStringView name, const QString& text, const ReportSearchOptions& options);

// The position of the next hit, or -1. start: the position of the start
// node, -1 when the search starts at the top (no current, no selected node).
// Only positions the predicate accepts count (all when it is empty).
int ReportSearchFind(const ReportModel& store, const QString& text, const ReportSearchOptions& options, bool forward,
                     int start, const std::function<bool(int handle)>& searchable = {});

// The check marks of 14 to 16 on the bar 'Suche' (the seventh).
ReportSearchOptions ReportSearchOptionsOf(CommandBars* bars);
// The rows the exit save writes to [Search].
QVector<QPair<QString, QString>> ReportSearchExitRows(CommandBars* bars);

// The search of 281 (forward false) and 282 (true) over the view's grids.
void Report_StartSearch(ReportView& view, CommandBars* bars, bool forward);
// Enter in the search box searches forwards; other keys are the bars'.
void cbrReport_CommandBarKeyDown(ReportView& view, CommandBars* bars, CommandBar* bar, int keyCode);
