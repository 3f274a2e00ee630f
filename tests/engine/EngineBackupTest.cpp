// Backups of copy mode 5 end to end, the real program run on real trees:
// the hard links of a differential backup.
#include "EngineRunSupport.h"

#include <sys/stat.h>

using namespace engine_run;

namespace {

class EngineBackup : public EngineRun {};

// A differential backup with hard links against a full backup, copy rule
// "newer": only a file of the full backup's very size and time becomes a
// hard link to it; new content with an older time, another size at the
// same time and another time at the same size are copies.
TEST_F(EngineBackup, ADifferentialBackupLinksOnlyFilesOfTheFullBackupsSizeAndTime)
{
    const struct {
        const char* name;
        const char* full;
        int fullTime;
        const char* source;
        int sourceTime;
        bool link;
    } cases[] = {
        {"identical.txt", "same", 0, "same", 0, true},
        {"older-new-content.txt", "old", 0, "new and longer", -100, false},
        {"same-time-other-size.txt", "ab", 0, "abcd", 0, false},
        {"same-size-other-time.txt", "xyz0", 0, "xyz1", -100, false},
    };
    for (const auto& c : cases) {
        putFile(path("full/") + c.name, c.full, c.fullTime);
        putFile(path("src/") + c.name, c.source, c.sourceTime);
    }
    profile("Diff", 5, {{path("src"), path("dst")}},
            QStringLiteral("[Options]\nBackupDifferential=1\nBackupDifferentialFolder=%1\nBackupDifferentialHardlinks=1\n")
                .arg(path("full")));
    const auto r = run({"Diff"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat full {}, target {};
        ASSERT_EQ(::stat(QFile::encodeName(path("full/") + c.name).constData(), &full), 0);
        ASSERT_EQ(::stat(QFile::encodeName(path("dst/") + c.name).constData(), &target), 0) << show(programLogLines());
        EXPECT_EQ(target.st_ino == full.st_ino, c.link);
        EXPECT_EQ(ReadAll(path("dst/") + c.name), QByteArray(c.source));
        EXPECT_EQ(ReadAll(path("full/") + c.name), QByteArray(c.full));
    }
}

} // namespace
