#pragma once
// The numbered lists of a profile file (folders, drives, services, programs,
// scripts): one group of keys per entry, the entry's number between a fixed
// prefix and suffix ("Q0Check", "P3File"). A list is read from its first
// number up to the first entry whose leading key is absent or empty.
//
// Entries stored after such a gap are never loaded, so they never run, but
// they are not lost either: the loader notes that it skipped them, and the
// writer of the section puts their keys back as they were (moved further
// back only when the saved list would otherwise reach them), together with
// any key of the section the program does not know. Only the keys of the
// entries that were loaded are replaced by the record's entries.
#include "settings/Ini.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ProfileLoadContext;

// One key of an entry: prefix + number + suffix.
struct ListKeyForm {
    QString Prefix;
    QString Suffix;
    QString Key(int number) const { return Prefix + QString::number(number) + Suffix; }
};

struct ProfileNumberedList {
    QString Section;
    int First = 0;               // number of the first entry (0 or 1)
    QList<ListKeyForm> Keys;     // Keys[0] is the leading key that ends the list
    QStringList FixedKeys;       // keys of the section that belong to no entry

    QString LeadingKey(int number) const { return Keys.first().Key(number); }
    // The first number from First on whose leading key is absent or empty.
    int FirstGap(const SettingsDictionary& dic) const;
};

// After a list was read up to its first gap: when keys of entries past the
// gap are stored, adds a line saying they were skipped to ctx.Notes.
void NoteSkippedListEntries(const SettingsDictionary& dic, const ProfileNumberedList& list, int gap,
                            const QString& profileName, ProfileLoadContext& ctx);

// A list's boolean keys: a whole number (0 false, any other true) or the
// words True and False. A present value of another form raises
// ProfileValueError.
bool ProfileReadListBoolean(const SettingsDictionary& dic, const QString& section, const QString& key, bool def);

// Rewrites one list section. The constructor takes the keys that must
// survive (entries past the stored gap, unknown keys) and removes the
// section; the caller then writes its entries and fixed keys; Finish puts the
// surviving keys back behind the saved entries.
class ListSectionWriter {
public:
    ListSectionWriter(SettingsDictionary& dic, const ProfileNumberedList& list);
    ListSectionWriter(const ListSectionWriter&) = delete;
    ListSectionWriter& operator=(const ListSectionWriter&) = delete;

    void Text(const QString& key, const QString& value, bool trim = false);
    void Whole(const QString& key, qint64 value);
    void Flag(const QString& key, bool value);     // "1"/"0"
    void Boolean(const QString& key, bool value);  // "-1"/"0"
    // Scrambled; a stored value that could not be unscrambled and that the
    // record still holds unchanged is written back as stored.
    void Password(const QString& key, const QString& clearText);

    // Call once, after the entries 1..count (from First) were written.
    void Finish(int count);

private:
    struct Kept {
        QString key;    // the stored spelling, without the section
        QString value;
        int number;     // number of a skipped entry, or -1 for a key that stays as it is
        qsizetype prefixLength;
        qsizetype digitsLength;
    };

    SettingsDictionary& m_dic;
    const ProfileNumberedList& m_list;
    QList<Kept> m_kept;
    SettingsDictionary m_old; // the section as it was stored, for passwords kept as stored
    int m_storedGap = 0;
};
