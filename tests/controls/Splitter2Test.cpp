/*
 * Drives a splitter that hosts two widgets with a movable bar between them, through its setters,
 * its property bag, its meta-object and simulated mouse input. Most cases build a Host, set a
 * position, act, and then compare geometries, the names announced by PropertyChanged and the texts
 * collected in the fixture's boxes. The layout numbers follow one rule: at position P with a bar
 * of S pixels, side 1 is P - 1 pixels long, one pixel of background follows, the bar starts at P
 * and side 2 starts at P + S. Limits, proportions, swapping and nesting all come down to where P
 * ends up.
 */
#include "controls/Splitter2.h"
#include "ui/DarkMode.h"

#include "Screenshot.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace nvSplitter2;

namespace {

// Keeps order and repeats, so comparing the result with a list also checks how often and in which
// order the properties were announced.
QStringList Names(const QSignalSpy& spy)
{
    QStringList names;
    for (const auto& args : spy)
        names << args.at(0).toString();
    return names;
}

// Red sits in the low byte: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor Win(long c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A shown window with a splitter over its whole client area and two frames
// of the window bound to its sides.
struct Host {
    // Comes first because the members below are made as its children while the Host is being
    // built. Its destructor deletes the children it still has, so a test may delete a frame or the
    // splitter earlier.
    QWidget window;
    Splitter2* s = new Splitter2(&window);
    QFrame* a = Frame("a");
    QFrame* b = Frame("b");

    explicit Host(int orientation = Vertical, QSize size = {600, 300}, bool bind = true)
    {
        window.resize(size);
        s->setGeometry(QRect(QPoint(), size));
        s->SetSplitterOrientation(orientation);
        // Shown before the frames are bound, so the setters that follow lay out a visible
        // splitter. With bind false the frames stay plain children of the window and the test
        // binds what it needs.
        window.show();
        if (bind) {
            s->SetControl1(a);
            s->SetControl2(b);
        }
    }
    QFrame* Frame(const char* name)
    {
        auto* f = new QFrame(&window);
        f->setObjectName(QLatin1String(name));
        f->setGeometry(0, 0, 50, 50);
        return f;
    }
};

// Mouse input on the bar, at points given in the splitter's coordinates
// (the bar moves during a drag, so each point is mapped when it is sent).
void Press(Splitter2* s, QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(s->Bar(), button, {}, s->Bar()->mapFrom(s, p));
}
void MoveTo(Splitter2* s, QPoint p) { QTest::mouseMove(s->Bar(), s->Bar()->mapFrom(s, p)); }
void Release(Splitter2* s, QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(s->Bar(), button, {}, s->Bar()->mapFrom(s, p));
}
// A move with no button held, which the bar takes as hovering, not dragging. It goes straight to
// the bar and has been handled when the call returns, so the cursor shape can be read right after.
void Hover(Splitter2* s, QPoint p)
{
    const QPoint local = s->Bar()->mapFrom(s, p);
    QMouseEvent e(QEvent::MouseMove, local, s->Bar()->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(s->Bar(), &e);
}

class SplitterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = SplitterErrorBox();
        // Refusals would otherwise open a box; here each one becomes a line "title: text" in
        // boxes. The function holds this fixture's pointer, which is why TearDown has to put the
        // saved one back before the fixture is gone.
        SplitterErrorBox() = [this](const QString& title, const QString& text) { boxes << title + ": " + text; };
    }
    void TearDown() override { SplitterErrorBox() = m_saved; }

    QStringList boxes;

private:
    SplitterErrorBoxFunction m_saved;
};

} // namespace

TEST_F(SplitterTest, EveryMemberIsAPropertyReachableByNameAndId)
{
    const QMetaObject& mo = Splitter2::staticMetaObject;
    // The ids from DispControl2 to DispHwnd are walked as one unbroken run, where a gap would show
    // as an empty name. The two listed here lie outside that run; if they were inside it, the
    // count of properties below would no longer fit.
    QList<int> ids = {DispUserControl_Resize, DispResizeControl2WhenResizing};
    for (int id = DispControl2; id <= DispHwnd; ++id)
        ids << id;
    for (int id : ids) {
        const QString name = MemberName(id);
        ASSERT_FALSE(name.isEmpty()) << std::hex << id;
        EXPECT_EQ(MemberId(name), id) << name.toStdString();
        EXPECT_EQ(MemberId(name.toLower()), id) << name.toStdString();
        if (id == DispUserControl_Resize)
            EXPECT_GE(mo.indexOfMethod("UserControl_Resize()"), 0);
        else
            EXPECT_GE(mo.indexOfProperty(name.toLatin1().constData()), 0) << name.toStdString();
    }
    // Takes just the properties the class itself declares, not those of its base classes. One is
    // taken off the ids because UserControl_Resize is a method. A new property without an id, or
    // an id without a property, breaks the equality.
    EXPECT_EQ(mo.propertyCount() - mo.propertyOffset(), ids.size() - 1);
    EXPECT_TRUE(MemberName(12345).isEmpty());
    // An unknown name gives 0, so 0 cannot serve as the id of a member.
    EXPECT_EQ(MemberId(QStringLiteral("Nothing")), 0);

    // Colours and sizes are set by name, as the themes set them.
    Host h;
    h.s->SetSplitterPosition(200);
    EXPECT_TRUE(h.s->setProperty("SplitterColor", 0x4D4D4D));
    EXPECT_EQ(h.s->BarColor(), QColor(0x4D, 0x4D, 0x4D));
    EXPECT_TRUE(h.s->setProperty("SplitterSize", 6));
    EXPECT_EQ(h.s->Bar()->width(), 6);
    auto* c = h.Frame("c");
    EXPECT_TRUE(h.s->setProperty("Control1", QVariant::fromValue<QWidget*>(c)));
    EXPECT_EQ(h.s->property("Control1Name").toString(), QStringLiteral("c"));
    EXPECT_TRUE(QMetaObject::invokeMethod(h.s, "UserControl_Resize"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SplitterTest, EachPropertyTakesEffectAndNotifiesAsItShould)
{
    // Every case starts from a vertical 600 × 300 splitter, bar at 200.
    struct Case {
        const char* what;
        std::function<void(Host&)> act;
        QStringList notified;
        std::function<void(Host&)> check;
    } cases[] = {
        {"full drag is only stored", [](Host& h) { h.s->SetControlFullDrag(true); }, {"ControlFullDrag"},
         [](Host& h) { EXPECT_TRUE(h.s->ControlFullDrag()); }},
        {"full drag unchanged", [](Host& h) { h.s->SetControlFullDrag(false); }, {}, nullptr},
        {"orientation lays out again", [](Host& h) { h.s->SetSplitterOrientation(Horizontal); },
         {"SplitterOrientation"},
         [](Host& h) {
             // The same 200 now counts downwards: side 1 gets 199 rows, the 4 pixel bar covers 200
             // to 203, and side 2 has 300 - 204 = 96 rows left.
             EXPECT_EQ(h.a->geometry(), QRect(0, 0, 600, 199));
             EXPECT_EQ(h.s->Bar()->geometry(), QRect(0, 200, 600, 4));
             EXPECT_EQ(h.b->geometry(), QRect(0, 204, 600, 96));
         }},
        {"a proportion out of range is the middle", [](Host& h) { h.s->SetControlProportion(150); },
         {"ControlProportion"}, [](Host& h) { EXPECT_FLOAT_EQ(h.s->ControlProportion(), 50); }},
        {"a kept proportion moves the bar",
         [](Host& h) {
             // The proportion has to be kept before it is set, as the bar follows it only then: 25
             // % of 600 is 150. In the case above, where it is not kept, the value is just stored.
             h.s->SetControlKeepProportion(true);
             h.s->SetControlProportion(25);
         },
         {"ControlKeepProportion", "ControlProportion"},
         [](Host& h) { EXPECT_EQ(h.s->SplitterPosition(), 150); }},
        {"the same position does nothing", [](Host& h) { h.s->SetSplitterPosition(200); }, {}, nullptr},
        {"position 0 centres without notifying", [](Host& h) { h.s->SetSplitterPosition(0); }, {},
         [](Host& h) { EXPECT_EQ(h.s->Bar()->x(), 300); }},
        {"a new position", [](Host& h) { h.s->SetSplitterPosition(120); }, {"SplitterPosition"},
         [](Host& h) {
             EXPECT_EQ(h.a->width(), 119);
             // The proportion follows each new position: 120 of 600 is 20 %.
             EXPECT_FLOAT_EQ(h.s->ControlProportion(), 20);
         }},
        {"background colour shows in the strip before the bar", [](Host& h) { h.s->SetBackgroundColor(0x00FF00); },
         {"BackgroundColor"},
         [](Host& h) { EXPECT_EQ(h.s->grab().toImage().pixelColor(199, 10), Win(0x00FF00)); }},
        {"splitter colour colours the bar and the surface", [](Host& h) { h.s->SetSplitterColor(0x0000FF); },
         {"SplitterColor"},
         [](Host& h) {
             const QImage image = h.s->grab().toImage();
             // Column 199 is the surface and 201 the bar. Setting the splitter colour therefore
             // also replaces what BackgroundColor had put in the strip.
             EXPECT_EQ(image.pixelColor(199, 10), Win(0x0000FF));
             EXPECT_EQ(image.pixelColor(201, 10), Win(0x0000FF));
         }},
        {"drag colour waits for a drag", [](Host& h) { h.s->SetSplitterDragColor(0x0000FF); },
         {"SplitterDragColor"}, [](Host& h) { EXPECT_EQ(h.s->BarColor(), Win(0xFFFFFF)); }},
        {"gripper colour draws the dots", [](Host& h) { h.s->SetGripperColor(0xFF0000); }, {"GripperColor"},
         [](Host& h) {
             // Asserted, not just expected, because first() on an empty list below would be
             // undefined. The assertion leaves this check only; the loop goes on with the next
             // case.
             ASSERT_EQ(h.s->GripperDots().size(), 8);
             const QImage bar = h.s->Bar()->grab().toImage();
             EXPECT_EQ(bar.pixelColor(h.s->GripperDots().first().topLeft()), Win(0xFF0000));
             EXPECT_EQ(bar.pixelColor(h.s->GripperDots().first().bottomRight()), Win(0xFF0000));
             EXPECT_EQ(bar.pixelColor(0, 0), Win(0xFFFFFF));
         }},
        {"an odd bar has no gripper", [](Host& h) { h.s->SetSplitterSize(5); }, {"SplitterSize"},
         [](Host& h) {
             EXPECT_TRUE(h.s->GripperDots().isEmpty());
             EXPECT_EQ(h.b->x(), 205);
         }},
        {"no gripper", [](Host& h) { h.s->SetSplitterShowGripper(false); }, {"SplitterShowGripper"},
         [](Host& h) { EXPECT_TRUE(h.s->GripperDots().isEmpty()); }},
        {"a bar of 0 becomes 1 pixel", [](Host& h) { h.s->SetSplitterSize(0); }, {"SplitterSize"},
         [](Host& h) {
             EXPECT_EQ(h.s->SplitterSize(), 1);
             EXPECT_TRUE(h.s->Bar()->isVisible());
             EXPECT_EQ(h.s->Bar()->width(), 1);
         }},
        {"a bar of 0 beside a fixed side stays 0 and hides",
         [](Host& h) {
             // Equal minimum and maximum fix side 2 at 80 pixels, which is what lets the size stay
             // 0 instead of becoming 1. Size 0 also switches the bar off, hence the first
             // SplitterShowBar in the list. Switching it on afterwards is announced a second time
             // but has no effect, and side 2 starts at 600 - 80 = 520.
             h.s->SetControl2MinSize(80);
             h.s->SetControl2MaxSize(80);
             h.s->SetSplitterSize(0);
             h.s->SetSplitterShowBar(true);
         },
         {"Control2MinSize", "Control2MaxSize", "SplitterShowBar", "SplitterSize", "SplitterShowBar"},
         [](Host& h) {
             EXPECT_EQ(h.s->SplitterSize(), 0);
             EXPECT_FALSE(h.s->SplitterShowBar());
             EXPECT_FALSE(h.s->Bar()->isVisible());
             EXPECT_EQ(h.b->geometry(), QRect(520, 0, 80, 300));
         }},
        {"a maximum above the minimum", [](Host& h) { h.s->SetControl1MaxSize(100); }, {"Control1MaxSize"},
         [](Host& h) {
             EXPECT_EQ(h.s->Control1MinSize(), 50);
             // The maximum limits the position, not the width: the bar moves from 200 to 100, and
             // side 1 is again one pixel shorter.
             EXPECT_EQ(h.a->width(), 99);
         }},
        {"a maximum below the minimum lowers it", [](Host& h) { h.s->SetControl1MaxSize(30); },
         {"Control1MinSize", "Control1MaxSize"},
         [](Host& h) {
             // The old minimum of 50 would contradict a maximum of 30, so it is pulled down, and
             // announced before the maximum itself.
             EXPECT_EQ(h.s->Control1MinSize(), 30);
             EXPECT_EQ(h.s->SplitterPosition(), 30);
         }},
        {"a minimum above the maximum raises it",
         [](Host& h) {
             // The first Control1MaxSize in the list comes from this call, the second from the
             // minimum below pushing the maximum from 100 up to 150. The position ends at 150, the
             // one value both limits allow.
             h.s->SetControl1MaxSize(100);
             h.s->SetControl1MinSize(150);
         },
         {"Control1MaxSize", "Control1MaxSize", "Control1MinSize"},
         [](Host& h) {
             EXPECT_EQ(h.s->Control1MaxSize(), 150);
             EXPECT_EQ(h.s->SplitterPosition(), 150);
         }},
        {"hiding side 1", [](Host& h) { h.s->SetControl1Visible(false); }, {"Control1Visible"},
         [](Host& h) {
             EXPECT_FALSE(h.a->isVisible());
             EXPECT_FALSE(h.s->Bar()->isVisible());
             // Without side 1 the bar goes too, and side 2 takes the whole area from 0, including
             // the strip and the bar's 4 pixels.
             EXPECT_EQ(h.b->geometry(), QRect(0, 0, 600, 300));
         }},
        {"both sides hidden cannot be",
         [](Host& h) {
             // With side 2 already hidden, hiding side 1 is announced but not carried out, so one
             // pane stays in view and fills the splitter.
             h.s->SetControl2Visible(false);
             h.s->SetControl1Visible(false);
         },
         {"Control2Visible", "Control1Visible"},
         [](Host& h) {
             EXPECT_TRUE(h.s->Control1Visible());
             EXPECT_TRUE(h.a->isVisible());
             EXPECT_EQ(h.a->geometry(), QRect(0, 0, 600, 300));
         }},
        {"side 2 shown again returns to its place",
         [](Host& h) {
             h.s->SetControl2Visible(false);
             h.s->SetControl2Visible(true);
         },
         {"Control2Visible", "Control2Visible"},
         [](Host& h) {
             // The position of 200 outlives the hiding, so both sides and the bar come back
             // exactly where they were.
             EXPECT_EQ(h.a->geometry(), QRect(0, 0, 199, 300));
             EXPECT_EQ(h.b->geometry(), QRect(204, 0, 396, 300));
             EXPECT_TRUE(h.s->Bar()->isVisible());
         }},
        {"disabled", [](Host& h) { h.s->SetEnabled(false); }, {"Enabled"},
         [](Host& h) {
             EXPECT_FALSE(h.s->Enabled());
             EXPECT_FALSE(h.a->isEnabled());
         }},
        {"the same swap value twice swaps twice",
         [](Host& h) {
             // Assigning this property is an order to swap, not a state: the value is not compared
             // with an earlier one, and two assignments cancel each other out.
             h.s->SetSwapControls(true);
             h.s->SetSwapControls(true);
         },
         {"Control1Name", "Control2Name", "Control1Name", "Control2Name"},
         [](Host& h) { EXPECT_EQ(h.s->Control1(), h.a); }},
        {"swapping with False", [](Host& h) { h.s->SetSwapControls(false); }, {"Control1Name", "Control2Name"},
         [](Host& h) {
             EXPECT_EQ(h.s->Control1Name(), QStringLiteral("b"));
             // The widgets trade places while the bar stays at 200, so b takes over the 199 pixels
             // and a the 396.
             EXPECT_EQ(h.b->geometry(), QRect(0, 0, 199, 300));
             EXPECT_EQ(h.a->geometry(), QRect(204, 0, 396, 300));
         }},
        {"which side takes a resize", [](Host& h) { h.s->SetResizeControl2WhenResizing(false); },
         {"ResizeControl2WhenResizing"}, [](Host& h) { EXPECT_FALSE(h.s->ResizeControl2WhenResizing()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a fresh host, so settings cannot leak from one to the next. The spy is
        // attached after the position is set, or every list would have to begin with
        // SplitterPosition.
        Host h;
        h.s->SetSplitterPosition(200);
        ASSERT_EQ(h.b->geometry(), QRect(204, 0, 396, 300));
        QSignalSpy spy(h.s, &Splitter2::PropertyChanged);
        c.act(h);
        EXPECT_EQ(Names(spy), c.notified);
        // Cases that expect no change carry no check; for them the empty list of announcements is
        // the whole test.
        if (c.check)
            c.check(h);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(SplitterTest, RefusedValuesShowOneBoxAndKeepTheProperty)
{
    Host h;
    h.s->SetSplitterPosition(200);
    QSignalSpy spy(h.s, &Splitter2::PropertyChanged);
    for (int orientation : {0, 3}) {
        // setProperty reports success because the property exists and the value converts. The
        // refusal shows in the box and in the unchanged orientation, not in the return value.
        EXPECT_TRUE(h.s->setProperty("SplitterOrientation", orientation));
        EXPECT_EQ(h.s->SplitterOrientation(), Vertical);
    }
    h.s->SetSplitterPosition(200000000);
    // A widget cannot be placed inside itself or inside its own descendant, so the splitter and
    // the window that contains it are both turned down, and the sides keep a and b.
    h.s->SetControl2(h.s);
    h.s->SetControl1(&h.window);
    EXPECT_EQ(h.s->SplitterPosition(), 200);
    EXPECT_EQ(h.s->Control1(), h.a);
    EXPECT_EQ(h.s->Control2(), h.b);
    // One box per refused call, in call order; the two orientations give the first two, identical
    // lines.
    EXPECT_EQ(boxes, (QStringList{
                         "Splitter2: SplitterOrientation, Line: 10, Err: 380 - Invalid property value ()",
                         "Splitter2: SplitterOrientation, Line: 10, Err: 380 - Invalid property value ()",
                         "Splitter2: SplitterPosition, Line: 10, Err: 6 - Overflow ()",
                         "Splitter2: SetControl2, Line: 50, Err: 5 - Invalid procedure call or argument ()",
                         "Splitter2: SetControl1, Line: 50, Err: 5 - Invalid procedure call or argument ()",
                     }));
    EXPECT_TRUE(Names(spy).isEmpty());
}

TEST_F(SplitterTest, ResizingGivesTheChangeToTheSideTheSettingsName)
{
    struct Case {
        const char* what;
        bool keep, resize2, showBar;
        int position800; // after growing 600 → 700 → 800
    } cases[] = {
        {"side 1 takes the change", false, false, true, 400},
        {"side 2 takes the change", false, true, true, 200},
        {"the proportion is kept", true, false, true, 267},
        // A hidden bar takes no room, so side 1 grows by exactly the change.
        {"side 1 takes the change, no bar", false, false, false, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host h;
        // The position goes in first, so the proportion to keep is 200 / 600, a third.
        h.s->SetSplitterPosition(200);
        h.s->SetControlKeepProportion(c.keep);
        h.s->SetResizeControl2WhenResizing(c.resize2);
        h.s->SetSplitterShowBar(c.showBar);
        QSignalSpy after(h.s, &Splitter2::AfterResize);
        // Growing in two steps shows that rounding does not add up. A third of 800 is 266.67, so
        // 267; had the proportion been taken anew from the rounded 233 of 700, the second step
        // would give 266.
        h.s->resize(700, 300);
        h.s->resize(800, 300);
        EXPECT_EQ(h.s->SplitterPosition(), c.position800);
        EXPECT_EQ(after.count(), 2);
        // What is left after the position and the bar, if it is shown: 800 - 400 - 4 = 396 in the
        // first case and 800 - 400 = 400 without a bar.
        const int side2 = 800 - c.position800 - (c.showBar ? 4 : 0);
        EXPECT_EQ(h.b->geometry(), QRect(800 - side2, 0, side2, 300));
    }
    // With one side bound nothing is laid out and nothing reported.
    Host one(Vertical, {600, 300}, false);
    one.s->SetControl1(one.a);
    QSignalSpy after(one.s, &Splitter2::AfterResize);
    one.s->UserControl_Resize();
    one.s->resize(500, 300);
    EXPECT_EQ(after.count(), 0);
}

TEST_F(SplitterTest, ANewInstanceAndAnEmptyDesignHoldTheirOwnDefaults)
{
    Splitter2 fresh;
    PropertyBag written;
    fresh.WriteProperties(written);
    // As with the progress bar, a name is written when the value differs from the default used for
    // reading: a new instance does not keep the proportion, while an empty design does, and the
    // gripper colour starts at 0 against 13487565.
    EXPECT_EQ(written.Names(), (QStringList{"Control1Visible", "Control2Visible", "SplitterShowGripper",
                                            "ControlKeepProportion", "GripperColor"}));
    EXPECT_EQ(written.ReadProperty("Control1Visible"), QVariant(true));
    EXPECT_EQ(written.ReadProperty("ControlKeepProportion"), QVariant(false));
    EXPECT_EQ(written.ReadProperty("GripperColor").toLongLong(), 0);

    Splitter2 empty;
    empty.ReadProperties(PropertyBag());
    EXPECT_TRUE(empty.ControlKeepProportion());
    EXPECT_FALSE(empty.SplitterShowGripper());
    EXPECT_EQ(empty.GripperColor(), 13487565);
    EXPECT_EQ(empty.SplitterOrientation(), Vertical);
    EXPECT_EQ(empty.Control1MinSize(), 50);
    EXPECT_EQ(empty.SplitterSize(), 4);
    EXPECT_EQ(empty.BackgroundColor(), 0x8000000FL);
    EXPECT_FLOAT_EQ(empty.ControlProportion(), 50);
    PropertyBag again;
    empty.WriteProperties(again);
    // Everything now equals its default, yet the two visibility values are written here as well,
    // so a design written from defaults is not empty.
    EXPECT_EQ(again.Names(), (QStringList{"Control1Visible", "Control2Visible"}));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SplitterTest, TheMainWindowsDesignForItsMainSplitterReadsAndLaysOut)
{
    PropertyBag design; // names as a design may spell them
    design.WriteProperty("controlkeepproportion", false);
    design.WriteProperty("SplitterOrientation", 1);
    // Stored as a fraction, where 1 stands for 100 %, so 7.692 lies far outside the normal range.
    // Reading takes it over unchanged and raises no box.
    design.WriteProperty("ControlProportion", 7.692);
    design.WriteProperty("CONTROL1MINSIZE", 200);
    design.WriteProperty("Control2MinSize", 200);
    design.WriteProperty("SplitterPosition", 200);
    design.WriteProperty("ResizeControl2WhenResizing", false);
    design.WriteProperty("SplitterShowGripper", true);

    Host h(Vertical, {600, 300}, false);
    QSignalSpy spy(h.s, &Splitter2::PropertyChanged);
    h.s->ReadProperties(design);
    // Unlike the setters, reading a design announces nothing, so a host has to read the new values
    // itself.
    EXPECT_TRUE(Names(spy).isEmpty());
    EXPECT_EQ(h.s->SplitterOrientation(), Horizontal);
    EXPECT_EQ(h.s->SplitterPosition(), 200);
    EXPECT_FALSE(h.s->ControlKeepProportion());
    EXPECT_FALSE(h.s->ResizeControl2WhenResizing());
    EXPECT_EQ(h.s->Control2MinSize(), 200);
    EXPECT_FLOAT_EQ(h.s->Model().proportion, 7.692f);

    // 300 pixels cannot hold both minimums: side 1 keeps its 200, side 2
    // gets the 96 left after the bar.
    h.s->SetControl1(h.a);
    // Binding the second side starts the first layout; until then the minimums and the position
    // from the design were only stored.
    h.s->SetControl2(h.b);
    EXPECT_EQ(h.s->SplitterPosition(), 200);
    EXPECT_EQ(h.b->geometry(), QRect(0, 204, 600, 96));
    EXPECT_EQ(h.s->GripperDots().size(), 8);

    // Reading the proportion caps the stored fraction at 1.
    EXPECT_FLOAT_EQ(h.s->ControlProportion(), 100);
    PropertyBag written;
    h.s->WriteProperties(written);
    // The bag holds the fraction while the property speaks in percent: the capped 1 is written as
    // 1, although ControlProportion() returns 100 for it.
    EXPECT_FLOAT_EQ(written.ReadProperty("ControlProportion").toFloat(), 1);

    // Written back into the design, each name keeps its one place; the bag
    // itself still compares exactly unless asked otherwise.
    h.s->WriteProperties(design);
    // The design spelled the name in lower case. Writing matched it regardless of case and
    // replaced the value there, so there is still one entry, under the old spelling, and the exact
    // lookup below does not find it.
    EXPECT_EQ(design.Names().filter("ControlKeepProportion", Qt::CaseInsensitive).size(), 1);
    EXPECT_FALSE(design.Contains("ControlKeepProportion"));
    EXPECT_TRUE(design.Contains("ControlKeepProportion", Qt::CaseInsensitive));
    EXPECT_FLOAT_EQ(design.ReadProperty("ControlProportion").toFloat(), 1);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SplitterTest, ADesignRoundTripsThroughANewInstance)
{
    Host h(Horizontal);
    h.s->SetControlFullDrag(true);
    h.s->SetSplitterShowGripper(false);
    h.s->SetSplitterSize(6);
    h.s->SetControl1MinSize(30);
    h.s->SetControl1MaxSize(250);
    h.s->SetControl2MinSize(40);
    h.s->SetControl2MaxSize(260);
    // Comes after the sizes and limits and fits them: side 1 may have 30 to 250, and side 2 gets
    // 300 - 120 - 6 = 174, within its 40 to 260. A position outside them would be moved and the
    // comparison of 120 below would fail.
    h.s->SetSplitterPosition(120);
    h.s->SetSplitterDragColor(0x123456);
    h.s->SetSplitterColor(0x654321);
    h.s->SetGripperColor(0x00FF00);
    h.s->SetBackgroundColor(0x8000000D);
    h.s->SetResizeControl2WhenResizing(false);
    h.s->SetEnabled(false);
    h.s->SetControl2Visible(false);
    h.s->SetControlKeepProportion(true);
    PropertyBag bag;
    h.s->WriteProperties(bag);
    // Swapping is an action without a state, so there is nothing to store.
    EXPECT_FALSE(bag.Contains("SwapControls"));

    Splitter2 copy;
    copy.ReadProperties(bag);
    const QMetaObject& mo = Splitter2::staticMetaObject;
    int compared = 0;
    // Walks the properties the class declares, so a new one is compared without being named here.
    // Those left out are the window handle, the bound widgets, which the copy does not have, and
    // the swap order.
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
        const QByteArray name = mo.property(i).name();
        if (name == "hwnd" || name == "Control1" || name == "Control2" || name == "SwapControls")
            continue;
        EXPECT_EQ(copy.property(name), h.s->property(name)) << name.constData();
        ++compared;
    }
    // Guards the loop itself: a property added or dropped changes the count and makes somebody
    // decide whether it belongs in the bag.
    EXPECT_EQ(compared, 22);
    // Just the name comes back from the bag. The copy has no widget of that name, so both sides
    // remain unbound and no layout disturbs the position.
    EXPECT_EQ(copy.Control1Name(), QStringLiteral("a"));
    EXPECT_EQ(copy.SplitterPosition(), 120);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SplitterTest, ABadDesignShowsOneBoxAndReadsWhatItCan)
{
    PropertyBag design;
    // Text in place of a number: the size falls back to its default of 4. Of the values after it,
    // the orientation and the negative minimum are dropped in the same way, while the valid 60 is
    // still taken.
    design.WriteProperty("SplitterSize", QStringLiteral("wide"));
    design.WriteProperty("SplitterOrientation", 3);
    design.WriteProperty("ControlProportion", 2.5);
    design.WriteProperty("Control1MinSize", -20);
    design.WriteProperty("Control2MinSize", 60);
    Host h(Vertical, {600, 300}, false);
    h.s->ReadProperties(design);
    // The whole read gives one box, however many values are bad.
    EXPECT_EQ(boxes, QStringList{"Splitter2: UserControl_ReadProperties, Line: 70, Err: 380 - Invalid property value ()"});
    EXPECT_EQ(h.s->SplitterOrientation(), Vertical);
    EXPECT_EQ(h.s->SplitterSize(), 4);
    EXPECT_EQ(h.s->Control1MinSize(), 50);
    EXPECT_EQ(h.s->Control2MinSize(), 60);
    // A proportion above 1 is used as it stands: kept, the bar goes as far
    // as side 2's minimum allows.
    h.s->SetControl1(h.a);
    h.s->SetControl2(h.b);
    // The design does not name ControlKeepProportion, whose read default is true, so the
    // proportion rules: 2.5 * 600 = 1500 is far past the end and is cut to 536.
    EXPECT_EQ(h.s->SplitterPosition(), 600 - 60 - 4);
}

TEST_F(SplitterTest, BindingMovesAWidgetInAndUnbindingGivesItBackHidden)
{
    Host h(Vertical, {600, 300}, false);
    // A second parent, apart from the window, so that giving a widget back to where it came from
    // can be told from handing it to the window.
    auto* holder = new QWidget(&h.window);
    auto* c = new QFrame(holder);
    c->setObjectName("c");
    // Hidden on purpose: binding has to show the widget even if its owner had hidden it.
    c->hide();
    QSignalSpy spy(h.s, &Splitter2::PropertyChanged);
    h.s->SetControl1(c);
    EXPECT_EQ(c->parentWidget(), h.s);
    EXPECT_TRUE(c->isVisibleTo(h.s));
    EXPECT_EQ(h.s->Control1Name(), QStringLiteral("c"));
    EXPECT_EQ(Names(spy), QStringList{"Control1Name"});

    // Another widget on the same side: the first goes back where it was.
    h.s->SetControl1(h.a);
    EXPECT_EQ(c->parentWidget(), holder);
    EXPECT_FALSE(c->isVisibleTo(holder));

    // The widget of side 2 bound to side 1 leaves side 2.
    h.s->SetControl2(h.b);
    // A widget can sit on one side at a time. Binding b here empties side 2 and its name, gives a
    // back to the window, and leaves b inside the splitter throughout.
    h.s->SetControl1(h.b);
    EXPECT_EQ(h.s->Control1(), h.b);
    EXPECT_EQ(h.s->Control2(), nullptr);
    EXPECT_TRUE(h.s->Control2Name().isEmpty());
    EXPECT_EQ(h.a->parentWidget(), &h.window);
    EXPECT_EQ(h.b->parentWidget(), h.s);

    // Two members of one control array sit on both sides.
    QFrame* t0 = h.Frame("tvwFolder");
    QFrame* t1 = h.Frame("tvwFolder");
    // Both frames have the same object name and differ only in their Index. The sides must
    // therefore be told apart by the widget itself; going by name, the second binding would look
    // like a move from side 1.
    t0->setProperty("Index", 0);
    t1->setProperty("Index", 1);
    h.s->SetControl1(t0);
    h.s->SetControl2(t1);
    EXPECT_EQ(h.s->Control1(), t0);
    EXPECT_EQ(h.s->Control2(), t1);

    // None unbinds.
    h.s->SetControl2(nullptr);
    EXPECT_EQ(t1->parentWidget(), &h.window);
    EXPECT_FALSE(t1->isVisible());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SplitterTest, HostedWidgetsOutliveTheSplitterAndDeletedOnesCountAsUnbound)
{
    {
        Host h;
        QSignalSpy after(h.s, &Splitter2::AfterResize);
        // The splitter still has this frame bound when it dies. It has to notice, because the
        // layout calls below would otherwise work on a deleted widget; with one side gone they do
        // nothing and report nothing.
        delete h.a;
        EXPECT_EQ(h.s->Control1(), nullptr);
        h.s->UserControl_Resize();
        h.s->SetSplitterPosition(250);
        EXPECT_EQ(after.count(), 0);

        // A QPointer turns null when its object is deleted, so it shows whether the frame went
        // down with the splitter that was its parent.
        QPointer<QFrame> b = h.b;
        delete h.s;
        ASSERT_TRUE(b);
        EXPECT_EQ(b->parentWidget(), &h.window);
        EXPECT_FALSE(b->isVisible());
    }
    // A window deleted with its splitter and what the splitter hosts.
    auto* window = new QWidget;
    auto* s = new Splitter2(window);
    QPointer<QFrame> x = new QFrame(window);
    QPointer<QFrame> y = new QFrame(window);
    s->SetControl1(x);
    s->SetControl2(y);
    window->show();
    delete window;
    EXPECT_FALSE(x);
    EXPECT_FALSE(y);

    // A former parent that is gone: the widget becomes a hidden window of
    // its own, which its owner deletes.
    Host h(Vertical, {600, 300}, false);
    auto* holder = new QWidget(&h.window);
    auto* z = new QFrame(holder);
    h.s->SetControl1(z);
    // The frame survives this, as binding made it a child of the splitter. What dies is the parent
    // it would have been returned to.
    delete holder;
    h.s->SetControl1(nullptr);
    EXPECT_EQ(z->parentWidget(), nullptr);
    EXPECT_FALSE(z->isVisible());
    // Without a parent nobody else deletes it.
    delete z;
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SplitterTest, NestedSplittersLayThemselvesOutWhenMoved)
{
    QWidget window;
    window.resize(600, 400);
    auto* outer = new Splitter2(&window);
    outer->setGeometry(0, 0, 600, 400);
    outer->SetSplitterOrientation(Horizontal);
    auto* inner = new Splitter2(&window);
    auto* list = new QFrame(&window);
    auto* work = new QFrame(&window);
    auto* log = new QFrame(&window);
    outer->SetControl1(inner);
    outer->SetControl2(log);
    outer->SetSplitterPosition(250);
    inner->SetControl1(list);
    inner->SetControl2(work);
    inner->SetSplitterPosition(150);
    // Laid out before the window shows...
    EXPECT_EQ(inner->geometry(), QRect(0, 0, 600, 249));
    // Sizes pass down from the outer splitter: its position of 250 leaves the inner one 249 rows,
    // and there 600 - 154 = 446 columns remain for the right pane.
    EXPECT_EQ(work->geometry(), QRect(154, 0, 446, 249));
    outer->SetSplitterPosition(300);
    // Qt holds back resize events for widgets that are not shown, so the inner splitter cannot
    // rely on them here; its panes have to follow the outer bar all the same.
    EXPECT_EQ(work->geometry(), QRect(154, 0, 446, 299));

    // ... and after.
    window.show();
    outer->resize(800, 500);
    EXPECT_EQ(inner->geometry(), QRect(0, 0, 800, 299));
    EXPECT_EQ(work->geometry(), QRect(154, 0, 646, 299));
    // With its starting settings the outer splitter gives growth to side 2: the bar stays at 300
    // and the log gets 500 - 304 = 196 rows.
    EXPECT_EQ(log->geometry(), QRect(0, 304, 800, 196));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SplitterTest, TwoWidgetsPlacedInsideBindThemselvesAtTheFirstShowing)
{
    QWidget window;
    auto* s = new Splitter2(&window);
    s->setGeometry(0, 0, 400, 200);
    auto* p = new QFrame(s);
    p->setObjectName("p");
    auto* q = new QFrame(s);
    q->setObjectName("q");
    // Attached before the window is shown, because showing is what binds the two children, in the
    // order they were created.
    QSignalSpy spy(s, &Splitter2::PropertyChanged);
    window.show();
    EXPECT_EQ(s->Control1(), p);
    EXPECT_EQ(s->Control2(), q);
    EXPECT_EQ(Names(spy), (QStringList{"Control1Name", "Control2Name"}));
    // An unset position centres the bar.
    EXPECT_EQ(s->SplitterPosition(), 198);
    EXPECT_EQ(q->geometry(), QRect(202, 0, 198, 200));
}

TEST_F(SplitterTest, DraggingMovesTheBarAloneAndLaysOutOnRelease)
{
    Host h;
    h.s->SetSplitterPosition(200);
    h.s->SetSplitterDragColor(0x0000FF);
    int before = 0;
    float gotX = 0, gotY = 0;
    // The arguments arrive by reference, so a handler can write to them. The third one can stop
    // the drag, while the coordinates are for information.
    QObject::connect(h.s, &Splitter2::BeforeSplit, [&](float& X, float& Y, bool&) {
        ++before;
        gotX = X;
        gotY = Y;
        X = Y = 0; // ignored
    });
    QSignalSpy after(h.s, &Splitter2::AfterResize);
    QSignalSpy changed(h.s, &Splitter2::PropertyChanged);

    Hover(h.s, {201, 100});
    EXPECT_EQ(h.s->Bar()->cursor().shape(), Qt::SizeHorCursor);
    Press(h.s, {201, 100});
    EXPECT_EQ(before, 1);
    // The press is reported relative to the bar, in twips: 201 in the splitter is 1 pixel into a
    // bar that starts at 200.
    EXPECT_FLOAT_EQ(gotX, 1 * h.s->TwipsPerPixel());
    EXPECT_FLOAT_EQ(gotY, 100 * h.s->TwipsPerPixel());
    EXPECT_TRUE(h.s->Dragging());
    EXPECT_EQ(h.s->BarColor(), Win(0x0000FF));
    MoveTo(h.s, {251, 100});
    MoveTo(h.s, {301, 140});
    // The pointer keeps its hold 1 pixel inside the bar, so at 301 the bar stands at 300. The
    // panes wait: side 1 still has the 199 pixels it had before the drag.
    EXPECT_EQ(h.s->Bar()->geometry(), QRect(300, 0, 4, 300));
    EXPECT_EQ(h.a->width(), 199);
    EXPECT_EQ(after.count(), 0);

    Release(h.s, {301, 140});
    EXPECT_FALSE(h.s->Dragging());
    EXPECT_EQ(h.s->SplitterPosition(), 300);
    EXPECT_FLOAT_EQ(h.s->ControlProportion(), 50);
    // Release is the moment of the layout. The position becomes 300, which is 50 % of 600, both
    // panes follow, and AfterResize comes once for the whole drag.
    EXPECT_EQ(h.a->width(), 299);
    EXPECT_EQ(h.b->geometry(), QRect(304, 0, 296, 300));
    EXPECT_EQ(h.s->BarColor(), Win(0xFFFFFF));
    EXPECT_EQ(h.s->Bar()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(after.count(), 1);
    // A drag changes position and proportion without PropertyChanged, so a host that wants to save
    // the new place has to listen to AfterResize.
    EXPECT_TRUE(Names(changed).isEmpty());
}

TEST_F(SplitterTest, APressThatStartsNoDragMovesNothing)
{
    struct Case {
        const char* what;
        Qt::MouseButton button;
        bool cancel, fixed;
        int beforeSplit;
        Qt::CursorShape hover;
    } cases[] = {
        {"cancelled", Qt::LeftButton, true, false, 1, Qt::SizeHorCursor},
        {"right button", Qt::RightButton, false, false, 1, Qt::SizeHorCursor},
        {"fixed side", Qt::LeftButton, false, true, 0, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host h;
        h.s->SetSplitterPosition(200);
        if (c.fixed) {
            // Side 1 can then be neither smaller nor larger than 200, so there is nothing to drag.
            // The bar shows that with a plain arrow on hovering, and BeforeSplit is not even
            // asked.
            h.s->SetControl1MinSize(200);
            h.s->SetControl1MaxSize(200);
        }
        int before = 0;
        // Counts the question as well as answering it. A right button still raises BeforeSplit but
        // starts no drag, whatever the answer.
        QObject::connect(h.s, &Splitter2::BeforeSplit, [&](float&, float&, bool& cancel) {
            ++before;
            cancel = c.cancel;
        });
        QSignalSpy after(h.s, &Splitter2::AfterResize);
        Hover(h.s, {201, 100});
        EXPECT_EQ(h.s->Bar()->cursor().shape(), c.hover);
        Press(h.s, {201, 100}, c.button);
        EXPECT_EQ(before, c.beforeSplit);
        EXPECT_FALSE(h.s->Dragging());
        if (c.fixed) {
            EXPECT_EQ(h.s->Bar()->cursor().shape(), Qt::ArrowCursor);
        }
        // Moves and releases as a real user would go on doing. With no drag begun they must leave
        // the bar at 200 and cause no layout.
        MoveTo(h.s, {260, 100});
        Release(h.s, {260, 100}, c.button);
        EXPECT_EQ(h.s->Bar()->x(), 200);
        EXPECT_EQ(h.s->SplitterPosition(), 200);
        EXPECT_EQ(after.count(), 0);
    }
}

TEST_F(SplitterTest, ABarReleasedPastTheEdgeIsClampedAndStaysInside)
{
    struct Case {
        const char* what;
        int minimums, to, position;
    } cases[] = {
        {"past the far edge: side 2 keeps its minimum", 50, 701, 546},
        {"past the near edge: side 1 keeps its minimum", 50, -99, 50},
        {"past the far edge without limits", 0, 701, 596},
        {"past the near edge without limits", 0, -99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host h;
        // The pairs of limits give the expected ends: 600 - 50 - 4 = 546 and 50 with minimums, 600
        // - 0 - 4 = 596 and 0 without. The bar's own width comes off even when side 2 may shrink
        // to nothing.
        h.s->SetControl1MinSize(c.minimums);
        h.s->SetControl2MinSize(c.minimums);
        h.s->SetSplitterPosition(200);
        QSignalSpy after(h.s, &Splitter2::AfterResize);
        Press(h.s, {201, 100});
        MoveTo(h.s, {c.to, 100});
        // While moving, no limit applies and nothing else moves.
        EXPECT_EQ(h.s->Bar()->x(), c.to - 1);
        EXPECT_EQ(h.a->width(), 199);
        Release(h.s, {c.to, 100});
        EXPECT_EQ(h.s->SplitterPosition(), c.position);
        EXPECT_EQ(h.s->Bar()->x(), c.position);
        EXPECT_EQ(h.b->x(), c.position + 4);
        EXPECT_EQ(after.count(), 1);
    }
}

TEST_F(SplitterTest, APressFarAlongALongBarDrags)
{
    // 2,500 pixels along the bar is beyond what 16-bit twips can hold.
    Host h(Horizontal, {3000, 300});
    h.s->SetSplitterPosition(150);
    float gotX = 0;
    QObject::connect(h.s, &Splitter2::BeforeSplit, [&](float& X, float&, bool&) { gotX = X; });
    Press(h.s, {2500, 151});
    EXPECT_FLOAT_EQ(gotX, 2500 * h.s->TwipsPerPixel());
    MoveTo(h.s, {2500, 181});
    Release(h.s, {2500, 181});
    // In a horizontal splitter only the vertical way counts: from 151 to 181 is 30 pixels, so 150
    // becomes 180 and side 2 starts at 184.
    EXPECT_EQ(h.s->SplitterPosition(), 180);
    EXPECT_EQ(h.b->y(), 184);
}

TEST_F(SplitterTest, ScreenshotsLightAndDark)
{
    for (bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        // In the light mode the splitters keep the colours they start with. In the dark mode the
        // colours are set by property name, before the panes are bound.
        auto style = [dark](QWidget* window, std::initializer_list<Splitter2*> splitters) {
            if (!dark)
                return;
            SetWindowThemeDarkTheme(window);
            const DarkModeColorSet& c = DarkModeColors();
            for (Splitter2* s : splitters) {
                s->setProperty("BackgroundColor", static_cast<qlonglong>(c.DarkBackColor));
                s->setProperty("SplitterColor", static_cast<qlonglong>(c.DarkRowBackColor));
                s->setProperty("GripperColor", static_cast<qlonglong>(c.DarkGrayTextColor));
                s->setProperty("SplitterDragColor", static_cast<qlonglong>(c.DarkGridLineColor));
            }
        };
        auto list = [](QWidget* parent, const QString& prefix) {
            auto* l = new QListWidget(parent);
            for (int i = 1; i <= 12; ++i)
                l->addItem(prefix + QString::number(i));
            return l;
        };
        auto text = [](QWidget* parent) {
            auto* t = new QPlainTextEdit(parent);
            t->setPlainText(QStringLiteral("12:00:01  Copy started\n12:00:02  34 files copied\n12:00:03  Done"));
            return t;
        };

        for (int orientation : {Vertical, Horizontal}) {
            QWidget window;
            window.resize(480, 260);
            auto* s = new Splitter2(&window);
            s->setGeometry(0, 0, 480, 260);
            s->SetSplitterOrientation(orientation);
            style(&window, {s});
            s->SetControl1(list(&window, QStringLiteral("Profile ")));
            s->SetControl2(text(&window));
            s->SetSplitterPosition(orientation == Vertical ? 180 : 120);
            window.show();
            testing_support::SaveScreenshot(
                &window, (orientation == Vertical ? QStringLiteral("splitter_vertical") : QStringLiteral("splitter_horizontal")) +
                             mode);
            if (orientation == Vertical) {
                // The picture is taken between press and release, while the bar wears its drag
                // colour and the panes still have their old sizes. The release then ends the drag
                // before the window goes away.
                Press(s, {181, 130});
                MoveTo(s, {301, 130});
                testing_support::SaveScreenshot(&window, QStringLiteral("splitter_middrag") + mode);
                Release(s, {301, 130});
            }
        }

        QWidget window;
        window.resize(640, 420);
        auto* outer = new Splitter2(&window);
        outer->setGeometry(0, 0, 640, 420);
        outer->SetSplitterOrientation(Horizontal);
        auto* inner = new Splitter2(&window);
        style(&window, {outer, inner});
        outer->SetControl1(inner);
        outer->SetControl2(text(&window));
        outer->SetSplitterPosition(280);
        inner->SetControl1(list(&window, QStringLiteral("Profile ")));
        inner->SetControl2(list(&window, QStringLiteral("Report line ")));
        inner->SetSplitterPosition(200);
        window.show();
        testing_support::SaveScreenshot(&window, QStringLiteral("splitter_nested") + mode);
    }
    // The pictures are for looking at; what is checked here is that no step raised an error box.
    EXPECT_TRUE(boxes.isEmpty());
}

// A splitter inside a splitter lays itself out while the outer one does;
// afterwards every hosted pane draws again, however deep it sits.
TEST(SplitterNesting, NestedPanesDrawAgainAfterTheLayout)
{
    QWidget window;
    window.resize(600, 400);
    auto* outer = new Splitter2(&window);
    outer->setGeometry(0, 0, 600, 400);
    auto* inner = new Splitter2(&window);
    auto* left = new QFrame(&window);
    auto* right = new QFrame(&window);
    auto* below = new QFrame(&window);
    // The inner splitter has its panes before the outer one takes it in, so the outer layout runs
    // through a splitter that is already filled.
    inner->SetControl1(left);
    inner->SetControl2(right);
    outer->SetSplitterOrientation(1);
    outer->SetControl1(inner);
    outer->SetControl2(below);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    outer->SetSplitterPosition(250);
    window.resize(700, 500);
    // No layout manager ties the splitter to the window, so it has to be resized by hand after the
    // window.
    outer->setGeometry(0, 0, 700, 500);
    // Lets events still waiting in the queue run, so that the flags are read after the layouts
    // have settled.
    QCoreApplication::processEvents();
    for (QWidget* w : {static_cast<QWidget*>(inner), static_cast<QWidget*>(left), static_cast<QWidget*>(right),
                       static_cast<QWidget*>(below)})
        EXPECT_TRUE(w->updatesEnabled()) << w->metaObject()->className();
    // A pause the host asked for stays until the host ends it.
    outer->setUpdatesEnabled(false);
    // A layout during the host's pause must not switch drawing on again when it finishes.
    outer->SetSplitterPosition(200);
    EXPECT_FALSE(inner->updatesEnabled());
    outer->setUpdatesEnabled(true);
    // Qt hands the end of a pause down to the children, except to those that were paused on their
    // own. The deepest pane drawing again thus shows that the layout left no pause of its own on
    // it or on the inner splitter.
    EXPECT_TRUE(left->updatesEnabled());
}
