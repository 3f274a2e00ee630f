#include "FuzzSupport.h"
#include "app/ProgramPaths.h"
#include "settings/MainInit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>

namespace fuzz_support {

namespace {

QTemporaryDir* g_data = nullptr;

void removeFiles(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(dir.filePath(name)).removeRecursively();
}

} // namespace

void Initialize(int* argc, char*** argv)
{
    // The data folder lives as long as the process; libFuzzer ends with exit(),
    // so its destructor removes the folder after a normal run.
    static QTemporaryDir data(QDir::tempPath() + QStringLiteral("/dorader-fuzz-XXXXXX"));
    if (!data.isValid()) {
        std::fprintf(stderr, "no temporary folder for the data folder\n");
        std::abort();
    }
    g_data = &data;
    qputenv("DORADER_DATA", data.path().toUtf8());
    static QCoreApplication app(*argc, *argv);
    InitMain();
    const QString error = InitMainAll();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    QDir().mkpath(ScratchFolder());
}

QString DataFolder() { return g_data->path(); }

QString ScratchFolder() { return g_data->path() + QStringLiteral("/scratch/"); }

QString WriteInput(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = ScratchFolder() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

QString Utf16Le(const uint8_t* data, size_t size)
{
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    qFromLittleEndian<char16_t>(data, text.size(), text.data());
    return text;
}

void EndInput()
{
    removeFiles(ScratchFolder());
    removeFiles(Paths().LogFolder);
}

void Fail(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: failed: %s\n", file, line, condition);
    std::abort();
}

} // namespace fuzz_support
