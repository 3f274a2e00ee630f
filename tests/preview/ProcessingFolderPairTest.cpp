// The folder pairs of a processed profile: which children of the profile's
// node are pairs, what a stop during a pair leaves of the others, and a
// target folder that went missing or cannot be made.
#include "ProcessingRunFixture.h"
#include "preview/ProcessingFolderPair.h"
#include "preview/PreviewWalk.h"

#include <unistd.h>

using namespace testing_support;

namespace {

class ProcessingPairs : public ProcessingRunFixture {
protected:
    // A profile of four pairs s1..s4 -> t1..t4, previewed.
    QString fourPairs(const QString& more = {})
    {
        QList<QPair<QString, QString>> pairs;
        for (int i = 1; i <= 4; ++i) {
            tree(QStringLiteral("s%1").arg(i), {QStringLiteral("f%1.txt").arg(i)});
            pairs << qMakePair(QStringLiteral("s%1").arg(i), QStringLiteral("t%1").arg(i));
        }
        const QString file = profile(QStringLiteral("Four"), pairs, more);
        preview({file});
        return file;
    }
    // The pairs the loop set up, by their source folder.
    QStringList pairsSetUp() const
    {
        QStringList out;
        for (const QString& call : host.Calls.filter(QStringLiteral("lblVorgangInfo(3)=")))
            if (call.mid(call.indexOf(u'=') + 1) != u"-")
                out << call.mid(call.indexOf(u'=') + 1);
        return out;
    }
};

TEST_F(ProcessingPairs, OnlyFolderNodesArePairs)
{
    fourPairs();
    const ReportModel& report = RunReport();
    const QVector<int> children = report.Children(report.Children(0).value(0));
    ASSERT_EQ(children.size(), 5) << "the INFO node and four pairs";
    ASSERT_NE(report.Grid(0).Fo(children[0]), 1);
    // From each child: the folder nodes among it and the siblings after it.
    const QList<long> expected = {4, 4, 3, 2, 1};
    for (int i = 0; i < children.size(); ++i)
        EXPECT_EQ(Abarbeiten_GetFolderCount(PreviewWalkState(), children[i]), expected[i]) << i;
    EXPECT_EQ(Abarbeiten_GetFolderCount(PreviewWalkState(), 0), 0);

    EXPECT_EQ(process(), 0) << programLog().toStdString();
    EXPECT_EQ(pairsSetUp(), (QStringList{path("s1"), path("s2"), path("s3"), path("s4")}));
}

TEST_F(ProcessingPairs, AStopDuringTheSecondOfFourPairsRemovesTheLastTwo)
{
    const QString file = fourPairs(QStringLiteral("[ExtPrg]\nP1File=/bin/touch\nP1Parameter=%1\nP1Activated=1\n"
                                                  "P1StartType=1\nP1Operation=00100\n")
                                       .arg(path("after-ran")));
    ASSERT_EQ(pairNodes().size(), 4);
    host.OnInfo = [&](int index, const QString& text) {
        if (index == 3 && text == path("s2"))
            RunControlButton(RunButtonStopProfile);
    };
    process();
    EXPECT_EQ(pairsSetUp(), (QStringList{path("s1"), path("s2")}));
    EXPECT_EQ(pairNodes(), (QStringList{path("s1"), path("s2")}));
    // The profile's end still ran.
    EXPECT_TRUE(QFileInfo::exists(path("after-ran")));
    EXPECT_EQ(history(file).size(), 1);
}

TEST_F(ProcessingPairs, AMissingTargetFolderIsMadeAndOneThatCannotBeStopsTheProfile)
{
    tree("s1", {"a.txt"});
    tree("s2", {"b.txt"});
    tree("s3", {"c.txt"});
    const QString file = profile(QStringLiteral("Targets"), {{"s1", "t1"}, {"s2", "blocked/t2"}, {"s3", "t3"}});
    preview({file});
    ASSERT_EQ(pairNodes().size(), 3);
    // Between preview and processing: one target is gone, another cannot
    // be made, since a file stands where its parent folder would be.
    QDir(path("t1")).removeRecursively();
    QDir(path("blocked")).removeRecursively();
    WriteAll(path("blocked"), "a file");
    EXPECT_EQ(process(), 1) << programLog().toStdString();
    EXPECT_TRUE(QFileInfo(path("t1")).isDir());
    EXPECT_TRUE(logLines().filter(QStringLiteral("Fehler beim Erstellen des Zielordners '%1'").arg(path("blocked/t2")))
                    .size()
                == 1)
        << programLog().toStdString();
    // The profile stopped at the second pair; the third was not reached.
    EXPECT_EQ(pairNodes(), (QStringList{path("s1"), path("s2")}));
    (void)file;
}

// The marks and generations of a backup are reached through the folder that
// holds the backups, held from before the first mark: a link that another
// process puts in that folder's place during the walk leads none of them
// elsewhere, and what lies where it leads is not taken for old generations.
TEST_F(ProcessingPairs, TheBackupsFolderIsHeldForItsMarksAndGenerations)
{
    tree("src", {"a.txt"});
    tree("dst/Back (20_03_01 10_00_00)", {"old.txt"});
    tree("elsewhere/Back (20_03_01 10_00_00)", {"outside.txt"});
    tree("elsewhere/Back (20_03_02 10_00_00)", {"outside.txt"});
    const QString file = profile(QStringLiteral("Back"), {{"src", "dst"}},
                                 QStringLiteral("[Backup]\nCreateBackupFolder=1\nGenerationsActivated=1\n"
                                                "GenerationsCount=1\n"),
                                 5);
    preview({file});
    // Once the walk is done, before the pair's end looks at the backups.
    bool copied = false;
    bool swapped = false;
    host.OnInfo = [&](int index, const QString& text) {
        copied = copied || (index == 12 && text == u"a.txt");
        if (!copied || index != 10 || text != u"-" || swapped)
            return;
        swapped = true;
        ASSERT_TRUE(QDir().rename(path("dst"), path("dst-away")));
        ASSERT_TRUE(QFile::link(path("elsewhere"), path("dst")));
    };
    process();
    host.OnInfo = nullptr;
    ASSERT_TRUE(swapped);
    // The backup is complete, and the old generation beside it went.
    EXPECT_EQ(QDir(path("dst-away")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1)
        << programLog().toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("elsewhere/Back (20_03_01 10_00_00)/outside.txt")));
    EXPECT_TRUE(QFileInfo::exists(path("elsewhere/Back (20_03_02 10_00_00)/outside.txt")));
    EXPECT_EQ(QDir(path("elsewhere")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Back (20_03_01 10_00_00)", "Back (20_03_02 10_00_00)"}))
        << "no mark written where the link leads";
}

// A link of the source that the preview entered is entered by the
// processing only while it leads to the folder the preview read: one turned
// meanwhile to the target's own folder copies nothing of it.
TEST_F(ProcessingPairs, ALinkTurnedElsewhereSinceThePreviewIsNotEntered)
{
    tree("src", {"a.txt"});
    tree("elsewhere", {"in.txt"});
    tree("dst", {"in.txt"});
    // The file the link turns to is the very file the preview listed (one
    // file, two names), so only the link's own check keeps the processing out.
    ASSERT_TRUE(QFile::remove(path("dst/in.txt")));
    ASSERT_EQ(::link(QFile::encodeName(path("elsewhere/in.txt")).constData(),
                     QFile::encodeName(path("dst/in.txt")).constData()),
              0);
    ASSERT_TRUE(QFile::link(path("elsewhere"), path("src/linked")));
    const QString file = profile(QStringLiteral("Linked"), {{"src", "dst"}},
                                 QStringLiteral("[Options]\nFilterNTFSjunctionPoints=0\n"), 1);
    preview({file});
    ASSERT_TRUE(QFile::remove(path("src/linked")));
    ASSERT_TRUE(QFile::link(path("dst"), path("src/linked")));
    process();
    EXPECT_TRUE(QFileInfo::exists(path("dst/a.txt"))) << programLog().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("dst/linked/in.txt"))) << programLog().toStdString();
}

} // namespace
