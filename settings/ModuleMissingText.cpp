/*
 * Builds the translated message for an unavailable feature, passing feature, module and reason as
 * %1 to %3.
 */
#include "settings/ModuleMissingText.h"

#include "settings/Translate.h"

QString ModuleMissingText(const QString& feature, const QString& module, const QString& reason)
{
    return TL(8880, QStringLiteral("%1 ist nicht verfügbar: das Modul \"%2\" lässt sich nicht laden (%3)"), feature,
              module, reason);
}
