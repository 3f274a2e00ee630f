// The profile assistant: the whole road from the profile list through the
// seven steps to a new profile with one folder filter per left-out subfolder
// and the profile editor opened on it; the steps' checks and messages; the
// lazily read subfolder trees; screenshots of every step.
#include "tools/wizards/frmPA.h"
#include "PresenterScope.h"
#include "FakeSystemTree.h"
#include "tools/wizards/ProfileAssistant.h"

#include "mainwindow/ProfileListPane.h"
#include "mainwindow/frmMain.h"
#include "EditorOpenings.h"
#include "ModalDriver.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "ui/MsgBoxW.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class frmPATest : public ::testing::Test {
protected:
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        QFile::remove(Paths().SettingsFile);
        presenter.emplace().Answer = [this](const UserBox& r) {
            boxes << r.Prompt;
            return MsgBoxResult::Ok;
        };
        src = tmp.path() + "/quelle";
        dst = tmp.path() + "/ziel";
        for (const char* d : {"quelle/a", "quelle/b/c/d", "quelle/leer", "ziel/x"})
            QDir().mkpath(tmp.path() + "/" + d);
    }
    void TearDown() override { presenter.reset(); }

    static QTreeWidgetItem* child(QTreeWidgetItem* node, const QString& name)
    {
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->text(0) == name)
                return node->child(i);
        ADD_FAILURE() << "no node " << name.toStdString();
        return node;
    }

    QTemporaryDir tmp;
    QString src, dst;
    QStringList boxes;
};

TEST_F(frmPATest, TheWholeRoadMakesTheProfileWithOneFilterPerLeftOutFolder)
{
    const QString base = Paths().ProfileFolder;
    QDir(base).removeRecursively();
    QDir().mkpath(base + "Büro");
    {
        SettingsDictionary dic;
        ProfileSaveItemDIC("General", "CopyMode", "0", dic);
        QString error;
        ASSERT_TRUE(ProfileSaveDIC(dic, base + "Büro/Tag.v4p", error));
    }
    testing_support::EditorOpenings editors;
    // The editor opens as after the assistant, with its template applied.
    bool fromAssistant = false;
    const auto record = EditorHost().ShowModal;
    EditorHost().ShowModal = [&](frmPE& e) {
        fromAssistant = e.m_bComeFromAssi;
        record(e);
    };
    RunInProgress() = false;
    auto window = std::make_unique<frmMain>();
    InstallProfileListPane(*window);
    ASSERT_TRUE(window->Form_Load());
    ProfileListPane* pane = ProfileListPaneOf(*window);
    ASSERT_TRUE(pane);
    window->show();
    ProfileList& list = window->Profiles();
    for (int i = 0; i < list.Count(); ++i)
        if (list.Row(i)->Path() == base + "Büro/Tag.v4p")
            list.Select(list.Row(i));

    testing_support::WhenModal<frmPA>([&](frmPA* w) {
        EXPECT_EQ(w->CurrentStep(), 2);
        EXPECT_EQ(w->m_ProfilPfad, base + "Büro/");
        w->cmdBack_Click();
        w->txtProfilname->setText("Neu");
        w->cmdForward_Click();
        w->cboCopyMode->setCurrentIndex(8);
        w->cmdForward_Click();
        w->cboFolder[0]->setEditText(src);
        w->cmdForward_Click();
        ASSERT_EQ(w->CurrentStep(), 4);
        QTreeWidgetItem* root = w->tvwFilter[0]->topLevelItem(0);
        EXPECT_EQ(root->text(0), src);
        child(root, "a")->setCheckState(0, Qt::Checked);
        QTreeWidgetItem* b = child(root, "b");
        b->setExpanded(true); // reads the level below
        child(b, "c")->setCheckState(0, Qt::Checked);
        w->cmdForward_Click();
        w->cboFolder[1]->setEditText(dst);
        w->cmdForward_Click();
        ASSERT_EQ(w->CurrentStep(), 6);
        child(w->tvwFilter[1]->topLevelItem(0), "x")->setCheckState(0, Qt::Checked);
        w->cmdForward_Click();
        ASSERT_EQ(w->CurrentStep(), 7);
        w->cmdSave_Click();
    });
    pane->ShowPA_Demo();
    for (const QString& b : boxes) // the main window's own notes aside
        EXPECT_TRUE(b.contains("Hilfedatei")) << b.toStdString();
    const QString path = base + "Büro/Neu.v4p";
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(editors.Paths(), QStringList{path});
    EXPECT_TRUE(fromAssistant);
    EXPECT_EQ(ProfileGetItemWide("SourceFolder", "Q0", "", path), src);
    EXPECT_EQ(ProfileGetItemWide("DestFolder", "Z0", "", path), dst);
    const struct {
        const char* n;
        QString text;
        int side;
    } filters[] = {{"1", src + "/a", 0}, {"2", src + "/b/c", 0}, {"3", dst + "/x", 1}};
    for (const auto& f : filters) {
        EXPECT_EQ(ProfileGetItemWide("Filter", QString("F%1Text").arg(f.n), "", path), f.text);
        EXPECT_EQ(ProfileGetItemWide("Filter", QString("F%1Param").arg(f.n), "", path),
                  QString("1|0|9|1|0|0|0|0|0|%1|0|0").arg(f.side));
    }
    EXPECT_EQ(ProfileGetItemWide("Filter", "F4Text", "", path), "");
    // The last folders are remembered for the next opening.
    EXPECT_EQ(ProfileGetItemWide("frmPA", "SourceFolder", "", Paths().SettingsFile), src);
    window->Init_Exit_Dorader();
}

TEST_F(frmPATest, StepsChecksAndMessages)
{
    frmPA w;
    w.m_ProfilPfad = tmp.path() + "/";
    testing_support::WriteAll(tmp.path() + "/Da.v4p", QByteArray());
    w.txtProfilname->setText("Da");
    w.show();
    EXPECT_EQ(w.CurrentStep(), 2);
    EXPECT_EQ(w.lblStep->text(), "Schritt 2 von 7");
    w.cmdBack_Click();
    EXPECT_EQ(w.CurrentStep(), 1);
    EXPECT_FALSE(w.cmdBack->isEnabled());

    const struct {
        const char* what;
        int step;
        QString input;
        QString message; // empty: Forward moves on
    } cases[] = {
        {"a taken name", 1, "Da", "Ein Profil mit dem angegebenen Namen existiert bereits!"},
        {"a refused character", 1, "a:b", "Der Profil-Name 'a:b' darf keine"},
        {"a free name", 1, "Frei", ""},
        {"a relative source", 3, "quelle", "Der Quellordner 'quelle' ist ungültig!"},
        {"a source with a wildcard", 3, "/q*", "Der Quellordner '/q*' ist ungültig!"},
        {"a source that does not exist", 3, "/gibt/es/nicht", ""},
        {"a target inside the source", 5, "/gibt/es/nicht/innen", "überschneidet sich"},
        {"the root as target", 5, "/", "überschneidet sich"},
        {"a neighbour target", 5, "/gibt/es/nicht2", ""},
    };
    for (const auto& c : cases) {
        while (w.CurrentStep() > c.step)
            w.cmdBack_Click();
        while (w.CurrentStep() < c.step)
            w.cmdForward_Click();
        ASSERT_EQ(w.CurrentStep(), c.step) << c.what;
        if (c.step == 1)
            w.txtProfilname->setText(c.input);
        else
            w.cboFolder[c.step == 3 ? 0 : 1]->setEditText(c.input);
        boxes.clear();
        w.cmdForward_Click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty()) << c.what;
            EXPECT_EQ(w.CurrentStep(), c.step + 1) << c.what;
        } else {
            ASSERT_EQ(boxes.size(), 1) << c.what;
            EXPECT_TRUE(boxes[0].contains(c.message)) << c.what << ": " << boxes[0].toStdString();
            EXPECT_EQ(w.CurrentStep(), c.step) << c.what;
            EXPECT_FALSE(w.cmdForward->isEnabled()) << c.what;
        }
    }
    // A target that cannot be read shows the label in place of the tree and
    // lets the user go on.
    ASSERT_EQ(w.CurrentStep(), 6);
    EXPECT_TRUE(w.lblFilter[1]->isVisible());
    EXPECT_TRUE(w.lblFilter[1]->text().contains("konnte nicht gefunden werden"));
    EXPECT_TRUE(w.cmdForward->isEnabled());
    w.cmdForward_Click();
    EXPECT_EQ(w.CurrentStep(), 7);
    EXPECT_TRUE(w.cmdSave->isEnabled());
    EXPECT_FALSE(w.cmdForward->isVisible());
    w.cmdBack_Click();
    EXPECT_TRUE(w.cmdForward->isVisible());
    EXPECT_FALSE(w.cmdSave->isEnabled());

    // The options: ticking the backup box selects the backup folder again.
    w.optDatenLoeschen[0]->setChecked(true);
    w.chkBackupData->click();
    EXPECT_FALSE(w.optDatenLoeschen[0]->isEnabled());
    EXPECT_EQ(w.Result().DataProtection, 0);
    w.chkBackupData->click();
    EXPECT_TRUE(w.optDatenLoeschen[1]->isChecked());
    EXPECT_EQ(w.Result().DataProtection, 2);

    // Refused keys: the folder boxes take "/" and refuse "?"; the name box
    // refuses "/".
    w.cboFolder[0]->setEditText(QString());
    QTest::keyClicks(w.cboFolder[0]->lineEdit(), "/a?b\\c");
    EXPECT_EQ(w.cboFolder[0]->currentText(), "/ab\\c");
    w.txtProfilname->clear();
    QTest::keyClicks(w.txtProfilname, "x/y:z");
    EXPECT_EQ(w.txtProfilname->text(), "xyz");

    w.cmdCancel_Click();
    EXPECT_FALSE(w.SPEICHERN);
}

TEST_F(frmPATest, TheTreesReadOneLevelAtATimeAndKeepTheirTicks)
{
    frmPA w;
    w.txtProfilname->setText("P");
    w.show();
    w.cmdForward_Click();
    w.cboFolder[0]->setEditText(src);
    w.cmdForward_Click();
    ASSERT_EQ(w.CurrentStep(), 4);
    QTreeWidgetItem* root = w.tvwFilter[0]->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 3);
    // Folders with subfolders carry one empty placeholder; the empty one none.
    QTreeWidgetItem* b = child(root, "b");
    ASSERT_EQ(b->childCount(), 1);
    EXPECT_TRUE(b->child(0)->text(0).isEmpty());
    EXPECT_EQ(child(root, "leer")->childCount(), 0);
    b->setExpanded(true);
    QTreeWidgetItem* c = child(b, "c");
    EXPECT_EQ(frmPA::NodePath(c), src + "/b/c");
    ASSERT_EQ(c->childCount(), 1); // "d" not read yet
    EXPECT_TRUE(c->child(0)->text(0).isEmpty());
    // The root cannot be ticked.
    root->setCheckState(0, Qt::Checked);
    EXPECT_EQ(root->checkState(0), Qt::Unchecked);
    c->setCheckState(0, Qt::Checked);
    // Back and forward with the same folder (and a trailing "/") keeps the
    // tree and its tick; another folder builds a new one.
    w.cmdBack_Click();
    w.cboFolder[0]->setEditText(src + "/");
    w.cmdForward_Click();
    EXPECT_EQ(w.Result().Folders, (QList<QPair<QString, int>>{{src + "/b/c", 0}}));
    w.cmdBack_Click();
    w.cboFolder[0]->setEditText(src + "/b");
    w.cmdForward_Click();
    EXPECT_TRUE(w.Result().Folders.isEmpty());

    // "/" as the source: the root reads "/" and its children lie at the top.
    QList<SubFolderEntry> top;
    ASSERT_TRUE(Read_SubFolders("/", top));
    EXPECT_TRUE(std::any_of(top.begin(), top.end(), [](const SubFolderEntry& e) { return e.Path == "/tmp"; }));
    EXPECT_EQ(AssistantRootText("/"), "/");
    QList<SubFolderEntry> none;
    EXPECT_FALSE(Read_SubFolders(tmp.path() + "/nicht-da/", none));
    w.cmdCancel_Click();
}

// The folder menu holds the mount points and the special folders, and
// writes into the box whose arrow opened it; the picker writes into its box
// and a cancel changes nothing.
// A mount point whose name holds a blank is one entry of the folder menu.
TEST_F(frmPATest, AMountPointWithABlankIsOneEntryOfTheFolderMenu)
{
    const StandardMachine machine;
    frmPA w;
    QStringList roots;
    for (const auto& e : w.FolderMenu)
        roots << e.second;
    EXPECT_TRUE(roots.contains(machine.stickSecond)) << roots.join(u'|').toStdString();
    EXPECT_FALSE(roots.contains(QStringLiteral("two")));
}

TEST_F(frmPATest, TheFolderMenuAndThePickerFillTheirOwnBox)
{
    frmPA w;
    ASSERT_FALSE(w.FolderMenu.isEmpty());
    EXPECT_EQ(w.FolderMenu.first().first, 501);
    EXPECT_TRUE(std::any_of(w.FolderMenu.begin(), w.FolderMenu.end(),
                            [](const auto& e) { return e.second == "/"; }));
    int shownFor = -1;
    w.ShowFolderMenu = [&](int index) { shownFor = index; };
    w.findChild<QToolButton*>("cmdFolderDrop1")->click();
    EXPECT_EQ(shownFor, 1);
    w.cbrFolder_Execute(w.FolderMenu.last().first);
    EXPECT_EQ(w.cboFolder[1]->currentText(), w.FolderMenu.last().second);
    EXPECT_TRUE(w.cboFolder[0]->currentText().isEmpty());

    QString started;
    w.BrowseForFolder = [&](const QString& start) {
        started = start;
        return QString();
    };
    w.cboFolder[0]->setEditText("  /alt ");
    w.cmdFolder_Click(0);
    EXPECT_EQ(started, "/alt");
    EXPECT_EQ(w.cboFolder[0]->currentText(), "  /alt ");
    w.BrowseForFolder = [](const QString&) { return QString("/neu"); };
    w.cmdFolder_Click(0);
    EXPECT_EQ(w.cboFolder[0]->currentText(), "/neu");
    w.cmdCancel_Click();
}

// The folder fields keep the last folders: the first click into one (the
// step put the focus there already) selects the folder shown, so what is
// typed replaces it; a later click places the cursor. The last step names
// the profile group the new profile goes into.
TEST_F(frmPATest, AClickInAFolderFieldSelectsItsFolderAndTheLastStepNamesTheGroup)
{
    frmPA w;
    w.txtProfilname->setText("Neu");
    w.cboFolder[0]->setEditText("/the/last/source");
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Show_Page(3);
    QLineEdit* edit = w.cboFolder[0]->lineEdit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    EXPECT_EQ(edit->selectedText(), "/the/last/source");
    QTest::keyClicks(edit, src);
    EXPECT_EQ(w.cboFolder[0]->currentText(), src);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    EXPECT_FALSE(edit->hasSelectedText());

    const struct {
        QString folder;
        QString named;
    } groups[] = {{Paths().ProfileFolder + "Büro/Tag/", "Büro/Tag"}, {Paths().ProfileFolder, "Profile"}};
    for (const auto& g : groups) {
        w.m_ProfilPfad = g.folder;
        w.Show_Page(7);
        EXPECT_TRUE(w.lblProfileGroup->isVisible());
        EXPECT_EQ(w.lblProfileGroup->text(), "Das neue Profil kommt in die Profilgruppe '" + g.named + "'.");
    }
    w.cmdCancel_Click();
}

TEST_F(frmPATest, PicturesOfEveryStepInLightAndDarkMode)
{
    for (bool dark : {false, true}) {
        Options().ThemeDarkMode = dark;
        CurrentLogOptions().ThemeDarkMode = dark;
        frmPA w;
        w.txtProfilname->setText("Neues Profil");
        w.cboFolder[0]->setEditText(src);
        w.cboFolder[1]->setEditText(dst);
        w.show();
        w.cmdBack_Click();
        for (int step = 1; step <= 7; ++step) {
            if (step > 1)
                w.cmdForward_Click();
            ASSERT_EQ(w.CurrentStep(), step);
            EXPECT_FALSE(testing_support::SaveScreenshot(
                             &w, QString("frmPA_step%1_%2").arg(step).arg(dark ? "dark" : "light"))
                             .isEmpty());
        }
        w.cmdCancel_Click();
    }
    Options().ThemeDarkMode = false;
    CurrentLogOptions().ThemeDarkMode = false;
}

} // namespace
