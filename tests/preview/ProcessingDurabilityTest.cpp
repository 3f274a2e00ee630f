// The copies of a processed preview reach the disk as a direct run's do:
// files that replace others wait under their temporary names until the
// batch is flushed and are renamed only then, and a rename that fails at
// that commit is a failed copy in the log and the counts. The headless
// program previews and processes the profile as a child process, held at
// the flush.
#include "EngineRunSupport.h"

#include <sys/syscall.h>

using namespace engine_run;

namespace {

const QString kPreviewRun = QStringLiteral(DORADER_PREVIEW_PROGRAM);

TEST_F(EngineRun, AProcessedReplacementWaitsForTheBatchAndAFailedRenameIsACopyError)
{
    layBatchOfReplacements();
    QProcess program;
    syscall_gate::Gate gate(batchFlushCalls());
    gate.Prepare(program);
    program.setProcessEnvironment(child_process::Environment({{"DORADER_DATA", data}}));
    program.start(kPreviewRun, {QStringLiteral("--process"), QStringLiteral("Batch")});
    ASSERT_TRUE(program.waitForStarted(30000));
    if (!gate.Attach())
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    failOneRenameOfTheBatch(program, gate);
    // A processed preview's run-history line.
    EXPECT_EQ(history("Batch").value(0).RunKind, 4);
}

} // namespace
