#pragma once
// The program's window icons and the icon folder. SetIcon2 gives a window
// (and, when asked, the last window of its owner chain) the program's icon
// of a group at the style's small and large icon sizes; DestroyIcons2 takes
// them back. The groups are the program's own pictures: "AAA" the main,
// command-line run and copy windows, "BBB" the scheduler, "CCC" the service
// tool. GetIcons fills a list with the icons of a folder ("icons/" in the
// program folder), one ".ico" file per group.
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QWidget;

// Following a window's owner (the window its parent lies in) at most this
// many steps gives its top owner.
constexpr int kMaxOwnerSteps = 40;

// The window's owner: the window that holds its parent widget; none for a
// window without a parent.
QWidget* WindowOwner(QWidget* window);
// The last window reached from the window through its owners in at most
// kMaxOwnerSteps steps; the window itself when it has no owner.
QWidget* TopOwner(QWidget* window);

// The program's icon of a group at one size (size by size pixels); a null
// picture for a group the program does not hold.
QPixmap ProgramIconPixmap(const QString& group, int size);

void SetIcon2(QWidget* window, const QString& group, bool owner);
void DestroyIcons2(QWidget* window);

// The icon folder beside the program: "<program folder>/icons".
QString ProgramIconFolder();

// The groups of the icon folder in their order: the numbered ones (a file
// named by a decimal number) by their number, then the named ones by their
// names. Entries are file names with their ".ico".
QStringList IconGroupFiles(const QString& folder);

// Empties the list, then adds the folder's groups in order at 32 by 32
// pixels under the keys "k1", "k2", ..., up to the first file that does not
// load. A missing folder leaves the list empty.
void GetIcons(const QString& folder, QHash<QString, QIcon>& list);
