/*
 * Walks the report tree to open or close its nodes, or to reduce it to the files in conflict on
 * both sides. A node handle means the same pair in both grids, so one walk can serve the two. Each
 * public function runs inside TrapErrors and holds a ReportWalkFrame while it walks. The longer
 * walks call ReportWalkStep after each node and end early when it returns true; what was changed
 * by then stays changed.
 */
#include "report/ReportExpansion.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "core/RunHost.h"
#include "report/ReportWalk.h"
#include "report/ReportWalkFrame.h"
#include "settings/Translate.h"
#include "ui/ErrorTrap.h"

namespace {

const QString kForm = QStringLiteral("frmMain");

// Does nothing when there is no host form.
void statusText(const QString& text)
{
    if (RunHost* host = RunHostForm())
        host->StatusbarSetTextLeft(text);
}

// Sets a node of the grids open or closed; an opened node opens its closed
// ancestors too.
void setExpanded(ReportModel& report, int node, bool expanded, bool bothGrids, int side = 0)
{
    for (int s = 0; s < 2; ++s) {
        // The side parameter counts only when bothGrids is false.
        if (!bothGrids && s != side)
            continue;
        ReportGrid& grid = report.Grid(s);
        grid.SetExpanded(node, expanded);
        if (!expanded)
            continue;
        // Climbs until it meets an open ancestor or handle 0, the root. It takes an open ancestor
        // as a sign that those above are open too, so a closed node above an open one is not
        // reached.
        for (int a = report.Parent(node); a > 0 && !grid.IsExpanded(a); a = report.Parent(a))
            grid.SetExpanded(a, true);
    }
}

// The callback is optional; when it is not set, the grids count as holding no preview.
bool holdsPreview() { return ReportWalkCalls().HoldsPreview && ReportWalkCalls().HoldsPreview(); }

// Every node handle in tree order, taken once: a walk that removes pairs
// goes through it backwards, so a node is gone only after its descendants
// were looked at, and no position is worked out again after a removal.
QVector<int> handlesInOrder(const ReportModel& report)
{
    QVector<int> order;
    order.reserve(report.Count());
    for (int i = 0; i < report.Count(); ++i)
        order.push_back(report.HandleAt(i));
    return order;
}

} // namespace

void Report_RemoveAndShowOnlyFilesEditedOnBothSides(bool asCommand)
{
    TrapErrors(
        QStringLiteral("Report_RemoveAndShowOnlyFilesEditedOnBothSides"), kForm,
        [&] {
            ReportModel& report = RunReport();
            if (report.Count() == 0)
                return;
            const QString status = TL(1740, QStringLiteral("Dateien, welche in Quelle und Ziel geändert wurden, "
                                                           "werden angezeigt..."));
            {
                // The frame has its own block so that it ends before the status text is cleared
                // below, also when the walk is stopped.
                ReportWalkFrame frame(status, asCommand);
                const ReportGrid& source = report.Grid(0);
                const ReportGrid& target = report.Grid(1);
                const QVector<int> order = handlesInOrder(report);
                const int total = int(order.size());
                // From the last node up: a folder comes after its entries.
                for (int i = total - 1; i >= 0; --i) {
                    const int node = order[i];
                    // Nodes at levels 0 and 1 are never removed, whatever they hold.
                    if (report.IsValid(node) && report.Level(node) >= 2) {
                        const qint16 fo = source.Fo(node);
                        // One side without AktionFileConflict is enough to remove the pair. A pair
                        // that stays opens its folder, and through setExpanded the folders above
                        // it, in both grids.
                        if (fo == 2) {
                            if (source.Aktion(node) != AktionFileConflict
                                || target.Aktion(node) != AktionFileConflict)
                                report.RemovePair(node);
                            else if (report.Parent(node) > 0)
                                setExpanded(report, report.Parent(node), true, true);
                        } else if (fo == 1 && report.Children(node).isEmpty()) {
                            // The children were handled first, so emptiness passes upwards in a
                            // single walk. If A holds only B and B only a file that goes, then B
                            // is empty when reached and goes, and A follows. Folders that were
                            // empty from the start go as well.
                            report.RemovePair(node);
                        }
                    }
                    if (ReportWalkStep(total - i, total, asCommand))
                        break;
                }
            }
            statusText(QString());
        },
        {asCommand});
}

void Report_AlleProfileAufklappen(bool expand)
{
    TrapErrors(
        QStringLiteral("Report_AlleProfileAufklappen"), kForm,
        [&] {
            ReportModel& report = RunReport();
            ProcessPendingEvents();
            ReportWalkFrame frame(true);
            // Only the direct children of the root are touched; the folders below keep their own
            // state.
            for (int side = 0; side < 2; ++side)
                for (int profile : report.Children(0))
                    report.Grid(side).SetExpanded(profile, expand);
        },
        {expand});
}

void Report_AlleOrdnerAufklappen(bool expand, bool asCommand)
{
    TrapErrors(
        QStringLiteral("Report_AlleOrdnerAufklappen"), kForm,
        [&] {
            ReportModel& report = RunReport();
            if (report.Grid(0).Count() == 0 && report.Grid(1).Count() == 0)
                return;
            ProcessPendingEvents();
            const QString status = expand ? TL(284, QStringLiteral("Ordner werden aufgeklappt..."))
                                          : TL(2513, QStringLiteral("Ordner werden zugeklappt..."));
            ReportWalkFrame frame(status, asCommand, true, true, true);
            const QVector<int> order = handlesInOrder(report);
            const int count = int(order.size());
            // Opening goes from the last node up, so that an ancestor opened
            // on the way is met open; closing from the top down.
            auto nodeAt = [&](int step) { return order[expand ? count - 1 - step : step]; };
            // Both conditions are needed before grid 0 may decide for both grids. Otherwise each
            // grid is walked by its own folder marks.
            const bool mirrored = report.Grid(0).Count() == report.Grid(1).Count() && holdsPreview();
            if (mirrored) {
                const ReportGrid& source = report.Grid(0);
                for (int step = 0; step < count; ++step) {
                    const int node = nodeAt(step);
                    // Must be tested before the folder mark: a source root is opened even when
                    // expand is false, so that closing leaves the folder pairs in view.
                    if (source.Aktion(node) == AktionSourceRoot)
                        setExpanded(report, node, true, true);
                    else if (source.Fo(node) == 1)
                        setExpanded(report, node, expand, true);
                    if (ReportWalkStep(step + 1, count, asCommand))
                        break;
                }
                return;
            }
            // The progress spans both grids: with 100 nodes there are 200 steps, and the second
            // grid starts at step 101. A stop in the first grid leaves the second untouched.
            const qint64 total = qint64(count) * 2;
            qint64 visited = 0;
            for (int side = 0; side < 2; ++side) {
                const ReportGrid& grid = report.Grid(side);
                for (int step = 0; step < count; ++step) {
                    const int node = nodeAt(step);
                    if (grid.Fo(node) == 1)
                        setExpanded(report, node, expand, false, side);
                    if (ReportWalkStep(++visited, total, asCommand))
                        return;
                }
            }
        },
        {expand, asCommand});
}

void Report_OrdnerAufklappen(int side, int handle, bool expand, bool mirrored)
{
    TrapErrors(
        QStringLiteral("Report_OrdnerAufklappen"), kForm,
        [&] {
            ReportModel& report = RunReport();
            ReportWalkFrame frame(true);
            // Handle 0 is the root and is refused here, as is a handle that is no longer valid.
            if (!report.IsValid(handle) || handle == 0)
                return;
            const int first = report.Position(handle);
            const int level = report.Level(handle);
            int last = first;
            // In tree order a node's descendants follow it directly with deeper levels. For the
            // levels 2, 3, 4, 3, 2 the run starting at the first node ends at the fourth, because
            // the fifth is back at level 2.
            while (last + 1 < report.Count() && report.Level(report.HandleAt(last + 1)) > level)
                ++last;
            // A node with nothing below it is left as it is.
            if (last <= first)
                return;
            const int total = last - first + 1;
            // The range starts at the node itself, so it is set along with its descendants.
            for (int p = first; p <= last; ++p) {
                report.Grid(side).SetExpanded(report.HandleAt(p), expand);
                if (mirrored)
                    report.Grid(1 - side).SetExpanded(report.HandleAt(p), expand);
                if (ReportWalkStep(p - first + 1, total, true))
                    break;
            }
        },
        {side, handle, expand});
}
