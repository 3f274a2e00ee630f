#pragma once
// Path placeholders: every path or name template a user types may hold parts
// of the current moment (%yyyy% %mm% %dd% ...), the current profile's name
// (%p%), the drive of one of its drive connections (%MDL:n%), a volume found
// by its label (%X:pattern%) and environment variables. Expansion happens
// just before a text is used, in one pass over the input: a value that holds
// "%" signs, or the text of another placeholder, is never expanded again.
// Expansion never fails towards its caller; whatever cannot be expanded stays
// as typed.
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

QString ReplaceSystemvariablen(const QString& text, bool environmentOnly);

// Where the first placeholder of the moment (%yyyy%, %hh%, ...) begins in the
// text, the "%" signs paired as the expansion pairs them; -1 when there is
// none.
qsizetype FirstMomentPlaceholder(const QString& text);

// The value of an environment variable, the name compared without regard to
// case (an exact match wins); empty when it is not set.
QString xGetEnvironmentVariableWide(const QString& name);

// A mounted volume as the label form sees it.
struct PlaceholderVolume {
    QString MountPoint;
    QString Label;
    bool Network = false;
};
using VolumeLister = std::function<QVector<PlaceholderVolume>()>;
// Tests replace the machine's volume list and the clock; an empty function
// restores the real one.
void SetPlaceholderVolumeLister(VolumeLister lister);
void SetPlaceholderClock(std::function<QDateTime()> clock);
// The moment the date placeholders stand for: the clock set above, else now.
QDateTime PlaceholderNow();
QVector<PlaceholderVolume> MountedPlaceholderVolumes();
