#include "platform/NativeName.h"

namespace {

// Length of the valid UTF-8 sequence starting at p (at most n bytes left), or
// 0 when the bytes there do not form one. Overlong forms, surrogates and code
// points above U+10FFFF are not valid.
int validSequence(const unsigned char* p, qsizetype n, char32_t* cp)
{
    const unsigned char b = p[0];
    int len;
    char32_t c;
    char32_t min;
    if (b < 0x80) {
        *cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2; c = b & 0x1F; min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3; c = b & 0x0F; min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4; c = b & 0x07; min = 0x10000;
    } else {
        return 0;
    }
    if (n < len)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *cp = c;
    return len;
}

} // namespace

QString NativeNameText(const char* bytes, qsizetype size)
{
    // A name takes at most one code unit a byte (a four-byte sequence gives
    // two), so the text is written in place and cut to its length.
    if (size <= 0)
        return QStringLiteral(""); // an empty text, never a null one
    QString out(size, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    char16_t* const begin = o;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    for (qsizetype i = 0; i < size;) {
        if (p[i] < 0x80) {
            *o++ = p[i++];
            continue;
        }
        char32_t cp = 0;
        const int len = validSequence(p + i, size - i, &cp);
        if (len == 0) {
            *o++ = char16_t(0xDC00 + p[i]);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            *o++ = QChar::highSurrogate(cp);
            *o++ = QChar::lowSurrogate(cp);
        } else {
            *o++ = char16_t(cp);
        }
        i += len;
    }
    out.truncate(o - begin);
    return out;
}

QByteArray NativeNameBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 3);
    const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = u[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), u[i + 1]);
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out += char(c - 0xDC00); // an escaped byte goes out as it came in
            continue;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD; // any other lone surrogate has no byte form
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

QByteArray NativeFileUri(const QString& absolutePath)
{
    return QByteArrayLiteral("file://") + NativeNameBytes(absolutePath).toPercentEncoding("/");
}
