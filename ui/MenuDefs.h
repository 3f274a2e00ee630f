#pragma once
// The context menu of files and folders: what the desktop offers for the
// items (opening with the default application and with each application
// registered for their type, showing them in the file manager, the file
// manager's properties window), shown at a screen point, the chosen entry
// carried out. Entries are numbered from 1 in menu order; only the numbers 1
// to 998 are carried out. Programs start with an argument list through the
// system command runner, never through a shell. Where the applications and
// the file manager come from is one interface, which tests replace.
#include "platform/DesktopApplications.h"
#include "system/ShellDefs.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

class ItemHandlerSource {
public:
    virtual ~ItemHandlerSource() = default;
    // The applications for a MIME type, the default one first.
    virtual QList<DesktopApplication> ApplicationsFor(const QString& mimeType) = 0;
    // Opens the items' folders with the items selected; true when done.
    virtual bool ShowItems(const QStringList& paths) = 0;
    // Opens the file manager's properties window of the items.
    virtual bool ShowItemProperties(const QStringList& paths) = 0;
};

// The desktop's own: DesktopApplications read once per menu and the file
// manager on the session bus.
ItemHandlerSource& DesktopItemHandlers();
// nullptr puts the desktop's own back.
// A seam for test doubles only; the program keeps the system's own.
void SetItemHandlerSource(ItemHandlerSource* source);

struct ItemMenuEntry {
    enum Kind { Open, OpenWith, ShowInFolder, Properties };
    Kind What = Open;
    QString Text;
    DesktopApplication Application; // Open and OpenWith
    bool StartsGroup = false;       // a separator goes before it
};

// The MIME type of each item ("inode/directory" for a folder).
QString ItemMimeType(const QString& path);

// The entries for the items: "Open" with the first application that takes
// every item's type, "Open with <name>" for the others, then "Show in file
// manager" and "Properties". Empty for no items.
QList<ItemMenuEntry> ItemMenuEntries(const QStringList& paths, ItemHandlerSource& source);

// Carries out entry id (counted from 1) of the entries; false for an id
// outside 1..998 or beyond the entries, or when the command failed.
bool CarryOutItemMenuEntry(const QList<ItemMenuEntry>& entries, long id, const QStringList& paths,
                           ItemHandlerSource& source);

// The items' paths: each relative item list below the parent folder.
QStringList ItemPaths(const ShellFolder& parent, int count, const ItemIDList* items);

// Shows the items' menu at the screen point, owned by the window, and
// carries out the choice. The chosen id, 0 when nothing was chosen or there
// was no menu to show.
long ShowShellContextMenu(QWidget* owner, const ShellFolder& parent, int count, const ItemIDList* items,
                          const QPoint& screenPoint);
