#pragma once
// What the main window reaches outside its own code through one table: the
// program's services that live above the window's library (the program
// password prompt, the start of another process, the help viewer), and the
// steps of the window's command set, tray and live log, which their own
// modules fill. Every entry has a default that does what the window can do
// alone, so the window loads and runs with an empty table; tests put
// recorders in its place.
#include "core/HookSlots.h"
#include <QString>
#include <functional>
#include <typeinfo>

class frmMain;
struct LiveLogRow;

struct MainWindowCallTable {
    // The program password of an area (0 the program start): true when
    // access is granted. Default: granted.
    std::function<bool(int area)> CheckPassword;
    // Builds the window's command bars (menu bar, main toolbar, context
    // menus) and registers their handlers with the window.
    std::function<void(frmMain&)> BuildMainCommands;
    // The commands the program carries out above the window's library (the
    // about box, 157), registered with the window after its own.
    std::function<void(frmMain&)> RegisterProgramCommands;
    // Reads [KeyShortcuts] and binds the keys.
    std::function<void(frmMain&)> LoadShortcuts;
    // The automatic update check (startDirectly: no window unless a newer
    // version exists). Default: the window's update tool (Show_InternetUpdate).
    std::function<void(frmMain&, bool startDirectly)> ShowInternetUpdate;
    // A help topic. Default: ShowHelpTopic.
    std::function<void(const QString& topic)> ShowHelpTopic;
    // Fills the RozodUzar pane afresh (Init_RozodUzar).
    std::function<void(frmMain&)> Init_RozodUzar;
    // The RozodUzar start of the command line: both folders, the copy mode,
    // the profile saved, the preview started.
    std::function<void(frmMain&, const QString& source, const QString& target, int copyMode)> StartRozodUzar;
    // The log manager shows the error log (or stays as it is) and goes to
    // the end of the text.
    std::function<void(frmMain&, bool showErrorLog, bool goToTheEnd)> ShowLogs;
    // A maximised live log view is put back before the layout is saved.
    std::function<void(frmMain&)> RestoreMaximisedLiveLog;
    // After the close was allowed: the tray icon removed, a restart or an
    // installer started.
    std::function<void(frmMain&)> FormUnload;
    // The window was minimised or restored (the tray takes it over).
    std::function<void(frmMain&)> WindowStateChanged;
    // The profile editor, modal, on the window's m_PE_Profilname and
    // m_PE_Profilpfad (m_PE_AssiNichtVerwenden: without its assistant);
    // false when no editor was opened. Default: the editor's opener for one
    // file (ShowProfileEditorFor).
    std::function<bool(frmMain&, const QString& caption)> OpenProfileEditor;
    // The live log pane: a row, and its commands on or off.
    std::function<void(frmMain&, const LiveLogRow& row)> AddLiveLogRow;
    std::function<void(frmMain&, bool enabled)> LiveLogEnabled;
    // The tray icon's run animation and tooltip.
    std::function<void(frmMain&, bool start)> TrayAnimation;
    std::function<void(frmMain&, const QString& text)> TrayToolTip;
};

// The table in use; entries left empty take their defaults.
MainWindowCallTable& MainWindowCallsTable();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kMainWindowCallSlots = ListHookSlots(
    HookSlotOf("CheckPassword", &MainWindowCallTable::CheckPassword),
    HookSlotOf("BuildMainCommands", &MainWindowCallTable::BuildMainCommands),
    HookSlotOf("RegisterProgramCommands", &MainWindowCallTable::RegisterProgramCommands),
    HookSlotOf("LoadShortcuts", &MainWindowCallTable::LoadShortcuts),
    HookSlotOf("ShowInternetUpdate", &MainWindowCallTable::ShowInternetUpdate),
    HookSlotOf("ShowHelpTopic", &MainWindowCallTable::ShowHelpTopic),
    HookSlotOf("Init_RozodUzar", &MainWindowCallTable::Init_RozodUzar),
    HookSlotOf("StartRozodUzar", &MainWindowCallTable::StartRozodUzar),
    HookSlotOf("ShowLogs", &MainWindowCallTable::ShowLogs),
    HookSlotOf("RestoreMaximisedLiveLog", &MainWindowCallTable::RestoreMaximisedLiveLog),
    HookSlotOf("FormUnload", &MainWindowCallTable::FormUnload),
    HookSlotOf("WindowStateChanged", &MainWindowCallTable::WindowStateChanged),
    HookSlotOf("OpenProfileEditor", &MainWindowCallTable::OpenProfileEditor),
    HookSlotOf("AddLiveLogRow", &MainWindowCallTable::AddLiveLogRow),
    HookSlotOf("LiveLogEnabled", &MainWindowCallTable::LiveLogEnabled),
    HookSlotOf("TrayAnimation", &MainWindowCallTable::TrayAnimation),
    HookSlotOf("TrayToolTip", &MainWindowCallTable::TrayToolTip));
static_assert(ListsEveryMember<MainWindowCallTable>(kMainWindowCallSlots));
// The table with every empty entry filled by its default.
const MainWindowCallTable& MainWindowCalls();
// True when the entry holds the default MainWindowCalls() put in, not one
// of its own.
bool IsMainWindowCallDefault(const std::type_info& target);
template <class F>
bool HoldsMainWindowCallDefault(const std::function<F>& entry)
{
    return entry && IsMainWindowCallDefault(entry.target_type());
}
