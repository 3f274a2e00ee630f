#pragma once
// Backups into ZIP archives: after a folder pair of a backup run (copy mode 5
// with [Backup] "ZipData") ZipSicherung writes the files the walk listed
// into the pair's archive, zips again from the snapshot the files that were
// locked, and gives a split archive's parts the standard naming. At the end
// of a profile ZipBackupOrdner packs the sub-folders of the run's
// data-protection folder into one archive beside them and removes the
// emptied folders.
//
// Results are 0 when nothing was to be done, the archive was written, or the
// outcome counts no error (skipped files and warnings were reported one by
// one; a stop outside the task's window); otherwise the component's code,
// which the caller counts as one error of the profile. A failure inside the
// component is never 0. The source files are deleted only by the component,
// after a complete archive (ZipComponent.h, ZipSetup.h).
#include <QString>

int ZipSicherung();

// Renames the parts base.zip, base.z02 ... base.zNN (the component's naming,
// the first part carrying the archive's name) to the standard naming
// base.z01 ... base.z(NN-1), base.zip (the last part). base is the archive's
// path without ".zip".
void ZIP_MakeSplittedZipFilesCompatibleWithWinZip(const QString& base);

// Packs the sub-folders of the run's data-protection folder; -99 when the
// archive was written but the folder could not be cleared.
int ZipBackupOrdner();

// Removes the folder and every folder below it (never the run's backup folder
// itself); files are not touched, so a folder that still holds one stays. 1
// when all went, 0 at the first that could not be removed; the error texts
// are collected in errorText.
int BackupordnerLöschen(const QString& folder, const QString& archiveName, QString& errorText);
