#pragma once
// The dialog that adds up to three folders at once to a folder list: a
// drive (here the mount points of the mounted local volumes), a special
// folder and a folder template, each added when its box is ticked. The
// dialog changes nothing itself; the opener reads the ticked choices after
// OK (SPEICHERN).
#include "settings/StringCollection.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class frmPE_FolderTemplates : public QDialog {
    Q_OBJECT
public:
    explicit frmPE_FolderTemplates(QWidget* owner = nullptr);
    ~frmPE_FolderTemplates() override;

    bool SPEICHERN = false;
    // The special folders offered: key the path, item text the name; in the
    // order of the names (ignoring case), each path once.
    CStringCollection xSysFolders;

    QCheckBox* chkAddDrive = nullptr;
    QComboBox* cboDrive = nullptr;
    QCheckBox* chkAddSysFolder = nullptr;
    QComboBox* cboSysFolder = nullptr;
    QLabel* lblSysPath = nullptr;
    QCheckBox* chkFolderTemplate = nullptr;
    QComboBox* cboFolderTemplates = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Init_Controls();
    void cboSysFolder_Click();
    // The folders to add, in the order drive, special folder, template.
    QStringList ChosenFolders() const;
};

// The mount points of the mounted local volumes, sorted.
QStringList LocalVolumeMountPoints();
