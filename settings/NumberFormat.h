#pragma once
// Numbers as the program shows and stores them: byte counts as text in bytes,
// KB, MB, GB or TB (with the user's digit grouping and decimal sign), 64-bit
// counts to and from two 32-bit halves, and the halves of a 32-bit value.
#include <QString>
#include <QtGlobal>

// Size as text. unit: 0 bytes, 1 KB, 2 MB, 3 GB, 4 automatic (GB above
// 999 MB, MB above 1 MB, KB above 1 KB, else bytes; its unit name is always
// appended), 5 TB (always two decimals, " TB"); any other unit gives "". The
// unit names come from GlobalWords().SizeUnitNames; a name missing there is
// left off and the number stands alone.
QString FormatSizeByUnit(int unit, qint64 bytes, bool withUnitName, bool shortByteSuffix, bool withDecimals);

// Size in the largest fitting unit up to TB, two decimals except for bytes.
QString FormatSizeAuto(qint64 bytes, bool withUnitName);

// high x 4,294,967,296 + low, each half taken as unsigned.
double GetDoubleFromTwoLongs(qint32 high, qint32 low);

// The two halves of a count; for non-negative counts the low half is the low
// 32 bits seen as a signed number.
void GetTwoLongsFromCurrency(qint64 count, qint32& high, qint32& low);

// The high and low 16 bits of a 32-bit value as signed numbers.
qint16 HiWord(quint32 value);
qint16 LoWord(quint32 value);
