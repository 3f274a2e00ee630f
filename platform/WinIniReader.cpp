#include "platform/WinIniReader.h"
#include "platform/StoredFiles.h"
#include "platform/NativeName.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five codes it
// leaves undefined map to the C1 controls as Windows itself does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b);
    }
    return text;
}

QString fromUtf16Le(QByteArrayView bytes)
{
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.data(), units, text.data());
    return text;
}

bool readWhole(const QString& path, QByteArray* bytes, int* err)
{
    // A FIFO or device in a settings file's place is never waited on.
    StoredFileStatus opened;
    const int fd = OpenStoredFileForReading(path, opened);
    if (fd < 0) {
        *err = opened.Fault == StoredFileFault::System ? opened.Error : EINVAL;
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        ok = false;
    }
    if (ok) {
        bytes->resize(qsizetype(st.st_size));
        qsizetype done = 0;
        while (done < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + done, size_t(bytes->size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            done += n;
        }
        bytes->resize(done);
    }
    if (!ok)
        *err = errno;
    ::close(fd);
    return ok;
}

} // namespace

QString DecodeWinIniText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return fromUtf16Le(QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromCp1252(bytes);
}

WinIniResult ReadWinIniValue(const QString& path, const QString& section, const QString& key,
                             QString* value, int* errnoValue)
{
    // A file read key by key (an old profile has some hundred keys) is read
    // and decoded once: the decoded text is kept for as long as the file's
    // identity, size and modification time stay the same. File times are
    // coarse (a few milliseconds), so a file changed within the last two
    // seconds is never kept: a second change in the same tick could not be
    // told from the first.
    struct Cached {
        QString Path;
        dev_t Device = 0;
        ino_t Inode = 0;
        off_t Size = -1;
        struct timespec Modified {};
        QString Text;
    };
    thread_local Cached cache;
    struct stat st {};
    const QByteArray native = NativeNameBytes(path);
    const bool known = ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
    if (!(known && cache.Path == path && cache.Device == st.st_dev && cache.Inode == st.st_ino
          && cache.Size == st.st_size && cache.Modified.tv_sec == st.st_mtim.tv_sec
          && cache.Modified.tv_nsec == st.st_mtim.tv_nsec)) {
        QByteArray bytes;
        int err = 0;
        if (!readWhole(path, &bytes, &err)) {
            cache = Cached{};
            if (err == ENOENT || err == ENOTDIR)
                return WinIniResult::NotFound;
            if (errnoValue)
                *errnoValue = err;
            return WinIniResult::Failed;
        }
        cache = Cached{};
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const bool settled = now.tv_sec - st.st_mtim.tv_sec > 2;
        if (known && settled && bytes.size() == st.st_size) {
            cache.Path = path;
            cache.Device = st.st_dev;
            cache.Inode = st.st_ino;
            cache.Size = st.st_size;
            cache.Modified = st.st_mtim;
        }
        cache.Text = DecodeWinIniText(bytes);
    }
    const QString& text = cache.Text;
    const QStringView wantedSection = QStringView(section).trimmed();
    const QStringView wantedKey = QStringView(key).trimmed();
    bool inSection = false;
    qsizetype pos = 0;
    while (pos <= text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(pos, end - pos);
        pos = end + 1;
        line = line.trimmed(); // also drops the CR of a CR LF line end
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            if (inSection)
                break; // only the first section of that name is searched
            qsizetype close = line.indexOf(u']');
            if (close < 0)
                close = line.size();
            inSection = line.mid(1, close - 1).trimmed().compare(wantedSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        const QStringView name = (eq < 0 ? line : line.left(eq)).trimmed();
        if (name.compare(wantedKey, Qt::CaseInsensitive) != 0)
            continue;
        if (value)
            *value = eq < 0 ? QString() : line.mid(eq + 1).trimmed().toString();
        return WinIniResult::Found;
    }
    return WinIniResult::NotFound;
}
