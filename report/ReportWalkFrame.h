#pragma once
// The steps around a long walk over the report: the status text, then, for
// a report command, the window locked with its stop display and the grids'
// drawing off; inside a preview or run (which has locked them already) the
// walk's progress on bar 1 of the progress panel instead. The closing steps
// run on every path out of the walk, an error included, so a failing walk
// never leaves the window locked or the grids frozen.
#include <QString>

class ReportWalkFrame {
public:
    // showAction: the status text also goes to the progress panel's action
    // line (Vorgang_ShowAktionInfo).
    ReportWalkFrame(const QString& status, bool asCommand, bool showAction = true, bool showProgress = true);
    // A command: the window enabled again and the grids drawing (columns not
    // fitted); else bar 1 full.
    ~ReportWalkFrame();
    ReportWalkFrame(const ReportWalkFrame&) = delete;
    ReportWalkFrame& operator=(const ReportWalkFrame&) = delete;

private:
    bool m_asCommand;
    bool m_showProgress;
};
