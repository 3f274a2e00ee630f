// The update tool's window driven headless: its defaults and stored
// settings, the port and password rules, the pages, a check and a download
// against the local HTTPS server with the install question answered both
// ways, the refused close while busy, the one check at the first activation,
// and a picture of each page in the light and the dark theme.
#include "UpdateServers.h"
#include "DarkModeScope.h"
#include "Screenshot.h"

#include "core/ProgramPaths.h"
#include "settings/CryptUnicode.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "tools/update/UpdateInstall.h"
#include "tools/update/UpdateSettings.h"
#include "tools/update/frmUpdateTool.h"
#include "ui/CommandBars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace update_testing;
using testing_support::DarkModeScope;
using testing_support::ReadAll;
using testing_support::SaveScreenshot;

namespace {

// Each test builds a real window, points it at the test server with aim() where the network is
// needed, and calls the window's handlers directly instead of clicking. Results are read back from
// the log box, the enabled state of the command bar entries, the settings file and the record that
// PendingUpdateInstall() returns. That record, the settings file, the log file and Options()
// outlive a single window, so SetUp clears the first three, while a test that changes Options()
// has to put it back itself.
class frmUpdateToolTest : public ::testing::Test, protected UpdateServers {
protected:
    using UpdateServers::SetUpTestSuite;
    using UpdateServers::TearDownTestSuite;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // with a folder that is still null.
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        QFile::remove(Paths().SettingsFile);
        QFile::remove(Paths().UpdateLogFile);
        // An accepted install question leaves its mode and file here, and the next test that
        // expects mode 0 would fail without this reset.
        PendingUpdateInstall() = {};
        folder = std::make_unique<QTemporaryDir>();
    }
    void TearDown() override { QFile::remove(Paths().SettingsFile); }

    // Reads the file anew on each call, so the value comes from disk and not from a window's
    // memory. The default "<missing>" tells an absent key from one stored empty.
    static QString setting(const char* key)
    {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        return ProfileGetItemDIC(QStringLiteral("Update"), QString::fromLatin1(key), QStringLiteral("<missing>"), dic);
    }
    // A window pointed at the test server, the installed version 4.1.2.
    void aim(frmUpdateTool& w)
    {
        w.m_URL_Version = url("/files/v-newer.txt");
        w.m_URL_History = url("/files/history.txt");
        w.m_URL_Download = url("/files/pkg.deb");
        w.TrustedCertificatesFile = cert;
        w.Session().InstalledVersion = QStringLiteral("4.1.2");
        // The label and the session hold the installed version separately, so both are set.
        w.lblVersionInstall->setText(QStringLiteral("4.1.2"));
        w.cboDownloadPath->setEditText(folder->path());
    }
    static bool enabled(frmUpdateTool& w, int id) { return w.cbrMain->FindControl(id, true)->Enabled(); }
    // Cuts each line behind its first " - ", so a message that holds the same separator again
    // stays whole. Every line is expected to have one.
    static QStringList logLines(frmUpdateTool& w)
    {
        QStringList out;
        for (const QString& line : w.txtInfo->toPlainText().split(u'\n', Qt::SkipEmptyParts))
            out << line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
        return out;
    }

    std::unique_ptr<QTemporaryDir> folder;
};

TEST_F(frmUpdateToolTest, DefaultsPortPasswordAndStoredSettings)
{
    {
        // The window lives in its own block and is gone before the next one is built, so the later
        // windows can get these values only from the settings file.
        frmUpdateTool w;
        EXPECT_FALSE(w.chkUseProxy->isChecked());
        EXPECT_EQ(w.txtProxyPort->text(), QStringLiteral("3128"));
        EXPECT_FALSE(w.chkPrgStartVersionPruefen->isChecked());
        EXPECT_TRUE(w.chkUpdateOberflaeche->isChecked());
        EXPECT_EQ(w.cboDownloadPath->currentText(), QStringLiteral("%TEMP%"));
        EXPECT_EQ(w.txtProxyPW->echoMode(), QLineEdit::Password);
        // The port becomes 8080 when it is left empty or not above 0.
        for (const char* typed : {"", "0"}) {
            w.txtProxyPort->setText(QString::fromLatin1(typed));
            // Setting the text from code does not move the focus, so the check is called by hand.
            w.txtProxyPort_Validate();
            EXPECT_EQ(w.txtProxyPort->text(), QStringLiteral("8080")) << typed;
        }
        w.cmdPasswordHide_Click();
        EXPECT_EQ(w.txtProxyPW->echoMode(), QLineEdit::Normal);
        w.cmdPasswordHide_Click();
        EXPECT_EQ(w.txtProxyPW->echoMode(), QLineEdit::Password);
        w.chkUseProxy->setChecked(true);
        w.txtProxyName->setText(QStringLiteral("proxy.local"));
        w.txtProxyPW->setText(QStringLiteral("geheim"));
        w.cboDownloadPath->setEditText(QStringLiteral("%TEMP%/updates"));
        // The tooltip shows the folder the text stands for.
        EXPECT_EQ(w.cboDownloadPath->toolTip(), Paths().TempFolder + QStringLiteral("updates/"));
        w.close();
    }
    EXPECT_EQ(setting("UseProxy"), QStringLiteral("1"));
    EXPECT_EQ(setting("ProxyName"), QStringLiteral("proxy.local"));
    // The untouched default is 3128; 8080 came from the correction of "0" above, so this shows
    // that the corrected port is what gets stored.
    EXPECT_EQ(setting("ProxyPort"), QStringLiteral("8080"));
    // The file holds the encrypted form, while the next window has to show the plain text again,
    // so saving and loading must stay a matching pair.
    EXPECT_EQ(setting("ProxyPW"), CryptUnicode(QStringLiteral("geheim"), true));
    EXPECT_EQ(setting("Dpath"), QStringLiteral("%TEMP%/updates"));
    EXPECT_EQ(setting("UpdateShowGUI"), QStringLiteral("1"));
    EXPECT_EQ(setting("PrgStartAutoCheck"), QStringLiteral("0"));
    // The data folder's temp folder is the user's alone.
    EXPECT_EQ(QFile::permissions(Paths().TempFolder) & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther), 0);
    {
        frmUpdateTool w;
        EXPECT_EQ(w.txtProxyPW->text(), QStringLiteral("geheim"));
        EXPECT_EQ(w.txtProxyPort->text(), QStringLiteral("8080"));
    }
    // Passwords may not be shown: the eye stays off and the box masked.
    Options().SPWD = true;
    {
        frmUpdateTool w;
        EXPECT_FALSE(w.cmdPasswordHide->isEnabled());
        // A direct call gets past the disabled button, so the handler itself must refuse as well.
        w.cmdPasswordHide_Click();
        EXPECT_EQ(w.txtProxyPW->echoMode(), QLineEdit::Password);
    }
    // Options() is shared by the whole test program; left set, it would keep passwords masked in
    // later tests.
    Options().SPWD = false;
}

TEST_F(frmUpdateToolTest, PagesSwitchAndAnUnreadableVersionAddressFails)
{
    frmUpdateTool w;
    // 100 comes last so that returning to the first page is a real change, from index 2 to 0. The
    // index follows from the id: 120 gives (120 - 100) / 10 = 2.
    for (int id : {110, 120, 100}) {
        w.cbrMain_Execute(id);
        EXPECT_EQ(w.pages->currentIndex(), (id - 100) / 10);
        for (int other : {100, 110, 120})
            EXPECT_EQ(w.cbrMain->FindControl(other, true)->Checked(), other == id);
    }
    // No address in the settings yet.
    w.cbrMain_Execute(10);
    EXPECT_TRUE(logLines(w).last().startsWith(QStringLiteral("Bei der Überprüfung auf eine neue Version trat ein Fehler auf: ")));
    EXPECT_TRUE(logLines(w).last().contains(QStringLiteral("VersionURL")));
    // After a failed check there is nothing to download, but the check itself must be available
    // again for another try.
    EXPECT_FALSE(enabled(w, 20));
    EXPECT_TRUE(enabled(w, 10));
    EXPECT_FALSE(w.Busy());
    // The log file holds the same lines in UTF-16LE.
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(ReadAll(Paths().UpdateLogFile).constData()))
                    .contains(QStringLiteral("Versionsüberprüfung gestartet...")));
}

TEST_F(frmUpdateToolTest, CheckDownloadAndTheInstallQuestion)
{
    // The refusal has to come first: the accepted pass leaves UpdateInstallMode at 1, and nothing
    // in the loop sets it back to the 0 the other pass expects.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        frmUpdateTool w;
        aim(w);
        w.show();
        ASSERT_TRUE(w.CheckForUpdate());
        EXPECT_EQ(w.lblVersionInternet->text(), QStringLiteral("4.1.3"));
        EXPECT_EQ(w.lblVersionInternet->property("Tag").toString(), QStringLiteral("1"));
        EXPECT_TRUE(w.lblVersionInternet->isVisible());
        EXPECT_TRUE(enabled(w, 20));
        EXPECT_FALSE(enabled(w, 25));
        EXPECT_TRUE(logLines(w).contains(QStringLiteral("NEU: Dorader Update 4.1.3")));
        int asked = 0;
        w.AskInstall = [&] {
            ++asked;
            return yes;
        };
        // The option is on when the answer is no and off when it is yes, so the question is shown
        // to appear with either setting.
        w.chkUpdateOberflaeche->setChecked(!yes);
        w.cbrMain_Execute(20);
        EXPECT_EQ(asked, 1);
        const QString file = w.Session().m_sDownloadFile;
        // The download lies in a subfolder of the chosen folder: for /tmp/x/sub/pkg.deb the inner
        // call gives /tmp/x/sub and the outer one /tmp/x.
        EXPECT_EQ(QFileInfo(QFileInfo(file).absolutePath()).absolutePath(), QFileInfo(folder->path()).absoluteFilePath());
        EXPECT_TRUE(QFile::exists(file));
        if (yes) {
            EXPECT_EQ(PendingUpdateInstall().UpdateInstallMode, 1);
            EXPECT_EQ(PendingUpdateInstall().UpdateInstallerFile, file);
            EXPECT_FALSE(PendingUpdateInstall().UpdateInstallerSha256.isEmpty());
            // Nothing has called close() yet in this pass; accepting the install closes the window
            // by itself.
            EXPECT_FALSE(w.isVisible());
        } else {
            EXPECT_EQ(PendingUpdateInstall().UpdateInstallMode, 0);
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(enabled(w, 20));
            // A second download finds the file and asks again.
            w.cbrMain_Execute(20);
            EXPECT_EQ(asked, 2);
            EXPECT_TRUE(logLines(w).contains(QStringLiteral("Die Download-Datei '%1' ist bereits vorhanden!").arg(file)));
            QFile::remove(file);
        }
        w.close();
    }
}

TEST_F(frmUpdateToolTest, ClosingIsRefusedWhileBusyAndWorksAfterAStop)
{
    frmUpdateTool w;
    aim(w);
    w.Session().OfferedVersion = QStringLiteral("4.1.3");
    w.show();
    bool stillOpen = false;
    bool onlyStop = false;
    // This hook runs in the middle of the download, the only moment at which the busy state can be
    // seen. Stop has to come last, since the two checks before it need the download still running.
    w.Session().ProcessEvents = [&] {
        onlyStop = enabled(w, 25) && !enabled(w, 10) && !enabled(w, 50);
        w.close();
        stillOpen = w.isVisible();
        w.cbrMain_Execute(25);
    };
    // The answer would be yes, so the mode of 0 at the end shows that a stopped download never
    // gets as far as the install.
    w.AskInstall = [] { return true; };
    w.cmdDownload_Click();
    EXPECT_TRUE(onlyStop);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(logLines(w).last(), QStringLiteral("Download durch Anwender gestoppt."));
    EXPECT_EQ(w.lblFortschrittWert->text(), QStringLiteral("-"));
    EXPECT_TRUE(enabled(w, 20));
    EXPECT_FALSE(enabled(w, 25));
    EXPECT_EQ(PendingUpdateInstall().UpdateInstallMode, 0);
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(frmUpdateToolTest, TheAutomaticCheckRunsOnceAtTheFirstActivation)
{
    // Stored before the window is built, so that the window finds it when it reads its settings.
    ProfileLoadAndSaveItemDIC(QStringLiteral("Update"), QStringLiteral("PrgStartAutoCheck"), QStringLiteral("1"),
                              Paths().SettingsFile);
    frmUpdateTool w;
    aim(w);
    const auto checks = [&] { return logLines(w).count(QStringLiteral("Versionsüberprüfung gestartet...")); };
    w.show(); // the first activation comes as a posted call
    (void)QTest::qWaitFor([&] { return checks() > 0; }, 20000);
    // The result of the wait is dropped on purpose: after a timeout the count is 0 and this line
    // reports it.
    EXPECT_EQ(checks(), 1);
    w.hide();
    w.show();
    w.Form_Activate();
    EXPECT_EQ(checks(), 1);
    EXPECT_TRUE(w.isEnabled());
    // The start-up check runs before showing and is not repeated.
    frmUpdateTool direct;
    aim(direct);
    // The stored setting still asks for an automatic check, so it is this flag that has to keep
    // Form_Activate from running a second one.
    direct.m_UpdateDirektStarten = true;
    EXPECT_TRUE(direct.CheckForUpdate());
    direct.Form_Activate();
    EXPECT_EQ(logLines(direct).count(QStringLiteral("Versionsüberprüfung gestartet...")), 1);
}

TEST_F(frmUpdateToolTest, Screenshots)
{
    for (bool dark : {false, true}) {
        // The theme is set before the window is built, and the scope outlives the window because
        // locals are destroyed in reverse order.
        DarkModeScope scope(dark);
        frmUpdateTool w;
        aim(w);
        w.show();
        w.CheckForUpdate();
        const QString theme = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        const char* names[] = {"version", "options", "proxy"};
        for (int page = 0; page < 3; ++page) {
            w.cbrMain_Execute(100 + page * 10);
            SaveScreenshot(&w, QStringLiteral("frmUpdateTool_") + QString::fromLatin1(names[page]) + theme);
        }
        w.close();
    }
}

} // namespace
