// The picker's rules without a window: filter, caption, path field, usable
// paths, the state of OK and the fields as items are clicked and checked,
// and the layout.
#include "TestSupport.h"
#include "ui/FolderPickerLogic.h"

#include <gtest/gtest.h>

namespace {

TEST(PickerRules, FilterAndCaptionFollowTheMode)
{
    // An empty text means no filter, a bare extension gets "*." in front, and a text that already
    // holds a dot is kept as a pattern. The result is in lower case throughout, so "Setup.EXE"
    // becomes "setup.exe".
    const struct {
        const char* filterText;
        const char* filter;
    } filters[] = {{"", "*.*"}, {"wav", "*.wav"}, {"WAV", "*.wav"}, {"Setup.EXE", "setup.exe"}, {"*.ZIP", "*.zip"}};
    for (const auto& f : filters)
        EXPECT_EQ(PickerFileFilter(QString::fromUtf8(f.filterText)), QString::fromUtf8(f.filter)) << f.filterText;

    // A caption from the options is shown as it is. Otherwise the text depends on files or folders
    // and, for files, on whether several can be ticked; a filter other than "*.*" is added in
    // brackets.
    const struct {
        bool files, checks;
        const char* caption;
        const char* filter;
        const char* shown;
    } captions[] = {
        {true, false, "", "*.wav", "Datei auswählen...(*.wav)"},
        {true, false, "", "*.*", "Datei auswählen..."},
        {true, true, "", "*.*", "Dateien auswählen..."},
        {true, true, "", "*.zip", "Dateien auswählen...(*.zip)"},
        {false, false, "", "*.*", "Ordner auswählen..."},
        {false, true, "Ziel", "*.*", "Ziel"},
    };
    for (const auto& c : captions) {
        FileFolderOptions o;
        o.m_ShowFiles = c.files;
        o.m_Checkboxes = c.checks;
        o.m_WindowCaption = QString::fromUtf8(c.caption);
        EXPECT_EQ(PickerCaption(o, QString::fromUtf8(c.filter)), QString::fromUtf8(c.shown)) << c.shown;
    }
}

TEST(PickerRules, PathFieldBelowTheTree)
{
    using F = PickerPathField;
    // With folders, the text box option decides whether there is a field at all; the template box
    // then goes before the item list, and the item list before the plain text box. A single file
    // gets its text box even with that option off.
    const struct {
        bool files, checks, textBox, templates;
        F field;
    } cases[] = {
        {false, false, true, false, F::TextBox},   {false, false, true, true, F::TemplateBox},
        {false, true, true, false, F::ItemList},   {false, true, true, true, F::TemplateBox},
        {false, false, false, true, F::None},      {true, false, false, false, F::TextBox}, // one file: always
        {true, true, false, false, F::None},
    };
    for (const auto& c : cases) {
        FileFolderOptions o;
        o.m_ShowFiles = c.files;
        o.m_Checkboxes = c.checks;
        o.m_TextBox = c.textBox;
        o.m_ShowTemplateCombobox = c.templates;
        EXPECT_EQ(PickerPathFieldFor(o), c.field) << c.files << c.checks << c.textBox << c.templates;
    }
}

TEST(PickerRules, OnlyDriveAndNetworkPathsAreChosenUnlessASpecialFolderIsPicked)
{
    // A path is taken if it starts at the root or names a share on a server. A bare server such as
    // "//nas" or a relative path needs a special folder number other than 0. The "::{" form stands
    // for no real path and gives an empty text even with such a number.
    const struct {
        const char* path;
        long special;
        const char* chosen;
    } cases[] = {
        {"", 0, ""},
        {"::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}", 18, ""},
        {"/", 0, "/"}, // the system drive
        {"/a", 0, "/a"},
        {"/ab", 0, "/ab"},
        {"/home/anna", 0, "/home/anna"},
        {"//srv/share", 0, "//srv/share"},
        {"//nas", 0, ""},
        {"//nas", 18, "//nas"},
        {"relative", 0, ""},
        {"relative", 5, "relative"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetSelectedPath(QString::fromUtf8(c.path), c.special), QString::fromUtf8(c.chosen))
            << c.path << " " << c.special;
}

// One step of the user: a click or a check on an item, and what the window
// shows afterwards.
struct Step {
    char action; // 'c' click, 'x' check, 'u' uncheck
    const char* path;
    bool folder;
    // There is no tree here, so each step states the count a tree would report. A refused tick is
    // not part of it.
    int checkedAfter; // the tree's count with the change in place
    bool ok;
    const char* pathText;
    const char* templateText;
    QStringList items;
    // True where a tick has to be taken back: a folder among files, or a file among folders.
    bool refused = false;
    bool newFolder = false;
};

void run(const char* name, FileFolderOptions o, const std::vector<Step>& steps)
{
    // One state object lives through all the steps, so each step builds on the ones before it and
    // their order matters.
    FolderPickerState s(o);
    int i = 0;
    for (const Step& step : steps) {
        const QString path = QString::fromUtf8(step.path);
        if (step.action == 'c') {
            s.ItemClick(path, step.folder, step.checkedAfter);
        } else {
            // CheckChange can alter this variable, which is how it refuses: a tick that goes in as
            // Checked comes back as Unchecked. An untick ends as Unchecked anyway, so the check
            // below asks for the action as well.
            Qt::CheckState state = step.action == 'x' ? Qt::Checked : Qt::Unchecked;
            s.CheckChange(path, step.folder, state, step.checkedAfter);
            EXPECT_EQ(state == Qt::Unchecked && step.action == 'x', step.refused) << name << " step " << i;
        }
        EXPECT_EQ(s.OkEnabled, step.ok) << name << " step " << i;
        EXPECT_EQ(s.PathText, QString::fromUtf8(step.pathText)) << name << " step " << i;
        EXPECT_EQ(s.TemplateText, QString::fromUtf8(step.templateText)) << name << " step " << i;
        EXPECT_EQ(s.Items, step.items) << name << " step " << i;
        EXPECT_EQ(s.NewFolderEnabled, step.newFolder) << name << " step " << i;
        ++i;
    }
}

// The tree's drives are "/" and the user's own mounts; the system's volumes
// and other programs' temporary mounts are not places of their own.
TEST(PickerRules, DrivesAreTheRootAndTheUsersOwnMounts)
{
    // "/mediaX" shows that a whole folder name must match and not just its beginning, and the
    // second "/mnt/nas" that a mount listed twice appears once. Under /run/media only the folder
    // of the given user counts, so bob's is left out.
    const QStringList mounts = {"/boot", "/", "/home", "/tmp/build-1234/mnt", "/run/user/1000/doc",
                                "/media/anna/USB", "/mediaX", "/mnt", "/mnt/nas", "/mnt/nas",
                                "/run/media/anna/Stick", "/run/media/bob/Other", "/var/lib/docker/overlay2/x"};
    EXPECT_EQ(PickerDrivePlaces(mounts, QStringLiteral("anna")),
              (QStringList{"/", "/media/anna/USB", "/mnt", "/mnt/nas", "/run/media/anna/Stick"}));
    // Without a user name no one's /run/media folder is the user's.
    EXPECT_EQ(PickerDrivePlaces(mounts, QString()), (QStringList{"/", "/media/anna/USB", "/mnt", "/mnt/nas"}));
    // The root is offered even when no mounts are known, so the tree has at least one place to
    // start from.
    EXPECT_EQ(PickerDrivePlaces({}, QStringLiteral("anna")), QStringList{"/"});
}

TEST(PickerState, OkAndThePathFieldsFollowClicksAndChecks)
{
    // Without check boxes the click alone decides: a file fills the path and enables OK, and a
    // click on a folder afterwards clears both again.
    FileFolderOptions oneFile;
    oneFile.m_ShowFiles = true;
    run("one file", oneFile,
        {{'c', "/data", true, 0, false, "", "", {}},
         {'c', "/data/a.wav", false, 0, true, "/data/a.wav", "", {}},
         {'c', "/data/sub", true, 0, false, "", "", {}}});

    FileFolderOptions files = oneFile;
    // Now the ticks decide. Clicking a folder leaves the list and OK as they were, and OK goes off
    // only when the last file is unticked.
    files.m_Checkboxes = true;
    run("several files", files,
        {{'x', "/data/sub", true, 0, false, "", "", {}, true},
         {'x', "/data/a.wav", false, 1, true, "", "", {"/data/a.wav"}},
         {'x', "/data/b.wav", false, 2, true, "", "", {"/data/a.wav", "/data/b.wav"}},
         {'c', "/data/sub", true, 2, true, "", "", {"/data/a.wav", "/data/b.wav"}},
         {'u', "/data/a.wav", false, 1, true, "", "", {"/data/b.wav"}},
         {'u', "/data/b.wav", false, 0, false, "", "", {}}});

    FileFolderOptions folders;
    folders.m_Checkboxes = true;
    // The button for a new folder follows the clicked item and not the ticks: it is off until
    // "/data/b" is clicked, stays on while boxes change, and goes off at "//nas", a server without
    // a share.
    folders.m_CreateFoldersAllowed = true;
    run("several folders", folders,
        {{'x', "/data/a", true, 1, true, "", "", {"/data/a"}},
         {'x', "/data/a.txt", false, 1, true, "", "", {"/data/a"}, true},
         {'c', "/data/b", true, 1, true, "", "", {"/data/a"}, false, true},
         {'x', "/data/b", true, 2, true, "", "", {"/data/a", "/data/b"}, false, true},
         {'u', "/data/a", true, 1, true, "", "", {"/data/b"}, false, true},
         {'c', "//nas", true, 1, true, "", "", {"/data/b"}, false, false}});

    FileFolderOptions templates;
    // Both texts receive the clicked path. A place without a real path empties them and disables
    // OK, so the earlier "/data" cannot be confirmed by mistake.
    templates.m_ShowTemplateCombobox = true;
    run("template box", templates,
        {{'c', "/data", true, 0, true, "/data", "/data", {}},
         {'c', "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", true, 0, false, "", "", {}}});

    FileFolderOptions computers;
    computers.m_TextBox = false;
    // With this number a bare server can be chosen, as in the GetSelectedPath table. The text box
    // is off, so OK is enabled although the path text stays empty.
    computers.m_SpecialFolder = 18;
    run("computers", computers,
        {{'c', "//nas", true, 0, true, "", "", {}}, {'c', "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", true, 0, false, "", "", {}}});
}

TEST(PickerLayout, ButtonsAtTheCornersFieldAcrossAndTreeAbove)
{
    // The buttons keep 10 pixels from the edges: 505 - 222 - 10 = 273 across and 520 - 37 - 10 =
    // 473 down. The left buttons share that top although they are one pixel lower in height.
    const QSize client(505, 520), buttons(222, 37), left(84, 36);
    const PickerLayout withField = PickerArrange(client, buttons, left, 28);
    EXPECT_EQ(withField.Buttons, QRect(273, 473, 222, 37));
    EXPECT_EQ(withField.ButtonsLeft, QRect(10, 473, 84, 36));
    // The field ends 20 pixels above the buttons, so its top is 473 - 20 - 28 = 425. It is one
    // pixel wider than the window on each side, which puts its side borders out of sight.
    EXPECT_EQ(withField.Field, QRect(-1, 425, 507, 28));
    EXPECT_EQ(withField.Tree, QRect(0, 0, 505, 424)); // one pixel clear of the field
    // QRect's bottom is the last row inside, here 423, so adding 2 and not 1 gives the field's top
    // with one row free between.
    EXPECT_EQ(withField.Tree.bottom() + 2, withField.Field.top());

    // A field height of 0 means no field: the tree then takes the space down to 20 pixels above
    // the buttons, 473 - 20 = 453.
    const PickerLayout bare = PickerArrange(client, buttons, left, 0);
    EXPECT_EQ(bare.Tree, QRect(0, 0, 505, 453));
    EXPECT_TRUE(bare.Field.isNull());
    // Too small a window gives the tree no height rather than a negative one.
    EXPECT_EQ(PickerArrange(QSize(100, 40), buttons, left, 28).Tree.height(), 0);
}

} // namespace
