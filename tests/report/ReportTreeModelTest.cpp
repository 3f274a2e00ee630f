/*
 * Checks the Qt item model that shows one side of the two-sided report store: its rows, texts,
 * pictures, colours and the signals it sends. The tests build a five-node store, put a model for
 * side 0 or 1 on it, change the store directly and read the result back through the model, finding
 * nodes by their store handles. The model has to notice each change by itself, as no test tells it
 * of one. While it is locked it stays silent, and the unlock sums up what happened as a reset, one
 * data change or nothing. Hidden marks, which belong to one side, decide which rows exist.
 */
#include "report/ReportTreeModel.h"
#include "report/ReportPictures.h"
#include "report/ReportView.h"

#include "settings/DateTimeFormats.h"
#include "ui/DarkMode.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A small report: a profile root with a folder pair holding folder "sub"
// (with "b.txt") and file "a.txt", both sides entries.
struct SmallReport {
    // The handles stay valid as the tree is reordered or filtered, which row numbers do not, so
    // the tests keep handles and ask the model for the index each time.
    ReportModel store;
    int root = 0, pair = 0, sub = 0, b = 0, a = 0;
    SmallReport()
    {
        root = add(0, QStringLiteral("Profile"), 0);
        pair = add(root, QStringLiteral("/data"), 1);
        sub = add(pair, QStringLiteral("sub"), 1);
        b = add(sub, QStringLiteral("b.txt"), 2);
        a = add(pair, QStringLiteral("a.txt"), 2);
    }
    // One AddPair makes the node on both sides under the same handle, and a parent of 0 puts it at
    // the top level. The fo values used are 0 for the profile, 1 for folders and 2 for files.
    int add(int parent, const QString& name, qint16 fo)
    {
        const int h = store.AddPair(parent);
        for (int side = 0; side < 2; ++side) {
            store.Grid(side).SetName(h, name);
            store.Grid(side).SetFo(h, fo);
        }
        return h;
    }
};

// Lists the shown rows depth first, two spaces per level, so "b.txt" three levels down gets six.
// The name is read from column 1, but children are asked for below column 0, which is where the
// model hangs them.
QStringList namesShown(const ReportTreeModel& m, const QModelIndex& parent = QModelIndex())
{
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 1, parent);
        out << i.data().toString();
        for (const QString& n : namesShown(m, m.index(r, 0, parent)))
            out << QStringLiteral("  ") + n;
    }
    return out;
}

} // namespace

TEST(ReportTreeModel, ShowsTheVisibleChildrenAndFollowsTheStore)
{
    SmallReport r;
    ReportTreeModel model(r.store, 1);
    // Qt's tester listens to the model's signals and checks its structure after each of them. In
    // fatal mode a wrong row count or parent stops the run at the change that caused it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(namesShown(model), (QStringList{"Profile", "  /data", "    sub", "      b.txt", "    a.txt"}));

    // Only this side's hidden mark counts.
    r.store.Grid(0).SetHidden(r.a, true);
    // The model shows side 1, so the mark on side 0 leaves both children of the pair in place.
    EXPECT_EQ(model.rowCount(model.IndexOf(r.pair, 0)), 2);
    r.store.Grid(1).SetHidden(r.sub, true);
    EXPECT_EQ(namesShown(model), (QStringList{"Profile", "  /data", "    a.txt"}));
    EXPECT_FALSE(model.IndexOf(r.b).isValid()) << "a child of a hidden folder is not shown";

    // Showing all ignores the marks without clearing them: the five nodes are back, and the folder
    // goes again once the mode is switched off.
    model.SetShowAll(true);
    EXPECT_EQ(namesShown(model).size(), 5);
    model.SetShowAll(false);

    // Changes while filtering: an insert under the filtered folder, a removal,
    // a reorder, a hidden mark taken off.
    const int c = r.add(r.pair, QStringLiteral("c.txt"), 2);
    // With the folder hidden, shown rows and store positions differ: the new file is the third
    // child in the store but the second row shown.
    EXPECT_EQ(namesShown(model), (QStringList{"Profile", "  /data", "    a.txt", "    c.txt"}));
    // The list counts store positions, the hidden folder included: sub, a, c becomes c, a, sub.
    // The folder's new place shows only when its mark is taken off below, where it comes after
    // a.txt.
    EXPECT_TRUE(r.store.ReorderChildren(r.pair, {2, 1, 0}));
    EXPECT_EQ(namesShown(model), (QStringList{"Profile", "  /data", "    c.txt", "    a.txt"}));
    r.store.RemovePair(c);
    r.store.Grid(1).SetHidden(r.sub, false);
    EXPECT_EQ(namesShown(model), (QStringList{"Profile", "  /data", "    a.txt", "    sub", "      b.txt"}));
    EXPECT_EQ(model.HandleOf(model.IndexOf(r.b)), r.b);

    r.store.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(ReportTreeModel, MakesTheColumnTextsWhenAsked)
{
    SmallReport r;
    ReportGrid& g = r.store.Grid(0);
    g.SetCell(r.a, QStringLiteral("size"), qint64(2048));
    g.SetCell(r.a, QStringLiteral("attr"), 0x20u);
    g.SetCell(r.a, QStringLiteral("adatum"), 45000.5); // 15/03/2023 12:00
    g.SetName(r.b, QStringLiteral("line\nbreak \\ name"));
    // The date column takes its format from this shared setting, so it is fixed here for the text
    // expected below.
    TimeFormats().DateTimeDisplayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");

    ReportTreeModel model(r.store, 0);
    const QModelIndex a = model.IndexOf(r.a);
    // Asks the model anew on every call, so a changed unit shows in the next text.
    auto text = [&](int column) { return model.index(a.row(), column, a.parent()).data().toString(); };
    EXPECT_EQ(text(1), "a.txt");
    EXPECT_EQ(text(2), "15/03/2023 12:00:00");
    EXPECT_EQ(text(3), "") << "a date never written stays empty";
    EXPECT_EQ(text(6), g.AttributeText(r.a));
    EXPECT_FALSE(text(6).isEmpty());
    // A name is shown as stored; neither the line break nor the backslash is escaped.
    EXPECT_EQ(model.IndexOf(r.b).data().toString(), "line\nbreak \\ name");

    // The size texts follow the unit at once, and the views hear of it.
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    // One size of 2048 bytes in three units: 2,048 bytes, 2048 / 1024 = 2.00, and 2048 / 1048576,
    // about 0.002, which rounds to 0.00.
    const struct {
        int unit;
        QString text;
    } units[] = {{0, "2,048"}, {1, "2.00"}, {2, "0.00"}};
    for (const auto& u : units) {
        model.SetSizeUnit(u.unit);
        EXPECT_EQ(text(5), u.text) << u.unit;
    }
    // Each of the three unit changes sends one layoutChanged, which is what makes attached views
    // redraw their texts.
    EXPECT_EQ(layout.count(), 3);
    EXPECT_EQ(model.IndexOf(r.sub, 5).data().toString(), "") << "a node without a size shows none";
    // Only the horizontal flag is compared, since the alignment may carry a vertical one as well.
    EXPECT_EQ(model.index(a.row(), 5, a.parent()).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
}

TEST(ReportTreeModel, PicturesAndColours)
{
    SmallReport r;
    ReportGrid& g = r.store.Grid(0);
    g.SetAktionWithPicture(r.a, 3);
    g.SetColors(r.a, ReportNodeColors{0x0000FF, 0x00FF00});
    ReportTreeModel model(r.store, 0);
    QVector<int> asked;
    // The source notes each image number it is asked for and returns an empty icon, so the test
    // sees which picture the model chose without needing any real one.
    model.SetPictureSource([&](int image) {
        asked << image;
        return QIcon();
    });
    model.IndexOf(r.a, 1).data(Qt::DecorationRole);
    // Without an image of its own a folder shows the folder picture, a
    // file the file picture.
    model.IndexOf(r.sub, 1).data(Qt::DecorationRole);
    model.IndexOf(r.b, 1).data(Qt::DecorationRole);
    EXPECT_EQ(asked, (QVector<int>{3, 1, 5}));
    EXPECT_FALSE(model.IndexOf(r.a, 0).data(Qt::DecorationRole).isValid()) << "only the name column has a picture";

    const QModelIndex a = model.IndexOf(r.a);
    // Colours stored in a node stay unused until the model is told to use them. In dark mode they
    // still win, and only nodes without colours, such as b, take the dark palette.
    EXPECT_FALSE(a.data(Qt::BackgroundRole).isValid());
    model.SetUseNodeColors(true);
    EXPECT_EQ(a.data(Qt::BackgroundRole).value<QBrush>().color(), ColorFromWin(0x0000FF));
    EXPECT_EQ(a.data(Qt::ForegroundRole).value<QBrush>().color(), ColorFromWin(0x00FF00));
    model.SetDarkMode(true);
    EXPECT_EQ(a.data(Qt::BackgroundRole).value<QBrush>().color(), ColorFromWin(0x0000FF)) << "own colours first";
    EXPECT_EQ(model.IndexOf(r.b).data(Qt::BackgroundRole).value<QBrush>().color(),
              ColorFromWin(DarkModeColors().DarkBackColor));
    EXPECT_EQ(model.IndexOf(r.b).data(Qt::ForegroundRole).value<QBrush>().color(),
              ColorFromWin(DarkModeColors().DarkTextColor));
}

TEST(ReportTreeModel, ALockedModelTellsItsViewsOnceAtTheUnlock)
{
    SmallReport r;
    ReportTreeModel model(r.store, 0);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.Lock();
    // Locks do not add up: after two calls the single Unlock below already ends the locked state.
    model.Lock();
    for (int i = 0; i < 100; ++i)
        r.add(r.pair, QStringLiteral("f%1").arg(i), 2);
    r.store.Grid(0).SetHidden(r.a, true);
    r.store.Grid(0).SetName(r.sub, QStringLiteral("renamed"));
    EXPECT_EQ(inserted.count() + changed.count() + reset.count(), 0);
    model.Unlock();
    EXPECT_EQ(reset.count(), 1);
    // The pair had two children and gained 100, and one of the 102 is hidden, which leaves 101.
    EXPECT_EQ(model.rowCount(model.IndexOf(r.pair, 0)), 101);
    EXPECT_EQ(model.IndexOf(r.sub).data().toString(), "renamed");

    model.Lock();
    model.Unlock();
    EXPECT_EQ(reset.count(), 1) << "an unlock with nothing changed tells nothing";

    // Unlocked and with nothing hidden, a change comes as it is.
    r.store.Grid(0).SetHidden(r.a, false);
    // The hidden mark was taken off first, so the new row can be told as a plain insert and not as
    // part of a larger change.
    r.add(r.sub, QStringLiteral("new"), 2);
    EXPECT_EQ(inserted.count(), 1);
}

// What a locked model makes of each kind of change, told once at the unlock
// while a model of the other side, not locked, follows every cell.
TEST(ReportTreeModel, ALockedModelTakesEachKindOfChangeAtTheUnlock)
{
    // The two numbers are the signals expected at the unlock. Cell changes, however many, become
    // one dataChanged; a hidden or expanded mark needs a reset; a change on the other side gives
    // neither.
    struct Case {
        const char* label;
        std::function<void(SmallReport&)> change;
        int resets, dataChanges;
    };
    const Case cases[] = {
        {"cells only: one change of every row",
         [](SmallReport& r) {
             r.store.Grid(0).SetName(r.a, QStringLiteral("renamed"));
             r.store.Grid(0).SetAktion(r.b, 7);
         },
         0, 1},
        {"an expanded flag: the views take the flags anew", [](SmallReport& r) { r.store.Grid(0).SetExpanded(r.sub, true); },
         1, 0},
        {"a hidden mark", [](SmallReport& r) { r.store.Grid(0).SetHidden(r.a, true); }, 1, 0},
        {"a node emptied, its twin kept", [](SmallReport& r) { r.store.ClearSide(0, r.a); }, 0, 1},
        {"the other side only", [](SmallReport& r) { r.store.Grid(1).SetName(r.a, QStringLiteral("x")); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SmallReport r;
        ReportTreeModel model(r.store, 0);
        // The second model shows side 1 of the same store and is never locked, so it proves that a
        // lock belongs to one model and not to the store.
        ReportTreeModel twin(r.store, 1);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy twinChanged(&twin, &QAbstractItemModel::dataChanged);
        model.Lock();
        c.change(r);
        EXPECT_EQ(changed.count() + reset.count(), 0);
        // Taken before the unlock because the change itself may already have reached the twin; the
        // comparison below then covers the unlock alone.
        const int twinChanges = twinChanged.count();
        model.Unlock();
        EXPECT_EQ(reset.count(), c.resets);
        EXPECT_EQ(changed.count(), c.dataChanges);
        EXPECT_EQ(twinChanged.count(), twinChanges) << "the unlock tells only the locked model";
        // After the unlock the model must agree with the store in every case: a hidden node has no
        // index, any other shows its current name, which for the emptied side is whatever the
        // store now gives.
        if (!r.store.Grid(0).IsHidden(r.a))
            EXPECT_EQ(model.IndexOf(r.a).data().toString(), r.store.Grid(0).NameView(r.a).toString());
        else
            EXPECT_FALSE(model.IndexOf(r.a).isValid());

        // Unlocked again, a cell is told as it comes.
        changed.clear();
        // Node b is shown in all the cases, so its new name must give exactly one signal. A count
        // of 0 would mean that the lock was still on.
        r.store.Grid(0).SetName(r.b, QStringLiteral("later"));
        EXPECT_EQ(changed.count(), 1);
    }
}

// The model reads the store's own hidden marks: the store counts them where
// they go (a removed pair, a cleared side, a whole clear), and a mark notice
// that leaves the count as it was (an expanded flag) resets nothing.
TEST(ReportTreeModel, TheStoresHiddenCountFollowsEveryWayAMarkGoes)
{
    SmallReport r;
    ReportGrid& g = r.store.Grid(0);
    ReportTreeModel model(r.store, 0);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    g.SetHidden(r.b, true);
    g.SetHidden(r.b, true);
    g.SetHidden(r.a, true);
    EXPECT_EQ(g.HiddenCount(), 2) << "a mark set twice counts once";
    EXPECT_EQ(r.store.Grid(1).HiddenCount(), 0);
    // Three calls but two resets: marking b a second time changes no count, so the model stays
    // quiet.
    EXPECT_EQ(reset.count(), 2);

    // The mark sits on b, not on the removed folder. The count falls from 2 to 1 only if the store
    // looks through the whole subtree.
    r.store.RemovePair(r.sub);
    EXPECT_EQ(g.HiddenCount(), 1) << "a removed subtree takes its marks along";
    const int resets = reset.count();
    g.SetExpanded(r.pair, true);
    EXPECT_EQ(reset.count(), resets) << "an expanded flag is no hidden mark";
    EXPECT_EQ(namesShown(model), (QStringList{"Profile", "  /data"}));

    // Emptying side 0 drops the mark although the node itself lives on through side 1, so the
    // count goes from 1 to 0.
    r.store.ClearSide(0, r.a);
    EXPECT_EQ(g.HiddenCount(), 0);
    EXPECT_FALSE(g.IsHidden(r.a));
    // Sets a fresh mark, since the count is already 0 and clearing the store would otherwise prove
    // nothing about it.
    g.SetHidden(r.pair, true);
    r.store.Clear();
    EXPECT_EQ(g.HiddenCount(), 0);
    EXPECT_EQ(model.rowCount(), 0);
}

// Every action code has a picture of its own; the grids show them unless
// the window gives others.
TEST(ReportTreeModel, EveryActionCodeHasAPictureOfItsOwnAndTheGridsShowThem)
{
    QList<QImage> seen;
    for (int code = 1; code <= 26; ++code) {
        const QIcon icon = ReportActionPicture(code);
        ASSERT_FALSE(icon.isNull()) << code;
        // Icons cannot be compared directly, so each is drawn at 16 pixels and the pixels are
        // compared.
        const QImage image = icon.pixmap(16).toImage();
        // The twin of a file-conflict action shows that action's picture.
        if (code == 24) {
            // Every code before 24 added one image, so code n is at position n - 1 and position 1
            // is code 2. Code 24 is not added to the list, as its picture is already there.
            EXPECT_EQ(image, seen.at(1));
            continue;
        }
        EXPECT_FALSE(seen.contains(image)) << "code " << code << " looks like an earlier one";
        seen << image;
        EXPECT_EQ(icon.pixmap(32).size(), QSize(32, 32));
    }
    EXPECT_TRUE(ReportActionPicture(0).isNull());
    EXPECT_TRUE(ReportActionPicture(28).isNull());

    SmallReport r;
    r.store.Grid(0).SetAktionWithPicture(r.a, 16);
    ReportView view(r.store);
    // No picture source is set on the view's model, so this picture comes from the view's own
    // default.
    const QIcon shown = view.Model(0)->IndexOf(r.a, 1).data(Qt::DecorationRole).value<QIcon>();
    EXPECT_EQ(shown.pixmap(16).toImage(), ReportActionPicture(16).pixmap(16).toImage());
}
