#include "mainwindow/MainTray.h"
#include "copyrun/RunProgress.h"
#include "core/HostWindowState.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/Systray.h"
#include "system/AppTitle.h"
#include "ui/CommandBars.h"
#include "ui/ErrorTrap.h"
#include "ui/TrayNotice.h"

#include <QCursor>
#include <QWidget>

namespace {

const QString kModule = QStringLiteral("frmMain");
constexpr int kTrayMenu = 1000;
constexpr int kDoubleClick = 515;
constexpr int kRightButtonUp = 517;

} // namespace

MainTray::MainTray(QWidget* window, MainTrayHost* host, CommandBars* cbrMain, QObject* parent)
    : QObject(parent ? parent : window)
    , m_window(window)
    , m_host(host)
    , m_cbrMain(cbrMain)
{
    picTaskbar[0] = TrayAnimationPicture(0);
    picTaskbar[1] = TrayAnimationPicture(1);
    m_timer.setInterval(Constants().AnimationIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [] { Vorgang_AnimateTaskbarIcon(); });
    connect(TrayIconEvents::instance(), &TrayIconEvents::mouseMessage, this, [this](QWidget* owner, int message) {
        if (owner && owner == m_window)
            picTaskbar_MouseMove(message);
    });
}

MainTray::~MainTray()
{
    m_timer.stop();
    if (TaskbarIcon().Window && TaskbarIcon().Window == m_window)
        DeleteTaskbarIconWide();
}

bool MainTray::InTray() const { return m_window && TaskbarIcon().Window == m_window; }

bool MainTray::minimizedToTray() const
{
    return m_window && m_window->isMinimized() && Options().ShowAtSystray && InTray();
}

void MainTray::Form_Resize()
{
    if (!m_window || m_inResize)
        return;
    m_inResize = true;
    // Every step on its own: a failing tray call never keeps the window from
    // being minimised, hidden or restored.
    auto step = [](auto&& body) { TrapErrors(QStringLiteral("Form_Resize"), kModule, body); };
    HostWindowMinimized() = 0;
    if (m_window->isMinimized()) {
        bool inTray = false;
        if (Options().ShowAtSystray) {
            step([&] {
                const QString tip = m_host && m_host->RunActive() ? m_host->RunningProfileText() : GetAppTitle();
                inTray = InTray() || AddTaskbarIconWide(m_window, picTaskbar[0], tip);
            });
        }
        if (inTray) {
            // A window shown minimised changes its state before it becomes
            // visible; hiding waits until that is done.
            QTimer::singleShot(0, this, [this] {
                if (m_window && m_window->isMinimized() && InTray())
                    m_window->hide();
            });
            step([&] { Systray_Start_Icon_Animation(); });
            step([&] {
                const QString notice = ProfileGetItemWide(QStringLiteral("Options"),
                                                          QStringLiteral("TrayInfoToolTipText"), QStringLiteral("1"),
                                                          Paths().SettingsFile);
                if (notice.trimmed().toInt() == 1)
                    ShowTrayNotice();
            });
        } else {
            // No notification area: the window stays on the taskbar.
            HostWindowMinimized() = 1;
        }
    } else {
        step([&] {
            if (m_host && m_host->RunActive())
                m_window->setWindowTitle(m_host->OwnCaption());
        });
        step([&] { Systray_Stop_Icon_Animation(); });
        step([&] {
            if (InTray())
                DeleteTaskbarIconWide();
        });
        m_restoreState = m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    }
    m_inResize = false;
}

void MainTray::Taskbar_Restore()
{
    if (!m_window)
        return;
    TrapErrors(QStringLiteral("Taskbar_Restore"), kModule, [&] {
        m_window->setWindowState(m_restoreState);
        m_window->show();
        Form_Resize();
    });
}

void MainTray::Taskbar_ToolTipText(bool on)
{
    TrapErrors(QStringLiteral("Taskbar_ToolTipText"), kModule, [&] {
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("TrayInfoToolTipText"),
                                  on ? QStringLiteral("1") : QStringLiteral("0"), QString());
    }, {on});
}

void MainTray::picTaskbar_MouseMove(int message)
{
    TrapErrors(QStringLiteral("picTaskbar_MouseMove"), kModule, [&] {
        if (message == kDoubleClick) {
            Taskbar_Restore();
        } else if (message == kRightButtonUp) {
            if (m_window) {
                m_window->raise();
                m_window->activateWindow();
            }
            if (m_cbrMain)
                if (CommandBar* menu = m_cbrMain->FindContextMenu(kTrayMenu))
                    menu->ShowPopup(QCursor::pos());
        }
    });
}

void MainTray::Systray_Start_Icon_Animation()
{
    TrapErrors(QStringLiteral("Systray_Start_Icon_Animation"), kModule, [&] {
        if (!minimizedToTray() || !Options().AnimateSystrayIcon || !m_host || !m_host->RunActive())
            return;
        TrayAnimationActive() = 1;
        TaskbarIconAnimationOn() = true;
        m_timer.setInterval(Constants().AnimationIntervalMs);
        m_timer.start();
    });
}

void MainTray::Systray_Change_ToolTipText(const QString& text)
{
    TrapErrors(QStringLiteral("Systray_Change_ToolTipText"), kModule, [&] {
        if (minimizedToTray())
            SetTaskbarIconTooltipWide(text);
    });
}

void MainTray::Systray_Stop_Icon_Animation()
{
    TrapErrors(QStringLiteral("Systray_Stop_Icon_Animation"), kModule, [&] {
        TrayAnimationActive() = 0;
        TaskbarIconAnimationOn() = false;
        m_timer.stop();
        if (minimizedToTray()) {
            SetTaskbarIconWide(picTaskbar[0]);
            Systray_Change_ToolTipText(GetAppTitle());
        }
    });
}

void MainTray::ShowTaskbarPicture(int index)
{
    if (InTray())
        SetTaskbarIconWide(picTaskbar[index == 1 ? 1 : 0]);
}
