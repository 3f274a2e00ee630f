#pragma once
// The service tool's log: servicetool.txt in the log folder, one line per
// event of the tool (time stamp, " - ", text, CR LF, UTF-16LE as every log of
// the program), and the upkeep of that file when the tool starts: archiving
// (archive index 2) and the removal of entries older than a number of days,
// at most once a calendar day.
#include <QDate>
#include <QString>
#include <functional>

// Splits a line of the service's log into its time text and its message at
// the first " - " or the first no-break space, hyphen, no-break space,
// whichever comes first. False when it holds neither; time and message are
// then untouched.
bool SplitServiceLogLine(const QString& line, QString* time, QString* message);

// Appends one stamped line to servicetool.txt; empty on success, else the
// text 1937 that names the file (also noted in the error log).
QString WriteServiceToolLine(const QString& stamp, const QString& message);

// The start-up upkeep. log is the tool's LogServiceTool. The day of the last
// removal is kept in [ServiceTool] "RemoveOldLogEntriesLastCheckDate" of
// ServiceTool.data; a value there that is no number counts as no day.
void ServiceToolLogUpkeep(bool removeOldEntries, int days, const std::function<void(const QString&)>& log,
                          const QDate& today = QDate::currentDate());
