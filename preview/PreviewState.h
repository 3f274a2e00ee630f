#pragma once
// What the copy preview keeps while it builds the report: the scan figures,
// the node counts of the decisions, the grids a decision pass walks, and the
// reference lists the preview loaded, which outlive it, since processing the
// preview and the report's file information read them afterwards.
//
// One record per process, like the run's own state (copyrun/RunContext.h);
// the report itself is RunReport() (copyrun/ReportModel.h), grid 0 the
// source side and grid 1 the target side.
#include "settings/StringCollection.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

struct PreviewState {
    // Filled by the scans of one folder pair, reset before each scan.
    qint64 ScanFiles = 0;
    qint64 ScanFolders = 0;
    qint64 ScanBytes = 0;
    // The source scan met an unfiltered file with the archive attribute.
    bool ArchiveFileFound = false;
    // Node counts of the pair: every node pair the scans added counts 2,
    // every node a decision pass looked at 1.
    qint64 TotalNodes = 0;
    qint64 ProcessedNodes = 0;
    // The current profile's reference list is loaded and holds entries.
    bool RefListLoaded = false;
    // The side a decision pass walks and the side of the twins; swapped for
    // the reverse pass of the two-way modes.
    int ThisGrid = 0;
    int OtherGrid = 1;
    bool ReverseDirection = false;

    // The reference lists loaded during the preview, one per profile that
    // uses one, with the profile's folder path and name as its key; Last is
    // the upper index, -1 while there is none.
    std::vector<std::shared_ptr<CStringCollection>> PreviewRefLists;
    QStringList PreviewRefKeys;
    int PreviewRefLast = -1;

    // Erases the reference lists (Last back to -1).
    void ClearReferenceLists()
    {
        PreviewRefLists.clear();
        PreviewRefKeys.clear();
        PreviewRefLast = -1;
    }
    // The current profile's list: the last one loaded, or nullptr.
    CStringCollection* CurrentReferenceList() const
    {
        return PreviewRefLast >= 0 && PreviewRefLast < int(PreviewRefLists.size())
                   ? PreviewRefLists[std::size_t(PreviewRefLast)].get()
                   : nullptr;
    }

    // What the target twin of a source file is named with: ".zip" while the
    // current profile writes each file into a ZIP archive of its own, else
    // empty. Set by the scan at the start of each pass.
    QString TargetFileSuffix;
};

PreviewState& Preview();

// The report grids hold a copy preview that can be processed.
bool& ReportHoldsPreview();

// The cell of a folder-pair node that holds, on each side, the inode number
// of that side's root as the preview found it before reading it; absent
// where the root was not there. The processing deletes nothing in a pair
// whose root has another one by then: an unmounted drive leaves its empty
// mount point, a folder made anew is another folder, while a drive or share
// mounted again keeps the inode number of its root.
inline const QString kPairRootInodeCell = QStringLiteral("root_inode");
// The cell of a node of the target planned deleted because it is an old
// generation's entry of another kind than the source's under its name, in a
// backup folder that takes that generation's data over: it goes as the
// generation would have gone, as the run lets it go.
inline const QString kGivesWayCell = QStringLiteral("gives_way");
// The cell of a folder node that stands for a link the preview entered:
// the device and inode of the folder the link led to ("dev:inode"). The
// processing enters the link only while it leads there.
inline const QString kEnteredLinkCell = QStringLiteral("entered_link");
// The inode number of the folder at the path; 0 when no folder is there.
quint64 FolderInode(const QString& folder);
