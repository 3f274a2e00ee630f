#pragma once
// The keyboard shortcuts of the main window: [KeyShortcuts] of the main
// settings file holds numbered entries "ID<n>" (a command id or several
// separated by ","), "Key<n>" (the key text the shortcut editor writes) and
// "Bar<n>" (0 cbrMain, 1 cbrProfil, 2 cbrReport, 3 cbrLogWindow), numbered
// from 0 without gaps. LoadShortcuts removes every binding of the four sets
// and binds the entries again; a bound key fires its id through its own set,
// as if its control had been chosen.
//
// Reading ends at the first entry whose ID is missing or "stop". An entry
// without a key or a bar is passed over. An entry whose bar or an id is not a
// number, or whose key text is not understood, is logged and skipped, and
// the entries after it are still bound. A key that an earlier entry bound in
// any of the four sets is not bound again (logged), so no key is ambiguous;
// for the same reason an entry of several ids binds its key to the first and
// logs each further id as left unbound.
#include "ui/ShortcutText.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <array>

class CommandBars;

class MainShortcuts {
public:
    // The four sets by bar number; a set the window does not have is null.
    explicit MainShortcuts(const std::array<CommandBars*, 4>& sets) : m_sets(sets) {}
    void SetSet(int bar, CommandBars* set);

    // Rebinds everything from the settings file (empty: the main settings
    // file).
    void LoadShortcuts(const QString& settingsFile = {});

    // What the last load did, for the log and for tests: one line per
    // binding ("bound <key> <id> <bar>") and per entry passed over
    // ("skipped <n>: <reason>").
    const QStringList& Report() const { return m_report; }

private:
    std::array<CommandBars*, 4> m_sets{};
    QStringList m_report;
};
