#include "preview/ReportDecisions.h"
#include "copyrun/CopyState.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunRefresh.h"
#include "copyrun/RunStatistics.h"
#include "core/DateValue.h"
#include "core/ErrorHandler.h"
#include "core/HostWindowState.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "preview/PreviewState.h"
#include "settings/ProgramOptions.h"

#include <QElapsedTimer>

namespace {

const QString kModule = QStringLiteral("frmMain");

ReportGrid& thisGrid() { return RunReport().Grid(Preview().ThisGrid); }
ReportGrid& otherGrid() { return RunReport().Grid(Preview().OtherGrid); }

// The full path of a node of the grid: the name of its folder-pair node (the
// root without its trailing "/") and the names of every folder down to it.
QString nodePath(const ReportGrid& grid, int node)
{
    const ReportModel& model = grid.Model();
    QStringList parts;
    for (int h = node; h > 0 && model.IsValid(h); h = model.Parent(h)) {
        parts.prepend(grid.NameView(h).toString());
        const qint32 code = grid.Aktion(h);
        if (code == AktionSourceRoot || code == AktionTargetRoot)
            break;
    }
    return parts.join(u'/');
}

void showPosition(const QString& folderPath)
{
    if (RunHost* host = RunHostForm())
        host->SetVorgangInfo(10, folderPath);
}

// Pending window events run at most every few dozen milliseconds between the
// once-a-second refreshes: Qt cannot tell cheaply whether input waits.
QElapsedTimer& eventTimer()
{
    static QElapsedTimer timer;
    return timer;
}

bool eventsDue()
{
    QElapsedTimer& timer = eventTimer();
    if (timer.isValid() && timer.elapsed() < 75)
        return false;
    timer.start();
    return true;
}

// The refresh before each child: the progress once a second, events between.
void refresh(bool withProgress)
{
    if (!eventsDue())
        return;
    if (NowDateValue() > Globals().NextRefreshTime) {
        if (withProgress) {
            Sync_Report_CheckAndRefresh();
            return;
        }
        Globals().NextRefreshTime = NowDateValue() + Globals().RefreshInterval;
    }
    ProcessPendingEvents();
}

// The error limit or a stop request ends the procedure.
bool stopRequested()
{
    const ProgramOptions& o = Options();
    if (o.CancelOperationReachErrorCount
        && CurrentRunStatistics().ProfileErrorCount >= o.CancelOperationReachErrorCountNumber)
        return true;
    return RunState() > RunStatePaused;
}

// The stop test of each child: a pause waits until the run goes on or stops.
bool stopAfterPause()
{
    if (stopRequested())
        return true;
    if (RunState() == RunStatePaused) {
        Pause();
        return stopRequested();
    }
    return false;
}

void colour(ReportGrid& grid, int node, ReportGrid& twinGrid, int twin)
{
    if (Options().ReportUseFontColors)
        Node_SetColorAndFont({&grid, node}, {&twinGrid, twin}, false);
}

void reportError(const char* procedure, const std::exception& e, const QVariantList& values)
{
    const QString name = QString::fromUtf8(procedure);
    Fehlerbehandlung(name, kModule, 0, AppErrorFromException(e, name), values);
}

// The code and the picture of that code (a file given 5 here shows the
// picture of 5, unlike the files the walk leaves without action).
void setWithOwnPicture(ReportGrid& grid, int node, qint32 code)
{
    grid.SetAktion(node, code);
    grid.SetImage(node, code);
}

} // namespace

qint32 Sync_Report(int node, int level)
{
    (void)node;
    (void)level;
    return 0;
}

void Sync_Report_Löschen(int node, int level)
{
    (void)node;
    (void)level;
}

void Report_SetNodeIconR(const ReportNodeRef& node, quint8 fileCode, quint8 folderCode)
{
    try {
        if (!node.Grid)
            return;
        ReportGrid& grid = *node.Grid;
        ReportGrid& twins = RunReport().Grid(grid.Side() == 0 ? 1 : 0);
        const ReportModel& model = grid.Model();
        if (!model.IsValid(node.Index) || model.Children(node.Index).isEmpty())
            return;
        showPosition(nodePath(grid, node.Index) + u'/');
        // Each marked node counts for its own grid's side.
        const int side = grid.Side() == Preview().ThisGrid ? 0 : 1;
        const QVector<int> children = model.Children(node.Index);
        for (const int child : children) {
            refresh(false);
            if (stopAfterPause())
                return;
            if (grid.Fo(child) == 1) {
                setWithOwnPicture(grid, child, folderCode);
                Report_AddInfoStatistik(side, folderCode, 0, 1);
                if (!model.Children(child).isEmpty())
                    Report_SetNodeIconR({&grid, child}, fileCode, folderCode);
            } else {
                setWithOwnPicture(grid, child, fileCode);
                Report_AddInfoStatistik(side, fileCode, 0, 1);
            }
            colour(grid, child, twins, child);
        }
    } catch (const std::exception& e) {
        reportError("Report_SetNodeIconR", e, {node.Index, int(fileCode), int(folderCode)});
    }
}

void Strukturkonflikt_Löschen(int node)
{
    try {
        ReportGrid& grid = thisGrid();
        const ReportModel& model = grid.Model();
        if (!model.IsValid(node))
            return;
        for (const int child : model.Children(node)) {
            if (grid.Fo(child) == 1) {
                grid.SetAktionWithPicture(child, AktionFolderDeleted);
                Report_AddInfoStatistik(0, AktionFolderDeleted, 0, 1);
                Strukturkonflikt_Löschen(child);
            } else {
                grid.SetAktionWithPicture(child, AktionFileDeleted);
                Report_AddInfoStatistik(0, AktionFileDeleted, 0, 1);
            }
        }
    } catch (const std::exception& e) {
        reportError("Strukturkonflikt_Löschen", e, {node});
    }
}

void Sync_Report_CheckAndRefresh()
{
    const PreviewState& preview = Preview();
    qint64 percent = 0;
    try {
        // 64 bits: a tree of more than some 21 million nodes overflows 32.
        const qint64 total = qMax<qint64>(1, preview.TotalNodes);
        percent = preview.ProcessedNodes * 100 / total;
        RunHost* host = RunHostForm();
        if (HostWindowMinimized() == 1) {
            const CopyEngineState& copy = CopyState();
            const QString caption = MinimizedProgressCaption(copy.ProfileNo, copy.ProfileCount,
                                                             CurrentRunStatistics().CurrentPair,
                                                             CurrentFolderPairs().Count(), int(percent));
            if (host)
                host->SetCaption(caption);
        } else {
            Show_Fortschritt_Dauer_All();
            if (host) {
                host->SetFortschritt(0, int(percent), QString());
                host->SetVorgangInfo(16, QStringLiteral("%1 / %2").arg(preview.ProcessedNodes).arg(preview.TotalNodes));
            }
        }
        ProcessPendingEvents();
    } catch (const std::exception& e) {
        reportError("Sync_Report_CheckAndRefresh", e, {preview.ProcessedNodes, preview.TotalNodes, percent});
    }
    Globals().NextRefreshTime = NowDateValue() + Globals().RefreshInterval;
}
