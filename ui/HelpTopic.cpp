#include "ui/HelpTopic.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "settings/Translate.h"
#include "ui/HelpNames.h"
#include "ui/DarkMode.h"
#include "ui/MsgBoxW.h"
#include "ui/WidgetPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kModule = QStringLiteral("z_HtmlHelp");

// 0 not yet tested, 1 missing, 2 present.
int g_helpState = 0;

HelpTopicViewer& viewer()
{
    static HelpTopicViewer v;
    return v;
}

HelpPageOpener& pageOpener()
{
    static HelpPageOpener o;
    return o;
}

const char* const kTopicProperty = "doraderHelpTopic";

// The help window's pages in the program's own mode: the pages follow the
// desktop's colour scheme in a browser, which the window's renderer does
// not read, so in dark mode their colours are those of the dark scheme.
class HelpPageBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        QVariant page = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource || !DarkModeOn())
            return page;
        QString html = page.typeId() == QMetaType::QByteArray ? QString::fromUtf8(page.toByteArray()) : page.toString();
        html.replace(QStringLiteral("color:#1d1d1d;background:#fdfdfd"), QStringLiteral("color:#e6e6e6;background:#1e1f22"))
            .replace(QStringLiteral("a{color:#1a5fb4}"), QStringLiteral("a{color:#8cb4ff}"));
        return html;
    }
};

void openTopic(const QString& procedure, const QString& topic)
{
    if (viewer()) {
        viewer()(topic);
        return;
    }
    QString mapped = topic;
    try {
        if (CheckCHMisMissing())
            return;
        HelpFileCheckHTMLfileName(mapped);
        const QUrl page = HelpTopicUrl(mapped);
        // On a platform nobody sees (offscreen, minimal) a help window would
        // only stand in the way of the program's own windows; the desktop's
        // refusal names the page there.
        if (pageOpener() ? !pageOpener()(page) : !QDesktopServices::openUrl(page) && ScreenVisible())
            ShowHelpPageWindow(page);
    } catch (const std::exception& e) {
        Fehlerbehandlung(procedure, kModule, 0, AppErrorFromException(e, kModule),
                         {topic, mapped, g_helpState});
    }
}

// A modal window opened while the help is up (the folder dialog of an editor
// the help was asked from) would block the help in turn. Shown anew, the
// help is the newest modal window again, which nothing blocks, and it
// blocks nothing itself.
class KeepHelpFree : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowBlocked && !m_pending) {
            m_pending = true;
            QPointer<QWidget> help = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, this, [this, help] {
                m_pending = false;
                if (!help || !help->isVisible())
                    return;
                const QRect place = help->geometry();
                help->hide();
                help->setGeometry(place);
                help->show();
            });
        }
        return false;
    }

private:
    bool m_pending = false;
};

// Where the help window goes: beside the window that asked for it, on the
// side with room for the page, and never over that window's buttons where
// the screen leaves any choice. Of the places that cover fewest of its
// buttons, the one covering least of the window wins; a larger window is
// preferred while it can stay clear of the buttons.
void placeBeside(QWidget* help, const QWidget* asker)
{
    const QScreen* screen = asker->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect busy = asker->frameGeometry();
    QList<QRect> buttons;
    for (const QAbstractButton* b : asker->findChildren<QAbstractButton*>())
        if (b->isVisible() && (qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b)))
            buttons << QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    const auto overlap = [](const QRect& a, const QRect& b) {
        const QRect both = a & b;
        return both.isEmpty() ? qint64(0) : qint64(both.width()) * both.height();
    };
    // The frame a window manager adds around the page and its title.
    const QSize frame(16, 48);
    struct Choice {
        QRect Frame;
        qint64 OnButtons = -1;
        qint64 OnWindow = 0;
    } best;
    // Beside a window it does not block (the main window, a pane of it) the
    // help may cover that window and keeps the size a page reads well at;
    // beside a modal dialog it gets smaller before it covers its buttons.
    const bool blocking = asker->isModal() || asker->windowModality() != Qt::NonModal;
    const QList<QSize> sizes =
        blocking ? QList<QSize>{QSize(720, 560), QSize(560, 440), QSize(420, 320)} : QList<QSize>{QSize(720, 560)};
    for (const QSize wanted : sizes) {
        const QSize size = (wanted + frame).boundedTo(room.size());
        const int w = size.width(), h = size.height();
        const QPoint places[] = {
            {busy.right() + 1, busy.top()},
            {busy.left() - w, busy.top()},
            {busy.left(), busy.bottom() + 1},
            {busy.left(), busy.top() - h},
            {room.right() - w + 1, room.top()},
            {room.left(), room.top()},
            {room.right() - w + 1, room.bottom() - h + 1},
            {room.left(), room.bottom() - h + 1},
        };
        for (const QPoint& at : places) {
            QRect r(at, size);
            r.moveLeft(std::clamp(r.left(), room.left(), room.right() - w + 1));
            r.moveTop(std::clamp(r.top(), room.top(), room.bottom() - h + 1));
            qint64 onButtons = 0;
            for (const QRect& b : buttons)
                onButtons += overlap(r, b);
            const qint64 onWindow = overlap(r, busy);
            if (best.OnButtons < 0 || onButtons < best.OnButtons
                || (onButtons == best.OnButtons && onWindow < best.OnWindow))
                best = {r, onButtons, onWindow};
        }
        if (best.OnButtons == 0)
            break;
    }
    help->resize(best.Frame.size() - frame);
    help->move(best.Frame.topLeft());
}

} // namespace

QString HelpFolder()
{
    const QString file = Paths().HelpFile;
    if (file.isEmpty())
        return {};
    const QFileInfo info(file);
    const QString stem = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.path() + u'/' + stem + QStringLiteral(".help");
}

bool CheckCHMisMissing()
{
    if (g_helpState != 0)
        return g_helpState == 1;
    const QString folder = HelpFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        g_helpState = 2;
        return false;
    }
    g_helpState = 1;
    MsgBoxW(TL(1124, QStringLiteral("Die Hilfedatei '%1' konnte nicht gefunden werden!"), folder),
            MsgBoxStyle::Exclamation);
    return true;
}

void ResetHelpAvailability() { g_helpState = 0; }

QUrl HelpTopicUrl(const QString& mappedTopic)
{
    const qsizetype hash = mappedTopic.indexOf(u'#');
    const QString page = hash < 0 ? mappedTopic : mappedTopic.left(hash);
    const QString prefix = Paths().HelpTopicPrefix.isEmpty() ? QStringLiteral("html/") : Paths().HelpTopicPrefix;
    const QString file = HelpFolder() + u'/' + prefix + page;
    QUrl url = QUrl::fromLocalFile(file);
    if (hash >= 0)
        url.setFragment(mappedTopic.mid(hash + 1));
    return url;
}

void ShowHelpTopic(const QString& topic) { openTopic(QStringLiteral("ShowHelpTopic"), topic); }

void ZeigeHelpTopicExtern(const QString& topic) { openTopic(QStringLiteral("ZeigeHelpTopicExtern"), topic); }

void SetHelpTopicViewer(HelpTopicViewer v) { viewer() = std::move(v); }
bool HelpTopicViewerInstalled() { return bool(viewer()); }

void SetHelpTopicOf(QWidget* part, const QString& topic)
{
    if (part)
        part->setProperty(kTopicProperty, topic);
}

QString HelpTopicOfFocus(const QWidget* focus, const QString& fallback)
{
    for (const QWidget* w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QString topic = w->property(kTopicProperty).toString();
        if (!topic.isEmpty())
            return topic;
    }
    return fallback;
}

void InstallHelpKey(QWidget* window, const QString& windowTopic)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [window, windowTopic] {
        const QWidget* focus = QApplication::focusWidget();
        ShowHelpTopic(HelpTopicOfFocus(focus && focus->window() == window ? focus : nullptr, windowTopic));
    });
}

void SetHelpPageOpener(HelpPageOpener opener) { pageOpener() = std::move(opener); }

QWidget* ShowHelpPageWindow(const QUrl& page)
{
    // One window, brought forward with the next page. It belongs to no other
    // window: it stays open when the window that asked for it closes, and a
    // modal dialog that asked for it must not hold it. A window shown while
    // a modal dialog is up is blocked unless it is modal itself; modal to
    // its own window only (it has no owner) it blocks nothing else, so the
    // help and the dialog can both be used.
    static QPointer<QDialog> window;
    QWidget* asker = QApplication::activeWindow();
    const bool opened = !window;
    if (!window) {
        window = new QDialog;
        window->setWindowModality(Qt::WindowModal);
        window->installEventFilter(new KeepHelpFree(window));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("frmHelpPage"));
        auto* layout = new QVBoxLayout(window);
        auto* browser = new HelpPageBrowser(window);
        browser->setObjectName(QStringLiteral("txtHelpPage"));
        browser->setOpenLinks(true);
        browser->setOpenExternalLinks(false);
        layout->addWidget(browser);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        QPushButton* close = buttons->button(QDialogButtonBox::Close);
        close->setObjectName(QStringLiteral("cmdClose"));
        close->setText(TL(6422, QStringLiteral("Schließen")));
        QObject::connect(buttons, &QDialogButtonBox::rejected, window.data(), &QDialog::close);
        layout->addWidget(buttons);
        window->resize(720, 560);
        QObject::connect(browser, &QTextBrowser::sourceChanged, window.data(),
                         [browser] { browser->window()->setWindowTitle(browser->documentTitle()); });
    }
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("txtHelpPage"));
    if (DarkModeOn()) {
        SetControlBackColor(window, DarkModeColors().DarkBackColor);
        SetControlBackColor(browser, 0x221F1E);
        SetControlForeColor(browser, 0xE6E6E6);
    }
    browser->setSource(page);
    if (browser->document()->isEmpty())
        browser->setPlainText(page.toLocalFile());
    if (opened && asker && asker != window)
        placeBeside(window, asker);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
