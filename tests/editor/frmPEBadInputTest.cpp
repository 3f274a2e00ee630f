// The editor against bad input: a profile folder that cannot be written at
// saving time, stored values outside what the controls take, task files
// that are damaged or cannot be read, and remembered window settings that
// are no numbers or out of range. None crashes, changes the file unasked or
// leaves the window disabled.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "editor/frmPE.h"

#include "ProfileFixtures.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "editor/ProfileEditorOpener.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;
using namespace profile_fixtures;

namespace {

// File access as an ordinary user for one scope: root writes into a
// read-only folder, an ordinary user does not.
class OrdinaryUserFiles {
public:
    OrdinaryUserFiles()
    {
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~OrdinaryUserFiles()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
    }
    OrdinaryUserFiles(const OrdinaryUserFiles&) = delete;
    OrdinaryUserFiles& operator=(const OrdinaryUserFiles&) = delete;
};

void setMode(const QString& path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

class frmPEBadInputTest : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        QDir(Paths().ProfileFolder).removeRecursively();
        QDir(Paths().TaskFolder).removeRecursively();
        QFile::remove(Paths().SettingsFile);
        folder = Paths().ProfileFolder + QStringLiteral("Work/");
        QDir().mkpath(folder);
        QDir().mkpath(Paths().TaskFolder);
        SetProfileClock([] { return QDateTime(kStoredDay, QTime(12, 0)); });
        CurrentProfile() = ProfileRecord{};
        Options().ppShowFolderOnly = false;
        Options().ppExpertModeAlwaysOn = false;
        RunInProgress() = false;
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages << r.Prompt;
            return MsgBoxResult::Ok;
        };
        EditorHost() = ProfileEditorHost{};
    }
    void TearDown() override
    {
        setMode(folder, 0755);
        SetProfileClock({});
        presenter.reset();
        EditorHost() = ProfileEditorHost{};
        QDir(Paths().TaskFolder).removeRecursively();
    }

    QString write(const QString& name, const QString& text)
    {
        const QString path = folder + name;
        WriteAll(path, Utf16Le(text));
        return path;
    }
    std::unique_ptr<frmPE> open(const QString& path)
    {
        auto w = std::make_unique<frmPE>();
        w->Init_Form(path, QFileInfo(path).completeBaseName());
        w->show();
        w->Form_Activate();
        return w;
    }
    static QPlainTextEdit* notes(const frmPE& w)
    {
        return qobject_cast<QPlainTextEdit*>(w.Control(frmPE::ControlOfKey(QStringLiteral("General"), QStringLiteral("Notes"))));
    }
    static void expectUsable(const frmPE& w)
    {
        EXPECT_TRUE(w.isEnabled());
        EXPECT_FALSE(w.Loading());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    QString folder;
    QStringList messages;
};

// A save into a folder that cannot be written says so with the store's
// reason, leaves the file as it was and keeps the profile changed; OK keeps
// the window open, and once the folder can be written "Übernehmen" saves.
TEST_F(frmPEBadInputTest, AReadOnlyProfileFolderAtSavingTime)
{
    // The ordinary user below must reach the profile folder.
    for (QString d = folder; d.startsWith(DataFolder()) && d.size() >= DataFolder().size(); d = QFileInfo(d).path())
        setMode(d, 0755);
    const QString path = write(QStringLiteral("Sync.v4p"), scrambledFixture(kSyncProfile));
    setMode(path, 0644);
    const QByteArray stored = ReadAll(path);
    auto w = open(path);
    ASSERT_FALSE(w->LoadFailed());
    notes(*w)->setPlainText(QStringLiteral("changed"));
    setMode(folder, 0555);
    {
        const OrdinaryUserFiles user;
        w->cmdMain_Click(2);
        w->cmdMain_Click(0);
    }
    ASSERT_EQ(messages.size(), 2);
    for (const QString& m : messages)
        EXPECT_TRUE(m.contains(QStringLiteral("Fehler beim Speichern des Profils"))) << m.toStdString();
    EXPECT_EQ(ReadAll(path), stored);
    EXPECT_TRUE(w->ProfileChanged());
    EXPECT_TRUE(w->findChildren<QPushButton*>(QStringLiteral("cmdMain")).value(2)->isEnabled());
    EXPECT_TRUE(w->isVisible());
    expectUsable(*w);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).size() == 1) << "a temporary file was left behind";

    setMode(folder, 0755);
    w->cmdMain_Click(2);
    EXPECT_FALSE(w->ProfileChanged());
    ASSERT_TRUE(ProfilLaden(path));
    EXPECT_EQ(CurrentProfile().Notes, QStringLiteral("changed"));
}

// Stored values no control can show (a spin box's, a time's, a list's, an
// option group's, a check box's) leave the window usable and unchanged, and
// come back from a save as the store alone would write them, before and
// after the user changed something else.
TEST_F(frmPEBadInputTest, ValuesOutsideWhatTheControlsTake)
{
    QString text = QStringLiteral(
        "[General]\r\nCopyMode=5\r\nNotes=\r\n"
        "[Options]\r\nCopyAttemps=0\r\nIgnoreTimeDiffValue=90061\r\n"
        "CopyFileRule=99\r\nDeleteDestData=5\r\n"
        "[Backup]\r\nGenerationsType=7\r\n"
        "[Log]\r\nRemoveOldLogEntriesDays=-5\r\n");
    // The encryption fields filled, so no preset of empty ones applies.
    QString connect = QStringLiteral("[ConnectDrives]\r\n");
    for (int k = 0; k < 3; ++k)
        connect += QStringLiteral("CryptApp%1=/bin/c\r\nCryptAppParameterDisconnect%1=d\r\n").arg(k);
    for (int k = 0; k < 5; ++k)
        connect += QStringLiteral("CryptAppParameterConnect%1=c\r\n").arg(k);
    text += connect;
    // What the store itself makes of the file.
    const QString alone = write(QStringLiteral("Alone.v4p"), text);
    ASSERT_TRUE(ProfilLaden(alone));
    ASSERT_TRUE(ProfilSpeichern(alone));
    const QString path = write(QStringLiteral("Range.v4p"), text);

    auto w = open(path);
    ASSERT_FALSE(w->LoadFailed());
    EXPECT_FALSE(w->ProfileChanged());
    expectUsable(*w);
    ASSERT_TRUE(w->Profil_Speichern());
    EXPECT_EQ(FromUtf16Le(ReadAll(path)), FromUtf16Le(ReadAll(alone)));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    notes(*w)->setPlainText(QStringLiteral("edited"));
    ASSERT_TRUE(w->Profil_Speichern());
    const struct {
        const char* section;
        const char* key;
    } kept[] = {{"Options", "CopyAttemps"}, {"Options", "IgnoreTimeDiffValue"},
                {"Options", "CopyFileRule"}, {"Options", "DeleteDestData"}, {"Backup", "GenerationsType"},
                {"Log", "RemoveOldLogEntriesDays"}};
    for (const auto& k : kept) {
        const QString section = QString::fromLatin1(k.section), key = QString::fromLatin1(k.key);
        EXPECT_EQ(ProfileGetItemWide(section, key, QStringLiteral("-"), path),
                  ProfileGetItemWide(section, key, QStringLiteral("-"), alone))
            << k.key;
    }
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("Notes"), QString(), path), QStringLiteral("edited"));
    expectUsable(*w);
}

// Task files that are damaged, empty, a folder or a link that leads nowhere
// give no row and no message; the good one is listed.
TEST_F(frmPEBadInputTest, DamagedAndUnreadableTaskFiles)
{
    const QString path = write(QStringLiteral("Daily.v4p"), QStringLiteral("[General]\r\nCopyMode=0\r\n"));
    const QString tasks = Paths().TaskFolder;
    WriteAll(tasks + QStringLiteral("1.v4t"),
             Utf16Le(QStringLiteral("[Task]\r\nName=Good\r\nActivated=1\r\nMode=1\r\n[Profiles]\r\nP0=\\Work\\Daily\r\nA0=1\r\n")));
    WriteAll(tasks + QStringLiteral("2.v4t"), QByteArray("\xff\xfe[\x00T\x00", 6) + QByteArray(5, '\xd8'));
    WriteAll(tasks + QStringLiteral("3.v4t"), QByteArray());
    WriteAll(tasks + QStringLiteral("4.v4t"), QByteArray("\x00\x01\x02garbage\r\n[Profiles]\r\nP0=", 24));
    QDir().mkpath(tasks + QStringLiteral("5.v4t"));
    QFile::link(tasks + QStringLiteral("6.v4t"), tasks + QStringLiteral("6.v4t")); // a loop: opening fails
    QFile::link(tasks + QStringLiteral("missing.v4t"), tasks + QStringLiteral("7.v4t"));
    const QByteArray stored = ReadAll(path);

    auto w = open(path);
    ASSERT_FALSE(w->LoadFailed());
    expectUsable(*w);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_FALSE(w->ProfileChanged());
    auto* list = qobject_cast<QTreeWidget*>(w->Control(QStringLiteral("lvwTask")));
    if (!list)
        GTEST_SKIP() << "the scheduler page has no task list yet";
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Good"));
    w->cmdMain_Click(1);
    EXPECT_EQ(ReadAll(path), stored);
}

// Remembered settings that are no number or out of range: the window opens
// usable on page 0, changes nothing in the profile and stores sound values.
TEST_F(frmPEBadInputTest, RememberedWindowSettingsOutOfRange)
{
    const QString path = write(QStringLiteral("P.v4p"), QStringLiteral("[General]\r\nCopyMode=3\r\n"));
    const QByteArray stored = ReadAll(path);
    const QString section = QStringLiteral("ProfileProperties");
    ProfileLoadAndSaveItemDIC(section, QStringLiteral("MenuSelectedItem"), QStringLiteral("c9"), Paths().SettingsFile);
    ProfileLoadAndSaveItemDIC(section, QStringLiteral("MenuPropertyNr"), QStringLiteral("abc"), Paths().SettingsFile);
    ProfileLoadAndSaveItemDIC(section, QStringLiteral("FolderSplitterOrientation"), QStringLiteral("7"), Paths().SettingsFile);
    ProfileLoadAndSaveItemDIC(section, QStringLiteral("ExpertMode"), QStringLiteral("x"), Paths().SettingsFile);
    auto w = open(path);
    ASSERT_FALSE(w->LoadFailed());
    expectUsable(*w);
    EXPECT_EQ(w->m_EigenschaftNr, 0);
    EXPECT_FALSE(w->ExpertMode());
    EXPECT_FALSE(w->ProfileChanged());
    w->cmdMain_Click(1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ReadAll(path), stored);
    EXPECT_EQ(ProfileGetItemWide(section, QStringLiteral("MenuPropertyNr"), QString(), Paths().SettingsFile), QStringLiteral("0"));
    EXPECT_EQ(ProfileGetItemWide(section, QStringLiteral("FolderSplitterOrientation"), QString(), Paths().SettingsFile),
              QStringLiteral("2"));
    EXPECT_EQ(ProfileGetItemWide(section, QStringLiteral("ExpertMode"), QString(), Paths().SettingsFile), QStringLiteral("0"));
}

} // namespace
