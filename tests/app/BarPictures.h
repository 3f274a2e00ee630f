#pragma once
// Whether the pictures of the shown command bars can be seen on them: a
// picture that is a glyph of no real colour (its opaque pixels carry almost
// no saturation) must stand out from the bar's drawn background by 3:1 or more
// on average over its opaque pixels.
#include "ui/CommandBars.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace testing_support {

inline double RelativeLuminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of the widget's drawn pixels along the edge of the area
// have: the background the area sits on (the whole widget for an empty area).
inline QColor DrawnBackground(QWidget* widget, const QRect& area = QRect())
{
    const QImage image = widget->grab(area.isValid() ? area : widget->rect()).toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (std::min({x, y, image.width() - 1 - x, image.height() - 1 - y}) < 2)
                ++counts[image.pixel(x, y)];
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    return QColor::fromRgb(most);
}

// "set: command id 'caption' icon n on #background (contrast)" for each
// picture of a shown bar of every command bar set that cannot be seen there.
inline QStringList UnreadableBarPictures()
{
    QStringList unreadable;
    for (const CommandBars* bars : CommandBars::All()) {
        const CommandBarsImageManager* images = bars->Icons();
        if (!images)
            continue;
        for (const CommandBarControl* c : bars->Registry()) {
            const CommandBar* bar = c->Parent();
            if (!bar || !bar->Widget() || !bar->Widget()->isVisible() || !c->isVisible()
                || !images->Contains(c->IconId()))
                continue;
            // The picture sits on its button, or on the bar itself.
            QWidget* button = bar->ToolBar() ? bar->ToolBar()->widgetForAction(const_cast<CommandBarControl*>(c))
                                             : nullptr;
            const QColor back = DrawnBackground(bar->Widget(), button && button->isVisible() ? button->geometry() : QRect());
            const QImage picture =
                images->Icon(c->IconId()).pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
            int opaque = 0;
            double saturation = 0, contrast = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    if (qAlpha(pixel) < 128)
                        continue;
                    ++opaque;
                    saturation += QColor::fromRgb(pixel).hslSaturationF();
                    contrast += ContrastRatio(QColor::fromRgb(pixel), back);
                }
            if (opaque > 0 && saturation / opaque < 0.1 && contrast / opaque < 3.0)
                unreadable << QStringLiteral("%1: %2 '%3' icon %4 on %5 (%6:1)")
                                  .arg(bars->objectName())
                                  .arg(c->Id())
                                  .arg(c->Caption())
                                  .arg(c->IconId())
                                  .arg(back.name())
                                  .arg(contrast / opaque, 0, 'f', 1);
        }
    }
    unreadable.removeDuplicates();
    return unreadable;
}

} // namespace testing_support
