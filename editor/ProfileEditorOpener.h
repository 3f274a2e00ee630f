#pragma once
// Opening the profile editor for a row of the main window's profile list,
// and the screenshot run over every profile below a folder row. One editor
// at a time; the main window is disabled while it is open and enabled again
// on every way out, errors included. After normal editing the row shows the
// profile information read from the file again.
#include "core/HookSlots.h"
#include <QString>
#include <functional>

class ProfileList;
class QWidget;
class frmPE;

// What the opener needs of the main window; the main window fills it.
struct ProfileEditorHost {
    ProfileList* List = nullptr;
    QWidget* MainWindow = nullptr;
    // The program password of an area; default: granted.
    std::function<bool(int area)> CheckPassword;
    // The main window's m_PE_Profilname and m_PE_Profilpfad.
    std::function<void(const QString& name, const QString& path)> SetEditedProfile;
    // The left pane of the main window's status bar.
    std::function<void(const QString& text)> StatusbarSetTextLeft;
    // Opens a folder in the file manager.
    std::function<void(const QString& folder)> OpenFolder;
    // Shows the editor modally; default exec(). Tests drive the window here.
    std::function<void(frmPE& editor)> ShowModal;
    // True when Esc is held down between two profiles of a screenshot run.
    std::function<bool()> EscapePressed;
};
ProfileEditorHost& EditorHost();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kEditorHostSlots = ListHookSlots(
    HookSlotOf("CheckPassword", &ProfileEditorHost::CheckPassword),
    HookSlotOf("SetEditedProfile", &ProfileEditorHost::SetEditedProfile),
    HookSlotOf("StatusbarSetTextLeft", &ProfileEditorHost::StatusbarSetTextLeft),
    HookSlotOf("OpenFolder", &ProfileEditorHost::OpenFolder),
    HookSlotOf("ShowModal", &ProfileEditorHost::ShowModal),
    HookSlotOf("EscapePressed", &ProfileEditorHost::EscapePressed));
static_assert(ListsEveryMember<ProfileEditorHost>(kEditorHostSlots, sizeof(ProfileList*) + sizeof(QWidget*)));

// True while an editor window is open.
bool ProfileEditorOpen();

// The twelve arguments in order: the main window's list, after the profile
// assistant, the row (-1 the first selected one, written back), the
// screenshot format (0 editing, 2 PNG, 3 BMP, 4 JPEG), the page to show (-1
// the one the editor restores), the assistant's template position (0 to
// 13), source and target folder, data-protection mode (0 leaves it), check
// of source and target (1), copying of open files (1), and whether to offer
// opening the screenshot folder afterwards.
void Profil_ShowPE(bool fromMainWindow, bool fromAssistant, int& rowIndex, int screenshotFormat, int pageNr,
                   int templateIndex, const QString& sourcePath, const QString& targetPath, int dataProtectionMode,
                   int checkSourceTarget, int copyOpenFiles, bool askOpenScreenshotFolder);

// The editor on one file outside the list (the RozodUzar profile, the
// template of new profiles): it cannot switch profiles. caption, when not
// empty, is the window's caption. False when no editor was shown (one is
// open already, or the password was refused).
bool ShowProfileEditorFor(const QString& path, const QString& name, const QString& caption);

// Screenshots of every profile below the row; true when a profile was met.
bool Profilliste_Make_Screenshots(bool fromMainWindow, int rowIndex, int screenshotFormat);
