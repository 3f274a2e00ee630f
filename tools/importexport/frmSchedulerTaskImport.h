#pragma once
// The window of the task import of program versions 2 and 3: the old "Task"
// folder, the list of its old tasks with tick boxes and their start modes,
// and the log of the runs. The work is tools/importexport/OldTaskFile.h's;
// TasksImported() tells the scheduler window to reload its task list and
// timelines after the window has closed.
#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTreeWidget;

class frmSchedulerTaskImport : public QDialog {
    Q_OBJECT
public:
    explicit frmSchedulerTaskImport(QWidget* owner = nullptr);

    bool TasksImported() const { return m_imported; }

    void Init_Task_List();
    void ImportTasks();
    void LogText(const QString& text);
    void Options_Save();

    QLineEdit* txtTasksFolder = nullptr;
    QPushButton* cmdOrdnerNeu = nullptr;
    QPushButton* cmdOrdnerÖffnen = nullptr;
    QPushButton* cmdReloadTasks = nullptr;
    QTreeWidget* lvwTasks = nullptr;
    QPushButton* cmdSelectUnselect = nullptr;
    QTextEdit* rtfLog = nullptr;
    QProgressBar* pbInfo = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QString m_listFolder;
    bool m_imported = false;
    bool m_activated = false;
    bool m_saved = false;
};
