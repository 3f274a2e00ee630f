#pragma once
// The web view of the scheduler's HTML views. It loads nothing from outside:
// the only navigations it lets through are the pages the program hands it
// (text written into the view, a saved page file served through the
// program's own "dorader" scheme, the blank start page and a print copy),
// and every request for anything else is blocked. The two in-page links are
// caught before they navigate: "dorader:edit-task?id=..." and the run link
// "dorader://<task>|<start>" each come out as a signal with the link text.
// It shows no context menu and swallows Ctrl + wheel, because the engine
// treats a page's own wheel listener as passive and would zoom.
#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

// Registers the "dorader" scheme and shares the OpenGL contexts; must run
// before the application object is made.
void PrepareWebViews();

// The address through which a saved page file of the temp folder is loaded
// (pages over the 2 MB that setHtml takes).
QUrl SavedPageUrl(const QString& fileName);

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

class SchedulerWebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit SchedulerWebView(QWidget* parent = nullptr);
    SchedulerWebPage* Page() const { return m_page; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    SchedulerWebPage* m_page;
};
