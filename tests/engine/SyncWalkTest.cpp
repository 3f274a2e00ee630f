// The compare-and-act walk on real temporary trees: a hand-written profile is
// loaded, its folder pairs are walked in-process as the folder-pair pass does
// (once, or twice with the roots exchanged in the two-way modes), and the
// trees, counts and logs afterwards are compared with what each copy mode,
// conflict action and safety rule must give. Also the single-file copy with
// its retry rules on a file that another process holds locked, and the
// snapshot it is read from.
#include "PairTreeTest.h"
#include "PresenterScope.h"
#include "TestSupport.h"
#include "ZipTestTools.h"
#include "CopyRunFixtures.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/FileConflicts.h"
#include "engine/CopyMethods.h"
#include "copyrun/CopyState.h"
#include "engine/DeleteItems.h"
#include "engine/FileCopy.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "engine/ShadowCopy.h"
#include "copyrun/RunHooks.h"
#include "engine/SyncDecisions.h"
#include "engine/SyncWalk.h"
#include "engine/FolderStats.h"
#include "engine/SyncWalkSupport.h"
#include "engine/TreePrefetch.h"
#include "backup/ZipSetup.h"
#include "engine/frmKV.h"
#include "filesystem/FileNames.h"
#include "filesystem/PathParts.h"
#include "filesystem/TemporaryNames.h"
#include "platform/FileAttributes.h"
#include "platform/SymbolicLinks.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterRules.h"
#include "profiles/ProfileFile.h"
#include "settings/GlobalWords.h"
#include "core/DateValue.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;
using ::testing::HasSubstr;

namespace {

void put(const QString& root, const QString& rel, const QString& content, int secondsAfterBase = 0)
{
    const QString path = root + u'/' + rel;
    QDir().mkpath(xGetPath(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content.toUtf8());
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(kBase.addSecs(secondsAfterBase), QFileDevice::FileModificationTime));
}

QString linkText(const QString& path)
{
    char buf[4096];
    const ssize_t n = ::readlink(path.toUtf8().constData(), buf, sizeof buf);
    return n < 0 ? QString() : QString::fromUtf8(buf, n);
}

// The link's own modification time.
qint64 linkTime(const QString& path)
{
    struct stat st {};
    ::lstat(path.toUtf8().constData(), &st);
    return qint64(st.st_mtim.tv_sec);
}

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    ::stat(path.toUtf8().constData(), &st);
    return st.st_ino;
}

Tree linkedTreeOf(const QString& root)
{
    Tree out;
    QDir dir(root);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries) {
        if (info.isSymLink()) {
            out.insert(info.fileName(), kLinkMark + linkText(info.filePath()));
        } else if (info.isDir()) {
            const Tree below = linkedTreeOf(info.filePath());
            if (below.isEmpty())
                out.insert(info.fileName() + u'/', QString());
            for (auto it = below.begin(); it != below.end(); ++it)
                out.insert(info.fileName() + u'/' + it.key(), it.value());
        } else {
            QFile f(info.filePath());
            f.open(QIODevice::ReadOnly);
            out.insert(info.fileName(), QString::fromUtf8(f.readAll()));
        }
    }
    return out;
}

} // namespace

QT_BEGIN_NAMESPACE
// Trees print as their entries, so a failure shows what differs.
inline void PrintTo(const QMap<QString, QString>& tree, std::ostream* os)
{
    *os << "{";
    for (auto it = tree.begin(); it != tree.end(); ++it)
        *os << " " << it.key().toStdString() << "=" << it.value().left(12).toStdString();
    *os << " }";
}
QT_END_NAMESPACE

namespace {

// What the report routines derive from the copy mode.
int CopyModeClassOf(int mode)
{
    return mode == 3 || mode == 4 ? CopyModeClassTwoWay : mode == 5 ? CopyModeClassBackup : CopyModeClassOneWay;
}

// The counts of one run that the tests compare.
struct Counts {
    qint64 createdSource = 0, createdTarget = 0;
    qint64 overwrittenSource = 0, overwrittenTarget = 0;
    qint64 deletedSource = 0, deletedTarget = 0;
    qint64 foldersDeletedSource = 0, foldersDeletedTarget = 0;
    qint64 errors = 0;
    friend bool operator==(const Counts&, const Counts&) = default;
};

void PrintTo(const Counts& c, std::ostream* os)
{
    *os << "created " << c.createdSource << "/" << c.createdTarget << ", overwritten " << c.overwrittenSource << "/"
        << c.overwrittenTarget << ", deleted " << c.deletedSource << "/" << c.deletedTarget << ", folders deleted "
        << c.foldersDeletedSource << "/" << c.foldersDeletedTarget << ", errors " << c.errors;
}

Counts countsOfRun()
{
    const RunStatistics& s = CurrentRunStatistics();
    return Counts{s.FilesCreated[0],   s.FilesCreated[1],   s.FilesOverwritten[0], s.FilesOverwritten[1],
                  s.FilesDeleted[0],   s.FilesDeleted[1],   s.FoldersDeleted[0],   s.FoldersDeleted[1],
                  s.ProfileErrorCount};
}

class SyncWalkTest : public PairTreeTest {
protected:
    SyncWalkTest() : PairTreeTest("walk") {}

    static void SetUpTestSuite()
    {
        InitProgramFolders();
        SetErrorPresenter([](const QString&, const AppError&) {});
    }

    void SetUp() override
    {
        PairTreeTest::SetUp();
        Mode() = RunMode{};
        Mode().Start = StartMode::CommandLineRun;
        SetRunHostForm(&host);
        ShadowCopy() = ShadowCopyState{};
        CopyState() = CopyEngineState{};
        QFile::remove(Paths().ErrorLogFile);
        QFile::remove(Paths().ProgramLogFile);
    }

    void TearDown() override
    {
        for (const QString& m : mounts)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m});
        SetRunHostForm(nullptr);
        RunState() = RunStateRunning;
        StopReason() = StopReasonNone;
    }

    // A profile of one folder pair src -> dst in the copy mode, with further
    // "[Section]" headed lines.
    QString profile(int copyMode, const QString& more = {}, const QString& name = QStringLiteral("P"))
    {
        return pairProfile(copyMode, QStringLiteral("[DataProtection]\nMode=0\n") + more, name);
    }

    // Loads the profile and walks its pairs as the folder-pair pass does;
    // the reference list is loaded before and saved after, as the run does.
    void run(const QString& profilePath, bool createMissingTarget = true)
    {
        ASSERT_TRUE(ProfilLaden(profilePath));
        // The run's lines have the profile's log, as in every run.
        CurrentProfile().TempLogs.TempLog = base + QStringLiteral("/profile-log.txt");
        RunState() = RunStateRunning;
        StopReason() = StopReasonNone;
        CurrentRun() = RunContext{};
        ClearProfileSection(CurrentRunStatistics());
        ASSERT_TRUE(Init_All_Filters());
        ASSERT_EQ(GetAllFoldersFromProfil(CurrentProfile(), CurrentFolderPairs()), QString());
        CurrentRunStatistics().CopyModeClass = CopyModeClassOf(CurrentProfile().CopyMode);
        AutoKopiermethode(form.Walk);
        const ProfileRecord& p = CurrentProfile();
        if (p.ZipDestFile || p.ZipData)
            Init_ZipControl();
        RunStatistics& stats = CurrentRunStatistics();
        form.ReferenceList = std::make_unique<CStringCollection>();
        const bool withList = p.FileConflictActivated || p.StructureConflictActivated;
        if (withList)
            ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), *form.ReferenceList, false);
        stats.ReferenceListEmpty = form.ReferenceList->Count() == 0;
        RunContext& r = CurrentRun();
        const QVector<FolderPair> pairs = CurrentFolderPairs().Pairs;
        for (int i = 0; i < pairs.size() && RunState() == RunStateRunning; ++i) {
            stats.CurrentPair = i;
            r.CurrentSourceRoot = xWithBackslash(pairs[i].SourceFolder);
            r.CurrentTargetRoot = xWithBackslash(pairs[i].TargetFolder);
            if (createMissingTarget)
                QDir().mkpath(r.CurrentTargetRoot);
            Globals().NextRefreshTime = NowDateValue() + 1.0;
            qint32 sourceNode = 0;
            qint32 targetNode = 0;
            bool side = true;
            std::optional<TreePrefetch> prefetch;
            if (readAheadBound) {
                prefetch.emplace(*readAheadBound);
                StartPairReadAhead(form.Walk, *prefetch);
                ForgetCountEstimates();
                countedAhead = GetOrdnerStats(form.Walk, true, r.CurrentSourceRoot);
                stats.FolderPairBytesTotal = qMax<qint64>(1, countedAhead.Bytes);
                if (afterReadAhead)
                    afterReadAhead();
            }
            if (stats.CopyModeClass == CopyModeClassTwoWay) {
                form.m_bZielordnerLeer = xDirEmpty_W(r.CurrentTargetRoot);
                r.SecondPass = false;
                ReadAheadBeforePass(form.Walk, false);
                Sync_Kopiervorgang(form, side, r.CurrentSourceRoot, sourceNode, targetNode, 1);
                if (RunState() == RunStateRunning) {
                    ReadAheadBeforePass(form.Walk, true);
                    r.SecondPass = true;
                    std::swap(r.CurrentSourceRoot, r.CurrentTargetRoot);
                    side = false;
                    Sync_Kopiervorgang(form, side, r.CurrentSourceRoot, targetNode, sourceNode, 1);
                    std::swap(r.CurrentSourceRoot, r.CurrentTargetRoot);
                }
                r.SecondPass = false;
            } else {
                Sync_Kopiervorgang(form, side, r.CurrentSourceRoot, sourceNode, targetNode, 1);
            }
            ForgetCountEstimates();
            if (RunState() == RunStateStopProfile && StopReason() == StopReasonRetryRule) {
                pairStopped = true;
                RunState() = RunStateRunning;
                StopReason() = StopReasonNone;
            }
        }
        if (withList && StopReason() == StopReasonNone)
            ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), *form.ReferenceList, false);
    }

    // Mounts a small tmpfs on the folder (root only); false when that is not
    // possible here. Unmounted when the test ends.
    bool mountSmallTmpfs(const QString& folder, const QString& size = QStringLiteral("1m"))
    {
        if (::geteuid() != 0)
            return false;
        QDir().mkpath(folder);
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                        QStringLiteral("-o"), QStringLiteral("size=") + size,
                                                        QStringLiteral("tmpfs"), folder})
            != 0)
            return false;
        mounts << folder;
        return true;
    }

    static QString programLog() { return FromUtf16Le(ReadAll(Paths().ProgramLogFile)); }
    static QString errorLog() { return FromUtf16Le(ReadAll(Paths().ErrorLogFile)); }

    RecordingRunHost host;
    frmKV form;
    bool pairStopped = false;
    // With a bound, each pair is read ahead as the folder-pair pass does,
    // and the source is counted from what was read.
    std::optional<size_t> readAheadBound;
    FolderCounts countedAhead;
    std::function<void()> afterReadAhead; // between the count and the walk
    QStringList mounts;
};

// ---------------------------------------------------------------------------
// Copy modes

// Both trees before every mode's run. The names "E.txt" and "e.txt" differ
// only in case and are two files; the target's "z.txt" is newer.
const Tree kSourceBefore{{"a.txt", "A-new"}, {"b.txt", "B"},     {"c.txt", "C"},
                         {"sub/d.txt", "D"}, {"E.txt", "upper"}, {"e.txt", "lower"},
                         {"z.txt", "Z-src"}};
const Tree kTargetBefore{{"a.txt", "A-old"}, {"b.txt", "B"}, {"x.txt", "X"},
                         {"old/y.txt", "Y"}, {"e.txt", "lower"}, {"z.txt", "Z-dst"}};

struct ModeCase {
    const char* name;
    int mode;
    const char* options; // further profile lines
    Tree source;
    Tree target;
    Counts counts;
};

const ModeCase kModeCases[] = {
    {"OneToOne", 0, "",
     kSourceBefore,
     kSourceBefore,
     {.createdTarget = 3, .overwrittenTarget = 2, .deletedTarget = 1, .foldersDeletedTarget = 1}},
    {"Update", 1, "",
     kSourceBefore,
     {{"a.txt", "A-new"}, {"b.txt", "B"}, {"c.txt", "C"}, {"sub/d.txt", "D"}, {"E.txt", "upper"},
      {"e.txt", "lower"}, {"x.txt", "X"}, {"old/y.txt", "Y"}, {"z.txt", "Z-dst"}},
     {.createdTarget = 3, .overwrittenTarget = 1}},
    {"UserDefinedKeepsItsRules", 2, "[Options]\nCopyNonExistData=0\nCopyFileRule=3\nDeleteDestData=1\n",
     kSourceBefore,
     {{"a.txt", "A-new"}, {"b.txt", "B"}, {"e.txt", "lower"}, {"sub/", ""}, {"z.txt", "Z-src"}},
     {.overwrittenTarget = 2, .deletedTarget = 1, .foldersDeletedTarget = 1}},
    {"Synchronise", 3, "",
     {{"a.txt", "A-new"}, {"b.txt", "B"}, {"c.txt", "C"}, {"sub/d.txt", "D"}, {"E.txt", "upper"},
      {"e.txt", "lower"}, {"x.txt", "X"}, {"old/y.txt", "Y"}, {"z.txt", "Z-dst"}},
     {{"a.txt", "A-new"}, {"b.txt", "B"}, {"c.txt", "C"}, {"sub/d.txt", "D"}, {"E.txt", "upper"},
      {"e.txt", "lower"}, {"x.txt", "X"}, {"old/y.txt", "Y"}, {"z.txt", "Z-dst"}},
     {.createdSource = 2, .createdTarget = 3, .overwrittenSource = 1, .overwrittenTarget = 1}},
    {"FillUp", 4, "",
     {{"a.txt", "A-new"}, {"b.txt", "B"}, {"c.txt", "C"}, {"sub/d.txt", "D"}, {"E.txt", "upper"},
      {"e.txt", "lower"}, {"x.txt", "X"}, {"old/y.txt", "Y"}, {"z.txt", "Z-src"}},
     {{"a.txt", "A-old"}, {"b.txt", "B"}, {"c.txt", "C"}, {"sub/d.txt", "D"}, {"E.txt", "upper"},
      {"e.txt", "lower"}, {"x.txt", "X"}, {"old/y.txt", "Y"}, {"z.txt", "Z-dst"}},
     {.createdSource = 2, .createdTarget = 3}},
    {"MovingBackup", 5,
     "[Options]\nCopyFileRule=2\nDeleteSourceData=1\nMoveDataDelFolder=1\n",
     {{"b.txt", "B"}, {"e.txt", "lower"}, {"z.txt", "Z-src"}},
     {{"a.txt", "A-new"}, {"b.txt", "B"}, {"c.txt", "C"}, {"sub/d.txt", "D"}, {"E.txt", "upper"},
      {"e.txt", "lower"}, {"x.txt", "X"}, {"old/y.txt", "Y"}, {"z.txt", "Z-dst"}},
     {.createdTarget = 3, .overwrittenTarget = 1, .deletedSource = 4, .foldersDeletedSource = 1}},
};

class CopyModeTest : public SyncWalkTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(CopyModeTest, TreesAndCountsAfterTheRunAndNothingOnTheSecondRun)
{
    const ModeCase& c = GetParam();
    putTree(src, kSourceBefore);
    putTree(dst, kTargetBefore);
    put(src, QStringLiteral("a.txt"), QStringLiteral("A-new"), 100);
    put(dst, QStringLiteral("z.txt"), QStringLiteral("Z-dst"), 500);
    const QString path = profile(c.mode, QString::fromUtf8(c.options));

    run(path);
    EXPECT_EQ(linkedTreeOf(src), c.source);
    EXPECT_EQ(linkedTreeOf(dst), c.target);
    EXPECT_EQ(countsOfRun(), c.counts);
    EXPECT_EQ(RunState(), RunStateRunning);

    // Copies keep their source's modification time, so nothing is left to do.
    run(path);
    EXPECT_EQ(linkedTreeOf(src), c.source);
    EXPECT_EQ(linkedTreeOf(dst), c.target);
    EXPECT_EQ(countsOfRun(), Counts{});
}

INSTANTIATE_TEST_SUITE_P(Modes, CopyModeTest, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same runs with both sides read ahead: with room for everything, with
// room for the roots only, and with none. The walk (both passes of a two-way
// run) and the progress count must come out as without; a first pass that
// changed a folder must not hand the second what it read before.
class ReadAheadTest : public SyncWalkTest,
                      public ::testing::WithParamInterface<std::tuple<ModeCase, size_t>> {};

TEST_P(ReadAheadTest, TheRunAndTheCountComeOutAsWithout)
{
    const auto& [c, bound] = GetParam();
    qint64 visited[2] = {};
    FolderCounts counted[2];
    for (int pass = 0; pass < 2; ++pass) {
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        putTree(src, kSourceBefore);
        putTree(dst, kTargetBefore);
        put(src, QStringLiteral("a.txt"), QStringLiteral("A-new"), 100);
        put(dst, QStringLiteral("z.txt"), QStringLiteral("Z-dst"), 500);
        // A cut-off copy's file: left out of the walk, counted all the same.
        const QString leftover = QString::fromLatin1(DerivedTemporaryName("d.txt"));
        put(src, leftover, QStringLiteral("cut"));
        const QString path = profile(c.mode, QString::fromUtf8(c.options));
        counted[pass] = GetOrdnerStats(form.Walk, true, src);
        if (pass == 1)
            readAheadBound = bound;
        run(path);
        QFile::remove(src + u'/' + leftover);
        EXPECT_EQ(linkedTreeOf(src), c.source);
        EXPECT_EQ(linkedTreeOf(dst), c.target);
        EXPECT_EQ(countsOfRun(), c.counts);
        EXPECT_EQ(errorLog(), QString());
        visited[pass] = CurrentRunStatistics().ItemsVisited;
    }
    EXPECT_EQ(visited[1], visited[0]);
    EXPECT_EQ(countedAhead.Files, counted[0].Files);
    EXPECT_EQ(countedAhead.Folders, counted[0].Folders);
    EXPECT_EQ(countedAhead.Bytes, counted[0].Bytes);
}

// Beyond the first files with sizes and beyond what the read-ahead keeps,
// the count takes files from the listing alone; the walk then puts their
// sizes in. After the walk the total is what a count of every size gives:
// with links, hidden files and the leftovers of copies, whether the
// read-ahead kept everything or nothing.
TEST_F(SyncWalkTest, TheByteTotalIsExactOnceTheWalkIsThrough)
{
    Tree tree;
    qint32 files = 0;
    qint64 bytes = 0;
    const auto file = [&](const QString& rel, int size) {
        tree.insert(rel, QString(size, u'x'));
        ++files;
        bytes += size;
    };
    // Whichever of the two folders is counted first gives the mean, the
    // other is taken at it.
    for (int i = 0; i < kSizedFilesBeforeEstimate + 8; ++i) {
        file(QStringLiteral("p/f%1").arg(i), 1);
        file(QStringLiteral("q/g%1").arg(i), 7 + i % 3);
    }
    file(QStringLiteral("q/.hidden"), 700);
    tree.insert(QStringLiteral("q/link"), kLinkMark + QStringLiteral("../p/f1"));
    ++files;
    bytes += 7; // a link's size is that of its text
    const QString leftover = QStringLiteral("q/") + QString::fromLatin1(DerivedTemporaryName("g1"));
    file(leftover, 300);
    for (const size_t bound : {size_t(1), TreePrefetch::kDefaultBound}) {
        SCOPED_TRACE(bound);
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        putTree(src, tree);
        readAheadBound = bound;
        run(profile(0));
        EXPECT_EQ(countedAhead.Files, files);
        EXPECT_EQ(countedAhead.Folders, 2);
        EXPECT_EQ(CurrentRunStatistics().FolderPairBytesTotal, bytes);
        EXPECT_EQ(errorLog(), QString());
    }
}

// The copies into an empty target read their files ahead and take over
// what the read-ahead opened; a deep tree of such levels copies within a
// small allowance of open files, as each level lets its held files go
// before it descends.
TEST_F(SyncWalkTest, ADeepTreeIntoAnEmptyTargetCopiesWithinFewOpenFiles)
{
    constexpr int kLevels = 12;
    constexpr int kFiles = 40;
    QString folder;
    for (int level = 0; level < kLevels; ++level) {
        // The subfolder among the files, so that files stand before and after it.
        for (int i = 0; i < kFiles; ++i)
            put(src, folder + QStringLiteral("f%1.txt").arg(i, 2, 10, QChar(u'0')), QStringLiteral("content %1").arg(i));
        folder += QStringLiteral("f20.dir/");
    }
    const QString path = profile(0);
    int open = 0;
    for (const QFileInfo& info : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System))
        open += info.fileName().front().isDigit() ? 1 : 0;
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    struct rlimit small = before;
    small.rlim_cur = rlim_t(open + 100);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &small), 0);
    run(path);
    ::setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_EQ(errorLog(), QString());
    EXPECT_EQ(linkedTreeOf(dst), linkedTreeOf(src));
}

// A folder removed after it was read ahead is met as the walk meets one
// that went away since its parent was read: no error, nothing of it copied.
TEST_F(SyncWalkTest, AFolderGoneSinceTheReadAheadIsNoError)
{
    putTree(src, {{"a.txt", "A"}, {"gone/g.txt", "G"}, {"gone/deeper/h.txt", "H"}});
    readAheadBound = TreePrefetch::kDefaultBound;
    afterReadAhead = [this] { QDir(src + QStringLiteral("/gone")).removeRecursively(); };
    run(profile(0));
    EXPECT_EQ(linkedTreeOf(dst), (Tree{{"a.txt", "A"}, {"gone/", ""}}));
    EXPECT_EQ(countsOfRun(), (Counts{.createdTarget = 1}));
    EXPECT_EQ(errorLog(), QString());
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadAheadTest,
                         ::testing::Combine(::testing::ValuesIn(kModeCases),
                                            ::testing::Values(TreePrefetch::kDefaultBound, size_t(1500), size_t(1))),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_"
                                    + std::to_string(std::get<1>(info.param));
                         });

// A copy keeps the source's modification time to the nanosecond.
TEST_F(SyncWalkTest, CopiesKeepTheModificationTime)
{
    put(src, QStringLiteral("t.txt"), QStringLiteral("T"), 42);
    run(profile(1));
    EXPECT_EQ(QFileInfo(dst + QStringLiteral("/t.txt")).lastModified(), kBase.addSecs(42));
}

// ---------------------------------------------------------------------------
// Options of the walk

struct OptionCase {
    const char* name;
    const char* options;
    Tree source;
    Tree target;
};

const OptionCase kOptionCases[] = {
    // An empty source folder gives no target folder; one with a file does.
    {"DontCreateEmptyFolders", "[Options]\nDontCreateEmptyFolders=1\n",
     {{"empty/", ""}, {"full/f.txt", "F"}, {"deep/er/", ""}},
     {{"full/f.txt", "F"}}},
    {"CreatesEmptyFoldersByDefault", "",
     {{"empty/", ""}, {"full/f.txt", "F"}},
     {{"empty/", ""}, {"full/f.txt", "F"}}},
    {"FlatCopy", "[Options]\nCopyFileWithoutFolderStructure=1\n",
     {{"one/f.txt", "F"}, {"two/three/g.txt", "G"}, {"h.txt", "H"}},
     {{"f.txt", "F"}, {"g.txt", "G"}, {"h.txt", "H"}}},
    {"PairWithoutSubFolders", "[SourceFolder]\nQ0QUK=1\n",
     {{"one/f.txt", "F"}, {"h.txt", "H"}},
     {{"h.txt", "H"}}},
    {"FilteredFilesAndFolders",
     "[Filter]\nF1Text=*.tmp\nF1Param=1|0|0|0|0|0|0|0|0|2|0|0\nF2Text=cache\nF2Param=1|0|8|0|0|0|0|0|0|2|0|0\n",
     {{"keep.txt", "K"}, {"skip.tmp", "S"}, {"cache/c.txt", "C"}, {"sub/x.tmp", "X"}},
     {{"keep.txt", "K"}, {"sub/", ""}}},
};

class WalkOptionTest : public SyncWalkTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(WalkOptionTest, TargetTree)
{
    const OptionCase& c = GetParam();
    putTree(src, c.source);
    run(profile(1, QString::fromUtf8(c.options)));
    EXPECT_EQ(linkedTreeOf(dst), c.target);
    EXPECT_EQ(countsOfRun().errors, 0);
}

INSTANTIATE_TEST_SUITE_P(Options, WalkOptionTest, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A differential backup copies what changed against the full backup; with
// hard links, an unchanged file becomes a link to the full backup's copy.
TEST_F(SyncWalkTest, DifferentialBackupAgainstTheFullBackup)
{
    const QString full = base + QStringLiteral("/full");
    for (const bool links : {false, true}) {
        QDir(dst).removeRecursively();
        QDir().mkpath(dst);
        putTree(full, {{"same.txt", "same"}, {"changed.txt", "old"}});
        putTree(src, {{"same.txt", "same"}, {"new.txt", "new"}});
        put(src, QStringLiteral("changed.txt"), QStringLiteral("changed"), 100);
        run(profile(5, QStringLiteral("[Options]\nCopyFileRule=2\nBackupDifferential=1\n"
                                      "BackupDifferentialFolder=%1\nBackupDifferentialHardlinks=%2\n")
                           .arg(full)
                           .arg(links ? 1 : 0)));
        Tree expected{{"changed.txt", "changed"}, {"new.txt", "new"}};
        if (links)
            expected.insert(QStringLiteral("same.txt"), QStringLiteral("same"));
        EXPECT_EQ(linkedTreeOf(dst), expected) << links;
        EXPECT_EQ(CurrentRunStatistics().HardLinksCreated, links ? 1 : 0);
        if (links) {
            EXPECT_EQ(inodeOf(dst + QStringLiteral("/same.txt")), inodeOf(full + QStringLiteral("/same.txt")));
        }
    }
}

// Every copied file as a ZIP file of its own: a.txt is compared with
// a.txt.zip, which keeps the source's date, so a second run does nothing.
TEST_F(SyncWalkTest, EachFileAsAZipFileOfItsOwn)
{
    putTree(src, {{"a.txt", "A"}, {"sub/b.txt", "B"}});
    const QString path = profile(2, QStringLiteral("[Options]\nZipDestFile=1\nCopyNonExistData=1\nCopyFileRule=2\n"));
    run(path);
    EXPECT_EQ(ziptest::UnzipNames(dst + QStringLiteral("/a.txt.zip")), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(ziptest::UnzipNames(dst + QStringLiteral("/sub/b.txt.zip")), QStringList{QStringLiteral("b.txt")});
    EXPECT_EQ(countsOfRun(), (Counts{.createdTarget = 2}));
    run(path);
    EXPECT_EQ(countsOfRun(), Counts{});
}

// A backup into a ZIP archive lists the folders that hold files and leaves
// the filtered files out; nothing is copied into the target.
TEST_F(SyncWalkTest, ZipBackupListsFoldersAndExclusions)
{
    putTree(src, {{"top.txt", "T"}, {"sub/in.txt", "I"}, {"sub/skip.tmp", "S"}, {"empty/", ""}});
    run(profile(5, QStringLiteral("[Backup]\nZipData=1\nZipStoreFilePathType=1\n"
                                  "[Filter]\nF1Text=*.tmp\nF1Param=1|0|0|0|0|0|0|0|0|2|0|0\n")));
    EXPECT_EQ(XceedZip1().FilesToProcess, QStringList{QStringLiteral("sub/*")});
    EXPECT_EQ(XceedZip1().FilesToExclude, QStringList{src + QStringLiteral("/sub/skip.tmp")});
    EXPECT_EQ(linkedTreeOf(dst), Tree{});
}

// A link that leads back up the tree is not walked round and round.
TEST_F(SyncWalkTest, ALinkBackUpTheTreeIsEnteredOnce)
{
    put(src, QStringLiteral("a/f.txt"), QStringLiteral("F"));
    ASSERT_EQ(::symlink("..", QString(src + QStringLiteral("/a/up")).toUtf8().constData()), 0);
    run(profile(1, QStringLiteral("[Options]\nFilterNTFSjunctionPoints=0\n")));
    EXPECT_EQ(linkedTreeOf(dst).value(QStringLiteral("a/f.txt")), QStringLiteral("F"));
    EXPECT_EQ(RunState(), RunStateRunning);
}

// ---------------------------------------------------------------------------
// Symbolic links

// A link of every kind, relative and absolute; "<out>" is the folder outside
// the tree that two of them lead to.
Tree linkSource(const QString& outside)
{
    return {{"f.txt", "F"},
            {"d/inner.txt", "I"},
            {"d/up", "-> .."},
            {"file-link", "-> f.txt"},
            {"dir-link", "-> d"},
            {"abs-link", "-> " + outside + "/o.txt"},
            {"out-dir", "-> " + outside},
            {"dangling", "-> missing/nowhere"}};
}
const Tree kOutside{{"o.txt", "O"}, {"deep/x.txt", "X"}};

// The folder outside the trees, filled with kOutside.
QString putOutside(const QString& base)
{
    const QString outside = base + QStringLiteral("/outside");
    putTree(outside, kOutside);
    return outside;
}

// What entering the folder links gives: their folders' content as folders of
// the target; the links that lead back up are not entered and stay links.
Tree enteredTarget(const QString& outside)
{
    Tree t = linkSource(outside);
    t.remove(QStringLiteral("dir-link"));
    t.remove(QStringLiteral("out-dir"));
    t.insert(QStringLiteral("dir-link/inner.txt"), QStringLiteral("I"));
    t.insert(QStringLiteral("dir-link/up"), QStringLiteral("-> .."));
    t.insert(QStringLiteral("out-dir/o.txt"), QStringLiteral("O"));
    t.insert(QStringLiteral("out-dir/deep/x.txt"), QStringLiteral("X"));
    return t;
}

struct LinkModeCase {
    const char* name;
    int mode;
    bool enterLinks; // "FilterNTFSjunctionPoints" 0
    const char* options;
    bool moved;      // the source is emptied of what was copied
};

const LinkModeCase kLinkModeCases[] = {
    {"Mirror", 0, false, "", false},
    {"Update", 1, false, "", false},
    {"UserDefined", 2, false, "", false},
    {"Synchronise", 3, false, "", false},
    {"FillUp", 4, false, "", false},
    {"Backup", 5, false, "", false},
    {"MirrorEntering", 0, true, "", false},
    {"UpdateEntering", 1, true, "", false},
    {"UserDefinedEntering", 2, true, "", false},
    {"SynchroniseEntering", 3, true, "", false},
    {"FillUpEntering", 4, true, "", false},
    {"BackupEntering", 5, true, "", false},
    {"Moving", 5, false, "DeleteSourceData=1\n", true},
    {"Verified", 1, false, "CompareFileContent=1\nFileContentCompareMethod=1\n", false},
    {"BlockCopy", 1, false, "CopyMethod=3\n", false},
    {"ExternalProgram", 1, false, "CopyMethod=4\n", false},
};

class LinkModeTest : public SyncWalkTest, public ::testing::WithParamInterface<LinkModeCase> {};

// Links arrive as links with their own text and time, in every mode; what
// they lead to outside the tree is never touched, and the next run finds
// nothing to do.
TEST_P(LinkModeTest, LinksArriveAsLinksAndNothingOutsideIsTouched)
{
    const LinkModeCase& c = GetParam();
    const QString outside = putOutside(base);
    putTree(src, linkSource(outside));
    putLink(src, QStringLiteral("file-link"), QStringLiteral("f.txt"), 77);
    const QString path = profile(c.mode, QStringLiteral("[Options]\nFilterNTFSjunctionPoints=%1\n%2")
                                             .arg(c.enterLinks ? 0 : 1)
                                             .arg(QString::fromUtf8(c.options)));
    const Tree source = c.moved ? Tree{{"d/", ""}} : linkSource(outside);
    const Tree target = c.enterLinks ? enteredTarget(outside) : linkSource(outside);

    run(path);
    EXPECT_EQ(linkedTreeOf(dst), target);
    EXPECT_EQ(linkedTreeOf(src), source);
    EXPECT_EQ(linkedTreeOf(outside), kOutside);
    EXPECT_EQ(countsOfRun().errors, 0) << errorLog().toStdString();
    EXPECT_EQ(linkTime(dst + QStringLiteral("/file-link")), kBase.addSecs(77).toSecsSinceEpoch());

    run(path);
    EXPECT_EQ(countsOfRun(), Counts{});
    EXPECT_EQ(linkedTreeOf(dst), target);
    EXPECT_EQ(linkedTreeOf(src), source);
    EXPECT_EQ(linkedTreeOf(outside), kOutside);
}

INSTANTIATE_TEST_SUITE_P(Modes, LinkModeTest, ::testing::ValuesIn(kLinkModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A link whose text changed is copied again, also when its time and size
// cannot tell (the same second, a text of the same length); the mirror's
// delete pass takes a surplus link, and a folder that a link replaced, as
// the link itself and leaves what the link leads to.
TEST_F(SyncWalkTest, AChangedOrSurplusLinkOfTheMirror)
{
    const QString outside = putOutside(base);
    putTree(src, {{"a.txt", "A"}, {"b.txt", "B"}, {"was-folder", "-> a.txt"}});
    putLink(src, QStringLiteral("l"), QStringLiteral("a.txt"), 5);
    putLink(dst, QStringLiteral("l"), QStringLiteral("b.txt"), 5);
    putTree(dst, {{"was-folder/old.txt", "W"}, {"surplus-dir", "-> " + outside}, {"surplus", "-> a.txt"}});
    run(profile(0, QStringLiteral("[Options]\nFilterNTFSjunctionPoints=0\n")));
    EXPECT_EQ(linkedTreeOf(dst), (Tree{{"a.txt", "A"}, {"b.txt", "B"}, {"l", "-> a.txt"}, {"was-folder", "-> a.txt"}}));
    EXPECT_EQ(linkedTreeOf(outside), kOutside);
    EXPECT_EQ(countsOfRun().errors, 0);
}

// A target file system that holds no links refuses each one: one error per
// link, counted and logged with the link's text, and nothing is followed in
// its place; the files beside them are copied.
TEST_F(SyncWalkTest, ATargetThatHoldsNoLinksRefusesEachLink)
{
    class NoLinks : public LinkMaker {
    public:
        bool Make(const QByteArray&, int, const char*) override
        {
            errno = EPERM;
            return false;
        }
    } noLinks;
    SetSystemLinkMaker(&noLinks);
    const QString outside = putOutside(base);
    putTree(src, linkSource(outside));
    run(profile(1));
    SetSystemLinkMaker(nullptr);
    EXPECT_EQ(linkedTreeOf(dst), (Tree{{"f.txt", "F"}, {"d/inner.txt", "I"}}));
    EXPECT_EQ(countsOfRun().errors, 6);
    EXPECT_EQ(countsOfRun().createdTarget, 2);
    const QString errors = errorLog();
    EXPECT_EQ(errors.count(QStringLiteral("#50 - ")), 6) << errors.toStdString();
    EXPECT_THAT(errors.toStdString(), HasSubstr("(Symbolischer Link -> missing/nowhere) [CopyFile3] ("
                                                + (src + QStringLiteral("/dangling -->> ")).toStdString()));
}

// Inside an entered folder link the walk only reads: what the link leads to
// may lie outside the tree, so a moving run copies the files there and keeps
// them, leaves the empty folders there, the method that deletes the source
// deletes none of them, and no source attribute is changed there; the files
// beside the link are handled as usual.
struct ReadOnlyCase {
    const char* name;
    int mode;
    const char* options;
    bool moved;         // a.txt is gone from the source
    bool copied;        // the target holds the copies
    bool marksCleared;  // a.txt lost its archive mark
};

const ReadOnlyCase kReadOnlyCases[] = {
    {"Moving", 5, "CopyFileRule=2\nDeleteSourceData=1\nMoveDataDelFolder=1\nMoveDataDelFolderAll=1\n", true, true,
     false},
    {"MovingIntoZipFiles", 2, "ZipDestFile=1\nCopyNonExistData=1\nCopyFileRule=2\nDeleteSourceData=1\n", true, false,
     false},
    {"DeletingMethod", 1, "CopyMethod=4\nCopyMethodDtype=1\n", true, false, false},
    {"ClearingArchiveMarks", 5, "ChangeSourceFileAttr=1\nChangeSourceFileAttrDel=32\n", false, true, true},
};

class ReadOnlyTest : public SyncWalkTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyTest, NothingReachedThroughAFolderLinkIsDeletedMovedOrChanged)
{
    const ReadOnlyCase& c = GetParam();
    const auto archiveMark = [](const QString& file) {
        quint32 word = 0;
        return ReadWin32Attributes(file, &word) && (word & Win32Attr::Archive);
    };
    const QString outside = putOutside(base);
    QDir().mkpath(outside + QStringLiteral("/empty"));
    Tree outsideTree = kOutside;
    outsideTree.insert(QStringLiteral("empty/"), QString());
    putTree(src, {{"a.txt", "A"}, {"out", "-> " + outside}});
    const QString path = profile(c.mode, QStringLiteral("[Options]\nFilterNTFSjunctionPoints=0\n%1")
                                             .arg(QString::fromUtf8(c.options)));
    const Tree source = c.moved ? Tree{{"out", "-> " + outside}} : Tree{{"a.txt", "A"}, {"out", "-> " + outside}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        run(path);
        EXPECT_EQ(linkedTreeOf(outside), outsideTree);
        EXPECT_TRUE(archiveMark(outside + QStringLiteral("/o.txt")));
        EXPECT_EQ(linkedTreeOf(src), source);
        EXPECT_EQ(countsOfRun().errors, 0) << errorLog().toStdString();
    }
    if (c.copied) {
        EXPECT_EQ(linkedTreeOf(dst), (Tree{{"a.txt", "A"}, {"out/o.txt", "O"}, {"out/deep/x.txt", "X"}, {"out/empty/", ""}}));
    }
    if (!c.moved) {
        EXPECT_EQ(archiveMark(src + QStringLiteral("/a.txt")), !c.marksCleared);
    }
}

INSTANTIATE_TEST_SUITE_P(Options, ReadOnlyTest, ::testing::ValuesIn(kReadOnlyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry of the target that stands where the source has a folder, a file
// or a link whatever it leads to, is no folder to fill: nothing is ever
// written through it, whether links are entered or not. A run that deletes
// what the source lacks removes it as the entry itself, then makes the
// folder and fills it; any other run reports, run after run, that the folder
// cannot be made, and leaves the entry as it is.
struct InTheWayCase {
    const char* name;
    int mode;
    const char* options;
    bool replaced;
};

const InTheWayCase kInTheWayCases[] = {
    {"Mirror", 0, "", true},
    {"UserDefinedDeleting", 2, "CopyNonExistData=1\nDeleteDestData=1\n", true},
    {"BackupDeleting", 5, "DeleteDestData=1\n", true},
    {"MirrorDeletingFoldersOnly", 0, "DeleteDestDataType=2\n", false},
    {"Update", 1, "", false},
    {"Backup", 5, "", false},
};

class InTheWayTest : public SyncWalkTest, public ::testing::WithParamInterface<InTheWayCase> {};

TEST_P(InTheWayTest, AFileOrLinkWhereTheSourceHasAFolder)
{
    const InTheWayCase& c = GetParam();
    const QString outside = putOutside(base);
    for (const QString& entry : {QStringLiteral("F"), "-> " + outside, "-> " + outside + QStringLiteral("/o.txt"),
                                 QStringLiteral("-> nowhere")}) {
        for (const int filter : {0, 1}) {
            SCOPED_TRACE(entry.toStdString() + " " + std::to_string(filter));
            QDir(dst).removeRecursively();
            putTree(src, {{"x/new.txt", "N"}});
            putTree(dst, {{"x", entry}});
            const QString path = profile(c.mode, QStringLiteral("[Options]\nFilterNTFSjunctionPoints=%1\n%2")
                                                     .arg(filter)
                                                     .arg(QString::fromUtf8(c.options)));
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(round);
                QFile::remove(Paths().ErrorLogFile);
                run(path);
                EXPECT_EQ(linkedTreeOf(outside), kOutside);
                if (c.replaced) {
                    EXPECT_EQ(linkedTreeOf(dst), (Tree{{"x/new.txt", "N"}}));
                    const Counts first{.createdTarget = 1, .deletedTarget = 1};
                    EXPECT_EQ(countsOfRun(), round == 0 ? first : Counts{});
                } else {
                    EXPECT_EQ(linkedTreeOf(dst), (Tree{{"x", entry}}));
                    EXPECT_EQ(countsOfRun(), Counts{.errors = 1});
                    EXPECT_THAT(errorLog().toStdString(), HasSubstr((dst + "/x' konnte nicht erstellt werden: #183")
                                                                        .toStdString()));
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, InTheWayTest, ::testing::ValuesIn(kInTheWayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Two-way runs with the reference list

class TwoWayTest : public SyncWalkTest {
protected:
    // Synchronises a first time, so the reference list knows the trees.
    QString synchronised(const Tree& tree, const QString& more = {})
    {
        putTree(src, tree);
        putTree(dst, tree);
        const QString path = profile(3,
                                     QStringLiteral("[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n"
                                                    "[FileConflict]\nActivated=1\n")
                                         + more);
        run(path);
        EXPECT_EQ(countsOfRun(), Counts{});
        EXPECT_TRUE(QFile::exists(base + QStringLiteral("/P.v4r")));
        return path;
    }
};

TEST_F(TwoWayTest, ChangesOnBothSidesAndDeletionsSinceTheLastRun)
{
    const QString path = synchronised({{"keep.txt", "K"},
                                       {"gone-in-target.txt", "G"},
                                       {"changed-after-delete.txt", "C"},
                                       {"folder/inner.txt", "I"},
                                       {"s.txt", "S1"},
                                       {"t.txt", "T1"}});
    QFile::remove(dst + QStringLiteral("/gone-in-target.txt"));
    QFile::remove(dst + QStringLiteral("/changed-after-delete.txt"));
    put(src, QStringLiteral("changed-after-delete.txt"), QStringLiteral("C2"), 300);
    QDir(dst + QStringLiteral("/folder")).removeRecursively();
    put(src, QStringLiteral("s.txt"), QStringLiteral("S2"), 100);
    put(dst, QStringLiteral("t.txt"), QStringLiteral("T2"), 100);
    put(src, QStringLiteral("new-src.txt"), QStringLiteral("NS"));
    put(dst, QStringLiteral("new-dst.txt"), QStringLiteral("ND"));

    run(path);
    const Tree expected{{"keep.txt", "K"},        {"changed-after-delete.txt", "C2"}, {"s.txt", "S2"},
                        {"t.txt", "T2"},          {"new-src.txt", "NS"},              {"new-dst.txt", "ND"}};
    EXPECT_EQ(linkedTreeOf(src), expected);
    EXPECT_EQ(linkedTreeOf(dst), expected);
    const Counts c = countsOfRun();
    EXPECT_EQ(c.deletedSource, 1);        // gone-in-target.txt
    EXPECT_EQ(c.foldersDeletedSource, 1); // folder
    EXPECT_EQ(c.errors, 0);

    run(path);
    EXPECT_EQ(countsOfRun(), Counts{});
    EXPECT_EQ(linkedTreeOf(src), expected);
}

// Names that hold line ends are remembered like any other: deleted on one
// side, they go on the other instead of coming back.
TEST_F(TwoWayTest, NamesHoldingLineEndsDeletedOnOneSideGoOnTheOther)
{
    const QString crlf = QStringLiteral("a\r\nb.txt");
    const QString path = synchronised({{crlf, "1"}, {"x\r\ny/in.txt", "2"}, {"x\r\ny/gone.txt", "3"}, {"z\n", "4"}});
    QFile::remove(dst + u'/' + crlf);
    QFile::remove(dst + QStringLiteral("/x\r\ny/gone.txt"));
    QFile::remove(src + QStringLiteral("/z\n"));

    run(path);
    const Tree expected{{"x\r\ny/in.txt", "2"}};
    EXPECT_EQ(linkedTreeOf(src), expected);
    EXPECT_EQ(linkedTreeOf(dst), expected);
    EXPECT_EQ(countsOfRun(), (Counts{.deletedSource = 2, .deletedTarget = 1}));
    run(path);
    EXPECT_EQ(countsOfRun(), Counts{});
}

// A file that changes between the walk's reading and its act on it: the run
// host shows the copy or the deletion a moment before it happens, and the
// test changes the file then. A target (or a file to be deleted) that is not
// the one read is left as it is, logged and counted as a file conflict; a
// source changed while it was read is put in place but not counted, and
// copied once more by the next run.
struct ChangedMeanwhileCase {
    const char* name;
    int mode;
    bool synchronisedFirst; // two-way runs: a first run made the reference list
    Tree source;            // then laid over both trees (or the source alone)
    Tree target;
    bool atDeletion;        // the change comes as the deletion is shown, else as the copy is
    const char* changed;    // "src/a.txt" or "dst/a.txt": the file changed then
    Tree sourceAfter;
    Tree targetAfter;
    qint64 conflicts;
    Counts counts;
    Counts nextCounts;      // of the run after, with nothing changed meanwhile
    const char* more = "";  // further profile lines of a one-way case
};

void PrintTo(const ChangedMeanwhileCase& c, std::ostream* os) { *os << c.name; }

const ChangedMeanwhileCase kChangedMeanwhile[] = {
    {"ATargetAMirrorReplaces", 0, false, {{"a.txt", "new"}}, {{"a.txt", "old"}}, false, "dst/a.txt",
     {{"a.txt", "new"}}, {{"a.txt", "edited"}}, 1, {}, {.overwrittenTarget = 1}},
    {"ATargetATwoWayRunReplaces", 3, true, {{"a.txt", "new"}}, {}, false, "dst/a.txt",
     {{"a.txt", "new"}, {"k.txt", "K"}}, {{"a.txt", "edited"}, {"k.txt", "K"}}, 1, {}, {}},
    {"AFileATwoWayRunDeletes", 3, true, {}, {}, true, "src/a.txt",
     {{"a.txt", "edited"}, {"k.txt", "K"}}, {{"k.txt", "K"}}, 1, {}, {.createdTarget = 1}},
    {"AFileTheDeletePassDeletes", 2, false, {}, {{"a.txt", "surplus"}}, true, "dst/a.txt",
     {}, {{"a.txt", "edited"}}, 1, {}, {.deletedTarget = 1}},
    {"ASourceCopiedNew", 0, false, {{"a.txt", "new"}}, {}, false, "src/a.txt",
     {{"a.txt", "edited"}}, {{"a.txt", "edited"}}, 0, {}, {.overwrittenTarget = 1}},
    {"ATargetABlockCopyReplaces", 0, false, {{"a.txt", "new"}}, {{"a.txt", "old"}}, false, "dst/a.txt",
     {{"a.txt", "new"}}, {{"a.txt", "edited"}}, 1, {}, {.overwrittenTarget = 1}, "[Options]\nCopyMethod=3\n"},
    {"ASourceABlockCopyCopies", 0, false, {{"a.txt", "new"}}, {}, false, "src/a.txt",
     {{"a.txt", "edited"}}, {{"a.txt", "edited"}}, 0, {}, {.overwrittenTarget = 1}, "[Options]\nCopyMethod=3\n"},
    {"ASourceCopiedOverItsTwin", 3, true, {{"a.txt", "new"}}, {}, false, "src/a.txt",
     {{"a.txt", "edited"}, {"k.txt", "K"}}, {{"a.txt", "edited"}, {"k.txt", "K"}}, 0, {}, {.overwrittenTarget = 1}},
};

class ChangedMeanwhileTest : public TwoWayTest, public ::testing::WithParamInterface<ChangedMeanwhileCase> {};

TEST_P(ChangedMeanwhileTest, TheRunActsOnlyOnWhatItRead)
{
    const ChangedMeanwhileCase& c = GetParam();
    const QString more = (c.mode == 2 ? QStringLiteral("[Options]\nDeleteDestData=1\n") : QString())
                         + QString::fromUtf8(c.more);
    QString path;
    if (c.synchronisedFirst) {
        path = synchronised({{"a.txt", "old"}, {"k.txt", "K"}});
        if (c.source.isEmpty())
            QFile::remove(dst + QStringLiteral("/a.txt")); // deleted in the target since
    } else {
        path = profile(c.mode, more);
    }
    for (auto it = c.source.begin(); it != c.source.end(); ++it)
        put(src, it.key(), it.value(), 100);
    for (auto it = c.target.begin(); it != c.target.end(); ++it)
        put(dst, it.key(), it.value(), 0);

    HookedRunHost hooked;
    const QString action = c.atDeletion ? GlobalWords().WordFileDelete : GlobalWords().WordFileCopy;
    const QString changed = base + u'/' + QString::fromUtf8(c.changed);
    QString seenTime;
    bool done = false;
    hooked.OnAction = [&](const QString& caption) {
        if (done || !caption.endsWith(action))
            return;
        done = true;
        seenTime = QFileInfo(changed).lastModified().toString(Qt::ISODateWithMs);
        put(xGetPath(changed), xGetFileName(changed), QStringLiteral("edited"), 200);
    };
    SetRunHostForm(&hooked);
    run(path);
    SetRunHostForm(&host);
    ASSERT_TRUE(done) << "the run showed no such action";
    EXPECT_EQ(linkedTreeOf(src), c.sourceAfter);
    EXPECT_EQ(linkedTreeOf(dst), c.targetAfter);
    EXPECT_EQ(countsOfRun(), c.counts);
    EXPECT_EQ(CurrentRunStatistics().FileConflicts, c.conflicts);
    const QString log = programLog();
    if (c.conflicts > 0) {
        EXPECT_THAT(log.toStdString(), HasSubstr("Die Datei '" + changed.toStdString()
                                                 + "' wurde nach dem Einlesen verändert und bleibt, wie sie ist;"));
    } else {
        EXPECT_THAT(log.toStdString(), HasSubstr("Die Quelldatei '" + changed.toStdString()
                                                 + "' wurde während des Kopierens verändert;"));
        // The copy has the time the walk read, so it is older than its source.
        EXPECT_EQ(QFileInfo(dst + QStringLiteral("/a.txt")).lastModified().toString(Qt::ISODateWithMs), seenTime);
    }

    // The next run decides by its own rules, on what it reads.
    run(path);
    EXPECT_EQ(countsOfRun(), c.nextCounts);
    run(path);
    EXPECT_EQ(countsOfRun(), Counts{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedMeanwhileTest, ::testing::ValuesIn(kChangedMeanwhile),
                         [](const auto& info) { return std::string(info.param.name); });

// A file changed on both sides since the last run, resolved by each action.
struct ConflictCase {
    const char* name;
    int action;         // the profile's action
    int dialogAnswer;   // with action 0 and the dialog on; -1 no dialog
    Tree source;
    Tree target;
};

const ConflictCase kConflictCases[] = {
    {"LeaveIt", 0, -1, {{"f.txt", "S"}}, {{"f.txt", "T"}}},
    {"CopySource", 1, -1, {{"f.txt", "S"}}, {{"f.txt", "S"}}},
    {"CopyTarget", 2, -1, {{"f.txt", "T"}}, {{"f.txt", "T"}}},
    {"CreateCopies", 3, -1, {{"f.txt", "S"}, {"f.{KOPIE}.txt", "T"}}, {{"f.txt", "T"}, {"f.{KOPIE}.txt", "S"}}},
    {"RenameBothAndCreateCopies", 4, -1,
     {{"f.{Quelle}.txt", "S"}, {"f.{Ziel}.txt", "T"}},
     {{"f.{Quelle}.txt", "S"}, {"f.{Ziel}.txt", "T"}}},
    {"RenameBoth", 5, -1, {{"f.{KONFLIKT}.txt", "S"}}, {{"f.{KONFLIKT}.txt", "T"}}},
    {"DialogNoCopy", 0, 0, {{"f.txt", "S"}}, {{"f.txt", "T"}}},
    {"DialogCopySource", 0, 1, {{"f.txt", "S"}}, {{"f.txt", "S"}}},
    {"DialogCopyTarget", 0, 2, {{"f.txt", "T"}}, {{"f.txt", "T"}}},
    {"DialogCreateCopies", 0, 3, {{"f.txt", "S"}, {"f.{KOPIE}.txt", "T"}}, {{"f.txt", "T"}, {"f.{KOPIE}.txt", "S"}}},
    {"DialogRenameBothAndCreateCopies", 0, 4,
     {{"f.{Quelle}.txt", "S"}, {"f.{Ziel}.txt", "T"}},
     {{"f.{Quelle}.txt", "S"}, {"f.{Ziel}.txt", "T"}}},
    {"DialogRenameBoth", 0, 5, {{"f.{KONFLIKT}.txt", "S"}}, {{"f.{KONFLIKT}.txt", "T"}}},
};

class ConflictTest : public TwoWayTest, public ::testing::WithParamInterface<ConflictCase> {
protected:
    void resolve(const ConflictCase& c);
};

TEST_P(ConflictTest, BothVersionsEndWhereTheActionPutsThem)
{
    resolve(GetParam());
}

void ConflictTest::resolve(const ConflictCase& c)
{
    QString more = QStringLiteral("Action=%1\n").arg(c.action);
    if (c.dialogAnswer >= 0)
        more += QStringLiteral("ShowDialog=1\n");
    const QString path = synchronised({{"f.txt", "old"}}, more);
    put(src, QStringLiteral("f.txt"), QStringLiteral("S"), 100);
    put(dst, QStringLiteral("f.txt"), QStringLiteral("T"), 200);
    int asked = 0;
    static int answer;
    answer = c.dialogAnswer;
    PresenterScope presenter;
    if (c.dialogAnswer >= 0) {
        form.m_bKonfliktDialog = true;
        presenter.ConflictAnswer = [&asked](const ConflictDialogRequest& r) {
            ++asked;
            EXPECT_THAT(r.SourcePath.toStdString(), HasSubstr("/src/f.txt"));
            EXPECT_NE(r.SourceReferenceDate, -1);
            return quint8(answer);
        };
    }

    run(path);
    EXPECT_EQ(linkedTreeOf(src), c.source);
    EXPECT_EQ(linkedTreeOf(dst), c.target);
    EXPECT_EQ(asked, c.dialogAnswer >= 0 ? 1 : 0); // the dialog is shown in the first pass only
    EXPECT_EQ(countsOfRun().errors, 0);
    EXPECT_EQ(CurrentRunStatistics().FileConflicts, 1);
}

INSTANTIATE_TEST_SUITE_P(Actions, ConflictTest, ::testing::ValuesIn(kConflictCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same resolutions with both sides read ahead.
class ConflictReadAheadTest : public ConflictTest {};

TEST_P(ConflictReadAheadTest, BothVersionsEndWhereTheActionPutsThem)
{
    readAheadBound = TreePrefetch::kDefaultBound;
    resolve(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Actions, ConflictReadAheadTest, ::testing::ValuesIn(kConflictCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Choice 4 leaves the source's version under the source's name on both
// sides, and the list records both files: for pairs the last run knew and
// pairs new on both sides, whichever order the folders list the copy and its
// original in.
TEST_F(TwoWayTest, TheSourceNamedFilesOfRenamedCopiesAreRecordedOnBothSides)
{
    const QStringList known = {"a", "b", "c", "d", "e", "f"};
    const QStringList fresh = {"n1", "n2", "n3", "n4", "n5", "n6"};
    Tree tree;
    for (const QString& name : known)
        tree[name + QStringLiteral(".txt")] = QStringLiteral("old");
    const QString path = synchronised(tree, QStringLiteral("Action=4\n"));
    for (const QString& name : known + fresh) {
        put(src, name + QStringLiteral(".txt"), QStringLiteral("S"), 100);
        put(dst, name + QStringLiteral(".txt"), QStringLiteral("T"), 200);
    }

    run(path);
    CStringCollection list;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, false);
    for (const QString& name : known + fresh)
        for (const QString& root : {src, dst}) {
            const QString copy = root + u'/' + name + QStringLiteral(".{Quelle}.txt");
            EXPECT_EQ(linkedTreeOf(root).value(name + QStringLiteral(".{Quelle}.txt")), QStringLiteral("S"));
            EXPECT_TRUE(list.ExistKey(copy)) << copy.toStdString();
        }
}

// Runs with the reference list come out with both sides read ahead as
// without: the synchronisation after changes on both sides, the run after
// it that finds nothing to do, and conflicts whose copies take names that
// other files of the level already have on one side, which the walk meets
// after the copy was made.
TEST_F(TwoWayTest, RunsWithTheListComeOutAsWithoutTheReadAhead)
{
    Tree results[2][2];
    Counts counts[2][2];
    for (int pass = 0; pass < 2; ++pass) {
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        QFile::remove(base + QStringLiteral("/P.v4r"));
        readAheadBound.reset();
        Tree tree;
        for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"})
            tree[QStringLiteral("%1.txt").arg(QLatin1String(name))] = QStringLiteral("old");
        tree[QStringLiteral("gone.txt")] = QStringLiteral("G");
        tree[QStringLiteral("sub/inner.txt")] = QStringLiteral("I");
        const QString path = synchronised(tree, QStringLiteral("Action=3\n"));
        for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
            const QString file = QStringLiteral("%1.txt").arg(QLatin1String(name));
            put(src, file, QStringLiteral("S"), 100);
            put(dst, file, QStringLiteral("T"), 200);
            put(src, QStringLiteral("%1.{KOPIE}.txt").arg(QLatin1String(name)), QStringLiteral("P"), 300);
        }
        QFile::remove(dst + QStringLiteral("/gone.txt"));
        put(dst, QStringLiteral("sub/new.txt"), QStringLiteral("N"));
        if (pass == 1)
            readAheadBound = TreePrefetch::kDefaultBound;
        for (int round = 0; round < 2; ++round) {
            run(path);
            results[pass][round] = linkedTreeOf(src);
            results[pass][round].insert(QStringLiteral("dst:"), QString());
            for (auto [name, content] : linkedTreeOf(dst).asKeyValueRange())
                results[pass][round].insert(QStringLiteral("dst:") + name, content);
            counts[pass][round] = countsOfRun();
        }
    }
    EXPECT_EQ(results[1][0], results[0][0]);
    EXPECT_EQ(counts[1][0], counts[0][0]);
    EXPECT_EQ(results[1][1], results[0][1]);
    EXPECT_EQ(counts[1][1], counts[0][1]);
}

// A deletion since the last synchronisation that would go through an
// entered folder link, on either side, is not done and not recorded: what
// the link leads to keeps its files and folders, run after run, and nothing
// is written into it from the other side either.
TEST_F(TwoWayTest, NothingIsDeletedOrWrittenThroughAnEnteredLink)
{
    const QString outside = putOutside(base);
    for (const bool linkInSource : {true, false}) {
        SCOPED_TRACE(linkInSource);
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        QFile::remove(base + QStringLiteral("/P.v4r"));
        const QString& linked = linkInSource ? src : dst;
        const QString& copied = linkInSource ? dst : src;
        putTree(linked, {{"keep.txt", "K"}, {"out", "-> " + outside}});
        putTree(copied, {{"keep.txt", "K"}});
        const QString path = profile(3, QStringLiteral("[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n"
                                                       "[FileConflict]\nActivated=1\n"
                                                       "[Options]\nFilterNTFSjunctionPoints=0\n"));
        run(path);
        EXPECT_EQ(linkedTreeOf(copied), (Tree{{"keep.txt", "K"}, {"out/o.txt", "O"}, {"out/deep/x.txt", "X"}}));
        QFile::remove(copied + QStringLiteral("/out/o.txt"));
        QDir(copied + QStringLiteral("/out/deep")).removeRecursively();
        put(copied, QStringLiteral("out/new.txt"), QStringLiteral("N"));
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            run(path);
            EXPECT_EQ(linkedTreeOf(outside), kOutside);
            EXPECT_EQ(linkedTreeOf(linked), (Tree{{"keep.txt", "K"}, {"out", "-> " + outside}}));
            EXPECT_EQ(linkedTreeOf(copied), (Tree{{"keep.txt", "K"}, {"out/new.txt", "N"}}));
            const Counts counts = countsOfRun();
            EXPECT_EQ(counts.deletedSource + counts.deletedTarget + counts.foldersDeletedSource
                          + counts.foldersDeletedTarget + counts.errors,
                      0);
        }
    }
}

// A conflict that the walk of the profile's target side reaches through an
// entered folder link is not resolved by an action that renames: neither
// "rename both" nor the copies under both names rename anything there, both
// versions stay as they are, and the next run meets the conflict again.
TEST_F(TwoWayTest, NoConflictIsResolvedByRenamingThroughAnEnteredLink)
{
    for (const int action : {4, 5}) {
        SCOPED_TRACE(action);
        for (const QString& folder : {src, dst, base + QStringLiteral("/outside")})
            QDir(folder).removeRecursively();
        QFile::remove(base + QStringLiteral("/P.v4r"));
        const QString outside = putOutside(base);
        putTree(src, {{"out/o.txt", "O"}, {"out/deep/x.txt", "X"}});
        putTree(dst, {{"out", "-> " + outside}});
        const QString path = profile(3, QStringLiteral("[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n"
                                                       "[FileConflict]\nActivated=1\nAction=%1\n"
                                                       "[Options]\nFilterNTFSjunctionPoints=0\n")
                                            .arg(action));
        run(path);
        ASSERT_EQ(countsOfRun(), Counts{});
        put(src, QStringLiteral("out/o.txt"), QStringLiteral("S"), 100);
        put(outside, QStringLiteral("o.txt"), QStringLiteral("T"), 200);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            run(path);
            EXPECT_EQ(linkedTreeOf(outside), (Tree{{"o.txt", "T"}, {"deep/x.txt", "X"}}));
            EXPECT_EQ(linkedTreeOf(src), (Tree{{"out/o.txt", "S"}, {"out/deep/x.txt", "X"}}));
            EXPECT_EQ(countsOfRun(), Counts{});
        }
    }
}

// At the first synchronisation there is no previous state: nothing is
// deleted, and files whose dates differ are conflicts left as they are.
TEST_F(TwoWayTest, FirstSynchronisationDeletesNothing)
{
    put(src, QStringLiteral("only-src.txt"), QStringLiteral("S"));
    put(dst, QStringLiteral("only-dst.txt"), QStringLiteral("D"));
    put(src, QStringLiteral("both.txt"), QStringLiteral("S"), 10);
    put(dst, QStringLiteral("both.txt"), QStringLiteral("T"), 20);
    run(profile(3, QStringLiteral("[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n"
                                  "[FileConflict]\nActivated=1\n")));
    const Tree both{{"only-src.txt", "S"}, {"only-dst.txt", "D"}};
    EXPECT_EQ(linkedTreeOf(src), (Tree{{"only-src.txt", "S"}, {"only-dst.txt", "D"}, {"both.txt", "S"}}));
    EXPECT_EQ(linkedTreeOf(dst), (Tree{{"only-src.txt", "S"}, {"only-dst.txt", "D"}, {"both.txt", "T"}}));
    EXPECT_EQ(countsOfRun().deletedSource + countsOfRun().deletedTarget, 0);
}

// An unmounted drive looks like an empty folder: the walk does not take it
// for a side whose content was deleted.
TEST_F(TwoWayTest, AnEmptyRootWithRememberedEntriesStopsThePair)
{
    const QString path = synchronised({{"a.txt", "A"}, {"sub/b.txt", "B"}});
    const QByteArray listBefore = ReadAll(base + QStringLiteral("/P.v4r"));
    QDir(dst).removeRecursively();
    QDir().mkpath(dst);

    run(path);
    EXPECT_EQ(linkedTreeOf(src), (Tree{{"a.txt", "A"}, {"sub/b.txt", "B"}}));
    EXPECT_EQ(linkedTreeOf(dst), Tree{});
    EXPECT_EQ(RunState(), RunStateStopProfile);
    EXPECT_EQ(StopReason(), StopReasonTargetUnreachable);
    EXPECT_EQ(countsOfRun().errors, 1);
    EXPECT_THAT(errorLog().toStdString(), HasSubstr(dst.toStdString()));
    EXPECT_EQ(ReadAll(base + QStringLiteral("/P.v4r")), listBefore);
}

// A target root that vanished is verified before anything is deleted for it.
TEST_F(TwoWayTest, AVanishedTargetRootDeletesNothing)
{
    const QString path = synchronised({{"a.txt", "A"}, {"sub/b.txt", "B"}});
    QDir(dst).removeRecursively();

    run(path, false);
    EXPECT_EQ(linkedTreeOf(src), (Tree{{"a.txt", "A"}, {"sub/b.txt", "B"}}));
    EXPECT_EQ(RunState(), RunStateStopProfile);
    EXPECT_EQ(StopReason(), StopReasonTargetUnreachable);
    EXPECT_GE(countsOfRun().errors, 1);
}

// With the master side, what the master lacks goes from the other side.
TEST_F(TwoWayTest, MasterSourceRemovesWhatTheSourceLacks)
{
    putTree(src, {{"a.txt", "A"}});
    putTree(dst, {{"a.txt", "A"}, {"extra.txt", "X"}, {"extra-folder/x.txt", "X"}});
    run(profile(3, QStringLiteral("[SyncMaster]\nActivated=1\nMasterFolder=0\nType=0\n"
                                  "[StructureConflict]\nActivated=1\nDeleteFiles=1\n")));
    EXPECT_EQ(linkedTreeOf(src), (Tree{{"a.txt", "A"}}));
    EXPECT_EQ(linkedTreeOf(dst), (Tree{{"a.txt", "A"}}));
}

// Two-way with the reference list: a changed link goes across in either
// direction, a deleted link is deleted on the other side as the link, and
// what the links lead to stays as it was.
TEST_F(TwoWayTest, LinksChangedAndDeletedSinceTheLastRun)
{
    const QString outside = putOutside(base);
    const QString path = synchronised({{"f.txt", "F"},
                                       {"g.txt", "G"},
                                       {"d/inner.txt", "I"},
                                       {"from-source", "-> f.txt"},
                                       {"from-target", "-> f.txt"},
                                       {"deleted-in-target", "-> " + outside + "/o.txt"},
                                       {"deleted-dir-link", "-> " + outside},
                                       {"dangling", "-> nowhere"}});
    putLink(src, QStringLiteral("from-source"), QStringLiteral("g.txt"), 100);
    putLink(dst, QStringLiteral("from-target"), QStringLiteral("d"), 100);
    ASSERT_EQ(::unlink(QString(dst + QStringLiteral("/deleted-in-target")).toUtf8().constData()), 0);
    ASSERT_EQ(::unlink(QString(src + QStringLiteral("/deleted-dir-link")).toUtf8().constData()), 0);
    putLink(dst, QStringLiteral("new-in-target"), QStringLiteral("../outside"), 100);

    run(path);
    const Tree expected{{"f.txt", "F"},
                        {"g.txt", "G"},
                        {"d/inner.txt", "I"},
                        {"from-source", "-> g.txt"},
                        {"from-target", "-> d"},
                        {"new-in-target", "-> ../outside"},
                        {"dangling", "-> nowhere"}};
    EXPECT_EQ(linkedTreeOf(src), expected);
    EXPECT_EQ(linkedTreeOf(dst), expected);
    EXPECT_EQ(linkedTreeOf(outside), kOutside);
    const Counts c = countsOfRun();
    EXPECT_EQ(c.deletedSource, 1);
    EXPECT_EQ(c.deletedTarget, 1);
    EXPECT_EQ(c.errors, 0);

    run(path);
    EXPECT_EQ(countsOfRun(), Counts{});
    EXPECT_EQ(linkedTreeOf(src), expected);
}

// ---------------------------------------------------------------------------
// Delete pass

// A stop that comes while the walk is paused ends it before its next entry,
// as it ends the preview's scan: the pause comes with the first file's copy,
// the stop while the run waits in it.
TEST_F(SyncWalkTest, AStopDuringAPauseEndsTheWalkBeforeItsNextEntry)
{
    putTree(src, {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}});
    putTree(dst, {{"a.txt", "old"}, {"b.txt", "old"}, {"c.txt", "old"}});
    const QString path = profile(0, QStringLiteral("[Options]\nCopyFileRule=1\n"));
    HookedRunHost hooked;
    int copies = 0;
    hooked.OnAction = [&](const QString& caption) {
        if (caption.endsWith(GlobalWords().WordFileCopy) && ++copies == 1)
            RunState() = RunStatePaused;
    };
    hooked.OnEvents = [] {
        if (RunState() == RunStatePaused)
            RunState() = RunStateCancelledByUser;
    };
    SetRunHostForm(&hooked);
    run(path);
    SetRunHostForm(&host);
    EXPECT_EQ(copies, 1);
    int replaced = 0;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        replaced += ReadAll(dst + u'/' + QString::fromUtf8(name)) != "old";
    EXPECT_LE(replaced, 1);
}

TEST_F(SyncWalkTest, DeletePassRemovesSurplusEntriesByType)
{
    struct Case {
        int type;
        Tree target;
    } cases[] = {
        {0, {{"keep.txt", "K"}}},
        {1, {{"keep.txt", "K"}, {"surplus/y.txt", "Y"}}},
        {2, {{"keep.txt", "K"}, {"surplus.txt", "S"}}},
    };
    for (const Case& c : cases) {
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        putTree(src, {{"keep.txt", "K"}});
        putTree(dst, {{"keep.txt", "K"}, {"surplus.txt", "S"}, {"surplus/y.txt", "Y"}});
        run(profile(2, QStringLiteral("[Options]\nDeleteDestData=1\nDeleteDestDataType=%1\nCopyFileRule=2\n")
                           .arg(c.type)));
        EXPECT_EQ(linkedTreeOf(dst), c.target) << "type " << c.type;
    }
}

// A folder here and a file of its name there, and a file here and a folder
// there: the run does what the shared decision says of it, with and without
// the delete pass removing the other entry first.
TEST_F(SyncWalkTest, AnEntryOfTheOtherKindGoesAsTheSharedDecisionSays)
{
    const QString options[] = {QString(), QStringLiteral("DeleteDestData=1\nDeleteDestDataType=0\n"),
                               QStringLiteral("DeleteDestData=1\nDeleteDestDataType=1\n"),
                               QStringLiteral("DeleteDestData=1\nDeleteDestDataType=2\n")};
    for (const QString& more : options) {
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        putTree(src, {{"x/inner.txt", "I"}, {"y", "Y"}});
        putTree(dst, {{"x", "X"}, {"y/inner.txt", "D"}});
        run(profile(2, QStringLiteral("[Options]\nCopyFileRule=1\nCopyNonExistData=1\n") + more));
        const AgainstOtherKind folder = DecideAgainstOtherKind(CurrentProfile(), true, true, false);
        const AgainstOtherKind file = DecideAgainstOtherKind(CurrentProfile(), false, true, false);
        Tree expected;
        if (folder == AgainstOtherKind::Normal)
            expected.insert(QStringLiteral("x/inner.txt"), QStringLiteral("I"));
        else
            expected.insert(QStringLiteral("x"), QStringLiteral("X"));
        if (file == AgainstOtherKind::Normal)
            expected.insert(QStringLiteral("y"), QStringLiteral("Y"));
        else
            expected.insert(QStringLiteral("y/inner.txt"), QStringLiteral("D"));
        EXPECT_EQ(linkedTreeOf(dst), expected) << more.toStdString();
        const bool failures = folder != AgainstOtherKind::Normal || file != AgainstOtherKind::Normal;
        EXPECT_EQ(countsOfRun().errors > 0, failures) << more.toStdString() << " " << countsOfRun().errors;
    }
}

// A source root that vanished deletes nothing on the target and stops the
// pair with an error.
TEST_F(SyncWalkTest, AVanishedSourceRootDeletesNothing)
{
    putTree(dst, {{"a.txt", "A"}, {"sub/b.txt", "B"}});
    const QString path = profile(0);
    QDir(src).removeRecursively();
    run(path);
    EXPECT_EQ(linkedTreeOf(dst), (Tree{{"a.txt", "A"}, {"sub/b.txt", "B"}}));
    EXPECT_TRUE(pairStopped);
    EXPECT_EQ(countsOfRun().errors, 1);
    EXPECT_EQ(countsOfRun().deletedTarget, 0);
}

// ---------------------------------------------------------------------------
// Single-file copy

TEST_F(SyncWalkTest, ALockedFileIsRetriedUntilItIsFree)
{
    put(src, QStringLiteral("locked.txt"), QStringLiteral("L"));
    const QString path = profile(1, QStringLiteral("[Options]\nCopyAttemps=4\nCopyAttempsInterval=1\n"));
    HeldLock lock(src + QStringLiteral("/locked.txt"));
    // The other program lets the file go once the copy waits for its second
    // try; the wait's clock moves on by each of its sleeps.
    struct Clock {
        quint64 now = 0;
        ~Clock() { SetWaitClock({}); }
    } clock;
    SetWaitClock({[&clock] { return clock.now; }, [&](int ms) {
                      lock.Release();
                      clock.now += quint64(ms);
                  }});
    run(path);
    EXPECT_EQ(linkedTreeOf(dst), (Tree{{"locked.txt", "L"}}));
    EXPECT_EQ(countsOfRun(), (Counts{.createdTarget = 1}));
    const QString log = programLog();
    EXPECT_THAT(log.toStdString(), HasSubstr("Kopierversuch Nr.2/4 in 1 Sekunden..."));
    EXPECT_THAT(log.toStdString(), HasSubstr("Kopierversuch erfolgreich."));
}

TEST_F(SyncWalkTest, AFileThatStaysLockedIsAnErrorAndTheOldTargetStays)
{
    put(src, QStringLiteral("f.txt"), QStringLiteral("new"), 100);
    put(dst, QStringLiteral("f.txt"), QStringLiteral("old"));
    const QString path = profile(1, QStringLiteral("[Options]\nCopyAttemps=2\nCopyAttempsInterval=1\n"
                                                   "FindBlockingProcess=1\n"));
    HeldLock lock(src + QStringLiteral("/f.txt"));
    run(path);
    EXPECT_EQ(linkedTreeOf(dst), (Tree{{"f.txt", "old"}}));
    EXPECT_EQ(countsOfRun().errors, 1);
    EXPECT_EQ(countsOfRun().overwrittenTarget, 0);
    const std::string errors = errorLog().toStdString();
    EXPECT_THAT(errors, HasSubstr("[CopyFile4] (" + (src + QStringLiteral("/f.txt -->> ")).toStdString()));
    EXPECT_THAT(programLog().toStdString(), HasSubstr("Kopierversuche fehlgeschlagen."));
    EXPECT_THAT(programLog().toStdString(), HasSubstr("Prozess-ID: " + std::to_string(::getpid())));
}

// A locked file is read from the snapshot; in moving mode (to another file
// system, so the file is copied) it is then not deleted, since the live file
// may hold newer data.
TEST_F(SyncWalkTest, ALockedFileIsReadFromTheSnapshot)
{
    const QString snapshot = base + QStringLiteral("/snapshot");
    for (const bool moving : {false, true}) {
        if (moving && !mountSmallTmpfs(dst))
            continue;
        // The snapshot's copy of the file as the walk lists it: of its size
        // and time.
        put(src, QStringLiteral("f.txt"), QStringLiteral("live"));
        put(snapshot, QStringLiteral("f.txt"), QStringLiteral("FROZ"));
        ShadowCopy().SnapshotReady = true;
        ShadowCopy().Drive = src;
        ShadowCopy().DevicePath = snapshot;
        HeldLock lock(src + QStringLiteral("/f.txt"));
        run(profile(moving ? 5 : 1, moving ? QStringLiteral("[Options]\nDeleteSourceData=1\n") : QString()));
        EXPECT_EQ(linkedTreeOf(dst), (Tree{{"f.txt", "FROZ"}})) << moving;
        EXPECT_TRUE(ShadowCopy().CopiedFromSnapshot);
        EXPECT_EQ(ShadowCopy().SnapshotFilePath, snapshot + QStringLiteral("/f.txt"));
        EXPECT_TRUE(QFile::exists(src + QStringLiteral("/f.txt"))) << moving;
        EXPECT_EQ(countsOfRun().errors, 0);
        EXPECT_EQ(countsOfRun().deletedSource, 0);
    }
}

// A snapshot's file that is not the one the walk listed (another size or
// time, or a link in its place) is not copied: the locked file fails.
TEST_F(SyncWalkTest, ASnapshotFileOtherThanListedIsNotCopied)
{
    const QString snapshot = base + QStringLiteral("/snapshot");
    put(base, QStringLiteral("outside.txt"), QStringLiteral("OUTS"));
    for (const bool link : {false, true}) {
        put(src, QStringLiteral("f.txt"), QStringLiteral("live"));
        QFile::remove(snapshot + QStringLiteral("/f.txt"));
        if (link) {
            QDir().mkpath(snapshot);
            ASSERT_TRUE(QFile::link(base + QStringLiteral("/outside.txt"), snapshot + QStringLiteral("/f.txt")));
        } else {
            put(snapshot, QStringLiteral("f.txt"), QStringLiteral("older!"), -100);
        }
        ShadowCopy().SnapshotReady = true;
        ShadowCopy().Drive = src;
        ShadowCopy().DevicePath = snapshot;
        HeldLock lock(src + QStringLiteral("/f.txt"));
        for (const int method : {1, 3}) {
            run(profile(1, QStringLiteral("[Options]\nCopyMethod=%1\n").arg(method)));
            EXPECT_EQ(linkedTreeOf(dst), Tree{}) << link << method;
            EXPECT_EQ(countsOfRun().errors, 1) << link << method;
        }
    }
}

// A scheduled copy whose start window closed while it waited for its next
// try stops the profile instead of trying again.
TEST_F(SyncWalkTest, AScheduledCopyStopsRetryingOnceItsStartWindowHasClosed)
{
    put(src, QStringLiteral("locked.txt"), QStringLiteral("L"));
    const QString path = profile(1, QStringLiteral("[Options]\nCopyAttemps=4\nCopyAttempsInterval=1\n"));
    HeldLock lock(src + QStringLiteral("/locked.txt"));
    struct Clock {
        quint64 now = 0;
        int sleeps = 0;
        StartMode mode = Mode().Start;
        ~Clock()
        {
            SetWaitClock({});
            Mode().Start = mode;
            RunHooks().InAusschlusszeit = nullptr;
        }
    } clock;
    SetWaitClock({[&clock] { return clock.now; }, [&clock](int ms) {
                      ++clock.sleeps;
                      clock.now += quint64(ms);
                  }});
    Mode().Start = StartMode::Scheduler;
    int asked = 0;
    RunHooks().InAusschlusszeit = [&asked] {
        ++asked;
        return true;
    };
    run(path);
    EXPECT_EQ(linkedTreeOf(dst), Tree{});
    EXPECT_EQ(asked, 1) << "one wait, then the profile stops";
    EXPECT_LE(clock.sleeps, 10) << "the three waits of four tries were all waited";
}

// The retry rules: a rule of its own for an error, and its action at the
// last try.
TEST_F(SyncWalkTest, ARetryRuleThatEndsTheFolderPair)
{
    put(src, QStringLiteral("a.txt"), QStringLiteral("A"));
    put(src, QStringLiteral("b.txt"), QStringLiteral("B"));
    HeldLock lockA(src + QStringLiteral("/a.txt"));
    HeldLock lockB(src + QStringLiteral("/b.txt"));
    run(profile(1, QStringLiteral("[Options]\nCopyAttemps=1\nCopyAttempsRules=32,2,1,2\n")));
    // The first locked file uses up the rule's tries and ends the pair; the
    // other file is not tried any more.
    EXPECT_TRUE(pairStopped);
    EXPECT_EQ(countsOfRun().errors, 1);
    EXPECT_EQ(linkedTreeOf(dst), Tree{});
    EXPECT_THAT(programLog().toStdString(), HasSubstr("Kopierversuch Nr.2/2 in 1 Sekunden..."));
}

// The retry rules case by case: what each try meets (L the source locked,
// error 32; M the source gone, another error; O the source free; S locked,
// and the user stops the profile during the wait before the next try), the
// rows of the profile, and what follows: the retries announced (try/tries/
// seconds), the failed tries, the errors, the closing line, and whether the
// profile or only the folder pair was stopped.
TEST_F(SyncWalkTest, TheRetryRulesChooseTheRowTheTriesAndTheActionByTheErrorOfEachTry)
{
    enum class End { Runs, ProfileStopped, PairStopped };
    struct Case {
        const char* label;
        const char* options; // [Options] lines
        const char* tries;   // what each try meets, in order
        QStringList announced;
        int failed;
        qint64 errors;
        const char* closing; // the outcome's line, or empty for none
        End end;
        bool copied;
    };
    const QString failedLine = QStringLiteral("Kopierversuche fehlgeschlagen.");
    const QString succeededLine = QStringLiteral("Kopierversuch erfolgreich.");
    const Case cases[] = {
        {"the general row retries until a try succeeds", "CopyAttemps=3\nCopyAttempsInterval=5\n", "LLO",
         {"2/3/5", "3/3/5"}, 2, 0, "erfolgreich", End::Runs, true},
        {"the general row's last try has no action", "CopyAttemps=2\nCopyAttempsInterval=4\n", "LL", {"2/2/4"}, 2, 1,
         "fehlgeschlagen", End::Runs, false},
        {"one try without rules: no retry and no closing line", "CopyAttemps=1\n", "L", {}, 1, 1, "", End::Runs,
         false},
        {"a rule of its own for the error, then success", "CopyAttemps=1\nCopyAttempsRules=32,3,1,1\n", "LLO",
         {"2/3/1", "3/3/1"}, 2, 0, "erfolgreich", End::Runs, true},
        {"action 0 goes on with the next file", "CopyAttemps=1\nCopyAttempsRules=32,2,1,0\n", "LL", {"2/2/1"}, 2, 1,
         "fehlgeschlagen", End::Runs, false},
        {"action 1 stops the profile", "CopyAttemps=1\nCopyAttempsRules=32,2,1,1\n", "LL", {"2/2/1"}, 2, 1,
         "fehlgeschlagen", End::ProfileStopped, false},
        {"of two rules for one error the first applies", "CopyAttemps=1\nCopyAttempsRules=32,2,1,1,32,3,1,2\n", "LL",
         {"2/2/1"}, 2, 1, "fehlgeschlagen", End::ProfileStopped, false},
        {"action 2 stops the folder pair", "CopyAttemps=1\nCopyAttempsRules=32,2,3,2\n", "LL", {"2/2/3"}, 2, 1,
         "fehlgeschlagen", End::PairStopped, false},
        // Another error matches no rule: the general row is current again
        // with its own try mark (1), which is its last try.
        {"an error without a rule goes back to the general row's count", "CopyAttemps=1\nCopyAttempsRules=32,5,2,2\n",
         "LM", {"2/5/2"}, 2, 1, "", End::Runs, false},
        // From one rule to the next, the try counter goes on.
        {"the counter carries over from rule to rule", "CopyAttemps=1\nCopyAttempsRules=32,2,1,0,2,3,1,2\n", "LMM",
         {"2/2/1", "3/3/1"}, 3, 1, "fehlgeschlagen", End::PairStopped, false},
        // A rule chosen after its tries were used: one more wait, then the
        // loop ends without a further try and without the rule's action.
        {"a rule whose tries are used up waits once more and takes no action",
         "CopyAttemps=3\nCopyAttempsInterval=1\nCopyAttempsRules=2,1,1,1\n", "LM", {"2/3/1", "3/1/1"}, 2, 1,
         "fehlgeschlagen", End::Runs, false},
        {"the general row does not apply the rules' actions", "CopyAttemps=2\nCopyAttempsInterval=1\n"
                                                              "CopyAttempsRules=2,1,1,1\n",
         "LL", {"2/2/1"}, 2, 1, "fehlgeschlagen", End::Runs, false},
        {"a stop during the wait ends the tries", "CopyAttemps=3\nCopyAttempsInterval=2\n", "LS", {"2/3/2"}, 1, 1,
         "", End::ProfileStopped, false},
    };
    const QString file = src + QStringLiteral("/f.txt");
    const QString aside = base + QStringLiteral("/aside.txt");
    std::optional<HeldLock> lock;
    // Puts the source in the state the next try meets.
    auto meet = [&](char what) {
        if (what == 'M') {
            lock.reset();
            if (QFile::exists(file)) {
                ASSERT_TRUE(QFile::rename(file, aside));
            }
            return;
        }
        if (!QFile::exists(file)) {
            ASSERT_TRUE(QFile::rename(aside, file));
        }
        if (what == 'O')
            lock.reset();
        else if (!lock)
            lock.emplace(file);
        if (what == 'S')
            RunState() = RunStateStopProfile;
    };
    struct Clock {
        quint64 now = 0;
        ~Clock() { SetWaitClock({}); }
    } clock;
    const char* script = "";
    // The waits run on a clock of their own; during each, the source turns
    // into what the next try meets (the failed tries so far tell which).
    SetWaitClock({[&clock] { return clock.now; }, [&](int ms) {
                      clock.now += quint64(ms);
                      const int next = CopyState().FailedAttempts;
                      if (next < int(std::strlen(script)))
                          meet(script[next]);
                  }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        QFile::remove(aside);
        QFile::remove(Paths().ProgramLogFile);
        put(src, QStringLiteral("f.txt"), QStringLiteral("F"));
        script = c.tries;
        meet(script[0]);
        pairStopped = false;
        run(profile(1, QStringLiteral("[Options]\n") + QLatin1String(c.options)));
        lock.reset();

        const QString log = programLog();
        QStringList announced;
        static const QRegularExpression retry(QStringLiteral("Kopierversuch Nr\\.(\\d+)/(\\d+) in (\\d+) Sekunden"));
        for (auto it = retry.globalMatch(log); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            announced << m.captured(1) + u'/' + m.captured(2) + u'/' + m.captured(3);
        }
        EXPECT_EQ(announced, c.announced);
        EXPECT_EQ(CopyState().FailedAttempts, c.failed);
        EXPECT_EQ(countsOfRun().errors, c.errors);
        const QString closing = QString::fromLatin1(c.closing);
        EXPECT_EQ(log.contains(failedLine), closing == u"fehlgeschlagen");
        EXPECT_EQ(log.contains(succeededLine), closing == u"erfolgreich");
        const End end = pairStopped ? End::PairStopped
            : RunState() == RunStateStopProfile ? End::ProfileStopped
            : End::Runs;
        EXPECT_EQ(int(end), int(c.end));
        EXPECT_EQ(QFile::exists(dst + QStringLiteral("/f.txt")), c.copied);
        RunState() = RunStateRunning;
        StopReason() = StopReasonNone;
    }
}

// A copy that fails halfway (the target's file system is full) leaves the old
// target as it was and counts an error.
TEST_F(SyncWalkTest, AFullTargetLeavesTheOldFile)
{
    if (!mountSmallTmpfs(dst))
        GTEST_SKIP() << "a small file system cannot be mounted here";
    put(dst, QStringLiteral("big.bin"), QStringLiteral("old"));
    put(src, QStringLiteral("big.bin"), QString(3 * 1024 * 1024, u'x'), 100);
    run(profile(1));
    EXPECT_EQ(linkedTreeOf(dst), (Tree{{"big.bin", "old"}}));
    EXPECT_EQ(countsOfRun().errors, 1);
    EXPECT_EQ(countsOfRun().overwrittenTarget, 0);
    // The default rule for a full disk stops the profile.
    EXPECT_EQ(RunState(), RunStateStopProfile);
    const QStringList left = QDir(dst).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral("big.bin")});
}

// In moving mode a file whose copy failed stays in the source.
TEST_F(SyncWalkTest, MovingKeepsTheSourceOfAFailedCopy)
{
    put(src, QStringLiteral("f.txt"), QStringLiteral("F"));
    put(src, QStringLiteral("g.txt"), QStringLiteral("G"));
    HeldLock lock(src + QStringLiteral("/f.txt"));
    run(profile(5, QStringLiteral("[Options]\nDeleteSourceData=1\n")));
    EXPECT_EQ(linkedTreeOf(src), (Tree{{"f.txt", "F"}}));
    EXPECT_EQ(linkedTreeOf(dst), (Tree{{"g.txt", "G"}}));
    EXPECT_EQ(countsOfRun().errors, 1);
    EXPECT_EQ(countsOfRun().deletedSource, 1);
}

// The copy error line names the operation and both paths.
TEST_F(SyncWalkTest, CopyErrorLine)
{
    LogErrorAll(QStringLiteral("Beim Kopieren trat ein Fehler auf: x"), CopyTagWalkNewFile, QStringLiteral("/a/s"),
                QStringLiteral("/b/t"));
    EXPECT_THAT(errorLog().toStdString(),
                HasSubstr("Beim Kopieren trat ein Fehler auf: x [CopyFile3] (/a/s -->> /b/t)"));
}

// ---------------------------------------------------------------------------
// Report nodes

TEST_F(SyncWalkTest, ReportNodesOfAMainWindowRun)
{
    Mode().Start = StartMode::MainWindow;
    RunReport().Clear();
    putTree(src, {{"same/s.txt", "S"}, {"new/n.txt", "N"}});
    putTree(dst, {{"same/s.txt", "S"}});
    const QString path = profile(1, QStringLiteral("[Options]\nCreateNoReport=0\n"));
    ASSERT_TRUE(ProfilLaden(path));
    run(path);
    const ReportGrid& target = RunReport().Grid(1);
    // Folders below which nothing happened leave the report; the created
    // folder and its file stay.
    const int created = target.FindChildByName(0, QStringLiteral("new"));
    ASSERT_GT(created, 0);
    EXPECT_EQ(target.Node(created).Aktion, 4);
    EXPECT_EQ(target.FindChildByName(0, QStringLiteral("same")), 0);
    ASSERT_EQ(target.ChildrenCount(created), 1);
    EXPECT_EQ(target.Node(target.Node(created).Children[0]).Aktion, 21);
}

// Whatever a run does, its report stays twin-shaped: node i of one grid is
// the twin of node i of the other, every pair stands for one entry (a file
// and a folder of one name never share a pair), and a moved or copied file
// is one pair with both its nodes filled.
TEST_F(SyncWalkTest, AMainWindowRunKeepsItsReportTwinShaped)
{
    struct Case {
        const char* label;
        int mode;
        const char* options;
        int bothFilled; // file pairs with an entry on each side: the moved files
    };
    const Case cases[] = {
        {"mirror", 0, "DeleteDestData=1\n", 0},
        {"update", 1, "", 0},
        {"move", 5, "CopyFileRule=2\nDeleteSourceData=1\n", 3},
        {"zip each file", 2, "ZipDestFile=1\nCopyNonExistData=1\nCopyFileRule=2\n", 0},
        {"synchronise", 3, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        Mode().Start = StartMode::MainWindow;
        RunReport().Clear();
        putTree(src, {{"same/s.txt", "S"}, {"new/n.txt", "N"}, {"only.txt", "O"}, {"twice", "file"}});
        put(src, "changed.txt", "new", 60);
        putTree(dst, {{"same/s.txt", "S"}, {"gone/g.txt", "G"}, {"extra.txt", "E"}, {"twice/", ""}});
        put(dst, "changed.txt", "old", 0);
        const QString path =
            profile(c.mode, QStringLiteral("[Options]\nCreateNoReport=0\n") + QLatin1String(c.options),
                    QString::fromLatin1(c.label).replace(u' ', u'_'));
        run(path);

        const ReportModel& model = RunReport();
        const ReportGrid& g0 = model.Grid(0);
        const ReportGrid& g1 = model.Grid(1);
        ASSERT_GT(model.Count(), 0);
        int bothFilled = 0;
        QSet<QString> seen[2];
        for (int i = 0; i < model.Count(); ++i) {
            const int h = model.HandleAt(i);
            ASSERT_EQ(model.Position(h), i);
            const ReportNodeData a = g0.Node(h);
            const ReportNodeData b = g1.Node(h);
            EXPECT_FALSE(a.Placeholder && b.Placeholder) << i;
            if (!a.Placeholder && !b.Placeholder) {
                EXPECT_EQ(a.Fo, b.Fo) << a.Name.toStdString();
                EXPECT_TRUE(b.Name == a.Name || b.Name == a.Name + QStringLiteral(".zip")) << b.Name.toStdString();
                if (a.Fo == 2)
                    ++bothFilled;
            }
            // One pair per entry and kind under a parent.
            for (int side = 0; side < 2; ++side) {
                const ReportNodeData& n = side == 0 ? a : b;
                if (n.Placeholder)
                    continue;
                const QString key = QString::number(n.Parent) + u'/' + n.Name + u'/' + QString::number(n.Fo);
                EXPECT_FALSE(seen[side].contains(key)) << key.toStdString();
                seen[side].insert(key);
            }
        }
        EXPECT_EQ(bothFilled, c.bothFilled);
    }
}

} // namespace
