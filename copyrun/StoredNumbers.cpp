#include "copyrun/StoredNumbers.h"
#include "core/DateValue.h"

#include <cmath>

bool ParseStoredInteger(const QString& text, qint64& value)
{
    if (text.isEmpty() || text.size() > 19)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!(text[i] >= u'0' && text[i] <= u'9') && !(i == 0 && text[i] == u'-' && text.size() > 1))
            return false;
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

bool ParseStoredDecimal(const QString& text, double& value)
{
    if (text.isEmpty() || text.trimmed().size() != text.size())
        return false;
    QString t = text;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ParseStoredE10Time(const QString& text, double& dateValue)
{
    double e10 = 0;
    if (!ParseStoredDecimal(text, e10))
        return false;
    // A time beyond what a date value holds is a damaged one.
    if (!IsDateValueInRange(e10 / 1e10))
        return false;
    dateValue = e10 / 1e10;
    return true;
}
