#include "editor/frmPE_Drive.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "editor/EditorRows.h"
#include "editor/FolderTemplates.h"
#include "filesystem/DriveInfo.h"
#include "filesystem/Folders.h"
#include "filesystem/KnownFolders.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace {

const QString kForm = QStringLiteral("frmPE_Drive");
const QString kHelpTopic = QStringLiteral("profil-eigenschaften_laufwerke-verbinden.htm");

bool isMountPointText(const QString& text) { return QDir::isAbsolutePath(text) && text.startsWith(u'/'); }

// The folder part of a container path: the text before its last separator,
// unless that separator is its first character.
QString containerFolder(const QString& path)
{
    const qsizetype at = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return at > 0 ? path.left(at) : QString();
}

QPushButton* smallButton(const QString& text, const QString& tip, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFixedWidth(36);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmPE_Drive::frmPE_Drive(QWidget* owner) : QDialog(owner)
{
    setObjectName(kForm);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    OpenFolderHook = [](const QString& folder) { xOpenFolderInExplorer(folder, true); };

    auto* grid = new QGridLayout(this);
    const auto label = [this, grid](int i, int row, int id, const QString& text) {
        lblLabels[i] = new QLabel(TL(id, text), this);
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels"));
        lblLabels[i]->setProperty("Index", i);
        grid->addWidget(lblLabels[i], row, 0, Qt::AlignTop);
    };
    const QString open = TL(1602, QStringLiteral("Ordner öffnen"));
    const auto openButton = [this, &open](int i, const QString& tip) {
        cmdOpenFolder[i] = smallButton(QStringLiteral("↗"), tip, this);
        cmdOpenFolder[i]->setObjectName(QStringLiteral("cmdOpenFolder"));
        cmdOpenFolder[i]->setProperty("Index", i);
        connect(cmdOpenFolder[i], &QPushButton::clicked, this, [this, i] { cmdOpenFolder_Click(i); });
    };

    label(4, 0, 1006, QStringLiteral("Verbindungstyp"));
    cboType = new QComboBox(this);
    cboType->setObjectName(QStringLiteral("cboType"));
    grid->addWidget(cboType, 0, 1, 1, 3);

    label(0, 1, 1005, QStringLiteral("Laufwerksbuchstabe"));
    cboLW = new QComboBox(this);
    cboLW->setObjectName(QStringLiteral("cboLW"));
    cboLW->setEditable(true);
    cboLW->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(cboLW, 1, 1, 1, 3);

    label(1, 2, 1001, QStringLiteral("Ordner"));
    cboOrdner = new QComboBox(this);
    cboOrdner->setObjectName(QStringLiteral("cboOrdner"));
    cboOrdner->setEditable(true);
    cboOrdner->setInsertPolicy(QComboBox::InsertAlphabetically);
    cboOrdner->setMinimumWidth(320);
    cboOrdner->installEventFilter(this);
    cboOrdner->setMouseTracking(true);
    cmdOrdner = smallButton(QStringLiteral("..."), TL(5211, QStringLiteral("Ordner auswählen")), this);
    cmdOrdner->setObjectName(QStringLiteral("cmdOrdner"));
    openButton(0, open);
    grid->addWidget(cboOrdner, 2, 1);
    grid->addWidget(cmdOrdner, 2, 2);
    grid->addWidget(cmdOpenFolder[0], 2, 3);

    label(6, 3, 3077, QStringLiteral("Laufwerke"));
    txtVolumeID = new QPlainTextEdit(this);
    txtVolumeID->setObjectName(QStringLiteral("txtVolumeID"));
    txtVolumeID->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtVolumeID->setFixedHeight(txtVolumeID->fontMetrics().lineSpacing() * 4 + 12);
    cmdSelectVolume = smallButton(QStringLiteral("..."), TL(982, QStringLiteral("Laufwerk hinzufügen")), this);
    cmdSelectVolume->setObjectName(QStringLiteral("cmdSelectVolume"));
    openButton(2, TL(6019, QStringLiteral("Markiertes Laufwerk öffnen")));
    grid->addWidget(txtVolumeID, 3, 1);
    grid->addWidget(cmdSelectVolume, 3, 2, Qt::AlignTop);
    grid->addWidget(cmdOpenFolder[2], 3, 3, Qt::AlignTop);

    label(7, 4, 6368, QStringLiteral("Containerdatei"));
    txtContainer = new QLineEdit(this);
    txtContainer->setObjectName(QStringLiteral("txtContainer"));
    cmdSelectContainer = smallButton(QStringLiteral("..."), TL(5911, QStringLiteral("Datei auswählen")), this);
    cmdSelectContainer->setObjectName(QStringLiteral("cmdSelectContainer"));
    openButton(1, open);
    grid->addWidget(txtContainer, 4, 1);
    grid->addWidget(cmdSelectContainer, 4, 2);
    grid->addWidget(cmdOpenFolder[1], 4, 3);

    label(5, 5, 1007, QStringLiteral("Laufwerksname"));
    cboDriveName = new QComboBox(this);
    cboDriveName->setObjectName(QStringLiteral("cboDriveName"));
    cboDriveName->setEditable(true);
    cboDriveName->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(cboDriveName, 5, 1, 1, 3);

    label(2, 6, 1002, QStringLiteral("Benutzername"));
    txtLogin = new QLineEdit(this);
    txtLogin->setObjectName(QStringLiteral("txtLogin"));
    grid->addWidget(txtLogin, 6, 1, 1, 3);

    label(3, 7, 1003, QStringLiteral("Passwort"));
    txtPW = new QLineEdit(this);
    txtPW->setObjectName(QStringLiteral("txtPW"));
    txtPW->setEchoMode(QLineEdit::Password);
    cmdShowPassword = smallButton(QStringLiteral("◉"), TL(5912, QStringLiteral("Passwort im Klartext anzeigen")), this);
    cmdShowPassword->setObjectName(QStringLiteral("cmdShowPassword"));
    grid->addWidget(txtPW, 7, 1, 1, 2);
    grid->addWidget(cmdShowPassword, 7, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(TL(1489, QStringLiteral("OK")), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(TL(400, QStringLiteral("Abbrechen")), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdHelp = new QPushButton(TL(98, QStringLiteral("Hilfe")), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    grid->addLayout(buttons, 8, 0, 1, 4);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(cboType, &QComboBox::currentIndexChanged, this, [this] { cboType_Click(); });
    connect(cmdOrdner, &QPushButton::clicked, this, [this] { cmdOrdner_Click(); });
    connect(cmdSelectVolume, &QPushButton::clicked, this, [this] { cmdSelectVolume_Click(); });
    connect(cmdSelectContainer, &QPushButton::clicked, this, [this] { cmdSelectContainer_Click(); });
    connect(cmdShowPassword, &QPushButton::clicked, this, [this] { cmdShowPassword_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        SPEICHERN = false;
        reject();
    });
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });

    // Form_Load.
    try {
        SPEICHERN = false;
        m_activated = false;
        const bool dark = Options().ThemeDarkMode;
        TranslateAllObjects(this, dark);
        if (dark) {
            SetWindowThemeDarkTheme(this);
            SetControlBackColor(this, DarkModeColors().DarkBackColor);
        }
        for (int kind = 0; kind <= 5; ++kind)
            cboType->addItem(DriveKindName(kind));
        cboType->setCurrentIndex(0);
        cboType_Click();
        if (Options().SPWD) {
            cmdShowPassword->setEnabled(false);
            cmdShowPassword->setVisible(false);
        }
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 600, 420, false, true, Paths().SettingsFile);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_Load"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

frmPE_Drive::~frmPE_Drive() { queryUnload(); }

void frmPE_Drive::queryUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        Save_Form_Position(this, QStringLiteral("WindowPos"), Paths().SettingsFile);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_QueryUnload"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

QString frmPE_Drive::ChosenDrive() const
{
    if (cboLW->currentIndex() == 0 && cboLW->currentText() == cboLW->itemText(0))
        return cboLW->itemText(0);
    return cboLW->currentText().trimmed();
}

QString frmPE_Drive::VolumeText() const
{
    QString text = txtVolumeID->toPlainText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

void frmPE_Drive::SetVolumeText(const QString& text)
{
    QString plain = text;
    txtVolumeID->setPlainText(plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void frmPE_Drive::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmPE_Drive::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    setEnabled(false);
    try {
        Init_Driveletters();
        // The templates are offered in the list; the folder typed or set
        // stays the box's text.
        const QString folder = cboOrdner->currentText();
        std::optional<SettingsDictionary> settings;
        GetAllFolderTemplates(cboOrdner, settings);
        cboOrdner->setEditText(folder);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_Activate"), kForm, 0, AppErrorFromException(e, kForm));
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
}

// The automatic entry and the drive names "A:" to "Z:"; a folder the entry
// holds (a mount point) stands in the box's text. The drive-name list offers
// the labels of the mounted volumes.
void frmPE_Drive::Init_Driveletters()
{
    try {
        cboLW->clear();
        cboLW->addItem(AutomaticDriveLetterText());
        int selected = 0;
        for (char c = 'A'; c <= 'Z'; ++c) {
            const QString name = QString(QChar::fromLatin1(c)) + u':';
            cboLW->addItem(name);
            if (m_LW == name)
                selected = cboLW->count() - 1;
        }
        cboLW->setCurrentIndex(selected);
        if (selected == 0 && isMountPointText(m_LW))
            cboLW->setEditText(m_LW);
        const QString name = cboDriveName->currentText();
        for (const MountEntry& m : ReadMounts()) {
            QApplication::processEvents();
            if (!m.Source.startsWith(QLatin1String("/dev/")))
                continue;
            QString error;
            quint32 flags = 0;
            const QString label = xGetDriveLabelW(m.MountPoint, error, flags).trimmed();
            if (!label.isEmpty())
                cboDriveName->addItem(label);
        }
        cboDriveName->setEditText(name);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Init_Driveletters"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

void frmPE_Drive::cboType_Click()
{
    const int kind = cboType->currentIndex();
    const bool share = kind == 0;
    // A BitLocker entry names its device in the volume list.
    const bool volume = kind >= 1 && kind <= 3;
    const bool container = kind == 4 || kind == 5;
    if (!share)
        cboOrdner->setEditText(QString());
    if (!volume)
        txtVolumeID->clear();
    for (QWidget* w : {static_cast<QWidget*>(lblLabels[7]), static_cast<QWidget*>(txtContainer),
                       static_cast<QWidget*>(cmdSelectContainer), static_cast<QWidget*>(cmdOpenFolder[1])})
        w->setEnabled(container);
    for (QWidget* w : {static_cast<QWidget*>(lblLabels[1]), static_cast<QWidget*>(cboOrdner),
                       static_cast<QWidget*>(cmdOrdner), static_cast<QWidget*>(cmdOpenFolder[0]),
                       static_cast<QWidget*>(lblLabels[2]), static_cast<QWidget*>(txtLogin)})
        w->setEnabled(share);
    for (QWidget* w : {static_cast<QWidget*>(lblLabels[6]), static_cast<QWidget*>(txtVolumeID),
                       static_cast<QWidget*>(cmdSelectVolume), static_cast<QWidget*>(cmdOpenFolder[2]),
                       static_cast<QWidget*>(lblLabels[5]), static_cast<QWidget*>(cboDriveName)})
        w->setEnabled(volume);
}

void frmPE_Drive::cmdOrdner_Click()
{
    const QString chosen = xBrowseForFolder(cboOrdner->currentText(), QString(), true, false, false, false, false, false);
    if (!chosen.isEmpty())
        cboOrdner->setEditText(chosen);
}

// A mounted volume's root adds that volume's name; a folder below a root
// adds nothing.
void frmPE_Drive::cmdSelectVolume_Click()
{
    const QString chosen = xBrowseForFolder(QStringLiteral("-"), QString(), true, false, false, true, true, false);
    if (chosen.isEmpty() || !xIsDriveOrUncPath(chosen, true, false))
        return;
    const std::optional<MountEntry> mount = MountOfPath(chosen);
    if (!mount || mount->MountPoint != QDir::cleanPath(chosen))
        return;
    const QString volume = Get_VolumeID_From_DriveLetter(chosen);
    if (volume.isEmpty())
        return;
    const QString text = VolumeText();
    SetVolumeText(text.isEmpty() ? volume : text + QStringLiteral("\r\n") + volume);
}

void frmPE_Drive::cmdSelectContainer_Click()
{
    FolderPickerRequest request;
    request.m_ShowFiles = true;
    request.m_TextBox = true;
    if (!txtContainer->text().trimmed().isEmpty())
        request.m_Ordnervorgabe = containerFolder(txtContainer->text());
    const QString chosen = FileFolderDialog(request);
    if (!chosen.isEmpty())
        txtContainer->setText(chosen);
}

void frmPE_Drive::cmdOpenFolder_Click(int index)
{
    QString folder;
    if (index == 0) {
        folder = cboOrdner->currentText();
    } else if (index == 1) {
        const QString path = txtContainer->text();
        if (!path.isEmpty())
            folder = containerFolder(path).isEmpty() ? path : containerFolder(path);
    } else if (index == 2) {
        const QString marked = txtVolumeID->textCursor().selectedText().trimmed();
        if (!marked.isEmpty())
            folder = xGetVolumePathNames(marked);
    }
    if (!folder.isEmpty() && xExistFolder_W(folder) && OpenFolderHook)
        OpenFolderHook(folder);
}

void frmPE_Drive::cmdShowPassword_Click()
{
    if (Options().SPWD)
        return;
    txtPW->setEchoMode(txtPW->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

void frmPE_Drive::message(const QString& text)
{
    MsgBoxW(text, MsgBoxStyle::Information, {.Title = windowTitle(), .Owner = this});
}

void frmPE_Drive::cmdOK_Click()
{
    try {
        const int kind = cboType->currentIndex();
        const bool automatic = cboLW->currentIndex() == 0 && cboLW->currentText() == cboLW->itemText(0);
        // An encrypted volume is mounted on a folder; kinds 2 to 5 may leave
        // it to the run.
        const bool mountPointOk = isMountPointText(ChosenDrive()) || (automatic && kind >= 2);
        const QString noMountPoint = TL(5607, QStringLiteral("Wählen Sie bitte einen Laufwerksbuchstaben aus."));
        const QString noVolume = TL(5608, QStringLiteral("Es wurde kein Laufwerk ausgewählt!"));
        if (kind == 0) {
            if (cboOrdner->currentText().isEmpty())
                return message(TL(631, QStringLiteral("Es wurde kein Ordner angegeben!")));
            if (txtLogin->text().isEmpty() && !txtPW->text().isEmpty())
                return message(TL(632, QStringLiteral("Es wurde kein Benutzername angegeben!")));
        } else if (kind == 1) {
            if (txtPW->text().isEmpty())
                return message(TL(5606, QStringLiteral("Es wurde kein Passwort angegeben!")));
            if (!mountPointOk)
                return message(noMountPoint);
            if (VolumeText().isEmpty())
                return message(noVolume);
        } else if (kind == 2 || kind == 3) {
            if (VolumeText().isEmpty())
                return message(noVolume);
            if (!mountPointOk)
                return message(noMountPoint);
        } else if (kind == 4 || kind == 5) {
            if (txtContainer->text().isEmpty())
                return message(TL(6366, QStringLiteral("Es wurde keine Containerdatei festgelegt!")));
            if (!mountPointOk)
                return message(noMountPoint);
        }
        if (kind == 0)
            AddNewFolderTemplate(cboOrdner->currentText(), nullptr, false);
        SPEICHERN = true;
        accept();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("cmdOK_Click"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

void frmPE_Drive::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(kHelpTopic);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        SPEICHERN = false;
    QDialog::keyPressEvent(event);
}

bool frmPE_Drive::eventFilter(QObject* watched, QEvent* event)
{
    // A long share path can be read in full in the folder box's tip.
    if (watched == cboOrdner && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
        && cboOrdner->toolTip() != cboOrdner->currentText())
        cboOrdner->setToolTip(cboOrdner->currentText());
    return QDialog::eventFilter(watched, event);
}
