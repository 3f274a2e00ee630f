#pragma once
// One loaded profile of a processing run, the frame of a copy run around its
// folder pairs (ProcessingFolderPair.h): the last start is written, the
// conflict templates expanded and the conflict dialog kept to what the
// profile allows while a preview is processed, the preview's kept reference
// list of the profile found, the profile log trimmed once a day (or deleted
// when the program asks), the temporary log opened, the before-actions run
// (run kind 2) and the data-protection folder made; then the folder pairs.
// The profile's end: the reference list saved (only when nothing stopped
// the run: StopReason 0), the data-protection folder removed when empty or
// packed, the backup folders disconnected, the statistics and the INFO node
// written, the log copied where the profile asks, the after-actions run,
// the network folders disconnected, the drives removed when the profile asks,
// the run-history line appended (run kind 4) and the temporary log moved
// into the profile's logs.
//
// A before-action or the data-protection folder that stops the profile skips
// its folder pairs and the steps of its end up to the log copies; the
// after-actions and everything after them still run.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class ProfileList;
struct WalkState;

struct ProcessingProfileRun {
    ProfileList* Profiles = nullptr; // the main window's rows (null: none)
    int ProfileNode = 0;     // the profile's node pair in the report
    QString ProfilePath;     // its ".v4p"
    qint64 RunErrors = 0;    // the run's error count, grown by the profile's
    QStringList UsedDrives;  // the drives of every folder processed
};

// Processes the profile now loaded into CurrentProfile().
void ProcessProfile(WalkState& w, ProcessingProfileRun& run);
