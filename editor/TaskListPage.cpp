/*
 * Sets up a tree widget as a flat three-column table and fills it from task rows; the setup comes
 * first, since the fill sets no headings.
 */
#include "editor/TaskListPage.h"

#include "settings/Translate.h"

#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

void Init_Tasklist(QTreeWidget* list)
{
    if (!list)
        return;
    list->clear();
    list->setRootIsDecorated(false);
    list->setHeaderLabels({TL(72, QStringLiteral("Task")), TL(1238, QStringLiteral("Startart")),
                           TL(1244, QStringLiteral("Letzter Start"))});
}

void ShowTaskRows(QTreeWidget* list, const QList<EditorTaskRow>& rows)
{
    if (!list)
        return;
    // Sorting stays off during the fill, so rows are not moved about while they are added.
    list->setSortingEnabled(false);
    list->clear();
    const QIcon on = list->style()->standardIcon(QStyle::SP_DialogApplyButton, nullptr, list);
    const QIcon off = list->style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, list);
    for (const EditorTaskRow& row : rows) {
        auto* item = new QTreeWidgetItem(list, {row.Name, row.StartMode, row.LastStart});
        item->setIcon(0, row.Activated ? on : off);
    }
    for (int c = 0; c < list->columnCount(); ++c)
        list->resizeColumnToContents(c);
    list->setSortingEnabled(true);
    // Each refill goes back to ascending task names, whatever column was sorted before.
    list->sortByColumn(0, Qt::AscendingOrder);
}
