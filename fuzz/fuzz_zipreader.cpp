// A ZIP archive: any byte string as "in.zip", listed, opened, tested and
// extracted the ways the ZIP manager extracts (with the entries' folders,
// all into one folder, keeping existing files). The extraction folder holds
// a symbolic link to a folder beside it before the first extraction. Beyond
// not crashing: no extraction writes anything outside its folder, nothing
// reaches the linked folder, no symbolic link appears, and Open() agrees with
// the quick listing on the entries' names.
#include "FuzzSupport.h"
#include "backup/ZipReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    // Entries of methods libzip cannot decode are skipped, not handed to a
    // program of this machine.
    ZipReader::SevenZipProgram() = fuzz_support::DataFolder() + QStringLiteral("/no-such-7z");
    return 0;
}

namespace {

// Every path below the folder (relative, "/" between parts), links not
// followed.
QSet<QString> treeOf(const QString& folder)
{
    QSet<QString> paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        it.next();
        paths.insert(base.relativeFilePath(it.filePath()));
    }
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString scratch = fuzz_support::ScratchFolder();
    const QString archive = fuzz_support::WriteInput(QStringLiteral("in.zip"), data, size);
    QDir().mkpath(scratch + QStringLiteral("outside"));
    QDir().mkpath(scratch + QStringLiteral("paths"));
    QDir().mkpath(scratch + QStringLiteral("flat"));
    FUZZ_CHECK(QFile::link(QStringLiteral("../outside"), scratch + QStringLiteral("paths/link")));
    const QSet<QString> before = treeOf(scratch);

    QVector<ZipEntryInfo> listed;
    const int listedResult = ZipReader::ListEntries(archive, listed);
    ZipReader reader;
    if (reader.Open(archive) == ZipReadResult::Success) {
        FUZZ_CHECK(listedResult == ZipReadResult::Success);
        FUZZ_CHECK(listed.size() == reader.Entries().size());
        for (int i = 0; i < listed.size(); ++i)
            FUZZ_CHECK(listed[i].RawName == reader.Entries()[i].RawName);
        reader.SkipUnreadableEntries = true;
        reader.TestAll();
        reader.ExtractAll(scratch + QStringLiteral("paths"), true, false);
        reader.ExtractAll(scratch + QStringLiteral("paths"), true, true);
        reader.ExtractAll(scratch + QStringLiteral("flat"), false, false);
        reader.Close();
    }

    // Only the two extraction folders may have gained anything, and no link.
    for (const QString& path : treeOf(scratch)) {
        if (before.contains(path))
            continue;
        FUZZ_CHECK(path.startsWith(QStringLiteral("paths/")) || path.startsWith(QStringLiteral("flat/")));
        FUZZ_CHECK(!QFileInfo(scratch + path).isSymLink());
    }
    FUZZ_CHECK(QDir(scratch + QStringLiteral("outside")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    fuzz_support::EndInput();
    return 0;
}
