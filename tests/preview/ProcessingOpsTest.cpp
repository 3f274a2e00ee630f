// The single operations of preview processing on real trees: what a copy,
// a delete, a folder creation and a folder deletion leave on disk, in the
// report and in the counts, under data protection, with moving, hard links,
// folder dates, the flat copy and the ZIP modes, and what a failure leaves.
#include "ProcessingFixture.h"

#include "copyrun/ReferenceList.h"
#include "engine/SyncDecisions.h"
#include "filesystem/FileTimes.h"
#include "platform/Trash.h"
#include "report/ReportFilter.h"

#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>

using namespace processing_test;

namespace {

class ProcessingOps : public ProcessingFixture {};

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The counts a test reads: created, overwritten and deleted files, created
// and deleted folders, each source/target, and the errors.
std::string counts(const RunStatistics& s)
{
    return QStringLiteral("files +%1/%2 ~%3/%4 -%5/%6 folders +%7/%8 -%9/%10 errors %11")
        .arg(s.FilesCreated[0])
        .arg(s.FilesCreated[1])
        .arg(s.FilesOverwritten[0])
        .arg(s.FilesOverwritten[1])
        .arg(s.FilesDeleted[0])
        .arg(s.FilesDeleted[1])
        .arg(s.FoldersCreated[0])
        .arg(s.FoldersCreated[1])
        .arg(s.FoldersDeleted[0])
        .arg(s.FoldersDeleted[1])
        .arg(s.ProfileErrorCount)
        .toStdString();
}

using Codes = QMap<QString, QPair<int, int>>;

struct CodeCase {
    const char* name;
    int copyMode;
    std::function<void(ProcessingOps&)> edit; // the report edited by hand
    Tree source;
    Tree target;
    Codes report; // after processing; -1/-1: gone from the report
    const char* counted;
};

// Every action code of the report, carried out on whichever side it stands:
// copies both ways (new and over an existing file), folders created on
// both sides, files and folders deleted, filtered entries, entries without
// action; as the preview planned them and as a user turned them.
TEST_F(ProcessingOps, EachCodeOnEitherSideDoesWhatItSays)
{
    const Tree mirrored{{"chg.txt", "new"}, {"d/", ""}, {"d/in.txt", "i"}, {"new.txt", "n"}, {"same.txt", "s"}};
    const Tree united{{"chg.txt", "new"},    {"d/", ""},       {"d/in.txt", "i"},         {"new.txt", "n"},
                      {"old.txt", "o"},      {"olddir/", ""},  {"olddir/x.txt", "x"},     {"same.txt", "s"},
                      {"tdir/", ""}};
    const CodeCase cases[] = {
        {"one-to-one: copies, creates and deletes in the target", 0, nullptr,
         {{"chg.txt", "new"}, {"d/", ""}, {"d/in.txt", "i"}, {"new.txt", "n"}, {"same.txt", "s"}}, mirrored,
         {{"new.txt", {16, 21}}, {"chg.txt", {16, 7}}, {"same.txt", {-1, -1}}, {"d", {15, 4}}, {"d/in.txt", {16, 21}},
          {"old.txt", {20, 6}}, {"olddir", {19, 3}}, {"olddir/x.txt", {-1, -1}}, {"tdir", {19, 3}}},
         "files +0/2 ~0/1 -0/1 folders +0/1 -0/2 errors 0"},
        {"synchronising: copies and creates on both sides", 3, nullptr, united, united,
         {{"new.txt", {16, 21}}, {"chg.txt", {16, 7}}, {"d", {15, 4}}, {"old.txt", {21, 18}}, {"olddir", {4, 17}},
          {"olddir/x.txt", {21, 18}}, {"tdir", {4, 17}}},
         "files +2/2 ~0/1 -0/0 folders +2/1 -0/0 errors 0"},
        {"a copy turned the other way, a delete turned off, a copy filtered", 0,
         [](ProcessingOps& t) {
             t.setCodes("chg.txt", 7, 18);
             t.setCodes("old.txt", 20, 20);
             t.setCodes("new.txt", 9, 9);
         },
         {{"chg.txt", "old"}, {"d/", ""}, {"d/in.txt", "i"}, {"new.txt", "n"}, {"same.txt", "s"}},
         {{"chg.txt", "old"}, {"d/", ""}, {"d/in.txt", "i"}, {"old.txt", "o"}, {"same.txt", "s"}},
         {{"chg.txt", {7, 18}}, {"old.txt", {-1, -1}}, {"new.txt", {-1, -1}}, {"olddir", {19, 3}}},
         "files +0/1 ~1/0 -0/0 folders +0/1 -0/2 errors 0"},
        {"a folder filtered keeps its sub-tree on disk and leaves the report", 0,
         [](ProcessingOps& t) { t.setCodes("olddir", 10, 10); },
         {{"chg.txt", "new"}, {"d/", ""}, {"d/in.txt", "i"}, {"new.txt", "n"}, {"same.txt", "s"}},
         {{"chg.txt", "new"}, {"d/", ""}, {"d/in.txt", "i"}, {"new.txt", "n"}, {"olddir/", ""}, {"olddir/x.txt", "x"},
          {"same.txt", "s"}},
         {{"olddir", {10, 10}}, {"olddir/x.txt", {-1, -1}}},
         "files +0/2 ~0/1 -0/1 folders +0/1 -0/1 errors 0"},
        {"deletes turned onto the source side", 0,
         [](ProcessingOps& t) {
             t.setCodes("new.txt", 6, 20);
             t.setCodes("d", 3, 19);
         },
         {{"chg.txt", "new"}, {"same.txt", "s"}}, {{"chg.txt", "new"}, {"same.txt", "s"}},
         {{"new.txt", {6, 20}}, {"d", {3, 19}}, {"d/in.txt", {-1, -1}}},
         "files +0/0 ~0/1 -1/1 folders +0/0 -1/2 errors 0"},
        {"entries the report's filter hides are left out", 0,
         [](ProcessingOps& t) {
             RunReport().Grid(0).SetHidden(t.node("new.txt"), true);
             RunReport().Grid(0).SetHidden(t.node("olddir"), true);
             SetReportFilterInForce(true);
         },
         {{"chg.txt", "new"}, {"d/", ""}, {"d/in.txt", "i"}, {"new.txt", "n"}, {"same.txt", "s"}},
         {{"chg.txt", "new"}, {"d/", ""}, {"d/in.txt", "i"}, {"olddir/", ""}, {"olddir/x.txt", "x"}, {"same.txt", "s"}},
         {{"new.txt", {-1, -1}}, {"olddir", {-1, -1}}, {"chg.txt", {16, 7}}},
         "files +0/1 ~0/1 -0/1 folders +0/1 -0/1 errors 0"},
        {"marks a reset filter left behind count no more", 0,
         [](ProcessingOps& t) {
             RunReport().Grid(0).SetHidden(t.node("new.txt"), true);
             RunReport().Grid(0).SetHidden(t.node("olddir"), true);
             SetReportFilterInForce(false);
         },
         {{"chg.txt", "new"}, {"d/", ""}, {"d/in.txt", "i"}, {"new.txt", "n"}, {"same.txt", "s"}}, mirrored,
         {{"new.txt", {16, 21}}, {"chg.txt", {16, 7}}, {"same.txt", {-1, -1}}, {"d", {15, 4}}, {"d/in.txt", {16, 21}},
          {"old.txt", {20, 6}}, {"olddir", {19, 3}}, {"olddir/x.txt", {-1, -1}}, {"tdir", {19, 3}}},
         "files +0/2 ~0/1 -0/1 folders +0/1 -0/2 errors 0"},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        putFile(src + "/new.txt", "n");
        putFile(src + "/chg.txt", "new", 100);
        putFile(dst + "/chg.txt", "old", 0);
        putFile(src + "/same.txt", "s");
        putFile(dst + "/same.txt", "s");
        putFile(src + "/d/in.txt", "i");
        putFile(dst + "/old.txt", "o");
        putFile(dst + "/olddir/x.txt", "x");
        QDir().mkpath(dst + "/tdir");
        profile(c.copyMode);
        preview();
        if (c.edit)
            c.edit(*this);
        process();
        EXPECT_EQ(treeOf(src), c.source) << show(treeOf(src));
        EXPECT_EQ(treeOf(dst), c.target) << show(treeOf(dst));
        for (auto it = c.report.begin(); it != c.report.end(); ++it)
            EXPECT_EQ(codes(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(counts(stats()), c.counted);
    }
}

// The contents of every file below the folder, sorted.
QStringList contentsBelow(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QString::fromUtf8(ReadAll(it.next()));
    out.sort();
    return out;
}

bool logged(const RecordingRunHost& host, const QString& part)
{
    for (const LiveLogRow& row : host.LiveLog)
        if (row.Text.contains(part))
            return true;
    return false;
}

// What a copy replaces and what a delete removes goes where the profile's
// data protection says (the trash, the backup folder), never lost.
TEST_F(ProcessingOps, ReplacedAndDeletedDataIsKeptByTheDataProtection)
{
    const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.path() + "/xdg"));
    struct Case {
        const char* name;
        QString lines;
        QString keptIn;
    };
    const Case cases[] = {
        {"trash", "[DataProtection]\nMode=1\n", tmp.path() + "/xdg/Trash/files"},
        {"backup folder", QStringLiteral("[DataProtection]\nMode=2\nFolder=%1/bk/\nCreateSubFolder=0\n").arg(tmp.path()),
         tmp.path() + "/bk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        putFile(src + "/chg.txt", "new", 100);
        putFile(dst + "/chg.txt", "old", 0);
        putFile(dst + "/gone.txt", "gone");
        putFile(dst + "/olddir/x.txt", "x");
        profile(0, c.lines);
        preview();
        process();
        EXPECT_EQ(treeOf(dst), (Tree{{"chg.txt", "new"}})) << show(treeOf(dst));
        EXPECT_EQ(contentsBelow(c.keptIn), (QStringList{"gone", "old", "x"}));
        EXPECT_EQ(stats().ProfileErrorCount, 0);
    }
    qputenv("XDG_DATA_HOME", savedXdg);
}

// A differential backup links what the full backup holds unchanged, in
// sub-folders too, and copies the rest (a file whose mode alone changed
// too); a file standing where a link is to go is an error, and it stays as
// it was.
TEST_F(ProcessingOps, ADifferentialBackupLinksTheUnchangedFiles)
{
    const QString full = tmp.path() + "/full";
    putFile(full + "/a.txt", "a");
    putFile(full + "/b.txt", "old");
    putFile(full + "/sub/c.txt", "c");
    putFile(full + "/priv.txt", "p");
    putFile(src + "/a.txt", "a");
    putFile(src + "/b.txt", "new", 100);
    putFile(src + "/sub/c.txt", "c");
    putFile(src + "/sub/late.txt", "l");
    putFile(full + "/sub/late.txt", "l");
    putFile(src + "/priv.txt", "p");
    ASSERT_EQ(::chmod(QFile::encodeName(full + "/priv.txt").constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(src + "/priv.txt").constData(), 0600), 0);
    profile(5, QStringLiteral("[Options]\nBackupDifferential=1\nBackupDifferentialFolder=%1\n"
                              "BackupDifferentialHardlinks=1\n[Backup]\nCreateBackupFolder=0\n")
                   .arg(full));
    preview();
    // Someone puts a file where a link is to go.
    putFile(dst + "/sub/late.txt", "there");
    process();
    EXPECT_EQ(inodeOf(dst + "/a.txt"), inodeOf(full + "/a.txt"));
    EXPECT_EQ(inodeOf(dst + "/sub/c.txt"), inodeOf(full + "/sub/c.txt"));
    EXPECT_NE(inodeOf(dst + "/b.txt"), inodeOf(full + "/b.txt"));
    EXPECT_NE(inodeOf(dst + "/priv.txt"), inodeOf(full + "/priv.txt"));
    EXPECT_EQ(QFileInfo(dst + "/priv.txt").permissions() & 0x0fff, QFileInfo(src + "/priv.txt").permissions() & 0x0fff);
    EXPECT_EQ(treeOf(dst), (Tree{{"a.txt", "a"}, {"b.txt", "new"}, {"priv.txt", "p"}, {"sub/", ""}, {"sub/c.txt", "c"},
                                 {"sub/late.txt", "there"}}))
        << show(treeOf(dst));
    EXPECT_EQ(stats().HardLinksCreated, 2);
    EXPECT_TRUE(logged(host, dst + "/sub/late.txt")) << "the failed link is an error line";
}

// The hard-link test the run and the processing share, each with the seconds
// as it counts them: the run rounds each date to whole seconds, the
// processing rounds their difference, so a pair less than a second apart
// may differ between the two, as it always did.
TEST(HardLinkTest, OnlyTheVeryFileOfTheFullBackupBecomesALinkByEitherCallersSeconds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.path() + "/source";
    const QString full = dir.path() + "/full";
    const QString otherMode = dir.path() + "/other-mode";
    for (const QString& path : {source, full, otherMode})
        WriteAll(path, "1234");
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(full).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(otherMode).constData(), 0600), 0);

    constexpr double kSecond = 1.0 / 86400.0;
    const double noon = 45000.5;
    const struct {
        double sourceDate, fullDate;
        qint64 fullSize;
        const QString* fullFile;
        bool runLinks, processingLinks;
    } rows[] = {
        {noon, noon, 4, &full, true, true},
        {noon + kSecond, noon, 4, &full, false, false},
        {noon - kSecond, noon, 4, &full, false, false},
        {noon, noon, 5, &full, false, false},
        {noon, noon, 4, &otherMode, false, false},
        {noon + 0.3 * kSecond, noon, 4, &full, true, true},
        // 0.4 s and 0.8 s past a second: one second apart for the run, none
        // for the processing.
        {noon + 0.8 * kSecond, noon + 0.4 * kSecond, 4, &full, false, true},
    };
    const ProfileRecord p;
    for (const auto& r : rows) {
        const qint64 run = DateDifference(r.sourceDate, r.fullDate);
        const qint64 processing = ProcessingSeconds(r.fullDate, r.sourceDate);
        SCOPED_TRACE(testing::Message() << "run " << run << " s, processing " << processing << " s, full size "
                                        << r.fullSize << ", " << r.fullFile->toStdString());
        EXPECT_EQ(MayBecomeHardLink(p, run, 4, r.fullSize, source, *r.fullFile), r.runLinks);
        EXPECT_EQ(MayBecomeHardLink(p, processing, 4, r.fullSize, source, *r.fullFile), r.processingLinks);
    }
}

// Folder dates: a created folder takes its source's date once its files are
// in, an existing one only with "CopyFolderDateAlways".
TEST_F(ProcessingOps, FoldersTakeTheirSourcesDates)
{
    struct Case {
        const char* name;
        QString lines;
        bool created;
        bool existing;
    };
    const Case cases[] = {
        {"neither", "", false, false},
        {"CopyFolderDate", "[Options]\nCopyFolderDate=1\n", true, false},
        {"CopyFolderDateAlways", "[Options]\nCopyFolderDateAlways=1\n", false, true},
    };
    const QDateTime old(QDate(2020, 5, 1), QTime(8, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        putFile(src + "/new/a.txt", "a");
        putFile(src + "/both/b.txt", "b", 100);
        putFile(dst + "/both/b.txt", "old");
        for (const char* folder : {"/new", "/both"}) {
            const timespec times[2] = {{0, UTIME_OMIT}, {time_t(old.toSecsSinceEpoch()), 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(src + folder).constData(), times, 0), 0);
        }
        profile(0, c.lines);
        preview();
        process();
        EXPECT_EQ(QFileInfo(dst + "/new").lastModified() == old, c.created);
        EXPECT_EQ(QFileInfo(dst + "/both").lastModified() == old, c.existing);
    }
}

// "CopyFileWithoutFolderStructure": every file lands in the target root and
// no folder is made; a file there that the copy rule finds up to date is
// neither replaced nor counted.
TEST_F(ProcessingOps, AFlatCopyPutsEveryFileIntoTheRoot)
{
    struct Case {
        const char* name;
        const char* existing; // a.txt in the target before; null: none
        int existingAge;
        qint64 counted;
    };
    const Case cases[] = {
        {"into an empty target", nullptr, 0, 3},
        {"a file up to date stays", "a", 0, 2},
        {"an older file is replaced", "older", -100, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        putFile(src + "/x/a.txt", "a");
        putFile(src + "/y/b.txt", "b");
        putFile(src + "/c.txt", "c");
        if (c.existing)
            putFile(dst + "/a.txt", c.existing, c.existingAge);
        const ino_t before = inodeOf(dst + "/a.txt");
        profile(2, "[Options]\nCopyFileWithoutFolderStructure=1\n");
        preview();
        process();
        EXPECT_EQ(treeOf(dst), (Tree{{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}})) << show(treeOf(dst));
        EXPECT_EQ(inodeOf(dst + "/a.txt") == before, c.counted == 2) << "replaced only when it was not up to date";
        EXPECT_EQ(stats().FilesCreated[1] + stats().FilesOverwritten[1], c.counted);
        EXPECT_EQ(stats().FoldersCreated[1], 0);
    }
}

// Failures mark the node that failed (13 a file, 14 a folder), count as
// errors, and the walk goes on with the rest.
TEST_F(ProcessingOps, FailuresMarkTheirNodesAndTheWalkGoesOn)
{
    const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    struct Case {
        const char* name;
        QString lines;
        std::function<void(ProcessingOps&)> afterPreview;
        Codes report;
        qint64 errors;
    };
    const Case cases[] = {
        {"a source gone before its copy", "", [](ProcessingOps& t) { QFile::remove(t.src + "/new.txt"); },
         {{"new.txt", {16, 13}}, {"d", {15, 4}}, {"d/in.txt", {16, 21}}}, 1},
        // What lies below a folder that could not be made is not tried.
        {"a file where a folder is to be made", "", [](ProcessingOps& t) { putFile(t.dst + "/d", "blocking"); },
         {{"new.txt", {16, 21}}, {"d", {15, 14}}, {"d/in.txt", {-1, -1}}}, 1},
        {"a trash that cannot take what is deleted", "[DataProtection]\nMode=1\n",
         [](ProcessingOps& t) {
             putFile(t.tmp.path() + "/no-trash", "a file");
             qputenv("XDG_DATA_HOME", QFile::encodeName(t.tmp.path() + "/no-trash"));
         },
         {{"old.txt", {20, 13}}, {"olddir", {19, 14}}, {"olddir/x.txt", {-1, -1}}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        putFile(src + "/new.txt", "n");
        putFile(src + "/d/in.txt", "i");
        putFile(src + "/z.txt", "z");
        putFile(dst + "/old.txt", "o");
        putFile(dst + "/olddir/x.txt", "x");
        profile(0, c.lines);
        preview();
        c.afterPreview(*this);
        process();
        qputenv("XDG_DATA_HOME", savedXdg);
        EXPECT_TRUE(c.lines.isEmpty() || (QFile::exists(dst + "/old.txt") && QFile::exists(dst + "/olddir/x.txt")))
            << "what could not be kept stays";
        for (auto it = c.report.begin(); it != c.report.end(); ++it)
            EXPECT_EQ(codes(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(stats().ProfileErrorCount, c.errors);
        EXPECT_EQ(ReadAll(dst + "/z.txt"), "z") << "the walk went on";
    }
}

// The replaced file takes the source's spelling by a rename of its own name
// only, which never replaces another entry; so does an unchanged entry with
// "CopyFileNameCase" or "CopyFolderNameCase".
TEST_F(ProcessingOps, TheSourcesSpellingGoesOverWithoutReplacingAnything)
{
    struct Case {
        const char* name;
        QString lines;
        bool overwrite;     // README.txt changed in the source
        bool otherSpelling; // the target holds README.txt beside Readme.TXT
        Tree target;
    };
    const Case cases[] = {
        {"after an overwrite", "", true, false, {{"docs/", ""}, {"docs/in.txt", "i"}, {"README.txt", "new"}}},
        {"after an overwrite, with the source's spelling taken", "", true, true,
         {{"docs/", ""}, {"docs/in.txt", "i"}, {"README.txt", "other"}, {"Readme.TXT", "new"}}},
        {"unchanged, with the name-case options", "[Options]\nCopyFileNameCase=1\nCopyFolderNameCase=1\n", false,
         false, {{"Docs/", ""}, {"Docs/in.txt", "i"}, {"README.txt", "old"}}},
        {"unchanged, without them", "", false, false, {{"docs/", ""}, {"docs/in.txt", "i"}, {"Readme.TXT", "old"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        putFile(src + "/README.txt", c.overwrite ? "new" : "old", c.overwrite ? 100 : 0);
        putFile(dst + "/README.txt", "old");
        putFile(src + "/Docs/in.txt", "i");
        putFile(dst + "/Docs/in.txt", "i");
        profile(2, c.lines);
        preview();
        // Twins that differ in case only come from a report edited by hand:
        // the target entries as the report names them now.
        ASSERT_TRUE(QFile::rename(dst + "/README.txt", dst + "/Readme.TXT"));
        ASSERT_TRUE(QDir().rename(dst + "/Docs", dst + "/docs"));
        RunReport().Grid(1).SetName(node("README.txt"), "Readme.TXT");
        RunReport().Grid(1).SetName(node("Docs"), "docs");
        if (c.otherSpelling)
            putFile(dst + "/README.txt", "other");
        process();
        EXPECT_EQ(treeOf(dst), c.target) << show(treeOf(dst));
        EXPECT_EQ(stats().ProfileErrorCount, 0);
    }
}

} // namespace
namespace {

// The names an archive holds, sorted.
QStringList zipEntries(const QString& archive)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    unzip.waitForFinished(60000);
    QStringList names = QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

// A file without action on both sides takes its source's attributes where
// the profile asks for it.
TEST_F(ProcessingOps, UnchangedEntriesTakeTheSourcesAttributes)
{
    struct Case {
        const char* name;
        QString lines;
        bool taken;
    };
    const Case cases[] = {
        {"without CopyFileAttr", "", false},
        {"with CopyFileAttr", "[Options]\nCopyFileAttr=1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        putFile(src + "/f/a.txt", "a");
        putFile(dst + "/f/a.txt", "a");
        ASSERT_TRUE(QFile::setPermissions(src + "/f/a.txt", QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        profile(2, c.lines);
        preview();
        process();
        EXPECT_EQ(xGetFileAttributesWide(dst + "/f/a.txt") == xGetFileAttributesWide(src + "/f/a.txt"), c.taken);
        QFile::setPermissions(src + "/f/a.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// The ZIP modes: a file of its own per archive beside where the file would
// be, replaced under its archive's name on the next run; or the whole
// backup in one archive of the target.
TEST_F(ProcessingOps, TheZipModesWriteArchives)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is needed to read the archives back";
    putFile(src + "/a.txt", "a");
    putFile(src + "/d/b.txt", "b");
    profile(2, "[Options]\nZipDestFile=1\n");
    preview();
    process();
    EXPECT_EQ(QDir(dst).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"a.txt.zip", "d"}));
    EXPECT_EQ(zipEntries(dst + "/a.txt.zip"), QStringList{"a.txt"});
    EXPECT_EQ(zipEntries(dst + "/d/b.txt.zip"), QStringList{"b.txt"});
    EXPECT_EQ(stats().FilesCreated[1], 2);

    putFile(src + "/a.txt", "changed", 100);
    RunReport().Clear();
    preview();
    EXPECT_EQ(codes("a.txt"), qMakePair(16, 7));
    process();
    EXPECT_EQ(QDir(dst).entryList(QDir::Files), QStringList{"a.txt.zip"}) << "the archive keeps its name";
    EXPECT_EQ(stats().FilesOverwritten[1], 1);
    EXPECT_EQ(stats().ProfileErrorCount, 0);

    QDir(dst).removeRecursively();
    QDir().mkpath(dst);
    RunReport().Clear();
    profile(5, "[Backup]\nZipData=1\nCreateBackupFolder=0\n");
    preview();
    process();
    const QStringList archives = QDir(dst).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(archives.size(), 1) << archives.join(u' ').toStdString();
    EXPECT_TRUE(archives.first().endsWith(".zip"));
    // Stored with their full paths, as the profile's default path type says.
    const QString stored = src.mid(1) + u'/';
    EXPECT_EQ(zipEntries(dst + u'/' + archives.first()), (QStringList{stored + "a.txt", stored + "d/b.txt"}));
    EXPECT_EQ(stats().ProfileErrorCount, 0);
}

} // namespace
