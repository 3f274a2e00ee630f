// The copies of a processed preview reach the disk as a direct run's do:
// files that replace others wait under their temporary names for one sync
// of the batch and are renamed only then, and a rename that fails at that
// commit is a failed copy in the log and the counts. The headless program
// previews and processes the profile as a child process, held at the sync.
#include "tests/engine/EngineRunSupport.h"

#include <QRegularExpression>
#include <sys/syscall.h>

using namespace engine_run;

namespace {

const QString kPreviewRun = QStringLiteral(DORADER_PREVIEW_RUN);

QStringList hiddenNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\."));
}

TEST_F(EngineRun, AProcessedReplacementWaitsForTheBatchAndAFailedRenameIsACopyError)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        putFile(path("src/") + name, "new", 100);
        putFile(path("dst/") + name, "old");
    }
    profile("Batch", 0, {{path("src"), path("dst")}}, "[Options]\nCopyFileDate=1\n");

    QProcess program;
    syscall_gate::Gate gate({SYS_syncfs});
    gate.Prepare(program);
    program.setProcessEnvironment(child_process::Environment({{"DORADER_DATA", data}}));
    program.start(kPreviewRun, {QStringLiteral("--process"), QStringLiteral("Batch")});
    ASSERT_TRUE(program.waitForStarted(30000));
    if (!gate.Attach())
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    syscall_gate::Call call;
    ASSERT_TRUE(gate.Next(call)) << "the processing synced no batch";
    EXPECT_EQ(hiddenNames(path("dst")).size(), 3);
    EXPECT_EQ(ReadAll(path("dst/a.txt")), "old");
    ASSERT_TRUE(QFile::remove(path("dst/b.txt")));
    putFile(path("dst/b.txt/inside"), "kept");
    gate.Continue(call);
    while (gate.Next(call))
        gate.Continue(call);
    ASSERT_TRUE(program.waitForFinished(30000));

    EXPECT_EQ(program.exitCode(), 1) << show(programLogLines());
    EXPECT_EQ(ReadAll(path("dst/a.txt")), "new");
    EXPECT_EQ(QFileInfo(path("dst/a.txt")).lastModified(), kBase.addSecs(100));
    EXPECT_EQ(ReadAll(path("dst/c.txt")), "new");
    EXPECT_EQ(ReadAll(path("dst/b.txt/inside")), "kept");
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
    const QStringList lines = programLogLines();
    const QStringList errors = lines.filter("Beim Kopieren trat ein Fehler auf: ");
    ASSERT_EQ(errors.size(), 1) << show(lines);
    EXPECT_TRUE(errors[0].contains(path("dst/b.txt"))) << show(lines);
    const QList<RunHistoryRecord> runs = history("Batch");
    ASSERT_EQ(runs.size(), 1) << show(lines);
    EXPECT_EQ(runs[0].RunKind, 4);
    EXPECT_EQ(runs[0].ProfileErrorCount, 1);
    EXPECT_EQ(runs[0].FilesOverwritten[1], 2);
}

} // namespace
