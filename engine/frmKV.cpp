#include "engine/frmKV.h"
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "copyrun/ReportModel.h"
#include "engine/WalkBounds.h"
#include "profiles/CurrentProfile.h"

frmKV::frmKV()
    : Walk{Records.Run, Records.Copy, Records.Statistics, CurrentProfile(),
           RunState(),  Mode(),       RunReport(),        CurrentPassBounds()},
      m_inEffect(Records)
{}

frmKV::~frmKV()
{
    Form_QueryUnload();
}

void frmKV::Form_QueryUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        References.reset();
        ReferenceList.reset();
        if (Mode().Start == StartMode::Scheduler && Records.Copy.ShutdownQueried && ShutdownBlockReasonDestroy)
            ShutdownBlockReasonDestroy();
        ShutdownBlockReasonDestroy = nullptr;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_QueryUnload"), QStringLiteral("frmKV"), 0,
                         AppErrorFromException(e, QStringLiteral("Form_QueryUnload")));
    }
}
