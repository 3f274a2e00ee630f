#include "platform/NativePath.h"

namespace {
constexpr char16_t kEscapeFirst = 0xDC80;
constexpr char16_t kEscapeLast = 0xDCFF;

void appendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at p (at most n bytes available) and its
// code point, or 0 when the bytes there do not form one. Overlong forms,
// encoded surrogates and values above U+10FFFF are not valid.
int decodeOne(const unsigned char* p, qsizetype n, char32_t& cp)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (n < 2 || !isContinuation(p[1]))
            return 0;
        cp = (char32_t(b0 & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (n < 3 || !isContinuation(p[1]) || !isContinuation(p[2]))
            return 0;
        if (b0 == 0xE0 && p[1] < 0xA0)
            return 0; // overlong
        if (b0 == 0xED && p[1] >= 0xA0)
            return 0; // UTF-16 surrogate
        cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (n < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]))
            return 0;
        if (b0 == 0xF0 && p[1] < 0x90)
            return 0; // overlong
        if (b0 == 0xF4 && p[1] >= 0x90)
            return 0; // above U+10FFFF
        cp = (char32_t(b0 & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6)
             | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}
} // namespace

QByteArray NativePathBytes(const QString& path)
{
    QByteArray out;
    out.reserve(path.size() * 3 / 2 + 1);
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = path.at(i).unicode();
        if (u >= kEscapeFirst && u <= kEscapeLast) {
            out.append(char(u - 0xDC00));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(path.at(i + 1).unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(u, path.at(i + 1).unicode()));
            ++i;
        } else if (QChar::isSurrogate(u)) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

QString PathFromNative(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        char32_t cp = 0;
        const int len = decodeOne(p + i, n - i, cp);
        if (len == 0) {
            out.append(QChar(char16_t(0xDC00 + p[i])));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += len;
    }
    return out;
}

bool HasEscapedBytes(const QString& path)
{
    for (const QChar c : path)
        if (c.unicode() >= kEscapeFirst && c.unicode() <= kEscapeLast)
            return true;
    return false;
}

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

SysPath::SysPath(const QString& path) { resolve(NativePathBytes(path)); }
SysPath::SysPath(const QByteArray& nativePath) { resolve(nativePath); }

SysPath::~SysPath()
{
    if (m_dirFd >= 0) {
        const int saved = errno;
        ::close(m_dirFd);
        errno = saved;
    }
}

void SysPath::resolve(const QByteArray& nativePath)
{
    m_path = nativePath;
    if (nativePath.size() < PATH_MAX)
        return;
    qsizetype end = nativePath.size();
    while (end > 1 && nativePath.at(end - 1) == '/')
        --end;
    const qsizetype lastSlash = nativePath.lastIndexOf('/', end - 1);
    if (lastSlash <= 0)
        return;
    const QByteArray name = nativePath.mid(lastSlash + 1, end - lastSlash - 1);

    // Open the folder in pieces that each end at a separator.
    constexpr qsizetype kPiece = PATH_MAX / 2;
    int dirFd = AT_FDCWD;
    qsizetype pos = 0;
    const int savedErrno = errno;
    while (pos < lastSlash) {
        qsizetype cut = lastSlash;
        if (cut - pos > kPiece) {
            cut = nativePath.lastIndexOf('/', pos + kPiece);
            if (cut <= pos)
                break; // a single name longer than any file system allows
        }
        const QByteArray piece = nativePath.mid(pos, cut - pos);
        const int next = ::openat(dirFd, piece.isEmpty() ? "/" : piece.constData(),
                                  O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dirFd != AT_FDCWD)
            ::close(dirFd);
        if (next < 0) {
            dirFd = -1;
            break;
        }
        dirFd = next;
        pos = cut + 1;
    }
    errno = savedErrno;
    if (dirFd < 0 || dirFd == AT_FDCWD || pos < lastSlash) {
        if (dirFd >= 0 && dirFd != AT_FDCWD)
            ::close(dirFd);
        return;
    }
    m_dirFd = dirFd;
    m_path = "/proc/self/fd/" + QByteArray::number(dirFd) + '/' + name;
}

QByteArray SiblingPath(const QByteArray& nativePath, const QByteArray& name)
{
    qsizetype end = nativePath.size();
    while (end > 1 && nativePath.at(end - 1) == '/')
        --end;
    const qsizetype slash = nativePath.lastIndexOf('/', end - 1);
    if (slash < 0)
        return name;
    return nativePath.left(slash + 1) + name;
}

QByteArray LastPathPart(const QByteArray& nativePath)
{
    qsizetype end = nativePath.size();
    while (end > 1 && nativePath.at(end - 1) == '/')
        --end;
    const qsizetype slash = nativePath.lastIndexOf('/', end - 1);
    return nativePath.mid(slash + 1, end - slash - 1);
}
