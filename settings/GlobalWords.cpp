#include "settings/GlobalWords.h"
#include "settings/Translate.h"

QStringList& SizeUnitNames()
{
    static QStringList words;
    return words;
}

void Init_GlobalWords()
{
    SizeUnitNames() = {TL(3887, QStringLiteral("Bytes")), TL(3888, QStringLiteral("KB")),
                       TL(3889, QStringLiteral("MB")),    TL(3890, QStringLiteral("GB")),
                       TL(3891, QStringLiteral("TB")),    TL(1198, QStringLiteral("Automatisch"))};
}
