/*
 * Turns preset ids, system kinds and filter rows into rules and menu entries, all as plain data.
 * The preset table supplies the menu captions and also the notes of the rules, so a rule and its
 * menu entry read alike. SetFilterMenuCommand and FilterMenuCommandOf store a command on a control
 * and read it back through one dynamic property. Row-menu ids carry the new value as an offset:
 * FilterRowMenuEntries adds it and ApplyFilterRowCommand subtracts it, so the two have to change
 * together.
 */
#include "editor/FilterPresets.h"

#include "editor/EditorPages.h"
#include "profiles/Placeholders.h"
#include "settings/Translate.h"
#include "ui/CommandBars.h"

namespace {

constexpr const char* kCommandProperty = "FilterMenuCommand";

// Sets the fields the rules here have in common; the rest keep the defaults of FilterListEntry,
// and callers fill in attributes, time unit, use-with or notes afterwards.
FilterListEntry rule(int action, const QString& text, int target, int type, int ignoreCase = 0)
{
    FilterListEntry r;
    r.FilterAktion = action;
    r.Filtertext = text;
    r.CompareWith = target;
    r.FilterTyp = type;
    r.TextCase = ignoreCase;
    return r;
}

// One backslash, then one or more characters that are none: the entries
// right below the root of the folder pair.
const QString kBelowRoot = QStringLiteral("^\\\\[^\\\\]+$");

struct PresetEntry {
    // Both the id of the menu entry and the key by which presetCaption finds the row.
    int Id;
    int TextId;
    const char* German;
    bool BeginGroup;
};

// The preset menu in its order; 3003 to 3006 are the system-folder groups.
constexpr PresetEntry kPresets[] = {
    {3011, 5837, "Alle Unterordner ausschließen (Ordnerebene)", false},
    {3001, 5838, "Alle Unterordner ausschließen (RegEx)", false},
    {3012, 5854, "Alle Unterordner ausschließen (Attribute)", false},
    {3010, 5839, "Alle Dateien im Stammverzeichnis ausschließen (Ordnerebene)", true},
    {3002, 5840, "Alle Dateien im Stammverzeichnis ausschließen (RegEx)", false},
    {3007, 5841, "Dateien ausschließen, die älter als 24 Stunden sind", true},
    {3008, 5842, "Dateien ausschließen, die älter als 1 Woche sind", false},
    {3009, 5843, "Nur Bilddateien kopieren", true},
    {3003, 5844, "Systemordner des Windows-Papierkorbs ausschließen", true},
    {3004, 5845, "Windows-Systemordner mit Wiederherstellungspunkten und für die Dateiindizierung ausschließen", false},
    {3005, 5846, "Windows-Auslagerungsdatei ausschließen", false},
    {3006, 5847, "Systemdatei für Windows-Ruhezustand ausschließen", false},
};

// Also supplies the notes of the rules. An id that is not in the table gives an empty text.
QString presetCaption(int id)
{
    for (const PresetEntry& p : kPresets)
        if (p.Id == id)
            return TL(p.TextId, QString::fromUtf8(p.German));
    return {};
}

// These four stay in the table although the menu skips them, because FilterSystemRuleOf takes the
// notes for its rules from their captions.
bool windowsOnly(int id) { return id >= 3003 && id <= 3006; }

FilterMenuEntry entry(int id, const QString& caption, bool group, FilterMenuCommand::Kind kind, int value = 0)
{
    FilterMenuEntry e;
    e.Id = id;
    e.Caption = caption;
    e.BeginGroup = group;
    e.Command.What = kind;
    e.Command.Value = value;
    return e;
}

// Types and targets of the row menu's target column.
bool textType(int type) { return type >= 0 && type <= 2; }
bool dateType(int type) { return (type >= 5 && type <= 8) || (type >= 13 && type <= 15); }

// The rule a row holds, rebuilt as a row with one field changed.
EditorRow rebuilt(const EditorRow& row, int action, int target, int useWith, int ignoreCase)
{
    // Going through FilterRow again derives texts, hidden values and image from the new values
    // together, so they cannot drift apart. The arguments are positional and their order differs
    // from the cell order; cell 11 is passed as text, the others through their data.
    EditorRow r = FilterRow(action, row.Cell(2).Data.toString(), target, row.Cell(1).Data.toInt(), useWith,
                            ignoreCase, row.Cell(7).Data.toInt(), row.Cell(8).Data.toInt(), row.Cell(9).Data.toInt(),
                            row.Cell(10).Data.toInt(), row.Cell(6).Data.toInt(), row.Cell(11).Text,
                            row.Cell(12).Data.toInt(), row.Checked);
    // FilterRow has no argument for this cell, so the fresh row would lose what the old one held
    // there; it is carried over when the old row is long enough to have it.
    if (row.Cells.size() > kFilterLaterFieldsCell)
        r.SetCell(kFilterLaterFieldsCell, QString(), row.Cell(kFilterLaterFieldsCell).Data);
    return r;
}

} // namespace

// Ids 3003 to 3006 end in the default branch although they are in the table: their rules come from
// FilterSystemRuleOf, and one such id can stand for several rules.
std::optional<FilterListEntry> FilterPresetOf(int id)
{
    std::optional<FilterListEntry> r;
    switch (id) {
    case 3011: r = rule(0, QStringLiteral("1"), 16, 12); break;
    // With kBelowRoot, "\Data" matches but "\Data\Old" does not, because of its second backslash.
    // Preset 3002 uses the same expression and differs in the compare target alone, 2 instead of
    // 10.
    case 3001: r = rule(0, kBelowRoot, 10, 2); break;
    case 3012:
        r = rule(0, QStringLiteral("-"), 11, 10);
        r->FilterTyp_Attributes = 16;
        break;
    case 3010: r = rule(0, QStringLiteral("1"), 15, 12); break;
    case 3002: r = rule(0, kBelowRoot, 2, 2); break;
    case 3007:
        r = rule(0, QStringLiteral("24"), 6, 5);
        // The filter text is the count and this is its unit, so the two belong together: 3007
        // pairs 24 with unit 2, 3008 pairs 1 with unit 4.
        r->FilterTyp_TimeUnit = 2;
        break;
    case 3008:
        r = rule(0, QStringLiteral("1"), 6, 5);
        r->FilterTyp_TimeUnit = 4;
        break;
    // The one preset with action 1 instead of 0. It also ignores case, so that "*.jpg" covers
    // "PHOTO.JPG" as well.
    case 3009: r = rule(1, QStringLiteral("*.jpg|*.jpeg|*.png|*.bmp|*.gif"), 0, 0, 1); break;
    default: return std::nullopt;
    }
    // Unknown ids have already returned, so r holds a rule here.
    r->sNotes = presetCaption(id);
    return r;
}

std::optional<FilterListEntry> FilterSystemRuleOf(int kind)
{
    struct Kind {
        const char* Text;
        int Target;
        int NotesId;
    };
    // The position in this table is the kind. Kinds 0 to 2 share the notes of entry 3003, since
    // one menu entry stands for three folders.
    static const Kind kinds[] = {
        {"?:\\Recycled", 9, 3003},
        {"?:\\Recycler", 9, 3003},
        {"?:\\$RECYCLE.BIN", 9, 3003},
        {"?:\\System Volume Information", 9, 3004},
        {"%SystemDrive%\\pagefile.sys", 1, 3005},
        {"%SystemDrive%\\hiberfil.sys", 1, 3006},
    };
    // The upper bound is written out and has to grow with the table.
    if (kind < 0 || kind > 5)
        return std::nullopt;
    FilterListEntry r = rule(0, QString::fromLatin1(kinds[kind].Text), kinds[kind].Target, 0, 1);
    r.FilterUseWith = 2;
    r.sNotes = presetCaption(kinds[kind].NotesId);
    return r;
}

// A null control, a control without the property and one holding some other type all give a
// default command, whose kind is None.
FilterMenuCommand FilterMenuCommandOf(const CommandBarControl* control)
{
    if (!control)
        return {};
    const QVariant v = control->property(kCommandProperty);
    return v.canConvert<FilterMenuCommand>() ? v.value<FilterMenuCommand>() : FilterMenuCommand{};
}

void SetFilterMenuCommand(CommandBarControl* control, const FilterMenuCommand& command)
{
    // Storing the struct in a QVariant relies on the Q_DECLARE_METATYPE in the header.
    if (control)
        control->setProperty(kCommandProperty, QVariant::fromValue(command));
}

QList<FilterMenuEntry> FilterPresetMenuEntries()
{
    QList<FilterMenuEntry> entries;
    // Leaves 8 of the 12 entries. The group start on 3003 goes with it, which costs nothing
    // because the rest of that group is left out too.
    for (const PresetEntry& p : kPresets)
        if (!windowsOnly(p.Id))
            entries.append(entry(p.Id, presetCaption(p.Id), p.BeginGroup, FilterMenuCommand::Preset, p.Id));
    return entries;
}

QList<FilterMenuEntry> FilterDeleteMenuEntries()
{
    return {entry(2001, TL(5848, QStringLiteral("Alle Filter entfernen")), false, FilterMenuCommand::DeleteAll),
            entry(2002, TL(5849, QStringLiteral("Alle Dateifilter entfernen")), false,
                  FilterMenuCommand::DeleteFileRules),
            entry(2003, TL(5850, QStringLiteral("Alle Ordnerfilter entfernen")), false,
                  FilterMenuCommand::DeleteFolderRules)};
}

QList<FilterMenuEntry> FilterFolderMenuEntries(const EditorRows& sources, const EditorRows& targets, bool files)
{
    QList<FilterMenuEntry> entries;
    int i = 0;
    // Captures by reference, so the counter runs on from the sources into the targets: two ticked
    // sources and one ticked target give 1101, 1102 and 1103 in the file menu. Unticked rows use
    // up no number.
    const auto add = [&](const EditorRows& rows, const QString& side) {
        for (const EditorRow& row : rows) {
            if (!row.Checked)
                continue;
            ++i;
            const QString folder = ReplaceSystemvariablen(row.Text, true);
            FilterMenuEntry e = entry((files ? 1100 : 1500) + i, folder, false,
                                      files ? FilterMenuCommand::PickFiles : FilterMenuCommand::PickFolders);
            e.Command.Folder = folder;
            e.Command.Side = side;
            entries.append(e);
        }
    };
    add(sources, QStringLiteral("0"));
    add(targets, QStringLiteral("1"));
    return entries;
}

QList<FilterMenuEntry> FilterRowMenuEntries(const EditorRow& row, int column)
{
    QList<FilterMenuEntry> entries;
    // The id doubles as the command's value, which is what ApplyFilterRowCommand expects as its
    // id.
    const auto command = [&](int id, const QString& caption, bool group = false) {
        entries.append(entry(id, caption, group, FilterMenuCommand::RowCommand, id));
    };
    switch (column) {
    case 0:
        // Offers the opposite of the current action; the last digit of the id is the action the
        // row will get.
        if (row.Data.toInt() == 1)
            command(6000, FilterActionWords().value(0));
        else
            command(6001, FilterActionWords().value(1));
        break;
    case 1:
    case 2:
        command(6002, TL(1033, QStringLiteral("Filter bearbeiten")));
        command(6003, TL(5990, QStringLiteral("Filter kopieren")));
        command(6004, TL(5987, QStringLiteral("Filter entfernen")));
        command(6005, TL(5988, QStringLiteral("Filter in der Liste nach oben verschieben")), true);
        command(6006, TL(5989, QStringLiteral("Filter in der Liste nach unten verschieben")));
        break;
    case 3: {
        const int type = row.Cell(1).Data.toInt();
        const int own = row.Cell(3).Data.toInt();
        // Stays empty for types that are neither text nor date, such as type 12 of the presets, so
        // this column then offers nothing.
        QList<int> targets;
        if (textType(type))
            targets = {0, 1, 2, 8, 9, 10};
        else if (dateType(type))
            targets = {5, 6, 7, 12, 13, 14};
        // Puts the separator before the first target from 8 upwards that is really offered. If the
        // row's own target is 8, that entry is skipped and the group starts at 9 instead.
        bool folderSeen = false;
        for (int t : targets) {
            if (t == own)
                continue;
            const bool folder = t >= 8;
            command(6100 + t, FilterCompareWithWords().value(t), folder && !folderSeen);
            folderSeen = folderSeen || folder;
        }
        break;
    }
    case 4: {
        const int own = row.Cell(4).Data.toInt();
        for (int u = 0; u < 3; ++u)
            if (u != own)
                command(6020 + u, FilterUseWithWords().value(u));
        break;
    }
    case 5: {
        const int tag = row.Cell(5).Data.toInt();
        // A row with tag 2 offers no case command; otherwise the one that flips the current
        // setting is shown.
        if (tag == 2)
            break;
        if (tag == 0)
            command(6011, TL(5827, QStringLiteral("Groß- und Kleinschreibung ignorieren")));
        else
            command(6010, TL(5532, QStringLiteral("Groß- und Kleinschreibung beachten")));
        break;
    }
    default:
        break;
    }
    return entries;
}

bool ApplyFilterRowCommand(EditorRow& row, int id)
{
    // The present values are read first, because each command replaces one of them and hands the
    // others to rebuilt unchanged.
    const int action = row.Data.toInt();
    const int target = row.Cell(3).Data.toInt();
    const int useWith = row.Cell(4).Data.toInt();
    const int ignoreCase = row.Cell(5).Data.toInt();
    if (id == 6000 || id == 6001) {
        row = rebuilt(row, id - 6000, target, useWith, ignoreCase);
    } else if (id == 6010 || id == 6011) {
        row = rebuilt(row, action, target, useWith, id - 6010);
    } else if (id >= 6020 && id <= 6022) {
        row = rebuilt(row, action, target, id - 6020, ignoreCase);
    } else if (id >= 6100 && id <= 6114 && id != 6103 && id != 6104 && id != 6111) {
        // Targets 3, 4 and 11 are shut out because the row menu offers them for no type. Example:
        // id 6109 sets target 9. Whether the target suits the row's type is not tested here; that
        // choice is made when the menu is built.
        row = rebuilt(row, action, id - 6100, useWith, ignoreCase);
    } else {
        return false;
    }
    return true;
}
