/*
 * Keeps the controls of the profile editor consistent with each other. ControlValues reports a
 * changed control to Changed, which picks the handler by the control's name; the handler opens,
 * locks, ticks or fills the dependent controls, and those writes can come back to Changed in turn.
 * Buttons and named routines enter through Run, and the steps that follow a load through rule.
 * Handlers share the Loading flag, which silences the change marker and the hints meant for a
 * user's own action. The window is reached through callbacks, and an unset callback drops its
 * step.
 */
#include "editor/EditorCascades.h"

#include "copyrun/BackupNames.h"
#include "editor/EditorChecks.h"
#include "editor/EditorRows.h"
#include "editor/EditorTemplates.h"
#include "copyrun/DrivesAfterRun.h"
#include "core/ProgramPaths.h"
#include "settings/NumberFormat.h"
#include "filesystem/FileOps.h"
#include "platform/CommandRunner.h"
#include "profiles/CopyTemplates.h"
#include "profiles/ProfileCopyMode.h"
#include "profiles/Placeholders.h"
#include "settings/GlobalWords.h"
#include "settings/Translate.h"

#include <QRegularExpression>

namespace {

// Builds the key of one member of a control array, so ix("stbAlle", 3) is "stbAlle(3)". split
// takes such a key apart again, and the two have to agree on the form.
QString ix(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(i); }
QString kr(int i) { return ix("chkOptKopierregeln", i); }
QString os(int i) { return ix("chkOptStandard", i); }
QString lb(int i) { return ix("Label1", i); }
QString fr(int i) { return ix("nvFrame1", i); }

// "name(3)" -> ("name", 3); a name without an index gives -1.
std::pair<QString, int> split(const QString& control)
{
    // The first group is greedy and the pattern is tied to the end, so just the last bracketed
    // number is the index. A property key such as "txtPW(0).PasswordChar" does not match: it comes
    // back whole with -1, and Changed finds no handler for it.
    static const QRegularExpression re(QStringLiteral("^(.*)\\((\\d+)\\)$"));
    const auto m = re.match(control);
    if (!m.hasMatch())
        return {control, -1};
    return {m.captured(1), m.captured(2).toInt()};
}

// The nine characters no file name may hold.
const QString kBadFileNameChars = QStringLiteral("\\/:*?\"<>|");

// Handlers whose only effect is the change marker.
const QStringList& plainMarkers()
{
    // Names stand here without an index, so "stbAlle" covers every member of that array. A control
    // that is neither here nor in the chain of Changed can be altered without marking the profile
    // as changed, so a new control needs an entry in one of the two.
    static const QStringList names = {
        QStringLiteral("dtpAlle"), QStringLiteral("chkOptKopieImmerUeberschreiben"),
        QStringLiteral("cboStrukturkonfliktDateien"), QStringLiteral("cboStrukturkonfliktOrdner"),
        QStringLiteral("cboSyncMaster"), QStringLiteral("cboSyncMasterDateiOrdner"),
        QStringLiteral("stbFileConflictDialogCloseAutomaticSeconds"),
        QStringLiteral("stbFileConflictDialogCancelTimeoutCount"), QStringLiteral("chkFileConflictShowWith"),
        QStringLiteral("chkOptDateidkonflikt_InhaltPruefen"), QStringLiteral("stbAlle"),
        QStringLiteral("optCopyDcommand"), QStringLiteral("txtKopierroutineD"), QStringLiteral("txtKopierroutineDparam"),
        QStringLiteral("chkOptKeineLeerenOrdnerErstellen"), QStringLiteral("chkOrdnerErstellenDatumÜbertragen"),
        QStringLiteral("chkOptOrdnerAttributeKopieren"), QStringLiteral("chkOptOrdnerGrossKleinschreibungKopieren"),
        QStringLiteral("chkOptOrdnerDatumaufZielÜbertragen"), QStringLiteral("txtVersuche"),
        QStringLiteral("txtZeitabstand"), QStringLiteral("txtBeschreibung"), QStringLiteral("cboProfilChain"),
        QStringLiteral("chkProfilverkettungNichtStarten"), QStringLiteral("chkVerkettungStartenBei"),
        QStringLiteral("txtTageProtokollLoeschen"), QStringLiteral("chkOptAktionLoggen"),
        QStringLiteral("chkLogTempordner"), QStringLiteral("chkOptLogKopieren"), QStringLiteral("chkOptLogCopyLogToDest"),
        QStringLiteral("cboBackupFolderStructure"), QStringLiteral("chkDatensicherheitWelcheSichern"),
        QStringLiteral("optBackupGenerationen"), QStringLiteral("txtLogin"), QStringLiteral("txtPW"),
        QStringLiteral("chkSicherungCreateNewBackupFolderForEachSource"),
        QStringLiteral("chkSicherungDifferenziellHardlink"), QStringLiteral("chkSicherungNurBeiArchivattribut"),
        QStringLiteral("chkSicherungLogdateiKopieren"), QStringLiteral("chkUseOldSicherungData"),
        QStringLiteral("optReihenfolgeSicherungsordner"), QStringLiteral("optSicherungGenerationen"),
        QStringLiteral("txtSicherungPfadVollsicherung"), QStringLiteral("txtSicherungGenerationen"),
        QStringLiteral("chkSicherungDateiberechtigungenSpeichern"), QStringLiteral("chkSicherungZipDateiLoeschen"),
        QStringLiteral("cboSicherungZipPfad"), QStringLiteral("cboZipSplitCompatible"),
        QStringLiteral("cboSicherungKomprimierung"), QStringLiteral("cboSicherungKomprimierungsverfahren"),
        QStringLiteral("cboSicherungKomprimierungVerschluesselungsmethode"), QStringLiteral("txtZipTempordner"),
        QStringLiteral("txtSicherungZipPW"), QStringLiteral("txtSicherungSplitGroesse"), QStringLiteral("cboEmailRule"),
        QStringLiteral("txtMailEmpfaenger"), QStringLiteral("chkEmailAktionenVersenden"),
        QStringLiteral("chkOptEmailVersendenBei"), QStringLiteral("txtKopierversuche"),
    };
    return names;
}

} // namespace

EditorCascades::EditorCascades(ControlValues& controls) : m_c(controls)
{
    CopyTemplateTexts templates;
    CopyModeTexts modes;
    // Fills both sets of texts in one call. They are kept as lists whose position is the template
    // or mode number, which is how the description fields look them up later.
    Init_Vorlagen_Beschreibung(templates, modes);
    ModeDescriptions = QStringList(modes.begin(), modes.end());
    TemplateDescriptions = QStringList(templates.begin(), templates.end());
    // Both callbacks capture this object, so the control store has to outlive it: the destructor
    // still writes to the store to detach them.
    m_c.OnChanged = [this](const QString& control) { Changed(control); };
    m_c.OnRule = [this](const QString& procedure) { rule(procedure); };
}

EditorCascades::~EditorCascades()
{
    // Without this a later change in the store would call into an object that is gone.
    m_c.OnChanged = nullptr;
    m_c.OnRule = nullptr;
}

// ---- helpers ----

void EditorCascades::put(const QString& control, const QVariant& value) { m_c.Put(control, value); }
void EditorCascades::enable(const QString& control, bool on) { m_c.SetEnabled(control, on); }
void EditorCascades::enable(const QStringList& controls, bool on)
{
    for (const QString& c : controls)
        m_c.SetEnabled(c, on);
}
void EditorCascades::show(const QString& control, bool on) { m_c.SetVisible(control, on); }
// Just the value 1 counts as on; another stored number reads as off.
bool EditorCascades::on(const QString& control) const { return m_c.Int(control) == 1; }
// The fallback -1 means no selection, which fails the tests for a certain entry in the handlers.
int EditorCascades::index(const QString& control) const { return m_c.Int(control, -1); }
QString EditorCascades::text(const QString& control) const { return m_c.Text(control); }

void EditorCascades::changed()
{
    // During a load the handlers run as usual but leave the profile unmarked, which is why they
    // can call this without testing Loading themselves.
    if (!Loading && ProfileChanged)
        ProfileChanged();
}

// With no message callback the answer is false, so a yes/no question then counts as No and the
// action behind it is not done.
bool EditorCascades::tell(const EditorMessage& m) { return ShowMessage ? ShowMessage(m) : false; }

QString EditorCascades::ReferenceListPath() const
{
    // Cuts the last four characters without looking at them, so the profile path needs an
    // extension of a dot and three characters: "Job.abc" gives "Job.v4r". A profile without a path
    // has no list, and the result is empty.
    return ProfilePath.isEmpty() ? QString() : ProfilePath.left(ProfilePath.size() - 4) + QStringLiteral(".v4r");
}

// ---- dispatch ----

void EditorCascades::Changed(const QString& control)
{
    // Nested handlers settle because a put of the held value runs nothing;
    // the depth limit only keeps a faulty rule from running away.
    if (m_depth > 64)
        return;
    // Paired with the decrement at the end of the chain. A branch that returned early would leave
    // the depth raised, and once enough of these had added up the changes would be ignored.
    ++m_depth;
    // The handlers are chosen by the bare name; those of control arrays get the index as well, and
    // a control without one passes on -1.
    const auto [name, i] = split(control);
    if (name == QLatin1String("cboCopyMode")) cboCopyMode_Click();
    else if (name == QLatin1String("cboStandard")) cboStandard_Click(i);
    else if (name == QLatin1String("chkOptKopierregeln")) chkOptKopierregeln_Click(i);
    else if (name == QLatin1String("cboCopyRuleMain") || name == QLatin1String("cboCopyRuleAddOn")) {
        // The order counts. Set_Kopierregeln may clear kr(17), which the next call reads, and that
        // call sets whether cboVergleichsmethode is enabled, which the last one reads.
        Set_Kopierregeln();
        EnableDisable_Methode_Inhaltsvergleich();
        EnableDisable_DatentranferParameter();
        changed();
    }
    else if (name == QLatin1String("chkOptStrukturkonflikt")) chkOptStrukturkonflikt_Click();
    else if (name == QLatin1String("chkOptDateiGegenueberLoeschen")) {
        enable(QStringLiteral("cboStrukturkonfliktDateien"), on(control));
        changed();
    }
    else if (name == QLatin1String("chkOptOrdnerGegenueberLoeschen")) {
        enable(QStringLiteral("cboStrukturkonfliktOrdner"), on(control));
        changed();
    }
    else if (name == QLatin1String("chkOptMasterAktiv")) chkOptMasterAktiv_Click();
    else if (name == QLatin1String("chkFileConflict")) chkFileConflict_Click();
    else if (name == QLatin1String("cboFileConflictAction")) cboFileConflictAction_Click();
    else if (name == QLatin1String("chkFileConflictDialog")) chkFileConflictDialog_Click();
    else if (name == QLatin1String("chkFileConflictDialogCloseAutomatic")) chkFileConflictDialogCloseAutomatic_Click();
    else if (name == QLatin1String("chkFileConflictDialogCloseAutomaticCancel"))
        chkFileConflictDialogCloseAutomaticCancel_Click();
    else if (name == QLatin1String("txtKopieendung")) txtKopieendung_Change(i);
    else if (name == QLatin1String("chkOptStandard")) chkOptStandard_Click(i);
    else if (name == QLatin1String("cboVergleichsmethode")) {
        EnableDisable_DatentranferParameter();
        changed();
    }
    else if (name.startsWith(QLatin1String("chk_Dateiattribute"))) attributeClick(control);
    else if (name == QLatin1String("chkChangeAttributesSourceFile")) chkChangeAttributes_Click(true);
    else if (name == QLatin1String("chkChangeAttributesDestFile")) chkChangeAttributes_Click(false);
    else if (name == QLatin1String("chkQuelleZielUeberpruefen")) chkQuelleZielUeberpruefen_Click();
    else if (name == QLatin1String("chkOptQuelleZielUeberpruefen")) chkOptQuelleZielUeberpruefen_Click();
    else if (name == QLatin1String("chkProfilverkettungAktiviert")) chkProfilverkettungAktiviert_Click();
    else if (name == QLatin1String("ChkLogFileActions")) ChkLogFileActions_Click();
    else if (name == QLatin1String("chkOptProtokollEintraegeLoeschen")) chkOptProtokollEintraegeLoeschen_Click();
    else if (name == QLatin1String("cboDatensicherheit")) cboDatensicherheit_Click();
    else if (name == QLatin1String("chkDataBackupCreateSubFolder") || name == QLatin1String("chkDataBackupZipFiles")) {
        // The options come before the path preview, since ticking or clearing one of these boxes
        // also opens or locks the name fields that belong to it.
        changed();
        SetBackupordnerOptionen();
        ShowBackupordner();
    }
    else if (name == QLatin1String("chkDataBackupGenerations")) chkDataBackupGenerations_Click();
    else if (name == QLatin1String("txtBackupOrdner")) {
        changed();
        ShowBackupordner();
    }
    else if (name == QLatin1String("cboBackupordnerUnterordner")) {
        changed();
        ShowBackupordner();
        ShowSubfoldername();
    }
    else if (name == QLatin1String("cboBackupordnerZipdatei")) {
        changed();
        ShowBackupordner();
        ShowZipFilename();
    }
    else if (name == QLatin1String("chkSicherungCreateBackupfolder")) chkSicherungCreateBackupfolder_Click();
    else if (name == QLatin1String("chkSicherungGenerations")) chkSicherungGenerations_Click();
    else if (name == QLatin1String("chkSicherungDifferenziell")) chkSicherungDifferenziell_Click();
    else if (name == QLatin1String("cboSicherungNameOrdner")) {
        // The name formats have their previews in two labels, 63 for the folder and 64 for the ZIP
        // file. cboSicherungName_Validate reads the same labels, so the pairing must stay the same
        // there and in Run.
        ShowSicherungName(text(control), lb(63));
        changed();
    }
    else if (name == QLatin1String("cboSicherungNameZipdatei")) {
        ShowSicherungName(text(control), lb(64));
        changed();
    }
    else if (name == QLatin1String("chkSicherungCompressFiles")) {
        SicherungsoptionenEinstellen();
        changed();
    }
    else if (name == QLatin1String("chkSicherungAlleQuellenInEineZipdatei")) chkSicherungAlleQuellenInEineZipdatei_Click();
    else if (name == QLatin1String("chkSicherungSplitZipFiles")) chkSicherungSplitZipFiles_Click();
    else if (name == QLatin1String("cboSicherungSplitEinheit")) cboSicherungSplitEinheit_Click();
    else if (name == QLatin1String("chkSicherungEncryptZipFile")) chkSicherungEncryptZipFile_Click();
    else if (name == QLatin1String("chkSicherungZipTempFolder")) chkSicherungZipTempFolder_Click();
    else if (name == QLatin1String("chkSendLogByEmail")) chkSendLogByEmail_Click();
    else if (name == QLatin1String("chkExpertView")) {
        // A matter of the view and not of the profile, so no change is marked here.
        if (!Loading && ExpertViewChanged)
            ExpertViewChanged(on(control));
    }
    else if (plainMarkers().contains(name)) changed();
    --m_depth;
}

void EditorCascades::rule(const QString& procedure)
{
    // The load's follow-ups (EditorFields.h).
    if (procedure == QLatin1String("Init_Kopiermodus"))
        Init_Kopiermodus(index(QStringLiteral("cboCopyMode")));
    else if (procedure == QLatin1String("EnablePermissionOptions"))
        EnablePermissionOptions();
    else if (procedure == QLatin1String("ShowSicherungName")) {
        // After each of the two name formats: the one put last.
        const QStringList& order = m_c.Order();
        // Searches the put order from its end and stops at the first of the two formats it meets,
        // so one preview is refreshed per call. If neither was put, nothing happens.
        for (auto it = order.crbegin(); it != order.crend(); ++it) {
            if (*it == QLatin1String("cboSicherungNameOrdner") || *it == QLatin1String("cboSicherungNameZipdatei")) {
                Run(*it == QLatin1String("cboSicherungNameOrdner") ? QStringLiteral("ShowSicherungName(63)")
                                                                  : QStringLiteral("ShowSicherungName(64)"));
                break;
            }
        }
    }
    else if (procedure == QLatin1String("chkOptProtokollEintraegeLoeschen_Click"))
        chkOptProtokollEintraegeLoeschen_Click();
    else if (procedure == QLatin1String("ShowSyncClash"))
        ShowSyncClash();
}

bool EditorCascades::Run(const QString& name)
{
    // Buttons are compared by their bare name and so match with or without an index, while the
    // routines need the exact name. The result tells whether the name was known, not whether
    // something was done: a benchmark request without a callback still returns true.
    const auto [base, i] = split(name);
    if (base == QLatin1String("cmdVorlageUebernehmen") || name == QLatin1String("cmdVorlageUebernehmen_Click"))
        cmdVorlageUebernehmen_Click();
    else if (base == QLatin1String("cmdReferenzlisteZuruecksetzen") ||
             name == QLatin1String("cmdReferenzlisteZuruecksetzen_Click"))
        cmdReferenzlisteZuruecksetzen_Click();
    else if (base == QLatin1String("cmdShowPassword") && i >= 0)
        cmdShowPassword_Click(i);
    else if (base == QLatin1String("cmdTesttool")) {
        if (BenchmarkRequested)
            BenchmarkRequested();
    }
    else if (base == QLatin1String("ShowSicherungName") && (i == 63 || i == 64))
        ShowSicherungName(text(i == 63 ? QStringLiteral("cboSicherungNameOrdner") : QStringLiteral("cboSicherungNameZipdatei")),
                          lb(i));
    else if (base == QLatin1String("cmdStartScheduler")) {
        // The program itself with "-S" opens the scheduler (or brings the
        // running one to the front); the editor stays open.
        SystemCommandRunner().StartDetached(Paths().AppFullPath, {QStringLiteral("-S")}, Paths().AppFolder);
    }
    else if (base == QLatin1String("cmdOrdnerConvert")) {
        QString path = text(QStringLiteral("txtBackupOrdner"));
        put(QStringLiteral("txtBackupOrdner"), ConvertPathToLWBandBack(path));
    }
    else if (name == QLatin1String("Init_Kopiermodus")) Init_Kopiermodus(index(QStringLiteral("cboCopyMode")));
    else if (name == QLatin1String("Set_Kopierregeln")) Set_Kopierregeln();
    else if (name == u"Controls_Überprüfen") Controls_Überprüfen();
    else if (name == QLatin1String("SicherungsoptionenEinstellen")) SicherungsoptionenEinstellen();
    else if (name == QLatin1String("SetOptionSicherungsordnerErstellen")) SetOptionSicherungsordnerErstellen();
    else if (name == QLatin1String("SetBackupordnerOptionen")) SetBackupordnerOptionen();
    else if (name == QLatin1String("Init_Button_DeleteReferenceList")) Init_Button_DeleteReferenceList();
    else if (name == QLatin1String("EnableDisable_Methode_Inhaltsvergleich")) EnableDisable_Methode_Inhaltsvergleich();
    else if (name == QLatin1String("EnableDisable_DatentranferParameter")) EnableDisable_DatentranferParameter();
    else if (name == QLatin1String("Create_Folder_Preview")) Create_Folder_Preview();
    else if (name == QLatin1String("ShowBackupordner")) ShowBackupordner();
    else if (name == QLatin1String("chkOptProtokollEintraegeLoeschen_Click")) chkOptProtokollEintraegeLoeschen_Click();
    else
        return false;
    return true;
}

// ---- copy mode and templates ----

void EditorCascades::Init_Kopiermodus(int mode)
{
    // Step 1: every option that depends on the mode back to its start.
    check(kr(2), false);
    // Step 1 unticks through the normal path, so the click handlers of these boxes run too and may
    // open or lock others. That is why the defaults of the mode are set afterwards.
    enable(kr(2), false);
    // The box starts ticked and locked; the modes update, user-defined and synchronise unlock it
    // again in step 2.
    check(kr(0), true);
    enable(kr(0), false);
    for (int i : {9, 3, 4, 5, 10, 11}) {
        check(kr(i), false);
        enable(kr(i), false);
    }
    for (const char* c : {"chkChangeAttributesSourceFile", "chkChangeAttributesDestFile", "chkSicherungCompressFiles",
                          "chkSicherungGenerations", "chkSicherungCreateBackupfolder"})
        check(QString::fromUtf8(c), false);
    for (int i : {6, 14}) {
        check(kr(i), false);
        enable(kr(i), false);
    }
    for (const char* c : {"chkSicherungNurBeiArchivattribut", "chkSicherungDifferenziell"}) {
        check(QString::fromUtf8(c), false);
        enable(QString::fromUtf8(c), false);
    }
    enable({lb(94), QStringLiteral("txtSicherungPfadVollsicherung"), QStringLiteral("cmdSicherungPfadVollsicherung"),
            QStringLiteral("cmdSicherungPfadVollsicherungOpen"), QStringLiteral("chkSicherungDifferenziellHardlink")},
           false);
    check(QStringLiteral("chkSicherungDifferenziellHardlink"), false);
    enable({ix("txtLogin", 1), ix("txtPW", 1), ix("cmdShowPassword", 3), lb(90), lb(125)}, false);
    enable(fr(76), false);
    check(QStringLiteral("chkSicherungSplitZipFiles"), false);
    enable(fr(77), false);
    check(QStringLiteral("chkSicherungEncryptZipFile"), false);
    enable(fr(78), false);
    check(QStringLiteral("chkSicherungZipTempFolder"), false);
    for (int i : {7, 8, 12, 13})
        check(kr(i), false);
    for (int i : {7, 8, 12})
        enable(kr(i), false);
    // Back to entry 0 before the dialog boxes below are cleared; a change of the entry runs
    // cboFileConflictAction_Click, which can unlock chkFileConflictDialog, so locking that box has
    // to come later.
    put(QStringLiteral("cboFileConflictAction"), 0);
    check(QStringLiteral("chkOptKopieImmerUeberschreiben"), false);
    enable(QStringLiteral("chkOptKopieImmerUeberschreiben"), false);
    for (const char* c : {"chkOptDateiGegenueberLoeschen", "chkOptOrdnerGegenueberLoeschen"}) {
        check(QString::fromUtf8(c), false);
        enable(QString::fromUtf8(c), false);
    }
    enable(QStringLiteral("chkFileConflictDialog"), false);
    check(QStringLiteral("chkFileConflictDialog"), false);
    enable({QStringLiteral("cmdReferenzlisteZuruecksetzen"), ix("chkOptDateidkonflikt_InhaltPruefen", 0),
            ix("chkOptDateidkonflikt_InhaltPruefen", 1)},
           false);
    check(QStringLiteral("chkOptMasterAktiv"), false);
    enable(QStringLiteral("chkOptMasterAktiv"), false);
    enable({QStringLiteral("cboSyncMaster"), QStringLiteral("cboSyncMasterDateiOrdner"), lb(70), lb(71),
            QStringLiteral("cboStrukturkonfliktDateien"), QStringLiteral("cboStrukturkonfliktOrdner")},
           false);
    enable(os(0), true);
    check(os(0), false);

    // Step 2: the mode's defaults.
    put(ix("txtVorlageBeschreibung", 1), ModeDescriptions.value(mode));
    const QString main = QStringLiteral("cboCopyRuleMain");
    const QString addOn = QStringLiteral("cboCopyRuleAddOn");
    // An unknown mode, such as -1 for no selection, gets none of these defaults; its description
    // comes out empty as well, because value() returns an empty text for a position outside the
    // list.
    switch (mode) {
    case CopyModeOneToOne:
        // Ticking kr(9) runs DatenImZielLoeschen_Click, which in this mode locks kr(10) and the
        // list belonging to it. Ticking kr(10) next opens that list again, and kr(10) itself is
        // unlocked at the end of the case.
        check(kr(9), true);
        check(kr(10), true);
        put(main, 3);
        // Has to follow the main rule: kr(17) is cleared by Set_Kopierregeln as long as the rule
        // is neither 2 nor 3. With the 3 put above the tick stays, though the user cannot change
        // it in this mode.
        check(kr(17), true);
        put(addOn, 2);
        enable(kr(6), true);
        // kr(14) hangs on kr(6), which step 1 has unticked, so the parent is offered and the child
        // waits until the parent is ticked.
        enable(kr(14), false);
        enable(kr(10), true);
        break;
    case CopyModeUpdate:
        put(main, 2);
        check(kr(17), true);
        put(addOn, 2);
        enable(kr(6), true);
        enable(kr(14), false);
        enable(kr(0), true);
        break;
    case CopyModeUserDefined:
        check(kr(10), false);
        put(main, 0);
        check(kr(17), false);
        // These are open for the user's own choice, while 14, 4 and 5 stay locked because their
        // parents kr(6) and kr(3) are still unticked.
        for (int i : {6, 2, 0, 9, 3})
            enable(kr(i), true);
        for (int i : {14, 4, 5})
            enable(kr(i), false);
        enable(kr(10), true);
        enable(kr(11), true);
        break;
    case CopyModeSynchronise:
        put(main, 2);
        enable(kr(0), true);
        enable(QStringLiteral("chkOptMasterAktiv"), true);
        check(kr(17), false);
        break;
    case CopyModeFillUp:
        put(main, 0);
        check(kr(17), false);
        break;
    case CopyModeBackup:
        put(main, 3);
        check(kr(17), true);
        put(addOn, 2);
        // Nothing is deleted by default in this mode, but unlike in the other fixed modes the box
        // may be ticked by the user.
        check(kr(9), false);
        enable(kr(9), true);
        enable(kr(6), true);
        enable(kr(14), false);
        enable(kr(3), true);
        enable(kr(4), false);
        enable(kr(5), false);
        enable(QStringLiteral("chkSicherungNurBeiArchivattribut"), true);
        enable(kr(10), true);
        enable(QStringLiteral("chkSicherungDifferenziell"), true);
        break;
    default: break;
    }

    // Step 3: common to all modes.
    enable(fr(74), mode == CopyModeBackup);
    enable(fr(48), mode == CopyModeBackup);
    // In these two modes the main rule is the user's to choose and starts at 3; in the others it
    // keeps what step 2 put and is locked.
    if (mode == CopyModeUserDefined || mode == CopyModeBackup) {
        put(main, 3);
        enable(main, true);
    } else {
        enable(main, false);
    }
    if (IsTwoWayCopyMode(mode)) {
        show(ix("imgCopyDir", 2), true);
        show(ix("imgCopyDir", 3), false);
        const QString targets = ix("lvwFolder", 1), sources = ix("lvwFolder", 0);
        // Applies when the target rows are not paired with source rows. With two or more ticked
        // targets every target is unticked, not just the surplus, so the user has to pick the one
        // that is meant.
        if (!on(os(0)) && Ordner_GetSelectCount(m_c.Rows(targets)) > 1) {
            EditorRows rows = m_c.Rows(targets);
            for (EditorRow& r : rows)
                r.Checked = false;
            m_c.PutRows(targets, rows);
        }
        if (!on(os(0)) && Ordner_GetSelectCount(m_c.Rows(sources)) > 1) {
            // Must come before the tick below, since the message is skipped once os(1) is on. The
            // box is then locked because several sources are ticked in a two-way mode; with a
            // single source it can be switched freely.
            ShowMessageQuelleZielErstellen();
            check(os(1), true);
            enable(os(1), false);
        } else {
            enable(os(1), true);
        }
    } else {
        show(ix("imgCopyDir", 2), false);
        show(ix("imgCopyDir", 3), true);
        enable(os(1), true);
    }
    enable(kr(7), true);
    const bool sync = mode == CopyModeSynchronise;
    enable(QStringLiteral("chkFileConflict"), sync);
    // Both conflict pages start unticked in every mode and can be switched on in the synchronise
    // mode alone. Clearing the boxes also resets what hangs on them through their handlers.
    check(QStringLiteral("chkFileConflict"), false);
    enable(QStringLiteral("chkOptStrukturkonflikt"), sync);
    check(QStringLiteral("chkOptStrukturkonflikt"), false);
    if (!sync)
        put(QStringLiteral("cboFileConflictAction"), 0);
    enable(QStringLiteral("cboFileConflictAction"), false);
    // Runs at the end because the steps above may have changed os(1) or the backup folder box, on
    // which the nesting order depends.
    SetOptionSicherungsordnerErstellen();
    Create_Folder_Preview();
}

void EditorCascades::cboCopyMode_Click()
{
    // The defaults of the mode are in place before the menu is rebuilt and the profile is marked,
    // so both callbacks find the finished state.
    Init_Kopiermodus(index(QStringLiteral("cboCopyMode")));
    if (InitMenu)
        InitMenu(true);
    changed();
}

void EditorCascades::cboStandard_Click(int i)
{
    // Choosing a template just shows its description and offers the apply button. The profile is
    // not marked, because nothing is taken over before that button is used. Entry 0 and no
    // selection both leave the description empty and locked.
    if (i == 0) {
        const int t = index(ix("cboStandard", 0));
        const bool chosen = t > 0;
        put(ix("txtVorlageBeschreibung", 0), chosen ? TemplateDescriptions.value(t) : QString());
        enable(ix("txtVorlageBeschreibung", 0), chosen);
        enable(QStringLiteral("cmdVorlageUebernehmen"), chosen);
        return;
    }
    if (i != 6) {
        changed();
        return;
    }
    // The copy method.
    const int m = index(ix("cboStandard", 6));
    // Can go first, as it reads the method straight from the control; method 3 alone is enough to
    // open the transfer fields.
    EnableDisable_DatentranferParameter();
    if (m == 3) {
        enable(os(16), false);
        check(os(16), false);
    } else {
        enable(os(16), true);
    }
    enable({lb(79), ix("stbAlle", 14), lb(75)}, m == 3);
    // The choice between the two optCopyDcommand variants belongs to method 4 and falls back to
    // the first one for every other method.
    if (m != 4)
        put(QStringLiteral("optCopyDcommand"), 0);
    enable({QStringLiteral("txtKopierroutineD"), QStringLiteral("txtKopierroutineDparam"), lb(128), os(21),
            ix("optCopyDcommand", 0), ix("optCopyDcommand", 1)},
           m == 4);
    // Worked through: method 2 ticks os(19) and opens os(20); method 3 ticks os(19) but clears and
    // locks os(16) and os(20); method 4 clears and locks os(19) and os(20) and opens the fields
    // for a command. A box that is locked is also cleared, so that no setting stays on out of the
    // user's reach.
    if (m == 2 || m == 3) {
        enable(os(19), true);
        check(os(19), true);
    } else {
        check(os(19), false);
        enable(os(19), false);
    }
    if (m == 2) {
        enable(os(20), true);
    } else {
        enable(os(20), false);
        check(os(20), false);
    }
    changed();
}

void EditorCascades::cmdVorlageUebernehmen_Click()
{
    const int t = index(ix("cboStandard", 0));
    // Covers entry 0, which stands for no template, as well as -1 for no selection.
    if (t <= 0)
        return;
    Kopiervorlage_Einstellen(t, m_c);
    changed();
}

void EditorCascades::Ordner1zu1Modus_Click()
{
    // A loaded profile keeps the ticks stored with its rows; the pairing is forced just when the
    // user switches the mode on. With 4 sources and 2 targets, rows 0 and 1 of both lists end up
    // ticked and sources 2 and 3 unticked.
    if (!Loading && on(os(0))) {
        EditorRows src = m_c.Rows(ix("lvwFolder", 0));
        EditorRows dst = m_c.Rows(ix("lvwFolder", 1));
        for (EditorRow& r : src)
            r.Checked = true;
        for (EditorRow& r : dst)
            r.Checked = true;
        // Rows of the longer list beyond the shorter one's count stay unchecked.
        for (qsizetype k = src.size(); k < dst.size(); ++k)
            dst[k].Checked = false;
        for (qsizetype k = dst.size(); k < src.size(); ++k)
            src[k].Checked = false;
        m_c.PutRows(ix("lvwFolder", 0), src);
        m_c.PutRows(ix("lvwFolder", 1), dst);
    }
    // Paired rows leave the choice of own subfolders open. Without pairing it depends on the copy
    // mode: entry 3 locks the box, the others open it.
    if (!Loading) {
        if (on(os(0)))
            enable(os(1), true);
        else
            enable(os(1), index(QStringLiteral("cboCopyMode")) != 3);
    }
    changed();
}

void EditorCascades::QuellordnerErstellen_Click()
{
    const char* type = "optQuelleInZielErstellen";
    const QString group = QString::fromLatin1(type);
    if (on(os(1))) {
        // Each switching on starts again from the last folder name.
        put(group, 0);
        enable({ix(type, 0), ix(type, 1), os(2)}, true);
    } else {
        // With -1 neither of the two variants is selected while the box is off. os(2) hangs on the
        // same box and is cleared before it is locked.
        put(group, -1);
        enable({ix(type, 0), ix(type, 1)}, false);
        check(os(2), false);
        enable(os(2), false);
        // Several backups would land in one folder: the sources go off.
        const QString sources = ix("lvwFolder", 0);
        // Holds for copy mode entry 5 with unpaired rows and more than one ticked source. Every
        // source is unticked, the user is told, and the folder page is brought up so that the
        // choice can be made again. A load skips this, so stored ticks stay as they are.
        if (index(QStringLiteral("cboCopyMode")) == 5 && !on(os(0)) && !Loading
            && Ordner_GetSelectCount(m_c.Rows(sources)) > 1) {
            EditorRows rows = m_c.Rows(sources);
            for (EditorRow& r : rows)
                r.Checked = false;
            m_c.PutRows(sources, rows);
            EditorMessage m;
            m.Text = TL(2319, QStringLiteral("HINWEIS: Aus Gründen der Datensicherheit wurden alle Quellordner "
                                             "deaktiviert. Bitte überprüfen Sie die Quellordnerliste."));
            tell(m);
            if (ShowFolderPage)
                ShowFolderPage();
        }
    }
    // os(1) is one of the three conditions for the nesting order, so it is worked out again in
    // both cases.
    SetOptionSicherungsordnerErstellen();
}

void EditorCascades::ShowMessageQuelleZielErstellen()
{
    // The text says that os(1) was switched on automatically, so there is nothing to tell when it
    // was on before, nor during a load.
    if (Loading || on(os(1)))
        return;
    EditorMessage m;
    m.Text = TL(2318, QStringLiteral("Aus Gründen der Datensicherheit wurde die Ordneroption 'Quellordner im Zielordner "
                                     "erstellen' automatisch aktiviert.")) +
             QStringLiteral("\r\n") +
             TL(6628, QStringLiteral("Dadurch erhält jeder Quellordner einen eigenen Unterordner im Zielverzeichnis, um "
                                     "Überschreibungen oder Datenkonflikte zu vermeiden."));
    m.Title = TL(3006, QStringLiteral("WICHTIGER HINWEIS"));
    m.Kind = EditorMessage::Information;
    tell(m);
}

void EditorCascades::Create_Folder_Preview()
{
    // The preview belongs to the window; without a callback the rules here work the same and there
    // is just no picture of them.
    if (FolderPreviewRebuilt)
        FolderPreviewRebuilt();
}

void EditorCascades::Show_Folder_Preview(bool showIt)
{
    if (FolderPreviewShown)
        FolderPreviewShown(showIt);
}

// ---- copy rules ----

void EditorCascades::chkOptKopierregeln_Click(int i)
{
    const bool b = on(kr(i));
    switch (i) {
    case 2:
        enable({fr(82), lb(66), ix("cboSicherungKomprimierung", 1), lb(61), ix("cboSicherungKomprimierungsverfahren", 1),
                lb(55), ix("cboSicherungKomprimierungVerschluesselungsmethode", 1), lb(56), ix("txtSicherungZipPW", 1)},
               b);
        // Needs the tick and also the permission to show passwords in clear, so with
        // NoClearPasswords the button stays locked however the box is set.
        enable(ix("cmdShowPassword", 2), b && !NoClearPasswords);
        changed();
        break;
    case 3:
        // This call sets Loading while it works, so the change marker has to be called after it;
        // before that it would stay silent only for the nested changes.
        Controls_Überprüfen();
        changed();
        break;
    case 6:
        if (b) {
            enable(kr(14), true);
        } else {
            // A child is locked and cleared along with its parent. A tick left on a locked box
            // would still count as set, with no way for the user to take it away.
            enable(kr(14), false);
            check(kr(14), false);
        }
        changed();
        break;
    case 7:
        // Unticking clears the four dependent boxes, ticking merely opens them and leaves the
        // choice to the user.
        for (int k : {8, 12, 13, 15}) {
            enable(kr(k), b);
            if (!b)
                check(kr(k), false);
        }
        changed();
        break;
    case 9: DatenImZielLoeschen_Click(); break;
    case 10:
        enable({ix("cboStandard", 2), lb(36)}, b);
        changed();
        break;
    case 11:
        changed();
        // kr(11) excludes these four. They are unticked first, because their handlers lock and
        // open boxes on their own: clearing kr(9) locks kr(10), for example. The second loop then
        // has the last word on the state. When kr(11) goes off the four are opened, but their
        // former ticks do not come back.
        for (int k : {2, 3, 9, 10})
            if (b)
                check(kr(k), false);
        for (int k : {2, 3, 9, 10})
            enable(kr(k), !b);
        break;
    case 17:
        // Same order as for the rule lists in Changed. The first call may clear this very box
        // again when the main rule does not allow it, and the two others must see the outcome.
        Set_Kopierregeln();
        EnableDisable_Methode_Inhaltsvergleich();
        EnableDisable_DatentranferParameter();
        changed();
        break;
    case 18:
        enable({ix("dtpAlle", 0), lb(52)}, b);
        changed();
        break;
    case 19:
        enable({ix("dtpAlle", 1), lb(2)}, b);
        changed();
        break;
    default: changed(); break;
    }
}

void EditorCascades::EnablePermissionOptions()
{
    // Sets the enabled state and touches no tick, so the values a load has just stored stay in
    // place. The click handler of kr(7) would not do here when the box kept its value, as it is
    // not run then.
    const bool b = on(kr(7));
    for (int k : {8, 12, 13})
        enable(kr(k), b);
}

void EditorCascades::Set_Kopierregeln()
{
    const int mode = index(QStringLiteral("cboCopyMode"));
    const int r = index(QStringLiteral("cboCopyRuleMain"));
    // Entries 2 and 3 of the main rule are the ones that can be combined with an add-on rule and
    // with the date limits behind kr(18) and kr(19).
    const bool dateRule = r == 2 || r == 3;
    // The user may change the add-on rule in two modes. In the others it is locked, but the tick
    // of kr(17) survives as long as the main rule is 2 or 3, because the mode itself sets it:
    // one-to-one has rule 3 with a locked, ticked kr(17).
    if ((mode == CopyModeUserDefined || mode == CopyModeBackup) && dateRule) {
        enable(QStringLiteral("cboCopyRuleAddOn"), true);
        enable(kr(17), true);
    } else {
        enable(QStringLiteral("cboCopyRuleAddOn"), false);
        enable(kr(17), false);
        if (!dateRule)
            check(kr(17), false);
    }
    if (dateRule) {
        enable(kr(18), true);
        enable(kr(19), true);
    } else {
        // Cleared before they are locked; clearing runs their handlers, which lock the date fields
        // as well.
        check(kr(18), false);
        check(kr(19), false);
        enable(kr(18), false);
        enable(kr(19), false);
    }
}

void EditorCascades::DatenImZielLoeschen_Click()
{
    const int mode = index(QStringLiteral("cboCopyMode"));
    if (on(kr(9))) {
        // In the two free modes kr(10) and the first list are offered. In the others they are
        // locked together with the second list, but kr(10) keeps its tick, because the mode may
        // have set it.
        if (mode == CopyModeBackup || mode == CopyModeUserDefined) {
            enable({kr(10), ix("cboStandard", 1), lb(32)}, true);
        } else {
            enable({kr(10), ix("cboStandard", 1), lb(32), ix("cboStandard", 2)}, false);
        }
        const QString sources = ix("lvwFolder", 0);
        // Several sources that are neither paired with a target nor given their own subfolder
        // cannot go together with kr(9). As in Init_Kopiermodus the whole list is unticked and not
        // just the surplus.
        if (!on(os(1)) && !on(os(0)) && Ordner_GetSelectCount(m_c.Rows(sources)) > 1) {
            EditorRows rows = m_c.Rows(sources);
            for (EditorRow& r : rows)
                r.Checked = false;
            m_c.PutRows(sources, rows);
        }
    } else {
        // With kr(9) off its dependent box goes as well. Clearing kr(10) runs its own handler,
        // which locks the second list.
        enable(kr(10), false);
        check(kr(10), false);
        enable({ix("cboStandard", 1), lb(32), ix("cboStandard", 2)}, false);
    }
    changed();
}

void EditorCascades::Controls_Überprüfen()
{
    // Leaving here also keeps the method from starting itself: it sets Loading below, so a handler
    // that calls it again comes straight back.
    if (Loading)
        return;
    // Its own changes mark nothing and cannot start it again; the flag is
    // restored on every way out.
    struct Guard {
        // A reference, so the destructor writes to the editor's own flag. Writing false restores
        // the old state because the method has already returned when Loading was set.
        bool& flag;
        ~Guard() { flag = false; }
    } guard{Loading};
    Loading = true;
    // kr(3) cannot be combined with os(10), kr(7) or the two attribute frames, so these are locked
    // and cleared. Clearing kr(7) takes its dependent boxes along through its handler. The way
    // back opens them but restores no tick.
    if (on(kr(3))) {
        enable({kr(4), kr(5)}, true);
        enable(os(10), false);
        check(os(10), false);
        enable(kr(7), false);
        check(kr(7), false);
        enable(fr(63), false);
        check(QStringLiteral("chkChangeAttributesSourceFile"), false);
        enable(fr(64), false);
        check(QStringLiteral("chkChangeAttributesDestFile"), false);
    } else {
        for (int k : {4, 5}) {
            enable(kr(k), false);
            check(kr(k), false);
        }
        enable({os(10), kr(7), fr(63), fr(64)}, true);
    }
    // Opens the two mail conditions again whenever log mails are switched on, whatever the state
    // of kr(3) is.
    if (on(QStringLiteral("chkSendLogByEmail")))
        enable({ix("chkOptEmailVersendenBei", 2), ix("chkOptEmailVersendenBei", 3)}, true);
    // Still runs with Loading set, so changes the window makes inside this callback leave the
    // profile unmarked.
    Show_Folder_Preview(true);
}

// ---- synchronisation pages ----

void EditorCascades::chkOptStrukturkonflikt_Click()
{
    if (on(QStringLiteral("chkOptStrukturkonflikt"))) {
        Init_Button_DeleteReferenceList();
        for (const char* c : {"chkOptDateiGegenueberLoeschen", "chkOptOrdnerGegenueberLoeschen"}) {
            // Both delete boxes start ticked, and their handlers open the two lists next to them.
            // Enabling comes first, so the boxes are reachable by the time they are set.
            enable(QString::fromUtf8(c), true);
            check(QString::fromUtf8(c), true);
        }
        // A loaded profile shows what it stores, also both boxes of a file
        // that has both; only the user's tick switches the other one off.
        if (!Loading)
            check(QStringLiteral("chkOptMasterAktiv"), false);
    } else {
        for (const char* c : {"chkOptDateiGegenueberLoeschen", "chkOptOrdnerGegenueberLoeschen"}) {
            enable(QString::fromUtf8(c), false);
            check(QString::fromUtf8(c), false);
        }
        // The reset button serves the file conflicts as well, so it is locked here just when that
        // box is off too. chkFileConflict_Click holds the same rule from the other side.
        if (!on(QStringLiteral("chkFileConflict")))
            enable(QStringLiteral("cmdReferenzlisteZuruecksetzen"), false);
    }
    // Run in both cases, since either box can start or end the clash that the labels show.
    ShowSyncClash();
    changed();
}

void EditorCascades::chkOptMasterAktiv_Click()
{
    const QStringList lists = {QStringLiteral("cboSyncMaster"), QStringLiteral("cboSyncMasterDateiOrdner")};
    if (on(QStringLiteral("chkOptMasterAktiv"))) {
        // Switching the master on starts both lists at their first entry, whatever was chosen
        // there before.
        for (const QString& l : lists) {
            enable(l, true);
            put(l, 0);
        }
        // The counterpart of the line in chkOptStrukturkonflikt_Click: the two options exclude
        // each other when the user ticks one. The nested call takes the unticked branch there,
        // which leaves the master box alone, so the two handlers cannot chase each other.
        if (!Loading)
            check(QStringLiteral("chkOptStrukturkonflikt"), false);
        enable({lb(70), lb(71)}, true);
    } else {
        enable(lists + QStringList{lb(70), lb(71)}, false);
    }
    ShowSyncClash();
    changed();
}

void EditorCascades::ShowSyncClash()
{
    // Both can be on after a load, which leaves the stored ticks alone. The same warning sits on
    // two pages, and both copies are switched together.
    const bool both = on(QStringLiteral("chkOptStrukturkonflikt")) && on(QStringLiteral("chkOptMasterAktiv"));
    for (int page = 0; page < 2; ++page)
        show(ix("lblSyncClash", page), both);
}

void EditorCascades::Init_Button_DeleteReferenceList()
{
    const QString path = ReferenceListPath();
    // Offers the reset button just when there is a file to delete; a profile without a path has
    // none.
    enable(QStringLiteral("cmdReferenzlisteZuruecksetzen"), !path.isEmpty() && xExistFile_W(path));
}

void EditorCascades::cmdReferenzlisteZuruecksetzen_Click()
{
    EditorMessage q;
    q.Text = TL(2246, QStringLiteral("Möchten Sie die Referenzliste der letzten Synchronisation löschen?"));
    q.Kind = EditorMessage::Question;
    q.YesNo = true;
    // Both the answer No and a missing message callback end here, with the file left as it is.
    if (!tell(q))
        return;
    const QString path = ReferenceListPath();
    QString error;
    // A file that is already gone is no failure and needs no message. A result of 0 from the
    // delete counts as failed, and the path is then shown, with the reason below it when there is
    // one.
    if (!path.isEmpty() && xExistFile_W(path) && xDeleteFile_W(path, true, error) == 0) {
        // The user learns that the list is still there and why.
        EditorMessage m;
        m.Text = error.isEmpty() ? path : path + QStringLiteral("\r\n\r\n") + error;
        m.Kind = EditorMessage::Exclamation;
        tell(m);
    }
    // Asks the disk again instead of assuming success: after a failed delete the button stays
    // available for another try.
    Init_Button_DeleteReferenceList();
}

// ---- file conflict ----

void EditorCascades::cboFileConflictAction_Click()
{
    const int i = index(QStringLiteral("cboFileConflictAction"));
    changed();
    // One frame at most is visible: entry 0 shows frame 1, entry 3 frame 45, entry 4 frame 43 and
    // entry 5 frame 59. The remaining entries have no settings and show none.
    show(fr(1), i == 0);
    show(fr(45), i == 3);
    show(fr(43), i == 4);
    show(fr(59), i == 5);
    const QString dialog = QStringLiteral("chkFileConflictDialog");
    const QString close = QStringLiteral("chkFileConflictDialogCloseAutomatic");
    const QString cancel = QStringLiteral("chkFileConflictDialogCloseAutomaticCancel");
    // The dialog belongs to entry 0. For the others it is cleared before the states below are
    // worked out, so they are computed from the final ticks.
    if (i > 0) {
        check(dialog, false);
        check(close, false);
    }
    enable(dialog, i == 0);
    // Three levels depend on each other: d for the dialog, s for its automatic close, and the
    // count for the cancel box below that. With dialog and close ticked but cancel unticked, the
    // seconds and the cancel box are open while the count stays locked. Enabled is read here, so
    // the call just above has to come first.
    const bool d = m_c.Enabled(dialog) && on(dialog);
    enable({lb(106), close}, d);
    const bool s = d && on(close);
    enable({QStringLiteral("stbFileConflictDialogCloseAutomaticSeconds"), lb(53), cancel}, s);
    enable({QStringLiteral("stbFileConflictDialogCancelTimeoutCount"), lb(12)}, s && on(cancel));
    enable({lb(105), ix("chkFileConflictShowWith", 0), ix("chkFileConflictShowWith", 1), ix("chkFileConflictShowWith", 2),
            ix("chkFileConflictShowWith", 3)},
           d);
    // A ticked dialog opens the name formats of all three frames at once; without it just the
    // formats of the chosen entry are open.
    const bool box = on(dialog);
    enable({fr(43), lb(3), ix("txtKopieendung", 1), lb(6), lb(4), ix("txtKopieendung", 2), lb(8)}, box || i == 4);
    enable({fr(45), lb(46), ix("txtKopieendung", 0), lb(39)}, box || i == 3);
    enable({fr(59), lb(11), ix("txtKopieendung", 3), lb(9)}, box || i == 5);
    // Just the two entries 3 and 4 know this option. It is cleared for the others, so that it
    // cannot stay on from an earlier choice.
    if (i == 3 || i == 4) {
        enable(QStringLiteral("chkOptKopieImmerUeberschreiben"), true);
    } else {
        enable(QStringLiteral("chkOptKopieImmerUeberschreiben"), false);
        check(QStringLiteral("chkOptKopieImmerUeberschreiben"), false);
    }
    const QStringList& defaults = GlobalWords().FileNameTemplateDefaults;
    const auto fill = [&](int k) {
        // An empty format gets the default with the same number, and a format the user has entered
        // is kept. Entry 3 needs format 0, entry 4 the two formats 1 and 2, entry 5 format 3. The
        // new text also brings the sample label up to date through txtKopieendung_Change.
        if (text(ix("txtKopieendung", k)).isEmpty())
            put(ix("txtKopieendung", k), defaults.value(k));
    };
    if (i == 3)
        fill(0);
    else if (i == 4) {
        fill(1);
        fill(2);
    } else if (i == 5)
        fill(3);
}

void EditorCascades::chkFileConflict_Click()
{
    const QString action = QStringLiteral("cboFileConflictAction");
    const QString dialog = QStringLiteral("chkFileConflictDialog");
    const QStringList checks = {ix("chkOptDateidkonflikt_InhaltPruefen", 0), ix("chkOptDateidkonflikt_InhaltPruefen", 1)};
    if (on(QStringLiteral("chkFileConflict"))) {
        Init_Button_DeleteReferenceList();
        enable(action, true);
        // If the list stood at 0 already, this put runs no handler, so the dialog box is cleared
        // and opened by hand afterwards.
        put(action, 0);
        check(dialog, false);
        enable(dialog, true);
        const int i = index(action);
        const bool box = on(dialog);
        if (box || i == 3)
            enable(fr(45), true);
        if (box || i == 4)
            enable(fr(43), true);
        if (box || i == 5)
            enable(fr(59), true);
        enable(checks, true);
    } else {
        // The structure conflicts use the same reset button, so it stays open while that box is
        // ticked.
        if (!on(QStringLiteral("chkOptStrukturkonflikt")))
            enable(QStringLiteral("cmdReferenzlisteZuruecksetzen"), false);
        // Switching off resets the whole page: entry 0, no dialog, both content checks unticked.
        // Switching on again therefore starts from the same state as a new profile page.
        enable(action, false);
        put(action, 0);
        enable({fr(43), fr(45), fr(59)}, false);
        enable(dialog, false);
        check(dialog, false);
        enable(checks, false);
        for (const QString& c : checks)
            check(c, false);
    }
    // Stands after both branches, because each leaves the dialog box unticked. The dialog's
    // options stay locked until the user ticks it and chkFileConflictDialog_Click opens them.
    enable({lb(105), ix("chkFileConflictShowWith", 0), ix("chkFileConflictShowWith", 1), ix("chkFileConflictShowWith", 2),
            ix("chkFileConflictShowWith", 3), lb(106), QStringLiteral("chkFileConflictDialogCloseAutomatic"),
            QStringLiteral("stbFileConflictDialogCloseAutomaticSeconds"), lb(53),
            QStringLiteral("chkFileConflictDialogCloseAutomaticCancel"),
            QStringLiteral("stbFileConflictDialogCancelTimeoutCount"), lb(12)},
           false);
    changed();
}

void EditorCascades::chkFileConflictDialog_Click()
{
    const bool b = on(QStringLiteral("chkFileConflictDialog"));
    const bool close = on(QStringLiteral("chkFileConflictDialogCloseAutomatic"));
    // Follows the same three levels as cboFileConflictAction_Click, but touches no tick, so the
    // choices inside the dialog settings are still there when the box is ticked again.
    enable({lb(105), ix("chkFileConflictShowWith", 0), ix("chkFileConflictShowWith", 1), ix("chkFileConflictShowWith", 2),
            ix("chkFileConflictShowWith", 3), lb(106), QStringLiteral("chkFileConflictDialogCloseAutomatic")},
           b);
    enable({QStringLiteral("stbFileConflictDialogCloseAutomaticSeconds"), lb(53)}, b && close);
    enable(QStringLiteral("chkFileConflictDialogCloseAutomaticCancel"), b && close);
    enable({QStringLiteral("stbFileConflictDialogCancelTimeoutCount"), lb(12)},
           b && close && on(QStringLiteral("chkFileConflictDialogCloseAutomaticCancel")));
    changed();
}

void EditorCascades::chkFileConflictDialogCloseAutomatic_Click()
{
    const bool b = on(QStringLiteral("chkFileConflictDialogCloseAutomatic"));
    enable({QStringLiteral("stbFileConflictDialogCloseAutomaticSeconds"), lb(53),
            QStringLiteral("chkFileConflictDialogCloseAutomaticCancel")},
           b);
    const QString cancel = QStringLiteral("chkFileConflictDialogCloseAutomaticCancel");
    // Reads the state that the call above has just set: with the automatic close off, the cancel
    // box is cleared as well and not merely locked.
    if (!m_c.Enabled(QStringLiteral("stbFileConflictDialogCloseAutomaticSeconds")))
        check(cancel, false);
    // The count follows the stop-showing box also when that one kept its value.
    enable({lb(12), QStringLiteral("stbFileConflictDialogCancelTimeoutCount")}, m_c.Enabled(cancel) && on(cancel));
    changed();
}

void EditorCascades::chkFileConflictDialogCloseAutomaticCancel_Click()
{
    const QString box = QStringLiteral("chkFileConflictDialogCloseAutomaticCancel");
    // Ticked alone is not enough, since a box that is locked has no effect on the page; the count
    // then stays locked too.
    enable({lb(12), QStringLiteral("stbFileConflictDialogCancelTimeoutCount")}, m_c.Enabled(box) && on(box));
    changed();
}

void EditorCascades::txtKopieendung_Change(int k)
{
    // The sample labels by format number: format 0 writes to label 39, 1 to label 6, 2 to label 8
    // and 3 to label 9. An index outside this range, including -1 for a missing one, is turned
    // away before the table is read.
    static const int labels[4] = {39, 6, 8, 9};
    if (k < 0 || k > 3)
        return;
    QString t = text(ix("txtKopieendung", k));
    // The sample name is data.txt, so a format "%1_old.%2" is shown as " = data_old.txt". The two
    // placeholders are filled before the system variables are replaced.
    t.replace(QStringLiteral("%1"), QStringLiteral("data")).replace(QStringLiteral("%2"), QStringLiteral("txt"));
    put(lb(labels[k]), QStringLiteral(" = ") + ReplaceSystemvariablen(t, true));
    changed();
}

bool EditorCascades::txtKopieendung_Validate(int k)
{
    const QString t = text(ix("txtKopieendung", k));
    for (QChar c : kBadFileNameChars) {
        // The first forbidden character ends the check, so there is one message however many there
        // are, and it names the whole set. The text is left as typed for the user to correct.
        if (t.contains(c)) {
            EditorMessage m;
            m.Text = TL(3505, QStringLiteral("Der Formatausdruck für den Dateinamen darf keines der folgenden Zeichen "
                                             "enthalten: %1"),
                        kBadFileNameChars);
            tell(m);
            return false;
        }
    }
    return true;
}

// ---- copy options ----

void EditorCascades::chkOptStandard_Click(int i)
{
    switch (i) {
    // Returns at once because this handler marks the change by itself.
    case 0: Ordner1zu1Modus_Click(); return;
    case 1: QuellordnerErstellen_Click(); break;
    case 5:
        // os(6) and os(34) hang on os(5). Ticking it opens them without ticking them; unticking
        // clears both, so neither stays set without its parent.
        if (on(os(5))) {
            enable({os(6), os(34)}, true);
        } else {
            check(os(6), false);
            enable(os(6), false);
            check(os(34), false);
            enable(os(34), false);
        }
        break;
    case 10: Binaervergleich_Click(); break;
    case 17: DateigroesseUeberwachen_Click(); break;
    default: break;
    }
    changed();
}

void EditorCascades::Binaervergleich_Click()
{
    // os(10) is also cleared by Controls_Überprüfen, and that way the fields below it are locked
    // too.
    enable({os(11), ix("stbAlle", 3), lb(10)}, on(os(10)));
    EnableDisable_Methode_Inhaltsvergleich();
    EnableDisable_DatentranferParameter();
    changed();
}

void EditorCascades::DateigroesseUeberwachen_Click()
{
    enable({lb(19), lb(20), ix("stbAlle", 2)}, on(os(17)));
    changed();
}

void EditorCascades::EnableDisable_Methode_Inhaltsvergleich()
{
    const int addOn = index(QStringLiteral("cboCopyRuleAddOn"));
    // Three ways lead to a comparison of contents: an active add-on rule 0 or 1, main rule 5, or a
    // ticked os(10). Main rule 3 with add-on rule 2 and os(10) off matches none of them, so the
    // list of methods is locked.
    const bool content = (on(kr(17)) && (addOn == 0 || addOn == 1)) || index(QStringLiteral("cboCopyRuleMain")) == 5 ||
                         on(os(10));
    enable({lb(114), QStringLiteral("cboVergleichsmethode")}, content);
}

void EditorCascades::EnableDisable_DatentranferParameter()
{
    const bool f = (index(QStringLiteral("cboCopyRuleAddOn")) < 2 && on(kr(17))) ||
                   index(QStringLiteral("cboCopyRuleMain")) == 5 || m_c.Enabled(QStringLiteral("cboVergleichsmethode")) ||
                   index(ix("cboStandard", 6)) == 3;
    enable({fr(40), lb(87), lb(60), ix("stbAlle", 4), lb(57), lb(59), lb(58), ix("stbAlle", 5)}, f);
}

void EditorCascades::attributeClick(const QString& control)
{
    // Clearing the partner reports a change of the partner, which comes back here. Without the
    // flag that nested call would clear the box the user has just ticked.
    if (m_attributeGuard)
        return;
    const auto [name, i] = split(control);
    if (i != 0 && i != 1)
        return;
    // Setting one column of a pair clears the other.
    m_attributeGuard = true;
    // 1 - i is the other column: a click on column 0 clears column 1 and the reverse. Both may be
    // off, but a click never leaves both on.
    check(QStringLiteral("%1(%2)").arg(name).arg(1 - i), false);
    m_attributeGuard = false;
    changed();
}

void EditorCascades::chkChangeAttributes_Click(bool source)
{
    const QString side = source ? QStringLiteral("Quelle") : QStringLiteral("Ziel");
    const bool b = on(source ? QStringLiteral("chkChangeAttributesSourceFile") : QStringLiteral("chkChangeAttributesDestFile"));
    QStringList controls;
    // Builds names such as "chk_DateiattributeQuelleReadOnly(0)", two columns for three attributes
    // and so six boxes per side. The labels follow as a run of five: 41 to 45 for the source, 24
    // to 28 for the target.
    for (const char* a : {"ReadOnly", "Hidden", "Archiv"})
        for (int k : {0, 1})
            controls << QStringLiteral("chk_Dateiattribute%1%2(%3)").arg(side, QString::fromUtf8(a)).arg(k);
    const int first = source ? 41 : 24;
    for (int k = first; k <= first + 4; ++k)
        controls << lb(k);
    // Locks without clearing, so the attribute choices are back when the box is ticked again.
    enable(controls, b);
    changed();
}

void EditorCascades::chkQuelleZielUeberpruefen_Click()
{
    const QStringList controls = {lb(33),
                                  QStringLiteral("txtVersuche"),
                                  lb(34),
                                  lb(17),
                                  QStringLiteral("txtZeitabstand"),
                                  ix("chkOptQuelleZielUeberpruefen", 0),
                                  ix("chkOptQuelleZielUeberpruefen", 1),
                                  ix("chkOptQuelleZielUeberpruefen", 2),
                                  ix("chkOptQuelleZielUeberpruefen", 3)};
    if (on(QStringLiteral("chkQuelleZielUeberpruefen"))) {
        enable(controls, true);
        // The check needs at least one of the members 0 and 1. If both are off when it is switched
        // on, both are ticked; an existing choice is kept.
        if (!on(ix("chkOptQuelleZielUeberpruefen", 0)) && !on(ix("chkOptQuelleZielUeberpruefen", 1))) {
            check(ix("chkOptQuelleZielUeberpruefen", 0), true);
            check(ix("chkOptQuelleZielUeberpruefen", 1), true);
        }
    } else {
        enable(controls, false);
    }
    changed();
}

void EditorCascades::chkOptQuelleZielUeberpruefen_Click()
{
    changed();
    // The other half of that rule: taking away the last of the two switches the whole check off.
    // Members 2 and 3 do not count here.
    if (!on(ix("chkOptQuelleZielUeberpruefen", 0)) && !on(ix("chkOptQuelleZielUeberpruefen", 1)))
        check(QStringLiteral("chkQuelleZielUeberpruefen"), false);
}

// ---- chain, log and e-mail ----

void EditorCascades::chkProfilverkettungAktiviert_Click()
{
    const bool b = on(QStringLiteral("chkProfilverkettungAktiviert"));
    enable({QStringLiteral("cboProfilChain"), lb(29), ix("chkVerkettungStartenBei", 0), ix("chkVerkettungStartenBei", 1),
            ix("chkVerkettungStartenBei", 2), ix("chkVerkettungStartenBei", 3), lb(40),
            QStringLiteral("chkProfilverkettungNichtStarten")},
           b);
    changed();
}

void EditorCascades::ChkLogFileActions_Click()
{
    const bool b = on(QStringLiteral("ChkLogFileActions"));
    // Locks the six boxes without clearing them, so the choice of actions outlasts a time with the
    // log switched off.
    for (int k = 0; k <= 5; ++k)
        enable(ix("chkOptAktionLoggen", k), b);
    changed();
}

void EditorCascades::chkOptProtokollEintraegeLoeschen_Click()
{
    changed();
    // Also reached by name from rule and Run, which brings the field into line with the box even
    // if the box kept its value.
    enable({QStringLiteral("txtTageProtokollLoeschen"), lb(38)}, on(QStringLiteral("chkOptProtokollEintraegeLoeschen")));
}

void EditorCascades::chkSendLogByEmail_Click()
{
    changed();
    enable({QStringLiteral("txtMailEmpfaenger"), lb(96), lb(136), QStringLiteral("cboEmailRule"), lb(98),
            QStringLiteral("chkEmailAktionenVersenden"), ix("chkOptEmailVersendenBei", 0),
            ix("chkOptEmailVersendenBei", 1), ix("chkOptEmailVersendenBei", 4), ix("chkOptEmailVersendenBei", 2),
            ix("chkOptEmailVersendenBei", 3)},
           on(QStringLiteral("chkSendLogByEmail")));
}

// ---- data protection ----

void EditorCascades::cboDatensicherheit_Click()
{
    const int i = index(QStringLiteral("cboDatensicherheit"));
    const auto which = [](int k) { return ix("chkDatensicherheitWelcheSichern", k); };
    // The freedesktop trash has no settings dialog: its button is never offered.
    show(QStringLiteral("cmdPapierkorbEigenschaften"), false);
    // Entries 1 and 2 have a choice of what to protect, and both start with boxes 0 and 1 ticked.
    // Entry 1 does not offer box 2, so it is cleared and locked there. For the other entries all
    // four boxes are cleared.
    show(fr(23), i == 1 || i == 2);
    if (i == 1 || i == 2) {
        check(which(0), true);
        check(which(1), true);
        if (i == 1) {
            check(which(2), false);
            enable(which(2), false);
        } else {
            enable(which(2), true);
        }
    } else {
        for (int k = 0; k < 4; ++k)
            check(which(k), false);
    }
    for (int f : {13, 14, 15, 16, 39})
        show(fr(f), i == 2);
    // The backup folder options exist for entry 2 alone. They are cleared for the rest, so that
    // hidden frames hold no active setting.
    if (i != 2)
        for (const char* c : {"chkDataBackupCreateSubFolder", "chkDataBackupZipFiles", "chkDataBackupGenerations"})
            check(QString::fromUtf8(c), false);
    // Called directly as well, because boxes that were already clear run no handler of their own.
    SetBackupordnerOptionen();
    if (!Loading) {
        Controls_Überprüfen();
        changed();
    }
}

void EditorCascades::SetBackupordnerOptionen()
{
    const bool sub = on(QStringLiteral("chkDataBackupCreateSubFolder"));
    const bool zip = on(QStringLiteral("chkDataBackupZipFiles"));
    enable({QStringLiteral("cboBackupordnerUnterordner"), lb(142), lb(145)}, sub);
    enable({QStringLiteral("cboBackupordnerZipdatei"), lb(143), lb(146)}, zip);
    const QStringList gen = {ix("stbAlle", 0), ix("stbAlle", 1), lb(0), lb(14), ix("optBackupGenerationen", 0),
                             ix("optBackupGenerationen", 1)};
    // Generations can be told apart in two ways. Without a subfolder or a ZIP file just variant 0
    // is possible, so it is selected and variant 1 is locked with its number field. With at least
    // one of the two on, both variants stay open.
    if (on(QStringLiteral("chkDataBackupGenerations"))) {
        enable(gen, true);
        if (!sub && !zip) {
            put(QStringLiteral("optBackupGenerationen"), 0);
            enable({ix("optBackupGenerationen", 1), ix("stbAlle", 1), lb(14)}, false);
        }
    } else {
        enable(gen, false);
    }
}

void EditorCascades::chkDataBackupGenerations_Click()
{
    changed();
    SetBackupordnerOptionen();
    // The warning is for the user's own tick; opening a profile that has the option on shows
    // nothing.
    if (on(QStringLiteral("chkDataBackupGenerations")) && !Loading) {
        EditorMessage m;
        m.Text = TL(3235, QStringLiteral("Stellen Sie sicher, dass sich im Sicherungsordner ausschließlich Daten von "
                                         "Dorader befinden, da andere Daten sonst versehentlich gelöscht werden könnten."));
        m.Title = TL(3006, QStringLiteral("WICHTIGER HINWEIS"));
        tell(m);
    }
}

void EditorCascades::ShowBackupordner()
{
    // An empty ZIP name tells the path builder that no archive is wanted, even if the locked field
    // still holds a format.
    const QString zip = on(QStringLiteral("chkDataBackupZipFiles")) ? text(QStringLiteral("cboBackupordnerZipdatei")) : QString();
    put(lb(82), TL(5870, QStringLiteral("Ordnerpfad:")) + QLatin1Char(' ') +
                    BuildBackupordner(ProfileName, text(QStringLiteral("txtBackupOrdner")),
                                      on(QStringLiteral("chkDataBackupCreateSubFolder")),
                                      text(QStringLiteral("cboBackupordnerUnterordner")), zip));
}

void EditorCascades::ShowSubfoldername()
{
    // The name is made for the present moment, so the label is a sample and does not move on with
    // the clock.
    put(lb(145), TL(286, QStringLiteral("Ordnername:")) + QLatin1Char(' ') +
                     BuildSubFoldername(text(QStringLiteral("cboBackupordnerUnterordner")), ProfileName,
                                        QDateTime::currentDateTime()));
}

void EditorCascades::ShowZipFilename()
{
    put(lb(146), TL(287, QStringLiteral("Dateiname:")) + QLatin1Char(' ') +
                     BuildZipFilename(text(QStringLiteral("cboBackupordnerZipdatei")), ProfileName,
                                      QDateTime::currentDateTime()));
}

bool EditorCascades::IsBackupordnerOK(const QString& path)
{
    // No folder entered is accepted, as there is nothing that could overlap.
    if (path.trimmed().isEmpty())
        return true;
    // The sources are checked first and the targets just when no source clashes, so one overlap is
    // reported at a time. The targets also take os(1) into account, since own subfolders change
    // where the data ends up.
    QString found = CheckForDoublePath(m_c.Rows(ix("lvwFolder", 0)), path, false, ProfileName);
    if (found.isEmpty())
        found = CheckForDoublePath(m_c.Rows(ix("lvwFolder", 1)), path, on(os(1)), ProfileName);
    if (found.isEmpty())
        return true;
    EditorMessage m;
    m.Text = BackupOverlapMessage(path, found);
    m.Kind = EditorMessage::Exclamation;
    tell(m);
    return false;
}

bool EditorCascades::txtBackupOrdner_Validate()
{
    QString path = ReplaceSystemvariablen(text(QStringLiteral("txtBackupOrdner")), false);
    // Done after the system variables and in any case of the letter: for a profile "Job" the text
    // "D:\%p%" is checked as "D:\Job". The field itself keeps the placeholder.
    path.replace(QStringLiteral("%P%"), ProfileName, Qt::CaseInsensitive);
    return IsBackupordnerOK(path);
}

// ---- backup mode ----

void EditorCascades::SicherungsoptionenEinstellen()
{
    const bool f = on(QStringLiteral("chkSicherungCreateBackupfolder"));
    enable({lb(117), QStringLiteral("cboSicherungNameOrdner"), lb(63)}, f);
    // Compression is the master switch for the ZIP part. Splitting, encryption and the temporary
    // folder are open just when their own box and this one are on, so z is repeated in each of the
    // conditions below.
    const bool z = on(QStringLiteral("chkSicherungCompressFiles"));
    enable({fr(35), lb(108), QStringLiteral("cboSicherungNameZipdatei"), lb(64), fr(44), lb(113),
            QStringLiteral("chkSicherungZipDateiLoeschen"), QStringLiteral("chkSicherungDateiberechtigungenSpeichern"),
            QStringLiteral("chkSicherungAlleQuellenInEineZipdatei"), lb(68), QStringLiteral("cboSicherungZipPfad"), fr(2),
            lb(109), lb(47), ix("cboSicherungKomprimierung", 0), lb(84), ix("cboSicherungKomprimierungsverfahren", 0),
            fr(76), lb(110), QStringLiteral("chkSicherungSplitZipFiles")},
           z);
    const bool s = z && on(QStringLiteral("chkSicherungSplitZipFiles"));
    enable({lb(65), QStringLiteral("txtSicherungSplitGroesse"), QStringLiteral("cboSicherungSplitEinheit"), lb(35),
            QStringLiteral("cboZipSplitCompatible")},
           s);
    enable({fr(77), lb(111), QStringLiteral("chkSicherungEncryptZipFile")}, z);
    const bool e = z && on(QStringLiteral("chkSicherungEncryptZipFile"));
    enable({lb(85), ix("cboSicherungKomprimierungVerschluesselungsmethode", 0), lb(73), ix("txtSicherungZipPW", 0),
            ix("cmdShowPassword", 1)},
           e);
    enable({fr(78), lb(112), QStringLiteral("chkSicherungZipTempFolder")}, z);
    const bool t = z && on(QStringLiteral("chkSicherungZipTempFolder"));
    enable({QStringLiteral("txtZipTempordner"), QStringLiteral("cmdZipTempordner"), QStringLiteral("cmdZipTempFolderOpen")}, t);
    if (z) {
        // Compression cannot be combined with the permission boxes, so they are locked and
        // cleared. When it goes off just the parent kr(7) is opened; its handler opens the others
        // once it is ticked.
        enable({kr(7), kr(8)}, false);
        check(kr(7), false);
        check(kr(8), false);
        for (int k : {12, 13}) {
            enable(kr(k), false);
            check(kr(k), false);
        }
    } else {
        enable({kr(7), os(10)}, true);
    }
    const QStringList gen = {ix("optSicherungGenerationen", 0), ix("optSicherungGenerationen", 1),
                             ix("txtSicherungGenerationen", 0), lb(37), ix("txtSicherungGenerationen", 1), lb(54)};
    if (on(QStringLiteral("chkSicherungGenerations"))) {
        // Generations need something to count, either a backup folder or a ZIP file. If both are
        // off the folder is switched on. That runs this method once more from the folder's
        // handler, where the condition no longer holds, so it ends there.
        if (!on(QStringLiteral("chkSicherungCreateBackupfolder")) && !on(QStringLiteral("chkSicherungCompressFiles")))
            check(QStringLiteral("chkSicherungCreateBackupfolder"), true);
        // Old backup data can be reused just without compression; with it the option is locked and
        // cleared.
        if (on(QStringLiteral("chkSicherungCompressFiles"))) {
            enable(QStringLiteral("chkUseOldSicherungData"), false);
            check(QStringLiteral("chkUseOldSicherungData"), false);
        } else {
            enable(QStringLiteral("chkUseOldSicherungData"), true);
        }
        enable(gen, true);
    } else {
        enable(QStringLiteral("chkUseOldSicherungData"), false);
        enable(gen, false);
    }
    // The nesting order always follows all three conditions.
    SetOptionSicherungsordnerErstellen();
}

void EditorCascades::SetOptionSicherungsordnerErstellen()
{
    // Three things are needed for a nesting order: the frame is enabled, a backup folder is made,
    // and the sources get their own subfolders. If one is missing there is nothing to order, and
    // the box for a new folder per source is cleared too.
    const bool all = m_c.Enabled(fr(73)) && on(QStringLiteral("chkSicherungCreateBackupfolder")) && on(os(1));
    enable({ix("optReihenfolgeSicherungsordner", 0), ix("optReihenfolgeSicherungsordner", 1), lb(22),
            QStringLiteral("chkSicherungCreateNewBackupFolderForEachSource")},
           all);
    if (!all)
        check(QStringLiteral("chkSicherungCreateNewBackupFolderForEachSource"), false);
}

void EditorCascades::chkSicherungCreateBackupfolder_Click()
{
    SetOptionSicherungsordnerErstellen();
    SicherungsoptionenEinstellen();
    changed();
}

void EditorCascades::chkSicherungGenerations_Click()
{
    // During a load the generation fields are left alone here; they follow when another backup
    // option runs SicherungsoptionenEinstellen.
    if (Loading)
        return;
    SicherungsoptionenEinstellen();
    changed();
    // Comes last, so the page is already in its new state while the message is open. Unticking
    // warns of nothing.
    if (on(QStringLiteral("chkSicherungGenerations"))) {
        EditorMessage m;
        m.Title = TL(3006, QStringLiteral("WICHTIGER HINWEIS"));
        m.Text = TL(3236, QStringLiteral("Alte Sicherungen werden beim Start eines Kopiervorgangs anhand des "
                                         "Erstellungsdatums ermittelt und gelöscht.")) +
                 QStringLiteral("\r\n") +
                 TL(3237, QStringLiteral("Stellen Sie sicher, dass sich im Zielordner keine anderen Ordner oder "
                                         "ZIP-Dateien befinden, da diese sonst versehentlich gelöscht werden könnten."));
        tell(m);
    }
}

void EditorCascades::chkSicherungDifferenziell_Click()
{
    // Locks the path, the login fields and the hard link option together, and keeps their contents
    // for the next time the box is ticked.
    enable({lb(94), QStringLiteral("txtSicherungPfadVollsicherung"), QStringLiteral("cmdSicherungPfadVollsicherung"),
            QStringLiteral("cmdSicherungPfadVollsicherungOpen"), QStringLiteral("chkSicherungDifferenziellHardlink"),
            ix("txtLogin", 1), ix("txtPW", 1), ix("cmdShowPassword", 3), lb(90), lb(125)},
           on(QStringLiteral("chkSicherungDifferenziell")));
    changed();
}

void EditorCascades::ShowSicherungName(const QString& format, const QString& label)
{
    // Uses the first source folder as the example, so the label shows one name even when there are
    // several sources.
    put(label, BuildSicherungsnamen(format, ProfileName, FirstSourceFolder));
}

bool EditorCascades::cboSicherungName_Validate(const QString& combo)
{
    // Label 64 belongs to the ZIP format; any other name is taken as the folder format with label
    // 63. The check looks at the preview as well as the format, so the label has to be up to date.
    const QString label = combo == QLatin1String("cboSicherungNameZipdatei") ? lb(64) : lb(63);
    const std::optional<QString> warning = CheckSicherungsname(text(label), text(combo));
    if (!warning)
        return true;
    EditorMessage m;
    m.Text = *warning;
    m.Kind = EditorMessage::Exclamation;
    tell(m);
    return false;
}

void EditorCascades::cmdShowPassword_Click(int i)
{
    // The button number picks the field: 0 and 3 are the two login passwords, 1 and 2 the two ZIP
    // passwords. The order must match the numbers of the cmdShowPassword buttons.
    static const char* fields[4] = {"txtPW(0)", "txtSicherungZipPW(0)", "txtSicherungZipPW(1)", "txtPW(1)"};
    if (NoClearPasswords || i < 0 || i > 3)
        return;
    const QString key = QString::fromUtf8(fields[i]) + QStringLiteral(".PasswordChar");
    // Switches between "*" and an empty mask character, where empty means readable. Just this
    // property is written and not the password, and as its key has no handler in Changed the
    // profile stays unmarked.
    put(key, text(key) == QLatin1String("*") ? QString() : QStringLiteral("*"));
}

// ---- data compression ----

void EditorCascades::chkSicherungAlleQuellenInEineZipdatei_Click()
{
    if (on(QStringLiteral("chkSicherungAlleQuellenInEineZipdatei"))) {
        // One archive for everything and splitting exclude each other. Clearing the split box runs
        // its handler, which opens the box the user has just ticked and leaves its tick alone, so
        // the two do not undo each other.
        check(QStringLiteral("chkSicherungSplitZipFiles"), false);
        enable(fr(76), false);
    } else {
        enable(fr(76), true);
    }
    changed();
}

void EditorCascades::chkSicherungSplitZipFiles_Click()
{
    const bool s = on(QStringLiteral("chkSicherungSplitZipFiles"));
    enable({lb(65), QStringLiteral("txtSicherungSplitGroesse"), QStringLiteral("cboSicherungSplitEinheit"), lb(35),
            QStringLiteral("cboZipSplitCompatible")},
           s);
    const QString all = QStringLiteral("chkSicherungAlleQuellenInEineZipdatei");
    if (s) {
        // The reverse case: splitting locks and clears the single archive. Clearing it runs the
        // handler above, which opens frame 76 with the split box again.
        enable(all, false);
        check(all, false);
    } else {
        enable(all, true);
    }
    changed();
}

void EditorCascades::cboSicherungSplitEinheit_Click()
{
    // The largest number of characters by unit: 10 for entry 0, then 7, 4 and 3. A change of unit
    // limits later typing; the number already in the field is not touched here.
    static const int lengths[4] = {10, 7, 4, 3};
    changed();
    const int i = index(QStringLiteral("cboSicherungSplitEinheit"));
    if (i >= 0 && i < 4)
        put(QStringLiteral("txtSicherungSplitGroesse.MaxLength"), lengths[i]);
}

void EditorCascades::chkSicherungEncryptZipFile_Click()
{
    const bool e = on(QStringLiteral("chkSicherungEncryptZipFile"));
    enable({lb(85), ix("cboSicherungKomprimierungVerschluesselungsmethode", 0), lb(73), ix("txtSicherungZipPW", 0)}, e);
    // With NoClearPasswords the button is left in the state it has, and cmdShowPassword_Click
    // refuses the switch in any case.
    if (!NoClearPasswords)
        enable(ix("cmdShowPassword", 1), e);
    changed();
}

void EditorCascades::chkSicherungZipTempFolder_Click()
{
    enable({QStringLiteral("cmdZipTempordner"), QStringLiteral("txtZipTempordner"), QStringLiteral("cmdZipTempFolderOpen")},
           on(QStringLiteral("chkSicherungZipTempFolder")));
    changed();
}

// ---- copy attempts ----

bool EditorCascades::txtKopierversuche_Validate()
{
    // The leading :: reaches the free function of the same name; without it the name would mean
    // this method, which takes no argument.
    const RetryRulesCheck r = ::txtKopierversuche_Validate(text(QStringLiteral("txtKopierversuche")));
    // The cleaned text goes back into the field even when the check fails, so the user corrects
    // what was really checked.
    put(QStringLiteral("txtKopierversuche"), r.Cleaned);
    if (r.Valid)
        return true;
    EditorMessage m;
    m.Text = RetryRulesInvalidMessage();
    m.Kind = EditorMessage::Exclamation;
    tell(m);
    return false;
}

QString EditorCascades::StbAlleTooltip(int index, const QString& text)
{
    // Members 4 and 14 hold byte counts and get a tooltip; for the other members the result is
    // empty.
    if (index != 4 && index != 14)
        return {};
    bool ok = false;
    const qint64 bytes = text.trimmed().toLongLong(&ok);
    // An empty field, letters or a number too large for 64 bits give no tooltip instead of a wrong
    // size.
    if (!ok)
        return {};
    return FormatSizeByUnit(1, bytes, true, false, true) + QStringLiteral(" = ") +
           FormatSizeByUnit(2, bytes, true, false, true) + QStringLiteral(" = ") +
           FormatSizeByUnit(3, bytes, true, false, true);
}

// ---- the design ----

void ApplyDesignStates(ControlValues& c)
{
    const auto kr = [](int i) { return ix("chkOptKopierregeln", i); };
    // The states the controls have before a handler has run. They have to fit the handlers: a
    // control that hangs on a box which starts unticked is locked here, as that box's handler
    // would leave it.
    for (int i : {0, 1, 16})
        c.Put(kr(i), 1);
    for (int i : {0, 2, 4, 5, 7, 8, 9, 10, 12, 13, 14, 15, 17})
        c.SetEnabled(kr(i), false);
    for (const QString& s : {QStringLiteral("cboCopyRuleAddOn"), lb(52), lb(2), ix("dtpAlle", 0), ix("dtpAlle", 1),
                             lb(32), lb(36), ix("cboStandard", 1), ix("cboStandard", 2), ix("chkOptStandard", 10),
                             ix("chkOptStandard", 11), ix("stbAlle", 3), lb(10), QStringLiteral("txtKopierroutineD"),
                             ix("chkOptQuelleZielUeberpruefen", 0), ix("chkOptQuelleZielUeberpruefen", 1),
                             ix("chkOptQuelleZielUeberpruefen", 2), ix("chkOptQuelleZielUeberpruefen", 3), lb(105),
                             ix("chkFileConflictShowWith", 0), ix("chkFileConflictShowWith", 1),
                             ix("chkFileConflictShowWith", 2), ix("chkFileConflictShowWith", 3), lb(106),
                             QStringLiteral("chkFileConflictDialogCloseAutomatic"),
                             QStringLiteral("stbFileConflictDialogCloseAutomaticSeconds"), lb(53),
                             QStringLiteral("chkFileConflictDialogCloseAutomaticCancel"),
                             QStringLiteral("stbFileConflictDialogCancelTimeoutCount"), lb(12), lb(46),
                             ix("txtKopieendung", 0), lb(39), lb(3), ix("txtKopieendung", 1), lb(6), lb(4),
                             ix("txtKopieendung", 2), lb(8), lb(11), ix("txtKopieendung", 3), lb(9)})
        c.SetEnabled(s, false);
    c.Put(QStringLiteral("optCopyDcommand"), 0);
    // The same four fields that cmdShowPassword_Click can switch, so passwords start masked. A new
    // password field belongs in both places.
    for (const char* f : {"txtPW(0)", "txtSicherungZipPW(0)", "txtSicherungZipPW(1)", "txtPW(1)"})
        c.Put(QString::fromUtf8(f) + QStringLiteral(".PasswordChar"), QStringLiteral("*"));
}
