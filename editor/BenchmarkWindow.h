#pragma once
// The one way into the copy-method benchmark window frmBechnmark from the
// profile editor: the window's two folder boxes cboOrdner(0) and
// cboOrdner(1) are preset from the first source and the first target folder
// of the profile as the folder page shows them, and the window is shown
// modally with the editor as its owner. The benchmark window installs itself
// here; until it does, the entry point says in the main window's status line
// that the window is not available yet. Nothing of the profile changes.
#include "editor/EditorRows.h"

#include <QString>
#include <functional>

class QWidget;

struct BenchmarkFolders {
    QString Source; // empty: the box keeps its own text
    QString Target;
};

// The folders from the folder page's lists lvwFolder(0) and lvwFolder(1):
// each the text of its list's first row, empty for an empty list.
BenchmarkFolders BenchmarkFoldersOf(const EditorRows& sources, const EditorRows& targets);

// Shows the benchmark window modally, owned by owner, with its folder boxes set.
using BenchmarkWindowOpener = std::function<void(QWidget* owner, const BenchmarkFolders& folders)>;
void SetBenchmarkWindowOpener(BenchmarkWindowOpener opener);
bool BenchmarkWindowOpenerInstalled();

// Opens the benchmark window; false (after the status line's note) while
// there is none.
bool ShowBenchmarkWindow(QWidget* owner, const BenchmarkFolders& folders);
