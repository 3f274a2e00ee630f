// Pictures saved in each format through the image writers, the status and
// encoder messages, window captures and the two screen facts.
#include "Screenshot.h"
#include "PresenterScope.h"
#include "TestSupport.h"
#include "system/ErrorReport.h"
#include "ui/Grafik.h"
#include "ui/MsgBoxW.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The fill makes columns 0 to 19 red, the rectangle makes 20 to 39 blue, so the tests can probe
// either colour well away from the edge at column 20.
QImage sample()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    // The painter is a temporary that ends with this statement; painting is therefore finished
    // before the image is returned.
    QPainter(&image).fillRect(20, 0, 20, 30, QColor(20, 60, 220));
    return image;
}

// A window painted red on its left half and blue on its right.
class TwoColours : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(0, 0, width() / 2, height(), QColor(255, 0, 0));
        // The blue part takes what is left over, not another half, so an odd width leaves no
        // unpainted column: 81 gives 40 red and 41 blue.
        p.fillRect(width() / 2, 0, width() - width() / 2, height(), QColor(0, 0, 255));
    }
};

class GrafikTest : public ::testing::Test {
protected:
    // Optional so that its lifetime follows SetUp and TearDown. Declared before shown, it would
    // otherwise outlive the list its Answer writes to.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        presenter.emplace().Answer = [this](const UserBox& r) {
            // Title and prompt go into one string, so a single comparison covers both.
            shown << r.Title + u'|' + r.Prompt;
            return 1;
        };
    }
    void TearDown() override { presenter.reset(); }
    QTemporaryDir dir;
    QStringList shown;
};

TEST_F(GrafikTest, PicturesSavedInEachFormat)
{
    EXPECT_TRUE(StartGdiPlus());
    const QString png = dir.filePath("shot.png");
    const QString jpeg = dir.filePath("shot.jpg");
    ASSERT_TRUE(SavePictureAsPNG(sample(), png));
    ASSERT_TRUE(SavePictureAsJPEG(sample(), jpeg, 85));
    EXPECT_EQ(QImageReader(png).format(), "png");
    EXPECT_EQ(QImageReader(jpeg).format(), "jpeg");
    // PNG is lossless and must give the exact colour back. JPEG is not, so its channels get a
    // tolerance of 12.
    EXPECT_EQ(QImage(png).pixel(5, 5), qRgb(200, 40, 40));
    const QColor right = QImage(jpeg).pixelColor(35, 15);
    EXPECT_NEAR(right.blue(), 220, 12);
    EXPECT_NEAR(right.red(), 20, 12);
    // The quality is clamped to 0..100.
    for (auto [given, clamped] : {std::pair{150, 100}, std::pair{-5, 0}}) {
        // Each pair is compared byte for byte: 150 must write the same file as 100, and -5 the
        // same as 0.
        ASSERT_TRUE(SavePictureAsJPEG(sample(), dir.filePath("given.jpg"), given));
        ASSERT_TRUE(SavePictureAsJPEG(sample(), dir.filePath("clamped.jpg"), clamped));
        EXPECT_EQ(testing_support::ReadAll(dir.filePath("given.jpg")), testing_support::ReadAll(dir.filePath("clamped.jpg")))
            << given;
    }
    EXPECT_TRUE(shown.isEmpty());
    StopGdiPlus();
}

TEST_F(GrafikTest, EncodersByMimeTypeIgnoringCase)
{
    QByteArray format;
    EXPECT_TRUE(GetEncoderClsid("image/png", format));
    EXPECT_EQ(format, "png");
    EXPECT_TRUE(GetEncoderClsid("IMAGE/JPEG", format));
    // Qt knows this format under both names, and either is accepted.
    EXPECT_TRUE(format == "jpeg" || format == "jpg") << format.constData();
    EXPECT_TRUE(GetEncoderClsid("image/bmp", format));
    // A marker value shows that a failed lookup leaves the caller's format untouched.
    format = "kept";
    EXPECT_FALSE(GetEncoderClsid("image/x-no-such-type", format));
    EXPECT_EQ(format, "kept");
}

TEST_F(GrafikTest, FailuresReturnFalseAndLeaveNoFile)
{
    // A null image fails with status 2, which reaches the user as one message.
    EXPECT_FALSE(SavePictureAsPNG(QImage(), dir.filePath("none.png")));
    EXPECT_EQ(shown, QStringList{"GDI Error|Invalid Parameter. GDI+ Error:2"});
    EXPECT_FALSE(QFile::exists(dir.filePath("none.png")));
    EXPECT_FALSE(SavePictureAsJPEG(sample(), dir.filePath("no-such-folder/x.jpg"), 80));
    // An old file stays whole when a save fails.
    testing_support::WriteAll(dir.filePath("old.png"), "old");
    EXPECT_FALSE(SavePictureAsPNG(QImage(), dir.filePath("old.png")));
    EXPECT_EQ(testing_support::ReadAll(dir.filePath("old.png")), QByteArray("old"));

    struct Case { int status; const char* name; };
    // 1 and 20 are the ends of the named range; 0 and 21 lie just outside and share the fallback
    // text.
    for (const Case c : {Case{1, "Generic Error."}, Case{13, "Unknown Image Format."}, Case{20, "Property Not Supported."},
                         Case{0, "Unknown GDI+ Error."}, Case{21, "Unknown GDI+ Error."}})
        EXPECT_EQ(GdipStatusName(c.status), QString::fromLatin1(c.name)) << c.status;
    // The failed saves above have left messages here, which would spoil the exact comparison
    // below.
    shown.clear();
    // GdipCheck hands its status back either way; 0 stays silent, 7 adds a message.
    EXPECT_EQ(GdipCheck(0), 0);
    EXPECT_EQ(GdipCheck(7), 7);
    EXPECT_EQ(shown, QStringList{"GDI Error|Win32 Error. GDI+ Error:7"});
}

TEST_F(GrafikTest, CapturesAreWhatTheWindowShows)
{
    TwoColours window;
    window.resize(80, 40);
    window.show();
    const QImage whole = CaptureActiveForm3(&window);
    // A capture is counted in device pixels: at a ratio of 2, the 80x40 window gives 160x80.
    ASSERT_EQ(whole.size(), QSize(80, 40) * whole.devicePixelRatio());
    EXPECT_EQ(whole.pixel(10, 20), qRgb(255, 0, 0));
    EXPECT_EQ(whole.pixel(70, 20), qRgb(0, 0, 255));
    EXPECT_TRUE(CaptureActiveForm3(nullptr).isNull());

    // A part of the inside: the right half starts at 40. The off-screen
    // platform refuses copies of a window, so this is the window's own
    // painting standing in.
    const QImage part = CaptureWindowBitmap(&window, true, 30, 10, 20, 10);
    ASSERT_EQ(part.size(), QSize(20, 10));
    // The part covers window columns 30 to 49, so the colours change at its own column 10. Its
    // columns 2 and 15 are 32 and 45 in the window.
    EXPECT_EQ(part.pixel(2, 5), qRgb(255, 0, 0));
    EXPECT_EQ(part.pixel(15, 5), qRgb(0, 0, 255));
    // A width of 0 yields a null image.
    EXPECT_TRUE(CaptureWindowBitmap(&window, true, 0, 0, 0, 10).isNull());

    const QImage framed = CaptureForm2(&window, true);
    EXPECT_EQ(framed.size(), window.frameGeometry().size());
    EXPECT_EQ(CaptureForm2(&window, false).pixel(70, 20), qRgb(0, 0, 255));
}

TEST(ScreenFacts, ColourDepthAndDpiFactor)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetScreenColorDepthText(), ScreenColorDepthText(screen->depth()));
    // The factor is the dpi divided by 96: 120 / 96 = 1.25 and 144 / 96 = 1.5.
    EXPECT_DOUBLE_EQ(DpiFactor(96), 1.0);
    EXPECT_DOUBLE_EQ(DpiFactor(120), 1.25);
    EXPECT_DOUBLE_EQ(DpiFactor(144), 1.5);
    EXPECT_DOUBLE_EQ(GetDpiFactor(), screen->logicalDotsPerInchX() / 96.0);
}

} // namespace
