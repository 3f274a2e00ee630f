#include "scheduler/timelines/PlannedStarts.h"

#include "core/DateValue.h"
#include "scheduler/DueRules.h"
#include "scheduler/TaskList.h"
#include "scheduler/TaskTexts.h"
#include "settings/DateTimeFormats.h"
#include "settings/Translate.h"

#include <algorithm>
#include <cmath>

namespace {

QChar maskAt(const QString& mask, int position)
{
    return position >= 1 && position <= mask.size() ? mask[position - 1] : QChar(u'0');
}

QDate dateOfValue(double value)
{
    const QDateTime moment = FromDateValue(std::floor(value));
    return moment.isValid() ? moment.date() : QDate();
}

} // namespace

QString TimelineTimeText(double value)
{
    QString t = FormatDateValue(value - std::trunc(value), TimeFormats().TimeDisplayFormat);
    Time_RemoveSeconds(t);
    return t;
}

int Calendar_GetTaskStartValues(const TaskRow& row, int month, int year, TaskStartValues& v)
{
    const double keepDate = v.StartDate;
    v = TaskStartValues{};
    v.StartDate = keepDate;
    const int mode = row.StartMode;
    switch (mode) {
    case 0: {
        v.ModeName = TL(1263, QStringLiteral("Einmalig"));
        v.StartTimeText = TimelineTimeText(row.StartTime);
        v.StartDate = row.StartDate;
        const QDate d = dateOfValue(row.StartDate);
        if (d.isValid() && d.month() == month && d.year() == year)
            v.DayList = u',' + QString::number(d.day()) + u',';
        break;
    }
    case 1:
        v.ModeName = TL(1264, QStringLiteral("Täglich"));
        v.StartTimeText = TimelineTimeText(row.StartTime);
        v.DayList = QStringLiteral("999");
        break;
    case 2:
        v.ModeName = TL(1265, QStringLiteral("Wöchentlich"));
        v.StartTimeText = TimelineTimeText(row.StartTime);
        v.WeekdayMask = row.wt;
        v.WeekMask = row.weeks;
        break;
    case 3:
        v.ModeName = TL(1273, QStringLiteral("Monatlich"));
        if (maskAt(row.monate, month) == u'1') {
            v.StartTimeText = TimelineTimeText(row.StartTime);
            v.MonthDayList = u',' + row.MonthDays + u',';
            v.MonthWeekdayPairs = row.MonthWeekdays.split(u',');
        }
        break;
    case 4:
        v.ModeName = TL(1275, QStringLiteral("Intervall"));
        v.StartTimeText = TimelineTimeText(row.StartTime);
        v.EndTimeText = TimelineTimeText(row.EndTime);
        v.WeekdayMask = row.wt;
        break;
    default:
        break;
    }
    return mode;
}

int Calendar_GetWeekdayOccurrence(const QDate& date)
{
    return (date.day() + 6) / 7;
}

int DaysInMonthOf(int month, int year)
{
    return QDate(year, month, 1).daysInMonth();
}

bool Calendar_CheckStartToday(int mode, int day, int month, int year, const TaskStartValues& v, int daysInMonth,
                              int firstDayOfWeek, int firstWeekOfYear)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    const int w = date.dayOfWeek(); // 1 Monday .. 7 Sunday
    const QString dayKey = u',' + QString::number(day) + u',';
    switch (mode) {
    case 0:
        return !v.DayList.isEmpty() && v.DayList.contains(dayKey);
    case 1:
        return v.DayList == u"999";
    case 2: {
        if (v.WeekdayMask.isEmpty())
            return false;
        const int k = WeekOfYear(date, firstDayOfWeek, firstWeekOfYear);
        return maskAt(v.WeekMask, k) == u'1' && maskAt(v.WeekdayMask, w) == u'1';
    }
    case 3: {
        if (v.MonthDayList.contains(u',' + QString::number(day) + QStringLiteral(",0,")))
            return true;
        if (v.MonthDayList.contains(QStringLiteral(",6,6,")) && day == daysInMonth)
            return true;
        const int upper = int(v.MonthWeekdayPairs.size()) - 1;
        if (upper > 0) {
            const int n = Calendar_GetWeekdayOccurrence(date);
            for (int i = 0; 2 * i + 1 <= upper; ++i) {
                const int occurrence = v.MonthWeekdayPairs[2 * i].trimmed().toInt();
                const int weekday = v.MonthWeekdayPairs[2 * i + 1].trimmed().toInt();
                if (weekday != w)
                    continue;
                if (occurrence == n)
                    return true;
                if (occurrence == 5 && n == 4 && day + 7 > daysInMonth)
                    return true;
            }
        }
        return false;
    }
    case 4:
        return maskAt(v.WeekdayMask, w) == u'1';
    default:
        return false;
    }
}

QDate TimelineWeek_GetStartDateOfTargetWeek(int year, int week, int firstDayOfWeek, int firstWeekOfYear)
{
    const QDate jan1(year, 1, 1);
    QDate d = jan1;
    int first = firstDayOfWeek;
    if (first < 1 || first > 7)
        first = (int(QLocale().firstDayOfWeek()) % 7) + 1;
    while ((d.dayOfWeek() % 7) + 1 != first)
        d = d.addDays(-1);
    if (WeekOfYear(jan1, firstDayOfWeek, firstWeekOfYear) > 50)
        d = d.addDays(7);
    return d.addDays(7 * qint64(week - 1));
}

namespace {

// Where a date format writes the day and the month as numbers, and what
// stands between the two. A named format counts as the format it stands for;
// one that names the month, or gives no day and month, counts as the
// locale's numeric short date.
struct DayMonthForm {
    bool MonthFirst = false;
    QString Separator = QStringLiteral("/");
};

DayMonthForm dayMonthForm(const QString& dateFormat, bool orLocale = true)
{
    using K = DateFormatToken::Kind;
    const QVector<DateFormatToken> tokens = TokenizeDateFormat(ExpandNamedDateFormat(dateFormat));
    qsizetype day = -1, month = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const DateFormatToken& t = tokens[i];
        if (t.Type == K::Day && t.Run <= 2 && day < 0)
            day = i;
        else if (t.Type == K::Month && t.Run <= 2 && month < 0)
            month = i;
    }
    if (day < 0 || month < 0)
        return orLocale ? dayMonthForm(LocaleShortDateFormat(), false) : DayMonthForm{};
    DayMonthForm form;
    form.MonthFirst = month < day;
    QString between;
    for (qsizetype i = std::min(day, month) + 1; i < std::max(day, month); ++i) {
        if (tokens[i].Type != K::Literal)
            return form;
        between += tokens[i].Text;
    }
    if (!between.isEmpty())
        form.Separator = between;
    return form;
}

} // namespace

QString GetDayMonthFormat(const QString& shortDateFormat)
{
    return dayMonthForm(shortDateFormat).MonthFirst ? QStringLiteral("mm/dd") : QStringLiteral("dd/mm");
}

QString GetDayMonthFormat() { return GetDayMonthFormat(TimeFormats().DateDisplayFormat); }

QString DayMonthText(const QDate& day)
{
    const DayMonthForm form = dayMonthForm(TimeFormats().DateDisplayFormat);
    const QString dd = QString::number(day.day()).rightJustified(2, u'0');
    const QString mm = QString::number(day.month()).rightJustified(2, u'0');
    return form.MonthFirst ? mm + form.Separator + dd : dd + form.Separator + mm;
}

QString GetShortTimeFormat(const QString& localeShortTime, const QString& programTimeFormat)
{
    if (localeShortTime.isEmpty())
        return programTimeFormat.contains(QLatin1String("AMPM")) ? QStringLiteral("h:mm AMPM")
                                                                 : QStringLiteral("HH:mm");
    return MarkAmPmDesignator(localeShortTime);
}

QString GetShortTimeFormat()
{
    return GetShortTimeFormat(GetLocaleInfoString(LOCALE_SSHORTTIME), TimeFormats().TimeDisplayFormat);
}
