#pragma once
// The copy run's context: it lives from the start of a run to its end, holds
// what the run keeps for as long (the run's reference list) and ends the
// scheduler run's claim that the system must not shut down while it copies.
// The copy work itself is done by the headless procedures of this folder
// (CopyMethods.h, BlockCopy.h, DeleteItems.h, FolderStats.h, CopyLog.h),
// which it leaves to its callers.
#include "copyrun/ReferenceTable.h"
#include "copyrun/RunRecords.h"
#include "copyrun/WalkState.h"
#include "settings/StringCollection.h"

#include <functional>
#include <memory>

// The walk's state over the run records given, beside the records of the
// process that a run reads and sets (the profile, the run state, the start
// mode, the report and the pass bounds).
WalkState WalkStateOf(RunRecords& records);

class frmKV {
public:
    frmKV();
    ~frmKV();
    frmKV(const frmKV&) = delete;
    frmKV& operator=(const frmKV&) = delete;

    // The run's own records: its context, the copy engine's state and the
    // statistics. They start from the records in effect when the context is
    // made (what the starting window set up, or what the last run left) and
    // are the records in effect while it lives (CurrentRun(), CopyState()
    // and CurrentRunStatistics() return them); when it ends, their values
    // stay with the process for the windows that show the run's outcome.
    RunRecords Records;

    // The run's reference list while a profile runs, kept compactly; the
    // walk reads a list of the general kind instead when only that is set.
    std::unique_ptr<ReferenceTable> References;
    std::unique_ptr<CStringCollection> ReferenceList;
    // What the walk reads of the run's state.
    WalkState Walk;
    // The folder pair's target root held no entry before the first pass of
    // a two-way pair (set by the folder-pair pass).
    bool m_bZielordnerLeer = false;
    // The run may show the file-conflict dialog (set per profile by the run).
    bool m_bKonfliktDialog = false;
    // Lifts the scheduler run's block of a shutdown; set by the scheduler
    // where it takes the block, called when the run's context ends.
    std::function<void()> ShutdownBlockReasonDestroy;

    // The run's end: what it held goes, and a scheduler run that asked the
    // system to wait with its shutdown lets it go on. Runs once; the
    // destructor calls it.
    void Form_QueryUnload();

    // One copy run over the profiles (full paths of ".v4p" files, counted
    // from 1; empty items are skipped). withoutChaining clears the chain
    // switches of main-window and scheduler runs. The result is the run's
    // error count, 0 when nothing failed (copyrun/CopyRun.h).
    long Start_Kopiervorgang(CStringCollection& ProfileList, bool& WithoutChaining);

private:
    bool m_unloaded = false;
    // Last, so that it ends first: Form_QueryUnload still reads the run's
    // own records.
    RunRecordsInEffect m_inEffect;
};
