// One profile's frame while a preview is processed: its reference list is
// written only when nothing stopped it, its run-history line says it was a
// processed preview, its log is trimmed once a day and copied where asked,
// and a before-action can stop it while its after-actions still run.
#include "ProcessingRunFixture.h"
#include "ReferenceListEntries.h"
#include "TestTrees.h"
#include "engine/CopyRun.h"
#include "core/DateValue.h"
#include "settings/Ini.h"

#include <QDate>
#include <QMap>
#include <cmath>

using namespace testing_support;

namespace {

const QString kSync = QStringLiteral("[FileConflict]\nActivated=1\n");
constexpr int kCopyModeSynchronise = 3;

class ProcessingProfile : public ProcessingRunFixture {
protected:
    QString referenceList(const QString& profileFile) const
    {
        return profileFile.left(profileFile.size() - 4) + QStringLiteral(".v4r");
    }
    QString profileLog(const QString& profileFile) const
    {
        return profileFile.left(profileFile.size() - 4) + QStringLiteral(".txt");
    }
};

TEST_F(ProcessingProfile, TheReferenceListIsWrittenOnlyWhenNothingStoppedTheProfile)
{
    tree("src", {"a.txt", "sub/b.txt"});
    tree("dst", {"a.txt", "sub/b.txt"});
    const QString file = profile(QStringLiteral("Sync"), {{"src", "dst"}}, kSync, kCopyModeSynchronise);
    const QString list = referenceList(file);
    preview({file});
    EXPECT_EQ(process(), 0) << programLog().toStdString();
    ASSERT_TRUE(QFileInfo::exists(list));
    EXPECT_GT(QFileInfo(list).size(), 0);

    struct Case {
        const char* what;
        int button; // -1: none
        bool kept;  // the file is left as it was
    };
    const QList<Case> cases = {
        {"stopped by the user", RunButtonStopProfile, true},
        {"cancelled by the user", RunButtonCancel, true},
        {"run to its end", -1, false},
    };
    const QByteArray marker = Utf16Le(QStringLiteral("left as it was"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        preview({file});
        // Read by the preview already; what the processing does with the
        // file shows in its bytes.
        WriteAll(list, marker);
        host.OnInfo = [&](int index, const QString&) {
            if (index == 3 && k.button >= 0 && RunState() == RunStateRunning)
                RunControlButton(k.button);
        };
        process();
        host.OnInfo = {};
        EXPECT_EQ(ReadAll(list) == marker, k.kept);
    }
}

// The list a processed preview writes holds the entries a direct run of the
// profile from the same start writes: on a first synchronisation, and again
// over the trees that run left.
TEST_F(ProcessingProfile, TheReferenceListIsTheOneADirectRunWrites)
{
    const auto freshTrees = [&] {
        QDir(path("src")).removeRecursively();
        QDir(path("dst")).removeRecursively();
        putFile(path("src/a.txt"), "a");
        putFile(path("src/sub/b.txt"), "b");
    };
    const QString file = profile(QStringLiteral("Same"), {{"src", "dst"}}, kSync, kCopyModeSynchronise);
    const QString list = referenceList(file);
    freshTrees();
    preview({file});
    EXPECT_EQ(process(), 0) << programLog().toStdString();
    const QStringList processed = ReferenceListEntries(ReadAll(list));

    freshTrees();
    QFile::remove(list);
    EXPECT_EQ(RunCopyEngine({file}, true), 0);
    const QStringList direct = ReferenceListEntries(ReadAll(list));
    ASSERT_FALSE(direct.isEmpty());
    EXPECT_EQ(processed, direct);

    preview({file});
    EXPECT_EQ(process(), 0) << programLog().toStdString();
    EXPECT_EQ(ReferenceListEntries(ReadAll(list)), direct);
}

TEST_F(ProcessingProfile, ADamagedReferenceListIsSetAsideAndANewOneWritten)
{
    tree("src", {"a.txt"});
    const QString file = profile(QStringLiteral("Damaged"), {{"src", "dst"}}, kSync, kCopyModeSynchronise);
    const QString list = referenceList(file);
    WriteAll(list, Utf16Le(QStringLiteral("Z\r\nnot\r\na\r\nlist\r\n")));
    preview({file});
    EXPECT_TRUE(QFileInfo::exists(list + QStringLiteral(".damaged")));
    process();
    // The damaged file is kept aside; the processing wrote a list of its own.
    EXPECT_TRUE(QFileInfo::exists(list + QStringLiteral(".damaged")));
    ASSERT_TRUE(QFileInfo::exists(list)) << programLog().toStdString();
    EXPECT_TRUE(FromUtf16Le(ReadAll(list)).startsWith(QStringLiteral("R\r\n")));
}

TEST_F(ProcessingProfile, TheRunHistoryRecordsAProcessedPreviewWithAllItsErrors)
{
    tree("src", {"a.txt"});
    // The log copy fails where a folder stands in its place: an error of
    // the profile outside its folder pairs.
    const QString file = profile(QStringLiteral("History"), {{"src", "dst"}}, QStringLiteral("[Log]\nCopyLogToDest=1\n"));
    preview({file});
    QDir().mkpath(path("dst/History.txt"));
    const long errors = process();
    const QList<RunHistoryRecord> runs = history(file);
    ASSERT_EQ(runs.size(), 1) << programLog().toStdString();
    EXPECT_EQ(runs[0].RunKind, 4);
    EXPECT_EQ(runs[0].ProfileErrorCount, errors);
    EXPECT_EQ(errors, 1) << programLog().toStdString();
}

TEST_F(ProcessingProfile, TheLogIsCopiedIntoEveryTarget)
{
    tree("s1", {"a.txt"});
    tree("s2", {"b.txt"});
    const QString file = profile(QStringLiteral("Copies"), {{"s1", "t1"}, {"s2", "t2"}},
                                 QStringLiteral("[Log]\nCopyLogToDest=1\n"));
    preview({file});
    EXPECT_EQ(process(), 0) << programLog().toStdString();
    for (const char* target : {"t1", "t2"}) {
        SCOPED_TRACE(target);
        const QString copy = path(QString::fromLatin1(target) + QStringLiteral("/Copies.txt"));
        ASSERT_TRUE(QFileInfo::exists(copy));
        EXPECT_TRUE(FromUtf16Le(ReadAll(copy)).contains(QStringLiteral("KOPIERMODUS:")));
    }
}

TEST_F(ProcessingProfile, TheProfileLogIsTrimmedOnceADayOrDeletedWhenTheProgramAsks)
{
    tree("src", {"a.txt"});
    const QString file =
        profile(QStringLiteral("Trim"), {{"src", "dst"}}, QStringLiteral("[Log]\nRemoveOldLogEntries=1\n"));
    const QString today = QString::number(qint64(std::floor(NowDateValue())));
    const auto lastCheck = [&] {
        return ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"),
                                  QStringLiteral("0"), file);
    };
    const auto trimLines = [&] { return logLines().filter(QStringLiteral("Entferne Protokolleinträge")).size(); };

    preview({file});
    // As if the preview had been built yesterday.
    ProfileLoadAndSaveItemDIC(QStringLiteral("General"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"),
                              QStringLiteral("1"), file);
    QFile::remove(Paths().ProgramLogFile);
    process();
    EXPECT_EQ(lastCheck(), today);
    EXPECT_EQ(trimLines(), 1);

    // The same day again: no trimming.
    preview({file});
    QFile::remove(Paths().ProgramLogFile);
    process();
    EXPECT_EQ(trimLines(), 0);

    // The program deletes the profile's logs instead of trimming them.
    Options().DeleteProfileLog = true;
    preview({file});
    ProfileLoadAndSaveItemDIC(QStringLiteral("General"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"),
                              QStringLiteral("1"), file);
    QFile::remove(Paths().ProgramLogFile);
    process();
    EXPECT_EQ(trimLines(), 0);
    EXPECT_EQ(lastCheck(), QStringLiteral("1"));
}

TEST_F(ProcessingProfile, ABeforeActionThatStopsTheProfileLeavesItsPairsAndRunsItsAfterActions)
{
    tree("src", {"a.txt"});
    // Both programs run only while a preview is processed.
    const QString file = profile(
        QStringLiteral("Guarded"), {{"src", "dst"}},
        QStringLiteral("[ExtPrg]\nP1File=/bin/false\nP1Activated=1\nP1StartType=0\nP1Operation=00100\n"
                       "P2File=/bin/touch\nP2Parameter=%1\nP2Activated=1\nP2StartType=1\nP2Operation=00100\n")
            .arg(path("after-ran")));
    preview({file});
    ASSERT_EQ(pairNodes().size(), 1);
    EXPECT_GE(process(), 1);
    EXPECT_TRUE(QFileInfo::exists(path("after-ran"))) << programLog().toStdString();
    // No folder pair was set up.
    EXPECT_TRUE(host.Calls.filter(QStringLiteral("lblVorgangInfo(3)=") + path("src")).isEmpty());
    const QList<RunHistoryRecord> runs = history(file);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_GE(runs[0].ProfileErrorCount, 1);
}

} // namespace
