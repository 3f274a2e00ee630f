#include "tools/ziptool/frmZipTool.h"
#include "ui/ToolLogBox.h"

#include "core/ProgramPaths.h"
#include "filesystem/PathParts.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "tools/ziptool/ZipEntryModel.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/ControlUtilities.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/Themes.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QMainWindow>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kForm = QStringLiteral("frmZipTool");
const QString kSection = QStringLiteral("ZipTool");
const QString kMissing = QStringLiteral("!(nix].-.");

constexpr ThemedIconRow kIcons[] = {
    {110, "archive-extract", QStyle::SP_ArrowDown},
    {231, "dialog-ok-apply", QStyle::SP_DialogApplyButton},
    {232, "view-list-details", QStyle::SP_FileDialogDetailedView},
    {233, "dialog-information", QStyle::SP_MessageBoxInformation},
    {58, "help-contents", QStyle::SP_DialogHelpButton},
    {77, "application-exit", QStyle::SP_DialogCloseButton},
    {29, "process-stop", QStyle::SP_BrowserStop},
};

QToolButton* iconButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QApplication::style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

QPushButton* dotsButton(QWidget* parent, const char* name, const QString& tip)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setFixedWidth(32);
    return b;
}

QComboBox* historyBox(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return c;
}

// A sorted history list: entries added keep the list in order.
void addSorted(QComboBox* box, const QString& text)
{
    const QString current = box->currentText();
    int at = 0;
    while (at < box->count() && QString::compare(box->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    box->insertItem(at, text);
    box->setEditText(current);
}

int exactIndex(const QComboBox* box, const QString& text)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == text)
            return i;
    return -1;
}

void loadHistory(QComboBox* box, const QString& prefix, const SettingsDictionary& dic)
{
    for (int n = 0;; ++n) {
        const QString value = ProfileGetItemDIC(kSection, prefix + QString::number(n), kMissing, dic);
        if (value == kMissing)
            break;
        addSorted(box, value);
    }
    box->setEditText(ProfileGetItemDIC(kSection, prefix + prefix, QString(), dic));
}

void saveHistory(QComboBox* box, const QString& prefix, SettingsDictionary& dic)
{
    const QString text = box->currentText();
    if (exactIndex(box, text) < 0)
        addSorted(box, text);
    for (int i = 0; i < box->count(); ++i)
        ProfileSaveItemDIC(kSection, prefix + QString::number(i), box->itemText(i), dic);
    ProfileSaveItemDIC(kSection, prefix + prefix, text, dic);
}

void removeFromHistory(QComboBox* box)
{
    const QString text = box->currentText().trimmed();
    if (text.isEmpty())
        return;
    const QString shown = box->currentText();
    const int i = exactIndex(box, text);
    if (i >= 0)
        box->removeItem(i);
    box->setEditText(shown);
}

} // namespace

frmZipTool::frmZipTool(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                         | Qt::WindowMaximizeButtonHint)
{
    InstallHelpKey(this, QStringLiteral("tools_zip-dateimanager.htm"));
    setObjectName(kForm);
    setModal(true);
    m_model = new ZipEntryModel(this);
    m_ops = new ZipToolOperations(m_model);
    m_images = new CommandBarsImageManager(this);
    SetThemedIcons(m_images, kIcons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cbrMain = AddMainCommandBars(this, layout, m_images, [this](int id) { cbrMain_Execute(id); });

    picMain = new QFrame(this);
    picMain->setObjectName(QStringLiteral("picMain"));
    auto* row = new QGridLayout(picMain);
    row->setContentsMargins(8, 6, 8, 6);
    row->addWidget(new QLabel(TL(6235, QStringLiteral("ZIP-Datei")), picMain), 0, 0);
    cboZipFile = historyBox(picMain, "cboZipFile");
    row->addWidget(cboZipFile, 0, 1);
    cmdSelectZipFile = dotsButton(picMain, "cmdSelectZipFile", TL(6231, QStringLiteral("ZIP-Datei auswählen")));
    cmdOpenZipFile = iconButton(picMain, "cmdOpenZipFile", QStyle::SP_DialogOpenButton, TL(6233, QStringLiteral("ZIP-Datei öffnen")));
    cmdOpenFolder = iconButton(picMain, "cmdOpenFolder", QStyle::SP_DirOpenIcon, TL(6230, QStringLiteral("Ordner der ZIP-Datei öffnen")));
    cmdRemoveZipFile = iconButton(picMain, "cmdRemoveZipFile", QStyle::SP_DialogDiscardButton,
                                  TL(6232, QStringLiteral("ZIP-Datei aus der Liste entfernen")));
    auto* zipButtons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSelectZipFile, cmdOpenZipFile, cmdOpenFolder, cmdRemoveZipFile})
        zipButtons->addWidget(w);
    row->addLayout(zipButtons, 0, 2);
    row->addWidget(new QLabel(TL(1003, QStringLiteral("Passwort")), picMain), 1, 0);
    auto* pwRow = new QHBoxLayout;
    txtZipPW = new QLineEdit(picMain);
    txtZipPW->setObjectName(QStringLiteral("txtZipPW"));
    txtZipPW->setEchoMode(QLineEdit::Password);
    txtZipPW->setMaxLength(79);
    pwRow->addWidget(txtZipPW, 1);
    cmdShowPassword = iconButton(picMain, "cmdShowPassword", QStyle::SP_FileDialogContentsView,
                                 TL(5912, QStringLiteral("Passwort im Klartext anzeigen")));
    pwRow->addWidget(cmdShowPassword);
    pwRow->addSpacing(16);
    pwRow->addWidget(new QLabel(TL(6234, QStringLiteral("Größenformat")), picMain));
    cboSizeFormat = new QComboBox(picMain);
    cboSizeFormat->setObjectName(QStringLiteral("cboSizeFormat"));
    pwRow->addWidget(cboSizeFormat);
    row->addLayout(pwRow, 1, 1);
    layout->addWidget(picMain);

    splMain = new QSplitter(Qt::Vertical, this);
    splMain->setObjectName(QStringLiteral("splMain"));
    splMain->setChildrenCollapsible(false);
    upperPane = new QStackedWidget(splMain);
    lvwFiles = new QTreeView(upperPane);
    lvwFiles->setObjectName(QStringLiteral("lvwFiles"));
    lvwFiles->setModel(m_model);
    lvwFiles->setRootIsDecorated(false);
    lvwFiles->setUniformRowHeights(true);
    lvwFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwFiles->setAllColumnsShowFocus(true);
    lvwFiles->header()->setSectionsClickable(true);
    lvwFiles->header()->setSortIndicatorShown(true);
    connect(lvwFiles->header(), &QHeaderView::sectionClicked, this, [this](int c) { lvwFiles_ColumnClick(c); });
    upperPane->addWidget(lvwFiles);

    picUnzip = new QFrame(upperPane);
    picUnzip->setObjectName(QStringLiteral("picUnzip"));
    auto* unzip = new QGridLayout(picUnzip);
    unzip->addWidget(new QLabel(TL(3064, QStringLiteral("Zielordner")), picUnzip), 0, 0);
    cboDestFolder = historyBox(picUnzip, "cboDestFolder");
    unzip->addWidget(cboDestFolder, 0, 1);
    cmdSelectDestFolder = dotsButton(picUnzip, "cmdSelectDestFolder", TL(5211, QStringLiteral("Ordner auswählen")));
    cmdOpenDestFolder = iconButton(picUnzip, "cmdOpenDestFolder", QStyle::SP_DirOpenIcon, TL(1602, QStringLiteral("Ordner öffnen")));
    cmdRemoveDestFolder = iconButton(picUnzip, "cmdRemoveDestFolder", QStyle::SP_DialogDiscardButton,
                                     TL(3382, QStringLiteral("Ordner aus der Liste entfernen")));
    auto* destButtons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSelectDestFolder, cmdOpenDestFolder, cmdRemoveDestFolder})
        destButtons->addWidget(w);
    unzip->addLayout(destButtons, 0, 2);
    chkUsePaths = new QCheckBox(TL(6227, QStringLiteral("Dateipfade erstellen")), picUnzip);
    chkUsePaths->setObjectName(QStringLiteral("chkUsePaths"));
    chkSkipExistingFiles = new QCheckBox(TL(6228, QStringLiteral("Vorhandene Dateien überspringen")), picUnzip);
    chkSkipExistingFiles->setObjectName(QStringLiteral("chkSkipExistingFiles"));
    unzip->addWidget(chkUsePaths, 1, 1);
    unzip->addWidget(chkSkipExistingFiles, 2, 1);
    cmdUnzip = new QPushButton(TL(6225, QStringLiteral("Entpacken")), picUnzip);
    cmdUnzip->setObjectName(QStringLiteral("cmdUnzip"));
    cmdUnzip->setToolTip(TL(6226, QStringLiteral("ZIP-Datei entpacken")));
    unzip->addWidget(cmdUnzip, 3, 1, Qt::AlignLeft);
    unzip->setRowStretch(4, 1);
    upperPane->addWidget(picUnzip);

    txtLOG = new QTextEdit(splMain);
    txtLOG->setObjectName(QStringLiteral("txtLOG"));
    txtLOG->setReadOnly(true);
    txtLOG->setUndoRedoEnabled(false);
    txtLOG->setAcceptRichText(false);
    txtLOG->installEventFilter(this);
    splMain->addWidget(upperPane);
    splMain->addWidget(txtLOG);
    layout->addWidget(splMain, 1);

    pbrMain = new QProgressBar(this);
    pbrMain->setObjectName(QStringLiteral("pbrMain"));
    pbrMain->setRange(0, 100);
    pbrMain->setTextVisible(true);
    pbrMain->setFixedWidth(160);

    connect(cmdSelectZipFile, &QPushButton::clicked, this, [this] { cmdSelectZipFile_Click(); });
    connect(cmdOpenZipFile, &QToolButton::clicked, this, [this] { cmdOpenZipFile_Click(); });
    connect(cmdOpenFolder, &QToolButton::clicked, this, [this] { cmdOpenFolder_Click(); });
    connect(cmdRemoveZipFile, &QToolButton::clicked, this, [this] { cmdRemoveZipFile_Click(); });
    connect(cmdSelectDestFolder, &QPushButton::clicked, this, [this] { cmdSelectDestFolder_Click(); });
    connect(cmdOpenDestFolder, &QToolButton::clicked, this, [this] { cmdOpenDestFolder_Click(); });
    connect(cmdRemoveDestFolder, &QToolButton::clicked, this, [this] { cmdRemoveDestFolder_Click(); });
    connect(cmdShowPassword, &QToolButton::clicked, this, [this] { cmdShowPassword_Click(); });
    connect(cmdUnzip, &QPushButton::clicked, this, [this] {
        takeInputs();
        m_ops->ZIP_Unzip();
    });

    ZipToolOperations& ops = *m_ops;
    ops.Log = [this](const QString& t) { Log_Text(t); };
    ops.LogHasText = [this] { return !txtLOG->document()->isEmpty(); };
    ops.Message = [this](const QString& t) {
        MsgBoxW(t, MsgBoxStyle::Exclamation, {.Title = windowTitle(), .Owner = this});
    };
    ops.Busy = [this](bool busy, bool withUnzip) { setBusy(busy, withUnzip); };
    ops.Progress = [this](int p) { pbrMain->setValue(p); };
    ops.StatusPane = [this](int pane, const QString& t) {
        if (pane == 1)
            StatusbarSetPane1Text(t);
        else if (pane == 2)
            StatusbarSetPane2Text(t);
        else if (pane == 3)
            StatusbarSetPane3Text(t);
        else
            StatusbarSetPane4Text(t);
    };
    ops.ShowTable = [this] { upperPane->setCurrentWidget(lvwFiles); };
    ops.ProcessEvents = [] { QCoreApplication::processEvents(); };
    ops.ErrorHandler = [](const QString& procedure, const QString& error) {
        TrapErrors(procedure, kForm, [&] { throw std::runtime_error(error.toStdString()); });
    };
    Form_Load();
}

frmZipTool::~frmZipTool() { delete m_ops; }

void frmZipTool::Form_Load()
{
    TrapErrors(QStringLiteral("Form_Load"), kForm, [&] {
        FirstActivationDone = false;
        setWindowTitle(TL(6606, QStringLiteral("Dorader ZIP-Dateimanager")));
        const bool dark = DarkModeOn();
        TranslateAllObjects(this, dark);
        picMain->setFrameShape(QFrame::NoFrame);
        picUnzip->setFrameShape(QFrame::NoFrame);
        ChangeThemeCommandbars(ThemeColors().CommandBarsTheme, cbrMain);
        SetControlBackColor(this, dark ? DarkModeColors().DarkBackColor : 0xFFFFFF);
        if (dark)
            lvwFiles->setFrameShape(QFrame::NoFrame);
        Init_Toolbar();
        Init_StatusBar();
        Init_Listview();
        upperPane->setCurrentWidget(lvwFiles);
        m_ops->LastSortColumn = -1;
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        for (const auto& [id, word] : {std::pair{3887, "Bytes"}, {3888, "KB"}, {3889, "MB"}, {3890, "GB"}, {1198, "Automatisch"}})
            cboSizeFormat->addItem(TL(id, QString::fromUtf8(word)));
        const int format = ProfileGetItemDIC(kSection, QStringLiteral("SizeFormat"), QStringLiteral("0"), dic).toInt();
        cboSizeFormat->setCurrentIndex(format >= 0 && format <= 4 ? format : 0);
        loadHistory(cboZipFile, QStringLiteral("Z"), dic);
        loadHistory(cboDestFolder, QStringLiteral("F"), dic);
        chkUsePaths->setChecked(ProfileGetItemDIC(kSection, QStringLiteral("UsePaths"), QStringLiteral("1"), dic) == u'1');
        chkSkipExistingFiles->setChecked(
            ProfileGetItemDIC(kSection, QStringLiteral("SkipExistingFiles"), QStringLiteral("1"), dic) == u'1');
        resize(640, 480);
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 480);
    });
}

void frmZipTool::Init_Toolbar()
{
    CommandBar* bar = cbrMain->Add(TL(2474, QStringLiteral("Symbolleiste")), 0);
    bar->SetIconSize(32, 32);
    bar->SetShowTextBelowIcons(true);
    if (QToolBar* tb = bar->ToolBar())
        tb->setMovable(false);
    struct Button {
        int Id;
        QString Caption, Tooltip;
        int Icon;
        bool Group;
    };
    const QVector<Button> buttons{
        {10, TL(6225, QStringLiteral("Entpacken")), TL(6226, QStringLiteral("ZIP-Datei entpacken")), 110, false},
        {20, TL(6249, QStringLiteral("Überprüfen")), TL(6250, QStringLiteral("ZIP-Datei auf Integrität überprüfen")), 231, false},
        {30, TL(6251, QStringLiteral("Inhalt")), TL(6252, QStringLiteral("Inhalt der ZIP-Datei in der Tabelle anzeigen")), 232, false},
        {40, TL(109, QStringLiteral("Info")), TL(6254, QStringLiteral("Informationen über die ZIP-Datei anzeigen")), 233, false},
        {50, TL(98, QStringLiteral("Hilfe")), QString(), 58, true},
        {60, TL(71, QStringLiteral("Beenden")), QString(), 77, true},
        {100, TL(6255, QStringLiteral("STOP")), QString(), 29, true},
    };
    for (const Button& b : buttons)
        AddControl(bar, xtpControlButton, b.Id, b.Caption, b.Icon, b.Group, b.Tooltip, 0, QStringLiteral("Controls"),
                   b.Id != 100, 0, QString(), b.Id != 100, true, false, false, QString(), false, false);
    if (CommandBarControl* stop = cbrMain->FindControl(100, true)) {
        stop->SetVisible(false);
        stop->SetEnabled(false);
    }
    if (QToolBar* tb = bar->ToolBar()) {
        m_progressHost = tb->addWidget(pbrMain);
        m_progressHost->setVisible(false);
    }
}

void frmZipTool::Init_StatusBar()
{
    // The window's own status bar below the log (the command bars' host
    // sits above the client area).
    StatusBarObject = new QStatusBar(this);
    StatusBarObject->setObjectName(QStringLiteral("StatusBarObject"));
    StatusBarObject->setSizeGripEnabled(false);
    layout()->addWidget(StatusBarObject);
    StatusBarObject->setVisible(true);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(StatusBarObject);
        label->setObjectName(QStringLiteral("pane%1").arg(i + 1));
        m_panes[i] = label;
        // Pane 1 takes the width the others leave; they keep their texts whole.
        if (i == 0)
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        StatusBarObject->addWidget(label, i == 0 ? 1 : 0);
    }
    StatusbarSetPane1Text(TL(1489, QStringLiteral("OK")));
}

void frmZipTool::Init_Listview()
{
    m_model->Clear();
    QHeaderView* h = lvwFiles->header();
    for (int c : {int(ZipEntryModel::colSize1), int(ZipEntryModel::colSize2)}) {
        lvwFiles->setColumnHidden(c, true);
        h->setSectionResizeMode(c, QHeaderView::Fixed);
    }
    if (DarkModeOn())
        SetListItemsDarkForeColor(lvwFiles);
}

void frmZipTool::fitColumns()
{
    for (int c = 0; c < ZipEntryModel::colSize1; ++c)
        lvwFiles->resizeColumnToContents(c);
}

void frmZipTool::takeInputs()
{
    m_ops->ZipFile = cboZipFile->currentText();
    m_ops->Password = txtZipPW->text();
    m_ops->DestFolder = cboDestFolder->currentText();
    m_ops->UsePaths = chkUsePaths->isChecked();
    m_ops->SkipExisting = chkSkipExistingFiles->isChecked();
    m_ops->SizeFormat = cboSizeFormat->currentIndex();
}

void frmZipTool::setBusy(bool busy, bool withUnzipPanel)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    for (int id : {10, 20, 30, 40, 60})
        if (CommandBarControl* c = cbrMain->FindControl(id, true))
            c->SetEnabled(!busy);
    if (CommandBarControl* stop = cbrMain->FindControl(100, true)) {
        stop->SetVisible(busy);
        stop->SetEnabled(busy);
    }
    if (m_progressHost)
        m_progressHost->setVisible(busy);
    picMain->setEnabled(!busy);
    if (withUnzipPanel || !busy)
        picUnzip->setEnabled(!busy);
    if (!busy) {
        lvwFiles->setEnabled(true);
        fitColumns();
    }
}

void frmZipTool::cbrMain_Execute(int id)
{
    TrapErrors(QStringLiteral("cbrMain_Execute"), kForm, [&] {
        switch (id) {
        case 10: upperPane->setCurrentWidget(picUnzip); break;
        case 20: takeInputs(); m_ops->ZIP_Check_File(); break;
        case 30:
            takeInputs();
            m_ops->ZIP_Show_Content();
            fitColumns();
            break;
        case 40: takeInputs(); m_ops->ZIP_Show_Info(); break;
        case 50: ShowHelpTopic(QStringLiteral("tools_zip-dateimanager.htm")); break;
        case 60: close(); break;
        case 100: m_ops->StopRequested = true; break;
        default: break;
        }
    });
}

bool frmZipTool::UnzipPanelShown() const { return upperPane->currentWidget() == picUnzip; }

void frmZipTool::Log_Text(const QString& text) { AppendToolLogLine(txtLOG, text); }

void frmZipTool::StatusbarSetPane1Text(const QString& text) { static_cast<QLabel*>(m_panes[0])->setText(u' ' + text); }
namespace {
void setPaneText(QWidget* pane, const QString& text)
{
    auto* label = static_cast<QLabel*>(pane);
    label->setText(text);
    label->setMinimumWidth(label->sizeHint().width());
}
} // namespace

void frmZipTool::StatusbarSetPane2Text(const QString& text) { setPaneText(m_panes[1], text); }
void frmZipTool::StatusbarSetPane3Text(const QString& text) { setPaneText(m_panes[2], text); }
void frmZipTool::StatusbarSetPane4Text(const QString& text) { setPaneText(m_panes[3], text); }

QString frmZipTool::StatusPaneText(int pane) const
{
    return pane >= 1 && pane <= 4 ? static_cast<QLabel*>(m_panes[pane - 1])->text() : QString();
}

void frmZipTool::cmdSelectZipFile_Click()
{
    TrapErrors(QStringLiteral("cmdSelectZipFile_Click"), kForm, [&] {
        FolderPickerRequest r;
        r.m_ShowFiles = true;
        r.m_DateifilterText = QStringLiteral("zip");
        r.m_TextBox = true;
        if (!cboZipFile->currentText().isEmpty())
            r.m_Ordnervorgabe = xGetPath(cboZipFile->currentText());
        const QString chosen = FileFolderDialog(r);
        if (!chosen.isEmpty())
            cboZipFile->setEditText(chosen);
    });
}

void frmZipTool::cmdOpenZipFile_Click()
{
    if (!cboZipFile->currentText().trimmed().isEmpty())
        xShellOpen(cboZipFile->currentText(), QString(), false);
}

void frmZipTool::cmdOpenFolder_Click()
{
    if (!cboZipFile->currentText().trimmed().isEmpty())
        xOpenFolderInExplorer(xGetPath(cboZipFile->currentText()), true);
}

void frmZipTool::cmdRemoveZipFile_Click() { removeFromHistory(cboZipFile); }

void frmZipTool::cmdSelectDestFolder_Click()
{
    TrapErrors(QStringLiteral("cmdSelectDestFolder_Click"), kForm, [&] {
        const QString chosen =
            xBrowseForFolder(cboDestFolder->currentText().trimmed(), QString(), true, false, false, false, false, true);
        if (chosen.isEmpty())
            return;
        cboDestFolder->setEditText(chosen);
        if (exactIndex(cboDestFolder, chosen) < 0)
            addSorted(cboDestFolder, chosen);
    });
}

void frmZipTool::cmdOpenDestFolder_Click()
{
    if (!cboDestFolder->currentText().isEmpty())
        xOpenFolderInExplorer(cboDestFolder->currentText(), true);
}

void frmZipTool::cmdRemoveDestFolder_Click() { removeFromHistory(cboDestFolder); }

void frmZipTool::cmdShowPassword_Click()
{
    txtZipPW->setEchoMode(txtZipPW->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

void frmZipTool::lvwFiles_ColumnClick(int column)
{
    m_ops->SortByColumn(column);
    lvwFiles->header()->setSortIndicator(column, m_ops->LastSortOrder());
}

void frmZipTool::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmZipTool::Form_Activate()
{
    if (!FirstActivationDone) {
        FirstActivationDone = true;
        const int h = splMain->height();
        bool ok = false;
        int pos = int(std::lround(ProfileGetItemWide(kSection, QStringLiteral("SplitterPos"), QString::number(h / 2),
                                                     Paths().SettingsFile)
                                      .toDouble(&ok)));
        if (!ok || pos > h || pos < 0)
            pos = int(std::lround(h / 2.0));
        splMain->setSizes({pos, std::max(0, h - pos)});
    }
    QApplication::restoreOverrideCursor();
}

bool frmZipTool::Form_QueryUnload()
{
    if (m_ops->OperationRunning) {
        m_ops->StopRequested = true;
        return false;
    }
    TrapErrors(QStringLiteral("Form_QueryUnload"), kForm, [&] {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        ProfileDeleteSectionDIC(kSection, dic);
        saveHistory(cboZipFile, QStringLiteral("Z"), dic);
        saveHistory(cboDestFolder, QStringLiteral("F"), dic);
        ProfileSaveItemDIC(kSection, QStringLiteral("SplitterPos"), QString::number(splMain->sizes().value(0)), dic);
        ProfileSaveItemDIC(kSection, QStringLiteral("UsePaths"), chkUsePaths->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), dic);
        ProfileSaveItemDIC(kSection, QStringLiteral("SkipExistingFiles"),
                           chkSkipExistingFiles->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), dic);
        ProfileSaveItemDIC(kSection, QStringLiteral("SizeFormat"), QString::number(cboSizeFormat->currentIndex()), dic);
        QString error;
        Save_Form_Position(this, QStringLiteral("WindowPos"), Paths().SettingsFile, &dic);
        ProfileSaveDIC(dic, Paths().SettingsFile, error);
    });
    return true;
}

void frmZipTool::closeEvent(QCloseEvent* event)
{
    if (Form_QueryUnload())
        event->accept();
    else
        event->ignore();
}

void frmZipTool::reject()
{
    if (m_ops->OperationRunning) {
        m_ops->StopRequested = true;
        return;
    }
    close();
}

bool frmZipTool::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtLOG && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        txtLOG->clear();
    return QDialog::eventFilter(watched, event);
}
