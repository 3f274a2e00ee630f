/*
 * Finds the tasks that start a given profile by going through the task files one by one.
 * Get_Tasklist selects files by name and passes each to TaskLaden, which searches the numbered
 * profile entries first and reads the display values only after a match. A file that fails to load
 * or throws is left out, so it does not spoil the rest of the list.
 */
#include "editor/EditorTasks.h"

#include "core/DateValue.h"
#include "profiles/ProfileChain.h"
#include "profiles/ProfileValues.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"

#include <QDir>
#include <algorithm>
#include <exception>

QString TaskStartModeName(const QString& mode)
{
    static const struct {
        const char* mode;
        long id;
        const char* name;
    } names[] = {{"0", 1263, "Einmalig"},  {"1", 1264, "Täglich"},      {"2", 1265, "Wöchentlich"},
                 {"3", 1273, "Monatlich"}, {"4", 1275, "Intervall"},    {"5", 1276, "Sitzungsende"},
                 {"6", 1277, "System- oder Sitzungsstart"}};
    // Modes are compared as text, so "1" has a name but "01" does not. The table holds only ids
    // and fallback words; translation happens on each call.
    for (const auto& n : names)
        if (mode == QLatin1String(n.mode))
            return TL(n.id, QString::fromUtf8(n.name));
    return {};
}

bool TaskLaden(const QString& taskFile, const QString& profilePath, const QString& profileFolder, EditorTaskRow& row)
{
    try {
        SettingsDictionary dic;
        ProfileLoadDIC(taskFile, dic);
        if (dic.State() != SettingsDictionary::LoadState::Loaded)
            return false;
        const QString profiles = QStringLiteral("Profiles");
        bool match = false;
        // Entries are numbered from P0 without gaps: the first missing or empty one ends the
        // search, and A0, A1 and so on hold their switches.
        for (int i = 0;; ++i) {
            const QString entry = ProfileGetItemDIC(profiles, QStringLiteral("P%1").arg(i), QString(), dic);
            if (entry.isEmpty())
                break;
            const std::optional<qint64> active =
                ParseProfileWhole(ProfileGetItemDIC(profiles, QStringLiteral("A%1").arg(i), QStringLiteral("0"), dic));
            // A missing, unreadable or zero switch skips just this entry; a later one may still
            // match.
            if (!active || *active == 0)
                continue;
            // Brings both spellings to one form for the resolver: "Sub/Job" becomes "\Sub\Job".
            QString reference = entry;
            reference.replace(u'/', u'\\');
            if (!reference.startsWith(u'\\'))
                reference.prepend(u'\\');
            const QString file = ResolveChainReference(profileFolder, reference);
            // The comparison is exact, so profilePath has to be spelled as the resolver returns
            // it. The empty test keeps an unresolved entry from matching an empty profile path.
            if (!file.isEmpty() && file == profilePath) {
                match = true;
                break;
            }
        }
        if (!match)
            return false;
        const QString task = QStringLiteral("Task");
        // Until here the caller's row is untouched, so a file without a match changes nothing in
        // it.
        row = EditorTaskRow{};
        row.TaskFile = taskFile;
        row.Name = ProfileGetItemDIC(task, QStringLiteral("Name"), QStringLiteral("-"), dic);
        row.Activated = ProfileGetItemDIC(task, QStringLiteral("Activated"), QStringLiteral("0"), dic) != QStringLiteral("0");
        row.StartMode = TaskStartModeName(ProfileGetItemDIC(task, QStringLiteral("Mode"), QStringLiteral("0"), dic));
        const std::optional<qint64> last =
            ParseProfileWhole(ProfileGetItemDIC(task, QStringLiteral("LastCheck"), QStringLiteral("0"), dic));
        // A value of 0 or one that is no whole number is shown as "-" instead of being converted
        // to a date.
        row.LastStart = !last || *last == 0 ? QStringLiteral("-")
                                           : FormatDate(FromDateValue(DateValueFromE10(*last)),
                                                        TimeFormats().DateTimeDisplayFormat, 1, 1);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QList<EditorTaskRow> Get_Tasklist(const QString& taskFolder, const QString& profilePath, const QString& profileFolder,
                                  bool rozodUzarOrTemplate)
{
    QList<EditorTaskRow> rows;
    if (rozodUzarOrTemplate)
        return rows;
    const QDir dir(taskFolder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (!name.endsWith(QStringLiteral(".v4t"), Qt::CaseInsensitive))
            continue;
        // Removes the four characters of the extension, so "12.v4t" is tested as "12" and
        // "backup.v4t" is passed over.
        if (!IsDigitsOnly(QStringView(name).chopped(4)))
            continue;
        EditorTaskRow row;
        if (TaskLaden(dir.filePath(name), profilePath, profileFolder, row))
            rows.append(row);
    }
    // Names are compared by the rules of the user's locale; tasks with equal names stay in the
    // order of the folder listing.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const EditorTaskRow& a, const EditorTaskRow& b) { return a.Name.localeAwareCompare(b.Name) < 0; });
    return rows;
}
