/*
 * Walks the command bars and collects their commands, with headings, into a flat list for
 * assigning shortcuts. CollectCommands goes through each bar not named by
 * ExcludedShortcutBarTitles and descends into its popups, the control type deciding how an entry
 * is worded. A heading is written only once a command needs it.
 */
#include "tools/editors/ShortcutCommands.h"
#include "settings/Translate.h"
#include "ui/CommandBars.h"

// Bars are recognised by their translated title, so these texts must stay equal to the titles the
// bars carry.
QStringList ExcludedShortcutBarTitles()
{
    return {TL(3796, QStringLiteral("Symbolleiste 'Suche'")), TL(2494, QStringLiteral("Symbolleiste 'Filter'")),
            TL(5582, QStringLiteral("Symbolleiste 'Filteraktionen'")),
            TL(5591, QStringLiteral("Symbolleiste 'Fortschrittsanzeige'"))};
}

// Appends to the list without clearing it; a null set adds nothing. Commands are keyed by their
// id, headings by "-1" with a "T" in front of the text: prefix "Main" and title "Edit" give "TMain
// -> Edit".
void CollectCommands(CStringCollection& list, const CommandBars* set, const QString& prefix, int bar)
{
    if (!set)
        return;
    const QString q = prefix.isEmpty() ? QString() : prefix + QStringLiteral(" -> ");
    const auto addHeader = [&](const QString& text) { list.Add(QStringLiteral("-1"), QStringLiteral("T") + q + text, bar); };
    const auto addCommand = [&](int id, const QString& text) { list.Add(QString::number(id), text, bar); };
    // A control without a popup yields an empty list, so the loops over it need no null test.
    const auto subControls = [](const CommandBarControl* c) {
        const CommandBar* popup = c->CommandBarPopup();
        return popup ? popup->Controls() : QList<CommandBarControl*>();
    };

    for (int b = 1; b <= set->Count(); ++b) {
        const CommandBar* barObject = set->Bar(b);
        if (!barObject)
            continue;
        const QString title = barObject->Title();
        if (ExcludedShortcutBarTitles().contains(title))
            continue;
        bool header = false;
        // Adds the bar's title before its first command only, so a bar without usable commands
        // leaves no empty heading.
        const auto barHeader = [&] {
            if (!header)
                addHeader(title);
            header = true;
        };
        for (const CommandBarControl* c : barObject->Controls()) {
            const QString caption = c->Caption();
            if (c->Type() == xtpControlPopup) {
                // The flag now stands for the popup's own heading, so its first button writes one.
                header = false;
                for (const CommandBarControl* d : subControls(c)) {
                    if (d->Caption().isEmpty())
                        continue;
                    if (d->Type() == xtpControlButton) {
                        if (!header)
                            addHeader(TL(5395, QStringLiteral("Menü '%1'"), caption));
                        header = true;
                        addCommand(d->Id(), d->Caption());
                    } else if (d->Type() == xtpControlPopup) {
                        for (const CommandBarControl* e : subControls(d))
                            addCommand(e->Id(), d->Caption() + QStringLiteral(": ") + e->Caption());
                    }
                }
                // Commands of the bar that follow the popup need the bar's title again; otherwise
                // they would appear to belong to the menu.
                header = false;
            } else if (!caption.isEmpty()) {
                if (c->Type() == xtpControlButton || c->Type() == xtpControlSplitButtonPopup) {
                    barHeader();
                    const QString tip = c->TooltipText();
                    // The tooltip is added only when it says more than the caption: "Copy" with
                    // the tip "Copies the file" becomes "Copy - Copies the file".
                    addCommand(c->Id(), tip.isEmpty() || tip == caption ? caption : caption + QStringLiteral(" - ") + tip);
                    // A split button is a command itself and also opens a popup, so its entries
                    // follow it; labels cannot be run and are left out.
                    if (c->Type() == xtpControlSplitButtonPopup)
                        for (const CommandBarControl* e : subControls(c))
                            if (e->Type() != xtpControlLabel)
                                addCommand(e->Id(), e->Caption());
                } else if (c->Type() == xtpControlButtonPopup) {
                    for (const CommandBarControl* e : subControls(c))
                        if (e->Type() != xtpControlLabel) {
                            // Called inside the loop so that a popup holding nothing but labels
                            // causes no heading.
                            barHeader();
                            addCommand(e->Id(), caption + QStringLiteral(" -> ") + e->Caption());
                        }
                }
            } else {
                const QString description = c->DescriptionText();
                // A control without a caption is listed by its description, unless that is empty
                // or ends with a colon.
                if (!description.isEmpty() && !description.endsWith(u':')) {
                    barHeader();
                    addCommand(c->Id(), description);
                }
            }
        }
    }
}
