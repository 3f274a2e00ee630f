#pragma once
// The web view behind a scheduler view's widget (the tests that look into
// the pages link the web engine; the program does not).
#include <QWebEnginePage>
#include <QWebEngineView>

inline QWebEngineView* webView(QWidget* view) { return qobject_cast<QWebEngineView*>(view); }
