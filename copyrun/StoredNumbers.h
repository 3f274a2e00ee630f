#pragma once
// Numbers as the run's own files store them: decimal, in the invariant form,
// never grouped. Reading also takes "," as the decimal sign, which files
// written under another locale may hold.
#include <QString>
#include <QStringView>
#include <QtGlobal>

// An optional "-" and the digits 0-9 only; false for anything else.
bool ParseStoredInteger(QStringView text, qint64& value);
// A finite decimal number ("." or "," as the decimal sign, an exponent
// allowed); false for anything else.
bool ParseStoredDecimal(QStringView text, double& value);
// A moment as the run's files store it: its date value times 10^10, an
// integer as written here or a decimal number as other writers may have
// left it; false for anything else, a moment outside the range of date
// values (system/DateValue.h) included.
bool ParseStoredE10Time(QStringView text, double& dateValue);
