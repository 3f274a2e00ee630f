#pragma once
// Names of backups: the folder or ZIP file a backup run writes into, named by
// the profile's template, and the data-protection folder that replaced and
// deleted files are moved to. A template is a date format (system/
// DateTimeFormats.h) in which "%KW%" (the ISO week of today), "%S%" (the
// source folder's name), "%P%" and every unquoted "p" (the profile's name)
// and environment variables are filled in first; the inserted names are
// quoted, so their letters never act as format codes.
//
// A backup never lands in a folder or file that is already there: when the
// name built for this moment is taken (two backups in the same second, or a
// name left over from an earlier run), the first free name of the form
// "<name> (2)", "<name> (3)", ... is used. Such a name still matches the
// template (IsSicherungsname), so the clean-up of old generations finds it.
// A template that yields the same name at every moment names one shared
// folder on purpose and is used as it stands.
//
// Errors inside these procedures go to the central error handler; the name
// built so far (usually empty) is returned.
#include <QDateTime>
#include <QString>

struct ProfileRecord;
struct RunContext;

// The name the template gives for the moment (invalid: now, as the date
// placeholders see it). An empty template gives an empty name.
QString BuildSicherungsnamen(const QString& nameTemplate, const QString& profileName, const QString& sourceFolder,
                             const QDateTime& moment = QDateTime());

// Whether a backup name, as the template gave it, would lead out of the
// folder it is made in: an absolute name or one with a ".." component.
// Sub-folders ("2026/03-02") and "." (the folder itself) stay in it.
bool BackupNameLeavesFolder(const QString& name);
// For a backup run of the profile and the run's folder pair: the error line
// that refuses a backup folder name (BackupFolderName, where the profile
// makes a backup folder) or a ZIP name (ZipFileName, for a ZIP backup) that
// leaves the target (BackupNameLeavesFolder); empty when the names stay.
QString RefusedBackupName(const RunContext& run, const ProfileRecord& profile);

// True when the name (without ".zip") is what the template gives for some
// moment, with or without the suffix that keeps a name free.
bool IsSicherungsname(const QString& name, const QString& nameTemplate, const QString& profileName,
                      const QString& sourceFolder);

// The moment a name of the template stands for, read back from its date and
// time parts (missing time parts count as 0); invalid when the name is not
// one of the template's or the template shows no full date.
QDateTime SicherungsnameMoment(const QString& name, const QString& nameTemplate, const QString& profileName,
                               const QString& sourceFolder);

// The name the template gives now, made free in the folder: nothing of that
// name (with zipFile: that name and ".zip") may exist in it.
QString FreeSicherungName(const QString& nameTemplate, const QString& profileName, const QString& sourceFolder,
                          const QString& folder, bool zipFile);

// The backup folder name and the ZIP file name (without ".zip") of the
// run, from the profile's [Backup] templates, for the run's current source
// root. The ZIP file is made free in the current target root. The backup
// folder is made free where it will be created: in the current target root,
// or, when the source folder's own folder comes first
// ("CreateBackupFolderOrder" 0 with "CreateSourceFolderAtDest"), in that
// folder, whose name the caller passes.
QString GetSicherungName(const RunContext& run, const ProfileRecord& profile,
                         const QString& sourceFolderNameAtDest = QString());
QString GetZipdateiName(const RunContext& run, const ProfileRecord& profile);

// The data-protection folder of the run, without a trailing separator: the
// folder template with all placeholders expanded and "%P%" as the profile
// name; with createSubFolder a dated sub-folder from its template; with a
// ZIP template a dated "<name>.zip" below that.
QString BuildBackupordner(const QString& profileName, const QString& folderTemplate, bool createSubFolder,
                          const QString& subFolderTemplate, const QString& zipTemplate);

// Removes the run's backup folder when nothing was written into it. With
// [Backup] "CreateBackupFolderOrder" 1 the empty folders from the run's
// target folder up to baseFolder (included) go; an empty baseFolder is
// looked up among the profile's active target folders.
void DeleteEmptyBackupFolder(const RunContext& run, const ProfileRecord& profile, const QString& baseFolder);

// What a ZIP component tells of the archive it worked on.
class ZipResultSource {
public:
    virtual ~ZipResultSource() = default;
    virtual QString ZipFilename() const = 0;
    virtual QString GetErrorDescription(long resultCode, int flags) const = 0;
};

// The message for a ZIP result code; an error (any code but 518, 526, 527)
// is also written to the ZIP log.
QString GetZipErrorText(const ZipResultSource& zip, long resultCode);
