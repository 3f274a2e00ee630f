// The profile editor window: a profile loaded and saved unchanged comes back
// byte for byte, a failed save is reported and keeps the changes, a value
// another process wrote meanwhile survives, the previous and next profile
// follow the list's order, closing waits for a run, the page tree follows
// the copy mode and switches only on the user's click or arrow key, the
// pages' rules reach the widgets, and the screenshot mode writes one
// readable picture per page.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "editor/frmPE.h"

#include "ProfileFixtures.h"
#include "Screenshot.h"
#include "ShippedLanguage.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "platform/CommandRunner.h"
#include "editor/EditorTemplates.h"
#include "editor/ProfileEditorOpener.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileList.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace testing_support;
using namespace profile_fixtures;

namespace {

struct Message {
    QString prompt;
    int style;
};

// NetworkManager with the one connection the synchronising fixture dials,
// so that its stored dial-up shows ticked as stored (without a connection
// the load clears the box and the save writes it so).
class DialUpConnection {
public:
    DialUpConnection() : m_path(qgetenv("PATH"))
    {
        const QString nmcli = m_bin.filePath(QStringLiteral("nmcli"));
        WriteAll(nmcli, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(nmcli, QFile::permissions(nmcli) | QFileDevice::ExeOwner);
        qputenv("PATH", m_bin.path().toLocal8Bit());
        m_runner.Responder = [](const RecordingCommandRunner::Call& c) {
            if (c.Arguments.contains(QStringLiteral("show")) && !c.Arguments.contains(QStringLiteral("--active")))
                return RecordingCommandRunner::Succeeding("Office VPN\n");
            return RecordingCommandRunner::Succeeding();
        };
        SetSystemCommandRunner(&m_runner);
    }
    ~DialUpConnection()
    {
        SetSystemCommandRunner(nullptr);
        qputenv("PATH", m_path);
    }

private:
    QByteArray m_path;
    QTemporaryDir m_bin;
    RecordingCommandRunner m_runner;
};

class frmPETest : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        QDir(Paths().ProfileFolder).removeRecursively();
        QDir(Paths().ScreenshotFolder).removeRecursively();
        QFile::remove(Paths().SettingsFile);
        folder = Paths().ProfileFolder + QStringLiteral("Work/Daily/");
        QDir().mkpath(folder);
        SetProfileClock([] { return QDateTime(kStoredDay, QTime(12, 0)); });
        CurrentProfile() = ProfileRecord{};
        Options().ThemeDarkMode = false;
        Options().ppShowFolderOnly = false;
        Options().ppExpertModeAlwaysOn = false;
        RunInProgress() = false;
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages.append({r.Prompt, r.Style});
            return answer;
        };
        EditorHost() = ProfileEditorHost{};
    }
    void TearDown() override
    {
        SetProfileClock({});
        presenter.reset();
        EditorHost() = ProfileEditorHost{};
        RunInProgress() = false;
    }

    QString write(const QString& name, const QString& text)
    {
        const QString path = folder + name;
        WriteAll(path, Utf16Le(text));
        return path;
    }
    std::unique_ptr<frmPE> open(const QString& path, ProfileList* list = nullptr)
    {
        auto w = std::make_unique<frmPE>(nullptr, list);
        w->Init_Form(path, QFileInfo(path).completeBaseName());
        return w;
    }
    static QStringList treeKeys(const frmPE& w)
    {
        QStringList keys;
        for (QTreeWidgetItemIterator it(w.tvwPE()); *it; ++it)
            keys << (*it)->data(0, Qt::UserRole + 1).toString();
        return keys;
    }
    static QTreeWidgetItem* node(const frmPE& w, const QString& key)
    {
        for (QTreeWidgetItemIterator it(w.tvwPE()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 1).toString() == key)
                return *it;
        return nullptr;
    }

    QString folder;
    QList<Message> messages;
    int answer = 1;
};

TEST_F(frmPETest, HandWrittenProfilesComeBackByteForByte)
{
    const DialUpConnection dialUp;
    for (const auto& [name, fixture] : {std::pair{"Sync", kSyncProfile}, std::pair{"Backup", kBackupProfile}}) {
        SCOPED_TRACE(name);
        const QString path = write(QString::fromLatin1(name) + QStringLiteral(".v4p"), scrambledFixture(fixture));
        const QByteArray stored = ReadAll(path);
        auto w = open(path);
        ASSERT_FALSE(w->LoadFailed());
        EXPECT_FALSE(w->ProfileChanged());
        ASSERT_TRUE(w->Profil_Speichern());
        EXPECT_EQ(FromUtf16Le(ReadAll(path)), FromUtf16Le(stored));
        EXPECT_TRUE(messages.isEmpty());
    }
}

// An empty encryption field stands for this system's default, which the
// field shows as its placeholder; the save leaves it empty, so the file
// comes back as it was.
TEST_F(frmPETest, EmptyEncryptionFieldsShowTheirDefaultsAndStayEmpty)
{
    const DialUpConnection dialUp;
    // Each case keeps the listed fields of the fixture and empties the rest.
    struct Case {
        const char* name;
        const char* fixture;
        QStringList kept;
    };
    const QList<Case> cases = {
        {"sync, all empty", kSyncProfile, {}},
        {"backup, all empty", kBackupProfile, {}},
        {"sync, own programs", kSyncProfile,
         {QStringLiteral("CryptAppPath0"), QStringLiteral("CryptAppPath1"), QStringLiteral("CryptAppPath2")}},
        {"backup, one own template", kBackupProfile, {QStringLiteral("CryptAppParameterDisconnect1")}},
    };
    static const QRegularExpression cryptLine(QStringLiteral("^(CryptApp[A-Za-z]+\\d)=.*$"),
                                              QRegularExpression::MultilineOption);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = scrambledFixture(c.fixture);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QString emptied;
        for (const QString& line : text.split(u'\n')) {
            const auto m = cryptLine.match(line);
            emptied += (m.hasMatch() && !c.kept.contains(m.captured(1)) ? m.captured(1) + u'=' : line);
            emptied += QStringLiteral("\r\n");
        }
        emptied.chop(2);
        const QString path = write(QStringLiteral("Crypt.v4p"), emptied);
        const QByteArray stored = ReadAll(path);
        auto w = open(path);
        ASSERT_FALSE(w->LoadFailed());
        EXPECT_FALSE(w->ProfileChanged());
        const auto* connect = qobject_cast<QLineEdit*>(w->Control(QStringLiteral("txtCryptAppParameterConnect(4)")));
        ASSERT_NE(connect, nullptr);
        if (!c.kept.contains(QStringLiteral("CryptAppParameterConnect4"))) {
            EXPECT_TRUE(connect->text().isEmpty());
            EXPECT_FALSE(connect->placeholderText().isEmpty());
        }
        ASSERT_TRUE(w->Profil_Speichern());
        EXPECT_EQ(FromUtf16Le(ReadAll(path)), FromUtf16Le(stored));
    }
}

// The lists' columns are as wide as what the load put in them: no folder,
// program or drive is cut after its first few characters.
TEST_F(frmPETest, TheListsColumnsShowWhatTheProfilePutInThem)
{
    const DialUpConnection dialUp;
    auto w = open(write(QStringLiteral("Sync.v4p"), scrambledFixture(kSyncProfile)));
    ASSERT_FALSE(w->LoadFailed());
    for (const char* list : {"lvwFolder(0)", "lvwFolder(1)", "lvwPrg", "lvwLW", "lvwDienst", "lvwVBScript"}) {
        SCOPED_TRACE(list);
        const auto* view = qobject_cast<QTreeWidget*>(w->Control(QString::fromUtf8(list)));
        ASSERT_NE(view, nullptr);
        ASSERT_GT(view->topLevelItemCount(), 0);
        const QFontMetrics metrics(view->font());
        for (int c = 0; c < view->columnCount(); ++c) {
            if (view->isColumnHidden(c))
                continue;
            for (int i = 0; i < view->topLevelItemCount(); ++i) {
                const QString text = view->topLevelItem(i)->text(c);
                EXPECT_GE(view->columnWidth(c), metrics.horizontalAdvance(text)) << c << " " << text.toStdString();
            }
        }
    }
}

// The save starts from the file as it stands at saving time: a run's
// LastStart written while the editor was open is kept beside the user's edit.
TEST_F(frmPETest, WhatAnotherProcessWroteMeanwhileSurvivesTheSave)
{
    const QString path = write(QStringLiteral("Sync.v4p"), scrambledFixture(kSyncProfile));
    auto w = open(path);
    ProfileLoadAndSaveItemDIC(QStringLiteral("General"), QStringLiteral("LastStart"), QStringLiteral("461234567890000"), path);
    auto* notes = qobject_cast<QPlainTextEdit*>(w->Control(frmPE::ControlOfKey(QStringLiteral("General"), QStringLiteral("Notes"))));
    ASSERT_TRUE(notes);
    notes->setPlainText(QStringLiteral("Edited\nnotes"));
    EXPECT_TRUE(w->ProfileChanged());
    ASSERT_TRUE(w->Profil_Speichern());
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("LastStart"), QString(), path),
              QStringLiteral("461234567890000"));
    SettingsDictionary dic;
    ASSERT_TRUE(ProfilLaden(path, dic));
    EXPECT_EQ(CurrentProfile().Notes, QStringLiteral("Edited\r\nnotes"));
}

// A save that cannot be written says so, keeps the profile changed with
// "Übernehmen" enabled, and OK leaves the window open.
TEST_F(frmPETest, AFailedSaveIsReportedAndKeepsTheChanges)
{
    const QString path = write(QStringLiteral("Sync.v4p"), scrambledFixture(kSyncProfile));
    auto w = open(path);
    w->show();
    w->Form_Activate();
    auto* notes = qobject_cast<QPlainTextEdit*>(w->Control(frmPE::ControlOfKey(QStringLiteral("General"), QStringLiteral("Notes"))));
    notes->setPlainText(QStringLiteral("changed"));
    // The folder is gone and a file stands in its place: nothing can be written there.
    const QByteArray stored = ReadAll(path);
    QDir(folder).removeRecursively();
    WriteAll(Paths().ProfileFolder + QStringLiteral("Work/Daily"), "not a folder");

    w->cmdMain_Click(0);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().prompt.contains(QStringLiteral("Fehler beim Speichern des Profils"))) << messages.last().prompt.toStdString();
    EXPECT_TRUE(w->ProfileChanged());
    EXPECT_TRUE(w->findChildren<QPushButton*>(QStringLiteral("cmdMain")).at(2)->isEnabled());
    EXPECT_TRUE(w->isVisible());

    // Once the folder is back, "Übernehmen" writes the edit.
    QFile::remove(Paths().ProfileFolder + QStringLiteral("Work/Daily"));
    QDir().mkpath(folder);
    WriteAll(path, stored);
    w->cmdMain_Click(2);
    EXPECT_FALSE(w->ProfileChanged());
    ASSERT_TRUE(ProfilLaden(path));
    EXPECT_EQ(CurrentProfile().Notes, QStringLiteral("changed"));
}

TEST_F(frmPETest, AMissingProfileIsReportedAndTheWindowCloses)
{
    const QString path = folder + QStringLiteral("Gone.v4p");
    auto w = open(path);
    EXPECT_TRUE(w->LoadFailed());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().prompt.contains(QStringLiteral("Beim Laden des Profils ist ein Fehler aufgetreten")));
    w->show();
    w->Form_Activate();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(frmPETest, ClosingIsRefusedWhileARunIsInProgress)
{
    auto w = open(write(QStringLiteral("Sync.v4p"), scrambledFixture(kSyncProfile)));
    w->show();
    RunInProgress() = true;
    w->cmdMain_Click(1);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    w->close();
    EXPECT_TRUE(w->isVisible());
    RunInProgress() = false;
    w->cmdMain_Click(1);
    EXPECT_FALSE(w->isVisible());
    // Closing stored the editor's remembered state.
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("ProfileProperties"), QStringLiteral("ExpertMode"), QString(), Paths().SettingsFile),
              QStringLiteral("0"));
}

// The rows of a list: expanded folders are entered, collapsed and empty
// ones passed, at either end nothing is found.
TEST_F(frmPETest, PreviousAndNextFollowTheListsOrder)
{
    ProfileList list;
    ProfileListNode* root = list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
    root->Expanded = true;
    QHash<QString, ProfileListNode*> rows;
    const auto add = [&](ProfileListNode* parent, const QString& name, int kind, bool expanded = false) {
        ProfileListNode* r = list.AddChild(parent);
        r->SetCell(QStringLiteral("fo"), kind);
        r->SetCell(QStringLiteral("name"), name);
        const QString base = parent->Path().isEmpty() ? Paths().ProfileFolder : parent->Path();
        r->SetPath(kind == ProfileRowKind::Profile ? base + name + QStringLiteral(".v4p") : base + name + u'/');
        r->Expanded = expanded;
        rows.insert(name, r);
        return r;
    };
    add(root, QStringLiteral("A"), ProfileRowKind::Profile);
    ProfileListNode* collapsed = add(root, QStringLiteral("Collapsed"), ProfileRowKind::Folder, false);
    add(collapsed, QStringLiteral("Hidden"), ProfileRowKind::Profile);
    ProfileListNode* opened = add(root, QStringLiteral("Open"), ProfileRowKind::Folder, true);
    add(opened, QStringLiteral("Inside"), ProfileRowKind::Profile);
    add(root, QStringLiteral("Empty"), ProfileRowKind::Folder, true);
    ProfileListNode* outer = add(root, QStringLiteral("Outer"), ProfileRowKind::Folder, true);
    ProfileListNode* inner = add(outer, QStringLiteral("Inner"), ProfileRowKind::Folder, false);
    add(inner, QStringLiteral("Deep"), ProfileRowKind::Profile);
    add(root, QStringLiteral("B"), ProfileRowKind::Profile);

    const struct {
        const char* from;
        bool forward;
        const char* expected; // "" none
    } cases[] = {
        {"A", true, "Inside"},  {"Inside", true, "B"}, {"B", false, "Inside"}, {"Inside", false, "A"},
        {"A", false, ""},       {"B", true, ""},       {"Hidden", true, "Inside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.forward ? " next" : " previous"));
        ProfileListNode* found = ProfileRowBeside(list, rows.value(QString::fromLatin1(c.from)), c.forward);
        EXPECT_EQ(found ? found->Name() : QString(), QString::fromLatin1(c.expected));
    }

    // The window loads the next profile into its pages.
    QDir().mkpath(Paths().ProfileFolder + QStringLiteral("Open/"));
    WriteAll(rows.value(QStringLiteral("A"))->Path(), Utf16Le(QStringLiteral("[General]\r\nCopyMode=0\r\n")));
    WriteAll(rows.value(QStringLiteral("Inside"))->Path(), Utf16Le(QStringLiteral("[General]\r\nCopyMode=3\r\n")));
    list.Select(rows.value(QStringLiteral("A")));
    auto w = open(rows.value(QStringLiteral("A"))->Path(), &list);
    EXPECT_EQ(node(*w, QStringLiteral("c1")), nullptr);
    w->cmdUpDown_Click(1);
    EXPECT_EQ(w->m_sProfilpfad, rows.value(QStringLiteral("Inside"))->Path());
    EXPECT_EQ(list.FirstSelected(), rows.value(QStringLiteral("Inside")));
    EXPECT_NE(node(*w, QStringLiteral("c1")), nullptr); // the synchronising profile's pages
    // With the switch toggle on, a change is saved before the switch.
    w->cmdProfilWechselSpeichern_Click();
    EXPECT_TRUE(w->SwitchSavesChanges());
    auto* notes = qobject_cast<QPlainTextEdit*>(w->Control(frmPE::ControlOfKey(QStringLiteral("General"), QStringLiteral("Notes"))));
    notes->setPlainText(QStringLiteral("kept"));
    w->cmdUpDown_Click(0);
    EXPECT_EQ(list.FirstSelected(), rows.value(QStringLiteral("A")));
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("Notes"), QString(),
                                 rows.value(QStringLiteral("Inside"))->Path()),
              QStringLiteral("kept"));
    w->cmdUpDown_Click(1);
    w->cmdUpDown_Click(1);
    EXPECT_EQ(list.FirstSelected(), rows.value(QStringLiteral("B"))); // B has no file: the load fails
    EXPECT_TRUE(w->LoadFailed());
}

// The tree lists the pages of the copy mode and view; a click or an arrow
// key shows the page, a selection by code or another key does not.
TEST_F(frmPETest, ThePageTreeFollowsTheCopyModeAndTheUsersChoice)
{
    for (int mode = 0; mode <= 5; ++mode) {
        for (bool expert : {false, true}) {
            SCOPED_TRACE(QStringLiteral("mode %1 expert %2").arg(mode).arg(expert).toStdString());
            QFile::remove(Paths().SettingsFile);
            ProfileLoadAndSaveItemDIC(QStringLiteral("ProfileProperties"), QStringLiteral("ExpertMode"),
                                      expert ? QStringLiteral("1") : QStringLiteral("0"), Paths().SettingsFile);
            auto w = open(write(QStringLiteral("M.v4p"), QStringLiteral("[General]\r\nCopyMode=%1\r\n").arg(mode)));
            QStringList expected;
            for (const EditorPageNode& n : PageTreeNodes(mode, expert, false))
                expected << n.Key;
            EXPECT_EQ(treeKeys(*w), expected);
        }
    }

    // The folder-only option leaves the folder page alone.
    QFile::remove(Paths().SettingsFile);
    Options().ppShowFolderOnly = true;
    {
        auto only = open(write(QStringLiteral("F.v4p"), QStringLiteral("[General]\r\nCopyMode=3\r\n")));
        EXPECT_EQ(treeKeys(*only), QStringList{QStringLiteral("c5")});
        EXPECT_EQ(only->m_EigenschaftNr, 5);
        EXPECT_TRUE(only->findChild<QWidget*>(QStringLiteral("chkExpertView"))->isHidden());
    }
    Options().ppShowFolderOnly = false;

    auto w = open(write(QStringLiteral("S.v4p"), QStringLiteral("[General]\r\nCopyMode=3\r\n")));
    w->show();
    w->Form_Activate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(w->m_EigenschaftNr, 0);
    QTreeWidget* tree = w->tvwPE();
    // Code selects: the page stays.
    tree->setCurrentItem(node(*w, QStringLiteral("c16")));
    EXPECT_EQ(w->m_EigenschaftNr, 0);
    // A click shows the page.
    QTreeWidgetItem* options = node(*w, QStringLiteral("c4"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(options).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(w->m_EigenschaftNr, 4);
    EXPECT_EQ(w->PageHeader(), w->PageHeader().toUpper());
    // Down shows the next page; End moves without showing.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->currentItem(), node(*w, QStringLiteral("c5")));
    EXPECT_EQ(w->m_EigenschaftNr, 5);
    const int shown = w->m_EigenschaftNr;
    QTest::keyClick(tree, Qt::Key_End);
    EXPECT_EQ(w->m_EigenschaftNr, shown);

    // Leaving copy mode 3 drops its pages; the page shown falls back to 0 when its node goes.
    w->JumpToPage(28);
    qobject_cast<QComboBox*>(w->Control(QStringLiteral("cboCopyMode")))->setCurrentIndex(0);
    EXPECT_EQ(node(*w, QStringLiteral("c28")), nullptr);
    EXPECT_EQ(w->m_EigenschaftNr, 0);
    EXPECT_TRUE(w->ProfileChanged());

    // The help button opens the page's topic.
    QStringList topics;
    w->ShowHelpTopicHook = [&](const QString& t) { topics << t; };
    w->JumpToPage(5);
    w->cmdMain_Click(3);
    EXPECT_EQ(topics, QStringList{HelpTopicOfPage(5)});
}

// The pages' rules work through the real window: a user's copy mode sets the
// dependent boxes and their enabled states, builds the tree once and marks
// the profile changed; a rule's enabled state reaches its widget; a template
// chosen and taken over sets the boxes; the load itself changes nothing.
TEST_F(frmPETest, ThePagesRulesReachTheWidgets)
{
    auto w = open(write(QStringLiteral("R.v4p"), QStringLiteral("[General]\r\nCopyMode=0\r\n")));
    ASSERT_FALSE(w->LoadFailed());
    EXPECT_FALSE(w->ProfileChanged());
    auto* mode = qobject_cast<QComboBox*>(w->Control(QStringLiteral("cboCopyMode")));
    const auto box = [&](const QString& name) { return qobject_cast<QCheckBox*>(w->Control(name)); };
    const QString rule9 = QStringLiteral("chkOptKopierregeln(9)");
    const QString master = QStringLiteral("chkOptMasterAktiv");
    ASSERT_TRUE(mode && box(rule9) && box(master) && w->Control(QStringLiteral("cboSyncMaster")));
    int builds = 0;
    QObject::connect(w->tvwPE()->model(), &QAbstractItemModel::modelReset, [&] { ++builds; });

    struct Row {
        int mode;
        bool rule9Checked, rule9Enabled, masterEnabled, mainEnabled, hasMasterPage;
    };
    for (const Row& r : {Row{3, false, false, true, false, true}, Row{5, false, true, false, true, false},
                         Row{0, true, false, false, false, false}}) {
        SCOPED_TRACE(r.mode);
        builds = 0;
        mode->setCurrentIndex(r.mode);
        EXPECT_EQ(builds, 1);
        EXPECT_EQ(box(rule9)->isChecked(), r.rule9Checked);
        EXPECT_EQ(box(rule9)->isEnabled(), r.rule9Enabled);
        EXPECT_EQ(box(master)->isEnabled(), r.masterEnabled);
        EXPECT_EQ(w->Control(QStringLiteral("cboCopyRuleMain"))->isEnabled(), r.mainEnabled);
        EXPECT_EQ(node(*w, QStringLiteral("c28")) != nullptr, r.hasMasterPage);
        EXPECT_EQ(w->Values().Int(QStringLiteral("cboCopyMode"), -1), r.mode);
    }
    EXPECT_TRUE(w->ProfileChanged());

    // The master folder list follows its box, clicked by the user.
    mode->setCurrentIndex(3);
    QWidget* masterList = w->Control(QStringLiteral("cboSyncMaster"));
    EXPECT_FALSE(masterList->isEnabled());
    box(master)->click();
    EXPECT_TRUE(masterList->isEnabled());
    box(master)->click();
    EXPECT_FALSE(masterList->isEnabled());

    // A template: the choice shows its description, taking it over sets the boxes.
    w->SetControlValue(QStringLiteral("cboStandard(0)"), 3);
    EXPECT_EQ(w->Values().Text(QStringLiteral("txtVorlageBeschreibung(0)")), w->Rules().TemplateDescriptions.value(3));
    EXPECT_TRUE(w->Values().Enabled(QStringLiteral("cmdVorlageUebernehmen")));
    // The same template on a copy with the rules of its own.
    ControlValues expected = w->ReadControls();
    {
        EditorCascades rules(expected);
        ASSERT_TRUE(Kopiervorlage_Einstellen(3, expected));
    }
    ASSERT_TRUE(w->Rules().Run(QStringLiteral("cmdVorlageUebernehmen")));
    EXPECT_EQ(mode->currentIndex(), expected.Int(QStringLiteral("cboCopyMode")));
    for (int i = 0; i < 18; ++i) {
        const QString name = QStringLiteral("chkOptKopierregeln(%1)").arg(i);
        if (QCheckBox* b = box(name))
            EXPECT_EQ(int(b->isChecked()), expected.Int(name)) << name.toStdString();
    }
}

// A check box put as a bool is held as the box's own 0/1, so the box's
// later puts of 1 count as no change and run nothing again.
TEST_F(frmPETest, ACheckBoxPutAsBoolRunsItsHandlerOnce)
{
    auto w = open(write(QStringLiteral("B.v4p"), QStringLiteral("[General]\r\nCopyMode=3\r\n")));
    auto* master = qobject_cast<QCheckBox*>(w->Control(QStringLiteral("chkOptMasterAktiv")));
    ASSERT_TRUE(master);
    w->SetControlValue(QStringLiteral("chkOptMasterAktiv"), true);
    EXPECT_TRUE(master->isChecked());
    const QVariant held = w->Values().Value(QStringLiteral("chkOptMasterAktiv"));
    EXPECT_EQ(held.typeId(), QMetaType::Int);
    EXPECT_EQ(held.toInt(), 1);
    EXPECT_TRUE(w->Control(QStringLiteral("cboSyncMaster"))->isEnabled());
}

// A generations box set below 1 holds its smallest value, 1, which is saved
// as it stands (the collecting's default for a count below 1 no longer
// applies); after Übernehmen the profile is unchanged.
TEST_F(frmPETest, AGenerationsBoxSetBelowOneSavesItsSmallestValue)
{
    const QString path = write(QStringLiteral("G.v4p"),
                               QStringLiteral("[General]\r\nCopyMode=5\r\n[Backup]\r\nGenerationsCount=3\r\n"));
    auto w = open(path);
    ASSERT_FALSE(w->LoadFailed());
    auto* count = qobject_cast<QSpinBox*>(w->Control(QStringLiteral("txtSicherungGenerationen(0)")));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->value(), 3);
    count->setValue(0);
    EXPECT_TRUE(w->ProfileChanged());
    w->cmdMain_Click(2);
    EXPECT_EQ(count->value(), 1);
    EXPECT_EQ(CurrentProfile().GenerationsCount, 1);
    EXPECT_TRUE(FromUtf16Le(ReadAll(path)).contains(QStringLiteral("GenerationsCount=1\r\n")));
    EXPECT_FALSE(w->ProfileChanged());
}

// Replaces the value of a key of one section in a profile's text.
QString withValue(QString text, const QString& section, const QString& key, const QString& value)
{
    const qsizetype start = text.indexOf(QStringLiteral("[%1]\r\n").arg(section));
    const QRegularExpression line(QStringLiteral("\r\n%1=[^\r]*\r\n").arg(QRegularExpression::escape(key)));
    const QRegularExpressionMatch m = line.match(text, start);
    EXPECT_TRUE(start >= 0 && m.hasMatch()) << qPrintable(section + u' ' + key);
    if (start >= 0 && m.hasMatch())
        text.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("\r\n%1=%2\r\n").arg(key, value));
    return text;
}

// The spin boxes offer the ranges of the field table and the text boxes
// their greatest lengths.
TEST_F(frmPETest, TheWidgetsOfferTheRangesAndLengthsOfTheFieldTable)
{
    auto w = open(write(QStringLiteral("Sync.v4p"), scrambledFixture(kSyncProfile)));
    const struct {
        const char* control;
        int min;
        int max;
    } spins[] = {
        {"txtVersuche", 1, 999},
        {"txtZeitabstand", 500, 9999},
        {"stbAlle(0)", 1, 9999},
        {"stbAlle(1)", 1, 9999},
        {"stbAlle(2)", 100, 9999},
        {"stbAlle(3)", 10, 9999},
        {"stbAlle(4)", 4096, 2097152},
        {"stbAlle(5)", 0, 999},
        {"stbAlle(6)", 1, 255},
        {"stbAlle(7)", 1, 999},
        {"stbAlle(8)", 0, 9999},
        {"stbAlle(9)", 0, 999},
        {"stbAlle(13)", 0, 999},
        {"stbAlle(14)", 0, 99999999},
        {"stbFileConflictDialogCloseAutomaticSeconds", 1, 99},
        {"stbFileConflictDialogCancelTimeoutCount", 1, 99},
        {"txtSicherungGenerationen(0)", 1, 999},
        {"txtSicherungGenerationen(1)", 1, 9999},
        {"txtTageProtokollLoeschen", 1, 999},
    };
    for (const auto& s : spins) {
        SCOPED_TRACE(s.control);
        auto* spin = qobject_cast<QSpinBox*>(w->Control(QString::fromLatin1(s.control)));
        ASSERT_TRUE(spin);
        EXPECT_EQ(spin->minimum(), s.min);
        EXPECT_EQ(spin->maximum(), s.max);
    }
    // No spin box of the window is left without a range.
    for (const QSpinBox* spin : w->findChildren<QSpinBox*>())
        EXPECT_NE(spin->minimum(), std::numeric_limits<int>::min()) << qPrintable(spin->objectName());

    const struct {
        const char* control;
        int length;
    } texts[] = {
        {"txtSicherungZipPW(0)", 79},
        {"txtSicherungZipPW(1)", 79},
        {"txtMailEmpfaenger", 255},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.control);
        auto* line = qobject_cast<QLineEdit*>(w->Control(QString::fromLatin1(t.control)));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->maxLength(), t.length);
    }
}

// A stored value outside a box's range is shown clamped, yet saved byte for
// byte as it was stored while the user leaves the control alone; the same
// controls set by the user beyond their other end are saved as the boxes
// clamp them.
TEST_F(frmPETest, StoredValuesOutsideTheRangesSurviveUntilTheUserChangesThem)
{
    const struct {
        const char* fixture; // the copy mode whose pages save the key
        const char* control;
        const char* section;
        const char* key;
        QString stored;
        QString typed;
        QString saved;
    } cases[] = {
        {kSyncProfile, "txtVersuche", "FolderOptions", "CheckSourceDestFolderAttempts", "0", "5000", "999"},
        {kSyncProfile, "stbAlle(2)", "Options", "MonitorFileSizeInterval", "20000", "0", "100"},
        {kSyncProfile, "stbAlle(3)", "Options", "CompareFileContentMaxSizeValue", "5", "99999", "9999"},
        {kSyncProfile, "stbAlle(4)", "Options", "CopyMethodCbytes", "3000000", "0", "4096"},
        {kSyncProfile, "stbAlle(5)", "Options", "CopyMethodCpause", "-20", "5000", "999"},
        {kSyncProfile, "stbAlle(14)", "Options", "CopyMethodCLimitKB", "-1", "200000000", "99999999"},
        {kSyncProfile, "stbAlle(7)", "Options", "CopyAttempsInterval", "5000", "0", "1"},
        {kSyncProfile, "stbFileConflictDialogCloseAutomaticSeconds", "FileConflict", "DialogTimeoutSeconds", "200", "0", "1"},
        {kSyncProfile, "stbFileConflictDialogCancelTimeoutCount", "FileConflict", "AutoHideDialogCount", "0", "500", "99"},
        {kSyncProfile, "stbAlle(0)", "DataProtection", "GenerationsCount", "0", "20000", "9999"},
        {kSyncProfile, "stbAlle(1)", "DataProtection", "GenerationsDays", "0", "20000", "9999"},
        {kSyncProfile, "stbAlle(8)", "ExtRAS", "WaitSeconds", "20000", "-1", "0"},
        {kSyncProfile, "stbAlle(13)", "ConnectDrives", "WaitSeconds", "5000", "-5", "0"},
        {kSyncProfile, "stbAlle(9)", "ConnectDrives", "WaitSecondsBeforeDisconnect", "-3", "5000", "999"},
        {kSyncProfile, "txtTageProtokollLoeschen", "Log", "RemoveOldLogEntriesDays", "0", "5000", "999"},
        {kSyncProfile, "txtMailEmpfaenger", "Email", "Emails", QString(300, u'a'), QString(300, u'b'), QString(255, u'b')},
        {kBackupProfile, "txtSicherungGenerationen(0)", "Backup", "GenerationsCount", "0", "5000", "999"},
        {kBackupProfile, "txtSicherungGenerationen(1)", "Backup", "GenerationsDays", "20000", "0", "1"},
    };
    const DialUpConnection dialUp;
    for (const char* fixture : {kSyncProfile, kBackupProfile}) {
        SCOPED_TRACE(fixture == kSyncProfile ? "synchronising" : "backup");
        QString text = scrambledFixture(fixture);
        for (const auto& c : cases)
            if (c.fixture == fixture)
                text = withValue(text, QString::fromLatin1(c.section), QString::fromLatin1(c.key), c.stored);
        const QString path = write(QStringLiteral("Ranges.v4p"), text);

        auto w = open(path);
        ASSERT_FALSE(w->LoadFailed());
        ASSERT_TRUE(w->Profil_Speichern());
        EXPECT_EQ(FromUtf16Le(ReadAll(path)), text);

        for (const auto& c : cases) {
            if (c.fixture != fixture)
                continue;
            QWidget* control = w->Control(QString::fromLatin1(c.control));
            if (auto* spin = qobject_cast<QSpinBox*>(control))
                spin->setValue(c.typed.toInt());
            else if (auto* line = qobject_cast<QLineEdit*>(control))
                line->setText(c.typed);
            else
                ADD_FAILURE() << c.control;
        }
        ASSERT_TRUE(w->Profil_Speichern());
        for (const auto& c : cases) {
            if (c.fixture != fixture)
                continue;
            SCOPED_TRACE(c.control);
            EXPECT_EQ(ProfileGetItemWide(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QString(), path),
                      c.saved);
        }
    }
    EXPECT_TRUE(messages.isEmpty());
}

// The scheduler page lists the tasks whose files start the loaded profile,
// read when the profile is loaded, sorted by name.
TEST_F(frmPETest, TheSchedulerPageListsTheTasksOfTheLoadedProfile)
{
    QDir(Paths().TaskFolder).removeRecursively();
    QDir().mkpath(Paths().TaskFolder);
    const auto task = [](const char* file, const char* text) {
        WriteAll(Paths().TaskFolder + QString::fromLatin1(file), Utf16Le(QString::fromUtf8(text)));
    };
    task("1.v4t", "[Task]\r\nName=Nightly\r\nActivated=1\r\nMode=1\r\n[Profiles]\r\nP0=\\Work\\Daily\\Sync\r\nA0=1\r\n");
    task("2.v4t", "[Task]\r\nName=Other\r\nMode=2\r\n[Profiles]\r\nP0=\\Work\\Else\r\nA0=1\r\n");
    task("3.v4t", "[Task]\r\nName=Early\r\nMode=6\r\n[Profiles]\r\nP0=\\work\\daily\\sync\r\nA0=1\r\n");
    const QString path = write(QStringLiteral("Sync.v4p"), scrambledFixture(kSyncProfile));
    auto w = open(path);
    auto* list = qobject_cast<QTreeWidget*>(w->Control(QStringLiteral("lvwTask")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Startart"));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Early"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("System- oder Sitzungsstart"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Nightly"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("-"));
    QDir(Paths().TaskFolder).removeRecursively();
}

// Screenshot mode writes one picture per page of the tree into the
// profile's sub-folder of the screenshot folder, and closes by itself.
TEST_F(frmPETest, ScreenshotsInEveryFormatAreReadableOnePerPage)
{
    const QString path = write(QStringLiteral("Daten.v4p"), QStringLiteral("[General]\r\nCopyMode=0\r\n"));
    ProfileList list;
    ProfileListNode* root = list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
    ProfileListNode* row = list.AddChild(root);
    row->SetCell(QStringLiteral("fo"), ProfileRowKind::Profile);
    row->SetCell(QStringLiteral("name"), QStringLiteral("Daten"));
    row->SetPath(path);
    list.Select(row);
    EditorHost().List = &list;
    const int pages = int(PageTreeNodes(0, false, false).size());
    for (const auto& [format, suffix] : {std::pair{2, ".png"}, std::pair{3, ".bmp"}, std::pair{4, ".jpg"}}) {
        SCOPED_TRACE(suffix);
        messages.clear();
        answer = 7; // do not open the folder
        int index = -1;
        Profil_ShowPE(true, false, index, format, -1, 0, QString(), QString(), 0, 0, 0, true);
        EXPECT_EQ(index, row->Index());
        const QDir shots(Paths().ScreenshotFolder + QStringLiteral("Work/Daily/"));
        const QStringList files = shots.entryList({QStringLiteral("*") + QString::fromLatin1(suffix)}, QDir::Files, QDir::Name);
        ASSERT_EQ(files.size(), pages);
        EXPECT_EQ(files.first(), QStringLiteral("P_Daten_01_Info") + QString::fromLatin1(suffix));
        for (const QString& f : files)
            EXPECT_FALSE(QImage(shots.filePath(f)).isNull()) << f.toStdString();
        ASSERT_EQ(messages.size(), 1); // the offer to open the folder
        EXPECT_FALSE(ProfileEditorOpen());
    }
    EXPECT_EQ(ReadAll(path), Utf16Le(QStringLiteral("[General]\r\nCopyMode=0\r\n")));
}

// The editor on each page of the expert tree, in light and dark mode, for a
// person to look at.
TEST_F(frmPETest, PicturesOfEveryPageInLightAndDarkMode)
{
    const QString path = write(QStringLiteral("Sync.v4p"), scrambledFixture(kSyncProfile));
    ProfileLoadAndSaveItemDIC(QStringLiteral("ProfileProperties"), QStringLiteral("ExpertMode"), QStringLiteral("1"),
                              Paths().SettingsFile);
    for (bool dark : {false, true}) {
        Options().ThemeDarkMode = dark;
        auto w = open(path);
        w->show();
        w->Form_Activate();
        for (const EditorPageNode& n : PageTreeNodes(CurrentProfile().CopyMode, true, false)) {
            w->JumpToPage(n.Page());
            const QString name = QStringLiteral("frmPE_%1_%2").arg(n.Page(), 2, 10, QLatin1Char('0')).arg(dark ? "dark" : "light");
            EXPECT_FALSE(SaveScreenshot(w.get(), name).isEmpty());
        }
        w->cmdMain_Click(1);
    }
    Options().ThemeDarkMode = false;
}

} // namespace

namespace {

// A list of one folder row holding two profiles, as the main window shows it.
struct OneFolderList {
    ProfileList list;
    ProfileListNode* folderRow = nullptr;
    QList<ProfileListNode*> profiles;
    OneFolderList(const QString& folder, const QStringList& names)
    {
        ProfileListNode* root = list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        root->Expanded = true;
        folderRow = list.AddChild(root);
        folderRow->SetCell(QStringLiteral("fo"), ProfileRowKind::Folder);
        folderRow->SetPath(folder);
        folderRow->Expanded = true;
        for (const QString& name : names) {
            ProfileListNode* r = list.AddChild(folderRow);
            r->SetCell(QStringLiteral("fo"), ProfileRowKind::Profile);
            r->SetCell(QStringLiteral("name"), name);
            r->SetPath(folder + name + QStringLiteral(".v4p"));
            WriteAll(r->Path(), Utf16Le(QStringLiteral("[General]\r\nCopyMode=0\r\n")));
            profiles << r;
        }
    }
};

// The opener: one editor at a time, the password of the profile
// properties, the assistant's choices put into the pages, and the main
// window enabled again afterwards.
TEST_F(frmPETest, TheOpenerAppliesTheAssistantAndOpensOneEditorAtATime)
{
    OneFolderList l(folder, {QStringLiteral("Neu")});
    l.list.Select(l.profiles.first());
    QWidget mainWindow;
    EditorHost().List = &l.list;
    EditorHost().MainWindow = &mainWindow;
    QList<int> areas;
    bool granted = false;
    EditorHost().CheckPassword = [&](int area) {
        areas << area;
        return granted;
    };
    int shown = 0;
    int nested = -1;
    QVariantList assistant;
    EditorHost().ShowModal = [&](frmPE& e) {
        ++shown;
        EXPECT_FALSE(mainWindow.isEnabled());
        // A second request while this one is open does nothing.
        int again = -1;
        Profil_ShowPE(true, false, again, 0, -1, 0, QString(), QString(), 0, 0, 0, false);
        nested = again;
        const ControlValues c = e.ReadControls();
        for (const auto& [section, key] : {std::pair{"Options", "VSS"}, std::pair{"FolderOptions", "CheckSourceDestFolder"},
                                           std::pair{"FolderOptions", "CheckSourceDestFolderSource"},
                                           std::pair{"FolderOptions", "CheckSourceDestFolderDest"}})
            assistant << c.Value(frmPE::ControlOfKey(QString::fromLatin1(section), QString::fromLatin1(key)));
        assistant << e.ProfileChanged() << e.m_EigenschaftNr;
    };

    int index = -1;
    Profil_ShowPE(true, true, index, 0, 9, 0, QString(), QString(), 0, 1, 1, false);
    EXPECT_EQ(shown, 0); // refused password
    EXPECT_EQ(areas, QList<int>{7});
    EXPECT_TRUE(mainWindow.isEnabled());
    // The assistant's choices are written all the same.
    const QString file = l.profiles.first()->Path();
    EXPECT_EQ(ProfileGetItemWide("Options", "VSS", "", file), "1");
    WriteAll(file, Utf16Le(QStringLiteral("[General]\r\nCopyMode=0\r\n")));

    granted = true;
    Profil_ShowPE(true, true, index, 0, 9, 0, QString(), QString(), 0, 1, 1, false);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(index, l.profiles.first()->Index());
    // Copy open files and both folder checks on, on the page asked for, and
    // written before the editor shows: it opens unchanged on that file.
    EXPECT_EQ(assistant, (QVariantList{1, 1, 1, 1, false, 9}));
    EXPECT_EQ(ProfileGetItemWide("Options", "VSS", "", file), "1");
    EXPECT_EQ(ProfileGetItemWide("FolderOptions", "CheckSourceDestFolder", "", file), "1");
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_FALSE(ProfileEditorOpen());
}

// Screenshots of a folder row visit each profile below it into the
// profile's sub-folder; a folder without rows returns at once.
TEST_F(frmPETest, ScreenshotsOfAFolderRowCoverEveryProfileBelowIt)
{
    OneFolderList l(folder, {QStringLiteral("Eins"), QStringLiteral("Zwei")});
    EditorHost().List = &l.list;
    QStringList status;
    EditorHost().StatusbarSetTextLeft = [&](const QString& t) { status << t; };
    EditorHost().EscapePressed = [] { return false; };
    answer = 7;
    EXPECT_TRUE(Profilliste_Make_Screenshots(true, l.folderRow->Index(), 2));
    const QDir shots(Paths().ScreenshotFolder + QStringLiteral("Work/Daily/"));
    const int pages = int(PageTreeNodes(0, false, false).size());
    EXPECT_EQ(shots.entryList({QStringLiteral("P_Eins_*.png")}, QDir::Files).size(), pages);
    EXPECT_EQ(shots.entryList({QStringLiteral("P_Zwei_*.png")}, QDir::Files).size(), pages);
    ASSERT_EQ(status.size(), 3);
    EXPECT_TRUE(status.at(1).contains(QStringLiteral("2/2")));
    EXPECT_TRUE(status.last().isEmpty());

    messages.clear();
    ProfileListNode* empty = l.list.AddChild(l.list.Root());
    empty->SetCell(QStringLiteral("fo"), ProfileRowKind::Folder);
    EXPECT_FALSE(Profilliste_Make_Screenshots(true, empty->Index(), 2));
    EXPECT_TRUE(messages.isEmpty()); // not even the question about the old pictures
}

// OK after saving a profile without folders says which are missing, on the
// folder page; Cancel keeps the window open with the profile saved.
TEST_F(frmPETest, TheFolderCheckNamesWhatIsMissing)
{
    const QString path = write(QStringLiteral("Leer.v4p"), QStringLiteral("[General]\r\nCopyMode=0\r\n"));
    auto w = open(path);
    w->show();
    w->Form_Activate();
    answer = 2; // Cancel
    w->cmdMain_Click(0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().prompt,
              QStringLiteral("Es wurde kein Quellordner ausgewählt!\r\n\r\nEs wurde kein Zielordner ausgewählt!"));
    EXPECT_EQ(w->m_EigenschaftNr, 5);
    EXPECT_TRUE(w->isVisible());
    answer = 1;
    w->cmdMain_Click(0);
    EXPECT_FALSE(w->isVisible());
}

// The page last used comes back when its node is in the tree; a page
// number that is no number, 99 or a node the tree lacks leave page 0.
TEST_F(frmPETest, ThePageLastUsedIsRestoredWhenItsNodeIsThere)
{
    const QString path = write(QStringLiteral("P.v4p"), QStringLiteral("[General]\r\nCopyMode=0\r\n"));
    const struct {
        const char* item;
        const char* number;
        int shown;
    } cases[] = {{"c9", "9", 9}, {"c9", "abc", 0}, {"c9", "99", 0}, {"c28", "28", 0}, {"", "9", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.number);
        QFile::remove(Paths().SettingsFile);
        ProfileLoadAndSaveItemDIC(QStringLiteral("ProfileProperties"), QStringLiteral("MenuSelectedItem"),
                                  QString::fromLatin1(c.item), Paths().SettingsFile);
        ProfileLoadAndSaveItemDIC(QStringLiteral("ProfileProperties"), QStringLiteral("MenuPropertyNr"),
                                  QString::fromLatin1(c.number), Paths().SettingsFile);
        auto w = open(path);
        w->show();
        w->Form_Activate();
        EXPECT_EQ(w->m_EigenschaftNr, c.shown);
        w->cmdMain_Click(1);
        // Closing stores the page shown.
        EXPECT_EQ(ProfileGetItemWide(QStringLiteral("ProfileProperties"), QStringLiteral("MenuPropertyNr"), QString(),
                                     Paths().SettingsFile),
                  QString::number(c.shown));
    }
}

} // namespace

namespace {

// A page procedure that fails is reported and leaves the window usable:
// not loading, enabled, the pointer back, the page shown.
TEST_F(frmPETest, AFailingProcedureLeavesTheWindowUsable)
{
    auto w = std::make_unique<frmPE>();
    w->RegisterProcedure(QStringLiteral("Init_Kopiermodus"), [] { throw std::runtime_error("page rule failed"); });
    w->RegisterProcedure(QStringLiteral("Controls_Überprüfen"), [] { throw std::runtime_error("check failed"); });
    w->Init_Form(write(QStringLiteral("E.v4p"), QStringLiteral("[General]\r\nCopyMode=0\r\n")), QStringLiteral("E"));
    EXPECT_FALSE(w->LoadFailed());
    w->show();
    w->Form_Activate();
    EXPECT_FALSE(w->Loading());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(w->PageHeader(), Init_Menu_Caption().value(0).toUpper());
    w->cmdMain_Click(1);
    EXPECT_FALSE(w->isVisible());
}

// The first activation runs the copy rules' check on the loaded values:
// without moving, the empty-folder deletions after moving are off.
TEST_F(frmPETest, TheFirstActivationChecksTheCopyRules)
{
    auto w = std::make_unique<frmPE>();
    w->Init_Form(write(QStringLiteral("M.v4p"),
                       QStringLiteral("[General]\r\nCopyMode=2\r\n[Options]\r\nDeleteSourceData=0\r\nMoveDataDelFolder=1\r\n")),
                 QStringLiteral("M"));
    ASSERT_FALSE(w->LoadFailed());
    w->show();
    w->Form_Activate();
    EXPECT_EQ(w->Values().Int(QStringLiteral("chkOptKopierregeln(4)")), 0);
    EXPECT_FALSE(w->Control(QStringLiteral("chkOptKopierregeln(4)"))->isEnabled());
    EXPECT_TRUE(w->Control(QStringLiteral("chkOptStandard(10)"))->isEnabled());
    w->cmdMain_Click(1);
}

// The editor in English, for a person to look at.
TEST_F(frmPETest, PictureInEnglish)
{
    testing_support::ShippedLanguageScope english(9);
    auto w = open(write(QStringLiteral("Sync.v4p"), scrambledFixture(kSyncProfile)));
    w->show();
    w->Form_Activate();
    EXPECT_FALSE(SaveScreenshot(w.get(), QStringLiteral("frmPE_eng")).isEmpty());
    w->cmdMain_Click(1);
}

} // namespace
