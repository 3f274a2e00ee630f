// The reference list as the two-way rules use it: the run's compact table
// answers every question exactly as the list of the general kind does, after
// the same long series of changes, for keys under nested and shared roots,
// names that differ in case only, names beyond Latin-1, folder keys and keys
// under no root; and both save the same entries, which read back the same
// into either. The read-ahead of the trees gives up the memory a large table
// takes.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReferenceTable.h"
#include "core/DateValue.h"
#include "core/RunState.h"
#include "engine/SyncRules.h"
#include "engine/TreePrefetch.h"
#include "profiles/CurrentProfile.h"
#include "core/ProgramPaths.h"

#include <QDir>
#include <QMap>
#include <gtest/gtest.h>
#include <ctime>
#include <malloc.h>
#include <random>

using namespace testing_support;

namespace {

// Key, item and tag of every entry of a list.
QMap<QString, std::pair<QString, qint32>> entriesOf(CStringCollection& list)
{
    QMap<QString, std::pair<QString, qint32>> m;
    for (qint32 i = 1; i <= list.Count(); ++i)
        m.insert(list.Key(i), {list.Item(i), list.Tag(i)});
    return m;
}

class SyncReferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TZ", "Europe/Berlin");
        ::tzset();
        folder = Paths().ProfileFolder + QStringLiteral("References/");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        ProfileRecord& p = CurrentProfile();
        p = ProfileRecord{};
        p.ProfileFolder = folder;
        p.ProfileName = QStringLiteral("Sync");
        RunState() = RunStateRunning;
        // The second pair's target lies inside the first one's, and both
        // pairs share their source.
        FolderPair first;
        first.SourceFolder = first.SourceFolderStored = QStringLiteral("/srv/Quelle");
        first.TargetFolder = first.TargetFolderStored = QStringLiteral("/mnt/Ziel");
        FolderPair second;
        second.SourceFolder = second.SourceFolderStored = QStringLiteral("/srv/Quelle");
        second.TargetFolder = second.TargetFolderStored = QStringLiteral("/mnt/Ziel/Innen");
        FolderPairs pairs;
        pairs.Pairs = {first, second};
        CurrentFolderPairs() = pairs;

        const QStringList roots = {QStringLiteral("/mnt/Ziel/"), QStringLiteral("/srv/Quelle/"),
                                   QStringLiteral("/mnt/Ziel/Innen/")};
        const QStringList relative = {QStringLiteral("a.txt"),         QStringLiteral("A.txt"),
                                      QStringLiteral("Sub/a.txt"),     QStringLiteral("sub/a.txt"),
                                      QStringLiteral("Sub/Tief/x"),    QStringLiteral("Grüße €.txt"),
                                      QStringLiteral("Innen/b.txt"),   QStringLiteral("Sub/"),
                                      QStringLiteral("Sub/Tief/"),     QStringLiteral("Innen/"),
                                      QString(),                       QStringLiteral("Neu/n.dat"),
                                      QStringLiteral("Sub/Grüße.txt"), QStringLiteral("Sub/Grüsse.txt")};
        for (const QString& r : roots)
            for (const QString& rel : relative)
                keys << r + rel;
        keys << QStringLiteral("/home/anna/y.txt") << QStringLiteral("/mnt/Zielx/a") << QStringLiteral("/srv/Quelle")
             << QStringLiteral("/home/anna/");
        prefixes = roots;
        prefixes << QStringLiteral("/mnt/") << QStringLiteral("/mnt/Ziel/Sub/") << QStringLiteral("/srv/Quelle/Sub/Ti")
                 << QStringLiteral("/home/") << QStringLiteral("/mnt/Ziel/Innen/b");
    }
    void TearDown() override { CurrentFolderPairs() = FolderPairs{}; }

    // Both answer every key and prefix alike.
    void expectSame(SyncReferences& list, SyncReferences& table, int step)
    {
        for (const QString& k : keys) {
            ASSERT_EQ(list.Has(k), table.Has(k)) << step << " " << k.toStdString();
            ASSERT_EQ(list.Tag(k), table.Tag(k)) << step << " " << k.toStdString();
            if (!k.endsWith(u'/')) {
                ASSERT_EQ(list.Item(k), table.Item(k)) << step << " " << k.toStdString();
            }
        }
        for (const QString& prefix : prefixes) {
            ASSERT_EQ(list.HasEntriesBelow(prefix), table.HasEntriesBelow(prefix)) << step << " " << prefix.toStdString();
        }
    }

    testing_support::GlobalStateScope state_;
    QString folder;
    QStringList keys;
    QStringList prefixes;
};

TEST_F(SyncReferencesTest, TheTableAnswersAndSavesAsTheListDoes)
{
    CStringCollection list;
    list.SetCompareMode(0);
    ReferenceTable table;
    table.Reset(ReferenceRoots(CurrentFolderPairs()));
    SyncReferences byList(&list, nullptr);
    SyncReferences byTable(nullptr, &table);

    std::mt19937 random(16);
    // Dates a few seconds and a few hours apart, so that both sides of a
    // pair now share a date and now differ.
    const double base = ToDateValue(QDateTime(QDate(2024, 3, 31), QTime(1, 0, 0)));
    auto date = [&] { return base + double(random() % 4) / 24.0 + double(random() % 3) / 86400.0; };
    const qint32 tags[] = {0, 1, 2, 12, 13, 14, 15, 21, 22, 33};
    for (int step = 0; step < 4000; ++step) {
        const QString& k = keys[int(random() % keys.size())];
        const qint32 tag = tags[random() % std::size(tags)];
        switch (random() % 6) {
        case 0:
        case 1:
            if (k.endsWith(u'/')) {
                ASSERT_EQ(byList.AddFolder(k, tag), byTable.AddFolder(k, tag)) << step;
            } else {
                const double d = date();
                ASSERT_EQ(byList.AddFile(k, d, tag), byTable.AddFile(k, d, tag)) << step;
            }
            break;
        case 2:
            byList.SetTag(k, tag);
            byTable.SetTag(k, tag);
            break;
        case 3:
            if (!k.endsWith(u'/')) {
                const double d = date();
                byList.Upsert(k, d);
                byTable.Upsert(k, d);
            }
            break;
        default:
            byList.Remove(k);
            byTable.Remove(k);
            break;
        }
        ASSERT_EQ(list.Count(), table.Count()) << step;
        if (step % 50 == 0)
            expectSame(byList, byTable, step);
    }
    expectSame(byList, byTable, -1);

    // Saved by either (entries still tagged 1 are dropped), the same entries
    // come back, into the table as into the list.
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
    CStringCollection fromList;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), fromList, false);
    ReferenceTable tableFromList;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), tableFromList, false);
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), table, false);
    CStringCollection fromTable;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), fromTable, false);
    ASSERT_GT(fromList.Count(), 10);
    EXPECT_EQ(entriesOf(fromList), entriesOf(fromTable));
    SyncReferences loadedList(&fromList, nullptr);
    SyncReferences loadedTable(nullptr, &tableFromList);
    EXPECT_EQ(fromList.Count(), tableFromList.Count());
    expectSame(loadedList, loadedTable, -2);
}

// A table of many files takes little more than their names, tells about
// what it takes, and the read-ahead beside it keeps its own bound while the
// table is small, and shrinks so that both stay within one budget once it is
// large, down to the least bound.
// What the heap holds, its own mappings included.
size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

TEST(ReferenceTableMemory, TheReadAheadSharesOneBudgetWithTheTable)
{
    constexpr int kFiles = 300000;
    const size_t heapBefore = heapInUse();
    ReferenceTable table;
    table.Reset({QStringLiteral("/t/"), QStringLiteral("/s/")});
    const size_t empty = table.Bytes();
    EXPECT_EQ(TreePrefetch::BoundBeside(empty), TreePrefetch::kDefaultBound);
    const double date = ToDateValue(QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0)));
    qint64 nameBytes = 0;
    for (int files = 0; files < kFiles; ++files) {
        const QString folder = QStringLiteral("/s/folder%1/").arg(files / 500);
        const QString name = QStringLiteral("Bericht_%1.txt").arg(files, 6, 10, QChar(u'0'));
        nameBytes += name.size();
        ASSERT_TRUE(table.Add(folder + name, date, 0));
        ASSERT_TRUE(table.Add(QStringLiteral("/t/folder%1/").arg(files / 500) + name, date, 0));
        if (files == 2000) {
            const size_t small = table.Bytes();
            EXPECT_GT(small, size_t(2000 * 25));
            EXPECT_EQ(TreePrefetch::BoundBeside(small), TreePrefetch::kDefaultBound);
            // Held for both passes of a two-way run, what was read takes the
            // rest of the budget.
            EXPECT_EQ(TreePrefetch::BoundBeside(small, true), TreePrefetch::kMemoryBudget - small);
            EXPECT_GT(TreePrefetch::BoundBeside(small, true), TreePrefetch::kDefaultBound);
        }
    }
    // Each file: its name once for both sides (Latin-1, its length before
    // it), its date and its tags, and the place of its name; the table
    // tells about what it takes on the heap.
    const size_t heap = heapInUse() - heapBefore;
    const size_t bytes = table.Bytes();
    EXPECT_LE(heap, size_t(nameBytes + kFiles * 16) + (size_t(1) << 20));
    EXPECT_GE(bytes, heap - heap / 8);
    EXPECT_LE(bytes, heap + heap / 8 + (size_t(1) << 20));
    const size_t bound = TreePrefetch::BoundBeside(bytes);
    EXPECT_LT(bound, TreePrefetch::kDefaultBound);
    EXPECT_GE(bound, TreePrefetch::kLeastBound);
    EXPECT_LE(bytes + bound, std::max(TreePrefetch::kMemoryBudget, bytes + TreePrefetch::kLeastBound));
    EXPECT_LE(bytes + TreePrefetch::BoundBeside(bytes, true),
              std::max(TreePrefetch::kMemoryBudget, bytes + TreePrefetch::kLeastBound));
    EXPECT_EQ(TreePrefetch::BoundBeside(TreePrefetch::kMemoryBudget * 4), TreePrefetch::kLeastBound);
}

} // namespace
