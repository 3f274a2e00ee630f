/*
 * Shows or hides the optional columns of both report grids. Each Report_...Anzeigen function
 * copies the view's look, sets the flags in the copy, gives it back through ApplyLook, then fits
 * the columns and restores a missing selection. For the date and attribute columns the check mark
 * on bar 3 decides, while the size column is driven by the program options.
 * ApplyReportColumnOptions first carries the options into the marks and then runs the three
 * functions, so that order matters.
 */
#include "report/ReportColumns.h"

#include "report/ReportView.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/ErrorTrap.h"

#include <QItemSelectionModel>

namespace {

const QString kModule = QStringLiteral("frmMain");

// The caller uses the result without a null test, so a ReportColumnRow must name a column from 2
// to 6.
bool* shownFlag(ReportViewLook& look, int column)
{
    switch (column) {
    case 2: return &look.ShowDateModified;
    case 3: return &look.ShowDateCreated;
    case 4: return &look.ShowDateAccess;
    case 5: return &look.ShowSize;
    case 6: return &look.ShowAttributes;
    default: return nullptr;
    }
}

// Column 5 has no case because its option is not toggled through a mark here;
// Report_GroesseAnzeigen reads it directly.
bool* optionFlag(ProgramOptions& o, int column)
{
    switch (column) {
    case 2: return &o.ShowColumnDateModified;
    case 3: return &o.ShowColumnDateCreated;
    case 4: return &o.ShowColumnDateAccess;
    case 6: return &o.ShowColumnAttributes;
    default: return nullptr;
    }
}

void fit(ReportView& view, int column)
{
    for (int side = 0; side < 2; ++side)
        view.tvwR(side)->resizeColumnToContents(column);
}

// Toggles a column's mark when asked (and writes its key), then shows the
// column as its mark says. Without bars (none built yet) the grids' own
// state stands for the mark.
void applyMarkedColumn(CommandBars* bars, ReportViewLook& look, const ReportColumnRow& row, bool toggle)
{
    bool* shownNow = shownFlag(look, row.Column);
    const CommandBarControl* mark = FindControlOnBar(bars, 3, row.Command);
    if (toggle) {
        // The new state is the opposite of what the mark shows, not of the option: a checked 230
        // gives false, and the key is then written as "0".
        const bool shown = !(mark ? mark->Checked() : *shownNow);
        SetCheckedOnBars(bars, {2, 3}, row.Command, shown);
        if (bool* option = optionFlag(Options(), row.Column))
            *option = shown;
        ProfileLoadAndSaveItemDIC(QStringLiteral("Report"), QString::fromLatin1(row.Key),
                                  shown ? QStringLiteral("1") : QStringLiteral("0"), QString());
        *shownNow = shown;
    }
    // Read again after a possible toggle, so the look ends up following bar 3 even when no toggle
    // was asked for. Without a mark the flag keeps the value it has.
    if (mark)
        *shownNow = mark->Checked();
}

} // namespace

// An index outside 0 to 2 falls back to the first row, so 3 or -1 both give column 2 with command
// 230.
const ReportColumnRow& ReportDateColumn(int which)
{
    static const ReportColumnRow rows[3] = {
        {2, 230, "ShowColumnDateModified"},
        {3, 237, "ShowColumnDateCreated"},
        {4, 238, "ShowColumnDateAccess"},
    };
    return rows[which < 0 || which > 2 ? 0 : which];
}

const ReportColumnRow& ReportAttributeColumn()
{
    static const ReportColumnRow row = {6, 232, "ShowColumnAttributes"};
    return row;
}

// A hidden size column gives 1 whatever the unit option holds. When shown, values up to 4 pass
// through and larger ones become 1: 3 stays 3, 7 gives 1.
int ReportSizeUnitOf(const ProgramOptions& o)
{
    if (!o.ShowColumnSize)
        return 1;
    return o.ShowColumnSizeFormat <= 4 ? o.ShowColumnSizeFormat : 1;
}

// The three flags are worked into one copy of the look, so the grids take the change in a single
// ApplyLook. Fitting follows it, so that the widths are measured with the new look in place.
void Report_DatumAnzeigen(ReportView& view, CommandBars* bars, bool modified, bool created, bool accessed)
{
    TrapErrors(QStringLiteral("Report_DatumAnzeigen"), kModule, [&] {
        const bool flags[3] = {modified, created, accessed};
        ReportViewLook look = view.Look();
        for (int i = 0; i < 3; ++i)
            applyMarkedColumn(bars, look, ReportDateColumn(i), flags[i]);
        view.ApplyLook(look);
        for (int i = 0; i < 3; ++i)
            fit(view, ReportDateColumn(i).Column);
        Report_ReSelectAllNodes(view);
    });
}

void Report_AttributteAnzeigen(ReportView& view, CommandBars* bars, bool toggle)
{
    TrapErrors(QStringLiteral("Report_AttributteAnzeigen"), kModule, [&] {
        ReportViewLook look = view.Look();
        applyMarkedColumn(bars, look, ReportAttributeColumn(), toggle);
        view.ApplyLook(look);
        fit(view, ReportAttributeColumn().Column);
        Report_ReSelectAllNodes(view);
    });
}

// Takes no toggle flag: whoever switches the column or its unit must change the options before
// calling.
void Report_GroesseAnzeigen(ReportView& view, CommandBars* bars)
{
    TrapErrors(QStringLiteral("Report_GrösseAnzeigen"), kModule, [&] {
        const ProgramOptions& o = Options();
        ReportViewLook look = view.Look();
        look.ShowSize = o.ShowColumnSize;
        SetCheckedOnBars(bars, {2, 3}, 231, o.ShowColumnSize);
        // The unit the size column shows carries the mark; a hidden column
        // shows none.
        for (int unit = 0; unit <= 3; ++unit)
            SetCheckedOnBars(bars, {2, 3}, 233 + unit, o.ShowColumnSize && ReportSizeUnitOf(o) == unit);
        // Leaves only the lambda. The look keeps its previous SizeUnit, and neither the fitting
        // nor the reselection runs for a hidden column.
        if (!o.ShowColumnSize) {
            view.ApplyLook(look);
            return;
        }
        // The texts and the caption follow the unit when drawn.
        look.SizeUnit = ReportSizeUnitOf(o);
        view.ApplyLook(look);
        fit(view, 5);
        Report_ReSelectAllNodes(view);
    });
}

void Report_ReSelectAllNodes(ReportView& view)
{
    for (int side = 0; side < 2; ++side) {
        // Each side has its own trap, and the early return inside ends only that side's lambda, so
        // the second grid is still handled when the first one already has a selection.
        TrapErrors(QStringLiteral("Report_ReSelectAllNodes"), kModule, [&] {
            ReportGridView* grid = view.tvwR(side);
            QItemSelectionModel* selection = grid->selectionModel();
            if (!selection || selection->hasSelection())
                return;
            // Qt keeps the current index apart from the selection, so it can still be valid when
            // nothing is selected. It is invalid when the grid has no current node, and then
            // nothing is selected.
            const QModelIndex current = selection->currentIndex();
            if (current.isValid())
                selection->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }, {side});
    }
}

void ApplyReportColumnOptions(ReportView& view, CommandBars* bars, const ProgramOptions& o)
{
    const bool dates[3] = {o.ShowColumnDateModified, o.ShowColumnDateCreated, o.ShowColumnDateAccess};
    for (int i = 0; i < 3; ++i)
        SetCheckedOnBars(bars, {2, 3}, ReportDateColumn(i).Command, dates[i]);
    SetCheckedOnBars(bars, {2, 3}, ReportAttributeColumn().Command, o.ShowColumnAttributes);
    // All toggle flags are false, so no key is written; the calls only read back the marks set
    // just above, which is why the marks have to come first.
    Report_DatumAnzeigen(view, bars, false, false, false);
    Report_AttributteAnzeigen(view, bars, false);
    Report_GroesseAnzeigen(view, bars);
}
