#pragma once
// The INFO node of a profile in the report: a child of the profile's root
// pair (its first, as the preview and the run add it right after the root),
// whose rows are the profile's statistics (CurrentRunStatistics()), one row
// per figure above 0 on either side, each side showing its own figure and
// the data row the bytes that flow out of that side. The rows are worded in
// the future while the report holds a preview (ReportHoldsPreview()) and in
// the past otherwise; each call replaces the rows of the last, and a profile
// keeps one INFO node however often it is called.
//
// ProfilnodeQ and ProfilnodeZ are the profile's root in grid 0 and grid 1
// of RunReport(); a node pair has one handle, so an empty (0) ProfilnodeZ
// becomes ProfilnodeQ and is handed back. Init true only sets up the INFO
// node (expanded and coloured as the report options say).
#include "copyrun/RunStatistics.h"

#include <QHash>

class ReportModel;

void Report_InitInfos(int& ProfilnodeQ, int& ProfilnodeZ, bool Init = false);

// What the entries of each profile of the report are to have done, on each
// side, by their action codes: the figures of the INFO rows that follow the
// actions (errors and backed-up files do not). Keyed by profile root.
struct ReportActionTally {
    struct Counts {
        SideCounter FilesFiltered{}, FilesOverwritten{}, FilesCreated{}, FilesDeleted{}, FoldersCreated{},
            FoldersDeleted{}, FoldersFiltered{}, BytesCopied{};
    };
    QHash<int, Counts> Profiles;
};
ReportActionTally TallyReportActions(const ReportModel& model);
// After actions were changed in the report: each profile's INFO rows move
// by what its tally moved, a row reaching 0 on both sides goes, a new
// figure gets its row.
void Report_ShiftInfos(ReportModel& model, const ReportActionTally& before, const ReportActionTally& after);
