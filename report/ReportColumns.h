#pragma once
// The report grids' optional columns: the three date columns (modification,
// creation, access), the attribute column and the size column, shown or
// hidden on both grids at once, the target grid's columns always those of
// the source grid. The check marks of 230, 237, 238 and 232 on the Report
// toolbar (bar 3) are the state of record of the date and attribute columns;
// a toggle writes its mark on the menu bar (bar 2) and bar 3 and its [Report]
// key in the main settings file at once. The size column follows
// ProgramOptions::ShowColumnSize and the size unit; its texts are made from
// the nodes' sizes when drawn, so a change of unit shows at once on every
// row and there is no rewrite to wait for or to stop half done.
//
// Every change fits the changed column to its content in both grids and
// leaves the grids' selections as they were.
class CommandBars;
class ReportView;
struct ProgramOptions;

// One optional column: its grid column, its command and its [Report] key.
struct ReportColumnRow {
    int Column;
    int Command;
    const char* Key;
};
// Modification, creation and access date, then the attributes.
const ReportColumnRow& ReportDateColumn(int which);
const ReportColumnRow& ReportAttributeColumn();

// The size unit of the column and of preview processing's size texts:
// the unit option while the size column is shown, else KB.
int ReportSizeUnitOf(const ProgramOptions& options);

// Toggles the date columns whose flag is set (mark on bars 2 and 3, the key
// written as "1" or "0"), then shows each date column on both grids exactly
// when its mark on bar 3 is set, and fits the three.
void Report_DatumAnzeigen(ReportView& view, CommandBars* bars, bool modified, bool created, bool accessed);
// The same for the attribute column.
void Report_AttributteAnzeigen(ReportView& view, CommandBars* bars, bool toggle);
// Applies ShowColumnSize and the size unit to column 5 of both grids: hidden
// and 231 unchecked, or shown in the unit (its caption in the header), 231
// checked, and fitted.
void Report_GroesseAnzeigen(ReportView& view, CommandBars* bars);
// Each grid without a selection selects its current node; a selection is
// left as it is.
void Report_ReSelectAllNodes(ReportView& view);

// The check marks of 230, 237, 238 and 232 on bars 2 and 3 from the options,
// then the columns as the marks say (as the options are applied).
void ApplyReportColumnOptions(ReportView& view, CommandBars* bars, const ProgramOptions& options);
