#pragma once
// nvProgressBar2: the program's own drawn progress bar. A bar shows Value
// within Min..Max as a percentage fill in one of eleven drawing styles
// (Scrolling), with its Text, or its percentage when Text is empty and
// ShowPercentText is set, centred over the whole control. Every drawing is
// complete: the control is drawn into a back buffer and shown in one copy, so
// it never flickers. Colours are Windows colour values (0x00BBGGRR); a value
// with the top bit set names a system colour, which the colour setters store
// as its current RGB value.
//
// Hosts reach every property by name (QObject::setProperty) or by the member
// ids below, as stored window designs and late-bound callers do. A design is
// saved to and read from a PropertyBag; changes of the properties a design
// holds are announced through PropertyChanged, so a host knows its design
// changed. The control has no events of its own.
#include "controls/PropertyBag.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

// Hatch styles of the CustomBrush style.
enum BrushStyle : int {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
    HS_SOLID = 6,
};

// Drawing styles (the Scrolling property).
enum cScrolling : int {
    ccScrollingStandard = 0,
    ccScrollingSmooth = 1,
    ccScrollingSearch = 2,
    ccScrollingOfficeXP = 3,
    ccScrollingPastel = 4,
    ccScrollingJavT = 5,
    ccScrollingMediaPlayer = 6,
    ccScrollingCustomBrush = 7,
    ccScrollingPicture = 8,
    ccScrollingMetallic = 9,
    ccScrollingPastel2 = 10,
};

enum cOrientation : int {
    ccOrientationHorizontal = 0,
    ccOrientationVertical = 1,
};

namespace nvProgressBar2 {
constexpr int VersionMajor = 25;
constexpr int VersionMinor = 0;
constexpr int VersionRevision = 0;
QString AppTitle();           // "nvProgressBar2"
QString MakerNotice();        // the one-line notice of the About box
QString MakerWebAddress();    // the page the About box's "Web" opens

// Member ids of the bar's interface; stable, because stored designs and
// late-bound hosts use them.
enum MemberId : int {
    DispAbout = -552,
    DispDrawProgressBar = 0x60030010,
    DispDrawLine = 0x60030023,
    DispDrawGradient = 0x60030025,
    DispPDraw = 0x6003002A,
    DispBrushStyle = 0x6803000F,
    DispColor = 0x6803000E,
    DispBackColor = 0x6803000D,
    DispBorderColor = 0x6803000C,
    DispForeColor = 0x6803000B,
    DispFont = 0x6803000A,
    DispHwnd = 0x68030009,
    DispHDC = 0x68030008,
    DispImage = 0x68030007,
    DispMin = 0x68030006,
    DispMax = 0x68030005,
    DispOrientation = 0x68030004,
    DispScrolling = 0x68030003,
    DispShowPercentText = 0x68030002,
    DispText = 0x68030001,
    DispValue = 0x68030000,
};
// The member's name ("Value" for DispValue); empty for an unknown id.
QString MemberName(int memberId);
} // namespace nvProgressBar2

// Colour arithmetic of the bar, on Windows colour values.
// A system colour (top bit set) becomes the current RGB value of that
// system colour; other values pass unchanged.
long ResolveColor(long color);
// Each channel moved towards white: a + (255 - a) * channel / 255 (whole
// numbers, truncated). The input is not resolved.
long LightenColor(long color, int amount);
// Weighted mix of the two resolved colours: amount / 255 of the first.
long MixColor(long color1, long color2, int amount);
// A Windows colour value as a QColor (resolved first).
QColor WinColorToQColor(long color);

class ProgressBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool ShowPercentText READ ShowPercentText WRITE SetShowPercentText)
    Q_PROPERTY(int Scrolling READ Scrolling WRITE SetScrolling)
    Q_PROPERTY(int Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(int BrushStyle READ BrushStyle WRITE SetBrushStyle)
    Q_PROPERTY(long Color READ Color WRITE SetColor)
    Q_PROPERTY(long BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(long BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(long ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(QPixmap Image READ Image WRITE SetImage)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)

public:
    explicit ProgressBar(QWidget* parent = nullptr);
    ~ProgressBar() override;

    // Shows the library's About box modally.
    void About();

    // Draws the whole control again: into the back buffer, then on screen.
    // The buffer is drawn when it is next shown or read, so a burst of
    // changes (a copy run sets a bar for every file) costs one drawing.
    void DrawProgressBar();

    // A 1-pixel line from (X, Y) to (Width, Height), the end point itself not
    // drawn, in the resolved colour.
    void DrawLine(int X, int Y, int Width, int Height, QPainter& cHdc, long Color);
    // A ramp of 1-pixel lines from lEndColor to lStartcolor: with bH vertical
    // lines x = X .. X + X2 from Y to Y2, else horizontal lines y = Y .. Y + Y2
    // from X to X2. Both colour arguments come back resolved.
    void DrawGradient(long& lEndColor, long& lStartcolor, int X, int Y, int X2, int Y2, QPainter& hDC,
                      bool bH = false);
    // Copies the back buffer's rectangle to the painter at (xDst, yDst); a
    // width or height of 0 or less means the buffer's.
    void pDraw(QPainter& hDC, int xSrc = 0, int ySrc = 0, int WidthSrc = 0, int HeightSrc = 0, int xDst = 0,
               int yDst = 0);

    int Value() const;
    void SetValue(int value);
    int Max() const { return m_max; }
    void SetMax(int value);
    int Min() const { return m_min; }
    void SetMin(int value);
    QString Text() const { return m_text; }
    void SetText(const QString& text);
    bool ShowPercentText() const { return m_showPercentText; }
    void SetShowPercentText(bool show);
    int Scrolling() const { return m_scrolling; }
    void SetScrolling(int style);
    int Orientation() const { return m_orientation; }
    void SetOrientation(int orientation);
    int BrushStyle() const { return m_brushStyle; }
    void SetBrushStyle(int style);
    long Color() const { return m_color; }
    void SetColor(long color);
    long BackColor() const { return m_backColor; }
    void SetBackColor(long color);
    long BorderColor() const { return m_borderColor; }
    void SetBorderColor(long color);
    long ForeColor() const { return m_foreColor; }
    void SetForeColor(long color);
    QPixmap Image() const { return m_image; }
    void SetImage(const QPixmap& picture);
    // The font of the text; a design without one draws in the widget's font.
    QFont Font() const { return m_hasFont ? m_font : font(); }
    void SetFont(const QFont& f);

    // The window handle kept for hosts that hand the bar on; any value is
    // stored. Starts as this control's own id.
    quintptr hwnd() const { return m_hwnd; }
    void SetHwnd(quintptr value) { m_hwnd = value; }
    // The surface drawing goes to: the back buffer, or null when none could
    // be made. Setting it (the value is ignored) makes the buffer cover the
    // control's current size.
    const QImage* hDC() const;
    void SetHDC(quintptr ignored);

    // The percent the last drawing used (0..100 once drawn).
    int Percent() const { return m_percent; }
    // The size of the back buffer; it only grows.
    QSize BackBufferSize() const { return m_buffer.size(); }

    // Design persistence.
    void WriteProperties(PropertyBag& bag) const;
    void ReadProperties(const PropertyBag& bag);

    QSize sizeHint() const override { return {150, 17}; }

Q_SIGNALS:
    // The named property of the design changed.
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The drawing steps.
    void Render(QPainter& p);
    void FillBackground(QPainter& p, int left, int top, int right, int bottom, long color);
    void FrameRectangle(QPainter& p, int left, int top, int right, int bottom, long color);
    // A 3-D border round the client rectangle; outer and inner are the two
    // rings' top-left and bottom-right system colours, 0 for no ring.
    void DrawEdgeRings(QPainter& p, int outerLT, int outerRB, int innerLT, int innerRB);
    void DrawStyleSmooth(QPainter& p);
    void DrawStyleOfficeXP(QPainter& p);
    void DrawStylePastel(QPainter& p);
    void DrawStylePastel2(QPainter& p);
    void DrawStyleJavT(QPainter& p);
    void DrawStyleMediaPlayer(QPainter& p);
    void DrawStyleCustomBrush(QPainter& p);
    void DrawStylePicture(QPainter& p);
    void DrawStyleMetallic(QPainter& p);
    void LayoutBlocks();
    void DrawBarBody(QPainter& p);
    void DrawBlockSeparators(QPainter& p);
    void DrawRoundedFrame(QPainter& p);
    void DrawPercentText(QPainter& p);
    void CenterTextRect(QPainter& p, const QString& s);
    void DrawOverlayText(QPainter& p, const QString& s);
    bool EnsureBackBuffer(int w, int h);
    void Notify(const char* name);

    long m_color = 0;
    long m_backColor = 0xFFFFFF;
    long m_foreColor = 0;
    long m_borderColor = 0;
    int m_max = 100;
    int m_min = 0;
    int m_percent = 0;
    bool m_showPercentText = false;
    int m_scrolling = ccScrollingStandard;
    int m_orientation = ccOrientationHorizontal;
    int m_brushStyle = 0;
    QPixmap m_image;
    QString m_text;
    QFont m_font;
    bool m_hasFont = false;
    quintptr m_hwnd = 0;

    bool m_buffered = false;
    bool m_stale = false; // the buffer lags behind the properties
    QImage m_buffer;
    void renderBuffer();

    // Drawing scratch, recomputed on every drawing. Rectangles keep left,
    // top, right and bottom, the right and bottom edges exclusive.
    struct Edges {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    Edges m_client;   // C
    Edges m_bar;      // B
    Edges m_textRect; // T
    double m_fraction = 0;
    int m_blockWidth = 0;
    int m_blockGap = 2;
};
