#include "scheduler/reports/RunLogLines.h"
#include "core/DateValue.h"
#include "filesystem/TextFile.h"

#include <cmath>

namespace {

// A stored point in time: an optional sign and decimal digits (the form the
// scheduler writes), or a decimal number with a point or an exponent (an
// older writer's text). The value must name a date the format holds.
bool readMoment(QStringView field, double* value)
{
    if (field.isEmpty() || field.size() > 40)
        return false;
    bool ok = false;
    const double v = field.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    const double date = v / 1e10;
    if (!IsDateValueInRange(date))
        return false;
    *value = date;
    return true;
}

bool readFlag(QStringView field, bool* on)
{
    bool ok = false;
    const int v = field.trimmed().toInt(&ok);
    if (!ok)
        return false;
    *on = v == 1;
    return true;
}

} // namespace

RunLogLineKind ParseRunLogLine(QStringView line, TaskRunLine* record)
{
    QStringView fields[5];
    qsizetype from = 0;
    for (int i = 0; i < 5; ++i) {
        const qsizetype comma = line.indexOf(u',', from);
        if (i < 4) {
            if (comma < 0)
                return RunLogLineKind::Short;
            fields[i] = line.mid(from, comma - from);
            from = comma + 1;
        } else {
            fields[i] = comma < 0 ? line.mid(from) : line.mid(from, comma - from);
        }
    }
    TaskRunLine r;
    bool ok = false;
    if (!readMoment(fields[0], &r.Start) || !readMoment(fields[1], &r.End))
        return RunLogLineKind::Bad;
    r.ErrorCount = fields[2].trimmed().toLongLong(&ok);
    if (!ok || !readFlag(fields[3], &r.ServiceRun) || !readFlag(fields[4], &r.ManualStart))
        return RunLogLineKind::Bad;
    r.StartText = fields[0];
    r.ErrorText = fields[2];
    *record = r;
    return RunLogLineKind::Record;
}

QStringList SplitRunLogText(const QString& text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

QString TaskFileBase(const QString& taskFileName) { return taskFileName.chopped(qMin<qsizetype>(4, taskFileName.size())); }

QString TaskRunLogPath(const QString& taskFolder, const QString& taskFileName)
{
    return taskFolder + TaskFileBase(taskFileName) + QStringLiteral(".v4ts");
}

bool ReadRunLogLines(const QString& path, QStringList* lines)
{
    QString text;
    if (!XGetFileContentW(path, text)) {
        *lines = QStringList{QString()};
        return false;
    }
    *lines = SplitRunLogText(text);
    return true;
}
