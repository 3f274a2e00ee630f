#pragma once
// The reading half of the ZIP component: one object opens one ZIP archive,
// lists its entries with their facts, reads and verifies an entry's data and
// extracts an entry into a file, and reports what it does through events in
// the style of the writing half (ZipComponent).
//
// Promises:
// - Open() checks the archive's consistency (central directory against the
//   local headers) before it answers 0; an archive that fails is not open.
//   Every entry's stored name comes back as its raw bytes too, so a name
//   holding a NUL is seen for what it is. A name that is not UTF-8 (and has
//   no Unicode path field) is taken by its bytes, so that it is extracted
//   as the file name it was stored from.
// - ReadEntry() hands the data on in pieces and answers 0 only when the
//   whole entry came out with the CRC and the size its directory declares;
//   an encrypted entry is read only with Password (none is ever asked for).
// - ExtractEntry() writes the file under a temporary name in the target's
//   folder, verifies the data, gives it the entry's modification time and
//   only then renames it over the target. A failed or damaged entry leaves
//   no file behind and an existing target as it was.
// - FindEntries() matches patterns against the stored names without regard
//   to case, "/" and "\" both counting as separators; no match gives
//   ZipReadResult::NothingMatched.
// - UnsafeNameReason() tells why a stored name cannot be extracted below a
//   folder (absolute, a drive, a ".." or empty part, a NUL); 0 when it can.
// - Encrypted entries are read with Password (ZIP 2.0 and AES); no password
//   gives Encrypted, a wrong one WrongPassword. Methods libzip cannot decode
//   (Deflate64, BWT, ...) are streamed out of the program "7z" where it is
//   installed, the password on its standard input; else MethodUnsupported.
// - A split archive (a part of several) is refused with MultiPart: its last
//   part, its first (which begins with the split mark) and a numbered part
//   (".z01" ...) without an end record.
// - A symbolic-link entry carries the link attribute (L), never N.
// - ExtractAll() never writes outside its folder: unsafe names, link
//   entries and paths through a symbolic link below the folder are skipped
//   with their reason; each file is written under a temporary name, checked
//   and then renamed, and with skipExisting an existing file is never
//   replaced, not even one that appears while the entry is written.
#include "backup/ZipComponent.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class ZipReader;

// Results of the reader and their codes (GetErrorDescription names them).
// They lie apart from the writing half's codes.
namespace ZipReadResult {
constexpr int Success = 0;
constexpr int NotAnArchive = 541;      // missing, unreadable or no ZIP archive
constexpr int Inconsistent = 542;      // the directory and the entries disagree
constexpr int NotOpen = 543;           // no archive is open
constexpr int NoSuchEntry = 544;       // the index names no entry
constexpr int Encrypted = 545;         // the entry is encrypted
constexpr int CrcMismatch = 546;       // the data does not give the declared CRC
constexpr int SizeMismatch = 547;      // the data does not have the declared size
constexpr int ReadFailed = 548;        // the data cannot be decompressed
constexpr int WriteFailed = 549;       // the target file cannot be written
constexpr int NothingMatched = 550;    // no entry matched the patterns
constexpr int Aborted = 551;           // stopped through Abort
constexpr int NotAFile = 552;          // a folder or a symbolic link entry
constexpr int WrongPassword = 553;     // the password does not open the entry
constexpr int MultiPart = 554;         // one part of a split archive
constexpr int MethodUnsupported = 555; // no decoder here for the entry's method
constexpr int TargetExists = 556;      // the target file exists and is kept
constexpr int NoSpace = 557;           // the entry does not fit the free space
} // namespace ZipReadResult

// Why an entry is not extracted (SkippingFile64 and UnsafeNameReason).
namespace ZipReadSkipReason {
constexpr int AbsoluteName = 201;   // begins with a separator
constexpr int DriveLetter = 202;    // holds a drive ("C:")
constexpr int ParentPart = 203;     // holds a ".." part
constexpr int EmptyPart = 204;      // holds an empty or "." part
constexpr int NulInName = 205;      // holds a NUL character
constexpr int SymbolicLink = 206;   // the entry is a symbolic link
constexpr int EncryptedEntry = 207; // the entry is encrypted
constexpr int DuplicateTarget = 208; // another entry lands on the same file
constexpr int TargetExists = 209;    // the file exists and existing files are kept
constexpr int UnsupportedMethod = 210; // no decoder for the entry's method
constexpr int ThroughLink = 211;     // the path passes through a symbolic link
constexpr int WrongPassword = 212;   // the password does not open the entry
} // namespace ZipReadSkipReason

// One entry as the archive's directory describes it.
struct ZipEntryInfo {
    qint64 Index = 0;
    QString StoredName;     // its UTF-8 name, or its bytes as a file name (NativeName.h)
    QByteArray RawName;     // the stored bytes, a NUL included
    qint64 Size = 0;        // declared original size
    qint64 CompressedSize = 0;
    quint32 Crc = 0;
    double LastModified = 0; // date value, local time
    double Created = 0;      // from the NTFS extra field; 0 when it has none
    quint32 Attributes = 0;  // the program's attribute word
    quint32 UnixMode = 0;    // 0 when the archive was not made on Unix
    int Method = 0;
    bool Encrypted = false;
    int EncryptionMethod = 0; // libzip's number (ZIP 2.0 1, AES 257 to 259)
    bool IsFolder = false;
    bool IsLink = false;
};

// What the reader tells while it works. Every handler may set Abort.
class ZipReaderEventSink {
public:
    virtual ~ZipReaderEventSink() = default;
    virtual void FileStatus64(ZipReader&, const ZipFileStatusEvent&) {}
    virtual void GlobalStatus64(ZipReader&, const ZipGlobalStatusEvent&) {}
    virtual void SkippingFile64(ZipReader&, const ZipSkippingFileEvent&) {}
    virtual void Warning(ZipReader&, const QString& fileName, int warning) { (void)fileName, (void)warning; }
    virtual void ProcessCompleted64(ZipReader&, const ZipProcessCompletedEvent&) {}
};

class ZipReader {
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    ZipReaderEventSink* Events = nullptr;
    bool Abort = false;
    // The password for encrypted entries; never logged, put on a command
    // line or kept beyond the object.
    QString Password;
    // TestAll: an entry that cannot be read for want of the right password
    // or a decoder is skipped (SkippingFile64) instead of ending the test.
    bool SkipUnreadableEntries = false;

    // Opens the archive read-only with the consistency check; an archive
    // open before is closed first.
    int Open(const QString& zipFilename);
    void Close();
    bool IsOpen() const;
    // The entries of the archive's central directory alone, without the
    // consistency check and without opening it (a quick listing); names
    // as Open() takes them.
    static int ListEntries(const QString& zipFilename, QVector<ZipEntryInfo>& entries);
    const QString& ZipFilename() const { return m_path; }
    const QVector<ZipEntryInfo>& Entries() const { return m_entries; }

    // Reads the entry's data and verifies CRC and size; sink (may be empty)
    // gets the pieces in order and may answer false to stop (ReadFailed).
    int ReadEntry(qint64 index, const std::function<bool(const char*, qint64)>& sink = {});
    // Reads the whole entry into data (small entries).
    int ReadEntry(qint64 index, QByteArray& data);
    // Reads and verifies every entry, with FileStatus64 per entry,
    // GlobalStatus64 and ProcessCompleted64; the first fault ends it.
    int TestAll(qint64* failedIndex = nullptr);
    // Extracts the file entry into targetFile (its folder must exist).
    // createNew: targetFile must not exist and is written in place (a
    // private folder's file nobody reads before the answer); a failure
    // removes it.
    // keepExisting: an existing targetFile is never replaced (TargetExists).
    // An entry larger than the free space of the target's file system fails
    // with NoSpace before anything is written.
    int ExtractEntry(qint64 index, const QString& targetFile, bool createNew = false, bool keepExisting = false);
    // Extracts every entry below folder (which must exist): with usePaths
    // into the entries' folders, else each file straight into folder.
    // Events as TestAll; ProcessCompleted64 counts the files written
    // (FilesProcessed, BytesOutput) and skipped. NothingMatched when the
    // archive holds no file to extract. A read or write fault ends the run.
    int ExtractAll(const QString& folder, bool usePaths, bool skipExisting);
    // The entry's reason not to be read here (a password missing or wrong
    // is only found when it is read): UnsupportedMethod or 0.
    int UnreadableReason(const ZipEntryInfo& e) const;
    // The program streaming the methods libzip cannot decode; tests point it elsewhere.
    static QString& SevenZipProgram();

    // The indexes of the entries whose names match one of the patterns: a
    // pattern without a folder matches names at the root, one with a folder
    // names directly in that folder and, with subfolders, in every folder
    // below it. Folder entries never match.
    int FindEntries(const QStringList& patterns, bool subfolders, QVector<qint64>& indexes) const;

    // The name split at "/" and "\", or 0 and the reason it cannot be
    // extracted below a folder.
    static int UnsafeNameReason(const QByteArray& rawName);
    static QStringList NameParts(const QString& storedName);

    QString GetErrorDescription(int kind, int code) const;
    QString LastErrorDetail() const { return m_lastDetail; }

private:
    int fail(int code, const QString& detail);
    int readWith7z(const ZipEntryInfo& e, const std::function<bool(const char*, qint64)>& sink);
    void skip(ZipReaderEventSink& ev, const ZipEntryInfo& e, int reason);
    struct Archive;
    Archive* m_archive = nullptr;
    QString m_path;
    QVector<ZipEntryInfo> m_entries;
    QString m_lastDetail;
};
