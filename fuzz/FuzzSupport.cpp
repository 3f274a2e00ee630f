/*
 * Sets up one process-wide environment for fuzz targets and cleans it between inputs. Initialize
 * must run first, since the folder functions read the temporary folder it creates; after that a
 * target may call WriteInput, run its reader and finish with EndInput. Set-up and write failures
 * abort the process, so that no input runs in a half-built environment.
 */
#include "FuzzSupport.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "settings/DataFolders.h"
#include "profiles/ProfileValues.h"
#include "system/MainInit.h"
#include "profiles/Placeholders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz_support {

namespace {

// Null until Initialize points it at its static folder object; DataFolder and ScratchFolder
// dereference it unchecked.
QTemporaryDir* g_data = nullptr;

// Empties the folder but keeps the folder itself, so the next WriteInput can create its file there
// without a new mkpath.
void removeFiles(const QString& folder)
{
    QDir dir(folder);
    // System also lists entries such as broken links and sockets, which Files alone would leave
    // out.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(dir.filePath(name)).removeRecursively();
}

} // namespace

void Initialize(int* argc, char*** argv, bool widgets)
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
    // Qt keeps references to argc and argv, so both must outlive this object. Being constructed
    // after data, it is destroyed before the folder is removed.
    static const std::unique_ptr<QCoreApplication> app(widgets ? new QApplication(*argc, *argv)
                                                               : new QCoreApplication(*argc, *argv));
    InitMain();
    const QString error = InitMainAll();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    QDir().mkpath(ScratchFolder());

    // The same clocks and volumes for every input, so that an input does
    // the same each time it runs.
    const QDateTime now(QDate(2024, 7, 27), QTime(12, 0, 0));
    // The lambdas hold copies of now, because they are still called after this function has
    // returned.
    SetPlaceholderClock([now] { return now; });
    SetProfileClock([now] { return now; });
    SetPlaceholderVolumeLister([] {
        return QVector<PlaceholderVolume>{{QStringLiteral("/media/anna/USB-Stick"), QStringLiteral("USB-Stick"), false},
                                          {QStringLiteral("/mnt/nas"), QStringLiteral("NAS"), true}};
    });
}

QString DataFolder() { return g_data->path(); }

QString ScratchFolder() { return g_data->path() + QStringLiteral("/scratch/"); }

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString WriteInput(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = ScratchFolder() + name;
    QFile file(path);
    // A short write counts as failure too, as the reader would otherwise be tested on other bytes
    // than the input. The file is closed on return, before the caller opens the path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

QString Utf16Le(const uint8_t* data, size_t size)
{
    // Five bytes give two code units. Nothing checks the units, so unpaired surrogates reach the
    // reader as they are.
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    qFromLittleEndian<char16_t>(data, text.size(), text.data());
    return text;
}

void EndInput()
{
    removeFiles(ScratchFolder());
    removeFiles(Paths().LogFolder);
    ErrorCount() = 0; // counted by the error handler for its reports
}

void Fail(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: failed: %s\n", file, line, condition);
    // abort() skips static destructors, so the temporary data folder stays on disk after a
    // failure.
    std::abort();
}

} // namespace fuzz_support
