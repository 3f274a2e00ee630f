/*
 * Maps a template number to an ordered list of control/value pairs and plays that list into the
 * editor's controls. CopyTemplateSteps builds the list from shared building blocks and touches no
 * control; Kopiervorlage_Einstellen gets its steps from there and puts them one by one. List order
 * is therefore the order in which the controls change.
 */
#include "editor/EditorTemplates.h"

#include "settings/GlobalWords.h"

QList<CopyTemplateStep> CopyTemplateSteps(int nr)
{
    if (nr < 1 || nr > 14)
        return {};
    const auto on = [](const char* control) { return CopyTemplateStep{QString::fromUtf8(control), 1}; };
    const auto mode = [](int m) { return CopyTemplateStep{QStringLiteral("cboCopyMode"), m}; };
    const QList<CopyTemplateStep> structure = {on("chkOptStrukturkonflikt"), on("chkOptDateiGegenueberLoeschen"),
                                               on("chkOptOrdnerGegenueberLoeschen")};
    QList<CopyTemplateStep> fileConflict = {on("chkFileConflict"), {QStringLiteral("cboFileConflictAction"), 0},
                                            on("chkFileConflictDialog")};
    const QStringList& patterns = GlobalWords().FileNameTemplateDefaults;
    // The boxes are numbered 0 to 3. value(i) yields an empty text where the word list is shorter,
    // so a short list blanks a box instead of reading past the end.
    for (int i = 0; i < 4; ++i)
        fileConflict.append({QStringLiteral("txtKopieendung(%1)").arg(i), patterns.value(i)});
    const CopyTemplateStep overwrite{QStringLiteral("cboCopyRuleMain"), 1};
    const QList<CopyTemplateStep> archiveCleared = {on("chkChangeAttributesSourceFile"),
                                                    on("chk_DateiattributeQuelleArchiv(1)")};
    const QList<CopyTemplateStep> archiveOnly = {on("chkOptKopierregeln(6)"), on("chkOptKopierregeln(14)")};
    const CopyTemplateStep folder = on("chkSicherungCreateBackupfolder");
    const CopyTemplateStep zip = on("chkSicherungCompressFiles");

    switch (nr) {
    case 1: return {mode(0)};
    case 2: return {mode(1)};
    case 3: return {mode(3)};
    case 4: return {mode(4)};
    // The list type is spelled out because a bare braced list cannot be the left operand of +.
    case 5: return QList<CopyTemplateStep>{mode(3)} + structure;
    case 6: return QList<CopyTemplateStep>{mode(3)} + fileConflict;
    // Template 7 comes to 11 steps: the mode, 3 for the structure and 7 for file conflicts (3
    // controls and 4 texts).
    case 7: return QList<CopyTemplateStep>{mode(3)} + structure + fileConflict;
    case 8:
        return {mode(5), overwrite, on("chkOptKeineLeerenOrdnerErstellen"), on("chkOptKopierregeln(3)"), folder};
    case 9: return QList<CopyTemplateStep>{mode(5), overwrite, folder} + archiveCleared;
    case 10: return QList<CopyTemplateStep>{mode(5), overwrite, zip} + archiveCleared;
    case 11: return QList<CopyTemplateStep>{mode(5), overwrite, folder} + archiveOnly + archiveCleared;
    case 12: return QList<CopyTemplateStep>{mode(5), overwrite, zip} + archiveOnly + archiveCleared;
    case 13: return QList<CopyTemplateStep>{mode(5), overwrite, folder} + archiveOnly;
    case 14: return QList<CopyTemplateStep>{mode(5), overwrite, zip} + archiveOnly;
    default: return {};
    }
}

bool Kopiervorlage_Einstellen(int nr, ControlValues& controls)
{
    const QList<CopyTemplateStep> steps = CopyTemplateSteps(nr);
    // Each known template has at least its mode step, so an empty list can only mean an unknown
    // number.
    if (steps.isEmpty())
        return false;
    for (const CopyTemplateStep& s : steps)
        controls.Put(s.Control, s.Value);
    return true;
}
