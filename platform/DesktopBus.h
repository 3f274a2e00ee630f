#pragma once
// The desktop's own services reached over the session D-Bus: the file
// manager (org.freedesktop.FileManager1: show a folder with items selected,
// show an item's properties) and the desktop portal's application chooser
// (org.freedesktop.portal.OpenURI with "ask"). Each call answers whether the
// service took the request; callers fall back to plain opening when it did
// not (no session bus, no such service, an error reply). The session's
// instance uses the session bus; tests make one on a private bus.
#include <QDBusConnection>
#include <QString>
#include <QStringList>

class DesktopBus {
public:
    explicit DesktopBus(const QDBusConnection& connection);

    // Opens the folders of the items with the items selected.
    bool ShowItems(const QStringList& paths);
    // Opens the file manager's properties window of the items.
    bool ShowItemProperties(const QStringList& paths);
    // Lets the user choose the program that opens the file.
    bool ChooseApplicationFor(const QString& path);

    static constexpr int TimeoutMs = 10000;

private:
    bool callFileManager(const QString& method, const QStringList& paths);
    QDBusConnection m_connection;
};

// The instance on the session bus unless another one was set.
DesktopBus& SessionDesktopBus();
// nullptr puts the session bus instance back.
// A seam for test doubles only; the program keeps the system's own.
void SetSessionDesktopBus(DesktopBus* bus);
