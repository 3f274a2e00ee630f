#pragma once
// Fitting the columns of a list with columns (a QTreeView or QTableView with
// its horizontal QHeaderView) to their contents, column by column, first rule
// that applies:
//   1. an empty header text, with narrowEmptyHeaders: 40 pixels;
//   2. a hidden column (the mark the log windows set) stays hidden;
//   3. the header "logtext" (the message column of the log lists) is fitted
//      to its header and the rest of the list; when the first three columns
//      together are narrower than the list it is made 4 pixels narrower, so
//      that no horizontal scroll bar appears;
//   4. the last column, with lastColumnToItems: fitted to its items;
//   5. the last column, with lastColumnWithHeader: fitted to its items, but at
//      least its header text (in the measuring window, which takes the list's
//      font) plus 15 pixels;
//   6. otherwise fitted to its header and items; the last column so fitted
//      also takes the rest of the list's width.
// The header's own stretching of its last section is switched off, so that
// the widths set here are the widths shown; no column becomes narrower than
// the header's minimum section size. With lockRedraw the list does not repaint meanwhile and repaints again on
// every path, errors included. An error is reported to the central error
// handler with the column number; the widths set so far stay.
class QAbstractItemView;
class QHeaderView;
class QWidget;

void ListView_AutosizeColumns(QAbstractItemView* list, QWidget* measuringWindow, bool lockRedraw = true,
                              bool narrowEmptyHeaders = true, bool lastColumnToItems = false,
                              bool lastColumnWithHeader = true);

// The horizontal header of a list with columns; null for other views.
QHeaderView* ListColumnHeader(QAbstractItemView* list);
