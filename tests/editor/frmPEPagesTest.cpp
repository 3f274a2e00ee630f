// The editor's pages driven through their real widgets, found by name and
// "Index": after each copy mode, each template and the users' clicks on the
// option pages, every widget shows what the pages' rules hold (value,
// enabled, shown), a caption goes with its control, option buttons follow
// their own states and a spin box keeps to what its field holds. Also the help topic of every
// page, the splitter orientation kept between sessions and the screenshots
// of a profile directly in the profile folder.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "editor/frmPE.h"

#include "ProfileFixtures.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "controls/Splitter2.h"
#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "editor/EditorTemplates.h"
#include "editor/ProfileEditorOpener.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileList.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/MsgBoxW.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;
using namespace profile_fixtures;

namespace {

// A widget hidden by its own state (not by a hidden page or frame around it);
// Qt::WA_ForceDisabled likewise marks a widget disabled itself, not by a
// disabled frame around it.
bool explicitlyHidden(const QWidget* w)
{
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

QString controlName(const QWidget* w)
{
    const QVariant i = w->property("Index");
    return i.isValid() ? QStringLiteral("%1(%2)").arg(w->objectName()).arg(i.toInt()) : w->objectName();
}

// A list entry the list does not offer (a dial-up connection missing here)
// is kept, not shown.
bool offered(const QWidget* c, const QVariant& value)
{
    // A spin box shows a value outside its range clamped.
    if (const auto* spin = qobject_cast<const QSpinBox*>(c)) {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        return ok && v >= spin->minimum() && v <= spin->maximum();
    }
    const auto* combo = qobject_cast<const QComboBox*>(c);
    return !combo || value.typeId() != QMetaType::QString || combo->isEditable() || combo->findText(value.toString()) >= 0;
}

class frmPEPagesTest : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        QDir(Paths().ProfileFolder).removeRecursively();
        QDir(Paths().ScreenshotFolder).removeRecursively();
        QFile::remove(Paths().SettingsFile);
        QDir().mkpath(Paths().ProfileFolder);
        SetProfileClock([] { return QDateTime(kStoredDay, QTime(12, 0)); });
        CurrentProfile() = ProfileRecord{};
        Options().ThemeDarkMode = false;
        Options().ppShowFolderOnly = false;
        Options().ppExpertModeAlwaysOn = false;
        Options().SPWD = false;
        RunInProgress() = false;
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages << r.Prompt;
            return MsgBoxResult::Ok;
        };
        EditorHost() = ProfileEditorHost{};
    }
    void TearDown() override
    {
        SetProfileClock({});
        presenter.reset();
        EditorHost() = ProfileEditorHost{};
    }

    QString write(const QString& name, const QString& text)
    {
        const QString path = Paths().ProfileFolder + name;
        WriteAll(path, Utf16Le(text));
        return path;
    }
    std::unique_ptr<frmPE> open(const QString& path, bool shown = true)
    {
        auto w = std::make_unique<frmPE>();
        w->Init_Form(path, QFileInfo(path).completeBaseName());
        if (shown) {
            w->show();
            w->Form_Activate();
        }
        return w;
    }

    // Every control of the field table shows the rules' value and state,
    // each option button its own enabled state, and a caption is shown
    // exactly when its control is.
    static void expectWidgetsFollowTheRules(const frmPE& w)
    {
        const ControlValues shown = w.ReadControls();
        const ControlValues& rules = w.Values();
        for (const EditorField& f : EditorFieldTable()) {
            if (f.Kind == ControlKind::Rows || f.Kind == ControlKind::Tag)
                continue;
            for (const QString& name : f.Controls) {
                const QWidget* c = w.Control(name);
                if (!c)
                    continue;
                SCOPED_TRACE(name.toStdString());
                if (rules.Has(name) && offered(c, rules.Value(name))) {
                    const QVariant held = rules.Value(name);
                    const QVariant seen = shown.Value(name);
                    EXPECT_TRUE(held == seen || held.toString() == seen.toString())
                        << "held " << held.toString().toStdString() << ", shown " << seen.toString().toStdString();
                }
                EXPECT_EQ(!c->testAttribute(Qt::WA_ForceDisabled), rules.Enabled(name));
                EXPECT_EQ(!explicitlyHidden(c), rules.Visible(name));
                if (f.Kind == ControlKind::Option) {
                    for (int i = 0; i < 8; ++i) {
                        const QAbstractButton* b = w.OptionButton(name, i);
                        const QString option = QStringLiteral("%1(%2)").arg(name).arg(i);
                        if (b)
                            EXPECT_EQ(!b->testAttribute(Qt::WA_ForceDisabled), rules.Enabled(option)) << option.toStdString();
                    }
                }
            }
        }
        for (const QLabel* label : w.findChildren<QLabel*>()) {
            const QWidget* buddy = label->buddy();
            const QWidget* page = buddy ? buddy->parentWidget() : nullptr;
            while (page && page->objectName() != u"picPE")
                page = page->parentWidget();
            if (!page)
                continue;
            EXPECT_EQ(label->isVisibleTo(page), buddy->isVisibleTo(page))
                << "caption \"" << label->text().toStdString() << "\" of " << controlName(buddy).toStdString();
        }
    }

    // The page of a control, shown before a user's click on it.
    static void showPageOf(frmPE& w, const QString& control)
    {
        for (const EditorField& f : EditorFieldTable())
            if (f.Controls.contains(control)) {
                w.JumpToPage(f.Page);
                return;
            }
    }

    // Clicks a button where its box and caption begin, scrolled into the
    // page area's view first (a page may be wider or taller than the area).
    static void clickSeen(frmPE& w, QWidget* c)
    {
        const QPoint at(6, c->height() / 2);
        const QPoint inPages = c->mapTo(w.scMain()->widget(), at);
        w.scMain()->ensureVisible(inPages.x(), inPages.y(), 4, 4);
        QTest::mouseClick(c, Qt::LeftButton, {}, at);
    }

    // A user's action on a widget: "click chkX(3)" (a check box or button),
    // "pick optX=1" (an option button), "choose cboX=2" (a list entry),
    // "type stbAlle(6)=300" (replaces a spin box's text).
    static void act(frmPE& w, const QString& action)
    {
        SCOPED_TRACE(action.toStdString());
        const qsizetype space = action.indexOf(u' ');
        const QString verb = action.left(space);
        const QString rest = action.mid(space + 1);
        const qsizetype eq = rest.indexOf(u'=');
        const QString name = eq < 0 ? rest : rest.left(eq);
        const QString value = eq < 0 ? QString() : rest.mid(eq + 1);
        showPageOf(w, name);
        if (verb == u"click") {
            QWidget* c = w.Control(name);
            if (!c)
                for (QPushButton* b : w.findChildren<QPushButton*>())
                    if (controlName(b) == name)
                        c = b;
            ASSERT_NE(c, nullptr);
            clickSeen(w, c);
        } else if (verb == u"pick") {
            QAbstractButton* b = w.OptionButton(name, value.toInt());
            ASSERT_NE(b, nullptr);
            clickSeen(w, b);
        } else if (verb == u"choose") {
            auto* combo = qobject_cast<QComboBox*>(w.Control(name));
            ASSERT_NE(combo, nullptr);
            combo->setCurrentIndex(value.toInt());
        } else if (verb == u"type") {
            auto* spin = qobject_cast<QSpinBox*>(w.Control(name));
            ASSERT_NE(spin, nullptr);
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, value);
            spin->interpretText();
        } else {
            FAIL() << "unknown action";
        }
        QCoreApplication::processEvents();
    }

    QStringList messages;
    const QString plain = QStringLiteral("[General]\r\nCopyMode=%1\r\n");
};

// The copy mode chosen in its list, and then each template taken over with
// its button: the widgets show what the rules hold, and a template gives the
// widgets what the same template gives the rules on their own.
TEST_F(frmPEPagesTest, CopyModesAndTemplatesReachEveryWidget)
{
    auto w = open(write(QStringLiteral("T.v4p"), scrambledFixture(kSyncProfile)));
    ASSERT_FALSE(w->LoadFailed());
    {
        SCOPED_TRACE("after the load");
        expectWidgetsFollowTheRules(*w);
    }
    auto* mode = qobject_cast<QComboBox*>(w->Control(QStringLiteral("cboCopyMode")));
    ASSERT_NE(mode, nullptr);
    for (int m = 0; m <= 5; ++m) {
        SCOPED_TRACE(QStringLiteral("copy mode %1").arg(m).toStdString());
        mode->setCurrentIndex(m);
        expectWidgetsFollowTheRules(*w);
    }

    auto* templates = qobject_cast<QComboBox*>(w->Control(QStringLiteral("cboStandard(0)")));
    QPushButton* take = nullptr;
    for (QPushButton* b : w->findChildren<QPushButton*>(QStringLiteral("cmdVorlageUebernehmen")))
        take = b;
    ASSERT_TRUE(templates && take);
    for (int nr = 1; nr <= 14; ++nr) {
        SCOPED_TRACE(QStringLiteral("template %1").arg(nr).toStdString());
        w->JumpToPage(0);
        templates->setCurrentIndex(nr);
        ControlValues expected = w->Values();
        expected.OnPut = {};
        expected.OnPutRows = {};
        expected.OnCall = {};
        expected.OnState = {};
        expected.OnChanged = {};
        expected.OnRule = {};
        {
            EditorCascades rules(expected);
            ASSERT_TRUE(Kopiervorlage_Einstellen(nr, expected));
        }
        ASSERT_TRUE(take->isEnabled());
        QTest::mouseClick(take, Qt::LeftButton);
        QCoreApplication::processEvents();
        const ControlValues shown = w->ReadControls();
        for (const EditorField& f : EditorFieldTable()) {
            if (f.Kind == ControlKind::Rows || f.Kind == ControlKind::Tag)
                continue;
            for (const QString& name : f.Controls) {
                const QWidget* c = w->Control(name);
                if (!c || !expected.Has(name) || !offered(c, expected.Value(name)))
                    continue;
                EXPECT_EQ(shown.Value(name).toString(), expected.Value(name).toString()) << name.toStdString();
                EXPECT_EQ(!c->testAttribute(Qt::WA_ForceDisabled), expected.Enabled(name)) << name.toStdString();
            }
        }
        expectWidgetsFollowTheRules(*w);
    }
    EXPECT_TRUE(w->ProfileChanged());
}

// Users' clicks on the option pages, page by page: the states the rules set
// reach the widgets the user sees, and the widgets the checks below name.
TEST_F(frmPEPagesTest, TheOptionPagesCascadesThroughTheUsersClicks)
{
    struct Case {
        const char* title;
        int copyMode;
        std::vector<const char*> actions;
        // "name:on"/"name:off" (whether the user can use the widget),
        // "name:checked"/"name:unchecked", "name=N" (a list's or group's index,
        // a spin box's value).
        std::vector<const char*> expected;
        bool changes = true;
        const char* profile = ""; // more of the profile than its copy mode
    };
    const char* const kNoGenerations = "[DataProtection]\r\nCreateSubFolder=1\r\nZipData=0\r\nGenerations=0\r\n";
    const std::vector<Case> cases = {
        {"copy rules: moving source files", 2,
         {"click chkOptKopierregeln(3)"},
         {"chkOptKopierregeln(4):on", "chkOptKopierregeln(3):checked"}},
        {"copy rules: deleting missing target data and back", 2,
         {"click chkOptKopierregeln(9)", "click chkOptKopierregeln(10)", "click chkOptKopierregeln(9)"},
         {"chkOptKopierregeln(10):unchecked", "chkOptKopierregeln(10):off", "cboStandard(1):off"}},
        {"copy rules: no date rule", 2, {"choose cboCopyRuleMain=4"}, {"cboCopyRuleAddOn:off", "chkOptKopierregeln(17):off"}},
        {"conflicts: the conflict and its action", 3,
         {"click chkFileConflict", "choose cboFileConflictAction=3"},
         {"cboFileConflictAction:on", "txtKopieendung(0):on", "chkFileConflictDialog:off"}},
        {"conflicts: off again", 3,
         {"click chkFileConflict", "choose cboFileConflictAction=2", "click chkFileConflict"},
         {"cboFileConflictAction=0", "cboFileConflictAction:off"}},
        {"sync: the master folder", 3, {"click chkOptMasterAktiv"}, {"cboSyncMaster:on"}},
        {"copy options: method D and its command option", 2,
         {"choose cboStandard(6)=4", "pick optCopyDcommand=1"},
         {"optCopyDcommand=1", "txtKopierroutineD:on"}},
        {"copy options: folder checks", 2,
         {"click chkQuelleZielUeberpruefen"},
         {"chkOptQuelleZielUeberpruefen(0):checked", "txtVersuche:on"}},
        {"backup: generations and their option buttons", 5,
         {"click chkSicherungGenerations", "pick optSicherungGenerationen=1"},
         {"optSicherungGenerationen=1", "txtSicherungGenerationen(1):on", "chkSicherungCreateBackupfolder:checked"}},
        {"backup: generations off keeps the choice", 5,
         {"click chkSicherungGenerations", "pick optSicherungGenerationen=1", "click chkSicherungGenerations"},
         {"optSicherungGenerationen=1", "optSicherungGenerationen(1):off"}},
        {"compression: one ZIP for all sources excludes splitting", 5,
         {"click chkSicherungCompressFiles", "click chkSicherungSplitZipFiles"},
         {"chkSicherungAlleQuellenInEineZipdatei:off", "txtSicherungSplitGroesse:on"}},
        {"compression: encryption", 5,
         {"click chkSicherungCompressFiles", "click chkSicherungEncryptZipFile"},
         {"txtSicherungZipPW(0):on", "cmdShowPassword(1):on"}},
        {"data protection: backup folder (with its sub-folder) and generations", 0,
         {"choose cboDatensicherheit=2", "click chkDataBackupGenerations", "pick optBackupGenerationen=1"},
         {"chkDataBackupCreateSubFolder:checked", "optBackupGenerationen=1", "stbAlle(1):on"}, true, kNoGenerations},
        {"data protection: generations without a sub-folder keep a number only", 0,
         {"choose cboDatensicherheit=2", "click chkDataBackupCreateSubFolder", "click chkDataBackupGenerations",
          "pick optBackupGenerationen=1"},
         {"optBackupGenerationen=0", "optBackupGenerationen(1):off", "stbAlle(0):on", "stbAlle(1):off"}, true,
         kNoGenerations},
        {"log: old entries", 0, {"click chkOptProtokollEintraegeLoeschen"}, {"txtTageProtokollLoeschen:on"}},
        {"log: action log off", 0,
         {"click ChkLogFileActions", "click chkOptAktionLoggen(2)", "click ChkLogFileActions"},
         {"chkOptAktionLoggen(2):off", "chkOptAktionLoggen(2):checked"}},
        {"mail", 0, {"click chkSendLogByEmail"}, {"txtMailEmpfaenger:on", "cboEmailRule:on"}},
        // The box refuses the digit that would pass 255, and a 0 typed
        // over the loaded 0 (shown as the least, 1) is no change.
        {"copy attempts stay within what their field holds", 0, {"type stbAlle(6)=300"}, {"stbAlle(6)=30"}},
        {"and never below one", 0, {"type stbAlle(6)=0"}, {"stbAlle(6)=1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QFile::remove(Paths().ProfileFolder + QStringLiteral("C.v4p"));
        auto w = open(write(QStringLiteral("C.v4p"), plain.arg(c.copyMode) + QString::fromUtf8(c.profile)));
        ASSERT_FALSE(w->LoadFailed());
        for (const char* a : c.actions)
            act(*w, QString::fromUtf8(a));
        expectWidgetsFollowTheRules(*w);
        for (const char* e : c.expected) {
            const QString x = QString::fromUtf8(e);
            SCOPED_TRACE(e);
            const qsizetype eq = x.indexOf(u'=');
            const qsizetype colon = x.lastIndexOf(u':');
            const QString name = eq > 0 ? x.left(eq) : x.left(colon);
            QWidget* widget = w->Control(name);
            if (const qsizetype open = name.indexOf(u'('); !widget && open > 0)
                widget = w->OptionButton(name.left(open), name.mid(open + 1).chopped(1).toInt());
            if (!widget)
                for (QWidget* b : w->findChildren<QWidget*>())
                    if (controlName(b) == name)
                        widget = b;
            ASSERT_NE(widget, nullptr);
            if (eq > 0) {
                const int want = x.mid(eq + 1).toInt();
                if (auto* combo = qobject_cast<QComboBox*>(widget))
                    EXPECT_EQ(combo->currentIndex(), want);
                else if (auto* spin = qobject_cast<QSpinBox*>(widget))
                    EXPECT_EQ(spin->value(), want);
                else if (QAbstractButton* b = w->OptionButton(name, want))
                    EXPECT_TRUE(b->isChecked());
                else
                    ADD_FAILURE() << "no value to compare";
                continue;
            }
            const QString state = x.mid(colon + 1);
            if (state == u"on" || state == u"off")
                EXPECT_EQ(widget->isEnabled(), state == u"on");
            else if (auto* box = qobject_cast<QCheckBox*>(widget))
                EXPECT_EQ(box->checkState(), state == u"checked" ? Qt::Checked : Qt::Unchecked);
            else
                ADD_FAILURE() << "not a check box";
        }
        EXPECT_EQ(w->ProfileChanged(), c.changes);
    }
}

// A file may hold both deletion rules of a two-way profile, which the pages
// exclude: the pages show both as stored and name the clash, a save keeps
// what the user left alone, and the user's click on one box switches the
// other off as ever.
TEST_F(frmPEPagesTest, AProfileWithBothDeletionRulesShowsThemAndNamesTheClash)
{
    struct Case {
        const char* title;
        std::vector<const char*> actions;
        bool structure, master; // as shown after the actions and as saved
    };
    const std::vector<Case> cases = {
        {"unchanged", {}, true, true},
        {"the master switched off", {"click chkOptMasterAktiv"}, true, false},
        {"the structure conflict switched off", {"click chkOptStrukturkonflikt"}, false, true},
        {"the structure conflict ticked again", {"click chkOptStrukturkonflikt", "click chkOptStrukturkonflikt"}, true,
         false},
    };
    const auto checked = [](const frmPE& w, const char* name) {
        return qobject_cast<const QCheckBox*>(w.Control(QString::fromUtf8(name)))->isChecked();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const QString path = write(QStringLiteral("Both.v4p"),
                                   plain.arg(3) + QStringLiteral("[StructureConflict]\r\nActivated=1\r\nDeleteFiles=1\r\n"
                                                                 "[SyncMaster]\r\nActivated=1\r\n"));
        auto w = open(path);
        ASSERT_FALSE(w->LoadFailed());
        for (const char* a : c.actions)
            act(*w, QString::fromUtf8(a));
        EXPECT_EQ(checked(*w, "chkOptStrukturkonflikt"), c.structure);
        EXPECT_EQ(checked(*w, "chkOptMasterAktiv"), c.master);
        if (c.actions.empty()) {
            EXPECT_TRUE(checked(*w, "chkOptDateiGegenueberLoeschen"));
            EXPECT_FALSE(checked(*w, "chkOptOrdnerGegenueberLoeschen"));
            EXPECT_FALSE(w->ProfileChanged());
        }
        int notes = 0;
        for (const QLabel* label : w->findChildren<QLabel*>())
            if (controlName(label).startsWith(QStringLiteral("lblSyncClash("))) {
                ++notes;
                EXPECT_EQ(!explicitlyHidden(label), c.structure && c.master) << controlName(label).toStdString();
            }
        EXPECT_EQ(notes, 2);
        ASSERT_TRUE(w->Profil_Speichern());
        const QString saved = FromUtf16Le(ReadAll(path));
        EXPECT_TRUE(saved.contains(QStringLiteral("[StructureConflict]\r\nActivated=%1\r\n").arg(int(c.structure))))
            << saved.toStdString();
        EXPECT_TRUE(saved.contains(QStringLiteral("[SyncMaster]\r\nActivated=%1\r\n").arg(int(c.master))));
    }
}

// Pictures of the two deletion pages naming the clash, and of the
// encryption programs' page with its defaults as placeholders, light and
// dark, for a person to look at.
TEST_F(frmPEPagesTest, PicturesOfTheDeletionClashAndTheEncryptionDefaults)
{
    const QString path = write(QStringLiteral("Both.v4p"),
                               plain.arg(3) + QStringLiteral("[StructureConflict]\r\nActivated=1\r\nDeleteFiles=1\r\n"
                                                             "[SyncMaster]\r\nActivated=1\r\n"));
    ProfileLoadAndSaveItemDIC(QStringLiteral("ProfileProperties"), QStringLiteral("ExpertMode"), QStringLiteral("1"),
                              Paths().SettingsFile);
    // The program's folder with the helper beside it, as the program has it.
    struct Restore {
        QString appFolder = Paths().AppFolder;
        ~Restore()
        {
            Paths().AppFolder = appFolder;
            Options().ThemeDarkMode = false;
        }
    } restore;
    Paths().AppFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    for (bool dark : {false, true}) {
        Options().ThemeDarkMode = dark;
        auto w = open(path);
        for (int page : {19, 28, 29}) {
            w->JumpToPage(page);
            EXPECT_FALSE(SaveScreenshot(w.get(), QStringLiteral("frmPE_defaults_%1_%2").arg(page).arg(dark ? "dark" : "light"))
                             .isEmpty());
        }
    }
}

// The help button and F1 open the topic of the page shown, on every page of
// the largest tree.
TEST_F(frmPEPagesTest, EveryPageOpensItsOwnHelpTopic)
{
    ProfileLoadAndSaveItemDIC(QStringLiteral("ProfileProperties"), QStringLiteral("ExpertMode"), QStringLiteral("1"),
                              Paths().SettingsFile);
    auto w = open(write(QStringLiteral("H.v4p"), plain.arg(3)));
    QStringList topics;
    w->ShowHelpTopicHook = [&](const QString& t) { topics << t; };
    QPushButton* help = w->findChildren<QPushButton*>(QStringLiteral("cmdMain")).value(3);
    ASSERT_NE(help, nullptr);
    QStringList expected;
    for (const EditorPageNode& n : PageTreeNodes(3, true, false)) {
        if (HelpTopicOfPage(n.Page()).isEmpty())
            continue;
        w->JumpToPage(n.Page());
        QTest::mouseClick(help, Qt::LeftButton);
        w->tvwPE()->setFocus();
        QTest::keyClick(w->tvwPE(), Qt::Key_F1);
        expected << HelpTopicOfPage(n.Page()) << HelpTopicOfPage(n.Page());
    }
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(topics, expected);
}

// The folder splitter's orientation comes back from the settings; anything
// but 1 and 2 gives side by side, and closing stores what was shown.
TEST_F(frmPEPagesTest, TheFolderSplitterOrientationIsRestoredAndStored)
{
    const QString path = write(QStringLiteral("S.v4p"), plain.arg(0));
    const struct {
        const char* stored;
        int shown;
    } cases[] = {{"1", 1}, {"2", 2}, {"7", 2}, {"abc", 2}, {"", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QFile::remove(Paths().SettingsFile);
        ProfileLoadAndSaveItemDIC(QStringLiteral("ProfileProperties"), QStringLiteral("FolderSplitterOrientation"),
                                  QString::fromLatin1(c.stored), Paths().SettingsFile);
        auto w = open(path);
        auto* split = w->findChild<Splitter2*>(QStringLiteral("splOrdner1"));
        if (!split)
            GTEST_SKIP() << "the folder page has no splitter in this layout";
        EXPECT_EQ(split->SplitterOrientation(), c.shown);
        EXPECT_TRUE(w->isEnabled());
        w->cmdMain_Click(1);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(ProfileGetItemWide(QStringLiteral("ProfileProperties"), QStringLiteral("FolderSplitterOrientation"),
                                     QString(), Paths().SettingsFile),
                  QString::number(c.shown));
    }
}

// A profile directly in the profile folder has its pictures in the
// screenshot folder itself.
TEST_F(frmPEPagesTest, ScreenshotsOfAProfileInTheProfileFolderGoToTheScreenshotFolder)
{
    const QString path = write(QStringLiteral("Oben.v4p"), plain.arg(0));
    ProfileList list;
    ProfileListNode* root = list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
    ProfileListNode* row = list.AddChild(root);
    row->SetCell(QStringLiteral("fo"), ProfileRowKind::Profile);
    row->SetCell(QStringLiteral("name"), QStringLiteral("Oben"));
    row->SetPath(path);
    list.Select(row);
    EditorHost().List = &list;
    presenter->Answer = [](const UserBox&) { return MsgBoxResult::No; };
    int index = -1;
    Profil_ShowPE(true, false, index, ScreenshotPng, -1, 0, QString(), QString(), 0, 0, 0, true);
    const QDir shots(Paths().ScreenshotFolder);
    const QStringList files = shots.entryList({QStringLiteral("P_Oben_*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), PageTreeNodes(0, false, false).size());
    for (const QString& f : files)
        EXPECT_FALSE(QImage(shots.filePath(f)).isNull()) << f.toStdString();
    EXPECT_TRUE(shots.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(ReadAll(path), Utf16Le(plain.arg(0)));
}

} // namespace
