/*
 * Builds the main window's menus and toolbar from row tables and turns each command id into an
 * action. Ids arrive through cbrMain_Execute, the start page's buttons or the functions given out
 * by RegisterWith, and end in Act, which asks m_handlers first and the built-in ranges and switch
 * after that. Connect fills the icons and entry points before a bar is built, and
 * ReapplyFixedStates has to follow the building because it walks the finished controls. Actions
 * that need a restart store their setting first, then set the host's restart request and unload
 * the window.
 */
#include "mainwindow/MainCommands.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "filesystem/ShellOps.h"
#include "mainwindow/MainCommandTables.h"
#include "mainwindow/MainTray.h"
#include "platform/CommandRunner.h"
#include "preview/MainWindowRuns.h"
#include "preview/PreviewState.h"
#include "settings/Ini.h"
#include "settings/Language.h"
#include "settings/Log.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/DesktopTools.h"
#include "system/Internet.h"
#include "system/AppTitle.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/ErrorTrap.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/Themes.h"

#include <QMainWindow>
#include <algorithm>

namespace {

const QString kModule = QStringLiteral("frmMain");
const QString kCategory = QStringLiteral("Controls");

// The settings value as a number, or the default when it is none.
int numberOr(const QString& value, int fallback)
{
    // Text that is no whole number gives the fallback: " 12 " gives 12, while "yes" and an empty
    // value give the fallback.
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

} // namespace

// Without a parent the window becomes the parent, so Qt deletes this object together with the
// window at the latest.
MainCommands::MainCommands(QMainWindow* window, MainCommandHost* host, QObject* parent)
    : QObject(parent ? parent : window)
    , m_window(window)
    , m_host(host)
{
    m_images = new CommandBarsImageManager(this);
    m_cbrMain = new CommandBars(window, QStringLiteral("cbrMain"));
    Connect(true);
}

MainCommands::MainCommands(QMainWindow* window, CommandBars* cbrMain, CommandBarsImageManager* imMa,
                           MainCommandHost* host, QObject* parent)
    : QObject(parent ? parent : window)
    , m_window(window)
    , m_host(host)
    , m_images(imMa)
    , m_cbrMain(cbrMain)
{
    // The window dispatches its own bars here. Connecting Execute as well would carry out a
    // command twice.
    Connect(false);
}

void MainCommands::Connect(bool dispatch)
{
    setObjectName(QStringLiteral("MainCommands"));
    LoadMainIcons(m_images);
    if (dispatch)
        connect(m_cbrMain, &CommandBars::Execute, this,
                [this](int id, CommandBarControl* control) { cbrMain_Execute(id, control); });
    connect(m_cbrMain, &CommandBars::ToolBarContextMenu, this,
            [this](CommandBar* bar, CommandBar* popup) { cbrMain_ToolBarContextMenu(bar, popup); });
    // The entry points go into the same table as the window's handlers. A later SetHandler for
    // such an id overwrites the entry, and SetHandler with an empty function removes it altogether
    // instead of bringing the notice back.
    for (const auto& entry : UnavailableWindows()) {
        const int commandId = entry.first;
        m_handlers.insert(commandId, [this, commandId] { NotAvailable(commandId); });
    }
}

std::vector<int> MainCommands::CarriedOutIds() const
{
    std::vector<int> ids;
    for (int id = 10; id <= 16; ++id)
        ids.push_back(id);
    for (int id = 36; id <= 40; ++id)
        ids.push_back(id);
    for (int id = 600; id <= 607; ++id)
        ids.push_back(id);
    for (int id : LanguageCommandIds())
        ids.push_back(id);
    for (int id : {150, 313, 314, 105, 1003, 143, 144, 153, 151, 316, 122, 1001, 1002, kCmdLargeIcons,
                   kCmdShowCaptions})
        ids.push_back(id);
    // A handler may replace a built-in action, and its id is then in the list already; the search
    // keeps it from being handed out twice. QHash has no fixed order, so callers can't rely on the
    // order of the ids added here.
    for (auto it = m_handlers.constBegin(); it != m_handlers.constEnd(); ++it)
        if (std::find(ids.begin(), ids.end(), it.key()) == ids.end())
            ids.push_back(it.key());
    return ids;
}

void MainCommands::RegisterWith(const std::function<void(int id, std::function<void()>)>& setHandler)
{
    // The ids are collected once, at this call: a handler set later for an id outside the list
    // does not reach the window's dispatcher. For a listed id the function goes through Act and
    // looks the handler up when it runs, so replacing that handler later still works. The
    // functions hold a bare `this` and must not be called after this object is gone.
    for (int id : CarriedOutIds())
        setHandler(id, [this, id] {
            Act(id);
            if (m_host && m_host->RestartRequested() && !m_host->Unloading())
                m_host->UnloadMainWindow();
        });
}

MainCommands::~MainCommands() = default;

void MainCommands::Init_Commandbar(const std::vector<CommandBars*>& hosts, CommandBars* noIcons)
{
    TrapErrors(QStringLiteral("Init_Commandbar"), kModule, [&] {
        std::vector<CommandBars*> all{m_cbrMain};
        all.insert(all.end(), hosts.begin(), hosts.end());
        if (noIcons)
            all.push_back(noIcons);
        // Null hosts are skipped. `noIcons` is recognised by its pointer, so it stays without
        // icons even if it is also among `hosts`, but it does get the theme.
        for (CommandBars* bars : all) {
            if (!bars)
                continue;
            if (bars != noIcons)
                bars->SetIcons(m_images);
            bars->SetVisualTheme(ThemeColors().CommandBarsTheme);
        }
    });
}

void MainCommands::AddRows(CommandBar* bar, const std::vector<CommandRow>& rows, bool toolbar)
{
    // Recursive: the children of a pop-up are added with `toolbar` false, so entries below a
    // toolbar button are treated as menu entries, without tooltip or description text.
    for (const CommandRow& row : rows) {
        bool checked = (row.Flags & CommandRowFlag::Checked) != 0;
        // The later test wins: dark mode overrides a fixed Checked flag, and ShowPL overrides
        // both.
        if (row.Flags & CommandRowFlag::CheckedIfDarkMode)
            checked = Options().ThemeDarkMode;
        if (row.Flags & CommandRowFlag::CheckedUnlessShowPL) {
            SettingsDictionary dic;
            ProfileLoadDIC(Paths().SettingsFile, dic);
            // Two defaults are at work here. The text "1" stands in for an absent item and leaves
            // the entry unchecked; the number 0 stands in for unreadable text and checks it. So
            // "1" gives unchecked, "0" and "abc" give checked.
            checked = numberOr(ProfileGetItemDIC(QStringLiteral("Options"), QStringLiteral("ShowPL"),
                                                 QStringLiteral("1"), dic),
                               0) != 1;
        }
        const bool description = toolbar && !(row.Flags & CommandRowFlag::NoDescription);
        // Toolbar buttons carry their tooltip (or caption) as tooltip and
        // description; menu entries show the caption as tooltip.
        const QString tooltip = toolbar ? row.TooltipText() : QString();
        CommandBarControl* control =
            AddControl(bar, row.Type, row.Id, row.CaptionText(), row.Icon, row.BeginGroup, tooltip, 0, kCategory,
                       true, 0, QString(), !(row.Flags & CommandRowFlag::Disabled), true, checked, false, QString(),
                       description, false);
        // Without a control there is no pop-up to fill, so the row's children are left out with
        // it.
        if (!control)
            continue;
        // A language row gets its entries from the language table; children given in its own row
        // are not looked at.
        if (row.Flags & CommandRowFlag::Languages)
            Init_Menu_Add_Languages(control);
        else if (control->CommandBarPopup() && !row.Children.empty())
            AddRows(control->CommandBarPopup(), row.Children, false);
    }
}

void MainCommands::Init_MenuMain()
{
    TrapErrors(QStringLiteral("Init_MenuMain"), kModule, [&] {
        CommandBar* menu = m_cbrMain->ActiveMenuBar();
        menu->SetBarId(110);
        menu->SetTitle(QStringLiteral("Menubar"));
        menu->SetEnableDocking(64);
        menu->ModifyStyle(0x400000, 0);
        AddRows(menu, MainMenuRows(), false);
        for (const ContextMenuRow& context : MainContextMenuRows()) {
            CommandBar* popup = m_cbrMain->AddContextMenu(context.Id, QString::fromUtf8(context.Title));
            AddRows(popup, context.Entries, false);
        }
    });
    // Runs after the rows exist, since it works on the registered controls, and outside the
    // trapped block above. The table's flags know nothing of which desktop tools are installed;
    // this call adds that.
    ReapplyFixedStates();
}

void MainCommands::Init_Menu_Add_Languages(CommandBarControl* popup)
{
    TrapErrors(QStringLiteral("Init_Menu_Add_Languages"), kModule, [&] {
        CommandBar* bar = popup ? popup->CommandBarPopup() : nullptr;
        if (!bar)
            throw AppError(AppErr::InvalidCall, QStringLiteral("Init_Menu_Add_Languages"),
                           QStringLiteral("The language menu has no sub-menu."));
        // The row supplies id and number, AllLanguages the name; the two are joined by the
        // language code. A code without a match leaves the caption empty. The check mark goes to
        // the row whose number is the language in force, and it is set only here, as a language
        // change restarts the program.
        for (const LanguageRow& row : LanguageRows()) {
            QString name;
            for (const LanguageName& l : AllLanguages())
                if (QString::fromLatin1(l.Code) == QString::fromLatin1(row.Code))
                    name = QString::fromUtf8(l.Name);
            const QString tooltip = QString::fromLatin1(row.Tooltip);
            CommandBarControl* c = AddControl(bar, xtpControlButton, row.Id, name, kNoIcon, false, tooltip, 0,
                                              kCategory, true, 0, QString(), true, true,
                                              row.Number == LanguageId(), false, QString(), false, false);
            if (c && !tooltip.isEmpty())
                c->SetDescriptionText(tooltip);
        }
    });
}

void MainCommands::Init_ToolbarMain()
{
    TrapErrors(QStringLiteral("Init_ToolbarMain"), kModule, [&] {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        CommandBar* bar = m_cbrMain->Add(TL(2474, QStringLiteral("Symbolleiste")), 0);
        bar->SetBarId(100);
        bar->ModifyStyle(0x400000, 0);
        bar->SetEnableDocking(96);
        // Only 16 and 32 are accepted: a stored 24, for example, gives 16.
        const int size = Options().MainIconSize == 32 ? 32 : 16;
        bar->SetIconSize(size, size);
        // Unreadable text counts as 1 here, so the captions show unless the item holds the number
        // 0.
        bar->SetShowTextBelowIcons(numberOr(ProfileGetItemDIC(QStringLiteral("Toolbar"),
                                                              QStringLiteral("MainShowCaption"), QStringLiteral("1"),
                                                              dic),
                                            1) != 0);
        AddRows(bar, MainToolbarRows(), true);
    });
}

void MainCommands::ReapplyFixedStates()
{
    TrapErrors(QStringLiteral("ReapplyFixedStates"), kModule, [&] {
        // Visits every registered control instead of the first one per id, because the same
        // command can sit in a menu and on the toolbar and both must agree.
        for (CommandBarControl* c : m_cbrMain->Registry()) {
            if (c->Id() == 100) {
                c->SetEnabled(false);
            } else if (c->Id() >= 36 && c->Id() <= 40) {
                const DesktopTool tool = FindDesktopTool(c->Id());
                c->SetEnabled(tool.Found);
                // An installed tool gets an empty tooltip, which clears a reason left from an
                // earlier call when the tool was still missing.
                c->SetTooltipText(tool.Found ? QString() : tool.Why);
            }
        }
    });
}

void MainCommands::SetHandler(int id, std::function<void()> handler)
{
    // An empty function is never stored, so Act can call what it finds without testing it.
    // Removing an entry brings a built-in action of that id back into force.
    if (handler)
        m_handlers.insert(id, std::move(handler));
    else
        m_handlers.remove(id);
}

void MainCommands::cbrMain_Execute(int id, CommandBarControl* control)
{
    // These guards come before everything else: a refused command runs no action, makes no restart
    // check and emits no CommandDone.
    if (m_host && m_host->RunInProgress())
        return;
    if (control && !control->Enabled())
        return;
    // A key binding and a second control of the id obey the first control.
    if (CommandBarControl* first = m_cbrMain->FindControl(id, true); first && !first->Enabled())
        return;
    TrapErrors(QStringLiteral("cbrMain_Execute"), kModule, [&] { Act(id); }, {id});
    // ChangeLanguage and ToggleDarkMode unload the window themselves; Unloading() keeps this check
    // from doing it a second time. It serves handlers that only set the request.
    if (m_host && m_host->RestartRequested() && !m_host->Unloading())
        m_host->UnloadMainWindow();
    Q_EMIT CommandDone(id);
}

void MainCommands::RunCommand(int id)
{
    // Besides the guards, this path also leaves out the restart check and CommandDone, so an
    // action reached through it has to unload the window itself when it wants a restart.
    TrapErrors(QStringLiteral("RunCommand"), kModule, [&] { Act(id); }, {id});
}

void MainCommands::Act(int id)
{
    // Handlers are looked up before all ranges and the switch; that order is what lets the window
    // replace a built-in action.
    if (auto it = m_handlers.constFind(id); it != m_handlers.constEnd()) {
        // The handler is copied before the call: it may set or remove the entry of its own id, and
        // that would destroy the function while it is running.
        const std::function<void()> handler = it.value();
        handler();
        return;
    }
    if (id >= 10 && id <= 16) {
        xOpenFolderInExplorer(FolderOfCommand(id), true);
        return;
    }
    if (id >= 36 && id <= 40) {
        StartDesktopTool(id);
        return;
    }
    // The position is the offset in the range: 600 gives 0, 603 gives 3 and 607 gives 7.
    if (id >= 600 && id <= 607) {
        Change_Form_Position(m_window, id - 600);
        return;
    }
    // Zero means that the id is no language command, and the search goes on below.
    if (const long number = LanguageNumberOfCommand(id)) {
        ChangeLanguage(number);
        return;
    }
    if (const QString topic = HelpTopicOfCommand(id); !topic.isEmpty()) {
        if (m_helpViewer)
            m_helpViewer(topic);
        else
            ShowHelpTopic(topic);
        return;
    }
    switch (id) {
    case 105:
    case 1003:
        if (m_host)
            m_host->UnloadMainWindow();
        break;
    case 143: Show_Scheduler(); break;
    case 144: Show_SchedulerService(true); break;
    case 153: Show_Website(); break;
    case 151: Show_Supportforum(); break;
    case 316: ToggleDarkMode(); break;
    case 122: Ask_Report_Abarbeiten(); break;
    case 1001:
        if (m_tray)
            m_tray->Taskbar_Restore();
        break;
    case 1002: ToggleTrayNotice(); break;
    case kCmdLargeIcons: SwitchIconSize(); break;
    case kCmdShowCaptions: SwitchCaptions(); break;
    default: break; // an id in no table does nothing
    }
}

void MainCommands::btnProfil_Click(int index)
{
    // A handler may open a dialog with its own event loop, in which the button can be clicked
    // again. The flag drops such a nested click.
    if (m_btnProfilBusy)
        return;
    m_btnProfilBusy = true;
    // The place in the array is the button's index: index 0 runs 121 and index 3 runs 177. Index 2
    // has no command id and uses kEntryProfileAssistant, which has no case in Act's switch and
    // depends on a handler. The order must follow the buttons of the start page.
    static const int ids[] = {121, 120, kEntryProfileAssistant, 177, 141};
    if (index >= 0 && index < 5)
        RunCommand(ids[index]);
    m_btnProfilBusy = false;
}

void MainCommands::btnExtras_Click(int index)
{
    static const int ids[] = {140, 143, 144};
    // Calls Act inside its own trap so that the button index, not the command id, is passed along
    // with the error. Index 1 starts the scheduler (143); an index outside 0 to 2 does nothing.
    TrapErrors(QStringLiteral("btnExtras_Click"), kModule, [&] {
        if (index >= 0 && index < 3)
            Act(ids[index]);
    }, {index});
}

void MainCommands::cbrMainWindow_Execute(int id, long selectedLanguageNumber)
{
    TrapErrors(QStringLiteral("cbrMainWindow_Execute"), kModule, [&] {
        // This 7 is the id of the control that fired, not the language number 7 that
        // WebsiteAddress tests. Other ids are ignored.
        if (id != 7)
            return;
        ChangeLanguage(selectedLanguageNumber);
        if (m_host && m_host->RestartRequested() && !m_host->Unloading())
            m_host->UnloadMainWindow();
    });
}

bool MainCommands::ChangeLanguage(long languageNumber)
{
    // Set inside the trapped block and read after it. A `return` in the lambda leaves only the
    // lambda, so each early exit there ends in returning false.
    bool restart = false;
    TrapErrors(QStringLiteral("ChangeLanguage"), kModule, [&] {
        // Choosing the language in force must not restart the program, and a number that is not
        // selectable must not reach the settings file.
        if (!IsSelectableLanguage(languageNumber) || languageNumber == LanguageId())
            return;
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        ProfileSaveItemDIC(QStringLiteral("General"), QStringLiteral("Lang"), QString::number(languageNumber), dic);
        ProfileSaveItemDIC(QStringLiteral("General"), QStringLiteral("UseLangTxt"), QStringLiteral("0"), dic);
        QString error;
        // A restart that cannot carry the new language would only come back
        // in the old one.
        if (!ProfileSaveDIC(dic, Paths().SettingsFile, error)) {
            LogFehler(QStringLiteral("ChangeLanguage: %1").arg(error));
            return;
        }
        restart = true;
        if (m_host) {
            // The request is set before the unloading starts, so the closing path already finds
            // it.
            m_host->SetRestartRequested(true);
            if (!m_host->Unloading())
                m_host->UnloadMainWindow();
        }
    }, {int(languageNumber)});
    return restart;
}

void MainCommands::Show_Scheduler()
{
    TrapErrors(QStringLiteral("Show_Scheduler"), kModule, [&] {
        // Starts this program a second time with a switch and does not wait for it; the running
        // window stays usable.
        SystemCommandRunner().StartDetached(Paths().AppFullPath, {QStringLiteral("-S")}, Paths().AppFolder);
    });
}

void MainCommands::Show_SchedulerService(bool)
{
    // The service tool manages a user unit: it needs no elevation here.
    TrapErrors(QStringLiteral("Show_SchedulerService"), kModule, [&] {
        SystemCommandRunner().StartDetached(Paths().AppFullPath, {QStringLiteral("-ST")}, Paths().AppFolder);
    });
}

QString MainCommands::WebsiteAddress(long languageNumber)
{
    const QString file = Paths().SettingsFile;
    // Language 7 has an item and a default of its own; every other number shares "Website".
    if (languageNumber == 7)
        return ProfileGetItemWide(QStringLiteral("Internet"), QStringLiteral("WebsiteGerman"),
                                  QStringLiteral("https://www.dorader.example/de/"), file);
    return ProfileGetItemWide(QStringLiteral("Internet"), QStringLiteral("Website"),
                              QStringLiteral("https://www.dorader.example/"), file);
}

QString MainCommands::SupportForumAddress(long languageNumber)
{
    QString site = ProfileGetItemWide(QStringLiteral("Internet"), QStringLiteral("Website"),
                                      QStringLiteral("https://www.dorader.example/"), Paths().SettingsFile);
    // Strips all trailing slashes, because the suffix brings its own: a site stored with two at
    // the end still gets exactly one before "forum". Both suffixes are put onto "Website", also
    // for language 7.
    while (site.endsWith(u'/'))
        site.chop(1);
    return site + (languageNumber == 7 ? QStringLiteral("/forum") : QStringLiteral("/supportforum"));
}

void MainCommands::Show_Website()
{
    TrapErrors(QStringLiteral("Show_Website"), kModule, [&] {
        QString address = WebsiteAddress(LanguageId());
        StartURL(address);
    });
}

void MainCommands::Show_Supportforum()
{
    TrapErrors(QStringLiteral("Show_Supportforum"), kModule, [&] {
        QString address = SupportForumAddress(LanguageId());
        StartURL(address);
    });
}

void MainCommands::Ask_Report_Abarbeiten()
{
    TrapErrors(QStringLiteral("Ask_Report_Abarbeiten"), kModule, [&] {
        if (!ReportHoldsPreview())
            return;
        // With StartCopyNoConfirm the condition ends at its first half and the box is never
        // opened. Any answer but Yes leaves the preview unprocessed.
        if (!Options().StartCopyNoConfirm
            && MsgBoxW(TL(285, QStringLiteral("Soll der Report abgearbeitet werden?")),
                       MsgBoxStyle::YesNo | MsgBoxStyle::Question, {.Owner = m_window})
                != MsgBoxResult::Yes)
            return;
        // A function given through SetProcessing goes first, then the one in the run call table,
        // read anew at each call. If both are empty the status bar says so, and nothing is
        // processed.
        std::function<void()> process = m_processing ? m_processing : MainWindowRunCalls().StartProcessing;
        if (process)
            process();
        else if (m_host)
            m_host->ShowStatusText(NotAvailableText(TL(744, QStringLiteral("Kopiervorschau"))));
    });
}

void MainCommands::ToggleDarkMode()
{
    CommandBarControl* control = m_cbrMain->FindControl(316, true);
    // The check mark tracks what is stored, so a second choice in the same
    // run switches back instead of writing the same value again.
    const bool darkNow = control ? control->Checked() : Options().ThemeDarkMode;
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    // Both items are changed together so that theme and dark mode match at the next start. With
    // the mark set, "16" and "0" are stored and the mark is cleared; the next choice stores "25"
    // and "1". Options() is not touched, so the running program keeps its look.
    ProfileSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ToolbarTheme"),
                       darkNow ? QStringLiteral("16") : QStringLiteral("25"), dic);
    ProfileSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ThemeDarkMode"),
                       darkNow ? QStringLiteral("0") : QStringLiteral("1"), dic);
    QString error;
    if (!ProfileSaveDIC(dic, Paths().SettingsFile, error)) {
        // Nothing was stored: the mark stays with the stored value.
        LogFehler(QStringLiteral("Dunkelmodus: %1").arg(error));
        return;
    }
    if (control)
        control->SetChecked(!darkNow);
    // The choice is already stored at this point: declining only puts off its effect until the
    // next start. The question is asked even without a host.
    if (AskDarkModeRestart(m_window) && m_host) {
        m_host->SetRestartRequested(true);
        m_host->UnloadMainWindow();
    }
}

void MainCommands::SwitchIconSize()
{
    // A reference, so the assignment changes the option itself, and the check mark in the
    // toolbar's context menu follows it. 32 becomes 16, any other value becomes 32. Nothing is
    // written to the settings file here.
    quint8& size = Options().MainIconSize;
    size = size == 32 ? 16 : 32;
    // The toolbar is taken by its place among the bars, not by the 100 from SetBarId.
    // SwitchCaptions and the context menu do the same, so a bar added ahead of it would be changed
    // in its stead.
    if (CommandBar* bar = m_cbrMain->Bar(2))
        bar->SetIconSize(size, size);
    m_cbrMain->RecalcLayout();
}

void MainCommands::SwitchCaptions()
{
    // The bar itself holds this state; there is no option beside it, and the context menu reads it
    // back from the bar.
    if (CommandBar* bar = m_cbrMain->Bar(2))
        bar->SetShowTextBelowIcons(!bar->ShowTextBelowIcons());
    m_cbrMain->RecalcLayout();
}

void MainCommands::ToggleTrayNotice()
{
    // The check mark is the only place here where this state is kept, so without the control there
    // is nothing to toggle. The tray is told the new state after the mark has changed.
    CommandBarControl* control = m_cbrMain->FindControl(1002, true);
    if (!control)
        return;
    control->SetChecked(!control->Checked());
    MainTray::Taskbar_ToolTipText(control->Checked());
}

void MainCommands::cbrMain_ToolBarContextMenu(CommandBar* bar, CommandBar* popup)
{
    TrapErrors(QStringLiteral("cbrMain_ToolBarContextMenu"), kModule, [&] {
        if (!bar || !popup)
            return;
        // The pop-up is emptied and built again each time it opens. That keeps entries from piling
        // up and lets the check marks show the present icon size and captions.
        popup->RemoveAll();
        CommandBar* toolbar = m_cbrMain->Bar(2);
        AddControl(popup, xtpControlButton, kCmdLargeIcons, LargeIconsText().Text(), -1, false, QString(), 0,
                   kCategory, true, 0, QString(), true, true, Options().MainIconSize == 32, false, QString(), false,
                   false);
        AddControl(popup, xtpControlButton, kCmdShowCaptions, ShowCaptionsText().Text(), -1, false, QString(), 0,
                   kCategory, true, 0, QString(), true, true, toolbar && toolbar->ShowTextBelowIcons(), false,
                   QString(), false, false);
    });
}

const std::vector<std::pair<int, const char*>>& MainCommands::UnavailableWindows()
{
    // Connect gives each id in this list the status bar notice as its handler. The names are UTF-8
    // and serve only when no control with a caption is found.
    static const std::vector<std::pair<int, const char*>> rows = {
        {140, "Optionen"},
    };
    return rows;
}

bool MainCommands::AskDarkModeRestart(QWidget* owner)
{
    // Everything but OK counts as no, so closing the box does not restart the program.
    return MsgBoxW(TL(1715, QStringLiteral("Das Ändern der Option 'Dunkelmodus' erfordert einen Neustart. "
                                           "Möchten Sie jetzt neu starten?")),
                   MsgBoxStyle::OkCancel | MsgBoxStyle::Question, {.Owner = owner})
        == MsgBoxResult::Ok;
}

QString MainCommands::NotAvailableText(const QString& windowName)
{
    return WindowNotAvailableText(windowName);
}

void MainCommands::NotAvailable(int id)
{
    QString name;
    // The caption of the control is preferred because it is the text the user has just seen. For
    // 140 without a captioned control the table supplies "Optionen".
    if (CommandBarControl* c = m_cbrMain->FindControl(id, true))
        name = c->Caption();
    if (name.isEmpty())
        for (const auto& [entry, text] : UnavailableWindows())
            if (entry == id)
                name = QString::fromUtf8(text);
    if (m_host)
        m_host->ShowStatusText(NotAvailableText(name));
}
