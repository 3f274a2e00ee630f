#pragma once
// The reversible scrambling of stored passwords: each UTF-16 unit is XORed
// with a repeating key and written as four upper-case hexadecimal digits, so
// the scrambled form stands as an ordinary value in any settings file. A
// value can only be read back with the key that scrambled it.
#include <QString>

// scramble true: clear text to scrambled form; false: back. An empty key
// means DefaultScrambleKey(). An empty text, a scrambled form whose length is
// not a multiple of 4, or one holding a group that is not hexadecimal (that
// one reported to the central error handler) gives an empty text.
QString CryptUnicode(const QString& text, bool scramble, const QString& key = {});

// The key used whenever a caller passes none: the one set by
// SetDefaultScrambleKey, else the environment variable DORADER_SCRAMBLE_KEY,
// else the program's built-in key of 14 ASCII letters and digits.
QString DefaultScrambleKey();
// An empty key restores the environment's or the built-in key.
// A seam for test doubles only; the program keeps the system's own.
void SetDefaultScrambleKey(const QString& key);
