/*
 * Keeps log rows in memory, works out the time between neighbouring rows and joins chosen rows
 * into text for copying. CopyText prints the durations FillDurations last stored, so that one has
 * to run first when they are wanted. ParseLiveLogLine stands apart from the store and takes paths
 * and an error out of a single line.
 */
#include "settings/LiveLog.h"
#include "core/DateValue.h"

#include <cmath>

// Moments count in days, hence 86400 seconds each; the result is rounded to the nearest second and
// is negative when "to" lies before "from".
qint64 LiveLogSeconds(double from, double to) { return std::llround((to - from) * 86400.0); }

// Hours are not wrapped at a day: 3725 gives "1:02:05" and 90000 gives "25:00:00". Anything under
// two seconds, negative spans included, gives an empty text.
QString LiveLogDurationText(qint64 seconds)
{
    if (seconds < 2)
        return {};
    const qint64 hours = seconds / 3600;
    const int minutes = int(seconds / 60 % 60);
    const int secs = int(seconds % 60);
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

void LiveLogStore::Append(LiveLogRow row)
{
    // Many lines are written within one second: they share one time text.
    if (!m_rows.isEmpty() && m_rows.constLast().TimeText == row.TimeText)
        row.TimeText = m_rows.constLast().TimeText;
    m_rows.append(std::move(row));
}

void LiveLogStore::Clear()
{
    m_rows.clear();
    // clear() may keep the allocated block; squeeze() gives the memory of a long log back.
    m_rows.squeeze();
}

// A row's duration is the time until the row after it, so the last row gets none here. The result
// tells whether some pair has a duration to show, even if no row had to be changed.
bool LiveLogStore::FillDurations()
{
    bool written = false;
    for (qsizetype h = 1; h < m_rows.size(); ++h) {
        const double a = m_rows[h - 1].Moment;
        const double b = m_rows[h].Moment;
        // Stays empty for a pair without a usable span, and so wipes a duration stored by an
        // earlier run.
        QString text;
        // A moment out of the date range (a damaged value) counts as none.
        if (a != 0 && b != 0 && IsDateValueInRange(a) && IsDateValueInRange(b))
            text = LiveLogDurationText(LiveLogSeconds(a, b));
        if (!text.isEmpty())
            written = true;
        // Only rows whose text changes are written to, so that the rows of a
        // long log keep sharing their storage.
        if (m_rows[h - 1].Duration != text)
            m_rows[h - 1].Duration = text;
    }
    return written;
}

QString LiveLogStore::CopyText(const QVector<int>& rows, bool withDuration) const
{
    // As wide as "0:00:00", so the columns line up for durations below ten hours.
    static const QString blanks(7, u' ');
    QString text;
    for (int index : rows) {
        if (index < 0 || index >= m_rows.size())
            continue;
        const LiveLogRow& row = m_rows[index];
        if (!text.isEmpty())
            text += QLatin1String("\r\n");
        text += row.TimeText;
        if (withDuration) {
            text += QLatin1String(" | ");
            text += row.Duration.isEmpty() ? blanks : row.Duration;
            text += QLatin1String(" | ");
        } else {
            text += QLatin1String(" - ");
        }
        text += row.Text;
    }
    return text;
}

namespace {

// An error number as the system writes it: digits, a sign allowed.
bool isErrorNumber(const QString& text)
{
    qsizetype i = 0;
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        i = 1;
    // A lone sign is no number.
    if (i >= text.size())
        return false;
    // isDigit() also accepts digits of other scripts; the limit of 127 leaves only 0 to 9.
    for (; i < text.size(); ++i)
        if (!text[i].isDigit() || text[i].unicode() > 127)
            return false;
    return true;
}

} // namespace

LiveLogLineParts ParseLiveLogLine(const QString& line)
{
    LiveLogLineParts parts;
    if (line.isEmpty())
        return parts;

    static const QString arrow = QStringLiteral(" -->> ");
    const qsizetype p = line.indexOf(arrow);
    if (p > 0) {
        // Searched backwards from the arrow, so an earlier "] (" in the line is passed over. "[x]
        // (/a -->> /b)" gives "/a" and "/b", the last character being dropped as the closing
        // bracket. Both paths are set or neither.
        const qsizetype q = line.lastIndexOf(QLatin1String("] ("), p - 1);
        if (q >= 0) {
            const QString source = line.mid(q + 3, p - (q + 3));
            const QString after = line.mid(p + arrow.size());
            const QString target = after.size() <= 1 ? QString() : after.chopped(1);
            if (!source.isEmpty() && !target.isEmpty()) {
                parts.SourcePath = source;
                parts.TargetPath = target;
            }
        }
    }

    const qsizetype n = line.indexOf(QLatin1String(": #"));
    if (n >= 0) {
        const qsizetype d = line.indexOf(QLatin1String(" - "), n + 1);
        if (d >= 0) {
            const QString number = line.mid(n + 3, d - (n + 3)).trimmed();
            if (isErrorNumber(number)) {
                parts.ErrorNumber = number;
                if (line.endsWith(u')')) {
                    // A line ending in ")" carries a bracketed part after the error text, so the
                    // text stops at " [": "x: #5 - Denied [y] (z)" gives "5" and "Denied".
                    const qsizetype b = line.indexOf(QLatin1String(" ["), d + 1);
                    if (b > d + 3)
                        parts.ErrorText = line.mid(d + 3, b - (d + 3));
                } else {
                    parts.ErrorText = line.mid(d + 3);
                }
            }
        }
    }
    return parts;
}
