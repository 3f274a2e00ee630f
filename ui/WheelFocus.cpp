/*
 * Installs one event filter on the spin boxes and combo boxes below a page. Fields created after
 * the call are not covered, because the search runs once.
 */
#include "ui/WheelFocus.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        // The cast holds because the filter is installed on widgets only.
        const auto* field = static_cast<QWidget*>(watched);
        if (field->hasFocus())
            return false;
        // Not for the field: ignored, the wheel goes on to the page.
        event->ignore();
        // True keeps the event from the field, while its ignored state lets Qt offer it to the
        // parent.
        return true;
    }
};

} // namespace

void WheelOnlyWithFocus(QWidget* page)
{
    if (!page)
        return;
    // The page owns the guard and deletes it.
    auto* guard = new WheelGuard(page);
    const auto take = [guard](QWidget* field) {
        if (field->focusPolicy() == Qt::WheelFocus)
            field->setFocusPolicy(Qt::StrongFocus);
        field->installEventFilter(guard);
    };
    for (QAbstractSpinBox* spin : page->findChildren<QAbstractSpinBox*>())
        take(spin);
    for (QComboBox* list : page->findChildren<QComboBox*>())
        take(list);
}
