// Log trimming on real logs in the test data folder: which lines go, the
// format the stamps are read in, block boundaries, failures that leave the
// log alone, writers running at the same time; saving a text.
#include "FsTestTree.h"
#include "TestSupport.h"
#include "filesystem/LogTrim.h"
#include "settings/Log.h"
#include "settings/DateTimeFormats.h"

#include <QDir>
#include <atomic>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <thread>

using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace testing_support;

namespace {

// Handed to Cut_Logfile as the current day, so the results do not depend on the clock. Seven days
// before it is 29 March 2024.
const QDate kToday(2024, 4, 5);
// The UTF-16 little-endian byte order mark. The tests expect it in front of a rewritten log even
// when the log had none, so its absence shows that a log was left untouched.
const QByteArray kBom("\xFF\xFE", 2);

// Uses the format in force at the moment of the call, so a test has to choose its format or locale
// first. With the fixture's format, noon on 29 March gives "29/03/2024 12:00:00 - text" and a CR
// LF.
QString stamped(const QDate& day, const QString& text, const QTime& time = QTime(12, 0, 0))
{
    return FormatDate(QDateTime(day, time), TimeFormats().DateTimeDisplayFormat) + QStringLiteral(" - ") + text
        + QStringLiteral("\r\n");
}

// A negative count gives a day in the future: -1 is 6 April 2024.
QString daysAgo(int days, const QString& text) { return stamped(kToday.addDays(-days), text); }

// The program's default locale, set for a test, and its date formats as the
// locale's; both are given back afterwards.
class LocaleAndFormatsKept {
public:
    ~LocaleAndFormatsKept()
    {
        QLocale::setDefault(m_locale);
        TimeFormats() = m_formats;
    }
    // Changes state of the whole program and restores nothing itself; an instance of the class
    // must already be alive to undo it. The default locale is set first because the formats are
    // then taken from it.
    static void use(const char* locale)
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        InitTimeFormat();
    }

private:
    // A default-constructed QLocale is a copy of the default locale at that moment, so this
    // captures the old one without naming it.
    const QLocale m_locale;
    const DateTimeFormats m_formats = TimeFormats();
};

class LogTrim : public ::testing::Test {
protected:
    // Runs after the members are constructed, so m_kept has already saved the formats that are
    // changed here.
    void SetUp() override
    {
        TimeFormats().DateTimeDisplayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
        m_log = t.path("log.txt");
    }

    // Writes no mark unless asked, which lets the tests tell an untouched log from a rewritten one
    // by its first two bytes.
    void writeLog(const QString& text, bool bom = false) { WriteAll(m_log, (bom ? kBom : QByteArray()) + Utf16Le(text)); }
    QByteArray logBytes() const { return t.read("log.txt"); }

    fs_test::Tree t;
    QString m_log;
    LocaleAndFormatsKept m_kept;
};

TEST_F(LogTrim, WhichLinesGo)
{
    struct Case {
        const char* name;
        QString log;
        int days;
        // Null and empty differ here: QString() means untouched, while QStringLiteral("") means
        // that no line is left and only the mark remains.
        QString kept; // empty: the log stays as it was
    };
    const QString fresh = daysAgo(6, QStringLiteral("six"));
    const QString future = daysAgo(-1, QStringLiteral("tomorrow"));
    // With a limit of 7, the line of exactly seven days goes and the one of six stays. Removal
    // stops at the first line that is newer or has no date, so the nine-day line behind it
    // survives. With a limit of 0, today's line goes as well.
    const Case cases[] = {
        {"old lines up to the first newer one",
         daysAgo(10, QStringLiteral("ten")) + daysAgo(8, QStringLiteral("eight")) + daysAgo(7, QStringLiteral("seven")) + fresh
             + daysAgo(9, QStringLiteral("older again")),
         7, fresh + daysAgo(9, QStringLiteral("older again"))},
        {"a heading first keeps everything", QStringLiteral("Heading\r\n") + daysAgo(30, QStringLiteral("old")), 7, QString()},
        {"a line without separator is not dated", daysAgo(30, QStringLiteral("old")).replace(QStringLiteral(" - "), QStringLiteral(" : ")), 7, QString()},
        {"nothing old", fresh, 7, QString()},
        {"zero days: everything up to the future", daysAgo(0, QStringLiteral("today")) + future + daysAgo(3, QStringLiteral("x")), 0,
         future + daysAgo(3, QStringLiteral("x"))},
        {"only old lines", daysAgo(30, QStringLiteral("a")) + daysAgo(20, QStringLiteral("b")), 7, QStringLiteral("")},
        {"an unfinished last line stays", daysAgo(30, QStringLiteral("a")) + QStringLiteral("05/04/2024 12:00:00 - half"), 7,
         QStringLiteral("05/04/2024 12:00:00 - half")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLog(c.log);
        // An empty result means no error, and covers the cases where nothing had to be removed.
        EXPECT_EQ(Cut_Logfile(m_log, c.days, kToday), QString());
        if (c.kept.isNull())
            EXPECT_EQ(logBytes(), Utf16Le(c.log));
        else
            EXPECT_EQ(logBytes(), kBom + Utf16Le(c.kept));
        EXPECT_FALSE(t.exists("log.txt.tmp"));
    }
}

TEST_F(LogTrim, StampsAreReadInTheLogsFormat)
{
    // 03/04/2024 is 3 April in day-first logs (2 days before today, kept)
    // and 4 March in month-first ones (32 days, removed).
    const QString kept = QStringLiteral("kept\r\n");
    for (const char* format : {"dd/mm/yyyy hh:nn:ss", "mm/dd/yyyy hh:nn:ss"}) {
        TimeFormats().DateTimeDisplayFormat = QString::fromLatin1(format);
        writeLog(QStringLiteral("03/04/2024 10:00:00 - ambiguous\r\n") + kept);
        EXPECT_EQ(Cut_Logfile(m_log, 7, kToday), QString());
        const bool dayFirst = format[0] == 'd';
        // Only asks whether the bytes are unchanged: they must be for the day-first format and
        // must not be for the month-first one.
        EXPECT_EQ(logBytes() == Utf16Le(QStringLiteral("03/04/2024 10:00:00 - ambiguous\r\n") + kept), dayFirst) << format;
    }
    // A stamp that names no real day in either order is not a date.
    writeLog(QStringLiteral("13/13/2024 10:00:00 - x\r\n"));
    EXPECT_EQ(Cut_Logfile(m_log, 7, kToday), QString());
    // An undated first line stops the trimming, so the log keeps its bytes and gains no mark.
    EXPECT_EQ(logBytes(), Utf16Le(QStringLiteral("13/13/2024 10:00:00 - x\r\n")));
}

// A log kept across a change of locale: its lines were written month first
// with the afternoon marker, the program now writes German stamps. The
// unambiguous stamps show the log's order, so 4/3 is 3 April, not 4 March.
TEST_F(LogTrim, ALogWrittenUnderAnotherLocaleStillTrims)
{
    // Has to come before the stamped() calls, which would otherwise write the fixture's day-first
    // format.
    LocaleAndFormatsKept::use("en_US");
    // The 20 and the 28 can only be days, which settles the month-first order for the whole log.
    const QString old = stamped(QDate(2024, 3, 20), QStringLiteral("old"), QTime(15, 0))
        + stamped(QDate(2024, 3, 28), QStringLiteral("old too"));
    // Written as 4/3/2024, the first line is two days old. Read day first it would be 4 March, 32
    // days old, and would be removed wrongly. The 1 March line stays because it follows a newer
    // one.
    const QString kept = stamped(QDate(2024, 4, 3), QStringLiteral("fresh")) + stamped(QDate(2024, 3, 1), QStringLiteral("older again"));
    // Stops the test early if the locale's data yields another form, since the rest relies on
    // month-first stamps with an afternoon marker.
    ASSERT_TRUE(old.startsWith(QStringLiteral("3/20/2024 3:00:00 PM - old"))) << old.toStdString();
    writeLog(old + kept);
    LocaleAndFormatsKept::use("de_DE");
    EXPECT_EQ(Cut_Logfile(m_log, 7, kToday), QString());
    EXPECT_EQ(logBytes(), kBom + Utf16Le(kept));
}

// A stamp written under any locale reads back as its day under any other;
// older logs' stamps (the C locale's month name, a two-digit year) too.
TEST(ReadLogStamp, StampsOfEveryLocaleReadUnderEveryOther)
{
    // This test has no fixture, so it needs its own guard before the locale is changed.
    LocaleAndFormatsKept kept;
    const char* const locales[] = {"C",     "en_US", "de_DE", "en_GB", "ja_JP", "hu_HU", "hr_HR",
                                   "bg_BG", "es_ES", "ko_KR", "fi_FI", "nl_NL", "en_CA", "ar_EG"};
    // The 19 cannot be a month, so the day can be told from the 12 in either order. The hour is
    // past noon, so locales with a 12-hour clock must write their marker.
    const QDateTime moment(QDate(2026, 12, 19), QTime(21, 37, 52));
    QStringList stamps = {QStringLiteral("19 Dec 2026 21:37:52")};
    for (const char* locale : locales) {
        LocaleAndFormatsKept::use(locale);
        stamps << FormatDate(moment, TimeFormats().DateTimeDisplayFormat);
    }
    // Near misses: days that do not exist, times out of range, a date without a time, a time
    // without a date, four number groups, an unknown month name and a version number followed by a
    // time.
    const QStringList notStamps = {
        QStringLiteral("13/13/2026 10:00:00"),  QStringLiteral("31.02.2026 10:00:00"), QStringLiteral("19/12/2026"),
        QStringLiteral("19/12/2026 25:00:00"),  QStringLiteral("19/12/2026 10:61"),    QStringLiteral("12:37:52"),
        QStringLiteral("19 Foo 2026 10:00:00"), QStringLiteral("2026/12/19/20 10:00"), QStringLiteral("1.2.3 Beta 10:00"),
    };
    for (const char* locale : locales) {
        SCOPED_TRACE(locale);
        LocaleAndFormatsKept::use(locale);
        // Fifteen stamps, the fixed one and one from each of the 14 locales, are read under each
        // of the 14, which makes 210 readings.
        for (const QString& stamp : stamps) {
            QDate day;
            EXPECT_TRUE(ReadLogStampDay(stamp, &day)) << stamp.toStdString();
            // Compared as ISO text, so a failure prints the day that was read.
            EXPECT_EQ(day.toString(Qt::ISODate), moment.date().toString(Qt::ISODate)) << stamp.toStdString();
        }
        for (const QString& text : notStamps) {
            QDate day;
            EXPECT_FALSE(ReadLogStampDay(text, &day)) << text.toStdString();
        }
    }
    // Two digits of a year are a year of this century, also where the
    // format asks for four: older German logs wrote "19.12.26".
    for (const char* locale : {"C", "de_DE"}) {
        LocaleAndFormatsKept::use(locale);
        QDate day;
        // The groups could also be taken as year, month and day, giving 26 December 2019. The
        // expected reading takes the last group as the year 2026.
        EXPECT_TRUE(ReadLogStampDay(QStringLiteral("19.12.26 21:37:52"), &day)) << locale;
        EXPECT_EQ(day.toString(Qt::ISODate), QStringLiteral("2026-12-19")) << locale;
    }
}

TEST_F(LogTrim, LineAcrossTheBlockBoundaryAndExistingMark)
{
    // Old lines of 200 characters; one of them spans byte 8,192.
    QString log;
    // A line has 19 characters of stamp, 3 of separator, 170 of text and 2 of line end: 194
    // characters or 388 bytes. After the mark, 21 lines end at byte 8,150, so the 22nd crosses
    // byte 8,192. The changing letter makes neighbouring lines differ.
    for (int i = 0; i < 30; ++i) {
        QString line = daysAgo(20, QString(170, QChar(u'a' + i % 26)));
        log += line;
    }
    // Guards the setup: were the old part shorter, the boundary would not fall inside it and the
    // test would prove nothing.
    ASSERT_GT(Utf16Le(log).size(), 8192 + 400);
    const QString keptPart = daysAgo(1, QStringLiteral("fresh")) + daysAgo(40, QStringLiteral("after"));
    writeLog(log + keptPart, true);
    EXPECT_EQ(Cut_Logfile(m_log, 7, kToday), QString());
    // The log already began with a mark, and the result must have exactly one, not a second in
    // front of the kept lines.
    EXPECT_EQ(logBytes(), kBom + Utf16Le(keptPart));
}

TEST_F(LogTrim, MissingLogAndLeftovers)
{
    // A log that does not exist is no error, and trimming must not create it.
    EXPECT_EQ(Cut_Logfile(m_log, 7, kToday), QString());
    EXPECT_FALSE(t.exists("log.txt"));
    EXPECT_FALSE(t.exists("log.txt.tmp"));

    // Files left under either temporary name must not block the trimming, and must be gone
    // afterwards.
    t.file("log.txt.tmp", "left over");
    t.file("log.txt.tmp2", "left over");
    writeLog(daysAgo(10, QStringLiteral("old")) + daysAgo(1, QStringLiteral("new")));
    // Set after the log is written, since the file must exist. Trimming rewrites the log, and the
    // permissions checked below have to survive that.
    t.chmod("log.txt", 0640);
    EXPECT_EQ(Cut_Logfile(m_log, 7, kToday), QString());
    EXPECT_EQ(logBytes(), kBom + Utf16Le(daysAgo(1, QStringLiteral("new"))));
    EXPECT_FALSE(t.exists("log.txt.tmp"));
    EXPECT_FALSE(t.exists("log.txt.tmp2"));
    struct stat st {};
    ASSERT_EQ(::stat(t.bytes("log.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(LogTrim, FailuresLeaveTheLog)
{
    const QString log = daysAgo(10, QStringLiteral("old")) + daysAgo(1, QStringLiteral("new"));
    writeLog(log);
    // The temporary name is taken by a folder that cannot be removed.
    t.mkdir("log.txt.tmp");
    // The content keeps the folder from being removed by a plain rmdir.
    t.file("log.txt.tmp/inside");
    const QString created = Cut_Logfile(m_log, 7, kToday);
    EXPECT_THAT(created.toStdString(), HasSubstr("konnte nicht erstellt werden"));
    // The message must name the temporary file, which could not be created, and not just the log.
    EXPECT_THAT(created.toStdString(), HasSubstr((m_log + QStringLiteral(".tmp")).toStdString()));
    EXPECT_EQ(logBytes(), Utf16Le(log));

    // Another process keeps the log exclusively.
    const int holder = ::open(t.bytes("log.txt").constData(), O_RDONLY);
    // A flock lock belongs to the open file description, so this second opening conflicts with the
    // trimming even within one process.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // The blocking folder is still in place, yet the error expected is the one about opening, so
    // the log must be opened and locked before the temporary file is made. The call must also
    // return while the lock is held instead of waiting for its release.
    const QString opened = Cut_Logfile(m_log, 7, kToday);
    ::close(holder);
    EXPECT_THAT(opened.toStdString(), HasSubstr("konnte nicht geöffnet werden"));
    EXPECT_EQ(logBytes(), Utf16Le(log));
}

TEST_F(LogTrim, NoLineOfAWriterIsLost)
{
    // A writer appends numbered lines while the log is trimmed again and
    // again; every line it was told it wrote must be in the log afterwards.
    QString old;
    // Several thousand old lines make the trimming work through many blocks while the writer is
    // appending.
    for (int i = 0; i < 3000; ++i)
        old += daysAgo(30, QStringLiteral("old line %1").arg(i));
    for (int round = 0; round < 5; ++round) {
        writeLog(old);
        std::atomic<bool> stop{false};
        QList<int> written;
        std::thread writer([&] {
            // Goes on until told to stop, but for at least 50 lines, so there is something to
            // check even if the trimming ends before the thread gets going.
            for (int n = 0; !stop || n < 50; ++n) {
                const QString line = daysAgo(0, QStringLiteral("line %1").arg(n));
                const QByteArray bytes = Utf16Le(line);
                // Only lines reported as done are recorded. An append that reports anything else
                // may be missing from the log without failing the test.
                if (AppendBytesToLog(m_log, bytes.constData(), bytes.size()) == LogAppendStep::Done)
                    written << n;
            }
        });
        EXPECT_EQ(Cut_Logfile(m_log, 7, kToday), QString());
        stop = true;
        // The list of written lines has no lock of its own; it may be read only after the writer
        // has been joined.
        writer.join();
        const QString text = FromUtf16Le(logBytes());
        EXPECT_FALSE(text.contains(QStringLiteral("old line")));
        for (int n : written)
            ASSERT_TRUE(text.contains(QStringLiteral(" - line %1\r\n").arg(n))) << "line " << n << " round " << round;
    }
}

TEST(ParseDateTime, Formats)
{
    // Taken from the default locale, so the month-name case does not assume English.
    const QString jan = QLocale().monthName(1, QLocale::ShortFormat);
    struct Case {
        QString text;
        QString format;
        QDateTime expected; // invalid: no match
    };
    // In "hh:mm:ss" the letters mm mean minutes, though they mean the month in "yyyy-mm-dd". 12:09
    // am is nine minutes past midnight, a two-digit 24 is 2024, and a missing time gives midnight.
    // The text must match the format completely: missing seconds or a trailing " x" fail.
    const Case cases[] = {
        {QStringLiteral("13/01/2024 08:09:10"), QStringLiteral("dd/mm/yyyy hh:nn:ss"), QDateTime(QDate(2024, 1, 13), QTime(8, 9, 10))},
        {QStringLiteral("1/2/24 8:09 PM"), QStringLiteral("d/m/yy h:nn AM/PM"), QDateTime(QDate(2024, 2, 1), QTime(20, 9))},
        {QStringLiteral("1/2/24 12:09 am"), QStringLiteral("d/m/yy h:nn am/pm"), QDateTime(QDate(2024, 2, 1), QTime(0, 9))},
        {QStringLiteral("2024-01-13 08:09:10"), QStringLiteral("yyyy-mm-dd hh:mm:ss"), QDateTime(QDate(2024, 1, 13), QTime(8, 9, 10))},
        {QStringLiteral("13.01.1999"), QStringLiteral("dd.mm.yyyy"), QDateTime(QDate(1999, 1, 13), QTime(0, 0))},
        {QStringLiteral("13 ") + jan + QStringLiteral(" 2024"), QStringLiteral("dd mmm yyyy"), QDateTime(QDate(2024, 1, 13), QTime(0, 0))},
        {QStringLiteral("at 13/01/2024"), QStringLiteral("\"at \"dd/mm/yyyy"), QDateTime(QDate(2024, 1, 13), QTime(0, 0))},
        {QStringLiteral("13/01/2024 08:09"), QStringLiteral("dd/mm/yyyy hh:nn:ss"), QDateTime()},
        {QStringLiteral("31/02/2024 00:00:00"), QStringLiteral("dd/mm/yyyy hh:nn:ss"), QDateTime()},
        {QStringLiteral("13/01/2024 25:00:00"), QStringLiteral("dd/mm/yyyy hh:nn:ss"), QDateTime()},
        {QStringLiteral("13/01/2024 08:09:10 x"), QStringLiteral("dd/mm/yyyy hh:nn:ss"), QDateTime()},
        {QStringLiteral("13-01-2024"), QStringLiteral("dd/mm/yyyy"), QDateTime()},
        {QStringLiteral("08:09:10"), QStringLiteral("hh:nn:ss"), QDateTime()}, // no day at all
    };
    for (const Case& c : cases) {
        QDateTime moment;
        const bool ok = ParseDateTimeByFormat(c.text, c.format, &moment);
        EXPECT_EQ(ok, c.expected.isValid()) << c.text.toStdString();
        // The moment is compared only after a successful match; on failure its content is left
        // unchecked.
        if (ok) {
            EXPECT_EQ(moment, c.expected) << c.text.toStdString();
        }
    }
}

TEST(SaveText, BytesAsAsked)
{
    fs_test::Tree t;
    EXPECT_EQ(xSaveTextToFile(t.path("u.txt"), QStringLiteral("abc"), false), QString());
    // The length is given because the text holds zero bytes, at the first of which a plain C
    // string would end. No byte order mark is written here, unlike in a trimmed log.
    EXPECT_EQ(t.read("u.txt"), QByteArray("a\0b\0c\0", 6));
    EXPECT_EQ(xSaveTextToFile(t.path("u.txt"), QStringLiteral("äb"), true), QString());
    // With the flag set, "ä" is the single byte E4. The literal is split because "b" is a
    // hexadecimal digit and would otherwise join the escape.
    EXPECT_EQ(t.read("u.txt"), QByteArray("\xE4" "b"));
    // A failure is reported through the returned text, which starts with "#"; the missing folder
    // is not created for the caller.
    EXPECT_THAT(xSaveTextToFile(t.path("missing/u.txt"), QStringLiteral("abc"), false).toStdString(), StartsWith("#"));
}

} // namespace
