#pragma once
// One line of a task's run log (".v4ts", UTF-16LE, CR LF, no byte-order
// mark) read back: five or more comma-separated fields, the start and the
// end as date value x 1e10, the error count, the service flag and the
// manual flag. A line that is blank, has fewer than five fields or whose
// start, end or error count is not a number (or a moment no date value
// holds) is no record; the reports pass
// such a line over and go on with the next one.
#include <QStringView>

struct RunLogLine {
    double Start = 0; // date values
    double End = 0;
    int Errors = 0;
    bool ServiceRun = false;
    bool ManualStart = false;
};

// One line without its CR LF; false when it holds no record.
bool ParseRunLogLine(QStringView line, RunLogLine& out);
