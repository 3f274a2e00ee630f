#include "mainwindow/MainShortcuts.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/Translate.h"
#include "ui/CommandBars.h"

#include <QHash>

namespace {

bool parseNumber(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

void MainShortcuts::SetSet(int bar, CommandBars* set)
{
    if (bar >= 0 && bar < 4)
        m_sets[size_t(bar)] = set;
}

void MainShortcuts::LoadShortcuts(const QString& settingsFile)
{
    m_report.clear();
    // Removed in the order the sets are numbered apart: main, report,
    // profile, live log.
    for (int bar : {0, 2, 1, 3})
        if (CommandBars* set = m_sets[size_t(bar)])
            set->RemoveKeyBindings();

    SettingsDictionary dic;
    ProfileLoadDIC(settingsFile.isEmpty() ? Paths().SettingsFile : settingsFile, dic);
    QHash<QKeySequence, QString> taken; // key -> the entry that bound it

    auto skip = [&](int n, const QString& idValue, const QString& keyText, const QString& reason) {
        const QString line = QStringLiteral("skipped %1: %2").arg(n).arg(reason);
        m_report << line;
        LogFehler(QStringLiteral("LoadShortcuts: [KeyShortcuts] %1 (ID \"%2\", Key \"%3\"): %4")
                      .arg(n)
                      .arg(idValue, keyText, reason));
    };

    for (const StoredShortcut& entry : ReadStoredShortcuts(dic)) {
        const int n = entry.Number;
        const QString prefix = QString::number(n);
        const QString& idValue = entry.Ids;
        const QString& keyText = entry.Key;
        if (!entry.Skipped.isEmpty()) {
            skip(n, idValue, keyText, entry.Skipped);
            continue;
        }
        const int bar = entry.Bar;
        QList<int> ids;
        bool idsOk = true;
        for (const QString& part : idValue.split(u',')) {
            if (part.isEmpty())
                continue;
            int id = 0;
            if (!parseNumber(part, id)) {
                skip(n, idValue, keyText, TL(8363, QStringLiteral("die Id \"%1\" ist keine Zahl"), part));
                idsOk = false;
                break;
            }
            ids << id;
        }
        if (!idsOk)
            continue;
        if (bar < 0 || bar > 3)
            continue; // another bar number binds nothing
        const QKeySequence key = ShortcutKeySequence(keyText);
        if (key.isEmpty()) {
            skip(n, idValue, keyText, TL(8364, QStringLiteral("der Tastentext wird nicht verstanden")));
            continue;
        }
        if (taken.contains(key)) {
            skip(n, idValue, keyText, TL(8365, QStringLiteral("die Taste ist bereits durch Eintrag %1 belegt"), taken.value(key)));
            continue;
        }
        CommandBars* set = m_sets[size_t(bar)];
        if (!set || ids.isEmpty())
            continue;
        // One key fires one command: the entry's first id takes it, and
        // each further id is named as left unbound, since binding it too
        // would make the key ambiguous.
        set->AddKeyBinding(key, ids.first());
        taken.insert(key, prefix);
        m_report << QStringLiteral("bound %1 %2 %3").arg(key.toString()).arg(ids.first()).arg(bar);
        for (qsizetype i = 1; i < ids.size(); ++i)
            skip(n, idValue, keyText,
                 TL(8750, QStringLiteral("die Id %1 bleibt ungebunden, sonst wäre die Taste mehrdeutig: %2"), ids[i],
                    TL(8366, QStringLiteral("die Taste löst bereits Id %1 aus"), ids.first())));
    }
}
