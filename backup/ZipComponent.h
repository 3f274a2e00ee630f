#pragma once
// The ZIP component: one object writes one ZIP archive per zip call from a
// list of files, folders and wildcard patterns, and reports what it does
// through events while it works. The copy run keeps two such objects
// (XceedZip1 for archives of many files, XceedZipSingleFile for one copied
// file per archive).
//
// Promises:
// - Zip() answers 0 (success), 518 (stopped by Abort), 526 (ended with
//   warnings), 527 (some files were skipped) or an error code of its own
//   (GetErrorDescription names it). A failure or an exception anywhere inside
//   is an error code, never 0.
// - An archive that already exists is added to; it is replaced only by a
//   complete new one (written under a temporary name, checked, renamed), so
//   a failed or stopped zip leaves it as it was.
// - Stored names are relative, use "/" and never contain a ".." or "."
//   part; a file whose name cannot be stored that way is skipped, and so is
//   a second file that would get the same name in one zip call. A name
//   that is not UTF-8 is stored by its bytes, without the UTF-8 flag
//   (general-purpose bit 11), and found by those bytes again.
// - A file whose data cannot be had when it is written (gone since it was
//   listed, no longer a regular file, unreadable) is skipped
//   (SkippingFile64) and the archive is written with the others; no file
//   is ever waited on (a pipe put in its place) or read through a link that
//   took its place.
// - A symbolic link, given or met in a folder, is stored as the link itself
//   by every writer (Unix mode S_IFLNK, its text as the entry's data, as
//   Info-ZIP and libzip read links back), whatever it leads to; nothing it
//   leads to is read, and deleting zipped files deletes the link. A link in
//   the folder part of an entry of the list (a pattern "link/*") is part of
//   the path the caller gave and is followed, except below a folder held
//   open for a copy run (HeldRoot): there each folder is opened level by
//   level from the held one and a link on the way is not followed (unless
//   EnterFolderLinks).
// - Every file is reached through its folder's descriptor and its name,
//   never by its path again; a sub-folder met in a listing is opened from
//   its parent's descriptor without following a link. A folder that is not,
//   when its files are gathered or read, the folder that was listed there (a
//   link, something other than a folder, another folder) is left out with
//   everything in it (SkippingFolder names it and why; its files are
//   skipped without a report of their own).
// - Zipped files are deleted (DeleteZippedFiles) only after the archive was
//   written, checked and (when asked) split, only when DeletingFile64 does
//   not keep them, and only when they did not change after they were read.
// - Events: ZipPreprocessingFile64 and SkippingFile64 while the list is
//   worked through; FileStatus64 and GlobalStatus64 while the data is
//   compressed (SkippingFile64 too for a file whose data cannot be had,
//   after which the data is compressed again; SkippingFolder in either phase
//   for a folder left out); WritingZipContentsStatus while the archive is completed;
//   ZipContentsStatus while it is checked; GlobalStatus64 once more, then
//   FileStatus64 with FileCompleted for every file now in the archive;
//   MovingTempFile(Status) when a temporary file is moved into place;
//   DeletingFile64 per zipped file with DeleteZippedFiles; ProcessCompleted64
//   at the end of every zip call that got past its settings check. The
//   events of one phase all come before the next phase begins.
// - Passwords are never logged or put on a command line.
//
// Methods: 0 (stored), 8 (Deflate) and 12 (BZip2) are written by libzip, with
// AES-256 or ZIP 2.0 encryption. 9 (Deflate64) and 14 (LZMA) are written by
// the program "7z" where it is installed (the password goes to its standard
// input; 7z takes only ASCII passwords for ZIP encryption). Method 18 cannot be written here; CanWriteMethod tells callers
// which numbers work, so that they can fall back. A split size makes the
// archive into parts of that size with Info-ZIP's "zip -s", named
// base.zip, base.z02, base.z03 ... (the first part carries the archive's
// name); parts are at least 64 KiB.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class ZipComponent;

// Results of Zip() and their codes.
namespace ZipResult {
constexpr int Success = 0;
constexpr int Aborted = 518;
constexpr int Warnings = 526;
constexpr int FilesSkipped = 527;
// Errors of this component.
constexpr int OpenArchiveFailed = 501;   // the existing archive cannot be read
constexpr int WriteArchiveFailed = 502;  // the archive cannot be written
constexpr int InvalidSetting = 503;      // level, method, split size or names
constexpr int NothingToDo = 504;         // the list of files to process is empty
constexpr int InternalError = 505;       // an exception inside the component
constexpr int TempFileFailed = 506;      // the temporary file cannot be made or moved
constexpr int SplitFailed = 507;         // the archive cannot be made into parts
constexpr int ToolFailed = 508;          // "7z" is missing or failed
constexpr int CheckFailed = 509;         // the written archive does not read back
} // namespace ZipResult

// Why a file was skipped (SkippingFile64). Reasons below 13 are ordinary
// filtering and need no report.
namespace ZipSkipReason {
constexpr int Excluded = 1;          // matched the excluded files
constexpr int NotARegularFile = 2;   // a device, pipe or socket
constexpr int Locked = 103;          // another process holds a lock on it
constexpr int CannotOpen = 104;      // it cannot be opened for reading
constexpr int Missing = 105;         // it is not there
constexpr int NameNotStorable = 106; // no relative name without ".." can be made
constexpr int DuplicateName = 107;   // another file of this zip call has that name
// Why a folder was left out (SkippingFolder); its files are skipped with
// InLeftOutFolder.
constexpr int InLeftOutFolder = 12;
constexpr int FolderIsLink = 110;    // a symbolic link stands where the folder was
constexpr int FolderIsNoFolder = 111; // something other than a folder stands there
constexpr int FolderReplaced = 112;  // another folder (device, inode) than the one listed
} // namespace ZipSkipReason

// Warnings (Warning).
namespace ZipWarning {
constexpr int DeleteFailed = 330;    // a zipped file could not be deleted
constexpr int ChangedAfterRead = 331; // a zipped file changed after it was read and was kept
} // namespace ZipWarning

// The kinds of GetErrorDescription.
enum ZipTextKind { ZipTextResult = 0, ZipTextWarning = 1, ZipTextSkipReason = 2 };

struct ZipPreprocessingFileEvent {
    QString FileName;        // the name to store; the handler may change it
    QString Comment;
    QString SourceFilename;  // the file on disk
    qint64 Size = 0;
    quint32 Attributes = 0;  // the attribute word to store; the handler may change it
    double LastModified = 0; // date values, local time
    double LastAccessed = 0;
    double Created = 0;
    int Method = 8;
    bool Encrypted = false;
    bool Excluded = false;   // the file matched the excluded files and is not zipped
    int Reason = 0;          // why it is excluded
    bool Existing = false;   // the archive already holds an entry of this name
};

struct ZipFileStatusEvent {
    QString FileName;
    qint64 Size = 0;
    qint64 CompressedSize = 0;
    qint64 BytesProcessed = 0;
    int BytesPercent = 0;
    int CompressionRatio = 0;
    bool FileCompleted = false;
};

// The counts of a whole zip, told while it runs and when it is done.
struct ZipTotals {
    qint64 FilesTotal = 0;
    qint64 FilesProcessed = 0;
    qint64 FilesSkipped = 0;
    qint64 BytesTotal = 0;
    qint64 BytesProcessed = 0;
    qint64 BytesSkipped = 0;
    qint64 BytesOutput = 0;
    int CompressionRatio = 0;
};

struct ZipGlobalStatusEvent : ZipTotals {
    int FilesPercent = 0;
    int BytesPercent = 0;
};

struct ZipSkippingFileEvent {
    QString FileName;        // the name it would have had
    QString Comment;
    QString FilenameOnDisk;
    qint64 Size = 0;
    qint64 CompressedSize = 0;
    quint32 Attributes = 0;
    quint32 Crc = 0;
    double LastModified = 0;
    double LastAccessed = 0;
    double Created = 0;
    int Method = 0;
    bool Encrypted = false;
    int Reason = 0;
};

struct ZipDeletingFileEvent {
    QString FileName;        // the file on disk
    qint64 Size = 0;
    quint32 Attributes = 0;
    double LastModified = 0;
    double LastAccessed = 0;
    double Created = 0;
    bool DoNotDelete = false; // set by the handler to keep the file
};

struct ZipProcessCompletedEvent : ZipTotals {
    int Result = 0;
};

// What the component tells while it works. Every handler may set the
// component's Abort flag.
class ZipEventSink {
public:
    virtual ~ZipEventSink() = default;
    virtual void ZipPreprocessingFile64(ZipComponent&, ZipPreprocessingFileEvent&) {}
    virtual void FileStatus64(ZipComponent&, const ZipFileStatusEvent&) {}
    virtual void GlobalStatus64(ZipComponent&, const ZipGlobalStatusEvent&) {}
    virtual void SkippingFile64(ZipComponent&, const ZipSkippingFileEvent&) {}
    // A folder left out, on disk, and why (a ZipSkipReason of a folder).
    virtual void SkippingFolder(ZipComponent&, const QString& folder, int reason) { (void)folder, (void)reason; }
    virtual void Warning(ZipComponent&, const QString& fileName, int warning) { (void)fileName, (void)warning; }
    virtual void DeletingFile64(ZipComponent&, ZipDeletingFileEvent&) {}
    virtual void ZipContentsStatus(ZipComponent&, qint64 filesTotal, qint64 filesRead, int filesPercent)
    {
        (void)filesTotal, (void)filesRead, (void)filesPercent;
    }
    virtual void WritingZipContentsStatus(ZipComponent&, int filesPercent) { (void)filesPercent; }
    virtual void MovingTempFile(ZipComponent&, int action, const QString& tempFilename, const QString& actualFilename)
    {
        (void)action, (void)tempFilename, (void)actualFilename;
    }
    virtual void MovingTempFileStatus(ZipComponent&, int bytesPercent) { (void)bytesPercent; }
    virtual void ProcessCompleted64(ZipComponent&, const ZipProcessCompletedEvent&) {}
};

class ZipComponent {
public:
    // ---- settings ----
    QString ZipFilename;            // the archive, a full path
    QStringList FilesToProcess;     // files, paths relative to BasePath, folders, or "folder/pattern"
    QStringList FilesToExclude;     // full paths, or patterns (matched against the name, or the
                                    // full path when they hold a "/")
    QString BasePath;               // stored names are relative to it; empty: full paths
    bool PreservePaths = true;      // false: only file names are stored
    bool ProcessSubfolders = true;  // folders and patterns reach into sub-folders
    bool DeleteZippedFiles = false;
    int CompressionLevel = 6;       // 0 (stored) to 9
    int CompressionMethod = 8;      // 0, 8, 9, 12, 14
    int EncryptionMethod = 0;       // 0 ZIP 2.0, 1 AES 256-bit
    QString EncryptionPassword;     // empty: no encryption
    qint64 SplitSize = 0;           // bytes per part; 0: one file
    int SpanningMode = 0;           // parts are written beside each other (the only mode)
    int ExtraHeaders = 43;          // option word; 4 adds the owner's permissions (always
                                    // stored as the Unix mode here)
    bool UseTempFile = false;       // write the archive in TempFolder, then move it
    QString TempFolder;
    bool ReplaceExistingEntries = true; // a new file replaces an entry of the same name
    bool StoreFileTimes = true;         // the files' modification times go into the archive
    bool ZipOpenedFiles = false;        // a file another process holds a lock on is read as it
                                        // stands instead of being skipped (Locked)
    bool EnterFolderLinks = false;      // below a held folder, a link on the way to a folder
                                        // that an entry names is followed
    bool Abort = false;             // set to stop the running zip; cleared when a zip starts

    // Where the events go; none: no events.
    ZipEventSink* Events = nullptr;

    // ---- methods ----
    void AddFilesToProcess(const QString& entry) { FilesToProcess << entry; }
    void AddFilesToExclude(const QString& entry) { FilesToExclude << entry; }

    int Zip();

    // Makes the archive ZipFilename, as it stands, into parts of SplitSize,
    // as a zip with a split size does. 0 or an error code.
    int SplitArchive();

    // Facts of the archive ZipFilename: its entries, their compressed and
    // original sizes, the compression ratio in percent and whether it was
    // split into several parts. The result is 0 or an error code.
    int GetZipFileInformation(qint64& entries, qint64& compressedSize, qint64& uncompressedSize, int& ratio,
                              bool& spanned);

    // The component's text for a code of the kind.
    QString GetErrorDescription(int kind, int code) const;
    // What went wrong in the last failed step, in the system's or library's
    // words; empty after a success.
    QString LastErrorDetail() const { return m_lastDetail; }

    // True when this installation can write the method number, encrypted
    // with the password when one is given.
    static bool CanWriteMethod(int method, const QString& password = {});
    // The programs the component runs; tests point them elsewhere.
    static QString& SevenZipProgram();
    static QString& InfoZipProgram();

private:
    friend struct ZipRun;
    QString m_lastDetail;
};
