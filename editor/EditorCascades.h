#pragma once
// The rules of the editor's option pages, without a window: what a change of
// one control does to the others (enabled, shown, values set, preview and
// example captions), the copy mode's reset and defaults, and the procedures
// the pages share (Init_Kopiermodus, Set_Kopierregeln, Controls_Überprüfen,
// SicherungsoptionenEinstellen, SetOptionSicherungsordnerErstellen, ...).
//
// The rules work on ControlValues. Attached to them, a put that changes a
// value runs that control's handler at once, whoever put it (a user's change
// the window passes on, the load, a template, another handler), and a put of
// the value a control already holds runs nothing; so the cascades nest as
// the pages expect. The window binds the values and the enabled and visible
// states to its widgets and, when a widget changes, puts the widget's value:
// a change that came from a put finds the value already held and runs
// nothing a second time. Buttons and procedures are run by name (Run).
//
// Label captions (previews, examples) are values of the label's name.
// A password field's mask is the value "<field>.PasswordChar" ("*" masked,
// "" in clear); a text box's length limit is "<field>.MaxLength".
// While Loading is set the change marker does nothing, and the rules that
// would ask or tell the user, or start Controls_Überprüfen, hold back.
#include "editor/EditorFields.h"

#include <QString>
#include <QStringList>
#include <functional>

// A message the rules want shown; the answer is the pressed button.
struct EditorMessage {
    enum Icon { Information, Exclamation, Question };
    QString Text;
    QString Title;   // empty: the window's caption
    Icon Kind = Information;
    bool YesNo = false;
};

class EditorCascades {
public:
    // Attaches to the controls (their OnChanged and OnRule).
    explicit EditorCascades(ControlValues& controls);
    ~EditorCascades();
    EditorCascades(const EditorCascades&) = delete;
    EditorCascades& operator=(const EditorCascades&) = delete;

    // ---- what the window provides ----
    bool Loading = false;                 // m_bLoading
    bool NoClearPasswords = false;        // [Options] "SPWD" 1
    QString ProfilePath;                  // m_sProfilpfad
    QString ProfileName;                  // m_sProfilname
    QString FirstSourceFolder;            // the first source of the profile as last loaded or saved
    QStringList ModeDescriptions;         // copy modes 0 to 5 (filled in the language at construction)
    QStringList TemplateDescriptions;     // templates 1 to 14 at 1..14 (likewise)
    std::function<void()> ProfileChanged;                          // ProfilGeändert (not while loading)
    std::function<bool(const EditorMessage&)> ShowMessage;         // true for Yes
    std::function<void(bool selectFirst)> InitMenu;                // Init_Menu
    std::function<void()> FolderPreviewRebuilt;                    // Create_Folder_Preview done
    std::function<void(bool show)> FolderPreviewShown;             // Show_Folder_Preview
    std::function<void()> BenchmarkRequested;                      // cmdTesttool
    std::function<void()> ShowFolderPage;                          // the jump to the folder page
    // chkExpertView changed by the user (the load sets the box without it):
    // the window rebuilds its tree and shows PageAfterViewChange (EditorPages.h).
    std::function<void(bool expert)> ExpertViewChanged;            // ChangeExpertMode

    // Runs a button's click or a procedure by its name ("cmdVorlageUebernehmen",
    // "Init_Kopiermodus", "cmdShowPassword(2)", "Controls_Überprüfen"); false
    // for a name without one.
    bool Run(const QString& name);
    // The handler of a control whose value changed (also run by the puts).
    void Changed(const QString& control);

    // ---- procedures other pages call ----
    void Init_Kopiermodus(int mode);
    void Set_Kopierregeln();
    void DatenImZielLoeschen_Click();
    void Controls_Überprüfen();
    void EnableDisable_Methode_Inhaltsvergleich();
    void EnableDisable_DatentranferParameter();
    void SicherungsoptionenEinstellen();
    void SetOptionSicherungsordnerErstellen();
    void SetBackupordnerOptionen();
    void Init_Button_DeleteReferenceList();
    // The note on the structure-conflict and master pages, shown while both
    // are on (a file may hold both; the pages exclude them otherwise).
    void ShowSyncClash();
    void Ordner1zu1Modus_Click();
    void QuellordnerErstellen_Click();
    void ShowMessageQuelleZielErstellen();
    void Create_Folder_Preview();
    void Show_Folder_Preview(bool show);
    void ShowSicherungName(const QString& format, const QString& label);
    void ShowBackupordner();
    void ShowSubfoldername();
    void ShowZipFilename();
    void cmdShowPassword_Click(int index);
    void cmdReferenzlisteZuruecksetzen_Click();
    void cmdVorlageUebernehmen_Click();

    // ---- checks on leaving a box; false keeps the focus there (after the message) ----
    bool txtKopieendung_Validate(int index);
    bool cboSicherungName_Validate(const QString& combo);   // cboSicherungNameOrdner / cboSicherungNameZipdatei
    bool IsBackupordnerOK(const QString& path);
    bool txtBackupOrdner_Validate();
    bool txtKopierversuche_Validate();

    // stbAlle_MouseMove: the tooltip of the data-block and speed boxes (4 and
    // 14), "32,00 KB = 0,03 MB = 0,00 GB"; empty for other boxes and for a
    // text that is no number (the tooltip then stays as it is).
    static QString StbAlleTooltip(int index, const QString& text);

    // The file the reference list of the last synchronisation is kept in.
    QString ReferenceListPath() const;

private:
    void put(const QString& control, const QVariant& value);
    void check(const QString& control, bool on) { put(control, on ? 1 : 0); }
    void enable(const QString& control, bool on);
    void enable(const QStringList& controls, bool on);
    void show(const QString& control, bool on);
    bool on(const QString& control) const;
    int index(const QString& control) const;
    QString text(const QString& control) const;
    void changed();
    bool tell(const EditorMessage& m);

    void chkOptKopierregeln_Click(int i);
    void cboStandard_Click(int i);
    void cboCopyMode_Click();
    void cboFileConflictAction_Click();
    void chkFileConflict_Click();
    void chkFileConflictDialog_Click();
    void chkFileConflictDialogCloseAutomatic_Click();
    void chkFileConflictDialogCloseAutomaticCancel_Click();
    void txtKopieendung_Change(int k);
    void chkOptStrukturkonflikt_Click();
    void chkOptMasterAktiv_Click();
    void chkOptStandard_Click(int i);
    void Binaervergleich_Click();
    void DateigroesseUeberwachen_Click();
    void attributeClick(const QString& control);
    void chkChangeAttributes_Click(bool source);
    void chkQuelleZielUeberpruefen_Click();
    void chkOptQuelleZielUeberpruefen_Click();
    void chkProfilverkettungAktiviert_Click();
    void ChkLogFileActions_Click();
    void chkOptProtokollEintraegeLoeschen_Click();
    void cboDatensicherheit_Click();
    void chkDataBackupGenerations_Click();
    void chkSicherungCreateBackupfolder_Click();
    void chkSicherungGenerations_Click();
    void chkSicherungDifferenziell_Click();
    void chkSicherungAlleQuellenInEineZipdatei_Click();
    void chkSicherungSplitZipFiles_Click();
    void cboSicherungSplitEinheit_Click();
    void chkSicherungEncryptZipFile_Click();
    void chkSicherungZipTempFolder_Click();
    void chkSendLogByEmail_Click();
    void EnablePermissionOptions();
    void rule(const QString& procedure);

    ControlValues& m_c;
    bool m_attributeGuard = false;
    int m_depth = 0;
};

// The states of the window's design before anything is loaded: the boxes
// checked and the controls disabled there, the password fields masked.
void ApplyDesignStates(ControlValues& controls);
