#pragma once
// The one store for every settings, profile and task file: UTF-16LE INI text
// read whole into a SettingsDictionary, changed in memory and written back
// whole. Keys are the section name, "|" and the key name.
//
// A file that exists but cannot be read is never mistaken for a missing one:
// the dictionary remembers that its load failed, and a save over that file is
// refused, so a later save cannot wipe settings it never saw. Saves are atomic.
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
    bool CaseInsensitive() const { return m_caseInsensitive; }
    void SetCaseInsensitive(bool on);

    bool Contains(const QString& key) const;
    QString Value(const QString& key, const QString& defaultValue = {}) const;
    // Replaces the value of a key present in any case (keeping its first
    // spelling), else inserts it.
    void SetValue(const QString& key, const QString& value);
    bool Remove(const QString& key);
    void Clear();
    int Count() const { return int(m_values.size()); }
    bool IsEmpty() const { return m_values.isEmpty(); }
    QStringList Keys() const; // the stored spellings, in no particular order

    LoadState State() const { return m_state; }
    const QString& LoadedPath() const { return m_loadedPath; }
    const QString& LoadError() const { return m_loadError; }
    void SetLoadResult(LoadState state, const QString& path, const QString& error = {});

private:
    QString lookupKey(const QString& key) const;

    QHash<QString, QString> m_values;    // stored spelling -> value
    QHash<QString, QString> m_folded;    // folded key -> stored spelling (case-insensitive mode)
    bool m_caseInsensitive = false;
    LoadState m_state = LoadState::Fresh;
    QString m_loadedPath;
    QString m_loadError;
};

void ProfileLoadDIC(const QString& path, SettingsDictionary& dic);
QString ProfileGetItemDIC(const QString& section, const QString& key, const QString& defaultValue,
                          const SettingsDictionary& dic);
void ProfileSaveItemDIC(const QString& section, const QString& key, const QString& value,
                        SettingsDictionary& dic, bool trim = false);
bool ProfileSaveDIC(SettingsDictionary& dic, const QString& path, QString& errorText);
void ProfileDeleteSectionDIC(const QString& section, SettingsDictionary& dic);
void ProfileLoadAndSaveItemDIC(const QString& section, const QString& key, const QString& value,
                               const QString& path, bool trim = false);
void ProfileDeleteSection(const QString& section, const QString& path);
QString ProfileGetItemWide(const QString& section, const QString& key, const QString& defaultValue,
                           const QString& path);
QString ProfileGetItemWideOLD(const QString& section, const QString& key, const QString& defaultValue,
                              const QString& path);
