#pragma once
// The central error handler. Every procedure's error trap hands its failure
// here with its own name, its module, the statement it was at and the values it
// held. The handler never raises to its caller: it logs the report, counts the
// error and, depending on the run mode, shows the report, mails it or ends
// the program.
#include "settings/AppError.h"
#include <QString>
#include <QVariantList>

void Fehlerbehandlung(const QString& procedure, const QString& module, int line,
                      const AppError& error, const QVariantList& values = {});

// Convenience for catch blocks around foreign exceptions.
AppError AppErrorFromException(const std::exception& e, const QString& source);

// Tests and the headless run modes can replace what happens after the report
// was logged (the dialog, the e-mail, the end of the program).
using ErrorPresenter = void (*)(const QString& report, const AppError& error);
void SetErrorPresenter(ErrorPresenter presenter);
