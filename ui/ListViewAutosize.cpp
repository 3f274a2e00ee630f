#include "ui/ListViewAutosize.h"
#include "core/ErrorHandler.h"
#include "ui/WindowTexts.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

namespace {

const QString kModule = QStringLiteral("modControls");

// Switches a list's drawing off for its lifetime.
class RedrawLock {
public:
    RedrawLock(QWidget* list, bool lock) : m_list(lock ? list : nullptr)
    {
        if (m_list)
            m_list->setUpdatesEnabled(false);
    }
    ~RedrawLock()
    {
        if (m_list)
            m_list->setUpdatesEnabled(true);
    }
    RedrawLock(const RedrawLock&) = delete;
    RedrawLock& operator=(const RedrawLock&) = delete;

private:
    QWidget* m_list;
};

int itemsWidth(QAbstractItemView* list, int column) { return qMax(0, list->sizeHintForColumn(column)); }

int headerWidth(QAbstractItemView* list, QHeaderView* header, int column)
{
    return qMax(header->sectionSizeHint(column), itemsWidth(list, column));
}

// The list's width not taken by the other visible columns.
int remainingWidth(QAbstractItemView* list, QHeaderView* header, int column)
{
    int others = 0;
    for (int c = 0; c < header->count(); ++c)
        if (c != column && !header->isSectionHidden(c))
            others += header->sectionSize(c);
    return list->viewport()->width() - others;
}

} // namespace

QHeaderView* ListColumnHeader(QAbstractItemView* list)
{
    if (auto* tree = qobject_cast<QTreeView*>(list))
        return tree->header();
    if (auto* table = qobject_cast<QTableView*>(list))
        return table->horizontalHeader();
    return nullptr;
}

void ListView_AutosizeColumns(QAbstractItemView* list, QWidget* measuringWindow, bool lockRedraw,
                              bool narrowEmptyHeaders, bool lastColumnToItems, bool lastColumnWithHeader)
{
    int column = 0;
    try {
        QHeaderView* header = ListColumnHeader(list);
        QAbstractItemModel* model = list ? list->model() : nullptr;
        if (!header || !model || header->count() == 0)
            return;
        RedrawLock lock(list, lockRedraw);
        // The widths set here are the widths shown: a last section that
        // stretches by itself would undo them.
        header->setStretchLastSection(false);
        const int count = header->count();
        for (column = 0; column < count; ++column) {
            const QString text = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            const bool last = column == count - 1;
            if (text.isEmpty() && narrowEmptyHeaders) {
                header->resizeSection(column, 40);
            } else if (header->isSectionHidden(column)) {
                continue;
            } else if (text == u"logtext") {
                header->resizeSection(column, qMax(headerWidth(list, header, column),
                                                   remainingWidth(list, header, column)));
                int firstThree = 0;
                for (int c = 0; c < qMin(3, count); ++c)
                    firstThree += header->sectionSize(c);
                // The list's own width, its frame included.
                if (firstThree < list->width())
                    header->resizeSection(column, qMax(0, header->sectionSize(column) - 4));
            } else if (last && lastColumnToItems) {
                header->resizeSection(column, itemsWidth(list, column));
            } else if (last && lastColumnWithHeader) {
                header->resizeSection(column, itemsWidth(list, column));
                int wanted = 0;
                if (measuringWindow) {
                    QFont font = measuringWindow->font();
                    font.setFamily(list->font().family());
                    font.setPointSizeF(list->font().pointSizeF());
                    measuringWindow->setFont(font);
                    wanted = GetTextWidthW(text, measuringWindow) + 15;
                } else {
                    wanted = GetTextWidthW(text, list->font()) + 15;
                }
                if (header->sectionSize(column) < wanted)
                    header->resizeSection(column, wanted);
            } else if (last) {
                header->resizeSection(column, qMax(headerWidth(list, header, column),
                                                   remainingWidth(list, header, column)));
            } else {
                header->resizeSection(column, headerWidth(list, header, column));
            }
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("ListView_AutosizeColumns"), kModule, 0, AppErrorFromException(e, kModule),
                         {column + 1});
    }
}
