/*
 * Works out which leading lines of a run log are old and has the shared trimmer drop them.
 * RunLogFirstKeptLine finds the cut by searching back for the newest old record, and
 * TrimTaskRunLog supplies that index to TrimLogLines from inside a callback. A log whose last line
 * is old is not cut here but reported as AllOld.
 */
#include "scheduler/reports/RunLogTrim.h"
#include "filesystem/LogTrim.h"
#include "scheduler/reports/RunLogLines.h"

#include <cmath>

namespace {

// 1 old record, 0 a record that is not old, -1 no record.
int oldness(const QString& line, qint64 cutoffDay)
{
    TaskRunLine r;
    if (ParseRunLogLine(line, &r) != RunLogLineKind::Record)
        return -1;
    return qint64(std::floor(r.Start)) < cutoffDay ? 1 : 0;
}

} // namespace

qsizetype RunLogFirstKeptLine(const QStringList& lines, qint64 cutoffDay)
{
    const qsizetype h = lines.size() - 1;
    if (h < 0)
        return 0;
    qsizetype s = h;
    if (h >= 1000) {
        const qsizetype probes[] = {qsizetype(0.2 * double(h)), qsizetype(0.4 * double(h)), qsizetype(0.6 * double(h)),
                                    qsizetype(0.8 * double(h)), h};
        for (const qsizetype p : probes) {
            if (oldness(lines.at(p), cutoffDay) == 0) {
                s = p;
                break;
            }
        }
    }
    for (qsizetype i = s; i >= 0; --i)
        if (oldness(lines.at(i), cutoffDay) == 1)
            return i + 1;
    return 0;
}

RunLogTrimOutcome TrimTaskRunLog(const QString& path, qint64 cutoffDay, QString* message)
{
    bool allOld = false;
    qsizetype dropped = 0;
    const QString error = TrimLogLines(
        path,
        [&](const QStringList& read) -> qsizetype {
            // The lines as the reports split them: a blank last line is the
            // end of the file, not a line of its own.
            QStringList lines = read;
            // A blank last line left in would keep the AllOld test below from matching.
            while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
                lines.removeLast();
            const qsizetype keep = RunLogFirstKeptLine(lines, cutoffDay);
            if (keep > 0 && keep == lines.size()) {
                allOld = true;
                return 0;
            }
            return keep;
        },
        &dropped);
    if (!error.isEmpty()) {
        if (message)
            *message = error;
        return RunLogTrimOutcome::Failed;
    }
    if (allOld)
        return RunLogTrimOutcome::AllOld;
    return dropped > 0 ? RunLogTrimOutcome::Trimmed : RunLogTrimOutcome::NothingOld;
}
