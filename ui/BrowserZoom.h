#pragma once
// The zoom of an embedded web view, scaled for the screen's dots per inch.
// The view is reached by its property "zoomFactor" (1.0 normal size), so this
// library needs no web engine; an object without that property is left alone.
#include <QtGlobal>

class QObject;

// The zoom in percent sent for a zoom at 96 dots per inch: percent times the
// DPI factor, rounded to the nearest whole number, halves to the even one.
int ScaledBrowserZoom(int percent, double dpiFactor);

// The screen's logical horizontal dots per inch divided by 96.
double BrowserDpiFactor();

// Sets the view's zoom; every failure is ignored.
void WebBrowser_SetZoom(QObject* browser, int percent);
