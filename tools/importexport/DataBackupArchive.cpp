/*
 * Turns the ticked boxes of a backup into a list of group rows and builds the archive's name and
 * path. ChosenBackupGroups fills each row with its patterns, folder word and flags, and the row
 * finds its real folder through DiskFolder when asked. The name functions format a template for a
 * given moment and convert it to and from its form in the settings.
 */
#include "tools/importexport/DataBackupArchive.h"

#include "core/ProgramPaths.h"
#include "editor/ScriptFiles.h"
#include "filesystem/PathParts.h"
#include "settings/DateTimeFormats.h"
#include "settings/Translate.h"

namespace {

// Strips repeated slashes but keeps the root: "/data//" becomes "/data", while "/" and an empty
// text stay as they are.
QString withoutSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace

const QStringList& OptionsGroupFiles()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    // The names also serve as the group's patterns.
    static const QStringList files = {
        QStringLiteral("Dorader.data"),      QStringLiteral("Scheduler.data"),   QStringLiteral("ServiceTool.data"),
        QStringLiteral("RozodUzar.v4p"),     QStringLiteral("RozodUzar.txt"),    QStringLiteral("template.v4p"),
        QStringLiteral("DoraderLang.bin"),   QStringLiteral("DoraderLog.bin"),   QStringLiteral("DoraderLogs.bin"),
        QStringLiteral("DoraderMain.bin"),   QStringLiteral("DoraderProfil.bin"), QStringLiteral("DoraderReport.bin"),
        QStringLiteral("SchedulerLog.bin")};
    return files;
}

// The folder is looked up at each call and not stored in the row. Tasks and TaskLogs share one
// folder and differ only in their patterns.
QString BackupGroupRow::DiskFolder() const
{
    const ProgramPaths& p = Paths();
    switch (Group) {
    case BackupGroup::Options: return withoutSlash(p.DataFolder);
    case BackupGroup::Logs: return withoutSlash(p.LogFolder);
    case BackupGroup::Tasks:
    case BackupGroup::TaskLogs: return withoutSlash(p.TaskFolder);
    case BackupGroup::Profiles: return withoutSlash(p.ProfileFolder);
    case BackupGroup::Scripts: return withoutSlash(p.ScriptsFolder);
    case BackupGroup::Archive: return withoutSlash(p.ArchiveFolder);
    }
    return {};
}

// The order of the blocks is the order of the groups in the archive and does not depend on the
// choice.
QVector<BackupGroupRow> ChosenBackupGroups(const BackupGroupChoice& choice)
{
    QVector<BackupGroupRow> rows;
    auto add = [&](BackupGroup group, const QString& name, const QString& word, const QStringList& patterns,
                   bool subfolders, bool restart) {
        BackupGroupRow row;
        row.Group = group;
        row.Name = name;
        row.FolderWord = word;
        row.Patterns = patterns;
        row.Subfolders = subfolders;
        row.SetsRestart = restart;
        rows << row;
    };
    if (choice.Options)
        add(BackupGroup::Options, TL(92, QStringLiteral("Optionen")), QString(), OptionsGroupFiles(), false, true);
    if (choice.Logs)
        add(BackupGroup::Logs, TL(746, QStringLiteral("Protokolle")), QStringLiteral("log"), {QStringLiteral("*.txt")},
            false, false);
    if (choice.Tasks) {
        add(BackupGroup::Tasks, TL(6184, QStringLiteral("Tasks")), QStringLiteral("Task"),
            {QStringLiteral("*.v4t"), QStringLiteral("*.v4ts")}, false, false);
        // Nested on purpose: the task logs box alone adds no row.
        if (choice.TaskLogs)
            add(BackupGroup::TaskLogs, TL(6185, QStringLiteral("Task-Protokolle")), QStringLiteral("Task"),
                {QStringLiteral("*.txt")}, false, false);
    }
    if (choice.Profiles) {
        QStringList patterns = {QStringLiteral("*.v4p"), QStringLiteral("*.v4r"), QStringLiteral("*.ico")};
        QString name = TL(533, QStringLiteral("Profile"));
        if (choice.ProfileLogs) {
            // "*.txt" already covers the last two patterns; the exporter stops at the first match,
            // so "a.err.txt" is still listed once.
            patterns << QStringLiteral("*.v4d") << QStringLiteral("*.txt") << QStringLiteral("*.last.txt")
                     << QStringLiteral("*.err.txt");
            name += QStringLiteral(", ") + TL(6186, QStringLiteral("Profil-Protokolle"));
        }
        add(BackupGroup::Profiles, name, QStringLiteral("profile"), patterns, true, true);
    }
    if (choice.Scripts)
        add(BackupGroup::Scripts, TL(2237, QStringLiteral("VB-Skripte")), QStringLiteral("Scripts"),
            {QString::fromLatin1(kScriptFilePattern)}, false, false);
    if (choice.Archive)
        add(BackupGroup::Archive, TL(6378, QStringLiteral("Archivierte Protokolldateien")), QStringLiteral("Archive"),
            {QStringLiteral("*.txt"), QStringLiteral("*.zip")}, false, false);
    return rows;
}

QString DefaultExportZipName() { return QStringLiteral("\"Dorader4Backup\" yy_mm_dd hh_mm_ss"); }

QString FormatExportZipName(const QString& nameTemplate, const QDateTime& moment)
{
    const WeekRules& rules = TimeFormatWeekRules();
    return FormatDate(moment, nameTemplate, rules.FirstDayOfWeek, rules.FirstWeekOfYear);
}

QString DataBackupArchivePath(const QString& folder, const QString& nameTemplate, const QDateTime& moment)
{
    return xWithoutBackslash(folder) + u'/' + FormatExportZipName(nameTemplate, moment) + QStringLiteral(".zip");
}

// Replaces each double quote, so "\"Backup\" yy" is kept as "|Backup| yy". ZipNameFromSetting
// turns every "|" back, so the pair is reversible only for a template without a "|" of its own.
QString ZipNameToSetting(const QString& text)
{
    QString value = text;
    return value.replace(u'"', u'|');
}

QString ZipNameFromSetting(const QString& value)
{
    QString text = value;
    return text.replace(u'|', u'"');
}
