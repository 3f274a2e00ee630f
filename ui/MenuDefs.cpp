/*
 * Turns a set of files or folders into a pop-up menu and carries out the choice through the
 * desktop's applications and file manager. ShowShellContextMenu drives it: item lists become
 * paths, paths become entries, and the chosen number goes to CarryOutItemMenuEntry. That number is
 * the entry's list index plus one, so the same unchanged list must serve both showing and carrying
 * out. Applications and file manager come from one process-wide source, looked up afresh for each
 * menu.
 */
#include "ui/MenuDefs.h"
#include "filesystem/KnownFolders.h"
#include "platform/CommandRunner.h"
#include "platform/DesktopBus.h"
#include "platform/NativeName.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"

#include <QFileInfo>
#include <QMenu>
#include <QMimeDatabase>
#include <memory>

namespace {

class DesktopHandlers : public ItemHandlerSource {
public:
    QList<DesktopApplication> ApplicationsFor(const QString& mimeType) override
    {
        return DesktopApplications().ApplicationsFor(mimeType);
    }
    // Without a file manager on the bus, the first item's folder opens.
    bool ShowItems(const QStringList& paths) override
    {
        if (!SessionDesktopBus().ShowItems(paths))
            xOpenFolderAndSelectItems(paths.value(0));
        return true;
    }
    bool ShowItemProperties(const QStringList& paths) override { return SessionDesktopBus().ShowItemProperties(paths); }
};

// Not owned: whoever sets a source must keep it alive while it is set. Null selects the desktop's
// own.
ItemHandlerSource* g_source = nullptr;


constexpr long kLastCarriedOut = 998;

} // namespace

ItemHandlerSource& DesktopItemHandlers()
{
    static DesktopHandlers desktop;
    return g_source ? *g_source : desktop;
}

void SetItemHandlerSource(ItemHandlerSource* source) { g_source = source; }

QString ItemMimeType(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("inode/directory");
    return QMimeDatabase().mimeTypeForFile(info).name();
}

QList<ItemMenuEntry> ItemMenuEntries(const QStringList& paths, ItemHandlerSource& source)
{
    if (paths.isEmpty())
        return {};
    // The applications of the first item's type that also take every other
    // item's type, in the first item's order.
    QStringList types;
    // Distinct types only, so ten text files cost one application lookup and not ten.
    for (const QString& path : paths) {
        const QString type = ItemMimeType(path);
        if (!types.contains(type))
            types << type;
    }
    QList<DesktopApplication> apps = source.ApplicationsFor(types.first());
    // Filtering in place keeps the first type's order. With A, B, C for the first type and C, A
    // for the second, A and C stay and A remains the "Open" entry.
    for (qsizetype t = 1; t < types.size(); ++t) {
        const QList<DesktopApplication> others = source.ApplicationsFor(types[t]);
        apps.removeIf([&](const DesktopApplication& a) {
            return std::none_of(others.begin(), others.end(), [&](const DesktopApplication& o) { return o.Id == a.Id; });
        });
    }
    QList<ItemMenuEntry> entries;
    for (qsizetype i = 0; i < apps.size(); ++i) {
        ItemMenuEntry e;
        e.What = i == 0 ? ItemMenuEntry::Open : ItemMenuEntry::OpenWith;
        e.Text = i == 0 ? TL(8107, QStringLiteral("Öffnen")) : TL(8108, QStringLiteral("Öffnen mit %1"), apps[i].Name);
        e.Application = apps[i];
        e.StartsGroup = i == 1;
        entries << e;
    }
    // The flag is worked out before the entry is appended, so the separator appears only when
    // applications stand above it.
    entries << ItemMenuEntry{ItemMenuEntry::ShowInFolder, TL(8109, QStringLiteral("Im Dateimanager anzeigen")), {}, !entries.isEmpty()};
    entries << ItemMenuEntry{ItemMenuEntry::Properties, TL(8110, QStringLiteral("Eigenschaften")), {}, true};
    return entries;
}

bool CarryOutItemMenuEntry(const QList<ItemMenuEntry>& entries, long id, const QStringList& paths,
                           ItemHandlerSource& source)
{
    // Id 0, a dismissed menu, ends here, before the index below is formed.
    if (id < 1 || id > kLastCarriedOut || id > entries.size())
        return false;
    const ItemMenuEntry& e = entries[id - 1];
    switch (e.What) {
    case ItemMenuEntry::Open:
    case ItemMenuEntry::OpenWith: {
        const QList<DesktopCommand> commands = DesktopCommandsFor(e.Application, paths);
        bool started = !commands.isEmpty();
        // The start comes before the && so that one failed command does not keep the later ones
        // from starting; the result is true only if all started.
        for (const DesktopCommand& c : commands)
            started = SystemCommandRunner().StartDetached(c.Program, c.Arguments) && started;
        return started;
    }
    case ItemMenuEntry::ShowInFolder:
        return source.ShowItems(paths);
    case ItemMenuEntry::Properties:
        return source.ShowItemProperties(paths);
    }
    return false;
}

QStringList ItemPaths(const ShellFolder& parent, int count, const ItemIDList* items)
{
    QStringList paths;
    for (int i = 0; items && i < count; ++i) {
        QString path = parent.Path;
        bool any = false;
        // Two size bytes precede each name: an item of size 7 carries 5 name bytes, and size 2 or
        // less ends the list. Below "/home", the items "a" and "b" give "/home/a/b".
        for (const std::uint8_t* item = items[i]; item && GetItemIDSize(item) > 2; item = GetNextItemID(item)) {
            const QByteArray name(reinterpret_cast<const char*>(item) + 2, GetItemIDSize(item) - 2);
            path = (path.endsWith(u'/') ? path : path + u'/') + NativeNameText(name);
            any = true;
        }
        // A list without items is dropped, as its path would be the parent folder itself.
        if (any)
            paths << path;
    }
    return paths;
}

long ShowShellContextMenu(QWidget* owner, const ShellFolder& parent, int count, const ItemIDList* items,
                          const QPoint& screenPoint)
{
    const QStringList paths = ItemPaths(parent, count, items);
    ItemHandlerSource& source = DesktopItemHandlers();
    const QList<ItemMenuEntry> entries = ItemMenuEntries(paths, source);
    if (entries.isEmpty())
        return 0;
    QMenu menu(owner);
    menu.setObjectName(QStringLiteral("ItemContextMenu"));
    if (DarkModeOn())
        SetWindowThemeDarkTheme(&menu);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].StartsGroup)
            menu.addSeparator();
        QAction* action = menu.addAction(entries[i].Text);
        action->setData(qlonglong(i + 1));
    }
    // The first entry never starts a group, so action 0 is an entry and not a separator.
    menu.setDefaultAction(menu.actions().value(0));
    const QAction* chosen = menu.exec(screenPoint);
    const long id = chosen ? long(chosen->data().toLongLong()) : 0;
    // The outcome is not passed on: the caller gets the chosen id even when the command failed.
    CarryOutItemMenuEntry(entries, id, paths, source);
    return id;
}
