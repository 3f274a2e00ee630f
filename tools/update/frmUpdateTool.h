#pragma once
// The update tool's window: the toolbar (10 Prüfen, 20 Download, 25 Stop, 30
// Protokoll, 40 Hilfe, 50 Beenden), the page bar (100 Version, 110 Optionen,
// 120 Proxy) over the three pages, and the log box whose lines also go to
// the update log "update.txt". The check and the download are
// UpdateSession's; the window shows them, keeps the toolbar's busy and idle
// states (also after an unexpected error), refuses to close while busy, and
// on the user's Yes hands the checked installer to the main window
// (PendingUpdateInstall). [Update] of the main settings file holds its
// options, "WindowPos" its placement.
#include "tools/update/UpdateSession.h"

#include <QDialog>
#include <functional>

class CommandBars;
class CommandBarsImageManager;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextEdit;

class frmUpdateTool : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdateTool(QWidget* owner = nullptr);
    ~frmUpdateTool() override;

    // Set by the opener after loading, before showing or checking.
    QString m_URL_Version;
    QString m_URL_History;
    QString m_URL_Download;
    QString m_ProgName = QStringLiteral("Dorader");
    bool m_UpdateDirektStarten = false;
    QString TrustedCertificatesFile; // PEM; empty: the system's certificates

    // The install question; default: the message box (text 1151). Tests
    // answer it themselves.
    std::function<bool()> AskInstall;

    CommandBars* cbrMain = nullptr;
    QStackedWidget* pages = nullptr;
    QFrame* nvFrame[3] = {nullptr, nullptr, nullptr};
    QLabel* lblVersionInstall = nullptr;
    QLabel* lblVersionInternet = nullptr;
    QLabel* lblFortschritt = nullptr;
    QLabel* lblFortschrittWert = nullptr;
    QComboBox* cboDownloadPath = nullptr;
    QPushButton* cmdOrdnerNeu = nullptr;
    QPushButton* cmdOrdnerOffnen = nullptr;
    QCheckBox* chkUpdateOberflaeche = nullptr;
    QCheckBox* chkPrgStartVersionPruefen = nullptr;
    QCheckBox* chkUseProxy = nullptr;
    QLineEdit* txtProxyName = nullptr;
    QLineEdit* txtProxyPort = nullptr;
    QLineEdit* txtProxyUser = nullptr;
    QLineEdit* txtProxyPW = nullptr;
    QPushButton* cmdPasswordHide = nullptr;
    QTextEdit* txtInfo = nullptr;

    void Log_Text(const QString& text);
    // True when a newer version is offered.
    bool CheckForUpdate();
    void cmdDownload_Click();
    void cbrMain_Execute(int id);
    void ShowInfoFrame() { cbrMain_Execute(100); }
    void txtProxyPort_Validate();
    void cmdPasswordHide_Click();
    void cmdOrdnerNeu_Click();
    void cmdOrdnerOffnen_Click();
    bool Busy() const { return m_bBusy; }
    bool DownloadEnabled() const;
    UpdateSession& Session() { return m_session; }
    // The first activation (also run from the first show).
    void Form_Activate();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void Init_Toolbar();
    void Init_Protokolldatei();
    void SetCommands(std::initializer_list<int> ids, bool enabled);
    void SetIdle(bool downloadEnabled);
    void SaveSettings();
    void prepareSession();

    UpdateSession m_session;
    CommandBarsImageManager* m_images = nullptr;
    bool m_bBusy = false;
    bool m_bActivated = false;
    bool m_saved = false;
};
