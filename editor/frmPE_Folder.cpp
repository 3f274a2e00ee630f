#include "editor/frmPE_Folder.h"

#include "copyrun/DrivesAfterRun.h"
#include "core/ErrorHandler.h"
#include "editor/FolderTemplates.h"
#include "filesystem/Folders.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "profiles/Placeholders.h"
#include "settings/ProgramOptions.h"
#include "system/NetworkDrives.h"
#include "settings/Translate.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/DarkMode.h"
#include "ui/MsgBoxW.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kWindowName = QStringLiteral("frmPE_Folder");
} // namespace

frmPE_Folder::frmPE_Folder(QWidget* owner) : QDialog(owner)
{
    setObjectName(kWindowName);
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    root->addLayout(grid);

    cboOrdner = new QComboBox(this);
    cboOrdner->setObjectName(QStringLiteral("cboOrdner"));
    cboOrdner->setEditable(true);
    cboOrdner->setInsertPolicy(QComboBox::NoInsert);
    cboOrdner->setMinimumWidth(360);
    cmdOrdner = new QPushButton(QStringLiteral("..."), this);
    cmdOrdner->setObjectName(QStringLiteral("cmdOrdner"));
    cmdOrdner->setToolTip(TL(5211, QStringLiteral("Ordner auswählen")));
    cmdOrdnerConvert = new QPushButton(QStringLiteral("⇄"), this);
    cmdOrdnerConvert->setObjectName(QStringLiteral("cmdOrdnerConvert"));
    cmdOrdnerConvert->setToolTip(TL(3332, QStringLiteral("Laufwerksbuchstabe in '%{Laufwerksbuchstabe}:{Laufwerksname}%' "
                                                         "konvertieren und umgekehrt")));
    cmdOrdnerOffnen = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString(), this);
    cmdOrdnerOffnen->setObjectName(QStringLiteral("cmdOrdnerOffnen"));
    cmdOrdnerOffnen->setToolTip(TL(1602, QStringLiteral("Ordner öffnen")));
    for (QPushButton* b : {cmdOrdner, cmdOrdnerConvert, cmdOrdnerOffnen})
        b->setAutoDefault(false);
    grid->addWidget(cboOrdner, 0, 0);
    grid->addWidget(cmdOrdner, 0, 1);
    grid->addWidget(cmdOrdnerConvert, 0, 2);
    grid->addWidget(cmdOrdnerOffnen, 0, 3);
    lblFolder = new QLabel(this);
    lblFolder->setObjectName(QStringLiteral("lblFolder"));
    grid->addWidget(lblFolder, 1, 0, 1, 4);

    chkOptKeineUVkopieren = new QCheckBox(TL(772, QStringLiteral("Alle Unterordner im Quellordner ignorieren")), this);
    chkOptKeineUVkopieren->setObjectName(QStringLiteral("chkOptKeineUVkopieren"));
    chkOptQuelleDateienFiltern =
        new QCheckBox(TL(774, QStringLiteral("Alle Dateien im Stammverzeichnis des Quellordners ausschließen")), this);
    chkOptQuelleDateienFiltern->setObjectName(QStringLiteral("chkOptQuelleDateienFiltern"));
    chkOptKeineUVkopieren->setEnabled(false);
    chkOptQuelleDateienFiltern->setEnabled(false);
    root->addWidget(chkOptKeineUVkopieren);
    root->addWidget(chkOptQuelleDateienFiltern);

    auto* heading = new QLabel(TL(1009, QStringLiteral("Anmeldeinformationen (nur für Netzwerkordner)")), this);
    heading->setObjectName(QStringLiteral("lblLabels"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    root->addWidget(heading);
    auto* login = new QGridLayout;
    root->addLayout(login);
    txtLogin = new QLineEdit(this);
    txtLogin->setObjectName(QStringLiteral("txtLogin"));
    txtPW = new QLineEdit(this);
    txtPW->setObjectName(QStringLiteral("txtPW"));
    txtPW->setEchoMode(QLineEdit::Password);
    cmdShowPassword = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), this);
    cmdShowPassword->setObjectName(QStringLiteral("cmdShowPassword"));
    cmdShowPassword->setToolTip(TL(5912, QStringLiteral("Passwort im Klartext anzeigen")));
    cmdShowPassword->setAutoDefault(false);
    login->addWidget(new QLabel(TL(1002, QStringLiteral("Benutzername")), this), 0, 0);
    login->addWidget(txtLogin, 0, 1);
    login->addWidget(new QLabel(TL(2992, QStringLiteral("Passwort")), this), 1, 0);
    login->addWidget(txtPW, 1, 1);
    login->addWidget(cmdShowPassword, 1, 2);
    root->addStretch(1);

    auto* buttons = new QHBoxLayout;
    root->addLayout(buttons);
    cmdHelp = new QPushButton(TL(98, QStringLiteral("Hilfe")), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdOK = new QPushButton(TL(1489, QStringLiteral("OK")), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(TL(400, QStringLiteral("Abbrechen")), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdHelp);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    if (Options().ThemeDarkMode)
        SetWindowThemeDarkTheme(this);
    if (Options().SPWD) {
        cmdShowPassword->setEnabled(false);
        cmdShowPassword->hide();
    }
    std::optional<SettingsDictionary> settings;
    GetAllFolderTemplates(cboOrdner, settings);
    cboOrdner->setCurrentIndex(-1);
    cboOrdner->setEditText(QString());
    cboOrdner->lineEdit()->installEventFilter(this);

    connect(cboOrdner, &QComboBox::editTextChanged, this, [this] { ShowResolvedFolder(); });
    for (QLineEdit* field : {txtLogin, txtPW})
        connect(field, &QLineEdit::textChanged, this, [this] { ShowResolvedFolder(); });
    ShowResolvedFolder();
    connect(cmdOK, &QPushButton::clicked, this, &frmPE_Folder::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPE_Folder::cmdCancel_Click);
    connect(cmdOrdner, &QPushButton::clicked, this, &frmPE_Folder::cmdOrdner_Click);
    connect(cmdOrdnerConvert, &QPushButton::clicked, this, &frmPE_Folder::cmdOrdnerConvert_Click);
    connect(cmdOrdnerOffnen, &QPushButton::clicked, this, &frmPE_Folder::cmdOrdnerOffnen_Click);
    connect(cmdShowPassword, &QPushButton::clicked, this, &frmPE_Folder::cmdShowPassword_Click);
    connect(cmdHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("profil-eigenschaften_quellordner-zielordner.htm#o3")); });
    Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 480, false, true);
}

frmPE_Folder::~frmPE_Folder() { Save_Form_Position(this, QStringLiteral("WindowPos")); }

void frmPE_Folder::ShowResolvedFolder()
{
    const QString text = cboOrdner->currentText();
    const QString resolved = ReplaceSystemvariablen(text, false);
    lblFolder->setText(resolved != text ? resolved : QString());
    cboOrdner->setToolTip(text);
    // A local folder is reached without a log-on; credentials held already
    // stay open to be changed or removed.
    const bool login = IsUNCPath(resolved) || !txtLogin->text().isEmpty() || !txtPW->text().isEmpty();
    for (QWidget* w : {static_cast<QWidget*>(txtLogin), static_cast<QWidget*>(txtPW)})
        w->setEnabled(login);
}

void frmPE_Folder::cmdOK_Click()
{
    const QString folder = cboOrdner->currentText();
    if (folder.trimmed().isEmpty()) {
        MsgBoxW(TL(3607, QStringLiteral("Es wurde kein Ordner ausgewählt!")), MsgBoxStyle::Information,
                {.Title = windowTitle(), .Owner = this});
        return;
    }
    if (txtLogin->text().isEmpty() && !txtPW->text().isEmpty()) {
        MsgBoxW(TL(3072, QStringLiteral("Es wurde kein Benutzername angegeben.")), MsgBoxStyle::Information,
                {.Title = windowTitle(), .Owner = this});
        return;
    }
    AddNewFolderTemplate(folder, nullptr, false);
    SPEICHERN = true;
    accept();
}

void frmPE_Folder::cmdCancel_Click()
{
    SPEICHERN = false;
    reject();
}

void frmPE_Folder::cmdOrdner_Click()
{
    const QString chosen = xBrowseForFolder(cboOrdner->currentText(), QString(), true, false, false, false, false, true);
    if (!chosen.isEmpty())
        cboOrdner->setEditText(chosen);
}

void frmPE_Folder::cmdOrdnerConvert_Click()
{
    QString text = cboOrdner->currentText();
    cboOrdner->setEditText(ConvertPathToLWBandBack(text));
}

void frmPE_Folder::cmdOrdnerOffnen_Click()
{
    // The folder as typed: a text with placeholders names no folder here.
    const QString folder = cboOrdner->currentText();
    if (!folder.isEmpty() && xExistFolder_W(folder))
        xOpenFolderInExplorer(folder, true);
}

void frmPE_Folder::cmdShowPassword_Click()
{
    if (Options().SPWD)
        return;
    txtPW->setEchoMode(txtPW->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

void frmPE_Folder::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("profil-eigenschaften_quellordner-zielordner.htm#o3"));
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmPE_Folder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == cboOrdner->lineEdit()) {
        // "<", ">", "|" and the double quote are refused as they are typed;
        // pasted text is not filtered.
        for (const QChar c : static_cast<QKeyEvent*>(event)->text())
            if (QStringLiteral("<>|\"").contains(c))
                return true;
    }
    return QDialog::eventFilter(watched, event);
}
