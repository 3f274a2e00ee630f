#pragma once
// Backup generations: only a set number of backups, or only those younger
// than a set number of days, are kept.
//
// - SicherungGenerationenCheck: the dated backup folders or ZIP files that
//   copy mode 5 makes in the target, once per folder pair after its walk
//   and its archive; removed through the profile's data protection
//   (DateiLöschen, OrdnerLöschen), a ZIP file with its split parts. Old
//   generations go only once the new one is complete (so the target needs
//   room for one generation more than are kept); otherwise they stay, with
//   a line that says so. SicherungGenerationenCarryOver, before the walk,
//   only makes the newest one due into this run's backup folder.
// - BackupGenerationenCheckOrdner: the dated sub-folders or ZIP files of the
//   data-protection folder, once per profile after BackupordnerExist;
//   deleted directly.
// - GetBackupDateiname (BackupFolder.h): numbered copies of one file in the
//   data-protection folder (".0001" up to the profile's count).
//
// A generation is only what this profile's naming template made: a folder
// (not hidden, not a link) or a ".zip" file whose name the template gives for
// some moment. Anything else beside the backups is never touched. They are
// ordered oldest first by the moment their name tells, or, where the
// template shows no date, by their modification time, which the program
// sets when it makes a backup folder; ages count the calendar days from that
// moment to now (the clock of profiles/Placeholders.h). A backup folder is
// no generation while it is being written: it is marked incomplete (a
// hidden file beside it) before it is made, the mark names the old data it
// takes over before that data is moved in, and only a complete pair's check
// removes the mark, so that a stopped, failed or killed backup never pushes
// out a complete one. A folder that took over an old generation's data and
// is not completed gets that generation's name back (at the stop, or at the
// next run after a kill) and stays marked under it. A generation the check
// removes is marked until it is gone. An archive is only put in place once
// written; one that lacks files is marked by the check the same way. The
// next complete backup removes the folders and archives earlier runs left
// unfinished. A link in a
// generation is an entry of its own: removing the generation removes the
// link, and the carry-over moves or replaces it like a file; nothing is ever
// moved into, out of or deleted from what a link leads to, nor from a link
// that stands where this run's backup folder belongs. The marks and the
// generations are reached through the pair's target folder held open for
// the run (platform/DeepPath.h): no link put in the place of that folder, or
// of one on the way to the generations, is followed. The carry-over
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
#include <QStringList>
#include <QtGlobal>

// path and targetFolder are both the pair's final target root (with the
// backup folder of this run).
// Before the pair's walk: marks this run's backup folder as incomplete; with
// "UseOldBackupData" the newest backup folder due for removal then becomes
// this run's backup folder. Nothing is deleted. 0 also when the mark could
// not be written (nothing is carried over then).
qint16 SicherungGenerationenCarryOver(const QString& path, const QString& targetFolder);
// Before this run's backup folder is made: marks it as incomplete, so that
// it is never seen unmarked. -1, or 0 when the mark could not be written.
qint16 SicherungGenerationenMarkNew(const QString& path, const QString& targetFolder);
// The folder in which the marks of this run's backup folder are written (the
// one the generations live in, above the backup folder); empty where none
// is. A caller that holds the pair's target at its backup folder holds this
// one instead, so that the marks too are reached through it.
QString SicherungGenerationenMarkFolder(const QString& path, const QString& targetFolder);
// The folder whose data this run's backup folder holds once
// SicherungGenerationenCarryOver has run, for a preview that plans against
// the folder as it will stand: the newest generation due for removal, where
// the carry-over takes one over and this run's folder holds nothing yet (or
// is that generation). Empty otherwise. Only reads.
QString SicherungGenerationenCarriedOverFolder(const QString& path, const QString& targetFolder);
// Whether this run's backup folder took over an old generation's data (in
// this pair or an earlier one that writes into it too), as its mark says.
bool BackupFolderHoldsOldData(const QString& path, const QString& targetFolder);
// Whether a later pair of the run writes into the same backup folder as the
// pair `index` (one backup folder for the pairs of one target); targets:
// each pair's target folder as entered, from index 0. Only the last of them
// checks the generations, once the folder holds all of them.
bool BackupFolderSharedWithLaterPair(const QStringList& targets, int index);
// A pair's backup stopped before its end: a backup folder that took over an
// old generation's data gets that generation's name back; a new one stays
// marked as incomplete, which no generation count ever includes.
void SicherungGenerationenStopped(const QString& path, const QString& targetFolder);
// After the pair's walk and its ZIP archive: removes the generations due.
// newComplete: the pair's backup ran to its end without an error, so the
// new generation holds everything; newArchive: this run's ZIP archive
// (ZIP generations count it as the newest, and without it in place none
// goes). When one archive takes every folder pair, only the last pair
// removes.
qint16 SicherungGenerationenCheck(const QString& path, const QString& targetFolder, bool newComplete,
                                  const QString& newArchive);
qint16 BackupGenerationenCheckOrdner();
