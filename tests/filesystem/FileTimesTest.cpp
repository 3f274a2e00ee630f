// File times and attributes on real files: exact times through copies, the
// offset of the moment in date values, the far-future date and its log
// lines, the attribute mapping and its letters, and copying a whole tree
// with links and unusual names.
#include "FsTestTree.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "filesystem/FileTimes.h"
#include "filesystem/Folders.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "core/DateValue.h"

#include <QDir>
#include <QTimeZone>
#include <QFile>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <gmock/gmock.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace testing_support;

namespace {

std::string s(const QString& text) { return text.toStdString(); }

struct timespec statTime(const QByteArray& path, bool access = false)
{
    struct stat st {};
    ::lstat(path.constData(), &st);
    return access ? st.st_atim : st.st_mtim;
}

void setTimes(const QByteArray& path, struct timespec atime, struct timespec mtime)
{
    const struct timespec times[2] = {atime, mtime};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Runs with the zone set, then puts the zone back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) : m_had(std::getenv("TZ") != nullptr), m_old(m_had ? std::getenv("TZ") : "")
    {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool m_had;
    std::string m_old;
};

double dateValue(int y, int mo, int d, int h, int mi, int sec)
{
    return ToDateValue(QDateTime(QDate(y, mo, d), QTime(h, mi, sec)));
}

TEST(FileTimes, CopyKeepsNanoseconds)
{
    fs_test::Tree t;
    t.file("src", "data");
    t.file("tgt", "other");
    setTimes(t.bytes("src"), {1600000000, 987654321}, {1700000000, 123456789});
    t.chmod("tgt", 0444);
    EXPECT_EQ(xCopyFileDate_W(t.path("src"), t.path("tgt")), QString());
    const struct timespec m = statTime(t.bytes("tgt"));
    const struct timespec a = statTime(t.bytes("tgt"), true);
    EXPECT_EQ(m.tv_sec, 1700000000);
    EXPECT_EQ(m.tv_nsec, 123456789);
    EXPECT_EQ(a.tv_sec, 1600000000);
    EXPECT_EQ(a.tv_nsec, 987654321);
    // The target ends with the source's attributes, not its own read-only mark.
    EXPECT_EQ(xGetFileAttributesWide(t.path("tgt")), xGetFileAttributesWide(t.path("src")));

    EXPECT_THAT(s(xCopyFileDate_W(t.path("missing"), t.path("tgt"))), StartsWith("FindFirstFile1: #2 - "));
    EXPECT_THAT(s(xCopyFileDate_W(t.path("src"), t.path("missingTarget"))), StartsWith("CreateFile: #2 - "));
}

// The moment mktime gives for the wall clock of a date value (the day's
// fraction forward also before the epoch): the wall clock's fields are those
// of UTC at as many seconds from 1970.
qint64 mktimeOf(double value)
{
    const double whole = std::trunc(value);
    const time_t wall = time_t(qint64(whole) * 86400 + std::llround(std::fabs(value - whole) * 86400.0) - 25569LL * 86400);
    struct tm tm {};
    ::gmtime_r(&wall, &tm);
    tm.tm_isdst = -1;
    return qint64(::mktime(&tm));
}

// The date value of the wall clock localtime_r shows for the moment.
double localtimeOf(qint64 seconds)
{
    const time_t t = time_t(seconds);
    struct tm tm {};
    ::localtime_r(&t, &tm);
    const qint64 days = QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday).toJulianDay() - QDate(1899, 12, 30).toJulianDay();
    const double fraction = double(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

// Moments turn into the wall clock localtime_r shows, every 17 minutes and
// 7 seconds through years with changes of offset, also before 1900, and in
// zones switched one after the other at once; also with the zone's offsets
// held, as a walk holds them for a folder.
TEST(FileTimes, MomentsConvertAsLocaltimeDoes)
{
    for (const char* name : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "UTC", "Europe/Berlin"}) {
        for (const bool held : {true, false}) {
            ZoneScope zone(name);
            std::optional<ZoneOffsetsHeld> hold;
            if (held)
                hold.emplace();
            int mismatches = 0;
            for (const qint64 start : {qint64(1609459200), qint64(-2520000000)}) {
                for (qint64 t = start; t < start + 366 * 86400 && mismatches < 5; t += 1027) {
                    if (FileTimeToDateValue(FileTime{t, 0}, false) != localtimeOf(t)) {
                        ++mismatches;
                        ADD_FAILURE() << name << (held ? " held " : " ") << t;
                    }
                }
            }
        }
    }
}

// Date values turn into the moment mktime would give, at every 17 minutes
// and 7 seconds of a year with changes of offset by an hour and by half an
// hour, across the hours the changes skip and repeat, and before 1900.
TEST(FileTimes, DateValuesConvertAsMktimeDoes)
{
    for (const char* name : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "UTC", "Europe/Berlin"}) {
        ZoneScope zone(name);
        int mismatches = 0;
        for (const double start : {dateValue(2021, 1, 1, 0, 0, 0), dateValue(1890, 3, 1, 0, 0, 0)}) {
            for (double value = start; value < start + 366 && mismatches < 5; value += 1027.0 / 86400) {
                const double whole = std::floor(value * 86400 + 0.5) / 86400; // whole seconds
                if (DateValueToFileTime(whole).Seconds != mktimeOf(whole)) {
                    ++mismatches;
                    ADD_FAILURE() << name << " " << s(FromDateValue(whole).toString(Qt::ISODate));
                }
            }
        }
    }
}

TEST(FileTimes, DateValuesUseTheOffsetOfTheirMoment)
{
    ZoneScope zone("Europe/Berlin");
    // 11:00 UTC in January and 10:00 UTC in July are both noon in Berlin,
    // whichever season it is now.
    const FileTime january{QDateTime(QDate(2021, 1, 15), QTime(11, 0), Qt::UTC).toSecsSinceEpoch(), 0};
    const FileTime july{QDateTime(QDate(2021, 7, 15), QTime(10, 0), Qt::UTC).toSecsSinceEpoch(), 0};
    EXPECT_DOUBLE_EQ(FileTimeToDateValue(january, false), dateValue(2021, 1, 15, 12, 0, 0));
    EXPECT_DOUBLE_EQ(FileTimeToDateValue(july, false), dateValue(2021, 7, 15, 12, 0, 0));
    EXPECT_EQ(DateValueToFileTime(dateValue(2021, 1, 15, 12, 0, 0)), january);
    EXPECT_EQ(DateValueToFileTime(dateValue(2021, 7, 15, 12, 0, 0)), july);

    // Written and read back through a real file, in both seasons.
    fs_test::Tree t;
    t.file("f");
    t.mkdir("folder");
    for (double date : {dateValue(2021, 1, 15, 23, 59, 59), dateValue(2021, 7, 15, 0, 0, 1)}) {
        EXPECT_EQ(xChangeFileDate_W(t.path("f"), date), QString());
        EXPECT_EQ(DateValueSeconds(xGetModifiedDateByPath_W(t.path("f"))), DateValueSeconds(date));
        EXPECT_EQ(xChangeFileDate_W(t.path("folder"), date), QString());
        EXPECT_EQ(DateValueSeconds(xGetModifiedDateByPath_W(t.path("folder/"))), DateValueSeconds(date));
    }
    FindData data;
    ASSERT_TRUE(FindEntry(t.path("f"), data));
    EXPECT_DOUBLE_EQ(xGetModifiedDateByWFD(data, t.path("f"), true), std::floor(dateValue(2021, 7, 15, 0, 0, 1)));
    EXPECT_DOUBLE_EQ(xGetAccessDateByWFD(data, t.path("f")), dateValue(2021, 7, 15, 0, 0, 1));
    EXPECT_EQ(xGetModifiedDateByPath_W(t.path("missing")), 0.0);
    EXPECT_GT(xGetCreationDateByPath_W(t.path("f")), 0.0);

    double now = 0;
    EXPECT_EQ(xChangeFileDate_W(t.path("f"), now), QString());
    EXPECT_NEAR(now, NowDateValue(), 2.0 / 86400);
    EXPECT_THAT(s(xChangeFileDate_W(t.path("missing"), now)), StartsWith("CreateFile: #2 - "));
    EXPECT_THAT(s(xChangeFileDate_W(t.path("missing"), now)), HasSubstr("(" + s(t.path("missing")) + ")"));
}

TEST(FileTimes, FarFutureIsInvalidAndLogged)
{
    FindData data;
    data.LastWriteTime = FileTime{253402300800 + 86400 * 40, 0}; // February of the year 10000
    const QString path = QStringLiteral("/data/far future.txt");
    const double value = xGetModifiedDateByWFD(data, path);
    EXPECT_TRUE(IsInvalidFileDate(value));
    EXPECT_DOUBLE_EQ(value, InvalidFileDate);
    const QString errorLog = FromUtf16Le(ReadAll(Paths().ErrorLogFile));
    EXPECT_THAT(s(errorLog), HasSubstr("Die Datei '/data/far future.txt' besitzt ein ungültiges Datum! Err5: Y10000M2D"));
    EXPECT_THAT(s(FromUtf16Le(ReadAll(Paths().ProgramLogFile))), HasSubstr("far future.txt' besitzt ein ungültiges Datum! Err5: "));

    data.CreationTime = FileTime{-62000000000, 0}; // before the year 100
    EXPECT_TRUE(IsInvalidFileDate(xGetCreationDateByWFD(data, path)));
    EXPECT_THAT(s(FromUtf16Le(ReadAll(Paths().ErrorLogFile))), HasSubstr(" Err2: "));

    // The unknown date never counts as newer, nor as older than a real one.
    const double real = dateValue(2024, 5, 1, 8, 0, 0);
    EXPECT_FALSE(IsFileDateNewer(InvalidFileDate, real));
    EXPECT_FALSE(IsFileDateNewer(real, InvalidFileDate));
    EXPECT_TRUE(IsFileDateNewer(real, real - 1));
    EXPECT_FALSE(IsFileDateNewer(real, real));
}

// The three dates of a record at once are the three single forms: in
// steady hours, in the hours of a change of offset, and outside the years a
// date value holds, where each is logged with its own mark.
TEST(FileTimes, TheDatesOfARecordAreTheSingleForms)
{
    ZoneScope zone("Europe/Berlin");
    const qint64 change = QDateTime(QDate(2021, 3, 28), QTime(1, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 steady = QDateTime(QDate(2021, 7, 15), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 farFuture = 253402300800 + 86400 * 40;
    const qint64 farPast = -62000000000;
    struct Case {
        qint64 Modified, Created, Accessed;
    };
    for (const Case& c : {Case{steady, steady + 1, steady + 7200}, Case{change - 1, change, change + 1800},
                          Case{farFuture, steady, farPast}, Case{steady, farPast, farFuture}}) {
        FindData data;
        data.LastWriteTime = FileTime{c.Modified, 0};
        data.CreationTime = FileTime{c.Created, 0};
        data.LastAccessTime = FileTime{c.Accessed, 0};
        const QString path = QStringLiteral("/data/three dates.txt");
        double dates[3] = {0, 0, 0};
        xGetDatesByWFD(data, path, dates);
        EXPECT_DOUBLE_EQ(dates[0], xGetModifiedDateByWFD(data, path)) << c.Modified;
        EXPECT_DOUBLE_EQ(dates[1], xGetCreationDateByWFD(data, path)) << c.Created;
        EXPECT_DOUBLE_EQ(dates[2], xGetAccessDateByWFD(data, path)) << c.Accessed;
    }
    const QString errors = FromUtf16Le(ReadAll(Paths().ErrorLogFile));
    for (const char* mark : {" Err5: Y10000", " Err2: Y", " Err7: Y10000", " Err7: Y"})
        EXPECT_THAT(s(errors), HasSubstr(std::string("three dates.txt' besitzt ein ungültiges Datum!") + mark));
}

TEST(FileTimes, AttributeLetters)
{
    struct Case {
        quint32 word;
        bool brackets;
        const char* leading;
        const char* letters;
    };
    const Case cases[] = {
        {0x21, false, "", "AR"},
        {0x2006, false, "", "HIS"},
        {0x1FFB7, false, "", "ACDEHILNOPRSTV"},
        {0, false, "", ""},
        {0xFFFFFFFF, false, "", ""},
        {0x30, true, " ", " <AD>"},
        {0, true, " ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xFormatFileAttribute(c.word, c.brackets, QString::fromUtf8(c.leading)), QString::fromUtf8(c.letters))
            << std::hex << c.word;
}

TEST(FileTimes, AttributesMapToTheFile)
{
    fs_test::Tree t;
    t.file("plain");
    t.file(".hidden");
    t.mkdir("folder");
    t.link("folder", "linkToFolder");
    t.link("plain", "linkToFile");
    t.file("sparse");
    ASSERT_EQ(::truncate(t.bytes("sparse").constData(), 10 << 20), 0);
    t.file("readOnly");
    t.chmod("readOnly", 0444);

    struct Case {
        const char* name;
        const char* letters;
    };
    const Case cases[] = {
        {"plain", "A"},           {".hidden", "AH"},        {"folder", "D"},      {"linkToFolder", "ADL"},
        {"linkToFile", "AL"},     {"sparse", "AP"},         {"readOnly", "AR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xFormatFileAttribute(xGetFileAttributesWide(t.path(QString::fromUtf8(c.name)))),
                  QString::fromUtf8(c.letters))
            << c.name;
    EXPECT_EQ(xGetFileAttributesWide(t.path("missing")), 0u);

    // Clearing the archive mark holds until the file is written again.
    ASSERT_TRUE(WriteWin32Attributes(t.path("plain"), Win32Attr::Normal));
    EXPECT_EQ(xGetFileAttributesWide(t.path("plain")), Win32Attr::Normal);
    t.file("plain", "changed");
    EXPECT_EQ(xGetFileAttributesWide(t.path("plain")), Win32Attr::Archive);

    // Read-only without archive mark, copied to another file and back off.
    ASSERT_TRUE(WriteWin32Attributes(t.path(".hidden"), Win32Attr::ReadOnly));
    EXPECT_EQ(xCopyFileAttributeW(t.path(".hidden"), t.path("plain")), QString());
    EXPECT_EQ(xFormatFileAttribute(xGetFileAttributesWide(t.path("plain"))), QStringLiteral("R"));
    ASSERT_TRUE(WriteWin32Attributes(t.path("plain"), Win32Attr::Archive));
    EXPECT_EQ(xFormatFileAttribute(xGetFileAttributesWide(t.path("plain"))), QStringLiteral("A"));

    // Folders carry the mark only when it was set.
    ASSERT_TRUE(WriteWin32Attributes(t.path("folder"), Win32Attr::Archive | Win32Attr::Directory));
    EXPECT_EQ(xFormatFileAttribute(xGetFileAttributesWide(t.path("folder"))), QStringLiteral("AD"));

    const QString missing = xCopyFileAttributeW(t.path("missing"), t.path("plain"));
    EXPECT_THAT(s(missing), HasSubstr("'" + s(t.path("missing")) + "'"));
    EXPECT_THAT(s(missing), HasSubstr("(xCopyFileAttributeW)"));
    EXPECT_THAT(s(missing), HasSubstr("konnten nicht ermittelt werden"));
}

// A file the program wrote carries the mark, whatever it came with: also a
// file whose mode denies its owner writing, which keeps that mode.
TEST(FileTimes, AWrittenFileIsMarkedAlsoWhereItsOwnerMayNotWriteIt)
{
    fs_test::Tree t;
    const QString root = t.root();
    const int rc = fs_test::AsOrdinaryUser([&] {
        for (const mode_t mode : {mode_t(0644), mode_t(0444)}) {
            const QString path = root + QStringLiteral("/written%1").arg(mode, 0, 8);
            const QByteArray file = NativeNameBytes(path);
            ::close(::open(file.constData(), O_WRONLY | O_CREAT, 0644));
            // A cleared mark, as a copying program takes it along.
            if (!WriteWin32Attributes(path, Win32Attr::Normal) || ::chmod(file.constData(), mode) != 0)
                return 1;
            if (xGetFileAttributesWide(path) & Win32Attr::Archive)
                return 10; // no extended attributes here: every file has the mark
            const int fd = ::open(file.constData(), O_RDONLY);
            struct stat st {};
            if (fd < 0 || ::fstat(fd, &st) != 0)
                return 2;
            MarkWrittenFile(fd, st.st_dev, st.st_mode);
            ::close(fd);
            if (!(xGetFileAttributesWide(path) & Win32Attr::Archive))
                return 3;
            char value[16];
            const ssize_t n = ::getxattr(file.constData(), "user.dorader.attrib", value, sizeof value);
            if (n < 0 || QByteArray(value, int(n)) != "1")
                return 4;
            if (::stat(file.constData(), &st) != 0 || (st.st_mode & 07777) != mode)
                return 5;
        }
        return 0;
    });
    if (rc == 10)
        GTEST_SKIP() << "the temporary folder keeps no extended attributes";
    EXPECT_EQ(rc, 0);
}

TEST(FileTimes, ReadOnlyFileRefusesNewDate)
{
    fs_test::Tree t;
    const QString root = t.root();
    const int rc = fs_test::AsOrdinaryUser([&] {
        const QByteArray file = NativeNameBytes(root + QStringLiteral("/ro"));
        const QByteArray source = NativeNameBytes(root + QStringLiteral("/src"));
        ::close(::open(file.constData(), O_WRONLY | O_CREAT, 0444));
        ::close(::open(source.constData(), O_WRONLY | O_CREAT, 0666));
        double date = dateValue(2020, 2, 2, 2, 2, 2);
        const QString changed = xChangeFileDate_W(root + QStringLiteral("/ro"), date);
        if (!changed.startsWith(QStringLiteral("CreateFile: #5 - ")) || !changed.endsWith(QStringLiteral("/ro)")))
            return 1;
        // Copying times onto it works, and it keeps the source's attributes.
        if (!xCopyFileDate_W(root + QStringLiteral("/src"), root + QStringLiteral("/ro")).isEmpty())
            return 2;
        return xGetFileAttributesWide(root + QStringLiteral("/ro")) & Win32Attr::ReadOnly ? 3 : 0;
    });
    EXPECT_EQ(rc, 0);
}

TEST(FileTimes, CopyTreeAsItIs)
{
    fs_test::Tree outside;
    outside.mkdir("elsewhere");
    outside.file("elsewhere/not copied");
    fs_test::Tree t;
    const QByteArray names[] = {"with space", "Umlaut \xc3\xa4\xc3\xb6\xc3\xbc", "new\nline", "bad \xff\xfe byte",
                                QByteArray(255, 'n'), ".hidden", "star*"};
    t.mkdir("src");
    t.mkdir("src/sub");
    for (const QByteArray& name : names) {
        t.file("src/" + name, name);
        t.file("src/sub/" + name, "sub " + name);
    }
    setTimes(t.bytes("src/with space"), {1500000000, 1}, {1500000001, 999999999});
    t.link(outside.bytes("elsewhere"), "src/toOutside");
    t.link("sub", "src/toSub");
    t.mkdir("tgt");
    t.file("tgt/with space", "old content");

    xCopyFilesRekursivWide(t.path("src"), t.path("tgt"));
    for (const QByteArray& name : names) {
        EXPECT_EQ(t.read("tgt/" + name), name);
        EXPECT_EQ(t.read("tgt/sub/" + name), "sub " + name);
    }
    const struct timespec m = statTime(t.bytes("tgt/with space"));
    EXPECT_EQ(m.tv_sec, 1500000001);
    EXPECT_EQ(m.tv_nsec, 999999999);
    char target[256] = {};
    ASSERT_GT(::readlink(t.bytes("tgt/toOutside").constData(), target, sizeof target - 1), 0);
    EXPECT_EQ(QByteArray(target), outside.bytes("elsewhere"));
    EXPECT_EQ(xGetFileAttributesWide(t.path("tgt/toSub")) & Win32Attr::ReparsePoint, Win32Attr::ReparsePoint);
    // Nothing but the entries themselves: no temporary names remain.
    EXPECT_EQ(t.list("tgt").size(), qsizetype(std::size(names)) + 3);

    xCopyFilesRekursivWide(t.path("src"), t.path("missing"));
    EXPECT_FALSE(t.exists("missing"));
}

TEST(FileTimes, CopyIntoItselfEnds)
{
    fs_test::Tree t;
    t.mkdir("src");
    t.mkdir("src/a");
    t.file("src/a/f");
    t.mkdir("src/backup");
    xCopyFilesRekursivWide(t.path("src"), t.path("src/backup"));
    EXPECT_TRUE(t.exists("src/backup/a/f"));
    EXPECT_FALSE(t.exists("src/backup/backup/a"));
}

TEST(FileTimes, CopyTreeBeyondThePathLimit)
{
    fs_test::Tree t;
    QString deep = t.path("src");
    QString err;
    while (deep.size() < 4600)
        deep += QStringLiteral("/") + QString(120, u'x');
    ASSERT_EQ(xCreatePath_W(deep, err), 1);
    const QByteArray deepBytes = NativeNameBytes(deep);
    // Files at the bottom are made through the folder handle the path layer opens.
    {
        const int fd = OpenFolder(deep);
        ASSERT_GE(fd, 0);
        const int f = ::openat(fd, "leaf", O_WRONLY | O_CREAT, 0666);
        ASSERT_EQ(::write(f, "bottom", 6), 6);
        ::close(f);
        ::close(fd);
    }
    t.mkdir("tgt");
    xCopyFilesRekursivWide(t.path("src"), t.path("tgt"));
    const QString copied = t.path("tgt") + deep.mid(t.path("src").size());
    FindData data;
    ASSERT_TRUE(FindEntry(copied + QStringLiteral("/leaf"), data));
    EXPECT_EQ(data.Size, 6);
}

} // namespace
