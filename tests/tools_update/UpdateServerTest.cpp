// The update check and the installer download against a local HTTPS server
// with a certificate the test makes and trusts: version replies, the change
// list, downloads with and without announced sizes, broken and stopped
// transfers, checksums that are wrong or missing, a file planted in the
// download folder, plain "http", empty addresses, a file swapped in during
// the download; and the hand-over to the package installer, recorded by the
// command runner, refused for a file changed or swapped after the check.
#include "UpdateServers.h"

#include "platform/CommandRunner.h"
#include "system/Internet.h"
#include "tools/update/UpdateInstall.h"
#include "tools/update/UpdateSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/stat.h>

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
    // The session's installer lies in a folder of its own, directly in the
    // download folder, that only this user may enter, and holds the bytes.
    void expectPrivateInstaller(const QByteArray& bytes) const
    {
        const QFileInfo file(session.m_sDownloadFile);
        EXPECT_EQ(file.fileName(), QStringLiteral("Dorader_Update_4.1.3.deb"));
        EXPECT_EQ(QFileInfo(file.absolutePath()).absolutePath(), QFileInfo(folder->path()).absoluteFilePath());
        EXPECT_TRUE(file.absoluteDir().dirName().startsWith(QStringLiteral("Dorader_Update-")));
        struct stat st {};
        ASSERT_EQ(::lstat(file.absolutePath().toUtf8().constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(ReadAll(session.m_sDownloadFile), bytes);
        EXPECT_TRUE(session.VerifiedInstaller);
    }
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
        folder = std::make_unique<QTemporaryDir>();
        session.m_URL_Download = url(c.path);
        const UpdateSession::DownloadOutcome out = session.DownloadInstaller(folder->path());
        if (QByteArray(c.failure).isEmpty()) {
            EXPECT_TRUE(out.Ready) << out.Result.toStdString();
            EXPECT_TRUE(out.Downloaded);
            expectPrivateInstaller(deb);
            EXPECT_EQ(session.VerifiedSha256, QString::fromLatin1(QCryptographicHash::hash(deb, QCryptographicHash::Sha256).toHex()));
            EXPECT_EQ(lines.last(), QStringLiteral("Download abgeschlossen: ") + session.m_sDownloadFile);
            EXPECT_EQ(progress.last(), QStringLiteral("300,000 / 300,000 Bytes"));
            EXPECT_EQ(folderEntries().size(), 1);
        } else {
            EXPECT_FALSE(out.Ready);
            EXPECT_TRUE(out.Result.contains(QString::fromUtf8(c.failure))) << out.Result.toStdString();
            ASSERT_GE(lines.size(), 2);
            EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("FEHLER: ") + out.Result);
            EXPECT_EQ(lines.last(), QStringLiteral("Der Download ist fehlgeschlagen."));
            EXPECT_TRUE(session.VerifiedSha256.isEmpty());
            EXPECT_FALSE(session.VerifiedInstaller);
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
    // The right file: its copy in the private folder is used without a download.
    WriteAll(target(), deb);
    UpdateSession::DownloadOutcome out = session.DownloadInstaller(folder->path());
    EXPECT_TRUE(out.Ready);
    EXPECT_FALSE(out.Downloaded);
    EXPECT_EQ(lines.last(), QStringLiteral("Die Download-Datei '%1' ist bereits vorhanden!").arg(target()));
    expectPrivateInstaller(deb);
    // A planted file: deleted and downloaded again; the earlier private
    // folder is gone.
    // (The session's own earlier installer would be used first; a new
    // session has none.)
    const QString earlier = QFileInfo(session.m_sDownloadFile).absolutePath();
    WriteAll(target(), "planted");
    session.VerifiedInstaller.reset();
    out = session.DownloadInstaller(folder->path());
    EXPECT_TRUE(out.Ready);
    EXPECT_TRUE(out.Downloaded);
    expectPrivateInstaller(deb);
    EXPECT_FALSE(QFileInfo::exists(target()));
    EXPECT_FALSE(QFileInfo::exists(earlier));
    // A link planted under the name: the link goes, what it points to stays.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    WriteAll(victim, "keep me");
    ASSERT_TRUE(QFile::link(victim, target()));
    session.VerifiedInstaller.reset();
    out = session.DownloadInstaller(folder->path());
    EXPECT_TRUE(out.Ready) << out.Result.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target()) || QFileInfo(target()).isSymLink());
    expectPrivateInstaller(deb);
    EXPECT_EQ(ReadAll(victim), QByteArray("keep me"));
}

// Another process of the user swaps a file of the expected bytes in under
// the installer's name while the download runs: the check reads the bytes
// that came from the server, through the descriptor they were written with.
TEST_F(UpdateServerTest, AFileSwappedInDuringTheDownloadIsNotWhatIsChecked)
{
    session.m_URL_Download = url("/files/wrong.deb"); // its checksum is that of "other bytes"
    bool swapped = false;
    session.ProcessEvents = [&] {
        if (swapped)
            return;
        const QString planted = QFileInfo(session.m_sDownloadFile).absolutePath() + QStringLiteral("/planted");
        WriteAll(planted, "other bytes");
        swapped = ::rename(planted.toUtf8().constData(), session.m_sDownloadFile.toUtf8().constData()) == 0;
    };
    const UpdateSession::DownloadOutcome out = session.DownloadInstaller(folder->path());
    EXPECT_TRUE(swapped);
    EXPECT_FALSE(out.Ready);
    EXPECT_TRUE(out.Result.contains(QStringLiteral("Die Prüfsumme der geladenen Datei stimmt nicht"))) << out.Result.toStdString();
    EXPECT_FALSE(session.VerifiedInstaller);
    EXPECT_EQ(folderEntries(), QStringList());
}

TEST_F(UpdateServerTest, TheHandOverStartsOnlyTheFileThatWasChecked)
{
    const QByteArray deb = installerBytes();
    session.m_URL_Download = url("/files/pkg.deb");
    RecordingCommandRunner runner;
    QString why;
    const auto handOver = [&](quint8 mode) {
        PendingUpdateInstall() = {mode, session.m_sDownloadFile, session.VerifiedSha256, session.VerifiedInstaller};
        return StartUpdateInstaller(runner, &why);
    };
    ASSERT_TRUE(session.DownloadInstaller(folder->path()).Ready);
    EXPECT_TRUE(handOver(1));
    EXPECT_TRUE(handOver(2));
    EXPECT_FALSE(handOver(0));
    EXPECT_EQ(runner.CommandLines(), (QStringList{QStringLiteral("pkexec apt-get install --yes ") + session.m_sDownloadFile,
                                                  QStringLiteral("xdg-open ") + session.m_sDownloadFile}));
    EXPECT_EQ(PendingUpdateInstall().UpdateInstallMode, 0);
    // What another process of the user may do after the check: nothing starts.
    struct Case {
        const char* what;
        std::function<void(const QString& file)> change;
        const char* why;
    };
    const Case cases[] = {
        {"changed in place",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write("changed");
         },
         "passt nicht mehr zu ihrer Prüfsumme"},
        {"swapped by name, even for the same bytes",
         [&](const QString& file) {
             WriteAll(file + QStringLiteral(".new"), deb);
             ASSERT_TRUE(::rename((file + QStringLiteral(".new")).toUtf8().constData(), file.toUtf8().constData()) == 0);
         },
         "unter dem Namen liegt nicht mehr die geprüfte Datei"},
        {"removed", [](const QString& file) { QFile::remove(file); }, "unter dem Namen liegt nicht mehr"},
        {"no descriptor handed over", [&](const QString&) { session.VerifiedInstaller.reset(); },
         "die geprüfte Datei ist nicht mehr offen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An unchanged installer of this session is used again; a changed one is fetched anew.
        const QString before = session.m_sDownloadFile;
        const UpdateSession::DownloadOutcome out = session.DownloadInstaller(folder->path());
        ASSERT_TRUE(out.Ready);
        EXPECT_EQ(out.Downloaded, c.what != cases[0].what);
        EXPECT_EQ(session.m_sDownloadFile == before, c.what == cases[0].what);
        c.change(session.m_sDownloadFile);
        EXPECT_FALSE(handOver(1));
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << why.toStdString();
    }
    EXPECT_EQ(runner.Calls.size(), 2);
}

} // namespace
