// A whole-file save whose commit is put off: the old file stays on the disk
// and under its name until the next commit of several files, which puts it
// in place first; meanwhile the process reads the new content, and a
// further save of the same file, or another program's change, keeps the
// order of the saves.
#include "platform/StoredFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QByteArray onDisk(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

QByteArray readThrough(const QString& path)
{
    StoredFileStatus status;
    const int fd = OpenStoredFileForReading(path, status);
    if (fd < 0)
        return "<none>";
    QByteArray out;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out += QByteArray(buffer, int(n));
    ::close(fd);
    return out;
}

// Saves the bytes, its commit put off; failures land in `failures`.
void saveLater(const QString& path, const QByteArray& bytes, int& failures)
{
    const PutOffStoredFileCommits putOff;
    StoredFileWriter writer;
    ASSERT_TRUE(writer.Begin(path));
    ASSERT_TRUE(writer.Write(bytes));
    ASSERT_TRUE(writer.Commit([&failures](const StoredFileStatus&) { ++failures; }));
}

// A file "p.ini" in the folder holding "old", whose next save is put off
// with "new"; the path.
QString savedLater(const QTemporaryDir& dir, int& failures)
{
    const QString profile = dir.path() + "/p.ini";
    StoredFileStatus status;
    EXPECT_TRUE(ReplaceStoredFile(profile, "old", status));
    saveLater(profile, "new", failures);
    return profile;
}

TEST(StoredFiles, APutOffSaveWaitsForTheNextCommitAndIsReadMeanwhile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int failures = 0;
    const QString profile = savedLater(dir, failures);
    const QString log = dir.path() + "/p.log";
    EXPECT_EQ(onDisk(profile), "old");
    EXPECT_EQ(readThrough(profile), "new");
    EXPECT_EQ(readThrough(profile), "new") << "each read has an offset of its own";
    EXPECT_EQ(onDisk(profile), "old");

    // The next commit of several files puts it in place with them.
    StoredFileWriter other;
    ASSERT_TRUE(other.Begin(log));
    ASSERT_TRUE(other.Write("log"));
    EXPECT_TRUE(CommitStoredFiles({&other}));
    EXPECT_EQ(onDisk(profile), "new");
    EXPECT_EQ(onDisk(log), "log");
    EXPECT_TRUE(CommitPutOffStoredFiles());
    EXPECT_EQ(failures, 0);
}

TEST(StoredFiles, ASaveOfAFileWhoseSaveIsPutOffCommitsThatOneFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString profile = dir.path() + "/p.ini";
    StoredFileStatus status;
    ASSERT_TRUE(ReplaceStoredFile(profile, "old", status));
    int failures = 0;
    saveLater(profile, "first", failures);
    StoredFileWriter second;
    ASSERT_TRUE(second.Begin(profile));
    EXPECT_EQ(onDisk(profile), "first");
    ASSERT_TRUE(second.Write("second"));
    ASSERT_TRUE(second.Commit());
    EXPECT_EQ(onDisk(profile), "second");
    EXPECT_TRUE(CommitPutOffStoredFiles());
    EXPECT_EQ(onDisk(profile), "second");
    EXPECT_EQ(failures, 0);
}

// A file removed or replaced by another program while its save waits is
// newer than the save: the save goes, and the removed file does not come
// back.
TEST(StoredFiles, APutOffSaveGivesWayToAChangeMadeMeanwhile)
{
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "removed" : "replaced");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        int failures = 0;
        const QString profile = savedLater(dir, failures);
        ASSERT_TRUE(QFile::remove(profile));
        if (!removed) {
            QFile edited(profile);
            ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
            edited.write("edited");
        }
        EXPECT_TRUE(CommitPutOffStoredFiles());
        EXPECT_EQ(onDisk(profile), removed ? QByteArray("<none>") : QByteArray("edited"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  removed ? QStringList() : QStringList{"p.ini"});
        EXPECT_EQ(failures, 0);
    }
}

} // namespace
