#include "scheduler/reports/RunLogLines.h"
#include "core/DateValue.h"

#include <QList>

namespace {

bool readE10(QStringView field, double& value)
{
    bool ok = false;
    const qint64 whole = field.toLongLong(&ok);
    if (ok) {
        value = DateValueFromE10(whole);
        return true;
    }
    // At most 15 significant digits: an early date may be written with an
    // exponent or a fraction.
    const double d = field.toDouble(&ok);
    if (!ok || !qIsFinite(d))
        return false;
    value = d / 1e10;
    return true;
}

} // namespace

bool ParseRunLogLine(QStringView line, RunLogLine& out)
{
    const QStringView text = line.trimmed();
    if (text.isEmpty())
        return false;
    const QList<QStringView> fields = text.split(u',');
    if (fields.size() < 5)
        return false;
    RunLogLine r;
    if (!readE10(fields[0].trimmed(), r.Start) || !readE10(fields[1].trimmed(), r.End))
        return false;
    bool ok = false;
    r.Errors = fields[2].trimmed().toInt(&ok);
    if (!ok)
        return false;
    r.ServiceRun = fields[3].trimmed() == u"1";
    r.ManualStart = fields[4].trimmed() == u"1";
    out = r;
    return true;
}
