#pragma once
// The web view of the scheduler's HTML views as the views see it. The view
// itself (scheduler/views/web) needs the web engine, so it lives in the
// module "webviews" that CreateHtmlView loads on first use: a run that shows
// no HTML view never maps the engine's libraries. The view loads nothing
// from outside: only the pages the program hands it, a saved page file of
// the temp folder served through the program's own "dorader" scheme, the
// blank start page and a print copy. Its two in-page links come out through
// EditTaskLink ("dorader:edit-task?id=...") and RunLink
// ("dorader://<task>|<start>").
#include <QString>
#include <QUrl>
#include <functional>

class QPrinter;
class QWidget;

class HtmlView {
public:
    virtual ~HtmlView() = default;
    // The view's widget; it owns this object.
    virtual QWidget* Widget() = 0;
    // The local file the view may load (the blank start page, a print copy).
    virtual void AllowFile(const QString& path) = 0;
    virtual void SetHtml(const QString& html) = 0;
    virtual void Load(const QUrl& url) = 0;
    virtual void RunJavaScript(const QString& script) = 0;
    // Prints the page; done runs once the printer has it.
    virtual void Print(QPrinter* printer, std::function<void()> done) = 0;

    std::function<void(const QString& address)> EditTaskLink;
    std::function<void(const QString& address)> RunLink;
    std::function<void()> LoadStarted;
    std::function<void()> LoadFinished;
    // The page asked to be printed.
    std::function<void()> PrintRequested;
};

// The module's entry "dorader_make_html_view": a view whose saved pages
// come from tempFolder.
using MakeHtmlViewFunction = HtmlView* (*)(QWidget* parent, const QString& tempFolder);

// A view from the module, or nullptr when the module cannot be loaded;
// error then says so in the user's words.
HtmlView* CreateHtmlView(QWidget* parent, QString* error);

// Shares the OpenGL contexts, as the engine needs; must run before the
// application object is made.
void PrepareWebViews();

// The address through which a saved page file of the temp folder is loaded
// (pages over the 2 MB that setHtml takes).
QUrl SavedPageUrl(const QString& fileName);
