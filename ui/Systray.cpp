/*
 * Shows, changes and removes the program's single icon in the notification area and hands mouse
 * actions on it to the window that owns it. The free functions edit one shared record and pass it
 * to the current TrayShell as Add, Modify or Delete. The Qt shell turns the record into a
 * QSystemTrayIcon and reports clicks through TrayIconEvents. An icon has to be added first: the
 * functions that change or delete it return at once while the record holds no window.
 */
#include "ui/Systray.h"
#include "system/WindowSideCalls.h"
#include "ui/KeysAndScreen.h"

#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

// Keeps the result within keep characters, dots included: with 127, a text of 130 becomes its
// first 124 characters and three dots. keep must be at least 3.
QString shortened(const QString& text, int keep)
{
    if (text.size() <= keep)
        return text;
    return text.left(keep - 3) + QStringLiteral("...");
}

class QtTrayShell : public TrayShell {
public:
    bool Available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void Notify(Message message, const TaskbarIconData& data) override
    {
        switch (message) {
        case Message::Add:
            if (!QSystemTrayIcon::isSystemTrayAvailable())
                return;
            icon_ = std::make_unique<QSystemTrayIcon>();
            // The owner is read from the record when the click arrives, not captured here. A plain
            // click and any reason not listed go out as left button up.
            QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [](QSystemTrayIcon::ActivationReason r) {
                int msg = kTrayLeftButtonUp;
                switch (r) {
                case QSystemTrayIcon::DoubleClick: msg = kTrayLeftDoubleClick; break;
                case QSystemTrayIcon::Context: msg = kTrayRightButtonUp; break;
                case QSystemTrayIcon::MiddleClick: msg = kTrayMiddleButtonUp; break;
                default: break;
                }
                Q_EMIT TrayIconEvents::instance()->mouseMessage(TaskbarIcon().Window, msg);
            });
            apply(data);
            icon_->show();
            break;
        case Message::Modify:
            if (icon_)
                apply(data);
            break;
        case Message::Delete:
            icon_.reset();
            break;
        }
    }

private:
    void apply(const TaskbarIconData& data)
    {
        icon_->setIcon(data.Icon);
        icon_->setToolTip(data.Tip);
        if (data.Flags == kTrayFlagsBalloon && !data.Info.isEmpty()) {
            const QSystemTrayIcon::MessageIcon kind = data.InfoFlags == 3 ? QSystemTrayIcon::Critical
                : data.InfoFlags == 2                                     ? QSystemTrayIcon::Warning
                : data.InfoFlags == 1                                     ? QSystemTrayIcon::Information
                                                                          : QSystemTrayIcon::NoIcon;
            icon_->showMessage(data.InfoTitle, data.Info, kind);
        }
    }
    std::unique_ptr<QSystemTrayIcon> icon_;
};

TaskbarIconData& record()
{
    static TaskbarIconData data;
    return data;
}

std::unique_ptr<TrayShell>& shell()
{
    static std::unique_ptr<TrayShell> s;
    if (!s)
        s = std::make_unique<QtTrayShell>();
    return s;
}

// The record's QPointer turns null when the window is destroyed, so a lost window counts as no
// icon.
bool exists() { return !record().Window.isNull(); }

} // namespace

QIcon TrayAnimationPicture(int frame)
{
    // Drawn rather than loaded: a blue disc with a white half turning.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(frame == 0 ? QColor(0x27, 0x7D, 0xF3) : QColor(0x46, 0x95, 0x4A));
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 14, 14);
    p.setBrush(Qt::white);
    // Angles are in sixteenths of a degree: 180 * 16 sweeps a half circle, starting at 0 for the
    // upper half or at 180 degrees for the lower.
    p.drawPie(QRect(4, 4, 8, 8), frame == 0 ? 0 : 180 * 16, 180 * 16);
    return QIcon(pm);
}

TrayIconEvents* TrayIconEvents::instance()
{
    static TrayIconEvents events;
    return &events;
}

const TaskbarIconData& TaskbarIcon() { return record(); }

void SetTrayShell(std::unique_ptr<TrayShell> s)
{
    // The replaced shell is destroyed, and a Qt shell takes its icon with it; the record is left
    // as it is.
    shell() = s ? std::move(s) : std::make_unique<QtTrayShell>();
}

bool TrayAreaAvailable() { return shell()->Available(); }

bool AddTaskbarIconWide(QWidget* pictureBox, const QIcon& picture, const QString& tooltip)
{
    if (!shell()->Available())
        return false;
    TaskbarIconData& d = record();
    d.Size = 936;
    d.Window = pictureBox;
    d.Id = 1;
    d.Flags = kTrayFlagsNormal;
    d.CallbackMessage = kTrayCallbackMessage;
    d.Icon = picture;
    d.Tip = shortened(tooltip, 127);
    shell()->Notify(TrayShell::Message::Add, d);
    return true;
}

void DeleteTaskbarIconWide()
{
    if (!exists())
        return;
    // The shell gets the record before it is emptied. The empty one has no window, which makes
    // exists() false.
    shell()->Notify(TrayShell::Message::Delete, record());
    record() = TaskbarIconData();
}

void SetTaskbarIconTooltipWide(const QString& text)
{
    if (!exists() || text == record().Tip)
        return;
    record().Tip = shortened(text, 127);
    shell()->Notify(TrayShell::Message::Modify, record());
}

void SetTaskbarIconWide(const QIcon& icon)
{
    // Copies of one QIcon share a cache key, so setting the same icon again ends here.
    if (!exists() || icon.cacheKey() == record().Icon.cacheKey())
        return;
    // apply() shows a balloon on each Modify that carries balloon flags and a text; clearing the
    // text keeps a change of picture from repeating the last balloon.
    record().Info.clear();
    record().Icon = icon;
    shell()->Notify(TrayShell::Message::Modify, record());
}

void ShowTaskbarBalloonWide(const QString& title, const QString& text, int iconType)
{
    if (!exists())
        return;
    TaskbarIconData& d = record();
    d.Size = 936;
    d.Flags = kTrayFlagsBalloon;
    d.InfoTitle = shortened(title, 63);
    d.Info = shortened(text, 254);
    d.InfoFlags = iconType;
    shell()->Notify(TrayShell::Message::Modify, d);
}

void HideTaskbarBalloonWide()
{
    if (!exists())
        return;
    TaskbarIconData& d = record();
    d.Flags = kTrayFlagsNormal;
    d.InfoFlags = 0;
    d.InfoTitle.clear();
    d.Info.clear();
    shell()->Notify(TrayShell::Message::Modify, d);
}

void InstallWindowSideCalls()
{
    WindowSide().ControlKeyDown = [] { return IsKeyDown(VK_CONTROL); };
    // The tooltip function returns early while no icon exists, so its callers need not ask first.
    WindowSide().SetTrayTooltip = SetTaskbarIconTooltipWide;
}
