#include "editor/frmPE_Program.h"

#include "core/ErrorHandler.h"
#include "editor/ActionDialogParts.h"
#include "core/ProgramPaths.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "platform/CommandRunner.h"
#include "profiles/Placeholders.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/WindowTranslate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kForm = QStringLiteral("frmPE_Program");
const QString kHelpTopic = QStringLiteral("profil-eigenschaften_programme-starten.htm");

QPushButton* smallButton(QWidget* parent, const QString& text, const QString& tip)
{
    return SmallDialogButton(parent, QString(), text, tip);
}
} // namespace

bool StartProgramOrDocument(const QString& path, const QString& parameters)
{
    const QString file = ReplaceSystemvariablen(path, true);
    const QFileInfo info(file);
    if (!info.isFile())
        return false;
    if (info.isExecutable())
        return SystemCommandRunner().StartDetached(info.absoluteFilePath(), SplitWindowsCommandLine(parameters));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

frmPE_Program::frmPE_Program(QWidget* owner) : QDialog(owner)
{
    setObjectName(kForm);
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(TL(5796, QStringLiteral("Programm")), this));
    auto* pathRow = new QHBoxLayout;
    txtPrg = new QLineEdit(this);
    txtPrg->setObjectName(QStringLiteral("txtPrg"));
    txtPrg->setMinimumWidth(360);
    cmdSelectFile = smallButton(this, QStringLiteral("..."), TL(5954, QStringLiteral("Programm auswählen")));
    cmdStartFile[0] = smallButton(this, QStringLiteral("▶"), TL(6003, QStringLiteral("Programm starten")));
    cmdOpenFolder = smallButton(this, QString(), TL(5957, QStringLiteral("Programmordner öffnen")));
    cmdOpenFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    pathRow->addWidget(txtPrg, 1);
    pathRow->addWidget(cmdSelectFile);
    pathRow->addWidget(cmdStartFile[0]);
    pathRow->addWidget(cmdOpenFolder);
    layout->addLayout(pathRow);

    layout->addWidget(new QLabel(TL(5961, QStringLiteral("Kommandozeilenparameter")), this));
    auto* paramRow = new QHBoxLayout;
    txtParameter = new QLineEdit(this);
    txtParameter->setObjectName(QStringLiteral("txtParameter"));
    cmdStartFile[1] = smallButton(this, QStringLiteral("▶"),
                                  TL(5956, QStringLiteral("Programm mit Kommandozeilenparametern starten")));
    paramRow->addWidget(txtParameter, 1);
    paramRow->addWidget(cmdStartFile[1]);
    layout->addLayout(paramRow);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(TL(5794, QStringLiteral("Ausführungszeitpunkt")), this), 0, 0);
    cboStartType = new QComboBox(this);
    grid->addWidget(cboStartType, 1, 0);
    grid->addWidget(new QLabel(TL(5800, QStringLiteral("Fensterstatus")), this), 0, 1);
    cboFocus = new QComboBox(this);
    grid->addWidget(cboFocus, 1, 1);
    layout->addLayout(grid);

    AddStartConditionBoxes(this, layout, TL(6508, QStringLiteral("Startbedingungen für das Programm")), chkVorgang);

    layout->addWidget(new QLabel(TL(5791, QStringLiteral("Wartezeit")), this));
    auto* waitRow = new QHBoxLayout;
    stbSeconds = new QSpinBox(this);
    stbSeconds->setRange(0, 9999);
    stbSeconds->setToolTip(TL(5953, QStringLiteral("0 = Warten, bis das Programm beendet wurde")));
    waitRow->addWidget(stbSeconds);
    waitRow->addWidget(new QLabel(TL(1583, QStringLiteral("Sekunde(n)")), this));
    waitRow->addStretch();
    layout->addLayout(waitRow);
    chkQuitPrg = new QCheckBox(TL(2612, QStringLiteral("Programm nach Ablauf der Wartezeit beenden")), this);
    layout->addWidget(chkQuitPrg);

    AddOkCancelHelp(this, layout, cmdOK, cmdCancel, cmdHelp, [this] { cmdOK_Click(); },
                    [this] { cmdCancel_Click(); }, [this] { cmdHelp_Click(); });
    connect(cmdSelectFile, &QPushButton::clicked, this, [this] { cmdSelectFile_Click(); });
    connect(cmdOpenFolder, &QPushButton::clicked, this, [this] { cmdOpenFolder_Click(); });
    connect(cmdStartFile[0], &QPushButton::clicked, this, [this] { cmdStartFile_Click(0); });
    connect(cmdStartFile[1], &QPushButton::clicked, this, [this] { cmdStartFile_Click(1); });
    connect(txtPrg, &QLineEdit::textChanged, this, [this] { enableOK(); });
    // Long paths and parameter lines can be read in full.
    connect(txtPrg, &QLineEdit::textChanged, txtPrg, &QWidget::setToolTip);
    connect(txtParameter, &QLineEdit::textChanged, txtParameter, &QWidget::setToolTip);

    // Form_Load.
    try {
        // The editor's own switch, so the dialog looks as its owner does.
        const bool dark = Options().ThemeDarkMode;
        TranslateAllObjects(this, dark);
        if (dark)
            SetWindowThemeDarkTheme(this);
        SPEICHERN = false;
        cboFocus->addItems(WindowStateNames());
        cboFocus->setCurrentIndex(1);
        cboStartType->addItem(StartTypeText(0));
        cboStartType->addItem(StartTypeText(1));
        cboStartType->setCurrentIndex(0);
        SetValues(ProgramDialogValues{});
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 520, 480, false, true, Paths().SettingsFile);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_Load"), kForm, 0, AppErrorFromException(e, kForm));
    }
    enableOK();
}

frmPE_Program::~frmPE_Program()
{
    if (!m_unloaded) {
        m_unloaded = true;
        Save_Form_Position(this, QStringLiteral("WindowPos"), Paths().SettingsFile);
    }
}

void frmPE_Program::SetValues(const ProgramDialogValues& v)
{
    txtPrg->setText(v.File);
    txtParameter->setText(v.Parameters);
    cboStartType->setCurrentIndex(v.StartType == 0 ? 0 : 1);
    cboFocus->setCurrentIndex(v.Focus >= 0 && v.Focus < cboFocus->count() ? v.Focus : -1);
    for (int i = 0; i < 5; ++i)
        chkVorgang[i]->setChecked(v.Operation.mid(i, 1) == u"1");
    stbSeconds->setValue(v.Seconds.trimmed().toInt());
    chkQuitPrg->setChecked(v.Quit);
}

ProgramDialogValues frmPE_Program::Values() const
{
    ProgramDialogValues v;
    v.File = txtPrg->text();
    v.Parameters = txtParameter->text();
    v.StartType = cboStartType->currentIndex();
    v.Focus = cboFocus->currentIndex();
    v.Operation.clear();
    for (const QCheckBox* c : chkVorgang)
        v.Operation += c->isChecked() ? u'1' : u'0';
    v.Seconds = QString::number(stbSeconds->value());
    v.Quit = chkQuitPrg->isChecked();
    return v;
}

void frmPE_Program::enableOK() { cmdOK->setEnabled(!txtPrg->text().isEmpty()); }

// The path is tested as the run will start it: its placeholders expanded.
void frmPE_Program::cmdOK_Click()
{
    if (txtPrg->text().isEmpty())
        return;
    const QString expanded = ReplaceSystemvariablen(txtPrg->text(), true);
    if (!QFileInfo(expanded).isFile()) {
        const int answer =
            MsgBoxW(TL(300, QStringLiteral("Das Programm '%1' konnte nicht gefunden werden!"), txtPrg->text()),
                    MsgBoxStyle::OkCancel | MsgBoxStyle::Question, {.Title = windowTitle(), .Owner = this});
        if (answer != MsgBoxResult::Ok)
            return;
    }
    SPEICHERN = true;
    hide();
    QDialog::done(QDialog::Accepted);
}

void frmPE_Program::cmdCancel_Click()
{
    SPEICHERN = false;
    hide();
    QDialog::done(QDialog::Rejected);
}

void frmPE_Program::reject() { cmdCancel_Click(); }

void frmPE_Program::cmdHelp_Click() { ShowHelpTopic(kHelpTopic); }

void frmPE_Program::cmdSelectFile_Click()
{
    FolderPickerRequest r;
    r.m_ShowFiles = true;
    r.m_TextBox = true;
    r.m_Ordnervorgabe = txtPrg->text().isEmpty() ? QString() : QFileInfo(txtPrg->text()).path();
    const QString chosen = FileFolderDialog(r);
    if (!chosen.isEmpty())
        txtPrg->setText(chosen);
}

void frmPE_Program::cmdOpenFolder_Click()
{
    const QString path = txtPrg->text();
    if (!path.contains(u'/'))
        return;
    xOpenFolderInExplorer(QFileInfo(path).path(), true);
}

void frmPE_Program::cmdStartFile_Click(int index)
{
    try {
        if (index == 1 && txtParameter->text().trimmed().isEmpty())
            return;
        StartProgramOrDocument(txtPrg->text(), index == 1 ? txtParameter->text() : QString());
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("cmdStartFile_Click"), kForm, 0, AppErrorFromException(e, kForm), {index});
    }
}

void frmPE_Program::keyPressEvent(QKeyEvent* event)
{
    if (!DialogKey(event, [this] { cmdCancel_Click(); }, [this] { cmdHelp_Click(); }))
        QDialog::keyPressEvent(event);
}
