// The walks up from several folders that share the folders above them: each
// visits what the plain walk up visits, in the same order and with the same
// stops, whether or not an earlier walk went that way; a way an earlier walk
// left half-way is not taken for a known one.
#include "filesystem/TreeWalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

int openFolder(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// What the walk visits, up to `limit` folders (then it stops).
template <typename Walk> std::vector<FolderId> visits(Walk walk, const QString& path, size_t limit = 1000)
{
    std::vector<FolderId> seen;
    walk(openFolder(path), [&](const FolderId& id) {
        seen.push_back(id);
        return seen.size() < limit;
    });
    return seen;
}

TEST(FolderChains, EachWalkVisitsWhatThePlainWalkVisits)
{
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    for (const char* folder : {"a/b/c", "a/b/d", "a/e", "f"})
        ASSERT_TRUE(QDir(tree.path()).mkpath(QString::fromLatin1(folder)));
    const auto plain = [](int fd, const std::function<bool(const FolderId&)>& visit) {
        VisitFoldersUpwards(fd, visit);
    };

    struct Case {
        const char* Folder;
        size_t Limit; // the walk stops after this many folders
    };
    // In this order: a walk that stops, one through its folders (not taken
    // for known), full walks sharing more and less, a stop on a known way.
    const Case cases[] = {{"a/b/c", 2}, {"a/b/d", 1000}, {"a/b/c", 1000}, {"a/e", 1000},
                          {"f", 1000},  {"a/b/c", 4},    {"a", 1},        {"a/b/d", 1000}};
    FolderChains chains;
    for (const Case& c : cases) {
        const QString path = tree.filePath(QString::fromLatin1(c.Folder));
        const auto shared = [&](int fd, const std::function<bool(const FolderId&)>& visit) {
            chains.VisitUpwards(fd, visit);
        };
        const std::vector<FolderId> expected = visits(plain, path, c.Limit);
        ASSERT_GE(expected.size(), std::min<size_t>(c.Limit, 3)) << c.Folder;
        EXPECT_EQ(visits(shared, path, c.Limit), expected) << c.Folder << " limit " << c.Limit;
    }
}

TEST(FolderChains, AFolderThatCannotBeOpenedVisitsNothing)
{
    FolderChains chains;
    EXPECT_TRUE(
        visits([&](int fd, const std::function<bool(const FolderId&)>& visit) { chains.VisitUpwards(fd, visit); },
               QStringLiteral("/nonexistent-folder-of-the-test"))
            .empty());
}

} // namespace
