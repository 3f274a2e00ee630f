#pragma once
// A numbered list section read into and written from a list of entry
// records by one table per section: the stored values of one entry in the
// order the saver writes them, each naming the record's member it holds.
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileListSection.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

#include <QList>
#include <QString>

#include <utility>

inline const QString kListEntryCrLf = QStringLiteral("\r\n");

// How one value of a list entry is stored. Boolean and Flag are both read in
// the list forms and written as "-1"/"0" and "1"/"0" respectively; a volume
// list holds its lines joined by "|"; Bits packs switches into one whole
// number, each switch one bit of it.
enum class ListEntryForm { Text, Password, VolumeList, Whole, Byte, Boolean, Flag, Bits };

// One stored value of a list entry: the key's prefix (when it differs from
// the entry's), the key after prefix and number, its form, the entry's
// member and the value when the key is absent.
template <typename Entry>
struct ListEntryValue {
    ListEntryValue(const char* suffix, ListEntryForm form) : Suffix(suffix), Form(form) {}
    const char* Suffix;
    ListEntryForm Form;
    const char* Prefix = nullptr; // null: the layout's prefix
    QString Entry::*Text = nullptr;
    qint32 Entry::*Number = nullptr;
    quint8 Entry::*Byte = nullptr;
    bool Entry::*Switch = nullptr;
    QList<std::pair<quint8, bool Entry::*>> Bits; // the switches of a Bits value and their bits
    qint32 Default = 0;
    QString TextDefault;
    bool LeadingIsDefault = false; // absent: the entry's leading value
    bool Trim = false;             // text written without surrounding blanks
};

template <typename Entry>
ListEntryValue<Entry> TextValue(const char* suffix, QString Entry::*m, ListEntryForm form = ListEntryForm::Text,
                                const QString& def = {})
{
    ListEntryValue<Entry> v(suffix, form);
    v.Text = m;
    v.TextDefault = def;
    return v;
}
template <typename Entry>
ListEntryValue<Entry> WholeValue(const char* suffix, qint32 Entry::*m, qint32 def = 0)
{
    ListEntryValue<Entry> v(suffix, ListEntryForm::Whole);
    v.Number = m;
    v.Default = def;
    return v;
}
template <typename Entry>
ListEntryValue<Entry> SwitchValue(const char* suffix, bool Entry::*m, ListEntryForm form)
{
    ListEntryValue<Entry> v(suffix, form);
    v.Switch = m;
    return v;
}

// A list section's entries: the stored values of one entry in the order the
// saver writes them (the one whose key is the list's leading key ends the
// list when absent), and what the loader makes of the leading value.
template <typename Entry>
struct ListEntryLayout {
    const ProfileNumberedList& List;
    const char* Prefix;
    QList<ListEntryValue<Entry>> Values;
    QString (*Leading)(const QString& stored) = nullptr;

    QString Key(const ListEntryValue<Entry>& v, int number) const
    {
        return QLatin1String(v.Prefix ? v.Prefix : Prefix) + QString::number(number) + QLatin1String(v.Suffix);
    }
};

// Reads one list's entries from its first number up to its first gap; a list
// longer than maxCount entries is refused.
template <typename Entry>
void LoadListEntries(const SettingsDictionary& dic, const ListEntryLayout<Entry>& layout, qint64 maxCount,
                     const QString& profileName, ProfileLoadContext& ctx, QList<Entry>& entries)
{
    const ProfileNumberedList& list = layout.List;
    const QString& s = list.Section;
    entries.clear();
    int k = list.First;
    for (;; ++k) {
        const QString leadingKey = list.LeadingKey(k);
        const QString leading = ProfileReadText(dic, s, leadingKey);
        if (leading.isEmpty())
            break;
        if (k - list.First + 1 > maxCount)
            throw ProfileEntryBeyondError(s, leadingKey, leading, maxCount);
        Entry& e = entries.emplace_back();
        for (const ListEntryValue<Entry>& v : layout.Values) {
            const QString key = layout.Key(v, k);
            if (key == leadingKey) {
                e.*v.Text = layout.Leading ? layout.Leading(leading) : leading;
                continue;
            }
            switch (v.Form) {
            case ListEntryForm::Text:
                e.*v.Text = ProfileReadText(dic, s, key, v.LeadingIsDefault ? leading : v.TextDefault);
                break;
            case ListEntryForm::Password: e.*v.Text = ProfileReadPassword(dic, s, key); break;
            case ListEntryForm::VolumeList:
                e.*v.Text = ProfileReadText(dic, s, key).replace(u'|', kListEntryCrLf);
                break;
            case ListEntryForm::Whole: e.*v.Number = ProfileReadLong(dic, s, key, v.Default); break;
            case ListEntryForm::Byte: e.*v.Byte = ProfileReadByte(dic, s, key, quint8(v.Default)); break;
            case ListEntryForm::Boolean:
            case ListEntryForm::Flag: e.*v.Switch = ProfileReadListBoolean(dic, s, key, v.Default != 0); break;
            case ListEntryForm::Bits: {
                const quint8 bits = ProfileReadByte(dic, s, key, quint8(v.Default));
                for (const auto& [bit, m] : v.Bits)
                    e.*m = (bits & bit) != 0;
                break;
            }
            }
        }
    }
    NoteSkippedListEntries(dic, list, k, profileName, ctx);
}

// Writes the entries from the list's first number on; the section's fixed
// keys follow.
template <typename Entry>
void SaveListEntries(ListSectionWriter& w, const ListEntryLayout<Entry>& layout, const QList<Entry>& entries)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        for (const ListEntryValue<Entry>& v : layout.Values) {
            const QString key = layout.Key(v, layout.List.First + int(i));
            switch (v.Form) {
            case ListEntryForm::Text: w.Text(key, e.*v.Text, v.Trim); break;
            case ListEntryForm::Password: w.Password(key, e.*v.Text); break;
            case ListEntryForm::VolumeList:
                w.Text(key, QString(e.*v.Text).replace(kListEntryCrLf, QStringLiteral("|")));
                break;
            case ListEntryForm::Whole: w.Whole(key, e.*v.Number); break;
            case ListEntryForm::Byte: w.Whole(key, e.*v.Byte); break;
            case ListEntryForm::Boolean: w.Boolean(key, e.*v.Switch); break;
            case ListEntryForm::Flag: w.Flag(key, e.*v.Switch); break;
            case ListEntryForm::Bits: {
                int bits = 0;
                for (const auto& [bit, m] : v.Bits)
                    bits |= e.*m ? bit : 0;
                w.Whole(key, bits);
                break;
            }
            }
        }
    }
}
