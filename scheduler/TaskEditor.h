#pragma once
// The task editor's load and save, without the window. The editor knows
// every key of a task file that a user sets, each with the encoding its file
// holds: flags and whole numbers as decimal text, moments as the date value
// times 1e10, times of day on the empty date, masks as strings of "0" and "1"
// of their fixed length, the profiles as [Profiles] "P<k>" and "A<k>" in run
// order.
//
// Open refuses a file that exists but cannot be read, so its defaults can
// never be saved over the real task. Task_Save_Properties writes only the
// keys whose value changed since the load (every key for a new task), plus
// [Task] "LastCheckSoll" = 0 when anything changed, through the task files'
// locked update, so keys the editor does not know stay as they are. A new
// task's file is created only then, exclusively, under the next free number.
// A saved file counts as changed for the task list's next load, so the grid
// shows what the editor wrote.
#include "scheduler/TaskFile.h"

#include <QList>
#include <QString>
#include <QVariant>

enum class TaskFieldKind {
    Text,
    TrimmedText,
    Flag,     // 0 or 1
    Int,
    Moment,   // a date value
    Time,     // a time of day (fraction of a day)
    Mask,     // "0"/"1" of Length characters
};

// One key a user sets; its control is named by Id() ("Section|Key").
struct TaskEditorField {
    QString Section;
    QString Key;
    TaskFieldKind Kind;
    int Length = 0;   // masks
    QString Id() const { return Section + u'|' + Key; }
};

// Every key of a task file that the editor shows, in page order.
const QList<TaskEditorField>& TaskEditorFields();
const TaskEditorField* FindTaskEditorField(const QString& id);

// The text a field's value is stored as.
QString TaskFieldStoredText(const TaskEditorField& field, const QVariant& value);

class TaskEditor {
public:
    enum class OpenResult { Opened, Missing, Unreadable };
    // Loads an existing task file; Unreadable (reason in errorText) leaves the
    // editor empty. Missing: no such file.
    OpenResult Open(const QString& path, QString* errorText = nullptr);
    // A new task under the given name, every field at its default; its file
    // is made by the save.
    void New(const QString& taskName);

    bool IsNew() const { return m_path.isEmpty(); }
    // The task's file ("" for a new task not yet saved).
    const QString& Path() const { return m_path; }

    QVariant Value(const QString& id) const { return m_values.value(id); }
    void SetValue(const QString& id, const QVariant& value) { m_values.insert(id, value); }
    const QList<TaskRow::Profile>& Profiles() const { return m_profiles; }
    void SetProfiles(const QList<TaskRow::Profile>& profiles) { m_profiles = profiles; }

    // Whether any value differs from the loaded one.
    bool Changed() const;
    // The message that refuses the values as they are (a task name with a
    // line break); empty when they can be saved.
    QString ValidationError() const;

    // Writes the changed keys (see above). False with the reason when the
    // values are refused or the file could not be written; true also when
    // nothing changed (nothing is written then). *wrote says whether it did.
    bool Task_Save_Properties(QString* errorText = nullptr, bool* wrote = nullptr, const QString& taskFolder = {});

private:
    void takeRow(const TaskRow& row, const SettingsDictionary* dic);
    QList<TaskFileChange> changes(const SettingsDictionary& current) const;

    QString m_path;
    QHash<QString, QVariant> m_values;
    QHash<QString, QVariant> m_loaded;
    QList<TaskRow::Profile> m_profiles;
    QList<TaskRow::Profile> m_loadedProfiles;
};
