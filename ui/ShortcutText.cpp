#include "ui/ShortcutText.h"
#include "settings/Ini.h"

namespace {

struct NamedKey {
    const char* Name;
    Qt::Key Key;
    bool Keypad;
    bool Captured; // a key of its own here, so the capture names it
};

const NamedKey kNamedKeys[] = {
    {"Space", Qt::Key_Space, false, true},         {"Del", Qt::Key_Delete, false, true},
    {"Backspace", Qt::Key_Backspace, false, true}, {"Enter", Qt::Key_Return, false, false},
    {"Ins", Qt::Key_Insert, false, true},          {"Num +", Qt::Key_Plus, true, true},
    {"Num *", Qt::Key_Asterisk, true, true},       {"Separator", Qt::Key_Comma, true, false},
    {"Num -", Qt::Key_Minus, true, true},          {"Num .", Qt::Key_Period, true, true},
    {"Num /", Qt::Key_Slash, true, true},          {"Pause", Qt::Key_Pause, false, true},
    {"Print", Qt::Key_Print, false, false},        {"Scrl Lock", Qt::Key_ScrollLock, false, true},
};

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
        bool ok = false;
        const int n = rest.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24 && rest[1].isDigit())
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

QString ShortcutKeyText(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    QString name;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        name = QChar(char16_t(qtKey));
    else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        name = keypad ? QStringLiteral("NUM %1").arg(qtKey - Qt::Key_0) : QString(QChar(char16_t(qtKey)));
    else if (qtKey >= Qt::Key_F2 && qtKey <= Qt::Key_F16)
        name = QStringLiteral("F%1").arg(qtKey - Qt::Key_F1 + 1);
    else
        for (const NamedKey& named : kNamedKeys)
            // The keypad's operators are the capture's only with the keypad
            // modifier: the "+" of the main keys is no shortcut key. Ins and
            // Del come from the keypad too while Num Lock is off.
            if (named.Captured && named.Key == qtKey && (named.Keypad ? keypad : true))
                name = QString::fromLatin1(named.Name);
    if (name.isEmpty())
        return {};
    QString text;
    if (modifiers.testFlag(Qt::ControlModifier))
        text += QStringLiteral("Ctrl+");
    if (modifiers.testFlag(Qt::AltModifier))
        text += QStringLiteral("Alt+");
    if (modifiers.testFlag(Qt::ShiftModifier))
        text += QStringLiteral("Shift+");
    return text + name;
}

QList<StoredShortcut> ReadStoredShortcuts(const SettingsDictionary& dic)
{
    const QString section = QString::fromLatin1(kKeyShortcutsSection);
    QList<StoredShortcut> entries;
    for (int n = 0;; ++n) {
        const QString number = QString::number(n);
        StoredShortcut e;
        e.Number = n;
        e.Ids = ProfileGetItemDIC(section, QStringLiteral("ID") + number, QStringLiteral("stop"), dic);
        if (e.Ids == QStringLiteral("stop"))
            break;
        e.Key = ProfileGetItemDIC(section, QStringLiteral("Key") + number, QString(), dic);
        if (e.Key.isEmpty())
            continue;
        const QString barText = ProfileGetItemDIC(section, QStringLiteral("Bar") + number, QStringLiteral("-1"), dic);
        bool ok = false;
        e.Bar = barText.trimmed().toInt(&ok);
        if (!ok)
            e.Skipped = QStringLiteral("the bar \"%1\" is not a number").arg(barText);
        else if (e.Bar == -1)
            continue;
        entries.append(e);
    }
    return entries;
}

void WriteStoredShortcut(SettingsDictionary& dic, int n, const QString& ids, const QString& key, int bar)
{
    const QString section = QString::fromLatin1(kKeyShortcutsSection);
    const QString number = QString::number(n);
    ProfileSaveItemDIC(section, QStringLiteral("ID") + number, ids, dic);
    ProfileSaveItemDIC(section, QStringLiteral("Key") + number, key, dic);
    ProfileSaveItemDIC(section, QStringLiteral("Bar") + number, QString::number(bar), dic);
}
