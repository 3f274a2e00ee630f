/*
 * Works out, for each ticked task of the list, whether it is due now and which next start to show.
 * A pass takes one moment for all rows, derives the day, time of day and start window as whole
 * seconds, lets the rule of the row's start mode fill a Result and set CheckNow, then holds a due
 * task back if its start period forbids the moment. The text and start value go back into the row
 * last, because the check for a missed start still needs the old value. Events such as a resume
 * are passed in as members, some of them cleared after the pass.
 */
#include "scheduler/DueRules.h"

#include "core/ProgramPaths.h"
#include "scheduler/SchedulerClock.h"
#include "scheduler/TaskTexts.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"

#include <QTimeZone>
#include <cmath>

namespace {

constexpr qint64 kDay = 86400;
// Day 0 of a date value: the whole part counts days from here, the fraction is the time of day, so
// 1.25 is 06:00 on 31 December 1899.
const QDate kDayZero(1899, 12, 30);

// Rounds to the nearest second. 08:00 is the fraction 0.3333..., which cutting off could turn into
// 28799 instead of 28800, and the equality and window tests below would then miss by a second.
qint64 secs(double dateValue) { return qint64(std::llround(dateValue * double(kDay))); }
// Rounds down for negative values too, where C++ division rounds towards zero: second -1 belongs
// to day -1, not to day 0. The time of day left after taking off the days is therefore 0 to 86399.
qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
double value(qint64 seconds) { return double(seconds) / double(kDay); }
QDate dateOf(qint64 day) { return kDayZero.addDays(day); }
qint64 dayOf(const QDate& d) { return kDayZero.daysTo(d); }

// Date values are the wall clock: their texts come from the day and the
// second as they stand, with no look-up of the time zone.
QString wallClockText(qint64 seconds, const QString& format)
{
    const qint64 day = floorDiv(seconds, kDay);
    // UTC has every second of every day, whereas a local zone lacks the hour skipped when the
    // clocks go forward.
    const QDateTime moment(dateOf(day), QTime::fromMSecsSinceStartOfDay(int((seconds - day * kDay) * 1000)),
                           QTimeZone::utc());
    return FormatDate(moment, format);
}
QString timeText(qint64 seconds) { return wallClockText(seconds, TimeFormats().TimeDisplayFormat); }
QString dateText(qint64 day) { return wallClockText(day * kDay, TimeFormats().DateDisplayFormat); }
QString dateTimeText(qint64 seconds) { return wallClockText(seconds, TimeFormats().DateTimeDisplayFormat); }
QString dateTimeTextOf(double v) { return dateTimeText(secs(v)); }

// Numbers the days 1 Monday to 7 Sunday, matching the positions in the weekday masks (mask[number
// - 1]). Day 2 is Monday, 1 January 1900, and gives 1; day 0, a Saturday, gives 6. The added 7
// keeps the remainder positive for days before that.
int weekdayOfDay(qint64 day) { return int(((day - 2) % 7 + 7) % 7) + 1; }

// Both ends belong to the window.
bool inWindow(qint64 t, qint64 from, qint64 to) { return from <= t && t <= to; }

} // namespace

int GetWeekdayNr(double date) { return weekdayOfDay(qint64(std::floor(date))); }

// Finds the n-th given weekday of a month, counting weekdays from 1 Sunday to 7 Saturday, unlike
// GetWeekdayNr. Month or year 0 stands for the current one; an impossible month gives an invalid
// date.
QDate GetWeekdayOfMonth(int weekday, int month, int year, int n)
{
    const QDate today = dateOf(floorDiv(secs(SchedulerNow()), kDay));
    if (month == 0)
        month = today.month();
    if (year == 0)
        year = today.year();
    QDate d(year, month, 1);
    if (!d.isValid())
        return {};
    const int wd = (d.dayOfWeek() % 7) + 1; // 1 Sunday
    if (wd != weekday)
        d = d.addDays(((weekday - wd) % 7 + 7) % 7);
    // 5 means the last such weekday of the month, and a number out of range is taken the same way.
    if (n < 1 || n > 5)
        n = 5;
    d = d.addDays(7 * (n - 1));
    // The first hit lies on day 1 to 7, so just the fifth can run into the next month, and one
    // week back is then the last. Mondays of February 2021: the 1st plus 28 days is 1 March, which
    // goes back to 22 February.
    if (d.month() != month)
        d = d.addDays(-7);
    return d;
}

// An option other than 0 wins over the system setting. The result counts from 1 Sunday to 7
// Saturday, while Windows counts from 0 Monday to 6 Sunday: 0 becomes 2, 5 becomes 7 and 6 becomes
// 1. No answer from the system gives 0, an unreadable one Monday.
int GetRealFirstDayOfWeek()
{
    if (Options().FirstDayOfWeek != 0)
        return Options().FirstDayOfWeek;
    const QString v = GetLocaleInfoString(LOCALE_IFIRSTDAYOFWEEK);
    if (v.isEmpty())
        return 0;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok || n < 0 || n > 6)
        return 2;
    return n == 6 ? 1 : n + 2;
}

// Translates the Windows setting, whose numbers run in another order: "0" (the week of 1 January)
// becomes 1, "1" (the first full week) becomes 3, and the rest, an empty answer included, becomes
// 2 (the first week with four days).
int GetRealFirstWeekOfYear()
{
    if (Options().FirstWeekOfYear != 0)
        return Options().FirstWeekOfYear;
    const QString v = GetLocaleInfoString(LOCALE_IFIRSTWEEKOFYEAR);
    if (v == u"0")
        return 1;
    if (v == u"1")
        return 3;
    return 2;
}

// True when a start is barred at this moment. With Type 1 the marked days and times are the barred
// ones; with another type they are the allowed ones and the time outside them is barred. A period
// not activated bars nothing.
bool InAusschlusszeit(const ExclusionPeriod& p, double now)
{
    if (p.Activated == 0)
        return false;
    const qint64 s = secs(now);
    const qint64 day = floorDiv(s, kDay);
    const int d = weekdayOfDay(day);
    bool outside = false;
    // The weekday is that of the moment itself, also for a period that runs past midnight. A mask
    // too short to hold the day does not count as unmarked.
    if (d <= p.WeekDays.size() && p.WeekDays[d - 1] == u'0') {
        outside = true;
    } else {
        const qint64 t = s - day * kDay;
        // Takes the time of day alone; the remainder turns a fraction that rounds up to 86400 back
        // into 00:00.
        const qint64 f = secs(std::fabs(p.TimeStart - std::trunc(p.TimeStart))) % kDay;
        const qint64 e = secs(std::fabs(p.TimeEnd - std::trunc(p.TimeEnd))) % kDay;
        // A start later than the end means a period over midnight: with 22:00 to 06:00, 12:00 is
        // outside, 23:00 and 05:00 are inside.
        outside = f > e ? (t < f && t > e) : (t < f || t > e);
    }
    return p.Type == 1 ? !outside : outside;
}

// Tests the shared period, which Timer_GetNextStart_Run_Period replaces with that of the row it
// last found due.
bool InAusschlusszeit() { return InAusschlusszeit(CurrentExclusionPeriod(), SchedulerNow()); }

// ---------------------------------------------------------------------------

DueTest::Moment DueTest::Derive(const TaskRow& row, double now)
{
    Moment m;
    m.Now = secs(CutToMicroDay(now));
    m.Today = floorDiv(m.Now, kDay);
    m.TimeOfDay = m.Now - m.Today * kDay;
    m.StartTime = secs(row.StartTime) % kDay;
    // Not wrapped at midnight: 23:30 with one hour's tolerance ends at 88200. The rules rely on
    // this when they add the value to yesterday's day number to see whether yesterday's window is
    // still open.
    m.WindowEnd = m.StartTime + secs(row.Toleranz);
    // A task that never started keeps 0 here and in LastDay and LastTime; intervalDay tests for
    // it.
    m.LastStart = row.LastCheck == 0 ? 0 : secs(CutToMicroDay(row.LastCheck));
    m.LastDay = floorDiv(m.LastStart, kDay);
    m.LastTime = m.LastStart == 0 ? 0 : m.LastStart - m.LastDay * kDay;
    // When set, the recorded last start counts as done in the rules. Without it a start made
    // earlier today does not keep the daily, weekly or monthly rule from offering today's window
    // again.
    m.Unchanged = row.TaskZeiteinstellungenGeaendert != 0;
    return m;
}

// Looks up the week's mark in a string with one character per week. For a week number the string
// does not hold, the caller decides: today's test takes it as marked, the search for other days as
// unmarked.
bool DueTest::weekMarked(qint64 day, const QString& weeks, bool unknownMarked) const
{
    const int week = WeekOfYear(dateOf(day), FirstDayOfWeek, FirstWeekOfYear);
    if (week < 1 || week > weeks.size())
        return unknownMarked;
    return weeks[week - 1] == u'1';
}

// Whether the weekly rule marks a day (its weekday and its week).
bool DueTest::weeklyDay(const TaskRow& row, qint64 day) const
{
    const int wd = weekdayOfDay(day);
    return wd <= row.wt.size() && row.wt[wd - 1] == u'1' && weekMarked(day, row.weeks, false);
}

namespace {

// The dates the monthly rule marks in the month of a date, in the rule's
// order.
QList<QDate> monthCandidates(const TaskRow& row, const QDate& monthDate)
{
    QList<QDate> out;
    // Pairs of number and kind, so "15,0,6,1" gives the 15th and the last day of the month. A day
    // the month lacks, such as 31 in April, is left out rather than moved.
    const QStringList days = row.MonthDays.split(u',', Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < days.size(); i += 2) {
        const int v = days[i].toInt();
        const int kind = days[i + 1].toInt();
        if (kind == 0) {
            const QDate d(monthDate.year(), monthDate.month(), v);
            if (d.isValid())
                out.append(d);
        } else if (v == 6) {
            out.append(QDate(monthDate.year(), monthDate.month(), monthDate.daysInMonth()));
        }
    }
    // Pairs of position and weekday, the weekday counted from 0 Sunday: "2,1" is the second
    // Monday. A date may come out twice or out of order; the callers look for membership or pick
    // the earliest.
    const QStringList weekdays = row.MonthWeekdays.split(u',', Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < weekdays.size(); i += 2) {
        const QDate d = GetWeekdayOfMonth(weekdays[i + 1].toInt() + 1, monthDate.month(), monthDate.year(),
                                          weekdays[i].toInt());
        if (d.isValid())
            out.append(d);
    }
    return out;
}

bool monthMarked(const TaskRow& row, const QDate& d)
{
    return d.month() <= row.monate.size() && row.monate[d.month() - 1] == u'1';
}

} // namespace

bool DueTest::monthlyDay(const TaskRow& row, qint64 day) const
{
    const QDate d = dateOf(day);
    return monthMarked(row, d) && monthCandidates(row, d).contains(d);
}

// Fills r for the weekly rule: today's window while it is still to be used, else the next marked
// day. "-" with start value 0 means no start was found.
QString DueTest::Timer_GetNextStart_Weekly(TaskRow& row, const Moment& m, Result& r) const
{
    const QString& weeks = row.weeks;
    const QString& wt = row.wt;
    if (weeks == QString(53, u'0') || wt == u"0000000") {
        r.Text = QStringLiteral("-");
        r.NextStart = 0;
        return r.Text;
    }
    const int wd = weekdayOfDay(m.Today);
    // Yesterday's window, example: start 23:30, one hour's tolerance, now 00:10. It ends at 00:30,
    // so the task is due unless it started yesterday. LastTime must be later than now, which rules
    // out a start already made at 00:05 today.
    const bool todayMarked = wd <= wt.size() && wt[wd - 1] == u'1';
    // A window that opened on a marked day the evening before is still open.
    if (weeklyDay(row, m.Today - 1) && (m.Today - 1) * kDay + m.WindowEnd > m.Now && m.LastDay != m.Today - 1
        && m.TimeOfDay < m.LastTime)
        row.CheckNow = true;
    // Today is used up when its week or weekday is unmarked, its window has closed, or it was
    // started at or after the start time. A start before that time, say 07:00 for a task set to
    // 08:00, leaves today's window standing.
    const bool passedOver = !weekMarked(m.Today, weeks, true) || m.TimeOfDay > m.WindowEnd
                            || (m.LastDay == m.Today && m.LastTime >= m.StartTime && m.Unchanged) || !todayMarked;
    if (!passedOver) {
        r.Text = timeText(m.StartTime);
        r.NextStart = value(m.Today * kDay + m.StartTime);
        r.TodayFlag = true;
        if (inWindow(m.TimeOfDay, m.StartTime, m.WindowEnd))
            row.CheckNow = true;
        return r.Text;
    }
    // Catches masks without a mark that are not seven characters long, an empty one included,
    // before the search over a whole year.
    if (wt.toInt() == 0) {
        r.Text = QStringLiteral("-");
        r.NextStart = 0;
        return r.Text;
    }
    for (qint64 day = m.Today + 1; day <= m.Today + 365; ++day) {
        if (!weeklyDay(row, day))
            continue;
        // The time alone, because the caller puts "Morgen" in front of it.
        if (day - 1 == m.Today) {
            r.TomorrowFlag = true;
            r.Text = timeText(m.StartTime);
        } else {
            r.Text = dateText(day) + u' ' + timeText(m.StartTime);
        }
        r.NextStart = value(day * kDay + m.StartTime);
        return r.Text;
    }
    r.Text = QStringLiteral("-");
    r.NextStart = 0;
    return r.Text;
}

// Looks through twelve months from the current one. In each marked month today's date is tried
// first if its window can still be used, then the earliest later date; a month that offers neither
// passes the search on.
QString DueTest::Timer_GetNextStart_Monthly(TaskRow& row, const Moment& m, Result& r) const
{
    if (monthlyDay(row, m.Today - 1) && (m.Today - 1) * kDay + m.WindowEnd > m.Now && m.LastDay != m.Today - 1
        && m.TimeOfDay < m.LastTime)
        row.CheckNow = true;
    const QDate today = dateOf(m.Today);
    for (int k = 0; k < 12; ++k) {
        const QDate monthDate = today.addMonths(k);
        if (!monthMarked(row, monthDate))
            continue;
        const QList<QDate> candidates = monthCandidates(row, monthDate);
        QDate later;
        for (const QDate& c : candidates) {
            if (c == today) {
                // A start at any time today uses up the day here, whereas the daily and weekly
                // rules ask for one at or after the start time. When this test fails the loop goes
                // on, so a later date of the same month is still found.
                if (m.TimeOfDay < m.WindowEnd && !(m.LastDay == m.Today && m.Unchanged)) {
                    r.Text = timeText(m.StartTime);
                    r.NextStart = value(m.Today * kDay + m.StartTime);
                    r.TodayFlag = true;
                    if (inWindow(m.TimeOfDay, m.StartTime, m.WindowEnd))
                        row.CheckNow = true;
                    return r.Text;
                }
            } else if (c > today && (!later.isValid() || c < later)) {
                later = c;
            }
        }
        if (later.isValid()) {
            const qint64 day = dayOf(later);
            if (day - 1 == m.Today) {
                r.TomorrowFlag = true;
                r.Text = timeText(m.StartTime);
            } else {
                r.Text = dateTimeText(day * kDay + m.StartTime);
            }
            r.NextStart = value(day * kDay + m.StartTime);
            return r.Text;
        }
    }
    r.Text = QStringLiteral("-");
    r.NextStart = 0;
    return r.Text;
}

namespace {

using Moment = DueTest::Moment;
using Result = DueTest::Result;

// Once: due in its window on its day; "Never" once that passed or it ran.
void onceRule(TaskRow& row, const Moment& m, Result& r)
{
    // The window counts on its start day alone: from midnight on the result is "Nie", even if the
    // tolerance reaches further.
    const qint64 startDay = qint64(std::floor(row.StartDate));
    if (startDay * kDay + m.WindowEnd < m.Now || m.Unchanged || m.Today > startDay
        || (m.TimeOfDay > m.WindowEnd && m.Today == startDay)) {
        r.Text = TL(1982, QStringLiteral("Nie"));
        // A fixed value below any real start, so an earlier start value kept in the row is not
        // smaller than it and is not reported as missed.
        r.NextStart = 1;
        return;
    }
    if (m.Today == startDay) {
        r.Text = timeText(m.StartTime);
        r.NextStart = value(m.Today * kDay + m.StartTime);
        r.TodayFlag = true;
    } else if (startDay == m.Today + 1) {
        r.Text = timeText(m.StartTime);
        r.NextStart = value(startDay * kDay + m.StartTime);
        r.TomorrowFlag = true;
    } else {
        r.Text = dateTimeText(startDay * kDay + m.StartTime);
        r.NextStart = value(startDay * kDay + m.StartTime);
    }
    if (m.Today == startDay && inWindow(m.TimeOfDay, m.StartTime, m.WindowEnd))
        row.CheckNow = true;
}

// Daily: today's window unless it closed or today's start is done, then
// tomorrow's; yesterday's window may still reach into the morning.
void dailyRule(TaskRow& row, const Moment& m, Result& r)
{
    // Start 08:00, one hour's tolerance: at 09:30, or after a counted start at 08:05, tomorrow
    // 08:00 is shown. A window reaching past midnight cannot have closed by this test, as its end
    // is above 86399.
    if (m.TimeOfDay > m.WindowEnd || (m.LastDay == m.Today && m.LastTime >= m.StartTime && m.Unchanged)) {
        r.Text = timeText(m.StartTime);
        r.TomorrowFlag = true;
        r.NextStart = value((m.Today + 1) * kDay + m.StartTime);
        return;
    }
    r.Text = timeText(m.StartTime);
    r.NextStart = value(m.Today * kDay + m.StartTime);
    r.TodayFlag = true;
    if (inWindow(m.TimeOfDay, m.StartTime, m.WindowEnd)
        || ((m.Today - 1) * kDay + m.WindowEnd > m.Now && m.LastDay != m.Today - 1 && m.TimeOfDay < m.LastTime))
        row.CheckNow = true;
}

// The interval rule's values for one pass, in seconds of the day.
struct IntervalDay {
    qint64 Interval = 0;
    qint64 Tolerance = 0;
    qint64 First = 0;     // the start time, the day's first slot
    qint64 End = 0;       // the end time; 0: the slots run to midnight
    qint64 Slot = 0;      // the first slot whose window is still open
    bool SlotLeft = false; // that slot starts before the day ends
};

// Today's current slot: the first whose window has not closed, or the one
// after when the last start fell into its window.
IntervalDay intervalDay(const TaskRow& row, const Moment& m)
{
    IntervalDay d;
    // At least one second, as the loops that step from slot to slot would not end with an interval
    // of 0.
    d.Interval = std::max<qint64>(1, secs(row.Intervall));
    d.Tolerance = secs(row.Toleranz);
    d.End = secs(row.EndTime) % kDay;
    d.First = m.StartTime;
    d.Slot = d.First;
    // Start 08:00, interval one hour, tolerance ten minutes: at 09:05 this stops at 09:00, whose
    // window ends at 09:10; at 09:15 it goes on to 10:00.
    while (m.TimeOfDay >= d.Slot + d.Tolerance)
        d.Slot += d.Interval;
    // Slots up to second 86399 still belong to today. Decided before the step below, which may
    // move the slot on.
    d.SlotLeft = double(d.Slot) <= 0.99999 * double(kDay);
    // A task that never started has no last start in any slot (its
    // time of day 0 would otherwise take the 00:00 slot).
    if (d.SlotLeft && m.LastStart != 0 && m.LastTime >= d.Slot && d.Slot + d.Tolerance >= m.LastTime)
        d.Slot += d.Interval;
    return d;
}

// Slot and t must be on the same scale: both seconds of the day, or both seconds since day 0 as
// the overnight rule passes them.
void dueInSlot(TaskRow& row, const IntervalDay& d, qint64 slot, qint64 t)
{
    if (inWindow(t, slot, slot + d.Tolerance))
        row.CheckNow = true;
}

// Slots from the start time to midnight.
qint64 openEndedIntervalNext(TaskRow& row, const Moment& m, const IntervalDay& d, Result& r)
{
    r.TodayFlag = true;
    // Before the first slot there is nothing to be due, so the start time is just shown.
    if (m.TimeOfDay < d.First) {
        r.Text = timeText(d.First);
        return m.Today * kDay + d.First;
    }
    r.Text = timeText(d.Slot);
    dueInSlot(row, d, d.Slot, m.TimeOfDay);
    return m.Today * kDay + d.Slot;
}

// Slots from the start time to the end time of the same day.
qint64 sameDayIntervalNext(TaskRow& row, const Moment& m, const IntervalDay& d, Result& r)
{
    // The tolerance also extends the end: with 17:00 and ten minutes, a slot at 17:05 still
    // counts.
    if (d.Slot <= d.End + d.Tolerance && m.TimeOfDay >= d.First) {
        r.TodayFlag = true;
        r.Text = timeText(d.Slot);
        dueInSlot(row, d, d.Slot, m.TimeOfDay);
        return m.Today * kDay + d.Slot;
    }
    if (m.TimeOfDay < d.First) {
        r.TodayFlag = true;
        r.Text = timeText(d.First);
        return m.Today * kDay + d.First;
    }
    // The day's slots are over. The full text set here is cut down to the time by intervalRule,
    // which sees that the day is tomorrow.
    const qint64 next = (m.Today + 1) * kDay + d.First;
    r.Text = dateTimeText(next);
    return next;
}

// Slots from the start time past midnight to the end time next morning:
// before the end time the slots are those of yesterday evening's window.
qint64 overnightIntervalNext(TaskRow& row, const Moment& m, const IntervalDay& d, Result& r)
{
    r.TodayFlag = true;
    if (m.TimeOfDay > d.First) {
        r.Text = timeText(d.Slot);
        dueInSlot(row, d, d.Slot, m.TimeOfDay);
        return m.Today * kDay + d.Slot;
    }
    // Between the morning end and the evening start no slot is open; tonight's first is shown.
    if (m.TimeOfDay >= d.End) {
        r.Text = timeText(d.First);
        return m.Today * kDay + d.First;
    }
    const qint64 todayEnd = m.Today * kDay + d.End;
    // Counts in seconds since day 0, as the slots cross midnight. From 22:00 to 06:00, hourly with
    // ten minutes' tolerance, at 02:05: the walk runs from yesterday 22:00 to 02:00, still open
    // until 02:10. A start recorded at 02:01 moves it on to 03:00.
    qint64 s = (m.Today - 1) * kDay + d.First;
    while (s + d.Tolerance <= m.Now) {
        // Past the morning end the walk can stop: the evening start lies after that end, so the
        // test below then shows tonight's first slot.
        if (s > todayEnd) {
            s = m.Today * kDay + d.First;
            break;
        }
        s += d.Interval;
    }
    if (m.LastStart >= s && s + d.Tolerance >= m.LastStart)
        s += d.Interval;
    if (s > todayEnd) {
        r.Text = timeText(d.First);
        return m.Today * kDay + d.First;
    }
    r.Text = timeText(s);
    dueInSlot(row, d, s, m.Now);
    return s;
}

// The next slot, in seconds since day 0, before the weekday mask.
qint64 intervalNext(TaskRow& row, const Moment& m, const IntervalDay& d, Result& r)
{
    if (!d.SlotLeft) {
        const qint64 next = (m.Today + 1) * kDay + d.First;
        r.Text = dateTimeText(next);
        return next;
    }
    // 0 is both "no end time" and an end at 00:00; either way the slots run to midnight.
    if (d.End == 0)
        return openEndedIntervalNext(row, m, d, r);
    if (d.First <= d.End)
        return sameDayIntervalNext(row, m, d, r);
    return overnightIntervalNext(row, m, d, r);
}

// Interval: the next slot, then the weekday mask: a slot on an unmarked
// weekday moves to the start time of the next marked day and is not due.
void intervalRule(TaskRow& row, const Moment& m, Result& r)
{
    const IntervalDay d = intervalDay(row, m);
    qint64 next = intervalNext(row, m, d, r);
    qint64 nextDay = floorDiv(next, kDay);
    const int wd = weekdayOfDay(nextDay);
    // The day of the slot itself counts: a slot at 02:00 on Tuesday needs Tuesday's mark, even
    // when its series began on Monday evening.
    if (wd <= row.wt.size() && row.wt[wd - 1] == u'0') {
        r.TodayFlag = false;
        // Also takes back a CheckNow that the overdue step set before this rule ran.
        row.CheckNow = false;
        // Six steps cover the other weekdays. If none is marked, the slot found stays as the text
        // but is not due.
        for (int i = 1; i <= 6; ++i) {
            const int w = weekdayOfDay(nextDay + i);
            if (w <= row.wt.size() && row.wt[w - 1] == u'1') {
                next = (nextDay + i) * kDay + d.First;
                r.Text = dateTimeText(next);
                break;
            }
        }
        nextDay = floorDiv(next, kDay);
    }
    if (nextDay - 1 == m.Today) {
        r.TomorrowFlag = true;
        r.Text = timeText(next);
    }
    r.NextStart = value(next);
}

} // namespace

// System start: due with "-ws", or in the service within the tolerance after
// boot, on the first start (once a day when so set).
void DueTest::systemStartRule(TaskRow& row, const Moment& m, Result& r) const
{
    r.NextStart = 2;
    const qint64 tol = secs(row.Toleranz);
    // An empty or unreadable last start date reads as 0, so the once-a-day test lets the task
    // through.
    const bool candidate = row.FirstStart == 1
                           && (row.WindowsStartOnlyOnce != 1
                               || double(m.Today) > row.WindowsStartLastStartDate.trimmed().toDouble());
    if (candidate && (LogOnStart || (ServiceMode && qint64(Clock().UpTimeMs() / 1000) < tol)))
        row.CheckNow = true;
}

// Connection: due when the path comes back after it was gone.
void DueTest::connectionRule(TaskRow& row, Result& r) const
{
    // LWstatus 1 remembers that the path was seen missing. A path that is there from the beginning
    // therefore starts nothing; it must be gone in one pass and back in a later one. Without a
    // Check_Connection function the path counts as missing.
    const QString path = ReplaceSystemvariablen ? ReplaceSystemvariablen(row.LWV) : row.LWV;
    if (Check_Connection && Check_Connection(path)) {
        if (row.LWstatus == 1)
            row.CheckNow = true;
    } else {
        row.LWstatus = 1;
        r.Text = TL(3621, QStringLiteral("Warte auf Verbindung"));
    }
}

// Screen saver: due once while it runs, in a scheduler that has a desktop.
void DueTest::screenSaverRule(TaskRow& row) const
{
    if (!SchedulingActive || ServiceMode)
        return;
    if (Timer_CheckScreenSaver && Timer_CheckScreenSaver()) {
        // A filled SSaverRun marks this run of the screen saver as used; it is emptied once the
        // saver has stopped, which makes the next run count again.
        if (row.SSaverRun.isEmpty())
            row.CheckNow = true;
    } else {
        row.SSaverRun.clear();
    }
}

// System idle: due once per idle period past the threshold; before it, the
// time still to wait.
void DueTest::idleRule(TaskRow& row, Result& r) const
{
    if (!SchedulingActive || ServiceMode)
        return;
    const qint64 idle = GetIdleTimeSeconds ? GetIdleTimeSeconds() : 0;
    if (idle <= 0) {
        row.IdleRun.clear();
    } else if (row.IdleRun.isEmpty()) {
        // Intervall holds the threshold as a date value. With ten minutes (600 seconds) and 240
        // seconds idle, the text shows the 360 still to wait; the task is due from 601 on.
        const qint64 threshold = secs(row.Intervall);
        if (idle > threshold)
            row.CheckNow = true;
        else
            r.Text = FormatIdleTime ? FormatIdleTime(threshold - idle) : QString::number(threshold - idle);
    }
}

void DueTest::modeRule(TaskRow& row, const Moment& m, double now, Result& r)
{
    switch (row.StartMode) {
    case StartModeOnce:
        onceRule(row, m, r);
        break;
    case StartModeDaily:
        dailyRule(row, m, r);
        break;
    case StartModeWeekly:
        Timer_GetNextStart_Weekly(row, m, r);
        break;
    case StartModeMonthly:
        // With neither days nor weekdays chosen the result stays as it came in.
        if (!row.MonthDays.isEmpty() || !row.MonthWeekdays.isEmpty())
            Timer_GetNextStart_Monthly(row, m, r);
        break;
    case StartModeInterval:
        intervalRule(row, m, r);
        break;
    case StartModeSessionEnd:
        // Nothing is due here: the row shows its start mode as the text, with a fixed value in
        // place of a date.
        r.Text = row.COL_StartMode;
        r.NextStart = 3;
        break;
    case StartModeSystemStart:
        systemStartRule(row, m, r);
        break;
    case StartModeConnection:
        connectionRule(row, r);
        break;
    case StartModeWatch:
        if (Timer_GetNextStart_Monitoring)
            r.Text = Timer_GetNextStart_Monitoring(row, now, row.Intervall);
        break;
    case StartModeSchedulerActivation:
        if (row.Aktivierung.isEmpty())
            row.CheckNow = true;
        break;
    case StartModeScreenSaver:
        screenSaverRule(row);
        break;
    case StartModeSystemIdle:
        idleRule(row, r);
        break;
    case StartModeWakeUp:
        if (Resumed)
            row.CheckNow = true;
        break;
    case StartModeMonitorStandby:
        if (MonitorStandby)
            row.CheckNow = true;
        break;
    default:
        break; // no such mode: never due
    }
}

ExclusionPeriod StartWindowOfRow(const TaskRow& row)
{
    if (row.AusschlusszeitAktiv != 1)
        return DefaultExclusionPeriod();
    ExclusionPeriod period;
    period.Activated = 1;
    period.Type = quint8(row.AusschlusszeitArt);
    period.StopTask = quint8(row.AusschlusszeitBeenden);
    period.TimeStart = row.AusschlussZeit1;
    period.TimeEnd = row.AusschlussZeit2;
    period.WeekDays = row.AusschlussZeitWT;
    return period;
}

// Runs after the mode's rule and can just take a due mark away. The refusal is logged once:
// AusschlussGemeldet stays set over later passes until the task is due at an allowed moment.
void DueTest::Timer_GetNextStart_Run_Period(TaskRow& row, double now)
{
    if (!row.CheckNow)
        return;
    ExclusionPeriod& current = CurrentExclusionPeriod();
    // Written to the shared period, so the InAusschlusszeit without arguments tests this row's
    // period afterwards.
    current = StartWindowOfRow(row);
    if (InAusschlusszeit(current, now)) {
        row.CheckNow = false;
        if (row.AusschlussGemeldet)
            return;
        if (LogScheduler)
            LogScheduler(TL(1261,
                            QStringLiteral("Der Task '%1' wird nicht gestartet, da er sich außerhalb des festgelegten "
                                           "Startzeitraums befindet."),
                            row.taskname),
                         10823373, true, false);
        row.AusschlussGemeldet = true;
    } else {
        row.AusschlussGemeldet = false;
    }
}

// Brings one row up to date and returns whether its shown text changed. The order matters: the
// service's record must be read before Derive uses LastCheck, and the start period must come after
// every step that can set CheckNow.
bool DueTest::Timer_GetNextStart_Row(TaskRow& row, double now, bool afterTaskRun)
{
    // 1. What the service recorded.
    if (ServiceStarted && ServiceStarted()) {
        const QString folder = TaskFolder.isEmpty() ? Paths().TaskFolder : TaskFolder;
        const QString path = folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + row.dateiname;
        qint64 stored = 0;
        bool ok = false;
        stored = ProfileGetItemWide(QStringLiteral("Task"), QStringLiteral("LastCheck"), QStringLiteral("0"), path)
                     .trimmed()
                     .toLongLong(&ok);
        // The file holds the date value times 1e10 as a whole number: 450005000000000 is 45000.5,
        // noon of day 45000. An unreadable entry counts as 0 and leaves the row's own last start
        // alone.
        const double last = ok ? double(stored) / 1e10 : 0;
        if (last != 0 && last != row.LastCheck) {
            row.LastCheck = last;
            // Makes the start read from the file count as done (Unchanged in Derive).
            row.TaskZeiteinstellungenGeaendert = 1;
            row.COL_LastStart = dateTimeTextOf(last);
        }
        const QString statusFile =
            ServiceTaskStatusFile.isEmpty() ? Paths().ServiceTaskStatusFile : ServiceTaskStatusFile;
        const int status =
            ProfileGetItemWide(row.dateiname, QStringLiteral("Status"), QStringLiteral("0"), statusFile).toInt();
        if (SetTaskStatus)
            SetTaskStatus(row, status);
    }

    // 2. Start values.
    const QString oldText = row.COL_NextStart;
    row.CheckNow = false;
    Result r;
    const Moment m = Derive(row, now);

    // 3. Overdue.
    if (row.StartModeValid && row.TaskSofortStartenTage > 0
        && m.LastStart + qint64(row.TaskSofortStartenTage) * kDay < m.Now) {
        // The last start is more than the set number of days ago. A task that never started has
        // last start 0 and is overdue at once. The start period can still hold it back.
        r.TodayFlag = true;
        row.CheckNow = true;
    }
    // 4. The mode's rule.
    if (row.StartModeValid)
        modeRule(row, m, now, r);
    // 5. The start period.
    Timer_GetNextStart_Run_Period(row, now);
    // 6. A start missed while another task ran.
    if (SchedulingActive && afterTaskRun && row.CancelByUser == 0 && !row.AusschlussGemeldet
        && row.StartMode < StartModeSessionEnd && row.Run == 0 && row.NextStartValue > 0 && row.NextStartValue < r.NextStart) {
        // The row still holds the start value of the pass before. If that lies before the new one
        // and the task did not run, its slot went by: 10:00 shown, another task busy until 11:30,
        // now 12:00 found.
        const QString text =
            TL(3219,
               QStringLiteral("Der Task '%1' konnte nicht am %2 gestartet werden, da zu diesem Zeitpunkt ein anderer "
                              "Task lief."),
               row.taskname, dateTimeTextOf(row.NextStartValue));
        if (LogScheduler)
            LogScheduler(text, 10823373, true, false);
        if (NotStartedMail && SendEmail_TaskNotStarted)
            SendEmail_TaskNotStarted(row, text);
    }
    // 7. The text.
    QString text = r.Text;
    double next = r.NextStart;
    if (row.CheckNow) {
        text = TL(1891, QStringLiteral("Sofort"));
        // The day number alone, that is today at 00:00, so the value is not later than the present
        // moment.
        next = double(m.Today);
    } else if (r.TodayFlag) {
        Time_RemoveSeconds(text);
        text = TL(1892, QStringLiteral("Heute %1"), text);
    } else if (r.TomorrowFlag) {
        Time_RemoveSeconds(text);
        text = TL(5651, QStringLiteral("Morgen %1"), text);
    }
    // 8. Display.
    bool changed = false;
    // The start value is stored along with a new text; with the text unchanged the old value
    // stays.
    if (text != oldText) {
        row.COL_NextStart = text;
        row.NextStartValue = next;
        changed = true;
    }
    // 9.
    row.Run = 0;
    return changed;
}

void DueTest::Timer_GetNextStart(TaskListModel& list, bool afterTaskRun)
{
    if (list.Count() == 0)
        return;
    // Read once, so that all rows are judged by the same moment however long the pass takes.
    const double now = SchedulerNow();
    for (int i = 0; i < list.Count(); ++i) {
        TaskRow& row = list.Row(i);
        if (!row.Checked)
            continue;
        if (Timer_GetNextStart_Row(row, now, afterTaskRun))
            list.RowChanged(i);
    }
    // Cleared after the loop, not in the rules, so that every ticked task waiting for the event
    // sees it in this pass and none sees it again in the next.
    Resumed = false;
    MonitorStandby = false;
}
