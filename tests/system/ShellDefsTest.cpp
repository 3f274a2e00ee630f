/*
 * Checks the item lists that stand for file system paths: a list is built from an existing path,
 * counted, copied in part and traced to its parent folder. Lists and copies are separate
 * allocations, each to be given back through GetShellMalloc().Free.
 */
#include "system/ShellDefs.h"
#include "core/ProgramPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QByteArray itemData(const std::uint8_t* item)
{
    // An item begins with two bytes for its size, and that size includes them: an item of size 3
    // holds one byte of data. Call it only for an item of at least two bytes, since QByteArray
    // takes a negative length as "up to the NUL".
    return QByteArray(reinterpret_cast<const char*>(item) + 2, GetItemIDSize(item) - 2);
}

TEST(ShellDefs, ListsOfThreeItems)
{
    const QString base = testing_support::DataFolder() + QStringLiteral("/pidl");
    // The folders must exist, because a missing path gives a null list.
    QDir().mkpath(base + QStringLiteral("/b/c"));
    ItemIDList list = GetPIDLFromPath(base + QStringLiteral("/b/c"));
    ASSERT_NE(list, nullptr);
    const int count = GetItemIDCount(list);
    ASSERT_GE(count, 3);
    // A negative index, or one at or past the count, selects the last item alone.
    for (int n : {-1, count, count + 4}) {
        ItemIDList copy = CopyItemIDList(list, n);
        EXPECT_EQ(GetItemIDCount(copy), 1);
        EXPECT_EQ(itemData(copy), QByteArray("c")) << n;
        GetShellMalloc().Free(copy);
    }
    // Both 0 and 1 select the first item. The path starts with a slash, so part 0 of the split is
    // empty and part 1 is the first folder.
    for (int n : {0, 1}) {
        ItemIDList copy = CopyItemIDList(list, n);
        EXPECT_EQ(itemData(copy), base.split(u'/')[1].toUtf8()) << n;
        GetShellMalloc().Free(copy);
    }
    const auto parent = GetParentShellFolder(list);
    ASSERT_TRUE(parent.has_value());
    EXPECT_EQ(parent->Path, base + QStringLiteral("/b"));
    GetShellMalloc().Free(list);
}

TEST(ShellDefs, DesktopAndNull)
{
    ItemIDList root = GetPIDLFromPath(QStringLiteral("/"));
    ASSERT_NE(root, nullptr);
    // The root folder is a list with no items, and it is its own parent. A null list is something
    // else: it is not the desktop and has no parent.
    EXPECT_EQ(GetItemIDCount(root), 0);
    EXPECT_TRUE(IsDesktopItemIDList(root));
    EXPECT_EQ(GetParentShellFolder(root)->Path, QStringLiteral("/"));
    ItemIDList copy = CopyItemIDList(root, -1);
    EXPECT_TRUE(IsDesktopItemIDList(copy));
    GetShellMalloc().Free(copy);
    GetShellMalloc().Free(root);

    EXPECT_FALSE(IsDesktopItemIDList(nullptr));
    EXPECT_EQ(GetItemIDSize(nullptr), 0);
    EXPECT_FALSE(GetParentShellFolder(nullptr).has_value());
}

TEST(ShellDefs, MissingPathIsLogged)
{
    testing_support::InitProgramFolders();
    const QByteArray before = testing_support::ReadAll(Paths().DebugLogFile);
    EXPECT_EQ(GetPIDLFromPath(testing_support::DataFolder() + QStringLiteral("/no/such")), nullptr);
    // The old length is in bytes, so the cut comes before the UTF-16 text is decoded.
    const QString added = testing_support::FromUtf16Le(testing_support::ReadAll(Paths().DebugLogFile).mid(before.size()));
    EXPECT_TRUE(added.contains(QLatin1String("SHParseDisplayName: "))) << added.toStdString();
}

} // namespace
