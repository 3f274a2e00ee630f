#include "mainwindow/MainShortcuts.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "ui/CommandBars.h"

#include <QHash>

namespace {

struct NamedKey {
    const char* Name;
    Qt::Key Key;
    bool Keypad;
};

const NamedKey kNamedKeys[] = {
    {"Space", Qt::Key_Space, false},      {"Del", Qt::Key_Delete, false},
    {"Backspace", Qt::Key_Backspace, false}, {"Enter", Qt::Key_Return, false},
    {"Ins", Qt::Key_Insert, false},       {"Num +", Qt::Key_Plus, true},
    {"Num *", Qt::Key_Asterisk, true},    {"Separator", Qt::Key_Comma, true},
    {"Num -", Qt::Key_Minus, true},       {"Num .", Qt::Key_Period, true},
    {"Num /", Qt::Key_Slash, true},       {"Pause", Qt::Key_Pause, false},
    {"Print", Qt::Key_Print, false},      {"Scrl Lock", Qt::Key_ScrollLock, false},
};

bool parseNumber(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

QKeySequence ShortcutKeySequence(const QString& keyText)
{
    QString rest = keyText;
    Qt::KeyboardModifiers mods;
    // The editor writes the modifiers in this order; a text written by hand
    // may give them in any order.
    for (bool found = true; found;) {
        found = false;
        static const std::pair<const char*, Qt::KeyboardModifier> prefixes[] = {
            {"Ctrl+", Qt::ControlModifier}, {"Alt+", Qt::AltModifier}, {"Shift+", Qt::ShiftModifier}};
        for (const auto& [prefix, mod] : prefixes) {
            const QString p = QString::fromLatin1(prefix);
            // "Ctrl++" is Ctrl and the "+" key: keep at least one character.
            if (rest.size() > p.size() && rest.startsWith(p, Qt::CaseInsensitive)) {
                mods |= mod;
                rest = rest.mid(p.size());
                found = true;
            }
        }
    }
    if (rest.isEmpty())
        return {};
    Qt::Key key = Qt::Key_unknown;
    for (const NamedKey& named : kNamedKeys)
        if (rest.compare(QString::fromLatin1(named.Name), Qt::CaseInsensitive) == 0) {
            key = named.Key;
            if (named.Keypad)
                mods |= Qt::KeypadModifier;
        }
    if (key == Qt::Key_unknown && rest.size() >= 2 && rest.size() <= 3 && rest[0].toUpper() == u'F') {
        int n = 0;
        if (parseNumber(rest.mid(1), n) && n >= 1 && n <= 24 && rest[1].isDigit())
            key = Qt::Key(Qt::Key_F1 + n - 1);
    }
    if (key == Qt::Key_unknown && rest.size() == 5 && rest.startsWith(QStringLiteral("NUM "), Qt::CaseInsensitive)
        && rest[4].isDigit()) {
        key = Qt::Key(Qt::Key_0 + rest[4].digitValue());
        mods |= Qt::KeypadModifier;
    }
    if (key == Qt::Key_unknown && rest.size() == 1) {
        const QChar c = rest[0].toUpper();
        // Qt numbers the keys of printable Latin-1 characters by the
        // character; letters by their capital.
        if (c.unicode() > 0x20 && c.unicode() < 0xFF && c.unicode() != 0x7F)
            key = Qt::Key(c.unicode());
    }
    if (key == Qt::Key_unknown)
        return {};
    return QKeySequence(QKeyCombination(mods, key));
}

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
    const QString section = QStringLiteral("KeyShortcuts");
    QHash<QKeySequence, QString> taken; // key -> the entry that bound it

    auto skip = [&](int n, const QString& idValue, const QString& keyText, const QString& reason) {
        const QString line = QStringLiteral("skipped %1: %2").arg(n).arg(reason);
        m_report << line;
        LogFehler(QStringLiteral("LoadShortcuts: [KeyShortcuts] %1 (ID \"%2\", Key \"%3\"): %4")
                      .arg(n)
                      .arg(idValue, keyText, reason));
    };

    for (int n = 0;; ++n) {
        const QString prefix = QString::number(n);
        const QString idValue = ProfileGetItemDIC(section, prefix + QStringLiteral("ID"), QStringLiteral("stop"), dic);
        if (idValue == QStringLiteral("stop"))
            break;
        const QString keyText = ProfileGetItemDIC(section, prefix + QStringLiteral("Key"), QString(), dic);
        if (keyText.isEmpty())
            continue;
        const QString barText = ProfileGetItemDIC(section, prefix + QStringLiteral("Bar"), QStringLiteral("-1"), dic);
        int bar = -1;
        if (!parseNumber(barText, bar)) {
            skip(n, idValue, keyText, QStringLiteral("the bar \"%1\" is not a number").arg(barText));
            continue;
        }
        if (bar == -1)
            continue;
        QList<int> ids;
        bool idsOk = true;
        for (const QString& part : idValue.split(u',')) {
            if (part.isEmpty())
                continue;
            int id = 0;
            if (!parseNumber(part, id)) {
                skip(n, idValue, keyText, QStringLiteral("the id \"%1\" is not a number").arg(part));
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
            skip(n, idValue, keyText, QStringLiteral("the key text is not understood"));
            continue;
        }
        if (taken.contains(key)) {
            skip(n, idValue, keyText, QStringLiteral("the key is bound by entry %1 already").arg(taken.value(key)));
            continue;
        }
        CommandBars* set = m_sets[size_t(bar)];
        if (!set || ids.isEmpty())
            continue;
        // One key fires one command: the entry's first id takes it.
        set->AddKeyBinding(key, ids.first());
        taken.insert(key, prefix);
        m_report << QStringLiteral("bound %1 %2 %3").arg(key.toString()).arg(ids.first()).arg(bar);
        for (qsizetype i = 1; i < ids.size(); ++i)
            skip(n, idValue, keyText, QStringLiteral("the key already fires id %1").arg(ids.first()));
    }
}
