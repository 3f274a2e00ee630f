#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"
#include "settings/Translate.h"

#include <algorithm>
#include <cmath>
#include <ctime>

DateTimeFormats& TimeFormats()
{
    static DateTimeFormats f{QStringLiteral("dd/mm/yyyy"), QStringLiteral("hh:nn:ss"),
                             QStringLiteral("dd/mm/yyyy hh:nn:ss")};
    return f;
}

WeekRules& TimeFormatWeekRules()
{
    static WeekRules rules;
    return rules;
}

namespace {

// The text of the quoted literal that opens at `i` in a Qt pattern; `i`
// moves past its closing quote, or to the end when none closes it.
QString takeQuotedLiteral(const QString& qt, qsizetype& i)
{
    qsizetype end = qt.indexOf(u'\'', i + 1);
    if (end < 0)
        end = qt.size();
    const QString text = qt.mid(i + 1, end - i - 1);
    i = end + 1;
    return text;
}

// A time zone dropped from a pattern may leave its brackets behind
// ("HH:mm:ss (t)").
QString withoutEmptyBrackets(QString pattern)
{
    pattern.remove(QLatin1String("()"));
    pattern.remove(QLatin1String("[]"));
    return pattern.simplified();
}

// Converts a Qt date/time pattern into the program's format codes.
QString fromQtPattern(const QString& qt)
{
    QString out;
    for (qsizetype i = 0; i < qt.size();) {
        const QChar c = qt[i];
        int run = 1;
        while (i + run < qt.size() && qt[i + run] == c)
            ++run;
        if (c == u'\'') { // quoted literal
            out += u'"' + takeQuotedLiteral(qt, i) + u'"';
            continue;
        }
        switch (c.unicode()) {
        case 'd': out += QString(qMin(run, 4), u'd'); break;
        case 'M': out += QString(qMin(run, 4), u'm'); break;
        case 'y': out += run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy"); break;
        case 'H': case 'h': out += run >= 2 ? QStringLiteral("hh") : QStringLiteral("h"); break;
        case 'm': out += run >= 2 ? QStringLiteral("nn") : QStringLiteral("n"); break;
        case 's': out += run >= 2 ? QStringLiteral("ss") : QStringLiteral("s"); break;
        case 'A': case 'a': out += QStringLiteral("AMPM"); run = (i + 1 < qt.size() && qt[i + 1].toLower() == u'p') ? 2 : run; break;
        case 'z': case 't': break; // milliseconds and time zone have no code
        default: out += QString(run, c); break;
        }
        i += run;
    }
    return withoutEmptyBrackets(out);
}

int weekdayNumber(const QDate& d, int firstDayOfWeek, const QLocale& locale)
{
    int first = firstDayOfWeek; // 1 Sunday .. 7 Saturday
    if (first < 1 || first > 7)
        first = (int(locale.firstDayOfWeek()) % 7) + 1; // Qt: 1 Monday .. 7 Sunday
    const int dow = (d.dayOfWeek() % 7) + 1;             // 1 Sunday .. 7 Saturday
    return ((dow - first + 7) % 7) + 1;
}

int weekOfYear(const QDate& d, int firstDayOfWeek, int firstWeekOfYear, const QLocale& locale)
{
    int rule = firstWeekOfYear;
    if (rule < 1 || rule > 3)
        rule = locale.firstDayOfWeek() == Qt::Monday ? 2 : 1;
    const QDate jan1(d.year(), 1, 1);
    const int jan1Wd = weekdayNumber(jan1, firstDayOfWeek, locale); // 1..7
    // First day of week 1.
    QDate week1Start = jan1.addDays(-(jan1Wd - 1));
    if (rule == 2 && jan1Wd > 4)
        week1Start = week1Start.addDays(7);
    else if (rule == 3 && jan1Wd != 1)
        week1Start = week1Start.addDays(7);
    qint64 diff = week1Start.daysTo(d);
    if (diff < 0) // belongs to the last week of the year before
        return weekOfYear(QDate(d.year() - 1, 12, 31), firstDayOfWeek, firstWeekOfYear, locale);
    // Under the four-day rule the last days of December can already lie in
    // week 1 of the next year (29 December 2025 begins week 1 of 2026).
    if (rule == 2) {
        const QDate nextJan1(d.year() + 1, 1, 1);
        const int nextWd = weekdayNumber(nextJan1, firstDayOfWeek, locale);
        if (nextWd <= 4 && d >= nextJan1.addDays(-(nextWd - 1)))
            return 1;
    }
    return int(diff / 7) + 1;
}

QString pad2(int v) { return QString::number(v).rightJustified(2, u'0'); }

QString namedFormat(const QString& name, const QLocale& locale, bool* known)
{
    *known = true;
    const QString n = name.toLower();
    if (n == u"general date")
        return LocaleShortDateFormat(locale) + u' ' + LocaleTimeFormat(locale);
    if (n == u"long date")
        return LocaleLongDateFormat(locale);
    if (n == u"medium date")
        return QStringLiteral("dd-mmm-yy");
    if (n == u"short date")
        return LocaleShortDateFormat(locale);
    if (n == u"long time")
        return LocaleTimeFormat(locale);
    if (n == u"medium time")
        return QStringLiteral("hh:nn AMPM");
    if (n == u"short time")
        return QStringLiteral("hh:nn");
    *known = false;
    return name;
}

} // namespace

QString NumericShortDatePattern(const QLocale& locale)
{
    // The day, month and year fields of the locale's short date in their
    // order, the text before each and the text after the last.
    const QString qt = locale.dateFormat(QLocale::ShortFormat);
    struct Field {
        QChar Letter;
        int Run;
        QString Before;
    };
    QVector<Field> fields;
    QString literal;
    for (qsizetype i = 0; i < qt.size();) {
        const QChar c = qt[i];
        if (c == u'\'') {
            literal += takeQuotedLiteral(qt, i);
            continue;
        }
        int run = 1;
        while (i + run < qt.size() && qt[i + run] == c)
            ++run;
        if ((c == u'd' && run <= 2) || c == u'M' || c == u'y') {
            fields.push_back({c, run, literal});
            literal.clear();
        } else {
            literal += QString(run, c); // a weekday name counts as text
        }
        i += run;
    }
    const auto count = [&](QChar letter) {
        return std::count_if(fields.begin(), fields.end(), [&](const Field& f) { return f.Letter == letter; });
    };
    if (fields.size() != 3 || count(u'd') != 1 || count(u'M') != 1 || count(u'y') != 1)
        return QStringLiteral("dd/MM/yyyy");

    auto separator = [](const QString& text) {
        const bool usable = !text.trimmed().isEmpty()
            && std::none_of(text.begin(), text.end(), [](QChar c) {
                   return c.isLetterOrNumber() || c == u'"' || c == u'\\';
               });
        return usable ? text : QStringLiteral("/");
    };
    // A closing mark ("yyyy." in Hungarian) stays; a word ("yy 'г'.") goes.
    QString suffix;
    for (QChar c : literal) {
        if (c.isLetterOrNumber() || c == u'"' || c == u'\\')
            break;
        suffix += c;
    }
    const bool namedMonth = std::any_of(fields.begin(), fields.end(),
                                        [](const Field& f) { return f.Letter == u'M' && f.Run >= 3; });
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        if (i > 0)
            out += separator(f.Before);
        if (f.Letter == u'y')
            out += QStringLiteral("yyyy");
        else
            out += QString(namedMonth ? 2 : qMin(f.Run, 2), f.Letter);
    }
    return out + suffix.trimmed();
}

QString LocaleShortDateFormat(const QLocale& locale) { return fromQtPattern(NumericShortDatePattern(locale)); }
QString LocaleLongDateFormat(const QLocale& locale) { return fromQtPattern(locale.dateFormat(QLocale::LongFormat)); }
QString LocaleTimeFormat(const QLocale& locale)
{
    QString f = fromQtPattern(locale.timeFormat(QLocale::LongFormat));
    // Long time formats may carry a time zone; without its code a blank remains.
    return f.simplified();
}

QString MarkAmPmDesignator(const QString& windowsTimeFormat)
{
    QString time = windowsTimeFormat;
    time.replace(QLatin1String("tt"), QLatin1String("AMPM"));
    // A lone "t" is the one-letter marker; the "AMPM" just written has none.
    QString marked;
    for (int i = 0; i < time.size(); ++i) {
        if (time.mid(i, 4) == u"AMPM") {
            marked += QLatin1String("AMPM");
            i += 3;
        } else if (time[i] == u't') {
            marked += QLatin1String("AMPM");
        } else {
            marked += time[i];
        }
    }
    return marked;
}

void InitTimeFormat()
{
    auto& f = TimeFormats();
    f.DateDisplayFormat = GetLocaleInfoString(LOCALE_SSHORTDATE);
    f.TimeDisplayFormat = MarkAmPmDesignator(GetLocaleInfoString(LOCALE_STIMEFORMAT));
    f.DateTimeDisplayFormat = f.DateDisplayFormat + u' ' + f.TimeDisplayFormat;
}

QVector<DateFormatToken> TokenizeDateFormat(const QString& format)
{
    using K = DateFormatToken::Kind;
    QVector<DateFormatToken> tokens;
    auto literal = [&](const QString& text) {
        if (!tokens.isEmpty() && tokens.last().Type == K::Literal)
            tokens.last().Text += text;
        else
            tokens.push_back({K::Literal, 0, text, false});
    };
    auto code = [](K kind, int run) {
        DateFormatToken t;
        t.Type = kind;
        t.Run = run;
        return t;
    };
    bool lastWasHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        auto startsWith = [&](const char* tok) {
            return QStringView(format).mid(i).startsWith(QLatin1String(tok), Qt::CaseInsensitive);
        };
        if (c == u'"') {
            int end = format.indexOf(u'"', i + 1);
            if (end < 0)
                end = format.size();
            literal(format.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < format.size())
                literal(format.mid(i + 1, 1));
            i += 2;
            continue;
        }
        bool marker = false;
        for (const char* tok : {"AMPM", "AM/PM", "A/P"}) {
            if (startsWith(tok)) {
                const int size = int(qstrlen(tok));
                tokens.push_back({K::AmPm, size, QString::fromLatin1(tok), c.isLower()});
                i += size;
                marker = true;
                break;
            }
        }
        if (marker)
            continue;
        int run = 1;
        while (i + run < format.size() && format[i + run].toLower() == lc)
            ++run;
        DateFormatToken token{K::Literal, 0, QString(c), false};
        switch (lc.unicode()) {
        case 'd': token = code(K::Day, run = qMin(run, 6)); break;
        case 'w': token = code(K::Week, run = qMin(run, 2)); break;
        case 'm':
            // m right after an hour means minutes
            if (lastWasHour && run <= 2)
                token = code(K::Minute, run);
            else
                token = code(K::Month, run = qMin(run, 4));
            break;
        case 'q': token = code(K::Quarter, run = 1); break;
        case 'y': token = code(K::Year, run = run >= 4 ? 4 : run >= 2 ? 2 : 1); break;
        case 'h': token = code(K::Hour, run = qMin(run, 2)); break;
        case 'n': token = code(K::Minute, run = qMin(run, 2)); break;
        case 's': token = code(K::Second, run = qMin(run, 2)); break;
        default: run = 1; break;
        }
        if (token.Type == K::Literal) {
            literal(token.Text);
        } else {
            tokens.push_back(token);
            lastWasHour = token.Type == K::Hour;
        }
        i += run;
    }
    return tokens;
}

QString FormatDate(const QDateTime& moment, const QString& formatIn, int firstDayOfWeek,
                   int firstWeekOfYear, const QLocale& locale)
{
    using K = DateFormatToken::Kind;
    bool named = false;
    const QString format = namedFormat(formatIn, locale, &named);
    const QDate d = moment.date();
    const QTime t = moment.time();
    const bool twelveHour = format.contains(QLatin1String("AMPM"), Qt::CaseInsensitive)
        || format.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive)
        || format.contains(QLatin1String("A/P"), Qt::CaseInsensitive);
    const bool pm = t.hour() >= 12;
    auto number = [](int v, int run) { return run >= 2 ? pad2(v) : QString::number(v); };
    QString out;
    for (const DateFormatToken& token : TokenizeDateFormat(format)) {
        switch (token.Type) {
        case K::Literal: out += token.Text; break;
        case K::AmPm:
            if (token.Text == u"AMPM") {
                out += pm ? locale.pmText() : locale.amText();
            } else {
                const QString s = token.Text == u"A/P" ? QString(pm ? u'P' : u'A')
                                                       : (pm ? QStringLiteral("PM") : QStringLiteral("AM"));
                out += token.Lower ? s.toLower() : s;
            }
            break;
        case K::Day:
            switch (token.Run) {
            case 1: case 2: out += number(d.day(), token.Run); break;
            case 3: out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat); break;
            case 4: out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat); break;
            case 5: out += FormatDate(moment, LocaleShortDateFormat(locale), firstDayOfWeek, firstWeekOfYear, locale); break;
            default: out += FormatDate(moment, LocaleLongDateFormat(locale), firstDayOfWeek, firstWeekOfYear, locale); break;
            }
            break;
        case K::Week:
            out += QString::number(token.Run >= 2 ? weekOfYear(d, firstDayOfWeek, firstWeekOfYear, locale)
                                                  : weekdayNumber(d, firstDayOfWeek, locale));
            break;
        case K::Month:
            if (token.Run <= 2)
                out += number(d.month(), token.Run);
            else
                out += locale.monthName(d.month(), token.Run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case K::Quarter: out += QString::number((d.month() - 1) / 3 + 1); break;
        case K::Year:
            if (token.Run == 4)
                out += QString::number(d.year()).rightJustified(4, u'0');
            else if (token.Run == 2)
                out += pad2(d.year() % 100);
            else
                out += QString::number(d.dayOfYear());
            break;
        case K::Hour: {
            int h = t.hour();
            if (twelveHour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += number(h, token.Run);
            break;
        }
        case K::Minute: out += number(t.minute(), token.Run); break;
        case K::Second: out += number(t.second(), token.Run); break;
        }
    }
    return out;
}

QString ExpandNamedDateFormat(const QString& format, const QLocale& locale)
{
    bool known = false;
    return namedFormat(format, locale, &known);
}

int WeekOfYear(const QDate& date, int firstDayOfWeek, int firstWeekOfYear, const QLocale& locale)
{
    return weekOfYear(date, firstDayOfWeek, firstWeekOfYear, locale);
}

int GetGermanWeekNr(double dateValue)
{
    // ISO 8601: weeks from Monday, week 1 the first with four days.
    const QDateTime moment = FromDateValue(std::floor(dateValue));
    return moment.isValid() ? weekOfYear(moment.date(), 2, 2, QLocale()) : 0;
}

QString FormatDateValue(double value, const QString& format)
{
    return FormatDate(FromDateValue(value), format);
}

quint64 MonotonicTicks()
{
    // Milliseconds since boot, counting suspended time as the Windows tick
    // count does.
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec / 1000000);
}

QString NowTimeStamp()
{
    return FormatDate(QDateTime::currentDateTime(), TimeFormats().DateTimeDisplayFormat);
}

namespace {

// A Qt date/time pattern in the Windows locale form: the day, month, year,
// hour, minute and second letters are the same; AM/PM becomes "tt"; the time
// zone and milliseconds, which the Windows form lacks, are dropped.
QString windowsPattern(const QString& qt)
{
    QString out;
    for (qsizetype i = 0; i < qt.size();) {
        const QChar c = qt[i];
        if (c == u'\'') {
            out += u'"' + takeQuotedLiteral(qt, i) + u'"';
            continue;
        }
        int run = 1;
        while (i + run < qt.size() && qt[i + run] == c)
            ++run;
        if (c == u'A' || c == u'a') {
            out += QStringLiteral("tt");
            if (i + run < qt.size() && qt[i + run].toLower() == u'p')
                ++run;
        } else if (c != u't' && c != u'z') {
            out += QString(run, c);
        }
        i += run;
    }
    return withoutEmptyBrackets(out);
}

// Seconds of a date value counted from the epoch of the serial; the classic
// serial counts negative days back with the time of day still forward.
qint64 serialSeconds(double value)
{
    double real = value;
    if (value < 0) {
        const double day = std::ceil(value);
        real = day - (value - day);
    }
    return qint64(std::floor(real * 86400.0 + 1e-6));
}

} // namespace

QString GetLocaleInfoString(int item)
{
    const QLocale locale; // the system's unless the program chose another
    switch (item) {
    case LOCALE_SSHORTDATE: return NumericShortDatePattern(locale);
    case LOCALE_SLONGDATE: return windowsPattern(locale.dateFormat(QLocale::LongFormat));
    case LOCALE_STIMEFORMAT: return windowsPattern(locale.timeFormat(QLocale::LongFormat));
    case LOCALE_SSHORTTIME: return windowsPattern(locale.timeFormat(QLocale::ShortFormat));
    case LOCALE_IFIRSTDAYOFWEEK: return QString::number(int(locale.firstDayOfWeek()) - 1);
    case LOCALE_IFIRSTWEEKOFYEAR:
        // Weeks that start on Monday follow the four-day rule; the others count
        // the week of 1 January as the first.
        return locale.firstDayOfWeek() == Qt::Monday ? QStringLiteral("2") : QStringLiteral("0");
    default: return {};
    }
}

QString SpanText(qint64 seconds, bool translated)
{
    auto clock = [](qint64 s) {
        return QString::number(s / 3600) + u':' + pad2(int((s / 60) % 60)) + u':' + pad2(int(s % 60));
    };
    if (seconds <= 86400)
        return clock(seconds);
    const qint64 days = seconds / 86400;
    QString part;
    if (translated) {
        if (days == 1)
            part = TL(3475, QStringLiteral("1 Tag"));
        else if (days <= 365)
            part = TL(21, QStringLiteral("%1 Tage"), days);
        else
            part = TL(3477, QStringLiteral("%1 Jahr(e) %2 Tag(e)"), days / 365, days % 365);
    } else {
        if (days == 1)
            part = QStringLiteral("1 day");
        else if (days <= 365)
            part = QString::number(days) + QStringLiteral(" days");
        else
            part = QString::number(days / 365) + QStringLiteral(" year(s) ") + QString::number(days % 365)
                + QStringLiteral(" day(s)");
    }
    return part + u' ' + clock(seconds - days * 86400);
}

QString GetDateFromDiff(double date1, double date2)
{
    const qint64 a = serialSeconds(date1);
    const qint64 b = serialSeconds(date2);
    return SpanText(a > b ? a - b : b - a, true);
}

QString GetSystemUpTime64()
{
    return SpanText(qint64(MonotonicTicks() / 1000), false);
}

QString GetSystemUpTime()
{
    // The 32-bit tick count wraps after about 49.7 days.
    return SpanText(qint64(quint32(MonotonicTicks()) / 1000u), false);
}
