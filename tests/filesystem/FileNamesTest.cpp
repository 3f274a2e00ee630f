/*
 * Checks the helpers that take paths apart, validate them and determine file sizes and program
 * versions. The name, extension and validity functions work on the text alone and are driven by
 * tables, while the stored name, size and version functions are run against real files in a
 * temporary tree. The size tests ask for the same size by path, by find record, by open descriptor
 * and by two 32-bit halves, because each way must stay exact beyond 32 bits.
 */
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "core/ProgramPaths.h"
#include "platform/FileAttributes.h"
#include "TempTree.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// The same cases hold for either separator: written with "/" and, for the
// stored references, with "\".
QString withSeparator(const char* text, QChar sep)
{
    QString s = QString::fromUtf8(text);
    s.replace(QLatin1Char('/'), sep);
    return s;
}
} // namespace

TEST(FileNames, NamePartsForBothSeparators)
{
    struct Case {
        const char* path;
        const char* name;
        const char* withoutExtension;
    };
    // The name is cut off first and the last dot is looked for only within it, so the dot in
    // "/x.y/name" does not count. Only the last extension goes: "arch.tar.gz" leaves "arch.tar",
    // and ".ini" leaves nothing. A path ending in the separator has an empty name.
    const Case cases[] = {
        {"/a/b.txt", "b.txt", "b"},
        {"b.txt", "b.txt", "b"},
        {"/a/", "", ""},
        {"/x.y/name", "name", "name"},
        {"/a/arch.tar.gz", "arch.tar.gz", "arch.tar"},
        {"/a/.ini", ".ini", ""},
        {"", "", ""},
    };
    for (const QChar sep : {QChar(u'/'), QChar(u'\\')}) {
        for (const Case& c : cases) {
            const QString path = withSeparator(c.path, sep);
            EXPECT_EQ(xGetFileName(path, sep), QString::fromUtf8(c.name)) << path.toStdString();
            EXPECT_EQ(xGetFileNameWithoutExtension(path, sep), QString::fromUtf8(c.withoutExtension))
                << path.toStdString();
        }
    }
    // with "/" as separator a backslash is part of the name
    EXPECT_EQ(xGetFileName(QStringLiteral("/a/b\\c.txt")), QStringLiteral("b\\c.txt"));
}

TEST(FileNames, ExtensionsCountTheLastDotOfTheWholeText)
{
    EXPECT_EQ(xGetExtension(QStringLiteral("/a/b.TXT")), QStringLiteral("TXT"));
    // The last dot is at index 2, inside the folder name, and everything behind it counts as
    // extension, slash included. xRemoveExtensionTemp cuts at the same dot and leaves "/a".
    EXPECT_EQ(xGetExtension(QStringLiteral("/a.b/c")), QStringLiteral("b/c"));
    // A trailing dot and no dot at all both give an empty extension, so the result does not tell
    // them apart.
    EXPECT_EQ(xGetExtension(QStringLiteral("/a/b.")), QString());
    EXPECT_EQ(xGetExtension(QStringLiteral("/a/b")), QString());
    EXPECT_EQ(xRemoveExtensionTemp(QStringLiteral("/a.b/c")), QStringLiteral("/a"));
    EXPECT_EQ(xRemoveExtensionTemp(QStringLiteral("/a/b")), QStringLiteral("/a/b"));
    EXPECT_EQ(xRemoveExtensionTemp(QStringLiteral("/a/b.tar.gz")), QStringLiteral("/a/b.tar"));
}

TEST(FileNames, StoredNameComesFromTheDisk)
{
    TempTree t;
    t.write(t.path("Name.TXT"), "");
    t.write(t.path("a*"), "");
    EXPECT_EQ(xGetFileNameFromFile_W(t.path("Name.TXT")), QStringLiteral("Name.TXT"));
    EXPECT_EQ(xGetFileNameFromFile_W(t.path("name.txt")), QString()); // names are case-sensitive here
    // Read as a pattern, "*" would match both files; it is taken as a literal name, and no such
    // file exists.
    EXPECT_EQ(xGetFileNameFromFile_W(t.path("*")), QString());
    EXPECT_EQ(xGetFileNameFromFile_W(t.path("a*")), QStringLiteral("a*"));
}

TEST(PathCheck, Table)
{
    struct Case {
        const char* path;
        bool valid;
    };
    // A valid path starts with exactly one slash, has no empty part inside and contains none of *
    // ? " < > |. One trailing slash, blanks around the path and a colon are accepted; a path of
    // blanks alone is not.
    const Case cases[] = {
        {"/", true},         {"/a", true},         {"/a/", true},       {"/a/b", true},
        {"  /a/b  ", true},  {"/a b/c.d", true},   {"/home/äöü", true}, {"/a:b", true},
        {"", false},         {"   ", false},        {"a", false},        {"a/b", false},
        {"//a", false},      {"/a//b", false},     {"/a/b//", false},   {"/a*", false},
        {"/a?", false},      {"/a\"b", false},     {"/a<b", false},     {"/a>b", false},
        {"/a|b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xIsPathValid(QString::fromUtf8(c.path)), c.valid) << c.path;
    // A zero character cannot stand in the table above, because its const char* would end there.
    EXPECT_FALSE(xIsPathValid(QStringLiteral("/a") + QChar(0) + QStringLiteral("b")));
}

TEST(PathCheck, FileNames)
{
    // An empty name passes, so callers that need a name must test for that themselves.
    EXPECT_TRUE(xFileNameOK(QString()));
    EXPECT_TRUE(xFileNameOK(QStringLiteral("a b.txt")));
    EXPECT_TRUE(xFileNameOK(QStringLiteral("Müller (2).txt")));
    // Stricter than the path check, which accepts a colon.
    for (const char* bad : {"a:b", "a\\b", "a/b", "a*", "a?", "a\"", "a<", "a>", "a|"})
        EXPECT_FALSE(xFileNameOK(QString::fromUtf8(bad))) << bad;
}

TEST(FileSizes, ExactAtAndBeyondThe32BitLimits)
{
    TempTree t;
    // The values lie around 2^31 and 2^32, where a signed or unsigned 32-bit size would turn
    // negative or wrap: 4294967296 would become 0. The files are sparse, so even 70 GB need hardly
    // any disk space.
    const qint64 sizes[] = {0, 1, 2147483648LL, 4294967295LL, 4294967296LL, 5000000000LL, 70000000000LL};
    for (const qint64 size : sizes) {
        const QString f = t.path(QString::number(size));
        TempTree::sparse(f, size);
        EXPECT_EQ(xGetFileSizeByPath_W(f), size);
        FindData d;
        ASSERT_TRUE(xExistFileWFD_W(f, d));
        EXPECT_EQ(xGetFileSizeByWFD_W(d), size);
        const int fd = ::open(NativeNameBytes(f).constData(), O_RDONLY);
        QString err;
        EXPECT_EQ(xGetFileSizeByHandle(fd, f, err), size);
        EXPECT_EQ(err, QString());
        ::close(fd);
    }
    // A missing file and a folder both give 0, the same as an empty file; a caller that must tell
    // them apart has to check existence first.
    EXPECT_EQ(xGetFileSizeByPath_W(t.path("missing")), 0);
    t.mkdir(t.path("folder"));
    EXPECT_EQ(xGetFileSizeByPath_W(t.path("folder")), 0);
    TempTree::sparse(t.path("x.txt"), 10);
    EXPECT_EQ(xGetFileSizeByPath_W(t.path("*.txt")), 0); // no wildcards
}

TEST(FileSizes, FromRecordsAndHalves)
{
    FindData d;
    d.Attributes = Win32Attr::Archive;
    d.Size = 4294967295LL;
    EXPECT_EQ(xGetFileSizeByWFD_W(d), 4294967295LL);
    // Size still holds 4294967295 from above, so the 0 comes from the directory attribute alone.
    d.Attributes = Win32Attr::Directory;
    EXPECT_EQ(xGetFileSizeByWFD_W(d), 0);

    // Every size the two halves can carry comes back whole, a low half of all
    // ones included.
    const struct {
        quint32 low;
        quint32 high;
        qint64 size;
    } halves[] = {
        {0, 0, 0},
        {0xFFFFFFFFu, 0, 4294967295LL},
        {0xFFFFFFFFu, 7, 34359738367LL},
        {0xFFFFFFFEu, 0, 4294967294LL},
        {0x80000000u, 0, 2147483648LL},
        {0, 1, 4294967296LL},
        {705032704u, 1, 5000000000LL},
        {0x5D638865u, 0x346DCu, 922337203685477LL}, // the largest size the program counts
    };
    for (const auto& h : halves)
        EXPECT_EQ(xGetFileSizeByValues(h.low, h.high, QStringLiteral("f")), h.size) << h.low << " " << h.high;

    // Beyond that range the size is reported and only its low half returned,
    // never a negative size.
    QFile::remove(Paths().ProgramLogFile);
    // Joined as a signed 64-bit number, these halves would give -1. The log was removed just
    // before, so the message found below stems from these two calls.
    EXPECT_EQ(xGetFileSizeByValues(0xFFFFFFFFu, 0xFFFFFFFFu, QStringLiteral("huge.bin")), 4294967295LL);
    // One byte above the largest accepted size: the high half is dropped and 0x5D638866 comes
    // back.
    EXPECT_EQ(xGetFileSizeByValues(0x5D638866u, 0x346DCu, QStringLiteral("huge.bin")), 0x5D638866LL);
    EXPECT_NE(testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ProgramLogFile))
                  .indexOf(QStringLiteral("Die Größe der Datei 'huge.bin' konnte nicht bestimmt werden")),
              -1);

    QString err;
    // The 0 could also be the size of an empty file; only the error text marks the failure.
    EXPECT_EQ(xGetFileSizeByHandle(-1, QStringLiteral("f"), err), 0);
    EXPECT_EQ(err, QStringLiteral("#6 - The handle is invalid."));
}

TEST(FileVersion, OwnProgramHasTheBuildVersionOthersNone)
{
    // -7 is no real version number, so it shows that a file without version information leaves the
    // variables as they were.
    long major = -7, minor = -7, revision = -7;
    TempTree t;
    t.write(t.path("plain"), "x");
    xGetFileVersion_W(t.path("plain"), major, minor, revision);
    EXPECT_EQ(major, -7);
    EXPECT_EQ(revision, -7);
    xGetFileVersion_W(QCoreApplication::applicationFilePath(), major, minor, revision);
    EXPECT_EQ(major, DORADER_VERSION_MAJOR);
    EXPECT_EQ(minor, DORADER_VERSION_MINOR);
    EXPECT_EQ(revision, DORADER_VERSION_REVISION);
}
