#pragma once
// The profile list pane of the main window (`picProfilliste`, the left side
// of splTop): the command bars `cbrProfil` (a heading, a menu bar and the
// toolbars 'Profile', 'Profil-Ordner', 'Optionen' and 'Suche', in these
// fixed positions) over the grid `tvwPL`, a tree view over the window's one
// ProfileList. The copy run and the copy preview read the ticked rows and
// the selected row from that list, so they act on what the user sees.
//
// What the pane promises:
//   - the list is filled from the profile folder with the saved state read
//     back from one load of the main settings file; rows are indexed in one
//     pass after a change of shape, so no step walks all rows once per row;
//   - a check value is a whole number; only 1 counts as ticked; a folder's
//     new state passes down to every row below it;
//   - every command passes the gate: ignored while a run holds the window,
//     and when the fired control or the first control of the id is
//     disabled; the controls of the selection-dependent ids follow the
//     selection on every bar, so their copies never disagree;
//   - a command chosen in the context menu that opens a window runs after
//     the menu has closed, on the row it was opened for;
//   - the pane writes its rows of the exit save through the rows it is
//     handed; a row whose path cannot be a settings key keeps no state and
//     the rest is saved;
//   - a stored switch or number that cannot be read takes its default with
//     a log line and the rest is built.
#include "mainwindow/MainWindowPane.h"

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class CommandBar;
class CommandBarControl;
class CommandBars;
class CommandBarsImageManager;
class CTooltip;
class ProfileList;
class ProfileListModel;
class ProfileListNode;
class QTreeView;
class SettingsDictionary;
class frmMain;

namespace ProfileCommand {
constexpr int SearchBox = 11;
constexpr int SearchForward = 12;
constexpr int SearchBackward = 13;
constexpr int SearchCase = 14;
constexpr int SearchWhole = 15;
constexpr int SearchWrap = 16;
constexpr int Reload = 117;
constexpr int Options = 140;
constexpr int NewProfile = 170;
constexpr int RenameProfile = 171;
constexpr int CopyProfile = 172;
constexpr int DeleteProfile = 173;
constexpr int EditProfile = 174;
constexpr int ShowLog = 175;
constexpr int NewFolder = 178;
constexpr int RenameFolder = 179;
constexpr int DeleteFolder = 180;
constexpr int NewWithAssistant = 197;
constexpr int EditTemplate = 183;
constexpr int SearchNames = 317;
constexpr int SearchNotes = 318;
constexpr int SearchFolders = 319;
constexpr int SearchFilters = 320;
constexpr int LargeIcons = 50000;
constexpr int ShowCaptions = 50001;
constexpr int ButtonToggles = 8999;
constexpr int ButtonToggle = 9000;
} // namespace ProfileCommand

// The selection kinds of the enabling.
enum class ProfileSelection { None, Profile, Folder, Root };

// The record the profile assistant fills (ShowPA_Demo's writing part).
struct AssistantResult {
    bool Save = false;
    QString Name;
    int TemplateIndex = 0;
    QString Source;
    QString Target;
    int DataProtection = 0;
    int FolderCheck = 0;
    int OpenFiles = 0;
    // Ticked folders with their tree (0 source, 1 target), in order.
    QList<QPair<QString, int>> Folders;
};

class ProfileListPane : public QWidget, public MainWindowPane {
    Q_OBJECT
public:
    explicit ProfileListPane(frmMain& window);
    ~ProfileListPane() override;

    // ---- MainWindowPane ----
    QWidget* Widget() override { return this; }
    void InitToolbars(CommandBarsImageManager* images) override;
    // The folder and options bars together on one row, with their captions
    // in the interface's language.
    int PreferredWidth() const override;
    CommandBars* Host() override { return m_cbr; }
    QString LayoutStateName() const override { return QStringLiteral("DoraderProfil"); }
    int ShortcutBar() const override { return 1; }
    void RestoreState(const SettingsDictionary& dic) override;
    void ApplyOptions(bool fromOptionsDialog) override;
    void SaveExitBlockA(ExitRows& rows) override;
    void SaveExitBlockB(ExitRows& rows) override;
    void SetLocked(bool locked, bool showStop) override;
    void Shown() override;

    CommandBars* cbrProfil() const { return m_cbr; }
    QTreeView* tvwPL() const { return m_view; }
    ProfileListModel* Model() const { return m_model.get(); }
    ProfileList& List() const;

    // The grid.
    void Init_Profilliste();
    void Profilliste_Neu_Laden();
    void Profilliste_AutosizeColumns(bool overrideRedraw, bool changeListWidth);
    void Report_Resize_Width();
    void cbrProfil_Resize();
    void Profilliste_ZustandOrdnerSpeichern(ExitRows& rows);
    void Profilliste_ZustandAktivierterProfileSpeichern(ExitRows& rows);
    int TopIndex() const;
    void SetTopIndex(int index);

    // The bars.
    void Init_ToolbarProfil();
    void cbrProfil_ToolBarContextMenu(CommandBar* bar, CommandBar* popup);
    void SaveToolbarProfileVisibleState(ExitRows& rows);
    void LoadToolbarProfileVisibleState(const SettingsDictionary& dic);
    void cbrProfil_Execute(int id, CommandBarControl* control);
    bool Init_Menu_Toolbar_Profilliste(CommandBar* menu);
    ProfileSelection SelectionKind() const;

    // Commands.
    // A new profile (170, the main menu's 100): named, written and opened in
    // the editor; with a folder row selected the status bar says where a
    // new profile can go.
    void NewProfile();
    void ShowPA_Demo();
    // Steps 4 to 9 of the assistant: the new profile's file from the result,
    // in the selected profile's folder under the typed name. Its path, or
    // empty when nothing was written.
    QString WriteAssistantProfile(const AssistantResult& result);
    void Profil_VorgabeBearbeiten();
    void ImportProfile3();
    void Profilliste_ShowAlleAktivierteProfile();
    void Profil_ShowVerkettung(bool withSelectedProfile);
    void Profil_VerknüpfungErstellen();
    void Show_Verknüpfungsmanager();
    void Profil_ShowProtokoll(bool fromMenu);

    // Search.
    void Profilliste_Search(bool focusBack, bool backwards);
    static bool Profilliste_Search_Compare(const QString& field, const QString& text, bool respectCase, bool whole);

    // Check boxes.
    void tvwPL_AfterEditing(ProfileListNode* row);
    void Profilliste_ChangeCheckboxStatus(int index, int value);
    void Profilliste_ChangeCheckboxStatusRecursive(int index, int value);

    // Events.
    void tvwPL_KeyUp(int key);
    void tvwPL_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void tvwPL_GridCellDblClick(ProfileListNode* row);
    void tvwPL_ItemDblClick(ProfileListNode* row);
    // Drag over and drop on the row under pos; true when a drop would move.
    bool tvwPL_DragOver(const QPoint& pos, Qt::KeyboardModifiers modifiers);
    // The pointer over the list without a button: the tooltip of a profile
    // row (copy mode, last start, first source and target).
    void tvwPL_MouseMove(const QPoint& pos);
    CTooltip* ToolTip() const { return m_ToolTip.get(); }
    int ToolTipIndex() const { return m_ToolTipIndex; }
    void tvwPL_DragDrop(const QPoint& pos, Qt::KeyboardModifiers modifiers);

    // Shows the context menu; tests put a chooser in its place. The default
    // opens the menu at the position and waits until it closes.
    std::function<void(CommandBar* popup, const QPoint& globalPos)> MenuPresenter;
    // The profile assistant: fills the result; empty: the assistant's own
    // window (frmPA).
    std::function<bool(AssistantResult& result, const QString& folder)> RunAssistant;
    // The assistant's own window, used when RunAssistant is empty.
    bool runAssistantWindow(AssistantResult& result, const QString& folder);
    // The row under a viewport position.
    ProfileListNode* RowAt(const QPoint& pos) const;
    // Makes the view follow the rows after they changed.
    void SyncView();
    int PendingMenuCommand() const { return m_ProfilMenuBefehl; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void notAvailable(const QString& window);
    void entryPoint(int id, const QString& windowName);
    void openEditor(int page, int screenshotFormat = 0);
    void runDeferred(int code);
    void applyColumns();
    void applyExpansion();
    void syncSelectionFromList();
    void setOnBar(int bar, int id, bool enabled);
    void setEverywhere(int id, bool enabled);
    void setCheckedEverywhere(int id, bool checked);
    CommandBarControl* control(int id) const;
    bool boolSetting(const SettingsDictionary& dic, const QString& section, const QString& key, bool def) const;
    void startDrag();

    frmMain& m_window;
    CommandBars* m_cbr = nullptr;
    QTreeView* m_view = nullptr;
    std::unique_ptr<ProfileListModel> m_model;
    int m_ProfilMenuBefehl = 0;
    int m_gridLines = 0;
    int m_savedTop = 0;
    int m_savedList = 0;
    bool m_haveSavedPosition = false;
    bool m_syncing = false;
    std::unique_ptr<CTooltip> m_ToolTip;
    int m_ToolTipIndex = -1;
    QPoint m_dragStart;
    bool m_pressed = false;
    bool m_dragging = false;
};

// Makes the pane and installs it in the window's profile list slot (before
// Form_Load); building its bars, it gives the RozodUzar pane's copy (172)
// its operation.
void InstallProfileListPane(frmMain& window);
ProfileListPane* ProfileListPaneOf(frmMain& window);
// Points the profile editor's opener at the window and its profile list.
void InstallProfileEditorHost(frmMain& window);
