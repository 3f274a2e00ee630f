/*
 * Carries out the commands on numbered task files and prepares the grid texts of their rows.
 * Changes to an existing file go through updateExisting, which decides inside the
 * TaskFile::UpdateWith callback whether the file was really loaded; copying uses the same callback
 * only to read and then hands the collected keys to CreateTaskFile. That function takes its first
 * number from GetMaxTaskFileNumber and claims it by creating the file before writing any key.
 * Failures come back as false or an empty path, with the reason in errorText when the caller
 * passed one.
 */
#include "scheduler/TaskListCommands.h"

#include "core/ProgramPaths.h"
#include "platform/Trash.h"
#include "scheduler/TaskTexts.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "settings/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cerrno>
#include <cstring>

namespace {

const QString kTask = QStringLiteral("Task");

// An empty argument selects the program's task folder. The result ends in a slash, so a file name
// can follow it directly.
QString folderOf(const QString& taskFolder)
{
    QString f = taskFolder.isEmpty() ? Paths().TaskFolder : taskFolder;
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

// Returns false so that a caller can store the reason and leave in one statement; with a null
// errorText the reason is dropped.
bool fail(QString* errorText, const QString& why)
{
    if (errorText)
        *errorText = why;
    return false;
}

// The number of a task file name, or -1 when the name is no "<digits>.v4t".
qint64 numberOf(const QString& name)
{
    if (name.size() <= 4 || !name.endsWith(QStringLiteral(".v4t"), Qt::CaseInsensitive))
        return -1;
    const QString stem = name.left(name.size() - 4);
    // Names such as "+5.v4t" or " 5.v4t" are turned away here, before the number conversion sees
    // them.
    if (!std::all_of(stem.begin(), stem.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return -1;
    bool ok = false;
    const uint n = stem.toUInt(&ok);
    // INT_MAX itself is refused so that the highest number plus one, which CreateTaskFile
    // computes, still fits an int.
    return ok && n < uint(INT_MAX) ? qint64(n) : -1;
}

// Changes keys of a task file that exists and can be read; a file that is
// missing (deleted meanwhile) is not made again.
bool updateExisting(const QString& path, const QList<TaskFileChange>& changes, QString* errorText)
{
    bool existed = false;
    QString error;
    const bool ok = TaskFile::UpdateWith(
        path,
        [&](const SettingsDictionary& dic) {
            // The state is noted inside the callback, on the very content the changes would apply
            // to. A test of the path beforehand would leave a gap in which another process could
            // delete the file.
            existed = dic.State() == SettingsDictionary::LoadState::Loaded;
            return existed ? changes : QList<TaskFileChange>{};
        },
        &error);
    if (!ok)
        return fail(errorText, error);
    if (!existed)
        return fail(errorText, TL(8360, QStringLiteral("'%1' ist nicht vorhanden"), path));
    return true;
}

QString timeText(double value)
{
    QString t = FormatDateValue(value - std::trunc(value), TimeFormats().TimeDisplayFormat);
    Time_RemoveSeconds(t);
    return t;
}

QString dateTimeText(double value)
{
    return FormatDateValue(value, TimeFormats().DateTimeDisplayFormat);
}

} // namespace

int GetMaxTaskFileNumber(const QString& taskFolder)
{
    int best = 0;
    // Hidden and system entries are listed too, so that their numbers count as taken.
    const QFileInfoList entries = QDir(folderOf(taskFolder)).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : entries) {
        if (fi.isDir())
            continue;
        // A name without a number gives -1 and cannot lower best: 3.v4t, 12.v4t and notes.txt
        // together give 12.
        best = int(std::max<qint64>(best, numberOf(fi.fileName())));
    }
    return best;
}

bool TaskNameAcceptable(const QString& name, QString* why)
{
    // Besides LF and CR, the Unicode line separator, paragraph separator and next-line character
    // count as line breaks.
    if (name.contains(u'\n') || name.contains(u'\r') || name.contains(QChar(0x2028)) || name.contains(QChar(0x2029))
        || name.contains(QChar(0x85)))
        return fail(why, QStringLiteral("Der Task-Name darf keinen Zeilenumbruch enthalten."));
    return true;
}

QString CreateTaskFile(const QString& taskFolder, const QList<TaskFileChange>& keys, QString* errorText)
{
    const QString folder = folderOf(taskFolder);
    if (!QDir().mkpath(folder)) {
        fail(errorText, TL(8361, QStringLiteral("der Task-Ordner '%1' kann nicht angelegt werden"), folder));
        return {};
    }
    // The scan is only a first guess, because another process may create a file after it; the
    // exclusive open below settles who owns the number.
    int number = GetMaxTaskFileNumber(folder) + 1;
    for (int attempt = 0; attempt < 10000; ++attempt, ++number) {
        const QString path = TaskFile::PathOf(number, folder);
        QFile f(path);
        // NewOnly is O_EXCL: of two processes taking the same number, one
        // gets the file and the other goes on to the next number.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // An existing path means the number was taken, so the next one is tried. Otherwise the
            // open failed for another reason, such as missing write permission, which a higher
            // number would not cure.
            if (QFileInfo::exists(path))
                continue;
            fail(errorText, f.errorString());
            return {};
        }
        f.close();
        QString error;
        // The file is still empty here. If its keys cannot be written it is removed again, so that
        // no empty task stays in the folder.
        if (!TaskFile::Update(path, keys, &error)) {
            QFile::remove(path);
            TaskFile::Forget(path);
            fail(errorText, error);
            return {};
        }
        return path;
    }
    fail(errorText, QStringLiteral("no free task number in '%1'").arg(folder));
    return {};
}

// Matched ignoring case and only within the Task section. Without these keys a copy does not take
// over the run history of its source.
const QStringList& TaskRunTimeKeys()
{
    static const QStringList keys{QStringLiteral("LastCheck"), QStringLiteral("LastCheckSoll"),
                                  QStringLiteral("LastRunTime"), QStringLiteral("StartUpWindowsStartLastStartDate")};
    return keys;
}

QString CopyTaskFile(const QString& sourcePath, const QString& newName, QString* errorText)
{
    if (!TaskNameAcceptable(newName, errorText))
        return {};
    QList<TaskFileChange> keys;
    bool existed = false;
    QString error;
    // Read under the file's lock, so a write in progress is never half seen.
    if (!TaskFile::UpdateWith(
            sourcePath,
            [&](const SettingsDictionary& dic) {
                existed = dic.State() == SettingsDictionary::LoadState::Loaded;
                for (const auto& e : dic.Entries()) {
                    // An entry's key holds section and key joined by a bar: "Task|Activated"
                    // splits into "Task" and "Activated". The first bar separates them, so a later
                    // one stays in the key.
                    const qsizetype bar = e.key.indexOf(u'|');
                    const QString section = e.key.left(bar);
                    const QString key = e.key.mid(bar + 1);
                    const bool task = section.compare(kTask, Qt::CaseInsensitive) == 0;
                    if (task && (TaskRunTimeKeys().contains(key, Qt::CaseInsensitive)
                                 || key.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0))
                        continue;
                    keys.append({section, key, e.value});
                }
                // No changes are returned: the update call serves purely as a locked read of the
                // source.
                return QList<TaskFileChange>{};
            },
            &error)) {
        fail(errorText, error);
        return {};
    }
    if (!existed) {
        fail(errorText, TL(8360, QStringLiteral("'%1' ist nicht vorhanden"), sourcePath));
        return {};
    }
    // The old name was skipped above, so the list holds one Name for the Task section. A "Name"
    // key of another section is copied unchanged.
    keys.append({kTask, QStringLiteral("Name"), newName});
    return CreateTaskFile(QFileInfo(sourcePath).absolutePath(), keys, errorText);
}

bool RenameTaskFile(const QString& path, const QString& newName, QString* errorText)
{
    if (!TaskNameAcceptable(newName, errorText))
        return false;
    return updateExisting(path, {{kTask, QStringLiteral("Name"), newName}}, errorText);
}

bool SetTaskFileActivated(const QString& path, bool activated, QString* errorText)
{
    return updateExisting(path, {{kTask, QStringLiteral("Activated"), activated ? QStringLiteral("1") : QStringLiteral("0")}},
                          errorText);
}

// Cuts the last four characters whatever they are, so "12.v4t" gives "12.v4ts". The qMin keeps the
// cut within a shorter path.
QString TaskRunLogPath(const QString& taskPath)
{
    return taskPath.chopped(qMin<qsizetype>(4, taskPath.size())) + QStringLiteral(".v4ts");
}

// The task file goes first, and if that fails nothing else is touched. Files that are already gone
// are passed over, so a call repeated after a later step failed carries on with the rest. Finished
// steps are not undone on failure.
bool DeleteTaskFile(const QString& path, const QString& statusFile, QString* errorText)
{
    if (QFileInfo::exists(path) && !MoveToTrash(path))
        return fail(errorText, QString::fromLocal8Bit(strerror(errno)));
    TaskFile::Forget(path);
    // The lock file the task's writes took has nothing left to guard.
    QFile::remove(path + QStringLiteral(".lock"));
    const QString runLog = TaskRunLogPath(path);
    if (QFileInfo::exists(runLog) && !MoveToTrash(runLog))
        return fail(errorText, QString::fromLocal8Bit(strerror(errno)));
    if (!QFileInfo::exists(statusFile))
        return true;
    // The status file names a task's section after its file name without the folder, as in
    // "12.v4t".
    const QString section = QFileInfo(path).fileName().toLower();
    QString error;
    if (!TaskFile::UpdateWith(
            statusFile,
            [&](const SettingsDictionary& dic) {
                QList<TaskFileChange> out;
                for (const auto& e : dic.Entries()) {
                    const qsizetype bar = e.key.indexOf(u'|');
                    // A change without a value removes its key; each key of the section is listed,
                    // and other tasks' sections stay as they are.
                    if (e.key.left(bar).compare(section, Qt::CaseInsensitive) == 0)
                        out.append({e.key.left(bar), e.key.mid(bar + 1), std::nullopt});
                }
                return out;
            },
            &error))
        return fail(errorText, error);
    return true;
}

// Takes the same codes 0 to 4 as GetTaskStatusText; other codes share the icon 31.
int TaskStatusIconId(int code, bool dark)
{
    switch (code) {
    case 0: return 3;
    case 1: return dark ? 24 : 29;
    case 2: return dark ? 38 : 28;
    case 3: return dark ? 26 : 27;
    case 4: return dark ? 25 : 30;
    default: return 31;
    }
}

QString TaskStartModeText(int mode, bool valid)
{
    if (!valid || mode < 0 || mode > 13)
        return QStringLiteral("-");
    return TL(StartModeTextId(mode), StartModeName(mode));
}

void FillTaskDisplayCells(TaskRow& row, const QString& profileFolder)
{
    // An invalid start mode becomes -1, which fails the range tests below, so start, interval and
    // tolerance show "-".
    const int mode = row.StartModeValid ? row.StartMode : -1;
    row.COL_StartMode = TaskStartModeText(mode);
    // A status text already in the row is kept together with its tooltip.
    if (row.COL_Status.isEmpty()) {
        QString tip;
        row.COL_Status = GetTaskStatusText(row.status, tip);
        row.TTT = tip;
    }
    QString start = QStringLiteral("-");
    // Joins the day of one value with the time of day of the other: StartDate 45000 and StartTime
    // 0.5 give 45000.5.
    if (mode == 0)
        start = dateTimeText(std::trunc(row.StartDate) + (row.StartTime - std::trunc(row.StartTime)));
    else if (mode >= 1 && mode <= 4)
        start = timeText(row.StartTime);
    row.SetCell(QStringLiteral("COL_StartTime"), start);
    row.SetCell(QStringLiteral("COL_StartOptions"), QString());
    row.SetCell(QStringLiteral("COL_Intervall"), mode == 4 ? timeText(row.Intervall) : QStringLiteral("-"));
    row.SetCell(QStringLiteral("COL_Toleranz"), mode >= 0 && mode <= 4 ? timeText(row.Toleranz) : QStringLiteral("-"));
    // the last start the file holds; a task that never ran shows nothing
    if (row.COL_LastStart.isEmpty() && row.LastCheck != 0)
        row.COL_LastStart = dateTimeText(row.LastCheck);

    const QString folder = profileFolder.isEmpty() ? Paths().ProfileFolder : profileFolder;
    QStringList shown;
    for (const TaskRow::Profile& p : row.Profiles) {
        QString rel = p.Name.trimmed();
        // Leading backslashes would turn into slashes below, and QDir::filePath returns an
        // absolute path without putting the folder before it.
        while (rel.startsWith(u'\\'))
            rel.remove(0, 1);
        if (rel.isEmpty())
            continue;
        const QString file = QDir(folder).filePath(ProfileFilePath(QString(rel).replace(u'\\', u'/')));
        if (QFileInfo::exists(file))
            shown.append(rel.split(u'\\', Qt::SkipEmptyParts).join(QStringLiteral(" \\ ")));
    }
    QString tip;
    // A single profile stands without a number; two give "1) A" and "2) B" on separate lines, and
    // none leaves the tooltip empty.
    if (shown.size() == 1) {
        tip = shown.first();
    } else {
        for (int i = 0; i < shown.size(); ++i) {
            if (i)
                tip += QStringLiteral("\r\n");
            tip += QString::number(i + 1) + QStringLiteral(") ") + shown[i];
        }
    }
    row.SetCell(QStringLiteral("COL_Profiles"), shown.join(QStringLiteral(", ")));
    row.SetCell(QStringLiteral("COL_Profiles_TTT"), tip);
}
