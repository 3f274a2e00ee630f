#pragma once
// Operations that go through the desktop rather than straight to the file
// system: the folder browser, moving and deleting as the file manager does
// (deleting into the trash included), opening files, folders and the
// properties window, and showing a file selected in its folder. They show no
// message of their own; results go back to the caller.
//
// The trash is the freedesktop trash. A delete into the trash never falls
// back to deleting for good: when no trash can take the item, the delete
// fails with the reason and the item stays where it was.
#include <QString>

class QObject;

// The folder the folder browser (ui/BrowseDialog.h) opens at for a start
// folder: a missing start folder is replaced by its parent when that exists,
// else by the home folder; an empty one by the home folder.
QString BrowseStartFolder(const QString& startFolder);

// Moves or renames the file or folder, replacing without asking (`mv -f`);
// into an existing folder when the target is one. The outcome is not passed on.
void xMoveSH(const QString& source, const QString& target);

// Deletes the file or folder (a folder with all it holds; links are removed,
// never followed), into the trash when recycleBin is set. 0 on success, else
// the system error number (2 not found, 5 access denied, 17 no trash on the
// item's file system, ...).
int xDeleteFolderSHwide(const QString& path, bool recycleBin);
int xDeleteFileSHwide(const QString& path, bool recycleBin);
// Into the trash, the entry `name` of the folder open as `folder`, which
// `path` names (for the trash's choice and record): moved from that
// descriptor however the folder's path leads now. The result as above.
int xDeleteFileSHwideAt(int folder, const QByteArray& name, const QString& path);

// Removes one entry below an open folder; folders with everything in them.
// Links are removed themselves and never followed. Goes on past failures and
// answers the first errno, 0 when all is gone.
int RemoveEntryAt(int parentFd, const char* name);

// The English description of a result of the shell's file operation, with
// the code in decimal and " - " in front when withCode is set.
QString xGetErrorTextFromSH(long code, bool withCode);

// Opens the file manager's properties window of the file or folder.
void xShowFileAttributesWide(const QString& path, QObject* owner);

// Starts the verb on the file: a program is started with the parameters
// (split as a Windows command line) in the working folder; a document, folder
// or address is opened with its program (xdg-open) for the verbs "open",
// "edit" and "explore" and the empty verb. With openWith, or when nothing can
// open it, the desktop's application chooser is asked instead. Above 32 when
// something was started; 2 when the file does not exist; 31 when no program
// could be found for it. The show state has no effect here.
int xShellExecute_W(const QString& verb, const QString& file, const QString& parameters,
                    const QString& workingFolder, int showState, bool openWith);
// xShellExecute_W with the verb "open", no working folder and a normal window.
void xShellOpen(const QString& file, const QString& parameters, bool openWith);

// Opens the folder in the file manager (xdg-open); with onlyIfExists nothing
// happens for a missing folder.
void xOpenFolderInExplorer(const QString& folder, bool onlyIfExists);
// Opens the file's folder with the file selected.
void xSelectFileInExplorer(const QString& path);
