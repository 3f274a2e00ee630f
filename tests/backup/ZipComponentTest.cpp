// The ZIP component on real files: archives read back by unzip and 7z, every
// method and encryption, stored names, the order of its events, stopping,
// failures that must not look like success, deleting zipped files, locked
// files, temporary files, adding to an archive and splitting.
#include "TestSupport.h"
#include "ZipTestTools.h"
#include "backup/ZipComponent.h"
#include "platform/DeepPath.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace ziptest;

namespace {

// Records the events by name and lets a test act inside any of them.
class Recorder : public ZipEventSink {
public:
    // One name per call, in the order of the calls; Folded() and the counts in the tests work on
    // this list.
    QStringList Events;
    QList<ZipSkippingFileEvent> Skipped;
    QList<int> WarningCodes;
    QStringList Completed;  // names reported with FileCompleted
    // The folder's path and the reason, one pair per call, so a folder reported twice would show
    // as two pairs.
    QList<QPair<QString, int>> FoldersLeftOut;
    // Stays -1 until ProcessCompleted64 has come, so a missing last event cannot pass for a
    // result.
    int LastResult = -1;
    // The three hooks run inside the event, after it has been recorded, and get the component so
    // that they can set Abort. An empty hook is not called, as calling an empty std::function
    // throws.
    std::function<void(ZipComponent&, ZipPreprocessingFileEvent&)> OnPreprocess;
    std::function<void(ZipComponent&, const ZipFileStatusEvent&)> OnFileStatus;
    std::function<void(ZipComponent&, ZipDeletingFileEvent&)> OnDeleting;

    // The event is not const: a hook may change FileName and thereby the name that is stored.
    void ZipPreprocessingFile64(ZipComponent& z, ZipPreprocessingFileEvent& e) override
    {
        Events << QStringLiteral("Preprocessing");
        if (OnPreprocess)
            OnPreprocess(z, e);
    }
    void FileStatus64(ZipComponent& z, const ZipFileStatusEvent& e) override
    {
        // The component reports progress and completion through the same call; splitting them by
        // the flag lets the tests see completion as a phase of its own.
        Events << (e.FileCompleted ? QStringLiteral("FileCompleted") : QStringLiteral("FileStatus"));
        if (e.FileCompleted)
            Completed << e.FileName;
        if (OnFileStatus)
            OnFileStatus(z, e);
    }
    void GlobalStatus64(ZipComponent&, const ZipGlobalStatusEvent&) override { Events << QStringLiteral("GlobalStatus"); }
    void SkippingFile64(ZipComponent&, const ZipSkippingFileEvent& e) override
    {
        Events << QStringLiteral("Skipping");
        Skipped << e;
    }
    void SkippingFolder(ZipComponent&, const QString& folder, int reason) override
    {
        Events << QStringLiteral("SkippingFolder");
        FoldersLeftOut << qMakePair(folder, reason);
    }
    void Warning(ZipComponent&, const QString&, int warning) override
    {
        Events << QStringLiteral("Warning");
        WarningCodes << warning;
    }
    // A hook can set DoNotDelete in the event to keep the file.
    void DeletingFile64(ZipComponent& z, ZipDeletingFileEvent& e) override
    {
        Events << QStringLiteral("Deleting");
        if (OnDeleting)
            OnDeleting(z, e);
    }
    void ZipContentsStatus(ZipComponent&, qint64, qint64, int) override { Events << QStringLiteral("ZipContents"); }
    void WritingZipContentsStatus(ZipComponent&, int) override { Events << QStringLiteral("WritingContents"); }
    void MovingTempFile(ZipComponent&, int, const QString&, const QString&) override
    {
        Events << QStringLiteral("MovingTempFile");
    }
    void MovingTempFileStatus(ZipComponent&, int) override { Events << QStringLiteral("MovingTempFileStatus"); }
    void ProcessCompleted64(ZipComponent&, const ZipProcessCompletedEvent& e) override
    {
        Events << QStringLiteral("ProcessCompleted");
        LastResult = e.Result;
    }

    // The events with runs of the same name folded into one; the file and
    // global statuses of the compression, which alternate, count as one run
    // "Compressing".
    QStringList Folded() const
    {
        QStringList out;
        bool compressing = false, written = false;
        for (const QString& e : Events) {
            // Set before the next line uses it. From the directory on nothing counts as
            // compression, so a late FileStatus keeps its name and breaks the comparison.
            written = written || e == u"WritingContents";
            compressing = compressing || (!written && e == u"FileStatus");
            const bool inCompression = compressing && !written && (e == u"FileStatus" || e == u"GlobalStatus");
            const QString name = inCompression ? QStringLiteral("Compressing") : e;
            // Only neighbours are folded. A phase that came back after another would appear twice,
            // which is what the order test has to notice.
            if (out.isEmpty() || out.last() != name)
                out << name;
        }
        return out;
    }
};

// Gives each test a tree of three files in three folder levels, a component that is ready to zip
// it, and a recorder for its events. A test changes what it needs and calls Zip().
class ZipComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        src = dir.path() + QStringLiteral("/Quelle mit Leerzeichen");
        Write(src + QStringLiteral("/Brief ä.txt"), Text(2000));
        Write(src + QStringLiteral("/Ordner ö/Daten ü.bin"), Noise(150000));
        Write(src + QStringLiteral("/Ordner ö/tief/ß.txt"), "klein");
        // The archive lies beside the source folder and not in it, so the list below cannot pick
        // it up.
        zip.ZipFilename = dir.path() + QStringLiteral("/Archiv ä.zip");
        // Stored names are relative to this folder: the file in "tief" is stored as "Ordner
        // ö/tief/ß.txt".
        zip.BasePath = src;
        // The entry takes in the subfolders too, as long as ProcessSubfolders keeps its default.
        zip.AddFilesToProcess(src + QStringLiteral("/*"));
        // The component calls into rec during Zip(), so rec has to live as long as zip is used.
        zip.Events = &rec;
    }
    // The two program names are shared by all components of the process. A test that points one to
    // a missing tool would otherwise make later tests fail that need the tool.
    void TearDown() override
    {
        ZipComponent::InfoZipProgram() = QStringLiteral("zip");
        ZipComponent::SevenZipProgram() = QStringLiteral("7z");
    }

    // In sorted order, so that it can be compared directly with UnzipNames(), with the keys of a
    // QMap and with lists that were sorted.
    QStringList expectedNames() const
    {
        return {QStringLiteral("Brief ä.txt"), QStringLiteral("Ordner ö/Daten ü.bin"),
                QStringLiteral("Ordner ö/tief/ß.txt")};
    }

    QTemporaryDir dir;
    QString src;
    ZipComponent zip;
    Recorder rec;
};

TEST_F(ZipComponentTest, ArchiveOfATreeReadsBackWithItsNamesAndContent)
{
    ASSERT_EQ(zip.Zip(), ZipResult::Success) << zip.LastErrorDetail().toStdString();
    EXPECT_TRUE(UnzipTests(zip.ZipFilename));
    EXPECT_TRUE(SevenZipTests(zip.ZipFilename));
    EXPECT_EQ(UnzipNames(zip.ZipFilename), expectedNames());

    const QString out = dir.path() + QStringLiteral("/aus");
    ASSERT_TRUE(SevenZipExtract(zip.ZipFilename, out));
    EXPECT_EQ(Read(out + QStringLiteral("/Ordner ö/Daten ü.bin")), Read(src + QStringLiteral("/Ordner ö/Daten ü.bin")));
    EXPECT_EQ(Read(out + QStringLiteral("/Brief ä.txt")), Text(2000));
    // The sources stay unless deleting is asked for.
    EXPECT_TRUE(QFile::exists(src + QStringLiteral("/Brief ä.txt")));
}

// The handlers follow the phases by these events, so every event of one
// phase must come before the next phase begins, and no phase comes twice;
// with each writer, and with a temporary file moved into place at the end.
struct EventOrderCase {
    const char* what;
    // The ZIP method number, here 8 for Deflate and 14 for LZMA.
    int method;
    bool tempFile;
};

const EventOrderCase kEventOrders[] = {
    {"Deflate", 8, false},
    {"LzmaThrough7z", 14, false},
    {"ThroughATemporaryFile", 8, true},
};

class ZipEventOrder : public ZipComponentTest, public ::testing::WithParamInterface<EventOrderCase> {};

TEST_P(ZipEventOrder, EventsComeInTheOrderTheHandlersRelyOn)
{
    const EventOrderCase& c = GetParam();
    // Some methods depend on an outside program; where that is missing the case is skipped instead
    // of failing.
    if (!ZipComponent::CanWriteMethod(c.method))
        GTEST_SKIP() << "method " << c.method << " cannot be written here";
    zip.CompressionMethod = c.method;
    if (c.tempFile) {
        zip.UseTempFile = true;
        zip.TempFolder = dir.path() + QStringLiteral("/temp");
        // The component does not make this folder: a missing one ends in TempFileFailed, as the
        // failure cases show.
        QDir().mkpath(zip.TempFolder);
    }
    ASSERT_EQ(zip.Zip(), ZipResult::Success) << zip.LastErrorDetail().toStdString();
    // Preprocessing of every file, the compression, the directory, the check,
    // one more global status, then each file as completed.
    QStringList expected{"Preprocessing", "GlobalStatus", "Compressing", "WritingContents",
                         "ZipContents", "GlobalStatus", "FileCompleted"};
    // The move comes after the last completed file and before the final event, so these two names
    // have to be added between them.
    if (c.tempFile)
        expected << "MovingTempFile" << "MovingTempFileStatus";
    expected << "ProcessCompleted";
    EXPECT_EQ(rec.Folded(), expected) << rec.Events.join(u' ').toStdString();
    // Folding hides how often an event came, so the count, one per file, is checked on the full
    // list.
    EXPECT_EQ(rec.Events.count(QStringLiteral("Preprocessing")), 3);
    // The order in which the files are completed is not part of the test, hence the sort.
    QStringList completed = rec.Completed;
    completed.sort();
    EXPECT_EQ(completed, expectedNames());
    EXPECT_EQ(rec.LastResult, ZipResult::Success);
}

INSTANTIATE_TEST_SUITE_P(Writers, ZipEventOrder, ::testing::ValuesIn(kEventOrders),
                         [](const auto& info) { return std::string(info.param.what); });

struct MethodCase {
    const char* what;
    // Level 0 with method 8 stores the file unpacked, which 7z calls "Store"; the other levels
    // used here compress.
    int level;
    // The ZIP method number: 8 Deflate, 9 Deflate64, 12 BZip2, 14 LZMA.
    int method;
    int encryption;      // -1 none
    const char* method7z; // what 7z names the method (prefix)
    bool unzipReads;     // Info-ZIP unzip knows the method and encryption
};

class ZipMethods : public ZipComponentTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(ZipMethods, EveryWritableMethodReadsBack)
{
    const MethodCase& c = GetParam();
    if (!ZipComponent::CanWriteMethod(c.method))
        GTEST_SKIP() << "method " << c.method << " cannot be written here";
    // ZIP 2.0 encryption has no agreed encoding for letters beyond ASCII, so
    // its password here is plain ASCII; AES takes UTF-8.
    // 7z, which writes methods 9 and 14, takes only ASCII passwords anyway.
    const bool ascii = c.encryption == 0 || c.method == 9 || c.method == 14;
    // Only the AES cases of methods 8 and 12 get the "ä", which tests that the password reaches
    // the archive as UTF-8.
    const QString password = ascii ? QStringLiteral("Geheimes Wort") : QStringLiteral("Geheimes Wort ä");
    zip.CompressionLevel = c.level;
    zip.CompressionMethod = c.method;
    // Without encryption both fields keep their defaults; a method of -1 is never handed to the
    // component.
    if (c.encryption >= 0) {
        zip.EncryptionMethod = c.encryption;
        zip.EncryptionPassword = password;
    }
    ASSERT_EQ(zip.Zip(), ZipResult::Success) << zip.LastErrorDetail().toStdString();
    // Empty for archives without encryption, which 7z then opens without a password.
    const QString pw = c.encryption >= 0 ? password : QString();
    EXPECT_TRUE(SevenZipTests(zip.ZipFilename, pw));
    if (c.encryption >= 0) {
        // A password that 7z does not need would be ignored, so this refusal is what shows that
        // the contents are encrypted.
        EXPECT_FALSE(SevenZipTests(zip.ZipFilename, QStringLiteral("falsch")));
    }
    // UnzipTests() is called without a password, so encrypted archives are left to 7z even where
    // unzip knows the encryption.
    if (c.unzipReads && c.encryption < 0) {
        EXPECT_TRUE(UnzipTests(zip.ZipFilename));
    }
    const QMap<QString, QString> entries = SevenZipEntries(zip.ZipFilename);
    // A QMap keeps its keys sorted, so they can be compared with expectedNames() as they are.
    EXPECT_EQ(QStringList(entries.keys()), expectedNames());
    const QString text = entries.value(QStringLiteral("Brief ä.txt"));
    // Searched for anywhere in the text, because with encryption the cipher stands before the
    // method, as in "AES-256 Deflate".
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.method7z))) << text.toStdString();
    if (c.encryption == 1) {
        EXPECT_TRUE(text.contains(QStringLiteral("AES-256"))) << text.toStdString();
    }
    if (c.encryption == 0) {
        EXPECT_TRUE(text.contains(QStringLiteral("ZipCrypto"))) << text.toStdString();
    }
    // The names survive the renaming that the outside writer needs.
    const QString out = dir.path() + QStringLiteral("/aus");
    ASSERT_TRUE(SevenZipExtract(zip.ZipFilename, out, pw));
    // The file two folders down is the one that shows whether the whole stored path came through.
    EXPECT_EQ(Read(out + QStringLiteral("/Ordner ö/tief/ß.txt")), QByteArray("klein"));
}

INSTANTIATE_TEST_SUITE_P(
    All, ZipMethods,
    ::testing::Values(MethodCase{"stored", 0, 8, -1, "Store", true}, MethodCase{"deflate", 6, 8, -1, "Deflate", true},
                      MethodCase{"deflate max", 9, 8, -1, "Deflate", true},
                      MethodCase{"bzip2", 6, 12, -1, "BZip2", true},
                      MethodCase{"deflate64", 6, 9, -1, "Deflate64", true},
                      MethodCase{"lzma", 6, 14, -1, "LZMA", false},
                      MethodCase{"deflate zipcrypto", 6, 8, 0, "Deflate", true},
                      MethodCase{"deflate aes", 6, 8, 1, "Deflate", false},
                      MethodCase{"bzip2 aes", 6, 12, 1, "BZip2", false},
                      MethodCase{"deflate64 aes", 6, 9, 1, "Deflate64", false},
                      MethodCase{"deflate64 zipcrypto", 1, 9, 0, "Deflate64", false}),
    [](const ::testing::TestParamInfo<MethodCase>& info) {
        // googletest allows only letters, digits and underscores in test names, so "deflate max"
        // becomes "deflate_max".
        QString name = QString::fromLatin1(info.param.what);
        name.replace(u' ', u'_');
        return name.toStdString();
    });

TEST(ZipComponentMethods, OnlyMethodsSomethingHereCanWriteAreOffered)
{
    EXPECT_TRUE(ZipComponent::CanWriteMethod(8));
    EXPECT_TRUE(ZipComponent::CanWriteMethod(0));
    EXPECT_FALSE(ZipComponent::CanWriteMethod(18));
    EXPECT_FALSE(ZipComponent::CanWriteMethod(7));
    // The second argument asks whether the method can be written with this password: 8 takes
    // letters beyond ASCII, while 9 goes through 7z and does not.
    EXPECT_TRUE(ZipComponent::CanWriteMethod(8, QStringLiteral("Wort ä")));
    EXPECT_FALSE(ZipComponent::CanWriteMethod(9, QStringLiteral("Wort ä")));
    // This test has no fixture and so no TearDown(), and puts the shared program name back itself.
    // EXPECT checks do not leave the function, so the last line is reached even when one fails.
    const QString saved = ZipComponent::SevenZipProgram();
    ZipComponent::SevenZipProgram() = QStringLiteral("/nowhere/7z");
    EXPECT_FALSE(ZipComponent::CanWriteMethod(9));
    ZipComponent z;
    z.ZipFilename = QStringLiteral("/tmp/never.zip");
    z.CompressionMethod = 9;
    // The list must not be empty, since an empty one ends in NothingToDo and would say nothing
    // about the method.
    z.AddFilesToProcess(QStringLiteral("/etc/hostname"));
    // Without 7z the call is refused outright; the component does not turn to another method by
    // itself.
    EXPECT_EQ(z.Zip(), ZipResult::InvalidSetting);
    ZipComponent::SevenZipProgram() = saved;
}

struct NameCase {
    const char* what;
    // False stores the bare file name, even when a base path is set.
    bool preservePaths;
    // False clears BasePath; the full path is stored then, without its leading "/".
    bool basePath;
    const char* changedName; // what the preprocessing handler makes of the name; null: unchanged
    const char* stored;      // the stored name of "Ordner ö/tief/ß.txt"; null: skipped
};

class ZipNames : public ZipComponentTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ZipNames, StoredNamesAreRelativeAndNeverLeaveTheArchive)
{
    const NameCase& c = GetParam();
    zip.FilesToProcess = {src + QStringLiteral("/Ordner ö/tief/ß.txt")};
    zip.PreservePaths = c.preservePaths;
    if (!c.basePath)
        zip.BasePath.clear();
    // The hook renames the file as a handler of the program could, so the names it gives are
    // tested as strictly as those made from paths.
    if (c.changedName)
        rec.OnPreprocess = [&](ZipComponent&, ZipPreprocessingFileEvent& e) { e.FileName = QString::fromUtf8(c.changedName); };
    const int result = zip.Zip();
    // The only file is refused, so nothing is left to store: the result says that files were
    // skipped, and no archive is made.
    if (!c.stored) {
        EXPECT_EQ(result, ZipResult::FilesSkipped);
        ASSERT_EQ(rec.Skipped.size(), 1);
        EXPECT_EQ(rec.Skipped[0].Reason, ZipSkipReason::NameNotStorable);
        EXPECT_FALSE(QFile::exists(zip.ZipFilename));
        return;
    }
    ASSERT_EQ(result, ZipResult::Success) << zip.LastErrorDetail().toStdString();
    QString expected = QString::fromUtf8(c.stored);
    // Only the case without a base path has the placeholder; "/tmp/x/Quelle mit Leerzeichen" goes
    // in without its first "/".
    expected.replace(QStringLiteral("<src>"), src.mid(1));
    EXPECT_EQ(UnzipNames(zip.ZipFilename), QStringList{expected});
}

// Both refused parent names lead out of the archive: "../../etc/evil" at once, "a/../../evil" by
// going down one folder and up two. "/" is refused because nothing is left of it without the root.
// "/etc/passwd" is kept, as it becomes a relative name.
INSTANTIATE_TEST_SUITE_P(
    All, ZipNames,
    ::testing::Values(NameCase{"relative_to_base", true, true, nullptr, "Ordner ö/tief/ß.txt"},
                      NameCase{"full_path_without_root", true, false, nullptr, "<src>/Ordner ö/tief/ß.txt"},
                      NameCase{"name_only", false, true, nullptr, "ß.txt"},
                      NameCase{"absolute_name_made_relative", true, true, "/etc/passwd", "etc/passwd"},
                      NameCase{"dot_parts_dropped", true, true, "./a/./b.txt", "a/b.txt"},
                      NameCase{"parent_part_refused", true, true, "../../etc/evil", nullptr},
                      NameCase{"hidden_parent_part_refused", true, true, "a/../../evil", nullptr},
                      NameCase{"empty_name_refused", true, true, "/", nullptr}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.what); });

TEST_F(ZipComponentTest, TwoFilesOfOneNameDoNotOverwriteEachOther)
{
    // With paths dropped, this file and the one directly in the source folder would both be stored
    // as "Brief ä.txt".
    Write(src + QStringLiteral("/Ordner ö/Brief ä.txt"), "die andere Datei");
    zip.PreservePaths = false;
    zip.DeleteZippedFiles = true;
    EXPECT_EQ(zip.Zip(), ZipResult::FilesSkipped);
    ASSERT_EQ(rec.Skipped.size(), 1);
    EXPECT_EQ(rec.Skipped[0].Reason, ZipSkipReason::DuplicateName);
    // The first file listed keeps the name, and the later one is skipped.
    EXPECT_EQ(rec.Skipped[0].FilenameOnDisk, src + QStringLiteral("/Ordner ö/Brief ä.txt"));
    // The skipped file is kept although zipped files are deleted.
    EXPECT_TRUE(QFile::exists(src + QStringLiteral("/Ordner ö/Brief ä.txt")));
    EXPECT_FALSE(QFile::exists(src + QStringLiteral("/Brief ä.txt")));
    const QString out = dir.path() + QStringLiteral("/aus");
    ASSERT_TRUE(SevenZipExtract(zip.ZipFilename, out));
    // 2000 bytes are the content of the first file, so the entry was not overwritten by the
    // second.
    EXPECT_EQ(Read(out + QStringLiteral("/Brief ä.txt")), Text(2000));
}

TEST_F(ZipComponentTest, ExcludedFilesAreLeftOutQuietly)
{
    zip.AddFilesToExclude(src + QStringLiteral("/Brief ä.txt"));
    // A pattern without a folder applies at any depth: "Daten ü.bin" lies one folder down and is
    // left out too.
    zip.AddFilesToExclude(QStringLiteral("*.bin"));
    // Files left out on request do not turn the result into FilesSkipped, although the event still
    // comes for each.
    ASSERT_EQ(zip.Zip(), ZipResult::Success);
    EXPECT_EQ(UnzipNames(zip.ZipFilename), QStringList{QStringLiteral("Ordner ö/tief/ß.txt")});
    ASSERT_EQ(rec.Skipped.size(), 2);
    EXPECT_LT(rec.Skipped[0].Reason, 13);
}

// "*" and "?" are characters of names like any other: a folder's every
// entry takes them in, a path that names such a file is that file alone,
// and an excluded path leaves out that file only, not those its text would
// match as a pattern.
TEST_F(ZipComponentTest, NamesHoldingWildcardsAreFilesOfTheirOwn)
{
    // The pairs are chosen so that a name read as a pattern would catch its neighbour: "*x" would
    // match "ax", and "a*b" would match "axb". "s*" is a folder whose name holds a wildcard.
    const QStringList odd = {QStringLiteral("*x"), QStringLiteral("ax"), QStringLiteral("*.txt"),
                             QStringLiteral("?y"), QStringLiteral("a*b"), QStringLiteral("axb"),
                             QStringLiteral("s*/in.txt")};
    for (const QString& name : odd)
        Write(src + u'/' + name, name.toUtf8());
    QStringList all = expectedNames() + odd;
    all.sort();

    ASSERT_EQ(zip.Zip(), ZipResult::Success) << zip.LastErrorDetail().toStdString();
    EXPECT_EQ(UnzipNames(zip.ZipFilename), all);

    // The old archive has to go before each further zip, because Zip() adds to an existing one and
    // the entries of the last round would stay.
    QFile::remove(zip.ZipFilename);
    zip.AddFilesToExclude(src + QStringLiteral("/*x"));
    zip.AddFilesToExclude(src + QStringLiteral("/a*b"));
    ASSERT_EQ(zip.Zip(), ZipResult::Success) << zip.LastErrorDetail().toStdString();
    // Only the two excluded names leave the list; "ax" and "axb" have to be in the archive still.
    all.removeAll(QStringLiteral("*x"));
    all.removeAll(QStringLiteral("a*b"));
    EXPECT_EQ(UnzipNames(zip.ZipFilename), all);

    QFile::remove(zip.ZipFilename);
    zip.FilesToExclude.clear();
    zip.FilesToProcess = {src + QStringLiteral("/a*b"), src + QStringLiteral("/?y")};
    ASSERT_EQ(zip.Zip(), ZipResult::Success) << zip.LastErrorDetail().toStdString();
    // "?" sorts before letters, so "?y" comes first.
    EXPECT_EQ(UnzipNames(zip.ZipFilename), (QStringList{QStringLiteral("?y"), QStringLiteral("a*b")}));
}

TEST_F(ZipComponentTest, WithoutSubfoldersOnlyTheFolderItselfIsZipped)
{
    zip.ProcessSubfolders = false;
    ASSERT_EQ(zip.Zip(), ZipResult::Success);
    EXPECT_EQ(UnzipNames(zip.ZipFilename), QStringList{QStringLiteral("Brief ä.txt")});
}

TEST_F(ZipComponentTest, ZippedFilesAreDeletedOnlyAfterTheArchiveIsComplete)
{
    zip.DeleteZippedFiles = true;
    bool archiveCompleteWhenAsked = true;
    // Runs unzip from inside the event, at the moment when the component is about to delete. The
    // flag is joined with &&, so a single bad answer stays visible to the end.
    rec.OnDeleting = [&](ZipComponent& z, ZipDeletingFileEvent& e) {
        archiveCompleteWhenAsked = archiveCompleteWhenAsked && UnzipTests(z.ZipFilename);
        if (e.FileName.endsWith(QStringLiteral("ß.txt")))
            e.DoNotDelete = true;
    };
    ASSERT_EQ(zip.Zip(), ZipResult::Success);
    EXPECT_TRUE(archiveCompleteWhenAsked);
    // The event comes for the file that the handler keeps as well, so all three are counted.
    EXPECT_EQ(rec.Events.count(QStringLiteral("Deleting")), 3);
    EXPECT_FALSE(QFile::exists(src + QStringLiteral("/Brief ä.txt")));
    EXPECT_FALSE(QFile::exists(src + QStringLiteral("/Ordner ö/Daten ü.bin")));
    EXPECT_TRUE(QFile::exists(src + QStringLiteral("/Ordner ö/tief/ß.txt")));
}

TEST_F(ZipComponentTest, AFileChangedAfterItWasReadIsKept)
{
    zip.DeleteZippedFiles = true;
    const QString changed = src + QStringLiteral("/Brief ä.txt");
    rec.OnFileStatus = [&](ZipComponent&, const ZipFileStatusEvent& e) {
        // Completion is reported after the file has been read and before any file is deleted, so a
        // line added here is not in the archive and would be lost with the file.
        if (e.FileCompleted && e.FileName == u"Brief ä.txt") {
            QFile f(changed);
            f.open(QIODevice::Append);
            f.write("noch eine Zeile\n");
        }
    };
    // The archive itself is good, so the result is Warnings and not a failure, and only the
    // changed file is kept.
    EXPECT_EQ(zip.Zip(), ZipResult::Warnings);
    EXPECT_EQ(rec.WarningCodes, QList<int>{ZipWarning::ChangedAfterRead});
    EXPECT_TRUE(Read(changed).endsWith("noch eine Zeile\n"));
    EXPECT_FALSE(QFile::exists(src + QStringLiteral("/Ordner ö/Daten ü.bin")));
}

struct FailureCase {
    const char* what;
    // Runs after the setup and directly before Zip(), so it can override any setting; the last
    // argument is the test folder.
    std::function<void(ZipComponent&, Recorder&, const QString& dir)> arrange;
    int expected;
};

class ZipFailures : public ZipComponentTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZipFailures, AFailureIsNeverSuccessAndKeepsSourcesAndArchive)
{
    const FailureCase& c = GetParam();
    Write(dir.path() + QStringLiteral("/alt.zip"), {});
    {
        // An archive from before, which a failed zip must leave as it was.
        ZipComponent before;
        before.ZipFilename = dir.path() + QStringLiteral("/alt.zip");
        QFile::remove(before.ZipFilename);
        before.AddFilesToProcess(src + QStringLiteral("/Brief ä.txt"));
        // Dropping the path makes the stored name "Brief ä.txt", the same that the zip below would
        // replace.
        before.PreservePaths = false;
        ASSERT_EQ(before.Zip(), ZipResult::Success);
    }
    const QByteArray oldArchive = Read(dir.path() + QStringLiteral("/alt.zip"));
    zip.ZipFilename = dir.path() + QStringLiteral("/alt.zip");
    // Deleting is switched on so that the test shows a failed zip leaves the sources alone.
    zip.DeleteZippedFiles = true;
    c.arrange(zip, rec, dir.path());
    const int result = zip.Zip();
    EXPECT_EQ(result, c.expected) << zip.GetErrorDescription(ZipTextResult, result).toStdString();
    EXPECT_NE(result, ZipResult::Success);
    EXPECT_TRUE(QFile::exists(src + QStringLiteral("/Brief ä.txt")));
    EXPECT_TRUE(QFile::exists(src + QStringLiteral("/Ordner ö/Daten ü.bin")));
    // Two cases point the component to another file; there is no old archive to compare in them.
    if (zip.ZipFilename == dir.path() + QStringLiteral("/alt.zip")) {
        EXPECT_EQ(Read(zip.ZipFilename), oldArchive);
    }
    // Not even the question whether to delete may be asked after a failure.
    EXPECT_EQ(rec.Events.count(QStringLiteral("Deleting")), 0);
    // Nothing of the work is left lying about.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // Names with a leading dot are hidden, so the listing above needs QDir::Hidden to find such
    // working files.
    for (const QString& name : left)
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    All, ZipFailures,
    ::testing::Values(
        FailureCase{"abort_while_compressing",
                    [](ZipComponent&, Recorder& r, const QString&) {
                        // Waits for progress on the noise file, so the stop comes while the
                        // archive is being written and not before.
                        r.OnFileStatus = [](ZipComponent& z, const ZipFileStatusEvent& e) {
                            if (!e.FileCompleted && e.FileName.endsWith(QStringLiteral(".bin")))
                                z.Abort = true;
                        };
                    },
                    ZipResult::Aborted},
        FailureCase{"abort_while_listing",
                    [](ZipComponent&, Recorder& r, const QString&) {
                        // Sets Abort at the first file, before anything has been compressed.
                        r.OnPreprocess = [](ZipComponent& z, ZipPreprocessingFileEvent&) { z.Abort = true; };
                    },
                    ZipResult::Aborted},
        FailureCase{"handler_throws",
                    [](ZipComponent&, Recorder& r, const QString&) {
                        r.OnFileStatus = [](ZipComponent&, const ZipFileStatusEvent&) {
                            // Zip() has to catch what a handler throws and turn it into a result;
                            // an exception that got through would end the test.
                            throw std::runtime_error("kaputt");
                        };
                    },
                    ZipResult::InternalError},
        FailureCase{"archive_in_missing_folder",
                    [](ZipComponent& z, Recorder&, const QString& d) {
                        z.ZipFilename = d + QStringLiteral("/fehlt/x.zip");
                    },
                    ZipResult::WriteArchiveFailed},
        FailureCase{"existing_file_is_no_archive",
                    [](ZipComponent& z, Recorder&, const QString& d) {
                        // An existing file is opened to be added to. One that is no archive must
                        // be refused, not overwritten.
                        z.ZipFilename = d + QStringLiteral("/kein.zip");
                        Write(z.ZipFilename, "kein Archiv");
                    },
                    ZipResult::OpenArchiveFailed},
        FailureCase{"unknown_method",
                    [](ZipComponent& z, Recorder&, const QString&) { z.CompressionMethod = 18; },
                    ZipResult::InvalidSetting},
        FailureCase{"temp_folder_missing",
                    [](ZipComponent& z, Recorder&, const QString& d) {
                        z.UseTempFile = true;
                        z.TempFolder = d + QStringLiteral("/kein Temp");
                    },
                    ZipResult::TempFileFailed},
        FailureCase{"split_tool_missing",
                    [](ZipComponent& z, Recorder&, const QString&) {
                        // The tool is needed only because a part size is set, and its failure must
                        // leave the old archive whole. TearDown() restores the name.
                        z.SplitSize = 65536;
                        ZipComponent::InfoZipProgram() = QStringLiteral("/nowhere/zip");
                    },
                    ZipResult::SplitFailed}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });

TEST_F(ZipComponentTest, ALockedFileIsSkippedAndReported)
{
    const QByteArray locked = QFile::encodeName(src + QStringLiteral("/Brief ä.txt"));
    const int fd = ::open(locked.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Taken through a descriptor of its own, the lock also holds against the component's open(),
    // although both run in one process.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    zip.DeleteZippedFiles = true;
    // Called before the close, which would end the lock. Two files are still zipped, so the result
    // is FilesSkipped and not a failure.
    EXPECT_EQ(zip.Zip(), ZipResult::FilesSkipped);
    ::close(fd);
    ASSERT_EQ(rec.Skipped.size(), 1);
    EXPECT_EQ(rec.Skipped[0].Reason, ZipSkipReason::Locked);
    // Deleting is on, but a file that was not read must stay.
    EXPECT_TRUE(QFile::exists(src + QStringLiteral("/Brief ä.txt")));
    EXPECT_EQ(UnzipNames(zip.ZipFilename).size(), 2);
}

TEST_F(ZipComponentTest, ATemporaryFileIsMovedIntoPlaceAndLeavesNothingBehind)
{
    // A separate folder holding nothing else, so that anything found in it at the end comes from
    // the zip.
    QTemporaryDir temp;
    zip.UseTempFile = true;
    zip.TempFolder = temp.path();
    ASSERT_EQ(zip.Zip(), ZipResult::Success) << zip.LastErrorDetail().toStdString();
    EXPECT_TRUE(UnzipTests(zip.ZipFilename));
    EXPECT_TRUE(rec.Events.contains(QStringLiteral("MovingTempFile")));
    // Hidden entries and folders are listed too, so a working file with a leading dot would be
    // found.
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(ZipComponentTest, AddingToAnArchiveKeepsItsEntriesAndReplacesSameNames)
{
    zip.FilesToProcess = {src + QStringLiteral("/Brief ä.txt")};
    ASSERT_EQ(zip.Zip(), ZipResult::Success);
    Write(src + QStringLiteral("/Brief ä.txt"), "neu");
    // The second call meets the archive of the first and adds to it: "Brief ä.txt" takes the place
    // of the old entry, "ß.txt" is new, and two names result instead of three.
    zip.FilesToProcess = {src + QStringLiteral("/Brief ä.txt"), src + QStringLiteral("/Ordner ö/tief/ß.txt")};
    ASSERT_EQ(zip.Zip(), ZipResult::Success);
    EXPECT_EQ(UnzipNames(zip.ZipFilename), (QStringList{QStringLiteral("Brief ä.txt"), QStringLiteral("Ordner ö/tief/ß.txt")}));
    const QString out = dir.path() + QStringLiteral("/aus");
    ASSERT_TRUE(SevenZipExtract(zip.ZipFilename, out));
    EXPECT_EQ(Read(out + QStringLiteral("/Brief ä.txt")), QByteArray("neu"));
}

TEST_F(ZipComponentTest, ASplitArchiveComesInPartsTheFirstNamedLikeTheArchive)
{
    // 150000 and 100000 bytes of noise make 250000, and 250000 / 65536 is about 3.8, so four parts
    // come out: .zip, .z02, .z03 and .z04.
    Write(src + QStringLiteral("/Ordner ö/mehr.bin"), Noise(100000, 9));
    zip.SplitSize = 65536;
    ASSERT_EQ(zip.Zip(), ZipResult::Success) << zip.LastErrorDetail().toStdString();
    const QString base = zip.ZipFilename.chopped(4);
    EXPECT_TRUE(QFile::exists(zip.ZipFilename));
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".z02")));
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".z04")));
    // The component gives the first part the name of the archive and goes on with .z02.
    // ZIP_MakeSplittedZipFilesCompatibleWithWinZip() is what turns this into .z01 and a last part
    // .zip.
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".z01")));
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".z05")));
    // The first part is filled to the full size, which shows that .zip is not the shorter last
    // part here.
    EXPECT_EQ(QFileInfo(zip.ZipFilename).size(), 65536);
    qint64 entries = 0, packed = 0, unpacked = 0;
    int ratio = 0;
    bool spanned = false;
    EXPECT_EQ(zip.GetZipFileInformation(entries, packed, unpacked, ratio, spanned), ZipResult::Success);
    EXPECT_TRUE(spanned);
}

TEST_F(ZipComponentTest, ASmallArchiveWithASplitSizeStaysOnePart)
{
    zip.FilesToProcess = {src + QStringLiteral("/Brief ä.txt")};
    zip.SplitSize = 10 * 1024 * 1024;
    ASSERT_EQ(zip.Zip(), ZipResult::Success) << zip.LastErrorDetail().toStdString();
    EXPECT_TRUE(SevenZipTests(zip.ZipFilename));
    qint64 entries = 0, packed = 0, unpacked = 0;
    int ratio = 0;
    // Starts as true, the opposite of what is expected, so the check fails if the call leaves it
    // untouched.
    bool spanned = true;
    EXPECT_EQ(zip.GetZipFileInformation(entries, packed, unpacked, ratio, spanned), ZipResult::Success);
    EXPECT_FALSE(spanned);
    EXPECT_EQ(entries, 1);
}

// The text of a link, or empty when the entry is no link.
QString linkTextOf(const QString& path)
{
    char text[4096];
    // readlink() writes no terminating null, so the string is made from the returned length.
    const ssize_t n = ::readlink(path.toUtf8().constData(), text, sizeof text);
    // A negative length means that the entry is missing or is no link.
    return n < 0 ? QString() : QString::fromUtf8(text, int(n));
}

// Returns void because ASSERT_EQ needs it; a failure ends this helper but not the calling test.
// The text is stored as given and need not lead anywhere, which the dangling link relies on.
void makeLink(const QString& text, const QString& path)
{
    ASSERT_EQ(::symlink(text.toUtf8().constData(), path.toUtf8().constData()), 0) << path.toStdString();
}

// A tree with a link to a file, a link to a folder outside the tree and a
// dangling link: every writer stores each as the link itself, unzip gives
// back the links with their texts, nothing of what they lead to is in the
// archive, and deleting the zipped files deletes the links, not what they
// lead to.
struct LinkCase {
    const char* what;
    int method;
    // 0 writes the archive without splitting. 10 MiB is far more than the tree holds, so one part
    // is left, but the archive takes the way through the split tool.
    qint64 splitSize;
};

const LinkCase kLinkCases[] = {
    {"Libzip", 8, 0},
    {"Through7z", 9, 0},
    {"SplitByInfoZip", 8, 10 * 1024 * 1024},
};

class ZipLinks : public ZipComponentTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ZipLinks, LinksAreStoredAsLinks)
{
    const LinkCase& c = GetParam();
    if (!ZipComponent::CanWriteMethod(c.method))
        GTEST_SKIP() << "method " << c.method << " cannot be written here";
    // Beside the source folder, so its file can get into the archive only through the link.
    const QString outside = dir.path() + QStringLiteral("/draußen");
    Write(outside + QStringLiteral("/geheim.txt"), "geheim");
    // A relative text, which is resolved from the link's own folder; the next link has an absolute
    // one.
    makeLink(QStringLiteral("Brief ä.txt"), src + QStringLiteral("/Verweis"));
    makeLink(outside, src + QStringLiteral("/Ordner ö/nach draußen"));
    makeLink(QStringLiteral("fehlt/nirgends"), src + QStringLiteral("/Ordner ö/tief/ins Leere"));
    zip.CompressionMethod = c.method;
    zip.SplitSize = c.splitSize;
    // Deleting is on to show that a link is removed itself and not followed.
    zip.DeleteZippedFiles = true;
    ASSERT_EQ(zip.Zip(), ZipResult::Success) << zip.LastErrorDetail().toStdString();

    QStringList names = expectedNames();
    names << QStringLiteral("Verweis") << QStringLiteral("Ordner ö/nach draußen")
          << QStringLiteral("Ordner ö/tief/ins Leere");
    names.sort();
    EXPECT_EQ(UnzipNames(zip.ZipFilename), names);
    const QString out = dir.path() + QStringLiteral("/aus");
    // unzip puts stored links back as links, so their texts can be compared with the originals.
    ASSERT_EQ(RunTool(QStringLiteral("unzip"), {QStringLiteral("-q"), zip.ZipFilename, QStringLiteral("-d"), out}).ExitCode,
              0);
    EXPECT_EQ(linkTextOf(out + QStringLiteral("/Verweis")), QStringLiteral("Brief ä.txt"));
    EXPECT_EQ(linkTextOf(out + QStringLiteral("/Ordner ö/nach draußen")), outside);
    EXPECT_EQ(linkTextOf(out + QStringLiteral("/Ordner ö/tief/ins Leere")), QStringLiteral("fehlt/nirgends"));
    EXPECT_EQ(Read(out + QStringLiteral("/Brief ä.txt")), Text(2000));

    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("geheim.txt")});
    EXPECT_EQ(Read(outside + QStringLiteral("/geheim.txt")), QByteArray("geheim"));
    // Files and links are gone and the folder remains. "Verweis" would point to nothing by now, as
    // its file was deleted too, and QDir lists a dangling link only with QDir::System.
    EXPECT_EQ(QDir(src).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              QStringList{QStringLiteral("Ordner ö")});
}

INSTANTIATE_TEST_SUITE_P(Writers, ZipLinks, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A link to a folder named in the list is stored as the link too, not as
// the folder it leads to.
TEST_F(ZipComponentTest, AFolderLinkInTheListIsStoredAsTheLink)
{
    const QString outside = dir.path() + QStringLiteral("/draußen");
    Write(outside + QStringLiteral("/geheim.txt"), "geheim");
    makeLink(outside, src + QStringLiteral("/nach draußen"));
    zip.FilesToProcess = {src + QStringLiteral("/nach draußen")};
    ASSERT_EQ(zip.Zip(), ZipResult::Success) << zip.LastErrorDetail().toStdString();
    // Had the link been followed, "nach draußen/geheim.txt" would be listed here.
    EXPECT_EQ(UnzipNames(zip.ZipFilename), QStringList{QStringLiteral("nach draußen")});
    const QString out = dir.path() + QStringLiteral("/aus");
    ASSERT_EQ(RunTool(QStringLiteral("unzip"), {QStringLiteral("-q"), zip.ZipFilename, QStringLiteral("-d"), out}).ExitCode,
              0);
    EXPECT_EQ(linkTextOf(out + QStringLiteral("/nach draußen")), outside);
}

// What another process puts in the place of a listed folder while the
// archive is made: a link to a folder outside, another folder, a file. The
// folder is left out with everything in it, reported once; nothing is read
// from what stands there now, and deleting the zipped files deletes nothing
// through it.
struct SwapCase {
    const char* what;
    const char* folder;    // below the source
    char becomes;          // 'l' a link outside, 'd' another folder, 'f' a file
    bool whileCompressing; // else once the files are listed, before they are read
    // What SkippingFolder has to report for the folder; its files get InLeftOutFolder instead.
    int reason;
    QStringList kept;      // the names in the archive
};

// "ParentLink" swaps the upper folder, so the files of both levels are lost and one name stays.
// The other cases swap only "tief" and lose a single file.
const SwapCase kSwapCases[] = {
    {"LinkOnceListed", "Ordner ö/tief", 'l', false, ZipSkipReason::FolderIsLink,
     {QStringLiteral("Brief ä.txt"), QStringLiteral("Ordner ö/Daten ü.bin")}},
    {"LinkWhileCompressing", "Ordner ö/tief", 'l', true, ZipSkipReason::FolderIsLink,
     {QStringLiteral("Brief ä.txt"), QStringLiteral("Ordner ö/Daten ü.bin")}},
    {"ParentLink", "Ordner ö", 'l', false, ZipSkipReason::FolderIsLink, {QStringLiteral("Brief ä.txt")}},
    {"AnotherFolder", "Ordner ö/tief", 'd', false, ZipSkipReason::FolderReplaced,
     {QStringLiteral("Brief ä.txt"), QStringLiteral("Ordner ö/Daten ü.bin")}},
    {"AFile", "Ordner ö/tief", 'f', false, ZipSkipReason::FolderIsNoFolder,
     {QStringLiteral("Brief ä.txt"), QStringLiteral("Ordner ö/Daten ü.bin")}},
};

class ZipFolderSwaps : public ZipComponentTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(ZipFolderSwaps, AFolderThatChangedIsLeftOutAndNothingOutsideIsRead)
{
    const SwapCase& c = GetParam();
    const QString outside = dir.path() + QStringLiteral("/draußen");
    // The outside folder has a match for each listed file: "ß.txt" when "tief" is swapped, "Daten
    // ü.bin" and "tief/ß.txt" when "Ordner ö" is. A zip that followed the link would therefore
    // find its files and show the mistake.
    for (const char* name : {"Daten ü.bin", "ß.txt", "tief/ß.txt"})
        Write(outside + u'/' + QString::fromUtf8(name), "von draußen");
    const QString folder = src + u'/' + QString::fromUtf8(c.folder);
    bool swapped = false;
    const auto swap = [&] {
        if (swapped)
            return;
        // The events come many times, but the swap must happen once; a second rename would move
        // the replacement away.
        swapped = true;
        // Renamed and not deleted, so the listed folder still exists elsewhere and the path now
        // leads to something else.
        ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".weg")));
        if (c.becomes == 'l')
            makeLink(outside, folder);
        else if (c.becomes == 'd')
            Write(folder + QStringLiteral("/ß.txt"), "von draußen");
        else
            Write(folder, "von draußen");
    };
    if (c.whileCompressing)
        rec.OnFileStatus = [&](ZipComponent&, const ZipFileStatusEvent&) { swap(); };
    else
        rec.OnPreprocess = [&](ZipComponent&, ZipPreprocessingFileEvent&) { swap(); };
    zip.DeleteZippedFiles = true;

    // The remaining files are zipped, so the result is FilesSkipped rather than a failure.
    EXPECT_EQ(zip.Zip(), ZipResult::FilesSkipped) << zip.LastErrorDetail().toStdString();
    ASSERT_TRUE(swapped);
    // Exactly one report, for the swapped folder itself; "tief" gets none of its own when its
    // parent was swapped.
    EXPECT_EQ(rec.FoldersLeftOut, (QList<QPair<QString, int>>{qMakePair(folder, c.reason)}));
    EXPECT_EQ(UnzipNames(zip.ZipFilename), c.kept);
    const QString out = dir.path() + QStringLiteral("/aus");
    ASSERT_TRUE(SevenZipExtract(zip.ZipFilename, out));
    // The names alone would not show where the content came from, so each kept file is compared
    // with the outside text.
    for (const QString& name : c.kept)
        EXPECT_NE(Read(out + u'/' + name), QByteArray("von draußen")) << name.toStdString();
    // Only the folder's own line: its files are skipped without one each.
    for (const ZipSkippingFileEvent& e : std::as_const(rec.Skipped))
        EXPECT_EQ(e.Reason, ZipSkipReason::InLeftOutFolder) << e.FilenameOnDisk.toStdString();
    // Deleting was on, so these files also show that nothing was deleted through the link.
    for (const char* name : {"Daten ü.bin", "ß.txt", "tief/ß.txt"})
        EXPECT_EQ(Read(outside + u'/' + QString::fromUtf8(name)), QByteArray("von draußen")) << name;
}

INSTANTIATE_TEST_SUITE_P(Swaps, ZipFolderSwaps, ::testing::ValuesIn(kSwapCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A folder the list names through a link: below a folder the program holds
// open for a run the link is not followed unless links are entered; a path
// outside any is the caller's and followed.
TEST_F(ZipComponentTest, ALinkOnTheWayToANamedFolderIsFollowedOnlyWhereAllowed)
{
    const QString outside = dir.path() + QStringLiteral("/draußen");
    Write(outside + QStringLiteral("/tief/ß.txt"), "von draußen");
    ASSERT_TRUE(QDir().rename(src + QStringLiteral("/Ordner ö"), src + QStringLiteral("/weg")));
    // The link stands in the middle of the listed path, above "tief", and not at its end.
    makeLink(outside, src + QStringLiteral("/Ordner ö"));
    const struct {
        bool held, enter, followed;
    } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.held << ", links entered " << c.enter);
        // Without this the archive of one round would still be there in the next and be taken for
        // its result.
        QFile::remove(zip.ZipFilename);
        rec.FoldersLeftOut.clear();
        // Holds the source folder for this round only; the pointer goes out of scope with the loop
        // body, so the last round runs with no folder held.
        std::unique_ptr<HeldRoot> held(c.held ? new HeldRoot(src) : nullptr);
        // A relative entry, taken from BasePath: it means "tief" below the source folder, which is
        // reached through the link.
        zip.FilesToProcess = {QStringLiteral("Ordner ö/tief/*")};
        zip.EnterFolderLinks = c.enter;
        const int result = zip.Zip();
        if (c.followed) {
            EXPECT_EQ(result, ZipResult::Success);
            EXPECT_EQ(UnzipNames(zip.ZipFilename), QStringList{QStringLiteral("Ordner ö/tief/ß.txt")});
        } else {
            EXPECT_EQ(result, ZipResult::FilesSkipped);
            EXPECT_FALSE(QFile::exists(zip.ZipFilename));
            // The report names the folder that was asked for, "tief", although the link is its
            // parent.
            EXPECT_EQ(rec.FoldersLeftOut, (QList<QPair<QString, int>>{qMakePair(
                                              src + QStringLiteral("/Ordner ö/tief"), ZipSkipReason::FolderIsLink)}));
        }
    }
}

TEST_F(ZipComponentTest, AnEmptyListIsNothingToDo)
{
    zip.FilesToProcess.clear();
    // An empty list has a result of its own, neither Success nor a failure, and leaves no empty
    // archive behind.
    EXPECT_EQ(zip.Zip(), ZipResult::NothingToDo);
    EXPECT_FALSE(QFile::exists(zip.ZipFilename));
}

} // namespace
