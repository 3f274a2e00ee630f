// What a copy keeps of an entry beyond its content, end to end through the
// program ("dorader Profile -h"): the mode bits of the folders it makes, the
// owner and group of what it copies, and the kind of entry an update finds
// in the target (a folder there is never replaced by a file or a link).
#include "EngineRunSupport.h"
#include "platform/FileAttributes.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace engine_run;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

void setMode(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// Folders and files of a source with modes of every kind: a private folder,
// a folder nobody may write to (which the copy must still fill) with a
// folder below it, each with files of their own modes.
struct ModedEntry {
    const char* path; // "x/" for a folder
    mode_t mode;
};
const ModedEntry kModedSource[] = {
    {"private/", 0700}, {"private/a.txt", 0644},   {"locked/", 0555},        {"locked/b.txt", 0444},
    {"locked/inner/", 0750}, {"locked/inner/c.txt", 0600}, {"open/", 01777}, {"open/d.txt", 0664},
};

struct FolderModeCase {
    const char* name;
    int copyMode;
    const char* more;
    const char* below; // where the source's entries arrive below the target
    bool newTarget = false; // the run makes the target folder itself
};

const FolderModeCase kFolderModes[] = {
    {"Mirror", 0, "", ""},
    {"MirrorIntoANewTarget", 0, "", "", true},
    {"Update", 1, "", ""},
    {"IntoABackupFolder", 5, "[Backup]\nCreateBackupFolder=1\n", "*"},
};

void PrintTo(const FolderModeCase& c, std::ostream* os) { *os << c.name; }

class FolderModes : public EngineRun, public ::testing::WithParamInterface<FolderModeCase> {
protected:
    void TearDown() override
    {
        // The temporary folder must be removable again.
        QDirIterator it(dir.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            ::chmod(QFile::encodeName(it.next()).constData(), 0755);
        EngineRun::TearDown();
    }
};

// A new target folder takes its source folder's mode bits once its
// contents are written, so a folder nobody may write to is still filled:
// the run is started without the power to pass by permissions, as any user.
TEST_P(FolderModes, ANewTargetFolderTakesItsSourceFoldersMode)
{
    const FolderModeCase& c = GetParam();
    for (const ModedEntry& e : kModedSource) {
        const QString p = path("src/") + QString::fromUtf8(e.path);
        if (p.endsWith(u'/'))
            QDir().mkpath(p);
        else
            putFile(p, "content");
    }
    if (!c.newTarget)
        QDir().mkpath(path("dst"));
    setMode(path("src"), 0700);
    // The deepest first, so that the folders above stay open meanwhile.
    for (auto it = std::rbegin(kModedSource); it != std::rend(kModedSource); ++it)
        setMode(path("src/") + QString::fromUtf8(it->path), it->mode);
    profile("Modes", c.copyMode, {{path("src"), path("dst")}}, QString::fromUtf8(c.more));

    QStringList arguments = this->arguments({"Modes"});
    QString program = kProgram;
    if (::geteuid() == 0) {
        arguments.prepend(program);
        arguments.prepend("--bounding-set=-dac_override,-dac_read_search");
        program = "setpriv";
    }
    const auto r = child_process::Run(program, arguments, child_process::Environment({{"DORADER_DATA", data}}), 120000);
    ASSERT_TRUE(r.Finished) << r.Err.toStdString();
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString() << show(programLogLines());

    QString target = path("dst");
    if (c.newTarget) {
        EXPECT_EQ(modeOf(target), mode_t(0700)) << "the new target folder stands for the source folder";
    }
    if (QString::fromUtf8(c.below) == "*") {
        const QStringList made = QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(made.size(), 1) << show(made);
        target += u'/' + made[0];
        EXPECT_EQ(modeOf(target), mode_t(0700)) << "the backup folder stands for the source folder";
    }
    for (const ModedEntry& e : kModedSource) {
        const QString p = target + u'/' + QString::fromUtf8(e.path);
        EXPECT_EQ(modeOf(p), e.mode) << e.path << " is " << std::oct << modeOf(p);
        if (!p.endsWith(u'/')) {
            EXPECT_EQ(ReadAll(p), "content") << e.path;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, FolderModes, ::testing::ValuesIn(kFolderModes),
                         [](const auto& info) { return std::string(info.param.name); });

// With the owner copied, owner and group arrive as they are in the source:
// by name where the system knows one, by number where it does not.
TEST_F(EngineRun, OwnerAndGroupArriveByNumberWhereNoNameExists)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator gives files away";
    const passwd* daemonUser = ::getpwnam("daemon");
    const group* daemonGroup = ::getgrnam("daemon");
    ASSERT_TRUE(daemonUser && daemonGroup);
    ASSERT_EQ(::getpwuid(54321), nullptr);
    ASSERT_EQ(::getgrgid(54322), nullptr);
    struct Owned {
        const char* path;
        uid_t uid;
        gid_t gid;
    };
    const Owned owned[] = {{"nameless.txt", 54321, 54322},
                           {"daemon.txt", daemonUser->pw_uid, daemonGroup->gr_gid},
                           {"folder/", 54321, 54322},
                           {"folder/inside.txt", daemonUser->pw_uid, 54322}};
    for (const Owned& o : owned) {
        const QString p = path("src/") + QString::fromUtf8(o.path);
        if (p.endsWith(u'/'))
            QDir().mkpath(p);
        else
            putFile(p, "owned");
    }
    for (const Owned& o : owned)
        ASSERT_EQ(::lchown(QFile::encodeName(path("src/") + QString::fromUtf8(o.path)).constData(), o.uid, o.gid), 0);
    profile("Owners", 0, {{path("src"), path("dst")}},
            "[Options]\nCopyPermissions=1\nCopyPermissionsAndOwner=1\n");

    const auto r = run({"Owners"});
    ASSERT_TRUE(r.Finished) << r.Err.toStdString();
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    EXPECT_TRUE(programLogLines().filter("#1332").isEmpty()) << show(programLogLines());
    for (const Owned& o : owned) {
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path("dst/") + QString::fromUtf8(o.path)).constData(), &st), 0) << o.path;
        EXPECT_EQ(st.st_uid, o.uid) << o.path;
        EXPECT_EQ(st.st_gid, o.gid) << o.path;
    }
}

// The archive mark as the extended attribute holds it; empty where the file
// has none.
QByteArray markOf(const QString& file)
{
    char value[128];
    const ssize_t n = ::lgetxattr(QFile::encodeName(file).constData(), "user.dorader.attrib", value, sizeof value);
    return n < 0 ? QByteArray() : QByteArray(value, int(n));
}

bool hasArchiveMark(const QString& file)
{
    quint32 word = 0;
    return ReadWin32Attributes(file, &word) && (word & Win32Attr::Archive);
}

// Every file the program writes, by a copy, an update or a backup, carries
// the archive mark. A backup that clears the marks of what it saved is
// skipped by the next run until a file is written again; a copy of the file
// dates hands the source's mark on with them, a plain copy marks its file,
// also where a copying program took the source's extended attributes along.
TEST_F(EngineRun, WrittenFilesCarryTheArchiveMarkThatABackupClears)
{
    putTree(path("src"), {{"a.txt", "a1"}, {"b.txt", "b"}});
    {
        // Where the temporary folder keeps no extended attributes every file has the mark.
        const QString probe = path("probe");
        putFile(probe, "p");
        if (::lsetxattr(QFile::encodeName(probe).constData(), "user.probe", "1", 1, 0) != 0) {
            EXPECT_TRUE(hasArchiveMark(probe));
            GTEST_SKIP() << "the temporary folder keeps no extended attributes: " << std::strerror(errno);
        }
    }
    profile("Copy", 0, {{path("src"), path("mid")}});
    profile("Update", 1, {{path("src"), path("mid")}});
    profile("Backup", 5, {{path("mid"), path("bak")}},
            "[Options]\nBackupWhenFileWithArchivAttrExist=1\nChangeSourceFileAttr=1\nChangeSourceFileAttrDel=32\n");
    profile("Dated", 0, {{path("mid"), path("dated")}}, "[Options]\nCopyFileDate=1\n");
    profile("Plain", 0, {{path("mid"), path("plain")}});
    profile("Extern", 0, {{path("mid"), path("extern")}},
            "[Options]\nCopyMethod=4\nCopyMethodD=/bin/cp\nCopyMethodDparam=--preserve=all \"%1\" \"%2\"\n");
    const QString skipped = QStringLiteral("INFO: Die Sicherung wird nicht durchgeführt, da keine Quelldateien mit "
                                           "gesetztem Archivattribut gefunden wurden.");
    const auto runOk = [&](const char* name) {
        const auto r = run({QString::fromUtf8(name)});
        ASSERT_TRUE(r.Finished) << name;
        EXPECT_EQ(r.ExitCode, 0) << name << show(programLogLines());
    };
    const auto marked = [&](const QString& file) {
        EXPECT_EQ(markOf(file), "1") << file.toStdString();
        EXPECT_TRUE(hasArchiveMark(file)) << file.toStdString();
    };

    runOk("Copy");
    marked(path("mid/a.txt"));
    marked(path("mid/b.txt"));

    runOk("Backup");
    EXPECT_EQ(treeOf(path("bak")), (Tree{{"a.txt", "a1"}, {"b.txt", "b"}}));
    marked(path("bak/a.txt"));
    EXPECT_FALSE(hasArchiveMark(path("mid/a.txt")));
    EXPECT_FALSE(hasArchiveMark(path("mid/b.txt")));
    // The program log keeps the lines of every run.
    EXPECT_EQ(programLogLines().count(skipped), 0) << show(programLogLines());

    runOk("Backup");
    EXPECT_EQ(programLogLines().count(skipped), 1) << show(programLogLines());

    putFile(path("src/a.txt"), "a2", 100);
    runOk("Update");
    marked(path("mid/a.txt"));
    EXPECT_FALSE(hasArchiveMark(path("mid/b.txt")));

    runOk("Backup");
    EXPECT_EQ(programLogLines().count(skipped), 1) << show(programLogLines());
    EXPECT_EQ(treeOf(path("bak")), (Tree{{"a.txt", "a2"}, {"b.txt", "b"}}));
    EXPECT_FALSE(hasArchiveMark(path("mid/a.txt")));

    runOk("Dated");
    runOk("Plain");
    runOk("Extern");
    EXPECT_EQ(treeOf(path("extern")), (Tree{{"a.txt", "a2"}, {"b.txt", "b"}}));
    for (const char* name : {"a.txt", "b.txt"}) {
        EXPECT_FALSE(hasArchiveMark(path("dated/") + name)) << name;
        marked(path("plain/") + name);
        marked(path("extern/") + name);
    }
}

// A walk that does not look at the archive mark leaves it unread; the rules
// that do look at it still see each file's own mark, and the attribute copy
// hands a cleared mark on to the target of an unchanged pair.
TEST_F(EngineRun, RulesOnTheArchiveMarkSeeEachFilesOwnMark)
{
    putTree(path("src"), {{"marked.txt", "m"}, {"cleared.txt", "c"}});
    if (::lsetxattr(QFile::encodeName(path("src/marked.txt")).constData(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "the temporary folder keeps no extended attributes: " << std::strerror(errno);
    profile("Copy", 0, {{path("src"), path("pair")}});
    ASSERT_EQ(run({"Copy"}).ExitCode, 0) << show(programLogLines());
    for (const char* file : {"src/cleared.txt", "pair/marked.txt"}) {
        ASSERT_TRUE(WriteWin32Attributes(path(file), Win32Attr::Normal)) << file;
        ASSERT_FALSE(hasArchiveMark(path(file))) << file;
    }

    // The archive rule as a filter and as a copy rule, and a filter rule on
    // the attributes that leaves out the files with the mark.
    const struct {
        const char* name;
        const char* ini;
        Tree copied;
    } rules[] = {
        {"Filtered", "CopyFilesWithArchivAttr=1\nFilterFilesWithoutArchivAttr=1\n", {{"marked.txt", "m"}}},
        {"Gated", "CopyFilesWithArchivAttr=1\nFilterFilesWithoutArchivAttr=0\n", {{"marked.txt", "m"}}},
        {"Unmarked", "[Filter]\nF1Text=x\nF1Param=1|0|4|10|0|0|0|0|32|0|0|0\n", {{"cleared.txt", "c"}}},
    };
    for (const auto& rule : rules) {
        const QString target = path("only-") + QString::fromUtf8(rule.name);
        profile(QString::fromUtf8(rule.name), 2, {{path("src"), target}},
                QStringLiteral("[Options]\nCopyNonExistData=1\n") + QString::fromUtf8(rule.ini));
        const auto r = run({QString::fromUtf8(rule.name)});
        ASSERT_TRUE(r.Finished) << rule.name;
        EXPECT_EQ(treeOf(target), rule.copied) << rule.name << show(programLogLines());
    }

    // The pair is unchanged; only the marks differ.
    profile("Attributes", 1, {{path("src"), path("pair")}}, "[Options]\nCopyFileAttr=1\n");
    const auto r = run({"Attributes"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    EXPECT_FALSE(hasArchiveMark(path("pair/cleared.txt")));
    EXPECT_TRUE(hasArchiveMark(path("pair/marked.txt")));
}

// An update copies newer files and deletes nothing in the target: where the
// target holds a folder and the source a newer file or a link of its name,
// or the source a folder and the target a file or a link, the folder and
// everything in it stay as they are, and the clash is one error line.
TEST_F(EngineRun, AnUpdateNeverReplacesAFolderByAFileOrALink)
{
    putFile(path("src/was-folder"), "a newer file", 1000);
    putFile(path("dst/was-folder/only-here.txt"), "kept");
    ASSERT_TRUE(QFile::link("plain.txt", path("src/link-for-folder")));
    putFile(path("src/plain.txt"), "plain", 1000);
    putFile(path("dst/plain.txt"), "plain", 1000);
    putFile(path("dst/link-for-folder/only-here.txt"), "kept too");
    putFile(path("src/folder-for-file/new.txt"), "new", 1000);
    putFile(path("dst/folder-for-file"), "a file of the target");
    putFile(path("src/folder-for-link/new.txt"), "new", 1000);
    ASSERT_TRUE(QFile::link("plain.txt", path("dst/folder-for-link")));
    // The target's folders are older than the source's files.
    for (const char* folder : {"dst/was-folder", "dst/link-for-folder"}) {
        const timespec times[2] = {{kBase.toSecsSinceEpoch(), 0}, {kBase.toSecsSinceEpoch(), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(folder)).constData(), times, 0), 0);
    }
    const QString protect = path("protect");
    profile("Update", 1, {{path("src"), path("dst")}},
            QStringLiteral("[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%1\nCreateSubFolder=0\n").arg(protect));
    const Tree before = treeOf(path("dst"));

    const auto r = run({"Update"});
    ASSERT_TRUE(r.Finished) << r.Err.toStdString();
    EXPECT_EQ(r.ExitCode, 1) << show(programLogLines());
    EXPECT_EQ(treeOf(path("dst")), before);
    EXPECT_TRUE(QFileInfo(path("dst/folder-for-link")).isSymLink());
    EXPECT_EQ(treeOf(protect), Tree()) << "nothing was replaced";
    const QStringList lines = programLogLines();
    for (const char* name : {"was-folder", "link-for-folder", "folder-for-file", "folder-for-link"})
        EXPECT_EQ(lines.filter(QString::fromUtf8(name)).size(), 1) << name << "\n" << show(lines);
    EXPECT_TRUE(lines.last().startsWith("HINWEIS: Es sind 4 Fehler aufgetreten!")) << show(lines);
    EXPECT_EQ(history("Update").value(0).ProfileErrorCount, 4);
}

} // namespace
