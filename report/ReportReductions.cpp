#include "report/ReportReductions.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunProgress.h"
#include "core/RunHost.h"
#include "report/ReportWalk.h"
#include "report/ReportWalkFrame.h"
#include "settings/Translate.h"
#include "ui/ErrorTrap.h"

#include <functional>

namespace {

// Runs the action on the run host when there is one.
void WithRunHost(const std::function<void(RunHost&)>& action)
{
    if (RunHost* host = RunHostForm())
        action(*host);
}

const QString kModule = QStringLiteral("frmMain");

bool anyOf(qint32 code, std::initializer_list<qint32> codes)
{
    for (qint32 c : codes)
        if (c == code)
            return true;
    return false;
}

// The pair rules: whether the file pair or the folder pair (S the source
// code, T the target code, childless: no child left) goes.
using PairRule = std::function<bool(bool isFile, qint32 S, qint32 T, bool childless)>;

// Walks every node below the folder-pair roots from the last one in tree
// order back to the first, so that a removal never moves a node still to be
// looked at and a folder is seen after everything below it. The walk goes
// by the tree itself: positions would have to be worked out again after
// every removal.
void removePairs(const QString& procedure, const QString& status, bool asCommand, const PairRule& removes,
                 double refresh = kReportRefreshHalfSecond)
{
    ReportModel& report = RunReport();
    if (report.Count() == 0)
        return;
    TrapErrors(procedure, kModule, [&] {
        ReportWalkFrame frame(status, asCommand);
        const ReportGrid& source = report.Grid(0);
        const ReportGrid& target = report.Grid(1);
        const qint64 total = report.Count();
        qint64 visited = 0;
        for (int node = report.LastInOrder(); node != 0;) {
            const int before = report.PreviousInOrder(node);
            if (report.Level(node) >= 2) {
                const qint16 fo = source.Fo(node);
                if ((fo == 1 || fo == 2)
                    && removes(fo == 2, source.Aktion(node), target.Aktion(node), report.Children(node).isEmpty()))
                    report.RemovePair(node);
            }
            node = before;
            // A stop leaves both grids in step: pairs go whole.
            if (ReportWalkStep(++visited, total, asCommand, refresh))
                break;
        }
    });
    WithRunHost([](RunHost& h) { h.StatusbarSetTextLeft(QString()); });
}

} // namespace

void Report_RemoveFilteredFiles(quint8 mode, bool asCommand)
{
    removePairs(QStringLiteral("Report_RemoveFilteredFiles"), TL(283, QStringLiteral("Gefilterte Daten werden entfernt...")), asCommand,
                [mode](bool isFile, qint32 S, qint32 T, bool) {
                    if (isFile)
                        return ((mode == 0 || mode == 2)
                                && ((S == AktionFileFiltered && T == AktionFileMissing)
                                    || (S == AktionFileMissing && T == AktionFileFiltered)
                                    || (S == AktionFileFiltered && T == AktionFileFiltered)))
                            || (mode == 0 && S == AktionFileFiltered && T == AktionFileDeleted);
                    return (S == AktionFolderFiltered && T == AktionFolderMissing)
                        || (S == AktionFolderMissing && T == AktionFolderFiltered)
                        || (S == AktionFolderFiltered && T == AktionFolderFiltered)
                        || ((mode == 0 || mode == 1) && S == AktionFolderFiltered && T == AktionFolderDeleted);
                });
}

void Report_RemoveFilesNoAction(bool asCommand)
{
    removePairs(QStringLiteral("Report_RemoveFilesNoAction"), TL(3045, QStringLiteral("Daten ohne Aktion werden entfernt")), asCommand,
                [](bool isFile, qint32 S, qint32 T, bool childless) {
                    if (isFile)
                        return (anyOf(S, {AktionFileNoAction, AktionFileMissing})
                                && anyOf(T, {AktionFileNoAction, AktionFileMissing}))
                            || (S == AktionFileNewOnBothSides && T == AktionFileNewOnBothSides);
                    return childless && anyOf(S, {AktionFolderNoAction, AktionFolderMissing})
                        && anyOf(T, {AktionFolderNoAction, AktionFolderMissing});
                },
                kReportRefreshOneSecond);
}

void Report_RemoveIdenticalFiles(bool asCommand)
{
    removePairs(QStringLiteral("Report_RemoveIdenticalFiles"), TL(281, QStringLiteral("Identische Dateien werden entfernt...")), asCommand,
                [](bool isFile, qint32 S, qint32 T, bool childless) {
                    if (isFile)
                        return (S == AktionFileNoAction && T == AktionFileNoAction)
                            || (S == AktionFileNewOnBothSides && T == AktionFileNewOnBothSides);
                    return childless && S == AktionFolderNoAction && T == AktionFolderNoAction;
                });
}

void Report_RemoveProfilesNoActions(bool asCommand)
{
    ReportModel& report = RunReport();
    if (report.Count() == 0)
        return;
    const QString status = TL(3335, QStringLiteral("Alle Profile ohne Aktionen in Quelle oder Ziel werden entfernt"));
    // No trap of its own: an error reaches the caller's, after the frame has
    // enabled the window again.
    {
        ReportWalkFrame frame(status, asCommand, false, false);
        for (int profile = report.Children(0).isEmpty() ? 0 : report.Children(0).last(); profile != 0;) {
            const int row = report.Row(profile);
            const int before = row > 0 ? report.Children(0)[row - 1] : 0;
            bool keep = false;
            for (int child : report.Children(profile)) {
                if (report.Grid(0).Aktion(child) == AktionSourceRoot && !report.Children(child).isEmpty()) {
                    keep = true;
                    break;
                }
            }
            if (!keep)
                report.RemovePair(profile);
            profile = before;
        }
    }
    WithRunHost([](RunHost& h) { h.StatusbarSetTextLeft(QString()); });
}

void Report_AlleOrdnerMitAktionenAufklappen(quint8 mode, bool asCommand)
{
    struct Sets {
        std::initializer_list<qint32> SourceFolder, TargetFolder, SourceFile, TargetFile;
    };
    static const Sets kAny{{3, 4, 10, 14, 15}, {3, 4, 10, 14, 17}, {2, 6, 7, 9, 13, 16, 21, 25, 26}, {6, 7, 9, 13, 18, 21, 24}};
    static const Sets kCopy{{15}, {17}, {16}, {18}};
    static const Sets kNoFilter{{3, 4, 14, 15}, {3, 4, 14, 17}, {2, 6, 7, 13, 16, 21, 25, 26}, {6, 7, 13, 18, 21, 24}};
    const Sets& sets = mode == 1 ? kCopy : mode == 2 ? kNoFilter : kAny;

    ReportModel& report = RunReport();
    if (report.Count() == 0)
        return;
    TrapErrors(QStringLiteral("Report_AlleOrdnerMitAktionenAufklappen"), kModule, [&] {
        ReportWalkFrame frame(TL(284, QStringLiteral("Ordner werden aufgeklappt...")), asCommand);
        ReportGrid& source = report.Grid(0);
        ReportGrid& target = report.Grid(1);
        // A folder set expanded opens its collapsed ancestors too, so that it
        // is seen; the walk goes in tree order, so an ancestor is never looked at
        // again after that.
        auto setExpanded = [&](int node, bool expanded) {
            source.SetExpanded(node, expanded);
            target.SetExpanded(node, expanded);
            if (!expanded)
                return;
            for (int a = report.Parent(node); a > 0 && !source.IsExpanded(a); a = report.Parent(a)) {
                source.SetExpanded(a, true);
                target.SetExpanded(a, true);
            }
        };
        const int total = report.Count();
        for (int i = 0; i < total; ++i) {
            const int node = report.HandleAt(i);
            const qint32 S = source.Aktion(node);
            const qint32 T = target.Aktion(node);
            switch (source.Fo(node)) {
            case 1:
                setExpanded(node, S != AktionSourceRoot && (anyOf(S, sets.SourceFolder) || anyOf(T, sets.TargetFolder)));
                break;
            case 2:
                if ((anyOf(S, sets.SourceFile) || anyOf(T, sets.TargetFile)) && report.Parent(node) > 0)
                    setExpanded(report.Parent(node), true);
                break;
            default:
                break;
            }
            if (ReportWalkStep(i + 1, total, asCommand))
                break;
        }
    });
}
