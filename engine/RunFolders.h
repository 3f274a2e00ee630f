#pragma once
// Folders and report nodes while a copy run goes on: creating a missing
// target folder with its permissions and date and reporting the result,
// changing the action a folder's report node shows, removing the node of a
// folder below which nothing happened, and emptying the list of moved-from
// source folders.
//
// The node operations only act on the main window's report of a run that
// keeps one (started from the main window, the profile's "CreateNoReport"
// off); in the reverse pass of a two-way pair they work on the other grid,
// and a node is then only removed when it shows no action (1 or 5) and has
// no children. Folder creation and its log lines are the same in every run.
#include <QString>
#include <QtGlobal>

struct CopyEngineState;
struct WalkState;

// Non-zero when the folder was created (1) or already was there (183), 0
// when it could not be created: then text 153 is logged, one error is
// counted and an error node is added under the parent node of the target
// grid. A file standing where the folder should be is no folder.
qint32 xOrdnerErstellen(WalkState& state, const QString& targetPath, const QString& sourcePath, const QString& name,
                        qint32 parentNode);

// The node's picture and "aktion" cell become the action code.
void NodeIconChange(WalkState& state, int side, qint32 node, qint32 aktion);

// Removes the folder's node (children included); folderPath is only reported
// to the central error handler.
void NodeEntfernen(WalkState& state, int side, const QString& folderPath, qint32 node);

// Empties the run's list of folders the moving modes moved files out of
// (that of the copy state given).
void DeleteCollections(CopyEngineState& copy);

// Error lines of the copy engine: the text goes to the error log and, as an
// error line, to the program log and the profile log.
void LogEngineError(const QString& text);
// The clashes of kinds a one-way copy leaves as they are, each an error line
// counted as an error: a file (or link) that would replace the target's
// folder, and a folder that cannot be made where a file or link stands.
void LogFolderNotReplaced(const WalkState& state, const QString& sourcePath, const QString& targetPath);
void LogFolderNotMade(const WalkState& state, const QString& targetPath, long error);
// The line of a FIFO, socket or device that a run passes over.
void LogSpecialFileSkipped(const QString& path);
// A plain line of the program log that the profile log gets as well; color
// and bold as LogProtokoll takes them (-1: the default colour).
void LogEngineLine(const QString& text, int color = -1, bool bold = false);
