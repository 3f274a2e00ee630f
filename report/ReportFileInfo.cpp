/*
 * Fills the small table that shows the two sides of one report entry next to each other, with
 * their differences, and supplies its texts and tooltips. ReportInfoTable holds the cells and a
 * key for the entry shown; Init must have built the rows before Report_ShowDateiInfo writes to
 * them. The fill reads both grids under the same handle and leaves attribute bits in the cells'
 * tags, from which ReportInfoTooltip later makes its text. Cells are reused from one entry to the
 * next, so each fill has to overwrite or clear what the last one left.
 */
#include "report/ReportFileInfo.h"

#include "copyrun/FileConflicts.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReportModel.h"
#include "settings/NumberFormat.h"
#include "settings/TextFormat.h"
#include "core/DateValue.h"
#include "core/ErrorHandler.h"
#include "filesystem/FileTimes.h"
#include "report/ReportLegend.h"
#include "report/ReportNodePaths.h"
#include "settings/DateTimeFormats.h"
#include "settings/GlobalWords.h"
#include "settings/ProgramOptions.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"

namespace {

const QString kModule = QStringLiteral("frmMain");

// A translation id with the German text that goes with it; tl turns the pair into the text to
// show.
struct Caption {
    long Id;
    const char* German;
};
// Columns 1 and 5 of the five value rows.
const Caption kLeftCaptions[ReportInfoTable::kValueRows] = {
    {3465, "Größe"}, {2519, "Attribute"}, {2518, "Erstellungsdatum"}, {2517, "Änderungsdatum"},
    {3552, "Referenzliste"}};
const Caption kRightCaptions[ReportInfoTable::kValueRows] = {
    {5598, "Name"}, {816, "Quelle"}, {815, "Ziel"}, {2646, "Aktion"}, {109, "Info"}};
const Caption kHeaders[3] = {{816, "Quelle"}, {3538, "Unterschied"}, {815, "Ziel"}};

QString tl(const Caption& c) { return TL(c.Id, QString::fromUtf8(c.German)); }

// The codes of an entry that is not there on its side.
bool missingOnSide(qint32 code) { return code == 4 || code == 19 || code == 20 || code == 21; }

// Empty when either date is 0, which stands for no date, or when both fall on the same second, so
// that a smaller deviation is not shown as a difference.
QString spanText(double a, double b)
{
    if (a == 0 || b == 0 || DateValueSeconds(a) == DateValueSeconds(b))
        return QString();
    return GetDateFromDiff(a, b);
}

// The attributes set on one side only, as letters in the table's order, and
// their bits.
QString attributeDifference(quint32 source, quint32 target, quint32& mask)
{
    const GlobalWordTable& g = GlobalWords();
    // The letters and the flags are parallel lists; reading stops at the shorter one so that no
    // index runs past its end. Row 0 is skipped.
    const qsizetype rows = std::min(g.AttributeLetters.size(), g.AttributeFlags.size());
    QString text;
    mask = 0;
    for (qsizetype row = 1; row < rows; ++row) {
        const quint32 flag = g.AttributeFlags.at(row);
        // Compares whether the flag is set, not the whole value. With a row for flag 1, a source
        // of 0x21 and a target of 0x20 give that row's letter and a mask of 1. A differing bit
        // without a row appears neither in the text nor in the mask.
        if (flag != 0 && ((source & flag) != 0) != ((target & flag) != 0)) {
            text += g.AttributeLetters.at(row);
            mask |= flag;
        }
    }
    return text;
}

// The reference list of the pair's profile, moving the current position to
// it; nullptr when the profile uses none, the preview kept none for it or
// it holds no entries.
const CStringCollection* referenceListOf(const ReportGrid& grid, int profile, const ReportRefLists& refs)
{
    const bool fileConflicts = grid.Cell(profile, QStringLiteral("KM_Sync_Dateikonflikt")).toInt() == 1;
    const bool structureConflicts = grid.Cell(profile, QStringLiteral("KM_Sync_Strukturkonflikt")).toInt() == 1;
    // Either conflict setting is enough for the profile to use a list. A negative current position
    // ends the search before it can be moved.
    if (!(fileConflicts || structureConflicts) || !refs.Keys || !refs.Lists || !refs.Current || *refs.Current < 0)
        return nullptr;
    // Path and name are joined without a separator, and the result must equal an entry of Keys
    // character for character.
    const QString key = grid.Cell(profile, QStringLiteral("profile_pfad")).toString()
                        + grid.Cell(profile, QStringLiteral("profile_name")).toString();
    for (int i = 0; i < refs.Keys->size(); ++i) {
        if (refs.Keys->at(i) != key)
            continue;
        *refs.Current = i;
        // Lists may be shorter than Keys, so the index is checked first. The current position has
        // already moved here, even if the list turns out to be missing or empty.
        const CStringCollection* list = i < int(refs.Lists->size()) ? (*refs.Lists)[std::size_t(i)].get() : nullptr;
        return list && list->Count() > 0 ? list : nullptr;
    }
    return nullptr;
}

// The date the list holds for the node (its full path, a folder's with "/"),
// as the program shows dates; empty for a missing key, tag 2 or a folder.
QString referenceDate(const CStringCollection* list, const ReportGrid& grid, int node)
{
    if (!list)
        return QString();
    const QString key = Report_GetFullpathOfNode(grid, node, true, false);
    // ExistKey comes first, so Tag and Item are only asked for a key the list holds.
    if (key.isEmpty() || !list->ExistKey(key) || list->Tag(key, true) == 2)
        return QString();
    double value = 0;
    if (!ReferenceDateValue(list->Item(key), value) || value == 0)
        return QString();
    return FormatDateValue(value, TimeFormats().DateTimeDisplayFormat);
}

// The folder that holds the node; empty for a pair root, whose own name is
// its folder.
QString holdingFolder(const ReportGrid& grid, int node)
{
    const qint32 code = grid.Aktion(node);
    if (code == 11 || code == 12)
        return QString();
    return Report_GetFullpathOfNode(grid, node, true, true);
}

} // namespace

// ---- the table ---------------------------------------------------------------------

void ReportInfoTable::Init(bool dark)
{
    m_dark = dark;
    m_rows.clear();
    m_key.clear();
    // The dark table has a header as an extra row 0, which moves the value rows down by one: size
    // is in row 0 without it and in row 1 with it. Code that reads or writes values must therefore
    // go through RowOf.
    if (dark) {
        std::array<ReportInfoCell, kColumns> header;
        for (int c = 0; c < 3; ++c)
            header[1 + c] = {tl(kHeaders[c]), true, 0};
        m_rows.append(header);
    }
    for (int r = 0; r < kValueRows; ++r) {
        // Only the caption columns 0 and 4 are filled here; the columns 1, 2, 3 and 5 stay empty
        // until a fill.
        std::array<ReportInfoCell, kColumns> row;
        row[0] = {tl(kLeftCaptions[r]) + QStringLiteral(":  "), true, 0};
        row[4] = {QStringLiteral("     ") + tl(kRightCaptions[r]) + QStringLiteral(":  "), true, 0};
        m_rows.append(row);
    }
}

void ReportInfoTable::ClearValues()
{
    // Starts at the size row, so a header is kept, and leaves out the caption columns 0 and 4.
    // Clearing the key matters as much as clearing the cells: otherwise the next call for the same
    // entry would return Unchanged and leave the table empty.
    for (int r = RowOf(SizeRow); r < RowCount(); ++r)
        for (int c : {1, 2, 3, 5})
            m_rows[r][c] = ReportInfoCell();
    m_key.clear();
}

bool ReportInfoTable::IsCaption(int row, int column) const
{
    if (m_dark && row == 0)
        return true;
    return column == 0 || column == 4;
}

// ---- the fill --------------------------------------------------------------------------

ReportInfoFill Report_ShowDateiInfo(ReportInfoTable& table, const ReportInfoSources& sources, int handle, int side)
{
    // The model pointer is used without a test and outside the try block, so the caller has to set
    // it.
    const ReportModel& model = *sources.Model;
    const ReportGrid& S = model.Grid(0);
    const ReportGrid& T = model.Grid(1);
    const int g = side == 0 ? 0 : 1;
    try {
        // The root and rows that are neither folder nor file empty the table, so that no values of
        // the previous entry stay in view.
        if (!model.IsValid(handle) || handle == 0 || (S.Fo(handle) != 1 && S.Fo(handle) != 2)) {
            table.ClearValues();
            return ReportInfoFill::Emptied;
        }
        // One digit for the side, then the position: side 1 at position 12 gives "112". While this
        // key stands, the same entry is not read again, even if its values in the grids have
        // changed; Init and ClearValues reset it.
        const QString key = QString::number(g) + QString::number(model.Position(handle));
        if (table.Key() == key)
            return ReportInfoFill::Unchanged;
        table.SetKey(key);
        // The profile and its settings are read from the source grid, whichever side was clicked.
        const int profile = Report_GetProfil(S, handle);
        const int handling = S.Cell(profile, QStringLiteral("KM_Sync_QuelleZielBehandeln")).toInt();
        const CStringCollection* list = referenceListOf(S, profile, sources.RefLists);
        const qint32 codeS = S.Aktion(handle);
        const qint32 codeT = T.Aktion(handle);
        const auto cell = [&](ReportInfoTable::Row role, int column) -> ReportInfoCell& {
            return table.Cell(table.RowOf(role), column);
        };
        // The callback is optional; without it the cells that depend on it are empty.
        const auto gridText = [&](int s, int column) {
            return sources.GridText ? sources.GridText(s, handle, column) : QString();
        };

        // Both sides' values: source in column 2, target in column 4.
        for (int s = 0; s < 2; ++s) {
            const ReportGrid& grid = model.Grid(s);
            // Index 1 is the source and index 3 the target, counted from 0; index 2 between them
            // takes the difference.
            const int column = s == 0 ? 1 : 3;
            cell(ReportInfoTable::SizeRow, column).Text = FormatSizeAuto(grid.Size(handle), true);
            ReportInfoCell& attr = cell(ReportInfoTable::AttributeRow, column);
            // The bits are kept beside the text because the tooltip is made from them and not from
            // the letters.
            attr.Tag = grid.Attributes(handle);
            attr.Text = Options().UnicodeSupport ? xFormatFileAttribute(attr.Tag) : gridText(s, 6);
            cell(ReportInfoTable::CreatedRow, column).Text = gridText(s, 3);
            cell(ReportInfoTable::ModifiedRow, column).Text = gridText(s, 2);
            cell(ReportInfoTable::ReferenceRow, column).Text = referenceDate(list, grid, handle);
        }
        // The name, the action and the info come from the clicked side, while the two folder rows
        // show both sides.
        cell(ReportInfoTable::SizeRow, 5).Text = (g != 0 ? T : S).NameView(handle).toString();
        cell(ReportInfoTable::AttributeRow, 5).Text = holdingFolder(S, handle);
        cell(ReportInfoTable::CreatedRow, 5).Text = holdingFolder(T, handle);

        // The action of the clicked side; none for a pair root.
        cell(ReportInfoTable::ModifiedRow, 5).Text.clear();
        const qint32 code = g != 0 ? codeT : codeS;
        if ((g != 0 && code != 12) || (g == 0 && code != 11)) {
            // Row 0 and an unknown code leave the cell empty, as it was cleared just before.
            const int row = ReportLegendRowOf(code);
            if (row > 0)
                cell(ReportInfoTable::ModifiedRow, 5).Text = GetDateiAktion(row, handling);
        }
        cell(ReportInfoTable::ReferenceRow, 5).Text = GetDateiInfo((g != 0 ? T : S).Info(handle).ToNumber());

        // The differences, unless one side is not there.
        const ReportInfoTable::Row compared[4] = {ReportInfoTable::SizeRow, ReportInfoTable::AttributeRow,
                                                  ReportInfoTable::CreatedRow, ReportInfoTable::ModifiedRow};
        // The reference dates are not compared, so the middle cell of that row is always empty.
        cell(ReportInfoTable::ReferenceRow, 2) = ReportInfoCell();
        if (missingOnSide(codeS) || missingOnSide(codeT)) {
            // Picks the column of the missing side: a source code of 4 gives column 1, a target
            // code of 20 gives column 3. Its values and the differences are blanked, but the
            // reference row is not in the list, so a date from the reference list stays visible.
            const int outer = missingOnSide(codeS) ? 1 : 3;
            for (ReportInfoTable::Row role : compared) {
                cell(role, outer).Text.clear();
                cell(role, 2).Text.clear();
            }
            // Without this the tooltip would still describe the attribute difference of the entry
            // shown before.
            cell(ReportInfoTable::AttributeRow, 2).Tag = 0;
            return ReportInfoFill::Filled;
        }
        // Date index 0 belongs to the modified row and index 1 to the created row.
        cell(ReportInfoTable::ModifiedRow, 2).Text = spanText(S.Date(handle, 0), T.Date(handle, 0));
        cell(ReportInfoTable::CreatedRow, 2).Text = spanText(S.Date(handle, 1), T.Date(handle, 1));
        const qint64 sizeS = S.Size(handle);
        const qint64 sizeT = T.Size(handle);
        // The smaller size is taken from the larger, so the difference carries no sign: 1500
        // against 2000 shows the size text for 500, just as 2000 against 1500 does.
        cell(ReportInfoTable::SizeRow, 2).Text =
            sizeS == sizeT ? QString() : FormatSizeAuto(sizeS > sizeT ? sizeS - sizeT : sizeT - sizeS, true);
        quint32 mask = 0;
        cell(ReportInfoTable::AttributeRow, 2).Text = attributeDifference(S.Attributes(handle), T.Attributes(handle), mask);
        cell(ReportInfoTable::AttributeRow, 2).Tag = mask;
        return ReportInfoFill::Filled;
    } catch (const std::exception& e) {
        // Half-written cells would stand for the pair: show none, so that
        // the next click fills again.
        table.ClearValues();
        // The error is reported here and then thrown on, so the caller must be ready for an
        // exception as well as for the three results.
        const QString name = QStringLiteral("Report_ShowDateiInfo");
        Fehlerbehandlung(name, kModule, 0, AppErrorFromException(e, name), {handle, side});
        throw;
    }
}

QString GetDateiAktion(int legendRow, int handling)
{
    const std::vector<ReportLegendRow>& rows = ReportLegendRows();
    if (legendRow < 0 || legendRow >= int(rows.size()))
        return QString();
    const int code = rows[std::size_t(legendRow)].Code;
    // A file left without action and a file conflict: nothing is done.
    if (code == 5 || code == 25)
        return QStringLiteral("-");
    // For these two codes the profile's handling can replace the usual name, since both files are
    // then affected. Code 2 with handling 5 gives the text for renaming both files; with handling
    // 0 it falls through to ReportActionName.
    if (code == 2 || code == 24) {
        switch (handling) {
        case 3:
            return TL(828, QStringLiteral("Eine Kopie der Quell- und Zieldatei im jeweils anderen Ordner erstellen"));
        case 4:
            return TL(3499, QStringLiteral("Quell- und Zieldatei umbenennen und eine Kopie im jeweils anderen "
                                           "Ordner erstellen"));
        case 5: return TL(3494, QStringLiteral("Quell- und Zieldatei umbenennen"));
        default: break;
        }
    }
    return ReportActionName(code);
}

QString ReportInfoTooltip(const ReportInfoTable& table, int row, int column)
{
    // A position outside the table gives an empty text, so the caller may pass a row or column of
    // -1.
    if (row < 0 || row >= table.RowCount() || column < 0 || column >= ReportInfoTable::kColumns)
        return QString();
    if (table.Dark() && row == 0)
        return QString();
    // The last value column repeats its own cell text as the tooltip.
    if (column == 5)
        return table.Cell(row, column).Text;
    // In columns 1 and 3 the tag holds all attributes of that side, in column 2 only those that
    // differ. A tag of 0 gives no tooltip.
    if (row == table.RowOf(ReportInfoTable::AttributeRow) && column >= 1 && column <= 3) {
        const quint32 tag = table.Cell(row, column).Tag;
        return tag == 0 ? QString() : GetAttributesTTT(tag);
    }
    return QString();
}
