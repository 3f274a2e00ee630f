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
#include "tools/benchmark/BenchmarkPages.h"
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
    // The labels of every page, by their designed index.
    QMap<int, QLabel*> Label1;
    // The pages and the progress panel, made empty with the window (as its
    // children) and built by buildPages(); "Optionen" stays empty.
    BenchmarkCopyMethodPage* fraCopyMethod = new BenchmarkCopyMethodPage(this, Label1);
    BenchmarkFolderPage* fraOrdner = new BenchmarkFolderPage(this, Label1);
    BenchmarkTestFilePage* fraTestFile = new BenchmarkTestFilePage(this, Label1);
    BenchmarkOverviewPage* fraINFO = new BenchmarkOverviewPage(this, Label1);
    QWidget* fraOptions = new QWidget(this);
    BenchmarkLogOptionsPage* fraLogOptions = new BenchmarkLogOptionsPage(this, Label1);
    BenchmarkProgressPanel* picProgress = new BenchmarkProgressPanel(this, Label1);
    // The pages' controls under the window's names.
    QCheckBox* (&chkKopiermethode)[3] = fraCopyMethod->chkKopiermethode;
    QRadioButton* (&optDatenpaket)[2] = fraCopyMethod->optDatenpaket;
    QComboBox*& cboDataBlocks = fraCopyMethod->cboDataBlocks;
    QSpinBox*& txtDataBlockStart = fraCopyMethod->txtDataBlockStart;
    QSpinBox*& txtDataBlockEnd = fraCopyMethod->txtDataBlockEnd;
    QSpinBox*& txtDataBlockStep = fraCopyMethod->txtDataBlockStep;
    QToolButton*& cmdStandardwerte = fraCopyMethod->cmdStandardwerte;
    QComboBox* (&cboOrdner)[2] = fraOrdner->cboOrdner;
    QToolButton* (&cmdOrdnerAuswaehlen)[2] = fraOrdner->cmdOrdnerAuswaehlen;
    QToolButton* (&cmdOrdnerOeffnen)[2] = fraOrdner->cmdOrdnerOeffnen;
    QRadioButton* (&optTestFileSize)[2] = fraTestFile->optTestFileSize;
    QComboBox*& cboTestFileSizes = fraTestFile->cboTestFileSizes;
    QComboBox*& cboTestFileSizeFormat = fraTestFile->cboTestFileSizeFormat;
    QSpinBox*& txtFileSizeStart = fraTestFile->txtFileSizeStart;
    QSpinBox*& txtFileSizeEnd = fraTestFile->txtFileSizeEnd;
    QSpinBox*& txtFileSizeStep = fraTestFile->txtFileSizeStep;
    QComboBox*& cboTestFileSizeFormatRange = fraTestFile->cboTestFileSizeFormatRange;
    QSpinBox*& txtTestAnzahl = fraTestFile->txtTestAnzahl;
    QLabel* (&lblInfo)[4] = fraINFO->lblInfo;
    QSpinBox*& txtProtokollfensterMaxZeilen = fraLogOptions->txtProtokollfensterMaxZeilen;
    QCheckBox*& chkLogOnlyResult = fraLogOptions->chkLogOnlyResult;
    QCheckBox*& chkOptProtokollEintraegeLoeschen = fraLogOptions->chkOptProtokollEintraegeLoeschen;
    QSpinBox*& txtTageProtokollLoeschen = fraLogOptions->txtTageProtokollLoeschen;
    QCheckBox*& chkLogCSV = fraLogOptions->chkLogCSV;
    QToolButton*& cmdOpenCSVfile = fraLogOptions->cmdOpenCSVfile;
    QToolButton*& cmdOpenCSVfolder = fraLogOptions->cmdOpenCSVfolder;
    QToolButton*& cmdDeleteCSVfile = fraLogOptions->cmdDeleteCSVfile;
    QLabel*& lblProgress = picProgress->lblProgress;
    ProgressBar*& pbrAll = picProgress->pbrAll;
    ProgressBar*& pbrFile = picProgress->pbrFile;
    QPushButton*& cmdCancel = picProgress->cmdCancel;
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
