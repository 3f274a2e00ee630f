/*
 * Builds the fixture that the shortcut editor's tests open their window on. Constructing FourSets
 * creates the four sets and fills them through add, which hands back each new control so that a
 * popup's own bar can be filled next. The window gets plain pointers from pointers(), so the
 * FourSets object has to outlive it. Tests find rows by command text and compare stored ids, so
 * captions, ids and tooltips here are part of their expectations.
 */
#pragma once
// Four small command-bar sets as the main window's, for the shortcut
// editor's tests: cbrMain with a menu and toolbars of every control kind,
// cbrProfil with one toolbar, an empty cbrReport and a cbrLogWindow holding
// only an excluded toolbar.
#include "ui/CommandBars.h"

#include <array>
#include <memory>

namespace testing_support {

// Tooltip and description are set on every call, so leaving them out stores empty texts. The bar
// is dereferenced unchecked and must not be null.
inline CommandBarControl* add(CommandBar* bar, int type, int id, const QString& caption, const QString& tip = {},
                       const QString& description = {})
{
    CommandBarControl* c = bar->Add(type, id, caption);
    c->SetTooltipText(tip);
    c->SetDescriptionText(description);
    return c;
}

struct FourSets {
    FourSets()
    {
        // The array starts with null pointers, so this loop has to run before any set is
        // dereferenced below.
        for (auto& s : sets)
            s = std::make_unique<CommandBars>(nullptr);
        CommandBars& main = *sets[0];
        // Taken before any Add on this set, so bar 1 has to exist as soon as the set is
        // constructed.
        CommandBar* menuBar = main.Bar(1);
        // A menu opening with a sub-menu: the sub-menu's entries come before
        // the menu's header.
        CommandBarControl* extras = add(menuBar, xtpControlPopup, 0, QStringLiteral("Extras"));
        CommandBarControl* language = add(extras->CommandBarPopup(), xtpControlPopup, 0, QStringLiteral("Sprache"));
        add(language->CommandBarPopup(), xtpControlButton, 301, QStringLiteral("Deutsch"));
        add(language->CommandBarPopup(), xtpControlLabel, 302, QString());
        add(extras->CommandBarPopup(), xtpControlButton, 146, QStringLiteral("Tastaturkürzel bearbeiten"),
            QStringLiteral("ignored in menus"));
        add(extras->CommandBarPopup(), xtpControlButton, 147, QString()); // no caption: left out
        add(extras->CommandBarPopup(), xtpControlLabel, 148, QStringLiteral("Etikett"));
        add(extras->CommandBarPopup(), xtpControlSplitButtonPopup, 149, QStringLiteral("Geteilt"));
        // A menu without a caption.
        CommandBarControl* blank = add(menuBar, xtpControlPopup, 0, QString());
        add(blank->CommandBarPopup(), xtpControlButton, 150, QStringLiteral("Ohne"));
        // A menu holding only a sub-menu gets no header of its own.
        CommandBarControl* only = add(menuBar, xtpControlPopup, 0, QStringLiteral("Nur"));
        CommandBarControl* inner = add(only->CommandBarPopup(), xtpControlPopup, 0, QStringLiteral("Innen"));
        add(inner->CommandBarPopup(), xtpControlButton, 151, QStringLiteral("Eins"));

        // The sort test expects this name last in text order and first after the second click; a
        // command text sorting after it, unlike "Weiter", would break that.
        CommandBar* tools = main.Add(QStringLiteral("Werkzeuge"));
        // Tooltip and caption differ, and the tests look the row up as "Kopieren - Alle kopieren";
        // the next button has both alike.
        add(tools, xtpControlButton, 120, QStringLiteral("Kopieren"), QStringLiteral("Alle kopieren"));
        add(tools, xtpControlButton, 121, QStringLiteral("Vorschau"), QStringLiteral("Vorschau"));
        CommandBarControl* view = add(tools, xtpControlPopup, 0, QStringLiteral("Ansicht"));
        // Id 146 again, under another caption than in the menu.
        add(view->CommandBarPopup(), xtpControlButton, 146, QStringLiteral("Tastaturkürzel"));
        // The key tests press their keys on this row and then move down from it, so it must not
        // become the last one.
        add(tools, xtpControlButton, 113, QStringLiteral("Liste"));
        CommandBarControl* window = add(tools, xtpControlSplitButtonPopup, 0, QStringLiteral("Fenster"));
        add(window->CommandBarPopup(), xtpControlButton, 600, QStringLiteral("Links"));
        add(window->CommandBarPopup(), xtpControlLabel, 0, QStringLiteral("Etikett"));
        add(window->CommandBarPopup(), xtpControlButton, 601, QString());
        CommandBarControl* drop = add(tools, xtpControlButtonPopup, 170, QStringLiteral("Neu"));
        add(drop->CommandBarPopup(), xtpControlButton, 197, QStringLiteral("Assistent"));
        add(drop->CommandBarPopup(), xtpControlLabel, 0, QStringLiteral("Etikett"));
        // The edit boxes have no caption, only a description, once without and once with a closing
        // colon.
        add(tools, xtpControlEdit, 11, QString(), {}, QStringLiteral("Suchtext"));
        add(tools, xtpControlEdit, 12, QString(), {}, QStringLiteral("Filter:"));
        add(tools, xtpControlLabel, 0, QStringLiteral("Label"));
        CommandBarControl* hidden = add(tools, xtpControlButton, 122, QStringLiteral("Versteckt"));
        hidden->SetVisible(false);
        hidden->SetEnabled(false);

        add(main.Add(QStringLiteral("Symbolleiste 'Suche'")), xtpControlButton, 13, QStringLiteral("Suchen"));
        // Differs from the bar before only in letter case.
        add(main.Add(QStringLiteral("symbolleiste 'suche'")), xtpControlButton, 14, QStringLiteral("Weiter"));
        add(main.Add(QStringLiteral("Leer")), xtpControlLabel, 0, QStringLiteral("Nichts"));

        // Repeats id 170 and caption "Neu" from the first set, so one command occurs in two sets;
        // sets[2] gets nothing.
        add(sets[1]->Add(QStringLiteral("Profile")), xtpControlButton, 170, QStringLiteral("Neu"));
        add(sets[3]->Add(QStringLiteral("Symbolleiste 'Filter'")), xtpControlButton, 5, QStringLiteral("Filter"));
    }
    // The pointers are borrowed and keep the order of the array, null-free once the constructor
    // has run.
    std::array<const CommandBars*, 4> pointers() const { return {sets[0].get(), sets[1].get(), sets[2].get(), sets[3].get()}; }
    // Public because the screenshot test needs the first set non-const to theme it.
    std::array<std::unique_ptr<CommandBars>, 4> sets;
};

} // namespace testing_support
