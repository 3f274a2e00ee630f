#pragma once
// The commands of a window's toolbars that a person cannot reach: a command
// counts as reachable when its widget lies whole inside its bar and the
// window, or when its bar shows the arrow that lists what does not fit.
#include <QAction>
#include <QImage>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace testing_support {

// The bars looked at are those of `part` (a pane of the window), else all.
inline QStringList UnreachableToolbarCommands(QWidget* window, QWidget* part = nullptr)
{
    QStringList out;
    const QRect inside = window->rect();
    for (QToolBar* bar : (part ? part : window)->findChildren<QToolBar*>()) {
        if (!bar->isVisible())
            continue;
        bool arrow = false;
        for (QToolButton* b : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"),
                                                              Qt::FindDirectChildrenOnly))
            arrow = arrow
                    || (b->isVisible() && inside.contains(QRect(b->mapTo(window, QPoint(0, 0)), b->size())));
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            QWidget* w = bar->widgetForAction(a);
            const bool whole = w && w->isVisible() && bar->rect().contains(w->geometry())
                               && inside.contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
            if (!whole && !arrow)
                out << bar->windowTitle() + QStringLiteral(": ") + (a->text().isEmpty() ? a->toolTip() : a->text());
        }
    }
    return out;
}

// The shown arrows of the window's bars whose picture is too small to be
// seen: fewer than a handful of pixels drawn on the button.
inline QStringList FaintToolbarArrows(QWidget* window)
{
    QStringList out;
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (!bar->isVisible())
            continue;
        for (QToolButton* b : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"),
                                                              Qt::FindDirectChildrenOnly)) {
            if (!b->isVisible())
                continue;
            // Pixels that stand out from the button's own background.
            const QImage picture = window->grab(QRect(b->mapTo(window, QPoint(0, 0)), b->size())).toImage();
            const int ground = qGray(picture.pixel(0, 0));
            int marked = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    marked += qAbs(qGray(picture.pixel(x, y)) - ground) > 60;
            if (marked < 8)
                out << bar->windowTitle() + QStringLiteral(": ") + QString::number(marked);
        }
    }
    return out;
}

} // namespace testing_support
