/*
 * Answers numeric bar commands by changing a TimelineBarState in place and reporting in a
 * BarCommandResult what the caller still has to do. One of the Bars functions builds the state
 * first; each id then goes to the view's Execute function, which combines the common ids with its
 * own stepping. Steps run through BarList::SelectPosition, whose false at either end turns into a
 * result that asks for no rebuild or zoom. The week view also keeps its week rules in the state,
 * since its week list is built anew when the year changes.
 */
#include "scheduler/timelines/TimelineCommands.h"

#include "scheduler/timelines/PlannedStarts.h"
#include "scheduler/timelines/TimelinePages.h"
#include "settings/Translate.h"

// Position is a public field that can be set without SelectPosition, so the range is checked again
// on reading. Position 1 reads index 0, and an empty list gives 0.
int BarList::Value() const { return Position >= 1 && Position <= Count() ? Values[Position - 1] : 0; }

QString BarList::Text() const { return Position >= 1 && Position <= Count() ? Texts[Position - 1] : QString(); }

// Position stays untouched, so a freshly filled list has no selection until one is set. Both lists
// must grow together: Count() looks at Texts alone, while Value() indexes Values.
void BarList::Add(const QString& text, int value)
{
    Texts << text;
    Values << value;
}

bool BarList::SelectPosition(int position)
{
    if (position < 1 || position > Count())
        return false;
    Position = position;
    return true;
}

bool BarList::SelectValue(int value)
{
    // A missing value gives -1 and stops before SelectPosition, so the old selection stays.
    const qsizetype i = Values.indexOf(value);
    return i >= 0 && SelectPosition(int(i) + 1);
}

// For 2024 the list runs from 2023 to 2033, eleven entries, with 2024 at position 2.
BarList TimelineYearList(int currentYear)
{
    BarList l;
    for (int y = currentYear - 1; y <= currentYear + 9; ++y)
        l.Add(u' ' + QString::number(y), y);
    l.Position = 2;
    return l;
}

BarList TimelineMonthList(int month)
{
    BarList l;
    for (int m = 1; m <= 12; ++m)
        l.Add(u' ' + TimelineMonthName(m), m);
    l.SelectValue(month);
    return l;
}

BarList TimelineZoomList(int position)
{
    BarList l;
    for (int p = 50; p <= 200; p += 10)
        l.Add(u' ' + QString::number(p) + u'%', p);
    // Position p stands for 50 + (p - 1) * 10 percent; anything outside 1 to 16 falls back to
    // position 6.
    if (!l.SelectPosition(position))
        l.Position = 6;
    return l;
}

BarList TimelineWeekList(int year, int week, const WeekRules& rules)
{
    BarList l;
    QDate d = TimelineWeek_GetStartDateOfTargetWeek(year, 1, rules.FirstDayOfWeek, rules.FirstWeekOfYear);
    for (int k = 1; k <= 53; ++k) {
        l.Add(u' ' + TL(6715, QStringLiteral("KW")) + u' ' + QString::number(k).rightJustified(2, u'0') +
                  QStringLiteral(" (") + DayMonthText(d) + QStringLiteral(" - ") + DayMonthText(d.addDays(6)) +
                  u')',
              k);
        d = d.addDays(7);
        // d is already the start of the following week here. When its number drops below k the
        // year has turned: after k = 52 a following week 1 ends the list at 52 entries, while a
        // following week 53 lets the loop add one more.
        if (WeekOfYear(d, rules.FirstDayOfWeek, rules.FirstWeekOfYear) < k)
            break;
    }
    // At least one week has been added by now, so the bounds are valid. Asking for week 53 in a
    // year of 52 gives 52, which TimelineWeek_Execute uses to reach the last week.
    l.Position = qBound(1, week, l.Count());
    return l;
}

void TimelineWeekOfDay(const QDate& day, const WeekRules& rules, int& year, int& week)
{
    // The day's own year is tried first, then its neighbours, because a week can cross the turn of
    // the year. Under ISO rules 30 December 2024 is found in week 1 of 2025, and 1 January 2027 in
    // week 53 of 2026.
    for (int y : {day.year(), day.year() + 1, day.year() - 1}) {
        const BarList weeks = TimelineWeekList(y, 1, rules);
        for (int k = 1; k <= weeks.Count(); ++k) {
            const QDate first = TimelineWeek_GetStartDateOfTargetWeek(y, k, rules.FirstDayOfWeek,
                                                                      rules.FirstWeekOfYear);
            if (first <= day && day < first.addDays(7)) {
                year = y;
                week = k;
                return;
            }
        }
    }
    // Reached only when none of the three week lists holds the day; the calendar year and the
    // plain week number stand in.
    year = day.year();
    week = WeekOfYear(day, rules.FirstDayOfWeek, rules.FirstWeekOfYear);
}

int StoredZoomIndex(const QString& stored)
{
    bool ok = false;
    const int v = stored.trimmed().toInt(&ok);
    // The upper limit 16 is the length of the zoom list, so both must change together. "8" gives 8
    // (120 %), while "17" or "abc" gives 6.
    return ok && v >= 1 && v <= 16 ? v : 6;
}

bool StoredAutoPrintPreview(const QString& stored)
{
    bool ok = false;
    const int v = stored.trimmed().toInt(&ok);
    return !ok || v != 0;
}

QString StoredFlag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

QString TimelineDayTag(const QDate& day) { return day.toString(Qt::ISODate); }

namespace {

// Years, Months and Weeks stay empty here; the month, calendar and week commands do nothing until
// their builder has filled the lists they need.
TimelineBarState common(const QString& zoomIndex, const QString& autoPreview)
{
    TimelineBarState s;
    s.Zoom = TimelineZoomList(StoredZoomIndex(zoomIndex));
    s.AutoPrintPreview = StoredAutoPrintPreview(autoPreview);
    return s;
}

// The commands every view shares: zoom, print, its preview switch, help,
// close and the view buttons. True when the id was one of them.
bool shared(TimelineBarState& s, int id, BarCommandResult& r)
{
    switch (id) {
    case 20:
        // At the end of the list SelectPosition fails and ApplyZoom stays false, yet the id counts
        // as handled, so the caller does not try it as a stepping command.
        r.ApplyZoom = s.Zoom.SelectPosition(s.Zoom.Position - 1);
        return true;
    case 21:
        r.ApplyZoom = s.Zoom.SelectPosition(s.Zoom.Position + 1);
        return true;
    case 22:
        r.ApplyZoom = true;
        return true;
    case 40:
        r.Print = true;
        return true;
    case 41:
        s.AutoPrintPreview = !s.AutoPrintPreview;
        return true;
    case 98:
        r.Help = true;
        return true;
    case 99:
        r.Close = true;
        return true;
    case 500:
    case 501:
    case 502:
        r.ShowView = id;
        return true;
    default:
        return false;
    }
}

// Year and month stepping of the month view and the calendar.
bool stepYearMonth(TimelineBarState& s, int id, const QDate& today)
{
    switch (id) {
    case 1:
        return s.Years.SelectPosition(s.Years.Position - 1);
    case 2:
    case 5:
        return true;
    case 3:
        return s.Years.SelectPosition(s.Years.Position + 1);
    case 4:
        if (s.Months.SelectPosition(s.Months.Position - 1))
            return true;
        // The year must move before the month does. In January of the first listed year this fails
        // and leaves both selections alone; otherwise January 2025 becomes December 2024.
        if (!s.Years.SelectPosition(s.Years.Position - 1))
            return false;
        s.Months.SelectPosition(s.Months.Count());
        return true;
    case 6:
        if (s.Months.SelectPosition(s.Months.Position + 1))
            return true;
        if (!s.Years.SelectPosition(s.Years.Position + 1))
            return false;
        s.Months.SelectPosition(1);
        return true;
    case 10:
        s.Years.SelectValue(today.year());
        s.Months.SelectValue(today.month());
        return true;
    default:
        return false;
    }
}

} // namespace

TimelineBarState TimelineMonthBars(const QDate& today, const QString& zoomIndex, const QString& autoPreview)
{
    TimelineBarState s = common(zoomIndex, autoPreview);
    s.Years = TimelineYearList(today.year());
    s.Months = TimelineMonthList(today.month());
    return s;
}

TimelineBarState CalendarBars(const QDate& today, const QString& zoomIndex, const QString& autoPreview)
{
    return TimelineMonthBars(today, zoomIndex, autoPreview);
}

TimelineBarState TaskStateReportBars(const QString& zoomIndex, const QString& autoPreview)
{
    return common(zoomIndex, autoPreview);
}

TimelineBarState TimelineWeekBars(const QDate& today, const WeekRules& rules, const QString& zoomIndex,
                                  const QString& autoPreview)
{
    TimelineBarState s = common(zoomIndex, autoPreview);
    s.Rules = rules;
    int year = 0, week = 0;
    TimelineWeekOfDay(today, rules, year, week);
    s.Years = TimelineYearList(today.year());
    // The week's year can differ from today's by one, and the year list covers both neighbours. On
    // 30 December 2024 under ISO rules, 2025 is selected and the weeks below are those of 2025.
    s.Years.SelectValue(year);
    s.Weeks = TimelineWeekList(s.Years.Value(), week, rules);
    return s;
}

TimelineBarState TimelineDayBars(const QDate& today, const QString& zoomIndex, const QString& autoPreview)
{
    TimelineBarState s = common(zoomIndex, autoPreview);
    s.Day = today;
    // Day and tag start out equal, so closing the picker on the same day asks for no rebuild.
    s.DayTag = TimelineDayTag(today);
    return s;
}

// The assignment replaces the whole class attribute of the body; an empty bodyClass removes the
// class set before.
QString BodyClassScript(const QString& bodyClass)
{
    return QStringLiteral("document.body.className='") + bodyClass + QStringLiteral("';");
}

BarCommandResult TimelineMonth_Execute(TimelineBarState& s, int id, const QDate& today)
{
    BarCommandResult r;
    if (s.Years.Count() == 0 || s.Months.Count() == 0)
        return r;
    if (id == 30 || id == 31) {
        // References let one path serve both switches. With ShowNumbers on, id 30 turns ShowDays
        // on and ShowNumbers off and answers "show-days"; a second 30 answers an empty class.
        // Rebuild stays false, as only the live page's class changes.
        bool& mine = id == 30 ? s.ShowDays : s.ShowNumbers;
        bool& other = id == 30 ? s.ShowNumbers : s.ShowDays;
        mine = !mine;
        if (mine)
            other = false;
        r.SetBodyClass = true;
        r.BodyClass = !mine ? QString() : id == 30 ? QStringLiteral("show-days") : QStringLiteral("show-nr");
        return r;
    }
    if (shared(s, id, r))
        return r;
    r.Rebuild = stepYearMonth(s, id, today);
    return r;
}

BarCommandResult TaskStatus_Execute(TimelineBarState& s, int id)
{
    BarCommandResult r;
    // The filter keeps out 500 to 502, which shared() would answer with ShowView.
    if ((id >= 20 && id <= 22) || id == 40 || id == 41 || id == 98 || id == 99)
        shared(s, id, r);
    return r;
}

BarCommandResult Calendar_Execute(TimelineBarState& s, int id, const QDate& today)
{
    BarCommandResult r;
    if (s.Years.Count() == 0 || s.Months.Count() == 0)
        return r;
    // Ids 98, 99 and 500 to 502 are not passed to shared(); stepYearMonth does not know them
    // either, so they give an empty result.
    if (id == 40 || id == 41 || (id >= 20 && id <= 22)) {
        shared(s, id, r);
        return r;
    }
    r.Rebuild = stepYearMonth(s, id, today);
    return r;
}

BarCommandResult TimelineWeek_Execute(TimelineBarState& s, int id, const QDate& today)
{
    BarCommandResult r;
    if (s.Years.Count() == 0 || s.Weeks.Count() == 0)
        return r;
    if (shared(s, id, r))
        return r;
    // Read before the year moves, so the same week number can be kept in the new year, limited to
    // that year's last week.
    const int week = s.Weeks.Value();
    // Takes the year from the current selection, so the year has to be selected before this is
    // called.
    auto refill = [&](int w) { s.Weeks = TimelineWeekList(s.Years.Value(), w, s.Rules); };
    switch (id) {
    case 1:
    case 3:
        if (s.Years.SelectPosition(s.Years.Position + (id == 1 ? -1 : 1))) {
            refill(week);
            r.Rebuild = true;
        }
        break;
    case 2:
        refill(week);
        r.Rebuild = true;
        break;
    case 4:
        if (s.Weeks.SelectPosition(s.Weeks.Position - 1)) {
            r.Rebuild = true;
        } else if (s.Years.SelectPosition(s.Years.Position - 1)) {
            refill(53); // its last week
            r.Rebuild = true;
        }
        break;
    case 5:
        r.Rebuild = true;
        break;
    case 6:
        if (s.Weeks.SelectPosition(s.Weeks.Position + 1)) {
            r.Rebuild = true;
        } else if (s.Years.SelectPosition(s.Years.Position + 1)) {
            refill(1);
            r.Rebuild = true;
        }
        break;
    case 10: {
        int year = 0, w = 0;
        TimelineWeekOfDay(today, s.Rules, year, w);
        // If the year is not in the list, the year and week selections stay, but the page is still
        // rebuilt.
        if (s.Years.SelectValue(year))
            refill(w);
        r.Rebuild = true;
        break;
    }
    default:
        break;
    }
    return r;
}

BarCommandResult TimelineDay_Execute(TimelineBarState& s, int id, const QDate& today)
{
    BarCommandResult r;
    if (shared(s, id, r)) {
        // The day view answers its own view id with a rebuild in addition to ShowView.
        if (id == 502)
            r.Rebuild = true;
        return r;
    }
    switch (id) {
    case 4:
    case 6:
    case 10:
        s.Day = id == 10 ? today : s.Day.addDays(id == 4 ? -1 : 1);
        // The tag has to follow the day, or the next TimelineDay_PickerClosed would report a
        // change that is already shown.
        s.DayTag = TimelineDayTag(s.Day);
        r.Rebuild = true;
        break;
    default:
        break;
    }
    return r;
}

// Expects s.Day to hold the picker's day already; the tag still holds the day last taken over, and
// comparing the two texts tells whether it changed.
BarCommandResult TimelineDay_PickerClosed(TimelineBarState& s)
{
    BarCommandResult r;
    const QString tag = TimelineDayTag(s.Day);
    if (tag != s.DayTag) {
        s.DayTag = tag;
        r.Rebuild = true;
    }
    return r;
}

// Rows count from 0, and both selectedRow and the buttons are updated in place. With three rows,
// 62 on row 1 moves to row 2, disables Next and enables Previous.
bool Calendar_StepTask(int id, int& selectedRow, int rowCount, CalendarTaskButtons& b)
{
    if (id == 61) {
        // Covers the first row as well as -1, no selection.
        if (selectedRow < 1) {
            b.PreviousEnabled = false;
            return false;
        }
        --selectedRow;
        if (selectedRow == 0)
            b.PreviousEnabled = false;
        b.NextEnabled = true;
        return true;
    }
    if (id == 62) {
        if (selectedRow < rowCount - 1) {
            ++selectedRow;
            if (selectedRow == rowCount - 1)
                b.NextEnabled = false;
            b.PreviousEnabled = true;
            return true;
        }
        b.NextEnabled = false;
        return false;
    }
    return false;
}

// A row of -1 keeps both defaults, disabled. A single row also disables both: 0 > 0 and 0 < 0 are
// false.
CalendarTaskButtons Calendar_TaskButtonsFor(int row, int rowCount)
{
    CalendarTaskButtons b;
    if (row >= 0) {
        b.PreviousEnabled = row > 0;
        b.NextEnabled = row < rowCount - 1;
    }
    return b;
}
