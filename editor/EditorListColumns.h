#pragma once
// The columns of the editor's lists: the folder lists, the filter list, the
// drive, program, service and script lists and the environment variables,
// each column's caption (text id and German text), whether it is hidden
// (width 0, not resizable, left alone by the column fitting) and its
// header tooltip. The rows' cells are laid out as the columns say
// (EditorRows.h), so the load and the save of the lists use these indexes.
#include <QList>
#include <QString>

struct ListColumn {
    int TextId = 0;      // 0: the text is not translated
    QString Text;
    bool Hidden = false;
    bool Centred = false; // a narrow "Ja"/"-" column
    int TipId = 0;
    QString Tip;
    QString Caption() const;
    QString Tooltip() const;
};

// The columns of a list by its control name ("lvwFolder(0)" to "lvwFolder(2)", "lvwFilter",
// "lvwLW", "lvwPrg", "lvwDienst", "lvwVBScript", "lvwVars"); empty for
// another name.
QList<ListColumn> ListColumnsOf(const QString& list);
