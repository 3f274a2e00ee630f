#pragma once
// The one handler every command of the report pane runs through
// (cbrReport_Execute): the bars' controls, the report context menu and the
// user's key bindings on the report bars. It admits a command only when
// neither the executed control nor the first control with its id is
// disabled, remembers the id, lets STOP (250) through while a run holds the
// window and nothing else, and maps each id to one action by a table: the
// action-editing commands go to the action editor, the check-mark toggles
// and the bars' own switches are done here, and every other entry names a
// procedure of the window with its arguments, which the pane carries out.
#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

class CommandBarControl;
class CommandBars;
class ReportActionEditor;
class ReportModel;
class ReportToolbar;

// One row of the table: the ids it covers and the procedure with the
// arguments it is called with.
struct ReportCommandEntry {
    int First = 0;
    int Last = 0;
    QString Procedure;
    QVariantList Arguments;
};
const std::vector<ReportCommandEntry>& ReportCommandTable();
// The row of an id; nullptr for an id the table does not name.
const ReportCommandEntry* FindReportCommand(int id);

class ReportCommandDispatch {
public:
    ReportCommandDispatch(CommandBars* bars, ReportModel& model) : m_bars(bars), m_model(model) {}

    // The busy flag of the window: a run, preview or long report walk.
    std::function<bool()> WindowLocked;
    // Carries out a procedure of the table (name, arguments; for 200-207
    // and 216 only while no action editor is attached).
    std::function<void(const QString& procedure, const QVariantList& arguments)> Call;
    ReportActionEditor* Actions = nullptr;
    ReportToolbar* Toolbar = nullptr;

    int LastReportCommandId = 0;
    bool ReportStopRequest = false;

    void cbrReport_Execute(int id, CommandBarControl* control);

private:
    void run(int id, CommandBarControl* control);
    CommandBars* m_bars;
    ReportModel& m_model;
};
