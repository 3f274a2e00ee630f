#include "system/EmailAddress.h"

bool IsValidEmail(const QString& address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at < 0 || address.lastIndexOf(QLatin1Char('@')) != at)
        return false;
    if (address.contains(QLatin1String("@.")) || address.contains(QLatin1String(".@")))
        return false;
    // The domain part is looked at from the second character after the "@"
    // on, so a one-letter first label needs no point of its own.
    const QString domain = address.mid(at + 2);
    if (!domain.contains(QLatin1Char('.')) || domain.contains(QLatin1String("..")))
        return false;
    if (address.contains(QLatin1Char(' ')))
        return false;
    return !address.endsWith(QLatin1Char('.'));
}
