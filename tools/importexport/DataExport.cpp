/*
 * Writes the chosen data groups into one ZIP archive. Run lists each group's files, lets a single
 * ZipComponent add them to an archive in a temporary folder beside the target, and reopens the
 * result to compare its entry count with the files stored. Only then is the archive renamed to its
 * final place. DataExportSink receives the component's events during each group, writes the log
 * lines and keeps the counters and flags that Run evaluates afterwards.
 */
#include "tools/importexport/DataExport.h"

#include "backup/ZipComponent.h"
#include "backup/ZipReader.h"
#include "platform/NativeName.h"
#include "platform/Trash.h"
#include "settings/Translate.h"

#include "filesystem/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class DataExportSink : public ZipEventSink {
public:
    DataExportSink(DataExport& exporter, const BackupGroupRow& row) : m_export(exporter), m_row(row) {}

    void ZipPreprocessingFile64(ZipComponent&, ZipPreprocessingFileEvent& e) override
    {
        // Puts the group's word in front of the relative path: "sub/a.v4p" in the profile group
        // becomes "profile/sub/a.v4p". The options group has no word, so its files stay at the
        // archive's root.
        if (!m_row.FolderWord.isEmpty())
            e.FileName = m_row.FolderWord + u'/' + e.FileName;
    }
    void FileStatus64(ZipComponent&, const ZipFileStatusEvent& e) override
    {
        // Status events also come for unfinished files. Counting completed ones only makes
        // m_stored comparable with the number of entries in the archive.
        if (!e.FileCompleted)
            return;
        m_export.log(TL(6194, QStringLiteral("Gesichert: %1"), e.FileName));
        ++m_export.m_stored;
    }
    void GlobalStatus64(ZipComponent&, const ZipGlobalStatusEvent& e) override
    {
        if (m_export.Progress)
            m_export.Progress(m_export.m_step, e.BytesPercent);
    }
    void ProcessCompleted64(ZipComponent&, const ZipProcessCompletedEvent& e) override
    {
        m_export.log(TL(203, QStringLiteral("Dateien gesichert:")) + u' ' + QString::number(e.FilesProcessed));
        // Only skips that were logged one by one are reported: with 5 skipped and 3 of them quiet
        // the line says 2, and with 5 quiet there is no line.
        if (e.FilesSkipped - m_quietSkips > 0)
            m_export.log(TL(6190, QStringLiteral("Dateien übersprungen: %1"), e.FilesSkipped - m_quietSkips));
    }
    void SkippingFile64(ZipComponent& z, const ZipSkippingFileEvent& e) override
    {
        // The options group names its files one by one; those that are not
        // there are simply not in the archive. Excluded files are the
        // archive itself.
        if ((m_export.m_optionsGroup && e.Reason == ZipSkipReason::Missing) || e.Reason == ZipSkipReason::Excluded) {
            ++m_quietSkips;
            return;
        }
        m_export.log(TL(6196, QStringLiteral("Die Datei '%1' wurde übersprungen: %2"), e.FilenameOnDisk,
                        QString::number(e.Reason) + QStringLiteral(" - ")
                            + z.GetErrorDescription(ZipTextSkipReason, e.Reason)));
    }
    void Warning(ZipComponent& z, const QString& fileName, int warning) override
    {
        // A name with "*" is a pattern and not a file. Such a warning leaves m_warning unset, so
        // Run does not log an error for it.
        if (fileName.contains(u'*'))
            return;
        m_export.m_warning = true;
        m_export.log(TL(6191, QStringLiteral("Bei der Datei '%1' ist eine Warnung aufgetreten: %2"), fileName,
                        QString::number(warning) + QStringLiteral(" - ")
                            + z.GetErrorDescription(ZipTextWarning, warning)));
    }

private:
    // Both references must outlive the sink. Run creates a new sink for each group, which also
    // starts the count of quiet skips at zero.
    DataExport& m_export;
    const BackupGroupRow& m_row;
    qint64 m_quietSkips = 0;
};

namespace {

void removeTree(const QString& folder)
{
    // QDir takes an empty path as the current directory, so without this test an empty name would
    // delete that directory's contents.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

// Flushing the folder makes a rename in it last through a crash. A folder that cannot be opened is
// passed over, as the archive is already in place.
void syncFolder(const QString& folder)
{
    const int fd = ::open(NativeNameBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The files of the group below its folder, as paths relative to it, in one
// walk for all its patterns (matched without regard to case, as the names
// were matched where the archive began). Symbolic links are no data of the
// program's and are left out, so every archive restores without refusal.
void listGroupFiles(const QString& folder, const QString& relative, const BackupGroupRow& row, QStringList& out)
{
    const QString path = relative.isEmpty() ? folder : folder + u'/' + relative;
    DIR* dir = ::opendir(NativeNameBytes(path).constData());
    // A folder that is missing or cannot be read adds no files and raises no error; Run then logs
    // zero files for the group.
    if (!dir)
        return;
    QStringList files;
    QStringList folders;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        unsigned char type = e->d_type;
        // Some file systems do not report the type in the directory entry, so it is asked for
        // separately without following links. Anything neither folder nor regular file is filed
        // under DT_LNK, which both branches below ignore.
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
        }
        const QString name = NativeNameText(e->d_name, qsizetype(std::strlen(e->d_name)));
        if (type == DT_DIR) {
            folders << name;
        } else if (type == DT_REG) {
            const QString folded = name.toCaseFolded();
            for (const QString& pattern : row.Patterns)
                if (xWildcardMatch(folded, pattern.toCaseFolded())) {
                    files << name;
                    // One match is enough; going on would list a file once for each pattern that
                    // fits it.
                    break;
                }
        }
    }
    ::closedir(dir);
    // readdir returns names in no fixed order; sorting gives the same sequence in every archive.
    // The directory is already closed here, so the recursion holds only one open at a time.
    files.sort();
    folders.sort();
    const QString prefix = relative.isEmpty() ? QString() : relative + u'/';
    for (const QString& name : std::as_const(files))
        out << prefix + name;
    // Files come before the contents of sub-folders: "b.ico", "a.v4p" and "sub/c.v4p" are listed
    // as "a.v4p", "b.ico", "sub/c.v4p".
    if (row.Subfolders)
        for (const QString& name : std::as_const(folders))
            listGroupFiles(folder, prefix + name, row, out);
}

QString errorLine(int code, const QString& description)
{
    return TL(6193, QStringLiteral("Während der Sicherung ist ein Fehler aufgetreten: %1"),
              QString::number(code) + QStringLiteral(" - ") + description);
}

} // namespace

// Returns false if the temporary folder, a group, the final check or the rename fails. With
// nothing to store it returns true and leaves no archive, so a caller has to look at the stored
// count as well.
bool DataExport::Run()
{
    m_stored = 0;
    const QDateTime moment = Moment.isValid() ? Moment : QDateTime::currentDateTime();
    m_archivePath = DataBackupArchivePath(BackupFolder, NameTemplate, moment);
    log(TL(6180, QStringLiteral("Die Sicherungsdatei '%1' wird erstellt..."), m_archivePath));

    // The private folder the archive grows in: same file system as its
    // place, readable by the owner alone.
    const QFileInfo finalInfo(m_archivePath);
    // mkdtemp replaces the six X in this buffer with the name it created, which is why the buffer
    // is writable and workFolder is read back from it.
    QByteArray folderTemplate = NativeNameBytes(finalInfo.absolutePath() + QStringLiteral("/.DoraderExport-XXXXXX"));
    if (!::mkdtemp(folderTemplate.data())) {
        log(errorLine(ZipResult::TempFileFailed, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    const QString workFolder = NativeNameText(folderTemplate);
    const QString workArchive = workFolder + u'/' + finalInfo.fileName();

    bool failed = false;
    ZipComponent zip;
    zip.ZipFilename = workArchive;
    zip.CompressionLevel = 9;
    zip.CompressionMethod = 8;
    zip.ZipOpenedFiles = true;
    zip.SplitSize = 0;
    zip.UseTempFile = false;
    zip.EncryptionPassword.clear();
    // Both places of the archive are excluded, because the backup folder may lie inside one of the
    // groups' folders.
    zip.AddFilesToExclude(workArchive);
    zip.AddFilesToExclude(finalInfo.absoluteFilePath());
    for (const BackupGroupRow& row : ChosenBackupGroups(Choice)) {
        m_step = TL(6192, QStringLiteral("Sichere '%1'"), row.Name);
        log(m_step);
        zip.FilesToProcess.clear();
        zip.BasePath = row.DiskFolder();
        // With a folder word the path below the group's folder is kept in the entry name; the
        // options files go in under their names alone.
        zip.PreservePaths = !row.FolderWord.isEmpty();
        zip.ProcessSubfolders = row.Subfolders;
        listGroupFiles(zip.BasePath, QString(), row, zip.FilesToProcess);
        // An empty group gets its zero line here and never reaches Zip(), so it cannot fail the
        // export.
        if (zip.FilesToProcess.isEmpty()) {
            log(TL(203, QStringLiteral("Dateien gesichert:")) + QStringLiteral(" 0"));
            continue;
        }
        DataExportSink sink(*this, row);
        zip.Events = &sink;
        // Reset for each group, so a warning in one does not mark the next.
        m_warning = false;
        m_optionsGroup = row.Group == BackupGroup::Options;
        const int result = zip.Zip();
        m_optionsGroup = false;
        zip.Events = nullptr;
        // Warnings and skipped files do not stop the export; a warning result is logged only if
        // the sink saw one for a real file.
        if (result == ZipResult::Warnings && m_warning) {
            log(errorLine(result, zip.GetErrorDescription(ZipTextResult, result)));
        } else if (result != ZipResult::Success && result != ZipResult::Warnings
                   && result != ZipResult::FilesSkipped) {
            // A group that could not be written makes the whole archive
            // incomplete: nothing of it is kept.
            QString text = zip.GetErrorDescription(ZipTextResult, result);
            if (!zip.LastErrorDetail().isEmpty())
                text += QStringLiteral(" (") + zip.LastErrorDetail() + u')';
            log(errorLine(result, text));
            failed = true;
            break;
        }
    }

    if (!failed && m_stored > 0) {
        ZipReader check;
        int result = check.Open(workArchive);
        // m_stored adds up over all groups: 3 options files and 5 logs must give 8 entries. Any
        // other number counts as a damaged archive.
        if (result == ZipReadResult::Success && check.Entries().size() != m_stored)
            result = ZipReadResult::Inconsistent;
        check.Close();
        if (result != ZipReadResult::Success) {
            log(errorLine(result, check.GetErrorDescription(ZipTextResult, result)));
            failed = true;
        }
    }
    if (!failed && m_stored > 0) {
        ::chmod(NativeNameBytes(workArchive).constData(), 0600);
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to
        // notice that as well.
        QFileInfo older(m_archivePath);
        if (older.exists() || older.isSymLink()) {
            if (!MoveToTrash(m_archivePath))
                log(errorLine(ZipResult::WriteArchiveFailed,
                              m_archivePath + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))));
        }
        // Source and target are on the same file system, so the rename happens in one step and no
        // half-written archive appears under the final name.
        if (::rename(NativeNameBytes(workArchive).constData(), NativeNameBytes(m_archivePath).constData()) != 0) {
            log(errorLine(ZipResult::WriteArchiveFailed,
                          m_archivePath + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))));
            failed = true;
        } else {
            syncFolder(finalInfo.absolutePath());
        }
    }
    // Reached after success and failure alike; a failed archive still lies in this folder and goes
    // with it.
    removeTree(workFolder);
    // After a failure nothing was kept, so the count must not speak of stored files.
    if (failed)
        m_stored = 0;
    return !failed;
}
