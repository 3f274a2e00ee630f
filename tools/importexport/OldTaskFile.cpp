#include "tools/importexport/OldTaskFile.h"

#include "core/LongPath.h"
#include "tools/importexport/OldCompanionFiles.h"

#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "scheduler/TaskFile.h"
#include "scheduler/TaskListCommands.h"
#include "settings/Ini.h"
#include "settings/Translate.h"
#include "system/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

enum class ReadAs { Integer, AbsInteger, Date, Text, Number };

struct OldTaskKey {
    const char* Old;
    bool Both; // false: version 3 only
    const char* Default; // "@today": today's date value times 1e10
    ReadAs Type;
    const char* Field;
};

const OldTaskKey kKeys[] = {
    {"Aktiv", true, "0", ReadAs::AbsInteger, "Activated"},
    {"Mode", true, "0", ReadAs::Integer, "mode"},
    {"LastCheck", false, "255190000000000", ReadAs::Date, "LastCheck"},
    {"Datum", true, "@today", ReadAs::Date, "datum"},
    {"Endzeit", true, "255190000000000", ReadAs::Date, "Endzeit"},
    {"Intervall", true, "255190416666667", ReadAs::Date, "Intervall"},
    {"Toleranz", true, "255190416666667", ReadAs::Date, "Toleranz"},
    {"WT", true, "0000000", ReadAs::Text, "wt"},
    {"Weeks", false, "11111111111111111111111111111111111111111111111111111", ReadAs::Text, "Weeks"},
    {"Monate", true, "000000000000", ReadAs::Text, "monate"},
    {"TagAm", false, "0000000000000000000000000000000000000000000000000000000000000000000", ReadAs::Text, "TagAm"},
    {"WindowsBeenden", true, "0", ReadAs::Integer, "WinBeenden"},
    {"WindowsBeendenTyp", true, "0", ReadAs::Integer, "WinBeendenTyp"},
    {"WindowsBeendenTypForce", false, "0", ReadAs::Integer, "WinBeendenTypForce"},
    {"OrdnerErreichbar", true, "0", ReadAs::Text, "OrdnerErreichbar"},
    {"OrdnerErreichbarOrdner", true, "", ReadAs::Text, "OrdnerErreichbarOrdner"},
    {"ProfilverkettungNichtAnwenden", true, "0", ReadAs::Integer, "ProfilverkettungNichtAnwenden"},
    {"TaskSofortStarten", false, "0", ReadAs::Text, "TaskSofortStarten"},
    {"TaskSofortStartenTage", false, "7", ReadAs::Text, "TaskSofortStartenTage"},
    {"CutLogFile", false, "0", ReadAs::Text, "CutLogFile"},
    {"CutLogFileDays", false, "30", ReadAs::Text, "CutLogFileDays"},
    {"DelayProfilStart", false, "1", ReadAs::Text, "DelayProfilStart"},
    {"WaittimeProfilstart", false, "0", ReadAs::Text, "WaittimeProfilstart"},
    {"ConfirmTaskstart", false, "0", ReadAs::Text, "ConfirmTaskstart"},
    {"ConfirmTaskstartWaittime", false, "30", ReadAs::Text, "ConfirmTaskstartWaittime"},
    {"SchedulerfensterStart", false, "0", ReadAs::Text, "SchedulerfensterStart"},
    {"SchedulerfensterStartState", false, "0", ReadAs::Text, "SchedulerfensterStartState"},
    {"SchedulerfensterEnde", false, "0", ReadAs::Text, "SchedulerfensterEnde"},
    {"SchedulerfensterEndeState", false, "0", ReadAs::Text, "SchedulerfensterEndeState"},
    {"ShowInfoAfterTask", false, "0", ReadAs::Text, "ShowInfoAfterTask"},
    {"ShowTaskState", false, "0", ReadAs::Text, "ShowTaskState"},
    {"KonfliktNachfrage", false, "0", ReadAs::Text, "KonfliktNachfrage"},
    {"WindowsendeTyp", false, "0", ReadAs::Text, "WindowsendeTyp"},
    {"LW", false, "", ReadAs::Text, "LW"},
    {"UberwachungFlags", false, "0", ReadAs::Number, "UberwachungFlags"},
    {"UberwachungUnterordner", false, "1", ReadAs::Number, "UberwachungUnterordner"},
    {"UberwachungKVbeenden", false, "1", ReadAs::Number, "UberwachungKVbeenden"},
    {"UberwachungCount", false, "5", ReadAs::Number, "UberwachungCountMax"},
    {"UberwachungNextVersuch", false, "255190006944444", ReadAs::Date, "UberwachungNextVersuch"},
    {"AusschlusszeitAktiv", true, "0", ReadAs::Integer, "AusschlusszeitAktiv"},
    {"AusschlusszeitArt", true, "0", ReadAs::Integer, "AusschlusszeitArt"},
    {"AusschlusszeitBeenden", true, "0", ReadAs::Integer, "AusschlusszeitBeenden"},
    {"AusschlusszeitBeendenKopieraktion", false, "0", ReadAs::Integer, "AusschlusszeitBeendenKopieraktion"},
    {"Ausschlusszeit1", true, "376020000000000", ReadAs::Date, "AusschlussZeit1"},
    {"Ausschlusszeit2", true, "376020000000000", ReadAs::Date, "AusschlussZeit2"},
    {"AusschlusszeitWT", true, "1111111", ReadAs::Text, "AusschlussZeitWT"},
    {"EmailSenden", true, "0", ReadAs::Integer, "EmailOptionenNichtBenutzen"},
    {"EmailEmpfängerBenutzen", true, "0", ReadAs::Integer, "Emailzusatz_benutzen"},
    {"EmailEmpfänger", true, "", ReadAs::Text, "EmailEmpfänger"},
    {"EmailVersendenRule", true, "0", ReadAs::Integer, "EmailVersendenRule"},
    {"ProProfilEmailVersenden", true, "0", ReadAs::Integer, "EmailProProfilVersenden"},
    {"AktionenVersenden", true, "0", ReadAs::Integer, "EmailAktionenVersenden"},
    {"EmailAttachment", false, "0", ReadAs::Integer, "EmailAttachment"},
    {"EmailAttachmentFiles", false, "", ReadAs::Text, "EmailAttachmentFiles"},
};

const QString kTaskSection = QStringLiteral("Task");

struct ReadFailure {
    long Number;
    QString Description;
};

QString read(const QString& path, const QString& section, const QString& key, const QString& def)
{
    QString v = ProfileGetItemWideOLD(section, key, def, path);
    if (v.size() > 4095)
        v.truncate(4095);
    return v;
}

double number(const QString& key, const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw ReadFailure{13, QStringLiteral("Type mismatch ([Task] %1 = '%2')").arg(key, text.left(60))};
    return v;
}

qint64 integer(const QString& key, const QString& text)
{
    const double v = std::nearbyint(number(key, text));
    if (std::fabs(v) > 2147483647.0)
        throw ReadFailure{6, QStringLiteral("Overflow ([Task] %1 = '%2')").arg(key, text.left(60))};
    return qint64(v);
}

// The leading number of a text, 0 when there is none.
qint64 leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    bool ok = false;
    const qint64 v = t.left(end).toLongLong(&ok);
    return ok ? v : 0;
}

bool profileExists(const QString& profileFolder, const QString& name)
{
    QString relative = name.trimmed();
    relative.replace(u'\\', u'/');
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    const QString folder = profileFolder.isEmpty() ? Paths().ProfileFolder : profileFolder;
    const QString file = ResolvePathCase(ProfileFilePath(folder + relative));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    // A name that climbs out of the profile folder ("..") names no profile of it.
    const QString canonicalRoot = QFileInfo(folder).canonicalFilePath();
    return !canonicalRoot.isEmpty() && QFileInfo(file).canonicalFilePath().startsWith(canonicalRoot + u'/');
}

bool readTask(int version, const QString& path, const QString& taskName, OldTaskRecord& r, QString& errorText,
              int& missingCount, QString& missingList, const QString& profileFolder)
{
    int step = 0;
    try {
        r.Fields.insert(QStringLiteral("name"), taskName);
        for (const OldTaskKey& k : kKeys) {
            ++step;
            if (!k.Both && version != 3)
                continue;
            const QString key = QString::fromUtf8(k.Old);
            QString def = QString::fromUtf8(k.Default);
            if (def == u"@today")
                def = QString::number(qint64(std::floor(NowDateValue())) * qint64(10000000000));
            const QString v = read(path, kTaskSection, key, def);
            QVariant value;
            switch (k.Type) {
            case ReadAs::Integer: value = integer(key, v); break;
            case ReadAs::AbsInteger: value = qAbs(integer(key, v)); break;
            case ReadAs::Date: value = number(key, v) / 1e10; break;
            case ReadAs::Text: value = v; break;
            case ReadAs::Number: value = leadingNumber(v); break;
            }
            r.Fields.insert(QString::fromUtf8(k.Field), value);
        }
        if (version == 3) {
            if (r.Fields.value(QStringLiteral("LastCheck")).toDouble() == 25519.0)
                r.Fields.insert(QStringLiteral("LastCheck"), 0.0);
            QString weeks = r.Text(QStringLiteral("Weeks"));
            if (weeks.size() == 52)
                r.Fields.insert(QStringLiteral("Weeks"), weeks + weeks.back());
        } else {
            ++step;
            const qint64 active = integer(QStringLiteral("TagAktiv"), read(path, kTaskSection, QStringLiteral("TagAktiv"), QStringLiteral("0")));
            QString field(67, u'0');
            if (active != 0) {
                ++step;
                const qint64 week = integer(QStringLiteral("TagWelcher"), read(path, kTaskSection, QStringLiteral("TagWelcher"), QStringLiteral("0")));
                const qint64 day = integer(QStringLiteral("TagName"), read(path, kTaskSection, QStringLiteral("TagName"), QStringLiteral("0")));
                if (week >= 0 && week <= 4 && day >= 0 && day <= 6)
                    field[31 + day * 5 + week] = u'1';
            } else {
                ++step;
                const QStringList parts = read(path, kTaskSection, QStringLiteral("Tag"), QStringLiteral("0")).split(u',');
                for (const QString& part : parts) {
                    bool ok = false;
                    const double v = part.trimmed().toDouble(&ok);
                    if (ok && v == std::floor(v) && v > 0 && v < 32)
                        field[int(v) - 1] = u'1';
                }
            }
            r.Fields.insert(QStringLiteral("TagAm"), field);
        }
        int k = 0;
        for (int n = 0;; ++n) {
            ++step;
            const QString name = read(path, QStringLiteral("Profile"), QStringLiteral("Profil%1").arg(n), QString());
            if (name.isEmpty())
                break;
            const QString active = version == 3
                ? read(path, QStringLiteral("Profile"), QStringLiteral("ProfilAktiv%1").arg(n), QStringLiteral("-1"))
                : QStringLiteral("-1");
            if (profileExists(profileFolder, name)) {
                r.Fields.insert(QStringLiteral("Profile%1").arg(k), name);
                r.Fields.insert(QStringLiteral("ProfileA%1").arg(k), active);
                ++k;
            } else {
                missingList += name + QStringLiteral("\r\n");
                ++missingCount;
            }
        }
    } catch (const ReadFailure& f) {
        errorText = TL(1393, QStringLiteral("Fehler '%1' in Zeile %2 beim Laden des Tasks '%3' aufgetreten!"),
                       QString::number(f.Number) + QStringLiteral(" - ") + f.Description, step, taskName);
        return false;
    }
    return true;
}

QString dateText(double value)
{
    const double rounded = QString::number(value * 1e10, 'g', 15).toDouble();
    return QString::number(qint64(std::llround(rounded)));
}

} // namespace

int OldTaskVersion(const QString& path)
{
    const QString absent = QStringLiteral("?");
    if (ProfileGetItemWideOLD(kTaskSection, QStringLiteral("EmailAttachment"), absent, path) != absent
        || ProfileGetItemWideOLD(kTaskSection, QStringLiteral("CutLogFile"), absent, path) != absent)
        return 3;
    return 2;
}

QString OldTaskName(const QString& path) { return read(path, kTaskSection, QStringLiteral("Name"), QStringLiteral("?????")); }

int OldTaskMode(const QString& path)
{
    bool ok = false;
    const int mode = read(path, kTaskSection, QStringLiteral("Mode"), QStringLiteral("0")).trimmed().toInt(&ok);
    return ok ? mode : -1;
}

QString OldTaskModeText(int mode)
{
    switch (mode) {
    case 0: return TL(1263, QStringLiteral("Einmalig"));
    case 1: return TL(1264, QStringLiteral("Täglich"));
    case 2: return TL(1265, QStringLiteral("Wöchentlich"));
    case 3: return TL(1273, QStringLiteral("Monatlich"));
    case 4: return TL(1275, QStringLiteral("Intervall"));
    case 5: return TL(1276, QStringLiteral("Sitzungsende"));
    case 6: return TL(1277, QStringLiteral("System- oder Sitzungsstart"));
    case 7: return TL(2900, QStringLiteral("Verbindung"));
    case 8: return TL(3025, QStringLiteral("Überwachung"));
    default: return {};
    }
}

bool Task2Laden(const QString& path, const QString& taskName, OldTaskRecord& record, QString& errorText,
                int& missingCount, QString& missingList, const QString& profileFolder)
{
    return readTask(2, path, taskName, record, errorText, missingCount, missingList, profileFolder);
}

bool Task3Laden(const QString& path, const QString& taskName, OldTaskRecord& record, QString& errorText,
                int& missingCount, QString& missingList, const QString& profileFolder)
{
    return readTask(3, path, taskName, record, errorText, missingCount, missingList, profileFolder);
}

QList<TaskFileChange> ConvertedTaskKeys(const OldTaskRecord& r, int version)
{
    QList<TaskFileChange> keys;
    auto set = [&keys](const char* section, const char* key, const QString& value, bool trim = false) {
        keys.append({QString::fromLatin1(section), QString::fromLatin1(key), trim ? value.trimmed() : value});
    };
    auto text = [&r](const char* field) { return r.Text(QString::fromUtf8(field)); };
    auto whole = [&r](const char* field) { return QString::number(r.Fields.value(QString::fromUtf8(field)).toLongLong()); };
    auto date = [&r](const char* field) { return dateText(r.Fields.value(QString::fromUtf8(field)).toDouble()); };
    const bool v3 = version == 3;

    set("Task", "Name", text("name"), true);
    set("Task", "Activated", whole("Activated"));
    set("Task", "Mode", whole("mode"));
    set("Task", "LastCheck", v3 ? date("LastCheck") : QStringLiteral("0"));
    for (int k = 0;; ++k) {
        const QString name = r.Text(QStringLiteral("Profile%1").arg(k));
        if (name.isEmpty())
            break;
        keys.append({QStringLiteral("Profiles"), QStringLiteral("P%1").arg(k), name.trimmed()});
        const qint64 a = qAbs(r.Text(QStringLiteral("ProfileA%1").arg(k)).trimmed().toLongLong());
        keys.append({QStringLiteral("Profiles"), QStringLiteral("A%1").arg(k), QString::number(a)});
    }
    set("Task", "StartDate", date("datum"));
    set("Task", "StartTime", date("datum"));
    set("Task", "EndTime", date("Endzeit"));
    set("Task", "Intervall", date("Intervall"));
    set("Task", "Tolerance", date("Toleranz"));
    set("Task", "WT", text("wt"));
    if (v3)
        set("Task", "Weeks", text("Weeks"));
    set("Task", "Months", text("monate"));
    const QString tagAm = text("TagAm");
    set("Task", "MonthDays", tagAm.left(31) + tagAm.mid(66, 1));
    set("Task", "MonthWeekdays", tagAm.mid(31, 35));
    set("Task", "TaskEndAction", whole("WinBeenden"));
    set("Task", "TaskEndActionType", whole("WinBeendenTyp"));
    if (v3)
        set("Task", "TaskEndActionForce", whole("WinBeendenTypForce"));
    set("Task", "TaskStartFolderExist", text("OrdnerErreichbar"));
    set("Task", "TaskStartFolderExistPath", text("OrdnerErreichbarOrdner"), true);
    set("Task", "DisableProfileChain", whole("ProfilverkettungNichtAnwenden"));
    if (v3) {
        set("Task", "RunTaskIfLastStartOlderThan", text("TaskSofortStarten"));
        set("Task", "RunTaskIfLastStartOlderThanDays", text("TaskSofortStartenTage"), true);
        set("Task", "CutLogFile", text("CutLogFile"));
        set("Task", "CutLogFileDays", text("CutLogFileDays"), true);
        const QString wait = text("WaittimeProfilstart");
        set("Task", "WaittimeProfilstart", wait, true);
        set("Task", "DelayProfilStart", wait == u"0" ? QStringLiteral("0") : QStringLiteral("1"));
        set("Task", "ConfirmTaskstart", text("ConfirmTaskstart"));
        set("Task", "ConfirmTaskstartWaittime", text("ConfirmTaskstartWaittime"));
        set("Task", "TaskStartChangeSchedulerWindowState", text("SchedulerfensterStart"));
        set("Task", "TaskStartChangeSchedulerWindowStateType", text("SchedulerfensterStartState"));
        set("Task", "TaskEndChangeSchedulerWindowState", text("SchedulerfensterEnde"));
        set("Task", "TaskEndChangeSchedulerWindowStateType", text("SchedulerfensterEndeState"));
        set("Task", "ShowInfoAfterTask", text("ShowInfoAfterTask"));
        set("Task", "ShowTaskState", text("ShowTaskState"));
        set("Task", "NoFileConflictDialog", text("KonfliktNachfrage"));
        set("Task", "StartUpExitWindowsType", text("WindowsendeTyp"));
        const qint64 mode = r.Fields.value(QStringLiteral("mode")).toLongLong();
        if (mode == 8)
            set("Monitoring", "Folder", text("LW"), true);
        else if (mode == 7)
            set("Task", "LWV", text("LW"), true);
        set("Monitoring", "Flags", whole("UberwachungFlags"));
        set("Monitoring", "MonitorSubfolders", whole("UberwachungUnterordner"));
        set("Monitoring", "TaskRunPauseMonitor", whole("UberwachungKVbeenden"));
        set("Monitoring", "ChangeCount", whole("UberwachungCountMax"), true);
        set("Monitoring", "IntervalCheckFolder", date("UberwachungNextVersuch"));
    }
    set("ExclusionPeriod", "Activated", whole("AusschlusszeitAktiv"));
    set("ExclusionPeriod", "Type", whole("AusschlusszeitArt"));
    set("ExclusionPeriod", "StopTask", whole("AusschlusszeitBeenden"));
    set("ExclusionPeriod", "TimeStart", date("AusschlussZeit1"));
    set("ExclusionPeriod", "TimeEnd", date("AusschlussZeit2"));
    set("ExclusionPeriod", "WeekDays", text("AusschlussZeitWT"));
    set("Email", "DontUseOptionEmails", whole("EmailOptionenNichtBenutzen"));
    set("Email", "SendEmails", whole("Emailzusatz_benutzen"));
    set("Email", "EmailAddresses", text("EmailEmpfänger"), true);
    set("Email", "EmailSendRule", whole("EmailVersendenRule"));
    set("Email", "SendEmailPerProfile", whole("EmailProProfilVersenden"));
    set("Email", "SendProfileActions", whole("EmailAktionenVersenden"));
    if (v3) {
        set("Email", "SendAttachment", whole("EmailAttachment"));
        set("Email", "AttachmentFiles", text("EmailAttachmentFiles"), true);
    }
    return keys;
}

QString ConvertAndSaveNewTask(const OldTaskRecord& record, int version, const QString& taskFolder, QString* errorText)
{
    const QString folder = taskFolder.isEmpty() ? Paths().TaskFolder : taskFolder;
    return CreateTaskFile(folder, ConvertedTaskKeys(record, version), errorText);
}

bool IsOldTaskFolder(const QString& folder)
{
    QString f = folder.trimmed();
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return !f.isEmpty() && QFileInfo(MakeLongPath(f)).isDir() && QFileInfo(f).fileName().toLower() == u"task";
}

QList<OldTaskRow> ListOldTasks(const QString& folder)
{
    QList<OldTaskRow> rows;
    if (!IsOldTaskFolder(folder))
        return rows;
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    const QFileInfoList entries = QDir(MakeLongPath(base)).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        if (name.size() <= 5 || name.right(5).toLower() != u".task")
            continue;
        bool numeric = false;
        name.chopped(5).toLongLong(&numeric);
        if (!numeric)
            continue;
        OldTaskRow row;
        row.Path = base + name;
        row.Name = OldTaskName(row.Path);
        row.Mode = OldTaskMode(row.Path);
        rows.append(row);
    }
    return rows;
}

TaskImportCounts ImportOldTasks(const QList<OldTaskRow>& rows, const QString& shownFolder,
                                const std::function<void(const QString&)>& log, const QString& taskFolder,
                                const QString& profileFolder)
{
    TaskImportCounts c;
    if (rows.isEmpty())
        return c;
    int ticked = 0;
    for (const OldTaskRow& row : rows)
        ticked += row.Checked ? 1 : 0;
    if (ticked == 0) {
        c.Message = TL(1280, QStringLiteral("Es sind keine Tasks ausgewählt!"));
        return c;
    }
    log(QString(50, u'-'));
    log(TL(3128, QStringLiteral("Ordner:")) + u' ' + shownFolder);
    auto logError = [&](const QString& text) {
        log(TL(15, QStringLiteral("FEHLER: %1"), text));
        ++c.Errors;
    };
    for (const OldTaskRow& row : rows) {
        if (!row.Checked)
            continue;
        log(TL(6106, QStringLiteral("Importiere Task: %1 (%2)"), row.Name, row.Path));
        OldTaskRecord record;
        QString errorText;
        int missing = 0;
        QString missingList;
        const int version = OldTaskVersion(row.Path);
        const bool read = version == 3
            ? Task3Laden(row.Path, row.Name, record, errorText, missing, missingList, profileFolder)
            : Task2Laden(row.Path, row.Name, record, errorText, missing, missingList, profileFolder);
        if (!read) {
            logError(errorText);
            continue; // no task file and no log for a task that could not be read
        }
        if (missing > 0) {
            c.MissingProfiles = true;
            log(TL(1394, QStringLiteral("Folgende Profile konnten in der Profil-Liste nicht gefunden werden:")));
            for (const QString& name : missingList.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                log(TL(1395, QStringLiteral("Profil: %1"), name));
        }
        QString writeError;
        const QString newPath = ConvertAndSaveNewTask(record, version, taskFolder, &writeError);
        if (newPath.isEmpty()) {
            logError(writeError);
            continue;
        }
        c.NewFiles << newPath;
        ++c.Imported;
        const QString oldLog = FindCompanionFile(row.Path.chopped(4) + QStringLiteral("txt"));
        if (!oldLog.isEmpty()) {
            log(TL(6661, QStringLiteral("Importiere Task-Protokolldatei: %1"), oldLog));
            QString logError2;
            ConvertLogFile(oldLog, newPath.chopped(4) + QStringLiteral(".txt"), logError2);
            if (logError2.isEmpty())
                ++c.Logs;
            else
                logError(logError2);
        }
    }
    c.Message = TL(6114, QStringLiteral("Es wurden %1 Task(s) importiert."), c.Imported);
    log(c.Message);
    if (c.Logs > 0)
        log(TL(6662, QStringLiteral("Es wurden %1 Task-Protokoll(e) importiert."), c.Logs));
    if (c.Errors > 0)
        log(TL(6663, QStringLiteral("Beim Import sind %1 Fehler aufgetreten!"), c.Errors));
    if (c.MissingProfiles)
        log(TL(1396, QStringLiteral("INFO: Überprüfen Sie alle Tasks, bei welchen die festgelegten Profile in der "
                                    "Profil-Liste nicht gefunden werden konnten!")));
    return c;
}
