#pragma once
// The error trap of the window helpers: runs a body and hands any failure to
// the central error handler under the procedure's and the module's names
// with the given values. True when the body ran through.
#include "core/ErrorHandler.h"

#include <QString>
#include <QVariantList>
#include <exception>

template <typename Body>
bool TrapErrors(const QString& procedure, const QString& module, Body&& body, const QVariantList& values = {})
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        Fehlerbehandlung(procedure, module, 0, AppErrorFromException(e, procedure), values);
    }
    return false;
}
