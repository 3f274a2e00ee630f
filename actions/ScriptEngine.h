#pragma once
// What the script actions hand the script engine, and what comes back. The
// engine lives in a module of its own (actions/script), loaded on first use.
#include <QList>
#include <QPair>
#include <QString>

struct ScriptJob {
    QString Text;                              // the script
    QString Name;                              // the file name the errors name
    QList<QPair<QString, QString>> Variables;  // bound as globals before the script runs
    int TimeoutMs = 0;                         // above 0: interrupt the engine then
};

struct ScriptOutcome {
    bool TimedOut = false;
    bool Failed = false;   // ErrorText holds the script error
    QString ErrorText;
    bool HasExitCode = false;
    QString ExitCode;      // the text of the global ExitCode
};

// The module's entry "dorader_run_script".
using RunScriptFunction = void (*)(const ScriptJob& job, ScriptOutcome& outcome);
