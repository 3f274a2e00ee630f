// The option pages' own controls in the editor window: the profile icons
// and the own icon file (bad files refused without touching anything), the
// chain page's entries and a stored chain no profile answers to, the key
// filters against typed and pasted text, the show-password buttons, the
// folder pickers and open buttons, the benchmark button, the expert view's
// one tree rebuild and the presets of empty encryption fields.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "editor/frmPE.h"

#include "TestSupport.h"
#include "controls/ProfileListImages.h"
#include "core/ProgramPaths.h"
#include "editor/BenchmarkWindow.h"
#include "editor/ProfileEditorOpener.h"
#include "filesystem/WinLibraries.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileList.h"
#include "settings/ProgramOptions.h"
#include "IconTestFiles.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Drives profile editor windows over real profile files and compares what a user's step leaves in
// the widgets, in the window's Values() and on disk. A test first writes a profile and its list
// row, then opens a window on that file, finds controls by name, acts on them and often saves and
// reloads. Message boxes, the folder picker, the benchmark window and the file chooser are
// replaced by lambdas that record the request or give a prepared answer. Some of these, like the
// options and the current profile, are global, so SetUp gives them a known start and TearDown lets
// go of the lambdas.
QIcon colourIcon(QRgb c)
{
    QPixmap p(16, 16);
    p.fill(QColor(c));
    return QIcon(p);
}

// An icon file of one image.
QByteArray iconOf(int height, int bits)
{
    // Only a depth of 32 selects the 32-bit bitmap. Any other depth takes its data from Bitmap8:
    // iconOf(16, 4), used further down as a second icon, gives 4 as BitCount over the same red
    // pixel data as iconOf(16, 8).
    icon_test::Image image;
    image.Height = height;
    image.BitCount = bits;
    image.Data = bits == 32 ? icon_test::Bitmap32(16, height, {}) : icon_test::Bitmap8(16, height, qRgb(200, 0, 0));
    return icon_test::File({image});
}

// googletest builds a new fixture for each test, so list, root and messages start empty; files and
// globals outlast a test and are reset by hand in SetUp.
class frmPEPageControlsTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the other members and destroyed after them.
    testing_support::GlobalStateScope state_;

    // Optional, so that SetUp can start it and TearDown end it at a chosen moment. Its answer
    // lambda appends to messages, which is declared later and would be destroyed earlier; the
    // reset() in TearDown ends the presenter while that list still exists.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        // Files of an earlier test would be found again: a leftover icon beside a profile counts
        // as its own icon, and leftover settings could change how the window opens. The folder is
        // made again before the list is reset onto it.
        QDir(Paths().ProfileFolder).removeRecursively();
        QFile::remove(Paths().SettingsFile);
        QDir().mkpath(Paths().ProfileFolder);
        // A fixed time, so that results depending on the profile clock do not vary with the day of
        // the run.
        SetProfileClock([] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0)); });
        CurrentProfile() = ProfileRecord{};
        Options().SPWD = false;
        Options().ppShowFolderOnly = false;
        Options().ppExpertModeAlwaysOn = false;
        // Each message box is answered with Ok and its prompt kept, so no test waits for a user,
        // and a refusal can be checked by the number of messages.
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages.append(r.Prompt);
            return MsgBoxResult::Ok;
        };
        EditorHost() = ProfileEditorHost{};
        // The list owns its nodes; root is merely the pointer the last Reset returned. A test that
        // resets the list again has to assign root again before it calls profile().
        root = list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        root->Expanded = true;
        // Given out of order: the editor lists them by number.
        ProfileListImagesOf(list).ProfileIcons.insert(QStringLiteral("k10"), colourIcon(qRgb(0, 0, 255)));
        ProfileListImagesOf(list).ProfileIcons.insert(QStringLiteral("k1"), colourIcon(qRgb(255, 0, 0)));
        ProfileListImagesOf(list).ProfileIcons.insert(QStringLiteral("k2"), colourIcon(qRgb(0, 255, 0)));
    }
    void TearDown() override
    {
        // The picker and the benchmark opener, like the status bar callback in EditorHost(),
        // capture local variables of a test body by reference. Those are gone by now, so the
        // lambdas must not stay installed for the next test.
        SetProfileClock({});
        presenter.reset();
        SetFolderPicker({});
        SetBenchmarkWindowOpener({});
        EditorHost() = ProfileEditorHost{};
        Options().SPWD = false;
    }

    // A profile row of the list with its file.
    QString profile(const QString& name, const QString& text, ProfileListNode* parent = nullptr)
    {
        // Without a parent the row goes directly under the root. It is looked up here rather than
        // given as a default argument because root is a member that changes with each Reset.
        parent = parent ? parent : root;
        // The name is appended without a separator, so the base has to end in one. For the row
        // "Work" the base ends in "Work/" and the file becomes "Work/Daily.v4p"; a parent without
        // a path falls back to the profile folder.
        const QString base = parent->Path().isEmpty() ? Paths().ProfileFolder : parent->Path();
        const QString path = base + name + QStringLiteral(".v4p");
        // folderRow() adds a row but no directory, and one test removes the whole profile folder
        // before calling this, so the directory is made here.
        QDir().mkpath(base);
        // Profile files are UTF-16 little endian on disk; the tests reading one back as text
        // decode it with FromUtf16Le.
        WriteAll(path, Utf16Le(text));
        ProfileListNode* r = list.AddChild(parent);
        r->SetCell(QStringLiteral("fo"), ProfileRowKind::Profile);
        r->SetCell(QStringLiteral("name"), name);
        r->SetPath(path);
        return path;
    }
    ProfileListNode* folderRow(const QString& name)
    {
        // The row alone is created. Its path ends in a slash because profile() appends the file
        // name directly to it.
        ProfileListNode* r = list.AddChild(root);
        r->SetCell(QStringLiteral("fo"), ProfileRowKind::Folder);
        r->SetCell(QStringLiteral("name"), name);
        r->SetPath(Paths().ProfileFolder + name + u'/');
        r->Expanded = true;
        return r;
    }
    std::unique_ptr<frmPE> open(const QString& path)
    {
        // The window gets the address of the fixture's list, so it must be destroyed first; the
        // tests ensure this by keeping it in a local variable. Init_Form reads the file, so
        // whatever the load should see, such as an icon beside the profile, has to be written
        // before this call.
        auto w = std::make_unique<frmPE>(nullptr, &list);
        w->Init_Form(path, QFileInfo(path).completeBaseName());
        return w;
    }
    // Returns null when no widget has both the name and the type. Members of a control array share
    // one object name and differ in the "Index" property, so they are found only with their
    // number: "cmdProfilsymbol(1)" matches, "cmdProfilsymbol" does not.
    template <class T> static T* widget(const frmPE& w, const QString& name)
    {
        for (QWidget* c : w.findChildren<QWidget*>()) {
            const QString full = c->property("Index").isValid()
                                     ? QStringLiteral("%1(%2)").arg(c->objectName()).arg(c->property("Index").toInt())
                                     : c->objectName();
            // A widget with the right name but another type does not end the search.
            if (full == name)
                if (T* t = qobject_cast<T*>(c))
                    return t;
        }
        return nullptr;
    }
    // The icon the editor holds for the profile: a key such as "k2" for a built-in icon, or a file
    // name such as "P.ico" for an own one.
    static QString tag(const frmPE& w) { return w.Values().Text(QStringLiteral("picIcon")); }

    ProfileList list;
    ProfileListNode* root = nullptr;
    QStringList messages;
    // Ends with a line break while still in [General]. Text appended to it is therefore either a
    // further key of that section, as with IconFileName, or starts a section of its own.
    const QString plain = QStringLiteral("[General]\r\nCopyMode=0\r\n");
};

TEST_F(frmPEPageControlsTest, TheIconListHoldsTheMainWindowsIconsInTheirOrder)
{
    auto w = open(profile(QStringLiteral("A"), plain + QStringLiteral("IconFileName=k10\r\n")));
    auto* combo = widget<QComboBox>(*w, QStringLiteral("icProfileIcon"));
    ASSERT_TRUE(combo);
    QStringList keys;
    for (int i = 0; i < combo->count(); ++i) {
        keys << combo->itemData(i).toString();
        // The entries show an icon only; the key is in the item data.
        EXPECT_TRUE(combo->itemText(i).isEmpty());
    }
    // Sorted as text, "k10" would come before "k2". The expected order shows that the number in
    // the key counts.
    EXPECT_EQ(keys, (QStringList{"k1", "k2", "k10"}));
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(tag(*w), QStringLiteral("k10"));
    // Selecting the stored icon during the load must not count as a change by the user.
    EXPECT_FALSE(w->ProfileChanged());
    combo->setCurrentIndex(1);
    EXPECT_EQ(tag(*w), QStringLiteral("k2"));
    EXPECT_TRUE(w->ProfileChanged());
    EXPECT_EQ(widget<QLineEdit>(*w, QStringLiteral("txtProfildateiname"))->text(), QStringLiteral("A.v4p"));
    EXPECT_EQ(widget<QLineEdit>(*w, QStringLiteral("txtProfilordner"))->text(), Paths().ProfileFolder);
}

// What the load shows for the stored name and the own icon file beside the
// profile; an untouched profile is saved as it was in every case.
TEST_F(frmPEPageControlsTest, TheLoadChoosesBetweenBuiltInAndOwnIcon)
{
    // One state of the stored name and the icon file. "stored" is written to the profile and also
    // expected back after the save, while "tag" is what the window shows in between; the two may
    // differ.
    struct Case {
        const char* what;
        QString stored;
        QByteArray ownFile; // empty with haveFile false: none
        bool haveFile;
        QString tag;
        bool removeEnabled;
    };
    const QByteArray good = iconOf(16, 8);
    // The third case stores no name but has a valid Own.ico beside the profile: the window shows
    // "own.ico" and offers its removal, yet the save leaves the name empty. With the truncated
    // file it is the reverse: "k1" is shown while the stored "own.ico" survives the save.
    const Case cases[] = {
        {"nothing stored, no own icon", "", {}, false, "k1", false},
        {"own icon, name in capitals", "Own.ico", good, true, "own.ico", true},
        {"nothing stored, own icon beside", "", good, true, "own.ico", true},
        {"own icon empty", "own.ico", QByteArray(), true, "k1", false},
        {"own icon truncated", "own.ico", good.left(good.size() - 100), true, "k1", false},
        {"own icon 32 pixels high", "own.ico", iconOf(32, 8), true, "k1", false},
        {"own icon 32-bit", "own.ico", iconOf(16, 32), true, "k1", false},
        {"a key the list lacks", "k99", {}, false, "k99", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one profile name, so both the row and the files of the case before have
        // to go. An Own.ico left behind would turn the last case, which has none, into one with an
        // own icon.
        root = list.Reset(Paths().ProfileFolder, QStringLiteral("Profile"));
        QDir(Paths().ProfileFolder).removeRecursively();
        const QString path = profile(QStringLiteral("Own"), plain + QStringLiteral("IconFileName=%1\r\n").arg(c.stored));
        const QString icon = Paths().ProfileFolder + QStringLiteral("Own.ico");
        if (c.haveFile)
            WriteAll(icon, c.ownFile);
        auto w = open(path);
        ASSERT_FALSE(w->LoadFailed());
        EXPECT_EQ(tag(*w), c.tag);
        EXPECT_EQ(widget<QPushButton>(*w, QStringLiteral("cmdProfilsymbol(1)"))->isEnabled(), c.removeEnabled);
        EXPECT_FALSE(w->ProfileChanged());
        ASSERT_TRUE(w->Profil_Speichern());
        SettingsDictionary dic;
        // Loads the saved file again; the name is then read from CurrentProfile(), not from the
        // dictionary.
        ASSERT_TRUE(ProfilLaden(path, dic));
        EXPECT_EQ(CurrentProfile().IconFileName, c.stored);
        if (c.haveFile)
            EXPECT_EQ(ReadAll(icon), c.ownFile);
        // Never cleared between the cases, so a box shown in any of them is noticed. An unusable
        // own icon is passed over without a message during a load, unlike one the user picks.
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(frmPEPageControlsTest, AnOwnIconFileIsCheckedBeforeItIsTaken)
{
    // The icons to choose from lie outside the profile folder, so that P.ico can only appear there
    // by being copied.
    QTemporaryDir dir;
    const QByteArray good = iconOf(16, 8);
    struct Case {
        const char* what;
        QByteArray bytes;
        bool taken;
        bool refusalShown; // an icon of another kind; a file that is no icon is passed over silently
    };
    const Case cases[] = {
        {"16 pixels, 8-bit", good, true, false},
        {"empty", QByteArray(), false, false},
        {"truncated", good.left(good.size() - 100), false, true},
        {"32 pixels high", iconOf(32, 8), false, true},
        {"32-bit", iconOf(16, 32), false, true},
    };
    const QString path = profile(QStringLiteral("P"), plain);
    const QString own = Paths().ProfileFolder + QStringLiteral("P.ico");
    // The profile's bytes before any choice. Taking an icon copies the file at once but leaves the
    // profile as it is until a save, which the end of each round checks.
    const QByteArray stored = ReadAll(path);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Has to happen before the window opens: the first case leaves P.ico behind, and the next
        // load would take it as the profile's own icon.
        QFile::remove(own);
        auto w = open(path);
        const QString chosen = dir.filePath(QStringLiteral("c%1.ico").arg(++n));
        WriteAll(chosen, c.bytes);
        // Stands in for the file dialog; an empty string means the user cancelled it.
        w->ChooseIconFileHook = [&](QWidget*) { return chosen; };
        widget<QPushButton>(*w, QStringLiteral("cmdProfilsymbol(0)"))->click();
        EXPECT_EQ(QFile::exists(own), c.taken);
        // Compared with regard to case: taking the icon gives the name "P.ico", while the load
        // test above expects "own.ico" for the file Own.ico.
        EXPECT_EQ(tag(*w), c.taken ? QStringLiteral("P.ico") : QStringLiteral("k1"));
        EXPECT_EQ(w->ProfileChanged(), c.taken);
        EXPECT_EQ(widget<QPushButton>(*w, QStringLiteral("cmdProfilsymbol(1)"))->isEnabled(), c.taken);
        EXPECT_EQ(messages.size(), c.refusalShown ? 1 : 0);
        // The chosen file is only a source; it must be neither moved nor rewritten, whether it is
        // taken or refused.
        EXPECT_EQ(ReadAll(chosen), c.bytes);
        EXPECT_EQ(ReadAll(path), stored);
    }

    // A second own icon never replaces the first; after removing it, it is taken.
    auto w = open(path);
    // The last case above was refused, so this window starts without an own icon and the first
    // call can succeed. Profilsymbol_Laden is called directly here, without the chooser.
    const QString first = dir.filePath(QStringLiteral("first.ico"));
    WriteAll(first, good);
    ASSERT_TRUE(w->Profilsymbol_Laden(first));
    const QString other = dir.filePath(QStringLiteral("other.ico"));
    const QByteArray otherBytes = iconOf(16, 4);
    WriteAll(other, otherBytes);
    messages.clear();
    EXPECT_FALSE(w->Profilsymbol_Laden(other));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(ReadAll(own), good);
    // Removing deletes the file immediately, not at the next save, which clears the way for the
    // other icon.
    widget<QPushButton>(*w, QStringLiteral("cmdProfilsymbol(1)"))->click();
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_EQ(tag(*w), QStringLiteral("k1"));
    EXPECT_TRUE(w->Profilsymbol_Laden(other));
    EXPECT_EQ(ReadAll(own), otherBytes);
    // A cancelled chooser changes nothing.
    auto again = open(path);
    again->ChooseIconFileHook = [](QWidget*) { return QString(); };
    widget<QPushButton>(*again, QStringLiteral("cmdProfilsymbol(0)"))->click();
    // P.ico now exists from the step before, so this window starts with an own icon; neither
    // loading it nor cancelling the chooser counts as a change.
    EXPECT_FALSE(again->ProfileChanged());
}

TEST_F(frmPEPageControlsTest, TheChainPageOffersTheOtherProfilesAndKeepsAnUnknownChain)
{
    // Two profiles share the name Daily, one in the root and one in Work, so only the path with
    // its folder can tell the entries apart.
    profile(QStringLiteral("Daily"), plain);
    ProfileListNode* work = folderRow(QStringLiteral("Work"));
    profile(QStringLiteral("Daily"), plain, work);
    // A section of its own, appended to plain; %1 takes the chained profile's path, which starts
    // with a backslash and has no file extension.
    const QString chain = QStringLiteral("[ProfileChain]\r\nActive=1\r\nProfil=%1\r\n");
    const QString edited = profile(QStringLiteral("Edited"), plain + chain.arg(QStringLiteral("\\work\\daily")), work);

    auto w = open(edited);
    auto* combo = widget<QComboBox>(*w, QStringLiteral("cboProfilChain"));
    ASSERT_TRUE(combo);
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    // The edited profile lies in Work as well, but "\Work\Edited" is missing: a profile is not
    // offered as its own successor. The empty first entry stands for no chain.
    EXPECT_EQ(entries, (QStringList{"", "\\Daily", "\\Work\\Daily"}));
    // Found by name ignoring case; saved as stored while untouched.
    EXPECT_EQ(combo->currentText(), QStringLiteral("\\Work\\Daily"));
    // Saves, reloads the file and gives back the chain found. It uses EXPECT because the ASSERT
    // macros return without a value and so cannot be used in a function that returns one.
    const auto savedChain = [](frmPE& window, const QString& path) {
        EXPECT_TRUE(window.Profil_Speichern());
        SettingsDictionary dic;
        EXPECT_TRUE(ProfilLaden(path, dic));
        return CurrentProfile().ChainProfile;
    };
    EXPECT_EQ(savedChain(*w, edited), QStringLiteral("\\work\\daily"));

    const QString lost = profile(QStringLiteral("Lost"), plain + chain.arg(QStringLiteral("\\Gone\\Away")));
    auto l = open(lost);
    combo = widget<QComboBox>(*l, QStringLiteral("cboProfilChain"));
    // No entry of the list matches this path, yet it has to be shown. An empty box here could lose
    // the stored chain at the next save.
    EXPECT_EQ(combo->currentText(), QStringLiteral("\\Gone\\Away"));
    EXPECT_EQ(savedChain(*l, lost), QStringLiteral("\\Gone\\Away"));
    // Choosing the empty entry is a user's change, so this time the stored path really is dropped.
    combo->setCurrentIndex(0);
    EXPECT_EQ(savedChain(*l, lost), QString());
}

TEST_F(frmPEPageControlsTest, KeyFiltersSwallowTypedCharactersButLetPastesReachTheChecks)
{
    auto w = open(profile(QStringLiteral("K"), plain));
    struct Case {
        const char* control;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"cboSicherungNameOrdner", "a/b\\c:d*e?f<g>h|i\"j", "abcdefghi\"j"},
        {"cboSicherungNameZipdatei", "%P% yy/mm", "%P% yymm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // The name formats are editable lists with their preset formats.
        auto* combo = widget<QComboBox>(*w, QString::fromLatin1(c.control));
        ASSERT_TRUE(combo && combo->isEditable());
        // The number of preset formats each list offers; a preset added to either list changes it.
        EXPECT_EQ(combo->count(), 4);
        QLineEdit* box = combo->lineEdit();
        // The box and the frame it stands in (a disabled frame keeps its
        // boxes from taking keys).
        for (QWidget* on = box; on; on = on->parentWidget())
            on->setEnabled(true);
        box->clear();
        QTest::keyClicks(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.kept));
    }
    // The split size takes digits and the decimal separator of the user's
    // number format, which its shown value holds.
    {
        // Taken from the locale in use instead of a fixed character, so the test holds with a
        // comma as well as with a point.
        const QString dp = QLocale().decimalPoint();
        auto* box = widget<QLineEdit>(*w, QStringLiteral("txtSicherungSplitGroesse"));
        ASSERT_TRUE(box);
        for (QWidget* on = box; on; on = on->parentWidget())
            on->setEnabled(true);
        box->clear();
        // Of the typed text the letters, the space and the semicolon are dropped, which leaves 12,
        // the separator and 5.
        QTest::keyClicks(box, QStringLiteral("12a") + dp + QStringLiteral("5 x;"));
        EXPECT_EQ(box->text(), QStringLiteral("12") + dp + QStringLiteral("5"));
    }
    auto* rules = widget<QPlainTextEdit>(*w, QStringLiteral("txtKopierversuche"));
    ASSERT_TRUE(rules);
    rules->clear();
    QTest::keyClicks(rules, QStringLiteral("5,1 x;1.1"));
    // Only digits and commas pass: from "5,1 x;1.1" the space, the x, the semicolon and the point
    // go, and the remaining 5,1 and 1 and 1 join to "5,111".
    EXPECT_EQ(rules->toPlainText(), QStringLiteral("5,111"));

    // Pasted text passes the filter and meets the box's check.
    QLineEdit* name = widget<QComboBox>(*w, QStringLiteral("cboSicherungNameOrdner"))->lineEdit();
    name->clear();
    QApplication::clipboard()->setText(QStringLiteral("Backup/yymmdd"));
    // paste() inserts the text without key events, so a filter on keys never sees it. A validator
    // on the box would refuse the slash here and fail the next check.
    name->paste();
    EXPECT_EQ(name->text(), QStringLiteral("Backup/yymmdd"));
    messages.clear();
    // The check that catches what the key filter let through: it returns false and shows one
    // message for the slash.
    EXPECT_FALSE(w->Rules().cboSicherungName_Validate(QStringLiteral("cboSicherungNameOrdner")));
    EXPECT_EQ(messages.size(), 1);
    auto* split = widget<QLineEdit>(*w, QStringLiteral("txtSicherungSplitGroesse"));
    split->clear();
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    split->paste();
    EXPECT_EQ(split->text(), QStringLiteral("abc"));
}

TEST_F(frmPEPageControlsTest, ShowPasswordButtonsToggleTheMaskUnlessTheOptionForbidsIt)
{
    const QString path = profile(QStringLiteral("Pw"), plain + QStringLiteral("[DataProtection]\r\nMode=1\r\n"));
    for (const bool forbidden : {false, true}) {
        SCOPED_TRACE(forbidden);
        // Set before the window opens, because the button's enabled state is checked right after
        // the load.
        Options().SPWD = forbidden;
        auto w = open(path);
        auto* field = widget<QLineEdit>(*w, QStringLiteral("txtPW(0)"));
        auto* button = widget<QPushButton>(*w, QStringLiteral("cmdShowPassword(0)"));
        ASSERT_TRUE(field && button);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        EXPECT_EQ(button->isEnabled(), !forbidden);
        // Asked for by name instead of with the mouse, also while the button is disabled, so the
        // mask has to hold in that case too. Where it is allowed, the first call shows the text
        // and the second hides it again.
        w->ClickPageButton(QStringLiteral("cmdShowPassword(0)"));
        EXPECT_EQ(field->echoMode(), forbidden ? QLineEdit::Password : QLineEdit::Normal);
        w->ClickPageButton(QStringLiteral("cmdShowPassword(0)"));
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        // Showing a password is a matter of display and must not mark the profile as changed.
        EXPECT_FALSE(w->ProfileChanged());
    }
}

TEST_F(frmPEPageControlsTest, PickersFillTheirBoxesAndOpenButtonsOpenOnlyExistingFolders)
{
    QTemporaryDir dir;
    auto w = open(profile(QStringLiteral("F"), plain + QStringLiteral("[SourceFolder]\r\nQ0=%1/src\r\nQ0Check=-1\r\n")
                                                           .arg(dir.path())));
    // Captured by reference: each step below sets it before pressing a button, and the picker
    // returns what it holds at that moment. Empty means the user cancelled.
    QString answer;
    QList<FolderPickerRequest> asked;
    SetFolderPicker([&](const FolderPickerRequest& r, CStringCollection*) {
        asked.append(r);
        return answer;
    });
    QStringList opened;
    // Records the folder instead of opening it in the system's file manager.
    w->OpenFolderHook = [&](const QString& f) { opened << f; };
    const auto text = [&](const char* box) { return w->Values().Text(QString::fromLatin1(box)); };

    answer = dir.path() + QStringLiteral("/temp");
    w->ClickPageButton(QStringLiteral("cmdZipTempordner"));
    EXPECT_EQ(text("txtZipTempordner"), answer);
    EXPECT_TRUE(w->ProfileChanged());
    ASSERT_EQ(asked.size(), 1);
    // The picker may create folders for the temporary folder but, as the next request shows, not
    // for the full backup's path.
    EXPECT_TRUE(asked.last().m_CreateFoldersAllowed);
    answer.clear();
    w->ClickPageButton(QStringLiteral("cmdSicherungPfadVollsicherung"));
    EXPECT_FALSE(asked.last().m_CreateFoldersAllowed);
    EXPECT_EQ(text("txtSicherungPfadVollsicherung"), QString());
    // A backup folder inside a source is refused.
    answer = dir.path() + QStringLiteral("/src/backup");
    messages.clear();
    // Kept for comparison, as a refused folder must leave the box as it was. The folder
    // /src/backup lies inside the checked source /src, while /backup, tried next, lies beside it
    // and is taken.
    const QString before = text("txtBackupOrdner");
    w->ClickPageButton(QStringLiteral("cmdBackupOrdner"));
    EXPECT_EQ(text("txtBackupOrdner"), before);
    EXPECT_EQ(messages.size(), 1);
    answer = dir.path() + QStringLiteral("/backup");
    w->ClickPageButton(QStringLiteral("cmdBackupOrdner"));
    EXPECT_EQ(text("txtBackupOrdner"), answer);

    w->ClickPageButton(QStringLiteral("cmdZipTempFolderOpen"));
    EXPECT_TRUE(opened.isEmpty()); // not there yet
    QDir().mkpath(dir.path() + QStringLiteral("/temp"));
    w->ClickPageButton(QStringLiteral("cmdZipTempFolderOpen"));
    w->ClickPageButton(QStringLiteral("cmdProfilordner"));
    // The order of the two clicks that opened something; the earlier click on the missing folder
    // left no entry.
    EXPECT_EQ(opened, (QStringList{dir.path() + QStringLiteral("/temp"), Paths().ProfileFolder}));
}

TEST_F(frmPEPageControlsTest, TheBenchmarkButtonPresetsTheFoldersOrSaysTheWindowIsMissing)
{
    const QString folders = QStringLiteral("[SourceFolder]\r\nQ0=/data/a\r\nQ0Check=-1\r\nQ1=/data/b\r\nQ1Check=-1\r\n"
                                           "[DestFolder]\r\nZ0=/backup\r\nZ0Check=-1\r\n");
    auto w = open(profile(QStringLiteral("B"), plain + folders));
    QStringList status;
    // No benchmark opener is installed yet, so the button has only the status bar to report to.
    EditorHost().StatusbarSetTextLeft = [&](const QString& t) { status << t; };
    w->ClickPageButton(QStringLiteral("cmdTesttool"));
    ASSERT_EQ(status.size(), 1);
    EXPECT_TRUE(status.first().contains(QStringLiteral("noch nicht verfügbar")));

    QList<BenchmarkFolders> shown;
    QWidget* owner = nullptr;
    SetBenchmarkWindowOpener([&](QWidget* o, const BenchmarkFolders& f) {
        owner = o;
        shown.append(f);
    });
    w->ClickPageButton(QStringLiteral("cmdTesttool"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(owner, w.get());
    // The profile has two checked sources; the first, Q0, is the one handed over.
    EXPECT_EQ(shown.first().Source, QStringLiteral("/data/a"));
    EXPECT_EQ(shown.first().Target, QStringLiteral("/backup"));
    EXPECT_FALSE(w->ProfileChanged());
    // A profile without folders still opens the window, with both presets empty.
    auto empty = open(profile(QStringLiteral("E"), plain));
    empty->ClickPageButton(QStringLiteral("cmdTesttool"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.last().Source.isEmpty() && shown.last().Target.isEmpty());
}

TEST_F(frmPEPageControlsTest, TheExpertViewRebuildsTheTreeOnce)
{
    auto w = open(profile(QStringLiteral("X"), plain));
    auto* box = w->findChild<QCheckBox*>(QStringLiteral("chkExpertView"));
    ASSERT_TRUE(box);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        int builds = 0;
        // Clearing a QTreeWidget resets its model, so each rebuild that starts by clearing the
        // tree is counted once.
        auto c = QObject::connect(w->tvwPE()->model(), &QAbstractItemModel::modelReset, [&] { ++builds; });
        // A check box signals only a real change. The box starts off because SetUp removed the
        // settings file and switched ppExpertModeAlwaysOn off, so checking it first and unchecking
        // it second both take effect.
        box->setChecked(on);
        // builds ends with this round while the tree lives on; a connection left in place would
        // write to a dead variable at the next reset.
        QObject::disconnect(c);
        EXPECT_EQ(builds, 1);
        EXPECT_EQ(w->ExpertMode(), on);
    }
}

TEST_F(frmPEPageControlsTest, EmptyEncryptionFieldsShowTheDefaultsOfTheProgramShown)
{
    auto w = open(profile(QStringLiteral("C"), plain + QStringLiteral("[ConnectDrives]\r\nCryptAppParameterConnect1=/mine\r\n")));
    // Gives null when the control is missing or is no line edit.
    const auto field = [&w](const char* name) { return qobject_cast<QLineEdit*>(w->Control(QString::fromUtf8(name))); };
    ASSERT_NE(field("txtCryptAppParameterConnect(2)"), nullptr);
    EXPECT_EQ(field("txtCryptAppParameterConnect(1)")->text(), QStringLiteral("/mine"));
    for (const char* name : {"txtCryptAppParameterConnect(0)", "txtCryptAppParameterConnect(4)",
                             "txtCryptAppParameterDisconnect(2)"}) {
        // The default appears as a placeholder only. Were it put in as text, it would look like
        // the user's own entry, such as the "/mine" above.
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
        EXPECT_FALSE(field(name)->placeholderText().isEmpty()) << name;
    }
    EXPECT_FALSE(w->ProfileChanged());

    // The templates a field stands for are those of the program shown.
    const struct {
        const char* program;
        const char* connect;
        const char* disconnect;
    } programs[] = {
        {"/opt/vc/veracrypt", "--text --non-interactive --stdin --mount \"%V%\" \"%D%\"",
         "--text --non-interactive --dismount \"%D%\""},
        {"/opt/vc/doradercrypt", "open --type tcrypt --veracrypt --volume \"%V%\" --mount \"%D%\"",
         "close --mount \"%D%\""},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        // Only the program's path is changed, and no such file is created. The placeholders have
        // to follow it at once, in connect fields 2 and 4 and in disconnect field 2.
        w->SetControlValue(QStringLiteral("txtCryptApp(2)"), QString::fromUtf8(p.program));
        EXPECT_EQ(field("txtCryptAppParameterConnect(2)")->placeholderText(), QString::fromUtf8(p.connect));
        EXPECT_EQ(field("txtCryptAppParameterConnect(4)")->placeholderText(), QString::fromUtf8(p.connect));
        EXPECT_EQ(field("txtCryptAppParameterDisconnect(2)")->placeholderText(), QString::fromUtf8(p.disconnect));
        // Changing the program exchanges the placeholder but never fills the field itself.
        EXPECT_TRUE(field("txtCryptAppParameterConnect(2)")->text().isEmpty());
    }
}

} // namespace

// The unnamed namespace is closed by now, but its names stay visible to the end of the file, so
// the fixture can still be used here.
TEST_F(frmPEPageControlsTest, TheAssignmentPreviewPairsTheCheckedFoldersWhenShown)
{
    const QString folders = QStringLiteral("[SourceFolder]\r\nQ0=/src/a\r\nQ0Check=-1\r\nQ1=/src/off\r\nQ1Check=0\r\n"
                                           "Q2=/src/b\r\nQ2Check=-1\r\n[DestFolder]\r\nZ0=/dst/x\r\nZ0Check=-1\r\n"
                                           "Z1=/dst/y\r\nZ1Check=-1\r\n");
    struct Case {
        const char* mode;
        const char* oneToOne;
        QStringList rows;
    };
    // With one-to-one off, the two checked sources and two targets give 2 x 2 = 4 rows. With it on
    // they are paired in order; the unchecked /src/off takes no place, so /src/b goes with the
    // second target /dst/y.
    const Case cases[] = {
        {"0", "0", {"/src/a|-->|/dst/x", "/src/a|-->|/dst/y", "/src/b|-->|/dst/x", "/src/b|-->|/dst/y"}},
        {"2", "1", {"/src/a|-->|/dst/x", "/src/b|-->|/dst/y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto w = open(profile(QStringLiteral("Pv"), QStringLiteral("[General]\r\nCopyMode=%1\r\n").arg(c.mode) + folders +
                                                        QStringLiteral("[SourceDestOptions]\r\n11mode=%1\r\n").arg(c.oneToOne)));
        auto* view = widget<QTreeWidget>(*w, QStringLiteral("lvwFolder(2)"));
        ASSERT_TRUE(view);
        // Hidden in the design: nothing is built until it is shown.
        w->Rules().Create_Folder_Preview();
        EXPECT_EQ(view->topLevelItemCount(), 0);
        // Shown off the folder page (the first activation does so): the rows
        // wait for the page.
        w->Rules().Show_Folder_Preview(true);
        EXPECT_EQ(view->topLevelItemCount(), 0);
        w->JumpToPage(5);
        QStringList rows;
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = view->topLevelItem(i);
            // Joins the three columns, source, arrow and target, into one string to compare.
            rows << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
        }
        EXPECT_EQ(rows, c.rows);
        // The preview is derived from the folder lists, so building its rows must not count as a
        // change.
        EXPECT_FALSE(w->ProfileChanged());
    }
}

TEST_F(frmPEPageControlsTest, ATickTheUserChangesInAListIsSaved)
{
    const QString path = profile(QStringLiteral("Tick"), plain + QStringLiteral("[SourceFolder]\r\nQ0=/src/a\r\nQ0Check=-1\r\n"
                                                                             "[DestFolder]\r\nZ0=/dst/x\r\nZ0Check=-1\r\n"));
    auto w = open(path);
    auto* view = widget<QTreeWidget>(*w, QStringLiteral("lvwFolder(0)"));
    // The count is checked along with the pointer, because the lines below use the first row
    // without a further test.
    ASSERT_TRUE(view && view->topLevelItemCount() == 1);
    EXPECT_FALSE(w->ProfileChanged());
    // Goes through the item as a click on its box would, so the widget's own change signal has to
    // carry the tick to the held values.
    view->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    QCoreApplication::processEvents(); // the folder page follows a tick just after it
    EXPECT_TRUE(w->ProfileChanged());
    EXPECT_FALSE(w->Values().Rows(QStringLiteral("lvwFolder(0)")).value(0).Checked);
    // The row stays where it is, with its text.
    ASSERT_EQ(view->topLevelItemCount(), 1);
    EXPECT_EQ(view->topLevelItem(0)->text(0), QStringLiteral("/src/a"));
    ASSERT_TRUE(w->Profil_Speichern());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = FromUtf16Le(file.readAll());
    // A checked folder is stored as -1 and an unchecked one as 0. The line break belongs to the
    // search so that the whole value is compared and not just its first digit.
    EXPECT_TRUE(text.contains(QStringLiteral("Q0Check=0\r\n"))) << text.toStdString();
}
