/*
 * Keeps the main window's commands, captions and icons as tables and answers lookups on them.
 * Small builders form the rows, and the row functions return references to static tables built on
 * first use, so callers share one read-only copy. A row stores a text id and the German default;
 * translation happens when CaptionText or TooltipText is called. Ids tie the tables together: a
 * command id leads from a menu row to its language, folder or help topic, and an icon id leads to
 * the store that LoadMainIcons fills once the application and its style exist.
 */
#include "mainwindow/MainCommandTables.h"
#include "core/ProgramPaths.h"
#include "report/ReportPictures.h"
#include "settings/Translate.h"
#include "ui/CommandBars.h"
#include "ui/ToolPictures.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <algorithm>

namespace {

namespace Flag = CommandRowFlag;

// Only the pointer is stored, so the text has to outlive the row, as a string literal does.
CommandText T(long id, const char* german) { return {id, german}; }
// Id 0 makes Text() bypass the translation, which keeps names such as "Scheduler" the same in each
// language.
CommandText Fixed(const char* text) { return {0, text}; }

// Type keeps its default of 1, a plain button, and the tooltip stays empty, so TooltipText falls
// back to the caption.
CommandRow Button(int id, CommandText caption, int icon, bool group, int flags = 0)
{
    CommandRow r;
    r.Id = id;
    r.Caption = caption;
    r.Icon = icon;
    r.BeginGroup = group;
    r.Flags = flags;
    return r;
}

CommandRow Popup(int id, CommandText caption, int icon, bool group, std::vector<CommandRow> children,
                 int flags = 0)
{
    // Button supplies the common fields with type 1, which the next step replaces. The "Sprache"
    // pop-up passes id 2; the other pop-ups in this table pass 0.
    CommandRow r = Button(id, caption, icon, group, flags);
    r.Type = xtpControlPopup;
    r.Children = std::move(children);
    return r;
}

// Passing {} as the tooltip is the same as leaving it out: the button then shows its caption as
// the tooltip.
CommandRow Tool(int id, CommandText caption, CommandText tooltip, int icon, bool group, int flags = 0)
{
    CommandRow r = Button(id, caption, icon, group, flags);
    r.Tooltip = tooltip;
    return r;
}

// The entries share text 6649 and differ in id and word: id 13 with "Archive" reads "Ordner
// 'Archive' öffnen" in the German default. The ids have to agree with the cases of
// FolderOfCommand, and the array order is the menu order.
std::vector<CommandRow> folderEntries()
{
    // Each entry names its folder with a fixed word in the translated text.
    static const struct {
        int id;
        const char* word;
    } folders[] = {{13, "Archive"}, {10, "Log"},    {16, "Lang"}, {11, "Profile"},
                   {14, "Screenshot"}, {15, "Scripts"}, {12, "Task"}};
    std::vector<CommandRow> rows;
    for (const auto& f : folders) {
        CommandRow r = Button(f.id, T(6649, "Ordner '%1' öffnen"), kNoIcon, false);
        // The word is kept apart from the caption and filled in when the text is asked for, so one
        // translated sentence serves all seven folders.
        r.Argument = f.word;
        rows.push_back(r);
    }
    return rows;
}

} // namespace

QString CommandText::Text() const
{
    // A null pointer counts as an empty text. The literals hold umlauts, so they are read as
    // UTF-8.
    const QString german = QString::fromUtf8(German ? German : "");
    // T(71, "Beenden") goes through TL with the German text as its default, while
    // Fixed("Scheduler") comes back unchanged.
    return Id ? TL(Id, german) : german;
}

QString CommandRow::CaptionText() const
{
    // The argument is read as Latin-1, unlike the caption, so a word added to the folder list has
    // to stay plain ASCII to come out right in both encodings.
    if (Argument)
        return TL(Caption.Id, QString::fromUtf8(Caption.German), QString::fromLatin1(Argument));
    return Caption.Text();
}

// The fallback is CaptionText rather than Caption.Text(), so the tooltip of a folder entry has its
// "%1" filled in as well.
QString CommandRow::TooltipText() const { return Tooltip.IsEmpty() ? CaptionText() : Tooltip.Text(); }

// A command id is not a unique key here: 141 appears under "Profil" and under "Tools" with
// different captions, and 158 under "Ansicht" and "Tools". Code that looks for a row by id has to
// expect more than one hit. The "Sprache" pop-up has no children in this table; its Languages flag
// marks it as the place for the entries of LanguageRows.
const std::vector<CommandRow>& MainMenuRows()
{
    static const std::vector<CommandRow> rows = {
        Popup(0, T(1510, "Datei"), kNoIcon, false,
              {Button(143, Fixed("Scheduler"), 55, true), Button(144, Fixed("Service Tool"), 56, false),
               Button(105, T(71, "Beenden"), 77, true)}),
        Popup(0, T(1531, "Profil"), kNoIcon, false,
              {Button(100, T(59, "Neues Profil erstellen"), 38, true, Flag::Disabled),
               Button(120, T(74, "Kopiervorgang starten"), 28, true),
               Button(121, T(13, "Kopiervorschau erstellen"), 51, false),
               Button(177, T(2472, "Profil-Verkettungsmanager"), 45, true),
               Button(141, T(2126, "Profil-Verknüpfung erstellen"), 44, true)}),
        Popup(0, T(79, "Ansicht"), kNoIcon, false,
              {Button(110, T(80, "Hauptmenü"), 48, false), Button(111, T(164, "Report"), 49, false),
               Button(112, Fixed("RozodUzar"), 50, false), Button(158, T(6342, "Protokoll-Manager"), 43, false),
               Button(113, T(1505, "Profil-Liste"), 32, true, Flag::Checked),
               Button(114, T(83, "Reportlegende"), 30, false),
               Button(316, T(3564, "Dunkelmodus"), kNoIcon, true, Flag::CheckedIfDarkMode)}),
        Popup(0, T(93, "Tools"), kNoIcon, false,
              {Button(102, T(2471, "Dorader Datenexport"), 103, false),
               Button(101, T(2470, "Dorader Datenimport"), 104, false),
               Button(154, T(6520, "Dorader Update-Tool"), 62, false),
               Button(277, Fixed("File-Lock-Analyzer"), 174, false),
               Button(145, T(6519, "Kopiermethoden-Benchmark"), 132, false),
               Button(158, T(6342, "Protokoll-Manager"), 43, false),
               Button(290, T(6414, "Spracheditor"), 276, false),
               Button(141, T(5888, "Verknüpfungsassistent"), 44, false),
               Button(276, T(6521, "ZIP-Dateimanager"), 37, false),
               Button(40, T(6128, "Aufgabenplanung"), kNoIcon, true),
               Button(39, T(6127, "Datenträgerverwaltung"), kNoIcon, false),
               Button(38, T(6125, "Diensteverwaltung"), kNoIcon, false),
               Button(36, T(5011, "Journal-Anzeige"), kNoIcon, false),
               Button(37, T(6212, "Systemmonitor"), kNoIcon, false)}),
        Popup(0, T(91, "Extras"), kNoIcon, false,
              {Button(140, T(92, "Optionen"), 54, false),
               Button(146, T(5143, "Tastaturkürzel bearbeiten"), 164, true),
               Popup(0, T(6648, "Dorader-Anwendungsdaten"), 165, true, folderEntries()),
               Button(142, T(2473, "Umgebungsvariablen des Programms anzeigen"), 102, true)}),
        Popup(2, T(1502, "Sprache"), 100, false, {}, Flag::Languages),
        Popup(0, T(99, "Internet"), kNoIcon, false,
              {Button(153, T(100, "Dorader Webseite"), 61, false),
               Button(151, T(1811, "Support-Forum"), 59, true)}),
        Popup(0, T(97, "?"), kNoIcon, false,
              {Button(150, T(106, "Dokumentation"), 58, false),
               Button(314, T(107, "Schritt-für-Schritt Anleitungen"), kNoIcon, false),
               Button(313, T(3189, "Wichtige Hinweise"), 115, true), Button(157, T(109, "Info"), 76, true)}),
    };
    return rows;
}

// Id and Number repeat pairs from kLanguageCommands, for example 103 with 7 and 126 with 12. A
// change to either has to be made in both tables, or the menu entry and LanguageNumberOfCommand
// disagree.
const std::vector<LanguageRow>& LanguageRows()
{
    static const std::vector<LanguageRow> rows = {
        {103, "deu", 7, "German"},   {104, "eng", 9, ""},        {127, "spa", 10, "Spanish"},
        {126, "fre", 12, "French"},  {128, "ita", 16, "Italian"}, {129, "dut", 19, "Dutch"},
    };
    return rows;
}

// These are the same six languages, in the same order and with the same numbers as LanguageRows,
// but without command ids. The names are UTF-8, so a Latin-1 conversion would spoil "Español" and
// "Français".
const std::vector<LanguageName>& AllLanguages()
{
    static const std::vector<LanguageName> rows = {
        {"deu", "Deutsch", 7},   {"eng", "English", 9},   {"spa", "Español", 10},
        {"fre", "Français", 12}, {"ita", "Italiano", 16}, {"dut", "Nederlands", 19},
    };
    return rows;
}

// Menus 1100 and 1120 offer the same two texts under different ids, 1101 and 1102 against 1121 and
// 1122, so a handler can tell from the id which menu the choice came from. The titles are plain
// strings without a text id.
const std::vector<ContextMenuRow>& MainContextMenuRows()
{
    static const std::vector<ContextMenuRow> rows = {
        {1000,
         "Windows-Benachrichtigungsbereich",
         {Button(1001, T(5503, "Fenster wiederherstellen"), 117, true),
          Button(1002, T(693, "Benachrichtigungen anzeigen"), kNoIcon, true),
          Button(1003, T(1256, "Dorader beenden"), 77, true)}},
        {1100, "Export", {Button(1101, T(139, "Kopieren"), kNoIcon, true), Button(1102, T(120, "Löschen"), kNoIcon, true)}},
        {1120, "Export", {Button(1121, T(139, "Kopieren"), kNoIcon, true), Button(1122, T(120, "Löschen"), kNoIcon, true)}},
    };
    return rows;
}

const std::vector<CommandRow>& MainToolbarRows()
{
    // The rows come from a lambda because the docking entries are computed in a loop first; as the
    // initializer of a static it runs only once.
    static const std::vector<CommandRow> rows = [] {
        std::vector<CommandRow> docking;
        static const char* const captions[] = {
            "Fenster links andocken",       "Fenster rechts andocken",     "Fenster oben andocken",
            "Fenster unten andocken",       "Fenster oben links andocken", "Fenster oben rechts andocken",
            "Fenster unten links andocken", "Fenster unten rechts andocken"};
        // Id, text and icon advance together with the caption's position: i = 0 gives command 600,
        // text 6162 and icon 220, and i = 7 gives 607, 6169 and 227. Moving a caption in the array
        // therefore changes its command and its icon too. MainIconRows has to keep ids 220 to 227
        // for these entries.
        for (int i = 0; i < 8; ++i)
            docking.push_back(Button(600 + i, T(6162 + i, captions[i]), 220 + i, false, Flag::NoDescription));
        // Tool makes a plain button, so the type is changed afterwards to the split button that
        // can carry the docking entries. It has id 0, while each docking entry has a command id of
        // its own.
        CommandRow window = Tool(0, T(6160, "Fenster"), T(6161, "Fensterposition festlegen"), 91, false);
        window.Type = xtpControlSplitButtonPopup;
        window.Children = std::move(docking);
        // The buttons reuse the command ids of the menu, often with a shorter caption: 120 is
        // "Kopieren" here and "Kopiervorgang starten" in the menu. The longer wording goes into
        // the tooltip.
        return std::vector<CommandRow>{
            Tool(121, T(2476, "Vorschau"), T(2914, "Kopiervorschau von allen aktivierten Profilen erstellen"), 51,
                 true),
            Tool(120, T(116, "Kopieren"), T(2915, "Kopiervorgang mit allen aktivierten Profilen durchführen"), 28,
                 true),
            Tool(113, T(1505, "Profil-Liste"), {}, 32, true, Flag::CheckedUnlessShowPL),
            Tool(110, T(80, "Hauptmenü"), {}, 48, true),
            Tool(111, T(164, "Report"), T(2916, "Report anzeigen"), 49, false),
            Tool(112, Fixed("RozodUzar"), {}, 50, false),
            Tool(158, T(746, "Protokolle"), T(6341, "Protokoll-Manager anzeigen"), 43, false),
            Tool(140, T(92, "Optionen"), {}, 54, true),
            window,
            Tool(143, Fixed("Scheduler"), Fixed("Dorader Scheduler"), 55, true),
            Tool(144, T(90, "Dienst"), Fixed("Dorader Service Tool"), 56, false),
            Tool(313, T(3190, "Hinweise"), T(3189, "Wichtige Hinweise"), 115, true),
            Tool(105, T(71, "Beenden"), T(1256, "Dorader beenden"), 77, true),
        };
    }();
    return rows;
}

// This and the next function return the text id with its default, so the translation is looked up
// when the caller asks for Text().
CommandText LargeIconsText() { return T(5485, "Große Symbole"); }
CommandText ShowCaptionsText() { return T(2467, "Symbolbeschriftung anzeigen"); }

namespace {
// One table serves the three functions below, so a language added here becomes a command, a listed
// id and an accepted number at once. Each id and each number occurs once, which keeps the lookup
// unambiguous in both directions. The ids have gaps and lie among those of other commands (105 is
// "Beenden"), so a range check cannot replace the table.
const struct {
    int id;
    long number;
} kLanguageCommands[] = {
    {103, 7},  {104, 9},  {118, 4},  {119, 31}, {126, 12}, {127, 10}, {128, 16}, {129, 19},
    {130, 29}, {131, 11}, {132, 6},  {133, 20}, {134, 110}, {135, 21}, {136, 22}, {137, 33},
    {138, 8},  {139, 5},  {160, 36}, {161, 17}, {162, 18}, {163, 34}, {164, 26}, {165, 42},
    {166, 25}, {167, 14}, {169, 2},  {199, 27}, {240, 30}, {241, 24}, {242, 28},
};
} // namespace

// Command 126 gives 12. No row has the number 0, so 0 can stand for "not a language command".
long LanguageNumberOfCommand(int id)
{
    for (const auto& l : kLanguageCommands)
        if (l.id == id)
            return l.number;
    return 0;
}

// Each call builds a new vector, which the caller may change without touching the table.
std::vector<int> LanguageCommandIds()
{
    std::vector<int> ids;
    for (const auto& l : kLanguageCommands)
        ids.push_back(l.id);
    return ids;
}

// It expects a language number, not a command id: 7 is accepted, while 103, the command that
// selects 7, is not.
bool IsSelectableLanguage(long number)
{
    // The language commands cover exactly the languages a change accepts.
    for (const auto& l : kLanguageCommands)
        if (l.number == number)
            return true;
    return false;
}

// The ids are those of three entries in the "?" menu. Its fourth entry, 157, has no topic and gets
// the empty string, so the result also tells whether an id is a help command.
QString HelpTopicOfCommand(int id)
{
    switch (id) {
    case 150: return QStringLiteral("index.htm");
    case 314: return QStringLiteral("anleitungen_index.htm");
    case 313: return QStringLiteral("wichtige-hinweise.htm");
    default: return {};
    }
}

QString FolderOfCommand(int id)
{
    // The paths are read on each call, so the result follows the program's current settings. The
    // words in the menu captions are fixed and do not come from these paths.
    const ProgramPaths& p = Paths();
    switch (id) {
    case 10: return p.LogFolder;
    case 11: return p.ProfileFolder;
    case 12: return p.TaskFolder;
    case 13: return p.ArchiveFolder;
    case 14: return p.ScreenshotFolder;
    case 15: return p.ScriptsFolder;
    case 16: return p.LanguageFolder;
    default: return {};
    }
}

QString MainLayoutStateName() { return QStringLiteral("DoraderMain"); }

// Icon ids and command ids are separate number ranges: command 121 uses icon 51, and icon 121 is a
// different picture. Several ids may share one theme name and fallback, as 200 to 209 do, so that
// each can be changed on its own. The order of the rows has no meaning, because the store is keyed
// by id.
const std::vector<IconRow>& MainIconRows()
{
    using S = QStyle;
    static const std::vector<IconRow> rows = {
        {28, "media-playback-start", S::SP_CommandLink},
        // The pages of the options dialog.
        {183, "preferences-system", S::SP_ComputerIcon},
        {185, "preferences-desktop-theme", S::SP_DesktopIcon},
        {186, "mail-send", S::SP_DriveNetIcon},
        {187, "document-properties", S::SP_FileIcon},
        {188, "view-list-tree", S::SP_FileDialogListView},
        {190, "text-x-generic", S::SP_FileDialogContentsView},
        {191, "preferences-desktop-color", S::SP_FileDialogDetailedView},
        {192, "security-high", S::SP_MessageBoxWarning},
        {193, "audio-volume-high", S::SP_MediaVolume},
        {194, "preferences-system-time", S::SP_FileDialogInfoView},
        {195, "package-x-generic", S::SP_DirClosedIcon},
        {29, "process-stop", S::SP_BrowserStop},
        {35, "edit-clear", S::SP_DialogResetButton},
        {40, "edit-rename", S::SP_FileDialogDetailedView},
        {30, "view-list-details", S::SP_FileDialogListView},
        {32, "view-list-tree", S::SP_FileDialogDetailedView},
        {37, "package-x-generic", S::SP_DirClosedIcon},
        {38, "document-new", S::SP_FileIcon},
        {41, "edit-delete", S::SP_TrashIcon},
        {43, "text-x-generic", S::SP_FileDialogContentsView},
        {44, "insert-link", S::SP_FileLinkIcon},
        {45, "media-playlist-repeat", S::SP_BrowserReload},
        {46, "edit-rename", S::SP_DirIcon},
        {47, "folder-new", S::SP_FileDialogNewFolder},
        {48, "go-home", S::SP_DirHomeIcon},
        {49, "x-office-document", S::SP_FileDialogInfoView},
        {50, "folder-open", S::SP_DirOpenIcon},
        {51, "edit-find", S::SP_FileDialogContentsView},
        {52, "media-playback-start", S::SP_MediaPlay},
        {54, "preferences-system", S::SP_ComputerIcon},
        {55, "x-office-calendar", S::SP_FileDialogDetailedView},
        {56, "system-run", S::SP_ComputerIcon},
        {57, "zoom-fit-width", S::SP_FileDialogListView},
        {58, "help-contents", S::SP_DialogHelpButton},
        {59, "internet-group-chat", S::SP_MessageBoxQuestion},
        {61, "internet-web-browser", S::SP_DriveNetIcon},
        {62, "system-software-update", S::SP_BrowserReload},
        {64, "text-x-generic", S::SP_FileIcon},
        {66, "go-down", S::SP_TitleBarUnshadeButton},
        {67, "document-open", S::SP_DialogOpenButton},
        {68, "folder", S::SP_DirIcon},
        {69, "document-properties", S::SP_FileDialogInfoView},
        {70, "view-split-left-right", S::SP_FileDialogDetailedView},
        {71, "folder-open", S::SP_DirOpenIcon},
        {73, "document-properties", S::SP_FileDialogInfoView},
        {75, "document-print-preview", S::SP_FileDialogContentsView},
        {76, "help-about", S::SP_MessageBoxInformation},
        {77, "application-exit", S::SP_DialogCancelButton},
        {87, "view-split-top-bottom", S::SP_ToolBarVerticalExtensionButton},
        {91, "view-restore", S::SP_TitleBarNormalButton},
        {100, "preferences-desktop-locale", S::SP_DriveNetIcon},
        {102, "utilities-terminal", S::SP_ComputerIcon},
        {103, "document-save-as", S::SP_DialogSaveButton},
        {104, "document-open", S::SP_DialogOpenButton},
        {106, "x-office-calendar", S::SP_FileDialogDetailedView},
        {107, "system-run", S::SP_ComputerIcon},
        {108, "dialog-error", S::SP_MessageBoxCritical},
        {111, "edit-clear", S::SP_LineEditClearButton},
        {113, "format-justify-fill", S::SP_FileDialogListView},
        {114, "dialog-information", S::SP_MessageBoxInformation},
        {115, "dialog-warning", S::SP_MessageBoxWarning},
        {117, "view-restore", S::SP_TitleBarNormalButton},
        {118, "view-refresh", S::SP_BrowserReload},
        {121, "view-list-details", S::SP_FileDialogInfoView},
        {122, "edit-copy", S::SP_FileDialogDetailedView},
        {132, "utilities-system-monitor", S::SP_ComputerIcon},
        {136, "window-close", S::SP_DialogCancelButton},
        {137, "camera-photo", S::SP_DesktopIcon},
        {147, "system-search", S::SP_FileDialogContentsView},
        {148, "document-edit", S::SP_FileDialogDetailedView},
        {149, "go-top", S::SP_ArrowUp},
        {150, "go-bottom", S::SP_ArrowDown},
        {152, "edit-delete", S::SP_TrashIcon},
        {153, "go-up", S::SP_TitleBarShadeButton},
        {154, "go-up", S::SP_ArrowUp},
        {155, "go-down", S::SP_ArrowDown},
        {156, "document-open", S::SP_DialogOpenButton},
        {157, "view-file-columns", S::SP_FileDialogDetailedView},
        {158, "view-split-left-right", S::SP_ToolBarHorizontalExtensionButton},
        {159, "view-filter", S::SP_FileDialogListView},
        {160, "document-save", S::SP_DialogSaveButton},
        {161, "edit-delete", S::SP_TrashIcon},
        {162, "list-remove", S::SP_DialogDiscardButton},
        {163, "go-down", S::SP_TitleBarUnshadeButton},
        {164, "preferences-desktop-keyboard", S::SP_ComputerIcon},
        {165, "folder", S::SP_DirIcon},
        {166, "system-file-manager", S::SP_DirLinkIcon},
        {167, "zoom-fit-width", S::SP_FileDialogListView},
        {168, "edit-undo", S::SP_DialogResetButton},
        {170, "go-down", S::SP_TitleBarUnshadeButton},
        {171, "go-up", S::SP_TitleBarShadeButton},
        {172, "go-down", S::SP_TitleBarUnshadeButton},
        {173, "go-up", S::SP_TitleBarShadeButton},
        {174, "changes-prevent", S::SP_MessageBoxWarning},
        {181, "go-down", S::SP_TitleBarUnshadeButton},
        {182, "document-properties", S::SP_FileDialogInfoView},
        {197, "format-justify-fill", S::SP_FileDialogListView},
        {198, "edit-select-all", S::SP_DialogApplyButton},
        {199, "edit-select-none", S::SP_DialogDiscardButton},
        {200, "view-filter", S::SP_FileDialogListView},
        {201, "view-filter", S::SP_FileDialogListView},
        {202, "view-filter", S::SP_FileDialogListView},
        {203, "view-filter", S::SP_FileDialogListView},
        {204, "view-filter", S::SP_FileDialogListView},
        {205, "view-filter", S::SP_FileDialogListView},
        {206, "view-filter", S::SP_FileDialogListView},
        {207, "view-filter", S::SP_FileDialogListView},
        {208, "view-filter", S::SP_FileDialogListView},
        {209, "view-filter", S::SP_FileDialogListView},
        {220, "go-previous", S::SP_ArrowLeft},
        {221, "go-next", S::SP_ArrowRight},
        {222, "go-up", S::SP_ArrowUp},
        {223, "go-down", S::SP_ArrowDown},
        {224, "view-restore", S::SP_TitleBarNormalButton},
        {225, "view-restore", S::SP_TitleBarNormalButton},
        {226, "view-restore", S::SP_TitleBarNormalButton},
        {227, "view-restore", S::SP_TitleBarNormalButton},
        {239, "folder", S::SP_DirClosedIcon},
        {240, "document-open", S::SP_DesktopIcon},
        {241, "text-x-generic", S::SP_FileIcon},
        {242, "text-x-generic", S::SP_FileLinkIcon},
        {243, "text-x-generic", S::SP_FileLinkIcon},
        {246, "folder", S::SP_DirLinkIcon},
        {250, "go-down", S::SP_TitleBarUnshadeButton},
        {251, "go-down", S::SP_TitleBarUnshadeButton},
        {252, "go-down", S::SP_TitleBarUnshadeButton},
        {276, "accessories-text-editor", S::SP_FileDialogDetailedView},
    };
    return rows;
}

const std::vector<ReportPictureRow>& MainReportPictureRows()
{
    static const std::vector<ReportPictureRow> rows = [] {
        // Ids 1 to 27 are the report's pictures of the action codes.
        std::vector<ReportPictureRow> r;
        // Id and picture are equal for these codes, so icon 5 is picture 5. The loop ends at 27
        // because icon ids 28 and 29 belong to ordinary rows of MainIconRows; picture 28 is
        // reached through id 33 instead.
        for (int code = 1; code <= 27; ++code)
            r.push_back({code, code});
        // Commands that act on entries of one kind show that kind's picture.
        const ReportPictureRow more[] = {
            {33, 28},  // filter in force: the funnel of an included entry
            {34, 9},   // start filtering: the funnel of a filtered file
            {63, 7},   // only changes: an overwritten file
            {234, 9},  // remove filtered files and folders
            {235, 15}, // copy all files and subfolders, to the target
            {236, 16}, // copy the files in this folder, to the target
            {237, 18}, // the same, to the source
            {238, 17}, // all files and subfolders, to the source
            {247, 20}, // remove entries without action or missing
            {248, 5},  // remove identical entries without action
            {249, 10}, // remove filtered entries without a deletion
        };
        // Appending keeps both groups in one list. A picture may serve several ids, as picture 9
        // does for ids 9, 34 and 234.
        r.insert(r.end(), std::begin(more), std::end(more));
        return r;
    }();
    return rows;
}

void LoadMainIcons(CommandBarsImageManager* images)
{
    // Without a store there is nothing to fill, and the work of making the icons is skipped.
    if (!images)
        return;
    QStyle* style = QApplication::style();
    // The style reads a standard icon from its image files each time it is
    // asked, and many rows share one: each is made once here.
    QHash<int, QIcon> fallbacks;
    // The lambda holds references to the cache and the style, so it is usable only inside this
    // function.
    const auto fallbackOf = [&](QStyle::StandardPixmap which) {
        // The enum value is cast to int to serve as the hash key. The first row that names a
        // standard icon makes it; later rows with the same one get the stored copy.
        const auto made = fallbacks.constFind(int(which));
        if (made != fallbacks.constEnd())
            return *made;
        // Without a style the icon is empty, reports no sizes and so passes the scaling step
        // unchanged.
        QIcon fallback = style ? style->standardIcon(which) : QIcon();
        // Some standard icons come in small sizes only; the large toolbar
        // gets them scaled rather than as a small picture in a large button.
        int largest = 0;
        // Width alone decides: an icon offered at 16 and 24 pixels gives 24.
        for (const QSize& size : fallback.availableSizes())
            largest = std::max(largest, size.width());
        // With a largest size of 24, that picture is enlarged to 32 and added. At 32 or more
        // nothing is needed, and 0 means that the icon lists no sizes to scale from.
        if (largest > 0 && largest < 32) {
            // The copy keeps the original sizes next to the new one, so small buttons still get
            // the unscaled picture.
            QIcon scaled = fallback;
            scaled.addPixmap(fallback.pixmap(largest).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            fallback = scaled;
        }
        // The icon is stored after the scaling, so the enlargement is done once per standard icon
        // as well.
        fallbacks.insert(int(which), fallback);
        return fallback;
    };
    // The fallback is an ordinary function argument and is therefore evaluated for each row, even
    // when the theme has the icon. That is why the cache matters on desktops with a complete theme
    // too.
    for (const IconRow& row : MainIconRows())
        images->SetIcon(row.Id,
                        DarkModePicture(QIcon::fromTheme(QString::fromLatin1(row.ThemeName), fallbackOf(row.Fallback))));
    // These two ids fall back to a drawn print picture. An IconRow can only name a standard icon
    // of the style, so they are set here instead of in the table.
    for (int id : {84, 85})
        images->SetIcon(id, DarkModePicture(QIcon::fromTheme(QStringLiteral("document-print"),
                                                             DrawnToolPicture(ToolPicture::Print))));
    // The picture is fetched by the Picture column and stored under Id, so id 33 receives picture
    // 28; the desktop theme is not asked. The ids do not overlap with those set above, so the
    // order of the three loops does not matter.
    for (const ReportPictureRow& row : MainReportPictureRows())
        images->SetIcon(row.Id, DarkModePicture(MainListPicture(row.Picture)));
}
