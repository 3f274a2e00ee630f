/*
 * Checks existence tests, pattern search, moving and deleting against real files, including names
 * with wildcards, backslashes and other odd characters. The move functions return an empty string
 * on success and otherwise a Windows-style text such as "#2 - ...", while deleting returns a
 * number, 0 for failure, and sets the error text separately. A recurring rule is that a path means
 * exactly the entry it names: wildcards count only in the pattern functions, and a symbolic link
 * is treated as itself, not as its target. Moves are tested both within one file system, where a
 * rename suffices, and across two, where the content has to be copied.
 */
#include "filesystem/FileOps.h"
#include "filesystem/FileNames.h"
#include "core/LongPath.h"
#include "platform/FileAttributes.h"
#include "TempTree.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <climits>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>

namespace {
// Gives a folder on a different file system than the temporary folder, recognised by differing
// device numbers, or an empty string if there is none. Only between two devices does a plain
// rename fail, which is what forces a move to copy.
QString shmRoot()
{
    struct stat a {}, b {};
    if (::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(QDir::tempPath()).constData(), &b) != 0
        || a.st_dev == b.st_dev)
        return {};
    return QStringLiteral("/dev/shm");
}

// utimensat expects the access time first and the write time second. NOFOLLOW sets the times of a
// link itself. A failing ASSERT leaves only this helper; the calling test goes on with its next
// line.
void setTimes(const QString& path, timespec access, timespec write)
{
    const timespec t[2] = {access, write};
    ASSERT_EQ(::utimensat(AT_FDCWD, NativeNameBytes(path).constData(), t, AT_SYMLINK_NOFOLLOW), 0);
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
} // namespace

TEST(FileExistence, ExactNamesOnlyNoImplicitWildcards)
{
    TempTree t;
    t.write(t.path("x.log"), "1");
    t.write(t.path("a*b"), "2");
    t.write(t.path("back\\slash"), "3");
    t.mkdir(t.path("folder"));
    t.symlink(t.path("nowhere"), t.path("dangling"));

    struct Case {
        QString path;
        bool exists;
    };
    // A trailing slash makes the lookup fail even for a folder that exists. The dangling link
    // exists because the link itself is looked up. "*.log" is not found although x.log is there,
    // since it is compared as a literal name.
    const Case cases[] = {
        {t.path("x.log"), true},       {t.path("folder"), true},   {t.path("folder/"), false},
        {t.path("dangling"), true},    {t.path("missing"), false}, {QString(), false},
        {t.path("a*b"), true},         {t.path("*.log"), false},   {t.path("x.lo?"), false},
        {t.path("back\\slash"), true}, {t.path("*"), false},       {t.path("x.log/"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xExistFile_W(c.path), c.exists) << c.path.toStdString();
        EXPECT_EQ(xExistFile(c.path), c.exists) << c.path.toStdString();
    }
    for (const QString& name : OddNames()) {
        t.write(t.path(name), "odd");
        EXPECT_TRUE(xExistFile_W(t.path(name))) << name.toStdString();
    }
}

TEST(FileExistence, PatternCallsMatchTheLastPart)
{
    TempTree t;
    // b.log is created before a.log, so finding a.log first shows that matches are ordered by name
    // and not by creation.
    t.write(t.path("b.log"), "");
    t.write(t.path("a.log"), "");
    t.write(t.path("c.txt"), "");
    t.mkdir(t.path("d*ir"));
    t.write(t.path("d*ir/z.log"), "");

    EXPECT_TRUE(xExistFilePattern_W(t.path("*.log")));
    EXPECT_EQ(xFindFirstMatch_W(t.path("*.log")), t.path("a.log"));
    EXPECT_EQ(xFindFirstMatch_W(t.path("?.txt")), t.path("c.txt"));
    // Each "?" stands for exactly one character, and c.txt has only one before the dot.
    EXPECT_FALSE(xExistFilePattern_W(t.path("??.txt")));
    EXPECT_FALSE(xExistFilePattern_W(t.path("*.doc")));
    // the folder part is literal
    EXPECT_EQ(xFindFirstMatch_W(t.path("d*ir/*")), t.path("d*ir/z.log"));
    // If wildcards worked in the folder part, "d?ir" would match the folder "d*ir" and z.log would
    // be found.
    EXPECT_FALSE(xExistFilePattern_W(t.path("d?ir/*")));
}

// A "*" or "?" in a name is a character of the name: the pattern's wildcards
// take it like any other, and only the same literal matches it.
TEST(FileExistence, WildcardsInANameAreOrdinaryCharacters)
{
    // "*.*" demands a real dot, so "*x" does not match it, unlike in Windows searches. "*" also
    // matches an empty name, whereas an empty pattern does not match the name "*".
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"*x", "*", true},          {"*x", "*.*", false},      {"*.txt", "*.txt", true},
        {"*.txt", "*.*", true},     {"**", "*", true},         {"*x", "?x", true},
        {"?y", "*y", true},         {"?", "?", true},          {"a*b", "a*b", true},
        {"axb", "a*b", true},       {"*x", "x*", false},       {"*x", "*x*", true},
        {"a?c", "a*", true},        {"*", "?*", true},
        {"*", "", false},           {"", "*", true},           {"ab", "a?c", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xWildcardMatch(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.match)
            << c.name << " ~ " << c.pattern;

    TempTree t;
    t.write(t.path("*x"), "");
    t.write(t.path("?y.log"), "");
    // Both files match; "*" sorts before "?" in character order, so "*x" comes first.
    EXPECT_EQ(xFindFirstMatch_W(t.path("*")), t.path("*x"));
    EXPECT_EQ(xFindFirstMatch_W(t.path("*.log")), t.path("?y.log"));
    EXPECT_EQ(xFindFirstMatch_W(t.path("??.log")), t.path("?y.log"));
    EXPECT_TRUE(xExistFilePattern_W(t.path("*x")));
}

TEST(FileExistence, RecordDescribesTheEntryItself)
{
    TempTree t;
    TempTree::sparse(t.path("big"), 5000000000LL);
    t.write(t.path("ro"), "r");
    ::chmod(NativeNameBytes(t.path("ro")).constData(), 0444);
    t.mkdir(t.path("dir"));
    t.symlink(t.path("dir"), t.path("dirlink"));

    FindData d;
    ASSERT_TRUE(xExistFileWFD_W(t.path("big"), d));
    EXPECT_EQ(d.Size, 5000000000LL);
    EXPECT_EQ(d.Name, QStringLiteral("big"));
    EXPECT_TRUE(d.Attributes & Win32Attr::Sparse);
    ASSERT_TRUE(xExistFileWFD_W(t.path("ro"), d));
    EXPECT_TRUE(d.Attributes & Win32Attr::ReadOnly);
    // A link to a folder carries both attributes, as on Windows. Code that walks folders has to
    // test ReparsePoint as well, or it would follow the link.
    ASSERT_TRUE(xExistFileWFD_W(t.path("dirlink"), d));
    EXPECT_EQ(d.Attributes & (Win32Attr::Directory | Win32Attr::ReparsePoint),
              Win32Attr::Directory | Win32Attr::ReparsePoint);
    EXPECT_FALSE(xExistFileWFD_W(t.path("dir/"), d));
    EXPECT_FALSE(xExistFileWFD_W(t.path("missing"), d));
}

TEST(MoveFile, RenameReplacesTheTargetAtomically)
{
    TempTree t;
    t.write(t.path("src"), "new content");
    t.write(t.path("dst"), "old");
    // The inode number identifies the file itself, so it can be compared after the move.
    const ino_t srcInode = TempTree::info(t.path("src")).st_ino;

    EXPECT_EQ(xMoveFile_W(t.path("src"), t.path("dst")), QString());
    EXPECT_FALSE(TempTree::exists(t.path("src")));
    EXPECT_EQ(TempTree::read(t.path("dst")), QByteArray("new content"));
    EXPECT_EQ(TempTree::info(t.path("dst")).st_ino, srcInode); // the same file, renamed, not a copy

    EXPECT_EQ(xMoveFile_W(t.path("missing"), t.path("dst")), QStringLiteral("#2 - The system cannot find the file specified."));
    t.mkdir(t.path("dir"));
    t.write(t.path("f"), "f");
    // A file cannot replace a folder, and after the refusal the source must still be there with
    // its content.
    EXPECT_TRUE(xMoveFile_W(t.path("f"), t.path("dir")).startsWith(QStringLiteral("#5 - ")));
    EXPECT_EQ(TempTree::read(t.path("f")), QByteArray("f"));
}

TEST(MoveFile, OddNamesMoveUnderTheirExactNames)
{
    TempTree t;
    t.mkdir(t.path("to"));
    for (const QString& name : OddNames()) {
        // Each file contains its own name.
        t.write(t.path(name), name.toUtf8());
        EXPECT_EQ(xMoveFile_W(t.path(name), t.path("to/") + name), QString()) << name.toStdString();
    }
    EXPECT_EQ(TempTree::list(t.path("to")), [] { QStringList l = OddNames(); l.sort(); return l; }());
}

TEST(MoveFile, NoReplaceLeavesAnExistingTarget)
{
    TempTree t;
    t.write(t.path("a"), "a");
    t.write(t.path("b"), "b");
    EXPECT_EQ(xMoveFileNoReplace_W(t.path("a"), t.path("b")),
              QStringLiteral("#183 - Cannot create a file when that file already exists."));
    EXPECT_EQ(TempTree::read(t.path("a")), QByteArray("a"));
    EXPECT_EQ(TempTree::read(t.path("b")), QByteArray("b"));
    EXPECT_EQ(xMoveFileNoReplace_W(t.path("a"), t.path("c")), QString());
    EXPECT_EQ(TempTree::read(t.path("c")), QByteArray("a"));

    // folders move the same way
    t.mkdir(t.path("p1"));
    t.mkdir(t.path("p2"));
    // p2 is empty, and a plain POSIX rename would silently replace an empty folder. The refusal
    // therefore has to be enforced by the function.
    EXPECT_FALSE(xMoveFileNoReplace_W(t.path("p1"), t.path("p2")).isEmpty());
    EXPECT_EQ(xMoveFileNoReplace_W(t.path("p1"), t.path("p3")), QString());
}

TEST(MoveFile, AcrossFileSystemsCopiesChecksAndRemovesTheSource)
{
    const QString shm = shmRoot();
    if (shm.isEmpty())
        GTEST_SKIP() << "no second file system";
    TempTree here;
    TempTree there(shm);

    // 255 bytes is the longest name common Linux file systems allow. A temporary file whose name
    // is the target's plus a suffix could not be created beside it.
    const QString longName(255, QLatin1Char('L'));
    QByteArray content(300000, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    const QStringList names = OddNames() << longName;
    for (const QString& name : names) {
        here.write(here.path(name), content);
        ::chmod(NativeNameBytes(here.path(name)).constData(), 0640);
        // The times are set after writing, which would change them again. The fractions are not
        // zero, so a copy that keeps only whole seconds is noticed.
        setTimes(here.path(name), {1000000000, 123456789}, {1200000000, 987654321});
        // An existing target must be replaced on the copying path too, not just by a rename.
        there.write(there.path(name), "old target");

        ASSERT_EQ(xMoveFile_W(here.path(name), there.path(name)), QString()) << name.toStdString();
        EXPECT_FALSE(TempTree::exists(here.path(name)));
        EXPECT_EQ(TempTree::read(there.path(name)), content);
        const struct stat st = TempTree::info(there.path(name));
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_TRUE(sameTime(st.st_mtim, {1200000000, 987654321}));
    }
    // nothing but the moved files is left in the target folder
    QStringList expected = names;
    expected.sort();
    // A temporary file left behind by the copying would show up in this list.
    EXPECT_EQ(TempTree::list(there.root()), expected);

    // a link moves as the link
    here.symlink(QStringLiteral("/etc/hostname"), here.path("link"));
    // The mode checked next belongs to the link itself; had the move followed it, a regular file
    // with the content of /etc/hostname would be there.
    ASSERT_EQ(xMoveFile_W(here.path("link"), there.path("link")), QString());
    EXPECT_TRUE(S_ISLNK(TempTree::info(there.path("link")).st_mode));

    // a folder cannot be moved across, and nothing happens
    here.mkdir(here.path("folder"));
    EXPECT_EQ(xMoveFile_W(here.path("folder"), there.path("folder")),
              QStringLiteral("#17 - The system cannot move the file to a different disk drive."));
    EXPECT_TRUE(TempTree::exists(here.path("folder")));

    // never replacing: the existing target and the source both stay
    here.write(here.path("keep"), "source");
    there.write(there.path("keep"), "target");
    EXPECT_TRUE(xMoveFileNoReplace_W(here.path("keep"), there.path("keep")).startsWith(QStringLiteral("#183")));
    EXPECT_EQ(TempTree::read(here.path("keep")), QByteArray("source"));
    EXPECT_EQ(TempTree::read(there.path("keep")), QByteArray("target"));
    expected << QStringLiteral("keep") << QStringLiteral("link");
    expected.sort();
    EXPECT_EQ(TempTree::list(there.root()), expected);
}

TEST(MoveFileWithDate, KeepsTimesToTheNanosecondAndTheReadOnlyBit)
{
    const QString shm = shmRoot();
    TempTree here;
    // Unlike the test above, this one is not skipped without a second file system; it then uses
    // the default root.
    TempTree there(shm.isEmpty() ? QString() : shm);
    here.write(here.path("ro"), "data");
    setTimes(here.path("ro"), {1500000000, 111111111}, {1600000000, 222222222});
    ::chmod(NativeNameBytes(here.path("ro")).constData(), 0444);

    long code = 0;
    EXPECT_EQ(xMoveFileWithDate_W(here.path("ro"), there.path("ro"), code), QString());
    EXPECT_EQ(code, 0);
    FindData d;
    // The target must not be read before this, because reading could change the access time that
    // is compared below.
    ASSERT_TRUE(xExistFileWFD_W(there.path("ro"), d));
    EXPECT_EQ(d.LastWriteTime, (FileTime{1600000000, 222222222}));
    EXPECT_EQ(d.LastAccessTime, (FileTime{1500000000, 111111111}));
    EXPECT_TRUE(d.Attributes & Win32Attr::ReadOnly);

    // The prefix names the step that failed, the lookup of the source, and code carries the same
    // number as the text. The target must not have been created by then.
    EXPECT_EQ(xMoveFileWithDate_W(here.path("missing"), there.path("x"), code),
              QStringLiteral("FindFirstFile1: #2 - The system cannot find the file specified."));
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(TempTree::exists(there.path("x")));
}

TEST(DeleteFile, MissingCountsAsDeleted)
{
    TempTree t;
    // The old text must be gone after a successful call, so callers may reuse one variable.
    QString err = QStringLiteral("stale");
    EXPECT_EQ(xDeleteFile_W(t.path("missing"), false, err), 1);
    EXPECT_EQ(err, QString());
    // A missing parent folder counts as deleted just like a missing file.
    EXPECT_EQ(xDeleteFile_W(t.path("no/such/folder/file"), false, err), 1);
    EXPECT_EQ(err, QString());
}

TEST(DeleteFile, ReadOnlyNeedsForce)
{
    TempTree t;
    const QString f = t.path("read only.txt");
    t.write(f, "x");
    ::chmod(NativeNameBytes(f).constData(), 0444);
    QString err;
    // Linux itself would allow this: removing a file needs write permission on its folder, not on
    // the file. The refusal comes from the function, which imitates the Windows read-only
    // attribute.
    EXPECT_EQ(xDeleteFile_W(f, false, err), 0);
    EXPECT_EQ(err, QStringLiteral("#5 - Access is denied. (") + f + QLatin1Char(')'));
    EXPECT_TRUE(TempTree::exists(f));
    EXPECT_NE(xDeleteFile_W(f, true, err), 0);
    EXPECT_EQ(err, QString());
    EXPECT_FALSE(TempTree::exists(f));

    t.mkdir(t.path("dir"));
    // Force lifts the read-only protection but does not extend the function to folders.
    EXPECT_EQ(xDeleteFile_W(t.path("dir"), true, err), 0);
    EXPECT_TRUE(TempTree::exists(t.path("dir")));
}

TEST(DeleteFile, ALinkIsRemovedNotWhatItPointsTo)
{
    TempTree outside;
    outside.write(outside.path("precious"), "keep me");
    TempTree t;
    t.symlink(outside.root(), t.path("to-folder"));
    t.symlink(outside.path("precious"), t.path("to-file"));
    QString err;
    // Force is on, so this also covers the handling of attributes. If that followed the link, the
    // target's mode would change, which the check for 0644 at the end would show.
    EXPECT_EQ(xDeleteFile_W(t.path("to-folder"), true, err), 1);
    EXPECT_EQ(xDeleteFile_W(t.path("to-file"), true, err), 1);
    EXPECT_FALSE(TempTree::exists(t.path("to-folder")));
    EXPECT_FALSE(TempTree::exists(t.path("to-file")));
    EXPECT_EQ(TempTree::read(outside.path("precious")), QByteArray("keep me"));
    EXPECT_EQ(TempTree::info(outside.path("precious")).st_mode & 0777, 0644u);
}

TEST(DeleteFile, OddNamesAreDeletedUnderTheirExactNames)
{
    TempTree t;
    for (const QString& name : OddNames()) {
        t.write(t.path(name), "x");
        QString err;
        EXPECT_EQ(xDeleteFile_W(t.path(name), false, err), 1) << name.toStdString();
    }
    EXPECT_TRUE(TempTree::list(t.root()).isEmpty());
}

TEST(DeleteFile, AttributesThatCannotChangeAreReported)
{
    TempTree t;
    const QString f = t.path("immutable");
    t.write(f, "x");
    // The descriptor is opened before the flag is set and kept open, as the same one is needed to
    // clear the flag again.
    const int fd = ::open(NativeNameBytes(f).constData(), O_RDONLY);
    int flags = 0;
    ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
    flags |= FS_IMMUTABLE_FL;
    // Setting the flag needs a special privilege and a file system that supports it; otherwise the
    // test is skipped.
    const bool immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (!immutable) {
        ::close(fd);
        GTEST_SKIP() << "cannot make a file immutable here";
    }
    QString err;
    // The result is only stored here and checked after the flag is cleared, since the temporary
    // tree could not remove the file while it is immutable.
    const long result = xDeleteFile_W(f, true, err);
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    EXPECT_EQ(result, 0);
    // Two errors are joined: the failed deletion with the path, then, after "SetFA:", the failed
    // attempt to change the attributes.
    EXPECT_EQ(err, QStringLiteral("#5 - Access is denied. (") + f + QStringLiteral(") SetFA: #5 - Access is denied."));
}

TEST(DeepPaths, OperationsWorkBeyondPathMax)
{
    TempTree t;
    const QString part(200, QLatin1Char('p'));
    QString deep = t.root();
    int fd = ::open(NativeNameBytes(deep).constData(), O_PATH | O_DIRECTORY);
    // The kernel refuses a path string longer than PATH_MAX, so each level is created relative to
    // the descriptor of the one above. With 201 bytes per level, 4096 + 300 bytes are reached
    // after about 22 levels.
    while (NativeNameBytes(deep).size() < PATH_MAX + 300) {
        ASSERT_EQ(::mkdirat(fd, NativeNameBytes(part).constData(), 0755), 0);
        const int next = ::openat(fd, NativeNameBytes(part).constData(), O_PATH | O_DIRECTORY);
        ::close(fd);
        fd = next;
        deep += QLatin1Char('/') + part;
    }
    const int file = ::openat(fd, "leaf", O_CREAT | O_WRONLY, 0644);
    ASSERT_EQ(::write(file, "12345", 5), 5);
    ::close(file);
    ::close(fd);

    // From here on the full path is passed as one string, so the functions have to get past the
    // length limit themselves.
    EXPECT_TRUE(xExistFile_W(deep + QStringLiteral("/leaf")));
    EXPECT_EQ(xGetFileSizeByPath_W(deep + QStringLiteral("/leaf")), 5);
    EXPECT_EQ(xMoveFile_W(deep + QStringLiteral("/leaf"), deep + QStringLiteral("/moved")), QString());
    QString err;
    EXPECT_EQ(xDeleteFile_W(deep + QStringLiteral("/moved"), false, err), 1);
    EXPECT_EQ(err, QString());
    EXPECT_FALSE(xExistFile_W(deep + QStringLiteral("/moved")));
}
