// Downloads against a local HTTP server started by the tests (success, 404,
// redirects, a transfer cut short, a refused connection), and the address,
// "mailto:" and form-test helpers.
#include "LocalServer.h"
#include "TestSupport.h"

#include "system/Internet.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace local_server;
using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

// Builds the body expected from "/bytes/n": byte i has the value i % 251, so byte 251 is 0 again.
// As 251 does not divide the usual buffer sizes, a block that is lost, doubled or swapped changes
// the content.
QByteArray pattern(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += char(i % 251);
    return b;
}

// One server serves all tests of this suite. Its members are static because the suite's set-up
// runs before any test object exists.
class DownloadTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<ScriptServer> server;
    static inline QString startError;

    static void SetUpTestSuite()
    {
        server = std::make_unique<ScriptServer>();
        // A failed start is only noted here. The prefix keeps startError from being empty even if
        // Start() gave no reason, and SetUp() then fails each test with that text before its body
        // runs.
        if (!server->Start(PythonWith(QStringLiteral("http.server")), Script("http_server.py"), {}, &startError))
            startError = QStringLiteral("the HTTP test server did not start: ") + startError;
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override { ASSERT_TRUE(startError.isEmpty()) << startError.toStdString(); }

    QString url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server->Port()).arg(QString::fromLatin1(path));
    }

    // In file mode the body goes to the path and Text stays empty on success. In text mode the
    // path is empty and Text carries the body. On failure Text holds the error in both modes.
    static DownloadResult download(const QString& address, bool fileMode, const QString& path)
    {
        QString user;
        QString password;
        return DownloadFileToDiskOrString(address, fileMode, path, false, {}, {}, user, password);
    }
};

TEST_F(DownloadTest, FileModeKeepsEveryByteAndLeavesTheFileAloneOnFailure)
{
    struct Case {
        const char* path;
        int bytes;          // the file's size afterwards; -1: the old file is untouched
        const char* text;   // the failure text, or its ending after "#n - ..."
    };
    // An empty body is a success and leaves an empty file, which is why -1 and not 0 marks the
    // failures. "/truncated/20000" fails after the transfer has begun, so it shows that a partial
    // body never reaches the target.
    const Case cases[] = {
        {"/bytes/20000", 20000, ""},
        {"/bytes/12345", 12345, ""},
        {"/bytes/0", 0, ""},
        {"/redirect/12345", 12345, ""},
        {"/missing", -1, "HttpQueryStatusCode: 404"},
        {"/truncated/20000", -1, " (InternetReadFile)"},
        {"/loop", -1, " (HttpSendRequest)"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString target = dir.filePath(QStringLiteral("download.bin"));
        // Written anew for each case, since a successful case before it has replaced the content.
        // Success must overwrite this text and failure must keep it.
        WriteAll(target, "old content");
        const DownloadResult r = download(url(c.path), true, target);
        if (c.bytes >= 0) {
            EXPECT_EQ(r.Result, 0) << r.Text.toStdString();
            EXPECT_EQ(r.Text, QString());
            EXPECT_EQ(ReadAll(target), pattern(c.bytes));
        } else {
            EXPECT_EQ(r.Result, -1);
            EXPECT_TRUE(r.Text.endsWith(QString::fromLatin1(c.text))) << r.Text.toStdString();
            EXPECT_EQ(ReadAll(target), QByteArray("old content"));
        }
    }
    // After all seven cases the folder holds the target alone, so neither success nor failure
    // leaves a temporary file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("download.bin")});
}

TEST_F(DownloadTest, TextModeReturnsTheDecodedText)
{
    const DownloadResult r = download(url("/text"), false, {});
    EXPECT_EQ(r.Result, 0);
    EXPECT_EQ(r.Text, QStringLiteral("Version 4.1.0\r\nÄnderungen: schneller\r\n"));

    const DownloadResult missing = download(url("/missing"), false, {});
    EXPECT_EQ(missing.Result, -1);
    EXPECT_EQ(missing.Text, QStringLiteral("HttpQueryStatusCode: 404"));
}

TEST_F(DownloadTest, RefusedConnectionAndUnwritableFileAreFailures)
{
    int freePort = 0;
    {
        // The inner block destroys the probe before the download starts, so the port is a real one
        // on which the test no longer listens.
        SilentServer probe; // its port is free again once it is closed
        freePort = probe.Port();
    }
    const DownloadResult refused = download(QStringLiteral("http://127.0.0.1:%1/bytes/1").arg(freePort), false, {});
    EXPECT_EQ(refused.Result, -1);
    EXPECT_TRUE(refused.Text.startsWith(QStringLiteral("#7 - "))) << refused.Text.toStdString();
    EXPECT_TRUE(refused.Text.endsWith(QStringLiteral(" (InternetConnect)"))) << refused.Text.toStdString();

    // The server can deliver these ten bytes. The failure comes from the target, whose folder does
    // not exist.
    const DownloadResult unwritable = download(url("/bytes/10"), true, QStringLiteral("/nonexistent-folder/x.bin"));
    EXPECT_EQ(unwritable.Result, -1);
    EXPECT_TRUE(unwritable.Text.endsWith(QStringLiteral(" (CreateFile)"))) << unwritable.Text.toStdString();

    const DownloadResult otherScheme = download(QStringLiteral("file:///etc/hostname"), false, {});
    EXPECT_EQ(otherScheme.Result, -1);
}

TEST(InternetTest, SplitURLHostPath)
{
    struct Case {
        const char* address;
        const char* host;
        const char* path;
    };
    const Case cases[] = {
        {"http://example.org/a/b.txt", "example.org", "/a/b.txt"},
        {"https://example.org/", "example.org", "/"},
        {"example.org/x", "example.org", "/x"},
        {"https://example.org", "example.org", "(unchanged)"},
        {"HTTPS://example.org/x", "HTTPS:", "//example.org/x"},
    };
    for (const Case& c : cases) {
        QString address = QString::fromLatin1(c.address);
        // The marker shows whether the path was written at all. An address without a slash after
        // the host must leave it as it is.
        QString path = QStringLiteral("(unchanged)");
        SplitURLHostPath(address, path);
        EXPECT_EQ(address, QString::fromLatin1(c.host)) << c.address;
        EXPECT_EQ(path, QString::fromLatin1(c.path)) << c.address;
    }
}

TEST(InternetTest, StartURLAndSendEmailOpenTheirLinks)
{
    QStringList opened;
    // The opener is shared by the whole program, and the replacement refers to a local list. It is
    // put back before the first check, because ASSERT_EQ can leave the test early and the list
    // would then be gone.
    const auto saved = DesktopUrlOpener();
    DesktopUrlOpener() = [&](const QUrl& u) {
        opened << u.toString(QUrl::FullyEncoded);
        return true;
    };
    QString bare = QStringLiteral("example.org/hilfe");
    QString secure = QStringLiteral("HTTPS://example.org");
    StartURL(bare);
    StartURL(secure);
    SendEmail(QStringLiteral("support@example.org"), QStringLiteral("Frage & Antwort"), QStringLiteral("Grüße"));
    DesktopUrlOpener() = saved;

    EXPECT_EQ(bare, QStringLiteral("http://example.org/hilfe"));
    EXPECT_EQ(secure, QStringLiteral("HTTPS://example.org"));
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.at(0), QStringLiteral("http://example.org/hilfe"));
    EXPECT_EQ(opened.at(2), QStringLiteral("mailto:support@example.org?Subject=Frage%20%26%20Antwort&Body=Gr%C3%BC%C3%9Fe"));
}

TEST(InternetTest, MailToTextsArePercentEncodedAsUtf8)
{
    struct Case {
        const char* text;
        const char* encoded;
    };
    // CR LF, CR and LF each become a single %0A, so the pair has to be handled before its parts.
    // The percent sign is encoded too ("100%" gives "100%25"), and other characters go by their
    // UTF-8 bytes: the euro sign becomes %E2%82%AC.
    const Case cases[] = {
        {"plain", "plain"},
        {"100% sicher", "100%25%20sicher"},
        {"a\r\nb\rc\nd", "a%0Ab%0Ac%0Ad"},
        {"Äpfel & Öl?#/*!\"", "%C3%84pfel%20%26%20%C3%96l%3F%23%2F%2A%21%22"},
        {"ß ü €", "%C3%9F%20%C3%BC%20%E2%82%AC"},
        {"x=1&Body=evil", "x%3D1%26Body%3Devil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MailToEncode(QString::fromUtf8(c.text)), QString::fromLatin1(c.encoded)) << c.text;
    // The address is encoded as well, so its "?" and "=" cannot start a cc field of their own.
    EXPECT_EQ(MailToLink(QStringLiteral("a@example.org?cc=b@example.org"), QStringLiteral("S"), QStringLiteral("B")),
              QStringLiteral("mailto:a@example.org%3Fcc%3Db@example.org?Subject=S&Body=B"));
}

TEST(InternetTest, IsIPAdress)
{
    struct Case {
        const char* text;
        bool address;
    };
    // Each of the four parts has one to three digits and a value up to 255. Leading zeros count as
    // digits: "001" passes, but "0004" is refused although its value is 4.
    const Case cases[] = {
        {"0.0.0.0", true},        {"255.255.255.255", true}, {"192.168.001.010", true},
        {"256.1.1.1", false},     {"1.2.3", false},          {"1.2.3.4.5", false},
        {"1..2.3", false},        {"1.2.3.4 ", false},       {"1.2.3.0004", false},
        {"0001.2.3.4", false},    {"1.2.3.", false},         {"a.b.c.d", false},
        {"1.2.3.256", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsIPAdress(QString::fromLatin1(c.text)), c.address) << c.text;
}

TEST(InternetTest, IsValidEmail)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // The check looks mainly at the domain: it needs an inner dot, none at either end and no two
    // in a row. The part before the "@" may be empty or start with a dot, but not end with one.
    // Blanks and a second "@" are refused.
    const Case cases[] = {
        {"anna@example.org", true}, {"@example.org", true},    {".anna@ex.org", true},
        {"a@b@example.org", false}, {"anna example.org", false}, {"anna@.example.org", false},
        {"anna.@example.org", false}, {"anna@example..org", false}, {"anna@example.org.", false},
        {"anna@exampleorg", false}, {"anna@e.", false},          {"anna", false},
        {"a b@example.org", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidEmail(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(InternetTest, NameLookups)
{
    // Blanks around the name are ignored. The reverse lookup is only checked for being non-empty,
    // because the name depends on the machine.
    EXPECT_EQ(GetIPfromHostname(QStringLiteral(" localhost ")), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(GetHostNameFromIP(QStringLiteral("127.0.0.1")).isEmpty());
    EXPECT_EQ(GetHostNameFromIP(QStringLiteral("300.1.2.3")), QString());
    // The top-level domain "invalid" is reserved and never resolves, so this holds with or without
    // a network.
    EXPECT_EQ(GetIPfromHostname(QStringLiteral("no-such-host.invalid")), QString());
}

} // namespace
