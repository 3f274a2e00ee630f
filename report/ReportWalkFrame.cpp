#include "report/ReportWalkFrame.h"
#include "copyrun/RunProgress.h"
#include "core/RunHost.h"
#include "ui/ErrorTrap.h"

ReportWalkFrame::ReportWalkFrame(const QString& status, bool asCommand, bool showAction, bool showProgress)
    : m_asCommand(asCommand), m_showProgress(showProgress)
{
    RunHost* host = RunHostForm();
    if (host)
        host->StatusbarSetTextLeft(status);
    if (showAction)
        Vorgang_ShowAktionInfo(status, QString(), QString(), QString());
    if (!host)
        return;
    if (m_asCommand) {
        host->DisableControls(true);
        host->Report_LockWindows();
    } else if (m_showProgress) {
        host->SetFortschritt(1, 0, QString());
    }
}

ReportWalkFrame::~ReportWalkFrame()
{
    RunHost* host = RunHostForm();
    if (!host)
        return;
    // Each step on its own: a failing one does not keep the next from
    // running, and nothing leaves the destructor.
    const QString module = QStringLiteral("frmMain");
    if (m_asCommand) {
        TrapErrors(QStringLiteral("EnableControls"), module, [host] { host->EnableControls(); });
        TrapErrors(QStringLiteral("Report_UnlockWindows"), module, [host] { host->Report_UnlockWindows(false); });
    } else if (m_showProgress) {
        TrapErrors(QStringLiteral("SetFortschritt"), module, [host] { host->SetFortschritt(1, 100, QString()); });
    }
}
