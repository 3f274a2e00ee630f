#pragma once
// The data import's work (SicherungStartenZIP): the chosen groups of a data
// backup archive restored into their folders, so that a restore never loses
// the current data.
//
// Promises:
// - The whole archive is checked before any file is touched; it is refused,
//   with the reason in the log, when it is not a readable ZIP archive, an
//   entry fails its CRC or size or is encrypted, a name is absolute, holds a
//   drive, a ".." or empty part or a NUL ("/" and "\" both separate), an
//   entry is a symbolic link, two entries would land on one file, or the
//   declared sizes of the chosen groups do not fit the free space of the
//   data folder's file system.
// - The chosen groups are then extracted and verified in a staging folder
//   in the data folder's temp folder; only then are the files swapped in:
//   each current file is first linked into the staging folder, then the new
//   one is renamed over it, so at every moment each file is old or new and
//   never half-written, and after a kill the old ones lie in the staging
//   folder. A swap that fails puts every file back as it was and removes
//   the folders it made.
// - A group the archive does not hold gives line 3137 and the import still
//   succeeds, and so does a file whose path below its group's folder passes
//   through a symbolic link or ends in one: it is not written, line 6196
//   names it and the other files are imported. Any other fault fails the
//   whole import and changes nothing.
// - Each group's entries go to the group's real folder; below it each
//   folder level and file name takes the spelling of an existing entry that
//   matches it case-blind when exactly one does, else it is created as
//   stored.
// - After a restored options group the process-wide mark of
//   core/SettingsRestored.h is set.
//
// ImportLocks takes, without waiting, the named mutexes of the programs that
// read the restored files (the interactive scheduler's, the scheduling
// process's and, for options, the service tool's) and holds them until it is
// released, so that none of them can start while files are swapped.
#include "platform/NamedMutex.h"
#include "tools/importexport/DataBackupArchive.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class ImportLocks {
public:
    // The programs (their display names, in the order of the message) whose
    // locks someone else holds; empty when every lock is now held here.
    QStringList Take(bool tasks, bool options);
    void Release();
    bool Holding() const { return !m_held.empty(); }

private:
    std::vector<std::unique_ptr<NamedMutex>> m_held;
};

class DataImport {
public:
    BackupGroupChoice Choice;
    QString ArchivePath;

    // One log line (without its time stamp).
    std::function<void(const QString& text)> Log;
    // The current step ("Importiere '%1' nach '%2'") and the byte percentage.
    std::function<void(const QString& step, int percent)> Progress;
    // After each file was swapped into place (its full path).
    std::function<void(const QString& target)> Swapped;

    // True when no chosen group failed.
    bool Run();

    bool RestartNeeded() const { return m_restart; }
    qint64 FilesImported() const { return m_imported; }
    // The staging folder of the last run (removed after a finished swap).
    QString StagingFolder() const { return m_staging; }

private:
    void log(const QString& text) const
    {
        if (Log)
            Log(text);
    }
    bool refuse(const QString& reason);
    bool m_restart = false;
    qint64 m_imported = 0;
    QString m_staging;
};
