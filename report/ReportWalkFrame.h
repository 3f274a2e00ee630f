#pragma once
// The steps around a long walk over the report: the status text, then, for
// a report command, the window locked with its stop display, the report's
// progress bar at 0 and the grids' drawing off; inside a preview or run
// (which has locked them already) the walk's progress on bar 1 of the
// progress panel instead, from 0. The closing steps run on every path out of
// the walk, an error included (one in the opening steps too), so a failing
// walk never leaves the window locked or the grids frozen.
#include <QString>

class ReportWalkFrame {
public:
    // showAction: the status text also goes to the progress panel's action
    // line (Vorgang_ShowAktionInfo). showProgress: the walk shows its
    // progress (bar 1 inside a run, the report's bar for a command).
    // fitColumns: a command fits the grids' columns when it gives them back.
    ReportWalkFrame(const QString& status, bool asCommand, bool showAction = true, bool showProgress = true,
                    bool fitColumns = false);
    // A walk that leaves the status text as it is.
    explicit ReportWalkFrame(bool asCommand, bool fitColumns = false);
    // A command: the window enabled again and the grids drawing; else bar 1
    // full.
    ~ReportWalkFrame();
    ReportWalkFrame(const ReportWalkFrame&) = delete;
    ReportWalkFrame& operator=(const ReportWalkFrame&) = delete;

private:
    void begin();
    void end();

    bool m_asCommand;
    bool m_showProgress;
    bool m_fit;
    bool m_begun = false;
};
