/*
 * Checks the pane for quick copies, a source folder, a target folder and a copy mode, against the
 * real profile and settings files. A fixture deletes both files before each test, swaps message
 * boxes, system commands and the preview start for recording substitutes, and builds a new pane.
 * The tests then fill the boxes and call the pane's command, drop, pick and mouse handlers
 * directly, and read the outcome from the widgets, the global profile record and the files on
 * disk. Profile, options, folder picker and run flag are process-wide, so setup and teardown have
 * to put them back for the next test.
 */
#include "mainwindow/RozodUzarPane.h"
#include "PresenterScope.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include "core/ProgramPaths.h"
#include "mainwindow/MainCommandTables.h"
#include "core/RunState.h"
#include "filesystem/WinLibraries.h"
#include "platform/CommandRunner.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"
#include "ui/WindowTranslate.h"
#include "ui/Tooltip.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

QString profileValue(const char* section, const char* key)
{
    return ProfileGetItemWide(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"),
                              Paths().RozodUzarProfile);
}

// Takes the list entries in display order. The edit text is not among them, because typing into
// the box or calling setEditText adds no entry.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

class RozodUzarPaneTest : public ::testing::Test {
protected:
    // Optional, so that its lifetime can be set by hand: it starts late in SetUp and ends in
    // TearDown after the pane, which may still ask something while it is destroyed.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Without these files each test begins as a first start. A test that needs stored values
        // writes them itself before it calls Init_RozodUzar.
        QFile::remove(Paths().RozodUzarProfile);
        QFile::remove(Paths().SettingsFile);
        CurrentProfile() = ProfileRecord();
        // The options are global and keep what an earlier test set; the toolbar test, for one,
        // changes the icon size to 16. They are set before the toolbar is built, which is expected
        // to come up with 32 pixel icons.
        Options().RozodUzarIconSize = 32;
        Options().ThemeDarkMode = false;
        Options().FolderTemplatesDeactivate = false;
        Options().FolderTemplatesLock = false;
        // Only the address is handed over, so the runner has to stay alive until TearDown takes it
        // out again.
        SetSystemCommandRunner(&runner);
        // Each prompt is recorded, and the answer is read when the question comes. A test can
        // therefore change `answer` between two starts and get a different reply.
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages << r.Prompt;
            return answer;
        };
        pane = std::make_unique<RozodUzarPane>();
        pane->Init_ToolbarRozodUzar();
        // Replaces the real preview by a counter: a start that passes all its checks ends here,
        // and `previews` tells how often that happened.
        pane->Calls().StartPreview = [this] { ++previews; };
    }
    // The pane goes first, while the presenter and the runner it may use are still in place.
    // GoogleTest runs this even after a failed assertion in SetUp, and resetting an empty pointer
    // or optional does no harm.
    void TearDown() override
    {
        pane.reset();
        presenter.reset();
        // The picker set by a test captures that test's local variables by reference, so it must
        // not outlast the test.
        SetFolderPicker({});
        SetSystemCommandRunner(nullptr);
        // A flag left at true would make the pane ignore its commands in the tests that follow.
        RunInProgress() = false;
        qunsetenv("RZ_TEST_BASE");
    }

    // Creates missing parents as well and accepts a folder that already exists. The path returned
    // lies inside the temporary directory, which is deleted with the fixture.
    QString folder(const QString& relative)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(path);
        return path;
    }
    // Call this before Init_RozodUzar, which fills the boxes from these entries. The settings are
    // loaded first and saved back whole, so other sections survive. Two folders become F0 and F1
    // in the order given, unsorted.
    void templates(const QStringList& folders)
    {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        for (int i = 0; i < folders.size(); ++i)
            ProfileSaveItemDIC(QStringLiteral("FolderTemplates"), QStringLiteral("F%1").arg(i), folders[i], dic);
        QString error;
        // A failed assertion in a helper leaves only the helper: the test is marked as failed but
        // runs on.
        ASSERT_TRUE(ProfileSaveDIC(dic, Paths().SettingsFile, error)) << error.toStdString();
    }
    // Writes the whole profile in the encoding the program reads, UTF-16 little endian with CRLF
    // line ends. Sections and keys that are not in `lines` are gone afterwards.
    void writeProfile(const QStringList& lines)
    {
        WriteAll(Paths().RozodUzarProfile, testing_support::Utf16Le(lines.join(QStringLiteral("\r\n")) + "\r\n"));
    }
    // Goes through the toolbar command as a click would. The checks, questions and the preview
    // call have all run by the time it returns, so `messages` and `previews` can be read at once.
    void start(const QString& source, const QString& target)
    {
        pane->cboOrdner[0]->setEditText(source);
        pane->cboOrdner[1]->setEditText(target);
        pane->cbrRozodUzar_Execute(RozodUzarCommand::Start);
    }

    QTemporaryDir dir;
    RecordingCommandRunner runner;
    QStringList messages;
    // No by default: a test that expects an offer to be accepted has to say so, and nothing is
    // created by accident.
    int answer = MsgBoxResult::No;
    int previews = 0;
    std::unique_ptr<RozodUzarPane> pane;
};

TEST_F(RozodUzarPaneTest, BuildsItsToolbarAsItsTableSays)
{
    CommandBars* bars = pane->cbrRozodUzar();
    ASSERT_EQ(bars->Count(), 2);
    EXPECT_EQ(bars->Bar(1)->Controls().value(0)->Caption(), QStringLiteral("ROZODUZAR"));
    QList<int> ids;
    QList<bool> groups;
    for (const CommandBarControl* c : bars->Bar(2)->Controls()) {
        ids << c->Id();
        groups << c->BeginGroup();
        EXPECT_FALSE(c->DescriptionText().isEmpty());
    }
    EXPECT_EQ(ids, (QList<int>{121, 174, 172, 173, 150}));
    // A true entry begins a new group, so the five commands stand as 121, then 174, 172 and 173,
    // then 150.
    EXPECT_EQ(groups, (QList<bool>{false, true, false, false, true}));
    EXPECT_EQ(bars->Bar(2)->IconSize(), QSize(32, 32));
}

TEST_F(RozodUzarPaneTest, FirstStartCreatesTheProfileAndOffersTheTemplatesSorted)
{
    // Stored unsorted, and with two names that differ only in case. Both must survive as separate
    // entries, /srv/A ahead of /srv/a.
    templates({QStringLiteral("/srv/b"), QStringLiteral("/srv/A"), QStringLiteral("/srv/a")});
    pane->Init_RozodUzar();
    // SetUp removed the profile, so this value can only come from a file that Init_RozodUzar has
    // just written.
    EXPECT_EQ(profileValue("General", "CopyMode"), QStringLiteral("0"));
    // The list index is the copy mode itself: six entries stand for the modes 0 to 5.
    EXPECT_EQ(pane->cboKopiermodus->count(), 6);
    EXPECT_EQ(pane->cboKopiermodus->currentText(), QStringLiteral("1:1 Kopie"));
    for (QComboBox* box : pane->cboOrdner) {
        EXPECT_EQ(itemsOf(box), (QStringList{"/srv/A", "/srv/a", "/srv/b"}));
        EXPECT_TRUE(box->currentText().isEmpty());
    }
}

// The boxes show the last checked folder of each side; a profile already in
// use keeps what was typed.
TEST_F(RozodUzarPaneTest, FillsTheBoxesFromTheProfileOnce)
{
    // Q0 and Q1 are both checked, so the later one, /two, wins. Z0 is stored but unchecked, which
    // leaves the target box empty.
    writeProfile({"[General]", "CopyMode=3", "[SourceFolder]", "Q0=/one", "Q0Check=1", "Q1=/two", "Q1Check=1",
                  "[DestFolder]", "Z0=/target", "Z0Check=0"});
    pane->Init_RozodUzar();
    EXPECT_EQ(pane->cboOrdner[0]->currentText(), QStringLiteral("/two"));
    EXPECT_TRUE(pane->cboOrdner[1]->currentText().isEmpty());
    EXPECT_EQ(pane->cboKopiermodus->currentIndex(), 3);

    pane->cboOrdner[0]->setEditText(QStringLiteral("/typed"));
    pane->Init_RozodUzar();
    EXPECT_EQ(pane->cboOrdner[0]->currentText(), QStringLiteral("/typed"));

    // Reset: a new file with copy mode 0; typed texts stay.
    pane->cbrRozodUzar_Execute(RozodUzarCommand::Reset);
    EXPECT_EQ(profileValue("General", "CopyMode"), QStringLiteral("0"));
    // The missing key shows that the reset replaced the file and did not just set the copy mode
    // back.
    EXPECT_EQ(profileValue("SourceFolder", "Q0"), QStringLiteral("<none>"));
    EXPECT_EQ(pane->cboKopiermodus->currentIndex(), 0);
    EXPECT_EQ(pane->cboOrdner[0]->currentText(), QStringLiteral("/typed"));
}

TEST_F(RozodUzarPaneTest, FoldersAreComparedExactlyInTheListAndTheProfile)
{
    templates({QStringLiteral("/Data")});
    writeProfile({"[General]", "CopyMode=1", "[SourceFolder]", "Q0=/Data", "Q0Check=1", "Q1=/data", "Q1Check=0"});
    pane->Init_RozodUzar();
    // A variable and not a literal, because the method takes its argument by reference and may
    // write to it.
    QString typed = QStringLiteral("/data");
    pane->RozodUzar_QuelleNeu(typed);
    // The template list offered only /Data. /data counts as another folder and is added, although
    // the profile already knew it as Q1.
    EXPECT_EQ(itemsOf(pane->cboOrdner[0]), (QStringList{"/Data", "/data"}));
    EXPECT_EQ(pane->cboOrdner[0]->currentText(), QStringLiteral("/data"));
    // A reference to the live record, so the checks further down see the changes made by the later
    // calls.
    const ProfileRecord& p = CurrentProfile();
    ASSERT_EQ(p.Sources.size(), 2);
    // /data matches Q1 exactly, so no entry is added; the check mark only moves from Q0 to Q1.
    EXPECT_FALSE(p.Sources[0].Check);
    EXPECT_TRUE(p.Sources[1].Check);

    // A new folder is appended as the one checked entry.
    QString fresh = QStringLiteral("/new");
    pane->RozodUzar_QuelleNeu(fresh);
    ASSERT_EQ(p.Sources.size(), 3);
    EXPECT_EQ(p.Sources[2].Folder, QStringLiteral("/new"));
    EXPECT_FALSE(p.Sources[0].Check || p.Sources[1].Check);
    EXPECT_TRUE(p.Sources[2].Check);

    // An empty argument takes the box's text.
    pane->cboOrdner[1]->setEditText(QStringLiteral("/ziel"));
    QString empty;
    pane->RozodUzar_ZielNeu(empty);
    // The text taken from the box is also handed back through the argument.
    EXPECT_EQ(empty, QStringLiteral("/ziel"));
    ASSERT_FALSE(p.Targets.isEmpty());
    EXPECT_EQ(p.Targets.last().Folder, QStringLiteral("/ziel"));
}

// The start's checks in their order, on the paths the run uses; messages
// show the texts as typed.
TEST_F(RozodUzarPaneTest, StartChecksTheFoldersTheRunWillUse)
{
    const QString base = folder(QStringLiteral("Daten"));
    folder(QStringLiteral("Daten/Sicherung"));
    // Begins with the source's name but is a sibling. An overlap check that compared bare text
    // prefixes would refuse it.
    folder(QStringLiteral("Daten2"));
    // Differs from the source's parent folder only in case. It needs a case-sensitive file system,
    // where it is a folder of its own.
    folder(QStringLiteral("daten"));
    // Lets the cases name a folder through a variable, which must be expanded for the checks but
    // not in the messages.
    qputenv("RZ_TEST_BASE", dir.path().toUtf8());
    const QString d = dir.path();
    pane->Init_RozodUzar();
    // Overlap is refused in both directions and for equal folders. Paths are compared after
    // cleaning: /x/../Daten/./Sicherung becomes /Daten/Sicherung although x does not exist. The
    // target /Daten/neu does not exist either, yet the overlap is the one message expected, so
    // that check comes before the offer to create a missing target.
    const struct {
        QString source, target;
        QString message; // empty: the preview starts
    } cases[] = {
        {"", d + "/Daten2", "Wählen Sie bitte einen Quellordner aus..."},
        {base, "", "Wählen Sie bitte einen Zielordner aus..."},
        {d + "/fehlt", d + "/Daten2", "Der Quellordner '" + d + "/fehlt' konnte nicht gefunden werden!"},
        {"%RZ_TEST_BASE%/fehlt", d + "/Daten2", "Der Quellordner '%RZ_TEST_BASE%/fehlt' konnte nicht gefunden werden!"},
        {base, base + "/Sicherung", "Ziel- und Quellordner überschneiden sich!"},
        {base + "/", base, "Ziel- und Quellordner überschneiden sich!"},
        {base + "/Sicherung", base, "Ziel- und Quellordner überschneiden sich!"},
        {"%RZ_TEST_BASE%/Daten", base + "/Sicherung", "Ziel- und Quellordner überschneiden sich!"},
        {base, d + "/x/../Daten/./Sicherung", "Ziel- und Quellordner überschneiden sich!"},
        {base, d + "//Daten//neu", "Ziel- und Quellordner überschneiden sich!"},
        {base, d + "/Daten2", ""},
        {"%RZ_TEST_BASE%/Daten", d + "/Daten2", ""},
        {d + "/daten", base + "/Sicherung", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.source + " -> " + c.target).toStdString());
        // The recorders add up over the whole test, so each case starts them afresh.
        messages.clear();
        previews = 0;
        start(c.source, c.target);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
            EXPECT_EQ(previews, 1);
            EXPECT_EQ(profileValue("SourceFolder", "Q0").isEmpty(), false);
        } else {
            // Compares the whole list: the first failed check must end the start, with no second
            // message after it.
            EXPECT_EQ(messages, QStringList{c.message});
            EXPECT_EQ(previews, 0);
        }
    }
}

TEST_F(RozodUzarPaneTest, StartSavesBothFoldersAndOffersThemAsTemplates)
{
    const QString source = folder(QStringLiteral("quelle"));
    // Neither ziel nor neu exists, so accepting the offer has to create both levels.
    const QString target = dir.filePath(QStringLiteral("ziel/neu"));
    pane->Init_RozodUzar();
    // The missing target is offered to be created; declined, nothing starts.
    answer = MsgBoxResult::No;
    start(source, target);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(messages.size(), 1);
    answer = MsgBoxResult::Yes;
    start(source, target);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(QDir(target).exists());
    EXPECT_EQ(profileValue("SourceFolder", "Q0"), source);
    // A start writes the check mark as -1, while copying into a new profile writes 1. Test for
    // "not zero" when reading such a key, not for one of the two values.
    EXPECT_EQ(profileValue("SourceFolder", "Q0Check"), QStringLiteral("-1"));
    EXPECT_EQ(profileValue("DestFolder", "Z0"), target);
    // Both sides share one template section, source first. Each box's own list has gained only the
    // folder of its side so far.
    EXPECT_EQ(ProfileGetItemWide("FolderTemplates", "F0", "", Paths().SettingsFile), source);
    EXPECT_EQ(ProfileGetItemWide("FolderTemplates", "F1", "", Paths().SettingsFile), target);
    EXPECT_EQ(itemsOf(pane->cboOrdner[0]), QStringList{source});
    EXPECT_EQ(itemsOf(pane->cboOrdner[1]), QStringList{target});

    // Started again: no second entry anywhere.
    start(source, target);
    EXPECT_EQ(itemsOf(pane->cboOrdner[0]), QStringList{source});
    EXPECT_EQ(ProfileGetItemWide("FolderTemplates", "F2", "", Paths().SettingsFile), QString());
    EXPECT_EQ(CurrentProfile().Sources.size(), 1);
}

TEST_F(RozodUzarPaneTest, CommandLineStartPutsFoldersAndModeIntoTheProfile)
{
    const QString source = folder(QStringLiteral("q"));
    const QString target = folder(QStringLiteral("z"));
    // Called without Init_RozodUzar beforehand: the command line start has to get the pane ready
    // by itself.
    pane->StartFromCommandLine(source, target, 1);
    EXPECT_EQ(pane->cboOrdner[0]->currentText(), source);
    EXPECT_EQ(pane->cboOrdner[1]->currentText(), target);
    EXPECT_EQ(pane->cboKopiermodus->currentIndex(), 1);
    EXPECT_EQ(profileValue("General", "CopyMode"), QStringLiteral("1"));
    EXPECT_EQ(previews, 1);
    // A copy mode no list entry stands for keeps the profile's.
    pane->StartFromCommandLine(source, target, 8);
    EXPECT_EQ(profileValue("General", "CopyMode"), QStringLiteral("1"));
}

TEST_F(RozodUzarPaneTest, DropTakesTheFirstExistingFolderAndIgnoresFiles)
{
    const QString file = dir.filePath(QStringLiteral("datei.txt"));
    WriteAll(file, "x");
    const QString target = folder(QStringLiteral("ordner"));
    pane->Init_RozodUzar();
    // Neither path is an existing folder: the first is a file, the second is missing. The drop is
    // refused and changes neither the box nor the profile.
    EXPECT_FALSE(pane->cboOrdner_OLEDragDrop(1, {file, dir.filePath(QStringLiteral("fehlt"))}));
    EXPECT_TRUE(pane->cboOrdner[1]->currentText().isEmpty());
    EXPECT_EQ(profileValue("DestFolder", "Z0"), QStringLiteral("<none>"));

    // As the box's edit field receives it: a URL list of local paths (the
    // toolkit hands a drop only to the target of a real drag).
    QMimeData data;
    // The file comes first on purpose: it must be passed over, not end the search.
    data.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(target)});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Called through QObject, where eventFilter is public; the virtual call still reaches the
    // pane's own version. True means the drop was consumed, so the edit field does not insert the
    // URLs as text.
    EXPECT_TRUE(static_cast<QObject*>(pane.get())->eventFilter(pane->cboOrdner[1]->lineEdit(), &drop));
    EXPECT_EQ(pane->cboOrdner[1]->currentText(), target);
    EXPECT_EQ(profileValue("DestFolder", "Z0"), target);
}

TEST_F(RozodUzarPaneTest, PickedFolderBecomesTheBoxTextATemplateAndIsSaved)
{
    const QString chosen = folder(QStringLiteral("gewählt"));
    FolderPickerRequest asked;
    // Stands in for the folder dialog: keeps the request for the checks below and answers at once
    // with the chosen folder.
    SetFolderPicker([&](const FolderPickerRequest& r, CStringCollection*) {
        asked = r;
        return chosen;
    });
    pane->Init_RozodUzar();
    pane->cboOrdner[1]->setEditText(QStringLiteral("  /vorgabe  "));
    pane->cmdOrdnerNeu_Click(1);
    // The box text is the suggested start folder, passed on without its surrounding blanks.
    EXPECT_EQ(asked.m_Ordnervorgabe, QStringLiteral("/vorgabe"));
    EXPECT_TRUE(asked.m_CreateFoldersAllowed);
    EXPECT_EQ(pane->cboOrdner[1]->currentText(), chosen);
    // Picking a folder saves it straight away; no start is needed.
    EXPECT_EQ(profileValue("DestFolder", "Z0"), chosen);
    EXPECT_EQ(ProfileGetItemWide("FolderTemplates", "F0", "", Paths().SettingsFile), chosen);
    // Null means that no override cursor is left: one set during the pick has been taken back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    pane->cmdOrdnerOffnen_Click(1);
    pane->cboOrdner[0]->setEditText(dir.filePath(QStringLiteral("fehlt")));
    pane->cmdOrdnerOffnen_Click(0);
    // One command line for two clicks: the chosen folder exists and is opened, the missing one
    // leads to no command.
    EXPECT_EQ(runner.CommandLines(), QStringList{QStringLiteral("xdg-open ") + chosen});
}

TEST_F(RozodUzarPaneTest, AnUnreadableProfileIsNeverWrittenOver)
{
    // The explicit length is needed because the data contains zero bytes; without it the array
    // would end at the first one.
    const QByteArray garbage("\x00\xD8\x00\xD8\x41", 5); // lone surrogates, odd length
    WriteAll(Paths().RozodUzarProfile, garbage);
    pane->Init_RozodUzar();
    // A start and a drop both save the profile as a rule. Here the file must stay the same byte
    // for byte, since its content could not be read and would be lost.
    start(folder(QStringLiteral("a")), folder(QStringLiteral("b")));
    pane->cboOrdner_OLEDragDrop(0, {folder(QStringLiteral("c"))});
    EXPECT_EQ(ReadAll(Paths().RozodUzarProfile), garbage);
}

TEST_F(RozodUzarPaneTest, EditAndCopyGoThroughTheWindow)
{
    pane->Init_RozodUzar();
    const QString source = folder(QStringLiteral("quelle"));
    pane->cboOrdner[0]->setEditText(source);

    // Captured by reference below, so one callback covers both cases: with an editor open the
    // command does nothing.
    bool editorOpen = true;
    QStringList edited;
    pane->Calls().ProfileEditorOpen = [&] { return editorOpen; };
    pane->Calls().EditProfile = [&](const QString& name, const QString& path, bool noAssistant, const QString& caption) {
        edited << name << path << (noAssistant ? "no assistant" : "assistant") << caption;
        // Changes the file behind the pane's back, as an editor would. The pane must take over
        // mode 4 from it and still keep the typed source folder.
        ProfileLoadAndSaveItemDIC(QStringLiteral("General"), QStringLiteral("CopyMode"), QStringLiteral("4"), path);
        return true;
    };
    pane->cbrRozodUzar_Execute(RozodUzarCommand::Edit);
    EXPECT_TRUE(edited.isEmpty());
    editorOpen = false;
    pane->cbrRozodUzar_Execute(RozodUzarCommand::Edit);
    EXPECT_EQ(edited, (QStringList{"RozodUzar", Paths().RozodUzarProfile, "no assistant",
                                   "RozodUzar - Profil-Eigenschaften"}));
    EXPECT_EQ(pane->cboKopiermodus->currentIndex(), 4);
    EXPECT_EQ(pane->cboOrdner[0]->currentText(), source);

    // Copying into a new profile: nothing without a path, else the folders.
    QString newProfile;
    pane->Calls().CopyProfileAs = [&](bool) { return newProfile; };
    pane->cbrRozodUzar_Execute(RozodUzarCommand::CopyToProfile);
    newProfile = dir.filePath(QStringLiteral("Neu.v4p"));
    writeProfile({"[General]", "CopyMode=2"});
    // The callback only returns a path, so the test makes the copy itself. QFile::copy does not
    // overwrite: the new file must not exist yet.
    QFile::copy(Paths().RozodUzarProfile, newProfile);
    pane->cboOrdner[1]->setEditText(QStringLiteral("/ziel"));
    pane->cbrRozodUzar_Execute(RozodUzarCommand::CopyToProfile);
    EXPECT_EQ(ProfileGetItemWide("SourceFolder", "Q0", "", newProfile), source);
    EXPECT_EQ(ProfileGetItemWide("SourceFolder", "Q0Check", "", newProfile), QStringLiteral("1"));
    EXPECT_EQ(ProfileGetItemWide("DestFolder", "Z0", "", newProfile), QStringLiteral("/ziel"));
    // The mode stays the 2 of the copied file, although the pane showed 4 after the edit: only the
    // folders are written into the new profile.
    EXPECT_EQ(ProfileGetItemWide("General", "CopyMode", "", newProfile), QStringLiteral("2"));
}

TEST_F(RozodUzarPaneTest, ToolbarMenuAndExitRows)
{
    pane->Init_RozodUzar();
    CommandBar* row = pane->cbrRozodUzar()->Bar(2);
    // Exists only to own the popup, which the pane fills for its command row.
    CommandBars host(nullptr);
    CommandBar* popup = host.AddContextMenu(1, QString());
    pane->cbrRozodUzar_ToolBarContextMenu(row, popup);
    ASSERT_EQ(popup->Count(), 2);
    // Both entries are ticked at first: large icons, from the 32 set in SetUp, and captions.
    EXPECT_TRUE(popup->Controls()[0]->Checked());
    EXPECT_TRUE(popup->Controls()[1]->Checked());
    // A toggle: from 32 to 16, on the bar and in the options alike.
    pane->cbrRozodUzar_Execute(RozodUzarCommand::LargeIcons);
    EXPECT_EQ(row->IconSize(), QSize(16, 16));
    EXPECT_EQ(Options().RozodUzarIconSize, 16);
    pane->cbrRozodUzar_Execute(RozodUzarCommand::ShowCaptions);
    SettingsDictionary dic;
    // The exit rows are collected in a dictionary, so the caption setting can be checked without
    // writing a file.
    ExitRows rows(dic);
    pane->SaveExitBlockB(rows);
    EXPECT_EQ(ProfileGetItemDIC("Toolbar", "RozodUzarShowCaption", "", dic), QStringLiteral("0"));

    // While a run holds the window, nothing acts.
    RunInProgress() = true;
    pane->cbrRozodUzar_Execute(RozodUzarCommand::LargeIcons);
    EXPECT_EQ(row->IconSize(), QSize(16, 16));
}

TEST_F(RozodUzarPaneTest, CopyModeChoiceGoesIntoTheProfileAtTheNextSave)
{
    pane->Init_RozodUzar();
    pane->cboKopiermodus->setCurrentIndex(5);
    // The choice reaches the record in memory only: mode 5 there, still 0 in the file.
    pane->cboKopiermodus_Click();
    EXPECT_EQ(CurrentProfile().CopyMode, 5);
    EXPECT_EQ(profileValue("General", "CopyMode"), QStringLiteral("0"));
    // The drop concerns only the source folder, but it saves the whole record and so carries the
    // waiting copy mode along.
    pane->cboOrdner_OLEDragDrop(0, {folder(QStringLiteral("q"))});
    EXPECT_EQ(profileValue("General", "CopyMode"), QStringLiteral("5"));
}

TEST_F(RozodUzarPaneTest, TooltipShowsTheExpandedFolder)
{
    qputenv("RZ_TEST_BASE", "/srv/basis");
    pane->Init_RozodUzar();
    pane->cboOrdner[0]->setEditText(QStringLiteral("%RZ_TEST_BASE%/Dokumente"));
    // Lives shorter than the pane, which is destroyed only in TearDown. Hence the pane has to let
    // go of it at the end of the test.
    CTooltip shared;
    pane->SetSharedTooltip(&shared);
    pane->cboOrdner_MouseMove(0);
    EXPECT_EQ(shared.TipText, QStringLiteral("/srv/basis/Dokumente"));
    // One tooltip serves both boxes and is attached to the edit field of the box the mouse is
    // over.
    EXPECT_EQ(shared.ControlHwnd(), pane->cboOrdner[0]->lineEdit());
    pane->cboOrdner[1]->setEditText(QStringLiteral("/ziel"));
    pane->cboOrdner_MouseMove(1);
    EXPECT_EQ(shared.ControlHwnd(), pane->cboOrdner[1]->lineEdit());
    pane->SetSharedTooltip(nullptr);
}

TEST_F(RozodUzarPaneTest, Screenshots)
{
    templates({QStringLiteral("/home/anna/Dokumente"), QStringLiteral("/media/sicherung")});
    // The window's icon store.
    CommandBarsImageManager icons;
    LoadMainIcons(&icons);
    for (const bool dark : {false, true}) {
        // The log options carry a dark flag of their own. All are set before the pane is built, so
        // that it starts in the right look.
        Options().ThemeDarkMode = ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = dark;
        // The dark round begins with an empty record like the light one, with nothing carried over
        // from it.
        CurrentProfile() = ProfileRecord();
        RozodUzarPane shown;
        shown.Init_ToolbarRozodUzar(&icons);
        shown.Init_RozodUzar();
        shown.cboOrdner[0]->setEditText(QStringLiteral("/home/anna/Dokumente"));
        shown.cboOrdner[1]->setEditText(QStringLiteral("/media/sicherung/Dokumente"));
        shown.resize(900, 420);
        // As the window's loading gives every control its colours, with the
        // dark look of the bars.
        TranslateAllObjects(&shown, dark);
        if (dark) {
            shown.cbrRozodUzar()->SetVisualTheme(15);
            // The bars are laid out again after the theme change and before the pane is shown.
            shown.cbrRozodUzar()->RecalcLayout();
        }
        shown.show();
        // Lets the pending show and paint events run, so that the picture is taken of a painted
        // window.
        QApplication::processEvents();
        testing_support::SaveScreenshot(&shown, dark ? QStringLiteral("RozodUzarPane-dark")
                                                     : QStringLiteral("RozodUzarPane-light"));
    }
    // SetUp does not reset the log options' flag, so a dark setting left here would reach later
    // tests.
    Options().ThemeDarkMode = ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = false;
}

} // namespace
