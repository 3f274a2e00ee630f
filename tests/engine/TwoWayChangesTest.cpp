// Two-way synchronisation end to end, through the real program, where one
// side changed what the other side still holds as it was: a folder deleted
// or renamed on one side while the other side worked in it, and an entry
// that became a folder, a file or a link. What the last synchronisation
// left is read from the profile's reference list; nothing of either side's
// new work may be lost, and what one side replaced goes into the data
// protection folder.
#include "EngineRunSupport.h"

#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine_run;

namespace {

const char* const kDetection = "[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n"
                               "[FileConflict]\nActivated=1\n";

// A side as a map of relative path to content, a folder as "path/", a
// symbolic link as "-> " and its text.
Tree sideOf(const QString& root)
{
    Tree out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size() + 1);
        char text[4096];
        const ssize_t n = ::readlink(path.toUtf8().constData(), text, sizeof text);
        if (n >= 0)
            out.insert(rel, QStringLiteral("-> ") + QString::fromUtf8(text, int(n)));
        else if (it.fileInfo().isDir())
            out.insert(rel + u'/', QString());
        else
            out.insert(rel, QString::fromUtf8(ReadAll(path)));
    }
    return out;
}

class TwoWayChanges : public EngineRun {
protected:
    void SetUp() override
    {
        EngineRun::SetUp();
        src = path("src");
        dst = path("dst");
    }
    // The profile "Sync" over src and dst, with data protection into
    // "protect".
    void syncProfile(const QString& detection = QString::fromUtf8(kDetection))
    {
        profile("Sync", 3, {{src, dst}},
                detection
                    + QStringLiteral("[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%1\nCreateSubFolder=0\n")
                          .arg(path("protect")));
    }
    QStringList runSync()
    {
        const auto r = run({"Sync"});
        const QStringList lines = programLogLines();
        EXPECT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 0) << show(lines);
        return lines;
    }
    // What the data protection keeps of a side.
    Tree protectedOf(const QString& side) const { return sideOf(path("protect") + side); }

    QString src;
    QString dst;
};

// A folder one side deleted (or renamed) goes on the other side only where
// nothing below it changed there since the last synchronisation: a file
// edited or added there keeps the folder as a structure conflict, on every
// run until the user settles it.
struct FolderGoneCase {
    const char* name;
    bool renamed;            // renamed to "proj2" rather than deleted
    const char* detection;   // the conflict detection, where not all of it
};

const FolderGoneCase kFolderGone[] = {
    {"Deleted", false, nullptr},
    {"Renamed", true, nullptr},
    // Without the file rules the list still knows the files below a folder.
    {"DeletedWithTheFolderRuleAlone", false, "[StructureConflict]\nActivated=1\nDeleteFolders=1\n"},
};

void PrintTo(const FolderGoneCase& c, std::ostream* os) { *os << c.name; }

class FolderGoneWhileWorkedIn : public TwoWayChanges, public ::testing::WithParamInterface<FolderGoneCase> {};

TEST_P(FolderGoneWhileWorkedIn, KeepsTheOtherSidesWork)
{
    const FolderGoneCase& c = GetParam();
    const Tree start = {{"proj/", ""}, {"proj/notes.txt", "notes"}, {"proj/other.txt", "other"},
                        {"old/", ""},  {"old/x.txt", "x"},         {"keep.txt", "keep"}};
    putTree(src, start);
    syncProfile(QString::fromUtf8(c.detection ? c.detection : kDetection));
    runSync();
    ASSERT_EQ(sideOf(dst), start);

    if (c.renamed)
        ASSERT_TRUE(QDir().rename(src + "/proj", src + "/proj2"));
    else
        ASSERT_TRUE(QDir(src + "/proj").removeRecursively());
    // A folder nobody worked in goes as before.
    ASSERT_TRUE(QDir(src + "/old").removeRecursively());
    putFile(dst + "/proj/notes.txt", "notes, edited", 100);
    putFile(dst + "/proj/new.txt", "new", 100);
    const Tree worked = sideOf(dst);

    for (int again = 0; again < 2; ++again) {
        const QStringList lines = runSync();
        const Tree inTarget = sideOf(dst);
        EXPECT_FALSE(inTarget.contains("old/")) << again << show(lines);
        for (const char* kept : {"proj/", "proj/notes.txt", "proj/new.txt", "proj/other.txt"}) {
            EXPECT_TRUE(inTarget.contains(kept)) << kept << " " << again << show(lines);
            EXPECT_EQ(inTarget.value(kept), worked.value(kept)) << kept << " " << again;
        }
        EXPECT_FALSE(sideOf(src).contains("proj/")) << again;
        if (c.renamed) {
            EXPECT_EQ(inTarget.value("proj2/other.txt"), "other") << again;
            EXPECT_EQ(sideOf(src).value("proj2/notes.txt"), "notes") << again;
        }
        EXPECT_EQ(sideOf(src).value("keep.txt"), "keep");
        EXPECT_FALSE(lines.filter("Strukturkonflikt(e)").isEmpty()) << show(lines);
    }
    // Nothing of the kept folder went into the data protection either.
    EXPECT_FALSE(protectedOf(dst).contains("proj/"));
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderGoneWhileWorkedIn, ::testing::ValuesIn(kFolderGone),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry whose kind changed on one side since the last synchronisation:
// with the other side's entry (and all below it) unchanged, the changed
// side wins and what it replaces goes into the data protection; changed on
// both sides, or without a reference list, both stay as they are.
enum class Kind { File, Folder, Link };

struct KindChangeCase {
    const char* name;
    bool inSource;       // the side whose entry changes its kind
    Kind before;
    Kind after;
    bool otherChanged;   // the other side changed its entry too
    bool referenceList;  // the profile detects conflicts
};

const KindChangeCase kKindChanges[] = {
    {"FileToFolderInSource", true, Kind::File, Kind::Folder, false, true},
    {"FileToFolderInTarget", false, Kind::File, Kind::Folder, false, true},
    {"FolderToFileInSource", true, Kind::Folder, Kind::File, false, true},
    {"FolderToFileInTarget", false, Kind::Folder, Kind::File, false, true},
    {"FolderToLinkInSource", true, Kind::Folder, Kind::Link, false, true},
    {"FolderToLinkInTarget", false, Kind::Folder, Kind::Link, false, true},
    {"LinkToFolderInSource", true, Kind::Link, Kind::Folder, false, true},
    {"LinkToFolderInTarget", false, Kind::Link, Kind::Folder, false, true},
    {"FileToFolderWhileTheFileChanged", true, Kind::File, Kind::Folder, true, true},
    {"FolderToLinkWhileTheFolderChanged", false, Kind::Folder, Kind::Link, true, true},
    {"FolderToFileWithoutAReferenceList", true, Kind::Folder, Kind::File, false, false},
    {"LinkToFolderWithoutAReferenceList", false, Kind::Link, Kind::Folder, false, false},
};

void PrintTo(const KindChangeCase& c, std::ostream* os) { *os << c.name; }

class KindChange : public TwoWayChanges, public ::testing::WithParamInterface<KindChangeCase> {
protected:
    static void make(const QString& at, Kind kind, const char* content, int seconds)
    {
        switch (kind) {
        case Kind::File: putFile(at, content, seconds); break;
        case Kind::Folder: putFile(at + "/in.txt", content, seconds); break;
        case Kind::Link: ASSERT_TRUE(QFile::link("shared", at)); break;
        }
    }
    static void remove(const QString& at)
    {
        if (QFileInfo(at).isDir() && !QFileInfo(at).isSymLink())
            ASSERT_TRUE(QDir(at).removeRecursively());
        else
            ASSERT_TRUE(QFile::remove(at));
    }
};

TEST_P(KindChange, TheChangedSideWinsOnlyOverAnUnchangedEntry)
{
    const KindChangeCase& c = GetParam();
    putTree(src, {{"keep.txt", "keep"}, {"shared/", ""}, {"shared/s.txt", "s"}});
    make(src + "/x", c.before, "before", 0);
    syncProfile(c.referenceList ? QString::fromUtf8(kDetection) : QString());
    runSync();
    ASSERT_EQ(sideOf(dst), sideOf(src));

    const QString changed = c.inSource ? src : dst;
    const QString other = c.inSource ? dst : src;
    const Tree otherBefore = sideOf(other);
    remove(changed + "/x");
    make(changed + "/x", c.after, "after", 200);
    if (c.otherChanged)
        make(other + (c.before == Kind::Folder ? "/x/more.txt" : "/x"), Kind::File, "changed there", 300);
    const Tree changedSide = sideOf(changed);
    const Tree otherSide = sideOf(other);

    const QStringList lines = runSync();
    const bool wins = c.referenceList && !c.otherChanged;
    if (wins) {
        EXPECT_EQ(sideOf(changed), changedSide) << show(lines);
        EXPECT_EQ(sideOf(other), changedSide) << show(lines);
        // The replaced entry, as it was, in the data protection.
        Tree kept;
        const Tree inProtection = protectedOf(other);
        for (auto it = inProtection.begin(); it != inProtection.end(); ++it) {
            QString key = it.key();
            // Each kept file carries its generation number.
            key.replace(QRegularExpression(QStringLiteral("\\.\\d{4}$")), QString());
            kept.insert(key, it.value());
        }
        Tree wanted;
        for (auto it = otherBefore.begin(); it != otherBefore.end(); ++it)
            if (it.key() == "x" || it.key().startsWith("x/"))
                wanted.insert(it.key(), it.value());
        EXPECT_EQ(kept, wanted) << show(lines);
        const QStringList second = runSync();
        EXPECT_TRUE(second.contains("Es wurden keine Änderungen durchgeführt.")) << show(second);
    } else {
        EXPECT_EQ(sideOf(changed), changedSide) << show(lines);
        EXPECT_EQ(sideOf(other), otherSide) << show(lines);
        EXPECT_TRUE(protectedOf(other).isEmpty() && protectedOf(changed).isEmpty()) << show(lines);
        EXPECT_FALSE(lines.filter("Strukturkonflikt(e)").isEmpty()) << show(lines);
        // Nothing settles it by itself: the next run finds the same.
        const QStringList second = runSync();
        EXPECT_EQ(sideOf(changed), changedSide) << show(second);
        EXPECT_EQ(sideOf(other), otherSide) << show(second);
    }
    EXPECT_TRUE(lines.filter("#183").isEmpty()) << show(lines);
}

// Where the replaced entry cannot go into the data protection, both stay,
// and the next run, the protection back, still knows which side changed.
TEST_F(TwoWayChanges, AKindChangeThatCouldNotReplaceTheOtherEntryIsCarriedOutByTheNextRun)
{
    putTree(src, {{"keep.txt", "keep"}, {"x", "a file"}});
    syncProfile();
    runSync();
    ASSERT_TRUE(QFile::remove(src + "/x"));
    putFile(src + "/x/in.txt", "a folder now", 200);
    // A file where the data protection would keep the target's entries.
    putFile(path("protect") + dst, "in the way");

    const auto blocked = run({"Sync"});
    EXPECT_EQ(blocked.ExitCode, 1) << show(programLogLines());
    EXPECT_EQ(sideOf(dst).value("x"), "a file");
    EXPECT_EQ(sideOf(src).value("x/in.txt"), "a folder now");

    ASSERT_TRUE(QFile::remove(path("protect") + dst));
    const QStringList lines = runSync();
    EXPECT_EQ(sideOf(dst), sideOf(src)) << show(lines);
    EXPECT_EQ(protectedOf(dst).value("x.0001"), "a file") << show(lines);
}

// A file of a name that is not UTF-8, written by the system's own calls (Qt
// would store its text as UTF-8), with its time the seconds after kBase.
void putRawFile(const QString& folder, const QByteArray& name, const QByteArray& content, int secondsAfterBase)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(kBase.addSecs(secondsAfterBase).toSecsSinceEpoch()), 0}};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

// The files of a folder by the bytes of their names, with their contents.
QMap<QByteArray, QByteArray> rawFilesOf(const QString& folder)
{
    QMap<QByteArray, QByteArray> out;
    const QByteArray native = QFile::encodeName(folder);
    DIR* dir = ::opendir(native.constData());
    if (!dir)
        return out;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        QByteArray content;
        const int fd = ::open((native + '/' + name).constData(), O_RDONLY | O_CLOEXEC);
        char buffer[256];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            content.append(buffer, n);
        if (fd >= 0)
            ::close(fd);
        out.insert(name, content);
    }
    ::closedir(dir);
    return out;
}

// A file of a name that is not UTF-8 changed on both sides gets its conflict
// copies once: the next runs know the copies by their names and find both
// names in the reference list as they are on the disk.
TEST_F(TwoWayChanges, TheConflictCopiesOfANameThatIsNotUtf8AreMadeOnce)
{
    const QByteArray name = "bad\xff.txt";
    const QByteArray copy = "bad\xff.{KOPIE}.txt";
    putTree(src, {{"keep.txt", "keep"}});
    putRawFile(src, name, "old", 0);
    syncProfile(QString::fromUtf8(kDetection) + QStringLiteral("Action=3\n"));
    runSync();
    ASSERT_EQ(rawFilesOf(dst).value(name), "old");

    putRawFile(src, name, "source", 100);
    putRawFile(dst, name, "target", 200);
    const QMap<QByteArray, QByteArray> source = {{"keep.txt", "keep"}, {name, "source"}, {copy, "target"}};
    const QMap<QByteArray, QByteArray> target = {{"keep.txt", "keep"}, {name, "target"}, {copy, "source"}};
    for (int again = 0; again < 3; ++again) {
        const QStringList lines = runSync();
        EXPECT_EQ(rawFilesOf(src), source) << again << show(lines);
        EXPECT_EQ(rawFilesOf(dst), target) << again << show(lines);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindChange, ::testing::ValuesIn(kKindChanges),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
