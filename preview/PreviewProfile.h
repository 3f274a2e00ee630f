#pragma once
// One profile of a copy preview: the profile is loaded, its log trimmed once
// a day and its temporary log opened, its before-actions run (as a
// preview), what it needs is checked, its two root nodes and their INFO
// nodes are added to the report, its reference list is loaded as the
// preview's (PreviewState.h), its filters are compiled and every active
// folder pair is previewed (PreviewFolderPair.h); then its folders are
// disconnected, the INFO nodes filled, the after-actions run and the closing
// lines written. Once the profile is loaded, the after-actions and the log
// copy always run.
#include <QString>
#include <QtGlobal>

struct WalkState;

// The report's reduction choices a profile may set for the whole preview.
struct PreviewReductionChoice {
    bool Set = false; // a profile with its own choice was loaded
    bool RemoveFilteredItems = false;
    bool RemoveFilteredItemsNoDelete = false;
    bool RemoveItemsNoActions = false;
    bool RemoveIdenticalItems = false;
};

struct PreviewProfileResult {
    bool Loaded = false;     // the profile file could be loaded
    qint64 ErrorCount = 0;   // the profile's errors
    qint64 ExtraErrors = 0;  // errors the preview counts beside the profile's (checksum provider)
    bool Decided = false;    // a folder pair reached its decisions
    int RootNode = 0;        // the pair of its two root nodes; 0 when it got none
    bool BackupDifferential = false; // the loaded profile's differential backup
};

// The profile's name in the main window's profile list, or else its path
// below the profile folder without ".v4p".
QString PreviewProfileName(const QString& path, const QString& profileListName);

// Previews the profile file. profileListName: the name the profile has in
// the main window's profile list ("Büro\Tag"), empty when it has no row.
PreviewProfileResult PreviewProfile(WalkState& w, const QString& path, bool OhneVerkettung, bool OhneAktionen,
                                    const QString& profileListName, PreviewReductionChoice& reductions);

// The conflicts the preview of a profile found, kept with its profile node:
// its processing counts them as the run does, since it carries out the
// decisions instead of meeting the conflicts again.
void KeepConflictCounts(WalkState& w, int profileNode);
void TakeConflictCounts(WalkState& w, int profileNode);
