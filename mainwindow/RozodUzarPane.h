#pragma once
// The RozodUzar pane of the main window (`picRozodUzar`, view 3): a one-off
// copy between two folders without a profile of one's own. It shows a
// copy-mode list, a source and a target folder (each with a folder picker
// and an open-in-file-manager button) under the command bars
// `cbrRozodUzar` (a title strip and a toolbar: preview, edit, copy into a
// new profile, reset, help). Behind it stands one ordinary profile file,
// RozodUzar.v4p in the data folder: what the pane shows is written into
// CurrentProfile() and saved there, and the copy preview runs on that file.
//
// What the pane promises:
//   - folder texts are compared exactly, in the boxes' lists, in the
//     profile's folder entries and in the templates: "/Data" and "/data" are
//     two folders;
//   - the start tests the source's existence and the overlap of the two
//     folders on the paths the run will use (placeholders expanded, "." and
//     ".." and doubled separators resolved, compared with one trailing "/"),
//     so a target inside the source is refused however either is written;
//     its messages show the texts as typed;
//   - filling the lists never changes the folder texts the boxes show;
//   - a drop on a folder box takes the first existing folder of the dropped
//     local paths; a drop of files only changes nothing;
//   - commands are ignored while a run holds the window (RunInProgress) and
//     when the first control carrying the id is disabled;
//   - a RozodUzar.v4p that cannot be read is never written over (the
//     profile store refuses it) and the pane still opens;
//   - the pane writes its rows of the window's exit save through the rows
//     it is handed and saves no settings file itself.
// What it needs of the window (the profile editor, a new profile from the
// settings, the preview) comes through RozodUzarPaneCalls.
#include "core/HookSlots.h"
#include "mainwindow/MainWindowPane.h"

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CommandBar;
class CommandBarControl;
class CommandBars;
class CommandBarsImageManager;
class CTooltip;
class QLabel;
class QToolButton;
class SettingsDictionary;
class RozodUzarPane;
class frmMain;

namespace RozodUzarCommand {
constexpr int Start = 121;
constexpr int Help = 150;
constexpr int CopyToProfile = 172;
constexpr int Reset = 173;
constexpr int Edit = 174;
constexpr int LargeIcons = 50000;
constexpr int ShowCaptions = 50001;
} // namespace RozodUzarCommand

// The form in which the start compares two folders: placeholders expanded,
// made absolute and clean, with exactly one trailing "/".
QString RozodUzarComparablePath(const QString& typed);
// True when one of the two comparable paths lies in the other or both are
// one folder.
bool RozodUzarFoldersOverlap(const QString& source, const QString& target);

struct RozodUzarPaneCalls {
    // Whether a profile editor window is open now.
    std::function<bool()> ProfileEditorOpen;
    // Opens the profile editor modally on the profile file with that name
    // (no assistant when asked) and that caption; false when no editor
    // could be opened.
    std::function<bool(const QString& name, const QString& path, bool noAssistant, const QString& caption)>
        EditProfile;
    // The path of a new profile made from the RozodUzar settings; empty when
    // nothing is to be done.
    std::function<QString(bool fromRozodUzar)> CopyProfileAs;
    // Starts the copy preview of the RozodUzar profile. Without one, the
    // preview is started with the pane's window as owner.
    std::function<void()> StartPreview;
};
// Every slot by name (core/HookSlots.h).
inline constexpr auto kRozodUzarPaneCallSlots = ListHookSlots(
    HookSlotOf("ProfileEditorOpen", &RozodUzarPaneCalls::ProfileEditorOpen),
    HookSlotOf("EditProfile", &RozodUzarPaneCalls::EditProfile),
    HookSlotOf("CopyProfileAs", &RozodUzarPaneCalls::CopyProfileAs),
    HookSlotOf("StartPreview", &RozodUzarPaneCalls::StartPreview));
static_assert(ListsEveryMember<RozodUzarPaneCalls>(kRozodUzarPaneCallSlots));

// Puts a RozodUzar pane into the window's slot, with the window's calls
// that reach it (filling it for view 3, the command line's start) and the
// pane's calls into the window (the preview with the window's profile rows,
// whose errors become the window's last-run errors; the profile editor
// through the window's members, which says in the status bar that it is not
// available yet); before the window loads.
void InstallRozodUzarPane(frmMain& window);
// The window's RozodUzar pane; null when its slot holds none.
RozodUzarPane* RozodUzarPaneOf(frmMain& window);

class RozodUzarPane : public QWidget, public MainWindowPane {
    Q_OBJECT
public:
    explicit RozodUzarPane(QWidget* parent = nullptr);
    ~RozodUzarPane() override;

    // ---- the pane's places in the main window ----
    QWidget* Widget() override { return this; }
    void InitToolbars(CommandBarsImageManager* images) override { Init_ToolbarRozodUzar(images); }
    CommandBars* Host() override { return m_bars; }
    // Loading in dark mode: the dark look before the window is translated.
    void ApplyDarkMode() override { ApplyDarkMode(true); }
    // [Toolbar] "RozodUzarShowCaption" (the icon size is the window's row).
    void SaveExitBlockB(ExitRows& rows) override;
    // After the options dialog the folder boxes offer the folder templates
    // afresh: the dialog may have changed them or switched them off.
    void ApplyOptions(bool fromOptionsDialog) override;

    RozodUzarPaneCalls& Calls() { return m_calls; }
    // The window's one shared tooltip; without one the pane keeps its own.
    void SetSharedTooltip(CTooltip* tooltip);

    // Builds the title strip and the toolbar once; the caption state is read
    // from the dictionary, or the main settings file when none is given.
    void Init_ToolbarRozodUzar(CommandBarsImageManager* icons = nullptr,
                               const SettingsDictionary* settings = nullptr);
    CommandBars* cbrRozodUzar() const { return m_bars; }

    // Fills the pane from the RozodUzar profile (every time view 3 is shown).
    void Init_RozodUzar();
    // Makes the folder the pane's and the profile's checked source (target);
    // an empty argument stands for the box's text and receives it.
    void RozodUzar_QuelleNeu(QString& folder);
    void RozodUzar_ZielNeu(QString& folder);
    void RozodUzarProfilSpeichern();
    void cmdRozodUzarProfilEditieren();
    void cmdRozodUzarStart();
    // The command line's RozodUzar start: the pane filled, both folders and
    // the copy mode (0 to 5; any other keeps the profile's) put into the
    // profile, the profile saved, then the start.
    void StartFromCommandLine(const QString& source, const QString& target, int copyMode);

    // The handlers of the controls.
    void cboKopiermodus_Click();
    void cboOrdner_MouseMove(int index);
    // The first existing folder of the paths; true when one was taken.
    bool cboOrdner_OLEDragDrop(int index, const QStringList& paths);
    void cmdOrdnerNeu_Click(int index);
    void cmdOrdnerOffnen_Click(int index);
    void cbrRozodUzar_Execute(int id, CommandBarControl* control = nullptr);
    void cbrRozodUzar_ToolBarContextMenu(CommandBar* bar, CommandBar* popup);

    void ApplyDarkMode(bool dark);

    QComboBox* cboKopiermodus = nullptr;
    QComboBox* cboOrdner[2] = {};
    QToolButton* cmdOrdnerNeu[2] = {};
    QToolButton* cmdOrdnerOffnen[2] = {};
    QWidget* picRozodUzarOptions = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CommandBar* ToolBarRow() const;
    void FolderNew(int index, QString& folder);
    void FillTemplates();
    void SaveProfile();
    CTooltip& Tooltip();

    CommandBars* m_bars = nullptr;
    QLabel* m_labels[3] = {};
    RozodUzarPaneCalls m_calls;
    CTooltip* m_ownTooltip = nullptr;
    QPointer<CTooltip> m_sharedTooltip;
    bool m_built = false;
};
