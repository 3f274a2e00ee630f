/*
 * Joins the main window to its menus, toolbar, tray and shortcuts, and answers what those parts
 * ask about the window. Control comes in through the call table that InstallMainCommandCalls
 * fills: BuildMainCommands creates the set as a child of the window, and the later entries look it
 * up again through Of and do nothing when it isn't found. Build has to run before the entries that
 * reach the tray, because Tray() dereferences a pointer that only Build sets. Run state, caption
 * and restart flag stay in the window and are read from there on demand.
 */
#include "mainwindow/MainCommandSet.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/frmMain.h"
#include "preview/MainWindowLink.h"
#include "preview/ProgressPanel.h"
#include "settings/Translate.h"
#include "ui/Systray.h"
#include "ui/CommandBars.h"

#include <QLabel>

MainCommandSet::MainCommandSet(frmMain& window) : QObject(&window), m_window(window)
{
    // Of searches for exactly this name, so the two literals have to change together.
    setObjectName(QStringLiteral("MainCommandSet"));
}

MainCommandSet::~MainCommandSet() = default;

MainCommandSet* MainCommandSet::Of(frmMain& window)
{
    return window.findChild<MainCommandSet*>(QStringLiteral("MainCommandSet"), Qt::FindDirectChildrenOnly);
}

void MainCommandSet::Build()
{
    frmMain& w = m_window;
    m_commands = new MainCommands(&w, w.m_cbrMain, w.imMa, this, this);
    m_tray = new MainTray(&w, this, w.m_cbrMain, this);
    // The tray is handed over before the Init calls, so the commands already know it while the
    // bars are being built.
    m_commands->SetTray(m_tray);
    m_commands->SetHelpViewer([](const QString& topic) { MainWindowCalls().ShowHelpTopic(topic); });
    // The report's processing is the window's: with its lock, progress
    // panel, logs and after-run action, as the command line's "-ra" has it.
    m_commands->SetProcessing([&w] { w.Runs().Start_Abarbeiten(); });
    m_commands->Init_Commandbar({w.cbrMainWindow});
    m_commands->Init_MenuMain();
    m_commands->Init_ToolbarMain();
    m_commands->RegisterWith([&w](int id, std::function<void()> handler) { w.SetCommandHandler(id, std::move(handler)); });
    // The window's own views.
    w.SetCommandHandler(110, [&w] { w.Show_Hauptmenü(); });
    w.SetCommandHandler(111, [&w] { w.Show_Reportfenster(); });
    w.SetCommandHandler(112, [&w] { w.Show_RozodUzar(); });
    w.SetCommandHandler(113, [&w] { w.Show_Profilliste(); });
    w.SetCommandHandler(114, [&w] { w.Show_Reportlegende(); });
    // The id stands in the "Ansicht" and "Tools" menus and on the toolbar; one handler per id
    // covers them.
    w.SetCommandHandler(158, [&w] { w.Show_Logs(false, false); });
}

std::array<CommandBars*, 4> MainCommandSet::ShortcutSets() const
{
    // The index is the pane's own bar number, not its slot: a pane in slot 0 that reports bar 2
    // lands in sets[2]. If two panes report the same number, the later slot wins.
    std::array<CommandBars*, 4> sets{m_window.m_cbrMain, nullptr, nullptr, nullptr};
    for (int slot = 0; slot < PaneSlotCount; ++slot)
        if (MainWindowPane* pane = m_window.Pane(PaneSlot(slot)))
            if (pane->Host() && pane->ShortcutBar() >= 1 && pane->ShortcutBar() <= 3)
                sets[size_t(pane->ShortcutBar())] = pane->Host();
    return sets;
}

void MainCommandSet::LoadShortcuts()
{
    const std::array<CommandBars*, 4> sets = ShortcutSets();
    // Bars without a host are skipped, and the sets present are handed over before the keys are
    // loaded.
    for (int bar = 0; bar < 4; ++bar)
        if (sets[size_t(bar)])
            m_shortcuts.SetSet(bar, sets[size_t(bar)]);
    m_shortcuts.LoadShortcuts();
}

bool MainCommandSet::RunInProgress() const { return m_window.RunInProgress(); }
bool MainCommandSet::RestartRequested() const { return m_window.m_bDoraderNeuStarten; }
void MainCommandSet::SetRestartRequested(bool restart) { m_window.m_bDoraderNeuStarten = restart; }

void MainCommandSet::UnloadMainWindow()
{
    // The close runs once the command has returned, through the window's
    // normal closing path (which refuses it while a run holds the window).
    m_unloadRequested = true;
    // The flag is raised first, so Unloading() already answers true to code that the close request
    // reaches.
    m_window.RequestClose();
}

void MainCommandSet::ShowStatusText(const QString& text) { m_window.StatusbarSetTextLeft(text); }

QString MainCommandSet::RunningProfileText() const
{
    // Without the panel or its first label the name stays empty and only the prefix with its space
    // is returned; a label "Daten" gives "Profil : Daten" in the German default.
    QString profile;
    if (m_window.picProgressInfo && m_window.picProgressInfo->lblVorgangInfo[0])
        profile = m_window.picProgressInfo->lblVorgangInfo[0]->text();
    return TL(7, QStringLiteral("Profil :")) + u' ' + profile;
}

QString MainCommandSet::OwnCaption() const { return m_window.m_sCaption; }

void InstallMainCommandCalls(MainWindowCallTable& table)
{
    table.BuildMainCommands = [](frmMain& w) {
        // The window owns the set as its QObject parent, so nothing here deletes it.
        auto* set = new MainCommandSet(w);
        set->Build();
    };
    table.LoadShortcuts = [](frmMain& w) {
        if (MainCommandSet* set = MainCommandSet::Of(w))
            set->LoadShortcuts();
    };
    table.WindowStateChanged = [](frmMain& w) {
        if (MainCommandSet* set = MainCommandSet::Of(w))
            set->Tray().Form_Resize();
    };
    table.TrayAnimation = [](frmMain& w, bool start) {
        if (MainCommandSet* set = MainCommandSet::Of(w)) {
            if (start)
                set->Tray().Systray_Start_Icon_Animation();
            else
                set->Tray().Systray_Stop_Icon_Animation();
        }
    };
    table.TrayToolTip = [](frmMain& w, const QString& text) {
        if (MainCommandSet* set = MainCommandSet::Of(w))
            set->Tray().Systray_Change_ToolTipText(text);
    };
    table.FormUnload = [](frmMain& w) {
        if (MainCommandSet* set = MainCommandSet::Of(w)) {
            // The timer stops first, so it does not go on ticking after the icon is removed.
            set->Tray().TimerVorgang().stop();
            if (set->Tray().InTray())
                DeleteTaskbarIconWide();
        }
    };
}
