/*
 * Takes a command id of the report pane from the admission checks to the one action it stands for.
 * cbrReport_Execute turns away disabled and locked-out commands and handles STOP itself, then
 * passes the rest to run. There the toggles, the toolbar switches and the action editor get their
 * turn before the table is searched. A table row ends in the Call callback, with arguments that
 * run may adjust for the id.
 */
#include "report/ReportCommandDispatch.h"
#include "copyrun/ReportModel.h"
#include "core/ErrorHandler.h"
#include "report/ReportActionEdit.h"
#include "report/ReportToolbar.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"

namespace {
// Both ends of the range belong to the row. The name is decoded as UTF-8 because some procedure
// names contain umlauts, and the receiver of Call has to compare against the same spelling.
ReportCommandEntry entry(int first, int last, const char* procedure, QVariantList arguments = {})
{
    return {first, last, QString::fromUtf8(procedure), std::move(arguments)};
}
ReportCommandEntry entry(int id, const char* procedure, QVariantList arguments = {})
{
    return entry(id, id, procedure, std::move(arguments));
}
} // namespace

// Built once on first use and constant afterwards, so the row pointers handed out by
// FindReportCommand stay valid.
const std::vector<ReportCommandEntry>& ReportCommandTable()
{
    static const std::vector<ReportCommandEntry> table = {
        // 121's start source depends on the report: see cbrReport_Execute.
        entry(121, "Start_Kopiervorschau"),
        entry(122, "Ask_Report_Abarbeiten"),
        entry(114, "Show_Reportlegende"),
        entry(264, "Report_Löschen"),
        entry(140, "Show_Optionen", {11}),
        entry(150, "ShowHelpTopic", {QStringLiteral("report.htm")}),
        entry(260, "Report_Print_Treeview", {0}),
        entry(261, "Report_Print_Treeview", {1}),
        entry(262, "Report_SplitGrids"),
        entry(263, "Report_AutosizeColumns"),
        entry(265, "Report_InfoTabelle", {false}),
        entry(266, "Report_Maximize"),
        entry(267, "Report_GridLines", {0}),
        entry(268, "Report_GridLines", {1}),
        entry(269, "Report_GridLines", {2}),
        entry(270, "Report_GridLines", {3}),
        entry(230, "Report_DatumAnzeigen", {true, false, false}),
        entry(237, "Report_DatumAnzeigen", {false, true, false}),
        entry(238, "Report_DatumAnzeigen", {false, false, true}),
        entry(232, "Report_AttributteAnzeigen", {true}),
        // 231 and 233-236 set the size column first: see cbrReport_Execute.
        entry(231, "Report_GrösseAnzeigen"),
        entry(233, 236, "Report_GrösseAnzeigen"),
        entry(220, "Report_RemoveIdenticalFiles", {true}),
        entry(229, "Report_RemoveFilesNoAction", {true}),
        entry(221, "Report_RemoveFilteredFiles", {0, true}),
        entry(244, "Report_RemoveFilteredFiles", {1, true}),
        entry(222, "Report_RemoveFilteredFiles", {2, true}),
        entry(223, "Report_RemoveAndShowOnlyFilesEditedOnBothSides", {true}),
        entry(255, "Report_RemoveProfilesNoActions", {true}),
        entry(224, "Report_AlleProfileAufklappen", {true}),
        entry(245, "Report_AlleProfileAufklappen", {false}),
        entry(225, "Report_AlleOrdnerAufklappen", {true, true}),
        entry(226, "Report_AlleOrdnerAufklappen", {false, true}),
        entry(227, "Report_AlleOrdnerMitAktionenAufklappen", {0, true}),
        entry(228, "Report_AlleOrdnerMitAktionenAufklappen", {1, true}),
        entry(239, "Report_AlleOrdnerMitAktionenAufklappen", {2, true}),
        entry(5000, "Report_FilterStart", {true}),
        entry(5001, "Report_FilterReset", {true}),
        entry(5002, "Report_FilterAuswahlAlle"),
        entry(5003, "Report_FilterAuswahlReset"),
        entry(5004, "Report_FilterSave"),
        // The templates carry their id as the first argument.
        entry(5006, 5009, "Report_FilterLoadFixed"),
        entry(5011, "Report_FilterLoadFixed"),
        entry(5100, 5199, "Report_FilterLoadSaved"),
        entry(5200, 5299, "Report_FilterDelete"),
        entry(281, "Report_StartSearch", {false}),
        entry(282, "Report_StartSearch", {true}),
        entry(200, "mnTreeViewAktionKeine_Click"),
        entry(201, "mnTreeViewAktionKopieren_Click"),
        entry(202, "mnTreeViewAktionLöschen_Click"),
        entry(203, "mnTreeViewAktionFiltern_click"),
        entry(216, "mnTreeViewAktionKopieErstellen_Click"),
        entry(204, "mnTreeViewRekursivKeineAktionDieser_Click"),
        entry(205, "mnTreeViewRekursivKeineAktionAlle_Click"),
        entry(206, "mnTreeViewRekursivKopierenDieser_Click"),
        entry(207, "mnTreeViewRekursivKopierenAlle_Click"),
        entry(208, "mnTreeViewFilterlistename_Click", {true}),
        entry(278, "mnTreeViewFilterlistename_Click", {true}),
        entry(209, "mnTreeViewFilterlistePfad_Click", {false, false}),
        entry(259, "mnTreeViewFilterlistePfad_Click", {true, true}),
        entry(210, "Report_OrdnerAufklappen", {true}),
        entry(211, "Report_OrdnerAufklappen", {false}),
        entry(212, "mnTreeviewÖffnenClick"),
        entry(213, "mnTreeViewÖffnenMitClick"),
        entry(217, "Report_DateipfadOeffnen"),
        entry(215, "mnTreeviewEigenschaftenClick"),
        entry(214, "mnTreeViewVergleich_Click"),
        entry(254, "Report_CopyPathToClipboard", {false}),
        entry(253, "Report_CopyPathToClipboard", {true}),
        entry(279, "Report_CopyNameToClipboard"),
    };
    return table;
}

// The first row whose range holds the id wins, so ranges must not overlap. For example, 234 finds
// the row 233 to 236, while 5010 lies between two rows and gives nullptr.
const ReportCommandEntry* FindReportCommand(int id)
{
    for (const ReportCommandEntry& e : ReportCommandTable())
        if (id >= e.First && id <= e.Last)
            return &e;
    return nullptr;
}

// The order of the checks matters: disabled controls first, then remembering the id, then STOP,
// and the window lock last.
void ReportCommandDispatch::cbrReport_Execute(int id, CommandBarControl* control)
{
    try {
        if (control && !control->Enabled())
            return;
        // The command may arrive without a control, or from one whose enabled state differs from
        // the bar's, so the first control with the id is asked as well. With no bars or no such
        // control this check is passed.
        if (CommandBarControl* first = m_bars ? m_bars->FindControl(id) : nullptr; first && !first->Enabled())
            return;
        // Remembered before the lock is tested, so a command refused by a locked window still
        // becomes the last id, whereas a disabled one does not.
        LastReportCommandId = id;
        // Must stand before the lock test, since a run holds the window locked and could not be
        // stopped otherwise. It only raises the flag; stopping is up to the code that polls it.
        if (id == 250) {
            ReportStopRequest = true;
            return;
        }
        // An unset WindowLocked counts as not locked.
        if (WindowLocked && WindowLocked())
            return;
        run(id, control);
    } catch (const std::exception& e) {
        // Exceptions derived from std::exception end here and are reported with the command id, so
        // they do not travel back into the caller's event handling.
        const QString name = QStringLiteral("cbrReport_Execute");
        Fehlerbehandlung(name, QStringLiteral("frmMain"), 0, AppErrorFromException(e, name), {id});
    }
}

// The branches are tried in turn, and each one that recognises the id returns, so an id reaches
// one action only.
void ReportCommandDispatch::run(int id, CommandBarControl* control)
{
    // The check marks of the search options and the filter buttons are the
    // only record of the choice; nothing else happens until it is used.
    if ((id >= 14 && id <= 16) || (id >= 5030 && id <= 5060)) {
        // Without a control there is no mark to flip, and the id is still used up.
        if (control)
            control->SetChecked(!control->Checked());
        return;
    }
    // Both ids end here even when no toolbar is attached. Any icon size other than 32 switches to
    // 32, and 32 switches to 16.
    if (id == 50000 || id == 50001) {
        if (Toolbar) {
            if (id == 50000)
                Toolbar->SetIconSize(Toolbar->IconSize() == 32 ? 16 : 32);
            else
                Toolbar->SetShowCaption(!Toolbar->ShowCaption());
        }
        return;
    }
    // A negative request means the id is no action-editing command. With no editor attached, 200
    // to 207 and 216 go on to their rows in the table and out through Call.
    const int request = ReportActionRequestOf(id);
    if (request >= 0 && Actions) {
        Actions->RunCommand(id);
        return;
    }
    // Tested before any option is touched, so an unknown id or an unset Call leaves the settings
    // unchanged.
    const ReportCommandEntry* e = FindReportCommand(id);
    if (!e || !Call)
        return;
    // A copy, because the row is shared by every later call and the changes below are meant for
    // this one only.
    QVariantList arguments = e->Arguments;
    // An empty grid 0 gives the argument 0, a filled one gives 2; the count is taken at the moment
    // of the command.
    if (id == 121)
        arguments = {m_model.Grid(0).Count() == 0 ? 0 : 2};
    // The procedure receives no arguments, so the new state has to be in the options before Call.
    // The key is written at once as "1" or "0".
    if (id == 231) {
        ProgramOptions& o = Options();
        o.ShowColumnSize = !o.ShowColumnSize;
        ProfileLoadAndSaveItemDIC(QStringLiteral("Report"), QStringLiteral("ShowColumnSize"),
                                  o.ShowColumnSize ? QStringLiteral("1") : QStringLiteral("0"), QString());
    }
    // The unit is the offset from 233, so 233 gives 0 and 236 gives 3. Choosing a unit also turns
    // the size column on if it was hidden.
    if (id >= 233 && id <= 236) {
        Options().ShowColumnSizeFormat = quint8(id - 233);
        Options().ShowColumnSize = true;
    }
    // These rows cover several ids with one procedure, so the id goes in front to tell them apart:
    // 5204 calls Report_FilterDelete with 5204 as its first argument. 5010 lies in the tested
    // range but has no row, so it has already returned above.
    if ((id >= 5006 && id <= 5011) || (id >= 5100 && id <= 5299))
        arguments.prepend(id);
    Call(e->Procedure, arguments);
}
