#pragma once
// Starting other programs and documents, waiting for them, and the priority
// of the program's own process. Programs get their parameters split the way
// Windows programs read a command line and are started directly, never
// through a shell; a document is handed to the desktop's opener. A program
// that a wait gives up on keeps running: it is never killed.
//
// Wait results are texts: the exit code as signed decimal, "-11" (the run
// was stopped) or "-22" (time limit) from ShellAndWaitWithCountdown, "-99"
// (the run was stopped) from ShellAndWait, or a failure text naming the step
// that failed.
#include <QString>
#include <QStringList>
#include <functional>

// The process id of the started program, or 0 (the last system error says
// why).
quint32 ShellAndGetProcessIDwide(const QString& file, int windowStyle, const QString& parameters,
                                 const QString& workingFolder);

QString ShellAndWaitWithCountdown(const QString& file, int windowStyle, int limitSeconds, int closeAtLimit,
                                  bool showRunDuration, const QString& parameters, bool countdown);

// The clock of that time limit, in whole seconds: tests put one of their own
// in its place, which moves on when they say; an empty function restores the
// real clock.
void SetProgramWaitClock(std::function<qint64()> seconds);

QString ShellAndWait(const QString& file, int windowStyle, const QString& parameters);
// ShellAndWait with the arguments already apart: each element reaches the
// program as one argument, exactly as it stands.
QString ShellAndWaitArguments(const QString& file, const QStringList& arguments);

// There is no window list of other programs to walk here; always 0.
quintptr GetWindowsHandleFromProcessID(quint32 processId);

// 0 = normal, any other value = low (idle CPU and disk priority). "" when
// done or nothing had to change, else the error text.
QString SetAppThreadPriority(int mode);
