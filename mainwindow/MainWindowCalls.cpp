/*
 * Keeps the one table of calls the main window makes outside its own code and completes it on
 * demand. MainWindowCalls goes through the slots at each call, puts a fallback into those that are
 * empty and notes the fallback's type in a set. IsMainWindowCallDefault looks a target type up in
 * that set, which is how a fallback is told from a handler installed from outside. A handler set
 * before or after the first call is kept, and a slot emptied again gets its fallback back at the
 * next call.
 */
#include "mainwindow/MainWindowCalls.h"
#include "editor/ProfileEditorOpener.h"
#include "mainwindow/ProfileListPane.h"
#include "mainwindow/frmMain.h"
#include "settings/Translate.h"
#include "ui/HelpTopic.h"

#include <set>
#include <typeindex>

MainWindowCallTable& MainWindowCallsTable()
{
    static MainWindowCallTable table;
    return table;
}

namespace {

std::set<std::type_index>& defaultTypes()
{
    static std::set<std::type_index> types;
    return types;
}

} // namespace

bool IsMainWindowCallDefault(const std::type_info& target) { return defaultTypes().count(target) != 0; }

const MainWindowCallTable& MainWindowCalls()
{
    MainWindowCallTable& t = MainWindowCallsTable();
    // Each lambda expression has a type of its own, so the type alone identifies a fallback even
    // between slots with the same signature.
    auto fill = [](auto& entry, auto fallback) {
        if (!entry) {
            entry = fallback;
            defaultTypes().insert(typeid(fallback));
        }
    };
    fill(t.CheckPassword, [](int) { return true; });
    fill(t.BuildMainCommands, [](frmMain&) {});
    fill(t.RegisterProgramCommands, [](frmMain&) {});
    fill(t.LoadShortcuts, [](frmMain&) {});
    fill(t.ShowInternetUpdate, [](frmMain& w, bool startDirectly) { w.Show_InternetUpdate(startDirectly); });
    fill(t.ShowHelpTopic, [](const QString& topic) { ShowHelpTopic(topic); });
    fill(t.Init_RozodUzar, [](frmMain&) {});
    fill(t.StartRozodUzar, [](frmMain&, const QString&, const QString&, int) {});
    fill(t.ShowLogs, [](frmMain&, bool, bool) {});
    fill(t.RestoreMaximisedLiveLog, [](frmMain&) {});
    fill(t.FormUnload, [](frmMain&) {});
    fill(t.WindowStateChanged, [](frmMain&) {});
    fill(t.OpenProfileEditor, [](frmMain& window, const QString& caption) {
        InstallProfileEditorHost(window);
        return ShowProfileEditorFor(window.m_PE_Profilpfad, window.m_PE_Profilname, caption);
    });
    fill(t.AddLiveLogRow, [](frmMain&, const LiveLogRow&) {});
    fill(t.LiveLogEnabled, [](frmMain&, bool) {});
    fill(t.TrayAnimation, [](frmMain&, bool) {});
    fill(t.TrayToolTip, [](frmMain&, const QString&) {});
    return t;
}
