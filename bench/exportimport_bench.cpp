// The data export and the data restore over a profile folder of 20,000
// files (a ../shared/bench/make-tree.py tree below the profile folder, every
// file given a profile ending), each against the standard tool in the same
// run: the export (all groups written, the archive read back, renamed into
// place) against `zip -r -9 -q` of the same files, and the whole restore
// (the archive checked, staged, verified and swapped in) into an empty data
// folder against `unzip -q -o` into an empty folder. It prints both ratios
// (aims: 1.3 and 2) and the peak resident memory (aim: under 100 MB).
//
//   bench_exportimport_bench [--files=N] [--tree=path/to/make-tree.py]
#include "BenchProgram.h"
#include "ResidentMemory.h"
#include "tools/importexport/DataExport.h"
#include "tools/importexport/DataImport.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QString argument(int argc, char** argv, const char* name, const QString& fallback)
{
    const QByteArray prefix = QByteArray("--") + name + '=';
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith(prefix))
            return QString::fromLocal8Bit(argv[i] + prefix.size());
    return fallback;
}

double seconds(const std::function<bool()>& step)
{
    QElapsedTimer t;
    t.start();
    if (!step()) {
        std::fprintf(stderr, "a step failed\n");
        std::exit(1);
    }
    return double(t.nsecsElapsed()) / 1e9;
}

bool tool(const QString& program, const QStringList& args, const QString& folder = {})
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv, quiet);
    const int files = argument(argc, argv, "files", QStringLiteral("20000")).toInt();
    const QString maker = argument(argc, argv, "tree", QStringLiteral(DORADER_SHARED_BENCH "/make-tree.py"));
    const QString profiles = Paths().ProfileFolder + QStringLiteral("tree");
    if (!tool(QStringLiteral("python3"), {maker, profiles, QStringLiteral("--files"), QString::number(files),
                                          QStringLiteral("--mean-size"), QStringLiteral("2048")})) {
        std::fprintf(stderr, "make-tree.py failed\n");
        return 1;
    }
    QStringList made;
    QDirIterator it(profiles, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        made << it.next();
    for (const QString& path : std::as_const(made))
        QFile::rename(path, path + QStringLiteral(".v4p"));

    QTemporaryDir work;
    const QString backup = work.path() + QStringLiteral("/backup");
    QDir().mkpath(backup);
    BackupGroupChoice choice;
    choice.Profiles = true;
    DataExport exporter;
    exporter.Choice = choice;
    exporter.BackupFolder = backup;
    exporter.NameTemplate = QStringLiteral("\"bench\"");
    const double ours = seconds([&] { return exporter.Run() && exporter.FilesStored() == made.size(); });
    const QString theirsZip = work.path() + QStringLiteral("/theirs.zip");
    const double theirs = seconds([&] {
        return tool(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-9"), QStringLiteral("-q"), theirsZip,
                                            QStringLiteral("profile")},
                    Paths().DataFolder);
    });

    const QString target = work.path() + QStringLiteral("/second");
    QDir().mkpath(target);
    qputenv("DORADER_DATA", target.toUtf8());
    InitMain();
    InitMainAll();
    DataImport importer;
    importer.Choice = choice;
    importer.ArchivePath = exporter.ArchivePath();
    const double restore = seconds([&] { return importer.Run() && importer.FilesImported() == made.size(); });
    const QString plain = work.path() + QStringLiteral("/unzipped");
    QDir().mkpath(plain);
    const double unzip = seconds([&] {
        return tool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), exporter.ArchivePath(),
                                              QStringLiteral("-d"), plain});
    });

    std::printf("files                 %d\n", int(made.size()));
    std::printf("export                %.2f s   zip -r -9 -q   %.2f s   ratio %.2f (aim 1.3)\n", ours, theirs,
                ours / theirs);
    std::printf("restore               %.2f s   unzip -q -o    %.2f s   ratio %.2f (aim 2)\n", restore, unzip,
                restore / unzip);
    std::printf("peak resident memory  %.1f MB (aim under 100)\n", double(peakResidentBytes()) / 1048576.0);
    return 0;
}
