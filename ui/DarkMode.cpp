#include "ui/DarkMode.h"

#include <QPalette>
#include <QWidget>

DarkModeColorSet& DarkModeColors()
{
    static DarkModeColorSet colors;
    return colors;
}

void Init_DarkModeColors() { DarkModeColors() = DarkModeColorSet{}; }

QColor ColorFromWin(long color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void SetDarkTitleBar(QWidget*) {}

namespace {

void applyDarkTheme(QWidget* control, const char* themeName)
{
    if (!control)
        return;
    const DarkModeColorSet& c = DarkModeColors();
    const QColor back = ColorFromWin(c.DarkBackColor);
    const QColor text = ColorFromWin(c.DarkTextColor);
    QPalette p = control->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
        p.setColor(role, back);
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        p.setColor(role, text);
    p.setColor(QPalette::Light, back.lighter(160));
    p.setColor(QPalette::Midlight, back.lighter(130));
    p.setColor(QPalette::Mid, back.lighter(115));
    p.setColor(QPalette::Dark, back.darker(130));
    p.setColor(QPalette::Shadow, back.darker(200));
    p.setColor(QPalette::Disabled, QPalette::WindowText, ColorFromWin(c.DarkGrayTextColor));
    p.setColor(QPalette::Disabled, QPalette::Text, ColorFromWin(c.DarkGrayTextColor));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, ColorFromWin(c.DarkGrayTextColor));
    control->setPalette(p);
    control->setProperty("WindowTheme", QString::fromLatin1(themeName));
}

} // namespace

void SetWindowThemeDarkTheme(QWidget* control) { applyDarkTheme(control, "DarkMode_DarkTheme"); }
void SetWindowThemeDarkExplorer(QWidget* control) { applyDarkTheme(control, "DarkMode_Explorer"); }
void SetWindowThemeDarkCFD(QWidget* control) { applyDarkTheme(control, "DarkMode_CFD"); }
void SetWindowThemeDarkItemsView(QWidget* control) { applyDarkTheme(control, "DarkMode_ItemsView"); }
void SetWindowThemeDarkBanner(QWidget* control)
{
    applyDarkTheme(control, "DarkMode::FileExplorerBannerContainer");
}

namespace {

void setRoleColor(QWidget* control, QPalette::ColorRole role, long color)
{
    QPalette p = control->palette();
    p.setColor(role, ColorFromWin(color));
    control->setPalette(p);
}

} // namespace

void SetControlBackColor(QWidget* control, long color)
{
    if (!control)
        return;
    setRoleColor(control, control->backgroundRole(), color);
    // A control given a back colour paints it itself rather than showing
    // its parent through.
    if (control->backgroundRole() == QPalette::Window)
        control->setAutoFillBackground(true);
}

void SetControlForeColor(QWidget* control, long color)
{
    if (control)
        setRoleColor(control, control->foregroundRole(), color);
}
