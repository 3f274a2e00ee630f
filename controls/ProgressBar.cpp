/*
 * Draws a progress bar in several styles, into an off-screen image that paintEvent copies to the
 * screen. DrawProgressBar marks that image stale and asks for a repaint; renderBuffer, or hDC()
 * and pDraw() on demand, brings it up to date. Render fills the background, runs one style and
 * puts the text on top, and its helpers pass the layout along in m_client, m_bar and m_textRect.
 * The fill is kept as a percentage, so Max and Min have to be set before the value. Colours are
 * numbers with red in the lowest byte, or system colour indexes marked by the top bit.
 */
#include "controls/ProgressBar.h"
#include "controls/frmAbout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <cmath>
#include <limits>

namespace {

// Percentages, pixel positions and colour channels round to the nearest
// whole number with halves to the even one.
int RoundEven(double x)
{
    // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5
    // gives 4. The limits are tested before the cast, because converting a double outside the
    // range of int is undefined.
    const double r = std::nearbyint(x);
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// Red sits in the lowest byte and blue in the third, the reverse of the usual web notation:
// 0xD1B499 is red 0x99, green 0xB4, blue 0xD1.
int Red(long c) { return static_cast<int>(c & 0xFF); }
int Green(long c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(long c) { return static_cast<int>((c >> 16) & 0xFF); }
long Rgb(int r, int g, int b) { return r + 256L * g + 65536L * b; }

long FromQColor(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

constexpr long kSystem = 0x80000000L;
constexpr long kWhite = 0xFFFFFF;
constexpr long kBlack = 0;
constexpr long kSilver = 0xC0C0C0;

// System colour indexes the 3-D borders use.
constexpr int kBtnFace = 15;
constexpr int kBtnShadow = 16;
constexpr int kBtnHighlight = 20;
constexpr int kDarkShadow = 21;
constexpr int kLight = 22;

// Gives the marked form that ResolveColor looks up: index 13 becomes 0x8000000D.
long SystemColor(int index) { return kSystem | index; }

} // namespace

namespace nvProgressBar2 {

QString AppTitle() { return QStringLiteral("nvProgressBar2"); }

QString MakerNotice()
{
    return QStringLiteral("nvProgressBar2 is the progress bar control of the Dorader project.");
}

QString MakerWebAddress() { return QStringLiteral("https://www.dorader.example/"); }

// Maps a member's id to its name; an id outside the list gives an empty string.
QString MemberName(int memberId)
{
    switch (memberId) {
    case DispAbout: return QStringLiteral("About");
    case DispDrawProgressBar: return QStringLiteral("DrawProgressBar");
    case DispDrawLine: return QStringLiteral("DrawLine");
    case DispDrawGradient: return QStringLiteral("DrawGradient");
    case DispPDraw: return QStringLiteral("pDraw");
    case DispBrushStyle: return QStringLiteral("BrushStyle");
    case DispColor: return QStringLiteral("Color");
    case DispBackColor: return QStringLiteral("BackColor");
    case DispBorderColor: return QStringLiteral("BorderColor");
    case DispForeColor: return QStringLiteral("ForeColor");
    case DispFont: return QStringLiteral("Font");
    case DispHwnd: return QStringLiteral("hwnd");
    case DispHDC: return QStringLiteral("hDC");
    case DispImage: return QStringLiteral("Image");
    case DispMin: return QStringLiteral("Min");
    case DispMax: return QStringLiteral("Max");
    case DispOrientation: return QStringLiteral("Orientation");
    case DispScrolling: return QStringLiteral("Scrolling");
    case DispShowPercentText: return QStringLiteral("ShowPercentText");
    case DispText: return QStringLiteral("Text");
    case DispValue: return QStringLiteral("Value");
    default: return {};
    }
}

} // namespace nvProgressBar2

// Turns a marked system colour into a plain one and passes a plain colour through, so resolving
// twice does no harm. The palette is read at each call. An index without a case, such as 25, gives
// black.
long ResolveColor(long color)
{
    if ((color & kSystem) == 0)
        return color;
    // The desktop's palette stands in for the system colours it knows; the
    // rest keep the classic values.
    const QPalette pal = QApplication::palette();
    switch (static_cast<int>(color & 0x7FFFFFFF)) {
    case 5: return FromQColor(pal.color(QPalette::Base));
    case 8: return FromQColor(pal.color(QPalette::Text));
    case 13: return FromQColor(pal.color(QPalette::Highlight));
    case 14: return FromQColor(pal.color(QPalette::HighlightedText));
    case kBtnFace: return FromQColor(pal.color(QPalette::Button));
    case kBtnShadow: return FromQColor(pal.color(QPalette::Dark));
    case 17: return FromQColor(pal.color(QPalette::Disabled, QPalette::Text));
    case 18: return FromQColor(pal.color(QPalette::ButtonText));
    case kBtnHighlight: return FromQColor(pal.color(QPalette::Light));
    case kDarkShadow: return FromQColor(pal.color(QPalette::Shadow));
    case kLight: return FromQColor(pal.color(QPalette::Midlight));
    case 23: return FromQColor(pal.color(QPalette::ToolTipText));
    case 24: return FromQColor(pal.color(QPalette::ToolTipBase));
    case 26: return FromQColor(pal.color(QPalette::Link));
    case 0: return 0xC8C8C8;
    case 1: return 0x000000;
    case 2: return 0xD1B499;
    case 3: return 0xDBCDBF;
    case 4: return 0xF0F0F0;
    case 6: return 0x646464;
    case 7: return 0x000000;
    case 9: return 0x000000;
    case 10: return 0xB4B4B4;
    case 11: return 0xFCF7F4;
    case 12: return 0xABABAB;
    case 19: return 0x544E43;
    case 27: return 0xEAD1B9;
    case 28: return 0xF2E4D7;
    case 29: return 0xFF9933;
    case 30: return 0xF0F0F0;
    default: return 0;
    }
}

// Moves each channel towards 255: amount 0 leaves the colour as it is and 255 gives white. With
// amount 100 a channel of 0 becomes 100, and 128 becomes 100 + 155 * 128 / 255 = 177, the division
// dropping the fraction.
long LightenColor(long color, int amount)
{
    auto channel = [amount](int c) { return qMin(255, amount + ((255 - amount) * c) / 255); };
    return Rgb(channel(Red(color)), channel(Green(color)), channel(Blue(color)));
}

// The amount is the weight of color1 out of 255: 255 gives color1 alone and 0 gives color2 alone.
// Mixing with black at 200 therefore dims a channel of 255 to 200. Both colours are resolved
// first, so system colours may be passed.
long MixColor(long color1, long color2, int amount)
{
    const long c1 = ResolveColor(color1);
    const long c2 = ResolveColor(color2);
    auto channel = [amount](int a, int b) {
        return qBound(0, RoundEven((255 - amount) * b / 255.0 + amount * a / 255.0), 255);
    };
    return Rgb(channel(Red(c1), Red(c2)), channel(Green(c1), Green(c2)), channel(Blue(c1), Blue(c2)));
}

QColor WinColorToQColor(long color)
{
    const long c = ResolveColor(color);
    return QColor(Red(c), Green(c), Blue(c));
}

ProgressBar::ProgressBar(QWidget* parent)
    : QWidget(parent)
{
    m_font = QApplication::font();
    m_hasFont = true;
    // Qt no longer clears the widget before a paint, so each paint must cover the whole area; the
    // background fill at the start of Render sees to that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetHDC(0);
    // The handle is the widget's own address as a number, not an id from the window system.
    m_hwnd = reinterpret_cast<quintptr>(this);
    m_color = ResolveColor(SystemColor(13));
    m_backColor = kWhite;
    m_foreColor = kBlack;
    DrawProgressBar();
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::About()
{
    // exec() returns only when the box is closed, so the box can live on the stack.
    frmAbout box(this);
    box.exec();
}

// The names passed here are the same ones that WriteProperties uses as keys.
void ProgressBar::Notify(const char* name)
{
    Q_EMIT PropertyChanged(QString::fromLatin1(name));
}

// Works back from the stored percentage: with Min 50, Max 150 and 25 percent it gives 25 + 50 =
// 75. The percentage is whole, so the result lies on a whole-percent step of the range. The span
// is taken in double because Max - Min can overflow an int.
int ProgressBar::Value() const
{
    return RoundEven(m_percent / 100.0 * (static_cast<double>(m_max) - m_min)) + m_min;
}

void ProgressBar::SetValue(int value)
{
    // Min counts from the bottom of the range; with an empty range the
    // percentage cannot be known and the bar keeps the one it shows.
    const double span = static_cast<double>(m_max) - m_min;
    // Only the upper end is capped here. A value below Min gives a negative percentage, which
    // LayoutBlocks raises to 0 and FillBackground turns into an empty rectangle.
    if (span != 0)
        m_percent = qMin(RoundEven((static_cast<double>(value) - m_min) * 100.0 / span), 100);
    DrawProgressBar();
}

// Neither Max nor Min recomputes the percentage or repaints; the new range counts from the next
// SetValue on, and at once in what Value() returns.
void ProgressBar::SetMax(int value)
{
    m_max = value;
    Notify("Max");
}

void ProgressBar::SetMin(int value)
{
    m_min = value;
    Notify("Min");
}

void ProgressBar::SetText(const QString& text)
{
    m_text = text;
    Notify("Text");
    DrawProgressBar();
}

void ProgressBar::SetShowPercentText(bool show)
{
    m_showPercentText = show;
    Notify("ShowPercentText");
    DrawProgressBar();
}

void ProgressBar::SetScrolling(int style)
{
    m_scrolling = style;
    Notify("Scrolling");
    DrawProgressBar();
}

void ProgressBar::SetOrientation(int orientation)
{
    m_orientation = orientation;
    Notify("Orientation");
    DrawProgressBar();
}

void ProgressBar::SetBrushStyle(int style)
{
    m_brushStyle = style;
    Notify("BrushStyle");
}

void ProgressBar::SetColor(long color)
{
    // The colour is fixed at this moment: a system colour becomes the plain one of the current
    // palette, and a later palette change does not reach it.
    m_color = ResolveColor(color);
    DrawProgressBar();
}

void ProgressBar::SetBackColor(long color)
{
    m_backColor = ResolveColor(color);
    DrawProgressBar();
}

void ProgressBar::SetBorderColor(long color)
{
    m_borderColor = ResolveColor(color);
    DrawProgressBar();
}

void ProgressBar::SetForeColor(long color)
{
    m_foreColor = ResolveColor(color);
    DrawProgressBar();
}

void ProgressBar::SetImage(const QPixmap& picture)
{
    m_image = picture;
    Notify("Image");
    DrawProgressBar();
}

void ProgressBar::SetFont(const QFont& f)
{
    m_font = f;
    m_hasFont = true;
}

// The argument is ignored. The call makes sure that the buffer covers the current size and records
// in m_buffered whether there is one to draw into.
void ProgressBar::SetHDC(quintptr)
{
    m_buffered = EnsureBackBuffer(width(), height());
}

// Returns whether there is a buffer to use. One that is large enough in both directions is kept,
// so it may be larger than the control. Otherwise a new one of exactly the asked size takes its
// place: after 200 x 20, asking for 100 x 40 gives 100 x 40.
bool ProgressBar::EnsureBackBuffer(int w, int h)
{
    if (!m_buffer.isNull()) {
        if (m_buffer.width() >= w && m_buffer.height() >= h)
            return true;
    } else if (w <= 0 || h <= 0) {
        return false;
    }
    QImage buffer(qMax(w, 1), qMax(h, 1), QImage::Format_RGB32);
    // When the memory cannot be had, an existing buffer stays in use; without one the result is
    // false and paintEvent draws straight to the screen.
    if (buffer.isNull())
        return !m_buffer.isNull();
    // A new QImage has undefined pixels until it is filled.
    buffer.fill(Qt::white);
    m_buffer = buffer;
    return true;
}

void ProgressBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SetHDC(0);
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    // A hidden control gets its resize only when shown; the buffer must
    // cover the size it is drawn at.
    SetHDC(0);
    QPainter screen(this);
    if (m_buffered) {
        // Renders at each paint, whatever m_stale says. The painter inside renderBuffer has ended
        // by the time pDraw reads the image.
        renderBuffer();
        pDraw(screen, 0, 0, width(), height(), 0, 0);
    } else {
        Render(screen);
    }
}

// Nothing is drawn here: update() only queues a paint, and Qt merges several requests into one, so
// a row of setter calls costs one repaint. The stale mark serves callers that read the buffer
// before that paint comes.
void ProgressBar::DrawProgressBar()
{
    SetHDC(0);
    m_stale = m_buffered;
    update();
}

void ProgressBar::renderBuffer()
{
    m_stale = false;
    QPainter p(&m_buffer);
    Render(p);
}

// Gives the up-to-date buffer, or null when there is none. The cast allows the pending render from
// a const method. The image still belongs to the control, its content changes with the next
// render, and it may be larger than the control.
const QImage* ProgressBar::hDC() const
{
    if (!m_buffered)
        return nullptr;
    if (m_stale)
        const_cast<ProgressBar*>(this)->renderBuffer();
    return &m_buffer;
}

void ProgressBar::pDraw(QPainter& hDC, int xSrc, int ySrc, int WidthSrc, int HeightSrc, int xDst, int yDst)
{
    if (m_buffer.isNull())
        return;
    if (m_stale)
        renderBuffer();
    // A width or height of zero or less stands for that of the whole buffer, which can exceed the
    // control's.
    const int w = WidthSrc <= 0 ? m_buffer.width() : WidthSrc;
    const int h = HeightSrc <= 0 ? m_buffer.height() : HeightSrc;
    hDC.drawImage(QPoint(xDst, yDst), m_buffer, QRect(xSrc, ySrc, w, h));
}

// Width and Height are the end point, not a size, and the end pixel is left out. From (2, 1) to
// (10, 1) it paints columns 2 to 9.
void ProgressBar::DrawLine(int X, int Y, int Width, int Height, QPainter& cHdc, long Color)
{
    const QColor c = WinColorToQColor(Color);
    // A line to (Width, Height) that stops one pixel short of its end, as a
    // classic move-to/line-to pair draws it.
    int x = X, y = Y;
    const int dx = std::abs(Width - X), sx = X < Width ? 1 : -1;
    const int dy = -std::abs(Height - Y), sy = Y < Height ? 1 : -1;
    if (dy == 0 || dx == 0) {
        if (dx == 0 && dy == 0)
            return;
        // A line that runs backwards leaves out its end too, hence the shift by one: from 5 to 2
        // it covers columns 3 to 5.
        const int left = qMin(X, Width + (sx < 0 ? 1 : 0));
        const int top = qMin(Y, Height + (sy < 0 ? 1 : 0));
        cHdc.fillRect(QRect(left, top, qMax(dx, 1), qMax(-dy, 1)), c);
        return;
    }
    cHdc.setPen(c);
    // Slanted lines are stepped with Bresenham's method, where err decides whether x, y or both
    // move next. The loop tests before it draws, which is what leaves the end pixel out. The
    // styles here ask only for straight lines, which the branch above handles.
    int err = dx + dy;
    while (x != Width || y != Height) {
        cHdc.drawPoint(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Paints n + 1 lines, where n is X2 when bH is set and Y2 otherwise; that argument counts steps,
// while the other one is the end coordinate of each line. The first line has lEndColor and the
// last lStartcolor: red from 100 to 200 in 4 steps gives 100, 125, 150, 175, 200. Both colours are
// resolved in place, so callers pass local copies. A negative n draws nothing, but n = 0 still
// draws one line.
void ProgressBar::DrawGradient(long& lEndColor, long& lStartcolor, int X, int Y, int X2, int Y2, QPainter& hDC,
                               bool bH)
{
    lEndColor = ResolveColor(lEndColor);
    lStartcolor = ResolveColor(lStartcolor);
    const int n = bH ? X2 : Y2;
    if (n < 0)
        return;
    // With a single line there is no step to take: it has the end colour.
    const float div = n == 0 ? 1.0f : static_cast<float>(n);
    const float stepR = (Red(lStartcolor) - Red(lEndColor)) / div;
    const float stepG = (Green(lStartcolor) - Green(lEndColor)) / div;
    const float stepB = (Blue(lStartcolor) - Blue(lEndColor)) / div;
    for (int i = 0; i <= n; ++i) {
        const long c = Rgb(qBound(0, RoundEven(Red(lEndColor) + stepR * i), 255),
                           qBound(0, RoundEven(Green(lEndColor) + stepG * i), 255),
                           qBound(0, RoundEven(Blue(lEndColor) + stepB * i), 255));
        if (bH)
            DrawLine(X + i, Y, X + i, Y2, hDC, c);
        else
            DrawLine(X, Y + i, X2, Y + i, hDC, c);
    }
}

// Right and bottom lie just outside the filled area. An empty or reversed rectangle draws nothing,
// so styles can pass a bar of zero or negative length without a test of their own.
void ProgressBar::FillBackground(QPainter& p, int left, int top, int right, int bottom, long color)
{
    if (right <= left || bottom <= top)
        return;
    p.fillRect(QRect(left, top, right - left, bottom - top), WinColorToQColor(color));
}

void ProgressBar::FrameRectangle(QPainter& p, int left, int top, int right, int bottom, long color)
{
    if (right <= left || bottom <= top)
        return;
    // The colour is taken as it is: a system colour here is a plain number.
    const QColor c(Red(color), Green(color), Blue(color));
    p.fillRect(QRect(left, top, right - left, 1), c);
    p.fillRect(QRect(left, bottom - 1, right - left, 1), c);
    p.fillRect(QRect(left, top, 1, bottom - top), c);
    p.fillRect(QRect(right - 1, top, 1, bottom - top), c);
}

// Draws up to two one-pixel rings inside m_client, which must be set before. The arguments are
// system colour indexes, for the left and top sides and for the right and bottom sides; an index
// of 0 in outerLT or innerLT leaves that ring out. Right and bottom are painted last and so own
// the two corners they share.
void ProgressBar::DrawEdgeRings(QPainter& p, int outerLT, int outerRB, int innerLT, int innerRB)
{
    auto ring = [&](int inset, int lt, int rb) {
        const int l = m_client.left + inset, t = m_client.top + inset;
        const int r = m_client.right - inset, b = m_client.bottom - inset;
        if (r <= l || b <= t)
            return;
        const QColor a = WinColorToQColor(SystemColor(lt));
        const QColor z = WinColorToQColor(SystemColor(rb));
        p.fillRect(QRect(l, t, r - l, 1), a);
        p.fillRect(QRect(l, t, 1, b - t), a);
        p.fillRect(QRect(l, b - 1, r - l, 1), z);
        p.fillRect(QRect(r - 1, t, 1, b - t), z);
    };
    if (outerLT)
        ring(0, outerLT, outerRB);
    if (innerLT)
        ring(1, innerLT, innerRB);
}

void ProgressBar::Render(QPainter& p)
{
    if (m_percent > 100)
        m_percent = 100;
    p.setRenderHint(QPainter::Antialiasing, false);
    // Set afresh for each pass, because LayoutBlocks moves the left edge.
    m_client = {0, 0, width(), height()};
    FillBackground(p, m_client.left, m_client.top, m_client.right, m_client.bottom,
                   m_scrolling == ccScrollingMediaPlayer ? kBlack : m_backColor);
    switch (m_scrolling) {
    case ccScrollingSmooth: DrawStyleSmooth(p); break;
    case ccScrollingOfficeXP: DrawStyleOfficeXP(p); break;
    case ccScrollingPastel: DrawStylePastel(p); break;
    case ccScrollingJavT: DrawStyleJavT(p); break;
    case ccScrollingMediaPlayer: DrawStyleMediaPlayer(p); break;
    case ccScrollingCustomBrush: DrawStyleCustomBrush(p); break;
    case ccScrollingPicture: DrawStylePicture(p); break;
    case ccScrollingMetallic: DrawStyleMetallic(p); break;
    case ccScrollingPastel2: DrawStylePastel2(p); break;
    default:
        // The order matters: LayoutBlocks computes m_bar, DrawBarBody may correct it and paints
        // it, the separators cut the painted bar into blocks, and the frame goes over the edges.
        // The search style and any unknown style come this way too, without the separators.
        LayoutBlocks();
        DrawBarBody(p);
        if (m_scrolling == ccScrollingStandard)
            DrawBlockSeparators(p);
        DrawRoundedFrame(p);
        break;
    }
    DrawPercentText(p);
}

void ProgressBar::DrawStyleSmooth(QPainter& p)
{
    const int W = width(), H = height();
    FrameRectangle(p, 0, 0, W, H, m_borderColor);
    // The right edge is a position, not a length: at 50 percent of a width of 200 it is 100, and
    // columns 1 to 99 are filled.
    m_bar = {1, 1, RoundEven(m_percent / 100.0 * W), H - 1};
    FillBackground(p, m_bar.left, m_bar.top, m_bar.right, m_bar.bottom, m_color);
}

void ProgressBar::DrawStyleOfficeXP(QPainter& p)
{
    const int W = width(), H = height();
    FrameRectangle(p, 0, 0, W, H, LightenColor(m_color, 100));
    m_bar = {1, 1, RoundEven(m_percent / 100.0 * W), H - 1};
    FillBackground(p, m_bar.left, m_bar.top, m_bar.right, m_bar.bottom, LightenColor(m_color, 180));
}

void ProgressBar::DrawStylePastel(QPainter& p)
{
    const int W = width(), H = height();
    DrawEdgeRings(p, kBtnShadow, kBtnHighlight, kBtnHighlight, kBtnShadow);
    // Here g is the number of gradient steps, counted from column 2. With W 106 a full bar ends at
    // column 102, just short of the edge rings on 104 and 105.
    const int g = RoundEven(m_percent / 100.0 * (W - 6));
    long a = LightenColor(m_color, 140), b = LightenColor(m_color, 200);
    DrawGradient(a, b, 2, 2, g, H - 3, p, true);
}

void ProgressBar::DrawStylePastel2(QPainter& p)
{
    const int W = width(), H = height();
    DrawEdgeRings(p, kBtnShadow, kBtnShadow, kBtnFace, kBtnFace);
    // Starts at column 1 and so paints over the inner ring. With W 103 a full bar covers columns 1
    // to 101, and the outer ring on 0 and 102 stays visible.
    const int g = RoundEven(m_percent / 100.0 * (W - 3));
    long a = LightenColor(m_color, 140), b = LightenColor(m_color, 200);
    DrawGradient(a, b, 1, 1, g, H - 1, p, true);
}

void ProgressBar::DrawStyleJavT(QPainter& p)
{
    const int W = width(), H = height();
    FrameRectangle(p, 0, 0, W, H, LightenColor(m_color, 10));
    // Dividing by 101 holds a full bar back a little: with W 202 it gives 200, so the closing line
    // below falls beside the frame on column 201.
    const int r = RoundEven(m_percent / 101.0 * W);
    m_bar.right = r;
    long a = m_color, b = LightenColor(m_color, 100);
    DrawGradient(a, b, 2, 2, W - 2, H - 5, p, false);
    // The first gradient was the trough across the whole width; the same variables now take the
    // colours of the bar painted over it.
    a = LightenColor(m_color, 250);
    b = m_color;
    DrawGradient(a, b, 3, 3, r, H - 6, p, false);
    DrawLine(r, 2, r, H - 2, p, LightenColor(m_color, 25));
}

void ProgressBar::DrawStyleMediaPlayer(QPainter& p)
{
    const int W = width(), H = height();
    FrameRectangle(p, 0, 0, W, H, MixColor(m_color, kBlack, 200));
    const int g = RoundEven(m_percent / 100.0 * (W - 5));
    // Mixing at 100 dims the bar colour and the lightening lifts it slightly: a channel of 255
    // becomes 100 and then 106. The bar runs from black on the left up to this shade.
    long a = kBlack, b = LightenColor(ResolveColor(MixColor(m_color, kBlack, 100)), 10);
    DrawGradient(a, b, 2, 2, g, H - 2, p, true);
}

void ProgressBar::DrawStyleCustomBrush(QPainter& p)
{
    const int W = width(), H = height();
    DrawEdgeRings(p, kLight, kDarkShadow, kDarkShadow, kLight);
    m_bar = {2, 2, RoundEven(m_percent / 101.0 * W), H - 2};
    if (m_bar.right <= m_bar.left || m_bar.bottom <= m_bar.top)
        return;
    const QRect r(m_bar.left, m_bar.top, m_bar.right - m_bar.left, m_bar.bottom - m_bar.top);
    // The gaps between the hatch lines always take the light shade, whether
    // or not text was drawn before.
    p.fillRect(r, WinColorToQColor(LightenColor(m_color, 140)));
    Qt::BrushStyle style = Qt::NoBrush;
    switch (m_brushStyle) {
    case HS_HORIZONTAL: style = Qt::HorPattern; break;
    case HS_VERTICAL: style = Qt::VerPattern; break;
    case HS_FDIAGONAL: style = Qt::FDiagPattern; break;
    case HS_BDIAGONAL: style = Qt::BDiagPattern; break;
    case HS_CROSS: style = Qt::CrossPattern; break;
    case HS_DIAGCROSS: style = Qt::DiagCrossPattern; break;
    case HS_SOLID: style = Qt::SolidPattern; break;
    // An unknown brush style leaves the bar in the plain light shade.
    default: return;
    }
    // The hatch is anchored to the control's corner and not to the bar, so its lines stay in place
    // while the bar grows.
    p.setBrushOrigin(0, 0);
    p.fillRect(r, QBrush(WinColorToQColor(m_color), style));
}

void ProgressBar::DrawStylePicture(QPainter& p)
{
    const int W = width(), H = height();
    DrawEdgeRings(p, kBtnShadow, kBtnHighlight, 0, 0);
    if (m_image.isNull())
        return;
    const int r = RoundEven(m_percent / 101.0 * W);
    m_bar.right = r;
    if (r <= 0 || H - 4 <= 0)
        return;
    p.setBrushOrigin(0, 0);
    // The picture is tiled from the control's corner and never scaled; a higher percentage
    // uncovers more of it. Unlike in the other styles, r is used as a width here.
    p.fillRect(QRect(2, 2, r, H - 4), QBrush(m_image));
}

void ProgressBar::DrawStyleMetallic(QPainter& p)
{
    const int W = width(), H = height();
    const int r = RoundEven(m_percent / 100.0 * (W - 4));
    m_bar.right = r;
    // The height is split in two halves that overlap a little: with H 23, m is 10, the upper
    // gradient covers rows 2 to 12 and the lower one rows 10 to 20, painting over the shared rows.
    // The trough and the bar use the same split, so their seams line up.
    const int m = RoundEven((H - 3) / 2.0);
    long a = kWhite, b = kSilver;
    DrawGradient(a, b, 2, 2, W - 3, m, p, false);
    a = kSilver;
    b = kSilver;
    DrawGradient(a, b, 2, m, W - 3, m, p, false);
    a = LightenColor(m_color, 150);
    b = MixColor(m_color, kBlack, 180);
    DrawGradient(a, b, 2, 2, r, m, p, false);
    a = MixColor(m_color, kBlack, 190);
    b = m_color;
    DrawGradient(a, b, 2, m, r, m, p, false);
    DrawRoundedFrame(p);
}

// Computes m_bar for the block styles, cut down to whole units of block and gap. The unit is 8
// pixels in the standard style and 2 in the others, so the remainder never divides by zero.
// Dividing by 98 makes the bar full from 98 percent on.
void ProgressBar::LayoutBlocks()
{
    m_blockWidth = m_scrolling == ccScrollingStandard ? 6 : 0;
    m_blockGap = 2;
    m_client.left += 3;
    m_bar = m_client;
    m_fraction = m_percent / 98.0;
    if (m_fraction < 0)
        m_fraction = 0;
    const int unit = m_blockGap + m_blockWidth;
    if (m_orientation != ccOrientationVertical) {
        int d = RoundEven(m_fraction * (m_client.right - m_client.left) + m_client.left);
        // With W 203 at 50 percent, d is 105; 102 % 8 = 6 is taken off, which leaves 99, or twelve
        // units from the left edge at 3.
        d -= (d - m_bar.left) % unit;
        m_bar.right = qMax(d, m_client.left);
    } else {
        // A vertical bar grows upwards, so the fraction becomes the empty part above it. The
        // remainder below is zero or negative, and subtracting it moves the top down to a whole
        // unit: with H 200 at 50 percent, 98 becomes 104, a bar of 96 rows.
        m_fraction = 1 - m_fraction;
        int f = RoundEven((m_client.bottom - m_client.top) * m_fraction + m_client.top);
        f -= (f - m_bar.bottom) % unit;
        m_bar.top = qMin(f, m_client.bottom);
    }
}

void ProgressBar::DrawBarBody(QPainter& p)
{
    const int W = width(), H = height();
    const bool search = m_scrolling == ccScrollingSearch;
    if (m_orientation != ccOrientationVertical) {
        // Keeps a short stub visible at low percentages, even at 0. The change is made in m_bar
        // itself, so DrawBlockSeparators works with the same edge.
        if (m_bar.right <= 14)
            m_bar.right = 12;
        // Leaves room for the frame when the bar reaches the right side: with W 203 an edge of 203
        // is drawn as 199.
        const int right = m_bar.right + 4 > W ? m_bar.right - 4 : m_bar.right;
        if (search) {
            // Three strips of ten columns, twelve apart, each stronger in colour than the one
            // before. The offset shrinks from 45 pixels to none as the percentage rises: with W
            // 203 at 50 percent the strips start at 82, 94 and 106.
            for (int k = 0; k < 3; ++k) {
                const int x =
                    RoundEven((m_blockGap + 10) * k + m_bar.right - (100 - m_percent) / 100.0 * 45);
                long a = LightenColor(m_color, 220 - 40 * k), b = LightenColor(m_color, 200 - 40 * k);
                DrawGradient(a, b, x, 3, 9, H - 2, p, true);
            }
        } else {
            long a = LightenColor(m_color, 150), b = m_color;
            DrawGradient(a, b, 4, 3, right, 6, p, false);
            // The three parts overlap, so their order counts: with H 30 the upper gradient covers
            // rows 3 to 9, this fill rows 8 to 21 and the lower gradient rows 20 to 26.
            FillBackground(p, 4, 8, right, H - 8, m_color);
            a = m_color;
            b = LightenColor(m_color, 150);
            DrawGradient(a, b, 4, H - 10, right, 6, p, false);
        }
    } else {
        if (search) {
            for (int k = 0; k < 3; ++k) {
                const int top = (m_blockGap + 10) * k + m_bar.top;
                long a = LightenColor(m_color, 220 - 40 * k), b = LightenColor(m_color, 200 - 40 * k);
                DrawGradient(a, b, W - 2, top, 2, 9, p, false);
            }
        } else {
            long a = LightenColor(m_color, 150), b = m_color;
            DrawGradient(a, b, 4, m_bar.top, 4, H, p, true);
            // The vertical parts meet without overlap: columns 4 to 8, 9 to W - 9, and W - 8 to W
            // - 4.
            FillBackground(p, 9, m_bar.top, W - 8, H, m_color);
            a = m_color;
            b = LightenColor(m_color, 150);
            DrawGradient(a, b, W - 8, m_bar.top, 4, H, p, true);
        }
    }
}

void ProgressBar::DrawBlockSeparators(QPainter& p)
{
    const int step = m_blockWidth + m_blockGap;
    if (m_orientation != ccOrientationVertical) {
        // Paints the gaps in white over the finished bar. From a left edge of 3 they fall on
        // columns 10 and 11, then 18 and 19, which leaves blocks six pixels wide.
        for (int b = m_bar.left + m_blockWidth; b <= m_bar.right; b += step)
            FillBackground(p, b + 1, m_client.top, b + m_blockGap + 1, m_client.bottom, kWhite);
    } else {
        // Counts up from the bottom, where the vertical bar starts, so that its first gap lies on
        // the two lowest rows.
        for (int d = m_bar.bottom; d >= m_bar.top + m_blockWidth; d -= step)
            FillBackground(p, m_client.left, d - 2, m_client.right, d, kWhite);
    }
}

void ProgressBar::DrawRoundedFrame(QPainter& p)
{
    const int W = width(), H = height();
    // For the block styles this gives back the 3 pixels LayoutBlocks took, so that the frame runs
    // round the whole control.
    m_client.left -= 3;
    DrawLine(2, 1, W - 2, 1, p, 0xBEBEBE);
    DrawLine(2, H - 2, W - 2, H - 2, p, 0xEFEFEF);
    DrawLine(1, 2, 1, H - 2, p, 0xBEBEBE);
    DrawLine(2, 2, 2, H - 2, p, 0xEFEFEF);
    DrawLine(2, 2, W - 2, 2, p, 0xEFEFEF);
    DrawLine(W - 2, 2, W - 2, H - 2, p, 0xEFEFEF);
    FrameRectangle(p, m_client.left, m_client.top, m_client.right, m_client.bottom, 0x686868);
    struct Pixel {
        int x, y;
        long c;
    };
    // Single pixels that round off the corners. They have to come after the lines and the frame,
    // which pass through the same places.
    const Pixel corners[] = {
        {0, 0, 0xFFFFFF},         {0, 1, 0xA6ABAC},         {0, 2, 0x7D7E7F},         {1, 0, 0xA7ABAC},
        {1, 1, 0x777777},         {2, 0, 0x7D7E7F},         {2, 2, 0xBEBEBE},         {0, H - 1, 0xFFFFFF},
        {1, H - 1, 0xA6ABAC},     {2, H - 1, 0x7D7E7F},     {0, H - 3, 0x7D7E7F},     {0, H - 2, 0xA7ABAC},
        {1, H - 2, 0x777777},     {W - 1, 0, 0xFFFFFF},     {W - 1, 1, 0xBEBEBE},     {W - 1, 2, 0x7D7E7F},
        {W - 2, 2, 0xBEBEBE},     {W - 2, 1, 0x686868},     {W - 1, H - 1, 0xFFFFFF}, {W - 1, H - 2, 0xBEBEBE},
        {W - 1, H - 3, 0x7D7E7F}, {W - 2, H - 2, 0x777777}, {W - 2, H - 1, 0xBEBEBE}, {W - 3, H - 1, 0x7D7E7F},
    };
    for (const Pixel& px : corners)
        p.fillRect(QRect(px.x, px.y, 1, 1), WinColorToQColor(px.c));
}

void ProgressBar::DrawPercentText(QPainter& p)
{
    // A set text wins over the percentage, whatever m_showPercentText says.
    QString s = m_text;
    if (s.isEmpty()) {
        if (!m_showPercentText)
            return;
        s = QString::number(m_percent) + QStringLiteral(" %");
    }
    const int W = width();
    const bool overlay = m_scrolling == ccScrollingMediaPlayer || m_scrolling == ccScrollingMetallic;
    p.save();
    p.setFont(Font());
    p.setPen(WinColorToQColor(m_scrolling == ccScrollingMediaPlayer ? kSilver : m_foreColor));
    // Measures with the painter's font, so the font must be set before this call.
    CenterTextRect(p, s);
    const double barEnd = m_percent / 100.0 * W;
    // In the two overlay styles the text is drawn twice, here in the base colour and then over the
    // bar in another one. Once the bar has passed the end of the text, the second drawing covers
    // all of it and this one is left out.
    if (!overlay || barEnd <= m_textRect.right) {
        p.drawText(QRect(m_textRect.left, m_textRect.top, m_textRect.right - m_textRect.left,
                         m_textRect.bottom - m_textRect.top),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
    }
    p.restore();
    if (overlay)
        DrawOverlayText(p, s);
}

void ProgressBar::CenterTextRect(QPainter& p, const QString& s)
{
    const QFontMetrics fm(p.font());
    const int tw = fm.horizontalAdvance(s);
    const int th = fm.height();
    m_textRect.left = RoundEven(width() / 2.0 - tw / 2.0);
    m_textRect.top = RoundEven(height() / 2.0 - th / 2.0);
    m_textRect.right = m_textRect.left + tw;
    m_textRect.bottom = m_textRect.top + th;
}

// Draws the text again in the contrasting colour, clipped to the part the bar has reached. With a
// width of 200 at 50 percent and text from 80 to 120, the clip covers columns 80 to 99. Both
// drawings start at the same point, so the letters match across the edge.
void ProgressBar::DrawOverlayText(QPainter& p, const QString& s)
{
    const double barEnd = m_percent / 100.0 * width();
    if (barEnd < m_textRect.left)
        return;
    p.save();
    p.setFont(Font());
    p.setPen(WinColorToQColor(m_scrolling == ccScrollingMediaPlayer ? LightenColor(m_color, 80) : kWhite));
    const int right = RoundEven(barEnd);
    const int tw = m_textRect.right - m_textRect.left;
    const QRect clip(m_textRect.left, m_textRect.top, right - m_textRect.left, m_textRect.bottom - m_textRect.top);
    if (clip.width() > 0) {
        p.setClipRect(clip);
        p.drawText(QRect(m_textRect.left, m_textRect.top, tw, clip.height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
    }
    // The text rectangle now ends at the bar; CenterTextRect computes it anew before the next text
    // is drawn.
    m_textRect.right = right;
    p.restore();
}

// The defaults given here match those in ReadProperties and have to change together with them, or
// a property missing from the bag would read back as another value.
void ProgressBar::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Font"), m_hasFont ? QVariant(m_font) : QVariant());
    bag.WriteProperty(QStringLiteral("BrushStyle"), m_brushStyle, 4);
    bag.WriteProperty(QStringLiteral("Color"), static_cast<qlonglong>(m_color), 0x8000000DLL);
    bag.WriteProperty(QStringLiteral("BorderColor"), static_cast<qlonglong>(m_borderColor), 5066061LL);
    bag.WriteProperty(QStringLiteral("BackColor"), static_cast<qlonglong>(m_backColor), 0xFFFFFFLL);
    bag.WriteProperty(QStringLiteral("ForeColor"), static_cast<qlonglong>(m_foreColor), 0LL);
    if (!m_image.isNull())
        bag.WriteProperty(QStringLiteral("Image"), m_image);
    bag.WriteProperty(QStringLiteral("Max"), m_max, 100);
    bag.WriteProperty(QStringLiteral("Min"), m_min, 0);
    bag.WriteProperty(QStringLiteral("Orientation"), m_orientation, 0);
    bag.WriteProperty(QStringLiteral("Scrolling"), m_scrolling, 0);
    bag.WriteProperty(QStringLiteral("ShowPercentText"), m_showPercentText, false);
    // The design keeps the value itself rather than the percentage, so that
    // a bar whose Max is not 100 reads back the value it was saved with.
    bag.WriteProperty(QStringLiteral("Value"), Value(), 0);
    bag.WriteProperty(QStringLiteral("Text"), m_text);
}

void ProgressBar::ReadProperties(const PropertyBag& bag)
{
    const QVariant font = bag.ReadProperty(QStringLiteral("Font"));
    // Without a usable font in the bag, m_font keeps what it had and only the flag is cleared.
    m_hasFont = font.canConvert<QFont>() && font.isValid();
    if (m_hasFont)
        m_font = font.value<QFont>();
    m_brushStyle = bag.ReadProperty(QStringLiteral("BrushStyle"), 4).toInt();
    m_color = static_cast<long>(bag.ReadProperty(QStringLiteral("Color"), 0x8000000DLL).toLongLong());
    m_borderColor = static_cast<long>(bag.ReadProperty(QStringLiteral("BorderColor"), 5066061LL).toLongLong());
    m_backColor = static_cast<long>(bag.ReadProperty(QStringLiteral("BackColor"), 0xFFFFFFLL).toLongLong());
    m_foreColor = static_cast<long>(bag.ReadProperty(QStringLiteral("ForeColor"), 0LL).toLongLong());
    m_image = bag.ReadProperty(QStringLiteral("Image")).value<QPixmap>();
    // Max and Min come before Value, because SetValue computes the percentage from both. The
    // fields above are set without a repaint; the setters from SetOrientation on ask for it.
    SetMax(bag.ReadProperty(QStringLiteral("Max"), 100).toInt());
    SetMin(bag.ReadProperty(QStringLiteral("Min"), 0).toInt());
    SetOrientation(bag.ReadProperty(QStringLiteral("Orientation"), 0).toInt());
    SetScrolling(bag.ReadProperty(QStringLiteral("Scrolling"), 0).toInt());
    SetShowPercentText(bag.ReadProperty(QStringLiteral("ShowPercentText"), false).toBool());
    SetValue(bag.ReadProperty(QStringLiteral("Value"), 0).toInt());
    SetText(bag.ReadProperty(QStringLiteral("Text"), QString()).toString());
}
