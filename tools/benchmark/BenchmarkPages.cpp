/*
 * Builds the widgets of the benchmark window's option pages, its overview and its progress panel.
 * The constructors only set the object name and keep a reference to the window's label table;
 * build() then creates the widgets, fills the page's pointers and lays everything out, so it has
 * to run once before those pointers are used. Captions made by label() enter the shared table
 * under a fixed index, through which code outside a page can reach them. The signals connected
 * here serve a page's own widgets: the range reset, the folder tooltips and the enabling of the
 * log days.
 */
#include "tools/benchmark/BenchmarkPages.h"

#include "controls/ProgressBar.h"
#include "settings/Translate.h"
#include "tools/benchmark/BenchmarkSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

namespace {

// The range is set before the value because QSpinBox clamps a value to its current range. With the
// default range of 0 to 99, a start value of 1024 would end up as 99.
QSpinBox* spin(QWidget* parent, const char* name, int min, int max, int value)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setValue(value);
    s->setMinimumWidth(90);
    return s;
}

// The button shows only an icon, so the tooltip is the one place where its purpose is put into
// words.
QToolButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QApplication::style()->standardIcon(icon));
    b->setToolTip(tip);
    return b;
}

// A label of the window's table `Label1`.
QLabel* label(BenchmarkLabels& labels, int index, QWidget* parent, long id, const char* german)
{
    // The caption goes through fromUtf8 because texts such as "Schrittgröße" hold characters
    // outside ASCII; fromLatin1 is enough for the plain object names.
    auto* l = new QLabel(TL(id, QString::fromUtf8(german)), parent);
    l->setObjectName(QStringLiteral("Label1_%1").arg(index));
    // The pages in this file use the indexes 0 to 20, each once. A new label needs a free index,
    // since a repeated one would give two labels the same object name and compete for one table
    // entry.
    labels.insert(index, l);
    return l;
}

// Start, end and step of a range with their labels in one row, at the
// designed bounds (1-4096, the step 1-2048) and values 4, 1024 and 128.
QHBoxLayout* rangeRow(BenchmarkLabels& labels, QWidget* parent, std::array<int, 3> indexes,
                      std::array<const char*, 3> names, std::array<QSpinBox**, 3> boxes)
{
    // The three arrays passed in and the two tables here run in parallel: position 0 is the start,
    // 1 the end and 2 the step. Swapping entries in just one of them would put a box under the
    // wrong caption or into the wrong member.
    static const std::pair<long, const char*> captions[] = {
        {6543, "Startwert"}, {6544, "Endwert"}, {3368, "Schrittgröße"}};
    static const int values[] = {4, 1024, 128};
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        // The indexes are passed in one by one because they are not consecutive; the data block
        // range uses 12, 10 and 14. Writing through boxes[i] below sets the page's own pointer, so
        // the page can use its boxes as soon as this returns.
        row->addWidget(label(labels, indexes[i], parent, captions[i].first, captions[i].second));
        *boxes[i] = spin(parent, names[i], 1, i == 2 ? 2048 : 4096, values[i]);
        row->addWidget(*boxes[i]);
    }
    // The row has no parent yet. The caller has to add it to a layout, which then owns it, and may
    // append more widgets first.
    return row;
}

} // namespace

// The window becomes the Qt parent and so deletes the page. The label table is held by reference
// and must outlive the page's use of it; the other pages here follow the same pattern.
BenchmarkCopyMethodPage::BenchmarkCopyMethodPage(QWidget* window, BenchmarkLabels& labels)
    : QWidget(window), m_labels(labels)
{
    setObjectName(QStringLiteral("fraCopyMethod"));
}

void BenchmarkCopyMethodPage::build()
{
    // Passing the page to the layout installs it at once. A widget holds one layout, so a second
    // build() would not get a working one and would create all the widgets again.
    auto* g = new QGridLayout(this);
    g->addWidget(label(m_labels, 0, this, 3431, "Welche Kopiermethode soll getestet werden?"), 0, 0, 1, 4);
    const std::pair<long, const char*> methods[] = {
        {856, "Kopiermethode A"}, {855, "Kopiermethode B"}, {854, "Kopiermethode C"}};
    for (int i = 0; i < 3; ++i) {
        chkKopiermethode[i] = new QCheckBox(TL(methods[i].first, QString::fromUtf8(methods[i].second)), this);
        chkKopiermethode[i]->setObjectName(QStringLiteral("chkKopiermethode_%1").arg(i));
        // The three methods fill rows 1 to 3 under the heading in row 0. Check boxes are
        // independent of each other, so several methods can be chosen for one test, or none.
        g->addWidget(chkKopiermethode[i], 1 + i, 0, 1, 4);
    }
    optDatenpaket[0] = new QRadioButton(TL(3364, QStringLiteral("Individuelle Datenblöcke testen (in KB)")), this);
    cboDataBlocks = new QComboBox(this);
    cboDataBlocks->setObjectName(QStringLiteral("cboDataBlocks"));
    cboDataBlocks->setEditable(true);
    cboDataBlocks->setInsertPolicy(QComboBox::InsertAlphabetically);
    cboDataBlocks->setToolTip(TL(3658, QStringLiteral("Datenblöcke müssen durch ein Komma getrennt werden")));
    optDatenpaket[1] =
        new QRadioButton(TL(3362, QStringLiteral("Datenblöcke in einem Größenbereich testen (KB)")), this);
    for (int i = 0; i < 2; ++i)
        optDatenpaket[i]->setObjectName(QStringLiteral("optDatenpaket_%1").arg(i));
    // Both radio buttons have the page as parent, which makes them exclusive: checking the range
    // option here clears the individual one, and the user can only switch between them.
    optDatenpaket[1]->setChecked(true);
    g->addWidget(optDatenpaket[0], 4, 0, 1, 4);
    g->addWidget(cboDataBlocks, 5, 1, 1, 3);
    g->addWidget(optDatenpaket[1], 6, 0, 1, 4);
    auto* range = rangeRow(m_labels, this, {12, 10, 14}, {"txtDataBlockStart", "txtDataBlockEnd", "txtDataBlockStep"},
                           {&txtDataBlockStart, &txtDataBlockEnd, &txtDataBlockStep});
    // This button joins the range's row after rangeRow has filled it, so it stands directly behind
    // the step box; the stretch then keeps the row to the left.
    cmdStandardwerte = pictureButton(this, "cmdStandardwerte", QStyle::SP_BrowserReload,
                                     TL(5968, QStringLiteral("Einstellungen zurücksetzen")));
    range->addWidget(cmdStandardwerte);
    range->addStretch(1);
    g->addLayout(range, 7, 1, 1, 3);
    // Column 0 serves as an indent of at least 24 pixels. The headings and options start in it and
    // span all columns, while the inputs belonging to an option start in column 1. The stretch on
    // the empty row 8 takes the spare height, so the rows stay together at the top.
    g->setColumnMinimumWidth(0, 24);
    g->setRowStretch(8, 1);
    // These numbers repeat the start values in rangeRow and have to be changed together with them.
    // The reset touches only the three range boxes, not the chosen methods, the radio buttons or
    // the individual block list.
    connect(cmdStandardwerte, &QToolButton::clicked, this, [this] {
        txtDataBlockStart->setValue(4);
        txtDataBlockEnd->setValue(1024);
        txtDataBlockStep->setValue(128);
    });
}

BenchmarkFolderPage::BenchmarkFolderPage(QWidget* window, BenchmarkLabels& labels) : QWidget(window), m_labels(labels)
{
    setObjectName(QStringLiteral("fraOrdner"));
}

void BenchmarkFolderPage::build()
{
    auto* g = new QGridLayout(this);
    const std::pair<long, const char*> captions[] = {{6535, "Quellordner (Testdatei wird hier erstellt)"},
                                                     {6536, "Zielordner (Testdatei wird hierhin kopiert)"}};
    for (int i = 0; i < 2; ++i) {
        // Each folder takes two grid rows, the caption in i * 2 and the input with its buttons in
        // i * 2 + 1: the source uses rows 0 and 1, the target 2 and 3. The table indexes are 1 and
        // 2.
        g->addWidget(label(m_labels, 1 + i, this, captions[i].first, captions[i].second), i * 2, 0, 1, 3);
        cboOrdner[i] = new QComboBox(this);
        cboOrdner[i]->setObjectName(QStringLiteral("cboOrdner_%1").arg(i));
        cboOrdner[i]->setEditable(true);
        cboOrdner[i]->setInsertPolicy(QComboBox::InsertAlphabetically);
        cboOrdner[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A long path can be read in full in the tooltip.
        connect(cboOrdner[i], &QComboBox::editTextChanged, cboOrdner[i],
                [box = cboOrdner[i]](const QString& t) { box->setToolTip(t); });
        // With MenuButtonPopup the main part of the button still emits clicked, and only the arrow
        // opens the menu. The menu is created empty here. It gets the button as parent because
        // setMenu does not take ownership.
        cmdOrdnerAuswaehlen[i] = new QToolButton(this);
        cmdOrdnerAuswaehlen[i]->setObjectName(QStringLiteral("cmdOrdnerAuswaehlen_%1").arg(i));
        cmdOrdnerAuswaehlen[i]->setText(QStringLiteral("..."));
        cmdOrdnerAuswaehlen[i]->setToolTip(TL(5211, QStringLiteral("Ordner auswählen")));
        cmdOrdnerAuswaehlen[i]->setPopupMode(QToolButton::MenuButtonPopup);
        // The drop-down part offers the drives menu's entries.
        cmdOrdnerAuswaehlen[i]->setMenu(new QMenu(cmdOrdnerAuswaehlen[i]));
        // The helper takes a fixed name, so it gets an empty one here and the numbered name is set
        // right after.
        cmdOrdnerOeffnen[i] =
            pictureButton(this, "", QStyle::SP_DirOpenIcon, TL(1602, QStringLiteral("Ordner öffnen")));
        cmdOrdnerOeffnen[i]->setObjectName(QStringLiteral("cmdOrdnerOeffnen_%1").arg(i));
        g->addWidget(cboOrdner[i], i * 2 + 1, 0);
        g->addWidget(cmdOrdnerAuswaehlen[i], i * 2 + 1, 1);
        g->addWidget(cmdOrdnerOeffnen[i], i * 2 + 1, 2);
    }
    g->setRowStretch(4, 1);
}

BenchmarkTestFilePage::BenchmarkTestFilePage(QWidget* window, BenchmarkLabels& labels)
    : QWidget(window), m_labels(labels)
{
    setObjectName(QStringLiteral("fraTestFile"));
}

void BenchmarkTestFilePage::build()
{
    auto* g = new QGridLayout(this);
    g->addWidget(label(m_labels, 3, this, 3380, "Dateigröße"), 0, 0, 1, 4);
    optTestFileSize[0] = new QRadioButton(TL(3365, QStringLiteral("Individuelle Dateigrößen testen")), this);
    optTestFileSize[1] =
        new QRadioButton(TL(6602, QStringLiteral("Mehrere Dateigrößen in einem Bereich testen")), this);
    for (int i = 0; i < 2; ++i)
        optTestFileSize[i]->setObjectName(QStringLiteral("optTestFileSize_%1").arg(i));
    // Unlike the data block page, this one starts with the individual list selected.
    optTestFileSize[0]->setChecked(true);
    cboTestFileSizes = new QComboBox(this);
    cboTestFileSizes->setObjectName(QStringLiteral("cboTestFileSizes"));
    cboTestFileSizes->setEditable(true);
    cboTestFileSizes->setToolTip(TL(8118, QStringLiteral("Dateigrößen müssen durch ein Komma getrennt werden")));
    // There are two format boxes, one beside the individual list and one at the end of the range
    // row, so each option keeps its own choice. Both are left without entries here.
    cboTestFileSizeFormat = new QComboBox(this);
    cboTestFileSizeFormat->setObjectName(QStringLiteral("cboTestFileSizeFormat"));
    cboTestFileSizeFormatRange = new QComboBox(this);
    cboTestFileSizeFormatRange->setObjectName(QStringLiteral("cboTestFileSizeFormatRange"));
    g->addWidget(optTestFileSize[0], 1, 0, 1, 4);
    g->addWidget(cboTestFileSizes, 2, 1, 1, 2);
    g->addWidget(cboTestFileSizeFormat, 2, 3);
    g->addWidget(optTestFileSize[1], 3, 0, 1, 4);
    // The range boxes come with the same bounds and start values as the data block range, 1 to
    // 4096 with 4, 1024 and 128. Nothing here changes them with the selected format.
    auto* range = rangeRow(m_labels, this, {7, 8, 5}, {"txtFileSizeStart", "txtFileSizeEnd", "txtFileSizeStep"},
                           {&txtFileSizeStart, &txtFileSizeEnd, &txtFileSizeStep});
    range->addWidget(label(m_labels, 15, this, 6532, "Größenformat"));
    range->addWidget(cboTestFileSizeFormatRange);
    range->addStretch(1);
    g->addLayout(range, 4, 1, 1, 3);
    g->addWidget(label(m_labels, 4, this, 6531, "Kopierwiederholungen pro Kopiermethode und Datenblock"), 5, 0, 1, 4);
    // The start value of 5 is clamped to kRepeatBounds, so changing those bounds can also change
    // the default.
    txtTestAnzahl = spin(this, "txtTestAnzahl", kRepeatBounds.Min, kRepeatBounds.Max, 5);
    auto* reps = new QHBoxLayout;
    reps->addWidget(txtTestAnzahl);
    reps->addWidget(label(m_labels, 16, this, 6530, "Wiederholungen"));
    reps->addStretch(1);
    g->addLayout(reps, 6, 1, 1, 3);
    g->setColumnMinimumWidth(0, 24);
    g->setColumnStretch(2, 1);
    g->setRowStretch(7, 1);
}

BenchmarkOverviewPage::BenchmarkOverviewPage(QWidget* window, BenchmarkLabels& labels)
    : QWidget(window), m_labels(labels)
{
    setObjectName(QStringLiteral("fraINFO"));
}

void BenchmarkOverviewPage::build()
{
    auto* g = new QGridLayout(this);
    const std::pair<long, const char*> captions[] = {{6618, "Dateigrößen :"},
                                                     {6617, "Kopierwiederholungen :"},
                                                     {6616, "Kopiermethoden :"},
                                                     {6615, "Kopiertests insgesamt :"}};
    for (int i = 0; i < 4; ++i) {
        // The captions take the indexes 17 to 20, for i from 0 to 3. The value labels beside them
        // are created directly and stay out of the table; they are reached through lblInfo and
        // show a dash until a value is set.
        g->addWidget(label(m_labels, 17 + i, this, captions[i].first, captions[i].second), i, 0);
        lblInfo[i] = new QLabel(QStringLiteral("-"), this);
        lblInfo[i]->setObjectName(QStringLiteral("lblInfo_%1").arg(i));
        g->addWidget(lblInfo[i], i, 1);
    }
    g->setColumnStretch(2, 1);
    g->setRowStretch(4, 1);
}

BenchmarkLogOptionsPage::BenchmarkLogOptionsPage(QWidget* window, BenchmarkLabels& labels)
    : QWidget(window), m_labels(labels)
{
    setObjectName(QStringLiteral("fraLogOptions"));
}

void BenchmarkLogOptionsPage::build()
{
    auto* g = new QGridLayout(this);
    g->addWidget(label(m_labels, 11, this, 6614, "Maximale Zeilenanzahl in der Protokollansicht"), 0, 0, 1, 3);
    txtProtokollfensterMaxZeilen =
        spin(this, "txtProtokollfensterMaxZeilen", kLogRowsBounds.Min, kLogRowsBounds.Max, 600);
    g->addWidget(txtProtokollfensterMaxZeilen, 1, 0);
    g->addWidget(label(m_labels, 9, this, 2681, "Zeile(n)"), 1, 1);
    chkLogOnlyResult =
        new QCheckBox(TL(6526, QStringLiteral("Nur das Testergebnis in der Protokollansicht anzeigen")), this);
    chkLogOnlyResult->setObjectName(QStringLiteral("chkLogOnlyResult"));
    g->addWidget(chkLogOnlyResult, 2, 0, 1, 3);
    chkOptProtokollEintraegeLoeschen =
        new QCheckBox(TL(2805, QStringLiteral("Alte Einträge aus der Protokolldatei entfernen")), this);
    chkOptProtokollEintraegeLoeschen->setObjectName(QStringLiteral("chkOptProtokollEintraegeLoeschen"));
    g->addWidget(chkOptProtokollEintraegeLoeschen, 3, 0, 1, 3);
    txtTageProtokollLoeschen = spin(this, "txtTageProtokollLoeschen", kLogDaysBounds.Min, kLogDaysBounds.Max, 30);
    g->addWidget(txtTageProtokollLoeschen, 4, 0);
    g->addWidget(label(m_labels, 13, this, 1586, "Tag(e)"), 4, 1);
    chkLogCSV = new QCheckBox(TL(6525, QStringLiteral("Testergebnis in eine CSV-Datei protokollieren")), this);
    chkLogCSV->setObjectName(QStringLiteral("chkLogCSV"));
    // The check box and its file buttons share a row of their own, so the buttons follow the text
    // directly instead of lining up with the grid columns above.
    auto* csv = new QHBoxLayout;
    csv->addWidget(chkLogCSV);
    cmdOpenCSVfile =
        pictureButton(this, "cmdOpenCSVfile", QStyle::SP_FileIcon, TL(6528, QStringLiteral("CSV-Datei öffnen")));
    cmdOpenCSVfolder = pictureButton(this, "cmdOpenCSVfolder", QStyle::SP_DirOpenIcon,
                                     TL(6527, QStringLiteral("Speicherort der CSV-Datei öffnen")));
    cmdDeleteCSVfile =
        pictureButton(this, "cmdDeleteCSVfile", QStyle::SP_TrashIcon, TL(6529, QStringLiteral("CSV-Datei löschen")));
    csv->addWidget(cmdOpenCSVfile);
    csv->addWidget(cmdOpenCSVfolder);
    csv->addWidget(cmdDeleteCSVfile);
    csv->addStretch(1);
    g->addLayout(csv, 5, 0, 1, 3);
    g->setColumnStretch(2, 1);
    g->setRowStretch(6, 1);
    // toggled fires for clicks and for setChecked from code, but only when the state really
    // changes. The caption is looked up when the signal arrives, so index 13 has to stay the one
    // given to the days label above.
    connect(chkOptProtokollEintraegeLoeschen, &QCheckBox::toggled, this, [this](bool on) {
        txtTageProtokollLoeschen->setEnabled(on);
        m_labels[13]->setEnabled(on);
    });
}

BenchmarkProgressPanel::BenchmarkProgressPanel(QWidget* window, BenchmarkLabels& labels)
    : QWidget(window), m_labels(labels)
{
    setObjectName(QStringLiteral("picProgress"));
}

void BenchmarkProgressPanel::build()
{
    // The outer grid has a single cell that centres a panel of fixed width, so the progress
    // display keeps its size when the window grows. The widgets below are children of that panel,
    // not of this page.
    auto* outer = new QGridLayout(this);
    auto* panel = new QWidget(this);
    panel->setFixedWidth(317);
    auto* v = new QVBoxLayout(panel);
    lblProgress = new QLabel(TL(6534, QStringLiteral("Testfortschritt")), panel);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    pbrAll = new ProgressBar(panel);
    pbrAll->setObjectName(QStringLiteral("pbrAll"));
    pbrFile = new ProgressBar(panel);
    pbrFile->setObjectName(QStringLiteral("pbrFile"));
    for (ProgressBar* p : {pbrAll, pbrFile}) {
        p->SetShowPercentText(true);
        p->setFixedHeight(21);
    }
    cmdCancel = new QPushButton(TL(400, QStringLiteral("Abbrechen")), panel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    v->addWidget(lblProgress);
    v->addWidget(pbrAll);
    v->addWidget(label(m_labels, 6, panel, 6533, "Testdatei-Kopierfortschritt"));
    v->addWidget(pbrFile);
    // The alignment keeps the button at its natural width; without it the vertical layout would
    // stretch it across the panel.
    v->addWidget(cmdCancel, 0, Qt::AlignHCenter);
    outer->addWidget(panel, 0, 0, Qt::AlignCenter);
}
