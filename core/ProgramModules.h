#pragma once
// The program's heavy parts (the web views, the script engine, the sound
// output, the libcurl transfers) live in modules of their own,
// "libdorader_<name>.so" in the folder "modules" beside the program file,
// loaded the first time one is needed:
// a run that uses none of them never maps their libraries. The folder is
// taken from the running program file itself, never from the current
// folder or the environment, so nothing outside the program steers what is
// loaded.
#include <QString>
#include <QtGlobal>

// The folder the modules are loaded from, no trailing separator.
QString ProgramModuleFolder();

// Loads the module once (it stays loaded) and resolves its function symbol.
// nullptr when the module or the function is missing; error then holds the
// loader's reason.
QFunctionPointer ProgramModuleFunction(const QString& name, const char* symbol, QString* error = nullptr);
