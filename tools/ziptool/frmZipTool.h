#pragma once
// The ZIP file manager window: the archive row (path with its history,
// password, size format), the entry table or the extraction panel above the
// log, the toolbar (10 extraction panel, 20 test, 30 listing, 40 facts,
// 50 help, 60 close, 100 stop, the progress bar beside them) and the status
// bar's four panes. The operations themselves are ZipToolOperations; the
// window hands them its inputs and shows what they report. Closing while an
// operation runs stops it and keeps the window open; otherwise [ZipTool]
// and the placement are saved.
#include "tools/ziptool/ZipToolOperations.h"

#include <QDialog>

class CommandBars;
class CommandBarsImageManager;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTextEdit;
class QToolButton;
class QTreeView;
class ZipEntryModel;

class frmZipTool : public QDialog {
    Q_OBJECT
public:
    explicit frmZipTool(QWidget* owner = nullptr);
    ~frmZipTool() override;

    QFrame* picMain = nullptr;
    QComboBox* cboZipFile = nullptr;
    QPushButton* cmdSelectZipFile = nullptr;
    QToolButton* cmdOpenZipFile = nullptr;
    QToolButton* cmdOpenFolder = nullptr;
    QToolButton* cmdRemoveZipFile = nullptr;
    QLineEdit* txtZipPW = nullptr;
    QToolButton* cmdShowPassword = nullptr;
    QComboBox* cboSizeFormat = nullptr;
    QSplitter* splMain = nullptr;
    QStackedWidget* upperPane = nullptr;
    QTreeView* lvwFiles = nullptr;
    QFrame* picUnzip = nullptr;
    QComboBox* cboDestFolder = nullptr;
    QPushButton* cmdSelectDestFolder = nullptr;
    QToolButton* cmdOpenDestFolder = nullptr;
    QToolButton* cmdRemoveDestFolder = nullptr;
    QCheckBox* chkUsePaths = nullptr;
    QCheckBox* chkSkipExistingFiles = nullptr;
    QPushButton* cmdUnzip = nullptr;
    QTextEdit* txtLOG = nullptr;
    QProgressBar* pbrMain = nullptr;
    CommandBars* cbrMain = nullptr;
    QStatusBar* StatusBarObject = nullptr;

    ZipToolOperations& Operations() { return *m_ops; }
    ZipEntryModel& Model() { return *m_model; }

    void cbrMain_Execute(int id);
    void Log_Text(const QString& text);
    void StatusbarSetPane1Text(const QString& text);
    void StatusbarSetPane2Text(const QString& text);
    void StatusbarSetPane3Text(const QString& text);
    void StatusbarSetPane4Text(const QString& text);
    QString StatusPaneText(int pane) const;
    void cmdSelectZipFile_Click();
    void cmdOpenZipFile_Click();
    void cmdOpenFolder_Click();
    void cmdRemoveZipFile_Click();
    void cmdSelectDestFolder_Click();
    void cmdOpenDestFolder_Click();
    void cmdRemoveDestFolder_Click();
    void cmdShowPassword_Click();
    void lvwFiles_ColumnClick(int column);
    // The unzip panel (10) or the table (30) in the upper pane.
    bool UnzipPanelShown() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    bool Form_QueryUnload();
    void Init_Toolbar();
    void Init_StatusBar();
    void Init_Listview();
    void setBusy(bool busy, bool withUnzipPanel);
    void takeInputs();
    void fitColumns();

    ZipEntryModel* m_model = nullptr;
    ZipToolOperations* m_ops = nullptr;
    CommandBarsImageManager* m_images = nullptr;
    QAction* m_progressHost = nullptr;
    QWidget* m_panes[4] = {};
    bool FirstActivationDone = false;
};
