#pragma once
// The one operation through which a copy run puts a single file into the
// target: Datei_Kopieren waits for a still-growing source where the profile
// asks for it, copies (or, in the moving modes on one file system, moves by
// renaming) with the profile's copy method, retries failed tries by the
// profile's retry rules, names the process that holds a locked file, and
// after a successful copy carries out the after-copy steps: copy log,
// permissions, file times, content verification, attribute changes and the
// removal of the source in the moving modes.
//
// Promises beyond the retry rules:
// - The copy methods write beside the target and rename over it, so a copy
//   that fails halfway leaves the old target as it was; such a copy is
//   always counted as an error, and a file whose target was not written
//   completely is never reported as copied.
// - A copy keeps the source's modification time, so the next run finds the
//   two files equal.
// - A source that another process holds locked (an exclusive flock: errors
//   32 and 33) is read from the run's snapshot where one is ready.
// - The moving modes delete a source only after a successful copy and,
//   where the profile verifies copies, after the verification found both
//   files equal; a source that had to be read from the snapshot is left
//   where it is, since the live file may hold newer data.
// - Where the walk says what it saw of the two files (the entry's
//   SeenCopyFiles, CopyTarget.h), a target that is no longer the one seen is
//   left as it is: one line, a file conflict counted, no error and nothing
//   copied (the result is 0; the SeenCopyFiles tells the caller). A source that changed
//   while it was read is put in place with a warning line, and neither
//   given its current dates nor moved away.
#include <QString>
#include <QtGlobal>

class CopyEntry;
struct ProfileRecord;
struct WalkState;

// Caller tags of the error lines.
enum CopyCallerTag : qint32 {
    CopyTagPreviewCopy = 1,
    CopyTagPreviewCreateCopy = 2,
    CopyTagWalkNewFile = 3,
    CopyTagWalkReplacedFile = 4,
};

// The number of errors counted for the file; 0 means it was handled without
// error (callers treat a result below 1 as a copied file). keepSource: the
// source is only read (the walk reached it through a link): the moving modes
// copy it and keep it, and its attributes are not changed.
// firstTry: the result of the first try, which a writer thread made
// (NewFileMayGoToWriters) after the caller showed its beginning
// (ShowCopyAction); the copy then carries on from there as if it had made
// that try itself. The entry (CopyEntry.h) names both files, the folders its
// caller holds for them and what the caller saw of them. The state is the
// caller's: that of the run's walk or of the processing of a preview.
qint32 Datei_Kopieren(WalkState& state, CopyEntry& entry, qint64 sourceSize, const QString& displayName,
                      qint32 callerTag, bool keepSource = false, const long* firstTry = nullptr);

// Shows on the run's display that the copy (or move) of the file begins.
void ShowCopyAction(const QString& sourcePath, const QString& targetPath, const QString& displayName, bool moving);

// The largest file whose copy a writer thread makes: a larger one shows its
// progress and answers a stop while it is copied, on the walk's thread.
constexpr qint64 kWriterFileBytes = qint64(8) << 20;

// Whether the first try of the copy of a new regular file of the size, in a
// one-way pass, may be made by a writer thread (engine/WriterPool.h), with
// Datei_Kopieren carrying on from its result: a copy of method 1 or 2 into
// place and nothing else, with no after-copy step that needs the file or the
// source before the commit, no source read from a snapshot, no wait for a
// growing file and no error count that could end the run meanwhile (the
// profile being run).
bool NewFileMayGoToWriters(const ProfileRecord& profile, qint64 size);

// Whether nothing after a copy of the profile being run needs the target
// under its own name at once, so that a replacement may wait for its rename
// in the batch (CopyTarget.h: BatchedReplacement) which the caller then
// gives Datei_Kopieren in the entry's record. Datei_Kopieren writes the copy's log lines
// once the file is in place, and an error line like any failed copy's when
// the batch could not put it there.
bool ReplacementMayWait(const ProfileRecord& profile, bool keepSource);

// Returns when the file's size is stable (two equal readings one interval
// apart: true) or the run is stopped (false); a pause does not end the wait.
// The interval is the profile's, the stop the run state's of the state.
bool MonitorFilesize(const WalkState& state, const QString& path);
// The same for the source of a copy, read in the folder the record holds
// for it (the entry itself, by the name's bytes) where it holds one.
bool MonitorFilesize(const WalkState& state, const CopyEntry& entry);

// One copy error line: the text, " [CopyFile", the caller tag and "]", then
// " (", source, " -->> ", target, ")" when the source is given; to the error
// log and as an error line to the program and profile logs.
void LogErrorAll(const QString& text, qint32 callerTag, const QString& sourcePath, const QString& targetPath);

// The text that names the process holding the file; empty when none holds
// it. With checkExists a missing file gives text 4085.
QString CheckLockedFile(const QString& path, bool checkExists);
