#pragma once
// How the profile editor shows a stored value in a control and reads it
// back. Each pair is exact where the control can show the value exactly;
// where it cannot (a split size that is no whole number of the unit shown,
// a time tolerance of a day or more, an unknown compression level), the
// editor keeps the loaded value beside the control and uses these readers
// only for a control the user changed (see EditorFields.h).
#include "profiles/ProfileValues.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>

// ---- retry rules ----

// The stored text ("112,1,1,1,5,2,10,0") as the rule box shows it: every
// fourth comma becomes a line break (CR LF) and the character after it is
// copied unexamined, so "112,1,1,1,5,2,10,0" gives two lines.
QString RetryRulesToLines(const QString& stored);
// The box's text back to one comma text: every line break (CR LF, or a lone
// LF or CR as a text control may hand it) becomes ",".
QString RetryRulesFromLines(const QString& lines);

// ---- split size of ZIP archives ----

// 1,024 to the power of the unit index (1 KB, 2 MB, 3 GB); 1 for any other.
qint64 SplitUnitFactor(int unitIndex);
// The byte count divided by the unit's factor, rounded to four decimals, in
// the locale's decimal separator, without thousands separators and without
// trailing zeros ("1,4648" in German for 1500 bytes in KB).
QString SplitSizeToText(Currency bytes, int unitIndex, const QLocale& locale = QLocale());
// The text read as a number with four decimals in the locale's form (the
// decimal separator of the locale; blanks around it allowed; more decimals
// are rounded) and multiplied by the unit's factor. Empty for a text that is
// no such number, a negative one, or one whose bytes leave the 64-bit range.
std::optional<Currency> SplitSizeFromText(const QString& text, int unitIndex, const QLocale& locale = QLocale());

// ---- compression level ----

// The level lists offer 0 "Keine", 1 "Schnell", 6 "Normal", 9 "Maximal".
inline constexpr int kCompressionLevels[4] = {0, 1, 6, 9};
// 0 -> 0, 1 -> 1, 6 -> 2, 9 -> 3; any other level -> 2 ("Normal").
int CompressionLevelToIndex(int level);
// The level of a list index; 6 for an index outside 0 to 3.
int CompressionIndexToLevel(int index);

// ---- bit fields shown as check boxes ----

// Check value (0 or 1) of box i for bit bits[i].
QList<int> BitsToBoxes(qint64 value, const QList<int>& bits);
// The sum of bits[i] over the boxes whose value is 1 (a grey box, 2, counts
// as clear).
qint64 BoxesToBits(const QList<int>& boxValues, const QList<int>& bits);
inline const QList<int> kBitsPowersOfTwo4{1, 2, 4, 8};
inline const QList<int> kBitsPowersOfTwo5{1, 2, 4, 8, 16};
inline const QList<int> kBitsFileAttributes{1, 2, 32}; // read-only, hidden, archive

// ---- time of day ----

// The time a picker shows for a number of seconds: midnight plus the whole
// seconds, taken modulo one day (a picker shows no days).
QTime SecondsToTimeOfDay(double seconds);
// Whole seconds from midnight to the time shown.
qint32 TimeOfDayToSeconds(const QTime& time);

// ---- line breaks of multi-line boxes ----

// Every line break (CR LF, lone LF, lone CR) as CR LF.
QString WithCrLf(const QString& text);
