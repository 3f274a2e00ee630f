#include "preview/ReportInfos.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunStatistics.h"
#include "core/ErrorHandler.h"
#include "filesystem/ApiHelpers.h"
#include "preview/PreviewState.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"

#include <array>

namespace {

// The picture of the backed-up files' row, beyond the action codes.
constexpr int kPictureBackedUp = 27;

// One statistics row: its counter, its two labels, picture, "fo" and code.
struct InfoRow {
    const SideCounter RunStatistics::*Counter;
    long PreviewId;
    const char* PreviewText;
    long DoneId;
    const char* DoneText;
    int Picture;
    qint16 Fo;
    qint32 Aktion; // 0: the row has none
};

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
    return previewing ? TL(row.PreviewId, QString::fromUtf8(row.PreviewText))
                      : TL(row.DoneId, QString::fromUtf8(row.DoneText));
}

// The unit of the report's summary rows.
int summaryUnit()
{
    const ProgramOptions& o = Options();
    return o.ShowColumnSize ? o.ShowColumnSizeFormat : 1;
}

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
        if (model.Grid(0).NameView(child) == info || model.Grid(1).NameView(child) == info) {
            found = child;
            break;
        }
    }
    if (found == 0)
        found = model.AddPair(profile);
    if (found == 0)
        throw AppError(AppErr::SubscriptOutOfRange, QStringLiteral("frmMain"), QStringLiteral("Subscript out of range"));
    for (int side = 0; side < 2; ++side) {
        ReportGrid& grid = model.Grid(side);
        grid.SetPlaceholder(found, false);
        setCells(grid, found, info, AktionInformation, 0, AktionInformation);
    }
    return found;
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
        if (ProfilnodeQ == 0 || !model.IsValid(ProfilnodeQ))
            throw AppError(AppErr::SubscriptOutOfRange, QStringLiteral("frmMain"),
                           QStringLiteral("Subscript out of range"));
        const QString info = TL(5593, QStringLiteral("INFO"));
        const int node = infoPair(model, ProfilnodeQ, info);
        ReportGrid& source = model.Grid(0);
        ReportGrid& target = model.Grid(1);
        const ProgramOptions& o = Options();
        if (o.ExpandInfoSection) {
            source.SetExpanded(node, true);
            target.SetExpanded(node, true);
        }
        if (o.ReportUseFontColors)
            Node_SetColorAndFont({&source, node}, {&target, node}, false);
        if (Init)
            return;

        const bool previewing = ReportHoldsPreview();
        model.RemoveChildren(node);
        const RunStatistics& s = CurrentRunStatistics();
        for (const InfoRow& row : kCountRows) {
            const SideCounter& counter = s.*row.Counter;
            if (counter[0] <= 0 && counter[1] <= 0)
                continue;
            const int line = model.AddPair(node);
            const QString text = label(row, previewing) + u' ';
            for (int side = 0; side < 2; ++side)
                setCells(model.Grid(side), line, text + QString::number(counter[std::size_t(side)]), row.Picture,
                         row.Fo, row.Aktion);
        }
        // The data that flows out of each side: into the target on the
        // source's row, into the source on the target's.
        if (s.BytesCopied[0] > 0 || s.BytesCopied[1] > 0) {
            const int line = model.AddPair(node);
            const int unit = summaryUnit();
            const QString intoTarget = previewing
                                           ? TL(215, QStringLiteral("Daten, die in das Ziel kopiert werden:"))
                                           : TL(207, QStringLiteral("Daten ins Ziel kopiert:"));
            const QString intoSource = previewing
                                           ? TL(3325, QStringLiteral("Daten, die in die Quelle kopiert werden:"))
                                           : TL(3324, QStringLiteral("Daten in die Quelle kopiert:"));
            setCells(source, line, intoTarget + u' ' + FormatSizeByUnit(unit, s.BytesCopied[1], true, false, true),
                     AktionFileCopyRight, 12, AktionFileCopyRight);
            setCells(target, line, intoSource + u' ' + FormatSizeByUnit(unit, s.BytesCopied[0], true, false, true),
                     AktionFileCopyLeft, 12, AktionFileCopyLeft);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Report_InitInfos"), QStringLiteral("frmMain"), 0,
                         AppErrorFromException(e, QStringLiteral("Report_InitInfos")), {ProfilnodeQ, ProfilnodeZ, Init});
    }
}
