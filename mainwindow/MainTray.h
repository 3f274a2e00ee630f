#pragma once
// The main window in the notification area. With [Options] "ShowAtSystray"
// 1, minimising hides the window behind the program's tray icon (the record
// of ui/Systray.h); its tooltip names the running profile or the
// program, and while a run holds the window and [Options]
// "AnimateSystrayIcon" is 1 the icon alternates between two pictures every
// 250 ms. A double click (515) brings the window back, a right click (517)
// opens context menu 1000 of cbrMain at the pointer. On a desktop without a
// notification area, or when the icon cannot be added, minimising leaves the
// window on the taskbar as with "ShowAtSystray" 0, so the window never
// disappears with no way back; the host's minimised flag
// (core/HostWindowState.h) then tells the run code to write its progress into
// the caption.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class CommandBars;
class QWidget;

// What the tray needs of the window.
class MainTrayHost {
public:
    virtual ~MainTrayHost() = default;
    // The busy flag (RunActive).
    virtual bool RunActive() const = 0;
    // The progress panel's "Profil :" label, a blank and the current
    // profile: the tooltip while a run is active.
    virtual QString RunningProfileText() const = 0;
    // The window's own caption (m_sCaption).
    virtual QString OwnCaption() const = 0;
};

class MainTray : public QObject {
    Q_OBJECT
public:
    MainTray(QWidget* window, MainTrayHost* host, CommandBars* cbrMain, QObject* parent = nullptr);
    ~MainTray() override;

    // The window's resize and state changes arrive here.
    void Form_Resize();
    // Back to the state kept for restoring, shown.
    void Taskbar_Restore();
    // Stores the notice option ([Options] "TrayInfoToolTipText").
    static void Taskbar_ToolTipText(bool on);
    // The mouse message of the icon (515 double click, 517 right button up).
    void picTaskbar_MouseMove(int message);

    // The window's part of the run host's tray members.
    void Systray_Start_Icon_Animation();
    void Systray_Change_ToolTipText(const QString& text);
    void Systray_Stop_Icon_Animation();
    // Shows animation picture 0 or 1.
    void ShowTaskbarPicture(int index);

    bool InTray() const;
    Qt::WindowStates RestoreWindowState() const { return m_restoreState; }
    QTimer& TimerVorgang() { return m_timer; }
    QIcon picTaskbar[2];

private:
    bool minimizedToTray() const;
    QPointer<QWidget> m_window;
    MainTrayHost* m_host;
    QPointer<CommandBars> m_cbrMain;
    QTimer m_timer;
    Qt::WindowStates m_restoreState = Qt::WindowNoState;
    bool m_inResize = false;
};
