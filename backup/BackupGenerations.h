#pragma once
// Backup generations: only a set number of backups, or only those younger
// than a set number of days, are kept.
//
// - SicherungGenerationenCheck: the dated backup folders or ZIP files that
//   copy mode 5 makes in the target, once per folder pair before its walk;
//   removed through the profile's data protection (DateiLöschen,
//   OrdnerLöschen), a ZIP file with its split parts.
// - BackupGenerationenCheckOrdner: the dated sub-folders or ZIP files of the
//   data-protection folder, once per profile after BackupordnerExist;
//   deleted directly.
// - GetBackupDateiname: numbered copies of one file in the data-protection
//   folder (".0001" up to the profile's count).
//
// A generation is only what this profile's naming template made: a folder
// (not hidden, not a link) or a ".zip" file whose name the template gives for
// some moment. Anything else beside the backups is never touched. They are
// ordered oldest first by the moment their name tells, or, where the
// template shows no date, by their modification time, which the program
// sets when it makes a backup folder; ages count the calendar days from that
// moment to now (the clock of profiles/Placeholders.h). A link in a
// generation is an entry of its own: removing the generation removes the
// link, and the carry-over moves or replaces it like a file; nothing is ever
// moved into, out of or deleted from what a link leads to, nor from a link
// that stands where this run's backup folder belongs. The carry-over
// ("UseOldBackupData") only fills this run's own backup folder, a name of the
// template in the folder the generations live in; handed any other folder it
// moves nothing and reports an error. Every deletion and
// rename is checked: a failure is logged and makes the result 0, and a
// rename that fails is never followed by a step that would overwrite what it
// left in place.
//
// Results: -1 when nothing failed, 0 when a deletion or the carry-over
// failed (the caller adds one error).
#include <QString>
#include <QtGlobal>

// path and targetFolder are both the pair's final target root (with the
// backup folder of this run).
qint16 SicherungGenerationenCheck(const QString& path, QString targetFolder);
qint16 BackupGenerationenCheckOrdner();

// The suffix for the next copy of `name` in `folder` (ending with "/").
QString GetBackupDateiname(const QString& folder, const QString& name);
