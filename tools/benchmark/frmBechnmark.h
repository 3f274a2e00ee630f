#pragma once
// The copy-method benchmark window: six pages of inputs (copy methods and
// block sizes, folders, test file, overview, an empty options page, log
// options) chosen by a page bar, the command toolbar (start, stop, clear,
// log, help, close), the progress panel while a series runs and the log
// view below. Inputs live in [SpeedTest] of the main settings file from one
// opening to the next. The series itself is tools/benchmark/BenchmarkSeries.h.
//
// While a series runs the window stays responsive; closing it then only asks
// the series to stop. Whatever ends a start command, also an unexpected
// error, the window comes back to idle (toolbar, pages, the running flag, the
// log file closed), so it can close.
#include "editor/BenchmarkWindow.h"
#include "tools/benchmark/BenchmarkSeries.h"

#include <QDialog>
#include <QMap>
#include <memory>

class CommandBars;
class CommandBarsImageManager;
class ProgressBar;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;

class frmBechnmark : public QDialog {
    Q_OBJECT
public:
    // clock: the benchmark's clock (tests pass their own); none: the real one.
    explicit frmBechnmark(QWidget* owner = nullptr, BenchmarkClock* clock = nullptr);
    ~frmBechnmark() override;

    void cbrMain_Execute(int id);
    void cmdTest_Click();
    void GetTestInfo();
    // The inputs as the controls hold them, and back.
    BenchmarkInputs ReadInputs() const;
    void ApplyInputs(const BenchmarkInputs& inputs);
    void ShowMessageAtLogWindow(const QString& time, const QString& text);
    // The page button that is checked (60, 61, 70, 80, 90 or 100).
    int CheckedPage() const;
    QWidget* Page(int id) const;

    bool m_bTestRunning = false;
    int m_FolderMenuIndex = 0;
    QString m_sCSVFile;
    int m_LogLineCount = 0;
    int m_LogMaxLines = 500;
    BenchmarkRun& Run() { return *m_run; }

    CommandBars* cbrMain = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* fraCopyMethod = nullptr;
    QWidget* fraOrdner = nullptr;
    QWidget* fraTestFile = nullptr;
    QWidget* fraINFO = nullptr;
    QWidget* fraOptions = nullptr;
    QWidget* fraLogOptions = nullptr;
    QWidget* picProgress = nullptr;
    QMap<int, QLabel*> Label1;
    QCheckBox* chkKopiermethode[3] = {};
    QRadioButton* optDatenpaket[2] = {};
    QComboBox* cboDataBlocks = nullptr;
    QSpinBox* txtDataBlockStart = nullptr;
    QSpinBox* txtDataBlockEnd = nullptr;
    QSpinBox* txtDataBlockStep = nullptr;
    QToolButton* cmdStandardwerte = nullptr;
    QComboBox* cboOrdner[2] = {};
    QToolButton* cmdOrdnerAuswaehlen[2] = {};
    QToolButton* cmdOrdnerOeffnen[2] = {};
    QRadioButton* optTestFileSize[2] = {};
    QComboBox* cboTestFileSizes = nullptr;
    QComboBox* cboTestFileSizeFormat = nullptr;
    QSpinBox* txtFileSizeStart = nullptr;
    QSpinBox* txtFileSizeEnd = nullptr;
    QSpinBox* txtFileSizeStep = nullptr;
    QComboBox* cboTestFileSizeFormatRange = nullptr;
    QSpinBox* txtTestAnzahl = nullptr;
    QLabel* lblInfo[4] = {};
    QSpinBox* txtProtokollfensterMaxZeilen = nullptr;
    QCheckBox* chkLogOnlyResult = nullptr;
    QCheckBox* chkOptProtokollEintraegeLoeschen = nullptr;
    QSpinBox* txtTageProtokollLoeschen = nullptr;
    QCheckBox* chkLogCSV = nullptr;
    QToolButton* cmdOpenCSVfile = nullptr;
    QToolButton* cmdOpenCSVfolder = nullptr;
    QToolButton* cmdDeleteCSVfile = nullptr;
    QLabel* lblProgress = nullptr;
    ProgressBar* pbrAll = nullptr;
    ProgressBar* pbrFile = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPlainTextEdit* txtLOG = nullptr;

public Q_SLOTS:
    void reject() override;

private:
    void buildPages();
    void Init_Toolbar();
    void buildDrivesMenu();
    void Form_Load();
    bool Form_QueryUnload();
    void showPage(int id);
    void setRunning(bool running);
    void backToIdle();
    void chkKopiermethode_Click();
    void optTestFileSize_Click();
    void listUnitChosen(int unit, bool clearText);
    void rangeUnitChosen(int unit);
    void cmdOrdnerAuswaehlen_Click(int index);
    void cmdOrdnerAuswaehlen_DropDown(int index);

    std::unique_ptr<BenchmarkClock> m_ownClock;
    std::unique_ptr<BenchmarkRun> m_run;
    CommandBarsImageManager* m_images = nullptr;
    bool m_closing = false;
};

// Opens the window modally with its folder boxes preset (empty: as loaded).
void ShowBenchmark(QWidget* owner, const BenchmarkFolders& folders);
// Makes ShowBenchmark the profile editor's benchmark opener.
void InstallBenchmarkWindow();
