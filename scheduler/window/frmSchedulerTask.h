#pragma once
// The task editor: a modal window over one task file. It opens an existing
// task from its file (a file that exists but cannot be read is refused with
// the reason, never opened with defaults) or a new task under a given name,
// shows one page per group of the task's settings and, on OK, writes only the
// keys the user changed through the task files' locked update. A new task's
// file is created only when the editor saves.
#include "scheduler/TaskEditor.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QTabWidget;
class QTreeWidget;
class QWidget;

// Opens the editor modally over owner. fileName is the task's file (its path,
// or "<number>.v4t" in the task folder); empty for a new task named taskName.
// Returns 1 when it saved, 0 otherwise.
int ShowTaskEditor(QWidget* owner, const QString& fileName, const QString& taskName);

class frmSchedulerTask : public QDialog {
public:
    explicit frmSchedulerTask(QWidget* owner);

    // Loads the task (or a new one when fileName is empty); false with the
    // reason when the file is missing or cannot be read.
    bool Open(const QString& fileName, const QString& taskName, QString* why);

    // The page titles, in order.
    static QStringList PageTitles();
    QTabWidget* Pages() const { return m_pages; }
    // The control of a key ("Section|Key"); the Windows-end type has two
    // boxes, "Task|StartUpExitWindowsType.1" and ".2".
    QWidget* Control(const QString& id) const { return m_controls.value(id); }
    QTreeWidget* ProfileGrid() const { return m_profiles; }
    // Adds profiles in their [Profiles] form, ticked.
    void AddProfiles(const QStringList& entries);

    TaskEditor& Editor() { return m_editor; }
    bool Saved() const { return m_saved; }

    // Puts the controls' values into the editor and saves; false (the window
    // stays open) when refused or not written.
    bool Task_Save_Properties();
    void accept() override;

private:
    void build();
    void fill();
    void collect();
    QWidget* makeControl(const TaskEditorField& field, QWidget* parent);

    TaskEditor m_editor;
    QTabWidget* m_pages = nullptr;
    QTreeWidget* m_profiles = nullptr;
    QHash<QString, QWidget*> m_controls;
    bool m_saved = false;
};
