/*
 * Ties a run's records to the state the walk reads, and ends the run once. WalkStateOf gathers
 * both; the destructor leads to Form_QueryUnload, which drops the reference lists before it lifts
 * a scheduler run's shutdown block.
 */
#include "engine/frmKV.h"
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "copyrun/ReportModel.h"
#include "engine/WalkBounds.h"
#include "profiles/CurrentProfile.h"

WalkState WalkStateOf(RunRecords& records)
{
    return WalkState{records.Run, records.Copy, records.Statistics, CurrentProfile(),
                     RunState(),  Mode(),       RunReport(),        CurrentPassBounds()};
}

frmKV::frmKV() : Walk(WalkStateOf(Records)), m_inEffect(Records) {}

frmKV::~frmKV()
{
    Form_QueryUnload();
}

void frmKV::Form_QueryUnload()
{
    if (m_unloaded)
        return;
    // Set before the work, so that the destructor does not repeat an end that threw halfway.
    m_unloaded = true;
    try {
        References.reset();
        ReferenceList.reset();
        if (Walk.Mode.Start == StartMode::Scheduler && Records.Copy.ShutdownQueried && ShutdownBlockReasonDestroy)
            ShutdownBlockReasonDestroy();
        ShutdownBlockReasonDestroy = nullptr;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_QueryUnload"), QStringLiteral("frmKV"), 0,
                         AppErrorFromException(e, QStringLiteral("Form_QueryUnload")));
    }
}
