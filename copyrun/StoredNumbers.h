#pragma once
// Numbers as the run's own files store them: decimal, in the invariant form,
// never grouped. Reading also takes "," as the decimal sign, which files
// written under another locale may hold.
#include <QString>
#include <QtGlobal>

// An optional "-" and the digits 0-9 only; false for anything else.
bool ParseStoredInteger(const QString& text, qint64& value);
// A finite decimal number ("." or "," as the decimal sign, an exponent
// allowed); false for anything else.
bool ParseStoredDecimal(const QString& text, double& value);
