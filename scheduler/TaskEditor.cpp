/*
 * Holds one scheduler task as a map of editable values, tells what has changed and writes just
 * those keys. The table in fieldRows drives it all: each entry names section, key and kind, and
 * says whether the value comes from a TaskRow member or from the file's text. Open and New fill
 * the values through takeRow, which also keeps them as the loaded state. Changed and changes
 * compare the two states in their stored text form. Task_Save_Properties validates, writes and
 * then makes the saved values the new loaded state.
 */
#include "scheduler/TaskEditor.h"

#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "scheduler/SchedulerAutostart.h"
#include "scheduler/TaskListCommands.h"
#include "settings/Ini.h"

#include <cmath>
#include <variant>

namespace {

// The empty date that times of day are stored on.
constexpr double kEmptyDate = 25519.0;

using Member = std::variant<std::monostate, QString TaskRow::*, int TaskRow::*, double TaskRow::*, bool TaskRow::*>;

// Field is the part handed to callers; Cell and Default are used only in this source. Default
// counts only for entries without a cell, because a TaskRow member already has its default from
// the loading of the task.
struct FieldRow {
    TaskEditorField Field;
    Member Cell;            // the loaded row's cell; monostate: read from the file
    const char* Default = ""; // for keys read from the file
};

const QString S_Task = QStringLiteral("Task");
const QString S_Mon = QStringLiteral("Monitoring");
const QString S_Mail = QStringLiteral("Email");
const QString S_Excl = QStringLiteral("ExclusionPeriod");

// Passing {} as cell gives monostate, the variant's first alternative, and so marks a key that
// rawValue reads from the file. Such an entry needs a usable default, and a mask among them a
// length equal to that of its default.
FieldRow row(const QString& s, const char* k, TaskFieldKind kind, Member cell, int length = 0, const char* def = "")
{
    return {{s, QString::fromLatin1(k), kind, length}, cell, def};
}

const QList<FieldRow>& fieldRows()
{
    using K = TaskFieldKind;
    // Built at the first call and not changed afterwards, so pointers to its entries stay valid.
    // The first call has to come after the section names above are initialised, so not from the
    // initialiser of a static object in another source. The order here is also the order in which
    // changes lists the keys.
    static const QList<FieldRow> rows = {
        // Start mode and times
        row(S_Task, "Name", K::Text, &TaskRow::taskname),
        row(S_Task, "Activated", K::Flag, &TaskRow::Checked),
        row(S_Task, "Mode", K::Int, &TaskRow::StartMode),
        row(S_Task, "StartDate", K::Moment, &TaskRow::StartDate),
        row(S_Task, "StartTime", K::Time, &TaskRow::StartTime),
        row(S_Task, "EndTime", K::Time, &TaskRow::EndTime),
        row(S_Task, "Intervall", K::Time, &TaskRow::Intervall),
        row(S_Task, "Tolerance", K::Time, &TaskRow::Toleranz),
        row(S_Task, "WT", K::Mask, &TaskRow::wt, 7),
        row(S_Task, "Weeks", K::Mask, &TaskRow::weeks, 53),
        row(S_Task, "Months", K::Mask, &TaskRow::monate, 12),
        row(S_Task, "MonthDays", K::Mask, {}, 32, "00000000000000000000000000000000"),
        row(S_Task, "MonthWeekdays", K::Mask, {}, 35, "00000000000000000000000000000000000"),
        row(S_Task, "StartUpWindowsStartOncePerDay", K::Flag, &TaskRow::WindowsStartOnlyOnce),
        row(S_Task, "StartUpExitWindowsType", K::Int, &TaskRow::WindowsendeTyp),
        row(S_Task, "LWV", K::Text, &TaskRow::LWV),
        row(S_Task, "RunTaskIfLastStartOlderThan", K::Flag, {}, 0, "0"),
        row(S_Task, "RunTaskIfLastStartOlderThanDays", K::Int, {}, 0, "7"),
        // Monitoring
        row(S_Mon, "Folder", K::Text, &TaskRow::LW1),
        row(S_Mon, "Folder2", K::Text, &TaskRow::LW2),
        row(S_Mon, "Flags", K::Int, &TaskRow::UberwachungFlags),
        row(S_Mon, "MonitorSubfolders", K::Flag, &TaskRow::UberwachungUnterordner),
        row(S_Mon, "TaskRunPauseMonitor", K::Flag, &TaskRow::UberwachungKVbeenden),
        row(S_Mon, "ChangeCount", K::Int, &TaskRow::UberwachungCountMax),
        row(S_Mon, "IntervalCheckFolder", K::Time, &TaskRow::UberwachungNextVersuch),
        // E-mail
        row(S_Mail, "SendEmailPerProfile", K::Flag, &TaskRow::EmailProProfilVersenden),
        row(S_Mail, "DontUseOptionEmails", K::Flag, &TaskRow::EmailOptionenNichtBenutzen),
        row(S_Mail, "SendEmails", K::Flag, &TaskRow::Emailzusatz_benutzen),
        row(S_Mail, "EmailAddresses", K::Text, &TaskRow::EmailEmpfaenger),
        row(S_Mail, "SendAttachment", K::Flag, &TaskRow::EmailAttachment),
        row(S_Mail, "AttachmentFiles", K::Text, &TaskRow::EmailAttachmentFiles),
        row(S_Mail, "SendProfileActions", K::Flag, &TaskRow::EmailAktionenVersenden),
        row(S_Mail, "EmailSendRule", K::Int, &TaskRow::EmailVersendenRule),
        row(S_Mail, "EmailSendLogType", K::Int, &TaskRow::EmailSendLogType),
        // Exclusion period
        row(S_Excl, "Activated", K::Flag, &TaskRow::AusschlusszeitAktiv),
        row(S_Excl, "Type", K::Int, &TaskRow::AusschlusszeitArt),
        row(S_Excl, "StopTask", K::Flag, &TaskRow::AusschlusszeitBeenden),
        row(S_Excl, "TimeStart", K::Time, &TaskRow::AusschlussZeit1),
        row(S_Excl, "TimeEnd", K::Time, &TaskRow::AusschlussZeit2),
        row(S_Excl, "WeekDays", K::Mask, &TaskRow::AusschlussZeitWT, 7),
        // End action
        row(S_Task, "TaskEndAction", K::Flag, &TaskRow::WinBeenden),
        row(S_Task, "TaskEndActionType", K::Int, &TaskRow::WinBeendenTyp),
        row(S_Task, "TaskEndActionForce", K::Flag, &TaskRow::WinBeendenTypForce),
        // Run options
        row(S_Task, "TaskStartFolderExist", K::Flag, &TaskRow::OrdnerErreichbar),
        row(S_Task, "TaskStartFolderExistPath", K::TrimmedText, &TaskRow::OrdnerErreichbarOrdner),
        row(S_Task, "DisableProfileChain", K::Flag, &TaskRow::ProfilverkettungNichtAnwenden),
        row(S_Task, "NoFileConflictDialog", K::Flag, &TaskRow::KonfliktNachfrage),
        row(S_Task, "ShowTaskState", K::Flag, &TaskRow::ShowTaskState),
        row(S_Task, "ShowInfoAfterTask", K::Flag, &TaskRow::ShowInfoAfterTask),
        row(S_Task, "DelayProfilStart", K::Flag, &TaskRow::DelayProfilStart),
        row(S_Task, "WaittimeProfilstart", K::Int, &TaskRow::WaittimeProfilstart),
        row(S_Task, "ConfirmTaskstart", K::Flag, &TaskRow::ConfirmTaskstart),
        row(S_Task, "ConfirmTaskstartWaittime", K::Int, &TaskRow::ConfirmTaskstartWaittime),
        row(S_Task, "TaskStartChangeSchedulerWindowState", K::Flag, &TaskRow::SchedulerfensterStart),
        row(S_Task, "TaskStartChangeSchedulerWindowStateType", K::Int, &TaskRow::SchedulerfensterStartState),
        row(S_Task, "TaskEndChangeSchedulerWindowState", K::Flag, &TaskRow::SchedulerfensterEnde),
        row(S_Task, "TaskEndChangeSchedulerWindowStateType", K::Int, &TaskRow::SchedulerfensterEndeState),
        row(S_Task, "TaskStartShowPopupInfo", K::Flag, &TaskRow::TaskStartShowPopupInfo),
        row(S_Task, "TaskEndShowPopupInfo", K::Flag, &TaskRow::TaskEndShowPopupInfo),
        row(S_Task, "TaskErrorShowPopupInfo", K::Flag, &TaskRow::TaskErrorShowPopupInfo),
        row(S_Task, "ScreenSaverCancelTask", K::Flag, &TaskRow::ScreenSaverCancelTask),
        row(S_Task, "CutLogFile", K::Flag, {}, 0, "0"),
        row(S_Task, "CutLogFileDays", K::Int, {}, 0, "30"),
    };
    return rows;
}

// A value read straight from the file: masks of their length of "0"/"1",
// numbers as numbers (a flag on for any number but 0), else the default.
QVariant rawValue(const FieldRow& r, const SettingsDictionary* dic)
{
    const QString def = QString::fromLatin1(r.Default);
    // Without a dictionary, as for a new task, the default itself runs through the checks below.
    const QString text = dic ? ProfileGetItemDIC(r.Field.Section, r.Field.Key, def, *dic).trimmed() : def;
    switch (r.Field.Kind) {
    case TaskFieldKind::Mask: {
        // Length and characters must both fit: a MonthDays text of 31 digits is dropped for the
        // default of 32 zeros.
        const bool ok = text.size() == r.Field.Length
                        && std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'0' || c == u'1'; });
        return ok ? text : def;
    }
    case TaskFieldKind::Flag:
    case TaskFieldKind::Int: {
        bool ok = false;
        qint64 v = text.toLongLong(&ok);
        // Parsed with 64 bits first, so a number too big for int is noticed and not cut:
        // 3000000000 for RunTaskIfLastStartOlderThanDays gives 7.
        if (!ok || v < INT_MIN || v > INT_MAX)
            v = def.toInt();
        if (r.Field.Kind == TaskFieldKind::Flag)
            v = v != 0 ? 1 : 0;
        return int(v);
    }
    default:
        return text;
    }
}

// Reads the member that Cell points to, with the branch picked at compile time from the pointer's
// type. Texts and doubles pass unchanged, while a bool becomes 0 or 1. For monostate the result is
// an invalid QVariant, which is why takeRow sends those entries to rawValue instead.
QVariant cellValue(const FieldRow& r, const TaskRow& row)
{
    return std::visit(
        [&](auto member) -> QVariant {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<M, bool TaskRow::*>)
                return int(row.*member ? 1 : 0);
            else if constexpr (std::is_same_v<M, int TaskRow::*>) {
                // A flag may sit in an int member; there any number but 0 becomes 1, so it looks
                // the same as one kept in a bool.
                const int v = row.*member;
                return r.Field.Kind == TaskFieldKind::Flag ? int(v != 0 ? 1 : 0) : v;
            } else
                return row.*member;
        },
        r.Cell);
}

// Searches the table by id without regard to case and gives null for an unknown id. The section
// has to be part of the id, since the key "Activated" occurs under both "Task" and
// "ExclusionPeriod".
const FieldRow* findRow(const QString& id)
{
    for (const FieldRow& r : fieldRows())
        if (r.Field.Id().compare(id, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

} // namespace

const QList<TaskEditorField>& TaskEditorFields()
{
    // A copy of the descriptions without cells and defaults, made once at the first call.
    static const QList<TaskEditorField> fields = [] {
        QList<TaskEditorField> out;
        for (const FieldRow& r : fieldRows())
            out.append(r.Field);
        return out;
    }();
    return fields;
}

const TaskEditorField* FindTaskEditorField(const QString& id)
{
    const FieldRow* r = findRow(id);
    // Points into the static table, so the caller must not delete it. It is not an element of the
    // list TaskEditorFields returns, which is a copy; compare fields by id and not by address.
    return r ? &r->Field : nullptr;
}

// Gives the text under which a value is written to the file. Comparisons use it as well, so values
// that are stored alike count as equal: the flags 1 and 5 both give "1". A mask is passed on as it
// is, without a check of its length or characters.
QString TaskFieldStoredText(const TaskEditorField& field, const QVariant& value)
{
    switch (field.Kind) {
    case TaskFieldKind::Text:
        return value.toString();
    case TaskFieldKind::TrimmedText:
        return value.toString().trimmed();
    case TaskFieldKind::Flag:
        return value.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case TaskFieldKind::Int:
        return QString::number(value.toInt());
    case TaskFieldKind::Moment:
        return DateValueToE10Text(value.toDouble());
    case TaskFieldKind::Time: {
        const double v = value.toDouble();
        // Keeps only the fraction and puts it on the empty date: 45000.75 becomes 25519.75. As
        // floor rounds down, the fraction stays at 0 or above for negative values too: -0.25 gives
        // 0.75.
        return DateValueToE10Text(kEmptyDate + (v - std::floor(v)));
    }
    case TaskFieldKind::Mask:
        return value.toString();
    }
    return {};
}

TaskEditor::OpenResult TaskEditor::Open(const QString& path, QString* errorText)
{
    // Emptied before loading, so a failed open leaves neither path nor values of the task that was
    // open before.
    m_path.clear();
    m_values.clear();
    m_loaded.clear();
    m_profiles.clear();
    m_loadedProfiles.clear();
    TaskRow loaded;
    switch (TaskFile::Load(path, loaded, NowDateValue())) {
    case TaskFile::LoadResult::Missing:
        return OpenResult::Missing;
    case TaskFile::LoadResult::Unreadable: {
        // Load gives no reason with its result, so the file is read once more just to get the
        // error text.
        SettingsDictionary dic;
        ProfileLoadDIC(path, dic);
        if (errorText)
            *errorText = dic.LoadError();
        return OpenResult::Unreadable;
    }
    case TaskFile::LoadResult::Loaded:
        break;
    }
    // The loaded row lacks the keys that have no TaskRow member; takeRow picks those from this
    // second reading.
    SettingsDictionary dic;
    ProfileLoadDIC(path, dic);
    // Set only now that loading has succeeded, because a save writes to this path.
    m_path = path;
    takeRow(loaded, &dic);
    return OpenResult::Opened;
}

void TaskEditor::New(const QString& taskName)
{
    m_path.clear();
    m_values.clear();
    m_profiles.clear();
    m_loadedProfiles.clear();
    TaskRow fresh;
    // The row an empty file gives: every key at its default.
    const QString none = QStringLiteral("0.v4t");
    // The two bytes are the byte order mark of UTF-16 little-endian, so this is a text with no
    // keys in it. The bytes are passed in directly and the name serves only as a label, which
    // Forget then drops.
    TaskFile::LoadBytes(QByteArray("\xff\xfe", 2), none, fresh, NowDateValue());
    TaskFile::Forget(none);
    fresh.taskname = taskName;
    // The null dictionary makes the keys without a TaskRow member take the defaults from the
    // table.
    takeRow(fresh, nullptr);
    // Nothing is on file yet: every value counts as changed.
    m_loaded.clear();
}

// Fills a value for every table entry and keeps the same state as the loaded one, so an opened
// task starts out unchanged. It overwrites m_loaded, so a caller that wants the values to count as
// changed must clear that afterwards, as New does.
void TaskEditor::takeRow(const TaskRow& row, const SettingsDictionary* dic)
{
    for (const FieldRow& r : fieldRows()) {
        const QVariant v = std::holds_alternative<std::monostate>(r.Cell) ? rawValue(r, dic) : cellValue(r, row);
        m_values.insert(r.Field.Id(), v);
    }
    m_loaded = m_values;
    m_profiles = row.Profiles;
    m_loadedProfiles = row.Profiles;
}

bool TaskEditor::Changed() const
{
    if (IsNew())
        return true;
    // Compares stored texts and not the raw values, so an entry changed and then set back does not
    // count as a change.
    for (const TaskEditorField& f : TaskEditorFields())
        if (TaskFieldStoredText(f, m_values.value(f.Id())) != TaskFieldStoredText(f, m_loaded.value(f.Id())))
            return true;
    // Compares position by position, as the list is the run order: swapping two profiles is a
    // change even though the names stay the same.
    auto same = [](const QList<TaskRow::Profile>& a, const QList<TaskRow::Profile>& b) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (a[i].Name != b[i].Name || a[i].Active != b[i].Active)
                return false;
        return true;
    };
    return !same(m_profiles, m_loadedProfiles);
}

QString TaskEditor::ValidationError() const
{
    QString why;
    // The name is the only value that can refuse a save; an empty result means it is acceptable.
    if (!TaskNameAcceptable(m_values.value(QStringLiteral("Task|Name")).toString(), &why))
        return why;
    return {};
}

// Lists the keys to write. The fields are compared with the loaded state and not with current, so
// a key left alone in the editor is not in the list, even if the file now holds another value for
// it. current serves only to find profile entries that have to go.
QList<TaskFileChange> TaskEditor::changes(const SettingsDictionary& current) const
{
    QList<TaskFileChange> out;
    for (const TaskEditorField& f : TaskEditorFields()) {
        const QString now = TaskFieldStoredText(f, m_values.value(f.Id()));
        // A new task skips nothing, so its file gets each key of the table, defaults included.
        if (!IsNew() && now == TaskFieldStoredText(f, m_loaded.value(f.Id())))
            continue;
        out.append({f.Section, f.Key, now});
    }
    // The profiles: written whole in run order when they changed, entries
    // beyond the list removed.
    bool profilesChanged = IsNew() || m_profiles.size() != m_loadedProfiles.size();
    // Runs only when both lists have the same size, so the index fits both, and stops at the first
    // difference.
    for (int i = 0; !profilesChanged && i < m_profiles.size(); ++i)
        profilesChanged = m_profiles[i].Name != m_loadedProfiles[i].Name
                          || m_profiles[i].Active != m_loadedProfiles[i].Active;
    if (profilesChanged) {
        const QString section = QStringLiteral("Profiles");
        for (int i = 0; i < m_profiles.size(); ++i) {
            // Each profile takes a pair of keys numbered from 0: the second one in the list is
            // written as P1 and A1.
            out.append({section, u'P' + QString::number(i), m_profiles[i].Name});
            out.append({section, u'A' + QString::number(i), m_profiles[i].Active ? QStringLiteral("1") : QStringLiteral("0")});
        }
        // Without this pass a shortened list would leave its old tail on file, and the removed
        // profiles would still have entries there.
        for (const auto& e : current.Entries()) {
            // Entry keys have the form section, bar, key; those without a bar or from other
            // sections are passed over.
            const qsizetype bar = e.key.indexOf(u'|');
            if (bar < 0 || e.key.left(bar).compare(section, Qt::CaseInsensitive) != 0)
                continue;
            const QString key = e.key.mid(bar + 1);
            bool ok = false;
            // Everything behind the first letter must be a number. With two profiles left, P2, A2
            // and higher are listed with no value, which marks them for removal, while P1 and a
            // key such as "Px" stay.
            const int n = key.mid(1).toInt(&ok);
            if ((key.startsWith(u'P', Qt::CaseInsensitive) || key.startsWith(u'A', Qt::CaseInsensitive)) && ok
                && n >= m_profiles.size())
                out.append({e.key.left(bar), key, std::nullopt});
        }
    }
    // Goes along with any change, but is added only when there is one, so an unchanged task gives
    // an empty list.
    if (!out.isEmpty())
        out.append({QStringLiteral("Task"), QStringLiteral("LastCheckSoll"), QStringLiteral("0")});
    return out;
}

// Returns true also when there was nothing to save, so a caller that must know whether the file
// was written has to look at *wrote. The name is checked before the search for changes, so a bad
// name is refused even when nothing was edited.
bool TaskEditor::Task_Save_Properties(QString* errorText, bool* wrote, const QString& taskFolder)
{
    if (wrote)
        *wrote = false;
    const QString refused = ValidationError();
    if (!refused.isEmpty()) {
        if (errorText)
            *errorText = refused;
        return false;
    }
    if (!Changed())
        return true;
    QString path = m_path;
    // A new file has no old profile entries to remove, hence the empty dictionary. In the other
    // branch changes runs on the content UpdateWith passes in, not on what was read at opening.
    if (path.isEmpty()) {
        // The new task's file is made with every key in one go.
        path = CreateTaskFile(taskFolder, changes(SettingsDictionary()), errorText);
        if (path.isEmpty())
            return false;
    } else if (!TaskFile::UpdateWith(path, [this](const SettingsDictionary& current) { return changes(current); },
                                     errorText)) {
        return false;
    }
    // The task list reloads only files whose bytes it has not seen from this
    // process; the editor's save is a change the list must take.
    TaskFile::Forget(path);
    // Reached only after a successful write. A failed one returns earlier and keeps the old loaded
    // state, so Changed still reports the edits and the save can be tried again. For a new task
    // the path set here makes the next save an update of the same file.
    m_path = path;
    m_loaded = m_values;
    m_loadedProfiles = m_profiles;
    if (wrote)
        *wrote = true;
    // A task that starts with the session needs the scheduler started at log-on.
    if (m_values.value(QStringLiteral("Task|Mode")).toInt() == 6) {
        // Done only after a real write, and only switched on here: saving a task with another mode
        // leaves StartAtLogin as it is, since other tasks may need it.
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("StartAtLogin"), QStringLiteral("1"),
                                  Paths().SchedulerSettingsFile);
        Setup_Scheduler_Autostart(QStringLiteral("1"), Paths().AppFullPath);
    }
    return true;
}
