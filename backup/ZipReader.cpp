#include "backup/ZipReader.h"

#include "filesystem/FileOps.h"
#include "filesystem/FileTimes.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace {

constexpr qint64 kReadChunk = 256 * 1024;

quint16 le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 le32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }
quint64 le64(const uchar* p) { return quint64(le32(p)) | (quint64(le32(p + 4)) << 32); }

bool readAt(int fd, qint64 offset, qint64 length, QByteArray& out)
{
    out.resize(length);
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, out.data() + done, size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The stored names of the central directory in their order, read straight
// from the file, so that a NUL inside a name is not lost as it is through
// libzip's C strings. Empty when the directory cannot be found.
bool rawCentralNames(const QString& path, QVector<QByteArray>& names)
{
    const int fd = ::open(NativeNameBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 22)
        return false;
    const qint64 tailSize = std::min<qint64>(st.st_size, 22 + 65535);
    QByteArray tail;
    if (!readAt(fd, st.st_size - tailSize, tailSize, tail))
        return false;
    const auto* t = reinterpret_cast<const uchar*>(tail.constData());
    qint64 eocd = -1;
    for (qint64 i = tailSize - 22; i >= 0; --i)
        if (le32(t + i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        return false;
    quint64 count = le16(t + eocd + 10);
    quint64 size = le32(t + eocd + 12);
    quint64 offset = le32(t + eocd + 16);
    const qint64 eocdAt = st.st_size - tailSize + eocd;
    if ((count == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF) && eocdAt >= 20) {
        QByteArray locator;
        if (readAt(fd, eocdAt - 20, 20, locator)
            && le32(reinterpret_cast<const uchar*>(locator.constData())) == 0x07064b50) {
            const quint64 z64At = le64(reinterpret_cast<const uchar*>(locator.constData()) + 8);
            QByteArray z64;
            if (!readAt(fd, qint64(z64At), 56, z64) || le32(reinterpret_cast<const uchar*>(z64.constData())) != 0x06064b50)
                return false;
            const auto* z = reinterpret_cast<const uchar*>(z64.constData());
            count = le64(z + 32);
            size = le64(z + 40);
            offset = le64(z + 48);
        }
    }
    if (offset + size > quint64(st.st_size))
        return false;
    QByteArray dir;
    if (!readAt(fd, qint64(offset), qint64(size), dir))
        return false;
    const auto* d = reinterpret_cast<const uchar*>(dir.constData());
    qint64 at = 0;
    names.clear();
    for (quint64 k = 0; k < count; ++k) {
        if (at + 46 > dir.size() || le32(d + at) != 0x02014b50)
            return false;
        const int nameLength = le16(d + at + 28);
        const int extraLength = le16(d + at + 30);
        const int commentLength = le16(d + at + 32);
        if (at + 46 + nameLength > dir.size())
            return false;
        names << QByteArray(dir.constData() + at + 46, nameLength);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

QString zipErrorText(int code, int systemError = 0)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    if (systemError)
        error.sys_err = systemError;
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

bool caseBlindMatch(const QString& name, const QString& pattern)
{
    return xWildcardMatch(name.toCaseFolded(), pattern.toCaseFolded());
}

int percentOf(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return 100;
    return int(std::clamp<qint64>(part * 100 / whole, 0, 100));
}

} // namespace

struct ZipReader::Archive {
    zip_t* Za = nullptr;
};

ZipReader::ZipReader() = default;
ZipReader::~ZipReader() { Close(); }

int ZipReader::fail(int code, const QString& detail)
{
    m_lastDetail = detail;
    return code;
}

bool ZipReader::IsOpen() const { return m_archive && m_archive->Za; }

void ZipReader::Close()
{
    if (m_archive) {
        if (m_archive->Za)
            zip_discard(m_archive->Za);
        delete m_archive;
        m_archive = nullptr;
    }
    m_entries.clear();
}

int ZipReader::Open(const QString& zipFilename)
{
    Close();
    m_path = zipFilename;
    m_lastDetail.clear();
    struct stat st {};
    if (::stat(NativeNameBytes(zipFilename).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(ZipReadResult::NotAnArchive, zipFilename);
    int error = 0;
    zip_t* za = zip_open(NativeNameBytes(zipFilename).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za) {
        const int code = error == ZIP_ER_INCONS ? ZipReadResult::Inconsistent : ZipReadResult::NotAnArchive;
        return fail(code, zipErrorText(error, errno));
    }
    QVector<QByteArray> raw;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    if (!rawCentralNames(zipFilename, raw) || raw.size() != n) {
        zip_discard(za);
        return fail(ZipReadResult::Inconsistent, zipFilename);
    }
    m_archive = new Archive{za};
    m_entries.reserve(int(n));
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t zs;
        zip_stat_init(&zs);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &zs) != 0) {
            Close();
            return fail(ZipReadResult::Inconsistent, zipFilename);
        }
        ZipEntryInfo e;
        e.Index = i;
        e.RawName = raw[int(i)];
        const char* name = zs.name ? zs.name : "";
        e.StoredName = QString::fromUtf8(name, qsizetype(std::strlen(name)));
        e.Size = (zs.valid & ZIP_STAT_SIZE) ? qint64(zs.size) : 0;
        e.CompressedSize = (zs.valid & ZIP_STAT_COMP_SIZE) ? qint64(zs.comp_size) : 0;
        e.Crc = (zs.valid & ZIP_STAT_CRC) ? zs.crc : 0;
        e.Method = (zs.valid & ZIP_STAT_COMP_METHOD) ? zs.comp_method : 0;
        e.Encrypted = (zs.valid & ZIP_STAT_ENCRYPTION_METHOD) && zs.encryption_method != ZIP_EM_NONE;
        if (zs.valid & ZIP_STAT_MTIME)
            e.LastModified = FileTimeToDateValue(FileTime{qint64(zs.mtime), 0}, false);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &opsys, &attributes) == 0) {
            if (opsys == ZIP_OPSYS_UNIX) {
                e.UnixMode = attributes >> 16;
                e.IsLink = S_ISLNK(e.UnixMode);
                e.IsFolder = S_ISDIR(e.UnixMode);
            }
            if (attributes & 0x10)
                e.IsFolder = true;
            e.Attributes = attributes & 0xFF;
        }
        if (e.StoredName.endsWith(u'/') || e.StoredName.endsWith(u'\\'))
            e.IsFolder = true;
        if (e.Attributes == 0)
            e.Attributes = e.IsFolder ? Win32Attr::Directory : Win32Attr::Normal;
        m_entries << e;
    }
    return ZipReadResult::Success;
}

int ZipReader::ReadEntry(qint64 index, const std::function<bool(const char*, qint64)>& sink)
{
    if (!IsOpen())
        return fail(ZipReadResult::NotOpen, m_path);
    if (index < 0 || index >= m_entries.size())
        return fail(ZipReadResult::NoSuchEntry, QString::number(index));
    const ZipEntryInfo& e = m_entries[int(index)];
    if (e.Encrypted)
        return fail(ZipReadResult::Encrypted, e.StoredName);
    zip_file_t* f = zip_fopen_index(m_archive->Za, zip_uint64_t(index), 0);
    if (!f)
        return fail(ZipReadResult::ReadFailed, e.StoredName + QStringLiteral(": ")
                                                   + QString::fromUtf8(zip_strerror(m_archive->Za)));
    QByteArray buffer(int(std::min<qint64>(kReadChunk, std::max<qint64>(e.Size, 1))), Qt::Uninitialized);
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 total = 0;
    int result = ZipReadResult::Success;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            zip_error_t* error = zip_file_get_error(f);
            const int code = zip_error_code_zip(error);
            result = code == ZIP_ER_CRC ? ZipReadResult::CrcMismatch : ZipReadResult::ReadFailed;
            m_lastDetail = e.StoredName + QStringLiteral(": ") + QString::fromUtf8(zip_error_strerror(error));
            break;
        }
        if (n == 0)
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(n));
        total += n;
        if (total > e.Size) {
            result = fail(ZipReadResult::SizeMismatch, e.StoredName);
            break;
        }
        if (sink && !sink(buffer.constData(), n)) {
            result = fail(ZipReadResult::ReadFailed, e.StoredName);
            break;
        }
    }
    zip_fclose(f);
    if (result != ZipReadResult::Success)
        return result;
    if (total != e.Size)
        return fail(ZipReadResult::SizeMismatch, e.StoredName);
    if (quint32(crc) != e.Crc)
        return fail(ZipReadResult::CrcMismatch, e.StoredName);
    return ZipReadResult::Success;
}

int ZipReader::ReadEntry(qint64 index, QByteArray& data)
{
    data.clear();
    return ReadEntry(index, [&](const char* bytes, qint64 n) {
        data.append(bytes, n);
        return true;
    });
}

int ZipReader::TestAll(qint64* failedIndex)
{
    Abort = false;
    ZipReaderEventSink silent;
    ZipReaderEventSink& ev = Events ? *Events : silent;
    ZipProcessCompletedEvent done;
    done.FilesTotal = m_entries.size();
    for (const ZipEntryInfo& e : std::as_const(m_entries))
        done.BytesTotal += e.Size;
    int result = IsOpen() ? ZipReadResult::Success : fail(ZipReadResult::NotOpen, m_path);
    for (int i = 0; result == ZipReadResult::Success && i < m_entries.size(); ++i) {
        const ZipEntryInfo& e = m_entries[i];
        if (!e.IsFolder)
            result = ReadEntry(e.Index);
        if (result != ZipReadResult::Success) {
            if (failedIndex)
                *failedIndex = e.Index;
            break;
        }
        ++done.FilesProcessed;
        done.BytesProcessed += e.Size;
        ZipFileStatusEvent f;
        f.FileName = e.StoredName;
        f.Size = e.Size;
        f.CompressedSize = e.CompressedSize;
        f.BytesProcessed = e.Size;
        f.BytesPercent = 100;
        f.FileCompleted = true;
        ev.FileStatus64(*this, f);
        ZipGlobalStatusEvent g;
        static_cast<ZipTotals&>(g) = done;
        g.FilesPercent = percentOf(done.FilesProcessed, done.FilesTotal);
        g.BytesPercent = percentOf(done.BytesProcessed, done.BytesTotal);
        ev.GlobalStatus64(*this, g);
        if (Abort)
            result = fail(ZipReadResult::Aborted, m_path);
    }
    done.Result = result;
    ev.ProcessCompleted64(*this, done);
    return result;
}

int ZipReader::ExtractEntry(qint64 index, const QString& targetFile, bool createNew)
{
    if (!IsOpen())
        return fail(ZipReadResult::NotOpen, m_path);
    if (index < 0 || index >= m_entries.size())
        return fail(ZipReadResult::NoSuchEntry, QString::number(index));
    const ZipEntryInfo& e = m_entries[int(index)];
    if (e.IsFolder || e.IsLink)
        return fail(ZipReadResult::NotAFile, e.StoredName);
    const QFileInfo target(targetFile);
    const QByteArray temp =
        NativeNameBytes(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    QByteArray tempName = createNew ? NativeNameBytes(targetFile) : temp;
    const int fd = createNew ? ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)
                             : ::mkstemp(tempName.data());
    if (fd < 0)
        return fail(ZipReadResult::WriteFailed, targetFile + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    // mkstemp makes the file for the owner alone; it gets what a new file gets.
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    if (!createNew)
        ::fchmod(fd, 0666 & ~mask);
    int writeError = 0;
    int result = ReadEntry(index, [&](const char* bytes, qint64 n) {
        qint64 done = 0;
        while (done < n) {
            const ssize_t w = ::write(fd, bytes + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                writeError = w < 0 ? errno : ENOSPC;
                return false;
            }
            done += w;
        }
        return true;
    });
    if (result == ZipReadResult::Success && e.LastModified > 0) {
        const FileTime t = DateValueToFileTime(e.LastModified);
        const struct timespec times[2] = {{t.Seconds, t.Nanoseconds}, {t.Seconds, t.Nanoseconds}};
        ::futimens(fd, times);
    }
    if (::close(fd) != 0 && result == ZipReadResult::Success)
        writeError = errno;
    if (writeError != 0)
        result = fail(ZipReadResult::WriteFailed, targetFile + QStringLiteral(": ")
                                                      + QString::fromLocal8Bit(std::strerror(writeError)));
    if (result == ZipReadResult::Success && !createNew
        && ::rename(tempName.constData(), NativeNameBytes(targetFile).constData()) != 0)
        result = fail(ZipReadResult::WriteFailed, targetFile + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    if (result != ZipReadResult::Success)
        ::unlink(tempName.constData());
    return result;
}

QStringList ZipReader::NameParts(const QString& storedName)
{
    QString name = storedName;
    name.replace(u'\\', u'/');
    return name.split(u'/');
}

int ZipReader::UnsafeNameReason(const QByteArray& rawName)
{
    if (rawName.contains('\0'))
        return ZipReadSkipReason::NulInName;
    QByteArray name = rawName;
    name.replace('\\', '/');
    if (name.startsWith('/'))
        return ZipReadSkipReason::AbsoluteName;
    if (name.contains(':'))
        return ZipReadSkipReason::DriveLetter;
    // A folder entry ends with its separator; that last empty part is its own.
    if (name.endsWith('/'))
        name.chop(1);
    for (const QByteArray& part : name.split('/')) {
        if (part == "..")
            return ZipReadSkipReason::ParentPart;
        if (part.isEmpty() || part == ".")
            return ZipReadSkipReason::EmptyPart;
    }
    return 0;
}

int ZipReader::FindEntries(const QStringList& patterns, bool subfolders, QVector<qint64>& indexes) const
{
    indexes.clear();
    for (const ZipEntryInfo& e : m_entries) {
        if (e.IsFolder)
            continue;
        const QStringList parts = NameParts(e.StoredName);
        for (const QString& pattern : patterns) {
            const QStringList patternParts = NameParts(pattern);
            const int folderDepth = int(patternParts.size()) - 1;
            const int entryDepth = int(parts.size()) - 1;
            if (entryDepth < folderDepth || (!subfolders && entryDepth != folderDepth))
                continue;
            bool folderMatches = true;
            for (int k = 0; k < folderDepth && folderMatches; ++k)
                folderMatches = parts[k].compare(patternParts[k], Qt::CaseInsensitive) == 0;
            if (folderMatches && caseBlindMatch(parts.last(), patternParts.last())) {
                indexes << e.Index;
                break;
            }
        }
    }
    return indexes.isEmpty() ? ZipReadResult::NothingMatched : ZipReadResult::Success;
}

QString ZipReader::GetErrorDescription(int kind, int code) const
{
    if (kind == ZipTextSkipReason) {
        switch (code) {
        case ZipReadSkipReason::AbsoluteName: return QStringLiteral("The name is an absolute path.");
        case ZipReadSkipReason::DriveLetter: return QStringLiteral("The name holds a drive.");
        case ZipReadSkipReason::ParentPart: return QStringLiteral("The name holds a \"..\" part.");
        case ZipReadSkipReason::EmptyPart: return QStringLiteral("The name holds an empty part.");
        case ZipReadSkipReason::NulInName: return QStringLiteral("The name holds a NUL character.");
        case ZipReadSkipReason::SymbolicLink: return QStringLiteral("The entry is a symbolic link.");
        case ZipReadSkipReason::EncryptedEntry: return QStringLiteral("The entry is encrypted.");
        case ZipReadSkipReason::DuplicateTarget: return QStringLiteral("Another entry lands on the same file.");
        default: return QStringLiteral("Unknown reason %1.").arg(code);
        }
    }
    switch (code) {
    case ZipReadResult::Success: return QStringLiteral("Success.");
    case ZipReadResult::NotAnArchive: return QStringLiteral("The file is not a readable ZIP archive.");
    case ZipReadResult::Inconsistent: return QStringLiteral("The archive is damaged: its directory and its entries disagree.");
    case ZipReadResult::NotOpen: return QStringLiteral("No archive is open.");
    case ZipReadResult::NoSuchEntry: return QStringLiteral("The archive holds no such entry.");
    case ZipReadResult::Encrypted: return QStringLiteral("The entry is encrypted.");
    case ZipReadResult::CrcMismatch: return QStringLiteral("The entry's data fails its CRC check.");
    case ZipReadResult::SizeMismatch: return QStringLiteral("The entry's data does not have its declared size.");
    case ZipReadResult::ReadFailed: return QStringLiteral("The entry's data cannot be read.");
    case ZipReadResult::WriteFailed: return QStringLiteral("The file cannot be written.");
    case ZipReadResult::NothingMatched: return QStringLiteral("No entry matched the patterns.");
    case ZipReadResult::Aborted: return QStringLiteral("Stopped.");
    case ZipReadResult::NotAFile: return QStringLiteral("The entry is no file.");
    default: return QStringLiteral("Unknown code %1.").arg(code);
    }
}
