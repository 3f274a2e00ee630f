// A data backup archive: any byte string as the archive of the data import,
// with every group chosen, restored into the data folder. Beyond not
// crashing: nothing appears outside the data folder, every file the import
// made or changed lies in the folder of a group (the options group's files
// at the top of the data folder), and no staging folder is left behind.
// After each input the data folder is put back as it was.
#include "FuzzSupport.h"
#include "backup/ZipReader.h"
#include "core/ProgramPaths.h"
#include "tools/importexport/DataBackupArchive.h"
#include "tools/importexport/DataImport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace {

// A folder of this process's own around the data folder, so that whatever
// lands beside the data folder was put there by the import.
struct OwnTemporaryFolder {
    QByteArray Path;
    OwnTemporaryFolder()
    {
        Path = QFile::encodeName(QDir::tempPath() + QStringLiteral("/dorader-fuzz-import-XXXXXX"));
        if (!::mkdtemp(Path.data()))
            fuzz_support::Fail("mkdtemp", __FILE__, __LINE__);
        qputenv("TMPDIR", Path);
    }
    ~OwnTemporaryFolder() { ::rmdir(Path.constData()); }
};

// The files below the folder (relative paths) with their contents, and its
// folders with an empty value marked by a trailing "/". Links not followed.
QHash<QString, QByteArray> snapshot(const QString& folder, const QString& leaveOut = {})
{
    QHash<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        it.next();
        const QString path = base.relativeFilePath(it.filePath());
        if (!leaveOut.isEmpty() && (path == leaveOut || path.startsWith(leaveOut + u'/')))
            continue;
        if (it.fileInfo().isDir() && !it.fileInfo().isSymLink()) {
            tree.insert(path + u'/', {});
        } else {
            QFile file(it.filePath());
            tree.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
        }
    }
    return tree;
}

bool inGroupFolder(const QString& path)
{
    if (!path.contains(u'/'))
        return OptionsGroupFiles().contains(path, Qt::CaseInsensitive);
    for (const char* folder : {"Log/", "Task/", "profile/", "Scripts/", "Archive/"})
        if (path.startsWith(QLatin1String(folder)))
            return true;
    return false;
}

// Puts the data folder back: what the import made is removed, what it
// changed written again.
void restore(const QString& folder, const QHash<QString, QByteArray>& before, const QHash<QString, QByteArray>& after)
{
    QStringList gone;
    for (auto it = after.begin(); it != after.end(); ++it) {
        const auto old = before.find(it.key());
        if (old == before.end())
            gone << it.key();
        else if (*old != *it) {
            QFile file(folder + u'/' + it.key());
            FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(*old) == old->size());
        }
    }
    // Deepest first, so that folders are empty when their turn comes.
    std::sort(gone.begin(), gone.end(), [](const QString& a, const QString& b) { return a > b; });
    for (const QString& path : std::as_const(gone)) {
        if (path.endsWith(u'/'))
            QDir(folder).rmdir(path);
        else
            QFile::remove(folder + u'/' + path);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static OwnTemporaryFolder around;
    fuzz_support::Initialize(argc, argv);
    // A link in the data folder to a folder beside it: nothing may be
    // written through it.
    const QString data = QDir(Paths().DataFolder).absolutePath();
    const QString planted = QDir(data + QStringLiteral("/..")).absoluteFilePath(QStringLiteral("planted"));
    QDir().mkpath(planted);
    QDir().mkpath(data + QStringLiteral("/profile"));
    QFile::link(planted, data + QStringLiteral("/profile/sub2"));
    // Entries of methods libzip cannot decode are refused, not handed to a
    // program of this machine.
    ZipReader::SevenZipProgram() = fuzz_support::DataFolder() + QStringLiteral("/no-such-7z");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString dataFolder = QDir(Paths().DataFolder).absolutePath();
    const QString archive = fuzz_support::WriteInput(QStringLiteral("backup.zip"), data, size);
    const QString outside = QDir(dataFolder + QStringLiteral("/..")).absolutePath();
    const QString dataName = QDir(dataFolder).dirName();
    const QHash<QString, QByteArray> outsideBefore = snapshot(outside, dataName);
    const QHash<QString, QByteArray> before = snapshot(dataFolder, QStringLiteral("scratch"));

    DataImport import;
    import.Choice.Options = import.Choice.Logs = import.Choice.Profiles = import.Choice.ProfileLogs = true;
    import.Choice.Tasks = import.Choice.TaskLogs = import.Choice.Scripts = import.Choice.Archive = true;
    import.ArchivePath = archive;
    import.Run();

    FUZZ_CHECK(snapshot(outside, dataName) == outsideBefore);
    const QHash<QString, QByteArray> after = snapshot(dataFolder, QStringLiteral("scratch"));
    for (auto it = after.begin(); it != after.end(); ++it) {
        const auto old = before.find(it.key());
        if (old != before.end() && *old == *it)
            continue;
        if (it.key().startsWith(QStringLiteral("Log/")) && !it.key().endsWith(u'/'))
            continue; // the logs the import writes as it goes
        FUZZ_CHECK(!it.key().startsWith(QStringLiteral("temp/")));
        FUZZ_CHECK(inGroupFolder(it.key()));
    }
    restore(dataFolder, before, after);
    fuzz_support::EndInput();
    return 0;
}
