/*
 * Builds the benchmark dialog, moves its inputs between the controls, the settings file and a
 * BenchmarkRun, and starts and stops a series. Form_Load, called last by the constructor, fills
 * the controls from the settings, and closing writes them back through reject. Clicks on the
 * command bars arrive as numeric ids in cbrMain_Execute. A start reads the controls into one
 * value, checks it, opens the log and runs the series inside that same call, while a hook pumps
 * events so a stop click can set RunState to 1. m_bTestRunning ties these together: it blocks a
 * second start and turns a close into a stop request.
 */
#include "tools/benchmark/frmBechnmark.h"

#include "controls/ProgressBar.h"
#include "core/ProgramPaths.h"
#include "editor/FolderTemplates.h"
#include "settings/NumberFormat.h"
#include "filesystem/DriveInfo.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/Themes.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <array>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("frmBechnmark");
const QString kCategory = QStringLiteral("Controls");
const QString kHelpTopic = QStringLiteral("tools_kopiermethoden-benchmark.htm");
// The ids showPage and CheckedPage walk through, and Page maps each to its widget. A new page
// needs an entry here, a case in Page and cbrMain_Execute, a button in Init_Toolbar and a place in
// setRunning's list.
const int kPageIds[] = {60, 61, 70, 80, 90, 100};

// The unit indexes both arrays without a check, so it must be 0, 1 or 2. Unit 2, for example,
// passes text id 3889 together with "MB".
QString unitWord(int unit)
{
    static const char* const words[] = {"Bytes", "KB", "MB"};
    static const long ids[] = {3887, 3888, 3889};
    return TL(ids[unit], QString::fromLatin1(words[unit]));
}

} // namespace

// The page objects already exist when this body starts, because the class declares them with
// initializers. Form_Load has to come last: it uses the command bars, the built pages, the log
// view and m_run.
frmBechnmark::frmBechnmark(QWidget* owner, BenchmarkClock* clock)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                         | Qt::WindowMinMaxButtonsHint)
{
    InstallHelpKey(this, QStringLiteral("tools_kopiermethoden-benchmark.htm"));
    setObjectName(kForm);
    setModal(true);
    setSizeGripEnabled(true);
    // A clock passed in stays the caller's; only the fallback is owned here. m_ownClock is
    // declared before m_run, so it is destroyed after the run that was given it.
    if (!clock) {
        m_ownClock = std::make_unique<BenchmarkClock>();
        clock = m_ownClock.get();
    }
    m_run = std::make_unique<BenchmarkRun>(*clock);
    // The hooks look up their widgets when they are called, not now, so they can be set before
    // buildPages and before txtLOG exists.
    m_run->Hooks.ShowMessage = [this](const QString& time, const QString& text) { ShowMessageAtLogWindow(time, text); };
    // Percentages outside the bar's scale are cut to its ends, so 104 shows as 100.
    m_run->Hooks.FileProgress = [this](int p) { pbrFile->SetValue(std::clamp(p, 0, 100)); };
    m_run->Hooks.AllProgress = [this](int p) { pbrAll->SetValue(std::clamp(p, 0, 100)); };
    m_run->Hooks.ProgressLabel = [this](const QString& t) {
        lblProgress->setText(t);
        // Paints at once instead of waiting for the event loop, which the running series keeps
        // busy.
        lblProgress->repaint();
    };
    // The series runs on the window's own thread, so stop clicks, closing and repainting get
    // through only when the run calls this hook.
    m_run->Hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };

    m_images = new CommandBarsImageManager(this);
    QStyle* style = QApplication::style();
    // The numbers match the Icon column of the command table in Init_Toolbar; 28, for example, is
    // the start button's.
    const std::pair<int, QStyle::StandardPixmap> icons[] = {
        {28, QStyle::SP_MediaPlay},  {29, QStyle::SP_MediaStop},         {136, QStyle::SP_TrashIcon},
        {43, QStyle::SP_FileIcon},   {58, QStyle::SP_DialogHelpButton}, {77, QStyle::SP_DialogCloseButton},
    };
    for (const auto& [id, pixmap] : icons)
        m_images->SetIcon(id, style->standardIcon(pixmap));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cbrMain = AddMainCommandBars(this, layout, m_images, [this](int id) { cbrMain_Execute(id); });
    buildPages();
    layout->addWidget(m_pages);
    auto* lineTrenner = new QFrame(this);
    lineTrenner->setObjectName(QStringLiteral("lineTrenner"));
    lineTrenner->setFrameShape(QFrame::HLine);
    layout->addWidget(lineTrenner);
    txtLOG = new QPlainTextEdit(this);
    txtLOG->setObjectName(QStringLiteral("txtLOG"));
    txtLOG->setReadOnly(true);
    txtLOG->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLOG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The stretch factor gives the log view the height left over, as the page area above it is
    // fixed.
    layout->addWidget(txtLOG, 1);

    TrapErrors(QStringLiteral("Form_Load"), kForm, [&] { Form_Load(); });
}

frmBechnmark::~frmBechnmark() = default;

// The signals are connected at the end because the controls they belong to must have been made by
// the pages' build() first.
void frmBechnmark::buildPages()
{
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    // In the page bar's order; the progress panel takes the page area while a
    // series runs.
    m_pages->addWidget(fraCopyMethod);
    fraCopyMethod->build();
    m_pages->addWidget(fraOrdner);
    fraOrdner->build();
    m_pages->addWidget(fraTestFile);
    fraTestFile->build();
    m_pages->addWidget(fraINFO);
    fraINFO->build();
    m_pages->addWidget(fraOptions);
    m_pages->addWidget(fraLogOptions);
    fraLogOptions->build();
    m_pages->addWidget(picProgress);
    picProgress->build();
    m_pages->setFixedHeight(272); // the copy-method page's designed height

    for (int i = 0; i < 2; ++i) {
        // Index 0 is the source and 1 the destination. The lambdas capture i by value because they
        // outlive the loop. The menu is refilled just before it opens, so it needs no content at
        // this point.
        connect(cmdOrdnerAuswaehlen[i]->menu(), &QMenu::aboutToShow, this,
                [this, i] { cmdOrdnerAuswaehlen_DropDown(i); });
        connect(cmdOrdnerAuswaehlen[i], &QToolButton::clicked, this, [this, i] { cmdOrdnerAuswaehlen_Click(i); });
        connect(cmdOrdnerOeffnen[i], &QToolButton::clicked, this, [this, i] {
            TrapErrors(QStringLiteral("cmdOrdnerOeffnen_Click"), kForm, [&] {
                const QString text = cboOrdner[i]->currentText();
                if (!text.isEmpty())
                    xOpenFolderInExplorer(text, true);
            });
        });
    }
    // Setting a box or an option in code goes through the same rules as a click.
    connect(chkKopiermethode[2], &QCheckBox::toggled, this, [this] { chkKopiermethode_Click(); });
    // A change of choice toggles both buttons of the pair, so the handler runs twice. That does no
    // harm, since it only derives the enabled states from what is checked now.
    for (QRadioButton* o : optDatenpaket)
        connect(o, &QRadioButton::toggled, this, [this] { chkKopiermethode_Click(); });
    for (QRadioButton* o : optTestFileSize)
        connect(o, &QRadioButton::toggled, this, [this] { optTestFileSize_Click(); });
    // activated is emitted for a choice by the user but not for setCurrentIndex. Code that sets a
    // unit must therefore call listUnitChosen or rangeUnitChosen itself, as Form_Load and
    // ApplyInputs do.
    connect(cboTestFileSizeFormat, &QComboBox::activated, this, [this](int unit) { listUnitChosen(unit, true); });
    connect(cboTestFileSizeFormatRange, &QComboBox::activated, this, [this](int unit) { rangeUnitChosen(unit); });
    // This only leaves a request. The clean-up follows in cmdTest_Click once the series has
    // returned.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { m_run->RunState = 1; });
    connect(cmdDeleteCSVfile, &QToolButton::clicked, this, [this] {
        TrapErrors(QStringLiteral("cmdDeleteCSVfile_Click"), kForm,
                   [&] { xDeleteFileSHwide(Paths().LogFolder + u'/' + m_sCSVFile, true); });
    });
    connect(cmdOpenCSVfile, &QToolButton::clicked, this, [this] {
        TrapErrors(QStringLiteral("cmdOpenCSVfile_Click"), kForm,
                   [&] { xShellOpen(Paths().LogFolder + u'/' + m_sCSVFile, QString(), false); });
    });
    connect(cmdOpenCSVfolder, &QToolButton::clicked, this, [] {
        TrapErrors(QStringLiteral("cmdOpenCSVfolder_Click"), kForm, [&] { xOpenFolderInExplorer(Paths().LogFolder, true); });
    });
}

// Fills two bars from tables. The Id column is what cbrMain_Execute switches on, and the Enabled
// column describes the idle state, in which start is on and stop is off, until setRunning swaps
// them.
void frmBechnmark::Init_Toolbar()
{
    TrapErrors(QStringLiteral("Init_Toolbar"), kForm, [&] {
        struct Button {
            int Id;
            long Text;
            const char* Caption;
            long Tip;
            const char* Tooltip;
            int Icon;
            bool Group;
            bool Enabled;
        };
        CommandBar* bar = cbrMain->Add(TL(2474, QStringLiteral("Symbolleiste")), 0);
        bar->SetIconSize(32, 32);
        bar->SetShowTextBelowIcons(true);
        bar->SetEnableDocking(1);
        if (QToolBar* tb = bar->ToolBar())
            tb->setMovable(false);
        const Button commands[] = {
            {10, 2709, "Start", 3378, "Kopiertest starten", 28, false, true},
            {20, 2711, "Stop", 3435, "Kopiertest abbrechen", 29, false, false},
            {30, 120, "Löschen", 3938, "Inhalt der Protokollansicht löschen", 136, true, true},
            {31, 40, "Protokoll", 6625, "Protokolldatei öffnen", 43, true, true},
            {50, 98, "Hilfe", 0, nullptr, 58, true, true},
            {40, 71, "Beenden", 0, nullptr, 77, true, true},
        };
        for (const Button& b : commands) {
            // Help and close have no tooltip, so the null test keeps text id 0 from being looked
            // up. The captions and tips hold umlauts, hence fromUtf8.
            const QString tip = b.Tooltip ? TL(b.Tip, QString::fromUtf8(b.Tooltip)) : QString();
            AddControl(bar, xtpControlButton, b.Id, TL(b.Text, QString::fromUtf8(b.Caption)), b.Icon, b.Group, tip, 0,
                       kCategory, true, 0, QString(), b.Enabled, true, false, false, QString(), true, false);
        }
        // The page bar has a row of its own below the command toolbar.
        cbrMain->Host()->addToolBarBreak(Qt::TopToolBarArea);
        CommandBar* pages = cbrMain->Add(QStringLiteral("test"), 0);
        pages->SetEnableDocking(1);
        if (QToolBar* tb = pages->ToolBar()) {
            tb->setMovable(false);
            tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        const Button pageButtons[] = {
            {60, 6627, "Kopiermethoden", 0, nullptr, 9999, true, true}, {70, 999, "Ordner", 0, nullptr, 9999, true, true},
            {80, 6604, "Testdatei", 0, nullptr, 9999, true, true},      {61, 6626, "Übersicht", 0, nullptr, 9999, true, true},
            {90, 92, "Optionen", 0, nullptr, 9999, true, true},         {100, 40, "Protokoll", 0, nullptr, 9999, true, true},
        };
        for (const Button& b : pageButtons)
            AddControl(pages, xtpControlButton, b.Id, TL(b.Text, QString::fromUtf8(b.Caption)), b.Icon, b.Group,
                       QString(), 0, kCategory, true, 0, QString(), true, b.Id != 90, b.Id == 60, false, QString(),
                       false, false);
    });
}

// Makes one popup of drive roots that both folder buttons share. Ids start at 501, so the roots
// "C:/" and "D:/" get 501 and 502, and cbrMain_Execute takes ids above 500 for drives and reads
// the folder from the caption. No other control may use that range.
void frmBechnmark::buildDrivesMenu()
{
    CommandBar* drives = cbrMain->AddContextMenu(500, QStringLiteral("Drives"));
    // The roots one by one: a mount point may hold a blank.
    const QStringList roots = AllDriveRoots();
    for (int i = 0; i < roots.size(); ++i) {
        // A blank root is left out but still uses up its number, so the ids can have gaps.
        const QString root = roots[i].trimmed();
        if (!root.isEmpty())
            AddControl(drives, xtpControlButton, 501 + i, root, 9999, false, QString(), 0, kCategory, true, 0,
                       QString(), true, true, false, false, QString(), false, false);
    }
}

// The order counts: bars and lists are filled first, then the stored inputs are applied over them,
// then the run gets its paths and inputs, and the counts and the window position come last.
void frmBechnmark::Form_Load()
{
    setWindowTitle(TL(6519, QStringLiteral("Kopiermethoden-Benchmark")));
    const bool dark = DarkModeOn();
    // The dark theme of every control (check boxes, option buttons, lists).
    TranslateAllObjects(this, dark);
    if (dark) {
        SetControlBackColor(this, DarkModeColors().DarkBackColor);
        QPalette p = txtLOG->palette();
        p.setColor(QPalette::Base, ColorFromWin(DarkModeColors().DarkBackColor));
        p.setColor(QPalette::Text, ColorFromWin(DarkModeColors().DarkTextColor));
        txtLOG->setPalette(p);
        SetWindowThemeDarkExplorer(txtLOG);
        for (ProgressBar* bar : {pbrAll, pbrFile}) {
            bar->SetBackColor(DarkModeColors().DarkBackColor);
            bar->SetForeColor(DarkModeColors().DarkTextColor);
            bar->SetBorderColor(DarkModeColors().DarkProgressBorderColor);
        }
    }
    ChangeThemeCommandbars(ThemeColors().CommandBarsTheme, cbrMain);
    m_sCSVFile = QStringLiteral("benchmark.csv");
    buildDrivesMenu();
    Init_Toolbar();
    m_pages->setCurrentWidget(fraCopyMethod);

    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    // A copy of the loaded settings serves both folder boxes, while dic itself stays as loaded for
    // the inputs and the window position below.
    std::optional<SettingsDictionary> templates(dic);
    for (QComboBox* box : cboOrdner)
        GetAllFolderTemplates(box, templates);

    // The list offers the default sizes whatever was stored; ApplyInputs later puts the stored
    // text into the edit field.
    cboDataBlocks->addItem(BenchmarkInputs().DatablockSizes);
    for (QComboBox* units : {cboTestFileSizeFormat, cboTestFileSizeFormatRange}) {
        for (int u = 0; u < 3; ++u)
            units->addItem(unitWord(u));
        units->setCurrentIndex(2);
    }
    // Setting the index above emitted no activated signal, so the preset and the bounds for MB are
    // set by hand.
    listUnitChosen(2, true);
    rangeUnitChosen(2);

    BenchmarkInputs in = LoadSpeedTestSettings(dic);
    const QStringList roots = AllDriveRoots();
    // Without stored folders the first drive becomes the source and the second the destination.
    // With roots C and D that gives C to D; with a single drive the destination stays empty.
    if (in.SourceFolder.isEmpty() && !roots.isEmpty())
        in.SourceFolder = roots[0];
    if (in.DestFolder.isEmpty() && roots.size() >= 2)
        in.DestFolder = roots[1];
    ApplyInputs(in);

    m_run->LogPath = Paths().BenchmarkLogFile;
    m_run->CsvPath = Paths().LogFolder + u'/' + m_sCSVFile;
    m_run->Inputs = in;
    // It has a trap of its own so that an error while preparing the log does not skip the counts,
    // size and position below.
    TrapErrors(QStringLiteral("Init_Protokolldatei"), kForm, [&] { m_run->Init_Protokolldatei(Paths().SettingsFile); });
    GetTestInfo();
    // The default size goes first, so whatever Load_Form_Position sets afterwards wins.
    resize(692, 734);
    Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 480, false, false, QString(), &dic);
}

// The counterpart of ApplyInputs. It is used for the overview counts, the start and the save on
// closing, so a field missing here would fall back to its default in all three.
BenchmarkInputs frmBechnmark::ReadInputs() const
{
    BenchmarkInputs in;
    in.SourceFolder = cboOrdner[0]->currentText();
    in.DestFolder = cboOrdner[1]->currentText();
    for (int i = 0; i < 3; ++i)
        in.CopyMethod[i] = chkKopiermethode[i]->isChecked();
    in.DatablockOption = optDatenpaket[0]->isChecked() ? 0 : 1;
    in.DatablockSizes = cboDataBlocks->currentText();
    in.BlockStartSize = txtDataBlockStart->value();
    in.BlockEndSize = txtDataBlockEnd->value();
    in.BlockStepSize = txtDataBlockStep->value();
    in.FileSizeOption = optTestFileSize[0]->isChecked() ? 0 : 1;
    in.FileSizes = cboTestFileSizes->currentText();
    in.FileSizesFormat = cboTestFileSizeFormat->currentIndex();
    in.FileStartSize = txtFileSizeStart->value();
    in.FileEndSize = txtFileSizeEnd->value();
    in.FileStepSize = txtFileSizeStep->value();
    in.FileSizeFormatRange = cboTestFileSizeFormatRange->currentIndex();
    in.TestRepeatCount = txtTestAnzahl->value();
    in.LogCSV = chkLogCSV->isChecked();
    in.LogOnlyResult = chkLogOnlyResult->isChecked();
    in.LogMaxRows = txtProtokollfensterMaxZeilen->value();
    in.DelOldLogRows = chkOptProtokollEintraegeLoeschen->isChecked();
    in.DelOldLogRowsDays = txtTageProtokollLoeschen->value();
    return in;
}

// Some steps depend on earlier ones: the options and units decide which controls are enabled and
// which bounds hold, so they precede the values that rely on them.
void frmBechnmark::ApplyInputs(const BenchmarkInputs& in)
{
    cboOrdner[0]->setEditText(in.SourceFolder);
    cboOrdner[1]->setEditText(in.DestFolder);
    optDatenpaket[in.DatablockOption == 0 ? 0 : 1]->setChecked(true);
    for (int i = 0; i < 3; ++i)
        chkKopiermethode[i]->setChecked(in.CopyMethod[i]);
    // Called directly as well, because toggled is not emitted when a box or option already has the
    // wanted state, and the enabled states would then stay unset.
    chkKopiermethode_Click();
    cboDataBlocks->setEditText(in.DatablockSizes);
    txtDataBlockStart->setValue(in.BlockStartSize);
    txtDataBlockEnd->setValue(in.BlockEndSize);
    txtDataBlockStep->setValue(in.BlockStepSize);
    optTestFileSize[in.FileSizeOption == 0 ? 0 : 1]->setChecked(true);
    optTestFileSize_Click();
    // The units go first, so the stored sizes text and the range values
    // stand under their own unit's preset and bounds.
    cboTestFileSizeFormat->setCurrentIndex(in.FileSizesFormat);
    listUnitChosen(in.FileSizesFormat, false);
    cboTestFileSizes->setEditText(in.FileSizes);
    cboTestFileSizeFormatRange->setCurrentIndex(in.FileSizeFormatRange);
    // The bounds must change before the values, since a spin box cuts a value to its current
    // range. A stored 5000 KB would become 999 under the MB bounds left by Form_Load.
    rangeUnitChosen(in.FileSizeFormatRange);
    txtFileSizeStart->setValue(in.FileStartSize);
    txtFileSizeEnd->setValue(in.FileEndSize);
    txtFileSizeStep->setValue(in.FileStepSize);
    txtTestAnzahl->setValue(in.TestRepeatCount);
    chkLogCSV->setChecked(in.LogCSV);
    chkLogOnlyResult->setChecked(in.LogOnlyResult);
    txtProtokollfensterMaxZeilen->setValue(in.LogMaxRows);
    chkOptProtokollEintraegeLoeschen->setChecked(in.DelOldLogRows);
    txtTageProtokollLoeschen->setEnabled(in.DelOldLogRows);
    Label1[13]->setEnabled(in.DelOldLogRows);
    txtTageProtokollLoeschen->setValue(in.DelOldLogRowsDays);
}

// Block sizes matter to method C only. With C off everything here is disabled; with C on, either
// the list or the range boxes with their labels and cmdStandardwerte are enabled, never both. It
// works from the present state alone, so it may be called at any time and repeatedly.
void frmBechnmark::chkKopiermethode_Click()
{
    const bool c = chkKopiermethode[2]->isChecked();
    const bool list = optDatenpaket[0]->isChecked();
    for (QRadioButton* o : optDatenpaket)
        o->setEnabled(c);
    cboDataBlocks->setEnabled(c && list);
    for (QWidget* w : std::initializer_list<QWidget*>{txtDataBlockStart, txtDataBlockEnd, txtDataBlockStep,
                                                      Label1[10], Label1[12], Label1[14], cmdStandardwerte})
        w->setEnabled(c && !list);
}

// List and range exclude each other, and each has its own unit box, which is switched along with
// it.
void frmBechnmark::optTestFileSize_Click()
{
    const bool list = optTestFileSize[0]->isChecked();
    cboTestFileSizes->setEnabled(list);
    cboTestFileSizeFormat->setEnabled(list);
    for (QWidget* w : std::initializer_list<QWidget*>{txtFileSizeStart, txtFileSizeEnd, txtFileSizeStep,
                                                      cboTestFileSizeFormatRange, Label1[5], Label1[7], Label1[8],
                                                      Label1[15]})
        w->setEnabled(!list);
}

// Replaces the list with the preset of the unit. Adding the first item to an empty combo box also
// selects it and so fills the edit field; clearText then blanks the field and leaves the preset in
// the drop-down. ApplyInputs passes false because it sets its own text right after.
void frmBechnmark::listUnitChosen(int unit, bool clearText)
{
    cboTestFileSizes->clear();
    // The clamp also covers -1, Qt's index for no selection, which becomes 0.
    cboTestFileSizes->addItem(FileSizePreset(std::clamp(unit, 0, 2)));
    if (clearText)
        cboTestFileSizes->setEditText(QString());
}

// setRange moves a value outside the new bounds to the nearest one: 5000 entered for KB becomes
// 999 on a switch to MB and stays 999 after switching back.
void frmBechnmark::rangeUnitChosen(int unit)
{
    const SpinBounds b = FileRangeBounds(unit);
    for (QSpinBox* s : {txtFileSizeStart, txtFileSizeEnd, txtFileSizeStep})
        s->setRange(b.Min, b.Max);
}

void frmBechnmark::cmdOrdnerAuswaehlen_Click(int index)
{
    QString picked;
    const QString start = cboOrdner[index]->currentText();
    TrapErrors(QStringLiteral("cmdOrdnerAuswaehlen_Click"), kForm, [&] {
        picked = xBrowseForFolder(start, QString(), true, false, false, false, false, index == 1);
        // An empty result leaves the folder in the box as it was.
        if (!picked.isEmpty())
            cboOrdner[index]->setEditText(picked);
    }, {index, picked, start});
}

// Both buttons show the same drive actions, so an action's id cannot tell which box is meant. The
// index is kept here for cbrMain_Execute to read when a drive is chosen.
void frmBechnmark::cmdOrdnerAuswaehlen_DropDown(int index)
{
    m_FolderMenuIndex = index;
    QMenu* menu = cmdOrdnerAuswaehlen[index]->menu();
    // Adding an action to a menu does not hand over its ownership, so clearing only takes the
    // drive entries out and they can be added again.
    menu->clear();
    if (CommandBar* drives = cbrMain->FindContextMenu(500))
        for (CommandBarControl* c : drives->Controls())
            menu->addAction(c);
}

// Counts from the controls as they stand, not from the last started run. With one file size, 5
// repetitions and methods A and C with 10 block sizes, the labels show 1, 5, 11 and 55.
void frmBechnmark::GetTestInfo()
{
    const BenchmarkTestCount c = CountBenchmarkTests(ReadInputs());
    const qint64 values[] = {c.FileSizes, c.Repetitions, c.Methods, c.Total};
    for (int i = 0; i < 4; ++i)
        lblInfo[i]->setText(FormatSizeByUnit(0, values[i], false, false, false));
}

QWidget* frmBechnmark::Page(int id) const
{
    switch (id) {
    case 60:
        return fraCopyMethod;
    case 61:
        return fraINFO;
    case 70:
        return fraOrdner;
    case 80:
        return fraTestFile;
    case 90:
        return fraOptions;
    case 100:
        return fraLogOptions;
    default:
        return nullptr;
    }
}

// Falls back to 60 when no button is checked, so Page gets an id it knows and backToIdle always
// has a page to show.
int frmBechnmark::CheckedPage() const
{
    for (int id : kPageIds)
        if (CommandBarControl* c = cbrMain->FindControl(id); c && c->isChecked())
            return id;
    return 60;
}

// Checks one button and unchecks the others, which CheckedPage relies on. The id must be one that
// Page knows.
void frmBechnmark::showPage(int id)
{
    for (int page : kPageIds)
        if (CommandBarControl* c = cbrMain->FindControl(page))
            c->SetChecked(page == id);
    m_pages->setCurrentWidget(Page(id));
    // The inputs may have changed on other pages since the last look, so the counts are renewed
    // whenever the overview opens.
    if (id == 61)
        GetTestInfo();
}

// Handles the command bar, the page bar and the drive menu. cmdTest_Click also calls it with a
// page id to show the page of a failed check.
void frmBechnmark::cbrMain_Execute(int id)
{
    TrapErrors(QStringLiteral("cbrMain_Execute"), kForm, [&] {
        switch (id) {
        case 10:
            cmdTest_Click();
            break;
        case 20:
            m_run->RunState = 1;
            break;
        case 30:
            txtLOG->clear();
            // The counter decides when ShowMessageAtLogWindow trims, so it has to go back to zero
            // together with the text.
            m_LogLineCount = 0;
            break;
        case 31:
            Show_LogFile(Paths().BenchmarkLogFile, false, true, this, QString());
            break;
        case 40:
            close();
            break;
        case 50:
            ShowHelpTopic(kHelpTopic);
            break;
        case 60:
        case 61:
        case 70:
        case 80:
        case 90:
        case 100:
            showPage(id);
            break;
        default:
            // A drive from the shared menu. Its caption is the root path and goes into the box
            // whose menu was opened last.
            if (id > 500)
                if (CommandBarControl* c = cbrMain->FindControl(id))
                    cboOrdner[m_FolderMenuIndex == 1 ? 1 : 0]->setEditText(c->Caption());
            break;
        }
    }, {m_FolderMenuIndex});
}

void frmBechnmark::setRunning(bool running)
{
    // The log file (31) and help (50) buttons are not in the list and keep their state during a
    // series.
    for (int id : {10, 30, 40, 60, 61, 70, 80, 90, 100})
        if (CommandBarControl* c = cbrMain->FindControl(id))
            c->SetEnabled(!running);
    if (CommandBarControl* c = cbrMain->FindControl(20))
        c->SetEnabled(running);
}

// Undoes what cmdTest_Click set up, whether the series finished, was stopped or ended in an error.
void frmBechnmark::backToIdle()
{
    // Qt ignores this when no override cursor is set, so an error before the wait cursor appeared
    // is covered too.
    QApplication::restoreOverrideCursor();
    setRunning(false);
    // The progress panel was shown without touching the page buttons, so the checked one still
    // names the page the user came from.
    m_pages->setCurrentWidget(Page(CheckedPage()));
    m_bTestRunning = false;
    m_run->Log.Close();
    m_run->Info.LogFileOpen = false;
}

// Runs in stages: check the inputs, open the log, switch the window to running, run the series,
// return to idle. The first two can end the command before anything in the window needs undoing.
void frmBechnmark::cmdTest_Click()
{
    // Events are handled during a series, so a further start can arrive while this method is still
    // active.
    if (m_bTestRunning)
        return;
    // Set once the log is open. An error from then on still leads to backToIdle, even if
    // m_bTestRunning was not yet set, while a failed check or log opening skips it.
    bool started = false;
    TrapErrors(QStringLiteral("cmdTest_Click"), kForm, [&] {
        m_run->Info = TestRunInfo{};
        const BenchmarkInputs in = ReadInputs();
        if (const std::optional<BenchmarkInputFault> fault = CheckBenchmarkInputs(in)) {
            // The page is changed before the message appears, so the user sees the input it speaks
            // of. Page 0 keeps the current one.
            if (fault->Page)
                cbrMain_Execute(fault->Page);
            MsgBoxW(fault->Message, MsgBoxStyle::Exclamation | MsgBoxStyle::TopMost,
                    {.Title = windowTitle(), .Topmost = true, .Owner = this});
            return;
        }
        m_run->Inputs = in;
        m_run->LogPath = Paths().BenchmarkLogFile;
        m_run->CsvPath = Paths().LogFolder + u'/' + m_sCSVFile;
        QString openError;
        if (!m_run->OpenRunLog(openError)) {
            MsgBoxW(openError, MsgBoxStyle::Exclamation | MsgBoxStyle::TopMost,
                    {.Title = windowTitle(), .Topmost = true, .Owner = this});
            return;
        }
        started = true;
        AddNewFolderTemplate(cboOrdner[0]->currentText(), cboOrdner[0], true);
        AddNewFolderTemplate(cboOrdner[1]->currentText(), cboOrdner[1], true);
        setRunning(true);
        pbrFile->SetValue(0);
        pbrAll->SetValue(0);
        lblProgress->setText(TL(6534, QStringLiteral("Testfortschritt")));
        m_pages->setCurrentWidget(picProgress);
        // An earlier stop leaves RunState at 1, so it is reset before events are handled again; a
        // stop click from here on counts for this series.
        m_run->RunState = 0;
        m_bTestRunning = true;
        m_LogMaxLines = in.LogMaxRows;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lets the progress panel and the changed buttons appear before the series takes over the
        // thread.
        QCoreApplication::processEvents();
        m_run->RunOpenedSeries();
    }, {m_run->RunState});
    if (started)
        backToIdle();
}

// Appends a line and, once the limit is passed, cuts the oldest lines in one go. Painting is off
// meanwhile so the steps in between do not show.
void frmBechnmark::ShowMessageAtLogWindow(const QString& time, const QString& text)
{
    txtLOG->setUpdatesEnabled(false);
    ++m_LogLineCount;
    txtLOG->appendPlainText(time + QStringLiteral(" - ") + text);
    if (m_LogLineCount > m_LogMaxLines) {
        // Cuts to 100 lines below the limit so that trimming does not recur with every message. At
        // a limit of 500, the 501st one-line message gives 501 - 400 = 101 lines to remove and
        // leaves 400.
        const int remove = txtLOG->document()->blockCount() - std::max(m_LogMaxLines - 100, 0);
        if (remove > 0) {
            QTextCursor cursor(txtLOG->document());
            cursor.movePosition(QTextCursor::Start);
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, remove);
            cursor.removeSelectedText();
            // The counter adds one per message, but a message with line breaks takes several
            // blocks, so it is set to the real number here.
            m_LogLineCount = txtLOG->document()->blockCount();
        }
    }
    txtLOG->moveCursor(QTextCursor::End);
    txtLOG->ensureCursorVisible();
    txtLOG->setUpdatesEnabled(true);
}

// Returns whether the window may close. During a series it only asks for a stop and refuses, so
// the user has to close again once the window is idle.
bool frmBechnmark::Form_QueryUnload()
{
    if (m_bTestRunning) {
        m_run->RunState = 1;
        return false;
    }
    TrapErrors(QStringLiteral("Form_QueryUnload"), kForm, [&] {
        SettingsDictionary dic;
        // The file is read afresh and only the inputs and the window position are changed in it,
        // so settings written by others while the window was open are kept.
        ProfileLoadDIC(Paths().SettingsFile, dic);
        SaveSpeedTestSettings(ReadInputs(), dic);
        Save_Form_Position(this, QStringLiteral("WindowPos"), QString(), &dic);
        QString error;
        ProfileSaveDIC(dic, Paths().SettingsFile, error);
    });
    return true;
}

// QDialog sends Escape and the closing of a visible window through reject, so the toolbar's
// close() ends up here too and the inputs are saved on each of these ways.
void frmBechnmark::reject()
{
    if (m_closing)
        return;
    if (!Form_QueryUnload())
        return;
    // Set only after the query agreed, so a close refused during a series can be repeated, while a
    // second call after a granted one does not save again.
    m_closing = true;
    QDialog::reject();
}

// The constructor has already loaded the stored folders, so the given ones replace them
// afterwards. They are then saved like typed ones when the window closes.
void ShowBenchmark(QWidget* owner, const BenchmarkFolders& folders)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmBechnmark w(owner);
    if (!folders.Source.isEmpty())
        w.cboOrdner[0]->setEditText(folders.Source);
    if (!folders.Target.isEmpty())
        w.cboOrdner[1]->setEditText(folders.Target);
    // Must come before exec, which returns only when the dialog closes; the wait cursor would
    // otherwise stay over it the whole time.
    QApplication::restoreOverrideCursor();
    w.exec();
}

// Only registers the function; a new window is built on each call of ShowBenchmark.
void InstallBenchmarkWindow() { SetBenchmarkWindowOpener(&ShowBenchmark); }
