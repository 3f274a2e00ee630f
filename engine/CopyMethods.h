#pragma once
// Copying one file with the copy method the profile being run chose, the
// external copy program, and the choice of the "automatic" copy and
// content-comparison methods for a folder pair.
//
// Methods (the profile's CopyMethod): 1 (and any unknown value) the
// kernel's copy without progress, 2 the same with progress, 3 the program's
// own block copy (BlockCopy.h), 4 an external program or deleting the source.
// Methods 1 to 3 look at the run's state between their steps (32 MiB, 8 MiB,
// a block), so that a stop of the run ends even the copy of one large file;
// the stopped copy ends with 1235. Methods 1 to 3 never leave a half-written
// target: the copy is written beside the target and renamed over it once it
// is complete, with the source's content (holes of a sparse file kept),
// mode bits and access and modification times to the nanosecond; a failure
// leaves the old target as it was. Where the file systems can share data
// (FICLONE: btrfs, xfs) and no bandwidth limit is set, the copy is a clone,
// whose progress goes from nothing to done in one step; else the kernel
// copies (copy_file_range), with plain reads and writes where it cannot. The
// copy reads up to the end the file has when the copy reaches it, but a
// source written to while it is copied (its size, modification or change
// time differ at the end from its open file's at the start) is never put in
// place: its copy goes, partial data of a block copy too, and the copy fails
// with kSourceChangedWhileCopied (engine/CopyTarget.h), so that the next run
// copies it. The external program writes to a temporary name as well when
// its parameters name the target file or folder, and its copy is held to
// the same rule.
//
// Results are Windows error numbers (filesystem/LongPath.h), so that the
// profile's retry rules can match them: 0 success, for instance 5 access
// denied, 32 the source or target is locked by another process, 112 the disk
// is full, 1235 the copy was stopped; never 0 for a copy that did not
// complete. The error text is "#", the number, " - " and the message.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class CopyEntry;
struct ProfileRecord;
struct WalkState;

// The copy-flag bit of unbuffered copying.
constexpr qint32 COPY_FILE_NO_BUFFERING = 0x1000;

// Copies the entry's source file over its target (CopyEntry.h: through the
// folders its caller holds, where it holds them). `size` serves the display
// only. When a snapshot of the source volume is active and the source (or
// the target) is locked, the copy is tried once more from the snapshot, and
// UsedShadowCopy and ShadowCopySourcePath (of the state's copy engine) say
// so; the method and its settings are the state's profile's.
int CopyFileNeu(WalkState& state, CopyEntry& entry, QString& errorText, qint64 size, qint32& copyFlags);
// The same for two files that no caller holds: each reached from its path,
// with the records in effect (the engine's operations call it so).
int CopyFileNeu(const QString& source, const QString& target, QString& errorText, qint64 size,
                qint32& copyFlags);

// The copy that methods 1 and 2 make of a regular file, without progress
// and without the snapshot, for a writer thread (engine/WriterPool.h): it
// reads nothing of the run, not even its state (a stop that came after the
// walk handed the file over does not break it off), and reaches the folders
// and the handed-over source through the entry's record.
// sourceIsLink: the source turned out to be a symbolic link (nothing was
// written). 0 or the system error, as CopyFileNeu's.
long CopyFileOnWriter(CopyEntry& entry, bool noBuffering, bool& sourceIsLink);

// What CopyFileNeu shows and returns for a copy of method 1 or 2 that
// CopyFileOnWriter made with the result.
int TakeWriterCopy(const ProfileRecord& profile, long result, QString& errorText, qint64 size);

// Copy method 4: the profile's external program with its parameter template
// ("%1" the source file, "%2" the target file, "%3" the target's folder),
// each parameter substituted on its own and handed over as one argument,
// never through a shell; or, with CopyMethodDtype 1, deleting the source.
// The program is given the entries' names below the folders the run holds
// ("/proc/<pid>/fd/<n>/<name>"), never their paths.
// 0 on success; the program's exit code ("Exit code: " and the code), -99
// when the run was stopped while it ran, or the system error of a program
// that could not be started.
int CopyFileExtern(const ProfileRecord& profile, CopyEntry& entry, QString& errorText);

// The arguments of the external program: the template split as a Windows
// command line, then "%1", "%2" and "%3" replaced in each argument in one
// pass (a replaced text is never looked at again).
QStringList ExternalCopyArguments(const QString& parameterTemplate, const QString& source,
                                  const QString& target, const QString& targetFolder);

// Make the profile's automatic choices concrete, once per profile run (the
// comparison method by the roots of the pair in hand).
void AutoKopiermethode(WalkState& state);
void AutoVergleichsmethode(WalkState& state);

// Installs the engine's file operations for the backups (EngineOperations(),
// copyrun/CopyState.h). The run installs them at its start; a program or a
// test that uses the backups outside a run calls it once itself.
void InstallCopyEngineOperations();
