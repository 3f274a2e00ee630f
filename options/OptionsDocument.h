#pragma once
// The options dialog's working copy of every option, without the dialog:
// Options_Load reads the main settings file once into m_dicOptions and
// turns each key of OptionSchema into the value its control shows (in the
// key's stored form: "0"/"1"/"2" for a check box, a decimal number, a font
// size with "."). The dialog's controls read and set these values;
// Options_Save turns them back into stored text.
//
// A bad stored value affects its own key only: the key shows its absent
// value, the load goes on, and the bad keys are logged once (text 753).
//
// The save reads the main settings file again, sets or removes only the
// dialog's own keys (the schema's and the [FolderTemplates] section) and
// writes it, so what other parts of the program wrote meanwhile survives.
// A main file that cannot be read is never written over, and Global.data is
// written only after the main file was. The program password is never held
// in the clear from the file: a stored one can be kept, replaced or removed.
#include "options/OptionSchema.h"
#include "settings/Ini.h"

#include <QHash>
#include <QStringList>
#include <functional>

struct OptionsSaveContext {
    QString MainFile;          // the main settings file
    QString GlobalFile;        // Global.data
    bool DarkModeInForce = false; // the colour mode whose defaults are stored as "-1"
    double Now = 0;            // the date value of the save (0: the clock)
};

class OptionsDocument {
public:
    // The entries a key of ListedEntry must name (the folder-icon keys);
    // without it any key beginning with "k" is taken.
    void SetFolderIconKeys(const QStringList& keys) { m_folderIconKeys = keys; }

    // Loads the main settings file. False (every key at its absent value)
    // when the file exists but cannot be read; the reason is LoadError().
    bool Options_Load(const QString& mainFile);
    const QString& LoadError() const { return m_loadError; }
    // The keys ("Section|Key") whose stored value could not be shown.
    const QStringList& BadKeys() const { return m_badKeys; }
    // Text 753 naming the bad keys; empty when there were none.
    QString BadKeysText() const;

    // The value a control shows, by "Section|Key" as OptionRow::Id().
    QString Value(const QString& id) const { return m_values.value(id); }
    void SetValue(const QString& id, const QString& value) { m_values.insert(id, value); }
    bool IsSet(const QString& id) const { return m_values.value(id) == QLatin1String("1"); }

    QStringList FolderTemplates;

    // The program password: whether one is stored, and what was typed.
    bool PasswordStored() const { return !m_storedPassword.isEmpty(); }
    bool PasswordEdited() const { return m_passwordEdited; }
    const QString& TypedPassword() const { return m_typedPassword; }
    void SetTypedPassword(const QString& clear)
    {
        m_typedPassword = clear;
        m_passwordEdited = true;
    }

    // Writes the main settings file, then Global.data. False with the
    // writer's message when the main file could not be read again or
    // written; nothing is written then.
    bool Options_Save(const OptionsSaveContext& context, QString& errorText);
    const QString& LastSaveStamp() const { return m_lastSaveStamp; }

    // The stored text of a row for its current value (the save's form).
    QString StoredText(const OptionRow& row, bool darkModeInForce) const;

    const SettingsDictionary& Dictionary() const { return m_dicOptions; }

private:
    QString loadRow(const OptionRow& row, bool& bad) const;
    // The main file still holds the bytes m_dicOptions was read from.
    bool unchangedSinceLoad(const QString& mainFile) const;

    SettingsDictionary m_dicOptions;
    QByteArray m_loadedBytes; // the main file as Options_Load read it
    QHash<QString, QString> m_values;
    QStringList m_folderIconKeys;
    QStringList m_badKeys;
    QString m_loadError;
    QString m_storedPassword;
    QString m_typedPassword;
    bool m_passwordEdited = false;
    QString m_lastSaveStamp;
};

// A font size in its stored form: "." and at most four decimals.
QString FontSizeText(double size);
// The stored colour value for a colour, "-1" where it is the default of the
// colour mode; and back.
QString ColourText(qint32 colour, bool back, bool dark);
qint32 ColourFromText(const QString& text, bool back, bool dark);
