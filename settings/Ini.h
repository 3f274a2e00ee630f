#pragma once
// The one store for every settings, profile and task file: UTF-16LE INI text
// read whole into a SettingsDictionary, changed in memory and written back
// whole. Keys are the section name, "|" and the key name.
//
// A file that exists but cannot be read is never mistaken for a missing one:
// the dictionary remembers that its load failed, and a save over that file is
// refused, so a later save cannot wipe settings it never saw. Saves are atomic
// and flushed before they take the file's place (platform/StoredFiles.h): a
// full disk leaves the old file. A file holding U+0000, or a lone surrogate
// other than U+DC80..U+DCFF, is damaged and loads as unreadable.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class SettingsDictionary {
public:
    enum class LoadState {
        Fresh,      // created by a caller, never loaded
        Missing,    // the file did not exist
        Loaded,     // the file was read (possibly empty)
        Unreadable, // the file exists but could not be read or decoded
    };

    // Keys compare ignoring case after a load, exactly in a fresh dictionary.
    // Switching the comparison re-indexes the entries; keys that then collide
    // keep the ordinally first spelling and its value.
    bool CaseInsensitive() const { return m_caseInsensitive; }
    void SetCaseInsensitive(bool on);

    // Keys are taken by value so that a temporary key is folded in place.
    bool Contains(QString key) const;
    QString Value(QString key, const QString& defaultValue = {}) const;
    // Replaces the value of a key present in any case (keeping its first
    // spelling), else inserts it.
    void SetValue(const QString& key, const QString& value);
    bool Remove(QString key);
    void Clear();
    void Reserve(int count);
    int Count() const { return int(m_entries.size()); }
    bool IsEmpty() const { return m_entries.isEmpty(); }
    QStringList Keys() const; // the stored spellings, in no particular order

    LoadState State() const { return m_state; }
    const QString& LoadedPath() const { return m_loadedPath; }
    const QString& LoadError() const { return m_loadError; }
    void SetLoadResult(LoadState state, const QString& path, const QString& error = {});

    struct Entry {
        QString key; // the spelling under which the key was first stored
        QString value;
    };
    // All entries, indexed by their comparison form; for walking the store.
    const QHash<QString, Entry>& Entries() const { return m_entries; }

private:
    QString indexKey(QString key) const;

    // Comparison form (the key itself, or its case-folded form after a load)
    // -> the stored spelling and the value; one lookup per access either way.
    QHash<QString, Entry> m_entries;
    bool m_caseInsensitive = false;
    LoadState m_state = LoadState::Fresh;
    QString m_loadedPath;
    QString m_loadError;
};

// Empties the dictionary, switches it to case-insensitive keys and fills it
// from the file. A missing file leaves it empty (Missing); a file that exists
// but cannot be read, is no UTF-16 text, or holds text that gives no entry
// (other than line breaks and blanks) leaves it empty too, recorded as
// Unreadable with the path and the reason. Until a later load reads such a
// file, every save over it is refused, whichever dictionary it writes.
void ProfileLoadDIC(const QString& path, SettingsDictionary& dic);
// The same, handing out the bytes of a file that was read (empty otherwise).
void ProfileLoadDIC(const QString& path, SettingsDictionary& dic, QByteArray& bytesRead);
// Fills the dictionary from bytes read before, as the load would from a file
// holding them; the path is what the dictionary records.
void ProfileLoadDICFromBytes(const QByteArray& bytes, const QString& path, SettingsDictionary& dic);
// The first refused save over a file that a load found unreadable goes to
// the error log; a caller that told the user about the file itself marks it
// here, and its refused saves leave no line there.
void ProfileUnreadableReported(const QString& path);
// Whether saves over the file are refused because a load found it
// unreadable: a caller that logs its failed saves leaves these to the store.
bool ProfileSavesRefused(const QString& path);
QString ProfileGetItemDIC(const QString& section, const QString& key, const QString& defaultValue,
                          const SettingsDictionary& dic);
// With trim, blanks (U+0020) are removed from both ends of the value first.
void ProfileSaveItemDIC(const QString& section, const QString& key, const QString& value,
                        SettingsDictionary& dic, bool trim = false);
// Writes the file atomically (sorted, UTF-16LE, CR LF), or deletes it when the
// dictionary is empty. Refuses, writing nothing, to save over an entry that is
// no regular file or a link to anything but one, over a file whose
// load failed (see ProfileLoadDIC) and to save a key or value the format
// cannot hold ("|", "=", line breaks, brackets and comment marks where they
// would change the meaning of a line); the reason goes to errorText and the
// error log (a refusal over an unreadable file once per file).
bool ProfileSaveDIC(SettingsDictionary& dic, const QString& path, QString& errorText);
// Removes every key whose section is the given one, ignoring case.
void ProfileDeleteSectionDIC(const QString& section, SettingsDictionary& dic);
// Load, set one key, save. An empty path means the main settings file.
void ProfileLoadAndSaveItemDIC(const QString& section, const QString& key, const QString& value,
                               const QString& path, bool trim = false);
void ProfileDeleteSection(const QString& section, const QString& path);
// Reads one value straight from a settings file; the first match wins.
QString ProfileGetItemWide(const QString& section, const QString& key, const QString& defaultValue,
                           const QString& path);
// While one lives on a thread, a settings file that the thread reads again
// (a value, a whole dictionary) is taken from its last read there, where the
// file under the path is still the one read then: the same device, inode,
// size, modification and change time. A save puts a new file in place and
// so is read anew. For a run of steps that read the same files one after
// the other, such as the start's.
class SettingsReadsShared {
public:
    SettingsReadsShared();
    ~SettingsReadsShared();
    SettingsReadsShared(const SettingsReadsShared&) = delete;
    SettingsReadsShared& operator=(const SettingsReadsShared&) = delete;

private:
    SettingsReadsShared* m_outer;
};

// Reads one value from a file in the Windows INI format.
QString ProfileGetItemWideOLD(const QString& section, const QString& key, const QString& defaultValue,
                              const QString& path);
