#pragma once
// Opening and closing the report's folders and the one reduction that
// shows only the files changed on both sides, over the report store
// (RunReport()). Each runs in a ReportWalkFrame (report/ReportWalkFrame.h): as a
// command it locks the window with "STOP" shown and frees it again on every
// way out; the walks over nodes test STOP after every node and keep both
// grids in step. Setting a folder expanded opens its collapsed ancestors
// too, so that it is seen.
#include <QtGlobal>

// Removes every file pair that is not changed on both sides (25 and 25)
// and every folder pair left without entries; the folders holding the
// files that stay are opened.
void Report_RemoveAndShowOnlyFilesEditedOnBothSides(bool asCommand);
// Opens or closes the profile roots of both grids.
void Report_AlleProfileAufklappen(bool expand);
// Opens or closes every folder. Mirrored while the grids hold a preview: the
// folder-pair roots stay open when closing. Otherwise (a copy run's report)
// each grid on its own, the folder-pair roots included.
void Report_AlleOrdnerAufklappen(bool expand, bool asCommand = false);
// Opens or closes a node of a grid and everything below it: in both grids
// when mirrored, else in that grid alone. Always called as a command.
void Report_OrdnerAufklappen(int side, int handle, bool expand, bool mirrored);
