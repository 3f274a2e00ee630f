/*
 * Checks CreateHashFromFile against digests computed independently by the system's command line
 * tools, then checks what it reports to the progress host and how it fails. The algorithm is not a
 * parameter: choose() writes it into the shared CryptHashSettings(), so it has to run before the
 * hash call it is meant for. The fixture acquires the crypt context before each test and
 * afterwards puts the other shared state, the run state and the registered host, back to neutral.
 * A host that truncates the file during a progress update provokes the read failure in the middle
 * of a run.
 */
#include "filesystem/FileHash.h"
#include "core/RunHost.h"
#include "core/RunState.h"
#include "settings/TextEncoding.h"
#include "TempTree.h"
#include "TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {
// One row per algorithm: length is the digest size in bytes, tool the command that prints the same
// digest as hex.
struct Algorithm {
    QCryptographicHash::Algorithm id;
    const char* name;
    int length;
    const char* tool;
};
const Algorithm kAlgorithms[] = {
    {QCryptographicHash::Md5, "MD5", 16, "md5sum"},
    {QCryptographicHash::Sha1, "SHA1-160", 20, "sha1sum"},
    {QCryptographicHash::Sha256, "SHA2-256", 32, "sha256sum"},
    {QCryptographicHash::Sha384, "SHA2-384", 48, "sha384sum"},
    {QCryptographicHash::Sha512, "SHA2-512", 64, "sha512sum"},
};

void choose(const Algorithm& a)
{
    CryptHashState& s = CryptHashSettings();
    s.Algorithm = a.id;
    s.AlgorithmName = QString::fromLatin1(a.name);
    s.DigestLength = a.length;
}

// The digest the system's own tool computes, in the result form.
QString toolDigest(const char* tool, const QString& path)
{
    QProcess p;
    p.start(QString::fromLatin1(tool), {path});
    // -1 waits without a time limit, which the 100 MiB file may need on a slow machine.
    p.waitForFinished(-1);
    // The tools print the hex digest, a blank and then the path, so the part before the first
    // blank is the digest. A tool that cannot be started gives no output, and the comparison in
    // the test then fails.
    const QByteArray hex = p.readAllStandardOutput().split(' ').value(0);
    return FromAnsiCodePage(QByteArray::fromHex(hex));
}

class FileHash : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString err;
        ASSERT_TRUE(AcquireCryptContext(err));
        RunState() = RunStateRunning;
    }
    void TearDown() override
    {
        ReleaseCryptContext();
        RunState() = RunStateRunning;
        // The host is a local variable of the test body and no longer exists here, so the pointer
        // must be cleared before another test hashes a file.
        SetRunHostForm(nullptr);
    }
    TempTree tree;
};

// Truncates the file at the first byte count the progress label shows.
class ShrinkingHost : public RecordingRunHost {
public:
    QString victim;
    void SetVorgangInfo(int index, const QString& caption) override
    {
        RecordingRunHost::SetVorgangInfo(index, caption);
        // Entry 13 carries the number of bytes processed, with "-" as its placeholder. Clearing
        // victim afterwards makes the truncation happen once.
        if (index == 13 && caption != QStringLiteral("-") && !victim.isEmpty()) {
            ::truncate(NativeNameBytes(victim).constData(), 4096);
            victim.clear();
        }
    }
};
} // namespace

TEST_F(FileHash, DigestsMatchTheSystemToolsForEveryAlgorithm)
{
    QByteArray threeChunks(3 * 4096 + 1, '\0');
    for (int i = 0; i < threeChunks.size(); ++i)
        threeChunks[i] = char(i * 31 + 7);
    // The sizes sit on the edges of the chunked read: nothing at all, less than a chunk, and 12289
    // bytes, which take three full chunks of 4096 and a fourth holding a single byte.
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"empty", {}}, {"one", "x"}, {"digest32", QByteArray(32, 'd')}, {"digest33", QByteArray(33, 'd')},
        {"three-chunks-and-a-byte", threeChunks},
    };
    for (const auto& f : files)
        TempTree::write(tree.path(f.name), f.bytes);

    for (const Algorithm& a : kAlgorithms) {
        choose(a);
        for (const auto& f : files) {
            QString err, result;
            ASSERT_TRUE(CreateHashFromFile(tree.path(f.name), err, result, 4096, 0, true)) << err.toStdString();
            // The result holds one character per digest byte, not hex: 16 for MD5, 64 for
            // SHA2-512.
            EXPECT_EQ(result.size(), a.length);
            EXPECT_EQ(result, toolDigest(a.tool, tree.path(f.name))) << a.name << " " << f.name;
        }
    }

    // an anchor that does not depend on any tool: SHA-256 of nothing
    choose(kAlgorithms[2]);
    QString err, result;
    ASSERT_TRUE(CreateHashFromFile(tree.path("empty"), err, result, 32768, 0, false));
    // The raw digest bytes stay in the settings after the call, so this comparison does not pass
    // through the code page conversion.
    EXPECT_EQ(CryptHashSettings().Digest.toHex(),
              QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST_F(FileHash, HundredMegabyteSparseFile)
{
    const QString f = tree.path("sparse");
    // A sparse file reads as zeros but takes hardly any disk space. 100 MiB in chunks of 32768
    // bytes makes 3200 reads.
    TempTree::sparse(f, 100 * 1048576LL);
    for (const Algorithm& a : {kAlgorithms[0], kAlgorithms[2]}) {
        choose(a);
        QString err, result;
        ASSERT_TRUE(CreateHashFromFile(f, err, result, 32768, 0, true));
        EXPECT_EQ(result, toolDigest(a.tool, f)) << a.name;
    }
}

TEST_F(FileHash, ProgressPanelIsTold)
{
    RecordingRunHost host;
    SetRunHostForm(&host);
    choose(kAlgorithms[2]);
    TempTree::write(tree.path("f"), QByteArray(10000, 'f'));
    QString err, result;
    // 10000 bytes are two full chunks and one of 1808. Without a pause the run should end long
    // before the first timed update, so the 100 percent and the full byte count below have to be
    // set at the end of the run.
    ASSERT_TRUE(CreateHashFromFile(tree.path("f"), err, result, 4096, 0, true));
    EXPECT_TRUE(host.VorgangInfo[11].endsWith(QStringLiteral(" - ERSTELLE PRÜFSUMME SHA2-256")));
    EXPECT_EQ(host.VorgangInfo[12], QStringLiteral("f"));
    EXPECT_EQ(host.VorgangInfo[14], tree.path("f"));
    EXPECT_EQ(host.Label1[16], QStringLiteral("Verarbeitet:"));
    EXPECT_EQ(host.Fortschritt[1], 100);
    EXPECT_EQ(host.VorgangInfo[13], QLocale().toString(10000));
}

TEST_F(FileHash, FailuresNeverHandOutADigest)
{
    choose(kAlgorithms[2]);
    TempTree::write(tree.path("f"), QByteArray(3 * 4096, 'c'));
    // The marker text shows whether a failing call writes to result; it must survive all three
    // failures below.
    QString err, result = QStringLiteral("untouched");

    EXPECT_FALSE(CreateHashFromFile(tree.path("missing"), err, result, 4096, 0, true));
    EXPECT_EQ(err, QStringLiteral("Die Datei '") + tree.path("missing")
                       + QStringLiteral("' konnte nicht geöffnet werden: #2 - The system cannot find the file specified."));

    tree.mkdir(tree.path("folder"));
    // A folder fails with the message for reading, not the one for opening that the missing file
    // gives.
    EXPECT_FALSE(CreateHashFromFile(tree.path("folder"), err, result, 4096, 0, true));
    EXPECT_EQ(err, QStringLiteral("Fehler '#5 - Access is denied.' beim Lesen von Datei '") + tree.path("folder")
                       + QStringLiteral("'."));

    // The state stays cancelled until TearDown. This file has three chunks, so data is still
    // outstanding when the cancellation is noticed.
    RunState() = RunStateCancelledByUser;
    EXPECT_FALSE(CreateHashFromFile(tree.path("f"), err, result, 4096, 0, true));
    EXPECT_TRUE(err.startsWith(QStringLiteral("Fehler '#1223 - The operation was canceled by the user.'")));
    EXPECT_EQ(result, QStringLiteral("untouched"));

    // a cancellation after the last chunk has hashed every byte
    TempTree::write(tree.path("one-chunk"), QByteArray(4096, 'o'));
    err.clear();
    // The run state is still cancelled here, yet the call succeeds: 4096 bytes fit in one chunk
    // and nothing is left to cancel.
    EXPECT_TRUE(CreateHashFromFile(tree.path("one-chunk"), err, result, 4096, 0, true));
    EXPECT_EQ(result, toolDigest("sha256sum", tree.path("one-chunk")));
    EXPECT_EQ(err, QString());
}

TEST_F(FileHash, AFileThatShrinksWhileHashedIsAFailure)
{
    ShrinkingHost host;
    SetRunHostForm(&host);
    choose(kAlgorithms[0]);
    const QString f = tree.path("shrinking");
    // 40 chunks give the pauses time to add up past the first progress update. The host then cuts
    // the file to its first chunk, so the next read finds the end too early.
    TempTree::write(f, QByteArray(40 * 4096, 's'));
    host.victim = f;
    QString err, result = QStringLiteral("untouched");
    // the pause makes the first progress update (after 1.5 s) come mid-file
    EXPECT_FALSE(CreateHashFromFile(f, err, result, 4096, 100, true));
    EXPECT_EQ(err, QStringLiteral("Fehler '#38 - Reached the end of the file.' beim Lesen von Datei '") + f
                       + QStringLiteral("'."));
    EXPECT_EQ(result, QStringLiteral("untouched"));
}
