#pragma once
// The body of an error report: what failed, where, and the facts about the
// program, the machine and the process that a support person needs.
#include "settings/AppError.h"
#include <QString>

QString GetErrorReport(const QString& procedure, const QString& module, int line, const AppError& error);
