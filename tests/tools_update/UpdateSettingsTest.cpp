// Where the update tool's addresses and download folder point: the
// addresses of [Update], the change history's language suffix, and the
// download folder's placeholders.
#include "TestSupport.h"

#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "tools/update/UpdateSettings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The language code goes in front of the extension, whose case is kept: history.TXT with "spa"
// becomes historyspa.TXT. An address without an extension gets the code and ".txt", and an empty
// address stays empty instead of turning into a bare suffix.
TEST(UpdateSettings, AddressesAndTheirLanguage)
{
    struct Case {
        const char* address;
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"https://example.org/history.txt", "", "https://example.org/history.txt"},
        {"https://example.org/history.txt", "eng", "https://example.org/historyeng.txt"},
        {"https://example.org/history.TXT", "spa", "https://example.org/historyspa.TXT"},
        {"https://example.org/changes", "fre", "https://example.org/changesfre.txt"},
        {"", "eng", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryAddressForLanguage(QString::fromLatin1(c.address), QString::fromLatin1(c.code)),
                  QString::fromLatin1(c.expected))
            << c.address << " " << c.code;

    // Starts without a settings file, so the first load shows that absent addresses come back
    // empty.
    QFile::remove(Paths().SettingsFile);
    UpdateAddresses none = LoadUpdateAddresses(Paths().SettingsFile);
    EXPECT_TRUE(none.Version.isEmpty() && none.History.isEmpty() && none.Download.isEmpty());
    SettingsDictionary dic;
    // The blanks around this address must be gone after saving and loading.
    ProfileSaveItemDIC(QStringLiteral("Update"), QStringLiteral("VersionURL"), QStringLiteral(" https://u/v.txt "), dic);
    ProfileSaveItemDIC(QStringLiteral("Update"), QStringLiteral("HistoryURL"), QStringLiteral("https://u/h.txt"), dic);
    ProfileSaveItemDIC(QStringLiteral("Update"), QStringLiteral("DownloadURL"), QStringLiteral("https://u/p.deb"), dic);
    QString error;
    ASSERT_TRUE(ProfileSaveDIC(dic, Paths().SettingsFile, error));
    const UpdateAddresses a = LoadUpdateAddresses(Paths().SettingsFile);
    EXPECT_EQ(a.Version, QStringLiteral("https://u/v.txt"));
    EXPECT_EQ(a.History, QStringLiteral("https://u/h.txt")); // German in force
    EXPECT_EQ(a.Download, QStringLiteral("https://u/p.deb"));
    // The path is shared through Paths(), so the file is removed to keep these addresses from
    // later tests.
    QFile::remove(Paths().SettingsFile);
}

TEST(UpdateSettings, DownloadFolders)
{
    // Expanded folders end in a slash, so the expected value gets one where TempFolder lacks it.
    const QString temp = Paths().TempFolder.endsWith(u'/') ? Paths().TempFolder : Paths().TempFolder + u'/';
    EXPECT_EQ(ExpandDownloadFolder(QStringLiteral("%TEMP%")), temp);
    // Covers three things at once: the placeholder in lower case, blanks at both ends, and a slash
    // after %temp% that must not be doubled. With a TempFolder of /tmp the result is /tmp/sub/.
    EXPECT_EQ(ExpandDownloadFolder(QStringLiteral(" %temp%/sub ")), temp + QStringLiteral("sub/"));
    EXPECT_EQ(ExpandDownloadFolder(QStringLiteral("/var/x/")), QStringLiteral("/var/x/"));
    // Names other than TEMP are looked up in the environment. A failed EXPECT does not leave the
    // test, so the variable is still unset afterwards.
    qputenv("DORADER_UPDATE_TEST", "/opt/u");
    EXPECT_EQ(ExpandDownloadFolder(QStringLiteral("%DORADER_UPDATE_TEST%/in")), QStringLiteral("/opt/u/in/"));
    qunsetenv("DORADER_UPDATE_TEST");
    EXPECT_EQ(ValidatedProxyPort(QStringLiteral("3128")), QStringLiteral("3128"));
    // A negative number and a text that is no number both fall back to 8080.
    EXPECT_EQ(ValidatedProxyPort(QStringLiteral("-1")), QStringLiteral("8080"));
    EXPECT_EQ(ValidatedProxyPort(QStringLiteral("abc")), QStringLiteral("8080"));
}

} // namespace
