#pragma once
// The folder pairs of one profile while a copy preview is processed: the
// folder-pair nodes below the profile's node (the INFO node and any other
// child that is not a folder are passed over) are taken one by one. For each
// the roots are the pair node's names in the two grids, letter case kept;
// the profile's source and target entries that belong to the pair are
// found, network folders connected, a missing target folder created, the
// comparison and copy methods, the checksum provider and the backup mode's
// steps prepared, the pair's totals counted and the source volume's snapshot
// asked for; then the node walk (ProcessingActions.h) carries out the pair.
// After it come the folder dates, the ZIP backup, the removal of old backup
// generations (only after a pair without an error), the removal of source
// folders a move emptied and the folder sizes.
//
// A login that fails, a target folder that cannot be created, a checksum
// provider or a full-backup folder that cannot be had count one error and
// stop the profile (RunState 2). A stop, a cancel or the error limit ends
// the loop after the current pair; the pair nodes not reached are removed
// from the report, so that it shows only what was processed.
#include <QStringList>
#include <QtGlobal>

struct WalkState;

// The number of folder nodes among the node and the siblings after it.
long Abarbeiten_GetFolderCount(const WalkState& w, int node);

// Processes the folder pairs below the profile's node of the report. Errors
// counted here (not those of the profile's run statistics) are added to
// runErrors; the drives used are added to usedDrives; ok is cleared when the
// checksum provider cannot be had.
void Abarbeiten_Ordnerpaare(WalkState& w, int profileNode, qint64& runErrors, QStringList& usedDrives, bool& ok);
