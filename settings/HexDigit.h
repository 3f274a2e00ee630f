#pragma once
// The value of one hexadecimal digit, for the readers of the hidden and
// scrambled text forms: 0..15 for 0-9, A-F and a-f, -1 for anything else.
#include <QChar>

inline int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}
