#include "ui/FormPosition.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QString FileOrMain(const QString& path) { return path.isEmpty() ? Paths().SettingsFile : path; }

int ReadInt(const SettingsDictionary& dic, const QString& section, const QString& key, int fallback)
{
    bool ok = false;
    const int v = ProfileGetItemDIC(section, key, QString::number(fallback), dic).toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

void Save_Form_Position(QWidget* window, const QString& section, const QString& settingsFile, SettingsDictionary* dic)
{
    if (!window)
        return;
    const QString path = FileOrMain(settingsFile);
    SettingsDictionary own;
    SettingsDictionary& d = dic ? *dic : own;
    if (!dic)
        ProfileLoadDIC(path, own);
    const QString name = window->objectName();
    const QRect r = window->isMaximized() || window->isMinimized() ? window->normalGeometry() : window->geometry();
    ProfileSaveItemDIC(section, name + QStringLiteral("_Init"), QStringLiteral("1-2"), d);
    ProfileSaveItemDIC(section, name + QStringLiteral("_Left"), QString::number(r.left()), d);
    ProfileSaveItemDIC(section, name + QStringLiteral("_Top"), QString::number(r.top()), d);
    ProfileSaveItemDIC(section, name + QStringLiteral("_Right"), QString::number(r.left() + r.width()), d);
    ProfileSaveItemDIC(section, name + QStringLiteral("_Bottom"), QString::number(r.top() + r.height()), d);
    const int state = window->isMinimized() ? 1 : window->isMaximized() ? 2 : 0;
    ProfileSaveItemDIC(section, name + QStringLiteral("_WindowState"), QString::number(state), d);
    if (!dic) {
        QString error;
        ProfileSaveDIC(own, path, error);
    }
}

void Load_Form_Position(QWidget* window, const QString& section, int left, int top, int right, int bottom,
                        bool sizeOnly, bool positionOnly, const QString& settingsFile, SettingsDictionary* dic)
{
    if (!window)
        return;
    SettingsDictionary own;
    const SettingsDictionary& d = dic ? *dic : own;
    if (!dic)
        ProfileLoadDIC(FileOrMain(settingsFile), own);
    const QString name = window->objectName();
    if (ProfileGetItemDIC(section, name + QStringLiteral("_Init"), QString(), d) != u"1-2")
        return;
    if (left == -1 || top == -1) {
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QSize s = screen ? screen->geometry().size() : QSize();
        left = qMax(0, (s.width() - window->width()) / 2);
        top = qMax(0, (s.height() - window->height()) / 2);
    }
    const int l = ReadInt(d, section, name + QStringLiteral("_Left"), left);
    const int t = ReadInt(d, section, name + QStringLiteral("_Top"), top);
    const int r = ReadInt(d, section, name + QStringLiteral("_Right"), right);
    const int b = ReadInt(d, section, name + QStringLiteral("_Bottom"), bottom);
    if (sizeOnly)
        window->resize(r - l, b - t);
    else if (positionOnly)
        window->move(l, t);
    else
        window->setGeometry(l, t, r - l, b - t);
}
