#pragma once
// Copy method 3: the program's own block copy of one file. It copies blocks
// of the profile's block size (by the kernel's copy where the file systems
// allow it; a sparse source is read and written, so that its blocks of zeros
// stay holes, and without a limit, a pause or a copy to continue the file may
// be cloned at once), can sleep after each block and
// hold a bandwidth limit, shows the file's progress on the run's host, stops
// when the run is stopped, and can continue a broken copy on the next attempt
// at the same file.
//
// The copy is written to the target's partial file (CopyTarget.h:
// PartialCopyName) and renamed over the target only once it is complete, so a
// failed or stopped copy never touches the old target. While it is
// incomplete the partial file carries a marker modification time that
// differs from the source's. With [Options] CopyAttempsContCopy 1 a failed
// attempt keeps the partial file, and the next attempt at the same file
// (FailedAttempts above 0) continues from the last block of it that matches
// the source; with 0 the partial file is removed after a failure and every
// attempt starts from the beginning.
//
// Results are Windows error numbers; a failed step's text is its system
// error text followed by the step's tag (" [OpenFile]", " [CreateFile]",
// " [ReadFile1]", " [WriteFile1]", ...). A stopped copy fails with 1235 and
// the text "Kopiervorgang wurde gestoppt".
#include "filesystem/FindData.h"
#include <QString>
#include <QtGlobal>
#include <functional>

class CopyEntry;
struct WalkState;

// Copies the entry's source over its target (engine/CopyEntry.h), or, where
// `snapshot` names it, the source's copy in the snapshot (OpenSnapshotSource,
// engine/ShadowCopy.h). The source is opened once, never through a link in
// its place, and read only when it is the entry the record's SeenCopyFiles
// (engine/CopyTarget.h) listed under its name (from a snapshot: of the kind,
// size and time listed); else the copy fails with kSourceNotAsListed. The
// block size and whether a broken copy continues are the state's profile's;
// it continues on a later try of the same file (the copy state's count).
int CopyFileWrite(const WalkState& state, CopyEntry& entry, QString& errorText, const QString& snapshot = QString());

// Finds the offset from which a broken copy continues: stepping back from
// the end of the partial target (size targetSize) one block at a time, the
// first block whose bytes equal the source's at the same offset; 0 when
// none does. Both files are read with absolute offsets. On a read failure
// errorCode and errorText are set and the offset is 0.
void CompareFileContent(int sourceFd, int targetFd, long& errorCode, QString& errorText, qint64 targetSize,
                        qint32 blockSize, qint64& resumeOffset);

// The marker modification time of an incomplete copy: the source's time
// (UTC) one year earlier from 1981 on; before that one month, else one day,
// one hour or one minute earlier, the first unit that can go back without
// leaving the year; unchanged on 1 January 1980 before 00:02. A day that the
// earlier month or year lacks becomes that month's last day.
FileTime BlockCopyMarkerTime(const FileTime& lastWrite);

// The steady clock (nanoseconds) that the bandwidth limit measures with and
// the sleep it waits with. Tests put a clock in their place that advances
// without waiting; empty functions restore the real ones.
struct BandwidthClock {
    std::function<quint64()> Nanoseconds;
    std::function<void(quint64 nanoseconds)> Sleep;
};
// A seam for test doubles only; the program keeps the system's own.
void SetBandwidthClock(const BandwidthClock& clock);
