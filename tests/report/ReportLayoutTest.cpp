// The report pane's layout and look commands over real bars and grids: the
// split and the grid lines with the marks on both bars and the keys they
// write, the height of the bar area, the toolbars' right-click entries, the
// clipboard texts, names with a newline or bytes that are not UTF-8, and
// each grid printed to PDF with the columns it shows.
#include "controls/Splitter2.h"
#include "TestSupport.h"
#include "copyrun/ReportModel.h"
#include "core/ProgramPaths.h"
#include "platform/NativeName.h"
#include "report/ReportLayout.h"
#include "report/ReportNodePaths.h"
#include "report/ReportSearch.h"
#include "report/ReportTreeModel.h"
#include "report/ReportToolbar.h"
#include "report/ReportView.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads one key back from the settings file with "-" as the fallback, so a key that was not
// written cannot pass for a stored "0" or an empty value.
QString stored(const char* section, const char* key)
{
    return ProfileGetItemWide(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("-"),
                              Paths().SettingsFile);
}

// The bars and the grids of a pane over a small preview: a profile, a pair
// root "/" and below it a shown folder with a file, a closed folder and a
// hidden file.
class ReportLayout : public ::testing::Test {
public:
    void SetUp() override
    {
        // The file is removed before and after each test, so stored() sees just what the running
        // test wrote.
        QFile::remove(Paths().SettingsFile);
        bars = new CommandBars(&window, QStringLiteral("cbrReport"));
        toolbar = std::make_unique<ReportToolbar>(bars);
        toolbar->Init_ToolbarReport({});
        // The last argument is the kind handed to SetFo: 0 for the profile, 1 for folders and pair
        // roots, 2 for files.
        profile = add(0, "Profil P", 0);
        pair = add(profile, "/", 1);
        shown = add(pair, "shownfolder", 1);
        file = add(shown, "a file.txt", 2);
        // The two sides get different sizes, 2048 on the left and 4096 on the right, so a grid
        // that printed the other side's cell would be noticed.
        store.Grid(0).SetCell(file, QStringLiteral("size"), qint64(2048));
        store.Grid(1).SetCell(file, QStringLiteral("size"), qint64(4096));
        closed = add(pair, "closedfolder", 1);
        add(closed, "insideclosed", 2);
        hidden = add(pair, "hiddenrow", 2);
        // Expansion and hiding are kept per grid, so both sides are set. The closed folder is left
        // out of the expanded list on purpose: its child "insideclosed" must stay out of the
        // printed rows.
        for (int side = 0; side < 2; ++side) {
            for (int h : {profile, pair, shown})
                store.Grid(side).SetExpanded(h, true);
            store.Grid(side).SetHidden(hidden, true);
        }
        // The view is built once the store holds its rows. Init_Report_Treeviews comes before the
        // first lock and unlock pair.
        view = std::make_unique<ReportView>(store);
        view->Init_Report_Treeviews(true);
        view->Report_LockWindows();
        view->Report_UnlockWindows(true);
    }
    void TearDown() override { QFile::remove(Paths().SettingsFile); }
    // AddPair hands out one handle that is valid in both grids, so name and kind are set on each
    // side under the same number. Parent 0 adds a top-level row.
    int add(int parent, const char* name, qint16 fo)
    {
        const int h = store.AddPair(parent);
        for (int side = 0; side < 2; ++side) {
            store.Grid(side).SetName(h, QString::fromUtf8(name));
            store.Grid(side).SetFo(h, fo);
        }
        return h;
    }
    // A control that is missing from the bar counts as unchecked. The test for a marked entry
    // therefore fails if the button is absent, while the test for an unmarked one passes.
    bool checked(int bar, int id) const
    {
        const CommandBarControl* c = FindControlOnBar(bars, bar, id);
        return c && c->Checked();
    }

    // Members are destroyed in reverse order, so the view goes before the store it was built over,
    // and the toolbar before the window. Keep this order when adding members.
    QWidget window;
    CommandBars* bars = nullptr;
    std::unique_ptr<ReportToolbar> toolbar;
    ReportModel store;
    std::unique_ptr<ReportView> view;
    // Handles into both grids; 0 means no node.
    int profile = 0, pair = 0, shown = 0, file = 0, closed = 0, hidden = 0;
};

} // namespace

TEST_F(ReportLayout, GridLinesAndSplitSetBothBarsAndWriteTheirKeys)
{
    // The modes run downwards so that the loop ends in mode 0, which is the state the unknown mode
    // 7 below has to leave alone.
    for (int mode = 3; mode >= 0; --mode) {
        SCOPED_TRACE(mode);
        Report_SetGridLines(*view, bars, mode);
        EXPECT_EQ(view->Look().GridLines, mode);
        EXPECT_EQ(view->tvwR(0)->GridLines(), mode);
        EXPECT_EQ(view->tvwR(1)->GridLines(), mode);
        EXPECT_EQ(Options().ReportGridLines, mode);
        EXPECT_EQ(stored("Report", "GridLines"), QString::number(mode));
        // Mode m belongs to command 267 + m: mode 2 marks 269 and leaves 267, 268 and 270
        // unmarked, on bar 2 and bar 3 alike.
        for (int bar : {2, 3})
            for (int id = 267; id <= 270; ++id)
                EXPECT_EQ(checked(bar, id), id == 267 + mode) << bar << " " << id;
    }
    // A mode the grids do not know changes nothing.
    Report_SetGridLines(*view, bars, 7);
    EXPECT_EQ(view->Look().GridLines, 0);
    EXPECT_EQ(stored("Report", "GridLines"), QStringLiteral("0"));

    // 262 twice comes back; the icon always shows the state in force.
    ASSERT_EQ(view->splReportFolders()->SplitterOrientation(), 2);
    // Starting from orientation 2, the first call gives orientation 1 with key "1" and icon 87,
    // and the second returns to 2 with key "0" and icon 158. SplitHorizontal is true exactly for
    // orientation 1.
    const struct {
        int Orientation;
        int Icon;
        const char* Key;
    } steps[] = {{1, 87, "1"}, {2, 158, "0"}};
    for (const auto& s : steps) {
        Report_SplitGrids(*view, bars);
        EXPECT_EQ(view->splReportFolders()->SplitterOrientation(), s.Orientation);
        EXPECT_EQ(stored("Report", "SplitHorizontal"), QString::fromLatin1(s.Key));
        EXPECT_EQ(Options().SplitHorizontal, s.Orientation == 1);
        for (int bar : {2, 3})
            EXPECT_EQ(FindControlOnBar(bars, bar, 262)->IconId(), s.Icon);
    }
}

TEST_F(ReportLayout, TheBarAreaIsAsHighAsItsRowsAndTheToolbarMenuGetsTwoEntries)
{
    // Two bars in one row count once; a second row adds its height.
    EXPECT_EQ(ReportBarAreaHeight({}), 0);
    EXPECT_EQ(ReportBarAreaHeight({QRect(0, 0, 100, 24), QRect(100, 0, 80, 24)}), 24);
    // The first two bars share the top 0 and count 24 once; the third starts a new row at 24 and
    // adds its 40, which gives 64.
    EXPECT_EQ(ReportBarAreaHeight({QRect(0, 0, 100, 24), QRect(100, 0, 80, 24), QRect(0, 24, 50, 40)}), 64);

    window.resize(1200, 400);
    window.show();
    // The bars are laid out in the shown window before the resize handler runs, because the height
    // it sets depends on where the bars lie.
    bars->RecalcLayout();
    cbrReport_Resize(bars, &window);
    EXPECT_GT(window.minimumHeight(), 0);
    // An equal minimum and maximum pins the height, so the window cannot be dragged higher or
    // lower than its rows.
    EXPECT_EQ(window.minimumHeight(), window.maximumHeight());

    CommandBar* popup = bars->AddContextMenu(99, QString());
    cbrReport_ToolBarContextMenu(nullptr, popup, *toolbar);
    EXPECT_EQ(popup->Count(), 0) << "the empty bar area gets no entries";
    // The two settings are chosen to give opposite marks: icon size 32 checks entry 50000,
    // captions off leaves 50001 unchecked. They are set before the menu is filled, since the
    // entries take their marks at that moment.
    toolbar->SetIconSize(32);
    toolbar->SetShowCaption(false);
    cbrReport_ToolBarContextMenu(toolbar->Bar(3), popup, *toolbar);
    // The count is asserted, not just expected, because the lines below index into the controls.
    ASSERT_EQ(popup->Count(), 2);
    EXPECT_EQ(popup->Controls()[0]->Id(), 50000);
    EXPECT_TRUE(popup->Controls()[0]->Checked());
    EXPECT_TRUE(popup->Controls()[0]->BeginGroup());
    EXPECT_EQ(popup->Controls()[1]->Id(), 50001);
    EXPECT_FALSE(popup->Controls()[1]->Checked());
}

// A name holding a newline or bytes that are not UTF-8 (lone surrogates
// from the path layer) is shown, searched, copied and joined into paths as
// it is, so the path turns back into the file's own bytes.
TEST_F(ReportLayout, OddNamesAreShownSearchedCopiedAndJoinedAsTheyAre)
{
    const QString folderName = QStringLiteral("line\nbreak");
    const QString fileName = NativeNameText(QByteArray("caf\xE9 \xFF.txt"));
    // A byte that does not decode becomes the lone surrogate 0xDC00 plus its value, so 0xE9 turns
    // into 0xDCE9. Without that the rest of the test would check an ordinary name.
    ASSERT_TRUE(fileName.contains(QChar(0xDCE9)));
    // add() decodes its text with fromUtf8, which cannot produce lone surrogates, so the rows
    // start with empty names and get their real ones through SetName.
    const int folder = add(shown, "", 1);
    const int odd = add(folder, "", 2);
    for (int side = 0; side < 2; ++side) {
        store.Grid(side).SetName(folder, folderName);
        store.Grid(side).SetName(odd, fileName);
    }
    const QString path = QStringLiteral("/shownfolder/") + folderName + u'/' + fileName;
    EXPECT_EQ(Report_GetFullpathOfNode(store.Grid(1), odd, false, false), path);
    // The way back: the surrogates turn into the single bytes 0xE9 and 0xFF again, and the newline
    // stays as it is.
    EXPECT_EQ(NativeNameBytes(path), QByteArray("/shownfolder/line\nbreak/caf\xE9 \xFF.txt"));
    EXPECT_EQ(Report_GetFullpathOfNode(store.Grid(0), folder, true, false),
              QStringLiteral("/shownfolder/") + folderName + u'/');

    // Command 254 takes the full path and 279 the bare name.
    EXPECT_EQ(ReportClipboardText(store, 0, odd, 254), path);
    EXPECT_EQ(ReportClipboardText(store, 0, odd, 279), fileName);
    Report_CopyToClipboard(store, 1, odd, 254);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), path);

    const ReportSearchOptions whole{false, true, false};
    // The search answers with a position in the tree, not a handle, so the expected handle goes
    // through Position(). As a result, -1 means that nothing was found.
    EXPECT_EQ(ReportSearchFind(store, QStringLiteral("break"), {}, true, -1), store.Position(folder));
    EXPECT_EQ(ReportSearchFind(store, fileName, whole, true, -1), store.Position(odd));
    // The search text passes through the same conversion as the name, so the raw bytes match in
    // the middle of it.
    EXPECT_EQ(ReportSearchFind(store, NativeNameText(QByteArray("\xE9 \xFF")), {}, true, -1), store.Position(odd));
    // A real U+00E9 is a different character from the surrogate 0xDCE9, although both look back to
    // the value 0xE9, so this must not match.
    EXPECT_EQ(ReportSearchFind(store, QStringLiteral("caf\u00E9"), {}, true, -1), -1);

    // The two rows were added after the lock and unlock in SetUp, so the pair runs again before
    // the models are asked for their text.
    view->Report_LockWindows();
    view->Report_UnlockWindows(false);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(view->Model(side)->DisplayText(folder, 1), folderName);
        EXPECT_EQ(view->Model(side)->DisplayText(odd, 1), fileName);
    }
}

TEST_F(ReportLayout, TheClipboardTakesThePathTheFolderOrTheName)
{
    // The name holds a single backslash. It is an ordinary character here and must not be taken
    // for a path separator.
    const int weird = add(shown, "back\\slash name", 2);
    // For a file, 253 gives its folder with a closing slash. The pair root "/" and its child join
    // to "/shownfolder" with one slash, not two. Handle 0 and the command 280 both give an empty
    // text.
    struct Case {
        int Handle;
        int Id;
        const char* Text;
    } cases[] = {
        {file, 254, "/shownfolder/a file.txt"}, {file, 253, "/shownfolder/"}, {file, 279, "a file.txt"},
        {pair, 254, "/"},                       {shown, 254, "/shownfolder"}, {weird, 254, "/shownfolder/back\\slash name"},
        {0, 254, ""},                           {file, 280, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ReportClipboardText(store, 1, c.Handle, c.Id), QString::fromUtf8(c.Text));
    }
    // A known text is put in first, so the check below proves that the copy replaced it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Report_CopyToClipboard(store, 0, file, 253);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/shownfolder/"));
    // Handle 0 yields an empty text, and an empty text must not be written: the folder from the
    // copy before stays on the clipboard.
    Report_CopyToClipboard(store, 0, 0, 254);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/shownfolder/")) << "no node leaves it";
}

TEST_F(ReportLayout, EachGridPrintsTheColumnsItShowsAndOnlyItsShownRows)
{
    // Look() is copied, changed and handed back through ApplyLook. Size is on and attributes are
    // off, so the captions can be checked both for a column that must appear and for one that must
    // not.
    ReportViewLook look = view->Look();
    look.ShowSize = true;
    look.ShowAttributes = false;
    look.ShowDateModified = true;
    look.SizeUnit = 0;
    view->ApplyLook(look);
    // The columns as a shown pane fits them.
    view->resize(1000, 400);
    view->show();
    view->Report_LockWindows();
    view->Report_UnlockWindows(true);
    QTemporaryDir dir;
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        const ReportPrintJob job = ReportPrintJobOf(*view, side);
        const ReportTreeModel* model = view->Model(side);
        ASSERT_GE(job.Columns.size(), 3);
        // Model column 1 holds the names and has to lead the printed columns; column 5 is the size
        // and column 6 the attributes.
        EXPECT_EQ(job.Columns.first().Caption, model->headerData(1, Qt::Horizontal).toString());
        QStringList captions;
        for (const ReportPrintColumn& c : job.Columns)
            captions << c.Caption;
        EXPECT_TRUE(captions.contains(ReportSizeCaption(0)));
        EXPECT_FALSE(captions.contains(model->headerData(6, Qt::Horizontal).toString())) << "attributes hidden";

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QStringLiteral("grid%1.pdf").arg(side));
        printer.setOutputFileName(pdf);
        ASSERT_EQ(ReportPrintGrid(store, job, printer), 1);
        const QString text = testing_support::PdfText(pdf);
        ASSERT_FALSE(text.isEmpty());
        const QString header = text.split(u'\n').first();
        // Just the first eight characters of a caption are compared, so one that is cut to fit its
        // column still passes.
        for (const QString& caption : captions)
            EXPECT_TRUE(header.contains(caption.left(8))) << caption.toStdString() << " / " << header.toStdString();
        // The file's size as this grid shows it, in bytes.
        const QString size = model->data(model->IndexOf(file, 5)).toString();
        ASSERT_FALSE(size.isEmpty());
        EXPECT_TRUE(text.contains(size)) << size.toStdString();
        // The search position moves forward with each hit, so the names must appear in tree order.
        // After a miss indexOf returns -1, and qMax keeps the old position for the names that
        // follow.
        int at = 0;
        for (const char* name : {"Profil P", "/", "shownfolder", "a file.txt", "closedfolder"}) {
            const int found = text.indexOf(QString::fromUtf8(name), at);
            EXPECT_GE(found, 0) << name << "\n" << text.toStdString();
            at = qMax(at, found);
        }
        EXPECT_FALSE(text.contains(QStringLiteral("insideclosed")));
        EXPECT_FALSE(text.contains(QStringLiteral("hiddenrow")));
    }
}
