#pragma once
// The data export window: the user ticks the groups, names the backup
// folder and the archive's name template, and starts the export from the
// toolbar (10 Exportieren, 30 Hilfe, 40 Beenden). The work is DataExport's;
// the window checks the input, logs and shows the progress in its caption,
// and keeps its choices in [AppBackup] of the main settings file.
#include "tools/importexport/DataToolWindow.h"

class QComboBox;
class QLabel;
class QPushButton;

class frmExport : public DataToolWindow {
    Q_OBJECT
public:
    explicit frmExport(QWidget* owner = nullptr);

    QComboBox* cboSicherungsordner = nullptr;
    QPushButton* cmdOrdnerNeu = nullptr;
    QPushButton* cmdOrdnerOeffnen = nullptr;
    QComboBox* cboDateiname = nullptr;
    QLabel* lblDateiname = nullptr;

    void StartExport();
    void cboDateiname_Change();
    void cmdOrdnerNeu_Click();
    // The archive the last export wrote (empty before one).
    QString LastArchive() const { return m_lastArchive; }

protected:
    void cbrMain_Execute(int id) override;
    void ShowHelpFile() override;
    void SaveSettings() override;

private:
    QString m_lastArchive;
};
