#include "backup/ZipReader.h"

#include "settings/Translate.h"

#include "filesystem/FileOps.h"
#include "filesystem/FileTimes.h"
#include "filesystem/FoldersBelow.h"
#include "filesystem/TemporaryNames.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <cstdio>
#include <sys/stat.h>
#include <sys/statvfs.h>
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
// The DOS date and time of an entry (local wall-clock time) as a date value,
// by arithmetic alone: no time-zone lookup per entry. 0 for no valid date.
double dosTimeToDateValue(quint16 time, quint16 date)
{
    const QDate day(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F);
    if (!day.isValid())
        return 0;
    const int seconds = (time >> 11) * 3600 + ((time >> 5) & 0x3F) * 60 + (time & 0x1F) * 2;
    return double(QDate(1899, 12, 30).daysTo(day)) + seconds / 86400.0;
}

// One record of the central directory as it stands in the file.
struct CentralRecord {
    QByteArray Name;
    QByteArray Extra;
    quint16 MadeBy = 0, Flags = 0, Method = 0, Time = 0, Date = 0;
    quint32 Crc = 0, ExternalAttributes = 0;
    quint64 CompressedSize = 0, Size = 0;
};

// The extra field's block of the id, or empty.
QByteArray extraBlock(const QByteArray& extra, int id)
{
    const auto* x = reinterpret_cast<const uchar*>(extra.constData());
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        const int tag = le16(x + at);
        const int size = le16(x + at + 2);
        if (at + 4 + size > extra.size())
            break;
        if (tag == id)
            return extra.mid(at + 4, size);
        at += 4 + size;
    }
    return {};
}

// The creation time of the NTFS extra field (id 10, attribute 1: modified,
// accessed and created as 100 ns counts since 1601, UTC); 0 without one.
double ntfsCreationTime(const QByteArray& extra)
{
    const QByteArray ntfs = extraBlock(extra, 0x000a);
    const QByteArray times = ntfs.size() > 4 ? extraBlock(ntfs.mid(4), 1) : QByteArray();
    if (times.size() < 24)
        return 0;
    const quint64 ticks = le64(reinterpret_cast<const uchar*>(times.constData()) + 16);
    if (ticks == 0)
        return 0;
    const qint64 unixTicks = qint64(ticks) - 116444736000000000LL;
    return FileTimeToDateValue(FileTime{unixTicks / 10000000, qint32((unixTicks % 10000000) * 100)}, false);
}

// The central directory's records in their order, read straight from the
// file, so that a NUL inside a name is not lost as it is through libzip's
// C strings, and a listing needs no time-zone lookup per entry (libzip's
// open converts every entry's time). False when it cannot be found.
bool readCentralDirectory(const QString& path, QVector<CentralRecord>& records)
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
    records.clear();
    records.reserve(qsizetype(std::min<quint64>(count, quint64(dir.size() / 46))));
    for (quint64 k = 0; k < count; ++k) {
        if (at + 46 > dir.size() || le32(d + at) != 0x02014b50)
            return false;
        const int nameLength = le16(d + at + 28);
        const int extraLength = le16(d + at + 30);
        const int commentLength = le16(d + at + 32);
        if (at + 46 + nameLength + extraLength > dir.size())
            return false;
        CentralRecord r;
        r.MadeBy = le16(d + at + 4);
        r.Flags = le16(d + at + 8);
        r.Method = le16(d + at + 10);
        r.Time = le16(d + at + 12);
        r.Date = le16(d + at + 14);
        r.Crc = le32(d + at + 16);
        r.CompressedSize = le32(d + at + 20);
        r.Size = le32(d + at + 24);
        r.ExternalAttributes = le32(d + at + 38);
        r.Name = QByteArray(dir.constData() + at + 46, nameLength);
        r.Extra = QByteArray(dir.constData() + at + 46 + nameLength, extraLength);
        // Zip64: the sizes that do not fit stand in its extra block, in order.
        if (r.Size == 0xFFFFFFFF || r.CompressedSize == 0xFFFFFFFF) {
            const QByteArray z = extraBlock(r.Extra, 0x0001);
            const auto* zp = reinterpret_cast<const uchar*>(z.constData());
            qsizetype zi = 0;
            if (r.Size == 0xFFFFFFFF && zi + 8 <= z.size())
                r.Size = le64(zp + zi), zi += 8;
            if (r.CompressedSize == 0xFFFFFFFF && zi + 8 <= z.size())
                r.CompressedSize = le64(zp + zi);
        }
        records << r;
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

// The facts of the entry its central record gives; libzip's reading of
// the same record is used where an archive is open.
void applyAttributes(ZipEntryInfo& e, int opsys, quint32 attributes)
{
    if (opsys == ZIP_OPSYS_UNIX) {
        e.UnixMode = attributes >> 16;
        e.IsLink = S_ISLNK(e.UnixMode);
        e.IsFolder = S_ISDIR(e.UnixMode);
    }
    if (attributes & 0x10)
        e.IsFolder = true;
    e.Attributes = attributes & 0xFF;
    if (e.IsLink)
        e.Attributes = (e.Attributes & ~Win32Attr::Normal) | Win32Attr::ReparsePoint;
    if (e.StoredName.endsWith(u'/') || e.StoredName.endsWith(u'\\'))
        e.IsFolder = true;
    if (e.Attributes == 0)
        e.Attributes = e.IsFolder ? Win32Attr::Directory : Win32Attr::Normal;
}

// The name an entry is known and extracted by: the UTF-8 name of an
// Info-ZIP Unicode path field (0x7075) made for exactly these stored bytes;
// else the stored bytes as a file name of this system (UTF-8 where they are
// UTF-8, each other byte kept as it is), so that a name that is not UTF-8
// comes back as the very bytes it was stored with.
QString storedNameOf(const CentralRecord& r)
{
    const QByteArray unicode = extraBlock(r.Extra, 0x7075);
    if (unicode.size() > 5 && unicode[0] == 1) {
        const quint32 crc = le32(reinterpret_cast<const uchar*>(unicode.constData()) + 1);
        if (crc == quint32(::crc32(0, reinterpret_cast<const Bytef*>(r.Name.constData()), uInt(r.Name.size())))) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString name = utf8.decode(unicode.mid(5));
            if (!utf8.hasError())
                return name;
        }
    }
    return NativeNameText(r.Name);
}

ZipEntryInfo entryOfRecord(const CentralRecord& r, qint64 index)
{
    ZipEntryInfo e;
    e.Index = index;
    e.RawName = r.Name;
    e.StoredName = storedNameOf(r);
    e.Size = qint64(r.Size);
    e.CompressedSize = qint64(r.CompressedSize);
    e.Crc = r.Crc;
    e.Method = r.Method;
    e.Encrypted = r.Flags & 1;
    if (e.Encrypted)
        e.EncryptionMethod = ZIP_EM_TRAD_PKWARE;
    if (r.Method == 99) {
        const QByteArray aes = extraBlock(r.Extra, 0x9901);
        if (aes.size() >= 7) {
            const auto* p = reinterpret_cast<const uchar*>(aes.constData());
            e.EncryptionMethod = ZIP_EM_AES_128 + std::clamp(int(p[4]), 1, 3) - 1;
            e.Method = le16(p + 5);
        }
    }
    e.LastModified = dosTimeToDateValue(r.Time, r.Date);
    e.Created = ntfsCreationTime(r.Extra);
    applyAttributes(e, r.MadeBy >> 8, r.ExternalAttributes);
    return e;
}

// Where the archive's end record puts this file: -1 without an end record,
// 0 the first (or only) disk, 1 a later disk (the last part of a split
// archive).
int endRecordDisk(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 22)
        return -1;
    const qint64 tailSize = std::min<qint64>(f.size(), 22 + 65535);
    f.seek(f.size() - tailSize);
    const QByteArray tail = f.read(tailSize);
    const auto* t = reinterpret_cast<const uchar*>(tail.constData());
    for (qint64 i = tail.size() - 22; i >= 0; --i)
        if (le32(t + i) == 0x06054b50)
            return le16(t + i + 4) != 0 || le16(t + i + 6) != 0 ? 1 : 0;
    return -1;
}

// True for a part of a split archive that cannot be read on its own: the last
// part, whose end record names a later disk; the first part, which begins
// with the split mark; and a numbered part (".z01", ".z02" ...) without an
// end record.
bool partOfSplitArchive(const QString& path)
{
    const int disk = endRecordDisk(path);
    if (disk == 1)
        return true;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray head = f.read(4);
        if (head.size() == 4 && le32(reinterpret_cast<const uchar*>(head.constData())) == 0x08074b50)
            return true;
    }
    static const QRegularExpression numberedPart(QStringLiteral("\\.z[0-9]{2,}$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    return disk < 0 && numberedPart.match(path).hasMatch();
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

bool aesWithoutCrc(const ZipEntryInfo& e)
{
    return e.EncryptionMethod >= ZIP_EM_AES_128 && e.EncryptionMethod <= ZIP_EM_AES_256 && e.Crc == 0;
}

int percentOf(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return 100;
    return int(std::clamp<qint64>(part * 100 / whole, 0, 100));
}

ZipFileStatusEvent completedFile(const ZipEntryInfo& e)
{
    ZipFileStatusEvent f;
    f.FileName = e.StoredName;
    f.Size = e.Size;
    f.CompressedSize = e.CompressedSize;
    f.BytesProcessed = e.Size;
    f.BytesPercent = 100;
    f.FileCompleted = true;
    return f;
}

ZipGlobalStatusEvent globalStatusOf(const ZipTotals& done)
{
    ZipGlobalStatusEvent g;
    static_cast<ZipTotals&>(g) = done;
    g.FilesPercent = percentOf(done.FilesProcessed + done.FilesSkipped, done.FilesTotal);
    g.BytesPercent = percentOf(done.BytesProcessed, done.BytesTotal);
    return g;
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
    if (partOfSplitArchive(zipFilename))
        return fail(ZipReadResult::MultiPart, zipFilename);
    int error = 0;
    zip_t* za = zip_open(NativeNameBytes(zipFilename).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za) {
        const int code = error == ZIP_ER_MULTIDISK  ? ZipReadResult::MultiPart
                         : error == ZIP_ER_INCONS ? ZipReadResult::Inconsistent
                                                  : ZipReadResult::NotAnArchive;
        return fail(code, zipErrorText(error, errno));
    }
    QVector<CentralRecord> raw;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    if (!readCentralDirectory(zipFilename, raw) || raw.size() != n) {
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
        e.RawName = raw[int(i)].Name;
        e.StoredName = storedNameOf(raw[int(i)]);
        e.Size = (zs.valid & ZIP_STAT_SIZE) ? qint64(zs.size) : 0;
        e.CompressedSize = (zs.valid & ZIP_STAT_COMP_SIZE) ? qint64(zs.comp_size) : 0;
        e.Crc = (zs.valid & ZIP_STAT_CRC) ? zs.crc : 0;
        e.Method = (zs.valid & ZIP_STAT_COMP_METHOD) ? zs.comp_method : 0;
        e.Encrypted = (zs.valid & ZIP_STAT_ENCRYPTION_METHOD) && zs.encryption_method != ZIP_EM_NONE;
        e.EncryptionMethod = e.Encrypted ? zs.encryption_method : 0;
        e.LastModified = dosTimeToDateValue(raw[int(i)].Time, raw[int(i)].Date);
        e.Created = ntfsCreationTime(raw[int(i)].Extra);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &opsys, &attributes);
        applyAttributes(e, opsys, attributes);
        m_entries << e;
    }
    return ZipReadResult::Success;
}

int ZipReader::ListEntries(const QString& zipFilename, QVector<ZipEntryInfo>& entries)
{
    entries.clear();
    struct stat st {};
    if (::stat(NativeNameBytes(zipFilename).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return ZipReadResult::NotAnArchive;
    if (partOfSplitArchive(zipFilename))
        return ZipReadResult::MultiPart;
    QVector<CentralRecord> records;
    if (!readCentralDirectory(zipFilename, records))
        return ZipReadResult::NotAnArchive;
    entries.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        entries << entryOfRecord(records[i], i);
    return ZipReadResult::Success;
}

int ZipReader::ReadEntry(qint64 index, const std::function<bool(const char*, qint64)>& sink)
{
    if (!IsOpen())
        return fail(ZipReadResult::NotOpen, m_path);
    if (index < 0 || index >= m_entries.size())
        return fail(ZipReadResult::NoSuchEntry, QString::number(index));
    const ZipEntryInfo& e = m_entries[int(index)];
    if (e.Encrypted && Password.isEmpty())
        return fail(ZipReadResult::Encrypted, e.StoredName);
    if (!zip_compression_method_supported(e.Method, 0))
        return readWith7z(e, sink);
    zip_file_t* f = e.Encrypted ? zip_fopen_index_encrypted(m_archive->Za, zip_uint64_t(index), 0,
                                                            Password.toUtf8().constData())
                                : zip_fopen_index(m_archive->Za, zip_uint64_t(index), 0);
    if (!f) {
        const int code = zip_error_code_zip(zip_get_error(m_archive->Za));
        const QString detail = e.StoredName + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(m_archive->Za));
        if (code == ZIP_ER_WRONGPASSWD)
            return fail(ZipReadResult::WrongPassword, e.StoredName);
        if (code == ZIP_ER_NOPASSWD)
            return fail(ZipReadResult::Encrypted, e.StoredName);
        if (code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_COMPNOTSUPP)
            return readWith7z(e, sink);
        return fail(ZipReadResult::ReadFailed, detail);
    }
    QByteArray buffer(int(std::min<qint64>(kReadChunk, std::max<qint64>(e.Size, 1))), Qt::Uninitialized);
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 total = 0;
    int result = ZipReadResult::Success;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            zip_error_t* error = zip_file_get_error(f);
            const int code = zip_error_code_zip(error);
            // libzip checks the stored CRC 0 of an AES entry of the second
            // kind at the end of its data, after the authentication code
            // passed; the data is whole and its size is checked below.
            if (code == ZIP_ER_CRC && aesWithoutCrc(e))
                break;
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
    // AES entries of the second kind store no CRC (0); libzip has checked
    // their authentication code instead.
    if (quint32(crc) != e.Crc && !aesWithoutCrc(e))
        return fail(ZipReadResult::CrcMismatch, e.StoredName);
    return ZipReadResult::Success;
}

QString& ZipReader::SevenZipProgram()
{
    static QString program = QStringLiteral("7z");
    return program;
}

int ZipReader::UnreadableReason(const ZipEntryInfo& e) const
{
    if (zip_compression_method_supported(e.Method, 0))
        return 0;
    // Looked up once per program name, not once per entry.
    thread_local QString checked;
    thread_local bool have7z = false;
    if (checked != SevenZipProgram() || checked.isEmpty()) {
        checked = SevenZipProgram();
        have7z = !QStandardPaths::findExecutable(checked).isEmpty() || QFileInfo(checked).isExecutable();
    }
    return have7z ? 0 : ZipReadSkipReason::UnsupportedMethod;
}

int ZipReader::readWith7z(const ZipEntryInfo& e, const std::function<bool(const char*, qint64)>& sink)
{
    if (UnreadableReason(e) != 0)
        return fail(ZipReadResult::MethodUnsupported, e.StoredName);
    // 7z gets the name as stored with wildcards switched off (-spd); it
    // asks for a password on its standard input, which is closed after it.
    QProcess p;
    p.setProgram(SevenZipProgram());
    p.setArguments({QStringLiteral("x"), QStringLiteral("-so"), QStringLiteral("-spd"), QStringLiteral("-bd"),
                    QStringLiteral("-y"), QStringLiteral("-scsUTF-8"), QStringLiteral("-tzip"), m_path,
                    e.StoredName});
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start();
    if (!p.waitForStarted(30000))
        return fail(ZipReadResult::MethodUnsupported, SevenZipProgram() + QStringLiteral(": ") + p.errorString());
    p.write(e.Encrypted ? Password.toUtf8() + '\n' : QByteArray());
    p.closeWriteChannel();
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 total = 0;
    int result = ZipReadResult::Success;
    QByteArray errors;
    auto take = [&] {
        const QByteArray chunk = p.readAllStandardOutput();
        errors += p.readAllStandardError();
        if (chunk.isEmpty() || result != ZipReadResult::Success)
            return;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()));
        total += chunk.size();
        if (total > e.Size)
            result = fail(ZipReadResult::SizeMismatch, e.StoredName);
        else if (sink && !sink(chunk.constData(), chunk.size()))
            result = fail(ZipReadResult::ReadFailed, e.StoredName);
        if (result != ZipReadResult::Success)
            p.kill();
    };
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(1000);
        take();
    }
    p.waitForFinished(-1);
    take();
    if (result != ZipReadResult::Success)
        return result;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString text = QString::fromLocal8Bit(errors).simplified();
        if (e.Encrypted && text.contains(QStringLiteral("Wrong password"), Qt::CaseInsensitive))
            return fail(ZipReadResult::WrongPassword, e.StoredName);
        if (text.contains(QStringLiteral("CRC"), Qt::CaseInsensitive))
            return fail(ZipReadResult::CrcMismatch, e.StoredName);
        return fail(ZipReadResult::ReadFailed, e.StoredName + QStringLiteral(": ") + text);
    }
    if (total != e.Size)
        return fail(ZipReadResult::SizeMismatch, e.StoredName);
    if (quint32(crc) != e.Crc)
        return fail(e.Encrypted ? ZipReadResult::WrongPassword : ZipReadResult::CrcMismatch, e.StoredName);
    return ZipReadResult::Success;
}

void ZipReader::skip(ZipReaderEventSink& ev, const ZipEntryInfo& e, int reason)
{
    ZipSkippingFileEvent s;
    s.FileName = e.StoredName;
    s.Size = e.Size;
    s.CompressedSize = e.CompressedSize;
    s.Attributes = e.Attributes;
    s.Crc = e.Crc;
    s.LastModified = e.LastModified;
    s.Created = e.Created;
    s.Method = e.Method;
    s.Encrypted = e.Encrypted;
    s.Reason = reason;
    ev.SkippingFile64(*this, s);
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
        const int skipReason = !SkipUnreadableEntries                           ? 0
                               : result == ZipReadResult::Encrypted         ? int(ZipReadSkipReason::EncryptedEntry)
                               : result == ZipReadResult::WrongPassword     ? int(ZipReadSkipReason::WrongPassword)
                               : result == ZipReadResult::MethodUnsupported ? int(ZipReadSkipReason::UnsupportedMethod)
                                                                            : 0;
        if (skipReason != 0) {
            result = ZipReadResult::Success;
            ++done.FilesSkipped;
            done.BytesSkipped += e.Size;
            skip(ev, e, skipReason);
            ev.GlobalStatus64(*this, globalStatusOf(done));
            if (Abort)
                result = fail(ZipReadResult::Aborted, m_path);
            continue;
        }
        if (result != ZipReadResult::Success) {
            if (failedIndex)
                *failedIndex = e.Index;
            break;
        }
        ++done.FilesProcessed;
        done.BytesProcessed += e.Size;
        ev.FileStatus64(*this, completedFile(e));
        ev.GlobalStatus64(*this, globalStatusOf(done));
        if (Abort)
            result = fail(ZipReadResult::Aborted, m_path);
    }
    done.Result = result;
    ev.ProcessCompleted64(*this, done);
    return result;
}

int ZipReader::ExtractEntry(qint64 index, const QString& targetFile, bool createNew, bool keepExisting)
{
    if (!IsOpen())
        return fail(ZipReadResult::NotOpen, m_path);
    if (index < 0 || index >= m_entries.size())
        return fail(ZipReadResult::NoSuchEntry, QString::number(index));
    const ZipEntryInfo& e = m_entries[int(index)];
    if (e.IsFolder || e.IsLink)
        return fail(ZipReadResult::NotAFile, e.StoredName);
    // The file is made, renamed and (on failure) removed in its folder,
    // held open from the start: every step lands in that one folder, however
    // its path changes meanwhile.
    const QFileInfo target(targetFile);
    const int folder = ::open(NativeNameBytes(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return fail(ZipReadResult::WriteFailed,
                    targetFile + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    struct FolderCloser {
        int fd;
        ~FolderCloser() { ::close(fd); }
    } folderCloser{folder};
    const QByteArray name = NativeNameBytes(target.fileName());
    QByteArray tempName = name;
    int fd = -1;
    if (createNew) {
        fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } else {
        // A hidden name of its own beside the target, made without replacing anything.
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            tempName = "." + name + "." + NewTemporaryName().mid(9, 6);
            fd = ::openat(folder, tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST)
                break;
        }
    }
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
    // An entry that cannot fit is refused before a byte is written, so no
    // partial file stands in the folder even for a moment.
    struct statvfs vfs {};
    if (::fstatvfs(fd, &vfs) == 0 && e.Size > 0 && quint64(e.Size) > quint64(vfs.f_bavail) * vfs.f_frsize) {
        ::close(fd);
        ::unlinkat(folder, tempName.constData(), 0);
        return fail(ZipReadResult::NoSpace, targetFile);
    }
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
    if (writeError == ENOSPC)
        result = fail(ZipReadResult::NoSpace, targetFile);
    if (result == ZipReadResult::Success && !createNew) {
        // Keeping existing files renames without replacing, so a file that
        // appeared while the entry was written is kept too.
        int renamed = keepExisting
            ? ::renameat2(folder, tempName.constData(), folder, name.constData(), RENAME_NOREPLACE)
            : ::renameat(folder, tempName.constData(), folder, name.constData());
        // A file system without that rename: a hard link never replaces either.
        if (renamed != 0 && keepExisting && errno == EINVAL) {
            renamed = ::linkat(folder, tempName.constData(), folder, name.constData(), 0);
            if (renamed == 0)
                ::unlinkat(folder, tempName.constData(), 0);
        }
        if (renamed != 0)
            result = keepExisting && errno == EEXIST
                         ? fail(ZipReadResult::TargetExists, targetFile)
                         : fail(ZipReadResult::WriteFailed,
                                targetFile + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (result != ZipReadResult::Success)
        ::unlinkat(folder, tempName.constData(), 0);
    return result;
}

int ZipReader::ExtractAll(const QString& folder, bool usePaths, bool skipExisting)
{
    Abort = false;
    ZipReaderEventSink silent;
    ZipReaderEventSink& ev = Events ? *Events : silent;
    ZipProcessCompletedEvent done;
    for (const ZipEntryInfo& e : std::as_const(m_entries))
        if (!e.IsFolder) {
            ++done.FilesTotal;
            done.BytesTotal += e.Size;
        }
    int result = IsOpen() ? ZipReadResult::Success : fail(ZipReadResult::NotOpen, m_path);
    const QByteArray root = NativeNameBytes(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    QSet<QByteArray> written;
    auto progress = [&] {
        ev.GlobalStatus64(*this, globalStatusOf(done));
        if (Abort && result == ZipReadResult::Success)
            result = fail(ZipReadResult::Aborted, m_path);
    };
    auto skipped = [&](const ZipEntryInfo& e, int reason) {
        ++done.FilesSkipped;
        done.BytesSkipped += e.Size;
        skip(ev, e, reason);
        progress();
    };
    for (int i = 0; result == ZipReadResult::Success && i < m_entries.size(); ++i) {
        const ZipEntryInfo& e = m_entries[i];
        if (const int reason = UnsafeNameReason(e.RawName)) {
            if (e.IsFolder)
                continue;
            skipped(e, reason);
            continue;
        }
        QStringList parts = NameParts(e.StoredName);
        if (e.IsFolder) {
            if (!usePaths || e.IsLink)
                continue;
            while (!parts.isEmpty() && parts.last().isEmpty())
                parts.removeLast();
            const FolderBelow made = OpenFolderBelow(root, parts, true);
            if (made.Result == FolderBelow::Outcome::Failed)
                result = fail(ZipReadResult::WriteFailed, NativeNameText(made.Path) + QStringLiteral(": ")
                                                              + QString::fromLocal8Bit(std::strerror(made.Error)));
            continue;
        }
        if (e.IsLink) {
            skipped(e, ZipReadSkipReason::SymbolicLink);
            continue;
        }
        if (const int reason = UnreadableReason(e)) {
            skipped(e, reason);
            continue;
        }
        const QString fileName = parts.takeLast();
        const FolderBelow targetFolder = OpenFolderBelow(root, usePaths ? parts : QStringList(), true, fileName);
        if (targetFolder.Result == FolderBelow::Outcome::ThroughLink) {
            skipped(e, ZipReadSkipReason::ThroughLink);
            continue;
        }
        if (targetFolder.Result == FolderBelow::Outcome::Failed) {
            result = fail(ZipReadResult::WriteFailed, NativeNameText(targetFolder.Path) + QStringLiteral(": ")
                                                          + QString::fromLocal8Bit(std::strerror(targetFolder.Error)));
            break;
        }
        const QByteArray target = targetFolder.Path + '/' + NativeNameBytes(fileName);
        if (written.contains(target)) {
            skipped(e, ZipReadSkipReason::DuplicateTarget);
            continue;
        }
        struct stat st {};
        const bool exists = ::lstat(target.constData(), &st) == 0;
        if (exists && skipExisting) {
            skipped(e, ZipReadSkipReason::TargetExists);
            continue;
        }
        const int code = ExtractEntry(e.Index, NativeNameText(target), false, skipExisting);
        if (code == ZipReadResult::Encrypted || code == ZipReadResult::WrongPassword) {
            skipped(e, code == ZipReadResult::Encrypted ? ZipReadSkipReason::EncryptedEntry
                                                        : ZipReadSkipReason::WrongPassword);
            continue;
        }
        if (code == ZipReadResult::TargetExists) {
            skipped(e, ZipReadSkipReason::TargetExists);
            continue;
        }
        if (code != ZipReadResult::Success) {
            result = code;
            break;
        }
        written.insert(target);
        ++done.FilesProcessed;
        done.BytesProcessed += e.Size;
        done.BytesOutput += e.Size;
        ev.FileStatus64(*this, completedFile(e));
        progress();
    }
    if (result == ZipReadResult::Success && done.FilesTotal == 0)
        result = ZipReadResult::NothingMatched;
    done.Result = result;
    ev.ProcessCompleted64(*this, done);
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
        case ZipReadSkipReason::AbsoluteName: return TL(8277, QStringLiteral("Der Name ist ein absoluter Pfad."));
        case ZipReadSkipReason::DriveLetter: return TL(8278, QStringLiteral("Der Name enthält ein Laufwerk."));
        case ZipReadSkipReason::ParentPart: return TL(8279, QStringLiteral("Der Name enthält einen Teil \"..\"."));
        case ZipReadSkipReason::EmptyPart: return TL(8280, QStringLiteral("Der Name enthält einen leeren Teil."));
        case ZipReadSkipReason::NulInName: return TL(8281, QStringLiteral("Der Name enthält ein NUL-Zeichen."));
        case ZipReadSkipReason::SymbolicLink: return TL(8282, QStringLiteral("Der Eintrag ist eine symbolische Verknüpfung."));
        case ZipReadSkipReason::EncryptedEntry: return TL(8283, QStringLiteral("Der Eintrag ist verschlüsselt."));
        case ZipReadSkipReason::DuplicateTarget: return TL(8284, QStringLiteral("Ein anderer Eintrag würde in dieselbe Datei geschrieben."));
        case ZipReadSkipReason::TargetExists: return TL(8285, QStringLiteral("Die Datei ist vorhanden und wird behalten."));
        case ZipReadSkipReason::UnsupportedMethod:
            return TL(8286, QStringLiteral("Die Komprimierungsmethode kann hier nicht gelesen werden (7z ist nicht installiert)."));
        case ZipReadSkipReason::ThroughLink: return TL(8287, QStringLiteral("Der Pfad führt über eine symbolische Verknüpfung."));
        case ZipReadSkipReason::WrongPassword: return TL(8288, QStringLiteral("Das Kennwort ist falsch."));
        default: return TL(8289, QStringLiteral("Unbekannter Grund %1.")).arg(code);
        }
    }
    switch (code) {
    case ZipReadResult::Success: return TL(8263, QStringLiteral("Erfolgreich."));
    case ZipReadResult::NotAnArchive: return TL(8290, QStringLiteral("Die Datei ist kein lesbares ZIP-Archiv."));
    case ZipReadResult::Inconsistent: return TL(8291, QStringLiteral("Das Archiv ist beschädigt: Verzeichnis und Einträge stimmen nicht überein."));
    case ZipReadResult::NotOpen: return TL(8292, QStringLiteral("Es ist kein Archiv geöffnet."));
    case ZipReadResult::NoSuchEntry: return TL(8293, QStringLiteral("Das Archiv enthält keinen solchen Eintrag."));
    case ZipReadResult::Encrypted: return TL(8283, QStringLiteral("Der Eintrag ist verschlüsselt."));
    case ZipReadResult::CrcMismatch: return TL(8294, QStringLiteral("Die Daten des Eintrags bestehen die CRC-Prüfung nicht."));
    case ZipReadResult::SizeMismatch: return TL(8295, QStringLiteral("Die Daten des Eintrags haben nicht die angegebene Größe."));
    case ZipReadResult::ReadFailed: return TL(8296, QStringLiteral("Die Daten des Eintrags können nicht gelesen werden."));
    case ZipReadResult::WriteFailed: return TL(8297, QStringLiteral("Die Datei kann nicht geschrieben werden."));
    case ZipReadResult::NothingMatched: return TL(8298, QStringLiteral("Kein Eintrag passt zu den Mustern."));
    case ZipReadResult::Aborted: return TL(8299, QStringLiteral("Abgebrochen."));
    case ZipReadResult::NotAFile: return TL(8300, QStringLiteral("Der Eintrag ist keine Datei."));
    case ZipReadResult::WrongPassword: return TL(8288, QStringLiteral("Das Kennwort ist falsch."));
    case ZipReadResult::MultiPart: return TL(8301, QStringLiteral("Das Archiv ist ein Teil eines geteilten Archivs."));
    case ZipReadResult::MethodUnsupported: return TL(8302, QStringLiteral("Die Komprimierungsmethode des Eintrags kann hier nicht gelesen werden."));
    case ZipReadResult::TargetExists: return TL(8285, QStringLiteral("Die Datei ist vorhanden und wird behalten."));
    case ZipReadResult::NoSpace: return TL(8303, QStringLiteral("Für die Datei ist nicht genug freier Speicherplatz vorhanden."));
    default: return TL(8304, QStringLiteral("Unbekannter Code %1.")).arg(code);
    }
}
