// The picker window driven as a user drives it, through FileFolderDialog, on
// a folder tree the test makes: every mode, cancelling, the close box, new
// folders, presets, and a name that is not valid UTF-8.
#include "ui/frmSelectFileFolderDialog.h"

#include "ModalDriver.h"
#include "PresenterScope.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "editor/FolderTemplates.h"
#include "core/ProgramPaths.h"
#include "filesystem/WinLibraries.h"
#include "platform/NativeName.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/InputBoxW.h"
#include "ui/ShellTree.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testing_support::SaveScreenshot;
using testing_support::WhenModal;

namespace {

using Form = frmSelectFileFolderDialog;

// Each test gets its own small folder tree, runs the picker on it through pick() and compares what
// the picker returns. Message boxes are answered by the presenter and their texts collected in
// messages. The static helpers turn paths into mouse clicks and key presses on the tree.
class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The temporary folder may be reached through a symbolic link. The picker's paths are
        // compared as text, so the test uses the resolved form from the start.
        root = QDir(dir.path()).canonicalPath();
        for (const char* folder : {"Alpha/Inner", "Beta"})
            QDir().mkpath(root + u'/' + QString::fromUtf8(folder));
        for (const char* file : {"a.wav", "b.WAV", "c.txt", "Alpha/d.wav"})
            testing_support::WriteAll(root + u'/' + QString::fromUtf8(file), "x");
        // A folder whose name is Latin-1, not UTF-8.
        oddBytes = QFile::encodeName(root) + "/caf\xE9";
        // The folder is made with the system call because its name has to reach the disk as
        // exactly these bytes.
        ASSERT_EQ(::mkdir(oddBytes.constData(), 0777), 0);
        // The same name as text, in the form the picker shows and returns; NativeNameBytes turns
        // it back into the original bytes.
        odd = NativeNameText(oddBytes);
        // Every message is recorded and answered with OK, so no real message box blocks the test.
        // A test that needs names typed in sets TextAnswer as well.
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages.append(r.Prompt);
            return MsgBoxResult::Ok;
        };
        // Two fixed names replace the real network, so the computer list is the same on every
        // machine.
        SetNetworkComputerSource([] { return QStringList{QStringLiteral("FILESRV"), QStringLiteral("nas")}; });
    }
    void TearDown() override
    {
        ::rmdir(oddBytes.constData()); // QTemporaryDir cannot name it
        presenter.reset();
        // The source, the theme and the template lister are global and would carry over into the
        // next test if they were not put back here.
        SetNetworkComputerSource({});
        Options().ThemeDarkMode = false;
        InstallFolderTemplateLister(); // the program's own template lister again
    }

    // Opens the picker for the request; act drives it once it is up.
    QString pick(const FolderPickerRequest& request, std::function<void(Form*)> act,
                 CStringCollection* items = nullptr)
    {
        // FileFolderDialog does not return until the window is closed, so the driver has to be in
        // place before the call. It runs once the window is up.
        WhenModal<Form>([act = std::move(act)](Form* f) {
            act(f);
            // A driver that leaves the window open would block the test run for good, so this
            // counts as a failure and the window is closed by force.
            if (f->isVisible()) {
                ADD_FAILURE() << "the picker is still open";
                f->close();
            }
        });
        return FileFolderDialog(request, items);
    }

    // Finds the row for a path and makes it reachable for the mouse: every folder above it is
    // expanded and the row is scrolled into view. An unknown path gives an invalid index, which
    // the caller has to check.
    static QModelIndex itemOf(Form* f, const QString& path)
    {
        const QModelIndex at = f->ucTree->Model()->IndexOfPath(path);
        for (QModelIndex p = at.parent(); p.isValid(); p = p.parent())
            f->ucTree->View()->expand(p);
        f->ucTree->View()->scrollTo(at);
        return at;
    }
    // The row's rectangle is in the coordinates of the viewport, so the click goes there and not
    // to the view itself. The assertion leaves only this helper; the calling test goes on.
    static void click(Form* f, const QString& path)
    {
        const QModelIndex at = itemOf(f, path);
        ASSERT_TRUE(at.isValid()) << path.toStdString();
        QTest::mouseClick(f->ucTree->View()->viewport(), Qt::LeftButton, {},
                          f->ucTree->View()->visualRect(at).center());
    }
    // The click makes the row current and the space bar then flips its check box, so two calls for
    // the same path cancel each other out.
    static void toggleCheck(Form* f, const QString& path)
    {
        click(f, path);
        QTest::keyClick(f->ucTree->View(), Qt::Key_Space);
    }
    // The names directly below a folder as the tree shows them, in the order of the model.
    static QStringList rows(Form* f, const QString& folder)
    {
        QStringList names;
        const QModelIndex parent = itemOf(f, folder);
        f->ucTree->View()->expand(parent);
        for (int r = 0; r < f->ucTree->Model()->rowCount(parent); ++r)
            names << f->ucTree->Model()->index(r, 0, parent).data().toString();
        return names;
    }
    // The file name takes its ending from the theme option, so that option has to be set before
    // the picker is opened.
    static void shoot(Form* f, const char* mode)
    {
        const bool dark = Options().ThemeDarkMode;
        SaveScreenshot(f, QStringLiteral("frmSelectFileFolderDialog_") + QString::fromUtf8(mode)
                              + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
    }

    // The folder is removed when the fixture is destroyed, which is after TearDown; by then the
    // oddly named folder must already be gone.
    QTemporaryDir dir;
    QString root;
    QByteArray oddBytes;
    QString odd;
    // Optional so that a test can take the presenter away and work with the real message and input
    // windows.
    std::optional<PresenterScope> presenter;
    QStringList messages;
};

// The request for one .wav file, with the given folder as the root of the tree. Other tests take
// it and change single fields.
FolderPickerRequest oneFile(const QString& root)
{
    FolderPickerRequest r;
    r.m_ShowFiles = true;
    // The filter is the bare extension, without a dot or star. Case does not matter: it lets both
    // a.wav and b.WAV through, and the caption shows it as (*.wav).
    r.m_DateifilterText = QStringLiteral("WAV");
    r.m_Ordnervorgabe = root;
    r.m_OrdnervorgabeIsRoot = true;
    return r;
}

TEST_F(Picker, OneFileThroughTheFilter)
{
    QString caption;
    QStringList shown;
    // Starts as true so that the check below also fails if the driver never gets this far.
    bool okOnFolder = true;
    const QString chosen = pick(oneFile(root), [&](Form* f) {
        caption = f->windowTitle();
        shown = rows(f, root);
        click(f, root + QStringLiteral("/Beta"));
        // When files are wanted a folder is not an answer: clicking one must leave OK disabled and
        // the path line empty.
        okOnFolder = f->cmdOK->isEnabled() || !f->txtPath->text().isEmpty();
        click(f, root + QStringLiteral("/b.WAV"));
        EXPECT_EQ(f->txtPath->text(), root + QStringLiteral("/b.WAV"));
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(caption, QStringLiteral("Datei auswählen...(*.wav)"));
    EXPECT_EQ(shown, (QStringList{"Alpha", "Beta", NativeNameText("caf\xE9"), "a.wav", "b.WAV"})); // folders first, c.txt filtered out
    EXPECT_FALSE(okOnFolder);
    EXPECT_EQ(chosen, root + QStringLiteral("/b.WAV"));
}

// Names holding "*" or "?" pass the filter like any other name, and the
// filter "*" shows every file.
TEST_F(Picker, NamesHoldingWildcardsPassTheFilter)
{
    // On Linux "*" and "?" are ordinary characters in a file name. They must not be taken for
    // patterns when the name is compared with the filter.
    for (const char* name : {"*x.wav", "?.wav", "*.txt"})
        testing_support::WriteAll(root + u'/' + QString::fromUtf8(name), "x");
    QStringList shown;
    FolderPickerRequest r = oneFile(root);
    pick(r, [&](Form* f) {
        shown = rows(f, root);
        f->close();
    });
    // The file "*.txt" is missing here because of its extension, not because of the star; it turns
    // up once the filter is "*".
    EXPECT_EQ(shown, (QStringList{"Alpha", "Beta", NativeNameText("caf\xE9"), "*x.wav", "?.wav", "a.wav", "b.WAV"}));
    r.m_DateifilterText = QStringLiteral("*");
    pick(r, [&](Form* f) {
        shown = rows(f, root);
        f->close();
    });
    EXPECT_EQ(shown, (QStringList{"Alpha", "Beta", NativeNameText("caf\xE9"), "*.txt", "*x.wav", "?.wav", "a.wav",
                                  "b.WAV", "c.txt"}));
}

TEST_F(Picker, SeveralFilesAndFoldersByCheckBoxes)
{
    FolderPickerRequest files = oneFile(root);
    files.m_Checkboxes = true;
    files.m_TextBox = true;
    // An empty filter lets every file through, so c.txt can be checked here.
    files.m_DateifilterText.clear();
    CStringCollection items;
    // The entry stands for the result of an earlier call; the picker has to empty the collection
    // before it fills it.
    items.Add(QStringLiteral("left over"));
    bool folderRefused = false;
    QStringList listed;
    // With check boxes the answer goes into the collection and the returned string stays empty.
    EXPECT_EQ(pick(files, [&](Form* f) {
                  EXPECT_EQ(f->windowTitle(), QStringLiteral("Dateien auswählen..."));
                  toggleCheck(f, root + QStringLiteral("/c.txt"));
                  toggleCheck(f, root + QStringLiteral("/Beta"));
                  // Only c.txt may count as checked: the attempt on the folder Beta is refused
                  // because files are wanted.
                  folderRefused = f->ucTree->CheckedCount() == 1;
                  toggleCheck(f, root + QStringLiteral("/Alpha/d.wav"));
                  toggleCheck(f, root + QStringLiteral("/a.wav"));
                  toggleCheck(f, root + QStringLiteral("/a.wav")); // and off again
                  toggleCheck(f, root + QStringLiteral("/a.wav"));
                  for (int i = 0; i < f->lbItems->count(); ++i)
                      listed << f->lbItems->item(i)->text();
                  EXPECT_TRUE(f->cmdOK->isEnabled());
                  QTest::mouseClick(f->cmdOK, Qt::LeftButton);
              }, &items),
              QString());
    EXPECT_TRUE(folderRefused);
    // The list in the window is sorted by the whole path, so a.wav comes before Alpha/d.wav. The
    // collection follows the tree, where folders come first, so there the two change places.
    EXPECT_EQ(listed, (QStringList{root + "/a.wav", root + "/Alpha/d.wav", root + "/c.txt"})); // sorted, ignoring case
    ASSERT_EQ(items.Count(), 3); // in the tree's order
    EXPECT_EQ(items.Item(1), root + QStringLiteral("/Alpha/d.wav"));
    EXPECT_EQ(items.Item(2), root + QStringLiteral("/a.wav"));
    EXPECT_EQ(items.Item(3), root + QStringLiteral("/c.txt"));

    // The same check boxes with folders as the goal. The collection still holds the three files,
    // which must be gone afterwards.
    FolderPickerRequest folders;
    folders.m_Checkboxes = true;
    folders.m_TextBox = true;
    folders.m_Ordnervorgabe = root;
    EXPECT_EQ(pick(folders, [&](Form* f) {
                  EXPECT_EQ(f->windowTitle(), QStringLiteral("Ordner auswählen..."));
                  // Without a checked folder there is nothing to return, so OK starts out
                  // disabled.
                  EXPECT_FALSE(f->cmdOK->isEnabled());
                  toggleCheck(f, root + QStringLiteral("/Beta"));
                  toggleCheck(f, root + QStringLiteral("/Alpha/Inner"));
                  QTest::mouseClick(f->cmdOK, Qt::LeftButton);
              }, &items),
              QString());
    ASSERT_EQ(items.Count(), 2);
    // Beta was checked first, but the result follows the tree and not the order of the clicks.
    EXPECT_EQ(items.Item(1), root + QStringLiteral("/Alpha/Inner"));
    EXPECT_EQ(items.Item(2), root + QStringLiteral("/Beta"));
}

TEST_F(Picker, CancelAndTheCloseBoxAnswerNothing)
{
    FolderPickerRequest r;
    r.m_Checkboxes = true;
    r.m_Ordnervorgabe = root;
    for (const char* how : {"cancel", "close box", "escape"}) {
        // The stored window placement is deleted before each round, so the value found afterwards
        // must have been written by this way of closing.
        ProfileDeleteSection(QStringLiteral("WindowPos"), Paths().SettingsFile);
        CStringCollection items;
        items.Add(QStringLiteral("left over"));
        EXPECT_EQ(pick(r, [&](Form* f) {
                      toggleCheck(f, root + QStringLiteral("/Beta"));
                      // "cancel" and "close box" both begin with "c", so the second letter tells
                      // them apart.
                      if (how[0] == 'c' && how[1] == 'l')
                          f->close();
                      else if (how[0] == 'e')
                          QTest::keyClick(f, Qt::Key_Escape);
                      else
                          QTest::mouseClick(f->cmdAbbrechen, Qt::LeftButton);
                  }, &items),
                  QString());
        // Giving up also empties the collection; a caller finds neither the checked folder nor its
        // own old entries.
        EXPECT_EQ(items.Count(), 0) << how;
        EXPECT_EQ(ProfileGetItemWide(QStringLiteral("WindowPos"), QStringLiteral("frmSelectFileFolderDialog_Init"),
                                     QString(), Paths().SettingsFile),
                  QStringLiteral("1-2"))
            << how; // the placement is kept
    }
    FolderPickerRequest single;
    single.m_Ordnervorgabe = root + QStringLiteral("/Beta");
    EXPECT_EQ(pick(single, [](Form* f) {
                  // The preset folder could be confirmed at once, yet closing the window must
                  // still return an empty string and not the preset.
                  EXPECT_TRUE(f->cmdOK->isEnabled());
                  f->close();
              }),
              QString());
}

// The three prepared answers are used up in turn. The first click takes two, because "Inner"
// exists and the question comes again; " Neu " then works with its spaces trimmed. The second
// click takes the third, a name of 300 characters, more than common file systems allow.
TEST_F(Picker, NewFolderAsksAgainForANameThatExistsAndReportsOneThatCannotBeMade)
{
    QList<UserTextRequest> asked;
    QStringList answers{QStringLiteral("Inner"), QStringLiteral(" Neu "), QString(300, u'x')};
    presenter->TextAnswer = [&](const UserTextRequest& r) {
        asked.append(r);
        return answers.takeFirst();
    };
    FolderPickerRequest r;
    r.m_CreateFoldersAllowed = true;
    r.m_TextBox = true;
    r.m_Ordnervorgabe = root + QStringLiteral("/Alpha");
    const QString chosen = pick(r, [&](Form* f) {
        EXPECT_TRUE(f->cmdNeu->isVisible());
        EXPECT_EQ(f->txtPath->text(), root + QStringLiteral("/Alpha"));
        QTest::mouseClick(f->cmdNeu, Qt::LeftButton);
        // The new folder is selected in the tree straight away, so OK would return it without
        // another click.
        EXPECT_EQ(f->txtPath->text(), root + QStringLiteral("/Alpha/Neu"));
        // The tree must be drawing again once the folder has been made, or the new row would not
        // show.
        EXPECT_TRUE(f->ucTree->View()->updatesEnabled());
        QTest::mouseClick(f->cmdNeu, Qt::LeftButton); // the long name
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    // The failed second attempt must leave the selection on the folder made before.
    EXPECT_EQ(chosen, root + QStringLiteral("/Alpha/Neu"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Alpha/Neu")).isDir());
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].Title, QStringLiteral("Unterordner in '%1' erstellen").arg(root + QStringLiteral("/Alpha")));
    EXPECT_EQ(asked[0].Prompt, QStringLiteral("Ordnername:"));
    EXPECT_TRUE(asked[0].CheckForValidFilename);
    EXPECT_EQ(asked[1].DefaultText, QStringLiteral("Inner")); // asked again with the name given
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("Der Ordner 'Inner' ist bereits vorhanden!"));
    // Only the beginning is compared, since the details after the number sign depend on the
    // system.
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Der Ordner konnte nicht erstellt werden:\r\n\r\n#")))
        << messages[1].toStdString();
}

TEST_F(Picker, AnInvalidNewFolderNameIsRefusedByTheNameBox)
{
    FolderPickerRequest r;
    r.m_CreateFoldersAllowed = true;
    r.m_TextBox = true;
    r.m_Ordnervorgabe = root + QStringLiteral("/Beta");
    // The name box is the real window here, and so is the message it shows:
    // both are driven as a user drives them.
    presenter.reset();
    pick(r, [&](Form* f) {
        // Each driver has to be set up before the action that opens its window, because that
        // action blocks until the window closes. So the one for the name box comes before the
        // click on the button, and the one for the message before the Return key.
        WhenModal<frmTextInputW>([&](frmTextInputW* box) {
            QTest::keyClicks(box->txtInput, QStringLiteral("a/b"));
            WhenModal<QMessageBox>([&](QMessageBox* message) {
                messages.append(message->text());
                message->accept();
            });
            QTest::keyClick(box->txtInput, Qt::Key_Return); // refused with a message, the box stays
            EXPECT_TRUE(box->isVisible());
            QTest::mouseClick(box->cmdCancel, Qt::LeftButton);
        });
        QTest::mouseClick(f->cmdNeu, Qt::LeftButton);
        QTest::mouseClick(f->cmdAbbrechen, Qt::LeftButton);
    });
    EXPECT_EQ(messages.size(), 1);
    // Neither the refused name nor a part of it, such as a folder "a", may have reached the disk.
    EXPECT_EQ(QDir(root + QStringLiteral("/Beta")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(Picker, APresetThatIsGoneOpensTheNearestFolderAboveIt)
{
    FolderPickerRequest r;
    r.m_TextBox = true;
    r.m_Ordnervorgabe = root + QStringLiteral("/Alpha/gone/deeper");
    // Both missing levels are skipped: from Alpha/gone/deeper the picker goes up to Alpha, selects
    // it, and OK returns it.
    EXPECT_EQ(pick(r, [](Form* f) { QTest::mouseClick(f->cmdOK, Qt::LeftButton); }), root + QStringLiteral("/Alpha"));

    r.m_Ordnervorgabe = QStringLiteral("-"); // opens nothing
    EXPECT_EQ(pick(r, [](Form* f) {
                  // Every top-level row must still be closed, which shows that no preset was
                  // followed.
                  for (int row = 0; row < f->ucTree->Model()->rowCount(); ++row)
                      EXPECT_FALSE(f->ucTree->View()->isExpanded(f->ucTree->Model()->index(row, 0)));
                  f->close();
              }),
              QString());
}

// The home folder heads the tree as a place of its own, and a path typed
// into the path line is taken with Return or OK ("~" is the home folder);
// a path the tree does not hold is not taken, and the line keeps it.
TEST_F(Picker, TheHomeFolderIsAPlaceAndAPathCanBeTyped)
{
    // The home folder is pointed at the test's tree before the picker opens, so its contents are
    // known. The guard puts the old value back even if the test ends early.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", root.toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
    FolderPickerRequest r;
    r.m_TextBox = true;
    // The old text is selected first, so that typing replaces it and is not added to it.
    const auto type = [](Form* f, const QString& text) {
        f->txtPath->selectAll();
        QTest::keyClicks(f->txtPath, text);
    };
    EXPECT_EQ(pick(r, [&](Form* f) {
                  const QModelIndex first = f->ucTree->Model()->index(0, 0);
                  EXPECT_EQ(f->ucTree->Model()->PathOf(first), root);
                  EXPECT_TRUE(first.data().toString().contains(root)) << first.data().toString().toStdString();
                  EXPECT_EQ(rows(f, root).mid(0, 2), (QStringList{"Alpha", "Beta"}));
                  EXPECT_FALSE(f->txtPath->isReadOnly());
                  type(f, root + QStringLiteral("/Alpha/Inner"));
                  QTest::keyClick(f->txtPath, Qt::Key_Return);
              }),
              root + QStringLiteral("/Alpha/Inner"));
    EXPECT_EQ(pick(r, [&](Form* f) {
                  type(f, root + QStringLiteral("/Alpha/gone"));
                  // OK and Return are both tried on a missing path. Either one would close the
                  // window if it took the path.
                  QTest::mouseClick(f->cmdOK, Qt::LeftButton);
                  EXPECT_TRUE(f->isVisible());
                  EXPECT_EQ(f->txtPath->text(), root + QStringLiteral("/Alpha/gone"));
                  QTest::keyClick(f->txtPath, Qt::Key_Return);
                  EXPECT_TRUE(f->isVisible());
                  // The result below is the plain path of Beta: "~" is replaced by the home folder
                  // and the trailing slash is dropped.
                  type(f, QStringLiteral("~/Beta/"));
                  QTest::mouseClick(f->cmdOK, Qt::LeftButton);
              }),
              root + QStringLiteral("/Beta"));
    for (const bool dark : {false, true}) {
        Options().ThemeDarkMode = dark;
        pick(r, [&](Form* f) {
            rows(f, root);
            shoot(f, "home");
            f->close();
        });
    }
}

// The name has to survive the whole way from the disk into the tree, through the returned text and
// back into bytes. If one byte changed on the way, the final stat call would not find the folder.
TEST_F(Picker, AFolderNameThatIsNotUtf8ComesBackAsTheSameEntry)
{
    FolderPickerRequest r;
    r.m_TextBox = true;
    r.m_RootOrdner = root;
    const QString chosen = pick(r, [&](Form* f) {
        click(f, odd);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(chosen, odd);
    // Comparing bytes and not just text shows that the returned string still leads to the very
    // same directory entry.
    EXPECT_EQ(NativeNameBytes(chosen), oddBytes);
    struct stat st {};
    EXPECT_EQ(::stat(NativeNameBytes(chosen).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(Picker, RenamingInTheTreeRenamesTheFolderOnTheDisk)
{
    FolderPickerRequest r;
    r.m_TextBox = true;
    r.m_AllowRename = true;
    r.m_Ordnervorgabe = root + QStringLiteral("/Beta");
    const QString chosen = pick(r, [&](Form* f) {
        // The preset has already selected Beta, so F2 opens the name editor on that row. The
        // editor belongs to the view and is found as the widget that has the focus.
        QTest::keyClick(f->ucTree->View(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Gamma"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    // The selection has to follow the rename; the old path would lead to a folder that is gone.
    EXPECT_EQ(chosen, root + QStringLiteral("/Gamma"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Gamma")).isDir());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Beta")));
}

TEST_F(Picker, TemplateBoxListsTheTemplatesAndOpensTheOneTaken)
{
    // The entries are added in the wrong order on purpose, so the check for Alpha at the top shows
    // that the box sorts them.
    SetFolderTemplateLister([this](QComboBox* box) {
        box->addItem(root + QStringLiteral("/Beta"));
        box->addItem(root + QStringLiteral("/Alpha"));
    });
    FolderPickerRequest r;
    r.m_TextBox = true;
    r.m_ShowTemplateCombobox = true;
    r.m_Ordnervorgabe = root;
    const QString chosen = pick(r, [&](Form* f) {
        ASSERT_TRUE(f->cboPath->isVisible());
        EXPECT_FALSE(f->txtPath->isVisible());
        // The preset is shown as text although it is not one of the templates; the list itself
        // still holds just two entries.
        EXPECT_EQ(f->cboPath->currentText(), root);
        ASSERT_EQ(f->cboPath->count(), 2);
        EXPECT_EQ(f->cboPath->itemText(0), root + QStringLiteral("/Alpha")); // sorted
        // A rectangle's bottom() is its last row of pixels, so bottom() + 2 leaves a gap of
        // exactly one pixel between the tree and the box.
        EXPECT_EQ(f->ucTree->geometry().bottom() + 2, f->cboPath->geometry().top());
        // Changing the index from code does not emit activated, the signal a user's choice sends,
        // so the next line emits it by hand.
        f->cboPath->setCurrentIndex(1);
        Q_EMIT f->cboPath->activated(1);
        EXPECT_EQ(f->cboPath->currentText(), root + QStringLiteral("/Beta"));
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(chosen, root + QStringLiteral("/Beta"));
}

TEST_F(Picker, DrivesOnlyStartsAtTheSystemDrive)
{
    FolderPickerRequest r;
    r.m_TextBox = true;
    r.m_ShowOnlyDrives = true;
    EXPECT_EQ(pick(r, [](Form* f) {
                  EXPECT_EQ(f->windowTitle(), QStringLiteral("Laufwerk auswählen..."));
                  const QModelIndex first = f->ucTree->Model()->index(0, 0);
                  EXPECT_EQ(f->ucTree->Model()->PathOf(first), QStringLiteral("/"));
                  // In this mode a drive has no children to open, not even the root of the file
                  // system.
                  EXPECT_FALSE(f->ucTree->Model()->hasChildren(first));
                  EXPECT_EQ(f->txtPath->text(), QStringLiteral("/"));
                  QTest::mouseClick(f->cmdOK, Qt::LeftButton);
              }),
              QStringLiteral("/"));
}

// The source is asked twice, once when the picker opens and once for the refresh. The second call
// throws, which must neither leave the picker nor lose the computer already selected.
TEST_F(Picker, ComputersComeFromTheNetworkSourceAsDoubleSlashNames)
{
    FolderPickerRequest r;
    // This special folder switches the picker to computers, as the caption checked below shows. It
    // has no path line in this mode.
    r.m_SpecialFolder = 18;
    int calls = 0;
    SetNetworkComputerSource([&]() -> QStringList {
        if (++calls > 1)
            throw std::runtime_error("the network went away");
        return {QStringLiteral("FILESRV"), QStringLiteral("nas")};
    });
    const QString chosen = pick(r, [&](Form* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Computer auswählen..."));
        EXPECT_FALSE(f->txtPath->isVisible());
        EXPECT_EQ(f->ucTree->Model()->rowCount(), 2);
        click(f, QStringLiteral("//nas"));
        EXPECT_TRUE(f->cmdOK->isEnabled());
        // A browse that fails leaves the tree drawing.
        QTest::mouseClick(f->cmdRefresh, Qt::LeftButton);
        // Drawing is turned back on even when the browse throws; otherwise the tree would stay
        // frozen.
        EXPECT_TRUE(f->ucTree->updatesEnabled());
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(chosen, QStringLiteral("//nas"));
}

// Takes one picture for each of seven modes in both themes. Apart from the helpers' own checks
// nothing is compared, so the test mainly shows that every mode opens and closes.
TEST_F(Picker, ScreenshotsOfEveryModeLightAndDark)
{
    SetFolderTemplateLister([this](QComboBox* box) { box->addItem(root + QStringLiteral("/Alpha")); });
    for (bool dark : {false, true}) {
        Options().ThemeDarkMode = dark;
        // Wraps a mode's preparation into a driver that acts, takes the picture and closes the
        // window. The inner lambda captures by value because it is called after this function has
        // returned and its parameters are gone.
        auto shootThen = [&](const char* mode, std::function<void(Form*)> act) {
            return [=](Form* f) {
                act(f);
                shoot(f, mode);
                f->close();
            };
        };
        FolderPickerRequest file = oneFile(root);
        pick(file, shootThen("file", [&](Form* f) { click(f, root + QStringLiteral("/a.wav")); }));
        // The requests build on each other: this one keeps the filter and root of the one before,
        // and the later folder modes start from the plain folder request in the same way.
        FolderPickerRequest files = file;
        files.m_Checkboxes = true;
        files.m_TextBox = true;
        pick(files, shootThen("files", [&](Form* f) { toggleCheck(f, root + QStringLiteral("/a.wav")); }));
        FolderPickerRequest folder;
        folder.m_TextBox = true;
        folder.m_CreateFoldersAllowed = true;
        folder.m_Ordnervorgabe = root + QStringLiteral("/Alpha");
        pick(folder, shootThen("folder", [](Form*) {}));
        FolderPickerRequest folders = folder;
        folders.m_Checkboxes = true;
        pick(folders, shootThen("folders", [&](Form* f) { toggleCheck(f, root + QStringLiteral("/Alpha/Inner")); }));
        FolderPickerRequest templates = folder;
        templates.m_ShowTemplateCombobox = true;
        pick(templates, shootThen("templates", [](Form*) {}));
        FolderPickerRequest drives;
        drives.m_TextBox = true;
        drives.m_ShowOnlyDrives = true;
        pick(drives, shootThen("drives", [](Form*) {}));
        FolderPickerRequest computers;
        computers.m_SpecialFolder = 18;
        pick(computers, shootThen("computers", [](Form* f) { click(f, QStringLiteral("//nas")); }));
    }
}

} // namespace
