// The reference list of a profile: hand-written ".v4r" files read and written
// back byte for byte, times that come back as the same local moment in summer
// and in winter, the saving rules of the two modes, and damaged files that are
// reported and kept aside instead of being overwritten; a save that would
// write what the file holds already leaves it untouched.
#include "TestSupport.h"
#include "core/HostWindowState.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReferenceTable.h"
#include "copyrun/RunContext.h"
#include "core/RunState.h"
#include "profiles/CurrentProfile.h"
#include "core/DateValue.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>
#include <ctime>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>

using namespace testing_support;
using ::testing::EndsWith;
using ::testing::HasSubstr;

namespace {

// Times of the fixture: the UTC moment times 10^10, with the local moment in
// Berlin it stands for (summer time, winter time, a year without summer time
// and the last second before the change to summer time).
const QString kSummer = QStringLiteral("454744166666667");   // 2024-07-01 12:00:00 local (10:00 UTC)
const QString kWinter = QStringLiteral("453063126736111");   // 2024-01-15 08:30:15 local (07:30:15 UTC)
const QString kOld = QStringLiteral("73663333333333");       // 1920-03-01 09:00:00 local (08:00 UTC)
const QString kBeforeChange = QStringLiteral("453820416550926"); // 2024-03-31 01:59:59 local

const QString kLongName = QString(5000, u'x') + QStringLiteral(".dat");
const QString kNotUtf8Name = QStringLiteral("bad") + QChar(0xDCFF) + QStringLiteral(".bin");
const QString kUnicodeName = QStringLiteral("Grüße ß €") + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral(".txt");

QByteArray records(const QList<QStringList>& list)
{
    QString text;
    for (const QStringList& r : list)
        for (const QString& line : r)
            text += line + QStringLiteral("\r\n");
    return Utf16Le(text);
}

// The root records of the two pairs: the targets, then the sources.
const QList<QStringList> kRootRecords = {
    {"R", "-", "0", "/mnt/Backup/Ziel/"},
    {"R", "-", "1", "%DORADER_TEST_ROOT%/Zwei/"},
    {"R", "-", "2", "/srv/Quelle/"},
    {"R", "-", "3", "/srv/Quelle/"},
};

// The list of two pairs as the writer lays it out: the targets, then the
// sources (the second pair's source is the first pair's again, so its
// entries belong to root 2), then the entries in list order.
QList<QStringList> fixtureRecords()
{
    return kRootRecords + QList<QStringList>{
        {"A", "2", "1", ""},
        {"B", "1", kSummer, "Bericht.txt"},
        {"A", "2", "2", "Sub"},
        {"B", "2", kWinter, "a.txt"},
        {"B", "2", kOld, "A.txt"},
        {"B", "2", kWinter, kNotUtf8Name},
        {"A", "2", "3", "sub"},
        {"B", "3", kBeforeChange, kUnicodeName},
        {"A", "2", "4", "Sub/Tief"},
        {"B", "4", kSummer, kLongName},
        {"A", "0", "5", ""},
        {"B", "5", kWinter, "Kopie.txt"},
        {"A", "1", "6", "Alt"},
        {"B", "6", kSummer, "n.txt"},
        {"A", "2", "7", "Leer"},
    };
}

QDateTime local(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

class ReferenceListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TZ", "Europe/Berlin");
        ::tzset();
        qunsetenv("DORADER_TEST_ROOT");
        folder = Paths().ProfileFolder + QStringLiteral("Work/");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile::remove(Paths().ErrorLogFile);
        ProfileRecord& p = CurrentProfile();
        p = ProfileRecord{};
        p.ProfileFolder = folder;
        p.ProfileName = QStringLiteral("Daily");
        RunState() = RunStateRunning;
        CurrentRun() = RunContext{};

        FolderPairs pairs;
        FolderPair first;
        first.SourceFolder = first.SourceFolderStored = QStringLiteral("/srv/Quelle");
        first.TargetFolder = first.TargetFolderStored = QStringLiteral("/mnt/Backup/Ziel");
        FolderPair second;
        second.SourceFolder = second.SourceFolderStored = QStringLiteral("/srv/Quelle");
        second.TargetFolderStored = QStringLiteral("%DORADER_TEST_ROOT%/Zwei");
        second.TargetFolder = QStringLiteral("/mnt/Zwei");
        pairs.Pairs = {first, second};
        CurrentFolderPairs() = pairs;
    }
    void TearDown() override
    {
        SetRunHostForm(nullptr);
        HostWindowMinimized() = 0;
        RunState() = RunStateRunning;
    }

    QString listPath() const { return folder + QStringLiteral("Daily.v4r"); }
    QString errorLog() const { return FromUtf16Le(ReadAll(Paths().ErrorLogFile)); }

    // Loads a list of these bytes, the n-th damaged one of the test: nothing
    // is loaded, the log tells why and the file is kept aside unchanged.
    void expectLoadedAsDamaged(const QByteArray& bytes, int n)
    {
        QFile::remove(Paths().ErrorLogFile);
        WriteAll(listPath(), bytes);
        CStringCollection list;
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, false);
        EXPECT_EQ(list.Count(), 0) << n;
        EXPECT_THAT(errorLog().toStdString(), HasSubstr(" - data corruption\r\n")) << n;
        EXPECT_FALSE(QFile::exists(listPath())) << n;
        const QString aside = listPath() + QStringLiteral(".damaged") + (n ? QString::number(n + 1) : QString());
        EXPECT_EQ(ReadAll(aside), bytes) << n;
    }

    QString folder;
};

TEST_F(ReferenceListTest, LoadsEveryRecordUnderItsRootWithTheTagOfTheMode)
{
    WriteAll(listPath(), records(fixtureRecords()));
    struct Entry {
        QString key;
        qint32 copyRunTag;
        QDateTime time; // invalid for folders
    };
    const Entry expected[] = {
        {"/srv/Quelle/", 0, {}},
        {"/srv/Quelle/Bericht.txt", 1, local(2024, 7, 1, 12, 0, 0)},
        {"/srv/Quelle/Sub/", 1, {}},
        {"/srv/Quelle/Sub/a.txt", 1, local(2024, 1, 15, 8, 30, 15)},
        {"/srv/Quelle/Sub/A.txt", 1, local(1920, 3, 1, 9, 0, 0)},
        {"/srv/Quelle/Sub/" + kNotUtf8Name, 1, local(2024, 1, 15, 8, 30, 15)},
        {"/srv/Quelle/sub/", 1, {}},
        {"/srv/Quelle/sub/" + kUnicodeName, 1, local(2024, 3, 31, 1, 59, 59)},
        {"/srv/Quelle/Sub/Tief/", 1, {}},
        {"/srv/Quelle/Sub/Tief/" + kLongName, 1, local(2024, 7, 1, 12, 0, 0)},
        {"/mnt/Backup/Ziel/", 0, {}},
        {"/mnt/Backup/Ziel/Kopie.txt", 1, local(2024, 1, 15, 8, 30, 15)},
        // The root's placeholder cannot be expanded; the pair that stores the
        // same text lends its expanded folder.
        {"/mnt/Zwei/Alt/", 1, {}},
        {"/mnt/Zwei/Alt/n.txt", 1, local(2024, 7, 1, 12, 0, 0)},
        {"/srv/Quelle/Leer/", 1, {}},
    };
    for (const bool preview : {false, true}) {
        CStringCollection list;
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, preview);
        ASSERT_EQ(list.Count(), qint32(std::size(expected))) << preview;
        for (qint32 i = 0; i < list.Count(); ++i) {
            const Entry& e = expected[i];
            EXPECT_EQ(list.Key(i + 1), e.key) << i;
            EXPECT_EQ(list.Tag(i + 1), preview ? 0 : e.copyRunTag) << e.key.toStdString();
            if (!e.time.isValid()) {
                EXPECT_TRUE(list.Item(i + 1).isEmpty()) << e.key.toStdString();
                continue;
            }
            double value = 0;
            ASSERT_TRUE(ReferenceDateValue(list.Item(i + 1), value)) << list.Item(i + 1).toStdString();
            EXPECT_FALSE(list.Item(i + 1).contains(u',')) << list.Item(i + 1).toStdString();
            EXPECT_EQ(FromDateValue(value), e.time) << e.key.toStdString();
        }
        // Keys differing only in case are two entries.
        EXPECT_TRUE(list.ExistKey(QStringLiteral("/srv/Quelle/Sub/A.txt")));
        EXPECT_TRUE(list.ExistKey(QStringLiteral("/srv/Quelle/Sub/a.txt")));
        EXPECT_FALSE(list.ExistKey(QStringLiteral("/srv/quelle/sub/a.txt")));
    }
    EXPECT_FALSE(QFile::exists(Paths().ErrorLogFile));
}

TEST_F(ReferenceListTest, WritesBackWhatItReadByteForByte)
{
    const QByteArray fixture = records(fixtureRecords());
    struct Case {
        bool loadAsPreview;
        int runState; // while saving in the copy-run mode
    };
    // Confirmed entries (tag 0) are always kept; a run that did not end
    // normally keeps the entries it did not meet again as well.
    for (const Case c : {Case{true, RunStateRunning}, Case{false, RunStateCancelledByUser}}) {
        WriteAll(listPath(), fixture);
        CStringCollection list;
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, c.loadAsPreview);
        RunState() = c.runState;
        ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(ReadAll(listPath()), fixture) << c.loadAsPreview;
    }
    // A byte-order mark written by another tool is read over and not written.
    WriteAll(listPath(), QByteArray("\xFF\xFE") + fixture);
    CStringCollection list;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, true);
    EXPECT_EQ(list.Count(), 15);
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
    EXPECT_EQ(ReadAll(listPath()), fixture);
}

// Saved from the table, the list holds the same entries with the same
// tags and times as when it is saved from the list of keys: names in
// Latin-1, in UTF-16 and with bytes that are not UTF-8, both sides of a pair.
TEST_F(ReferenceListTest, ATableSavesTheEntriesTheListSaves)
{
    const QByteArray fixture = records(fixtureRecords());
    WriteAll(listPath(), fixture);
    ReferenceTable table;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), table, true);
    RunState() = RunStateRunning;
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), table, false);
    CStringCollection fromTable;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), fromTable, true);

    WriteAll(listPath(), fixture);
    CStringCollection fromList;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), fromList, true);
    ASSERT_EQ(fromList.Count(), 15);
    ASSERT_EQ(fromTable.Count(), fromList.Count());
    for (qint32 i = 1; i <= fromList.Count(); ++i) {
        const QString key = fromList.Key(i);
        ASSERT_TRUE(fromTable.ExistKey(key)) << key.left(80).toStdString();
        EXPECT_EQ(fromTable.Item(key), fromList.Item(i)) << key.left(80).toStdString();
        EXPECT_EQ(fromTable.Tag(key), fromList.Tag(i)) << key.left(80).toStdString();
    }
}

// A list that is saved again as it was loaded keeps its file (the same
// inode and date); any difference, also one at its end, writes it anew.
TEST_F(ReferenceListTest, ASaveReplacesTheFileOnlyWhenItsContentChanged)
{
    const QList<QStringList> fixture = fixtureRecords();
    struct Case {
        const char* name;
        std::function<void(CStringCollection&)> change;
        QList<QStringList> expected;
    };
    const QString summer = QStringLiteral("/srv/Quelle/Bericht.txt");
    const Case cases[] = {
        {"nothing", [](CStringCollection&) {}, fixture},
        {"a time",
         [&](CStringCollection& l) { l.SetItem(QStringLiteral("/srv/Quelle/Sub/a.txt"), l.Item(summer)); },
         [&] {
             QList<QStringList> r = fixture;
             r[7][2] = kSummer;
             return r;
         }()},
        {"the last entry dropped", [](CStringCollection& l) { l.Remove(QStringLiteral("/srv/Quelle/Leer/")); },
         fixture.mid(0, fixture.size() - 1)},
        {"an entry added at the end",
         [&](CStringCollection& l) { l.Add(l.Item(summer), QStringLiteral("/srv/Quelle/Leer/neu.txt")); },
         fixture + QList<QStringList>{{"B", "7", kSummer, "neu.txt"}}},
    };
    const QByteArray native = QFile::encodeName(listPath());
    for (const Case& c : cases) {
        WriteAll(listPath(), records(fixture));
        // An old date, so that a file written anew within the same second shows.
        const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), old, 0), 0);
        struct stat before {};
        ASSERT_EQ(::stat(native.constData(), &before), 0);
        CStringCollection list;
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, true);
        c.change(list);
        ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
        EXPECT_EQ(ReadAll(listPath()), records(c.expected)) << c.name;
        struct stat after {};
        ASSERT_EQ(::stat(native.constData(), &after), 0);
        const bool same = after.st_ino == before.st_ino && after.st_mtim.tv_sec == before.st_mtim.tv_sec;
        EXPECT_EQ(same, c.expected == fixture) << c.name;
    }
    EXPECT_FALSE(QFile::exists(Paths().ErrorLogFile));
}

// A list of several MiB that changed at its start is written anew through
// many pieces of the buffer: every record, in order, up to the last one.
TEST_F(ReferenceListTest, AListWrittenAnewHoldsEveryRecordUpToItsLast)
{
    QList<QStringList> fixture = kRootRecords + QList<QStringList>{{"A", "2", "1", ""}};
    for (int i = 0; i < 60000; ++i)
        fixture.append({"B", "1", i % 2 ? kSummer : kWinter, QStringLiteral("datei%1.txt").arg(i)});
    WriteAll(listPath(), records(fixture));
    CStringCollection list;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, true);
    const QString first = QStringLiteral("/srv/Quelle/datei0.txt");
    list.SetItem(first, list.Item(QStringLiteral("/srv/Quelle/datei1.txt")));
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
    fixture[5][2] = kSummer;
    const QByteArray expected = records(fixture);
    ASSERT_GT(expected.size(), 4 << 20);
    EXPECT_EQ(ReadAll(listPath()), expected);
    EXPECT_FALSE(QFile::exists(Paths().ErrorLogFile));
}

TEST_F(ReferenceListTest, ACompleteRunDropsWhatTheWalkDidNotMeetAgain)
{
    WriteAll(listPath(), records(fixtureRecords()));
    CStringCollection list;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, false);
    list.SetTag(QStringLiteral("/srv/Quelle/Sub/"), 0);
    list.SetTag(QStringLiteral("/srv/Quelle/Sub/a.txt"), 0);
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
    EXPECT_EQ(ReadAll(listPath()), records(kRootRecords + QList<QStringList>{
                                       {"A", "2", "1", ""},
                                       {"A", "2", "2", "Sub"},
                                       {"B", "2", kWinter, "a.txt"},
                                       {"A", "0", "3", ""},
                                   }));
}

TEST_F(ReferenceListTest, SavesWhatTheWalkAddedUnderTheCurrentRootsOnly)
{
    CStringCollection list;
    list.SetCompareMode(0);
    const QString summer = ReferenceDateText(ToDateValue(local(2024, 7, 1, 12, 0, 0)));
    list.Add(summer, QStringLiteral("/srv/Quelle/neu.txt"), 0);
    list.Add(summer, QStringLiteral("/srv/Quelle2/x.txt"), 0);      // not below "/srv/Quelle/"
    list.Add(summer, QStringLiteral("/home/anna/y.txt"), 0);        // under no root
    list.Add(summer, QStringLiteral("/srv/Quelle/a\r\nb.txt"), 0);  // stored by its code units
    list.Add(summer, QStringLiteral("/srv/Quelle/") + QString(1 << 20, u'n'), 0); // a line too long to read back
    list.Add(QStringLiteral("kaputt"), QStringLiteral("/srv/Quelle/ohne-zeit.txt"), 0);
    list.Add(QStringLiteral("45306,3544560185"), QStringLiteral("/mnt/Zwei/komma.txt"), 0); // 08:30:25 local
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
    EXPECT_EQ(ReadAll(listPath()), records(kRootRecords + QList<QStringList>{
                                       {"A", "2", "1", ""},
                                       {"B", "1", kSummer, "neu.txt"},
                                       {"B", "1", kSummer, "/0061000d000a0062002e007400780074"},
                                       {"A", "1", "2", ""},
                                       {"B", "2", "453063127893519", "komma.txt"},
                                   }));

    // An empty list leaves the root records alone.
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
    EXPECT_EQ(ReadAll(listPath()), records(kRootRecords));
}

// Names and folders that hold a CR or an LF come back as they went in, from
// records whose last line holds no line end at all.
TEST_F(ReferenceListTest, NamesHoldingLineEndsComeBackAsTheyWere)
{
    const QString summer = ReferenceDateText(ToDateValue(local(2024, 7, 1, 12, 0, 0)));
    const QString keys[] = {
        QStringLiteral("/srv/Quelle/x\r\ny/"),
        QStringLiteral("/srv/Quelle/x\r\ny/a\r\nb.txt"),
        QStringLiteral("/srv/Quelle/x\r\ny/plain.txt"),
        QStringLiteral("/srv/Quelle/cr\r"),
        QStringLiteral("/srv/Quelle/\nlf.txt"),
        QStringLiteral("/mnt/Zwei/\r\n"),
    };
    CStringCollection list;
    list.SetCompareMode(0);
    for (const QString& key : keys)
        list.Add(key.endsWith(u'/') ? QString() : summer, key, 0);
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
    const QByteArray saved = ReadAll(listPath());
    EXPECT_EQ(saved, records(kRootRecords + QList<QStringList>{
                         {"A", "2", "1", "/0078000d000a0079"},
                         {"B", "1", kSummer, "/0061000d000a0062002e007400780074"},
                         {"B", "1", kSummer, "plain.txt"},
                         {"A", "2", "2", ""},
                         {"B", "2", kSummer, "/00630072000d"},
                         {"B", "2", kSummer, "/000a006c0066002e007400780074"},
                         {"A", "1", "3", ""},
                         {"B", "3", kSummer, "/000d000a"},
                     }));

    CStringCollection back;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), back, true);
    ASSERT_EQ(back.Count(), qint32(std::size(keys)) + 2); // and the two roots' folders
    for (const QString& key : keys) {
        EXPECT_TRUE(back.ExistKey(key)) << key.toStdString();
        if (!key.endsWith(u'/')) {
            EXPECT_EQ(back.Item(key), summer) << key.toStdString();
        }
    }
    ReferenceTable table;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), table, false);
    EXPECT_EQ(table.Count(), back.Count());
    for (const QString& key : keys)
        EXPECT_TRUE(table.Has(key)) << key.toStdString();
    // Written back, the list is what it was.
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), back, false);
    EXPECT_EQ(ReadAll(listPath()), saved);
    EXPECT_FALSE(QFile::exists(Paths().ErrorLogFile));

    // A "/" form that is not whole is damage, as any other broken record.
    int n = 0;
    for (const char* bad : {"/", "/00610", "/006g", "/00610062"}) {
        expectLoadedAsDamaged(records(kRootRecords + QList<QStringList>{
                                  {"A", "2", "1", ""}, {"B", "1", kSummer, QString::fromLatin1(bad)}}),
                              n++);
    }
}

// Lists saved before kept a lone CR or LF of a name on the name's line; they
// read as they always did.
TEST_F(ReferenceListTest, ListsSavedBeforeWithLoneLineEndCharactersReadAsBefore)
{
    WriteAll(listPath(), records(kRootRecords + QList<QStringList>{
                             {"A", "2", "1", ""},
                             {"B", "1", kSummer, "cr\r"},
                             {"B", "1", kWinter, "\nlf.txt"},
                             {"A", "2", "2", "a\rb"},
                             {"B", "2", kSummer, "x\ny"},
                         }));
    CStringCollection list;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, true);
    QStringList keys;
    for (qint32 i = 1; i <= list.Count(); ++i)
        keys << list.Key(i);
    EXPECT_EQ(keys, (QStringList{"/srv/Quelle/", "/srv/Quelle/cr\r", "/srv/Quelle/\nlf.txt", "/srv/Quelle/a\rb/",
                                 "/srv/Quelle/a\rb/x\ny"}));
    EXPECT_FALSE(QFile::exists(Paths().ErrorLogFile));
}

// A large list is read in parts; a record that a part ends inside, even
// between the CR and the LF of a line, or one longer than a part, reads as
// it would at once.
TEST_F(ReferenceListTest, RecordsAcrossThePartsOfALargeListReadAsTheyWere)
{
    constexpr qsizetype kPartUnits = qsizetype(1) << 19; // a read of 1 MiB
    const QString huge = QString(700000, u'h');
    const QList<QStringList> head = kRootRecords + QList<QStringList>{{"A", "2", "1", ""}};
    const qsizetype headUnits = records(head).size() / 2;
    const qsizetype fillerOverhead = records({{"B", "1", kWinter, ""}}).size() / 2;
    // Where in "B", CR, LF, "1", ... of the record after the filler a part ends.
    for (const qsizetype at : {0, 1, 2, 3, 8}) {
        const QString filler = QString(kPartUnits - headUnits - fillerOverhead - at, u'f');
        WriteAll(listPath(), records(head + QList<QStringList>{{"B", "1", kWinter, filler},
                                                              {"B", "1", kSummer, "mitte.txt"},
                                                              {"B", "1", kWinter, huge},
                                                              {"B", "1", kSummer, "ende.txt"}}));
        CStringCollection list;
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, true);
        QStringList keys;
        for (qint32 i = 1; i <= list.Count(); ++i)
            keys << list.Key(i);
        const QString root = QStringLiteral("/srv/Quelle/");
        EXPECT_EQ(keys, (QStringList{root, root + filler, root + "mitte.txt", root + huge, root + "ende.txt"})) << at;
        EXPECT_EQ(list.Item(root + "mitte.txt"), list.Item(root + "ende.txt")) << at;
        // The table finds the names where they stand in the file.
        const QByteArray written = ReadAll(listPath());
        ReferenceTable table;
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), table, false);
        for (const QString& key : keys)
            EXPECT_TRUE(table.Has(key)) << at << " " << key.left(20).toStdString();
        RunState() = RunStateCancelledByUser;
        ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), table, false);
        RunState() = RunStateRunning;
        EXPECT_EQ(ReadAll(listPath()), written) << at;
    }
    EXPECT_FALSE(QFile::exists(Paths().ErrorLogFile));
}

// The records of a saved list, four lines each, for messages that show them.
QList<QStringList> savedRecords(const QByteArray& bytes)
{
    QStringList lines = FromUtf16Le(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<QStringList> out;
    for (qsizetype i = 0; i + 4 <= lines.size(); i += 4)
        out.append(lines.mid(i, 4));
    return out;
}

// A list of many folders as the writer lays it out: each folder of the first
// pair on its target side, then on its source side, the same long names on
// both but for one name that only the source holds; nameUnits counts the
// code units of the names of one side.
QList<QStringList> manyFolderRecords(int folders, int files, qint64& nameUnits)
{
    QList<QStringList> r = kRootRecords;
    nameUnits = 0;
    int number = 0;
    for (int d = 0; d < folders; ++d) {
        for (const char* root : {"0", "2"}) {
            r.append({"A", root, QString::number(++number), QStringLiteral("Ordner %1").arg(d)});
            for (int f = 0; f < files; ++f) {
                const QString name = QStringLiteral("eine recht lange Bezeichnung für die Datei %1 im Ordner %2, "
                                                    "wie sie Fotos und Berichte tragen.txt")
                                         .arg(f)
                                         .arg(d);
                r.append({"B", QString::number(number), f % 3 ? kSummer : kWinter, name});
                if (root[0] == '0')
                    nameUnits += name.size();
            }
            if (root[0] == '2')
                r.append({"B", QString::number(number), kWinter, QStringLiteral("nur hier %1.txt").arg(d)});
        }
    }
    return r;
}

// A table loaded from a list holds no second copy of the names the file
// holds, and still finds every one of them, on both sides and in any order,
// and saves the list as it was.
TEST_F(ReferenceListTest, ATableReadsItsNamesFromTheListInsteadOfHoldingThem)
{
    constexpr int kFolders = 40;
    constexpr int kFiles = 500;
    qint64 nameUnits = 0;
    const QByteArray fixture = records(manyFolderRecords(kFolders, kFiles, nameUnits));
    for (const bool mark : {false, true}) {
        // A byte-order mark shifts every name by one code unit.
        WriteAll(listPath(), mark ? QByteArray("\xFF\xFE") + fixture : fixture);
        ReferenceTable table;
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), table, false);
        ASSERT_EQ(table.Count(), 2 * kFolders * (kFiles + 1) + kFolders);
        // Less than the names of one side would take even as Latin-1.
        EXPECT_LT(table.Bytes(), size_t(nameUnits) / 2) << mark;
        auto name = [](int f, int d) {
            return QStringLiteral("eine recht lange Bezeichnung für die Datei %1 im Ordner %2, wie sie Fotos und "
                                  "Berichte tragen.txt")
                .arg(f)
                .arg(d);
        };
        const double summer = ToDateValue(local(2024, 7, 1, 12, 0, 0));
        // Folders from the last to the first, more of them than are held at
        // once, each asked for again later.
        for (int round = 0; round < 2; ++round) {
            for (int d = kFolders - 1; d >= 0; --d) {
                const QString target = QStringLiteral("/mnt/Backup/Ziel/Ordner %1/").arg(d);
                const QString source = QStringLiteral("/srv/Quelle/Ordner %1/").arg(d);
                for (const int f : {kFiles - 1, 1, 0, kFiles / 2}) {
                    ASSERT_TRUE(table.Has(target + name(f, d))) << d << " " << f;
                    ASSERT_TRUE(table.Has(source + name(f, d))) << d << " " << f;
                    if (f % 3)
                        EXPECT_EQ(table.Date(source + name(f, d)), summer);
                    if (round == 1)
                        table.SetTag(source + name(f, d), 0);
                }
                EXPECT_TRUE(table.Has(source + QStringLiteral("nur hier %1.txt").arg(d)));
                EXPECT_FALSE(table.Has(target + QStringLiteral("nur hier %1.txt").arg(d)));
                EXPECT_FALSE(table.Has(source + name(kFiles, d)));
                EXPECT_FALSE(table.Has(source + name(1, d).chopped(1)));
            }
        }
        EXPECT_FALSE(table.NamesLost());
        RunState() = RunStateCancelledByUser; // every entry is kept
        ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), table, false);
        // A list whose change time is old enough to tell a later change is
        // kept as it stands, mark and all; one written just before the load
        // is written anew. Which of the two a run meets depends on how long
        // its load took; both hold the same records.
        const QByteArray loaded = mark ? QByteArray("\xFF\xFE") + fixture : fixture;
        EXPECT_THAT(ReadAll(listPath()), testing::AnyOf(testing::Eq(fixture), testing::Eq(loaded))) << mark;
        EXPECT_EQ(table.Count(), 0);
    }
    EXPECT_FALSE(QFile::exists(Paths().ErrorLogFile));
}

// The table reads its names from the file it loaded. One that changed in its
// place since then reads nothing of what changed: those entries count as
// missing (a file not in the list is copied, never deleted), and the save
// leaves no list rather than one made of what can no longer be told. A file
// put in the list's place is none of the table's business: it saves what it
// loaded.
TEST_F(ReferenceListTest, ATableWhoseListChangedUnderItTrustsNothingOfTheChange)
{
    qint64 nameUnits = 0;
    const QList<QStringList> fixture = manyFolderRecords(3, 20, nameUnits);
    const QByteArray bytes = records(fixture);
    // A name of the second folder's target side, and one of the first's.
    const qsizetype folderRecords = 2 + 20 + 20 + 1;
    const QString changedName = fixture[4 + folderRecords + 1 + 5][3];
    const QString changed = QStringLiteral("/mnt/Backup/Ziel/Ordner 1/") + changedName;
    const QString untouched = QStringLiteral("/mnt/Backup/Ziel/Ordner 0/") + fixture[4 + 1 + 5][3];
    ASSERT_EQ(fixture[4 + folderRecords + 1 + 5][0], "B");
    ASSERT_EQ(fixture[4 + 1 + 5][0], "B");
    ASSERT_EQ(fixture[4 + folderRecords + 1 + 5][2], kSummer);
    struct Case {
        const char* name;
        bool inPlace;
        bool date; // the date's line changed, not the name's
    };
    for (const Case c : {Case{"changed in place", true, false}, Case{"replaced", false, false},
                         Case{"date changed in place", true, true}}) {
        QFile::remove(Paths().ErrorLogFile);
        WriteAll(listPath(), bytes);
        ReferenceTable table;
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), table, false);
        ASSERT_TRUE(table.Has(untouched));
        QByteArray other = bytes;
        if (c.date) {
            // The last digit of the name's date: a moment later.
            const qsizetype at = other.indexOf(
                Utf16Le(QStringLiteral("\r\n") + kSummer + QStringLiteral("\r\n") + changedName + QStringLiteral("\r\n")));
            ASSERT_GT(at, 0);
            other[at + 4 + 2 * (kSummer.size() - 1)] = '8';
        } else {
            const qsizetype at =
                other.indexOf(Utf16Le(QStringLiteral("\r\n") + changedName + QStringLiteral("\r\n")));
            ASSERT_GT(at, 0);
            other[at + 4] = 'Z';
        }
        if (c.inPlace) {
            QFile file(listPath());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_EQ(file.write(other), other.size());
        } else {
            WriteAll(listPath() + QStringLiteral(".neu"), other);
            ASSERT_EQ(::rename(QFile::encodeName(listPath() + QStringLiteral(".neu")).constData(),
                               QFile::encodeName(listPath()).constData()),
                      0);
        }
        EXPECT_EQ(table.Has(changed), !c.inPlace) << c.name;
        EXPECT_TRUE(table.Has(untouched)) << c.name;
        EXPECT_EQ(table.Date(untouched), ToDateValue(local(2024, 7, 1, 12, 0, 0))) << c.name;
        EXPECT_EQ(table.NamesLost(), c.inPlace) << c.name;
        RunState() = RunStateCancelledByUser;
        ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), table, false);
        if (c.inPlace) {
            EXPECT_FALSE(QFile::exists(listPath()));
            EXPECT_THAT(errorLog().toStdString(), HasSubstr("data corruption [ReadFile2]"));
        } else {
            EXPECT_EQ(ReadAll(listPath()), bytes);
            EXPECT_FALSE(QFile::exists(Paths().ErrorLogFile));
        }
    }
}

// A table loaded from a list holds no date of its own for what the file
// gives: it reads each date back from there, on both sides and for the first
// name of a folder too, and holds only the dates a run changed, by record
// while they are few and all of them once many are. Either way the save
// writes every date as the run left it.
TEST_F(ReferenceListTest, ATableReadsItsDatesFromTheListAndHoldsThoseARunChanged)
{
    const double summer = ToDateValue(local(2024, 7, 1, 12, 0, 0));
    const double winter = ToDateValue(local(2024, 1, 15, 8, 30, 15));
    const QString laterSummer = QStringLiteral("454754166666667"); // a day after each
    const QString laterWinter = QStringLiteral("453073126736111");
    auto target = [](int d) { return QStringLiteral("/mnt/Backup/Ziel/D%1/").arg(d); };
    auto source = [](int d) { return QStringLiteral("/srv/Quelle/D%1/").arg(d); };
    auto name = [](int f) { return QStringLiteral("Datei %1.txt").arg(f); };
    // Folders of files on both sides, the same time on both.
    auto fixtureOf = [&](int folders, int files) {
        QList<QStringList> fixture = kRootRecords;
        int number = 0;
        for (int d = 0; d < folders; ++d) {
            for (const char* root : {"0", "2"}) {
                fixture.append({"A", root, QString::number(++number), QStringLiteral("D%1").arg(d)});
                for (int f = 0; f < files; ++f)
                    fixture.append({"B", QString::number(number), f % 2 ? kSummer : kWinter, name(f)});
            }
        }
        return fixture;
    };
    // What each further record costs a loaded table (beyond what it holds
    // of the folders asked for last) is less than its date alone would take.
    auto loadedBytes = [&](int folders) {
        WriteAll(listPath(), records(fixtureOf(folders, 500)));
        ReferenceTable table;
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), table, false);
        return table.Bytes();
    };
    const size_t smaller = loadedBytes(40);
    EXPECT_LT(loadedBytes(80), smaller + 40 * 500 * sizeof(double));

    struct Case {
        const char* name;
        int folders;
        int files;
        int changedEvery; // the target side's files of which every n-th changes
    };
    // 20,000 records, a few of them changed; 70,000, all of them changed.
    for (const Case c : {Case{"few changed", 40, 500, 97}, Case{"all changed", 140, 500, 1}}) {
        const QList<QStringList> fixture = fixtureOf(c.folders, c.files);
        WriteAll(listPath(), records(fixture));
        ReferenceTable table;
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), table, false);
        ASSERT_EQ(table.Count(), 2 * qint64(c.folders) * c.files + 2 * c.folders);
        QList<QStringList> expected = fixture;
        // The run meets the files it changes, as they were first, then
        // changed.
        size_t met = 0;
        for (const int change : {0, 1}) {
            qsizetype line = kRootRecords.size();
            for (int d = 0; d < c.folders; ++d) {
                ++line;
                for (int f = 0; f < c.files; ++f, ++line) {
                    if (f % c.changedEvery)
                        continue;
                    table.Upsert(target(d) + name(f), (f % 2 ? summer : winter) + change);
                    table.Upsert(source(d) + name(f), f % 2 ? summer : winter);
                    if (change)
                        expected[line][2] = f % 2 ? laterSummer : laterWinter;
                }
                line += 1 + c.files;
            }
            if (!change)
                met = table.Bytes();
        }
        // A few changed dates cost the table little.
        if (c.changedEvery > 1)
            EXPECT_LT(table.Bytes(), met + 32768) << c.name;
        // One changed back, one changed twice.
        table.Upsert(target(0) + name(0), winter);
        expected[kRootRecords.size() + 1][2] = kWinter;
        table.Upsert(target(1) + name(1), summer + 2);
        for (int d = 0; d < c.folders; ++d) {
            for (int f = 0; f < c.files; ++f) {
                const double was = f % 2 ? summer : winter;
                const bool changed = f % c.changedEvery == 0 && !(d == 0 && f == 0);
                ASSERT_EQ(table.Date(source(d) + name(f)), was) << c.name << d << " " << f;
                if (d == 1 && f == 1) {
                    ASSERT_EQ(table.Date(target(d) + name(f)), summer + 2) << c.name;
                } else {
                    ASSERT_EQ(table.Date(target(d) + name(f)), changed ? was + 1 : was) << c.name << d << " " << f;
                }
            }
        }
        EXPECT_FALSE(table.NamesLost());
        RunState() = RunStateCancelledByUser; // every entry is kept
        ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), table, false);
        RunState() = RunStateRunning;
        QList<QStringList> saved = savedRecords(ReadAll(listPath()));
        // The file record of target D1's second file, its date two days on.
        const qsizetype twice = kRootRecords.size() + 2 * (1 + c.files) + 1 + 1;
        ASSERT_EQ(saved.value(twice).value(3), name(1));
        EXPECT_EQ(saved[twice][2], QStringLiteral("454764166666667"));
        saved[twice][2] = expected[twice][2];
        EXPECT_EQ(saved, expected) << c.name;
    }
}

// What a run changes in a loaded table gives the list the table always gave
// for the same changes, record for record: the folders in the order of the
// list, new ones behind them, each side's entries in the order of its
// records, what the walk did not meet again dropped.
TEST_F(ReferenceListTest, ARunsChangesToTheTableSaveAsTheyAlwaysDid)
{
    qint64 nameUnits = 0;
    QList<QStringList> fixture = manyFolderRecords(2, 3, nameUnits);
    fixture.append({{"A", "0", "5", "x\ny"}, {"B", "5", kSummer, "/0061000a0062"}, {"B", "5", kWinter, "b.txt"}});
    WriteAll(listPath(), records(fixture));
    ReferenceTable table;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), table, false);
    auto name = [](int f, int d) {
        return QStringLiteral("eine recht lange Bezeichnung für die Datei %1 im Ordner %2, wie sie Fotos und "
                              "Berichte tragen.txt")
            .arg(f)
            .arg(d);
    };
    const QString t0 = QStringLiteral("/mnt/Backup/Ziel/Ordner 0/");
    const QString s0 = QStringLiteral("/srv/Quelle/Ordner 0/");
    const QString t1 = QStringLiteral("/mnt/Backup/Ziel/Ordner 1/");
    const QString s1 = QStringLiteral("/srv/Quelle/Ordner 1/");
    const double summer = ToDateValue(local(2024, 7, 1, 12, 0, 0));
    // The walk meets everything but the second file of the first folder's
    // source side and the first folder's source-only file.
    for (const QString& folder : {t0, s0, t1, s1}) {
        table.SetTag(folder, 0);
        for (int f = 0; f < 3; ++f)
            if (!(folder == s0 && f == 1))
                table.SetTag(folder + name(f, folder == t0 || folder == s0 ? 0 : 1), 0);
    }
    table.SetTag(s1 + QStringLiteral("nur hier 1.txt"), 0);
    table.SetTag(QStringLiteral("/mnt/Backup/Ziel/x\ny/"), 0);
    table.SetTag(QStringLiteral("/mnt/Backup/Ziel/x\ny/a\nb"), 0);
    // A changed file, one deleted on one side, new files in an old folder and
    // in a new one.
    table.Upsert(t1 + name(2, 1), summer + 1);
    table.Remove(t1 + name(0, 1));
    table.Add(t0 + QStringLiteral("neu.txt"), summer, 0);
    table.Add(QStringLiteral("/srv/Quelle/Neu/"), std::nullopt, 0);
    table.Add(QStringLiteral("/srv/Quelle/Neu/n.txt"), summer, 0);
    table.Add(QStringLiteral("/mnt/Backup/Ziel/Neu/n.txt"), summer, 0);
    table.Add(s1 + name(0, 1) + QStringLiteral(".bak"), summer, 0);
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), table, false);
    const QString later = QStringLiteral("454754166666667"); // a day after kSummer
    EXPECT_EQ(savedRecords(ReadAll(listPath())), (kRootRecords + QList<QStringList>{
                                                      {"A", "0", "1", "Ordner 0"},
                                                      {"B", "1", kWinter, name(0, 0)},
                                                      {"B", "1", kSummer, name(1, 0)},
                                                      {"B", "1", kSummer, name(2, 0)},
                                                      {"B", "1", kSummer, "neu.txt"},
                                                      {"A", "2", "2", "Ordner 0"},
                                                      {"B", "2", kWinter, name(0, 0)},
                                                      {"B", "2", kSummer, name(2, 0)},
                                                      {"A", "0", "3", "Ordner 1"},
                                                      {"B", "3", kSummer, name(1, 1)},
                                                      {"B", "3", later, name(2, 1)},
                                                      {"A", "2", "4", "Ordner 1"},
                                                      {"B", "4", kWinter, name(0, 1)},
                                                      {"B", "4", kSummer, name(1, 1)},
                                                      {"B", "4", kSummer, name(2, 1)},
                                                      {"B", "4", kWinter, "nur hier 1.txt"},
                                                      {"B", "4", kSummer, name(0, 1) + ".bak"},
                                                      {"A", "0", "5", "/0078000a0079"},
                                                      {"B", "5", kSummer, "/0061000a0062"},
                                                      {"A", "0", "6", "Neu"},
                                                      {"B", "6", kSummer, "n.txt"},
                                                      {"A", "2", "7", "Neu"},
                                                      {"B", "7", kSummer, "n.txt"},
                                                  }));
}

TEST_F(ReferenceListTest, PreviewSavingRule)
{
    struct Case {
        bool previewMode;
        int runState;
        bool previewLoadedEntries;
        QList<qint32> written; // tags of the entries that reach the file
    };
    const Case cases[] = {
        {true, RunStateRunning, true, {1, 3}},
        {true, RunStateRunning, false, {1, 2, 3}},
        {true, RunStateCancelledByUser, true, {0, 1, 3}},
        {true, RunStateCancelledByUser, false, {0, 1, 3}},
        {false, RunStateRunning, true, {0, 2, 3, 4}},
        {false, RunStateStopProfile, true, {0, 1, 2, 3, 4}},
    };
    const QString time = ReferenceDateText(ToDateValue(local(2024, 7, 1, 12, 0, 0)));
    for (const Case& c : cases) {
        CStringCollection list;
        for (qint32 tag = 0; tag <= 4; ++tag)
            list.Add(time, QStringLiteral("/srv/Quelle/tag%1").arg(tag), tag);
        RunState() = c.runState;
        ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, c.previewMode,
                               c.previewLoadedEntries);
        RunState() = RunStateRunning;
        CStringCollection back;
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), back, true);
        QList<qint32> written;
        for (qint32 i = 1; i <= back.Count(); ++i)
            if (back.Key(i).startsWith(QLatin1String("/srv/Quelle/tag")))
                written << back.Key(i).mid(15).toInt();
        EXPECT_EQ(written, c.written) << c.previewMode << " " << c.runState << " " << c.previewLoadedEntries;
    }
}

TEST_F(ReferenceListTest, NoFileOrAnEmptyOneGivesAnEmptyListAndNoMessage)
{
    RecordingRunHost host;
    SetRunHostForm(&host);
    for (const bool create : {false, true}) {
        if (create)
            WriteAll(listPath(), {});
        CStringCollection list;
        list.Add(QStringLiteral("old"), QStringLiteral("/srv/Quelle/old.txt"));
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, false);
        EXPECT_EQ(list.Count(), 0);
    }
    EXPECT_TRUE(host.Calls.isEmpty()) << host.Calls.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(Paths().ErrorLogFile));
}

TEST_F(ReferenceListTest, ShowsItsWorkAndProgressOnTheHost)
{
    RecordingRunHost host;
    SetRunHostForm(&host);
    HostWindowMinimized() = 1;
    WriteAll(listPath(), records(fixtureRecords()));
    CStringCollection list;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, false);
    EXPECT_THAT(host.VorgangInfo[11].toStdString(), EndsWith("Die Referenzliste der letzten Synchronisation wird geladen..."));
    EXPECT_EQ(host.Fortschritt[1], 100);
    EXPECT_EQ(host.Caption, QStringLiteral("100 %"));
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
    EXPECT_THAT(host.VorgangInfo[11].toStdString(),
                EndsWith("Die Referenzliste der durchgeführten Synchronisation wird gespeichert..."));
    EXPECT_EQ(host.Fortschritt[1], 100);
}

TEST_F(ReferenceListTest, ADamagedFileIsReportedAndKeptAside)
{
    const QList<QStringList> damages[] = {
        {{"X", "2", "1", ""}},                        // no such record kind
        {{"A", "9", "1", ""}},                        // a root that no record named
        {{"A", "0", "1", ""}, {"B", "42", kWinter, "a.txt"}}, // a folder that no record named
        {{"A", "0", "1", ""}, {"B", "1", "gestern", "a.txt"}}, // a time that is no number
        {{"R", "-", "x", "/srv/"}},                   // a root number that is none
        {{"A", "0", "1", ""}, {"B", "1", "4547416666666745166666667", "a.txt"}}, // a time after 9999
        {{"A", "0", "1", ""}, {"B", "1", "-4547416666666745166666667", "a.txt"}}, // a time before 100
        // a line longer than any path: a list saved in another encoding, say
        {{"A", "0", "1", ""}, {"B", "1", kWinter, QString((1 << 20) + 1, u'x')}},
    };
    int n = 0;
    for (const QList<QStringList>& damage : damages) {
        QList<QStringList> content = {{"R", "-", "0", "/mnt/Backup/Ziel/"}};
        content += damage;
        content += QStringList{"B", "1", kWinter, "later.txt"};
        expectLoadedAsDamaged(records(content), n);
        ++n;
    }
    // The next save writes a fresh list beside the kept ones.
    CStringCollection list;
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
    EXPECT_TRUE(QFile::exists(listPath()));
    EXPECT_TRUE(QFile::exists(listPath() + QStringLiteral(".damaged")));
    EXPECT_TRUE(QFile::exists(listPath() + QStringLiteral(".damaged8")));
}

// A list that ends inside a record lost what followed; loading the rest
// would pass for a whole list.
TEST_F(ReferenceListTest, AListCutOffInsideARecordCountsAsDamaged)
{
    const QByteArray whole = records(fixtureRecords());
    const qsizetype cuts[] = {
        2,  // inside the last line's line end
        Utf16Le(QStringLiteral("Leer\r\n")).size(), // after the last record's third line
        1,  // half a code unit
    };
    int n = 0;
    for (const qsizetype cut : cuts)
        expectLoadedAsDamaged(whole.chopped(cut), n++);
    // A list zero-filled by a crash has no line end at all.
    expectLoadedAsDamaged(QByteArray(3 << 20, '\0'), n++);
}

TEST_F(ReferenceListTest, AFailedSaveLeavesNoListBehind)
{
    CurrentProfile().ProfileFolder = folder + QStringLiteral("missing/");
    CStringCollection list;
    list.Add(QStringLiteral("45474.5"), QStringLiteral("/srv/Quelle/a.txt"));
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(QFile::exists(ReferenceListPath(CurrentProfile())));
    EXPECT_THAT(errorLog().toStdString(), HasSubstr("[CreateFileWide]"));
}

TEST_F(ReferenceListTest, ItemTimesAreWrittenWithAPointWhateverTheLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = ReferenceDateText(45306.3126736111);
    QLocale::setDefault(saved);
    EXPECT_EQ(text, QStringLiteral("45306.3126736111"));
    double value = 0;
    EXPECT_TRUE(ReferenceDateValue(QStringLiteral("45306,3126736111"), value));
    EXPECT_DOUBLE_EQ(value, 45306.3126736111);
    for (const char* bad : {"", "abc", "1.2.3", "inf", " 1"})
        EXPECT_FALSE(ReferenceDateValue(QString::fromLatin1(bad), value)) << bad;
}

} // namespace
