/*
 * Judges what is typed into the option pages and derives the names and list entries shown there,
 * without touching a control. Input is first brought into the form the run or the profile reader
 * works with: retry rules go through BuildRetryRuleTable, and both sides of a folder comparison go
 * through the same expansion. Answers are plain values or finished message texts, where an empty
 * text or nullopt means no objection. Nothing is remembered from one call to the next.
 */
#include "editor/EditorChecks.h"

#include "core/AppError.h"
#include "filesystem/FileNames.h"
#include "profiles/Placeholders.h"
#include "profiles/ProfileChain.h"
#include "profiles/ProfileCopyMethod.h"
#include "profiles/ProfileList.h"
#include "profiles/ProfileValues.h"
#include "settings/DateTimeFormats.h"
#include "settings/Translate.h"

#include <exception>

// ---- retry rules ----

RetryRulesCheck txtKopierversuche_Validate(const QString& text)
{
    RetryRulesCheck check;
    QString t = text;
    t.remove(u' ');
    const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
    while (!t.isEmpty() && isBreak(t.front()))
        t.remove(0, 1);
    while (!t.isEmpty() && isBreak(t.back()))
        t.chop(1);
    check.Cleaned = t;
    QString rules = t;
    // CR LF goes first, or one break would leave two commas: "112,1,1,1" and "5,2,10,0" on two
    // lines become "112,1,1,1,5,2,10,0".
    rules.replace(QStringLiteral("\r\n"), QStringLiteral(","));
    rules.replace(u'\n', u',');
    rules.replace(u'\r', u',');
    if (rules.isEmpty()) {
        check.Valid = true;
        return check;
    }
    // Empty fields pass this loop and are left to the table builder; it turns away signs and
    // points, as in "-1" or "1.5".
    for (const QString& field : rules.split(u','))
        if (!field.isEmpty() && !IsDigitsOnly(field))
            return check;
    // The profile reader's own test, so the editor never stores a text the
    // run would ignore.
    try {
        // The table is thrown away; what counts is whether it can be built.
        QList<RetryRuleColumn> table;
        check.Valid = BuildRetryRuleTable(1, 1, rules, table);
    } catch (const std::exception&) {
        check.Valid = false; // a number beyond the 32-bit range
    }
    return check;
}

QString RetryRulesInvalidMessage()
{
    return TL(2411, QStringLiteral("Das Format der erweiterten Regeln für Kopierversuche ist nicht korrekt. Bitte überprüfen!"));
}

// ---- backup folder overlap ----

namespace {

QString asTheRunUsesIt(const QString& folder, const QString& profileName)
{
    // Variables are expanded before the profile name goes in, so a name that looks like a variable
    // is not expanded.
    QString f = ReplaceSystemvariablen(folder, false);
    f.replace(QStringLiteral("%P%"), profileName, Qt::CaseInsensitive);
    f = f.trimmed();
    // Stops at one character, so "/" survives as the root while "/data//" becomes "/data".
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f;
}

} // namespace

QString CheckForDoublePath(const EditorRows& folders, const QString& path, bool sourceFolderInTarget,
                           const QString& profileName)
{
    const QString p = asTheRunUsesIt(path, profileName);
    if (p.isEmpty())
        return {};
    for (const EditorRow& row : folders) {
        if (!row.Checked)
            continue;
        const QString r = asTheRunUsesIt(row.Text, profileName);
        if (r.isEmpty())
            continue;
        // The root needs its own test: with the slash appended below it would read "//", which an
        // ordinary path does not start with.
        const bool root = p == QStringLiteral("/") || r == QStringLiteral("/");
        const bool equal = p == r;
        // The appended slash keeps neighbours apart: "/data/ab" is not inside "/data/a", but
        // "/data/a/b" is.
        const bool rowInside = r.startsWith(p + u'/');
        const bool pathInside = p.startsWith(r + u'/');
        if (root || rowInside || (!sourceFolderInTarget && (equal || pathInside)))
            return row.Text;
    }
    return {};
}

QString BackupOverlapMessage(const QString& backupFolder, const QString& rowFolder)
{
    return TL(1706, QStringLiteral("Der Sicherungsordner '%1' überschneidet sich mit dem Quell- oder Zielordner '%2'!"),
              backupFolder, rowFolder);
}

// ---- names of backups ----

namespace {

QString datedName(const QString& format, const QString& profileName, const QDateTime& moment)
{
    QString f = ReplaceSystemvariablen(format, true);
    // The name in double quotes is copied by the date formatting as it stands.
    f.replace(QStringLiteral("%P%"), u'"' + profileName + u'"', Qt::CaseInsensitive);
    const WeekRules& rules = TimeFormatWeekRules();
    return FormatDate(moment, f, rules.FirstDayOfWeek, rules.FirstWeekOfYear);
}

} // namespace

QString BuildSubFoldername(const QString& format, const QString& profileName, const QDateTime& moment)
{
    return datedName(format, profileName, moment);
}

QString BuildZipFilename(const QString& format, const QString& profileName, const QDateTime& moment)
{
    // Added after the formatting, so the letters of ".zip" cannot be read as part of the date
    // format.
    return datedName(format, profileName, moment) + QStringLiteral(".zip");
}

std::optional<QString> CheckSicherungsname(const QString& example, const QString& format)
{
    if (xFileNameOK(example))
        return std::nullopt;
    return TL(2377, QStringLiteral("Der Formatausdruck '%1' ist ungültig und kann nicht als Ordner- oder Dateiname verwendet werden!"),
              format) +
           QStringLiteral("\r\n\r\n") +
           TL(2378, QStringLiteral("Folgende Zeichen sind in einem Ordner- oder Dateinamen nicht erlaubt: %1"),
              QStringLiteral("\\ * ? \" < > | : /"));
}

// ---- profile chain ----

QList<ChainEntry> ProfilChain_GetAllProfils(const ProfileList& list, const QString& editedProfilePath)
{
    // The empty entry has to stay at index 0: ChainEntryIndex returns 0 for no chain and searches
    // from 1.
    QList<ChainEntry> entries{ChainEntry{}};
    for (int i = 0; i < list.Count(); ++i) {
        const ProfileListNode* row = list.Row(i);
        if (!row || row->Kind() != ProfileRowKind::Profile)
            continue;
        QString path;
        // Climbs from the innermost folder outwards, prepending each name: "Daily" in "Work" in
        // "Office" gives "\Office\Work\Daily".
        for (const ProfileListNode* up = row->Parent(); up && up->Kind() == ProfileRowKind::Folder; up = up->Parent())
            path.prepend(up->Name() + u'\\');
        path = u'\\' + path + row->Name();
        if (row->Path() != editedProfilePath)
            entries.append(ChainEntry{path, row->Path()});
    }
    return entries;
}

int ChainEntryIndex(const QList<ChainEntry>& entries, const QString& profileFolder, const QString& stored)
{
    if (stored.isEmpty())
        return 0;
    for (int i = 1; i < entries.size(); ++i)
        if (entries.at(i).DisplayPath == stored)
            return i;
    // Reached when no display path equals the stored text; the reference is then compared by the
    // file it resolves to.
    const QString file = ResolveChainReference(profileFolder, stored);
    if (file.isEmpty())
        return -1;
    for (int i = 1; i < entries.size(); ++i)
        if (entries.at(i).ProfilePath == file)
            return i;
    return -1;
}
