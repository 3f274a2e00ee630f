/*
 * Checks the splitter's arithmetic without a window: unit conversion, clamping, resizing, layout,
 * gripper dots, dragging and the reading of stored design values. Most tests run a table of cases
 * through a new SplitterModel, set its public fields, call one method and compare the fields or
 * the returned value. Tables are mostly written in pixels, while the model holds twips, so values
 * are multiplied by 15 on the way in and again in the expectation. Position and proportion are the
 * state that the methods share: placing or releasing the bar updates both, and a later resize may
 * derive the position from the proportion.
 */
#include "controls/SplitterModel.h"

#include "TestSupport.h"

#include <QPixmap>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace nvSplitter2;

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

// A model at 15 twips per pixel with the given limits (in pixels).
SplitterModel Model(int orientation, int thicknessPx, int min1, int max1, int min2, int max2)
{
    // The argument is the twips per pixel. A limit of 0 means "no limit", so callers pass 0 for
    // the limits a case leaves out. Position and proportion keep their defaults here.
    SplitterModel m(15);
    m.orientation = orientation;
    m.thickness = thicknessPx * 15;
    m.minSize[0] = min1 * 15;
    m.maxSize[0] = max1 * 15;
    m.minSize[1] = min2 * 15;
    m.maxSize[1] = max2 * 15;
    return m;
}

} // namespace

// The two directions treat a result that is too large differently. Conversion to twips returns an
// empty optional, so the caller can tell the value was refused; conversion to pixels saturates at
// the largest int.
TEST(SplitterModel, PixelsAndTwipsRoundHalvesToEvenAndRefuseWhatDoesNotFit)
{
    EXPECT_EQ(SplitterPixelsToTwips(4, 15), 60);
    // 2.5 and 3.5 are exact in binary, so these are true ties: 2.5 goes down to 2 and 3.5 up to 4.
    // Rounding halves away from zero would give 3 for the first.
    EXPECT_EQ(SplitterPixelsToTwips(2.5, 1), 2);
    EXPECT_EQ(SplitterPixelsToTwips(3.5, 1), 4);
    EXPECT_EQ(SplitterPixelsToTwips(-2, 15), -30);
    // 200000000 × 15 is 3000000000, above the 32-bit maximum of 2147483647.
    EXPECT_EQ(SplitterPixelsToTwips(200000000, 15), std::nullopt);
    EXPECT_EQ(SplitterPixelsToTwips(std::nan(""), 15), std::nullopt);
    EXPECT_EQ(SplitterTwipsToPixels(37.5, 15), 2); // 2.5
    EXPECT_EQ(SplitterTwipsToPixels(52.5, 15), 4); // 3.5
    EXPECT_EQ(SplitterTwipsToPixels(1e30, 15), kIntMax);
}

// When limits conflict, the one applied last wins, so the order is part of the behaviour. Side 2's
// size is what remains after the position and the bar, and its limits therefore become positions:
// extent − limit − bar.
TEST(SplitterModel, ValidationAppliesTheLimitsInOrderWithSideOnesMinimumLast)
{
    // With a minimum of 200 on both sides, position 0 or 290 first becomes 300 − 200 − 4 = 96 for
    // side 2, then 200 for side 1. With maximums 100 and 50, position 100 first moves to 246 and
    // then back to 100. The first row shows that validation alone does not keep the bar inside the
    // control: −10 stays −10.
    struct Case {
        const char* what;
        int min1, max1, min2, max2, position, expected; // pixels; extent 300, bar 4
    } cases[] = {
        {"no limits keep any position", 0, 0, 0, 0, -10, -10},
        {"side 2 above its maximum", 0, 0, 0, 50, 100, 246},
        {"side 1's maximum after side 2's", 0, 100, 0, 50, 100, 100},
        {"side 2 below its minimum", 0, 0, 50, 0, 280, 246},
        {"side 1 below its minimum", 60, 0, 0, 0, 10, 60},
        {"minimums that do not fit: side 1 wins", 200, 0, 200, 0, 0, 200},
        {"minimums that do not fit, from the far side", 200, 0, 200, 0, 290, 200},
        {"within every limit", 50, 250, 50, 250, 150, 150},
    };
    for (const Case& c : cases) {
        SplitterModel m = Model(Vertical, 4, c.min1, c.max1, c.min2, c.max2);
        m.position = c.position * 15;
        m.ValidateSplitterPosition(300 * 15);
        EXPECT_EQ(m.position, c.expected * 15) << c.what;
    }
    // Limits at the edge of 32 bits clamp without overflowing.
    SplitterModel m = Model(Vertical, 4, 0, 0, 0, 0);
    // Side 2 has 4500 − 100 − 60 = 4340 twips, less than this minimum, so the position becomes
    // 4500 − 2147483647 − 60 = −2147479207. That still fits in an int, and no minimum on side 1
    // pulls it back.
    m.minSize[1] = kIntMax;
    m.position = 100;
    m.ValidateSplitterPosition(4500);
    EXPECT_EQ(m.position, 4500 - kIntMax - 60);
}

// Three rules compete. Keeping the proportion comes first, then leaving the position alone when
// side 2 takes the change or the orientation is changing; otherwise side 2 keeps its size and the
// bar moves.
TEST(SplitterModel, AResizeMovesTheBarByTheRuleInForce)
{
    struct Case {
        const char* what;
        bool keep, resize2, changing;
        // Side 2 keeping its 100 px puts the bar at 400 − 100 − 4 = 296. The proportion gives 0.25
        // × 400 = 100, whatever the old position was.
        int expected; // extent 400 px, side 2 now 100 px, bar 4 px, position 150 px, proportion 0.25
    } cases[] = {
        {"side 1 takes the change", false, false, false, 296},
        {"side 2 takes the change", false, true, false, 150},
        {"an orientation change keeps the place", false, false, true, 150},
        {"the proportion of the new extent", true, false, false, 100},
        {"the proportion wins over side 2", true, true, false, 100},
    };
    for (const Case& c : cases) {
        SplitterModel m(15);
        m.keepProportion = c.keep;
        m.resizeControl2 = c.resize2;
        m.position = 150 * 15;
        m.proportion = 0.25f;
        m.ResizePosition(400 * 15, 100 * 15, 60, c.changing);
        EXPECT_EQ(m.position, c.expected * 15) << c.what;
    }
}

// The expectations rest on the defaults of a new model: minimums of 50 px and a 4 px bar. Changing
// those defaults changes the clamped results here.
TEST(SplitterModel, AssignedPositionsCentreClampAndSetTheProportion)
{
    struct Case {
        const char* what;
        int orientation, twips;
        bool centre;
        // Centring puts the bar's near edge at half the extent, 300 of 600 px, without allowing
        // for the bar's thickness. The extent is the width for a vertical bar and the height for a
        // horizontal one.
        int expected; // control 600 × 300 px, minimums 50, no maximum
    } cases[] = {
        {"centred on the width", Vertical, 0, true, 300 * 15},
        {"centred on the height", Horizontal, 0, true, 150 * 15},
        {"below side 1's minimum", Vertical, 10 * 15, false, 50 * 15},
        {"beyond the extent", Horizontal, 400 * 15, false, (300 - 50 - 4) * 15},
        {"within the limits", Vertical, 123 * 15, false, 123 * 15},
    };
    for (const Case& c : cases) {
        SplitterModel m(15);
        m.orientation = c.orientation;
        m.PlacePosition(c.twips, c.centre, 600 * 15, 300 * 15);
        EXPECT_EQ(m.position, c.expected) << c.what;
        // The proportion comes from the clamped position, not the requested one: asking for 10 px
        // of 600 gives 50 / 600.
        EXPECT_FLOAT_EQ(m.proportion, float(double(c.expected) / m.Extent(600 * 15, 300 * 15))) << c.what;
    }
    SplitterModel empty(15);
    empty.proportion = 0.3f;
    // A zero extent has no proportion to compute, so the previous value must survive; otherwise
    // collapsing the control would lose it.
    empty.SetProportion(0);
    EXPECT_FLOAT_EQ(empty.proportion, 0.3f);
}

TEST(SplitterModel, ProportionInPercentFallsBackToTheMiddleAndCapsAStoredFraction)
{
    SplitterModel m(15);
    for (float bad : {150.f, -1.f, std::nanf("")}) {
        // Reset on each pass, so that the 0.5 left by the previous bad value cannot make the next
        // one pass.
        m.proportion = 0.1f;
        m.SetProportionPercent(bad);
        EXPECT_FLOAT_EQ(m.proportion, 0.5f) << bad;
    }
    m.SetProportionPercent(30);
    EXPECT_FLOAT_EQ(m.ProportionPercent(), 30);
    m.proportion = 7.692f;
    // Reading the percentage also writes: a stored fraction above 1 is reported as 100 and the
    // field itself is cut to 1, which the next check confirms.
    EXPECT_FLOAT_EQ(m.ProportionPercent(), 100);
    EXPECT_FLOAT_EQ(m.proportion, 1);
}

// In twips, with the bar at 1500 and 60 thick, side 1 ends at 1485, one pixel short of the bar.
// Side 2 starts at 1560 and is 9000 − 1560 = 7440 wide. Without the bar there is no gap: side 1
// ends and side 2 starts at 1500.
TEST(SplitterModel, LayoutPlacesBothSidesAroundTheBar)
{
    using Change = SplitterLayout::Change;
    constexpr int W = 600 * 15, H = 300 * 15, P = 100 * 15, T = 60;
    struct Case {
        const char* what;
        int orientation;
        bool showBar, visible1, visible2, bothExist;
        Change c1, c2, bar;
        SplitterRect r1, r2, barRect;
    } cases[] = {
        {"vertical with the bar: a one-pixel strip before it", Vertical, true, true, true, true, Change::Show,
         Change::Show, Change::Show, {0, 0, P - 15, H}, {P + T, 0, W - P - T, H}, {P, 0, T, H}},
        {"vertical without the bar", Vertical, false, true, true, true, Change::Show, Change::Show, Change::Hide,
         {0, 0, P, H}, {P, 0, W - P, H}, {}},
        {"horizontal with the bar", Horizontal, true, true, true, true, Change::Show, Change::Show, Change::Show,
         {0, 0, W, P - 15}, {0, P + T, W, H - P - T}, {0, P, W, T}},
        {"horizontal without the bar", Horizontal, false, true, true, true, Change::Show, Change::Show,
         Change::Hide, {0, 0, W, P}, {0, P, W, H - P}, {}},
        {"side 1 alone fills the control", Vertical, true, true, false, true, Change::Show, Change::Hide,
         Change::Hide, {0, 0, W, H}, {}, {}},
        {"side 2 alone fills the control", Horizontal, true, false, true, true, Change::Hide, Change::Show,
         Change::Hide, {}, {0, 0, W, H}, {}},
        // The bar keeps its place (here where it was made, 0 .. 4 px) when
        // a side is not bound; the sides lay out against it.
        {"one side unbound", Vertical, true, true, true, false, Change::Show, Change::Show, Change::Keep,
         {0, 0, -15, H}, {T, 0, W - T, H}, {}},
    };
    for (const Case& c : cases) {
        SplitterModel m(15);
        m.orientation = c.orientation;
        m.showBar = c.showBar;
        m.control1Visible = c.visible1;
        m.control2Visible = c.visible2;
        m.position = P;
        // The last argument is the bar's present rectangle. It matters when a side is not bound:
        // side 1 then gets a width of 0 − 15 = −15 and side 2 starts at 60, although the position
        // is 1500. With both sides bound the position decides.
        const SplitterLayout l = m.ResizeControls(W, H, c.bothExist, SplitterRect{0, 0, T, T});
        EXPECT_EQ(l.control1, c.c1) << c.what;
        EXPECT_EQ(l.control2, c.c2) << c.what;
        EXPECT_EQ(l.bar, c.bar) << c.what;
        // Rectangles are compared only for parts to be shown; the empty ones in the table are
        // fillers for Hide and Keep.
        if (c.c1 == Change::Show) {
            EXPECT_EQ(l.control1Rect, c.r1) << c.what;
        }
        if (c.c2 == Change::Show) {
            EXPECT_EQ(l.control2Rect, c.r2) << c.what;
        }
        if (c.bar == Change::Show) {
            EXPECT_EQ(l.barRect, c.barRect) << c.what;
        }
    }
}

// The dots need the gripper switched on, both sides bound and visible, an even thickness in pixels
// and a length strictly above 32 pixels. Failing any of these yields an empty list.
TEST(SplitterModel, GripperIsEightDotsCentredOnAnEvenBarLongerThan32Pixels)
{
    struct Case {
        const char* what;
        int orientation, thicknessPx, lengthPx;
        bool gripper, bothExist, visible2;
        int dots;
    } cases[] = {
        {"4 pixels (60 twips)", Vertical, 4, 200, true, true, true, 8},
        {"5 pixels (75 twips) is odd", Vertical, 5, 200, true, true, true, 0},
        {"a bar of 32 pixels", Vertical, 4, 32, true, true, true, 0},
        {"a bar of 33 pixels", Horizontal, 4, 33, true, true, true, 8},
        {"gripper off", Vertical, 4, 200, false, true, true, 0},
        {"a side unbound", Vertical, 4, 200, true, false, true, 0},
        {"a side hidden", Vertical, 4, 200, true, true, false, 0},
    };
    for (const Case& c : cases) {
        SplitterModel m(15);
        m.orientation = c.orientation;
        m.thickness = c.thicknessPx * 15;
        m.showGripper = c.gripper;
        m.control2Visible = c.visible2;
        const double across = c.thicknessPx * 15.0, along = c.lengthPx * 15.0;
        // GripperBoxes takes width before height, so the thickness comes first for a vertical bar
        // and second for a horizontal one.
        const auto boxes = c.orientation == Vertical ? m.GripperBoxes(across, along, c.bothExist)
                                                     : m.GripperBoxes(along, across, c.bothExist);
        EXPECT_EQ(boxes.size(), c.dots) << c.what;
    }
    // Down a vertical bar 4 × 200 px: the first dot starts 15 px before the
    // middle, each four pixels on, covering the two middle columns.
    SplitterModel m(15);
    // Uses the defaults of a new model, which is vertical with its gripper on. The middle of 200
    // px is 100, so the dots run from 85 to 85 + 7 × 4 = 113.
    const auto boxes = m.GripperBoxes(60, 3000, true);
    ASSERT_EQ(boxes.size(), 8);
    EXPECT_EQ(boxes.first(), (SplitterRect{15, 85 * 15, 15, 15}));
    EXPECT_EQ(boxes.last(), (SplitterRect{15, 113 * 15, 15, 15}));
    // Along a horizontal bar the axes are exchanged.
    m.orientation = Horizontal;
    EXPECT_EQ(m.GripperBoxes(3000, 60, true).first(), (SplitterRect{85 * 15, 15, 15, 15}));
}

// Releasing adds what validation leaves out: with no limits set, the bar is still held between 0
// and extent − bar, here 300 − 4 = 296.
TEST(SplitterModel, ReleasedBarIsClampedAndStaysInsideTheControl)
{
    struct Case {
        const char* what;
        int min1, max1, min2, max2;
        double barNearPx;
        int expectedPx; // extent 300, bar 4
    } cases[] = {
        {"past the far edge: side 2's minimum", 50, 0, 50, 0, 400, 246},
        {"past the near edge: side 1's minimum", 50, 0, 50, 0, -80, 50},
        {"past the far edge, no limits: the bar stays inside", 0, 0, 0, 0, 400, 296},
        {"past the near edge, no limits", 0, 0, 0, 0, -80, 0},
        {"side 2's maximum", 0, 0, 0, 100, 20, 196},
    };
    for (const Case& c : cases) {
        SplitterModel m = Model(Horizontal, 4, c.min1, c.max1, c.min2, c.max2);
        m.ReleaseAt(c.barNearPx * 15, 300 * 15);
        EXPECT_EQ(m.position, c.expectedPx * 15) << c.what;
        // The proportion is the clamped position over the whole extent, with the bar included: 246
        // / 300 = 0.82.
        EXPECT_FLOAT_EQ(m.proportion, float(c.expectedPx / 300.0)) << c.what;
    }
    // The bar moves by the difference between the last two arguments: 1500 + (100 − 40) = 1560.
    EXPECT_EQ(SplitterModel::DraggedBar(1500, 40, 100), 1560);
}

// Since 0 stands for no limit, a minimum and maximum that are both 0 must not count as equal.
TEST(SplitterModel, ASideIsFixedWhenItsMinimumEqualsAMaximum)
{
    struct Case {
        int min1, max1, min2, max2;
        bool fixed;
    } cases[] = {
        {50, 0, 50, 0, false},
        {80, 80, 50, 0, true},
        {50, 0, 30, 30, true},
        {0, 0, 0, 0, false}, // no limits at all
        {0, 0, 50, 0, false},
    };
    for (const Case& c : cases) {
        const SplitterModel m = Model(Vertical, 4, c.min1, c.max1, c.min2, c.max2);
        EXPECT_EQ(m.HasFixedSide(), c.fixed) << c.min1 << " " << c.max1 << " " << c.min2 << " " << c.max2;
    }
}

// A bad value does not stop the read. Its field takes the default, the remaining values are still
// read, and the returned fault carries the error number and the names.
TEST(SplitterModel, BadDesignValuesReadAsMissingAndTheFirstIsReported)
{
    struct Case {
        const char* name;
        QVariant value;
        int error;
    } cases[] = {
        {"SplitterOrientation", 0, ErrInvalidValue},
        {"SplitterOrientation", 3, ErrInvalidValue},
        {"SplitterOrientation", QStringLiteral("sideways"), ErrTypeMismatch},
        {"SplitterSize", -5, ErrInvalidValue},
        {"SplitterSize", 1e12, ErrOverflow},
        {"Control1MinSize", QPixmap(2, 2), ErrTypeMismatch},
        {"SplitterPosition", true, ErrTypeMismatch},
        {"ControlProportion", -0.5, ErrInvalidValue},
        {"ControlProportion", std::numeric_limits<double>::infinity(), ErrOverflow},
        {"SplitterColor", 1e11, ErrOverflow},
        {"SplitterShowBar", QStringLiteral("maybe"), ErrTypeMismatch},
        {"Control1Name", QVariant(), ErrTypeMismatch},
    };
    SplitterModel absent(15);
    // An empty bag is no fault, and the model it leaves holds the defaults that the cases below
    // are compared with.
    ASSERT_EQ(absent.ReadDesign(PropertyBag()), std::nullopt);
    for (const Case& c : cases) {
        PropertyBag bag;
        // None of the cases uses this name, so it can show that one bad value does not discard its
        // neighbours.
        bag.WriteProperty(QStringLiteral("Control2MinSize"), 70);
        bag.WriteProperty(QLatin1String(c.name), c.value);
        SplitterModel m(15);
        const auto fault = m.ReadDesign(bag);
        ASSERT_TRUE(fault) << c.name;
        EXPECT_EQ(fault->number, c.error) << c.name;
        EXPECT_EQ(fault->names, QStringList{QLatin1String(c.name)}) << c.name;
        EXPECT_EQ(m.orientation, absent.orientation);
        EXPECT_EQ(m.thickness, absent.thickness);
        EXPECT_EQ(m.minSize[0], absent.minSize[0]);
        EXPECT_EQ(m.position, absent.position);
        EXPECT_EQ(m.proportion, absent.proportion);
        EXPECT_EQ(m.splitterColor, absent.splitterColor);
        EXPECT_EQ(m.showBar, absent.showBar);
        // The good value beside it is read.
        EXPECT_EQ(m.minSize[1], 70 * 15) << c.name;
    }
    // The step is the bad value's place in the reading order; several bad
    // values are all named.
    PropertyBag bag;
    // Written in the opposite order to the one expected in the fault: the reading order counts,
    // not the order in the bag. Step and number therefore belong to the orientation, while the
    // names list both.
    bag.WriteProperty(QStringLiteral("SplitterSize"), QStringLiteral("x"));
    bag.WriteProperty(QStringLiteral("SplitterOrientation"), 0);
    SplitterModel m(15);
    const auto fault = m.ReadDesign(bag);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->step, 70);
    EXPECT_EQ(fault->number, ErrInvalidValue);
    EXPECT_EQ(fault->names, (QStringList{"SplitterOrientation", "SplitterSize"}));
}

// Names match without regard to case, and numbers or flags may arrive as text: "1" reads as
// Horizontal, "False" as false, and a numeric 0 as false.
TEST(SplitterModel, DesignValuesConvertAsHostsWriteThem)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("splitterorientation"), QStringLiteral("1"));
    bag.WriteProperty(QStringLiteral("SPLITTERSHOWBAR"), QStringLiteral("False"));
    bag.WriteProperty(QStringLiteral("ControlKeepProportion"), 0);
    bag.WriteProperty(QStringLiteral("SplitterSize"), 2.5);
    // The negative number is taken as its unsigned 32-bit pattern: −2147483633 + 4294967296 =
    // 2147483663, which is 0x8000000F.
    bag.WriteProperty(QStringLiteral("BackgroundColor"), -2147483633LL); // 0x8000000F as a signed value
    bag.WriteProperty(QStringLiteral("Control1Visible"), false);
    bag.WriteProperty(QStringLiteral("Control2Visible"), false);
    SplitterModel m(15);
    // Hiding both sides is corrected silently; it is not reported as a fault.
    EXPECT_EQ(m.ReadDesign(bag), std::nullopt);
    EXPECT_EQ(m.orientation, Horizontal);
    EXPECT_FALSE(m.showBar);
    EXPECT_FALSE(m.keepProportion);
    EXPECT_EQ(m.thickness, 38); // 37.5 twips, halves to even
    EXPECT_EQ(m.backgroundColor, 0x8000000FL);
    // Both sides hidden cannot be: side 1 shows.
    EXPECT_TRUE(m.control1Visible);
    // Only side 1 is changed by that correction; side 2 keeps the stored value.
    EXPECT_FALSE(m.control2Visible);
}
