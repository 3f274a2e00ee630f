// The update check and the installer download against a local HTTPS server
// with a certificate the test makes and trusts: version replies, the change
// list, downloads with and without announced sizes, broken and stopped
// transfers, checksums that are wrong or missing, a file planted in the
// download folder, plain "http", empty addresses; and the hand-over to the
// package installer, recorded by the command runner.
#include "UpdateServers.h"

#include "platform/CommandRunner.h"
#include "system/Internet.h"
#include "tools/update/UpdateInstall.h"
#include "tools/update/UpdateSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace update_testing;
using testing_support::ReadAll;

namespace {

class UpdateServerTest : public ::testing::Test, protected UpdateServers {
protected:
    using UpdateServers::SetUpTestSuite;
    using UpdateServers::TearDownTestSuite;

    void SetUp() override
    {
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        folder = std::make_unique<QTemporaryDir>();
        session.TrustedCertificatesFile = cert;
        session.InstalledVersion = QStringLiteral("4.1.2");
        session.OfferedVersion = QStringLiteral("4.1.3");
        session.Log = [this](const QString& text) { lines << text; };
        session.ProgressText = [this](const QString& text) { progress << text; };
    }

    QString target() const { return folder->filePath(QStringLiteral("Dorader_Update_4.1.3.deb")); }
    QStringList folderEntries() const
    {
        return QDir(folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    UpdateSession session;
    std::unique_ptr<QTemporaryDir> folder;
    QStringList lines;
    QStringList progress;
};

TEST_F(UpdateServerTest, VersionRepliesDecideWhetherAnUpdateIsOffered)
{
    struct Case {
        const char* path;
        bool newer;
        const char* closingStart; // the start of the closing message
    };
    const Case cases[] = {
        {"/files/v-newer.txt", true, "Version 4.1.3 steht zum Download"},
        {"/xsize/v-newer.txt", true, "Version 4.1.3 steht zum Download"},
        {"/nosize/v-newer.txt", true, "Version 4.1.3 steht zum Download"},
        {"/files/v-same.txt", false, "Es ist keine aktuellere Version"},
        {"/files/v-major.txt", false, "Es ist keine aktuellere Version"},
        {"/files/v-nohash.txt", false, "Bei der Überprüfung auf eine neue Version trat ein Fehler auf: 4.1.3"},
        {"/files/v-empty.txt", false, "Bei der Überprüfung auf eine neue Version trat ein Fehler auf: "},
        {"/files/v-page.txt", false, "Bei der Überprüfung auf eine neue Version trat ein Fehler auf: <html>"},
        {"/missing", false, "Bei der Überprüfung auf eine neue Version trat ein Fehler auf: HttpQueryStatusCode: 404"},
        {"/files/v-big.txt", false, "Bei der Überprüfung auf eine neue Version trat ein Fehler auf: #0 - the answer is longer than 1048576 bytes"},
        {"/endless", false, "Bei der Überprüfung auf eine neue Version trat ein Fehler auf: #0 - the answer is longer than 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        lines.clear();
        session.m_URL_Version = url(c.path);
        QString closing;
        EXPECT_EQ(session.RunCheck(&closing), c.newer);
        EXPECT_EQ(session.NewerMark, c.newer);
        EXPECT_TRUE(closing.startsWith(QString::fromUtf8(c.closingStart))) << closing.toStdString();
        if (!c.newer)
            EXPECT_EQ(lines, QStringList{closing});
    }
    // A server whose certificate the program does not trust answers nothing.
    session.TrustedCertificatesFile.clear();
    session.m_URL_Version = url("/files/v-newer.txt");
    QString closing;
    EXPECT_FALSE(session.RunCheck(&closing));
    EXPECT_TRUE(closing.endsWith(QStringLiteral("(InternetConnect)"))) << closing.toStdString();
    // No address set yet: the check fails with a text that says so.
    session.m_URL_Version.clear();
    EXPECT_FALSE(session.RunCheck(&closing));
    EXPECT_TRUE(closing.contains(QStringLiteral("VersionURL"))) << closing.toStdString();
}

TEST_F(UpdateServerTest, ANewerVersionListsItsChanges)
{
    session.m_URL_Version = QStringLiteral("http://127.0.0.1:%1/files/v-newer.txt").arg(plain->Port());
    session.m_URL_History = url("/files/history.txt");
    QString closing;
    ASSERT_TRUE(session.RunCheck(&closing));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("NEU: Dorader Update 4.1.3"),
                                  QStringLiteral("Änderungen seit der Version 4.1.2:"), QStringLiteral("4.1.4"),
                                  QStringLiteral("- faster scan"), QStringLiteral("4.1.3"), QStringLiteral("- fix one")}));
    // A history that cannot be fetched leaves its error line; the offer stays.
    lines.clear();
    session.m_URL_History = url("/files/none.txt");
    ASSERT_TRUE(session.RunCheck(&closing));
    EXPECT_EQ(lines.last(), QStringLiteral("HttpQueryStatusCode: 404"));
}

TEST_F(UpdateServerTest, TheInstallerCountsOnlyWholeAndWithItsChecksum)
{
    struct Case {
        const char* path;
        const char* failure; // empty: the installer is ready
    };
    const Case cases[] = {
        {"/files/pkg.deb", ""},
        {"/xsize/pkg.deb", ""},
        {"/nosize/pkg.deb", "Filesize Zero"},
        {"/short/pkg.deb", "the answer ended after 150000 of the 300000 bytes"},
        {"/long/pkg.deb", "the answer is longer than the 150000 bytes it announced"},
        {"/files/missing.deb", "HttpQueryStatusCode: 404"},
        {"/files/wrong.deb", "Die Prüfsumme der geladenen Datei stimmt nicht"},
        {"/files/nosum.deb", "konnte nicht geladen werden: HttpQueryStatusCode: 404"},
        {"/files/badsum.deb", "enthält keine SHA-256-Prüfsumme"},
    };
    const QByteArray deb = installerBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        lines.clear();
        QFile::remove(target());
        session.m_URL_Download = url(c.path);
        const UpdateSession::DownloadOutcome out = session.DownloadInstaller(folder->path());
        EXPECT_EQ(session.m_sDownloadFile, target());
        if (QByteArray(c.failure).isEmpty()) {
            EXPECT_TRUE(out.Ready) << out.Result.toStdString();
            EXPECT_TRUE(out.Downloaded);
            EXPECT_EQ(ReadAll(target()), deb);
            EXPECT_EQ(session.VerifiedSha256, QString::fromLatin1(QCryptographicHash::hash(deb, QCryptographicHash::Sha256).toHex()));
            EXPECT_EQ(lines.last(), QStringLiteral("Download abgeschlossen: ") + target());
            EXPECT_EQ(progress.last(), QStringLiteral("300,000 / 300,000 Bytes"));
            EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Dorader_Update_4.1.3.deb")});
        } else {
            EXPECT_FALSE(out.Ready);
            EXPECT_TRUE(out.Result.contains(QString::fromUtf8(c.failure))) << out.Result.toStdString();
            ASSERT_GE(lines.size(), 2);
            EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("FEHLER: ") + out.Result);
            EXPECT_EQ(lines.last(), QStringLiteral("Der Download ist fehlgeschlagen."));
            EXPECT_TRUE(session.VerifiedSha256.isEmpty());
            EXPECT_EQ(folderEntries(), QStringList()); // no partial or temporary file stays
        }
    }
}

TEST_F(UpdateServerTest, UnsafeAddressesAndVersionsAreRefused)
{
    struct Case {
        QString address;
        const char* version;
        const char* failure;
    };
    const Case cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/files/pkg.deb").arg(plain->Port()), "4.1.3", "keine HTTPS-Adresse"},
        {QString(), "4.1.3", "DownloadURL"},
        // an HTTPS address that sends the program on to plain HTTP
        {url("/goto/") + QString::number(plain->Port()) + QStringLiteral("/files/pkg.deb"), "4.1.3",
         "konnte nicht geladen werden: #1 - "},
        {url("/files/pkg.deb"), "4.1.3/../../x", "nicht nur aus Zahlen und Punkten"},
        {url("/files/pkg.deb"), "", "nicht nur aus Zahlen und Punkten"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString() + " " + c.version);
        session.m_URL_Download = c.address;
        session.OfferedVersion = QString::fromLatin1(c.version);
        const UpdateSession::DownloadOutcome out = session.DownloadInstaller(folder->path());
        EXPECT_FALSE(out.Ready);
        EXPECT_TRUE(out.Result.contains(QString::fromLatin1(c.failure))) << out.Result.toStdString();
        EXPECT_EQ(folderEntries(), QStringList());
    }
}

TEST_F(UpdateServerTest, AStopInTheMiddleLeavesNoFile)
{
    session.m_URL_Download = url("/files/pkg.deb");
    session.ProcessEvents = [this] { session.m_bCancelDownload = true; }; // the user's click arrives
    const UpdateSession::DownloadOutcome out = session.DownloadInstaller(folder->path());
    EXPECT_FALSE(out.Ready);
    EXPECT_EQ(out.Result, QStringLiteral("Cancel (P206)"));
    EXPECT_EQ(lines.last(), QStringLiteral("Download durch Anwender gestoppt."));
    EXPECT_EQ(progress.last(), QStringLiteral("-"));
    EXPECT_FALSE(session.m_bCancelDownload);
    EXPECT_EQ(folderEntries(), QStringList());
}

TEST_F(UpdateServerTest, AFileFoundInTheFolderIsUsedOnlyWhenItMatches)
{
    const QByteArray deb = installerBytes();
    session.m_URL_Download = url("/files/pkg.deb");
    // The right file: used without a download.
    WriteAll(target(), deb);
    UpdateSession::DownloadOutcome out = session.DownloadInstaller(folder->path());
    EXPECT_TRUE(out.Ready);
    EXPECT_FALSE(out.Downloaded);
    EXPECT_EQ(lines.last(), QStringLiteral("Die Download-Datei '%1' ist bereits vorhanden!").arg(target()));
    // A planted file: deleted and downloaded again.
    WriteAll(target(), "planted");
    out = session.DownloadInstaller(folder->path());
    EXPECT_TRUE(out.Ready);
    EXPECT_TRUE(out.Downloaded);
    EXPECT_EQ(ReadAll(target()), deb);
    // A link planted under the name: the link goes, what it points to stays.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    WriteAll(victim, "keep me");
    QFile::remove(target());
    ASSERT_TRUE(QFile::link(victim, target()));
    out = session.DownloadInstaller(folder->path());
    EXPECT_TRUE(out.Ready) << out.Result.toStdString();
    EXPECT_FALSE(QFileInfo(target()).isSymLink());
    EXPECT_EQ(ReadAll(target()), deb);
    EXPECT_EQ(ReadAll(victim), QByteArray("keep me"));
}

TEST_F(UpdateServerTest, TheHandOverStartsOnlyAFileThatStillMatches)
{
    session.m_URL_Download = url("/files/pkg.deb");
    ASSERT_TRUE(session.DownloadInstaller(folder->path()).Ready);
    RecordingCommandRunner runner;
    QString why;
    const auto handOver = [&](quint8 mode) {
        PendingUpdateInstall() = {mode, session.m_sDownloadFile, session.VerifiedSha256};
        return StartUpdateInstaller(runner, &why);
    };
    EXPECT_TRUE(handOver(1));
    EXPECT_TRUE(handOver(2));
    EXPECT_FALSE(handOver(0));
    EXPECT_EQ(runner.CommandLines(), (QStringList{QStringLiteral("pkexec apt-get install --yes ") + target(),
                                                  QStringLiteral("xdg-open ") + target()}));
    EXPECT_EQ(PendingUpdateInstall().UpdateInstallMode, 0);
    // Changed after the check: nothing starts.
    WriteAll(target(), "changed");
    EXPECT_FALSE(handOver(1));
    EXPECT_TRUE(why.contains(QStringLiteral("Prüfsumme"))) << why.toStdString();
    QFile::remove(target());
    EXPECT_FALSE(handOver(2));
    EXPECT_EQ(runner.Calls.size(), 2);
}

} // namespace
