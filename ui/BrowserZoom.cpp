/*
 * Scales a zoom percentage by the primary screen's DPI factor and writes it to the view as a
 * fraction.
 */
#include "ui/BrowserZoom.h"

#include <QGuiApplication>
#include <QMetaProperty>
#include <QObject>
#include <QScreen>
#include <cmath>

// 90 percent at factor 1.25 is 112.5 and becomes 112; 110 percent is 137.5 and becomes 138.
int ScaledBrowserZoom(int percent, double dpiFactor) { return int(std::nearbyint(percent * dpiFactor)); }

double BrowserDpiFactor()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the factor is 1.0.
    return (screen ? screen->logicalDotsPerInchX() : 96.0) / 96.0;
}

void WebBrowser_SetZoom(QObject* browser, int percent)
{
    if (!browser)
        return;
    const int index = browser->metaObject()->indexOfProperty("zoomFactor");
    if (index < 0)
        return;
    const int zoom = ScaledBrowserZoom(percent, BrowserDpiFactor());
    browser->metaObject()->property(index).write(browser, double(zoom) / 100.0);
}
