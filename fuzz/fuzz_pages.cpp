// The scheduler's HTML pages built from user text: the month, week and day
// timelines, the task calendar, the task state report and the run report,
// and the print copy of each. The input gives a task name, its profile list,
// its task file name and run log lines (fields split at 0x1F); its first
// two bytes choose the start mode, the page and the theme. Name, profile
// list and file name are each wrapped in marker words that no escaping
// changes; the page is then read by a small strict parser that follows the
// HTML contexts (text, quoted attribute, event handler attribute, script
// element) and, inside a handler or a script, the script's string literals.
// Between two markers nothing of the input may be markup: in text and in
// attributes no raw "<", ">", quote or bare "&"; in a script no quote that
// ends the string, no backslash that escapes its end, no line break and no
// "</script". A string handed to setInfo is markup itself and is read again
// the same way. Every handler's and script's strings also have to end where
// they began (inside the attribute or the element).
#include "FuzzSupport.h"
#include "scheduler/TaskFile.h"
#include "scheduler/reports/TaskRunReport.h"
#include "scheduler/reports/TaskStateReport.h"
#include "scheduler/timelines/TimelinePages.h"
#include "scheduler/views/PrintCopy.h"
#include "settings/DateTimeFormats.h"

#include <QStringList>
#include <cstdio>

namespace {

const QString kBegin = QStringLiteral("QXB");
const QString kEnd = QStringLiteral("QXE");

// The input text without anything that could form a marker.
QString unmarked(QString text)
{
    text.replace(u'Q', u'q');
    return text;
}

bool isLineTerminator(QChar c) { return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029'; }

// "&" in markup: a named or numeric character reference up to ";".
bool entityAt(const QString& s, qsizetype i)
{
    qsizetype j = i + 1;
    if (j < s.size() && s[j] == u'#') {
        ++j;
        if (j < s.size() && (s[j] == u'x' || s[j] == u'X'))
            ++j;
    }
    const qsizetype first = j;
    while (j < s.size() && s[j].isLetterOrNumber() && s[j].unicode() < 128)
        ++j;
    return j > first && j < s.size() && s[j] == u';';
}

// The marked stretches of a text at the given positions are plain characters
// of markup: no tag, no quote, no bare "&".
void checkMarkupStretch(const QString& s, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = s[i];
        FUZZ_CHECK(c != u'<' && c != u'>' && c != u'"' && c != u'\'');
        if (c == u'&')
            FUZZ_CHECK(entityAt(s, i));
    }
}

QString decodeEntities(const QString& s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            static const struct {
                const char16_t* name;
                char16_t c;
            } names[] = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''},
                         {u"&#39;", u'\''}};
            bool done = false;
            for (const auto& n : names) {
                const QStringView name(n.name);
                if (QStringView(s).mid(i).startsWith(name)) {
                    out += QChar(n.c);
                    i += name.size() - 1;
                    done = true;
                    break;
                }
            }
            if (done)
                continue;
        }
        out += s[i];
    }
    return out;
}

void checkMarkup(const QString& html, int depth);

// The page around a failing place, for the finding's log.
void showAround(const QString& html, qsizetype at)
{
    const qsizetype from = qMax<qsizetype>(0, at - 200);
    std::fprintf(stderr, "page around %lld: %s\n", static_cast<long long>(at), qPrintable(html.mid(from, 400)));
}

// A script: its string literals end where they began; a marked stretch lies
// inside one literal without line breaks, and the value of a literal handed
// to setInfo is markup read again. (A script element ends at the first
// "</script": a marked text that held one leaves its literal open.)
void checkScript(const QString& js, int depth)
{
    qsizetype i = 0;
    while (i < js.size()) {
        const QChar c = js[i];
        if (js.mid(i, 3) == kBegin)
            FUZZ_CHECK(false && "a marked text stands outside a script string");
        if (c != u'\'' && c != u'"') {
            ++i;
            continue;
        }
        const bool forInfo = js.left(i).endsWith(QLatin1String("setInfo("));
        QString value;
        qsizetype j = i + 1;
        bool closed = false;
        for (; j < js.size(); ++j) {
            const QChar d = js[j];
            FUZZ_CHECK(!isLineTerminator(d));
            if (d == u'\\') {
                FUZZ_CHECK(j + 1 < js.size());
                const QChar e = js[++j];
                FUZZ_CHECK(!isLineTerminator(e));
                value += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e;
                continue;
            }
            if (d == c) {
                closed = true;
                break;
            }
            value += d;
        }
        FUZZ_CHECK(closed);
        // A marked stretch opened in this literal ends in it.
        FUZZ_CHECK(value.count(kBegin) == value.count(kEnd));
        if (forInfo)
            checkMarkup(value, depth + 1);
        i = j + 1;
    }
}

// A quoted attribute value from `from` to `to`. A handler's value is a
// script once its references are decoded: there a "'" is the script's own
// escape, only the attribute's quote and a bare "&" are markup.
void checkAttributeValue(const QString& name, const QString& html, qsizetype from, qsizetype to, int depth)
{
    const bool handler = name.startsWith(QLatin1String("on"));
    for (qsizetype at = html.indexOf(kBegin, from); at >= 0 && at < to; at = html.indexOf(kBegin, at + 1)) {
        const qsizetype end = html.indexOf(kEnd, at);
        FUZZ_CHECK(end >= 0 && end < to);
        if (!handler) {
            checkMarkupStretch(html, at + 3, end);
            continue;
        }
        for (qsizetype i = at + 3; i < end; ++i) {
            FUZZ_CHECK(html[i] != u'"');
            if (html[i] == u'&')
                FUZZ_CHECK(entityAt(html, i));
        }
    }
    if (handler)
        checkScript(decodeEntities(html.mid(from, to - from)), depth);
}

// Markup: walks text, tags and their attributes, and script elements.
void checkMarkup(const QString& html, int depth)
{
    FUZZ_CHECK(depth < 3);
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        if (html[i] != u'<' || html.mid(i, 4) == u"<br>") {
            // Text up to the next tag: the marked stretches in it. A "<br>"
            // is the program's own line break in a list (of profiles).
            qsizetype next = html.indexOf(u'<', i);
            while (next >= 0 && html.mid(next, 4) == u"<br>")
                next = html.indexOf(u'<', next + 4);
            const qsizetype to = next < 0 ? n : next;
            for (qsizetype at = html.indexOf(kBegin, i); at >= 0 && at < to; at = html.indexOf(kBegin, at + 1)) {
                const qsizetype end = html.indexOf(kEnd, at);
                // The text ends at the next tag, so a stretch that runs on
                // into one held a raw "<".
                if (end < 0 || end >= to)
                    showAround(html, at);
                FUZZ_CHECK(end >= 0 && end < to);
                QString stretch = html.mid(at + 3, end - at - 3);
                stretch.remove(QLatin1String("<br>"));
                checkMarkupStretch(stretch, 0, stretch.size());
            }
            i = to;
            continue;
        }
        if (html.mid(i, 4) == u"<!--") {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            FUZZ_CHECK(end >= 0);
            FUZZ_CHECK(!html.mid(i, end - i).contains(kBegin));
            i = end + 3;
            continue;
        }
        // A tag: its name, then attributes up to ">".
        qsizetype j = i + 1;
        while (j < n && html[j] != u'>' && !html[j].isSpace())
            ++j;
        const QString tag = html.mid(i + 1, j - i - 1).toLower();
        FUZZ_CHECK(!tag.contains(kBegin.toLower()));
        while (j < n && html[j] != u'>') {
            if (html[j].isSpace() || html[j] == u'/') {
                ++j;
                continue;
            }
            const qsizetype nameStart = j;
            while (j < n && html[j] != u'=' && html[j] != u'>' && !html[j].isSpace())
                ++j;
            const QString name = html.mid(nameStart, j - nameStart).toLower();
            FUZZ_CHECK(!name.contains(kBegin.toLower()));
            if (j < n && html[j] == u'=') {
                ++j;
                if (j < n && (html[j] == u'"' || html[j] == u'\'')) {
                    const QChar quote = html[j];
                    const qsizetype close = html.indexOf(quote, j + 1);
                    FUZZ_CHECK(close >= 0);
                    checkAttributeValue(name, html, j + 1, close, depth);
                    j = close + 1;
                } else {
                    const qsizetype valueStart = j;
                    while (j < n && html[j] != u'>' && !html[j].isSpace())
                        ++j;
                    FUZZ_CHECK(!html.mid(valueStart, j - valueStart).contains(kBegin));
                }
            }
        }
        FUZZ_CHECK(j < n);
        i = j + 1;
        if (tag == u"script" || tag == u"style") {
            const qsizetype close = html.indexOf(QLatin1String("</") + tag, i, Qt::CaseInsensitive);
            FUZZ_CHECK(close >= 0);
            if (tag == u"script")
                checkScript(html.mid(i, close - i), depth);
            else
                FUZZ_CHECK(!html.mid(i, close - i).contains(kBegin));
            i = close;
            // The closing tag is read as a tag.
            const qsizetype gt = html.indexOf(u'>', i);
            FUZZ_CHECK(gt >= 0);
            i = gt + 1;
        }
    }
}

void checkPage(const QString& html)
{
    // Every marked stretch begins and ends (no escaping changes the markers).
    FUZZ_CHECK(html.count(kBegin) == html.count(kEnd));
    checkMarkup(html, 0);
}

void checkWithPrintCopy(const QString& html, PrintCopyKind kind, const QMap<int, QString>& captions)
{
    checkPage(html);
    TimelineColors colors;
    Timeline_GetColors(colors, false);
    PrintCopyState state;
    state.AutoPrint = true;
    state.Captions = captions;
    checkPage(BuildPrintCopy(kind, html, colors, state));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    TimeFormats() = {QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh:nn:ss"), QStringLiteral("dd.mm.yyyy hh:nn:ss")};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Byte 0: the start mode (0 to 4); byte 1: the page (0 to 5), and the
    // dark theme in its high bit.
    if (size < 2 || size > 4096)
        return 0;
    const QStringList fields =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)).split(QChar(0x1F));
    const QString name = kBegin + unmarked(fields.value(0)) + kEnd;
    const QString profiles = kBegin + unmarked(fields.value(1)) + kEnd;
    const QString base = kBegin + unmarked(fields.value(2)).remove(u'/') + kEnd;

    TaskRow row;
    row.StartMode = data[0] % 5;
    row.taskname = name;
    row.dateiname = base + QStringLiteral(".v4t");
    row.Checked = true;
    row.StartTime = 8.0 / 24;
    row.EndTime = 18.0 / 24;
    row.Intervall = 1.0 / 24;
    row.weeks = QString(53, u'1');
    row.monate = QString(12, u'1');
    row.SetCell(QStringLiteral("COL_Profiles_TTT"), profiles);
    const QList<TaskRow> rows{row};

    TimelinePageInput in;
    in.Rows = &rows;
    in.Now = 46147.5; // 5 May 2026, noon
    in.DarkMode = (data[1] & 0x80) != 0;
    in.FirstDayOfWeek = 2;
    in.FirstWeekOfYear = 2;

    QString html;
    switch ((data[1] & 0x7F) % 6) {
    case 0: {
        const TimelinePage page = TimelineMonth_FillData_HTML(5, 2026, in, false, true, QStringLiteral(" Mai"),
                                                              QStringLiteral(" 2026"));
        checkWithPrintCopy(html = page.Html, PrintCopyKind::TimelineMonth, {{101, page.Caption}, {102, page.Caption}});
        break;
    }
    case 1: {
        const TimelinePage page = TimelineWeek_FillData_HTML(19, 2026, in, QStringLiteral(" 19"));
        checkWithPrintCopy(html = page.Html, PrintCopyKind::TimelineWeek, {{101, page.Caption}});
        break;
    }
    case 2: {
        const TimelinePage page = TimelineDay_FillData_HTML(QDate(2026, 5, 5), in);
        checkWithPrintCopy(html = page.Html, PrintCopyKind::TimelineDay, {{101, page.Caption}});
        break;
    }
    case 3: {
        const TimelinePage page =
            Calendar_FillData_HTML(0, 5, 2026, in, QStringLiteral(" Mai"), QStringLiteral(" 2026"));
        checkWithPrintCopy(html = page.Html, PrintCopyKind::Calendar, {{50, page.Caption}, {60, page.TaskLabel}});
        break;
    }
    case 4: {
        TaskStatePageInput state;
        state.Rows = &rows;
        state.Now = in.Now;
        state.DarkMode = in.DarkMode;
        state.TaskFolder = fuzz_support::ScratchFolder();
        TaskStateCache cache;
        checkWithPrintCopy(html = TaskStatus_FillData_HTML(state, cache).Html, PrintCopyKind::TaskStatus, {});
        break;
    }
    default: {
        // The run log: two runs the scheduler writes, then the input's lines.
        QStringList lines{QStringLiteral("461460000000000,461460100000000,0,0,1"),
                          QStringLiteral("461465000000000,461471000000000,2,1,0")};
        lines << SplitRunLogText(fields.mid(3).join(QStringLiteral("\r\n")));
        TaskRunReportInput run;
        run.TaskName = name;
        run.TaskFileName = row.dateiname;
        run.Lines = &lines;
        run.Now = in.Now;
        run.DarkMode = in.DarkMode;
        run.DateFormat = QStringLiteral("dd.mm.yyyy");
        run.TimeFormat = QStringLiteral("hh:nn:ss");
        run.ShortDateFormat = run.DateFormat;
        run.Filter.Period = 0;
        const TaskRunReportPage report = TaskRunReport_FillData_HTML(run);
        checkWithPrintCopy(html = report.Html, PrintCopyKind::TaskRunReport,
                           {{50, report.TaskName},
                            {700, report.Label700},
                            {710, report.Label710},
                            {720, report.Label720}});
        break;
    }
    }
    // The marked texts reached the page (a calendar of a day-less mode
    // shows none).
    FUZZ_CHECK(html.contains(kBegin) || (data[1] & 0x7F) % 6 == 3);
    fuzz_support::EndInput();
    return 0;
}
