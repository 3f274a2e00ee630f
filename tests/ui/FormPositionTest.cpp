/*
 * Checks how windows are placed, saved and restored, and how their input is blocked. The geometry
 * rules are computed on rectangles passed in, so task bars and second screens can be tried without
 * having them; real windows then go through the settings file and the same functions. Saved
 * placements live in one section of that file under keys that begin with the window's object name.
 * The tests that compare stored placements therefore delete the section first, and the order of
 * saving, altering single keys and loading matters within them.
 */
#include "ui/FormPosition.h"
#include "PresenterScope.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"

#include "TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const QString kSection = QStringLiteral("WindowPos");

// The object name is the prefix of the stored keys, as in "frmProbe_Left", so windows of this type
// share one saved placement. That lets one window save and another load.
struct Window : QWidget {
    explicit Window(const QRect& r)
    {
        setObjectName(QStringLiteral("frmProbe"));
        setGeometry(r);
    }
};

} // namespace

TEST(FormPosition, APlacementComesBackAsSavedAndOnlyWhenSaved)
{
    // A placement left in the settings file by an earlier test would be restored into the first
    // window, which expects to find nothing.
    ProfileDeleteSection(kSection, Paths().SettingsFile);
    const QRect designed(5, 6, 300, 200);
    {
        Window fresh(designed);
        Load_Form_Position(&fresh, kSection);
        EXPECT_EQ(fresh.geometry(), designed); // nothing saved yet
    }
    {
        // Saves and goes away before the loading windows exist, so what they get can come only
        // from the settings.
        Window saved(QRect(120, 80, 410, 260));
        Save_Form_Position(&saved, kSection);
    }
    const struct {
        bool sizeOnly;
        bool positionOnly;
        QRect expected;
    } cases[] = {
        {false, false, QRect(120, 80, 410, 260)},
        {true, false, QRect(5, 6, 410, 260)},
        {false, true, QRect(120, 80, 300, 200)},
    };
    for (const auto& c : cases) {
        Window w(designed);
        // The last two flags limit what is restored. Size only keeps the window's own corner 5, 6
        // and takes 410 x 260; position only takes 120, 80 and keeps 300 x 200.
        Load_Form_Position(&w, kSection, -1, -1, 640, 480, c.sizeOnly, c.positionOnly);
        EXPECT_EQ(w.geometry(), c.expected) << c.sizeOnly << c.positionOnly;
    }

    // A marker other than the one the saver writes restores nothing.
    ProfileLoadAndSaveItemDIC(kSection, QStringLiteral("frmProbe_Init"), QStringLiteral("1"), QString());
    // The marker was just overwritten while the other keys still hold a usable rectangle, so the
    // designed geometry shows that the marker alone is enough to stop the restore.
    Window w(designed);
    Load_Form_Position(&w, kSection);
    EXPECT_EQ(w.geometry(), designed);
}

// A client rectangle is moved, or shrunk where it cannot fit, so that its
// whole frame stands inside the work area: a window whose frame ends 15 px
// below a 1000 px screen comes up by those 15 px.
TEST(FormPosition, TheWholeFrameIsKeptInsideTheWorkArea)
{
    // The frame adds 4 pixels at the left, right and bottom and 30 at the top. The first client
    // area ends at 346 + 665 = 1011, its frame at 1015, so it moves up by 15 to 331. The largest
    // one is cut to 1600 - 8 = 1592 by 1000 - 34 = 966.
    const QRect area(0, 0, 1600, 1000);
    const QMargins frame(4, 30, 4, 4);
    const struct {
        QRect Client;
        QRect Expected;
    } cases[] = {
        {QRect(278, 346, 1044, 665), QRect(278, 331, 1044, 665)}, // bottom of the frame at 1015
        {QRect(278, 200, 1044, 665), QRect(278, 200, 1044, 665)}, // inside: unchanged
        {QRect(-50, 10, 1044, 665), QRect(4, 30, 1044, 665)}, // off the left and the top
        {QRect(0, 0, 2000, 1200), QRect(4, 30, 1592, 966)}, // larger than the area: shrunk
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameInsideWorkArea(c.Client, frame, area), c.Expected) << c.Client.y();
}

TEST(FormPosition, TheTaskBarIsThePanelBetweenTheScreenAndItsWorkArea)
{
    // The bar is worked out from the strip that the work area leaves free. Edges are numbered 1
    // left, 2 top, 3 right, 4 bottom. Where two sides are taken, the thicker strip counts: a dock
    // of 64 beats a panel of 32.
    const QRect screen(0, 0, 1920, 1080);
    const struct {
        QRect available;
        bool found;
        TaskbarPosition bar; // top, left, height, width, edge
    } cases[] = {
        {screen, false, {-7, -7, -7, -7, -7}},
        {QRect(0, 40, 1920, 1040), true, {0, 0, 40, 1920, 2}},
        {QRect(0, 0, 1920, 1040), true, {1040, 0, 40, 1920, 4}},
        {QRect(48, 0, 1872, 1080), true, {0, 0, 1080, 48, 1}},
        {QRect(0, 0, 1872, 1080), true, {0, 1872, 1080, 48, 3}},
        // A top panel and a wider dock at the left: the dock is the bar.
        {QRect(64, 32, 1856, 1048), true, {0, 0, 1080, 64, 1}},
    };
    for (const auto& c : cases) {
        // The value -7 occurs in no real result here, so it shows that a call which finds no bar
        // leaves the structure untouched.
        TaskbarPosition bar{-7, -7, -7, -7, -7};
        EXPECT_EQ(GetTaskbarPosition(screen, c.available, bar), c.found) << c.available.x() << c.available.y();
        EXPECT_EQ((std::vector<int>{bar.Top, bar.Left, bar.Height, bar.Width, bar.Edge}),
                  (std::vector<int>{c.bar.Top, c.bar.Left, c.bar.Height, c.bar.Width, c.bar.Edge}))
            << c.available.x() << "," << c.available.y() << " " << c.available.width();
    }
    // A second screen right of the first, its bar at its own top.
    TaskbarPosition bar;
    // Position and edge are relative to the screen that was passed in, while Left is still a
    // desktop coordinate: 1920 and not 0.
    ASSERT_TRUE(GetTaskbarPosition(QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994), bar));
    EXPECT_EQ(bar.Edge, 2);
    EXPECT_EQ(bar.Left, 1920);
    // A square bar in the corner names no edge: the caller's value stays.
    bar.Edge = 9;
    ASSERT_TRUE(GetTaskbarPosition(QRect(0, 0, 100, 100), QRect(0, 100 - 60, 100, 60).adjusted(0, 0, 0, 0), bar));
    EXPECT_EQ(bar.Edge, 2); // 100 wide, 40 high: still a top bar
    bar.Edge = 9;
    // The bar is found, so the call returns true even though its shape names no edge.
    EXPECT_TRUE(GetTaskbarPosition(QRect(0, 0, 50, 100), QRect(0, 50, 50, 50), bar)); // 50 x 50
    EXPECT_EQ(bar.Edge, 9);

    // Only a bar at the top or the left moves the work area's origin away from the screen's, and
    // the correction is that distance. A bar at the bottom needs none.
    EXPECT_EQ(TaskbarCorrection(screen, QRect(0, 40, 1920, 1040)), QPoint(0, 40));
    EXPECT_EQ(TaskbarCorrection(screen, QRect(48, 0, 1872, 1080)), QPoint(48, 0));
    EXPECT_EQ(TaskbarCorrection(screen, QRect(0, 0, 1920, 1040)), QPoint(0, 0));
}

TEST(FormPosition, WorkspaceCoordinatesLieBesideTheTaskBar)
{
    const QRect screen(0, 0, 1920, 1080);
    const struct {
        QRect available;
        QPoint onScreen;   // a window's corner on the screen
        QPoint workspace;  // as saved
        int storedTop;     // a top read back for a position-only restore
        int positionOnlyTop;
    } cases[] = {
        // A 40-pixel bar at the top: saved 100,100; the full restore is back
        // at 140, a position-only one stays at 100 and moves a top under the
        // bar below it.
        {QRect(0, 40, 1920, 1040), QPoint(100, 140), QPoint(100, 100), 100, 100},
        {QRect(0, 40, 1920, 1040), QPoint(100, 140), QPoint(100, 100), 30, 70},
        {QRect(48, 0, 1872, 1080), QPoint(148, 140), QPoint(100, 140), 30, 30},
        {QRect(0, 0, 1920, 1040), QPoint(100, 140), QPoint(100, 140), 30, 30},
        {screen, QPoint(100, 140), QPoint(100, 140), 30, 30},
    };
    for (const auto& c : cases) {
        // Subtracting the correction gives the saved corner and adding it leads back, so a full
        // restore ends where the window stood: 140 - 40 = 100, and 100 + 40 = 140.
        const QPoint correction = TaskbarCorrection(screen, c.available);
        EXPECT_EQ(c.onScreen - correction, c.workspace) << c.available.x() << "," << c.available.y();
        EXPECT_EQ(c.workspace + correction, c.onScreen);
        // A position-only restore adds the bar's height only to a top that would lie under a top
        // bar: with 40 pixels, 30 becomes 70 and 100 stays.
        EXPECT_EQ(PositionOnlyTop(c.storedTop, screen, c.available), c.positionOnlyTop);
    }
}

TEST(FormPosition, DockingFillsHalvesAndQuartersOfTheWorkArea)
{
    const QRect work(0, 0, 1920, 1040);
    // Modes 0 to 3 are the left, right, upper and lower half, 4 to 7 the quarters from upper left
    // to lower right. cx and cy push the outer edges beyond the work area, and the inner vertical
    // edge by one pixel less: mode 0 runs from -8 to 960 + 8 - 1 = 967. For the odd sizes 50.5
    // becomes 50 and 51.5 becomes 52. A mode outside 0 to 7 gives an empty rectangle.
    const struct {
        QRect work;
        int mode;
        int cx, cy;
        WinRect expected;
    } cases[] = {
        {work, 0, 8, 8, {-8, 0, 967, 1048}},
        {work, 1, 8, 8, {953, 0, 1928, 1048}},
        {work, 2, 8, 8, {-8, 0, 1928, 528}},
        {work, 3, 8, 8, {-8, 520, 1928, 1048}},
        {work, 4, 8, 8, {-8, 0, 967, 528}},
        {work, 5, 8, 8, {953, 0, 1928, 528}},
        {work, 6, 8, 8, {-8, 520, 967, 1047}}, // the lower quarters end one higher
        {work, 7, 8, 8, {953, 520, 1928, 1047}},
        {work, 0, 0, 0, {0, 0, 960, 1040}},
        // A screen left of the primary one.
        {QRect(-1920, 0, 1920, 1040), 0, 8, 8, {-1928, 0, -953, 1048}},
        // A work area across 0 is split at its own middle.
        {QRect(-960, 0, 1920, 1040), 1, 0, 0, {0, 0, 960, 1040}},
        // Under a top bar and right of a left bar the window stays in the work area.
        {QRect(0, 40, 1920, 1040), 2, 0, 0, {0, 40, 1920, 560}},
        {QRect(48, 0, 1872, 1080), 0, 0, 0, {48, 0, 984, 1080}},
        // Odd sizes: halves go to the even neighbour.
        {QRect(0, 0, 101, 101), 4, 0, 0, {0, 0, 50, 50}},
        {QRect(0, 0, 103, 103), 7, 0, 0, {52, 52, 103, 103}},
        {work, 8, 0, 0, {}},
        {work, -1, 0, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DockedRect(c.work, c.mode, c.cx, c.cy), c.expected)
            << c.mode << " on " << c.work.x() << "," << c.work.y() << " " << c.work.width();
    // The way back from a frame to the client area takes the margins off: 960 - 8 = 952 wide and
    // 1040 - 34 = 1006 high, starting at 4, 30.
    EXPECT_EQ(ClientRectInFrame({0, 0, 960, 1040}, QMargins(4, 30, 4, 4)), QRect(4, 30, 952, 1006));
}

TEST(FormPosition, APlacementOffEveryScreenComesOntoTheNearestWorkArea)
{
    // A rectangle that touches an area stays as it is, even with only 10 of its 400 columns
    // visible. Otherwise it moves to the nearest area just far enough to fit: 9000, 2000 lands at
    // 3200 - 400 = 2800 and 1024 - 300 = 724 on the second screen.
    const QList<QRect> areas{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const struct {
        QRect rect;
        QRect expected;
    } cases[] = {
        {QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},
        {QRect(-390, 100, 400, 300), QRect(-390, 100, 400, 300)}, // partly on a screen
        {QRect(-5000, 100, 400, 300), QRect(0, 100, 400, 300)},
        {QRect(9000, 2000, 400, 300), QRect(2800, 724, 400, 300)},
        {QRect(100, 5000, 400, 300), QRect(100, 740, 400, 300)},
        {QRect(-9000, -9000, 4000, 3000), QRect(0, 0, 1920, 1040)}, // larger: shrunk
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceOnWorkAreas(c.rect, areas), c.expected) << c.rect.x() << "," << c.rect.y();
    // With no work area known there is nothing to move it to, so the rectangle comes back
    // unchanged.
    EXPECT_EQ(PlaceOnWorkAreas(QRect(-5000, 0, 10, 10), {}), QRect(-5000, 0, 10, 10));
}

TEST(FormPosition, BadPlacementKeysCountAsNotStoredOrFallBackToTheirDefaults)
{
    const WinRect defaults{10, 20, 650, 500};
    // Builds the settings in memory, without the settings file, so broken values can be tried
    // without disturbing stored ones.
    const auto dic = [](std::initializer_list<std::pair<const char*, const char*>> keys) {
        SettingsDictionary d;
        for (const auto& [k, v] : keys)
            ProfileSaveItemDIC(QStringLiteral("WindowPos"), QStringLiteral("frmX") + QLatin1String(k),
                               QString::fromLatin1(v), d);
        return d;
    };
    // Without the marker "1-2" nothing counts as stored. With it, each missing or unreadable edge
    // takes its own default, including "2.5" and a number too large for 32 bits. The finished
    // rectangle is judged last: left 500 with right 100, or top equal to bottom, counts as not
    // stored.
    const struct {
        const char* what;
        SettingsDictionary dic;
        std::optional<WinRect> expected;
    } cases[] = {
        {"nothing stored", dic({}), std::nullopt},
        {"another marker", dic({{"_Init", "1"}, {"_Left", "1"}}), std::nullopt},
        {"marker only", dic({{"_Init", "1-2"}}), defaults},
        {"all four", dic({{"_Init", "1-2"}, {"_Left", "1"}, {"_Top", "2"}, {"_Right", "301"}, {"_Bottom", "202"}}),
         WinRect{1, 2, 301, 202}},
        {"not numbers",
         dic({{"_Init", "1-2"}, {"_Left", "abc"}, {"_Top", "2.5"}, {"_Right", ""}, {"_Bottom", "99999999999"}}),
         defaults},
        {"inverted", dic({{"_Init", "1-2"}, {"_Left", "500"}, {"_Right", "100"}}), std::nullopt},
        {"empty", dic({{"_Init", "1-2"}, {"_Top", "300"}, {"_Bottom", "300"}}), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto p = ReadFormPlacement(c.dic, QStringLiteral("WindowPos"), QStringLiteral("frmX"), defaults);
        // Has to stop the test on a mismatch, because the expected value is read below whenever a
        // placement came back.
        ASSERT_EQ(p.has_value(), c.expected.has_value()) << c.what;
        if (p)
            EXPECT_EQ(p->Normal, *c.expected) << c.what;
    }
    // The keys only the placement record knows fall back to the defaults.
    const auto p = ReadFormPlacement(dic({{"_Init", "1-2"}, {"_MinX", "x"}, {"_MaxY", "7"}}),
                                     QStringLiteral("WindowPos"), QStringLiteral("frmX"), defaults);
    ASSERT_TRUE(p);
    // These have defaults of their own, 0 for the flags and 100 for each coordinate, and not the
    // rectangle's. The bad "_MinX" does not spoil "_MaxY", which keeps its 7.
    EXPECT_EQ(p->Flags, 0);
    EXPECT_EQ(p->MinPosition, QPoint(100, 100));
    EXPECT_EQ(p->MaxPosition, QPoint(100, 7));
}

TEST(FormPosition, RealWindowsWriteEveryKeyAndComeBackOnAScreen)
{
    ProfileDeleteSection(kSection, Paths().SettingsFile);
    // Loads the settings file anew on each call, so the checks see what was really written to
    // disk. A missing key shows up as "?".
    const auto key = [](const char* suffix) {
        return ProfileGetItemDIC(kSection, QStringLiteral("frmProbe") + QLatin1String(suffix), QStringLiteral("?"),
                                 [] {
                                     SettingsDictionary d;
                                     ProfileLoadDIC(Paths().SettingsFile, d);
                                     return d;
                                 }());
    };
    {
        Window w(QRect(30, 40, 300, 200));
        Save_Form_Position(&w, kSection);
    }
    // The rectangle is stored as edges and not as a size, with the right one just outside: 30 +
    // 300 = 330 and 40 + 200 = 240.
    const char* written[][2] = {{"_Init", "1-2"}, {"_Flags", "0"},  {"_MinX", "-1"},   {"_MinY", "-1"},
                                {"_MaxX", "-1"},  {"_MaxY", "-1"},  {"_ShowCmd", "1"}, {"_Left", "30"},
                                {"_Top", "40"},   {"_Right", "330"}, {"_Bottom", "240"}, {"_WindowState", "0"}};
    for (const auto& kv : written)
        EXPECT_EQ(key(kv[0]), QString::fromLatin1(kv[1])) << kv[0];

    // Saved on a screen that is no longer there: back on the nearest one.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Left and right move by the same kind of offset, so the stored width stays 300 and only the
    // place is out of reach. On a screen whose last column is 1919 they become 6919 and 7219.
    ProfileLoadAndSaveItemDIC(kSection, QStringLiteral("frmProbe_Left"), QString::number(area.right() + 5000),
                              QString());
    ProfileLoadAndSaveItemDIC(kSection, QStringLiteral("frmProbe_Right"), QString::number(area.right() + 5300),
                              QString());
    for (bool positionOnly : {false, true}) {
        Window w(QRect(5, 6, 300, 200));
        Load_Form_Position(&w, kSection, -1, -1, 640, 480, false, positionOnly);
        EXPECT_TRUE(area.contains(w.geometry())) << positionOnly;
        EXPECT_EQ(w.geometry().size(), QSize(300, 200));
        // Only the horizontal place was out of reach, so the saved top has to survive the move.
        EXPECT_EQ(w.geometry().top(), 40);
    }

    // An inverted rectangle is not restored at all.
    ProfileLoadAndSaveItemDIC(kSection, QStringLiteral("frmProbe_Right"), QStringLiteral("0"), QString());
    // Runs through the full restore, size only and position only, since none of them may use part
    // of a rectangle whose right edge lies left of its left one.
    for (int flags = 0; flags < 3; ++flags) {
        Window w(QRect(5, 6, 300, 200));
        Load_Form_Position(&w, kSection, -1, -1, 640, 480, flags == 1, flags == 2);
        EXPECT_EQ(w.geometry(), QRect(5, 6, 300, 200)) << flags;
    }

    // A maximised window keeps its normal rectangle.
    Window big(QRect(50, 60, 320, 240));
    big.show();
    big.showMaximized();
    // The window must really be on the screen as maximised before it is saved; otherwise its state
    // could still be the normal one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&big));
    Save_Form_Position(&big, kSection);
    EXPECT_EQ(key("_WindowState"), QStringLiteral("2"));
    EXPECT_EQ(key("_ShowCmd"), QStringLiteral("3"));
    EXPECT_EQ(key("_Left"), QStringLiteral("50"));
    // This is 60 + 240, the bottom of the rectangle from before maximising, so a later restore has
    // a normal size to go back to.
    EXPECT_EQ(key("_Bottom"), QStringLiteral("300"));
}

TEST(FormPosition, ChangeFormPositionDocksARealWindowAndRestoresAMaximisedOne)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    Window w(QRect(10, 10, 200, 150));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int mode = 0; mode < 8; ++mode) {
        Change_Form_Position(&w, mode);
        // The frame is compared and not the client area, because docking must make the window's
        // outer border fill its part of the work area.
        EXPECT_EQ(w.frameGeometry(), DockedRect(area, mode).ToQRect()) << mode;
    }
    // A maximised window has to leave that state before it can take a docked rectangle, so both
    // the state and the new frame are checked.
    w.showMaximized();
    Change_Form_Position(&w, 1);
    EXPECT_FALSE(w.isMaximized());
    EXPECT_EQ(w.frameGeometry(), DockedRect(area, 1).ToQRect());
    const QRect before = w.geometry();
    // An unknown mode must leave the window where the last docking put it.
    Change_Form_Position(&w, 9);
    EXPECT_EQ(w.geometry(), before);
}

TEST(FormPosition, InputPostedWhileBlockedNeverReachesTheWindowAndTheLockAlwaysEnds)
{
    QWidget w;
    auto* button = new QPushButton(QStringLiteral("OK"), &w);
    auto* edit = new QLineEdit(&w);
    edit->move(0, 40);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QSignalSpy clicked(button, &QPushButton::clicked);

    BlockFormInput(&w, true);
    BlockFormInput(&w, true); // twice: one release ends it
    EXPECT_FALSE(w.isEnabled());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    const QPointF at(5, 5);
    // Posted events wait in the queue, which owns them from here on. Press, release and key press
    // are all still waiting when the block ends.
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, button->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, button->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    // The window is enabled again before the queue is worked off, so being disabled no longer
    // protects it. Ending the block has to get rid of the waiting input itself, or the click and
    // the letter would arrive in the next call.
    BlockFormInput(&w, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(FormInputBlocked(&w));
    // A click made after the release must get through, which shows that input is not swallowed for
    // good.
    QTest::mouseClick(button, Qt::LeftButton); // live again
    EXPECT_EQ(clicked.count(), 1);

    // Released on an error's way out, and by a window that goes away blocked.
    try {
        // The exception leaves the scope without an explicit release, so it is the block object's
        // destructor that has to enable the window and give the cursor back.
        FormInputBlock block(&w);
        EXPECT_FALSE(w.isEnabled());
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        auto* doomed = new QWidget;
        // The block object outlives its window here: the cursor must be back as soon as the window
        // is deleted, and the destructor that runs afterwards has to cope with a window that no
        // longer exists.
        FormInputBlock block(doomed);
        BlockFormInput(doomed, true);
        delete doomed;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // Override cursors form a stack shared by the application, so a release without a block must
    // not take one off.
    BlockFormInput(&w, false); // without a block: nothing to give back
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(FormPosition, TheSmallWindowUtilities)
{
    Window w(QRect(10, 10, 200, 150));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    FormMinimize(&w);
    EXPECT_TRUE(w.isMinimized());
    // Bringing a window to the front includes undoing its minimised state; for a null pointer the
    // call just reports false.
    EXPECT_TRUE(BringWindowToFront(&w));
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(BringWindowToFront(nullptr));

    // Never shown, yet it is counted. The name is compared without regard to case, so "FRMPROBE"
    // finds both windows.
    Window second(QRect(0, 0, 10, 10));
    EXPECT_EQ(FormCount(QStringLiteral("FRMPROBE")), 2);
    EXPECT_EQ(FormCount(QStringLiteral("frmNone")), 0);

    MakeWindowTopMost(&w);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a window when its flags change, so the function has to show it again afterwards.
    EXPECT_TRUE(w.isVisible());
    MakeWindowNOTTopMost(&w);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    ShowInTaskbar(&w, false);
    // Tool windows get no entry in the task bar, so the window's type is what carries the setting.
    EXPECT_EQ(w.windowType(), Qt::Tool);
    ShowInTaskbar(&w, true);
    EXPECT_EQ(w.windowType(), Qt::Window);
    EXPECT_TRUE(w.isVisible());

    QSpinBox spin;
    EXPECT_EQ(GetUpDownHwnd(&spin), nullptr);
    InitCommonControlsVB();
}

TEST(HelpTopic, AMissingHelpFileIsReportedOnce)
{
    // The path is shared by the whole program and is put back below, before the ASSERT that could
    // leave the test early.
    const QString saved = Paths().HelpFile;
    Paths().HelpFile = testing_support::DataFolder() + QStringLiteral("/nicht-da.chm");
    QStringList shown;
    // Held in an optional so that the presenter can be removed at a chosen point, before the
    // results are checked. Its answer writes into the list declared above, which must live longer
    // than it does.
    std::optional<PresenterScope> presenter;
    presenter.emplace().Answer = [&](const UserBox& r) {
        shown << r.Prompt;
        return MsgBoxResult::Ok;
    };
    ShowHelpTopic(QStringLiteral("fortschrittsanzeige.htm"));
    // The same topic is asked for again on purpose: the second call must stay silent, so only one
    // message is collected.
    ShowHelpTopic(QStringLiteral("fortschrittsanzeige.htm"));
    presenter.reset();
    Paths().HelpFile = saved;
    ASSERT_EQ(shown.size(), 1);
    // The message names the file with the ending "help", although the path that was set ends in
    // "chm".
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("nicht-da.help")));
}
