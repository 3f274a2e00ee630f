// A folder as the read-ahead holds it gives back every entry exactly as it
// was read, whatever its numbers, and holds a folder of ordinary files in
// little more than their names. A read-ahead too small to keep a tree for
// both passes of a two-way run still serves the second pass, with what the
// trees hold by then; one that kept the tree reads again, for the second
// pass, what the first pass changed.
#include "engine/TreePrefetch.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Case {
    FindData Data;
    QByteArray Name;
};

FindData entry(quint32 attributes, qint64 size, FileTime write, FileTime creation, FileTime access, bool birth)
{
    FindData d;
    d.Attributes = attributes;
    d.Size = size;
    d.LastWriteTime = write;
    d.CreationTime = creation;
    d.LastAccessTime = access;
    d.HasCreationTime = birth;
    return d;
}

void expectSame(const FindData& got, const FindData& want, const QByteArray& name)
{
    EXPECT_EQ(got.Attributes, want.Attributes);
    EXPECT_EQ(got.Size, want.Size);
    EXPECT_EQ(got.LastWriteTime, want.LastWriteTime);
    EXPECT_EQ(got.CreationTime, want.CreationTime);
    EXPECT_EQ(got.LastAccessTime, want.LastAccessTime);
    EXPECT_EQ(got.HasCreationTime, want.HasCreationTime);
    EXPECT_EQ(got.Name, NativeNameText(name.constData(), name.size()));
}

TEST(PrefetchedFolder, EveryEntryComesBackAsItWasRead)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const FileTime t{1'700'000'000, 123'456'789};
    const std::vector<Case> cases = {
        {entry(Win32Attr::Normal, 0, t, t, t, true), "same times"},
        {entry(Win32Attr::Directory, 4096, t, FileTime{t.Seconds, 0}, FileTime{t.Seconds + 1, t.Nanoseconds}, true),
         "times a moment apart"},
        // From the far past to the far future and back: the distances
        // between the entries' times are as large as they get.
        {entry(0xFFFFFFFFu, kMax, FileTime{kMax, 999'999'999}, FileTime{kMin, 0}, FileTime{0, -1}, false),
         "\xff\xfe not UTF-8"},
        {entry(Win32Attr::Archive, -1, FileTime{kMin, -999'999'999}, FileTime{kMax, 1}, FileTime{-1, 5}, true),
         QByteArray(255, 'n')},
        {entry(Win32Attr::ReparsePoint | Win32Attr::Directory, 1LL << 40, FileTime{-86400, 7}, FileTime{-86400, 7},
               FileTime{kMax, 0}, false),
         "link"},
        {entry(Win32Attr::Normal, 127, t, FileTime{t.Seconds - 100000, 1}, t, true), "\r\n"},
    };
    PrefetchedFolder folder;
    for (const Case& c : cases)
        folder.Add(c.Data, c.Name);
    folder.Finish();
    ASSERT_EQ(folder.Count(), cases.size());
    size_t i = 0;
    for (PrefetchedFolder::Cursor cursor(folder); cursor.Next(); ++i) {
        ASSERT_LT(i, cases.size());
        SCOPED_TRACE(cases[i].Name.toStdString());
        EXPECT_EQ(cursor.Attributes(), cases[i].Data.Attributes);
        EXPECT_EQ(cursor.Size(), cases[i].Data.Size);
        expectSame(cursor.Entry(), cases[i].Data, cases[i].Name);
    }
    EXPECT_EQ(i, cases.size());
    PrefetchedFolder empty;
    EXPECT_FALSE(PrefetchedFolder::Cursor(empty).Next());
}

// Files of one folder as a disk holds them: times of nanosecond precision
// within a few days, birth and last access apart from the last write, small
// sizes. The bound of the read-ahead holds several times as many of them as
// it would as plain records.
TEST(PrefetchedFolder, OrdinaryFilesTakeLittleMoreThanTheirNames)
{
    std::mt19937 random(7);
    PrefetchedFolder folder;
    std::vector<Case> cases;
    size_t nameBytes = 0;
    constexpr int kFiles = 2000;
    for (int n = 0; n < kFiles; ++n) {
        const qint64 second = 1'700'000'000 + qint64(random() % 300000);
        const FileTime write{second, qint32(random() % 1'000'000'000)};
        const FileTime birth{second + qint64(random() % 1000), qint32(random() % 1'000'000'000)};
        const FileTime access = n % 2 ? write : FileTime{second + qint64(random() % 50000), qint32(random() % 1'000'000'000)};
        const QByteArray name = "Bericht_" + QByteArray::number(n).rightJustified(6, '0') + ".txt";
        cases.push_back({entry(Win32Attr::Archive, qint64(random() % 20000), write, birth, access, true), name});
        folder.Add(cases.back().Data, name);
        nameBytes += size_t(name.size());
    }
    folder.Finish();
    // The last write in three or four bytes and its nanoseconds in four, the
    // other times as far again, the rest a few bytes.
    EXPECT_LE(folder.Bytes(), nameBytes + size_t(kFiles) * 26 + 256);
    int i = 0;
    for (PrefetchedFolder::Cursor cursor(folder); cursor.Next(); ++i)
        expectSame(cursor.Entry(), cases[size_t(i)].Data, cases[size_t(i)].Name);
    EXPECT_EQ(i, kFiles);
}

TEST(TreePrefetchPasses, TheSecondPassIsReadAheadWhereTheFirstCouldNotKeepTheTree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QStringLiteral("/tree/");
    constexpr int kFolders = 12;
    constexpr int kFiles = 40;
    auto folderOf = [&](int f) { return root + QStringLiteral("folder %1/").arg(f, 2, 10, QChar(u'0')); };
    for (int f = 0; f < kFolders; ++f) {
        ASSERT_TRUE(QDir().mkpath(folderOf(f)));
        for (int n = 0; n < kFiles; ++n) {
            QFile file(folderOf(f) + QStringLiteral("a file of some length %1.txt").arg(n));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Room for a few folders: far less than both passes would keep.
    TreePrefetch prefetch(4096);
    prefetch.Start({root});
    KeepPrefetchedFolders(true);
    ASSERT_TRUE(TakePrefetchedFolder(root));
    for (int f = 0; f < kFolders; ++f)
        TakePrefetchedFolder(folderOf(f)); // the first pass may read some itself
    EXPECT_FALSE(PrefetchedFoldersKept());
    // What the first pass did in a folder: the folder is forgotten.
    QFile added(folderOf(3) + QStringLiteral("added.txt"));
    ASSERT_TRUE(added.open(QIODevice::WriteOnly));
    added.close();
    ForgetPrefetchedFolder(folderOf(3));

    ASSERT_TRUE(ReadAheadForSecondPass());
    ASSERT_TRUE(TakePrefetchedFolder(root));
    for (int f = 0; f < kFolders; ++f) {
        SCOPED_TRACE(f);
        const std::shared_ptr<const PrefetchedFolder> read = TakePrefetchedFolder(folderOf(f));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Count(), size_t(f == 3 ? kFiles + 1 : kFiles));
    }
    prefetch.Stop();
    EXPECT_FALSE(ReadAheadForSecondPass());
}

// The folders the first pass changed (forgotten: the folder and every one
// above it) are read again for the second pass, with what they hold by
// then, also where they lie below a folder that was kept.
TEST(TreePrefetchPasses, TheSecondPassFindsWhatTheFirstForgotReadAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QStringLiteral("/tree/");
    const QStringList folders = {root, root + "a/", root + "a/kept/", root + "a/kept/changed/", root + "b/",
                                 root + "b/changed/"};
    for (const QString& folder : folders) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("file.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TreePrefetch prefetch;
    prefetch.Start({root});
    KeepPrefetchedFolders(true);
    for (const QString& folder : folders)
        ASSERT_TRUE(TakePrefetchedFolder(folder)) << folder.toStdString();
    ASSERT_TRUE(PrefetchedFoldersKept());
    // Files added in the two folders named "changed"; "a/kept" keeps its
    // listing, the folders above it were changed below them.
    for (const QString& changed : {folders[3], folders[5]}) {
        QFile added(changed + QStringLiteral("added.txt"));
        ASSERT_TRUE(added.open(QIODevice::WriteOnly));
    }
    for (const QString& forgotten : {folders[3], folders[5], folders[4], folders[1], folders[0]})
        ForgetPrefetchedFolder(forgotten);

    ASSERT_TRUE(ReadAheadForSecondPass());
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        const std::shared_ptr<const PrefetchedFolder> read = TakePrefetchedFolder(folder);
        ASSERT_TRUE(read);
        // The root holds a file and two folders; the others two entries
        // each, the folders named "changed" with the file added.
        EXPECT_EQ(read->Count(), folder == root ? 3u : 2u);
    }
    // Handed over once in the second pass, then read by whoever asks.
    EXPECT_FALSE(TakePrefetchedFolder(folders[3]));
}

} // namespace
