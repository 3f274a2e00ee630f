#include "profiles/ProfileListSection.h"

#include "profiles/ProfileValues.h"
#include "settings/Translate.h"

#include <QSet>
#include <algorithm>

namespace {

// The number between prefix and suffix: decimal digits as the writer makes
// them (no sign, no leading zero), or -1.
int canonicalNumber(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == u'0'))
        return -1;
    int n = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// The key part of a stored "Section|Key" when it belongs to the section.
std::optional<QStringView> keyInSection(const QString& stored, const QString& section)
{
    if (stored.size() <= section.size() || stored[section.size()] != u'|'
        || !QStringView(stored).left(section.size()).startsWith(section, Qt::CaseInsensitive))
        return std::nullopt;
    return QStringView(stored).mid(section.size() + 1);
}

struct EntryKey {
    int number = -1;   // -1: no entry key
    bool known = false; // one of the list's key forms, not only its prefix and a number
    qsizetype prefixLength = 0;
    qsizetype digitsLength = 0;
};

// A key of the list's forms, or else one that starts like them (a prefix and
// a number, then anything that is no digit): such keys go with the entry of
// their number when entries move.
EntryKey entryKey(const ProfileNumberedList& list, QStringView key)
{
    for (const ListKeyForm& form : list.Keys) {
        if (key.size() <= form.Prefix.size() + form.Suffix.size())
            continue;
        if (!key.startsWith(form.Prefix, Qt::CaseInsensitive) || !key.endsWith(form.Suffix, Qt::CaseInsensitive))
            continue;
        const QStringView digits = key.mid(form.Prefix.size(), key.size() - form.Prefix.size() - form.Suffix.size());
        const int n = canonicalNumber(digits);
        if (n >= 0)
            return {n, true, form.Prefix.size(), digits.size()};
    }
    for (const ListKeyForm& form : list.Keys) {
        if (!key.startsWith(form.Prefix, Qt::CaseInsensitive))
            continue;
        qsizetype end = form.Prefix.size();
        while (end < key.size() && key[end] >= u'0' && key[end] <= u'9')
            ++end;
        const int n = canonicalNumber(key.mid(form.Prefix.size(), end - form.Prefix.size()));
        if (n >= 0)
            return {n, false, form.Prefix.size(), end - form.Prefix.size()};
    }
    return {};
}

} // namespace

int ProfileNumberedList::FirstGap(const SettingsDictionary& dic) const
{
    int n = First;
    while (!ProfileGetItemDIC(Section, LeadingKey(n), QString(), dic).isEmpty())
        ++n;
    return n;
}

void NoteSkippedListEntries(const SettingsDictionary& dic, const ProfileNumberedList& list, int gap,
                            const QString& profileName, ProfileLoadContext& ctx)
{
    QSet<int> skipped;
    for (const SettingsDictionary::Entry& e : dic.Entries()) {
        const std::optional<QStringView> key = keyInSection(e.key, list.Section);
        if (!key)
            continue;
        const int n = entryKey(list, *key).number;
        if (n >= gap)
            skipped.insert(n);
    }
    if (skipped.isEmpty())
        return;
    QList<int> numbers(skipped.begin(), skipped.end());
    std::sort(numbers.begin(), numbers.end());
    QStringList names;
    for (const int n : numbers)
        names << list.LeadingKey(n);
    ctx.Notes << TL(8045,
                    QStringLiteral("Profil '%1': Die Einträge %2 in [%3] folgen auf eine Lücke in der Nummerierung "
                                   "(%4 fehlt); sie wurden nicht geladen und werden nicht ausgeführt, bleiben aber "
                                   "in der Datei erhalten."),
                    profileName, names.join(QStringLiteral(", ")), list.Section, list.LeadingKey(gap));
}

bool ProfileReadListBoolean(const SettingsDictionary& dic, const QString& section, const QString& key, bool def)
{
    const QString absent = QStringLiteral("\r\n"); // a value read from a file never holds a line break
    const QString value = ProfileGetItemDIC(section, key, absent, dic);
    if (value == absent)
        return def;
    const QString word = TrimBlanks(value);
    if (word.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    if (const std::optional<qint64> n = ParseProfileWhole(word))
        return *n != 0;
    throw ProfileValueError(AppErr::TypeMismatch, section, key, value,
                            TL(8646, QStringLiteral("einer ganzen Zahl oder True oder False")));
}

// ---------------------------------------------------------------------------

ListSectionWriter::ListSectionWriter(SettingsDictionary& dic, const ProfileNumberedList& list)
    : m_dic(dic), m_list(list)
{
    m_old.SetCaseInsensitive(true);
    m_storedGap = list.FirstGap(dic);
    for (const SettingsDictionary::Entry& e : dic.Entries()) {
        const std::optional<QStringView> key = keyInSection(e.key, list.Section);
        if (!key)
            continue;
        m_old.SetValue(e.key, e.value);
        const EntryKey entry = entryKey(list, *key);
        const bool fixed = !entry.known
            && std::any_of(list.FixedKeys.begin(), list.FixedKeys.end(),
                           [&](const QString& k) { return key->compare(k, Qt::CaseInsensitive) == 0; });
        // The keys of the entries before the gap are the ones the record
        // holds, and fixed keys are written anew. Everything else is kept as
        // stored: entries after the gap, and keys the program does not know.
        if (fixed || (entry.known && entry.number < m_storedGap))
            continue;
        const bool skipped = entry.number >= m_storedGap;
        m_kept.append(Kept{key->toString(), e.value, skipped ? entry.number : -1, entry.prefixLength,
                           entry.digitsLength});
    }
    ProfileDeleteSectionDIC(list.Section, dic);
}

void ListSectionWriter::Text(const QString& key, const QString& value, bool trim)
{
    ProfileSaveItemDIC(m_list.Section, key, value, m_dic, trim);
}

void ListSectionWriter::Whole(const QString& key, qint64 value)
{
    ProfileSaveItemDIC(m_list.Section, key, QString::number(value), m_dic);
}

void ListSectionWriter::Flag(const QString& key, bool value)
{
    ProfileSaveItemDIC(m_list.Section, key, value ? QStringLiteral("1") : QStringLiteral("0"), m_dic);
}

void ListSectionWriter::Boolean(const QString& key, bool value)
{
    ProfileSaveItemDIC(m_list.Section, key, value ? QStringLiteral("-1") : QStringLiteral("0"), m_dic);
}

void ListSectionWriter::Password(const QString& key, const QString& clearText)
{
    // The shared password writer compares with the stored value; the section
    // is gone from the dictionary by now, so it is shown the stored one alone.
    const QString full = m_list.Section + u'|' + key;
    SettingsDictionary one;
    one.SetCaseInsensitive(true);
    if (m_old.Contains(full))
        one.SetValue(full, m_old.Value(full));
    ProfileWritePassword(one, m_list.Section, key, clearText);
    ProfileSaveItemDIC(m_list.Section, key, one.Value(full), m_dic);
}

void ListSectionWriter::Finish(int count)
{
    // Kept entries must stay behind a gap: when the saved list grew past the
    // stored gap, they move back by as much, so that the stored gap (an
    // absent or empty leading key) lands on the first number after the list.
    const int savedGap = m_list.First + count;
    const int shift = savedGap > m_storedGap ? savedGap - m_storedGap : 0;
    for (const Kept& k : std::as_const(m_kept)) {
        QString key = k.key;
        if (k.number >= 0 && shift > 0)
            key = k.key.left(k.prefixLength) + QString::number(k.number + shift)
                + k.key.mid(k.prefixLength + k.digitsLength);
        m_dic.SetValue(m_list.Section + u'|' + key, k.value);
    }
}
