#pragma once
// One active folder pair of the profile being previewed: the source and the
// target are checked and connected (a missing target folder is created),
// the effective target is composed (the source's own folder, the backup
// folder), the pair's two folder nodes are added under the profile's root
// nodes, both sides are scanned into the report and every node pair is
// decided, once or, in the two-way modes, twice with the sides exchanged;
// then the folder sizes go on the two folder nodes.
//
// Roots keep their letter case. A pair that fails its checks adds no nodes
// and counts one error.
#include <QString>
#include <QtGlobal>

struct WalkState;

struct PreviewPairState {
    int ProfileRoot = 0;        // the profile's root node pair
    bool OhneAktionen = false;  // scan only
    QString BackupName;         // the backup folder name kept for the profile
    bool Decided = false;       // a pair reached its decisions
    qint64 Errors = 0;          // errors counted here besides the run statistics'
};

// Previews the pair at the index of CurrentFolderPairs().
void PreviewFolderPair(WalkState& w, int pairIndex, PreviewPairState& state);
