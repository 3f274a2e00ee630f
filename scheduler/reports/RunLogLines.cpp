#include "scheduler/reports/RunLogLines.h"
#include "copyrun/StoredNumbers.h"

#include <climits>

bool ParseRunLogLine(QStringView line, RunLogLine& out)
{
    const QStringView text = line.trimmed();
    if (text.isEmpty())
        return false;
    // The first five fields; the reports read a line in their thousands, so
    // the fields are found without making a list.
    QStringView fields[5];
    qsizetype from = 0;
    for (int k = 0; k < 5; ++k) {
        if (from > text.size())
            return false;
        const qsizetype comma = k < 4 ? text.indexOf(u',', from) : -1;
        if (k < 4 && comma < 0)
            return false;
        qsizetype to = comma < 0 ? text.size() : comma;
        if (k == 4) {
            const qsizetype next = text.indexOf(u',', from);
            if (next >= 0)
                to = next;
        }
        fields[k] = text.sliced(from, to - from);
        from = to + 1;
    }
    RunLogLine r;
    if (!ParseStoredE10Time(fields[0].trimmed(), r.Start) || !ParseStoredE10Time(fields[1].trimmed(), r.End))
        return false;
    qint64 errors = 0;
    if (!ParseStoredInteger(fields[2].trimmed(), errors) || errors < INT_MIN || errors > INT_MAX)
        return false;
    r.Errors = int(errors);
    r.ServiceRun = fields[3].trimmed() == u"1";
    r.ManualStart = fields[4].trimmed() == u"1";
    out = r;
    return true;
}
