#pragma once
// Splits a single parameter string into arguments the way Windows programs
// read their command line: blanks separate, double quotes group, a backslash
// run before a quote halves and may escape it, and "" inside quotes is a quote.
#include <QString>
#include <QStringList>

QStringList SplitWindowsCommandLine(const QString& line);
