#pragma once
// The daily copy log: one line for every file a run copied (or added to a
// ZIP archive), appended to the profile's temporary copy log, which the
// profile's logs carry over into the day's copy log when the profile ends.
// A line reads: date; time; profile; source folder; target folder; file
// name; size; -- the date in the program's date format, the time as
// HH:MM:SS, the folders without their trailing "/", the size as plain digits.
// A line that cannot be written is skipped; the run goes on.
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The record of one copied file at the given moment.
QString CopyLogRecord(const QDateTime& moment, const QString& profileName, const QString& source,
                      const QString& target, qint64 size);

// Appends the record of now to the temporary copy log of the current profile.
void Log_DateiKopieren(const QString& source, const QString& target, qint64 size);
