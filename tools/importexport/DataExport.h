#pragma once
// The data export's work (Export_Data): the chosen groups written, group
// after group, through the ZIP component into one data backup archive.
//
// Promises:
// - The archive is written under a temporary name in a private folder
//   (owner only) inside the backup folder; only when every group is written
//   and the archive reads back with the number of files stored does it get
//   owner-only permissions and its real name. A same-named older archive
//   goes to the trash just before that rename, never earlier.
// - An export that stores nothing, or fails (a group's zip ends with an
//   error, a full disk, a failed read-back), leaves the older archive where
//   it was and no new file behind.
// - The archive being written (and the older one of the same name) is never
//   one of its own entries, wherever the backup folder lies.
// - A file another program holds a lock on is read as it stands. A listed
//   options file that does not exist, and a pattern without matches, give
//   no line.
#include "tools/importexport/DataBackupArchive.h"

#include <QDateTime>
#include <QString>
#include <functional>

class DataExport {
public:
    BackupGroupChoice Choice;
    QString BackupFolder;
    QString NameTemplate;
    QDateTime Moment; // invalid: the current local time when Run begins

    // One log line (without its time stamp).
    std::function<void(const QString& text)> Log;
    // The current step ("Sichere '%1'") and the byte percentage.
    std::function<void(const QString& step, int percent)> Progress;

    // Writes the archive; false when it failed. FilesStored() is 0 then and
    // after an export that stored nothing.
    bool Run();

    QString ArchivePath() const { return m_archivePath; }
    qint64 FilesStored() const { return m_stored; }

private:
    friend class DataExportSink;
    void log(const QString& text) const
    {
        if (Log)
            Log(text);
    }
    QString m_archivePath;
    QString m_step;
    qint64 m_stored = 0;
    bool m_warning = false;
    bool m_optionsGroup = false;
};
