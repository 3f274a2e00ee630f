#pragma once
// What the data export and data import windows share: a fixed dialog with
// the toolbar `cbrMain` over the group frame (heading and the eight group
// boxes, the logs boxes indented and enabled only under their group), the
// row frame each window fills, and the read-only log box `txtLOG`, whose
// lines are the current time in the user's format, " - " and the text. The
// Delete key removes the log's selection; Escape closes and F1 shows the
// help; closing is refused while a run holds the window.
#include "tools/importexport/DataBackupArchive.h"

#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>

class CommandBars;
class CommandBarsImageManager;
class QCheckBox;
class QFrame;
class QLabel;
class QTextEdit;
class QVBoxLayout;

class DataToolWindow : public QDialog {
    Q_OBJECT
public:
    QCheckBox* chkEinstellungen = nullptr;
    QCheckBox* chkLog = nullptr;
    QCheckBox* chkProfile = nullptr;
    QCheckBox* chkLogProfil = nullptr;
    QCheckBox* chkTasks = nullptr;
    QCheckBox* chkLogTask = nullptr;
    QCheckBox* chkSkripte = nullptr;
    QCheckBox* chkArchiveFolder = nullptr;
    QTextEdit* txtLOG = nullptr;
    CommandBars* cbrMain = nullptr;
    QFrame* nvFrame1[3] = {nullptr, nullptr, nullptr};

    void Log_Text(const QString& text);
    BackupGroupChoice Choice() const;
    void chkProfile_Click();
    void chkTasks_Click();
    bool Running() const { return m_running; }

protected:
    DataToolWindow(QWidget* owner, const QString& objectName, const QString& heading);
    // The toolbar's buttons: id, caption, tooltip (empty: the caption),
    // icon, begins a group.
    struct ToolButton {
        int Id;
        QString Caption;
        QString Tooltip;
        int Icon;
        bool Group;
    };
    void Init_Toolbar(const QVector<ToolButton>& buttons);
    void SetToolbarEnabled(bool enabled);
    // The window's colours (dark mode) once every control is built.
    void ApplyTheme();
    // Disables the frames and the toolbar, shows the hourglass and the
    // progress caption until EndRun.
    void BeginRun();
    void EndRun();
    void ShowProgress(const QString& step, int percent);
    // The settings of the boxes from [AppBackup] in the load order, and back.
    // Keys: options, logs, profiles, profile logs, tasks, task logs,
    // scripts, archive; a logs box is read only when its group is ticked.
    void LoadBoxes(const std::function<QString(const QString& key)>& read, const QStringList& keys);
    void SaveBoxes(const std::function<void(const QString& key, const QString& value)>& write,
                   const QStringList& keys) const;
    int Message(const QString& text, int style);
    virtual void cbrMain_Execute(int id) = 0;
    virtual void ShowHelpFile() = 0;

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void SaveSettings() = 0;

    QVBoxLayout* m_rows = nullptr;
    QString m_sTitel;
    bool m_running = false;
    CommandBarsImageManager* m_images = nullptr;
};
