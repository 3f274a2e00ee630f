#pragma once
// The window of the profile import of program versions 2 and 3: the old
// profile folder (its last use, or the first candidate found), the tree of
// the old profiles with tick boxes, the two options and the log of the runs.
// The work is tools/importexport/ProfileImport.h's; ProfilesImported() tells
// the main window to reload its profile list after the window has closed.
#include "tools/importexport/ProfileImport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class frmProfilImport : public QDialog {
    Q_OBJECT
public:
    explicit frmProfilImport(QWidget* owner = nullptr);
    ~frmProfilImport() override;

    bool ProfilesImported() const { return m_imported; }

    void Init_Profil_List();
    void ImportProfiles();
    void LogText(const QString& text);
    void Options_Save();

    QComboBox* txtProfilFolder = nullptr;
    QPushButton* cmdOrdnerNeu = nullptr;
    QPushButton* cmdOrdnerÖffnen = nullptr;
    QPushButton* cmdReloadProfiles = nullptr;
    QTreeWidget* tvwProfil = nullptr;
    QGroupBox* fraOptions = nullptr;
    QCheckBox* chkImportNewFolder = nullptr;
    QComboBox* cboRuleOverwrite = nullptr;
    QTextEdit* rtfLog = nullptr;
    QProgressBar* pbInfo = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ProfilImportOptions_Load();
    void fillTree(const OldProfileNode& node, QTreeWidgetItem* item);
    void readTicks(OldProfileNode& node, QTreeWidgetItem* item) const;

    OldProfileNode m_root;
    bool m_imported = false;
    bool m_activated = false;
    bool m_saved = false;
};
