/*
 * Writes pairs of temporary files and compares them by each method, checking the outcome, the text
 * added to the error log and what the run window is told. The method number, block size and pause
 * in the fixture's profile decide how a comparison runs, and the method has to be set through
 * useMethod so that the hash setup follows it. Most tests go through Compare2Files, while a few
 * call the byte comparison or the CRC function directly. Stop requests and size changes are
 * injected from the host's callbacks, which run while a comparison is under way. Run state and
 * error log are shared by the tests, so the state is set anew before each stop and only log text
 * added since a snapshot is examined.
 */
#include "copyrun/FileCompare.h"
#include "copyrun/CopyDecision.h"
#include "filesystem/FileHash.h"
#include "profiles/CurrentProfile.h"
#include "CopyRunFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using testing_support::WriteAll;

// The usual block size of these tests. The sizes and positions that matter are those around a
// multiple of it.
constexpr qint64 kBlock = 4096;
// As the expected log texts show, 1 compares bytes, 2 uses CRC-32 and 5 uses SHA2-256. Method 0 is
// not in this list; the test of logged differences adds it.
const int kMethods[] = {1, 2, 3, 4, 5, 6, 7};

// The seed fixes the bytes, so a failing case fails again with the same data.
QByteArray randomBytes(qint64 size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator rng(seed);
    for (char& c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

// Holds the crypt context from SetUp to TearDown, so a test may switch methods as often as it
// likes in between. A test that changes the profile's block size or pause needs no cleanup,
// because each test gets a fresh fixture.
class FileCompare : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT needs a function that returns void, so this check cannot stand in a constructor.
        // If it fails, the test body is not run.
        ASSERT_TRUE(dir.isValid());
        QString err;
        AcquireCryptContext(err);
        useMethod(1);
        profile.CopyMethodCbytes = kBlock;
        profile.CopyMethodCpause = 0;
    }
    void TearDown() override { ReleaseCryptContext(); }

    // Setting the number alone is not enough: Init_CryptVariables reads the profile and has to run
    // after each change.
    void useMethod(int method)
    {
        profile.FileContentCompareMethod = quint8(method);
        Init_CryptVariables(profile);
    }

    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        WriteAll(path, bytes);
        return path;
    }

    // Returns the detailed outcome and checks on the way that the plain yes or no agrees with it:
    // true goes with Identical and with nothing else. The outcome starts as NotCompared, so a call
    // that never sets it is seen as such.
    CompareOutcome compare(const QString& a, const QString& b, bool quiet = true)
    {
        CompareOutcome outcome = CompareOutcome::NotCompared;
        const bool identical = Compare2Files(profile, a, b, quiet, true, &outcome);
        EXPECT_EQ(identical, outcome == CompareOutcome::Identical);
        return outcome;
    }

    ProfileRecord profile;
    QTemporaryDir dir;
    HookedRunHost host;
    // Has to stand after the host: it takes the host's address when it is built and is destroyed
    // before the host is.
    HostScope scope{&host};
};

// Empty, one byte, exactly one block, one block and a byte, and several I/O
// chunks with a rest.
const qint64 kSizes[] = {0, 1, kBlock, kBlock + 1, 3 * 1024 * 1024 + 17};

TEST_F(FileCompare, EqualFilesAreIdenticalAndALastByteDifferenceIsFoundByEveryMethod)
{
    for (qint64 size : kSizes) {
        const QByteArray bytes = randomBytes(size, quint32(size));
        const QString a = file(QStringLiteral("a"), bytes);
        const QString b = file(QStringLiteral("b"), bytes);
        QByteArray changed = bytes;
        // An empty file has no last byte to change, so c equals a at size 0 and the check for a
        // difference is skipped below. Elsewhere one flipped bit in the last byte is the smallest
        // difference there can be, and it lies in the rest after the last full block.
        if (size > 0)
            changed[size - 1] = char(changed[size - 1] ^ 0x01);
        const QString c = file(QStringLiteral("c"), changed);
        for (int method : kMethods) {
            SCOPED_TRACE(testing::Message() << "method " << method << ", size " << size);
            useMethod(method);
            EXPECT_EQ(compare(a, b), CompareOutcome::Identical);
            if (size > 0) {
                EXPECT_EQ(compare(a, c), CompareOutcome::NotIdentical);
            }
        }
    }
}

// A single changed byte is found wherever it falls: the first byte, either
// side of a block boundary and of an I/O chunk boundary, the last byte; in
// block sizes that divide the 1 MiB chunk, do not divide it, and exceed it.
// CRC-32 reads in the same loop.
TEST_F(FileCompare, AChangedByteIsFoundWhereverItFalls)
{
    // The 17 bytes over 4 MiB are needed: with blocks of 2 MiB the position chunk + block is
    // exactly 4 MiB, which must still lie inside the file.
    const QByteArray bytes = randomBytes(4 * 1024 * 1024 + 17, 5);
    const QString a = file(QStringLiteral("a"), bytes);
    for (const qint64 block : {kBlock, qint64(3000), qint64(2 * 1024 * 1024)}) {
        // The I/O chunk is 1 MiB rounded up to whole blocks. 4096 divides 1 MiB and gives 1048576;
        // 3000 gives 350 blocks, or 1050000 bytes; 2 MiB gives one block, which is then the chunk.
        const qint64 chunk = qMax<qint64>(block, (1024 * 1024 + block - 1) / block * block);
        // For 2 MiB blocks some positions coincide, since block and chunk are equal there; that
        // only repeats a case.
        const qint64 positions[] = {0, block - 1, block, chunk - 1, chunk, chunk + block, bytes.size() - 1};
        profile.CopyMethodCbytes = block;
        for (const qint64 at : positions) {
            ASSERT_LT(at, bytes.size());
            QByteArray changed = bytes;
            // Flips the top bit, so the new byte differs whatever the random value was.
            changed[at] = char(changed[at] ^ 0x80);
            const QString b = file(QStringLiteral("b"), changed);
            for (int method : {1, 2}) {
                SCOPED_TRACE(testing::Message() << "block " << block << ", byte " << at << ", method " << method);
                useMethod(method);
                EXPECT_EQ(compare(a, b), CompareOutcome::NotIdentical);
            }
        }
    }
}

// A file that opens but cannot be read (a folder) is a read error of that
// file, logged even when differences are not.
TEST_F(FileCompare, AReadErrorIsLoggedForTheFileThatFailed)
{
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // The other file is as long as the folder claims to be. With different sizes the comparison
    // could end as not identical without a read, and no read error would come up.
    const QString sameSize = file(QStringLiteral("a"), QByteArray(QFileInfo(folder).size(), 'x'));
    ASSERT_GT(QFileInfo(folder).size(), 0);
    // Both orders are tried because the message has to name the folder, whether it is the first or
    // the second file.
    for (const bool folderFirst : {true, false}) {
        SCOPED_TRACE(folderFirst ? "first" : "second");
        const QString before = ErrorLogText();
        // A read error counts as not identical, not as not compared; the latter is the outcome of
        // a stop.
        EXPECT_EQ(folderFirst ? compare(folder, sameSize) : compare(sameSize, folder), CompareOutcome::NotIdentical);
        const QString logged = ErrorLogText().mid(before.size());
        // The error text between the two checked parts comes from the failed read and is left
        // open.
        EXPECT_TRUE(logged.contains(QStringLiteral("Dateivergleich: Fehler '"))) << logged.toStdString();
        EXPECT_TRUE(logged.contains(QStringLiteral("' beim Lesen von Datei '%1'.").arg(folder))) << logged.toStdString();
    }
}

TEST_F(FileCompare, DifferentContentsAreLoggedUnlessQuiet)
{
    const QString a = file(QStringLiteral("a"), "abc");
    const QString b = file(QStringLiteral("b"), "abd");
    for (int method : {0, 1, 2, 5}) {
        SCOPED_TRACE(method);
        useMethod(method);
        // One snapshot serves both calls, because the quiet one must add nothing to the log.
        const QString before = ErrorLogText();
        EXPECT_EQ(compare(a, b, true), CompareOutcome::NotIdentical);
        EXPECT_EQ(ErrorLogText(), before);
        EXPECT_EQ(compare(a, b, false), CompareOutcome::NotIdentical);
        EXPECT_TRUE(ErrorLogText().mid(before.size()).contains(
            QStringLiteral("Die Dateien '%1' und '%2' sind inhaltlich unterschiedlich!").arg(a, b)));
    }
}

TEST_F(FileCompare, FilesOfDifferentSizesAreNeverIdenticalByBytes)
{
    const QString a = file(QStringLiteral("a"), "abc");
    const QString b = file(QStringLiteral("b"), "abcd");
    QString error;
    // Calls the byte comparison directly. A difference in size is a normal result, so the error
    // text stays empty.
    EXPECT_EQ(CompareFiles_API(a, b, error, kBlock, 0, true), CompareOutcome::NotIdentical);
    EXPECT_TRUE(error.isEmpty());
}

// Quiet suppresses only the message about different contents. A file that cannot be opened is
// still logged and the pair counts as not identical. The byte comparison says whether source or
// target failed, while the checksum methods name their method and speak of the file alone.
TEST_F(FileCompare, AFileThatCannotBeOpenedIsLoggedEvenWhenQuiet)
{
    const QString present = file(QStringLiteral("a"), "abc");
    const QString missing = dir.filePath(QStringLiteral("missing"));
    struct Case {
        int method;
        QString first, second;
        QString expected;
    } cases[] = {
        {1, missing, present, QStringLiteral("Dateivergleich: Die Quelldatei '%1' konnte nicht geöffnet werden.").arg(missing)},
        {1, present, missing, QStringLiteral("Dateivergleich: Die Zieldatei '%1' konnte nicht geöffnet werden.").arg(missing)},
        {2, present, missing, QStringLiteral("Dateivergleich (CRC32): Die Datei '%1' konnte nicht geöffnet werden").arg(missing)},
        {5, missing, present, QStringLiteral("Dateivergleich (SHA2-256): Die Datei '%1' konnte nicht geöffnet werden").arg(missing)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        useMethod(c.method);
        const QString before = ErrorLogText();
        EXPECT_EQ(compare(c.first, c.second, true), CompareOutcome::NotIdentical);
        EXPECT_TRUE(ErrorLogText().mid(before.size()).contains(c.expected)) << ErrorLogText().toStdString();
    }
}

TEST_F(FileCompare, CrcIsTheSignedZlibChecksum)
{
    QString error;
    QString checksum;
    ASSERT_TRUE(GetCRC32FromFile(file(QStringLiteral("nine"), "123456789"), error, checksum, kBlock, 0, true));
    // The checksum is printed as a signed 32-bit number: 0xCBF43926 is 3421780262, and less
    // 4294967296 that is -873187034. Printing it unsigned would change the text of every checksum
    // from 0x80000000 up.
    EXPECT_EQ(checksum, QStringLiteral("-873187034")); // 0xCBF43926
    // An empty file is not an error and has the checksum 0.
    ASSERT_TRUE(GetCRC32FromFile(file(QStringLiteral("empty"), ""), error, checksum, kBlock, 0, true));
    EXPECT_EQ(checksum, QStringLiteral("0"));
    EXPECT_TRUE(error.isEmpty());
}

// A file that grows or shrinks while it is compared is not identical to the
// file it matched before, whatever the method and whenever the change falls.
TEST_F(FileCompare, AFileThatChangesSizeWhileComparedIsNotIdentical)
{
    const QByteArray bytes = randomBytes(3 * 1024 * 1024, 7);
    // Each case says which method runs, when the file changes and in which direction.
    struct Case {
        const char* what;
        int method;
        bool duringRead; // else between the two files' checksums
        bool grow;
    } cases[] = {
        {"bytes, second grows", 1, true, true},
        {"bytes, second shrinks", 1, true, false},
        {"CRC, first grows while read", 2, true, true},
        {"CRC, first shrinks while read", 2, true, false},
    };
    // Copied into a vector so that the loop can add one case for each of the methods 2 to 7, which
    // makes ten in all.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (int method = 2; method <= 7; ++method)
        all.push_back({"checksum, first grows after its checksum", method, false, true});

    for (const Case& c : all) {
        SCOPED_TRACE(testing::Message() << c.what << ", method " << c.method);
        useMethod(c.method);
        // Both files are written anew for each case, since the case before has left one of them
        // longer or shorter.
        const QString a = file(QStringLiteral("a"), bytes);
        const QString b = file(QStringLiteral("b"), bytes);
        // The byte comparison has its second file changed, the checksum methods their first.
        const QString changing = c.method == 1 ? b : a;
        const auto change = [&] {
            if (c.grow)
                AppendTo(changing, "tail");
            else
                QFile::resize(changing, bytes.size() / 2);
        };
        bool changed = false;
        if (c.duringRead) {
            // The stepping clock takes the place of real time for progress updates, so that events
            // are processed, and the change made, while the files are still being read.
            UseSteppingClock(2000);
            host.OnEvents = [&] {
                // Events come more than once in a comparison; the flag keeps the change to the
                // first time, or the file would grow again and again.
                if (!changed)
                    change();
                changed = true;
            };
            host.OnAction = nullptr;
        } else {
            // Clock and event callback may still be those of a case before this one and would
            // change the file at the wrong moment.
            SetProgressClock({});
            host.OnEvents = nullptr;
            int actions = 0;
            // The counter is captured by copy and the lambda is mutable because the variable ends
            // with this block, while the callback is called later from compare. The captures by
            // reference live until the end of the loop body.
            host.OnAction = [&, actions](const QString&) mutable {
                if (++actions == 2)
                    change();
                changed = actions >= 2;
            };
        }
        EXPECT_EQ(compare(a, b), CompareOutcome::NotIdentical);
        // Proves that the callback was reached; without it the case would not have tested a change
        // at all.
        EXPECT_TRUE(changed);
    }
}

// A stop request ends the comparison after the current block: not compared,
// not identical, nothing logged as a difference.
TEST_F(FileCompare, AStoppedComparisonIsNotComparedByEveryMethod)
{
    // With 64 blocks there is plenty left to read when the stop is noticed after a block, so the
    // comparison cannot have finished.
    const QByteArray bytes = randomBytes(64 * kBlock, 3);
    const QString a = file(QStringLiteral("a"), bytes);
    const QString b = file(QStringLiteral("b"), bytes);
    // The stop is requested as soon as the action is announced in the run window.
    host.OnAction = [](const QString&) { RunState() = RunStateStopProfile; };
    for (int method : kMethods) {
        SCOPED_TRACE(method);
        useMethod(method);
        // The stop of the method before is still set and would otherwise carry over into this one.
        RunState() = RunStateRunning;
        const QString before = ErrorLogText();
        // Not quiet, so a difference would be logged; the unchanged log shows that a stop is not
        // taken for one.
        EXPECT_EQ(compare(a, b, false), CompareOutcome::NotCompared);
        EXPECT_EQ(ErrorLogText(), before);
    }
}

// The two files' hashes are made at the same time (the second on a helper
// thread); a stop in either file, a second file that cannot be opened and a
// second file that shrinks while it is read end as they do one by one.
TEST_F(FileCompare, HashesOfTwoFilesMadeAtOnceEndAsOneByOne)
{
    const QByteArray bytes = randomBytes(3 * 1024 * 1024, 11);
    struct Case {
        const char* what;
        // Counts announced actions, not files: the stop is set within the announcement with this
        // number.
        int stopAtAction; // 0: no stop
        bool secondMissing;
        bool secondShrinks;
        CompareOutcome expected;
        const char* logged; // %1 the second file; empty: nothing logged
    } cases[] = {
        {"stop in the first file", 1, false, false, CompareOutcome::NotCompared, ""},
        {"stop in the second file", 2, false, false, CompareOutcome::NotCompared, ""},
        {"second file missing", 0, true, false, CompareOutcome::NotIdentical,
         "Dateivergleich (SHA2-256): Die Datei '%1' konnte nicht geöffnet werden"},
        {"second file shrinks", 0, false, true, CompareOutcome::NotIdentical,
         "Dateivergleich (SHA2-256): Fehler '#38 - Reached the end of the file.' beim Lesen von Datei '%1'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected messages name SHA2-256, so the method is fixed here.
        useMethod(5);
        RunState() = RunStateRunning;
        const QString a = file(QStringLiteral("a"), bytes);
        const QString b = c.secondMissing ? dir.filePath(QStringLiteral("missing")) : file(QStringLiteral("b"), bytes);
        int actions = 0;
        host.OnAction = [&](const QString&) {
            ++actions;
            if (actions == c.stopAtAction)
                RunState() = RunStateStopProfile;
            // The pause of a second after each 1 MiB block keeps the helper
            // thread within the second file's first two blocks when the first
            // file's hash begins, however slowly the threads are started.
            if (actions == 1 && c.secondShrinks)
                QFile::resize(b, bytes.size() / 2);
        };
        // Only the shrinking case needs large blocks and a pause. The second file is cut from 3
        // MiB to 1.5 MiB, which is in the middle of its second block, so the helper thread runs
        // into the end of the file.
        profile.CopyMethodCbytes = c.secondShrinks ? 1024 * 1024 : kBlock;
        profile.CopyMethodCpause = c.secondShrinks ? 1000 : 0;
        const QString before = ErrorLogText();
        // Not quiet, so that the cases with an empty expected text show that nothing was logged,
        // not even a difference.
        EXPECT_EQ(compare(a, b, false), c.expected);
        const QString logged = ErrorLogText().mid(before.size());
        if (*c.logged)
            EXPECT_TRUE(logged.contains(QString::fromUtf8(c.logged).arg(b))) << logged.toStdString();
        else
            EXPECT_EQ(logged, QString());
        // A stop at the first announcement keeps the second from being made. In the other cases
        // both are made, even when the second file is missing.
        EXPECT_EQ(actions, c.stopAtAction == 1 ? 1 : 2);
    }
}

// Four bytes fit into one block of 4096. The stop is noticed after that block, when nothing is
// left to compare, so the finished result counts and is not turned into not compared.
TEST_F(FileCompare, AStopAfterTheLastBlockStillGivesTheResult)
{
    const QString a = file(QStringLiteral("a"), "same");
    const QString b = file(QStringLiteral("b"), "same");
    host.OnAction = [](const QString&) { RunState() = RunStateCancelledByUser; };
    QString error;
    EXPECT_EQ(CompareFiles_API(a, b, error, kBlock, 0, true), CompareOutcome::Identical);
}

TEST_F(FileCompare, TheRunWindowShowsTheActionAndTheBytesDone)
{
    const qint64 size = 2 * 1024 * 1024;
    const QByteArray bytes = randomBytes(size, 9);
    const QString a = file(QStringLiteral("a"), bytes);
    const QString b = file(QStringLiteral("b"), bytes);
    // With the clock moving in steps, intermediate updates appear even though 2 MiB are compared
    // in no time.
    UseSteppingClock(600);
    ASSERT_EQ(compare(a, b), CompareOutcome::Identical);
    // Only the end is checked, as the text before the action is not the subject here.
    EXPECT_TRUE(host.VorgangInfo[11].endsWith(QStringLiteral(" - VERGLEICHE DATEIEN")));
    // Field 12 shows the bare file name, fields 14 and 15 the full paths of both files.
    EXPECT_EQ(host.VorgangInfo[12], QStringLiteral("a"));
    EXPECT_EQ(host.VorgangInfo[14], a);
    EXPECT_EQ(host.VorgangInfo[15], b);
    EXPECT_EQ(host.Label1[16], QStringLiteral("Verarbeitet:"));
    EXPECT_EQ(host.Fortschritt[1], 100);
    // At the end the field shows the size alone, formatted for the locale. It keeps only its last
    // text, so the intermediate form has to be looked up in the host's list of calls.
    EXPECT_EQ(host.VorgangInfo[13], QLocale().toString(size));
    // Intermediate updates showed "done / size".
    EXPECT_TRUE(host.Calls.filter(QStringLiteral("lblVorgangInfo(13)=")).filter(QStringLiteral(" / ")).size() > 0);
    // The window has to stay responsive during a comparison, so events must have been processed at
    // least once.
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("ProcessEvents")));
}
} // namespace
