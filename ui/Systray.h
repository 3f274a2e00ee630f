#pragma once
// The program's one icon in the notification area: a process-wide record of
// what the icon shows (window, image, tooltip, balloon) and the few changes
// the windows make to it. Every change but adding does nothing while no icon
// exists. Texts are shortened to what the icon can hold. The record talks to
// the desktop through a TrayShell: the real one is QSystemTrayIcon; tests put
// a recording one in its place.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

constexpr int kTrayFlagsNormal = 7;   // callback message, icon, tooltip
constexpr int kTrayFlagsBalloon = 23; // the same and a balloon
constexpr int kTrayCallbackMessage = 512; // mouse move

// Mouse messages passed to the owner of the icon.
constexpr int kTrayLeftButtonDown = 0x201;
constexpr int kTrayLeftButtonUp = 0x202;
constexpr int kTrayLeftDoubleClick = 0x203;
constexpr int kTrayRightButtonUp = 0x205;
constexpr int kTrayMiddleButtonUp = 0x208;

struct TaskbarIconData {
    int Size = 0;
    QPointer<QWidget> Window; // null: no icon exists
    int Id = 0;
    int Flags = 0;
    int CallbackMessage = 0;
    QIcon Icon;
    QString Tip;         // up to 127 characters
    QString Info;        // balloon text, up to 254 characters
    QString InfoTitle;   // balloon title, up to 63 characters
    int InfoFlags = 0;   // 0 none, 1 information, 2 warning, 3 error
};

class TrayShell {
public:
    enum class Message { Add, Modify, Delete };
    virtual ~TrayShell() = default;
    virtual void Notify(Message message, const TaskbarIconData& data) = 0;
    // Whether the desktop has a notification area to show an icon in.
    virtual bool Available() const { return true; }
};

// The two pictures of the icon's run animation (0 the icon at rest), which
// every window that goes to the notification area shows.
QIcon TrayAnimationPicture(int frame);

// The current record (all zero while no icon exists).
const TaskbarIconData& TaskbarIcon();
// Replaces the desktop side; null restores the real one.
// A seam for test doubles only; the program keeps the system's own.
void SetTrayShell(std::unique_ptr<TrayShell> shell);

// False, and no icon recorded, when the desktop has no notification area.
bool AddTaskbarIconWide(QWidget* pictureBox, const QIcon& picture, const QString& tooltip);
// Whether the desktop has a notification area now.
bool TrayAreaAvailable();
void DeleteTaskbarIconWide();
void SetTaskbarIconTooltipWide(const QString& text);
// Fills the table through which the libraries below the windows read the
// key state and set this icon's tooltip (system/WindowSideCalls.h).
void InstallWindowSideCalls();
void SetTaskbarIconWide(const QIcon& icon);
void ShowTaskbarBalloonWide(const QString& title, const QString& text, int iconType);
void HideTaskbarBalloonWide();

// The owner learns of mouse actions on the icon through this object's signal,
// with the mouse message as the classic tray callback carries it.
class TrayIconEvents : public QObject {
    Q_OBJECT
public:
    static TrayIconEvents* instance();
Q_SIGNALS:
    void mouseMessage(QWidget* owner, int message);
};
