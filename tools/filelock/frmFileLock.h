#pragma once
// The file-lock analyzer: tells whether a file can be opened for reading
// and, when another process holds it, names that process with its id and
// program file. The window's file box keeps the examined paths from one
// start to the next ([FileLock]); every step goes as a time-stamped line into
// the log box. A check runs to its end before the window reacts again, and
// the window refuses to close meanwhile; it leaves its busy state on every
// path, an unexpected error included.
//
// A caller creates the window, sets m_sFile1 (and m_sFile2) and shows it
// modally; the paths are examined once, as soon as the window is first shown
// or activated.
#include <QDialog>
#include <QString>
#include <functional>

class CommandBars;
class CommandBarsImageManager;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTextEdit;
class QToolButton;

class frmFileLock : public QDialog {
    Q_OBJECT
public:
    explicit frmFileLock(QWidget* owner = nullptr);
    ~frmFileLock() override;

    QString m_sFile1;
    QString m_sFile2;

    QFrame* picMain = nullptr;
    QComboBox* cboFile = nullptr;
    QToolButton* cmdSelectFile = nullptr;
    QToolButton* cmdOpenFile = nullptr;
    QToolButton* cmdOpenFolder = nullptr;
    QToolButton* cmdRemoveFile = nullptr;
    QLineEdit* txtProcessName = nullptr;
    QLineEdit* txtPID = nullptr;
    QToolButton* cmdStartTaskManager = nullptr;
    QToolButton* cmdOpenServiceManager = nullptr;
    QLineEdit* txtProcessPath = nullptr;
    QToolButton* cmdOpenProcessFolder = nullptr;
    QToolButton* cmdOpenProcessFile = nullptr;
    QLabel* Label1[3] = {nullptr, nullptr, nullptr};
    QFrame* lineTrenner = nullptr;
    QTextEdit* txtLOG = nullptr;
    CommandBars* cbrMain = nullptr;

    // Examines the file box's text.
    void CheckFile();
    void AddFileToDropDownList(const QString& path);
    void Log_Text(const QString& text);
    void ShowHelpFile();
    void cbrMain_Execute(int id);
    // The first activation examines the preset paths.
    void Form_Activate();
    // The entries of the file box's list, in order.
    QStringList FileList() const;
    bool CheckRunning() const { return m_bCheckRunning; }

    void cmdSelectFile_Click();
    void cmdOpenFile_Click();
    void cmdOpenFolder_Click();
    void cmdRemoveFile_Click();
    void cmdStartTaskManager_Click();
    void cmdOpenProcessFile_Click();
    void cmdOpenProcessFolder_Click();

    // Called inside CheckFile once the window is busy; a test puts a failure
    // here to see the window leave its busy state.
    std::function<void()> DuringCheck;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Init_Toolbar();
    void SaveSettings();
    void setBusy(bool busy);
    void setProcessPathEnabled(bool enabled);

    CommandBarsImageManager* m_images = nullptr;
    bool m_bActivated = false;
    bool m_bCheckRunning = false;
    bool m_saved = false;
};
