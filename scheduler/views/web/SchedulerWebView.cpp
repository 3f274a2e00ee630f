#include "scheduler/views/web/SchedulerWebView.h"

#include <QBuffer>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWheelEvent>

namespace {

const QByteArray kScheme = QByteArrayLiteral("dorader");
const QString kRunLinkMark = QStringLiteral("\u0001dorader-run-link ");

// The page files a view may load through the scheme.
bool isPageFileName(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("dorader_scheduler_timeline_month.data"), QStringLiteral("dorader_scheduler_timeline_week.data"),
        QStringLiteral("dorader_scheduler_timeline_day.data"),   QStringLiteral("dorader_scheduler_task_run.data"),
        QStringLiteral("dorader_scheduler_task_state.data"),     QStringLiteral("dorader_scheduler_calendar.data")};
    return names.contains(name);
}

// The temp folder of the program's data folder, which the saved pages and
// the local files a view may load lie in.
QString& tempFolder()
{
    static QString folder;
    return folder;
}

bool isSavedPageUrl(const QUrl& url)
{
    return url.scheme() == QLatin1String(kScheme) && url.path() == QLatin1String("page")
           && isPageFileName(QUrlQuery(url).queryItemValue(QStringLiteral("file")));
}

// Serves a saved page file of the temp folder as HTML; nothing else.
class SavedPageHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        if (!isSavedPageUrl(url)) {
            job->fail(QWebEngineUrlRequestJob::UrlInvalid);
            return;
        }
        QFile file(tempFolder() + QUrlQuery(url).queryItemValue(QStringLiteral("file")));
        if (!file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(file.readAll());
        buffer->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
    }
};

// Blocks every request for something outside the program: the pages have
// no resources of their own, so only the page itself and local files of the
// temp folder (the blank start page, print copies) get through.
class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        bool allowed = scheme == QLatin1String("data") || scheme == QLatin1String("about")
                       || scheme == QLatin1String("blob") || isSavedPageUrl(url);
        if (scheme == QLatin1String("file")) {
            const QString temp = QDir::cleanPath(tempFolder());
            const QString path = QDir::cleanPath(url.toLocalFile());
            allowed = path.startsWith(temp + QLatin1Char('/'));
        }
        if (!allowed)
            info.block(true);
    }
};

// The run link "dorader://<task>|<start>" is no address Qt can hold (a "|"
// in what it reads as the host), so the page reports it before it
// navigates: the double click's handler text names the link.
const char* const kRunLinkScript = R"(window.addEventListener('dblclick', function(e) {
  for (var n = e.target; n && n.getAttribute; n = n.parentNode) {
    var a = n.getAttribute('ondblclick');
    if (!a) continue;
    var m = /location\.href\s*=\s*'([^']*)'/.exec(a);
    if (m && /^dorader:\/\//i.test(m[1])) {
      e.stopImmediatePropagation(); e.preventDefault();
      console.log('\u0001dorader-run-link ' + m[1]);
    }
    return;
  }
}, true);)";

QWebEngineProfile* viewProfile()
{
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    if (!profile->urlSchemeHandler(kScheme))
        profile->installUrlSchemeHandler(kScheme, new SavedPageHandler(QCoreApplication::instance()));
    return profile;
}

// Registers the "dorader" scheme, once, before the first view.
void registerScheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

} // namespace

SchedulerWebPage::SchedulerWebPage(QObject* parent) : QWebEnginePage(viewProfile(), parent)
{
    setUrlRequestInterceptor(new LocalOnlyInterceptor(this));
    QWebEngineScript script;
    script.setName(QStringLiteral("runlinks"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setSourceCode(QString::fromLatin1(kRunLinkScript));
    scripts().insert(script);
}

bool SchedulerWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    const QString address = url.toString();
    if (address.contains(QLatin1String("dorader:edit-task"), Qt::CaseInsensitive)) {
        Q_EMIT EditTaskLink(address);
        return false;
    }
    // Only what the program itself asks for: text written into the view, a
    // saved page, the allowed local file, a blank page.
    const bool ours = type == NavigationTypeTyped || type == NavigationTypeOther;
    if (!isMainFrame || !ours)
        return url.scheme() == QLatin1String("about");
    if (url.scheme() == QLatin1String("data") || url.scheme() == QLatin1String("about") || isSavedPageUrl(url))
        return true;
    return !m_allowedFile.isEmpty() && url == m_allowedFile;
}

void SchedulerWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                                const QString&)
{
    if (message.startsWith(kRunLinkMark))
        Q_EMIT RunLink(message.mid(kRunLinkMark.size()));
}

SchedulerWebView::SchedulerWebView(QWidget* parent) : QWebEngineView(parent), m_page(new SchedulerWebPage(this))
{
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_page, &SchedulerWebPage::EditTaskLink, this, [this](const QString& address) {
        if (EditTaskLink)
            EditTaskLink(address);
    });
    connect(m_page, &SchedulerWebPage::RunLink, this, [this](const QString& address) {
        if (RunLink)
            RunLink(address);
    });
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        if (LoadStarted)
            LoadStarted();
    });
    connect(this, &QWebEngineView::loadFinished, this, [this] {
        if (LoadFinished)
            LoadFinished();
    });
    connect(this, &QWebEngineView::printRequested, this, [this] {
        if (PrintRequested)
            PrintRequested();
    });
}

void SchedulerWebView::Print(QPrinter* printer, std::function<void()> done)
{
    auto* connection = new QMetaObject::Connection;
    *connection = connect(this, &QWebEngineView::printFinished, this, [connection, done = std::move(done)] {
        QObject::disconnect(*connection);
        delete connection;
        if (done)
            done();
    });
    print(printer);
}

bool SchedulerWebView::event(QEvent* event)
{
    // The engine draws into a child widget that gets the wheel; watch it.
    if (event->type() == QEvent::ChildAdded)
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
            child->installEventFilter(this);
    return QWebEngineView::event(event);
}

bool SchedulerWebView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier))
        return true;
    if (event->type() == QEvent::ContextMenu)
        return true;
    return QWebEngineView::eventFilter(watched, event);
}

void SchedulerWebView::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

extern "C" Q_DECL_EXPORT HtmlView* dorader_make_html_view(QWidget* parent, const QString& temp)
{
    tempFolder() = temp;
    registerScheme();
    return new SchedulerWebView(parent);
}
