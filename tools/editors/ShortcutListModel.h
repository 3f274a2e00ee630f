#pragma once
// The rows of the keyboard-shortcut editor and what the user does with them,
// without a window: the model behind the editor's list (two columns, the
// shortcut and the command text) and the operations its window calls.
//
// Each row has the named cells "id" (the control id, "-1" on a header row),
// "IsHeader" (1 or 0), "BarID" (the command-bar set, 0 to 3) and "command"
// (the shown command text), its shortcut text, a filter mark (1 on headers
// and on commands with a shortcut) and a hidden flag of the search. All rows
// with one id are one command: assigning or removing a shortcut acts on all
// of them, and a key combination belongs to at most one command of the whole
// list. A row is shown when the search has not hidden it and, while the mark
// filter is on, its filter mark is 1.
//
// [KeyShortcuts] of the main settings file holds one entry per command with
// a shortcut, numbered from 0 without gaps: "ID<n>" (the id), "Key<n>" (the
// text) and "Bar<n>" (the bar of the command's first row in the list's
// order). The main window reads the same entries (mainwindow/MainShortcuts)
// and the texts through ui/ShortcutText's parser.
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class CommandBars;
class SettingsDictionary;

struct ShortcutRow {
    QString Text;    // the shortcut; empty for none and on headers
    QString Id;      // cell "id"
    int IsHeader = 0;
    int BarID = 0;
    QString Command; // cell "command", shown in the second column
    int FilterMark = 0;
    bool Hidden = false;
};

class ShortcutListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ShortcutListModel(QObject* parent = nullptr);

    // Builds the rows from the four sets (0 cbrMain, 1 cbrProfil, 2 cbrReport,
    // 3 cbrLogWindow; a null set adds nothing). The dark switch picks the
    // rows' colours.
    void Init_Menulist(const std::array<const CommandBars*, 4>& sets, bool dark);

    const QList<ShortcutRow>& Rows() const { return m_rows; }
    int Count() const { return int(m_rows.size()); }
    // A named cell of a row ("id", "IsHeader", "BarID", "command"); empty
    // outside the rows or for another name.
    QString Cell(int row, const QString& name) const;
    QString RowText(int row) const { return row >= 0 && row < Count() ? m_rows[row].Text : QString(); }
    bool RowShown(int row) const;

    enum class KeyResult { Ignored, Assigned, Removed, Taken, Unchanged };
    // A key pressed on a row: Delete on a row with a shortcut removes it
    // (whatever the modifiers), any other key of the shortcut keys is
    // assigned; headers and other keys are ignored. `text` receives the
    // key's shortcut text.
    KeyResult KeyDown(int row, int qtKey, Qt::KeyboardModifiers modifiers, QString* text = nullptr);
    KeyResult AssignShortcut(int row, const QString& text);
    void RemoveShortcut(int row);
    // Empties every row's text and filter mark, headers included.
    void Reset_All_Shortcuts();

    // The mark filter of the toolbar's first command.
    void SetMarkFilter(bool on);
    bool MarkFilter() const { return m_markFilter; }
    // Empty: every row shown; one or two characters: nothing changes; more:
    // command rows shown when their command text holds it (any case),
    // headers unchanged.
    void SearchCommands(const QString& text);
    // Column 1 sorts by shortcut text, column 2 by command text, each click
    // in the direction opposite to the last one (the first ascending).
    void SortByColumn(int column);
    Qt::SortOrder SortDirection() const { return m_sortOrder; }

    // Puts the stored shortcuts on the rows of their id and bar. An entry
    // whose bar is no number is passed over (logged) and the ones after it
    // are still read. Does not touch Changed().
    void LoadKeys(const SettingsDictionary& dic);
    // Replaces [KeyShortcuts] of the file with the rows' shortcuts; false
    // with the reason when the file cannot be written.
    bool SaveKeys(const QString& settingsFile, QString& errorText) const;

    bool Changed() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    // What the last LoadKeys passed over ("skipped <n>: <reason>").
    const QStringList& Report() const { return m_report; }

    // QAbstractTableModel.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QString ColumnTitle(int column); // 1 or 2

Q_SIGNALS:
    // Which rows are shown may have changed.
    void VisibilityChanged();

private:
    void rowsChanged();
    void setText(const QString& id, const QString& text, int mark);

    QList<ShortcutRow> m_rows;
    QStringList m_report;
    bool m_changed = false;
    bool m_markFilter = false;
    bool m_dark = false;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};
