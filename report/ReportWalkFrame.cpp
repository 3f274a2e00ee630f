#include "report/ReportWalkFrame.h"
#include "copyrun/RunProgress.h"
#include "core/RunHost.h"
#include "report/ReportWalk.h"
#include "ui/ErrorTrap.h"

#include <utility>

ReportWalkFrame::ReportWalkFrame(const QString& status, bool asCommand, bool showAction, bool showProgress,
                                 bool fitColumns)
    : m_asCommand(asCommand), m_showProgress(showProgress), m_fit(fitColumns)
{
    if (RunHost* host = RunHostForm())
        host->StatusbarSetTextLeft(status);
    if (showAction)
        Vorgang_ShowAktionInfo(status, QString(), QString(), QString());
    begin();
}

ReportWalkFrame::ReportWalkFrame(bool asCommand, bool fitColumns)
    : m_asCommand(asCommand), m_showProgress(true), m_fit(fitColumns)
{
    begin();
}

ReportWalkFrame::~ReportWalkFrame() { end(); }

void ReportWalkFrame::begin()
{
    RunHost* host = RunHostForm();
    if (!host)
        return;
    m_begun = true;
    // A failure half way through the opening steps still gives everything
    // back: the destructor does not run for an object never made.
    try {
        if (m_asCommand) {
            if (MainWindowRunHost* w = host->MainWindowPart()) {
                w->DisableControls(true);
                w->Report_LockWindows();
            }
            if (m_showProgress && ReportWalkCalls().ShowReportProgress)
                ReportWalkCalls().ShowReportProgress(0);
        } else if (m_showProgress) {
            host->SetFortschritt(1, 0, QString());
        }
    } catch (...) {
        end();
        throw;
    }
}

void ReportWalkFrame::end()
{
    RunHost* host = RunHostForm();
    if (!std::exchange(m_begun, false) || !host)
        return;
    // Each step on its own: a failing one does not keep the next from
    // running, and nothing leaves the destructor.
    const QString module = QStringLiteral("frmMain");
    if (m_asCommand) {
        if (MainWindowRunHost* w = host->MainWindowPart()) {
            TrapErrors(QStringLiteral("EnableControls"), module, [w] { w->EnableControls(); });
            TrapErrors(QStringLiteral("Report_UnlockWindows"), module,
                       [w, fit = m_fit] { w->Report_UnlockWindows(fit); });
        }
    } else if (m_showProgress) {
        TrapErrors(QStringLiteral("SetFortschritt"), module, [host] { host->SetFortschritt(1, 100, QString()); });
    }
}
