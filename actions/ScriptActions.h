#pragma once
// The scripts a profile runs at its start or at its end. A script is
// JavaScript, run in a fresh script engine of its own, so nothing a script
// leaves behind reaches the next one. The run's values are bound to the
// script as variables (Source1.., Destination1.., Profil, ErrorCount,
// CopyToSource, CopyToDestination), never pasted into its text. The script
// runs its statements; when it then defines a function Main, Main is
// called. What it reports is the text of its global ExitCode: empty for
// nothing, "-99" (or "-99 " and more) to stop the profile, anything else an
// error text. A time-out above 0 interrupts the engine when it runs out.
#include <QString>
#include <QtGlobal>

// Runs the script file (a full path), or the code when the file is empty.
// errorCount is the caller's count for ErrorCount. Returns the ExitCode
// text, or the text of what went wrong (an unreadable file, a script error,
// the time-out).
QString VBScript_Start(const QString& scriptFile, qint64 errorCount, const QString& code = {},
                       int timeoutMs = 0);

// The scripts of one phase whose start conditions fit. continueProfile is
// cleared when the profile must stop. False when a script reported an
// error; the caller then counts one error.
bool VBScript_Start_All(bool startPhase, int runKind, bool& continueProfile, qint64 errorCount);

// The values a script sees, by variable name: "Source1", "Destination1",
// ..., "Profil", "ErrorCount", "CopyToSource", "CopyToDestination".
QList<QPair<QString, QString>> ScriptPlaceholderValues(qint64 errorCount);
