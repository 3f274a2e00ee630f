#pragma once
// The profile editor window: one profile's settings on 35 pages, chosen from
// the page tree on the left, with OK, Abbrechen, Übernehmen and Hilfe below.
//
// The window holds no profile data of its own: the load reads the file into
// CurrentProfile() and puts the values into the controls through the field
// table (EditorFields.h); the save collects the controls into a copy of the
// record and writes it into the file as the file stands at saving time, so a
// value another process wrote meanwhile (a run's [General] LastStart) stays,
// and a failed save is reported and leaves the profile changed.
//
// Controls are named as the field table names them; a control of an indexed
// group ("chkOptKopierregeln(6)") is a widget of the group's name with the
// property "Index". One binder moves values between the table's
// ControlValues and the widgets, and every widget's change signal marks the
// profile changed (ProfilGeändert) unless the load is filling the controls.
// The pages' rules (EditorCascades.h) are attached to that one store for the
// window's life: a widget's change runs its handler by name, and the enabled
// and shown states the rules set reach the widgets.
//
// The page tree switches the page on a mouse release over an item and on
// the four arrow keys only; a selection made by code never switches it.
// Closing is refused while a run is in progress (RunInProgress()) or a pass
// of the filter preview reads folders.
#include "actions/DriveActions.h"
#include "editor/EditorCascades.h"
#include "editor/EditorChecks.h"
#include "editor/EditorFields.h"
#include "editor/EditorPage.h"
#include "editor/EditorPages.h"
#include "editor/PageLayouts.h"
#include "settings/Ini.h"

#include <QDialog>
#include <QHash>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class ProfileList;
class ProfileListNode;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QCheckBox;
class QScrollArea;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The editor's messages: MsgBoxW with the classic style number, owned by
// the window (tests answer them with SetMsgBoxAnswer).
int ShowEditorMessage(QWidget* owner, const QString& prompt, int style, const QString& title = {});

// The profile row beside a row in the order the list shows its rows:
// expanded folders are entered, collapsed and empty ones passed; null at the
// end of the list. forward false searches backwards.
ProfileListNode* ProfileRowBeside(const ProfileList& list, const ProfileListNode* from, bool forward);

class frmPE : public QDialog, private EditorPageHost {
    Q_OBJECT
public:
    // list: the main window's profile list (null for an editor that cannot
    // switch profiles).
    explicit frmPE(QWidget* mainWindow = nullptr, ProfileList* list = nullptr);
    ~frmPE() override;

    // The opener's members.
    bool m_bLocal = true;
    bool m_bComeFromAssi = false;
    int m_EigenschaftNr = 0;
    bool m_EigenschaftNrFromKontextMenu = false;
    int m_bMakeScreenshots = 0;
    bool m_bAskOpenScreenshotsPath = false;
    QString m_bScreenshotsPath;
    QString m_sProfilpfad;
    QString m_sProfilname;
    bool m_bRozodUzarProfil = false;
    bool m_bTemplateProfil = false;
    int m_OrdnerNr = 0;
    QString ListView_Yes;
    QString ListView_No;

    // Takes the profile of path and name and loads it into the controls
    // (the window's load, then Profil_Neu_Laden).
    void Init_Form(const QString& profilePath, const QString& profileName);
    // Loads the file into the controls (Profil_laden); false (after text
    // 993) when it could not be read, and false when the pages could not be
    // filled. closeOnFailure closes the window at once.
    bool Profil_Neu_Laden(bool closeOnFailure);
    // Collects and writes the profile; false (after text 576) when either
    // failed, and the profile then stays changed.
    bool Profil_Speichern();
    // Collects the controls into CurrentProfile() without writing.
    bool Profil_SpeichernGetAllValues(bool onlyFilters);
    // Writes what the controls hold now as OK would, before the window is
    // shown (the profile assistant's choices): the window then opens on that
    // file unchanged, and its Cancel keeps it. False after the save's message.
    bool Profil_SpeichernVorAnzeige();
    void ProfilGeändert();

    bool ProfileChanged() const { return m_bProfilChanged; }
    bool LoadFailed() const { return m_bLoadFailed; }
    // True once a save of this window wrote the file.
    bool Saved() const { return m_bSaved; }
    bool Loading() const { return m_bLoading; }
    bool ExpertMode() const { return m_bExpertMode; }

    // The frame's buttons: 0 OK, 1 Abbrechen, 2 Übernehmen, 3 Hilfe.
    void cmdMain_Click(int index);
    // 0 the previous profile, 1 the next one.
    void cmdUpDown_Click(int index);
    void cmdProfilWechselSpeichern_Click();
    bool SwitchSavesChanges() const { return m_switchSaves; }

    // The page tree and the pages.
    void Init_Menu(bool selectCopyModePage);
    void ChangeExpertMode();
    void ShowEigenschaft();
    void ShowSelectedEigenschaft();
    // The jump to a page: node selected, page shown.
    void JumpToPage(int page);
    QTreeWidget* tvwPE() const { return m_tree; }
    QScrollArea* scMain() const { return m_scroll; }
    QWidget* picPE(int page) const;
    QString PageHeader() const;
    void ShowHilfe();
    void PrintEigenschaften();

    // The widgets of a control ("cboStandard(3)"); null when there is none.
    QWidget* Control(const QString& name) const;
    QAbstractButton* OptionButton(const QString& group, int index) const;
    // Puts a value into a control as a user's change would (handlers run); a
    // check box's bool goes in as 0/1 like the box's own value.
    void SetControlValue(const QString& name, const QVariant& value);
    // The store the widgets are bound to, and the pages' rules on it.
    const ControlValues& Values() const { return m_values; }
    EditorCascades& Rules() { return *m_rules; }
    // Applies copy template nr (1 to 14) to the controls.
    bool Kopiervorlage_Einstellen(int nr);
    // The control that shows a profile key, empty when none does.
    static QString ControlOfKey(const QString& section, const QString& key);
    // What the controls show now, as the field table reads them.
    ControlValues ReadControls() const;
    // Follow-up procedures the load names (EditorFields.h) and the pages
    // register; unregistered ones do nothing.
    void RegisterProcedure(const QString& name, std::function<void()> procedure);

    // The lists' columns, built once when the window is made.
    void Init_Listview_Ordner();
    void Init_Listview_Filter();
    void Init_Listview_LW();
    void Init_Listview_Prg();
    void Init_Listview_Dienst();
    void Init_Listview_VBScript();
    void Init_ListView_Vars();
    // Rebuilds the folder-assignment preview from the unsaved folder lists.
    void Create_Folder_Preview();
    // Fills the environment-variable list (each time its page is shown).
    void ListView_Vars_Fill();
    // A page's command-bar host ("cbrOrdner1", "cbrOrdner2", "cbrFilterPreview").
    class CommandBars* Bars(const QString& name) const;

    // The hook the help button and F1 call; default ShowHelpTopic.
    std::function<void(const QString& topic)> ShowHelpTopicHook;

    // ---- the pages' own buttons, pickers and lists (frmPEPageControls.cpp) ----
    // Profile page: the built-in icons in the main window's order, the
    // icon the load chooses, and the profile's own icon file beside it.
    void Init_ProfileIcons();
    void ChooseProfileIcon();
    void icProfileIcon_Click();
    // 0 chooses an own icon file, 1 deletes it.
    void cmdProfilsymbol_Click(int index);
    // Takes an icon file as the profile's own; false (after text 6126 where
    // the file is an icon of another kind) when it is refused.
    bool Profilsymbol_Laden(const QString& iconFile);
    void cmdProfilordner_Click();
    // Chain page: the other profiles of the list, and the stored chain.
    void ProfilChain_GetAllProfils();
    void Profilverkettung_Laden();
    // Set-up of the list pages, and the presets of empty encryption fields.
    void Init_CryptApps();
    void Init_DFU();
    void Init_Filter_Folders();
    void Init_Toolbar_Ordner();
    void Init_Toolbar_Filter_Preview();
    // The copy-method page's benchmark button.
    void cmdTesttool_Click();
    // Runs a button the pages placed ("cmdBackupOrdner", "cmdShowPassword(2)").
    bool ClickPageButton(const QString& name);
    // The icon file chooser; default a file dialog for "ICO (*.ico)".
    std::function<QString(QWidget* owner)> ChooseIconFileHook;
    // Opens an existing folder in the file manager; default xOpenFolderInExplorer.
    std::function<void(const QString& folder)> OpenFolderHook;

    // ---- the filter list's rows and the filter dialog (frmPEFilterList.cpp) ----
    // Appends a rule as a row of lvwFilter; CheckIt ticks it, selects it,
    // scrolls it into view and marks the profile changed.
    void Filter_Add_to_Listview(int FilterAktion, const QString& Filtertext, int CompareWith, int FilterTyp,
                                int FilterUseWith, int TextCase, int FilterTyp_SizeUnit, int FilterTyp_TimeUnit,
                                int FilterTyp_Date1, int FilterTyp_Date2, int FilterTyp_Attributes,
                                const QString& sNotes, int MatchPartial, bool CheckIt);
    // Rewrites the row at ListItemIndex (counted from 1) with the rule; its
    // check state, its position and what it holds beyond the rule stay.
    void Filter_Edit_at_Listview(int ListItemIndex, int FilterAktion, const QString& Filtertext, int CompareWith,
                                 int FilterTyp, int FilterUseWith, int TextCase, int FilterTyp_SizeUnit,
                                 int FilterTyp_TimeUnit, int FilterTyp_Date1, int FilterTyp_Date2,
                                 int FilterTyp_Attributes, const QString& sNotes, int MatchPartial);
    // The filter row at a position counted from 1; an empty row outside.
    EditorRow FilterRowAt(int position) const;
    // The selected filter row's position counted from 1; 0 for none.
    int SelectedFilterRow() const;
    // A new rule, and the selected rule changed, through the filter dialog.
    void Filter_NEW();
    void Filter_Files_Edit();
    // Opens the filter dialog modally; default frmPE_Filter's exec. Tests
    // answer the dialog here.
    std::function<void(class frmPE_Filter& dialog)> ShowFilterDialogHook;

    // ---- the drive, encryption-program and remote-connection pages (frmPEDrivePages.cpp) ----
    // The drive list's buttons 0 to 7 and what they run.
    void cmdLW_Click(int index);
    void LWhinzufügen();
    void LWbearbeiten();
    void LWlöschen();
    void LWverbinden();
    void LWtrennen();
    void LW_Open_Folder(bool folder);
    void LW_Show_Password();
    void lvwLW_ColumnClick(int column);
    bool DrivePasswordsShown() const { return m_lwPasswordsShown; }
    // The encryption programs and templates the page shows now.
    DriveCryptSettings ShownCryptSettings() const;
    void cmdStandardwerte_Click(int index);
    void cmdSelectCryptApp_Click(int index);
    void cmdCryptAppOpen_Click(int index);
    void cmdCryptAppStart_Click(int index);
    void chkRAS_Click();
    void cmdDFU_Click(int index);
    // Shows the drive dialog modally; tests answer it here.
    std::function<void(class frmPE_Drive& dialog)> ShowDriveDialogHook;

    // ---- the folder page: lists, commands, check, toolbars (frmPEFolderPage.cpp) ----
    // Appends one row to list 0 (source) or 1 (target); no check, no change mark.
    void Ordner_hinzufügen_zur_Liste(int Index, const QString& sFolder, bool Checked, int DontCopySubfolder,
                                     int FilterLevel0Files, const QString& sUsername, const QString& sPassword,
                                     bool bSelectItem);
    int Ordner_GetSelectCount(int Index) const;
    void Ordner_Hinzufügen_per_Texteingabe(int Index);
    void Ordner_Hinzufügen_Template(int Index);
    void Ordner_hinzufügen_per_Auswahl();
    void Ordner_Bearbeiten(int Index);
    void Ordner_Löschen();
    void OrdnerHoch();
    void OrdnerRunter();
    void Ordner_tauschen();
    void OrdnerMitExplorerÖffnen();
    void OrdnereigenschaftenAnzeigen();
    void Ordner_Filtern(int Index);
    void Ordner_Ueberpruefen();
    // Every folder command arrives here by its control's id.
    void OrdnerToolbarExecute(int id, class CommandBarControl* control);
    void cbrOrdner1_Execute(int id, CommandBarControl* control);
    void cbrOrdner2_Execute(int id, CommandBarControl* control);
    // 1 the source list above the target list, 2 side by side.
    void Ordnerfenster_Set_Teilung(int orientation);
    void lvwFolder_ItemCheck(int list, int row, bool checked);
    void lvwFolder_KeyUp(int list, int key);
    void lvwFolder_MouseUp(int list, Qt::MouseButton button, const QPoint& pos);
    // Appends the dropped folders that exist; false when the data holds no file list.
    bool lvwFolder_OLEDragDrop(int list, const class QMimeData* data);
    // The selected row of a folder list, -1 when none.
    int FolderSelectedRow(int list) const;
    void SelectFolderRow(int list, int row);
    // The filter page's share of the folder hosts: the filter menus' ids
    // (1100-1999, 2001-2003, 3001-3012, 6000-6199) and Filter_Select_Files.
    std::function<void(int id, CommandBarControl* control)> FilterCommandHook;
    std::function<void(bool files, const QString& startFolder, const QString& useWith)> FilterSelectFilesHook;
    // The folder's properties window; default xShowFileAttributesWide.
    std::function<void(const QString& folder)> ShowFolderPropertiesHook;
    // ---- the program, service, script, order and environment pages (frmPEActionPages.cpp) ----
    void cmdPrg_Click(int index);
    void Prg_New();
    void Prg_Edit();
    void Prg_Delete();
    void Prg_Start();
    void Prg_Move_Up();
    void Prg_Move_Down();
    void cmdService_Click(int index);
    void Dienst_New();
    void Dienst_Edit();
    void Dienst_Delete();
    void Dienst_Move_Up();
    void Dienst_Move_Down();
    void Dienst_Show_Password();
    bool ServicePasswordsShown() const { return m_servicePasswordsShown; }
    void cmdVBScript_Click(int index);
    void VBScript_new();
    void VBScript_Select();
    void VBScript_Edit();
    void VBScript_Delete();
    void VBScript_Run();
    void VBScript_Move_Up();
    void VBScript_Move_Down();
    void cmdUpExtern_Click(int index);
    void cmdDownExtern_Click(int index);
    // A column click on one of the three lists (sorts; the order is the run's).
    void ActionList_ColumnClick(const QString& list, int column);
    // The environment list's double click on a cell: the name as "%NAME%"
    // (column 0) or the value, on the clipboard.
    void lvwVars_ItemDblClick(int row, int column);
    // The dialogs are shown modally through these; tests answer them here.
    std::function<void(class frmPE_Program& dialog)> ShowProgramDialogHook;
    std::function<void(class frmPE_Service& dialog)> ShowServiceDialogHook;
    std::function<void(class frmPE_VBScript& dialog)> ShowScriptDialogHook;

    // A scope in which control changes come from code: ProfilGeändert does
    // nothing, and the flag is restored on every way out.
    class LoadingGuard {
    public:
        explicit LoadingGuard(frmPE& w) : m_w(w), m_was(w.m_bLoading) { m_w.setLoading(true); }
        ~LoadingGuard() { m_w.setLoading(m_was); }
        LoadingGuard(const LoadingGuard&) = delete;
        LoadingGuard& operator=(const LoadingGuard&) = delete;

    private:
        frmPE& m_w;
        bool m_was;
    };

    // Runs the first activation now (showing the window does it otherwise).
    void Form_Activate();

    void done(int result) override;

    // ---- the filter page's commands and menus (frmPEFilterPage.cpp) ----
    // The buttons cmdFilter 0 to 7 and the split arrows of 0 and 3.
    void cmdFilter_Click(int index);
    void cmdFilter_DropDown(int index);
    void Filter_NEW_DropDown();
    void Filter_DropDown_Add();
    void Filter_Copy();
    void Filter_Files_Delete();
    void Filter_Delete_All();
    void Filter_Delete_All_Special(bool files);
    // Picks files (files) or folders and appends one exclude rule each;
    // startFolder empty starts on the system's root with the whole tree.
    void Filter_Select_Files(bool files, const QString& startFolder, const QString& useWith);
    void cmdSearchFilter_Click();
    void lvwFilter_ColumnClick(int column);
    // The right button over a row: the row menu of the clicked column.
    void lvwFilter_ItemClick(int row, int column, const QPoint& globalPos);
    // A command of the row menu (6000 to 6199) on the selected row.
    void Filter_Row_Execute(int id);
    // A command of the filter menus, told by the entry's own data; false
    // for a control of another menu.
    bool Filter_Menu_Execute(class CommandBarControl* control);
    void Filter_Add_System_Filters(int FilterType, bool ResizeColumns, const QString& sDriveLetter);
    // The picker of Filter_Select_Files; default FileFolderDialog.
    std::function<QStringList(bool files, const QString& startFolder)> PickFilterPathsHook;

    // ---- the filter preview on page 30 (frmPEFilterPreview.cpp) ----
    void cbrFilterPreview_Execute(int id, class CommandBarControl* control);
    void Filter_Preview_Start();
    void Filter_Preview_Aufklappen();
    void Filter_Preview_Stop();
    void tvwFilter_Expand(int index, const QModelIndex& node);
    void tvwFilter_MouseUp(int index, const QPoint& pos);
    void Filter_Preview_Folder_Filter_Add(int side, const QString& folderName);
    void Filter_Preview_Add_Folder_Path(int side, const QString& folderPath);
    void Filter_Preview_Add_Folder_Level(int side, int level);
    // Empties both trees (a profile switch).
    void Filter_Preview_Clear();
    bool FilterPreviewBusy() const { return m_previewBusy; }
    class FilterPreviewModel* FilterPreviewTree(int index) const;
    class QTreeView* tvwFilter(int index) const;
    // The event step of a long read; default QCoreApplication::processEvents.
    std::function<void()> FilterPreviewEventsHook;
    int FilterPreviewIntervalMs = 1000;
    // "Inhalt gefilterter Ordner in der Kopiervorschau anzeigen" as the
    // preview read it: excluded folders can be opened, their content shown
    // excluded.
    bool FilterPreviewShowsFilteredContent() const { return m_previewShowFiltered; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class LoadingGuard;
    // The pages, one class each by page number (frmPEPages.h).
    class CopyModePage;
    class FileConflictPage;
    class ProfilePage;
    class BackupPage;
    class CopyOptionsPage;
    class FoldersPage;
    class RetriesPage;
    class ReferencePage;
    class MailPage;
    class DataProtectionPage;
    class FolderChecksPage;
    class ChainPage;
    class ProgramsPage;
    class DrivesPage;
    class RemotePage;
    class LogPage;
    class CopyRulesPage;
    class PreviewPage;
    class ScriptsPage;
    class CryptPage;
    class ServicesPage;
    class ActionOrderPage;
    class GeneralOptionsPage;
    class EnvironmentPage;
    class FiltersPage;
    class TasksPage;
    class UserDefinedPage;
    class CompressionPage;
    class StructureConflictPage;
    class MasterPage;
    class FilterPreviewPage;
    class DeletePage;
    class FolderOptionsPage;
    class CopyMethodPage;
    class AttributesPage;
    // The page of a number 0 to 34, built into nothing yet.
    static EditorPage* CreatePage(frmPE& window, int number);
    // A page by its class.
    template <class Page> Page& page() const;
    // The host of the pages (EditorPageHost): the controls the pages make
    // go into the window's tables, and their option groups and buttons run
    // the window's procedures.
    QWidget* PageWindow() override { return this; }
    bool HasControl(const QString& name) const override;
    QWidget* MakeControl(const QString& name, const EditorField& field, QWidget* parent,
                         const QString& caption) override;
    void KeepCaption(QWidget* control, QLabel* caption) override;
    void KeepDisplay(const QString& name, QWidget* display) override;
    void KeepOptionGroup(const QString& name, QButtonGroup* group, QWidget* host) override;
    QButtonGroup* OptionGroup(const QString& name) const override;
    void KeepCommandBars(const QString& name, class CommandBars* bars) override;
    void OptionChosen(const QString& group) override;
    void PageButtonClicked(const QString& name) override;
    // Reads the profile file into CurrentProfile() and fills every page
    // from it; false when the file could not be read (the controls then
    // stay as they were). A failure while the pages are filled is reported
    // here and marks the load failed, so a half-filled page is never saved.
    bool Profil_laden();
    void buildWindow();
    class QBoxLayout* buildMenu();
    class QBoxLayout* buildPageArea();
    class QBoxLayout* buildButtonBar();
    void buildControls();
    QWidget* makeControl(const QString& name, const EditorField& field, QWidget* page, const QString& caption);
    void controlChanged(const QString& name);
    QVariant readControl(const QString& name) const;
    void putValue(const QString& name, const QVariant& value);
    void putRows(const QString& name, const EditorRows& rows);
    void applyState(const QString& name);
    void setListColumns(const QString& list);
    static QStringList textPresets(const QString& name);
    QWidget* widgetOf(const QString& name) const;
    void setLoading(bool loading);
    void bindRules();
    void runProcedure(const QString& name);
    QButtonGroup* optionGroup(const QString& name) const;
    void ensureOptionButtons(const QString& name, int count);
    void folderCheck(bool& cancelled);
    void checkControls();

    // The checks on leaving a box (the backup folder, the name formats, the
    // retry rules): run when the focus moves on to another control of the
    // window, and by OK and Apply for the box that has not passed yet; a
    // failed check brings the focus back to its box.
    void bindLeaveChecks();
    // Makes the page's node the tree's current one (when the tree shows it).
    void selectPageNode(int page);
    bool leaveCheckEvent(QObject* watched, QEvent* event);
    bool runLeaveCheck(const QString& control);
    bool pendingLeaveCheckPasses();
    QHash<QObject*, QString> m_leaveChecked; // a checked box and its parts -> the control
    QString m_leavePending;                  // the checked box entered and not passed since
    quint64 m_leaveRun = 0;                  // counts the checks run, so a posted one runs once
    bool queryUnload();
    void updateSwitchButton();
    void buildPageControls();
    void bindPageRules();
    void showProfileFile();
    void showIconOfCombo();
    int currentFolderRow(int list);
    void putFolderRows(int list, const EditorRows& rows, int selectRow);
    void folderListChanged(int list, bool check, bool fit);
    bool m_folderCheckRunning = false;
    bool m_folderRowMoving = false;
    QPushButton* addPageButton(const QString& name, int index, const QString& anchor, const QString& text,
                               const QString& tip);

    // The lists of the drive and action pages: the selected row (-1 for
    // none), and rows put in with the row to select (-1 selects none).
    int listRow(const QString& list) const;
    void putListRows(const QString& list, const EditorRows& rows, int select);
    bool removeListRow(const QString& list, bool selectFirst);
    void fitListColumns(const QString& list); // the shown columns to their contents
    // The drive, encryption-program and remote-connection pages.
    void driveTest(bool connectIt);
    bool m_lwPasswordsShown = false;
    void showListPasswords(const QString& list, void (*show)(EditorRows&, bool));
    bool m_lwSortDescending = false;
    QPushButton* m_dfuButtons[7] = {};
    // The program, service, script and order pages: what their lists
    // share (frmPEActionPages.cpp).
    void bindActionList(const QString& list);
    void storeListTicks(class QTreeWidget* view, const QString& list);
    void moveActionRow(const QString& list, bool up);
    bool m_servicePasswordsShown = false;
    QHash<QString, bool> m_actionSortDescending;

    QPointer<QWidget> m_mainWindow;
    ProfileList* m_list = nullptr;
    bool m_bProfilChanged = false;
    bool m_bLoading = false;
    bool m_bActivated = false;
    bool m_bLoadFailed = false;
    bool m_bSaved = false;
    bool m_bExpertMode = false;
    bool m_switchSaves = false;
    bool m_activationPosted = false;
    bool m_binding = false;                  // the binder is setting a widget
    QString m_bindingControl;                // the control whose user change is being stored
    QStringList m_sPageCaption;
    SettingsDictionary m_ProfilDIC;
    LoadedProfileValues m_loaded;
    ControlValues m_values;                  // the binder's store; puts reach the widgets
    std::unique_ptr<EditorCascades> m_rules; // attached to m_values (goes first)
    QHash<QString, QWidget*> m_controls;     // "name" or "name(i)" -> widget
    QHash<QString, QButtonGroup*> m_groups;  // option groups
    QHash<QString, QWidget*> m_groupHosts;
    QHash<QString, EditorRows> m_rows;       // row lists as the load put them
    QHash<QString, QVariant> m_unbound;      // values of controls without a widget
    QSet<QString> m_textLists;               // lists whose value is the entry's text
    QHash<QString, std::function<void()>> m_procedures;

    QTreeWidget* m_tree = nullptr;
    QScrollArea* m_scroll = nullptr;
    QStackedWidget* m_pages = nullptr;
    QList<class EditorPage*> m_panels;
    QHash<QString, QWidget*> m_displays;      // labels, frames and locked boxes the rules write to
    QHash<QString, class CommandBars*> m_commandBars;
    QHash<QWidget*, QLabel*> m_captions;      // a control's caption label beside it
    QHash<QWidget*, class QFormLayout*> m_rowForms; // a plain row's form
    QLabel* m_header = nullptr;
    QCheckBox* m_chkExpertView = nullptr;
    QPushButton* m_cmdMain[4] = {};
    QPushButton* m_cmdUpDown[2] = {};
    QPushButton* m_cmdSwitch = nullptr;
    QWidget* m_picProfilChange = nullptr;
    QList<ChainEntry> m_chainEntries;        // the chain page's entries after the empty one
    QHash<QString, QPushButton*> m_pageButtons;

    // The filter page and its preview.
    void Filter_Preview_Disable();
    void Filter_Preview_Enable();
    void filterPreviewPass(const std::function<void()>& body, const QString& procedure);
    void addFilterRule(const struct FilterListEntry& rule);
    void addPreviewRule(const struct FilterListEntry& rule);
    void fitFilterColumns();
    void storeFilterRows(const EditorRows& rows, int select);
    class QTreeWidget* filterList() const;
    bool m_previewBusy = false;
    bool m_previewStop = false;
    bool m_previewShowFiltered = false;
    bool m_filterSortDescending = false; // the first column click sorts descending
    class FilterPreviewModel* m_previewModels[2] = {};
    class QTreeView* m_previewTrees[2] = {};
    QList<QPointer<QWidget>> m_previewDisabled; // what a pass disabled, enabled again after it
};
