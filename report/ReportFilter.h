#pragma once
// The report filter: the user checks action codes on the bar
// 'Filteraktionen' (13 file and 8 folder buttons), and the filter walk hides
// every entry pair of the report whose action on neither side is checked,
// keeping the folders that lead to a shown entry open and shown. The walk
// changes no node but its hidden mark and expanded flag, row for row in
// both grids, and runs once over the report, last position first.
//
// The filter is off (both grids show every node, Start shows icon 34) after
// a reset and whenever a new report begins (the store is cleared: a preview,
// a copy run, clearing the report); it is on (the marks count, icon 33)
// after a walk, also one cut short by STOP. The checked buttons stay as
// they are either way. Preview processing leaves out the marked pairs only
// while the filter is on (ReportFilterInForce).
//
// The user's templates are the split buttons 5100-5199 in the drop-down
// 'Vorlagen' of bar 'Filter', each holding its 21-character selection in
// its parameter text, with a delete entry 5200-5299 of its own and, for the
// first ten, a quick button on bar 'Filtervorlagen'. They are read from
// [ReportFilter] when the bars are built and written back, renumbered from
// 0, by the window's exit save. A stored pair that is no template (empty
// name, missing or empty value, a value that is not 21 digits) is left out
// with a log line and the pairs after it still load; the list ends where
// both keys of a number are missing.
//
// Every procedure hands its errors to the central error handler; the walk
// ends with the window enabled, the grids drawing and the status text empty
// on every way out, an error included.
#include "copyrun/ReportModel.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

class CommandBar;
class CommandBarControl;
class CommandBars;
class SettingsDictionary;

// The 21 filter buttons in their order (their positions in a selection):
// 5030 to 5042 for files, 5050 to 5057 for folders. A button's icon is the
// action code it stands for.
constexpr int kReportFilterButtonCount = 21;
constexpr int ReportFilterButtonId(int position) { return position < 13 ? 5030 + position : 5037 + position; }

// The fixed selection of templates 5006-5009 and 5011; empty for other ids.
QString ReportFixedFilterSelection(int id);

// A stored selection: exactly 21 characters, each a digit.
bool IsReportFilterSelection(const QString& text);

// A template as [ReportFilter] stores it.
struct ReportFilterTemplate {
    QString Name;
    QString Selection;
};
// The templates of [ReportFilter] (bad pairs left out and logged; at most
// 100, further ones logged).
QVector<ReportFilterTemplate> ReadReportFilterTemplates(const SettingsDictionary& dic);

// Whether the filter is on for the report (RunReport()); the filter of the
// main window's report sets it.
bool ReportFilterInForce();
void SetReportFilterInForce(bool on);

class ReportFilter : private ReportChangeListener {
public:
    // The bars must hold 'Filter' (4), 'Filteraktionen' (5) and
    // 'Filtervorlagen' (6) when a procedure runs.
    ReportFilter(ReportModel& store, CommandBars* bars);
    ~ReportFilter() override;
    ReportFilter(const ReportFilter&) = delete;
    ReportFilter& operator=(const ReportFilter&) = delete;

    // ---- what the window hands over (all optional) -----------------------
    // Both grids show every node (filter off) or only the unmarked ones.
    std::function<void(bool showAll)> SetShowAll;
    // Both grids hold the same number of nodes (logs its own line if not).
    std::function<bool()> CountsEqual;
    // The information box, and the prompt for a template's name (empty:
    // cancelled); MsgBoxW and InputBoxWide unless set.
    std::function<void(const QString& text)> Inform;
    std::function<QString()> AskTemplateName;
    // The window's lock, the grids' drawing and the status text: the run
    // host's unless set. STOP, the progress and the pending events of the
    // walk are the report walks' common step (report/ReportWalk.h).
    std::function<void()> DisableControls;
    std::function<void()> EnableControls;
    std::function<void()> LockWindows;
    std::function<void()> UnlockWindows;
    std::function<void(const QString&)> StatusText;

    // ---- building ---------------------------------------------------------
    // The stored templates into the drop-down 'Vorlagen' (dark: the first
    // begins a group).
    void Init_Report_Filter(CommandBar* templates, const SettingsDictionary& dic, bool darkMode);
    void Init_Report_FilterTemplates_QuickButtons(bool enabled);

    // ---- the commands -----------------------------------------------------
    void Report_FilterStart(bool lock);
    void Report_FilterReset(bool unlock);
    bool Report_FilterLoad(int id);
    void Report_FilterSave();
    void Report_FilterDelete(int deleteId);
    void Report_FilterAuswahlAlle();
    void Report_FilterAuswahlReset();
    // A fixed template (load, reset, start) and a user template (the same
    // only when it was found).
    void Report_FilterLoadFixed(int id);
    void Report_FilterLoadSaved(int id);
    // A double click on a statistics row: only the buttons of its code stay
    // checked, and the report is filtered by them when there was one.
    void Report_FilterByStatisticsRow(qint32 code);

    // ---- state ------------------------------------------------------------
    bool InForce() const;
    // The filter off without touching the marks: show-all on, Start icon 34.
    void FilterOff();
    // The 21 checked states as "0"/"1", and applied back ("0" unchecks,
    // any other character checks).
    QString Selection() const;
    void ApplySelection(const QString& selection);
    // The rows the exit save writes to [ReportFilter] (after removing the
    // section): "FN<j>" and "F<j>" of each visible template in id order.
    QVector<QPair<QString, QString>> ExitRows() const;

private:
    void ModelReset() override;
    CommandBar* bar(int position) const;
    CommandBarControl* templateEntry(int id) const;
    void walk(const QString& fileList, const QString& folderList);
    void setStartIcon(int icon);
    void setInForce(bool on);
    void inform(const QString& text);

    ReportModel& m_store;
    CommandBars* m_bars;
    bool m_inForce = false;
};
