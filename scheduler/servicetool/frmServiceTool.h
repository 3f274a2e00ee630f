#pragma once
// The service tool's window ("-ST"): three pages (Setup, Status, Optionen)
// over two log lists (the tool's own log with Setup; the service's live log
// and the tool's own lines with Status), a toolbar, the notification-area
// icon with its menu, and a one-second timer that refreshes the state of the
// scheduler's user unit and keeps the link to the running service. It is its
// process's run host, so the program's logs reach the tool's log through
// LogServiceTool. A silent installation ("-InstallService") loads it without
// showing it and installs at once.
#include "scheduler/servicetool/ServiceToolLink.h"
#include "scheduler/servicetool/ServiceToolPages.h"
#include "system/Services.h"

#include <QIcon>
#include <QMainWindow>
#include <functional>
#include <memory>

class CommandBars;
class QSplitter;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class QTreeWidget;

// The pages' controls are the window's members (the handlers read them and
// the tests drive them).
class frmServiceTool : public QMainWindow,
                       public ServiceToolSetupControls,
                       public ServiceToolStatusControls,
                       public ServiceToolOptionsControls {
    Q_OBJECT
public:
    // silentInstall: the window is never shown; Form_Load installs with the
    // command line's values.
    explicit frmServiceTool(bool silentInstall = false, QWidget* parent = nullptr);
    ~frmServiceTool() override;

    // False when the window ends during its load (a refused program
    // password, or after a silent installation).
    bool Form_Load();
    // After a silent installation: true when it failed.
    bool InstallFailed() const { return m_installFailed; }
    // The program password of protected area 6; unset: access granted.
    std::function<bool(int area)> PasswordCheck;
    void Show_Window(int page);
    int CurrentPage() const;

    // A line of the tool's own log: its file and both lists. A line of the
    // service's log, from the link: the Status page's list only.
    void LogServiceTool(const QString& message);
    void LogServiceMessage(const QString& line);
    void LogCopyToClipboard(int list);

    void Show_Service_State();
    void Timer1_Timer();
    // True when the service was installed.
    bool InstallSchedulerService(int accountType, int startTypeIndex, const QString& userName);
    void cmdInstall_Click();
    void cmdUninstall_Click();
    void cmdStart_Click();
    void cmdBeenden_Click();
    void cboStarttyp_Click();
    void OptAccount_Click(int index);
    void cmdPortSaveAndTest_Click();
    void Options_Save();
    void ServiceToolOptions_Load();
    void cbrMain_Execute(int id);

    // The first activation: a start at logon ("-ws") minimises the window,
    // any other start restores the saved maximised state.
    void Form_Activate();
    // The notification-area pictures: 0 not installed (and states without a
    // picture of their own), 1 running, 2 paused, 3 stopped, 4 start
    // pending, 5 a task is running; and the one the icon shows.
    QIcon picTaskbar[6];
    int TrayPicture() const { return m_trayPicture; }
    // The smallest height of the window (10,485 twips).
    static constexpr int kMinimumHeight = 699;

    ServiceToolLink& Link() { return *m_link; }
    const CServices* ServiceRecord() const { return m_service.get(); }
    int StartTypeIndex = 0;
    // 6: the service manager cannot be reached.
    QString ServiceStateTexts[7];

    // Controls the handlers read and the tests drive, besides the pages'.
    CommandBars* cbrMain = nullptr;
    QStackedWidget* pages = nullptr;
    QTreeWidget* lvwLog[2] = {nullptr, nullptr};
    QTimer* Timer1 = nullptr;
    bool ShowNotifications = true;

Q_SIGNALS:
    // The window has closed: its process ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The toolbar, the three pages over the two log lists, and the wiring.
    void buildPages();
    void buildLogLists();
    void connectControls();
    void connectLink();
    void Init_ToolbarMain();
    void Init_LogWindows();
    void ShowMessageAtLogWindow(const QString& time, const QString& message, bool own);
    void applyLinkDisplay();
    void setStateLabel(int text, long color);
    void trayPicture(int picture);
    int showBox(const QString& text, int style);
    // The selected rows of a list, time and text joined by the separator,
    // one line each, onto the clipboard.
    void copyRows(int list, const QString& separator);
    // Start or stop: the hourglass, the call, and its log line or message.
    void controlService(QString (*operation)(), const QString& failedText, const QString& doneText);
    void Form_QueryUnload();

    std::unique_ptr<CServices> m_service;
    ServiceToolLink* m_link = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QSplitter* splMain = nullptr;
    bool m_silentInstall = false;
    bool m_installFailed = false;
    bool m_loaded = false;
    bool m_closed = false;
    QString m_stateTag;
    // The last error of the state query, logged once until it changes.
    QString m_stateError;
    int m_trayPicture = 0;
    bool m_bActivated = false;
    bool m_resizing = false;
};
