#include "scheduler/views/web/SchedulerWebView.h"

#include <QBuffer>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageRanges>
#include <QPaintEngine>
#include <QPointer>
#include <QPrinter>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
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

// Fits the page to a paper of the given width in CSS pixels: a table wider
// than the sheet (the day timeline's 24 hour columns) is scaled down until
// it fits, as a browser's print does, instead of being cut at the right
// edge. Text does not scale exactly with the page, so the scale is found by
// laying the page out at it (the body as wide as the paper in the scaled
// pixels, less its margins) until the widest table fits; the body keeps
// that width in the print, so that no table spreads past it, and the last
// hundredths leave room for the print's own setting of the text. Only the
// document shown is changed; the print copy's file stays as written.
const char kFitToPaperScript[] = R"(
(function (room) {
  var root = document.documentElement, body = document.body;
  root.style.zoom = '';
  if (!body)
    return 1;
  var fit = function (scale) {
    root.style.zoom = scale < 1 ? String(scale) : '';
    body.style.boxSizing = 'border-box';
    body.style.width = Math.max(1, room / scale - 16) + 'px';
    var box = body.getBoundingClientRect(), most = box.right;
    var tables = document.getElementsByTagName('table');
    for (var i = 0; i < tables.length; ++i)
      most = Math.max(most, tables[i].getBoundingClientRect().right);
    return (most - box.left) / Math.max(1, box.right - box.left);
  };
  var scale = 1;
  for (var step = 0; step < 8; ++step) {
    var over = fit(scale);
    if (over <= 1)
      break;
    scale = scale / over * 0.99;
  }
  if (scale < 1)
    scale *= 0.97;
  fit(scale);
  return scale;
})(%1)
)";

void SchedulerWebView::Print(QPrinter* printer, std::function<void()> done)
{
    // The engine lays the page out as wide as the sheet and prints it from
    // the left margin on: the content stays a left margin narrower than the
    // printable width, so that its right edge stays on the sheet.
    const QPageLayout layout = printer->pageLayout();
    const double room =
        (layout.paintRect(QPageLayout::Point).width() - layout.margins(QPageLayout::Point).left()) * 96.0 / 72.0;
    // Scaled text shrinks with the page, as on paper from a browser.
    settings()->setFontSize(QWebEngineSettings::MinimumFontSize, 1);
    settings()->setFontSize(QWebEngineSettings::MinimumLogicalFontSize, 1);
    QPointer<SchedulerWebView> self(this);
    m_page->runJavaScript(QString::fromLatin1(kFitToPaperScript).arg(room, 0, 'f', 1),
                          [self, printer, done = std::move(done)](const QVariant&) mutable {
                              if (self)
                                  self->printFitted(printer, std::move(done));
                              else if (done)
                                  done();
                          });
}

void SchedulerWebView::printFitted(QPrinter* printer, std::function<void()> done)
{
    // A print into a PDF file gets the engine's own PDF, whose text can be
    // searched and copied; a printer (and the preview's pages) gets the
    // engine's pictures of the pages.
    const QPaintEngine* engine = printer->paintEngine();
    if (engine && engine->type() == QPaintEngine::Pdf && printer->outputFormat() == QPrinter::PdfFormat
        && !printer->outputFileName().isEmpty()) {
        auto* connection = new QMetaObject::Connection;
        *connection = connect(m_page, &QWebEnginePage::pdfPrintingFinished, this,
                              [connection, done = std::move(done)](const QString&, bool) {
                                  QObject::disconnect(*connection);
                                  delete connection;
                                  if (done)
                                      done();
                              });
        m_page->printToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges());
        return;
    }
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
