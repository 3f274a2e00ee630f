#pragma once
// Turning report entries into exclusion filters of their profile: the
// entry's name, absolute path or path relative to its folder pair's root is
// appended as a new row of the profile file's filter list, and in a preview
// the entry takes the filter action at once. A profile file that is missing
// or cannot be read or written gets no row: the user is told and nothing is
// written, so no stub profile holding one filter row ever appears.
#include "report/ReportFileCompare.h"

#include <QString>

class ReportActionEditor;

// The row's parameter text: 1|0|{target}|1|0|0|0|0|0|{use-with}|0|0.
QString ReportFilterParam(bool isFolder, bool asPath, bool relative, bool bothSides, int side);

// The text of the row from the entry's full path (a folder's ending in "/")
// and its pair's root folder; false when a relative path cannot be formed.
bool ReportFilterText(const QString& fullPath, bool isFolder, bool asPath, bool relative, const QString& rootFolder,
                      QString& text);

// Appends one row at the first free number; false, with the reason shown,
// when the profile file cannot be read or written.
bool Filter_Save(const QString& profilePath, int side, const QString& text, bool isFolder, bool asPath,
                 bool relative, bool bothSides);

// 208/278 (name), 209 (absolute path, own side), 259 (relative path): every
// selected entry of the editor's active grid, in selection order.
void FilterHinzufuegen(ReportActionEditor& editor, bool asPath, bool relative, bool bothSides, bool previewReady,
                       const ReportNodePath& fullPath);
