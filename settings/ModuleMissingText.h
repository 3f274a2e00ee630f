#pragma once
// The text that tells the user a part of the program is not there because
// its module (core/ProgramModules.h) could not be loaded.
#include <QString>

// feature: what is missing, as a sentence start ("Die Tonausgabe").
QString ModuleMissingText(const QString& feature, const QString& module, const QString& reason);
