/*
 * Turns a profile's name templates into date formats, formats them into backup names, and
 * recognises or dates existing names by matching them against a pattern made from the same format.
 * nameFormat is the common first step: its result goes to FormatDate for building and to
 * formatPattern for reading back, so a change there affects both directions. The free-name search
 * builds on this and adds a numbered suffix that the patterns also accept. BuildBackupordner
 * prepares its formats separately. The remaining functions refuse names that leave the target,
 * remove empty run folders and word ZIP results.
 */
#include "copyrun/BackupNames.h"

#include "core/DateValue.h"
#include "core/ErrorHandler.h"
#include "copyrun/RunContext.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "filesystem/PathParts.h"
#include "profiles/CurrentProfile.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"
#include "profiles/Placeholders.h"

#include <QRegularExpression>

namespace {

const QString kModule = QStringLiteral("modGlobalFunctions");

QString quoted(const QString& text) { return u'"' + text + u'"'; }

// Every occurrence of the placeholder, in any letter case.
QString replaceAnyCase(QString text, const QString& placeholder, const QString& value)
{
    return text.replace(placeholder, value, Qt::CaseInsensitive);
}

// The name "%S%" stands for: the source folder's last name. A root has no
// name of its own here and gives an empty one, since a "/" cannot be part of
// a folder name.
QString sourceName(const QString& sourceFolder)
{
    return xGetLastPathname(xWithBackslash(sourceFolder));
}

// The template as a date format: the placeholders filled in, each inserted
// name quoted, and every "p" outside quotes turned into the profile's name.
QString nameFormat(const QString& nameTemplate, const QString& profileName, const QString& sourceFolder)
{
    // Placeholders must be filled before the loop below looks for bare "p" letters: run first,
    // that loop would tear "%P%" apart. With profile "Docs", "%P% yyyy" and "p yyyy" both end as
    // "Docs" in quotes followed by yyyy.
    QString t = ReplaceSystemvariablen(nameTemplate, true);
    // The week number of today's date (ISO 8601), whatever moment is formatted.
    t = replaceAnyCase(t, QStringLiteral("%KW%"), quoted(QString::number(GetGermanWeekNr(ToDateValue(PlaceholderNow())))));
    // Without a source folder the placeholder vanishes completely, quotes included. A template of
    // "%S%" alone then gives an empty format, which the callers handle before formatting or
    // matching.
    t = replaceAnyCase(t, QStringLiteral("%S%"), sourceFolder.isEmpty() ? QString() : quoted(sourceName(sourceFolder)));
    t = replaceAnyCase(t, QStringLiteral("%P%"), quoted(profileName));

    QString out;
    out.reserve(t.size() + profileName.size() + 2);
    bool inQuotes = false;
    for (const QChar c : t) {
        // The quote is toggled first and still copied to the output, because the date formatter
        // needs it. Letters inside inserted names, such as the "p" in "Backup", are therefore left
        // alone.
        if (c == u'"')
            inQuotes = !inQuotes;
        if (!inQuotes && (c == u'p' || c == u'P'))
            out += quoted(profileName);
        else
            out += c;
    }
    return out;
}

// A regular expression for every text the date format can give. With
// captured, the numeric date and time parts and an AM/PM marker are groups,
// and their tokens are listed in group order.
QString formatPattern(const QString& format, QVector<DateFormatToken>* captured = nullptr)
{
    using K = DateFormatToken::Kind;
    const QString digits = QStringLiteral("\\d{1,2}");
    const QString twoDigits = QStringLiteral("\\d{2}");
    // Stands for month or day names and other text of unknown length. It is lazy, but the anchors
    // the callers put around the pattern stretch it as far as the name requires.
    const QString anyText = QStringLiteral(".+?");
    QString rx;
    for (const DateFormatToken& token : TokenizeDateFormat(ExpandNamedDateFormat(format))) {
        // Day and month count as numbers up to a run of two; longer runs are matched as text and
        // not captured. A template that writes the month as a name is thus recognised, but yields
        // no month to SicherungsnameMoment.
        const bool numeric = token.Type == K::AmPm || token.Type == K::Hour || token.Type == K::Minute
            || token.Type == K::Second || ((token.Type == K::Day || token.Type == K::Month) && token.Run <= 2)
            || (token.Type == K::Year && (token.Run == 2 || token.Run == 4));
        const bool group = captured && numeric;
        // Opening a group and recording its token must stay together: token i belongs to group i +
        // 1. Any further parentheses added to the pattern have to be non-capturing, or the parts
        // read back would shift.
        if (group) {
            rx += u'(';
            captured->append(token);
        }
        switch (token.Type) {
        // Escaping makes dots or brackets in a profile name match only themselves.
        case K::Literal: rx += QRegularExpression::escape(token.Text); break;
        case K::AmPm: rx += token.Text == u"A/P" ? QStringLiteral("[APap]") : anyText; break;
        case K::Day:
        case K::Month: rx += token.Run == 1 ? digits : token.Run == 2 ? twoDigits : anyText; break;
        case K::Week: rx += token.Run == 1 ? QStringLiteral("\\d") : digits; break;
        case K::Quarter: rx += QStringLiteral("\\d"); break;
        case K::Year:
            rx += token.Run == 4 ? QStringLiteral("\\d{4}") : token.Run == 2 ? twoDigits : QStringLiteral("\\d{1,3}");
            break;
        case K::Hour:
        case K::Minute:
        case K::Second: rx += token.Run == 1 ? digits : twoDigits; break;
        }
        if (group)
            rx += u')';
    }
    return rx;
}

// The form " (2)" is repeated in the optional tail of the patterns in IsSicherungsname and
// SicherungsnameMoment. Change all three together, or numbered backups are no longer recognised.
QString freeSuffix(int number) { return QStringLiteral(" (") + QString::number(number) + u')'; }

// Two moments that differ in every field a format can show: a template that
// names both alike does not depend on the moment.
bool dependsOnMoment(const QString& nameTemplate, const QString& profileName, const QString& sourceFolder)
{
    // The week number from "%KW%" is today's in both names, whatever moment is passed. A template
    // whose only changing part is "%KW%" therefore counts as independent of the moment, and its
    // backups share one name for the week.
    const QDateTime a(QDate(2009, 10, 23), QTime(12, 41, 0));
    const QDateTime b(QDate(2008, 2, 4), QTime(1, 12, 53));
    return BuildSicherungsnamen(nameTemplate, profileName, sourceFolder, a)
        != BuildSicherungsnamen(nameTemplate, profileName, sourceFolder, b);
}

} // namespace

QString BuildSicherungsnamen(const QString& nameTemplate, const QString& profileName, const QString& sourceFolder,
                             const QDateTime& moment)
{
    // Assigned only once formatting has succeeded, so an exception leaves it empty.
    // FreeSicherungName and RefusedBackupName both treat an empty name as nothing to check.
    QString result;
    try {
        const QString format = nameFormat(nameTemplate, profileName, sourceFolder);
        if (format.isEmpty())
            return result;
        const WeekRules& rules = TimeFormatWeekRules();
        result = FormatDate(moment.isValid() ? moment : PlaceholderNow(), format, rules.FirstDayOfWeek,
                            rules.FirstWeekOfYear);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("BuildSicherungsnamen"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("BuildSicherungsnamen")),
                         {nameTemplate, profileName, sourceFolder});
    }
    return result;
}

bool IsSicherungsname(const QString& name, const QString& nameTemplate, const QString& profileName,
                      const QString& sourceFolder)
{
    const QString format = nameFormat(nameTemplate, profileName, sourceFolder);
    if (format.isEmpty())
        return name.isEmpty();
    // The inner group lets the numbered tail follow the whole pattern. For the format yyyy-mm-dd,
    // both "2024-03-05" and "2024-03-05 (2)" match, while "2024-03-05 old" does not.
    const QRegularExpression rx(QStringLiteral("^(?:") + formatPattern(format) + QStringLiteral(")(?: \\(\\d+\\))?$"),
                                QRegularExpression::DotMatchesEverythingOption);
    return rx.match(name).hasMatch();
}

QDateTime SicherungsnameMoment(const QString& name, const QString& nameTemplate, const QString& profileName,
                               const QString& sourceFolder)
{
    using K = DateFormatToken::Kind;
    const QString format = nameFormat(nameTemplate, profileName, sourceFolder);
    if (format.isEmpty())
        return {};
    QVector<DateFormatToken> captured;
    const QRegularExpression rx(QStringLiteral("^(?:") + formatPattern(format, &captured)
                                    + QStringLiteral(")(?: \\(\\d+\\))?$"),
                                QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = rx.match(name);
    if (!m.hasMatch())
        return {};
    // -1 marks a date part the template did not supply; time parts start at 0 because a date alone
    // is enough.
    int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0;
    bool amPm = false, pm = false;
    for (qsizetype i = 0; i < captured.size(); ++i) {
        // Group 0 is the whole match, hence the + 1. If a part occurs twice in the template, the
        // later one wins.
        const QString text = m.captured(int(i) + 1);
        const int value = text.toInt();
        switch (captured[i].Type) {
        // Two-digit years pivot at 30: "29" becomes 2029 and "30" becomes 1930.
        case K::Year: year = captured[i].Run == 2 ? (value < 30 ? 2000 + value : 1900 + value) : value; break;
        case K::Month: month = value; break;
        case K::Day: day = value; break;
        case K::Hour: hour = value; break;
        case K::Minute: minute = value; break;
        case K::Second: second = value; break;
        case K::AmPm:
            amPm = true;
            pm = text.startsWith(u'P', Qt::CaseInsensitive);
            break;
        default: break;
        }
    }
    if (year < 0 || month < 0 || day < 0)
        return {};
    // Done after the loop because the marker may stand before or after the hour. 12 AM becomes 0,
    // 12 PM stays 12 and 3 PM becomes 15.
    if (amPm)
        hour = hour % 12 + (pm ? 12 : 0);
    // The pattern checks only the number of digits, so "2024-02-31" gets this far; QDate rejects
    // it and the result is an invalid moment.
    const QDateTime moment(QDate(year, month, day), QTime(hour, minute, second));
    return moment.isValid() ? moment : QDateTime();
}

QString FreeSicherungName(const QString& nameTemplate, const QString& profileName, const QString& sourceFolder,
                          const QString& folder, bool zipFile)
{
    const QString name = BuildSicherungsnamen(nameTemplate, profileName, sourceFolder);
    if (name.isEmpty())
        return name;
    const QString base = xWithBackslash(folder);
    const QString extension = zipFile ? QStringLiteral(".zip") : QString();
    // The probe includes ".zip" for a ZIP file, but the name returned leaves it off.
    auto taken = [&](const QString& candidate) { return xExistFile_W(base + candidate + extension); };
    // The disk is asked first, so the two trial names of dependsOnMoment are built only when the
    // name is taken.
    if (!taken(name) || !dependsOnMoment(nameTemplate, profileName, sourceFolder))
        return name;
    // A run never finds this many backups of one second; the bound only keeps
    // a file system that reports every name as present from stopping the run.
    constexpr int kLastSuffix = 9999;
    QString candidate;
    // Counting starts at 2 because the plain name is the first. With "Docs" and "Docs (2)"
    // present, "Docs (3)" is returned.
    for (int n = 2; n <= kLastSuffix; ++n) {
        candidate = name + freeSuffix(n);
        if (!taken(candidate))
            break;
    }
    return candidate;
}

bool BackupNameLeavesFolder(const QString& name)
{
    if (name.startsWith(u'/'))
        return true;
    // Whole components are compared, so "v1..2" stays inside while "a/../b" is refused, even
    // though it would resolve to a place inside.
    for (const QStringView part : QStringView(name).split(u'/'))
        if (part == u"..")
            return true;
    return false;
}

QString RefusedBackupName(const RunContext& run, const ProfileRecord& p)
{
    if (p.CopyMode != CopyModeBackup)
        return {};
    const QString& source = run.CurrentSourceRoot;
    // Holds references into the profile record, so the table must not outlive p. The folder name
    // is tested before the ZIP name, and the first refusal is the one reported.
    const struct {
        bool Used;
        const QString& Template;
        const char* Setting;
    } names[] = {{p.CreateBackupFolder, p.BackupFolderName, "BackupFolderName"},
                 {p.ZipData, p.ZipFileName, "ZipFileName"}};
    for (const auto& n : names) {
        // The finished name is tested, not the template, since a profile name or variable filled
        // in may itself bring a "/" or "..". A setting that is not in use gives an empty name and
        // is skipped.
        const QString name = n.Used ? BuildSicherungsnamen(n.Template, p.ProfileName, source) : QString();
        if (!name.isEmpty() && BackupNameLeavesFolder(name))
            return TL(8989,
                      QStringLiteral("Der Name '%1' aus der Einstellung [Backup] %2 führt aus dem Zielordner "
                                     "hinaus; die Sicherung wird nicht angelegt."),
                      name, QString::fromLatin1(n.Setting));
    }
    return {};
}

QString GetSicherungName(const RunContext& run, const ProfileRecord& p, const QString& sourceFolderNameAtDest)
{
    QString folder = run.CurrentTargetRoot;
    // The search has to run in the folder where the backup will be created; looking in the target
    // root would miss names already taken one level down.
    if (p.CreateBackupFolderOrder == 0 && p.CreateSourceFolderAtDest && !sourceFolderNameAtDest.isEmpty())
        folder = xWithBackslash(folder) + sourceFolderNameAtDest;
    return FreeSicherungName(p.BackupFolderName, p.ProfileName, run.CurrentSourceRoot, folder, false);
}

QString GetZipdateiName(const RunContext& run, const ProfileRecord& p)
{
    return FreeSicherungName(p.ZipFileName, p.ProfileName, run.CurrentSourceRoot, run.CurrentTargetRoot, true);
}

QString BuildBackupordner(const QString& profileName, const QString& folderTemplate, bool createSubFolder,
                          const QString& subFolderTemplate, const QString& zipTemplate)
{
    QString path;
    try {
        // This part is a plain path and never passes through FormatDate, so the values go in
        // without quotes.
        path = replaceAnyCase(ReplaceSystemvariablen(folderTemplate, false), QStringLiteral("%P%"), profileName);
        const WeekRules& rules = TimeFormatWeekRules();
        // Read once, so the sub-folder and the ZIP name carry the same moment even if the clock
        // ticks between them.
        const QDateTime now = PlaceholderNow();
        // Does not use nameFormat, so a bare "p" is not replaced by the profile's name here.
        auto dated = [&](const QString& nameTemplate) {
            const QString format = replaceAnyCase(ReplaceSystemvariablen(nameTemplate, true), QStringLiteral("%P%"),
                                                  quoted(profileName));
            return FormatDate(now, format, rules.FirstDayOfWeek, rules.FirstWeekOfYear);
        };
        if (createSubFolder && !subFolderTemplate.trimmed().isEmpty())
            path = xWithBackslash(path) + dated(subFolderTemplate);
        // Goes below the dated sub-folder if there is one, as in "/safe/2024-03/Docs.zip".
        if (!zipTemplate.isEmpty())
            path = xWithBackslash(path) + dated(zipTemplate) + QStringLiteral(".zip");
        if (path.endsWith(u'/'))
            path.chop(1);
    } catch (const std::exception& e) {
        // path keeps its last completed value, so after a failure the caller may receive just the
        // folder part.
        Fehlerbehandlung(QStringLiteral("BuildBackupordner"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("BuildBackupordner")),
                         {profileName, folderTemplate, createSubFolder, subFolderTemplate, zipTemplate});
    }
    return path;
}

void DeleteEmptyBackupFolder(const RunContext& run, const ProfileRecord& p, const QString& baseFolder)
{
    // Step number handed to the error handler, telling which stage failed.
    int line = 10;
    try {
        // CurrentTargetRoot is taken here as the run's own folder, the one to remove, whereas
        // GetSicherungName and GetZipdateiName use it as the folder a new name goes into.
        const QString runFolder = xWithBackslash(run.CurrentTargetRoot);
        if (!p.CreateBackupFolder || runFolder.isEmpty() || !xDirEmpty_W(runFolder))
            return;
        line = 20;
        if (p.CreateBackupFolderOrder != 1) {
            QString error;
            xDeleteFolder_W(runFolder, error, false, true);
            return;
        }
        line = 30;
        QString base = baseFolder;
        if (base.isEmpty()) {
            // The target entry of the profile that holds the run's folder.
            for (const DestFolderEntry& e : p.Targets) {
                const QString entry = xWithBackslash(e.Folder);
                // Both paths end in a separator, so "/data/a/" is not taken as the parent of
                // "/data/ab/". The size test demands a true parent, never the run's folder itself.
                if (e.Check && !entry.isEmpty() && entry.size() < runFolder.size()
                    && runFolder.startsWith(entry)) {
                    base = e.Folder;
                    break;
                }
            }
        }
        // If no target entry matched, the climb is bounded only by the root and the first folder
        // that is not empty.
        base = base.isEmpty() ? QStringLiteral("/") : xWithBackslash(base);
        line = 40;
        // From the innermost folder upwards, as far as the base, while empty.
        QString folder = runFolder;
        // Comparing lengths is enough only while base is an ancestor of the run's folder, so a
        // caller passing baseFolder must ensure that. With base "/bak/" (5), "/bak/2024/Docs/"
        // (15), "/bak/2024/" (10) and "/bak/" itself are removed if empty; "/" (1) ends the loop.
        while (folder.size() >= base.size() && xDirEmpty_W(folder)) {
            // Must precede the step up, as the parent can only be empty once this folder is gone.
            // If the removal fails, the parent still holds it and the loop ends there.
            RemoveDirectoryForce_W(folder);
            const QString parent = xGetParentFolder(folder);
            // A root has no parent or is its own; without this check the loop could stay on it.
            if (parent.isEmpty() || xWithBackslash(parent) == folder)
                break;
            folder = xWithBackslash(parent);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("DeleteEmptyBackupFolder"), QStringLiteral("modVorgang"), line,
                         AppErrorFromException(e, QStringLiteral("DeleteEmptyBackupFolder")), {baseFolder});
    }
}

QString GetZipErrorText(const ZipResultSource& zip, long resultCode)
{
    // These three codes return at once and write nothing to the ZIP log. Any other code, 0
    // included, is worded and logged as an error, so call this only for results that need a
    // message.
    switch (resultCode) {
    case 518:
        return TL(594, QStringLiteral("Der ZIP-Vorgang wurde vom Anwender gestoppt."));
    case 526:
        return TL(593, QStringLiteral("Beim ZIP-Vorgang der Datei '%1' wurden Warnungen gemeldet."), zip.ZipFilename());
    case 527:
        return TL(595, QStringLiteral("Beim ZIP-Vorgang der Datei '%1' wurden bestimmte Dateien ausgeschlossen."),
                  zip.ZipFilename());
    default: break;
    }
    // Built once, so the log entry and the returned message show the same code and text.
    const QString description = QString::number(resultCode) + QStringLiteral(" - ")
        + zip.GetErrorDescription(resultCode, 0);
    LogZipMessages(TL(15, QStringLiteral("FEHLER: %1"), zip.ZipFilename()) + QStringLiteral(" (") + description
                   + u')');
    return TL(596, QStringLiteral("Beim ZIP-Vorgang der Datei '%1' ist ein Fehler aufgetreten: %2"), zip.ZipFilename(),
              description);
}
