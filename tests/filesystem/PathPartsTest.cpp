// Path parts against one table of cases, written with "\" and checked with
// both separators; the native rules for "/" paths; the backslash operations;
// the two folder tests on real folders.
#include "FsTestTree.h"
#include "TestSupport.h"
#include "filesystem/PathParts.h"

#include <gtest/gtest.h>

namespace {

// Compares the parts that the path functions cut from a text with the parts expected, and checks
// two folder questions on disk. One table row serves both separators because withSeparator turns
// the input and each expected text alike. The native test passes no separator and so checks the
// default the functions use. The backslash test also looks at the argument after the call, since
// two of the functions change it in place. The last two tests build their own folders, one of them
// under an ordinary user's rights.
struct PartsCase {
    const char* path;
    // Everything before the last separator, so a trailing one only loses itself: "C:\Data\Sub\"
    // gives "C:\Data\Sub", and a text without any separator gives an empty part.
    const char* getPath;
    // The last name within getPath, not within the path: for "C:\Data\Sub\a.txt" it is "Sub".
    // Where getPath holds no separator, as in "C:", it is empty.
    const char* lastName;
    const char* rootAsPath; // nullptr: not meant for such texts
    const char* withoutRoot;
    // Unlike getPath, a trailing separator is dropped before the last name is cut, and a drive
    // keeps its own: "C:\Data\Sub\" gives "C:\Data", "C:\Data" gives "C:\".
    const char* parent;
    // A drive root ends in a separator, a share root does not; the drive column below ends in one
    // for both.
    const char* root;
    const char* drive;
};

// Written with "\"; each row is checked once as it stands and once with every
// "\" turned into "/".
const PartsCase kParts[] = {
    {R"(C:\Data\Sub\a.txt)", R"(C:\Data\Sub)", "Sub", R"(C\Data\Sub\a.txt)", R"(Data\Sub\a.txt)", R"(C:\Data\Sub)", R"(C:\)", R"(C:\)"},
    {R"(C:\Data\Sub\)", R"(C:\Data\Sub)", "Sub", R"(C\Data\Sub\)", R"(Data\Sub)", R"(C:\Data)", R"(C:\)", R"(C:\)"},
    {R"(C:\Data)", "C:", "", R"(C\Data)", "Data", R"(C:\)", R"(C:\)", R"(C:\)"},
    {R"(C:\)", "C:", "", R"(C\)", "C", "", R"(C:\)", R"(C:\)"},
    {R"(\\srv\share\Data\a.txt)", R"(\\srv\share\Data)", "Data", R"(srv\share\Data\a.txt)", R"(share\Data\a.txt)", R"(\\srv\share\Data)", R"(\\srv\share)", R"(\\srv\share\)"},
    {R"(\\srv\share)", R"(\\srv)", "srv", R"(srv\share)", "share", R"(\\srv)", R"(\\srv\share)", R"(\\srv\share\)"},
    {R"(\\srv\share\)", R"(\\srv\share)", "share", R"(srv\share\)", R"(share\)", R"(\\srv)", R"(\\srv\share)", R"(\\srv\share\)"},
    {R"(\\srv\share\Data\)", R"(\\srv\share\Data)", "Data", R"(srv\share\Data\)", R"(share\Data\)", R"(\\srv\share)", R"(\\srv\share)", R"(\\srv\share\)"},
    {R"(\\srv)", "\\", "", "srv", "", "\\", R"(\\srv)", R"(\\srv\)"},
    {R"(\\?\C:\Data\a.txt)", R"(\\?\C:\Data)", "Data", R"(?\C:\Data\a.txt)", R"(C:\Data\a.txt)", R"(\\?\C:\Data)", R"(\\?\C:)", R"(\\?\C:\)"},
    {"a.txt", "", "", nullptr, "xt", "", "a.txt", ""},
    {"", "", "", nullptr, "", "", "", ""},
};

QString withSeparator(const char* text, QChar separator)
{
    QString s = QString::fromUtf8(text);
    s.replace(u'\\', separator);
    return s;
}

TEST(PathParts, TableHoldsForBothSeparators)
{
    for (const QChar sep : {QChar(u'\\'), QChar(u'/')}) {
        for (const PartsCase& c : kParts) {
            const QString path = withSeparator(c.path, sep);
            SCOPED_TRACE(path.toStdString());
            EXPECT_EQ(xGetPath(path, sep), withSeparator(c.getPath, sep));
            EXPECT_EQ(xGetLastPathname(path, sep), withSeparator(c.lastName, sep));
            // A nullptr would turn into an empty QString and be compared as if an empty result
            // were expected.
            if (c.rootAsPath) {
                EXPECT_EQ(xGetPathWithRootAsPath(path, sep), withSeparator(c.rootAsPath, sep));
            }
            EXPECT_EQ(xGetPathWithoutRoot(path, sep), withSeparator(c.withoutRoot, sep));
            EXPECT_EQ(xGetParentFolder(path, sep), withSeparator(c.parent, sep));
            EXPECT_EQ(xGetRootPath(path, sep), withSeparator(c.root, sep));
            EXPECT_EQ(xGetDrive(path, sep), withSeparator(c.drive, sep));
        }
    }
}

// With "/" as root, the root and the drive are the same for each row. The trailing slash sets two
// functions apart: "/home/anna/" stays "home/anna/" with the root as path but becomes "home/anna"
// without the root.
TEST(PathParts, NativeAbsolutePathsHaveSlashAsRoot)
{
    struct Case {
        const char* path;
        const char* rootAsPath;
        const char* withoutRoot;
        const char* parent;
    };
    const Case cases[] = {
        {"/home/anna/a.txt", "home/anna/a.txt", "home/anna/a.txt", "/home/anna"},
        {"/home/anna/", "home/anna/", "home/anna", "/home"},
        {"/a/b", "a/b", "a/b", "/a"},
        {"/home", "home", "home", "/"},
        {"/", "", "", ""},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(xGetPathWithRootAsPath(path), QString::fromUtf8(c.rootAsPath));
        EXPECT_EQ(xGetPathWithoutRoot(path), QString::fromUtf8(c.withoutRoot));
        EXPECT_EQ(xGetParentFolder(path), QString::fromUtf8(c.parent));
        EXPECT_EQ(xGetRootPath(path), QStringLiteral("/"));
        EXPECT_EQ(xGetDrive(path), QStringLiteral("/"));
    }
    EXPECT_EQ(xGetPath(QStringLiteral("/home/anna/a.txt")), QStringLiteral("/home/anna"));
    EXPECT_EQ(xGetLastPathname(QStringLiteral("/home/anna/a.txt")), QStringLiteral("anna"));
}

TEST(PathParts, BackslashOperations)
{
    const QChar bs = u'\\';
    struct Case {
        const char* in;
        const char* added;     // xAddBackslash
        const char* with;      // xWithBackslash
        const char* removed;   // xRemoveBackslash / xWithoutBackslash
    };
    const Case cases[] = {
        {R"( D:\Data )", R"(D:\Data\)", R"(D:\Data\)", R"( D:\Data )"},
        {"D:\\Data\\ ", "D:\\Data\\\\", "D:\\Data\\\\", "D:\\Data\\ "},
        {R"(D:\Data\)", R"(D:\Data\)", R"(D:\Data\)", R"(D:\Data)"},
        {"D:\\Data \\", "D:\\Data \\", "D:\\Data \\", "D:\\Data"},
        {"D:\\Data\\\\", "D:\\Data\\\\", "D:\\Data\\\\", "D:\\Data\\"},
        {R"(C:\)", R"(C:\)", R"(C:\)", "C:"},
        {"", "\\", "", ""},
    };
    for (const QChar sep : {bs, QChar(u'/')}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.in) + " sep " + char(sep.unicode()));
            QString added = withSeparator(c.in, sep);
            EXPECT_EQ(xAddBackslash(added, sep), withSeparator(c.added, sep));
            // The function returns the new text and also leaves it in its argument, so both are
            // compared.
            EXPECT_EQ(added, withSeparator(c.added, sep));
            EXPECT_EQ(xWithBackslash(withSeparator(c.in, sep), sep), withSeparator(c.with, sep));
            QString removed = withSeparator(c.in, sep);
            EXPECT_EQ(xRemoveBackslash(removed, sep), withSeparator(c.removed, sep));
            EXPECT_EQ(removed, withSeparator(c.removed, sep));
            const QString untouched = withSeparator(c.in, sep);
            EXPECT_EQ(xWithoutBackslash(untouched, sep), withSeparator(c.removed, sep));
            // The counterpart to xRemoveBackslash: same result, but the argument must keep its old
            // text.
            EXPECT_EQ(untouched, withSeparator(c.in, sep));
        }
    }
}

TEST(PathParts, FolderTests)
{
    fs_test::Tree t;
    t.mkdir("empty");
    t.mkdir("onlyEmptySub");
    t.mkdir("onlyEmptySub/sub");
    t.mkdir("files");
    t.file("files/a.txt");
    t.mkdir("linked");
    // The target is relative to the folder that holds the link, hence the "../" to reach its
    // neighbour.
    t.link("../onlyEmptySub", "linked/toFolder");
    t.file("plain.txt");

    EXPECT_TRUE(xDirEmpty_W(t.path("empty")));
    EXPECT_TRUE(xDirEmpty_W(t.path("empty/")));
    // A subfolder counts as content even when it is empty itself.
    EXPECT_FALSE(xDirEmpty_W(t.path("onlyEmptySub")));
    EXPECT_FALSE(xDirEmpty_W(t.path("files")));
    // A missing folder counts as empty and, further down, as having no subfolders, so a caller
    // can't tell it from an existing empty one.
    EXPECT_TRUE(xDirEmpty_W(t.path("missing")));

    EXPECT_FALSE(xDirHaveSubFolders_W(t.path("empty")));
    EXPECT_TRUE(xDirHaveSubFolders_W(t.path("onlyEmptySub")));
    EXPECT_FALSE(xDirHaveSubFolders_W(t.path("files")));
    // The only entry is a link, so a link to a folder counts as a subfolder.
    EXPECT_TRUE(xDirHaveSubFolders_W(t.path("linked")));
    EXPECT_FALSE(xDirHaveSubFolders_W(t.path("missing")));
}

TEST(PathParts, UnreadableFolderIsNotEmpty)
{
    fs_test::Tree t;
    const QString folder = t.path("locked");
    // Root may list a folder whatever its mode, which would make the check meaningless. The folder
    // is made inside the lambda because only its owner may change its mode.
    const int rc = fs_test::AsOrdinaryUser([&] {
        if (::mkdir(NativeNameBytes(folder).constData(), 0777) != 0)
            return 10;
        ::close(::open(NativeNameBytes(folder + QStringLiteral("/inside")).constData(), O_WRONLY | O_CREAT, 0666));
        ::chmod(NativeNameBytes(folder).constData(), 0);
        // Both answers are taken while the mode is still 0, then the mode is given back.
        const bool empty = xDirEmpty_W(folder);
        const bool subs = xDirHaveSubFolders_W(folder);
        ::chmod(NativeNameBytes(folder).constData(), 0777);
        // One number carries both answers: 1 for wrongly empty, 2 for wrongly having subfolders, 3
        // for both. The 10 returned above for a failed mkdir can't be mixed up with these.
        return (empty ? 1 : 0) + (subs ? 2 : 0);
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
