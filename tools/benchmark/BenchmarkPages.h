#pragma once
// The pages of the benchmark window, one class each, and the progress panel
// that takes the page area while a series runs. The window makes them empty
// (as its children), puts them on its stacked page and lets each build its
// controls, in the order of the page bar; it then wires the controls to its
// own procedures. The labels of every page go into the window's one table
// `Label1`, by their designed index.
#include <QMap>
#include <QWidget>

class ProgressBar;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

using BenchmarkLabels = QMap<int, QLabel*>;

// "Kopiermethoden": the copy methods and the data blocks.
class BenchmarkCopyMethodPage : public QWidget {
    Q_OBJECT
public:
    BenchmarkCopyMethodPage(QWidget* window, BenchmarkLabels& labels);
    void build();

    QCheckBox* chkKopiermethode[3] = {};
    QRadioButton* optDatenpaket[2] = {};
    QComboBox* cboDataBlocks = nullptr;
    QSpinBox* txtDataBlockStart = nullptr;
    QSpinBox* txtDataBlockEnd = nullptr;
    QSpinBox* txtDataBlockStep = nullptr;
    QToolButton* cmdStandardwerte = nullptr;

private:
    BenchmarkLabels& m_labels;
};

// "Ordner": the source and the target folder.
class BenchmarkFolderPage : public QWidget {
    Q_OBJECT
public:
    BenchmarkFolderPage(QWidget* window, BenchmarkLabels& labels);
    void build();

    QComboBox* cboOrdner[2] = {};
    QToolButton* cmdOrdnerAuswaehlen[2] = {};
    QToolButton* cmdOrdnerOeffnen[2] = {};

private:
    BenchmarkLabels& m_labels;
};

// "Testdatei": the test file's sizes and the repetitions.
class BenchmarkTestFilePage : public QWidget {
    Q_OBJECT
public:
    BenchmarkTestFilePage(QWidget* window, BenchmarkLabels& labels);
    void build();

    QRadioButton* optTestFileSize[2] = {};
    QComboBox* cboTestFileSizes = nullptr;
    QComboBox* cboTestFileSizeFormat = nullptr;
    QSpinBox* txtFileSizeStart = nullptr;
    QSpinBox* txtFileSizeEnd = nullptr;
    QSpinBox* txtFileSizeStep = nullptr;
    QComboBox* cboTestFileSizeFormatRange = nullptr;
    QSpinBox* txtTestAnzahl = nullptr;

private:
    BenchmarkLabels& m_labels;
};

// "Übersicht": the figures of the series the inputs make.
class BenchmarkOverviewPage : public QWidget {
    Q_OBJECT
public:
    BenchmarkOverviewPage(QWidget* window, BenchmarkLabels& labels);
    void build();

    QLabel* lblInfo[4] = {};

private:
    BenchmarkLabels& m_labels;
};

// "Protokoll": the log view's limit, the log file's retention and the CSV
// file of the results.
class BenchmarkLogOptionsPage : public QWidget {
    Q_OBJECT
public:
    BenchmarkLogOptionsPage(QWidget* window, BenchmarkLabels& labels);
    void build();

    QSpinBox* txtProtokollfensterMaxZeilen = nullptr;
    QCheckBox* chkLogOnlyResult = nullptr;
    QCheckBox* chkOptProtokollEintraegeLoeschen = nullptr;
    QSpinBox* txtTageProtokollLoeschen = nullptr;
    QCheckBox* chkLogCSV = nullptr;
    QToolButton* cmdOpenCSVfile = nullptr;
    QToolButton* cmdOpenCSVfolder = nullptr;
    QToolButton* cmdDeleteCSVfile = nullptr;

private:
    BenchmarkLabels& m_labels;
};

// The progress panel: the series' and the test file's progress and the
// cancel button.
class BenchmarkProgressPanel : public QWidget {
    Q_OBJECT
public:
    BenchmarkProgressPanel(QWidget* window, BenchmarkLabels& labels);
    void build();

    QLabel* lblProgress = nullptr;
    ProgressBar* pbrAll = nullptr;
    ProgressBar* pbrFile = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    BenchmarkLabels& m_labels;
};
