#include "platform/NetworkComputers.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEventLoop>
#include <QObject>
#include <QSet>
#include <QTimer>

namespace {

const QString kAvahi = QStringLiteral("org.freedesktop.Avahi");
const QString kBrowser = QStringLiteral("org.freedesktop.Avahi.ServiceBrowser");

// Collects the names the browser announces until it is done.
class BrowseSink : public QObject {
    Q_OBJECT
public:
    QEventLoop Loop;
    QSet<QString> Names;

public Q_SLOTS:
    void itemNew(int, int, const QString& name, const QString&, const QString&, uint) { Names.insert(name); }
    void done() { Loop.quit(); }
    void failed(const QString&) { Loop.quit(); }
};

} // namespace

QStringList BrowseNetworkComputers(int waitMs)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return {};
    BrowseSink sink;
    // Subscribed before the browser exists, on every object path, so that no
    // announcement made right after its creation is missed.
    bus.connect(kAvahi, QString(), kBrowser, QStringLiteral("ItemNew"), &sink,
                SLOT(itemNew(int, int, QString, QString, QString, uint)));
    bus.connect(kAvahi, QString(), kBrowser, QStringLiteral("AllForNow"), &sink, SLOT(done()));
    bus.connect(kAvahi, QString(), kBrowser, QStringLiteral("Failure"), &sink, SLOT(failed(QString)));

    QDBusMessage create = QDBusMessage::createMethodCall(kAvahi, QStringLiteral("/"),
                                                         QStringLiteral("org.freedesktop.Avahi.Server"),
                                                         QStringLiteral("ServiceBrowserNew"));
    // Any interface, any protocol, the type, the local domain, no flags.
    create << -1 << -1 << QStringLiteral("_smb._tcp") << QStringLiteral("local") << 0u;
    const QDBusReply<QDBusObjectPath> browser = bus.call(create, QDBus::Block, waitMs);
    if (browser.isValid()) {
        QTimer::singleShot(waitMs, &sink.Loop, &QEventLoop::quit);
        sink.Loop.exec();
        bus.call(QDBusMessage::createMethodCall(kAvahi, browser.value().path(), kBrowser, QStringLiteral("Free")),
                 QDBus::NoBlock);
    }
    QStringList names(sink.Names.begin(), sink.Names.end());
    names.sort(Qt::CaseInsensitive);
    return names;
}

#include "NetworkComputers.moc"
