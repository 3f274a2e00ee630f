#include "engine/frmKV.h"
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "copyrun/CopyState.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"

frmKV::frmKV() : Walk{CurrentRun(), CopyState(), CurrentRunStatistics()} {}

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
        if (Mode().Start == StartMode::Scheduler && CopyState().ShutdownQueried && ShutdownBlockReasonDestroy)
            ShutdownBlockReasonDestroy();
        ShutdownBlockReasonDestroy = nullptr;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_QueryUnload"), QStringLiteral("frmKV"), 0,
                         AppErrorFromException(e, QStringLiteral("Form_QueryUnload")));
    }
}
