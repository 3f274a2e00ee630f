#include "filesystem/LogTrim.h"
#include "filesystem/NativeFile.h"
#include "settings/StoredFileText.h"
#include "core/ErrorHandler.h"
#include "core/LongPath.h"
#include "filesystem/SystemError.h"
#include "platform/DeepPath.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"
#include "settings/TextEncoding.h"

#include <QLocale>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("z_Filesystem");
constexpr qsizetype kBlockSize = 8192;


// ---- reading a time stamp ---------------------------------------------------

// The year of a two-digit year: 1930 to 2029.
int fullYear(int yy) { return yy < 30 ? 2000 + yy : 1900 + yy; }

class DateParser {
public:
    DateParser(const QString& text, const QLocale& locale) : m_text(text), m_locale(locale) {}

    // The moment in a format whose named form is already expanded.
    bool parse(const QString& format, QDate* date, QTime* time)
    {
        m_twelveHour = format.contains(QLatin1String("AMPM"), Qt::CaseInsensitive)
            || format.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive)
            || format.contains(QLatin1String("A/P"), Qt::CaseInsensitive);
        if (!run(format, 0) || m_pos != m_text.size() || m_year < 0 || m_month < 0 || m_day < 0)
            return false;
        int hour = m_hour;
        if (m_twelveHour && m_pm >= 0) {
            if (hour < 1 || hour > 12)
                return false;
            hour = hour % 12 + (m_pm ? 12 : 0);
        }
        *date = QDate(m_year, m_month, m_day);
        *time = QTime(hour, m_minute, m_second);
        return date->isValid() && time->isValid();
    }

private:
    bool number(int maxDigits, int* out)
    {
        int value = 0;
        int digits = 0;
        while (digits < maxDigits && m_pos < m_text.size() && m_text[m_pos].isDigit() && m_text[m_pos].unicode() < 128) {
            value = value * 10 + (m_text[m_pos].unicode() - '0');
            ++m_pos;
            ++digits;
        }
        if (digits == 0)
            return false;
        if (out)
            *out = value;
        return true;
    }

    bool literal(const QString& expected, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        if (QStringView(m_text).mid(m_pos).startsWith(expected, cs)) {
            m_pos += expected.size();
            return true;
        }
        return false;
    }

    // The longest of the words found at the position; its index (0-based).
    bool word(const QStringList& words, int* index)
    {
        int best = -1;
        for (int i = 0; i < words.size(); ++i)
            if (!words[i].isEmpty() && QStringView(m_text).mid(m_pos).startsWith(words[i], Qt::CaseInsensitive)
                && (best < 0 || words[i].size() > words[best].size()))
                best = i;
        if (best < 0)
            return false;
        m_pos += words[best].size();
        if (index)
            *index = best;
        return true;
    }

    QStringList dayNames(QLocale::FormatType type) const
    {
        QStringList names;
        for (int d = 1; d <= 7; ++d)
            names << m_locale.dayName(d, type);
        return names;
    }

    QStringList monthNames(QLocale::FormatType type) const
    {
        QStringList names;
        for (int m = 1; m <= 12; ++m)
            names << m_locale.monthName(m, type);
        return names;
    }

    // Walks the format as the date formatter writes it.
    bool run(const QString& formatIn, int depth)
    {
        if (depth > 3)
            return false;
        const QString format = depth > 0 ? ExpandNamedDateFormat(formatIn, m_locale) : formatIn;
        bool lastWasHour = false;
        for (int i = 0; i < format.size();) {
            const QChar c = format[i];
            const QChar lc = c.toLower();
            auto startsWith = [&](const char* token) {
                return QStringView(format).mid(i).startsWith(QLatin1String(token), Qt::CaseInsensitive);
            };
            if (c == u'"') {
                qsizetype end = format.indexOf(u'"', i + 1);
                if (end < 0)
                    end = format.size();
                if (!literal(format.mid(i + 1, end - i - 1)))
                    return false;
                i = int(end) + 1;
                continue;
            }
            if (c == u'\\') {
                if (i + 1 < format.size() && !literal(QString(format[i + 1])))
                    return false;
                i += 2;
                continue;
            }
            const bool marker = lc == u'a'; // every AM/PM form begins with "a"
            if (marker && startsWith("AMPM")) {
                int which = 0;
                if (!word({m_locale.amText(), m_locale.pmText()}, &which))
                    return false;
                m_pm = which;
                i += 4;
                continue;
            }
            if (marker && (startsWith("AM/PM") || startsWith("A/P"))) {
                const bool full = startsWith("AM/PM");
                int which = 0;
                if (!word(full ? QStringList{QStringLiteral("AM"), QStringLiteral("PM")}
                               : QStringList{QStringLiteral("A"), QStringLiteral("P")},
                          &which))
                    return false;
                m_pm = which;
                i += full ? 5 : 3;
                continue;
            }
            int runLength = 1;
            while (i + runLength < format.size() && format[i + runLength].toLower() == lc)
                ++runLength;
            bool ok = true;
            switch (lc.unicode()) {
            case 'd':
                runLength = qMin(runLength, 6);
                if (runLength <= 2)
                    ok = number(2, &m_day);
                else if (runLength <= 4)
                    ok = word(dayNames(runLength == 3 ? QLocale::ShortFormat : QLocale::LongFormat), nullptr);
                else
                    ok = run(runLength == 5 ? LocaleShortDateFormat(m_locale) : LocaleLongDateFormat(m_locale), depth + 1);
                lastWasHour = false;
                break;
            case 'w':
                runLength = runLength >= 2 ? 2 : 1;
                ok = number(runLength, nullptr);
                lastWasHour = false;
                break;
            case 'm':
                if (lastWasHour && runLength <= 2) {
                    ok = number(2, &m_minute);
                } else {
                    runLength = qMin(runLength, 4);
                    if (runLength <= 2) {
                        ok = number(2, &m_month);
                    } else {
                        int index = 0;
                        ok = word(monthNames(runLength == 3 ? QLocale::ShortFormat : QLocale::LongFormat), &index);
                        m_month = index + 1;
                    }
                }
                lastWasHour = false;
                break;
            case 'q':
                runLength = 1;
                ok = number(1, nullptr);
                lastWasHour = false;
                break;
            case 'y':
                if (runLength >= 4) {
                    // Written with four digits always: "26" is no year 26.
                    runLength = 4;
                    const qsizetype start = m_pos;
                    ok = number(4, &m_year) && m_pos - start == 4;
                } else if (runLength >= 2) {
                    runLength = 2;
                    int yy = 0;
                    ok = number(2, &yy);
                    m_year = fullYear(yy);
                } else {
                    ok = number(3, nullptr); // the day of the year
                }
                lastWasHour = false;
                break;
            case 'h':
                runLength = qMin(runLength, 2);
                ok = number(2, &m_hour);
                lastWasHour = true;
                break;
            case 'n':
                runLength = qMin(runLength, 2);
                ok = number(2, &m_minute);
                lastWasHour = false;
                break;
            case 's':
                runLength = qMin(runLength, 2);
                ok = number(2, &m_second);
                lastWasHour = false;
                break;
            default:
                runLength = 1;
                ok = literal(QString(c));
                break;
            }
            if (!ok)
                return false;
            i += runLength;
        }
        return true;
    }

    const QString& m_text;
    const QLocale& m_locale;
    qsizetype m_pos = 0;
    int m_year = -1, m_month = -1, m_day = -1, m_hour = 0, m_minute = 0, m_second = 0;
    int m_pm = -1;
    bool m_twelveHour = false;
};

// The index (1-12) of a month name of the locale or of the C locale, short or
// long, with or without its closing dot; 0 for none.
int monthOfName(const QString& word, const QLocale& locale)
{
    auto bare = [](QString name) {
        if (name.endsWith(u'.'))
            name.chop(1);
        return name;
    };
    const QString wanted = bare(word);
    for (const QLocale& l : {locale, QLocale::c()})
        for (int m = 1; m <= 12; ++m)
            for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat})
                if (wanted.compare(bare(l.monthName(m, type)), Qt::CaseInsensitive) == 0)
                    return m;
    return 0;
}

// A time of day as the time formats of the locales write it: hours, minutes
// and perhaps seconds, separated by ":", "." or a unit word ("12 h 37 min"),
// with a morning or afternoon word before or after.
bool isTimeOfDay(const QString& text)
{
    static const QRegularExpression time(
        QStringLiteral("^(?:[\\p{L}.]+(?:\\s[\\p{L}.]+)*\\s*)?"
                       "([0-9]{1,2})(?:[:.]|\\s*\\p{L}+\\s*)([0-9]{1,2})(?:(?:[:.]|\\s*\\p{L}+\\s*)([0-9]{1,2}))?"
                       "(?:\\s*[\\p{L}.]+(?:\\s[\\p{L}.]+)*)?$"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = time.match(text);
    if (!m.hasMatch())
        return false;
    return m.captured(1).toInt() <= 23 && m.captured(2).toInt() <= 59
        && m.captured(3).toInt() <= 59;
}

// The day of a time stamp in a form the program writes under any locale:
// day, month and year as numbers in any locale's order and with its
// separators (a closing mark such as Hungarian "yyyy. MM. dd." included),
// then a time. Older logs may have a two-digit year or a month name of the
// C locale ("19 Dec 2026"). A four-digit year first is year, month, day;
// otherwise day and month follow the order an earlier stamp of the same log
// showed (one whose other order names no real day; such a stamp sets it),
// else the locale's order, or the other one where that names no real day.
bool readForeignStamp(const QString& stamp, const QLocale& locale, QDate* day, std::optional<bool>& dayFirstSeen)
{
    static const QRegularExpression date(
        QStringLiteral("^([0-9]{1,4})([^0-9\\p{L}]{1,3})([0-9]{1,2}|\\p{L}+\\.?)([^0-9\\p{L}]{1,3})([0-9]{1,4})"
                       "[^0-9\\p{L}\\s]?\\s+(.+)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = date.match(stamp);
    if (!m.hasMatch() || !isTimeOfDay(m.captured(6)))
        return false;
    const QString first = m.captured(1);
    const QString middle = m.captured(3);
    const QString last = m.captured(5);
    const QString pattern = NumericShortDatePattern(locale);
    const bool dayFirst = pattern.indexOf(u'd') < pattern.indexOf(u'M');
    const bool named = !middle[0].isDigit();
    const int namedMonth = named ? monthOfName(middle, locale) : 0;
    if (named && namedMonth == 0)
        return false;
    const int one = first.toInt();
    const int two = named ? namedMonth : middle.toInt();
    const bool yearFirst = first.size() == 4
        || (!named && first.size() == 2 && last.size() <= 2 && pattern.indexOf(u'y') < pattern.indexOf(u'd'));
    if (yearFirst) {
        if (last.size() > 2)
            return false;
        *day = QDate(first.size() == 4 ? one : fullYear(one), two, last.toInt());
    } else {
        if (first.size() > 2 || (last.size() != 2 && last.size() != 4))
            return false;
        const int year = last.size() == 4 ? last.toInt() : fullYear(last.toInt());
        const QDate dayMonth(year, two, one);
        const QDate monthDay(year, one, two);
        if (!named && dayMonth.isValid() != monthDay.isValid())
            dayFirstSeen = dayMonth.isValid();
        if (named)
            *day = dayMonth;
        else if (dayFirstSeen.value_or(dayFirst))
            *day = dayMonth.isValid() ? dayMonth : monthDay;
        else
            *day = monthDay.isValid() ? monthDay : dayMonth;
    }
    return day->isValid();
}

// Reads the day of the time stamps of one log: in the format the logs are
// written with now, else in any form the program writes under another locale.
class StampReader {
public:
    StampReader(const QString& format, const QLocale& locale)
        : m_locale(locale), m_format(ExpandNamedDateFormat(format, locale))
    {}

    bool day(const QString& stamp, QDate* day)
    {
        DateParser parser(stamp, m_locale);
        QTime time;
        return parser.parse(m_format, day, &time) || readForeignStamp(stamp, m_locale, day, m_dayFirstSeen);
    }

private:
    const QLocale m_locale;
    const QString m_format;
    std::optional<bool> m_dayFirstSeen; // the order of day and month the log's other stamps showed
};

// ---- trimming -------------------------------------------------------------

// Reads exactly `size` bytes at the offset; false on a failure or a short read.
bool readAt(int fd, char* buffer, qsizetype size, qint64 offset)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, buffer + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO; // the file ended early
            return false;
        }
        done += n;
    }
    return true;
}

// The byte offset of the next CR LF (UTF-16LE) at an even offset from `from`.
qsizetype findLineEnd(const QByteArray& bytes, qsizetype from)
{
    static const char kCrLf[] = {'\r', 0, '\n', 0};
    for (qsizetype at = from; at + 4 <= bytes.size(); at += 2) {
        at = bytes.indexOf(QByteArrayView(kCrLf, 4), at);
        if (at < 0)
            return -1;
        if ((at - from) % 2 == 0)
            return at;
        // An odd offset is the middle of two characters; look further on.
    }
    return -1;
}

class LogTrimmer {
public:
    LogTrimmer(const QString& path, int days, const QDate& today)
        : m_path(path), m_days(days), m_today(today), m_stamps(TimeFormats().DateTimeDisplayFormat, QLocale())
    {}
    // Trims by the caller's choice of the first line to keep, writing no
    // byte-order mark.
    LogTrimmer(const QString& path, const std::function<qsizetype(const QStringList&)>& keepFrom)
        : m_path(path), m_days(0), m_stamps(TimeFormats().DateTimeDisplayFormat, QLocale()), m_keepFrom(keepFrom),
          m_writeBom(false)
    {}

    ~LogTrimmer()
    {
        if (m_tmp >= 0) {
            ::close(m_tmp);
            removeTemporary();
        }
        if (m_log >= 0)
            ::close(m_log); // releases the lock
    }

    QString run()
    {
        PathAt at(MakeLongPath(m_path));
        m_log = at.IsValid() ? ::openat(at.Dir(), at.Name(), O_RDONLY | O_CLOEXEC) : -1;
        if (m_log < 0) {
            const int err = at.IsValid() ? errno : at.Error();
            if (err == ENOENT)
                return QString();
            return openFailed(err);
        }
        if (!lockExclusively())
            return openFailed(errno);
        struct stat st {};
        if (::fstat(m_log, &st) != 0)
            return readFailed(errno);
        m_size = st.st_size;
        m_mode = st.st_mode & 07777;

        qint64 cut = 0;
        bool bom = false;
        if (!(m_keepFrom ? measureLines(&cut, &bom) : scan(&cut, &bom)))
            return readFailed(errno);
        if (cut == 0)
            return QString();
        if (bom)
            cut += 2;
        return writeTrimmed(at, cut);
    }

private:
    bool lockExclusively()
    {
        // Writers hold their shared lock for one write only; wait out those
        // in flight, but not a process that keeps the log.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (::flock(m_log, LOCK_EX | LOCK_NB) == 0)
                return true;
            if (errno != EWOULDBLOCK && errno != EINTR)
                return false;
            QThread::msleep(20);
        }
        errno = EWOULDBLOCK;
        return false;
    }

    bool isOld(const QString& line)
    {
        if (line.isEmpty() || !line[0].isDigit())
            return false;
        const qsizetype dash = line.indexOf(QLatin1String(" - "));
        if (dash < 0)
            return false;
        QDate date;
        if (!m_stamps.day(line.left(dash), &date))
            return false;
        return date.daysTo(m_today) >= m_days;
    }

    // Measures the old lines at the start. False when a read fails.
    bool scan(qint64* cut, bool* bom)
    {
        QByteArray pending;
        QByteArray block(kBlockSize, '\0');
        qint64 offset = 0;
        bool first = true;
        while (offset < m_size) {
            const qsizetype n = qsizetype(qMin<qint64>(kBlockSize, m_size - offset));
            if (!readAt(m_log, block.data(), n, offset))
                return false;
            offset += n;
            qsizetype begin = 0;
            if (first) {
                first = false;
                if (n >= 2 && uchar(block[0]) == 0xFF && uchar(block[1]) == 0xFE) {
                    *bom = true;
                    begin = 2;
                }
            }
            pending.append(block.constData() + begin, n - begin);
            qsizetype lineStart = 0;
            bool completed = false;
            for (;;) {
                const qsizetype end = findLineEnd(pending, lineStart);
                if (end < 0)
                    break;
                completed = true;
                const QString line = QString::fromUtf16(reinterpret_cast<const char16_t*>(pending.constData() + lineStart),
                                                        (end - lineStart) / 2);
                if (!isOld(line))
                    return true; // this line and everything after it stays
                *cut += end + 4 - lineStart;
                lineStart = end + 4;
            }
            // A line longer than a whole block stays, with all after it.
            if (!completed)
                return true;
            pending.remove(0, lineStart);
        }
        // Every complete line was old; an unfinished last line stays.
        return true;
    }

    // Reads the whole log and asks which complete line is the first to
    // stay; an unfinished last line always stays. False when a read fails.
    bool measureLines(qint64* cut, bool* bom)
    {
        QByteArray bytes(qsizetype(m_size), '\0');
        if (m_size > 0 && !readAt(m_log, bytes.data(), bytes.size(), 0))
            return false;
        qsizetype begin = 0;
        if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
            *bom = true;
            begin = 2;
        }
        QStringList lines;
        QList<qsizetype> ends; // offset after each line's CR LF
        for (qsizetype from = begin;;) {
            const qsizetype end = findLineEnd(bytes, from);
            if (end < 0)
                break;
            lines << QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + from), (end - from) / 2);
            ends << end + 4;
            from = end + 4;
        }
        const qsizetype keep = qBound<qsizetype>(0, m_keepFrom(lines), lines.size());
        m_dropped = keep;
        *cut = keep == 0 ? 0 : ends.at(keep - 1) - begin;
        return true;
    }

public:
    qsizetype dropped() const { return m_dropped; }

private:
    QString temporaryPath() const { return m_path + QStringLiteral(".tmp"); }

    void removeTemporary()
    {
        PathAt tmp(MakeLongPath(temporaryPath()));
        if (tmp.IsValid())
            ::unlinkat(tmp.Dir(), tmp.Name(), 0);
    }

    QString writeTrimmed(const PathAt& log, qint64 cut)
    {
        // Left-overs of a trim that was cut off.
        removeTemporary();
        {
            PathAt old(MakeLongPath(temporaryPath() + u'2'));
            if (old.IsValid())
                ::unlinkat(old.Dir(), old.Name(), 0);
        }
        PathAt tmp(MakeLongPath(temporaryPath()));
        m_tmp = tmp.IsValid() ? ::openat(tmp.Dir(), tmp.Name(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
        if (m_tmp < 0)
            return TL(5085, QStringLiteral("Die Datei '%1' konnte nicht erstellt werden. (%2)"), temporaryPath(),
                      ErrnoText(tmp.IsValid() ? errno : tmp.Error()));
        static const char kBom[] = {char(0xFF), char(0xFE)};
        if (m_writeBom && !WriteFully(m_tmp, kBom, 2))
            return writeFailed(temporaryPath(), errno);
        QByteArray block(kBlockSize, '\0');
        qint64 offset = cut;
        for (;;) {
            // Bytes that reached the log after it was measured are kept too.
            struct stat st {};
            if (::fstat(m_log, &st) != 0)
                return readFailed(errno);
            if (st.st_size < m_size)
                return readFailed(EIO); // shortened under the lock: leave it alone
            m_size = st.st_size;
            if (offset >= m_size)
                break;
            while (offset < m_size) {
                const qsizetype n = qsizetype(qMin<qint64>(kBlockSize, m_size - offset));
                if (!readAt(m_log, block.data(), n, offset))
                    return readFailed(errno);
                if (!WriteFully(m_tmp, block.constData(), n))
                    return writeFailed(temporaryPath(), errno);
                offset += n;
            }
        }
        if (::fchmod(m_tmp, m_mode) != 0 || ::fsync(m_tmp) != 0)
            return writeFailed(temporaryPath(), errno);
        const int closed = ::close(m_tmp);
        m_tmp = -1;
        if (closed != 0) {
            const int err = errno;
            removeTemporary();
            return writeFailed(temporaryPath(), err);
        }
        // The log must still be the file that was read: one moved away (to
        // the archive, say) meanwhile is not brought back.
        struct stat now {};
        struct stat read {};
        if (::fstatat(log.Dir(), log.Name(), &now, 0) != 0 || ::fstat(m_log, &read) != 0
            || now.st_dev != read.st_dev || now.st_ino != read.st_ino) {
            removeTemporary();
            return TL(3770, QStringLiteral("Beim Zugriff auf die Datei '%1' trat ein Fehler auf: %2 (%3)"), m_path,
                      ErrnoText(ESTALE), QStringLiteral("Cut_Logfile"));
        }
        if (::renameat(tmp.Dir(), tmp.Name(), log.Dir(), log.Name()) != 0) {
            const int err = errno;
            removeTemporary();
            return writeFailed(m_path, err);
        }
        return QString();
    }

    QString openFailed(int err) const
    {
        return TL(2746, QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden: %2"), m_path, ErrnoText(err));
    }

    QString readFailed(int err) const
    {
        return TL(2884, QStringLiteral("Beim Lesen von Datei '%1' ist ein Fehler aufgetreten: %2"), m_path, ErrnoText(err));
    }

    static QString writeFailed(const QString& path, int err)
    {
        return TL(5086, QStringLiteral("Beim Schreibzugriff auf die Datei '%1' trat ein Fehler auf: %2"), path,
                  ErrnoText(err));
    }

    const QString m_path;
    const int m_days;
    const QDate m_today;
    StampReader m_stamps;
    int m_log = -1;
    int m_tmp = -1;
    qint64 m_size = 0;
    mode_t m_mode = 0644;
    std::function<qsizetype(const QStringList&)> m_keepFrom;
    bool m_writeBom = true;
    qsizetype m_dropped = 0;
};

} // namespace

bool ReadLogStampDay(const QString& stamp, QDate* day, const QLocale& locale)
{
    StampReader reader(TimeFormats().DateTimeDisplayFormat, locale);
    return reader.day(stamp, day);
}

bool ParseDateTimeByFormat(const QString& text, const QString& format, QDateTime* moment)
{
    const QLocale locale;
    DateParser parser(text, locale);
    QDate date;
    QTime time;
    if (!parser.parse(ExpandNamedDateFormat(format, locale), &date, &time))
        return false;
    *moment = QDateTime(date, time);
    return true;
}

QString Cut_Logfile(const QString& path, int days) { return Cut_Logfile(path, days, QDate::currentDate()); }

QString Cut_Logfile(const QString& path, int days, const QDate& today)
{
    try {
        LogTrimmer trimmer(path, days, today);
        return trimmer.run();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Cut_Logfile"), kModule, 10, AppErrorFromException(e, kModule), {path, days});
        return QString();
    }
}

QString TrimLogLines(const QString& path, const std::function<qsizetype(const QStringList& lines)>& keepFrom,
                     qsizetype* dropped)
{
    if (dropped)
        *dropped = 0;
    try {
        LogTrimmer trimmer(path, keepFrom);
        const QString error = trimmer.run();
        if (dropped && error.isEmpty())
            *dropped = trimmer.dropped();
        return error;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("TrimLogLines"), kModule, 10, AppErrorFromException(e, kModule), {path});
        return QString();
    }
}

QString xSaveTextToFile(const QString& path, const QString& text, bool ansi)
{
    try {
        const QByteArray bytes = ansi ? ToAnsiCodePage(text)
                                      : QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        StoredFileStatus saved;
        if (!ReplaceStoredFile(MakeLongPath(path), bytes, saved, 0644))
            return StoredFileFaultText(saved);
        return QString();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xSaveTextToFile"), kModule, 10, AppErrorFromException(e, kModule),
                         {path, text.size()});
        return QString();
    }
}
