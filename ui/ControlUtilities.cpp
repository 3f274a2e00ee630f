#include "ui/ControlUtilities.h"
#include "core/AppError.h"
#include "ui/CommandBars.h"
#include "ui/ErrorTrap.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cmath>

namespace {

const QString kModule = QStringLiteral("z_Controls");

void needs(const void* p, const char* procedure)
{
    if (!p)
        throw AppError(AppErr::InvalidCall, QString::fromLatin1(procedure), QStringLiteral("No control was given."));
}

// Moves the first selected row met after an unselected one, walking from the
// first row (step +1, moving up) or from the last (step -1, moving down).
bool moveListRow(QTreeWidget* list, bool up)
{
    const int count = list->topLevelItemCount();
    if (count <= 1 || list->selectedItems().isEmpty())
        return false;
    DrawingLock lock(list);
    bool moved = false;
    bool unselectedSeen = false;
    for (int k = 0; k < count; ++k) {
        const int i = up ? k : count - 1 - k;
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (!item->isSelected()) {
            unselectedSeen = true;
            continue;
        }
        if (!unselectedSeen)
            continue;
        QTreeWidgetItem* row = list->takeTopLevelItem(i);
        list->insertTopLevelItem(up ? i - 1 : i + 1, row);
        row->setSelected(true);
        moved = true;
        break;
    }
    list->setFocus();
    return moved;
}

} // namespace

DrawingLock::DrawingLock(QWidget* widget, bool active) : m_widget(active ? widget : nullptr)
{
    if (m_widget)
        m_widget->setUpdatesEnabled(false);
}

DrawingLock::~DrawingLock()
{
    if (m_widget)
        m_widget->setUpdatesEnabled(true);
}

void Get_XY_Position(QWidget* window, long& x, long& y, bool inTwips)
{
    TrapErrors(QStringLiteral("Get_XY_Position"), kModule, [&] {
        needs(window, "Get_XY_Position");
        const QPoint p = window->mapFromGlobal(QCursor::pos());
        if (!inTwips) {
            x = p.x();
            y = p.y();
            return;
        }
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
        const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
        x = long(std::nearbyint(p.x() * 1440.0 / dpiX));
        y = long(std::nearbyint(p.y() * 1440.0 / dpiY));
    });
}

int GetVerticalScrollBarSize(QWidget* control)
{
    int size = 0;
    TrapErrors(QStringLiteral("GetVerticalScrollBarSize"), kModule, [&] {
        auto* area = qobject_cast<QAbstractScrollArea*>(control);
        if (!area || !area->verticalScrollBar()->isVisibleTo(area))
            return;
        size = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
        if (size <= 0)
            size = 17;
    });
    return size;
}

void TextBox_AutoScrollBar(QWidget* textBox)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(textBox);
    if (!area)
        return;
    if (area->verticalScrollBar()->value() != 0) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return;
    }
    int lines = 0;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(area))
        lines = plain->document()->lineCount();
    else if (auto* rich = qobject_cast<QTextEdit*>(area))
        lines = rich->document()->lineCount();
    const QWidget* parent = area->parentWidget() ? area->parentWidget() : area;
    const int lineHeight = std::max(1, parent->fontMetrics().boundingRect(QStringLiteral("W")).height());
    const int visible = int(std::nearbyint(double(area->viewport()->height()) / lineHeight));
    area->setVerticalScrollBarPolicy(visible >= lines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

bool MoveLBItem(QListWidget* list, bool up)
{
    bool result = false;
    TrapErrors(QStringLiteral("MoveLBItem"), kModule, [&] {
        if (!list || list->count() < 2 || list->currentRow() < 0 || !list->currentItem()->isSelected())
            return;
        result = true;
        const int i = list->currentRow();
        const int to = up ? i - 1 : i + 1;
        if (to < 0 || to >= list->count())
            return;
        const bool otherSelected = list->item(to)->isSelected();
        QListWidgetItem* item = list->takeItem(i);
        list->insertItem(to, item);
        list->setCurrentRow(to);
        list->item(i)->setSelected(otherSelected);
    });
    return result;
}

long BegrenzeRichTextBoxZeilen(QTextEdit* box, bool lockDrawing, long maxLines)
{
    long removed = 0;
    TrapErrors(QStringLiteral("BegrenzeRichTextBoxZeilen"), kModule, [&] {
        needs(box, "BegrenzeRichTextBoxZeilen");
        QTextDocument* doc = box->document();
        const long count = doc->blockCount();
        if (count <= maxLines)
            return;
        const long n = count - std::max(0L, maxLines);
        DrawingLock lock(box->window(), lockDrawing);
        QTextCursor cursor(doc);
        cursor.setPosition(0);
        const QTextBlock last = doc->findBlockByNumber(int(n));
        if (last.isValid())
            cursor.setPosition(last.position(), QTextCursor::KeepAnchor);
        else
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        removed = n;
    });
    return removed;
}

int GetOptionButtonSelectedIndex(const QList<QRadioButton*>& buttons)
{
    int result = 0;
    TrapErrors(QStringLiteral("GetOptionButtonSelectedIndex"), kModule, [&] {
        QList<QPair<int, QRadioButton*>> ordered;
        for (int i = 0; i < buttons.size(); ++i) {
            if (!buttons[i])
                continue;
            const QVariant index = buttons[i]->property("Index");
            ordered.append({index.isValid() ? index.toInt() : i, buttons[i]});
        }
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [index, button] : ordered)
            if (button->isChecked()) {
                result = index;
                return;
            }
    });
    return result;
}

bool ListView_Move_Item_UP(QTreeWidget* list)
{
    bool moved = false;
    TrapErrors(QStringLiteral("ListView_Move_Item_UP"), kModule, [&] {
        needs(list, "ListView_Move_Item_UP");
        moved = moveListRow(list, true);
    });
    return moved;
}

bool ListView_Move_Item_DOWN(QTreeWidget* list)
{
    bool moved = false;
    TrapErrors(QStringLiteral("ListView_Move_Item_DOWN"), kModule, [&] {
        needs(list, "ListView_Move_Item_DOWN");
        moved = moveListRow(list, false);
    });
    return moved;
}

void DisplayContextMenuBelowControl(QWidget* control, CommandBars* bars, int popupId)
{
    TrapErrors(QStringLiteral("DisplayContextMenuBelowControl"), kModule, [&] {
        needs(control, "DisplayContextMenuBelowControl");
        needs(bars, "DisplayContextMenuBelowControl");
        if (CommandBar* popup = bars->FindContextMenu(popupId))
            popup->ShowPopup(control->mapToGlobal(QPoint(1, control->height())));
    });
}

ControlBlinker::ControlBlinker(QWidget* control) : QObject(control), m_control(control)
{
    setObjectName(QStringLiteral("ControlBlinker"));
    QTimer::singleShot(0, this, &ControlBlinker::Step);
}

void ControlBlinker::Step()
{
    if (!m_control)
        return;
    if (m_step < 6) {
        // Even steps hide, odd steps show; each lasts 100 ms.
        m_control->setVisible(m_step % 2 == 1);
        ++m_step;
        QTimer::singleShot(100, this, &ControlBlinker::Step);
        return;
    }
    m_control->setFocus();
    Q_EMIT Finished();
    deleteLater();
}

ControlBlinker* Control_BlinkAlarm(QWidget* control)
{
    ControlBlinker* blinker = nullptr;
    TrapErrors(QStringLiteral("Control_BlinkAlarm"), kModule, [&] {
        needs(control, "Control_BlinkAlarm");
        // A blink that runs already goes on.
        blinker = control->findChild<ControlBlinker*>(QStringLiteral("ControlBlinker"), Qt::FindDirectChildrenOnly);
        if (!blinker)
            blinker = new ControlBlinker(control);
    });
    return blinker;
}

QTreeWidgetItem* TreeView_FindNode(QTreeWidget* tree, const QString& text, bool byKey, bool ignoreCase)
{
    QTreeWidgetItem* found = nullptr;
    TrapErrors(QStringLiteral("TreeView_FindNode"), kModule, [&] {
        needs(tree, "TreeView_FindNode");
        const QString wanted = ignoreCase ? text.toLower() : text;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            QString value = byKey ? (*it)->data(0, ListItemKeyRole).toString() : (*it)->text(0);
            if (ignoreCase)
                value = value.toLower();
            if (value == wanted) {
                found = *it;
                return;
            }
        }
    });
    return found;
}
