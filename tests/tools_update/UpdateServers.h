/*
 * Keeps the servers and their folder in static members, so one start serves a whole test suite.
 * SetUpTestSuite writes the files, then starts both servers on them; url and plainUrl read the
 * ports from those servers, so they work only between that start and TearDownTestSuite. A failed
 * start does not end the suite by itself: it leaves a text in startError, which a deriving fixture
 * has to check before each test.
 */
#pragma once
// The local servers of the update tests: one HTTPS server with a
// certificate made here (and trusted by the tests), one plain HTTP server,
// both serving the small files put below: installers with and without
// checksums, version replies and a change history.
#include "LocalServer.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace update_testing {

using namespace local_server;
using testing_support::WriteAll;

// Gives the same bytes on every call, so a test can compare a download with a fresh copy. The
// pattern repeats only after 253 bytes; for example i = 37 gives 259 % 253 = 6.
inline QByteArray installerBytes(int n = 300000)
{
    QByteArray b;
    b.reserve(n);
    for (int i = 0; i < n; ++i)
        b += char((i * 7) % 253);
    return b;
}

// Lays the line out as sha256sum does: hex digits, two blanks, the name, a line end.
inline QByteArray sumLine(const QByteArray& bytes, const char* name)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "  " + name + "\n";
}

struct UpdateServers {
    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline std::unique_ptr<ScriptServer> https;
    static inline std::unique_ptr<ScriptServer> plain;
    static inline QString cert;
    static inline QString startError;

    static QString files() { return dir->filePath(QStringLiteral("files")); }
    static void put(const char* name, const QByteArray& bytes) { WriteAll(files() + u'/' + QString::fromLatin1(name), bytes); }

    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(files());
        cert = dir->filePath(QStringLiteral("cert.pem"));
        const QString key = dir->filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        // The key stays unencrypted so the server can load it without a passphrase. The address
        // stands in subjectAltName because clients match an IP address against that entry, and
        // url() uses 127.0.0.1.
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                       key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        openssl.waitForFinished(30000);
        if (!QFile::exists(cert)) {
            startError = QStringLiteral("openssl could not make the test certificate");
            return;
        }
        const QByteArray deb = installerBytes();
        put("pkg.deb", deb);
        put("pkg.deb.sha256", sumLine(deb, "Dorader_Update_4.1.3.deb"));
        put("wrong.deb", deb);
        // A well-formed checksum of different content; the swap test plants exactly these bytes.
        put("wrong.deb.sha256", sumLine("other bytes", "wrong.deb"));
        put("nosum.deb", deb);
        put("badsum.deb", deb);
        put("badsum.deb.sha256", "this is no checksum\n");
        put("v-newer.txt", "#4.1.3\r\n");
        put("v-same.txt", "#4.1.2");
        put("v-major.txt", "#5.0.0");
        put("v-nohash.txt", "4.1.3");
        put("v-empty.txt", "");
        put("v-page.txt", "<html><body>Service unavailable</body></html>");
        // 6 + 2097152 bytes, well past the 1048576 at which the version check gives up.
        put("v-big.txt", "#4.1.3" + QByteArray(2 * 1024 * 1024, ' '));
        // Line ends are mixed on purpose, and the 4.1.2 entry must not show up in the list for an
        // installed 4.1.2.
        put("history.txt", "4.1.4\r\n- faster scan\n4.1.3\r\n- fix one\r\n\r\n4.1.2\r\n- old entry\r\n");
        const QString python = PythonWith(QStringLiteral("http.server"));
        https = std::make_unique<ScriptServer>();
        plain = std::make_unique<ScriptServer>();
        QString error;
        if (!https->Start(python, Script("http_server.py"), {"--files", files(), "--tls", cert, key}, &error)
            || !plain->Start(python, Script("http_server.py"), {"--files", files()}, &error))
            startError = QStringLiteral("the HTTP test server did not start: ") + error;
    }
    static void TearDownTestSuite()
    {
        // The servers go before the folder whose files they serve.
        https.reset();
        plain.reset();
        dir.reset();
    }

    static QString url(const char* path)
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(https->Port()).arg(QString::fromLatin1(path));
    }
    static QString plainUrl(const char* path)
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(plain->Port()).arg(QString::fromLatin1(path));
    }
};

} // namespace update_testing
