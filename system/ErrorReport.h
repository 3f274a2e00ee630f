#pragma once
// The body of an error report: what failed, where, and the facts about the
// program, the machine and the process that a support person needs, one
// "Label: value" line each, CR LF between lines. Building it writes and shows
// nothing. Passwords given on the command line never appear in it.
#include "core/AppError.h"
#include <QString>
#include <QStringList>
#include <functional>

QString GetErrorReport(const QString& procedure, const QString& module, int line, const AppError& error);

// The command-line arguments with the value of every "-ServicePW=" (in any
// case) replaced by "*****": a quoted value up to its closing quote, even
// when that lies in a later argument, an unquoted one to the end of its
// argument; an unclosed quote hides everything after it.
QStringList MaskCommandLinePasswords(QStringList arguments);

// The screen's colour depth as text: 1 "Monchrom", 4 "16", 8 "256",
// 16 "HighColor (65536)", 24 and 32 "TrueColor (4294967296)", else "UNKNOWN".
QString ScreenColorDepthText(int bitsPerPixel);

// What the report takes of the window side: the primary screen as
// "<width>x<height>x<depth text>" (its "Screen:" line) and the names of the
// program's windows. The program installs them at its start; without them the
// screen is "0x0x" with the depth text of 0 and no window is named.
struct ErrorReportWindows {
    std::function<QString()> ScreenText;
    std::function<QStringList()> WindowNames;
};
void SetErrorReportWindows(ErrorReportWindows windows);
bool ErrorReportWindowsInstalled();
