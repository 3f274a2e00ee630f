#pragma once
// The web view of the scheduler's HTML views (scheduler/views/HtmlView.h),
// built into the module the program loads on first use. It lets through
// only the pages the program hands it and blocks every other request. The
// two in-page links are caught before they navigate. It shows no context
// menu and swallows Ctrl + wheel, because the engine treats a page's own
// wheel listener as passive and would zoom.
#include "scheduler/views/HtmlView.h"

#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

class SchedulerWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit SchedulerWebPage(QObject* parent = nullptr);
    // The local file this page may load (the blank start page, a print copy).
    void AllowFile(const QString& path) { m_allowedFile = QUrl::fromLocalFile(path); }

Q_SIGNALS:
    void EditTaskLink(const QString& address);
    void RunLink(const QString& address);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    QUrl m_allowedFile;
};

class SchedulerWebView : public QWebEngineView, public HtmlView {
    Q_OBJECT
public:
    explicit SchedulerWebView(QWidget* parent = nullptr);
    SchedulerWebPage* Page() const { return m_page; }

    QWidget* Widget() override { return this; }
    void AllowFile(const QString& path) override { m_page->AllowFile(path); }
    void SetHtml(const QString& html) override { setHtml(html); }
    void Load(const QUrl& url) override { load(url); }
    void RunJavaScript(const QString& script) override { m_page->runJavaScript(script); }
    void Print(QPrinter* printer, std::function<void()> done) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Prints the page as it stands (after the fitting of Print).
    void printFitted(QPrinter* printer, std::function<void()> done);
    SchedulerWebPage* m_page;
};
