#pragma once
// The data backup archive: one ZIP archive of the program's own data, written
// by the data export and read by the data import, group by group. This
// module holds what both sides share: the seven groups in their order (the
// folder word of their entry names, their patterns, whether they reach into
// sub-folders, the real folder they come from and go back to), the boxes
// that choose them, and the archive's name from its template.
//
// Entry names are relative and use "/": the options group's files sit at the
// root under their names alone; every other group's entries begin with the
// group's folder word ("log", "Task", "profile", "Scripts", "Archive"),
// whatever the letter case of the folder on disk, followed by the path below
// the group's folder. Readers compare names without regard to case.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

enum class BackupGroup { Options, Logs, Tasks, TaskLogs, Profiles, Scripts, Archive };

// The boxes of the export and import windows.
struct BackupGroupChoice {
    bool Options = false;
    bool Logs = false;
    bool Profiles = false;
    bool ProfileLogs = false; // counts only with Profiles
    bool Tasks = false;
    bool TaskLogs = false;    // counts only with Tasks
    bool Scripts = false;
    bool Archive = false;
    // One of the six group boxes is ticked (the two logs boxes do not count).
    bool Any() const { return Options || Logs || Profiles || Tasks || Scripts || Archive; }
};

struct BackupGroupRow {
    BackupGroup Group = BackupGroup::Options;
    QString Name;          // the group's translated name in the logs
    QString FolderWord;    // first part of the entry names; empty for the options group
    QStringList Patterns;  // file-name patterns ("*" any run) below the group's folder
    bool Subfolders = false;
    bool SetsRestart = false; // the import asks for a restart after restoring it
    // The folder the files come from and go back to (no trailing "/"): the
    // data folder, or the group's own folder of ProgramPaths.
    QString DiskFolder() const;
};

// The chosen groups in the order they are written and read; the profile
// group carries its logs' patterns and the joined name when they are chosen.
QVector<BackupGroupRow> ChosenBackupGroups(const BackupGroupChoice& choice);

// The options group's file names.
const QStringList& OptionsGroupFiles();

// The default name template: "Dorader4Backup" in double quotes, a blank,
// "yy_mm_dd hh_mm_ss".
QString DefaultExportZipName();
// The template formatted at the moment (week rules of the time options),
// without ".zip".
QString FormatExportZipName(const QString& nameTemplate, const QDateTime& moment);
// The archive's full path: the folder without a trailing separator, "/",
// the formatted template and ".zip".
QString DataBackupArchivePath(const QString& folder, const QString& nameTemplate, const QDateTime& moment);

// [AppBackup] "ExportZipName" keeps a double quote as "|".
QString ZipNameToSetting(const QString& text);
QString ZipNameFromSetting(const QString& value);
