/*
 * Writes, removes and reads a pane's rows in a settings dictionary that it only refers to; Set
 * asks KeyStorable first, and nothing here saves the dictionary to disk.
 */
#include "mainwindow/MainWindowPane.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/Translate.h"

bool ExitRows::KeyStorable(const QString& section, const QString& key)
{
    for (const QString& name : {section, key}) {
        if (name.isEmpty())
            return false;
        // Only the two names are tested, not the value: section "A" with key "x=y" is refused,
        // while a value "x=y" passes through Set.
        for (QChar c : name)
            if (c == u'=' || c == u'|' || c == u'\r' || c == u'\n')
                return false;
    }
    return true;
}

bool ExitRows::Set(const QString& section, const QString& key, const QString& value)
{
    if (!KeyStorable(section, key)) {
        LogFehler(TL(8341, QStringLiteral("Die Fensterzustandszeile [%1] \"%2\" kann nicht gespeichert werden und wird ausgelassen."),
                     section, key),
                  false, true);
        return false;
    }
    ProfileSaveItemDIC(section, key, value, m_dic);
    return true;
}

void ExitRows::RemoveSection(const QString& section) { ProfileDeleteSectionDIC(section, m_dic); }

QString ExitRows::Get(const QString& section, const QString& key, const QString& defaultValue) const
{
    return ProfileGetItemDIC(section, key, defaultValue, m_dic);
}
