// Folders substituted as drive names: a path below the name resolves to one
// clean path, also below a substitute for the root folder.
#include "platform/FolderSubstitutes.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FolderSubstitutes, PathsBelowANameResolveToOneCleanPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString sub = dir.path() + QStringLiteral("/sub");

    // The slash at the end must not survive: "S:/a" is expected below as sub + "/a", with a single
    // separator.
    ASSERT_EQ(DefineFolderSubstitute(QStringLiteral("S:"), sub + QStringLiteral("/")), 0);
    ASSERT_EQ(DefineFolderSubstitute(QStringLiteral("R:"), QStringLiteral("/")), 0);
    // Case and a trailing backslash do not make another name: this is S: again, already in use,
    // and the answer is 85.
    EXPECT_EQ(DefineFolderSubstitute(QStringLiteral("s:\\"), sub), 85);
    EXPECT_EQ(DefineFolderSubstitute(QStringLiteral("T:"), sub + QStringLiteral("/missing")), 3);

    struct Case {
        QString path, resolved;
    } cases[] = {
        {QStringLiteral("S:"), sub},
        {QStringLiteral("s:\\a"), sub + QStringLiteral("/a")},
        {QStringLiteral("S:/a"), sub + QStringLiteral("/a")},
        {QStringLiteral("SX:/a"), QStringLiteral("SX:/a")},
        {QStringLiteral("R:/etc"), QStringLiteral("/etc")},
        {QStringLiteral("/plain/path"), QStringLiteral("/plain/path")},
    };
    // A name has to match as a whole, so "SX:/a" comes back unchanged. For the root folder,
    // "R:/etc" gives "/etc" and not "//etc".
    for (const Case& c : cases)
        EXPECT_EQ(ResolveFolderSubstitute(c.path), c.resolved) << c.path.toStdString();

    // Removing needs the folder the name stands for. The parent folder is refused with 2 and S:
    // stays defined, which the next removal relies on.
    EXPECT_EQ(RemoveFolderSubstitute(QStringLiteral("S:"), dir.path()), 2);
    EXPECT_EQ(RemoveFolderSubstitute(QStringLiteral("S:"), sub), 0);
    EXPECT_EQ(RemoveFolderSubstitute(QStringLiteral("R:"), QStringLiteral("/")), 0);
    EXPECT_TRUE(FolderSubstituteOf(QStringLiteral("S:")).isEmpty());
}
