/*
 * Turns the commands of the four command-bar sets into rows and keeps their shortcuts, filter
 * marks and search flags in m_rows, which painting, assigning, searching, sorting and saving
 * share. Init_Menulist has to run before LoadKeys, because LoadKeys puts texts on rows that exist
 * and a rebuild drops them. A key press goes from KeyDown through AssignShortcut to setText and
 * rowsChanged; SaveKeys later writes what the rows hold. Hidden rows stay in the model: it answers
 * RowShown and emits VisibilityChanged so that the view can ask again.
 */
#include "tools/editors/ShortcutListModel.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/Translate.h"
#include "tools/editors/ShortcutCommands.h"
#include "ui/DarkMode.h"
#include "ui/ShortcutText.h"

#include <QFont>
#include <QSet>
#include <algorithm>

namespace {

// Two texts name the same combination when they read back to the same keys
// (a text written by hand may differ in case); texts that are no shortcut
// compare as they stand.
bool sameShortcut(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // Two different texts that both fail to parse would give two equal empty sequences; the
    // isEmpty test keeps them from counting as one combination.
    const QKeySequence ka = ShortcutKeySequence(a);
    return !ka.isEmpty() && ka == ShortcutKeySequence(b);
}

} // namespace

ShortcutListModel::ShortcutListModel(QObject* parent) : QAbstractTableModel(parent) {}

QString ShortcutListModel::ColumnTitle(int column)
{
    return column == 1 ? TL(5692, QStringLiteral("Tastaturkürzel")) : TL(5397, QStringLiteral("Menübefehl"));
}

void ShortcutListModel::Init_Menulist(const std::array<const CommandBars*, 4>& sets, bool dark)
{
    CStringCollection list;
    list.AllowDuplicate = true;
    CollectCommands(list, sets[0], QString(), 0);
    CollectCommands(list, sets[1], TL(1505, QStringLiteral("Profil-Liste")), 1);
    CollectCommands(list, sets[2], TL(164, QStringLiteral("Report")), 2);
    CollectCommands(list, sets[3], TL(40, QStringLiteral("Protokoll")), 3);

    beginResetModel();
    m_dark = dark;
    m_rows.clear();
    // The collection counts from 1, m_rows from 0. Key "TReport" with item "-1" becomes the header
    // "Report"; a command keeps its key whole, even one that starts with a T.
    for (qint32 i = 1; i <= list.Count(); ++i) {
        ShortcutRow row;
        row.Id = list.Item(i);
        row.BarID = list.Tag(i);
        const QString key = list.Key(i);
        if (row.Id == QStringLiteral("-1")) {
            row.Command = key.mid(1);
            row.IsHeader = 1;
            row.FilterMark = 1;
        } else {
            row.Command = key;
        }
        m_rows.append(row);
    }
    endResetModel();
    Q_EMIT VisibilityChanged();
}

QString ShortcutListModel::Cell(int row, const QString& name) const
{
    if (row < 0 || row >= Count())
        return {};
    const ShortcutRow& r = m_rows[row];
    if (name == QStringLiteral("id"))
        return r.Id;
    if (name == QStringLiteral("IsHeader"))
        return QString::number(r.IsHeader);
    if (name == QStringLiteral("BarID"))
        return QString::number(r.BarID);
    if (name == QStringLiteral("command"))
        return r.Command;
    return {};
}

bool ShortcutListModel::RowShown(int row) const
{
    if (row < 0 || row >= Count())
        return false;
    const ShortcutRow& r = m_rows[row];
    return !r.Hidden && (!m_markFilter || r.FilterMark == 1);
}

void ShortcutListModel::rowsChanged()
{
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(Count() - 1, 1));
    // Sent after changes of text too, since a new filter mark can show or hide a row while the
    // mark filter is on.
    Q_EMIT VisibilityChanged();
}

void ShortcutListModel::setText(const QString& id, const QString& text, int mark)
{
    for (ShortcutRow& r : m_rows)
        if (r.Id == id) {
            r.Text = text;
            r.FilterMark = mark;
        }
}

ShortcutListModel::KeyResult ShortcutListModel::KeyDown(int row, int qtKey, Qt::KeyboardModifiers modifiers,
                                                        QString* text)
{
    if (row < 0 || row >= Count() || m_rows[row].Id == QStringLiteral("-1"))
        return KeyResult::Ignored;
    // Delete removes only where there is a shortcut to remove; on a row without one it goes on
    // like other keys. In the Removed case *text is left as it was.
    if (qtKey == Qt::Key_Delete && !m_rows[row].Text.isEmpty()) {
        RemoveShortcut(row);
        return KeyResult::Removed;
    }
    const QString keyText = ShortcutKeyText(qtKey, modifiers);
    if (text)
        *text = keyText;
    if (keyText.isEmpty())
        return KeyResult::Ignored;
    return AssignShortcut(row, keyText);
}

ShortcutListModel::KeyResult ShortcutListModel::AssignShortcut(int row, const QString& text)
{
    if (row < 0 || row >= Count() || m_rows[row].IsHeader || text.isEmpty())
        return KeyResult::Ignored;
    // The search covers every row, hidden ones included. A hit on another row with the same id is
    // still the same command, hence Unchanged. With a combination held by id 4, assigning it to id
    // 7 gives Taken and changes neither.
    const auto holder = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                     [&](const ShortcutRow& r) { return sameShortcut(r.Text, text); });
    if (holder != m_rows.cend())
        return holder->Id == m_rows[row].Id ? KeyResult::Unchanged : KeyResult::Taken;
    setText(m_rows[row].Id, text, 1);
    m_changed = true;
    rowsChanged();
    return KeyResult::Assigned;
}

void ShortcutListModel::RemoveShortcut(int row)
{
    if (row < 0 || row >= Count())
        return;
    setText(m_rows[row].Id, QString(), 0);
    m_changed = true;
    rowsChanged();
}

void ShortcutListModel::Reset_All_Shortcuts()
{
    for (ShortcutRow& r : m_rows) {
        r.Text.clear();
        r.FilterMark = 0;
    }
    m_changed = true;
    rowsChanged();
}

void ShortcutListModel::SetMarkFilter(bool on)
{
    m_markFilter = on;
    Q_EMIT VisibilityChanged();
}

void ShortcutListModel::SearchCommands(const QString& text)
{
    if (text.size() == 1 || text.size() == 2)
        return;
    for (ShortcutRow& r : m_rows) {
        if (text.isEmpty())
            r.Hidden = false;
        else if (!r.IsHeader)
            r.Hidden = !r.Command.contains(text, Qt::CaseInsensitive);
    }
    Q_EMIT VisibilityChanged();
}

void ShortcutListModel::SortByColumn(int column)
{
    if (m_rows.isEmpty())
        return;
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    beginResetModel();
    // Both directions compare strictly, as std::stable_sort requires, so equal texts keep their
    // present order. Headers are sorted like the other rows, and ascending by shortcut puts the
    // rows without one first.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const ShortcutRow& a, const ShortcutRow& b) {
        const QString& ka = column == 1 ? a.Text : a.Command;
        const QString& kb = column == 1 ? b.Text : b.Command;
        const int c = ka.compare(kb, Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
    endResetModel();
    Q_EMIT VisibilityChanged();
}

// Adds to what the rows hold: a row that no entry names keeps its text. Call it after
// Init_Menulist.
void ShortcutListModel::LoadKeys(const SettingsDictionary& dic)
{
    m_report.clear();
    for (const StoredShortcut& entry : ReadStoredShortcuts(dic)) {
        if (!entry.Skipped.isEmpty()) {
            // Passed over rather than ending the reading: the entries after
            // it would otherwise be dropped at the next save.
            m_report << QStringLiteral("skipped %1: %2").arg(entry.Number).arg(entry.Skipped);
            LogFehler(QStringLiteral("LoadKeys: [KeyShortcuts] %1 (ID \"%2\", Key \"%3\"): %4")
                          .arg(entry.Number)
                          .arg(entry.Ids, entry.Key, entry.Skipped));
            continue;
        }
        // The editor shows an entry of one id only; "12,34" is on no row.
        bool single = false;
        // "12,34" fails to convert and is passed by without a line in the report. Turning the
        // number back into text lets " 12" or "012" find the row with id "12".
        const int commandId = entry.Ids.trimmed().toInt(&single);
        if (!single)
            continue;
        const QString idText = QString::number(commandId);
        for (ShortcutRow& r : m_rows)
            if (r.Id == idText && r.BarID == entry.Bar && !r.IsHeader) {
                r.Text = entry.Key;
                r.FilterMark = 1;
            }
    }
    rowsChanged();
}

bool ShortcutListModel::SaveKeys(const QString& settingsFile, QString& errorText) const
{
    // The whole file is read first and one section replaced, so the other sections are written
    // back with it.
    SettingsDictionary dic;
    ProfileLoadDIC(settingsFile, dic);
    ProfileDeleteSectionDIC(QString::fromLatin1(kKeyShortcutsSection), dic);
    QSet<QString> written;
    int n = 0;
    for (const ShortcutRow& r : m_rows) {
        // The first row of an id in the present order supplies the bar, later ones are skipped.
        // With texts on rows of ids 12, 30 and 12, entry 0 is 12 and entry 1 is 30; sorting the
        // list therefore changes the numbering.
        if (r.Text.isEmpty() || written.contains(r.Id))
            continue;
        WriteStoredShortcut(dic, n++, r.Id, r.Text, r.BarID);
        written.insert(r.Id);
    }
    return ProfileSaveDIC(dic, settingsFile, errorText);
}

// A table has no child rows, so a valid parent gives 0 here and for the columns.
int ShortcutListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }
int ShortcutListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant ShortcutListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const ShortcutRow& r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? r.Text : r.Command;
    case Qt::FontRole:
        if (r.IsHeader) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        if (m_dark)
            return ColorFromWin(r.IsHeader ? 0x202020 : 0x242424);
        return ColorFromWin(r.IsHeader ? 16382443 : 0xFFFFFF);
    case Qt::ForegroundRole:
        return m_dark ? QColor(Qt::white) : QColor(Qt::black);
    default:
        return {};
    }
}

QVariant ShortcutListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections count from 0, ColumnTitle from 1.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && (section == 0 || section == 1))
        return ColumnTitle(section + 1);
    return QAbstractTableModel::headerData(section, orientation, role);
}
