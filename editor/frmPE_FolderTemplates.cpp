#include "editor/frmPE_FolderTemplates.h"

#include "editor/FolderTemplates.h"
#include "settings/Translate.h"
#include "settings/ProgramOptions.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QVBoxLayout>

QStringList LocalVolumeMountPoints()
{
    QStringList points;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        // Local volumes: a block device behind them.
        if (!v.device().startsWith("/dev/"))
            continue;
        if (!points.contains(v.rootPath()))
            points << v.rootPath();
    }
    points.sort();
    return points;
}

frmPE_FolderTemplates::frmPE_FolderTemplates(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPE_FolderTemplates"));
    setModal(true);
    // The page on the profile's folders, which adds folders from templates.
    InstallHelpKey(this, QStringLiteral("profil-eigenschaften_quellordner-zielordner.htm"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    root->addLayout(grid);
    chkAddDrive = new QCheckBox(TL(982, QStringLiteral("Laufwerk hinzufügen")), this);
    chkAddDrive->setObjectName(QStringLiteral("chkAddDrive"));
    cboDrive = new QComboBox(this);
    cboDrive->setObjectName(QStringLiteral("cboDrive"));
    chkAddSysFolder = new QCheckBox(TL(1600, QStringLiteral("Systemordnervorlage hinzufügen")), this);
    chkAddSysFolder->setObjectName(QStringLiteral("chkAddSysFolder"));
    cboSysFolder = new QComboBox(this);
    cboSysFolder->setObjectName(QStringLiteral("cboSysFolder"));
    lblSysPath = new QLabel(TL(8115, QStringLiteral("Pfad:")), this);
    lblSysPath->setObjectName(QStringLiteral("lblSysPath"));
    chkFolderTemplate = new QCheckBox(TL(1605, QStringLiteral("Benutzerdefinierte Ordnervorlage hinzufügen")), this);
    chkFolderTemplate->setObjectName(QStringLiteral("chkFolderTemplate"));
    cboFolderTemplates = new QComboBox(this);
    cboFolderTemplates->setObjectName(QStringLiteral("cboFolderTemplates"));
    for (QComboBox* c : {cboDrive, cboSysFolder, cboFolderTemplates})
        c->setMinimumWidth(320);
    grid->addWidget(chkAddDrive, 0, 0);
    grid->addWidget(cboDrive, 1, 0);
    grid->addWidget(chkAddSysFolder, 2, 0);
    grid->addWidget(cboSysFolder, 3, 0);
    grid->addWidget(lblSysPath, 4, 0);
    grid->addWidget(chkFolderTemplate, 5, 0);
    grid->addWidget(cboFolderTemplates, 6, 0);
    root->addStretch(1);
    auto* buttons = new QHBoxLayout;
    root->addLayout(buttons);
    cmdOK = new QPushButton(TL(1489, QStringLiteral("OK")), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(TL(400, QStringLiteral("Abbrechen")), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        SPEICHERN = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        SPEICHERN = false;
        reject();
    });
    connect(cboSysFolder, &QComboBox::currentIndexChanged, this, [this] { cboSysFolder_Click(); });
    if (Options().ThemeDarkMode)
        SetWindowThemeDarkTheme(this);
    Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 480, false, true);
    Init_Controls();
}

frmPE_FolderTemplates::~frmPE_FolderTemplates() { Save_Form_Position(this, QStringLiteral("WindowPos")); }

void frmPE_FolderTemplates::Init_Controls()
{
    cboDrive->addItems(LocalVolumeMountPoints());
    if (cboDrive->count() > 0)
        cboDrive->setCurrentIndex(0);

    SpecialFolderTable table;
    qint32 count = 0;
    GetAllSpecialFolders(table, count);
    xSysFolders.Clear();
    // Paths are compared exactly here: two folders that differ in case are two.
    xSysFolders.SetCompareMode(0);
    for (int i = 0; i < count && i < table.size(); ++i) {
        const QStringList& row = table.at(i);
        const QString name = row.value(2), path = row.value(3);
        if (path.isEmpty() || xSysFolders.ExistKey(path))
            continue;
        xSysFolders.Add(name, path, 0, std::nullopt, std::nullopt, false, true, 1);
    }
    {
        const QSignalBlocker quiet(cboSysFolder);
        for (int i = 1; i <= xSysFolders.Count(); ++i)
            cboSysFolder->addItem(xSysFolders.Item(i));
    }
    if (cboSysFolder->count() > 0) {
        cboSysFolder->setCurrentIndex(-1);
        cboSysFolder->setCurrentIndex(0);
    }

    std::optional<SettingsDictionary> settings;
    GetAllFolderTemplates(cboFolderTemplates, settings);
    if (cboFolderTemplates->count() > 0)
        cboFolderTemplates->setCurrentIndex(0);
}

void frmPE_FolderTemplates::cboSysFolder_Click()
{
    const int i = cboSysFolder->currentIndex();
    if (i < 0 || i >= xSysFolders.Count())
        return;
    lblSysPath->setText(TL(5870, QStringLiteral("Ordnerpfad:")) + u' ' + xSysFolders.Key(i + 1));
}

QStringList frmPE_FolderTemplates::ChosenFolders() const
{
    QStringList folders;
    if (chkAddDrive->isChecked() && !cboDrive->currentText().isEmpty())
        folders << cboDrive->currentText();
    if (chkAddSysFolder->isChecked()) {
        const int i = cboSysFolder->currentIndex();
        if (i >= 0 && i < xSysFolders.Count() && !xSysFolders.Key(i + 1).isEmpty())
            folders << xSysFolders.Key(i + 1);
    }
    if (chkFolderTemplate->isChecked() && !cboFolderTemplates->currentText().isEmpty())
        folders << cboFolderTemplates->currentText();
    return folders;
}
