#include "copyrun/StoredNumbers.h"
#include "core/DateValue.h"

#include <cmath>

namespace {

// The value of a text of at most 18 decimal digits, with an optional leading
// "-": what the locale-aware conversion gives, without its cost (lists hold
// millions of such numbers). False for any other text.
bool plainInteger(QStringView text, qint64& value)
{
    const bool negative = !text.isEmpty() && text[0] == u'-';
    const qsizetype digits = text.size() - (negative ? 1 : 0);
    if (digits < 1 || digits > 18)
        return false;
    qint64 v = 0;
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    value = negative ? -v : v;
    return true;
}

} // namespace

bool ParseStoredInteger(QStringView text, qint64& value)
{
    if (text.isEmpty() || text.size() > 19)
        return false;
    if (plainInteger(text, value))
        return true;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!(text[i] >= u'0' && text[i] <= u'9') && !(i == 0 && text[i] == u'-' && text.size() > 1))
            return false;
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

bool ParseStoredDecimal(QStringView text, double& value)
{
    if (text.isEmpty() || text.trimmed().size() != text.size())
        return false;
    QString t = text.toString();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ParseStoredE10Time(QStringView text, double& dateValue)
{
    double e10 = 0;
    // Whole numbers, as the program writes them, exactly as a double holds
    // them (up to 15 digits); anything else the general way.
    qint64 whole = 0;
    if (text.size() <= 16 && plainInteger(text, whole) && whole > -1000000000000000LL && whole < 1000000000000000LL
        && !(whole == 0 && text.startsWith(u'-')))
        e10 = double(whole);
    else if (!ParseStoredDecimal(text, e10))
        return false;
    // A time beyond what a date value holds is a damaged one.
    if (!IsDateValueInRange(e10 / 1e10))
        return false;
    dateValue = e10 / 1e10;
    return true;
}
