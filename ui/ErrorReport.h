#pragma once
// The body of an error report: what failed, where, and the facts about the
// program, the machine and the process that a support person needs, one
// "Label: value" line each, CR LF between lines. Building it writes and shows
// nothing. Passwords given on the command line never appear in it.
#include "core/AppError.h"
#include <QString>
#include <QStringList>

QString GetErrorReport(const QString& procedure, const QString& module, int line, const AppError& error);

// The command-line arguments with the value of every "-ServicePW=" (in any
// case) replaced by "*****": a quoted value up to its closing quote, even
// when that lies in a later argument, an unquoted one to the end of its
// argument; an unclosed quote hides everything after it.
QStringList MaskCommandLinePasswords(QStringList arguments);

// The screen's colour depth as text: 1 "Monchrom", 4 "16", 8 "256",
// 16 "HighColor (65536)", 24 and 32 "TrueColor (4294967296)", else "UNKNOWN".
QString ScreenColorDepthText(int bitsPerPixel);
