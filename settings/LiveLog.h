#pragma once
// The live log's rows and what its commands work out from them, without a
// window: the row store the log writer appends to, the duration of each row
// (the seconds until the next row), the text that copies selected rows, and
// the pieces of a copy error line (its source and target paths, its error
// number and error text) that the pane's context menu offers.
//
// The store keeps the rows in order and appends in constant time whatever it
// holds: the rows live in one growing array, and a row written in the same
// second as the row before shares that row's time text.
#include "core/RunHost.h"

#include <QString>
#include <QVector>

// The whole seconds from one date value to another (negative when the second
// is earlier).
qint64 LiveLogSeconds(double from, double to);

// The duration text of a number of seconds: the whole hours without leading
// zeros, then ":" and two digits of minutes and ":" and two digits of
// seconds (65 gives "0:01:05", 100000 gives "27:46:40"); empty below 2.
QString LiveLogDurationText(qint64 seconds);

class LiveLogStore {
public:
    int Count() const { return int(m_rows.size()); }
    const LiveLogRow& At(int row) const { return m_rows[row]; }
    void Append(LiveLogRow row);
    void Clear();

    // Fills each row's duration with the time to the next row, the last row
    // left as it is; a row without a moment, or whose next row has none,
    // gets an empty duration. True when at least one duration was written.
    bool FillDurations();

    // The text of the rows (indexes in ascending order), one line each,
    // joined by CR LF with none after the last: with the durations the time
    // text, " | ", the duration (seven blanks for none), " | " and the text;
    // without them the time text, " - " and the text.
    QString CopyText(const QVector<int>& rows, bool withDuration) const;

private:
    QVector<LiveLogRow> m_rows;
};

// What a log line names. A copy error line ends in " (<source> -->> <target>)"
// after a "]"; its message holds ": #<number> - <error text>".
struct LiveLogLineParts {
    QString SourcePath;  // both set, or both empty: a path pair was found
    QString TargetPath;
    QString ErrorNumber; // the digits; empty when the line holds none
    QString ErrorText;   // only with an error number; may be empty

    bool HasPathPair() const { return !SourcePath.isEmpty(); }
    bool HasErrorNumber() const { return !ErrorNumber.isEmpty(); }
};
LiveLogLineParts ParseLiveLogLine(const QString& line);
