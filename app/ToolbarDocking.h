#pragma once
// Docks one toolbar directly to the right of another, on the same row of the
// same dock area, instead of letting the window open a row of its own for
// it. The main window uses it for its profile, report and log toolbars, the
// text editor and the language-file editor for theirs.
class QMainWindow;
class QToolBar;

// Docks `toDock` right after `leftNeighbour` in the neighbour's dock area and
// row.
void DockToolbarBeside(QMainWindow* commandBars, QToolBar* leftNeighbour, QToolBar* toDock);
