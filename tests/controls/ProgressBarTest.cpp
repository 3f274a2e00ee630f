/*
 * Drives a progress bar control, its colour helpers and its about box, and compares stored values,
 * announcements and painted pixels with worked-out numbers. Colours travel as longs with red in
 * the low byte, and WinOf turns a grabbed pixel back into that form so that it can be compared
 * with what a setter was given. Most drawing cases go through Bar, which sets green on white and
 * then a style and a value. The value cases rest on the bar keeping a whole percentage, from which
 * Value() is worked back with the current Max.
 */
#include "controls/ProgressBar.h"
#include "controls/frmAbout.h"

#include "Screenshot.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QPalette>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Red counts 1, green 256 and blue 65536, so QColor(0, 160, 0) becomes 160 * 256 = 0x00A000, which
// is kGreen.
long WinOf(const QColor& c) { return c.red() + 256L * c.green() + 65536L * c.blue(); }
long PixelAt(const QImage& image, int x, int y) { return WinOf(image.pixelColor(x, y)); }

constexpr long kGreen = 0x00A000;   // 0x00BBGGRR
constexpr long kRed = 0x0000FF;

// A bar of a fixed size in a given style, drawn off screen.
struct Bar {
    ProgressBar bar;
    Bar(int style, int value, int w = 200, int h = 20)
    {
        // The size is set by hand because no layout or window does it. With the defaults the
        // columns run 0..199 and the rows 0..19, and the coordinates in the cases below count on
        // that.
        bar.resize(w, h);
        bar.SetColor(kGreen);
        bar.SetBackColor(0xFFFFFF);
        bar.SetScrolling(style);
        bar.SetValue(value);
    }
    // Paints at each call, so setters used after construction still show. The fixed coordinates
    // need a device pixel ratio of 1, where one image pixel is one widget pixel.
    QImage Image() { return bar.grab().toImage(); }
};

// Antialiased text has few pixels of the exact colour, so a pixel counts when its three channel
// differences add up to less than the tolerance. Against red (255, 0, 0) and 60, the pixel (255,
// 30, 20) differs by 50 and counts, while (255, 40, 20) differs by exactly 60 and does not.
int CountNear(const QImage& image, long color, int tolerance = 60)
{
    const QColor want(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                    std::abs(c.blue() - want.blue()) <
                tolerance)
                ++n;
        }
    }
    return n;
}

} // namespace

TEST(ProgressBarColors, LightenAndMixWorkOnWindowsColourValues)
{
    struct Case {
        long color;
        int amount;
        long lightened;
    } cases[] = {
        {0x0000FF, 0, 0x0000FF},
        {0x0000FF, 255, 0xFFFFFF},
        {0x0000FF, 100, 0x6464FF},  // red stays, green and blue move to 100
        {0x102030, 140, 0x939AA1},  // truncating division per channel
    };
    // Each channel moves by (255 - channel) * amount / 255. In the last case red is 0x30 = 48: 207
    // * 140 / 255 = 113.6, cut to 113, gives 161 = 0xA1; rounding would give 0xA2.
    for (const Case& c : cases)
        EXPECT_EQ(LightenColor(c.color, c.amount), c.lightened) << std::hex << c.color << " " << c.amount;

    // The third argument is the weight of the first colour out of 255: 128 takes 255 down to 128 =
    // 0x80 in each channel, 255 leaves just the first colour and 0 just the second.
    EXPECT_EQ(MixColor(0xFFFFFF, 0, 128), 0x808080);
    EXPECT_EQ(MixColor(0x0000C8, 0, 255), 0x0000C8);
    EXPECT_EQ(MixColor(0x0000C8, 0, 0), 0);
    // A system colour is resolved before mixing.
    EXPECT_EQ(MixColor(0x8000000D, 0, 255), ResolveColor(0x8000000D));
}

TEST(ProgressBarValue, PercentFollowsValueAndMaxWithEvenRounding)
{
    struct Case {
        int max;
        int value;
        int percent;
        int readBack;
    } cases[] = {
        {100, 42, 42, 42},
        {7, 3, 43, 3},     // 42.86 -> 43; 43 / 100 * 7 = 3.01 -> 3
        {200, 1, 0, 0},    // 0.5 rounds to the even 0
        {200, 3, 2, 4},    // 1.5 rounds to 2
        {100, 150, 100, 100}, // above Max: drawn as full, read back as Max
        {0, 10, 0, 0},     // an empty range keeps the percentage shown
    };
    for (const Case& c : cases) {
        ProgressBar bar;
        // Max goes in first because the percentage is worked out when the value arrives. What
        // reads back is that percentage of Max, so 3 of 200 is 1.5 %, becomes 2 % and comes back
        // as 4.
        bar.SetMax(c.max);
        bar.SetValue(c.value);
        EXPECT_EQ(bar.Percent(), c.percent) << c.max << " " << c.value;
        EXPECT_EQ(bar.Value(), c.readBack) << c.max << " " << c.value;
    }
}

TEST(ProgressBarValue, ChangingMaxKeepsThePercentUntilTheNextValue)
{
    ProgressBar bar;
    bar.SetValue(50);
    bar.SetMax(200);
    EXPECT_EQ(bar.Percent(), 50);
    EXPECT_EQ(bar.Value(), 100);
    // The same 50 that gave 50 % at the start is now 50 of 200, so a host that changes Max has to
    // set the value again to get a matching bar.
    bar.SetValue(50);
    EXPECT_EQ(bar.Percent(), 25);
}

TEST(ProgressBarValue, HostsReachMembersByNameAndById)
{
    ProgressBar bar;
    // setProperty returns true for a declared property and false when it merely adds a dynamic
    // one, so a true result proves that the name belongs to a real member.
    ASSERT_TRUE(bar.setProperty(nvProgressBar2::MemberName(nvProgressBar2::DispValue).toLatin1(), 42));
    EXPECT_EQ(bar.Percent(), 42);
    ASSERT_TRUE(bar.setProperty("Text", QStringLiteral("1 / 1")));
    EXPECT_EQ(bar.Text(), QStringLiteral("1 / 1"));
    EXPECT_TRUE(nvProgressBar2::MemberName(12345).isEmpty());
}

TEST(ProgressBarProperties, ColourSettersStoreResolvedValuesWithoutNotifying)
{
    ProgressBar bar;
    QSignalSpy spy(&bar, &ProgressBar::PropertyChanged);
    bar.SetColor(0x8000000D);
    // The getter resolves nothing, as a colour read from a bag comes back raw; the plain value
    // seen here was therefore stored by the setter.
    EXPECT_EQ(bar.Color(), WinOf(QApplication::palette().color(QPalette::Highlight)));
    bar.SetBackColor(0x123456);
    EXPECT_EQ(bar.BackColor(), 0x123456);
    EXPECT_EQ(spy.count(), 0);

    bar.SetMax(10);
    bar.SetText(QStringLiteral("x"));
    bar.SetBrushStyle(HS_CROSS);
    QStringList names;
    // Iterating the spy gives one argument list per emission, with the property's name first. The
    // comparison covers order and number as well.
    for (const auto& args : spy)
        names << args.at(0).toString();
    EXPECT_EQ(names, (QStringList{"Max", "Text", "BrushStyle"}));
}

TEST(ProgressBarPersistence, NewInstanceWritesOnlyWhatDiffersFromTheReadDefaults)
{
    ProgressBar bar;
    PropertyBag bag;
    bar.WriteProperties(bag);
    // A name is written when the starting value differs from the default that ReadProperties falls
    // back to: BrushStyle starts at 0 against 4, BorderColor at 0 against 0x4D4D4D, and Color
    // holds the resolved highlight against the raw 0x8000000D.
    EXPECT_EQ(bag.Names(), (QStringList{"Font", "BrushStyle", "Color", "BorderColor", "Text"}));
    EXPECT_EQ(bag.ReadProperty("BrushStyle").toInt(), 0);
    EXPECT_EQ(bag.ReadProperty("BorderColor").toLongLong(), 0);
    EXPECT_EQ(bag.ReadProperty("Color").toLongLong(), ResolveColor(0x8000000D));
    EXPECT_EQ(bag.ReadProperty("Text").toString(), QString());
}

TEST(ProgressBarPersistence, AnEmptyDesignReadsTheDefaultsAndNoFont)
{
    ProgressBar bar;
    // A font of its own is set first so that reading the empty bag has something to take away.
    QFont odd = bar.font();
    odd.setPointSize(31);
    bar.SetFont(odd);
    bar.ReadProperties(PropertyBag());
    EXPECT_EQ(bar.BrushStyle(), 4);
    EXPECT_EQ(bar.Color(), 0x8000000D); // kept as read
    EXPECT_EQ(bar.BorderColor(), 0x4D4D4D);
    EXPECT_EQ(bar.BackColor(), 0xFFFFFF);
    EXPECT_EQ(bar.ForeColor(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Font(), bar.font()); // no font of its own: the widget's
}

TEST(ProgressBarPersistence, ADesignRoundTripsAndAnnouncesTheSetterProperties)
{
    ProgressBar source;
    QFont f = source.font();
    f.setPointSizeF(9.75);
    source.SetFont(f);
    source.SetBrushStyle(0);
    source.SetColor(16755285);
    source.SetMax(7);
    source.SetValue(3);
    source.SetScrolling(ccScrollingPastel2);
    source.SetShowPercentText(true);
    source.SetText(QStringLiteral("1 / 1"));
    QPixmap pattern(4, 4);
    pattern.fill(Qt::blue);
    source.SetImage(pattern);
    PropertyBag bag;
    source.WriteProperties(bag);

    ProgressBar copy;
    QSignalSpy spy(&copy, &ProgressBar::PropertyChanged);
    copy.ReadProperties(bag);
    EXPECT_EQ(copy.Font().pointSizeF(), 9.75);
    EXPECT_EQ(copy.Color(), 16755285);
    EXPECT_EQ(copy.Max(), 7);
    EXPECT_EQ(copy.Value(), 3); // the value, not the percentage, is kept
    EXPECT_EQ(copy.Percent(), 43);
    EXPECT_EQ(copy.Scrolling(), ccScrollingPastel2);
    EXPECT_TRUE(copy.ShowPercentText());
    EXPECT_EQ(copy.Text(), QStringLiteral("1 / 1"));
    EXPECT_EQ(copy.Image().size(), QSize(4, 4));
    QStringList names;
    for (const auto& args : spy)
        names << args.at(0).toString();
    // BrushStyle is missing although its setter announces it, and so are the font, the colour, the
    // value and the image: they are read without an announcement.
    EXPECT_EQ(names, (QStringList{"Max", "Min", "Orientation", "Scrolling", "ShowPercentText", "Text"}));
}

TEST(ProgressBarDrawing, Pastel2RampSpansTheFilledPart)
{
    const long dark = LightenColor(kGreen, 140), light = LightenColor(kGreen, 200);
    {
        Bar b(ccScrollingPastel2, 0);
        const QImage img = b.Image();
        // Value 0 still paints one column of the ramp, at x = 1; a full bar carries the ramp on to
        // x = 198.
        EXPECT_EQ(PixelAt(img, 1, 10), dark);
        EXPECT_EQ(PixelAt(img, 2, 10), 0xFFFFFF);
    }
    {
        Bar b(ccScrollingPastel2, 100);
        const QImage img = b.Image();
        EXPECT_EQ(PixelAt(img, 1, 10), dark);
        EXPECT_EQ(PixelAt(img, 198, 10), light);
        EXPECT_EQ(PixelAt(img, 1, 1), dark);   // lines run from y = 1 ...
        EXPECT_EQ(PixelAt(img, 1, 18), dark);  // ... to y = H - 2
        EXPECT_NE(PixelAt(img, 1, 19), dark);
        testing_support::SaveScreenshot(&b.bar, QStringLiteral("progressbar_pastel2_100"));
    }
    {
        // A negative value draws no ramp at all.
        Bar b(ccScrollingPastel2, -10);
        EXPECT_NE(PixelAt(b.Image(), 1, 10), dark);
    }
}

TEST(ProgressBarDrawing, SmoothFillsFromTheBorderToTheBarEnd)
{
    struct Case {
        int value;
        int x;
        long expected;
    };
    const long border = 0x4D4D4D;
    // The fill ends before value / 100 * width: 50 gives 100, so 99 is the last green column and
    // 100 is background.
    const Case cases[] = {
        {0, 0, border}, {0, 1, 0xFFFFFF}, {0, 199, border},
        {50, 1, kGreen}, {50, 99, kGreen}, {50, 100, 0xFFFFFF},
        {100, 199, kGreen}, // the full bar covers the right border column
    };
    for (const Case& c : cases) {
        Bar b(ccScrollingSmooth, c.value);
        b.bar.SetBorderColor(border);
        EXPECT_EQ(PixelAt(b.Image(), c.x, 10), c.expected) << c.value << " at " << c.x;
    }
}

TEST(ProgressBarDrawing, StandardSnapsToBlocksAndStartsWithOneBlock)
{
    Bar empty(ccScrollingStandard, 0);
    QImage img = empty.Image();
    EXPECT_EQ(PixelAt(img, 9, 10), kGreen);   // the body reaches x = 12 even at 0 %
    EXPECT_EQ(PixelAt(img, 10, 10), 0xFFFFFF); // one separator at 10 and 11
    EXPECT_EQ(PixelAt(img, 11, 10), 0xFFFFFF);
    EXPECT_NE(PixelAt(img, 14, 10), kGreen);

    // Values outside the known styles draw the block body without separators.
    Bar odd(ccScrollingPastel2 + 1, 0);
    EXPECT_EQ(PixelAt(odd.Image(), 10, 10), kGreen);

    Bar half(ccScrollingStandard, 50);
    img = half.Image();
    int filled = 0;
    // Counts along the middle row. The separators stay white inside the body, so fewer than the
    // 100 columns of half the bar are green; the wide bounds leave room for the snapping to whole
    // blocks.
    for (int x = 0; x < 200; ++x)
        filled += PixelAt(img, x, 10) == kGreen;
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 100);
    testing_support::SaveScreenshot(&half.bar, QStringLiteral("progressbar_standard_50"));
}

TEST(ProgressBarDrawing, JavTEndsShortOfTheRightEdgeAtFullValue)
{
    Bar b(ccScrollingJavT, 100);
    const QImage img = b.Image();
    const int r = 198; // round(100 / 101 * 200)
    EXPECT_EQ(PixelAt(img, r, 10), LightenColor(kGreen, 25));
    // Dividing by 101 keeps even a full bar off the last column: 198.02 rounds to 198, and 199 has
    // another colour.
    EXPECT_NE(PixelAt(img, r + 1, 10), LightenColor(kGreen, 25));
}

TEST(ProgressBarDrawing, TextIsDrawnOnlyWhenThereIsSomethingToShow)
{
    struct Case {
        QString text;
        bool showPercent;
        bool expectText;
    } cases[] = {
        {QString(), false, false},
        {QString(), true, true},
        {QStringLiteral("1 / 1"), false, true},
    };
    for (const Case& c : cases) {
        // Value 0 leaves no bar behind the text, so red pixels can come from the text alone. It
        // also shows that 0 % still counts as something to show.
        Bar b(ccScrollingSmooth, 0);
        b.bar.SetForeColor(kRed);
        b.bar.SetShowPercentText(c.showPercent);
        b.bar.SetText(c.text);
        EXPECT_EQ(CountNear(b.Image(), kRed) > 0, c.expectText) << c.text.toStdString() << " " << c.showPercent;
    }
}

TEST(ProgressBarDrawing, MediaPlayerRedrawsTheTextOverTheBarInTheOverlayColour)
{
    const long overlay = LightenColor(kGreen, 80);
    Bar low(ccScrollingMediaPlayer, 0);
    low.bar.SetText(QStringLiteral("MMMM"));
    QImage img = low.Image();
    // Text beside the bar is light grey and text over it takes the overlay colour, so at 0 and at
    // 100 just one of the two may appear. The tolerance of 30 keeps them apart: their red channels
    // alone differ by 192 - 80 = 112.
    EXPECT_GT(CountNear(img, 0xC0C0C0, 30), 0);
    EXPECT_EQ(CountNear(img, overlay, 30), 0);

    Bar full(ccScrollingMediaPlayer, 100);
    full.bar.SetText(QStringLiteral("MMMM"));
    img = full.Image();
    EXPECT_EQ(CountNear(img, 0xC0C0C0, 30), 0);
    EXPECT_GT(CountNear(img, overlay, 30), 0);
    testing_support::SaveScreenshot(&full.bar, QStringLiteral("progressbar_mediaplayer_100"));
}

TEST(ProgressBarDrawing, BackBufferOnlyGrowsAndPDrawCopiesIt)
{
    ProgressBar bar;
    bar.resize(1000, 40);
    bar.DrawProgressBar();
    EXPECT_EQ(bar.BackBufferSize(), QSize(1000, 40));
    bar.resize(50, 10);
    bar.DrawProgressBar();
    const QSize kept = bar.BackBufferSize();
    EXPECT_EQ(kept, QSize(1000, 40));

    bar.SetScrolling(ccScrollingSmooth);
    bar.SetColor(kGreen);
    bar.SetValue(100);
    ASSERT_NE(bar.hDC(), nullptr);
    // The copy takes in the whole buffer, not the 50 × 10 widget, so the target has the buffer's
    // size. The black fill would show wherever the copy left a gap.
    QImage target(kept, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter p(&target);
    bar.pDraw(p);
    p.end();
    // Images of different formats compare as unequal, so the buffer is brought to the target's
    // format first.
    EXPECT_EQ(target, bar.hDC()->convertToFormat(QImage::Format_RGB32));
}

TEST(ProgressBarDrawing, GradientLinesStopShortOfTheirEndAndResolveTheColours)
{
    ProgressBar bar;
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // The call writes back into start: it goes in as a system colour and comes out as the plain
    // value the pixels carry.
    long end = 0x000000, start = 0x8000000D;
    bar.DrawGradient(end, start, 2, 3, 4, 10, p, true); // five vertical lines x 2..6, y 3..9
    p.end();
    EXPECT_EQ(start, ResolveColor(0x8000000D));
    EXPECT_EQ(PixelAt(img, 2, 3), 0);
    EXPECT_EQ(PixelAt(img, 6, 9), start);
    // The two directions end differently: x covers 2 to 2 + 4 = 6 inclusive, while y stops before
    // 10.
    EXPECT_EQ(PixelAt(img, 6, 10), 0xFFFFFF);
    EXPECT_EQ(PixelAt(img, 7, 5), 0xFFFFFF);
}

TEST(ProgressBarAbout, ShowsTitleAndVersion)
{
    frmAbout box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(box.lblTitle->text(), QStringLiteral("nvProgressBar2"));
    EXPECT_EQ(box.lblVersion->text(), QStringLiteral("Version 25.0.0"));
    EXPECT_TRUE(box.cmdWeb->isDefault());
}
