/*
 * Finds modules relative to the running executable and resolves functions in them, keeping one
 * library handle per name in a map that all threads share under a lock.
 */
#include "core/ProgramModules.h"

#include <QFileInfo>
#include <QLibrary>
#include <QMap>
#include <mutex>

QString ProgramModuleFolder()
{
    // The kernel's link to the running file; neither argv[0] nor a path
    // variable can point it elsewhere.
    const QFileInfo exe(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    return exe.absolutePath() + QStringLiteral("/modules");
}

QFunctionPointer ProgramModuleFunction(const QString& name, const char* symbol, QString* error)
{
    static std::mutex mutex;
    static QMap<QString, QLibrary*> loaded;
    std::lock_guard<std::mutex> lock(mutex);
    QLibrary*& library = loaded[name];
    // A failed load keeps its handle too, so later calls for that name do not try again and only
    // report the error text.
    if (!library) {
        library = new QLibrary(ProgramModuleFolder() + QStringLiteral("/libdorader_") + name + QStringLiteral(".so"));
        library->load();
    }
    QFunctionPointer function = library->isLoaded() ? library->resolve(symbol) : nullptr;
    if (!function && error)
        *error = library->errorString();
    return function;
}
