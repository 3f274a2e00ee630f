#pragma once
// Comparing the file behind a report entry with its twin, and finding a
// compare program when none is set. Every file goes to the external compare
// program, started with an argument list (never through a shell): the
// clicked side's file first, the twin's second. A twin that is not there is
// told to the user instead.
#include <QString>

#include <functional>

class QWidget;
class ReportModel;

// The full path of a node of a grid (side, handle).
using ReportNodePath = std::function<QString(int side, int handle)>;

// 214: compares the entry (handle) of the active grid with its twin; false
// when nothing was started (no file or folder entry, or no twin file).
bool mnTreeViewVergleich_Click(const ReportModel& model, int activeSide, int handle, const ReportNodePath& path,
                               QWidget* owner);

// At start-up: with [Options] "FileCompareApp" empty in the settings file,
// stores the first compare program found: one of the known programs in the
// program folder, then meld, kdiff3, kompare or diffuse on the PATH. The
// stored path, or an empty text when none was found or one was set.
QString Init_DiffPrg(const QString& settingsFile, const QString& programFolder);
