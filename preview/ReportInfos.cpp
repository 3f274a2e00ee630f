/*
 * Turns run statistics into labelled figures in the report and corrects them when actions change
 * later. Report_InitInfos finds or creates the node under a profile and has writeInfoRows fill it.
 * For a correction, TallyReportActions is taken before and after the change, and Report_ShiftInfos
 * reads the shown figures back, adds the difference and writes the rows anew. Nothing is held here
 * between calls: each row carries its raw number in the "infocount" cell, and its fo number tells
 * which figure that is.
 */
#include "preview/ReportInfos.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunStatistics.h"
#include "core/ErrorHandler.h"
#include "settings/NumberFormat.h"
#include "preview/PreviewState.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"

#include <array>

namespace {

// The picture of the backed-up files' row, beyond the action codes.
constexpr int kPictureBackedUp = 27;

// One statistics row: its counter, its two labels, picture, "fo" and code.
struct InfoRow {
    // A pointer to member lets one loop in writeInfoRows read whichever counter the row names;
    // index 0 of the counter is the source side, 1 the target side.
    const SideCounter RunStatistics::*Counter;
    long PreviewId;
    const char* PreviewText;
    long DoneId;
    const char* DoneText;
    int Picture;
    qint16 Fo;
    qint32 Aktion; // 0: the row has none
};

// The order here is the order of the rows in the report. The fo values run from 3 to 11 without a
// gap, and shownStatistics indexes its own list by them, so a row added or renumbered here has to
// change there too; 12 belongs to the data row.
const std::array<InfoRow, 9> kCountRows{{
    {&RunStatistics::FilesFiltered, 198, "Dateien, die gefiltert werden:", 199, "Dateien gefiltert:", 9, 3, 9},
    {&RunStatistics::FilesOverwritten, 209, "Dateien, die überschrieben werden:", 200, "Dateien überschrieben:", 7, 4, 7},
    {&RunStatistics::FilesCreated, 210, "Dateien, die erstellt werden:", 201, "Dateien erstellt:", 21, 5, 21},
    {&RunStatistics::FilesDeleted, 211, "Dateien, die gelöscht werden:", 202, "Dateien gelöscht:", 6, 6, 6},
    {&RunStatistics::FilesBackedUp, 2506, "Dateien, die gesichert werden:", 203, "Dateien gesichert:",
     kPictureBackedUp, 7, 0},
    {&RunStatistics::FoldersCreated, 212, "Ordner, die erstellt werden:", 204, "Ordner erstellt:", 4, 8, 4},
    {&RunStatistics::FoldersDeleted, 213, "Ordner, die gelöscht werden:", 205, "Ordner gelöscht:", 3, 9, 3},
    {&RunStatistics::FoldersFiltered, 208, "Ordner, die gefiltert werden:", 206, "Ordner gefiltert:", 10, 10, 10},
    {&RunStatistics::SideErrors, 216, "Fehlermeldungen:", 216, "Fehlermeldungen:", 23, 11, 13},
}};

QString label(const InfoRow& row, bool previewing)
{
    // The texts are plain char literals with umlauts, so they are decoded as UTF-8 explicitly.
    return previewing ? TL(row.PreviewId, QString::fromUtf8(row.PreviewText))
                      : TL(row.DoneId, QString::fromUtf8(row.DoneText));
}

// The unit of the report's summary rows.
int summaryUnit()
{
    const ProgramOptions& o = Options();
    // With the size column hidden, its format setting is ignored and the unit is fixed at 1.
    return o.ShowColumnSize ? o.ShowColumnSizeFormat : 1;
}

// Fills one side only. Callers give both grids the same fo, which is why shownStatistics can read
// it from grid 0 alone.
void setCells(ReportGrid& grid, int node, const QString& text, int picture, qint16 fo, qint32 aktion)
{
    grid.SetName(node, text);
    grid.SetImage(node, picture);
    grid.SetFo(node, fo);
    grid.SetAktion(node, aktion);
}

// The INFO pair under the profile's root pair: the first child whose name
// on either side is the INFO text, or a new one.
int infoPair(ReportModel& model, int profile, const QString& info)
{
    int found = 0;
    for (int child : model.Children(profile)) {
        // The name depends on the translated text, so it is compared with the text in force at
        // this call; existingInfoPair goes by the action code instead.
        if (model.Grid(0).NameView(child) == info || model.Grid(1).NameView(child) == info) {
            found = child;
            break;
        }
    }
    if (found == 0)
        found = model.AddPair(profile);
    // Handle 0 stands for "no node", so a pair that could not be added ends here, before either
    // grid is written.
    if (found == 0)
        throw AppError(AppErr::SubscriptOutOfRange, QStringLiteral("frmMain"), QStringLiteral("Subscript out of range"));
    for (int side = 0; side < 2; ++side) {
        ReportGrid& grid = model.Grid(side);
        // The node is a real entry on both sides, with no placeholder twin. The code
        // AktionInformation set next is what existingInfoPair and tally recognise it by.
        grid.SetPlaceholder(found, false);
        setCells(grid, found, info, AktionInformation, 0, AktionInformation);
    }
    return found;
}


// The figure a statistics row stands for, kept beside its text so that a
// change of actions in the report can move it.
const QString kCountCell = QStringLiteral("infocount");

// The rows of the INFO node from the statistics: the counters, then the
// data that flows out of each side (into the target on the source's row,
// into the source on the target's).
void writeInfoRows(ReportModel& model, int node, const RunStatistics& s, bool previewing)
{
    // The old rows are the place where the figures are kept, so a caller that still needs them
    // must read them before this call, as Report_ShiftInfos does.
    model.RemoveChildren(node);
    for (const InfoRow& row : kCountRows) {
        const SideCounter& counter = s.*row.Counter;
        // One side above 0 is enough: {0, 3} gives a row with 0 on the source and 3 on the target,
        // while {0, 0} gives none.
        if (counter[0] <= 0 && counter[1] <= 0)
            continue;
        const int line = model.AddPair(node);
        const QString text = label(row, previewing) + u' ';
        for (int side = 0; side < 2; ++side) {
            setCells(model.Grid(side), line, text + QString::number(counter[std::size_t(side)]), row.Picture, row.Fo,
                     row.Aktion);
            // The number is stored apart from the label so that reading it back never has to parse
            // translated text.
            model.Grid(side).SetCell(line, kCountCell, counter[std::size_t(side)]);
        }
    }
    if (s.BytesCopied[0] > 0 || s.BytesCopied[1] > 0) {
        const int line = model.AddPair(node);
        const int unit = summaryUnit();
        const QString intoTarget = previewing ? TL(215, QStringLiteral("Daten, die in das Ziel kopiert werden:"))
                                              : TL(207, QStringLiteral("Daten ins Ziel kopiert:"));
        const QString intoSource = previewing ? TL(3325, QStringLiteral("Daten, die in die Quelle kopiert werden:"))
                                              : TL(3324, QStringLiteral("Daten in die Quelle kopiert:"));
        ReportGrid& source = model.Grid(0);
        ReportGrid& target = model.Grid(1);
        // BytesCopied is indexed by the side that receives the bytes, so the sides cross over
        // here: {0, 5000} shows 5000 on the source's row, as data going into the target, and 0 on
        // the target's.
        setCells(source, line, intoTarget + u' ' + FormatSizeByUnit(unit, s.BytesCopied[1], true, false, true),
                 AktionFileCopyRight, 12, AktionFileCopyRight);
        setCells(target, line, intoSource + u' ' + FormatSizeByUnit(unit, s.BytesCopied[0], true, false, true),
                 AktionFileCopyLeft, 12, AktionFileCopyLeft);
        // Each side's row shows the other side's figure.
        source.SetCell(line, kCountCell, s.BytesCopied[1]);
        target.SetCell(line, kCountCell, s.BytesCopied[0]);
    }
}

// The statistics the rows of an INFO node show.
RunStatistics shownStatistics(const ReportModel& model, int node)
{
    // A figure without a row keeps the value a new RunStatistics starts with.
    RunStatistics s;
    for (int line : model.Children(node)) {
        const qint16 fo = model.Grid(0).Fo(line);
        const qint64 source = model.Grid(0).Cell(line, kCountCell).toLongLong();
        const qint64 target = model.Grid(1).Cell(line, kCountCell).toLongLong();
        if (fo == 12) {
            // Undoes the crossing made by writeInfoRows: cells 5000 on the source and 0 on the
            // target become {0, 5000} again.
            s.BytesCopied = {target, source};
            continue;
        }
        SideCounter RunStatistics::*const byFo[] = {
            &RunStatistics::FilesFiltered,  &RunStatistics::FilesOverwritten, &RunStatistics::FilesCreated,
            &RunStatistics::FilesDeleted,   &RunStatistics::FilesBackedUp,    &RunStatistics::FoldersCreated,
            &RunStatistics::FoldersDeleted, &RunStatistics::FoldersFiltered,  &RunStatistics::SideErrors};
        // The range check guards the array index; fo 5, for example, picks entry 2, FilesCreated.
        // Rows with another fo are passed over.
        if (fo >= 3 && fo <= 11)
            s.*byFo[fo - 3] = {source, target};
    }
    return s;
}

// The INFO pair under a profile's root pair; 0 when it has none.
int existingInfoPair(const ReportModel& model, int profile)
{
    for (int child : model.Children(profile))
        if (model.Grid(0).Aktion(child) == AktionInformation)
            return child;
    return 0;
}

// What the entries below a node are to have done, on each side.
void tally(const ReportModel& model, int node, ReportActionTally::Counts& c)
{
    for (int child : model.Children(node)) {
        // The INFO node is skipped together with its rows: they carry action codes too, but stand
        // for totals and not for entries.
        if (model.Grid(0).Aktion(child) == AktionInformation)
            continue;
        for (std::size_t side = 0; side < 2; ++side) {
            const ReportGrid& grid = model.Grid(int(side));
            const ReportGrid& other = model.Grid(1 - int(side));
            switch (grid.Aktion(child)) {
            case AktionFileFiltered: ++c.FilesFiltered[side]; break;
            case AktionFileDeleted: ++c.FilesDeleted[side]; break;
            case AktionFolderCreated: ++c.FoldersCreated[side]; break;
            case AktionFolderDeleted: ++c.FoldersDeleted[side]; break;
            case AktionFolderFiltered: ++c.FoldersFiltered[side]; break;
            case AktionFileOverwritten:
                ++c.FilesOverwritten[side];
                // The bytes written to this side come from the twin, so the twin's size counts,
                // not that of the file being replaced.
                c.BytesCopied[side] += other.Size(child);
                break;
            case AktionFileCreated:
            case AktionFileConflictAction:
            case AktionFileConflictTwin:
                ++c.FilesCreated[side];
                // Falls back to the entry's own size when the twin has none: twin 0 and own 300
                // count as 300.
                c.BytesCopied[side] += other.Size(child) > 0 ? other.Size(child) : grid.Size(child);
                break;
            default: break;
            }
        }
        // Runs whatever the node's own code was, so entries below a folder without a counted
        // action are still found.
        tally(model, child, c);
    }
}

} // namespace

void Report_InitInfos(int& ProfilnodeQ, int& ProfilnodeZ, bool Init)
{
    try {
        ReportModel& model = RunReport();
        // A node pair is one handle in both grids: the target's profile node
        // is the source's.
        if (ProfilnodeZ == 0)
            ProfilnodeZ = ProfilnodeQ;
        // Checked after the target handle is filled in and before the model is touched, so a bad
        // root leaves no half-built node.
        if (ProfilnodeQ == 0 || !model.IsValid(ProfilnodeQ))
            throw AppError(AppErr::SubscriptOutOfRange, QStringLiteral("frmMain"),
                           QStringLiteral("Subscript out of range"));
        const QString info = TL(5593, QStringLiteral("INFO"));
        const int node = infoPair(model, ProfilnodeQ, info);
        ReportGrid& source = model.Grid(0);
        ReportGrid& target = model.Grid(1);
        const ProgramOptions& o = Options();
        // Only ever opens the node; with the option off, its present state is left alone.
        if (o.ExpandInfoSection) {
            source.SetExpanded(node, true);
            target.SetExpanded(node, true);
        }
        if (o.ReportUseFontColors)
            Node_SetColorAndFont({&source, node}, {&target, node}, false);
        // Leaves before any rows are written, so rows from an earlier call stay as they are.
        if (Init)
            return;

        writeInfoRows(model, node, CurrentRunStatistics(), ReportHoldsPreview());
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Report_InitInfos"), QStringLiteral("frmMain"), 0,
                         AppErrorFromException(e, QStringLiteral("Report_InitInfos")), {ProfilnodeQ, ProfilnodeZ, Init});
    }
}

ReportActionTally TallyReportActions(const ReportModel& model)
{
    ReportActionTally t;
    for (int root : model.Children(0)) {
        // A profile without counted entries is stored as well, with zeros. Report_ShiftInfos needs
        // that key in the earlier tally to notice the first action that appears.
        ReportActionTally::Counts c;
        tally(model, root, c);
        t.Profiles.insert(root, c);
    }
    return t;
}

void Report_ShiftInfos(ReportModel& model, const ReportActionTally& before, const ReportActionTally& after)
{
    try {
        const bool previewing = ReportHoldsPreview();
        for (auto it = after.Profiles.constBegin(); it != after.Profiles.constEnd(); ++it) {
            const auto was = before.Profiles.constFind(it.key());
            // Without an earlier tally there is no difference to apply, and a root that has left
            // the model has no rows to correct.
            if (was == before.Profiles.constEnd() || !model.IsValid(it.key()))
                continue;
            const ReportActionTally::Counts& now = it.value();
            const ReportActionTally::Counts& then = was.value();
            const auto moved = [&](const SideCounter ReportActionTally::Counts::*counter) {
                return (now.*counter)[0] != (then.*counter)[0] || (now.*counter)[1] != (then.*counter)[1];
            };
            using C = ReportActionTally::Counts;
            // This list and the next are matched by index, so both must keep the same order and
            // length. Figures in neither list pass through from the shown rows unchanged.
            const SideCounter C::*counters[] = {&C::FilesFiltered,  &C::FilesOverwritten, &C::FilesCreated,
                                                &C::FilesDeleted,   &C::FoldersCreated,   &C::FoldersDeleted,
                                                &C::FoldersFiltered, &C::BytesCopied};
            SideCounter RunStatistics::*const shown[] = {
                &RunStatistics::FilesFiltered,  &RunStatistics::FilesOverwritten, &RunStatistics::FilesCreated,
                &RunStatistics::FilesDeleted,   &RunStatistics::FoldersCreated,   &RunStatistics::FoldersDeleted,
                &RunStatistics::FoldersFiltered, &RunStatistics::BytesCopied};
            bool any = false;
            for (const SideCounter C::*counter : counters)
                any = any || moved(counter);
            // Profiles whose tally did not move keep their rows untouched, and a profile without
            // an INFO node is not given one here.
            const int node = any ? existingInfoPair(model, it.key()) : 0;
            if (node == 0)
                continue;
            // Must come before writeInfoRows, which deletes the rows these figures are read from.
            RunStatistics s = shownStatistics(model, node);
            // The difference is applied to the shown figure, not the new tally put in its place:
            // shown 10, tally 4 then 3, gives 9. The floor of 0 catches a fall greater than what
            // was shown: 1 + 2 - 5 becomes 0.
            for (std::size_t i = 0; i < std::size(counters); ++i)
                for (std::size_t side = 0; side < 2; ++side)
                    (s.*shown[i])[side] =
                        std::max<qint64>(0, (s.*shown[i])[side] + (now.*counters[i])[side] - (then.*counters[i])[side]);
            writeInfoRows(model, node, s, previewing);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Report_ShiftInfos"), QStringLiteral("frmMain"), 0,
                         AppErrorFromException(e, QStringLiteral("Report_ShiftInfos")));
    }
}
