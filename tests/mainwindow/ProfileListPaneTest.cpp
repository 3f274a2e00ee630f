// The profile list pane in the real main window, on real profile folders in
// the test's data folder: the fill, the saved state across a close and a
// reopen, the check boxes, the enabling and the context menu, the search,
// the gate, the bars' stored switches and drag and drop.
#include "mainwindow/LogManagerPane.h"
#include "PresenterScope.h"
#include "mainwindow/MainStartPage.h"
#include "mainwindow/ProfileListModel.h"
#include "mainwindow/ProfileListPane.h"
#include "mainwindow/RozodUzarPane.h"
#include "mainwindow/frmMain.h"
#include "Screenshot.h"
#include "EditorOpenings.h"
#include "ModalDriver.h"
#include "editor/frmProfilChain.h"
#include "tools/wizards/frmPA.h"
#include "tools/wizards/frmShortcutAssistant.h"
#include "ShippedLanguage.h"
#include "TestSupport.h"

#include "controls/ProfileListImages.h"
#include "controls/Splitter2.h"
#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "platform/NativeName.h"
#include "profiles/ProfileList.h"
#include "profiles/ProfileTree.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"
#include "ui/InputBoxW.h"
#include "ui/MsgBoxW.h"
#include "ui/Tooltip.h"

#include <QDir>
#include <QToolBar>
#include <QSet>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Works on real folders that are emptied before each test. The helpers build profiles there, open
// and close the window over them and read the list back as plain strings.
class ProfileListPaneTest : public ::testing::Test {
protected:
    // Held in an optional so that SetUp can install it and TearDown can remove it at a fixed
    // point, before the members go.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        // Ends in a slash: the helpers append relative paths to it directly.
        base = Paths().ProfileFolder;
        QDir(base).removeRecursively();
        QDir(Paths().TaskFolder).removeRecursively();
        QDir().mkpath(base);
        QDir().mkpath(Paths().TaskFolder);
        QFile::remove(Paths().SettingsFile);
        // The flag belongs to the process. Left set, it would hold back the commands of this test.
        RunInProgress() = false;
        // A message box is answered with Ok at once and its text kept in boxes, so no test waits
        // for a user.
        presenter.emplace().Answer = [this](const UserBox& r) {
            boxes << r.Prompt;
            return MsgBoxResult::Ok;
        };
        // An input box takes the next text from typed, or a null string once the list is empty.
        // The counter goes up in both cases, so a test can tell that nothing was asked.
        presenter->TextAnswer = [this](const UserTextRequest&) {
            ++asked;
            const QString text = typed.isEmpty() ? QString() : typed.takeFirst();
            return text;
        };
    }
    void TearDown() override
    {
        presenter.reset();
        RunInProgress() = false;
    }

    static void setting(const char* section, const QString& key, const QString& value)
    {
        ProfileLoadAndSaveItemDIC(QString::fromLatin1(section), key, value, QString());
    }
    // Keys of values are written "Section|Key". The profile starts with CopyMode 0, which an entry
    // "General|CopyMode" replaces, since the values are saved after it.
    void profile(const QString& rel, const QMap<QString, QString>& values = {}) const
    {
        const QString path = base + rel;
        // Creates the folders on the way, so "Büro/Unter/Nacht.v4p" needs no preparation.
        QDir().mkpath(path.left(path.lastIndexOf('/')));
        SettingsDictionary dic;
        ProfileSaveItemDIC("General", "CopyMode", "0", dic);
        for (auto it = values.begin(); it != values.end(); ++it) {
            const QStringList parts = it.key().split('|');
            ProfileSaveItemDIC(parts[0], parts[1], it.value(), dic);
        }
        QString error;
        // An ASSERT in a helper leaves the helper alone; the test that called it goes on with the
        // failure noted.
        ASSERT_TRUE(ProfileSaveDIC(dic, path, error)) << error.toStdString();
    }
    // The pane is installed before Form_Load and fetched after it. The fixed sizes give the view
    // room for the rows that are clicked later.
    void open()
    {
        window = std::make_unique<frmMain>();
        InstallProfileListPane(*window);
        ASSERT_TRUE(window->Form_Load());
        pane = ProfileListPaneOf(*window);
        ASSERT_TRUE(pane);
        window->resize(900, 600);
        pane->resize(500, 500);
    }
    // The exit save has to run before the window is destroyed, or a reopen would find no state.
    // The pane goes with its window, so the pointer is cleared.
    void close()
    {
        window->Init_Exit_Dorader();
        window.reset();
        pane = nullptr;
    }
    ProfileList& list() { return window->Profiles(); }
    // Finds a row by its full path; a folder's path ends in a slash and an empty text means the
    // root. An unknown path is reported as a failure and gives null. Call it again after a reload
    // instead of keeping the result.
    ProfileListNode* row(const QString& rel)
    {
        for (int i = 0; i < list().Count(); ++i)
            if (list().Row(i)->Path() == base + rel)
                return list().Row(i);
        ADD_FAILURE() << "no row " << rel.toStdString();
        return nullptr;
    }
    // The rows below the root as paths below the profile folder.
    QStringList rows()
    {
        QStringList out;
        // Row 0 is the root and is left out. Collapsed rows are part of the count, so the whole
        // tree is listed.
        for (int i = 1; i < list().Count(); ++i)
            out << list().Row(i)->Path().mid(base.size());
        return out;
    }
    // Rows with a check value other than 0, as "path=value", so that the partly ticked value 2 can
    // be told from 1.
    QStringList ticked()
    {
        QStringList out;
        for (int i = 1; i < list().Count(); ++i)
            if (list().Row(i)->CheckValue != 0)
                out << list().Row(i)->Path().mid(base.size()) + "=" + QString::number(list().Row(i)->CheckValue);
        return out;
    }
    QString stored(const char* section, const QString& key)
    {
        return ProfileGetItemWide(QString::fromLatin1(section), key, "<none>", Paths().SettingsFile);
    }
    CommandBarControl* control(int id) { return pane->cbrProfil()->FindControl(id); }
    // Shows the window with these folders open.
    void showExpanded(std::initializer_list<const char*> folders)
    {
        window->show();
        // Expansion is set on the rows first and then taken over by the view. Until then the
        // children have no rectangle on the screen to click on.
        for (const char* f : folders)
            row(QString::fromUtf8(f))->Expanded = true;
        pane->SyncView();
        QApplication::processEvents();
    }
    // The middle of a row's name cell in the view.
    QPoint at(const QString& rel)
    {
        // Gives a usable point when the row is shown in the view, so its folders have to be
        // expanded first.
        return pane->tvwPL()->visualRect(pane->Model()->IndexOf(row(rel))).center();
    }
    // The ids of a pop-up's entries, sub-entries in brackets.
    static QString entries(const CommandBar* bar)
    {
        // A disabled entry gets a minus after its id, and a sub-menu follows in brackets: "178-
        // 192(194 196)" is a disabled 178 and a 192 with two entries. One string comparison thus
        // covers order, nesting and enabling.
        QStringList out;
        for (const CommandBarControl* c : bar->Controls()) {
            QString e = QString::number(c->Id());
            if (!c->Enabled())
                e += "-";
            if (c->CommandBarPopup() && c->CommandBarPopup()->Count() > 0)
                e += "(" + entries(c->CommandBarPopup()) + ")";
            out << e;
        }
        return out.join(' ');
    }
    // Empty when the window has no status pane, so the caller needs no check of its own.
    QString status() const { return window->m_StatusPane ? window->m_StatusPane->text().trimmed() : QString(); }

    QString base;
    // The editors the list opens are recorded, not shown.
    testing_support::EditorOpenings editors;
    std::unique_ptr<frmMain> window;
    ProfileListPane* pane = nullptr;
    QStringList boxes;
    // Texts for the coming input boxes, used up from the front.
    QStringList typed;
    int asked = 0; // input boxes shown
};

TEST_F(ProfileListPaneTest, TheFillListsFoldersAndProfilesAsTheyAreOnDisk)
{
    // The cell shows the notes up to the "°^" mark, so only "Erste Zeile" may appear in it.
    profile("b.v4p", {{"General|Notes", "Erste Zeile°^zweite"}});
    profile("A.V4P");
    // A file whose name is nothing but the extension is still a profile; its shown name is empty.
    profile(".v4p");
    // A folder with a profile's extension must be listed as a folder.
    QDir().mkpath(base + "x.v4p");
    QDir().mkpath(base + "Leer");
    profile("Büro/Tag.v4p", {{"General|CopyMode", "1"}});
    // This link points back to the folder it lies in. Followed, it would lead the fill round in a
    // circle.
    QFile::link(base + "Büro", base + "Büro/loop");
    QFile::link(base + "b.v4p", base + "link.v4p");
    profile("zu/geheim.v4p");
    // With no permissions left, the folder's content cannot be read, while its own row must still
    // appear.
    QFile::setPermissions(base + "zu", QFile::Permissions());
    // 0xFF does not occur in valid UTF-8. NativeNameText turns the raw bytes into a text that
    // NativeNameBytes turns back into the same bytes.
    const QString odd = NativeNameText(QByteArray("f\xFF.v4p"));
    {
        const QByteArray raw = NativeNameBytes(base + odd);
        // Created with the system call and the raw bytes, so that no text conversion can change
        // the name on the way to the disk.
        const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    open();
    // Given back as soon as the list is filled, so the folder can be entered again and removed by
    // the next SetUp.
    QFile::setPermissions(base + "zu", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Folders first, each group by name; links left out; an unreadable
    // folder still listed.
    QStringList expected{"Büro/", "Büro/Tag.v4p", "Leer/", "x.v4p/", "zu/", ".v4p", "A.V4P", "b.v4p", odd};
    // Index 5 is the place right behind "zu/", which stands at index 4.
    if (::geteuid() == 0) // permissions do not keep the superuser out
        expected.insert(5, "zu/geheim.v4p");
    EXPECT_EQ(rows(), expected);
    ProfileListNode* root = list().Root();
    EXPECT_EQ(root->Kind(), ProfileRowKind::Root);
    EXPECT_EQ(root->Name(), "Profile:");
    EXPECT_EQ(root->Path(), base);
    EXPECT_TRUE(root->Expanded);
    ProfileListNode* b = row("b.v4p");
    // The copy mode appears in this cell under another number: 0 gives 8 here and mode 1 gives 1
    // for the folder's neighbour check below.
    EXPECT_EQ(b->Cell("aktion").toInt(), 8);
    EXPECT_EQ(b->Name(), "b");
    EXPECT_EQ(b->Cell("notes").toString(), "Erste Zeile");
    EXPECT_EQ(row(".v4p")->Name(), "");
    EXPECT_EQ(row("A.V4P")->Name(), "A");
    EXPECT_EQ(row("x.v4p/")->Kind(), ProfileRowKind::Folder);
    EXPECT_EQ(row("Büro/")->Cell("aktion").toInt(), 1);
    // Drops the four characters of the extension, the rest of the odd name being shown as it is.
    EXPECT_EQ(row(odd)->Name(), odd.chopped(4));
    // The model's cells are the rows' own, reached by parent and position.
    ProfileListModel* m = pane->Model();
    // Column 2 is used on purpose: the parent has to be found from a cell that is not in the first
    // column as well.
    const QModelIndex tag = m->IndexOf(row("Büro/Tag.v4p"), 2);
    EXPECT_EQ(m->data(tag, Qt::DisplayRole).toString(), row("Büro/Tag.v4p")->ColumnText(2));
    EXPECT_EQ(m->Node(m->parent(tag)), row("Büro/"));
    // The direct children of the root: four folders and four profiles. What lies inside the
    // folders does not count here.
    EXPECT_EQ(m->rowCount(m->IndexOf(root, 0)), 8);
    ::unlink(NativeNameBytes(base + odd).constData());
}

// "Profil-Liste neu einlesen" reads the folder again and keeps the ticks of
// the rows still there, with or without the option that keeps them across
// a restart; a profile added meanwhile comes unticked.
TEST_F(ProfileListPaneTest, AReloadKeepsTheTicks)
{
    profile("Büro/Tag.v4p");
    profile("Büro/Unter/Nacht.v4p");
    profile("Solo.v4p");
    profile("Weg.v4p");
    // Both settings of the option run through the same steps and have to end in the same ticks.
    for (const bool keepTicks : {true, false}) {
        SCOPED_TRACE(keepTicks);
        QFile::remove(Paths().SettingsFile);
        setting("ProfileList", "SaveProfilActivateState", keepTicks ? "1" : "0");
        open();
        // The folder is ticked by its field and not through the model, so nothing is passed down
        // and the two values are independent.
        row("Büro/Unter/")->CheckValue = 1;
        row("Büro/Unter/Nacht.v4p")->CheckValue = 1;
        row("Solo.v4p")->CheckValue = 1;
        row("Weg.v4p")->CheckValue = 1;
        // One ticked profile disappears and a new one comes while the window is open, so the
        // reload has to match ticks by path and not by row number.
        ASSERT_TRUE(QFile::remove(base + "Weg.v4p"));
        profile("Neu.v4p");
        pane->cbrProfil_Execute(117, control(117));
        EXPECT_EQ(ticked(), QStringList({"Büro/Unter/=1", "Büro/Unter/Nacht.v4p=1", "Solo.v4p=1"}));
        // The model must show the ticks as well, not just the rows hold them.
        EXPECT_EQ(pane->Model()->IndexOf(row("Solo.v4p")).data(Qt::CheckStateRole), QVariant(Qt::Checked));
        EXPECT_EQ(pane->Model()->IndexOf(row("Neu.v4p")).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
        close();
        // Puts the folder back as it was, so the second pass starts from the same four profiles.
        QFile::remove(base + "Neu.v4p");
        profile("Weg.v4p");
    }
}

TEST_F(ProfileListPaneTest, TicksExpansionAndPositionComeBackAfterAReopen)
{
    profile("Büro/Tag.v4p");
    profile("Büro/Unter/Nacht.v4p");
    // The equals sign in the folder name would split the key of an ini line.
    profile("a=b/Woche.v4p");
    profile("Solo.v4p");
    QDir().mkpath(base + "Leer");
    for (const bool keepTicks : {true, false}) {
        SCOPED_TRACE(keepTicks);
        QFile::remove(Paths().SettingsFile);
        // Decides whether ticks and selection survive the close. The expansion is expected back in
        // both passes.
        setting("ProfileList", "SaveProfilActivateState", keepTicks ? "1" : "0");
        open();
        row("Büro/")->Expanded = true;
        row("Leer/")->Expanded = true; // no children: not kept
        row("a=b/")->Expanded = true;
        row("Büro/Unter/")->CheckValue = 1;
        row("Büro/Unter/Nacht.v4p")->CheckValue = 1;
        row("a=b/Woche.v4p")->CheckValue = 1;
        row("Solo.v4p")->CheckValue = 1;
        list().Select(row("Solo.v4p"));
        close();
        // The odd row's key is left out and the rest saved.
        EXPECT_EQ(stored("ProfileListFolderExpanded", base + "Büro/"), "-1");
        EXPECT_EQ(stored("ProfileListFolderExpanded", base + "Leer/"), "<none>");
        EXPECT_EQ(stored("ProfileListFolderExpanded", base + "a=b/"), "<none>");
        open();
        // Expansion returns for the folder whose key could be stored; "a=b/" comes back collapsed.
        EXPECT_TRUE(row("Büro/")->Expanded);
        EXPECT_FALSE(row("a=b/")->Expanded);
        if (keepTicks) {
            // The tick inside "a=b/" is lost for the same reason as its expansion, while the
            // others return with the selected row.
            EXPECT_EQ(ticked(), QStringList({"Büro/Unter/=1", "Büro/Unter/Nacht.v4p=1", "Solo.v4p=1"}));
            EXPECT_EQ(list().FirstSelected(), row("Solo.v4p"));
        } else {
            EXPECT_TRUE(ticked().isEmpty());
        }
        close();
    }
    // A stored folder value of 2 stays 2: shown partly ticked and written
    // back as it was; bad and out-of-range values start the window all the
    // same.
    setting("ProfileList", "SaveProfilActivateState", "1");
    setting("ProfileListFolderChecked", base + "Büro/", "2");
    // A negative value is taken without its sign: the close writes it back as "2".
    setting("ProfileListFolderChecked", base + "Büro/Unter/", "-2");
    setting("ProfileListFolderExpanded", base + "Büro/", "yes");
    setting("ProfileListState", "TopIndex", "-5");
    // Far more than the rows there are. The selection falls back to the root.
    setting("ProfileListState", "ListIndex", "99");
    open();
    EXPECT_EQ(row("Büro/")->CheckValue, 2);
    EXPECT_EQ(pane->Model()->IndexOf(row("Büro/")).data(Qt::CheckStateRole), QVariant(Qt::PartiallyChecked));
    EXPECT_EQ(pane->Model()->IndexOf(row("Solo.v4p")).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
    // The stored "yes" is no number, so the folder stays collapsed.
    EXPECT_FALSE(row("Büro/")->Expanded);
    EXPECT_EQ(list().FirstSelected(), list().Root());
    close();
    // A full round of load and save must leave the 2 alone and not reduce it to plain ticked.
    EXPECT_EQ(stored("ProfileListFolderChecked", base + "Büro/"), "2");
    EXPECT_EQ(stored("ProfileListFolderChecked", base + "Büro/Unter/"), "2");
    open();
    EXPECT_EQ(row("Büro/")->CheckValue, 2);
    close();
    // "SaveFormPos" 0 keeps the folder sections as they were.
    setting("Options", "SaveFormPos", "0");
    // A marker that a save would replace: the folder is expanded below, so "-1" would be written
    // here if the sections were saved.
    setting("ProfileListFolderExpanded", base + "Büro/", "yes");
    open();
    row("Büro/")->Expanded = true;
    close();
    EXPECT_EQ(stored("ProfileListFolderExpanded", base + "Büro/"), "yes");
}

TEST_F(ProfileListPaneTest, AFolderPassesItsNewCheckStateDown)
{
    profile("Büro/Tag.v4p");
    profile("Büro/Unter/Nacht.v4p");
    profile("Büro/Unter/Tief/Alt.v4p");
    profile("Solo.v4p");
    open();
    ProfileListModel* m = pane->Model();
    // The steps build on one another, so their order matters. Unticking Tag works on the ticks
    // left by the first step, and after the Space step just "Büro/=1" remains because Tag was
    // already off.
    struct Case {
        const char* what;
        std::function<void()> act;
        QStringList after;
    } cases[] = {
        {"click on a folder with collapsed sub-folders",
         [&] { m->setData(m->IndexOf(row("Büro/")), Qt::Checked, Qt::CheckStateRole); },
         {"Büro/=1", "Büro/Unter/=1", "Büro/Unter/Tief/=1", "Büro/Unter/Tief/Alt.v4p=1", "Büro/Unter/Nacht.v4p=1",
          "Büro/Tag.v4p=1"}},
        {"unticking a profile leaves its folder",
         [&] { m->setData(m->IndexOf(row("Büro/Tag.v4p")), Qt::Unchecked, Qt::CheckStateRole); },
         {"Büro/=1", "Büro/Unter/=1", "Büro/Unter/Tief/=1", "Büro/Unter/Tief/Alt.v4p=1", "Büro/Unter/Nacht.v4p=1"}},
        {"Space on a state-2 folder sets 0 and passes it down",
         [&] {
             // Set straight on the row, so the rows below keep their ticks until the key passes
             // the new state down.
             row("Büro/Unter/")->CheckValue = 2;
             list().Select(row("Büro/Unter/"));
             // The key handler is called directly and acts on the row selected in the list.
             pane->tvwPL_KeyUp(Qt::Key_Space);
         },
         {"Büro/=1"}},
        {"the root ticks every row", [&] { m->setData(m->IndexOf(list().Root()), Qt::Checked, Qt::CheckStateRole); },
         {"Büro/=1", "Büro/Unter/=1", "Büro/Unter/Tief/=1", "Büro/Unter/Tief/Alt.v4p=1", "Büro/Unter/Nacht.v4p=1",
          "Büro/Tag.v4p=1", "Solo.v4p=1"}},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(ticked(), c.after) << c.what;
    }
}

TEST_F(ProfileListPaneTest, TheContextMenuAndTheEnablingFollowTheSelection)
{
    profile("Büro/Tag.v4p");
    open();
    // A spare pop-up that is emptied and filled again for each selection.
    CommandBar* menu = pane->cbrProfil()->AddContextMenu(1, "ProfilMenu");
    // Null stands for no selection. The call under test fills the pop-up and also sets the
    // enabling of the bars, which is read afterwards through control().
    const auto build = [&](ProfileListNode* r) {
        menu->RemoveAll();
        if (r)
            list().Select(r);
        else
            list().ClearSelection();
        pane->Init_Menu_Toolbar_Profilliste(menu);
        return entries(menu);
    };
    // This sub-menu is the same for profiles and folders, so it is written once.
    const QString shots = "192(194 196 193 195)";
    struct Case {
        // The value "1" alone brings the long list of pages. Absent, "2", "999" and "x" give the
        // same short list as "0".
        const char* expert; // nullptr: missing
        // Wins over the expert mode: with both set, page 213 is the one left.
        bool folderOnly;
        QString pages;
    } cases[] = {
        {nullptr, false, "219 200 201 202 213 210"},
        {"0", false, "219 200 201 202 213 210"},
        {"1", false, "219 200 201 202 213 207 210 211 212 208 216 217 214 218 215"},
        {"2", false, "219 200 201 202 213 210"},
        {"999", false, "219 200 201 202 213 210"},
        {"x", false, "219 200 201 202 213 210"},
        {"1", true, "213"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expert ? c.expert : "missing");
        // Takes away the value of the case before, so the null case really finds none.
        ProfileDeleteSection("ProfileProperties", Paths().SettingsFile);
        if (c.expert)
            setting("ProfileProperties", "ExpertMode", c.expert);
        Options().ppShowFolderOnly = c.folderOnly;
        // No minus appears in the expected text, so the entries must also be enabled.
        EXPECT_EQ(build(row("Büro/Tag.v4p")),
                  "174(" + c.pages + ") 171 172 173 175 176 177 " + shots + " 191 178");
    }
    Options().ppShowFolderOnly = false;
    EXPECT_EQ(build(row("Büro/")), "178 179 180 " + shots + " 191");
    // The root offers three entries, and having no selection gives the same three.
    EXPECT_EQ(build(list().Root()), "170 197 178");
    EXPECT_EQ(build(nullptr), "170 197 178");
    // The bars: every copy of an id follows the selection.
    menu->RemoveAll();
    build(row("Büro/"));
    // On a folder the commands for making and editing a profile are off, while 179, which belongs
    // to folders, is on.
    for (int id : {170, 197, 183, 171, 172, 173, 174})
        EXPECT_FALSE(control(id)->Enabled()) << id;
    EXPECT_TRUE(control(179)->Enabled());
    // The start page's button follows the same selection, although it lies outside the pane.
    EXPECT_FALSE(window->StartPage()->btnProfil[2]->isEnabled());
    // The root row and no row stand for the profile folder: a new profile,
    // the assistant and the template are there.
    for (ProfileListNode* r : {list().Root(), static_cast<ProfileListNode*>(nullptr)}) {
        menu->RemoveAll();
        build(r);
        for (int id : {170, 197, 183})
            EXPECT_TRUE(control(id)->Enabled()) << id;
        EXPECT_FALSE(control(174)->Enabled());
        EXPECT_TRUE(window->StartPage()->btnProfil[2]->isEnabled());
    }
    build(row("Büro/Tag.v4p"));
    for (int id : {170, 197, 183, 171, 172, 173, 174, 175})
        EXPECT_TRUE(control(id)->Enabled()) << id;
    // On a profile it is the other way round: the folder command is the one that is off.
    EXPECT_FALSE(control(179)->Enabled());
    menu->RemoveAll();
}

TEST_F(ProfileListPaneTest, TheSearchWalksTheRowsInBothDirections)
{
    // The folder's own name matches "Abc" too, yet the search stops at abcd.v4p: folders are
    // passed over as hits.
    profile("Abc/Inner.v4p");
    profile("Eins.v4p", {{"General|Notes", "xABCx"}});
    // The search must look at the source folders and at the filter text, so one profile carries
    // both.
    profile("Zwei.v4p", {{"SourceFolder|Q0", "/daten/abc"}, {"Filter|F1Text", "a*b"}});
    profile("Drei.v4p", {{"SourceFolder|Q1", "/spät/abc"}}); // after a gap: not searched
    profile("abcd.v4p");
    open();
    // Rows: Abc/ Abc/Inner abcd Drei Eins Zwei
    struct Case {
        // The marks show what is searched and how. "xabc" finds the note "xABCx", but with 14
        // checked "xAbc" finds nothing, as case now counts. With 15 the whole text must match:
        // "abc" no longer hits, "abcd" does. A star is taken literally, so "a*b" finds the filter
        // text but not abcd.v4p.
        const char* text;
        std::vector<int> marks; // checked among 14 15 16 317 318 319 320
        const char* from;       // the current row, below the profile folder
        // The search starts beside the current row and not on it: from Zwei a search for "Zwei"
        // finds nothing. With 16 checked it goes on at the other end, so "Eins" searched backwards
        // from the root is found, and without 16 it is not.
        bool backwards;
        const char* hit;        // nullptr: no hit, the selection stays
    } cases[] = {
        {"Abc", {317, 318}, "", false, "abcd.v4p"},
        {"xabc", {317, 318}, "", false, "Eins.v4p"},
        {"xAbc", {317, 318, 14}, "", false, nullptr},
        {"abc", {317, 318, 15}, "", false, nullptr},
        {"abcd", {317, 15}, "", false, "abcd.v4p"},
        {"abc", {319}, "", false, "Zwei.v4p"},
        {"a*b", {320}, "", false, "Zwei.v4p"},
        {"a*b", {317, 318}, "", false, nullptr},
        {"Inner", {317}, "Abc/", false, "Abc/Inner.v4p"},
        {"Zwei", {317}, "Zwei.v4p", false, nullptr},
        {"abc", {317, 16}, "Zwei.v4p", false, "abcd.v4p"},
        {"Eins", {317}, "", true, nullptr},
        {"Eins", {317, 16}, "", true, "Eins.v4p"},
        {"Eins", {317}, "Zwei.v4p", true, "Eins.v4p"},
        {"[ab", {317}, "", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Sets the state of all seven marks for every case, so none is left over from the one
        // before.
        for (int id : {14, 15, 16, 317, 318, 319, 320})
            control(id)->SetChecked(std::find(c.marks.begin(), c.marks.end(), id) != c.marks.end());
        control(11)->SetEditText(QString::fromUtf8(c.text));
        // An empty text in from stands for the root row.
        ProfileListNode* start = *c.from ? row(QString::fromUtf8(c.from)) : list().Root();
        list().Select(start);
        boxes.clear();
        pane->Profilliste_Search(false, c.backwards);
        // Without a hit the selection must still be on the starting row.
        EXPECT_EQ(list().FirstSelected(), c.hit ? row(QString::fromUtf8(c.hit)) : start);
        // A search without a hit stays quiet; the text "[ab" is the one that brings a message box.
        EXPECT_EQ(boxes.size(), QString::fromUtf8(c.text) == "[ab" ? 1 : 0);
    }
}

TEST_F(ProfileListPaneTest, TheGateAndTheStoredSwitchesOfTheBars)
{
    // No number, so the captions are shown as by default.
    setting("Toolbar", "ProfilShowCaption", "abc");
    setting("ToolbarProfile", "Save", "1");
    // The stored state of a single button. An unusable value leaves the button visible.
    setting("ToolbarProfile", "b175", "x");
    setting("ToolbarProfile", "b189", "1");
    // Outside the choices the menu offers, so none of the four grid line commands may appear
    // checked.
    setting("ProfileList", "GridLines", "7");
    // An unknown icon set must still leave the root with a picture.
    setting("ProfileList", "FolderIcon", "z9");
    // Not taken over for these bars: their icons stay at 16 by 16.
    setting("Toolbar", "ProfilIconSize", "24");
    profile("Tag.v4p");
    open();
    // Bad values took their defaults; the rest was built.
    EXPECT_EQ(pane->cbrProfil()->Count(), 6);
    EXPECT_TRUE(pane->cbrProfil()->Bar(3)->ShowTextBelowIcons());
    EXPECT_TRUE(pane->cbrProfil()->Bar(3)->Controls().value(2)->Visible()); // 175
    EXPECT_TRUE(pane->cbrProfil()->Bar(4)->Controls().value(1)->Visible()); // 189
    EXPECT_EQ(pane->cbrProfil()->Bar(3)->IconSize(), QSize(16, 16));
    for (int id : {271, 272, 273, 274})
        EXPECT_FALSE(control(id)->Checked());
    ASSERT_NE(FindProfileListImages(list()), nullptr);
    EXPECT_FALSE(FindProfileListImages(list())->Picture(list().Root()->Icon).isNull());

    // While a run holds the window nothing runs; a disabled command neither.
    list().Select(row("Tag.v4p"));
    // The same command is sent twice, with the flag up and then down. The column staying hidden
    // after the first shows that the flag was what held it back.
    RunInProgress() = true;
    pane->cbrProfil_Execute(187, control(187));
    EXPECT_TRUE(pane->tvwPL()->isColumnHidden(2));
    RunInProgress() = false;
    pane->cbrProfil_Execute(187, control(187));
    EXPECT_FALSE(pane->tvwPL()->isColumnHidden(2));
    EXPECT_EQ(stored("ProfileList", "ShowColumnCopyMode"), "1");
    EXPECT_FALSE(pane->tvwPL()->isHeaderHidden());
    pane->cbrProfil_Execute(273, control(273));
    // Of the commands 271 to 274 the third one is sent, and "2" is stored.
    EXPECT_EQ(stored("ProfileList", "GridLines"), "2");
    list().Select(list().Root());
    // Brings the enabling in line with the root row, which switches 179 off.
    pane->Init_Menu_Toolbar_Profilliste(nullptr);
    pane->cbrProfil()->AddKeyBinding(QKeySequence(Qt::Key_F9), 179);
    // Sent without a control, as a key would send it. The command has to find out for itself that
    // its control is disabled.
    pane->cbrProfil_Execute(179, nullptr);
    EXPECT_EQ(asked, 0); // the folder rename did not ask

    // The button toggle acts on its own item's control, never on the menu's.
    CommandBar* popup = pane->cbrProfil()->AddContextMenu(77, "bar menu");
    // Fills the pop-up for bar 3; its list of button switches follows the order of that bar's
    // controls.
    pane->cbrProfil_ToolBarContextMenu(pane->cbrProfil()->Bar(3), popup);
    CommandBarControl* toggle = nullptr;
    for (CommandBarControl* c : popup->Controls())
        if (c->Id() == ProfileCommand::ButtonToggles)
            toggle = c->CommandBarPopup()->Controls().value(2);
    ASSERT_TRUE(toggle);
    // The switch for a button has the button's id plus 9000: 175 becomes 9175.
    EXPECT_EQ(toggle->Id(), 9175);
    pane->cbrProfil_Execute(9175, toggle);
    // Two controls carry the id 175. The one on the bar has to go, the one in the menu has to
    // stay.
    EXPECT_FALSE(pane->cbrProfil()->Bar(3)->Controls().value(2)->Visible());
    EXPECT_TRUE(control(175)->Visible()); // the menu bar's copy
    pane->cbrProfil_Execute(ProfileCommand::ShowCaptions, nullptr);
    // The button states and captions are written by the exit save, so they are compared after the
    // window is closed.
    close();
    EXPECT_EQ(stored("ToolbarProfile", "b175"), "0");
    EXPECT_EQ(stored("Toolbar", "ProfilShowCaption"), "0");
    open();
    EXPECT_FALSE(pane->cbrProfil()->Bar(3)->Controls().value(2)->Visible());
    EXPECT_FALSE(pane->tvwPL()->isColumnHidden(2));
}

TEST_F(ProfileListPaneTest, ARightClickRunsItsWindowCommandAfterTheMenuClosed)
{
    profile("Tag.v4p");
    open();
    window->show();
    QApplication::processEvents();
    int pendingWhileOpen = 0;
    QString chosenOn;
    // Takes the place of the real menu. While it runs the menu counts as open, and triggering an
    // entry in it must just leave the command waiting.
    pane->MenuPresenter = [&](CommandBar* popup, const QPoint&) {
        for (CommandBarControl* c : popup->Controls())
            if (c->Id() == ProfileCommand::EditProfile)
                c->trigger();
        // Read inside the presenter, since the command is worked off as soon as the presenter
        // returns.
        pendingWhileOpen = pane->PendingMenuCommand();
        chosenOn = list().FirstSelected()->Name();
    };
    const QRect r = pane->tvwPL()->visualRect(pane->Model()->IndexOf(row("Tag.v4p")));
    // A real click on the viewport, so the row under the mouse has to be selected before the menu
    // is built: chosenOn proves it.
    QTest::mouseClick(pane->tvwPL()->viewport(), Qt::RightButton, {}, r.center());
    EXPECT_EQ(pendingWhileOpen, 1);
    EXPECT_EQ(chosenOn, "Tag");
    // Nothing may be left waiting, and the editor must have been opened exactly once.
    EXPECT_EQ(pane->PendingMenuCommand(), 0);
    EXPECT_EQ(editors.Paths(), QStringList{row("Tag.v4p")->Path()});
    // On empty space the menu is the root's.
    QString offered;
    pane->MenuPresenter = [&](CommandBar* popup, const QPoint&) { offered = entries(popup); };
    // Three pixels above the lower edge, well below the single profile row.
    QTest::mouseClick(pane->tvwPL()->viewport(), Qt::RightButton, {}, QPoint(5, pane->tvwPL()->viewport()->height() - 3));
    EXPECT_EQ(offered, "170 197 178");
    EXPECT_EQ(list().FirstSelected(), list().Root());
}

TEST_F(ProfileListPaneTest, TheTooltipShowsOverProfileRowsOnly)
{
    profile("Büro/Tag.v4p", {{"SourceFolder|Q0", "/quelle"}, {"SourceFolder|Q0Check", "1"}});
    open();
    // The mouse positions come from the view's rectangles, so the folder must be open and the
    // window shown.
    showExpanded({"Büro/"});
    pane->tvwPL_MouseMove(at("Büro/Tag.v4p"));
    ASSERT_TRUE(pane->ToolTip());
    // The tooltip remembers its row, which lets it change when the mouse moves to another one.
    EXPECT_EQ(pane->ToolTipIndex(), row("Büro/Tag.v4p")->Index());
    EXPECT_TRUE(pane->ToolTip()->TipText.contains("Quelle: /quelle")) << pane->ToolTip()->TipText.toStdString();
    // On a folder the index goes to -1 and the tip's window disappears.
    pane->tvwPL_MouseMove(at("Büro/"));
    EXPECT_EQ(pane->ToolTipIndex(), -1);
    EXPECT_FALSE(pane->ToolTip()->TipWindow());
}

// With the log manager shown, the log pane follows the first selected row:
// the file and the kind are both taken from it.
TEST_F(ProfileListPaneTest, TheLogPaneFollowsTheSelectedRow)
{
    profile("Büro/Tag.v4p");
    // The log lies beside the profile under the same name, with the extension .txt.
    testing_support::WriteAll(base + "Büro/Tag.txt", testing_support::Utf16Le("Zeile\r\n"));
    open();
    LogManagerPane* logs = LogManagerOf(*window);
    ASSERT_TRUE(logs && window->m_cbrMain);
    CommandBarControl* logView = window->m_cbrMain->FindControl(158);
    ASSERT_TRUE(logView);
    // The log pane follows the list while this view is checked.
    logView->SetChecked(true);
    list().Select(row("Büro/Tag.v4p"));
    // The list index is put on the folder while the profile stays selected. The two differ on
    // purpose: the log shown must belong to the selected row.
    list().SetListIndex(row("Büro/")->Index());
    pane->Profil_ShowProtokoll(false);
    EXPECT_EQ(logs->ShownFile(), base + "Büro/Tag.txt");
    list().Select(row("Büro/"));
    pane->Profil_ShowProtokoll(false);
    // A folder has no log, so both the file name and the text of the one before must be cleared.
    EXPECT_TRUE(logs->ShownFile().isEmpty());
    EXPECT_TRUE(logs->rtfLog()->toPlainText().isEmpty());
}

TEST_F(ProfileListPaneTest, KeysOnTheRealView)
{
    profile("Büro/Tag.v4p");
    open();
    window->show();
    QApplication::processEvents();
    list().Select(row("Büro/Tag.v4p"));
    // The selection was made in the list. The view needs it too, because the keys are sent to the
    // view.
    pane->SyncView();
    // The answer to the question for the new name that F2 asks.
    typed = {"Abend"};
    QTest::keyClick(pane->tvwPL(), Qt::Key_F2);
    EXPECT_TRUE(QFile::exists(base + "Büro/Abend.v4p"));
    QTest::keyClick(pane->tvwPL(), Qt::Key_Space);
    // The row has a new path after the renaming, and Space must reach it as the row still
    // selected.
    EXPECT_EQ(row("Büro/Abend.v4p")->CheckValue, 1);
    list().Select(row("Büro/"));
    pane->SyncView();
    QTest::keyClick(pane->tvwPL(), Qt::Key_Delete); // a folder: nothing
    EXPECT_TRUE(QDir(base + "Büro").exists());
    // The root lies directly above the folder.
    QTest::keyClick(pane->tvwPL(), Qt::Key_Up);
    EXPECT_EQ(list().FirstSelected(), list().Root());
    // Moving by key must update the enabling as a click does: 170 is off on a folder and on at the
    // root.
    EXPECT_TRUE(control(170)->Enabled());
}

// Ctrl with a click previews the clicked row's profiles, Alt runs them: for
// a folder row the profiles directly inside it, not those of its sub-folders.
TEST_F(ProfileListPaneTest, CtrlClickPreviewsAndAltClickRunsTheClickedRow)
{
    QTemporaryDir dir;
    // Makes a source with one file, an empty target and a profile joining the two. The file
    // appears in the target when the profile is really run, which is how the checks below tell who
    // ran.
    const auto pair = [&](const QString& rel, const QString& name) {
        const QString source = dir.filePath(name + "/quelle");
        QDir().mkpath(source);
        QDir().mkpath(dir.filePath(name + "/ziel"));
        testing_support::WriteAll(source + "/a.txt", name.toUtf8());
        // Both folders need their check value of "1" to be switched on in the profile.
        profile(rel, {{"SourceFolder|Q0", source}, {"SourceFolder|Q0Check", "1"},
                      {"DestFolder|Z0", dir.filePath(name + "/ziel")}, {"DestFolder|Z0Check", "1"}});
    };
    pair("Büro/Tag.v4p", "tag");
    pair("Büro/Unter/Tief.v4p", "tief");
    pair("Solo.v4p", "solo");
    open();
    // "Büro/Unter/" stays collapsed, and its profile must not be run with the folder above it.
    showExpanded({"Büro/"});
    // Removed so that the closing line of the preview must come from the click.
    QFile::remove(Paths().ProgramLogFile);
    QTest::mouseClick(pane->tvwPL()->viewport(), Qt::LeftButton, Qt::ControlModifier, at("Büro/"));
    const QString log = testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ProgramLogFile));
    EXPECT_TRUE(log.contains("Kopiervorschau beendet.")) << log.toStdString();
    // The preview came to its end, yet nothing may have been copied.
    EXPECT_FALSE(QFile::exists(dir.filePath("tag/ziel/a.txt")));
    EXPECT_FALSE(RunInProgress());

    QTest::mouseClick(pane->tvwPL()->viewport(), Qt::LeftButton, Qt::AltModifier, at("Büro/"));
    // The same row with Alt does copy, which shows that the pair itself was ready to run.
    EXPECT_TRUE(QFile::exists(dir.filePath("tag/ziel/a.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("tief/ziel/a.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("solo/ziel/a.txt")));
    // Ctrl and Alt together do neither.
    QTest::mouseClick(pane->tvwPL()->viewport(), Qt::LeftButton, Qt::AltModifier | Qt::ControlModifier,
                      at("Solo.v4p"));
    EXPECT_FALSE(QFile::exists(dir.filePath("solo/ziel/a.txt")));
    EXPECT_FALSE(RunInProgress());
}

TEST_F(ProfileListPaneTest, DropsMoveProfilesAndFoldersOrRefuse)
{
    profile("Büro/Tag.v4p");
    profile("Büro/Woche.v4p");
    profile("Archiv/Woche.v4p");
    // The link is written in small letters with backslashes and no extension. It still means
    // Büro/Tag.v4p and has to be changed when that profile moves.
    profile("Kette.v4p", {{"ProfileChain|Profil", "\\büro\\tag"}});
    // The profile's log, which has to move along with it.
    QFile f(base + "Büro/Tag.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("log");
    f.close();
    SettingsDictionary task;
    // A task names the same profile without the leading backslash, so both spellings must be
    // followed.
    ProfileSaveItemDIC("Profiles", "P0", "büro\\tag", task);
    QString error;
    ASSERT_TRUE(ProfileSaveDIC(task, Paths().TaskFolder + "4.v4t", error));
    open();
    showExpanded({"Büro/", "Archiv/"});
    // Selects the row and makes it the current one, as a drag begun on it would.
    const auto dragged = [&](const QString& rel) {
        list().Select(row(rel));
        list().SetListIndex(row(rel)->Index());
    };
    // Refusals while dragging.
    struct Refusal {
        // An empty text stands for the root row.
        const char* dragged;
        const char* over;
        Qt::KeyboardModifiers mods;
    } refusals[] = {
        {"", "Archiv/", {}},                       // the root
        {"Büro/Tag.v4p", "Büro/", {}},             // its own folder
        {"Büro/Tag.v4p", "Büro/Woche.v4p", {}},    // a profile of its own folder
        {"Büro/Tag.v4p", "Büro/Tag.v4p", {}},      // itself
        {"Büro/Tag.v4p", "Archiv/", Qt::ControlModifier},
        {"Büro/", "Büro/", {}},
    };
    for (const Refusal& r : refusals) {
        // The root has no path below the folder, so it is reached directly at index 0.
        if (*r.dragged)
            dragged(QString::fromUtf8(r.dragged));
        else {
            list().Select(list().Root());
            list().SetListIndex(0);
        }
        // The position is worked out from the view, so both folders had to be expanded before.
        EXPECT_FALSE(pane->tvwPL_DragOver(at(QString::fromUtf8(r.over)), r.mods)) << r.dragged << " " << r.over;
    }
    // The counterpart to the refusals: the same profile over another folder, without a modifier,
    // is accepted.
    dragged("Büro/Tag.v4p");
    EXPECT_TRUE(pane->tvwPL_DragOver(at("Archiv/"), {}));

    // The drop through the view's own drop event.
    const auto drop = [&](const QString& rel) {
        QMimeData mime;
        // The type alone marks the drag as one of the list's own rows; what moves is taken from
        // the list.
        mime.setData("application/x-dorader-profile-row", "1");
        // Qt sends an enter before a drop, so the view gets the same order of events here.
        QDragEnterEvent enter(at(rel), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(pane->tvwPL()->viewport(), &enter);
        QDropEvent e(QPointF(at(rel)), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(pane->tvwPL()->viewport(), &e);
    };
    dragged("Büro/Tag.v4p");
    drop("Archiv/Woche.v4p"); // onto a profile: into its folder
    EXPECT_TRUE(QFile::exists(base + "Archiv/Tag.v4p") && QFile::exists(base + "Archiv/Tag.txt"));
    // The links keep their own spelling, each with or without its leading backslash, and name the
    // new folder in small letters.
    EXPECT_EQ(ProfileGetItemWide("ProfileChain", "Profil", "", base + "Kette.v4p"), "\\archiv\\tag");
    EXPECT_EQ(ProfileGetItemWide("Profiles", "P0", "", Paths().TaskFolder + "4.v4t"), "archiv\\tag");
    // The current row must go with the profile to its new place.
    EXPECT_EQ(list().Row(list().ListIndex()), row("Archiv/Tag.v4p"));
    // A name clash moves nothing (307).
    dragged("Büro/Woche.v4p");
    // Archiv already holds a Woche.v4p, so the file must stay where it is and one message must say
    // why.
    drop("Archiv/");
    EXPECT_TRUE(QFile::exists(base + "Büro/Woche.v4p"));
    EXPECT_EQ(boxes.filter("existiert bereits").size(), 1) << boxes.join('|').toStdString();
    // A folder into its own sub-folder moves nothing; into another it moves.
    QDir().mkpath(base + "Büro/Unter");
    // The sub-folder was made behind the list's back and has no row until a reload.
    pane->Profilliste_Neu_Laden();
    row("Büro/")->Expanded = true;
    pane->SyncView();
    QApplication::processEvents();
    // The rows are looked up anew by path after the reload and after each drop.
    dragged("Büro/");
    drop("Büro/Unter/");
    EXPECT_TRUE(QDir(base + "Büro/Unter").exists());
    dragged("Büro/");
    drop("Archiv/");
    // The folder arrives under its own name, with the profile that stayed behind in the clash.
    EXPECT_TRUE(QFile::exists(base + "Archiv/Büro/Woche.v4p"));
    EXPECT_EQ(rows().filter("Büro").first(), "Archiv/Büro/");
}

TEST_F(ProfileListPaneTest, TheAssistantWritesANewProfileAndLeavesTheSelectedOne)
{
    profile("Büro/Tag.v4p", {{"General|Notes", "mein Profil"}});
    // The whole file as bytes, so that even a rewrite in another form would show.
    const QByteArray before = testing_support::ReadAll(base + "Büro/Tag.v4p");
    open();
    list().Select(row("Büro/Tag.v4p"));
    QString folderGiven;
    // Takes the place of the assistant's window: it notes the folder it is given, fills in the
    // result and returns true for finished.
    pane->RunAssistant = [&](AssistantResult& r, const QString& folder) {
        folderGiven = folder;
        r.Save = true;
        r.Name = "Neu";
        r.Source = "/quelle";
        r.Target = "/ziel";
        // The second value decides how the folder becomes a filter: 0 leads to F1 and 1 to F2,
        // whose parameters differ in the tenth field.
        r.Folders = {{"/quelle/a", 0}, {"/ziel/b", 1}};
        return true;
    };
    pane->ShowPA_Demo();
    // The new profile goes into the folder of the selected one.
    EXPECT_EQ(folderGiven, base + "Büro/");
    const QString path = base + "Büro/Neu.v4p";
    EXPECT_EQ(editors.Paths(), QStringList{path}); // the new profile opens in the editor
    EXPECT_EQ(ProfileGetItemWide("General", "Notes", "", path), "Neu");
    // Written again by the editor before it shows, in its own form of "on".
    EXPECT_EQ(ProfileGetItemWide("SourceFolder", "Q0Check", "", path), "-1");
    EXPECT_EQ(ProfileGetItemWide("Filter", "F1Param", "", path), "1|0|9|1|0|0|0|0|0|0|0|0");
    EXPECT_EQ(ProfileGetItemWide("Filter", "F2Param", "", path), "1|0|9|1|0|0|0|0|0|1|0|0");
    // The path given with the value 1 is the text of the second filter.
    EXPECT_EQ(ProfileGetItemWide("Filter", "F2Text", "", path), "/ziel/b");
    EXPECT_EQ(testing_support::ReadAll(base + "Büro/Tag.v4p"), before);
    // The selection moves to the new profile, though the old one was selected at the start.
    EXPECT_EQ(list().FirstSelected(), row("Büro/Neu.v4p"));
    // A taken name writes nothing.
    list().Select(row("Büro/Tag.v4p"));
    pane->RunAssistant = [](AssistantResult& r, const QString&) {
        r.Save = true;
        // Differs from the existing Tag.v4p in case alone and still counts as taken.
        r.Name = "tag";
        return true;
    };
    pane->ShowPA_Demo();
    EXPECT_EQ(testing_support::ReadAll(base + "Büro/Tag.v4p"), before);
    // Where file names depend on case, a second file would be possible, so its absence is checked
    // too.
    EXPECT_FALSE(QFile::exists(base + "Büro/tag.v4p"));
}

// In an empty profile folder the list holds the root row alone, selected:
// "Neu" there, in the root's context menu and in the main menu asks the name
// and makes the profile in the profile folder, opened in the editor.
TEST_F(ProfileListPaneTest, TheFirstProfileOfAnEmptyListGoesIntoTheProfileFolder)
{
    // Without a template the new profile has to get its content from the defaults, copy mode 0
    // among them.
    QFile::remove(Paths().TemplateProfile);
    open();
    window->show();
    // The rest of the test depends on the root being the single row and selected, so it stops here
    // otherwise.
    ASSERT_EQ(list().Count(), 1);
    ASSERT_EQ(list().FirstSelected(), list().Root());
    typed = {"Erstes"};
    // Triggers the control itself and not the handler, so the connection between the two is tested
    // as well.
    control(170)->trigger();
    ASSERT_TRUE(QFile::exists(base + "Erstes.v4p"));
    EXPECT_EQ(ProfileGetItemWide("General", "CopyMode", "", base + "Erstes.v4p"), "0");
    EXPECT_EQ(rows(), QStringList{"Erstes.v4p"});
    EXPECT_EQ(list().FirstSelected(), row("Erstes.v4p"));
    EXPECT_EQ(editors.Paths(), QStringList{base + "Erstes.v4p"});

    // The root's context menu: the entry runs once the menu has closed.
    pane->MenuPresenter = [&](CommandBar* popup, const QPoint&) {
        // Picks the entry while the menu counts as open.
        for (CommandBarControl* c : popup->Controls())
            if (c->Id() == 170)
                c->trigger();
    };
    typed = {"Zweites"};
    QTest::mouseClick(pane->tvwPL()->viewport(), Qt::RightButton, {}, QPoint(5, pane->tvwPL()->viewport()->height() - 2));
    // The input box was answered and the profile made by the time the click has returned.
    EXPECT_EQ(rows(), QStringList({"Erstes.v4p", "Zweites.v4p"}));

    // The main menu's entry, beside the list.
    list().Select(list().Root());
    // Called by hand because the selection was changed from code; the main menu's command depends
    // on this enabling.
    pane->Init_Menu_Toolbar_Profilliste(nullptr);
    typed = {"Drittes"};
    // The return value says that the window knew the command, not that a profile was made: it is
    // true for the refused call below as well.
    EXPECT_TRUE(window->ExecuteCommand(100));
    EXPECT_TRUE(QFile::exists(base + "Drittes.v4p"));
    EXPECT_EQ(editors.Paths().size(), 3);

    // A folder row is no place for it: the status bar says where.
    QDir().mkpath(base + "Ordner");
    pane->Profilliste_Neu_Laden();
    list().Select(row("Ordner/"));
    pane->Init_Menu_Toolbar_Profilliste(nullptr);
    // Remembered so that the refused command can be shown to ask nothing.
    const int before = asked;
    EXPECT_TRUE(window->ExecuteCommand(100));
    EXPECT_EQ(asked, before);
    EXPECT_TRUE(status().contains("Profile:")) << status().toStdString();
    // Three profiles and the folder.
    EXPECT_EQ(rows().size(), 4);
}

// Command 177 opens the chain manager modally over the main window on the
// selected profile, whose link it leaves as it is; the main window's own
// command opens it on no profile.
TEST_F(ProfileListPaneTest, TheChainCommandOpensTheChainManagerOnTheSelectedProfile)
{
    // The link names Woche in the profile folder itself, and the chain manager has to resolve it
    // to that row.
    profile("Büro/Tag.v4p", {{"ProfileChain|Profil", "\\Woche"}, {"ProfileChain|Active", "1"}});
    profile("Woche.v4p");
    open();
    window->show();
    list().Select(row("Büro/Tag.v4p"));
    pane->Init_Menu_Toolbar_Profilliste(nullptr);
    QString current;
    QString shownOver;
    bool chainShown = false;
    // Set up before the command, because the command does not return until the dialog is closed.
    // The function runs while the dialog is open and has to end it.
    testing_support::WhenModal<frmProfilChain>([&](frmProfilChain* chain) {
        current = chain->CurrentRow() ? chain->CurrentRow()->pfad : QString();
        shownOver = chain->parentWidget() ? chain->parentWidget()->objectName() : QString();
        // A follower on the row means that the stored link was read and resolved.
        chainShown = chain->Rows().FindByPath(base + "Büro/Tag.v4p")->Follower != nullptr;
        chain->cbrMain_Execute(3);
    });
    pane->cbrProfil_Execute(177, control(177));
    EXPECT_EQ(current, base + "Büro/Tag.v4p");
    EXPECT_EQ(shownOver, window->objectName());
    EXPECT_TRUE(chainShown);
    // The dialog must not leave a waiting cursor behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A value the function cannot leave by chance: the empty text expected below must have been
    // set while the dialog was open.
    current = QStringLiteral("-");
    testing_support::WhenModal<frmProfilChain>([&](frmProfilChain* chain) {
        current = chain->CurrentRow() ? chain->CurrentRow()->pfad : QString();
        chain->reject();
    });
    // The same number sent to the window and not to the pane: here the selected row must not be
    // passed on.
    EXPECT_TRUE(window->ExecuteCommand(177));
    EXPECT_EQ(current, QString());
    EXPECT_TRUE(status().isEmpty() || !status().contains("noch nicht verfügbar"));
}

// The shortcut wizard (176) and the assistant (197) open over the main
// window; cancelled, they leave the list as it was. The RozodUzar pane's copy
// makes a real profile through the list.
TEST_F(ProfileListPaneTest, LaterWindowsAndTheRozodUzarCopy)
{
    profile("Tag.v4p");
    QFile::remove(Paths().TemplateProfile);
    open();
    window->show();
    {
        list().Select(row("Tag.v4p"));
        pane->Init_Menu_Toolbar_Profilliste(nullptr);
        QString forProfile;
        // Registered before the command, which waits for the wizard to close.
        testing_support::WhenModal<frmShortcutAssistant>([&](frmShortcutAssistant* w) {
            forProfile = w->Profilpfad;
            w->reject();
        });
        pane->cbrProfil_Execute(176, control(176));
        EXPECT_EQ(forProfile, row("Tag.v4p")->Path());
        // The row count before the assistant, to be compared once it was cancelled.
        const int rows = list().Count();
        bool assistant = false;
        // The flag proves that the window opened at all; without it an assistant that did not
        // appear would look like a cancelled one.
        testing_support::WhenModal<frmPA>([&](frmPA* w) {
            assistant = true;
            w->cmdCancel_Click();
        });
        list().Select(row("Tag.v4p"));
        pane->Init_Menu_Toolbar_Profilliste(nullptr);
        pane->cbrProfil_Execute(197, control(197));
        EXPECT_TRUE(assistant);
        EXPECT_EQ(list().Count(), rows);
        // Neither of the two cancelled windows may have led to the editor.
        EXPECT_TRUE(editors.Openings.isEmpty());
    }
    {
        // The editor's commands open it on the row, on the page each asks for;
        // the template's command on the template file.
        const struct {
            int id;
            // With -1 the command must ask for no page, which PageAsked shows; the page number
            // itself is then not compared.
            int page; // -1 the page the editor restores
        } commands[] = {{174, -1}, {200, 0}, {213, 5}, {219, 2}};
        for (const auto& c : commands) {
            // Selected again for each command, together with the enabling, so that none depends on
            // what the one before left.
            list().Select(row("Tag.v4p"));
            pane->Init_Menu_Toolbar_Profilliste(nullptr);
            pane->cbrProfil_Execute(c.id, control(c.id));
            ASSERT_FALSE(editors.Openings.isEmpty()) << c.id;
            EXPECT_EQ(editors.Openings.last().Path, row("Tag.v4p")->Path()) << c.id;
            EXPECT_EQ(editors.Openings.last().PageAsked, c.page != -1) << c.id;
            if (c.page != -1)
                EXPECT_EQ(editors.Openings.last().Page, c.page) << c.id;
        }
        // The template was removed at the start, so the command has to create the file before the
        // editor opens on it.
        pane->cbrProfil_Execute(183, control(183));
        EXPECT_EQ(editors.Openings.last().Path, Paths().TemplateProfile);
        EXPECT_TRUE(QFile::exists(Paths().TemplateProfile));
        pane->tvwPL_GridCellDblClick(row("Tag.v4p"));
        // Four commands, the template and the double click.
        EXPECT_EQ(editors.Openings.size(), 6);
        EXPECT_EQ(editors.Openings.last().Path, row("Tag.v4p")->Path());
        EXPECT_TRUE(window->isEnabled());
    }

    RozodUzarPane* rozodUzar = RozodUzarPaneOf(*window);
    ASSERT_TRUE(rozodUzar);
    typed = {"Einmal"};
    // The copy asks for a name and takes it from typed, like a new profile made in the list.
    rozodUzar->RozodUzarProfilSpeichern();
    EXPECT_TRUE(QFile::exists(base + "Einmal.v4p"));
    // The new row is in the list without a reload by hand, in its place by name.
    EXPECT_EQ(rows(), QStringList({"Einmal.v4p", "Tag.v4p"}));
}

// At the window's first size, with the list at its first width, the
// pane's tool bars take the rows they take in German in every language,
// light and dark.
TEST_F(ProfileListPaneTest, TheToolBarsTakeTheirRowsAtTheFirstSizeInEveryLanguage)
{
    profile("Solo.v4p");
    // Counts the different heights at which the visible bars 3 to 6 begin, measured in the pane.
    // Bars side by side share one height: three bars at 0, 0 and 26 make two rows.
    const auto barRows = [this] {
        QSet<int> tops;
        for (int b = 3; b <= 6; ++b)
            if (CommandBar* bar = pane->cbrProfil()->Bar(b); bar && bar->ToolBar() && bar->ToolBar()->isVisible())
                tops.insert(bar->ToolBar()->mapTo(pane, QPoint(0, 0)).y());
        return int(tops.size());
    };
    int german = 0;
    // 0 stands for German without a language scope and must come first, since its light pass sets
    // the number that the others are compared with.
    for (const long language : {0L, 12L, 9L, 10L, 16L, 19L}) {
        // Ends with each turn of the loop, so one language does not reach into the next.
        std::optional<testing_support::ShippedLanguageScope> shipped;
        if (language != 0)
            shipped.emplace(language);
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(testing::Message() << language << (dark ? " dark" : " light"));
            QFile::remove(Paths().SettingsFile);
            setting("Options", "ThemeDarkMode", dark ? "1" : "0");
            // Built here and not by open(), which would give the window and the pane other sizes
            // than their first ones.
            window = std::make_unique<frmMain>();
            InstallProfileListPane(*window);
            ASSERT_TRUE(window->Form_Load());
            pane = ProfileListPaneOf(*window);
            ASSERT_TRUE(pane);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            // The bars are counted after the window has done the work of its first activation; the
            // long limit is for slow machines.
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->Activated(); }, 30000));
            const int rows = barRows();
            if (language == 0 && !dark)
                german = rows;
            EXPECT_EQ(rows, german);
            // A limit of its own, because equal numbers alone would also pass if German itself
            // needed too many rows.
            EXPECT_LE(rows, 3);
            if (language == 0 || language == 12 || language == 9 || language == 19)
                testing_support::SaveScreenshot(
                    window.get(), QStringLiteral("figures-profile-list-bars-%1-%2")
                                      .arg(language == 0 ? "de" : language == 12 ? "fr" : language == 19 ? "nl" : "en",
                                           dark ? "dark" : "light"));
            // Saves and destroys the window, so that the next pass can delete the settings and
            // start at the first size again.
            close();
        }
    }
    QFile::remove(Paths().SettingsFile);
}

TEST_F(ProfileListPaneTest, Screenshots)
{
    profile("Büro/Tag.v4p", {{"General|Notes", "Notiz"}});
    profile("Solo.v4p");
    for (const bool dark : {false, true}) {
        QFile::remove(Paths().SettingsFile);
        setting("Options", "ThemeDarkMode", dark ? "1" : "0");
        // Written before open(), which reads these settings while the window loads.
        setting("ProfileList", "GridLines", "3");
        // A folder's restored state other than ticked or not shows as such.
        setting("ProfileList", "SaveProfilActivateState", "1");
        setting("ProfileListFolderChecked", base + "Büro/", "2");
        for (const char* key : {"ShowColumnCopyMode", "ShowColumnLastStart", "ShowColumnComment"})
            setting("ProfileList", key, "1");
        open();
        window->show();
        row("Büro/")->Expanded = true;
        pane->SyncView();
        window->resize(1200, 700);
        // Set after the resize, so the position is not moved by the new width.
        window->splTop->SetSplitterPosition(620);
        pane->Profilliste_AutosizeColumns(false, false);
        QApplication::processEvents();
        const QString suffix = dark ? "-dark" : "-light";
        testing_support::SaveScreenshot(pane, "profile-list-pane" + suffix);
        // A profile, a folder and, as the empty text, the blank area that stands for the root.
        for (const char* what : {"Büro/Tag.v4p", "Büro/", ""}) {
            // Opens the menu with popup(), which returns at once, so the picture can be taken
            // while it is shown. It is hidden again before the handler goes on.
            pane->MenuPresenter = [&](CommandBar* popup, const QPoint&) {
                QMenu* m = popup->Menu();
                m->popup(pane->mapToGlobal(QPoint(40, 60)));
                QApplication::processEvents();
                testing_support::SaveScreenshotWithPopup(pane, m,
                                                         QString("profile-list-menu-%1").arg(*what ? QString(what).remove('/').remove(".v4p") : "root") + suffix);
                m->hide();
            };
            const QPoint p = *what ? pane->tvwPL()->visualRect(pane->Model()->IndexOf(row(what))).center()
                                   : QPoint(5, pane->tvwPL()->viewport()->height() - 3);
            // Calls the handler directly with the position; the menu presenter above is run from
            // it.
            pane->tvwPL_MouseUp(Qt::RightButton, {}, p);
        }
        // The search options.
        CommandBar* search = pane->cbrProfil()->Bar(6);
        // The search options hang as a pop-up on the last control of the search bar.
        QMenu* options = search->Controls().last()->CommandBarPopup()->Menu();
        options->popup(pane->mapToGlobal(QPoint(40, 30)));
        QApplication::processEvents();
        testing_support::SaveScreenshotWithPopup(pane, options, "profile-list-search-options" + suffix);
        options->hide();
        close();
    }
    // Leaves no dark mode or grid lines in the settings file for the tests that follow.
    QFile::remove(Paths().SettingsFile);
}

} // namespace
