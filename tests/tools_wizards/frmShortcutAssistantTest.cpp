// The shortcut wizard's window: pages and their skips, the checks with their
// messages, the kinds' defaults and option boxes, the profile grids copied
// from the main list, writing, starting and deleting a launcher, and
// pictures of every page.
#include "tools/wizards/frmShortcutAssistant.h"
#include "PresenterScope.h"

#include "ModalDriver.h"
#include "ui/AppIcon.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include "core/ProgramPaths.h"
#include "platform/CommandRunner.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "ui/MsgBoxW.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class frmShortcutAssistantTest : public ::testing::Test {
protected:
    // The answer lambda captures the fixture and appends to boxes, which is declared later and so
    // destroyed earlier than this member. TearDown resets the presenter while boxes still exists.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        // Closing a window stores its RozodUzar folders in this file. Without the removal a test
        // would start with the folders of the one before.
        QFile::remove(Paths().SettingsFile);
        presenter.emplace().Answer = [this](const UserBox& r) {
            boxes << r.Prompt;
            return MsgBoxResult::Ok;
        };
        // The trailing slash belongs to the value: tests append relative paths directly, and row()
        // compares the result with Path() character by character.
        base = tmp.path() + "/profile/";
        // Three profiles lie below Arbeit, one of them a level deeper, and one lies beside it.
        // That is enough to tell a tick that covers a whole folder from one that reaches too far.
        // The files stay empty, since the list is filled from the folder tree.
        for (const char* f : {"Arbeit/Täglich.v4p", "Arbeit/Wöchentlich.v4p", "Arbeit/Tief/t.v4p", "Solo.v4p"}) {
            QDir().mkpath(QFileInfo(base + QString::fromUtf8(f)).path());
            testing_support::WriteAll(base + QString::fromUtf8(f), QByteArray());
        }
        Profilliste_FillFromFolder(profiles, base, "Profile");
        icons = tmp.path() + "/icons";
        QDir().mkpath(icons);
        for (int i = 1; i <= 6; ++i) {
            QImage image(32, 32, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(i * 50, 200, 220));
            ASSERT_TRUE(image.save(QString("%1/%2.ico").arg(icons).arg(i), "ICO"));
        }
        // This folder lies in the data folder and not in tmp, so it outlasts a single test.
        // Launchers left there would make the wizard refuse a name as already taken.
        links = testing_support::DataFolder() + "/home/Verknüpfungen";
        QDir(links).removeRecursively();
        QDir().mkpath(links);
    }
    void TearDown() override { presenter.reset(); }

    // Takes a profile path relative to base, such as "Arbeit/Täglich.v4p"; the window gets the
    // bare name "Täglich" and the full path, both set before show(). With an empty argument
    // neither is set and the window comes up with the first kind.
    std::unique_ptr<frmShortcutAssistant> open(const QString& forProfile = {})
    {
        auto w = std::make_unique<frmShortcutAssistant>(profiles);
        w->IconFolder = icons;
        w->ProgramPath = "/opt/dorader/dorader";
        w->Runner = &runner;
        w->BrowseForFolder = [](const QString&, bool) { return QString(); };
        // The icons are read at load; the stand-in folder comes after it.
        w->lvwIcons->clear();
        QHash<QString, QIcon> list;
        GetIcons(icons, list);
        // The keys run k1, k2 and so on, and the loop ends at the first number missing. An item
        // made with the list as parent adds itself to it and is owned by it; the icon's number
        // travels along as user data.
        for (int i = 1; list.contains(QString("k%1").arg(i)); ++i)
            (new QListWidgetItem(list.value(QString("k%1").arg(i)), QString(), w->lvwIcons))
                ->setData(Qt::UserRole, i);
        if (!forProfile.isEmpty()) {
            w->ProfilName = QFileInfo(forProfile).completeBaseName();
            w->Profilpfad = base + forProfile;
        }
        w->show();
        return w;
    }
    // Looks a row up by its full path; folder rows end in a slash. A missing path is recorded as a
    // failure and gives row 0, so later expectations in that test may fail merely as a
    // consequence.
    int row(const frmShortcutAssistant& w, int grid, const QString& rel) const
    {
        for (int i = 0; i < w.Grid[grid].Count(); ++i)
            if (w.Grid[grid].Row(i)->Path() == base + rel)
                return i;
        ADD_FAILURE() << rel.toStdString();
        return 0;
    }

    QTemporaryDir tmp;
    QString base, icons, links;
    ProfileList profiles;
    // Windows hold a plain pointer to this runner. As a fixture member it outlives the windows,
    // which are locals of the test bodies.
    RecordingCommandRunner runner;
    QStringList boxes;
};

// One window is walked from page 1 to page 7, so the blocks depend on each other: each starts on
// the page where the last one stopped.
TEST_F(frmShortcutAssistantTest, PagesSkipTheProfilePageForTheProgramKinds)
{
    // The folder menu offers the desktop and the autostart folder that exist.
    ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
    ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart"));
    auto w = open();
    EXPECT_EQ(w->cboShortcut->currentIndex(), 0);
    EXPECT_EQ(w->CurrentPage(), 1);
    EXPECT_EQ(w->lblStep->text(), "Schritt 1 von 7");
    EXPECT_EQ(w->txtLinkName->text(), "Dorader");
    ASSERT_EQ(w->lvwIcons->count(), 6);
    EXPECT_EQ(w->lvwIcons->selectedItems().value(0), w->lvwIcons->item(0));
    w->cmdForward_Click();
    // Kind 0 needs no profile, so forward goes from 1 to 3 and back returns from 3 to 1. The step
    // label keeps counting the skipped page.
    EXPECT_EQ(w->CurrentPage(), 3);
    EXPECT_EQ(w->lblStep->text(), "Schritt 3 von 7");
    w->cmdBack_Click();
    EXPECT_EQ(w->CurrentPage(), 1);

    // A profile kind goes through page 2, which wants a ticked profile.
    w->cboShortcut->setCurrentIndex(3);
    // Setting the index from code does not emit the combo box's activated signal, so the handler
    // for a changed kind is called by hand. It also puts the kind's default name into the name
    // field.
    w->Set_Shortcut_Options();
    EXPECT_EQ(w->txtLinkName->text(), "Kopiervorgang");
    w->cmdForward_Click();
    ASSERT_EQ(w->CurrentPage(), 2);
    w->cmdForward_Click();
    EXPECT_EQ(boxes, QStringList{"Es wurde kein Profil ausgewählt!"});
    EXPECT_EQ(w->CurrentPage(), 2);
    // Index 1 switches from profiles to folders, and with it the message changes. Row 0 of the
    // folder grid does not count as a chosen folder: forward still refuses after it, until
    // "Arbeit/" is ticked as well.
    w->cboProfile->setCurrentIndex(1);
    w->tvwPL_AfterEditing(1, 0);
    boxes.clear();
    w->cmdForward_Click();
    EXPECT_EQ(boxes, QStringList{"Es wurde kein Ordner ausgewählt!"});
    w->tvwPL_AfterEditing(1, row(*w, 1, "Arbeit/"));
    w->cmdForward_Click();
    EXPECT_EQ(w->CurrentPage(), 3);

    // Page 3: the storage folder; page 4: the name; 5 the icon; 7 the line.
    const struct {
        // The entries run in order on the same window. An empty message means the input is
        // accepted and the page turns, so the entry after it has to name the next page: three
        // tries on page 3, three on page 4, ending on 5.
        int page;
        QString input;
        QString message;
    } checks[] = {
        {3, "  relativ ", "Der Ordner 'relativ' ist ungültig!"},
        {3, "/gibt/es/nicht", "Der Speicherort '/gibt/es/nicht' konnte nicht gefunden werden!"},
        {3, links, ""},
        {4, "a?b", "Der Name der Verknüpfung darf keine der folgenden Zeichen enthalten:"},
        {4, "Da", "Eine Verknüpfung mit dem Namen 'Da' ist im Speicherort"},
        {4, "Neu", ""},
    };
    // Has to exist before the entry "Da" is tried: the name is entered without the suffix, and the
    // clash is with this file in the folder accepted on page 3.
    testing_support::WriteAll(links + "/Da.desktop", QByteArray());
    for (const auto& c : checks) {
        ASSERT_EQ(w->CurrentPage(), c.page);
        (c.page == 3 ? w->txtLinkFolder : w->txtLinkName)->setText(c.input);
        boxes.clear();
        w->cmdForward_Click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty()) << c.input.toStdString();
        } else {
            ASSERT_EQ(boxes.size(), 1) << c.input.toStdString();
            // Compared by its beginning, because some messages go on with further text after the
            // part given in the table.
            EXPECT_TRUE(boxes[0].startsWith(c.message)) << boxes[0].toStdString();
            EXPECT_FALSE(w->cmdForward->isEnabled());
        }
    }
    EXPECT_EQ(w->txtLinkName->text(), "Neu");
    ASSERT_EQ(w->CurrentPage(), 5);

    w->cmdForward_Click();
    EXPECT_FALSE(w->chkAdmin->isEnabled()); // launchers have no such flag
    EXPECT_FALSE(w->chkAdmin->toolTip().isEmpty());
    w->cmdForward_Click();
    ASSERT_EQ(w->CurrentPage(), 7);
    EXPECT_TRUE(w->cmdCreateLink->isEnabled());
    EXPECT_FALSE(w->cmdForward->isEnabled());
    // The folder base + "Arbeit/" is passed relative to the profile folder and with backslashes,
    // as "Arbeit\". The closing backslash stays, whereas a profile appears without its extension,
    // as in "Arbeit\Täglich".
    EXPECT_EQ(w->txtLink->toPlainText(), "/opt/dorader/dorader -k \"Arbeit\\\"");
    w->cmdBack_Click();
    EXPECT_TRUE(w->cmdForward->isEnabled());
    EXPECT_FALSE(w->cmdCreateLink->isEnabled());

    // The storage-folder menu: the desktop and the autostart folder, no
    // Quick Launch.
    ASSERT_EQ(w->FolderMenu.size(), 2);
    EXPECT_EQ(w->FolderMenu[0].first, 1);
    EXPECT_EQ(w->FolderMenu[1].first, 2);
    EXPECT_TRUE(w->FolderMenu[1].second.endsWith("/autostart"));
    w->cbrFolder_Execute(2);
    EXPECT_EQ(w->txtLinkFolder->text(), w->FolderMenu[1].second);

    // Refused keys: the storage folder takes "/" and "\" but not "*"; the
    // name refuses ":" and "/".
    w->txtLinkFolder->clear();
    // Refused characters are dropped as they are typed, so real key events are needed here.
    // setText() goes past that filter, which is how "a?b" could reach the check on page 4 above.
    QTest::keyClicks(w->txtLinkFolder, "/a*b\\c");
    EXPECT_EQ(w->txtLinkFolder->text(), "/ab\\c");
    w->txtLinkName->clear();
    QTest::keyClicks(w->txtLinkName, "a:b/c d");
    EXPECT_EQ(w->txtLinkName->text(), "abc d");
}

TEST_F(frmShortcutAssistantTest, KindsOptionsAndTheProfileGrids)
{
    auto w = open("Arbeit/Täglich.v4p");
    // Opened for a profile: kind -k with that profile ticked.
    EXPECT_EQ(w->cboShortcut->currentIndex(), 3);
    EXPECT_TRUE(w->Grid[0].Row(row(*w, 0, "Arbeit/Täglich.v4p"))->IsChecked());
    EXPECT_EQ(w->GetParameter().Arguments(), (QStringList{"-k", "Arbeit\\Täglich"}));

    // The grids are copies: the folder grid holds no profile rows, and the
    // main list's ticks are not touched.
    for (int i = 0; i < w->Grid[1].Count(); ++i)
        EXPECT_NE(w->Grid[1].Row(i)->Kind(), ProfileRowKind::Profile);
    EXPECT_EQ(w->Grid[0].Count(), profiles.Count());
    // The row number comes from the profile grid and is used on the main list. That holds because
    // the grid is a copy with the same rows.
    EXPECT_FALSE(profiles.Row(row(*w, 0, "Arbeit/Täglich.v4p"))->IsChecked());

    // A folder's tick in the profile grid reaches the rows from its first to
    // its last child; in the folder grid only the row.
    const int arbeit = row(*w, 0, "Arbeit/");
    w->tvwPL_AfterEditing(0, arbeit);
    for (const char* r : {"Arbeit/", "Arbeit/Tief/", "Arbeit/Tief/t.v4p", "Arbeit/Täglich.v4p", "Arbeit/Wöchentlich.v4p"})
        EXPECT_TRUE(w->Grid[0].Row(row(*w, 0, QString::fromUtf8(r)))->IsChecked()) << r;
    EXPECT_FALSE(w->Grid[0].Row(row(*w, 0, "Solo.v4p"))->IsChecked());
    w->tvwPL_AfterEditing(1, row(*w, 1, "Arbeit/"));
    EXPECT_FALSE(w->Grid[1].Row(row(*w, 1, "Arbeit/Tief/"))->IsChecked());

    // The names of the ticked profiles go onto the link name, each click again.
    w->tvwPL_AfterEditing(0, row(*w, 0, "Arbeit/Tief/t.v4p"));
    w->txtLinkName->setText("Kopiervorgang");
    w->cmdAddProfileName_Click();
    EXPECT_EQ(w->txtLinkName->text(), "Kopiervorgang Täglich Wöchentlich");
    w->cmdAddProfileName_Click();
    EXPECT_EQ(w->txtLinkName->text(), "Kopiervorgang Täglich Wöchentlich Täglich Wöchentlich");

    // The kinds: frames, names and the boxes they enable.
    const struct {
        // Kind 3 is missing here because the window was opened with it. Kind 0 comes last since
        // the RozodUzar steps after the loop work with its frame and its parameters.
        int kind;
        const char* name;
        bool rozodUzar, scheduler, dorader, startWindow, endAction;
    } kinds[] = {
        {1, "Dorader Scheduler", false, true, false, false, false},
        {2, "Dorader Service Tool", false, false, false, false, false},
        {4, "Kopiervorschau", false, false, true, false, false},
        {5, "Kopiervorschau abarbeiten", false, false, true, false, true},
        {6, "Kopiervorgang", false, false, true, true, true},
        {0, "Dorader", true, false, false, false, false},
    };
    for (const auto& k : kinds) {
        // A name typed by the user does not survive a change of kind; the default of the new kind
        // replaces it.
        w->txtLinkName->setText("getippt");
        w->cboShortcut->setCurrentIndex(k.kind);
        w->Set_Shortcut_Options();
        EXPECT_EQ(w->txtLinkName->text(), QString::fromUtf8(k.name)) << k.kind;
        // isVisibleTo() asks whether the frame would show along with the window, so a hidden
        // parent in between counts as hidden too.
        EXPECT_EQ(w->fraRozodUzar->isVisibleTo(w.get()), k.rozodUzar) << k.kind;
        EXPECT_EQ(w->fraScheduler->isVisibleTo(w.get()), k.scheduler) << k.kind;
        EXPECT_EQ(w->fraDorader->isVisibleTo(w.get()), k.dorader) << k.kind;
        EXPECT_EQ(w->chkStartfenster->isEnabled(), k.startWindow) << k.kind;
        EXPECT_EQ(w->chkDoraderBeenden->isEnabled(), k.endAction) << k.kind;
        EXPECT_TRUE(w->chkProfilverkettungNichtVerwenden->isEnabled()) << k.kind;
    }

    // The end action ticks the box against errors with it.
    w->chkDoraderBeenden->setChecked(true);
    // setChecked() emits no clicked signal, so the click handler has to be called for the
    // dependent boxes to follow.
    w->chkDoraderBeenden_Click();
    EXPECT_TRUE(w->chkDoraderBeendenOhneFehler->isChecked());
    EXPECT_TRUE(w->cboComputerBeenden->isEnabled());
    w->chkDoraderBeenden->setChecked(false);
    w->chkDoraderBeenden_Click();
    EXPECT_FALSE(w->chkDoraderBeendenOhneFehler->isChecked());
    EXPECT_FALSE(w->chkPCausschaltenErzwingen->isEnabled());

    // RozodUzar: both folders needed and not overlapping; another kind
    // unticks it.
    w->chkRozodUzarStarten->setChecked(true);
    w->chkRozodUzarStarten_Click();
    EXPECT_FALSE(w->cmdForward->isEnabled());
    // With the box ticked, forward stays disabled until both folders are filled in. The overlap is
    // not judged while typing but on leaving page 1.
    w->cboFolder[0]->setEditText("/daten");
    w->cboFolder[1]->setEditText("/daten/sicherung");
    EXPECT_TRUE(w->cmdForward->isEnabled());
    boxes.clear();
    w->Show_Page(1);
    w->cmdForward_Click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("überschneidet sich")) << boxes[0].toStdString();
    // "/daten2" begins with the same characters as "/daten" but is not below it, so it must pass.
    // With the copy mode at index 2 the switch becomes -Q3.
    w->cboFolder[1]->setEditText("/daten2");
    w->cboKopiermodus->setCurrentIndex(2);
    EXPECT_EQ(w->GetParameter().Arguments(), (QStringList{"-Q3", "/daten", "/daten2"}));
    w->cboShortcut->setCurrentIndex(1);
    w->Set_Shortcut_Options();
    EXPECT_FALSE(w->chkRozodUzarStarten->isChecked());

    // The folders are remembered on close, whatever happened.
    w->reject();
    EXPECT_EQ(ProfileGetItemWide("frmShortcutAssistant", "RozodUzarPath2", "", Paths().SettingsFile), "/daten2");
    auto again = open();
    EXPECT_EQ(again->cboFolder[0]->currentText(), "/daten");
}

TEST_F(frmShortcutAssistantTest, WritingStartingAndDeletingALauncher)
{
    auto w = open("Solo.v4p");
    w->txtLinkFolder->setText(links);
    w->txtLinkName->setText("Täglich % sichern");
    // Without a selected icon the launcher falls back to the fifth one, hence 5.ico in the text
    // checked below.
    w->lvwIcons->clearSelection();
    w->Create_Link2();
    const QString file = links + "/Täglich % sichern.desktop";
    // The name holds an umlaut, spaces and a percent sign, and the file name has to carry them
    // unchanged. The collected prompts are printed on failure because a refusal shows up there.
    ASSERT_TRUE(QFile::exists(file)) << boxes.join('|').toStdString();
    EXPECT_EQ(boxes.value(0), "Die Verknüpfung 'Täglich % sichern' wurde erfolgreich in dem Ordner '" + links
                                  + "/' erstellt.");
    EXPECT_TRUE(w->cmdShortcut_Start->isEnabled());
    EXPECT_TRUE(w->cmdShortcut_Delete->isEnabled());
    const QString text = QString::fromUtf8(testing_support::ReadAll(file));
    EXPECT_TRUE(text.contains("Exec=\"/opt/dorader/dorader\" \"-k\" \"Solo\"\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Comment=Dorader\n"));
    EXPECT_TRUE(text.contains("Icon=" + icons + "/5.ico\n")) << text.toStdString(); // none chosen: the fifth

    // Started through gio, the command line through the runner.
    w->cmdShortcut_Start_Click();
    w->cmdCL_Start_Click();
    ASSERT_EQ(runner.Calls.size(), 2);
    EXPECT_EQ(runner.Calls[0].Program, "gio");
    EXPECT_EQ(runner.Calls[0].Arguments, (QStringList{"launch", file}));
    EXPECT_EQ(runner.Calls[1].Program, "/opt/dorader/dorader");
    EXPECT_EQ(runner.Calls[1].Arguments, (QStringList{"-k", "Solo"}));

    // Deleting moves it to the trash and forgets it.
    w->cmdShortcut_Delete_Click();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(w->m_LinkFile.isEmpty());
    EXPECT_FALSE(w->cmdShortcut_Delete->isEnabled());

    // The length limit: 256 characters are written, 257 are refused.
    const int fixed = w->ProgramPath.size() + 1 + 2 + 3; // " -k" and the quoted entry
    for (int length : {256, 257}) {
        const QString name = QString(length - fixed, u'n');
        testing_support::WriteAll(base + name + ".v4p", QByteArray());
        // The long-named profile was written after SetUp filled the shared list, so a list of its
        // own is read here. It is declared before the window and therefore outlives it.
        ProfileList big;
        Profilliste_FillFromFolder(big, base, "Profile");
        auto v = std::make_unique<frmShortcutAssistant>(big);
        v->ProgramPath = w->ProgramPath;
        v->Profilpfad = base + name + ".v4p";
        v->ProfilName = name;
        v->show();
        v->txtLinkFolder->setText(links);
        v->txtLinkName->setText(QString("Lang %1").arg(length));
        const ShortcutCommand cmd = v->GetParameter();
        // Confirms the arithmetic above against the real parameters. If the format of the command
        // line changes, the test stops here instead of probing the wrong lengths.
        ASSERT_EQ(v->ProgramPath.size() + 1 + cmd.SwitchPart.size() + cmd.ProfilePart.size(), length);
        boxes.clear();
        v->Create_Link2();
        EXPECT_EQ(QFile::exists(links + QString("/Lang %1.desktop").arg(length)), length == 256);
        if (length == 257) {
            EXPECT_EQ(boxes, QStringList{"Pfad und Parameter Ihrer Verknüpfung überschreiten die maximal erlaubte "
                                         "Länge von 256 Zeichen!"});
            EXPECT_FALSE(v->cmdShortcut_Start->isEnabled());
        }
        QFile::remove(base + name + ".v4p");
    }
}

TEST_F(frmShortcutAssistantTest, PicturesOfEveryPageInLightAndDarkMode)
{
    for (bool dark : {false, true}) {
        // Both option sets are switched before the window is built, and set back after the loop so
        // that later tests start in light mode.
        Options().ThemeDarkMode = dark;
        CurrentLogOptions().ThemeDarkMode = dark;
        auto w = open("Arbeit/Täglich.v4p");
        w->txtLinkFolder->setText(links);
        w->tvwPL[0]->expandAll();
        // Page 1 is there after opening, so forward is clicked from the second round on. The
        // ticked profile, the existing folder and a name not yet taken let the walk pass each
        // check.
        for (int page = 1; page <= 7; ++page) {
            if (page > 1)
                w->cmdForward_Click();
            ASSERT_EQ(w->CurrentPage(), page) << boxes.join('|').toStdString();
            EXPECT_FALSE(testing_support::SaveScreenshot(
                             w.get(), QString("frmShortcutAssistant_page%1_%2").arg(page).arg(dark ? "dark" : "light"))
                             .isEmpty());
        }
        w->reject();
    }
    Options().ThemeDarkMode = false;
    CurrentLogOptions().ThemeDarkMode = false;
}

} // namespace
