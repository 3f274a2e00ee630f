// The progress totals of a folder pair, on their own: the counting module's
// record shares its name with the folder statistics' record, so the two are
// never seen by the same file.
#include "engine/FolderPairPass.h"
#include "engine/FolderStats.h"

void CountPairTotals(const WalkState& state, bool sourceSide, const QString& root, qint64& items, qint64& bytes)
{
    const FolderCounts stats = GetOrdnerStats(state, sourceSide, root);
    items += qint64(stats.Files) + stats.Folders;
    bytes += stats.Bytes;
}
