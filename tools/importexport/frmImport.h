#pragma once
// The data import window: the user ticks the groups, picks a data backup
// archive and starts the import from the toolbar (10 Importieren,
// 20 Neustart, 30 Hilfe, 40 Beenden). The probe takes the locks of the
// scheduler, the scheduling process and (for options) the service tool and
// holds them until the restore is done; the work is DataImport's. Neustart
// sets the owner's restart request (RestartRequest) and closes. After a
// restored options group the window does not write its own keys over the
// restored settings file.
#include "tools/importexport/DataToolWindow.h"

#include <functional>

class QLineEdit;
class QPushButton;

class frmImport : public DataToolWindow {
    Q_OBJECT
public:
    explicit frmImport(QWidget* owner = nullptr);

    QLineEdit* txtSicherungsordner = nullptr;
    QPushButton* cmdOrdnerNeu = nullptr;
    QPushButton* cmdOrdnerOeffnen = nullptr;

    // The main window's restart flag, set by DoRestart.
    std::function<void(bool)> RestartRequest;

    void StartImport();
    bool SicherungStartenZIP();
    void DoRestart();
    void cmdOrdnerNeu_Click();
    bool RestartNeeded() const { return m_bNeustartErforderlich; }

protected:
    void cbrMain_Execute(int id) override;
    void ShowHelpFile() override;
    void SaveSettings() override;

private:
    bool m_bNeustartErforderlich = false;
};
