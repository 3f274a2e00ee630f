#include "scheduler/reports/RunLogLines.h"
#include "core/DateValue.h"
#include "filesystem/TextFile.h"

#include <cmath>

namespace {

// A stored point in time: an optional sign and decimal digits (the form the
// scheduler writes), or a decimal number with a point or an exponent (an
// older writer's text). The value must name a date the format holds.
// Decimal digits only (at most 18, so the value fits); false otherwise.
bool plainDigits(QStringView field, qint64* value)
{
    if (field.isEmpty() || field.size() > 18)
        return false;
    qint64 v = 0;
    for (const QChar ch : field) {
        const char16_t u = ch.unicode();
        if (u < u'0' || u > u'9')
            return false;
        v = v * 10 + (u - u'0');
    }
    *value = v;
    return true;
}

bool readMoment(QStringView field, double* value)
{
    if (field.isEmpty() || field.size() > 40)
        return false;
    qint64 digits = 0;
    if (plainDigits(field, &digits)) {
        // The writer's form: the whole number of date value x 1e10.
        *value = DateValueFromE10(digits);
        return IsDateValueInRange(*value);
    }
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
    if (field.size() == 1 && field[0] >= u'0' && field[0] <= u'9') {
        *on = field[0] == u'1';
        return true;
    }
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
    // The fields are short: a plain scan for the commas beats a search call
    // per field.
    QStringView fields[5];
    const char16_t* const text = line.utf16();
    const qsizetype size = line.size();
    qsizetype from = 0;
    for (int i = 0; i < 5; ++i) {
        qsizetype comma = from;
        while (comma < size && text[comma] != u',')
            ++comma;
        if (i < 4 && comma >= size)
            return RunLogLineKind::Short;
        fields[i] = line.mid(from, comma - from);
        from = comma + 1;
    }
    TaskRunLine r;
    bool ok = false;
    if (!readMoment(fields[0], &r.Start) || !readMoment(fields[1], &r.End))
        return RunLogLineKind::Bad;
    if (plainDigits(fields[2], &r.ErrorCount))
        ok = true;
    else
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
