/*
 * Builds the report pane's command bars from row tables and later switches their captions, icon
 * size and enabled state. Each table is a static list of ReportBarRow that holds text ids and
 * German defaults. ReadReportToolbarSettings turns the settings file into checked values,
 * Init_ToolbarReport stores them and creates the bars one after the other, and addRows walks the
 * tables, going down into drop-downs, to create the controls. The methods after it address bars by
 * position, so they depend on the creation order and on Init_ToolbarReport having run.
 */
#include "report/ReportToolbar.h"
#include "controls/ProgressBar.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"

#include <QMainWindow>
#include <QToolBar>
#include <QWidgetAction>

namespace {
using namespace ReportRowFlag;
const QString kCategory = QStringLiteral("Controls");
// Same value as the default of ReportBarRow::Icon, so a row built by a helper without an icon
// equals one that leaves the field alone.
constexpr int kNoIcon = 9999;
// Where a bar's controls are created enabled.
enum BarKind { MenuBar, Toolbar };

// The braces fill ReportBarRow by position. A field added or moved in that struct has to be
// followed here, in the next helpers and in the rows written out by hand below. The tooltip id 0
// makes TooltipText fall back to the caption.
ReportBarRow button(int id, long text, const char* german, int icon = kNoIcon, bool group = false, int flags = 0)
{
    return {1, id, text, german, icon, group, 0, nullptr, flags, {}};
}

// For toolbar buttons whose caption must be short because it can stand below the icon, while the
// full sentence goes into the tooltip: 121 reads "Vorschau" and explains itself as "Kopiervorschau
// von allen Profilen im Report erstellen".
ReportBarRow tipButton(int id, long text, const char* german, long tip, const char* tipGerman, int icon,
                       bool group = false, int flags = 0)
{
    return {1, id, text, german, icon, group, tip, tipGerman, flags, {}};
}

// The entries are taken by value and moved into Children, so each drop-down owns its own rows even
// where two bars use the same row function. The tooltip comes after the rows because many
// drop-downs have none.
ReportBarRow dropDown(int id, long text, const char* german, int icon, bool group, std::vector<ReportBarRow> rows,
                      long tip = 0, const char* tipGerman = nullptr, int flags = 0)
{
    return {2, id, text, german, icon, group, tip, tipGerman, flags, std::move(rows)};
}

// Labels share the id 0, so they can't be told apart or looked up by id.
ReportBarRow label(long text, const char* german, bool group = false, int flags = 0)
{
    return {8, 0, text, german, kNoIcon, group, 0, nullptr, flags, {}};
}

// The ids must stay consecutive and in the order of the setting's values 0 to 3, because addRows
// finds the checked entry by Id - 267. The extra flags are added to each entry, which lets the
// toolbar create them disabled and the menu leave them to the normal rule.
std::vector<ReportBarRow> gridLineRows(int flags)
{
    return {
        button(267, 5586, "Keine Linien anzeigen", kNoIcon, false, GridLine | flags),
        button(268, 5587, "Nur horizontale Linien anzeigen", kNoIcon, false, GridLine | flags),
        button(269, 5588, "Nur vertikale Linien anzeigen", kNoIcon, false, GridLine | flags),
        button(270, 5589, "Horizontale und vertikale Linien anzeigen", kNoIcon, false, GridLine | flags),
    };
}

// Used by the drop-down 'Spalten' of both the menu bar and the toolbar, so a row added here
// appears in both.
std::vector<ReportBarRow> columnRows()
{
    return {
        button(230, 191, "Spalte 'Änderungsdatum' anzeigen", kNoIcon, true),
        button(237, 2495, "Spalte 'Erstellungsdatum' anzeigen"),
        button(238, 3053, "Spalte 'Zugriffsdatum' anzeigen"),
        button(232, 1816, "Spalte 'Attribute' anzeigen", kNoIcon, true),
        button(231, 192, "Spalte 'Dateigröße' anzeigen", kNoIcon, true),
        button(233, 194, "Dateigröße in Bytes (B) anzeigen"),
        button(234, 195, "Dateigröße in Kilobytes (KB) anzeigen"),
        button(235, 196, "Dateigröße in Megabytes (MB) anzeigen"),
        button(236, 197, "Dateigröße in Gigabytes (GB) anzeigen"),
    };
}

// Used in three places: the menu 'Ordner', the toolbar drop-down 283 and the bar 'Aufklappen'. The
// rows carry no flags, so the same entry starts enabled inside the toolbar drop-down but disabled
// in the menu and as a direct button of its own bar.
std::vector<ReportBarRow> folderRows()
{
    return {
        button(224, 3570, "Alle Profile aufklappen", 170),
        button(245, 5596, "Alle Profile zuklappen", 171),
        button(225, 129, "Alle Unterordner aufklappen", 172, true),
        button(226, 128, "Alle Unterordner zuklappen", 173),
        button(227, 188, "Alle Ordner mit Aktionen aufklappen", 250, true),
        button(239, 3441, "Alle Ordner mit Aktionen (ohne Filter) aufklappen", 252),
        button(228, 190, "Alle Ordner mit Kopieraktionen aufklappen", 251),
    };
}

// Both drop-downs 256 pass true; the bar 'Entfernen' passes false and so goes without button 255.
std::vector<ReportBarRow> removeRows(bool withProfiles)
{
    std::vector<ReportBarRow> rows = {
        button(220, 181, "Identische Dateien und Ordner ohne Aktion entfernen", 248),
        button(229, 3002, "Dateien und Ordner ohne Aktion oder nicht vorhanden entfernen", 247),
        button(221, 182, "Gefilterte Dateien und Ordner entfernen", 234, true),
        button(244, 184, "Gefilterte Ordner entfernen", 10),
        button(222, 183, "Gefilterte Dateien und Ordner ohne Löschaktion entfernen", 249),
        button(223, 1736, "Dateien ohne Datumskonflikt entfernen", 25, true),
    };
    // Added at the end with its own group, so leaving it out doesn't disturb the grouping of the
    // rows before it.
    if (withProfiles)
        rows.push_back(button(255, 3334, "Profile ohne Einträge unterhalb von Quelle und Ziel entfernen", 8, true));
    return rows;
}

// The five fixed filter templates: id, text, icon.
struct FixedTemplate {
    int Id;
    long Text;
    const char* German;
    int Icon;
};
// The order here is the display order, not the order of the ids. One table feeds both the
// drop-down 'Vorlagen', with the bare text, and bar 6, where TemplateCaption wraps the text, so
// the two can't drift apart.
const FixedTemplate kTemplates[5] = {
    {5011, 6135, "Nur Änderungen anzeigen", 63},     {5006, 6136, "Nur Kopieraktionen anzeigen", 16},
    {5007, 6137, "Nur Löschaktionen anzeigen", 6},   {5008, 6138, "Nur Filteraktionen anzeigen", 9},
    {5009, 6139, "Nur Dateikonflikte anzeigen", 25},
};

// The 21 filter action buttons: id, action code (their icon), tooltip.
struct FilterButton {
    int Id;
    int Code;
    long Tip;
    const char* German;
};
// The file actions come first (5030 to 5042), then the folder actions (5050 to 5057);
// ReportFilterActionRows relies on this to start a group at 5050. Text ids are not unique: 5041
// and 5042 share 1547 and differ only in their code, 2 and 24.
const FilterButton kFilterButtons[21] = {
    {5030, 5, 1536, "Datei ohne Aktion"},
    {5031, 16, 1775, "Datei ins Ziel kopieren"},
    {5032, 18, 1776, "Datei in Quelle kopieren"},
    {5033, 7, 1778, "Datei überschrieben"},
    {5034, 21, 1779, "Datei neu erstellt"},
    {5035, 20, 1544, "Datei nicht vorhanden"},
    {5036, 9, 1781, "Datei gefiltert"},
    {5037, 6, 1782, "Datei gelöscht"},
    {5038, 13, 1783, "Datei mit Fehler"},
    {5039, 25, 1784, "Datei in Quelle und Ziel geändert"},
    {5040, 26, 1537, "Identische Datei in Quelle und Ziel neu vorhanden"},
    {5041, 2, 1547, "Dateikonflikt-Aktion durchführen"},
    {5042, 24, 1547, "Dateikonflikt-Aktion durchführen"},
    {5050, 1, 1549, "Ordner ohne Aktion"},
    {5051, 15, 1552, "Ordner im Ziel erstellen"},
    {5052, 17, 1551, "Ordner in Quelle erstellen"},
    {5053, 4, 1790, "Ordner neu erstellt"},
    {5054, 19, 1555, "Ordner nicht vorhanden"},
    {5055, 10, 1791, "Ordner gefiltert"},
    {5056, 3, 1792, "Ordner gelöscht"},
    {5057, 14, 1794, "Ordner mit Fehler"},
};
} // namespace

// Translates at the time of the call, not when the table is built, so a static table never freezes
// a language. With the German defaults, 5011 on bar 6 becomes "Filtervorlage: Nur Änderungen
// anzeigen".
QString ReportBarRow::CaptionText() const
{
    if (Flags & TemplateCaption)
        return TL(6158, QStringLiteral("Filtervorlage: %1"), TL(Text, QString::fromUtf8(German)));
    // Text id 0 marks a text that is not translated, such as the blank label of the search bar or
    // the empty caption of the filter action buttons.
    if (Text == 0)
        return QString::fromUtf8(German);
    return TL(Text, QString::fromUtf8(German));
}

QString ReportBarRow::TooltipText() const
{
    // TipGerman is null in rows without a tooltip of their own, so it is replaced by an empty
    // string before the conversion.
    if (Tip != 0)
        return TL(Tip, QString::fromUtf8(TipGerman ? TipGerman : ""));
    return CaptionText();
}

const std::vector<ReportBarRow>& ReportMenuBarRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The same holds for the other table functions.
    static const std::vector<ReportBarRow> rows = {
        dropDown(0, 164, "Report", kNoIcon, false,
                 {
                     button(121, 1933, "Kopiervorschau von allen Profilen im Report erstellen", 75),
                     button(122, 175, "Kopiervorschau abarbeiten", 52),
                     button(264, 3052, "Tabelleninhalt im Report leeren", 111, true),
                     button(260, 2498, "Linke Reporttabelle drucken", 84, true),
                     button(261, 2499, "Rechte Reporttabelle drucken", 85),
                     button(140, 92, "Optionen", 54, true),
                 }),
        dropDown(0, 2712, "Spalten", kNoIcon, false,
                 [] {
                     // The lambda is called on the spot, because an initializer list can't splice
                     // the shared column rows in after button 263.
                     std::vector<ReportBarRow> r = {button(263, 2489, "Spaltenbreite anpassen", 57)};
                     for (ReportBarRow& c : columnRows())
                         r.push_back(c);
                     return r;
                 }()),
        dropDown(0, 79, "Ansicht", kNoIcon, false,
                 {
                     button(262, 2496, "Reporttabellen horizontal/vertikal teilen", 158),
                     button(265, 3548, "Vergleichstabelle anzeigen", 121, true, CheckInfo),
                     button(266, 5563, "Reportansicht maximieren", 117, true),
                     dropDown(0, 5585, "Tabellenlinien", 197, true, gridLineRows(0)),
                 }),
        dropDown(283, 1001, "Ordner", kNoIcon, false, folderRows()),
        dropDown(256, 3587, "Entfernen", kNoIcon, false, removeRows(true)),
        dropDown(0, 97, "?", kNoIcon, false,
                 {
                     button(114, 83, "Reportlegende", 30),
                     button(150, 98, "Hilfe", 58),
                 }),
    };
    return rows;
}

const std::vector<ReportBarRow>& ReportToolbarRows()
{
    static const std::vector<ReportBarRow> rows = {
        tipButton(121, 2476, "Vorschau", 1933, "Kopiervorschau von allen Profilen im Report erstellen", 75),
        tipButton(122, 5566, "Abarbeiten", 175, "Kopiervorschau abarbeiten", 52),
        tipButton(264, 120, "Löschen", 3052, "Tabelleninhalt im Report leeren", 111, false, Hidden),
        dropDown(0, 2712, "Spalten", 157, true,
                 [] {
                     // Disabled is not inherited by children. Entries inside a toolbar drop-down
                     // start enabled by the rule in addRows, so 'Tabellenlinien' and its four
                     // entries each have to carry the flag.
                     std::vector<ReportBarRow> r = {
                         button(263, 2489, "Spaltenbreite anpassen", 57),
                         dropDown(0, 5585, "Tabellenlinien", kNoIcon, true, gridLineRows(Disabled), 0, nullptr,
                                  Disabled),
                     };
                     for (ReportBarRow& c : columnRows())
                         r.push_back(c);
                     return r;
                 }()),
        tipButton(262, 79, "Ansicht", 2496, "Reporttabellen horizontal/vertikal teilen", 158),
        tipButton(265, 109, "Info", 3548, "Vergleichstabelle anzeigen", 121, true, CheckInfo),
        tipButton(114, 3112, "Legende", 5597, "Reportlegende anzeigen", 30),
        tipButton(266, 5570, "Maximieren", 5563, "Reportansicht maximieren", 117, true),
        dropDown(283, 130, "Aufklappen", 163, true, folderRows(), 5573, "Ordner aufklappen"),
        dropDown(256, 3587, "Entfernen", 162, true, removeRows(true), 5575,
                 "Dateien und Ordner aus der Kopiervorschau entfernen"),
    };
    return rows;
}

const std::vector<ReportBarRow>& ReportFilterRows()
{
    static const std::vector<ReportBarRow> rows = [] {
        std::vector<ReportBarRow> templates;
        for (const FixedTemplate& t : kTemplates)
            templates.push_back(button(t.Id, t.Text, t.German, t.Icon));
        // Stands last so that the entries InitReportFilter adds to this popup come below their
        // heading.
        templates.push_back(label(5578, "Eigene Filtervorlagen:", false, GroupIfDark));
        return std::vector<ReportBarRow>{
            tipButton(5000, 2709, "Start", 554, "Filterung starten", 34),
            tipButton(5001, 5509, "Zurücksetzen", 2503, "Filterung zurücksetzen", 35),
            dropDown(5005, 1115, "Vorlagen", 159, true, templates, 5851, "Filtervorlagen"),
        };
    }();
    return rows;
}

const std::vector<ReportBarRow>& ReportFilterActionRows()
{
    static const std::vector<ReportBarRow> rows = [] {
        std::vector<ReportBarRow> r = {label(1594, "Filteraktionen:")};
        // The action code doubles as the icon number: 5031 gets icon 16. Text 0 with an empty
        // German text leaves the caption empty, so the tooltip is the only wording of these
        // buttons. The group at 5050 separates the folder actions from the file actions.
        for (const FilterButton& b : kFilterButtons)
            r.push_back({1, b.Id, 0, "", b.Code, b.Id == 5050, b.Tip, b.German, 0, {}});
        r.push_back({1, 5002, 0, "", 198, true, 2504, "Alle Filter auswählen", 0, {}});
        r.push_back({1, 5003, 0, "", 199, false, 2505, "Alle Filter abwählen", 0, {}});
        return r;
    }();
    return rows;
}

const std::vector<ReportBarRow>& ReportFilterTemplateRows()
{
    static const std::vector<ReportBarRow> rows = [] {
        std::vector<ReportBarRow> r = {label(6159, "Filtervorlagen:")};
        for (const FixedTemplate& t : kTemplates)
            r.push_back(button(t.Id, t.Text, t.German, t.Icon, false, TemplateCaption));
        return r;
    }();
    return rows;
}

const std::vector<ReportBarRow>& ReportSearchRows()
{
    // Type 6 is the search box 280. On an empty report both search buttons start disabled, but the
    // drop-down 'Optionen' carries Enabled, so the three search options can be reached and set
    // beforehand.
    static const std::vector<ReportBarRow> rows = {
        label(0, " "),
        {6, 280, 0, "", kNoIcon, false, 0, nullptr, 0, {}},
        button(281, 5530, "Rückwärtssuche", 154),
        button(282, 5531, "Vorwärtssuche", 155),
        dropDown(0, 92, "Optionen", 54, false,
                 {
                     button(14, 5532, "Groß- und Kleinschreibung beachten", kNoIcon, false, SearchCase),
                     button(15, 5533, "Ganze Zeichenfolge vergleichen", kNoIcon, false, SearchWhole),
                     button(16, 5534, "Suche am Anfang fortsetzen, wenn das Ende erreicht wurde", kNoIcon, false,
                            SearchContinue),
                 },
                 0, nullptr, Enabled),
    };
    return rows;
}

const std::vector<ReportBarRow>& ReportRemoveRows()
{
    static const std::vector<ReportBarRow> rows = removeRows(false);
    return rows;
}

const std::vector<ReportBarRow>& ReportExpandRows()
{
    static const std::vector<ReportBarRow> rows = folderRows();
    return rows;
}

// ---- settings ------------------------------------------------------------------

bool ReportSettingBool(const QString& text, bool* ok)
{
    // Spaces around the value don't count. A number is tried first, so "1", "-1" and "007" are all
    // true; the words true and false match in any case. Empty text, "2.5" and a number too large
    // for 64 bits fail both ways and end with ok false.
    const QString t = text.trimmed();
    bool number = false;
    const qlonglong n = t.toLongLong(&number);
    *ok = true;
    if (number)
        return n != 0;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    *ok = false;
    return false;
}

// The file is loaded once into a dictionary and every key is read from that, so the values belong
// to one state of the file.
ReportToolbarSettings ReadReportToolbarSettings(const QString& settingsFile)
{
    SettingsDictionary dic;
    ProfileLoadDIC(settingsFile, dic);
    auto text = [&](const char* section, const char* key, const char* def) {
        return ProfileGetItemDIC(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(def),
                                 dic);
    };
    auto bad = [](const char* section, const char* key, const QString& value) {
        LogDebug(QStringLiteral("Report bars: [%1] \"%2\" = \"%3\" is no valid value; its default is used.")
                     .arg(QString::fromLatin1(section), QString::fromLatin1(key), value));
    };
    // A bad value is logged and the default is parsed by the same function. The second result flag
    // is dropped, so def itself must be a text that ReportSettingBool accepts.
    auto boolean = [&](const char* section, const char* key, const char* def) {
        const QString value = text(section, key, def);
        bool ok = false;
        const bool b = ReportSettingBool(value, &ok);
        if (ok)
            return b;
        bad(section, key, value);
        bool dummy = false;
        return ReportSettingBool(QString::fromLatin1(def), &dummy);
    };
    // Both limits are inclusive. With "GridLines" = "4" and the range 0 to 3 the value is logged
    // and 0 is returned; text that is no int takes the same path.
    auto number = [&](const char* section, const char* key, int def, int low, int high) {
        const QString value = text(section, key, QByteArray::number(def).constData());
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (ok && n >= low && n <= high)
            return n;
        bad(section, key, value);
        return def;
    };
    ReportToolbarSettings s;
    s.ShowCaption = boolean("Toolbar", "ReportShowCaption", "1");
    // The range check and the choice of size are separate steps: 24 is a valid number, so nothing
    // is logged and the size becomes 16, while 300 is out of range, is logged, falls back to 32
    // and gives large icons.
    s.IconSize = number("Toolbar", "ReportIconSize", 32, 0, 255) == 32 ? 32 : 16;
    // Compared as plain text and not parsed, so nothing is logged for this key and any text other
    // than exactly "0" means visible.
    s.InfoVisible = text("Options", "ReportInfoVisible", "0") != QLatin1String("0");
    s.GridLines = number("Report", "GridLines", 0, 0, 3);
    s.SearchCase = boolean("Search", "ReportRespectTextCase", "0");
    s.SearchWhole = boolean("Search", "ReportWholeWord", "0");
    s.SearchContinue = boolean("Search", "ReportContinueSearch", "0");
    s.DarkMode = number("Options", "ThemeDarkMode", 0, 0, 1) == 1;
    return s;
}

// ---- building ------------------------------------------------------------------

CommandBar* ReportToolbar::Bar(int position) const { return m_bars->Bar(position); }

// Adds the bar at the end of the set, so the order of the calls decides the position Bar() later
// finds it at. The bar id is a separate number and is not used for that lookup.
CommandBar* ReportToolbar::addBar(long title, const char* german, int barId, bool newRow)
{
    CommandBar* bar = m_bars->Add(TL(title, QString::fromUtf8(german)), 0);
    bar->SetBarId(barId);
    bar->SetEnableDocking(1048609);
    if (QToolBar* tb = bar->ToolBar()) {
        // QMainWindow recognises toolbars in a saved layout by their object name. The name must
        // therefore be unique and stay the same between runs; a changed barId would detach the bar
        // from layouts saved earlier.
        tb->setObjectName(QStringLiteral("ReportBar%1").arg(barId));
        // The break goes in front of this toolbar, so it opens a new row and bars added afterwards
        // without newRow line up beside it.
        if (newRow && m_bars->Host())
            m_bars->Host()->insertToolBarBreak(tb);
    }
    return bar;
}

// Appends to whatever the bar already holds, which is why Init_ToolbarReport can call it twice for
// one bar and put something else in between. depth is 0 for controls directly on the bar and grows
// by one per drop-down.
void ReportToolbar::addRows(CommandBar* bar, const std::vector<ReportBarRow>& rows, int barKind, int depth)
{
    for (const ReportBarRow& row : rows) {
        // The menu bar starts wholly disabled and a toolbar's own controls
        // too, since the report is empty; drop-down entries of a toolbar and
        // labels start enabled.
        bool enabled = row.Type == 8 || (barKind == Toolbar && depth > 0);
        // The flags override the general rule, and Disabled is tested last, so it wins if a row
        // carries both.
        if (row.Flags & Enabled)
            enabled = true;
        if (row.Flags & Disabled)
            enabled = false;
        bool checked = false;
        if (row.Flags & CheckInfo)
            checked = m_settings.InfoVisible;
        // With GridLines = 2 only 269 is checked, since 269 - 267 = 2. The setting is limited to 0
        // to 3, so exactly one of the four entries matches.
        if (row.Flags & GridLine)
            checked = m_settings.GridLines == row.Id - 267;
        if (row.Flags & SearchCase)
            checked = m_settings.SearchCase;
        if (row.Flags & SearchWhole)
            checked = m_settings.SearchWhole;
        if (row.Flags & SearchContinue)
            checked = m_settings.SearchContinue;
        const bool group = row.BeginGroup || ((row.Flags & GroupIfDark) && m_settings.DarkMode);
        // Only buttons and drop-downs directly on a toolbar show the long text as a tooltip. Menu
        // bar entries and rows inside drop-downs get an empty tooltip, though the long text is
        // still handed over separately.
        const bool showsTooltip = barKind == Toolbar && depth == 0 && (row.Type == 1 || row.Type == 2);
        const QString caption = row.CaptionText();
        const QString longText = row.TooltipText();
        CommandBarControl* control =
            AddControl(bar, row.Type, row.Id, caption, row.Icon, group, showsTooltip ? longText : QString(), 0,
                       kCategory, false, 0, QString(), enabled, !(row.Flags & Hidden), checked, false, longText,
                       showsTooltip, true);
        // Without a control there is nothing to configure or fill, so the row's children are
        // skipped with it.
        if (!control)
            continue;
        if (row.Type == 6)
            control->SetEditWidth(250);
        // barKind is passed on unchanged while depth rises. That is what lets the entries of a
        // toolbar drop-down start enabled and those of the menu bar stay disabled at every level.
        if (row.Type == 2 && control->CommandBarPopup())
            addRows(control->CommandBarPopup(), row.Children, barKind, depth + 1);
    }
}

void ReportToolbar::Init_ToolbarReport(const ReportToolbarSettings& settings)
{
    // Must come before the first addRows call, which takes the check marks and the dark mode group
    // from m_settings.
    m_settings = settings;
    m_showCaption = settings.ShowCaption;
    m_iconSize = settings.IconSize;

    // 1: the heading strip on the set's own menu bar.
    if (CommandBar* heading = m_bars->ActiveMenuBar()) {
        heading->SetBarId(100);
        heading->SetTitle(TL(2485, QStringLiteral("Überschrift anzeigen")));
        heading->SetEnableDocking(96);
        // Doesn't go through addRows, so the enabled and visible states are given here directly.
        AddControl(heading, 8, 0, TL(164, QStringLiteral("Report")).toUpper(), kNoIcon, false, QString(), 0,
                   kCategory, false, 0, QString(), true, true, false, false, QString(), false, true);
    }
    // 2: the menu bar 'Report'.
    CommandBar* menu = addBar(5600, "Menüleiste 'Report'", 110, false);
    // Replaces the docking value addBar has just set for every bar.
    menu->SetEnableDocking(96);
    addRows(menu, ReportMenuBarRows(), MenuBar, 0);
    // 3: 'Report'.
    CommandBar* report = addBar(2493, "Symbolleiste 'Report'", 120, true);
    report->SetIconSize(m_iconSize, m_iconSize);
    report->SetShowTextBelowIcons(m_showCaption);
    addRows(report, ReportToolbarRows(), Toolbar, 0);
    // 4: 'Filter' beside 'Report', the user's templates inside 'Vorlagen'.
    CommandBar* filter = addBar(2494, "Symbolleiste 'Filter'", 130, false);
    filter->SetIconSize(m_iconSize, m_iconSize);
    filter->SetShowTextBelowIcons(m_showCaption);
    addRows(filter, ReportFilterRows(), Toolbar, 0);
    // The hook must be assigned before this method is called, or it is passed over. It runs after
    // addRows because drop-down 5005 has to exist before FindControl can return it.
    if (InitReportFilter)
        if (CommandBarControl* templates = m_bars->FindControl(5005))
            InitReportFilter(templates->CommandBarPopup());
    addRows(filter, {tipButton(5004, 5580, "Speichern", 5581, "Filterauswahl als Vorlage speichern", 160)}, Toolbar,
            0);
    // 5 and 6: 'Filteraktionen' and 'Filtervorlagen' beside it.
    CommandBar* actions = addBar(5582, "Symbolleiste 'Filteraktionen'", 140, true);
    actions->SetIconSize(16, 16);
    actions->SetShowTextBelowIcons(false);
    addRows(actions, ReportFilterActionRows(), Toolbar, 0);
    CommandBar* quick = addBar(2492, "Symbolleiste 'Filtervorlagen'", 150, false);
    quick->SetIconSize(16, 16);
    quick->SetShowTextBelowIcons(false);
    addRows(quick, ReportFilterTemplateRows(), Toolbar, 0);
    // Called after the fixed templates are on the bar, so buttons the hook appends follow them.
    if (InitQuickButtons)
        InitQuickButtons(quick);
    // 7: 'Suche' on a row of its own, then 8 to 10 beside it.
    CommandBar* search = addBar(3796, "Symbolleiste 'Suche'", 160, true);
    search->SetIconSize(16, 16);
    addRows(search, ReportSearchRows(), Toolbar, 0);
    CommandBar* progress = addBar(5591, "Symbolleiste 'Fortschrittsanzeige'", 170, false);
    progress->SetIconSize(16, 16);
    addRows(progress, {label(0, " ")}, Toolbar, 0);
    // If the bar has no QToolBar, m_progress and m_progressAction stay null, so their users have
    // to check for that.
    if (QToolBar* tb = progress->ToolBar()) {
        m_progress = new ProgressBar(tb);
        m_progress->setFixedSize(176, 21);
        QFont font(QStringLiteral("Tahoma"));
        font.setPointSizeF(9.75);
        m_progress->SetFont(font);
        m_progress->SetBrushStyle(0);
        m_progress->SetColor(16755285);
        m_progress->SetScrolling(10);
        m_progress->SetShowPercentText(true);
        m_progress->SetText(QString());
        m_progressAction = new QWidgetAction(tb);
        // The action takes ownership of the progress bar and itself belongs to the toolbar, so
        // m_progress and m_progressAction are borrowed pointers that nobody here deletes.
        m_progressAction->setDefaultWidget(m_progress);
        m_progressAction->setEnabled(false);
        tb->addAction(m_progressAction);
    }
    // Added only after the progress bar's action, which places STOP behind it.
    addRows(progress, {button(250, 6255, "STOP", 29)}, Toolbar, 0);
    // Hidden once it is complete; ShowProgressBar brings it up when needed.
    progress->SetVisible(false);
    CommandBar* remove = addBar(6323, "Symbolleiste 'Entfernen'", 180, false);
    remove->SetIconSize(16, 16);
    remove->SetShowTextBelowIcons(false);
    addRows(remove, ReportRemoveRows(), Toolbar, 0);
    CommandBar* expand = addBar(6324, "Symbolleiste 'Aufklappen'", 190, false);
    expand->SetIconSize(16, 16);
    expand->SetShowTextBelowIcons(false);
    addRows(expand, ReportExpandRows(), Toolbar, 0);
}

// Call it after Init_ToolbarReport, since a layout can only be applied to bars that exist. The
// name must be the same as in SaveState.
bool ReportToolbar::LoadState() { return Load_Toolbar_State(m_bars, QStringLiteral("DoraderReport")); }

void ReportToolbar::SaveState() const { Save_Toolbar_State(m_bars, QStringLiteral("DoraderReport")); }

// Only bars 3 and 4 follow the switch; the small bars keep the look they were built with. The new
// value is kept in the object and not written to the settings here.
void ReportToolbar::SetShowCaption(bool show)
{
    m_showCaption = show;
    for (int position : {3, 4})
        if (CommandBar* bar = Bar(position))
            bar->SetShowTextBelowIcons(show);
    // The bar area follows the bars' new height.
    m_bars->RecalcLayout();
}

// Any size other than 32 becomes 16, the same rule as when the setting is read: 24 gives 16.
void ReportToolbar::SetIconSize(int size)
{
    m_iconSize = size == 32 ? 32 : 16;
    for (int position : {3, 4})
        if (CommandBar* bar = Bar(position))
            bar->SetIconSize(m_iconSize, m_iconSize);
    m_bars->RecalcLayout();
}

// Despite the name, true enables and false disables. Positions count from 1, so the loop includes
// the heading and the hidden bar 8.
void ReportToolbar::Disable_Report_Toolbar_und_Menu(bool enable)
{
    for (int position = 1; position <= m_bars->Count(); ++position)
        m_bars->SetBarEnabled(position, enable, 3);
    // The progress bar was put on the QToolBar directly and not through AddControl, so its action
    // is switched separately.
    if (m_progressAction)
        m_progressAction->setEnabled(enable);
}

void ReportToolbar::ShowProgressBar(bool show)
{
    if (CommandBar* bar = Bar(8))
        bar->SetVisible(show);
}
