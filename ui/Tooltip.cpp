/*
 * Gives a control its own tip window: CTooltip watches the control's events and runs two timers,
 * while TooltipWindow lays out and paints the text. Attach builds the window, then installs the
 * event filter; entering or moving over the control restarts the delay timer, whose timeout leads
 * through ShowTip and ShowFor to PlaceTip. ShowTip starts the visible timer, and HideTip stops
 * both timers. An earlier tip has to be destroyed before Attach runs, which both create methods
 * see to. ContentSize, BodyRect and paintEvent share the same paddings, stem and icon size, so a
 * change to one must be matched in the others.
 */
#include "ui/Tooltip.h"
#include "core/ErrorHandler.h"
#include "ui/DarkMode.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

namespace {

constexpr int kPadding = 4;      // between the frame and the text
constexpr int kIconSize = 16;
constexpr int kStem = 10;        // the balloon's stem
constexpr int kBalloonRadius = 6;
constexpr int kBelowPointer = 20; // the pointer's own height

QString OneLine(QString text)
{
    // The pair goes first, so that a Windows line break becomes one space and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// Blank lines are kept as empty entries, and an empty text gives one empty entry, so the result is
// never an empty list.
QStringList BreakLines(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// The line broken into pieces no wider than width, at spaces where it can.
QStringList WrapLine(const QString& line, const QFontMetrics& fm, int width)
{
    QStringList out;
    QString current;
    for (const QString& word : line.split(QLatin1Char(' '))) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // The first word is taken however wide it is; otherwise an empty piece would be put out
        // before it. The loop below then cuts it.
        if (fm.horizontalAdvance(candidate) <= width || current.isEmpty()) {
            current = candidate;
        } else {
            out << current;
            current = word;
        }
        // A single word wider than the width is cut where it must be.
        while (fm.horizontalAdvance(current) > width && current.size() > 1) {
            int n = current.size() - 1;
            // Stopping at one character means every pass removes something, so the loop ends even
            // when a single character is wider than the width. The rest stays in current and can
            // be joined by the next word.
            while (n > 1 && fm.horizontalAdvance(current.left(n)) > width)
                --n;
            out << current.left(n);
            current = current.mid(n);
        }
    }
    out << current;
    return out;
}

QIcon IconOf(int icon, const QStyle* style)
{
    switch (icon) {
    case 1: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case 2: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case 3: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    default: return {};
    }
}

QFont TitleFont(QFont f)
{
    f.setBold(true);
    return f;
}

} // namespace

// QRect's right and bottom are the last pixels inside, hence the + 1 terms. On a screen area
// ending at bottom 1079, a tip 50 high for a pointer at y 1000 goes to 1020 and ends at 1070,
// which fits. For a pointer at 1020 it would end at 1090, so it moves up to 970. An invalid screen
// area turns off both the flip and the limits.
TipPlace PlaceTip(const QPoint& pointer, const QRect& control, const QSize& size, const QRect& screenArea,
                  bool centered)
{
    TipPlace place;
    int x = centered ? control.left() + control.width() / 2 - size.width() / 2 : pointer.x();
    int y = centered ? control.bottom() + 1 : pointer.y() + kBelowPointer;
    if (screenArea.isValid() && y + size.height() > screenArea.bottom() + 1) {
        y = (centered ? control.top() : pointer.y()) - size.height();
        place.Above = true;
    }
    if (screenArea.isValid()) {
        // The inner qMax keeps the upper limit from falling below the lower one when the tip is
        // wider than the screen; the tip then starts at the left edge. A tip too high to fit above
        // starts at the top in the same way.
        x = qBound(screenArea.left(), x, qMax(screenArea.left(), screenArea.right() + 1 - size.width()));
        y = qMax(screenArea.top(), y);
    }
    place.Rect = QRect(QPoint(x, y), size);
    return place;
}

TooltipWindow::TooltipWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without this, a tip appearing under the pointer would take the mouse from the control, and
    // the resulting Leave would hide it again.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The corners and the strip beside the balloon's stem are not painted and have to show what
    // lies behind.
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("tooltips_class32"));
}

void TooltipWindow::Configure(const QString& title, int icon, Lines lines, int wrapWidth, const QColor& back,
                              const QColor& text, bool balloon)
{
    title_ = title;
    icon_ = icon;
    lines_ = lines;
    wrapWidth_ = wrapWidth;
    back_ = back;
    textColor_ = text;
    balloon_ = balloon;
    // A hidden tip needs no resizing here, since ShowFor measures it afresh.
    if (isVisible())
        resize(ContentSize());
    update();
}

void TooltipWindow::SetText(const QString& text)
{
    text_ = text;
    if (isVisible())
        resize(ContentSize());
    update();
}

QStringList TooltipWindow::ShownLines() const
{
    switch (lines_) {
    case Lines::Single:
        return {OneLine(text_)};
    case Lines::Breaks:
        return BreakLines(text_);
    case Lines::Wrap: {
        QStringList out;
        const QFontMetrics fm(font());
        for (const QString& line : BreakLines(text_))
            out << WrapLine(line, fm, wrapWidth_);
        return out;
    }
    }
    return {};
}

QSize TooltipWindow::ContentSize() const
{
    const QFontMetrics fm(font());
    int w = 0;
    int h = 0;
    const QStringList lines = ShownLines();
    for (const QString& line : lines)
        w = qMax(w, fm.horizontalAdvance(line));
    h = fm.lineSpacing() * int(lines.size());
    if (!title_.isEmpty() || icon_ != 0) {
        const QFontMetrics tm(TitleFont(font()));
        const int titleW = (icon_ ? kIconSize + kPadding : 0) + tm.horizontalAdvance(title_);
        w = qMax(w, titleW);
        h += qMax(tm.lineSpacing(), icon_ ? kIconSize : 0) + kPadding;
    }
    const int pad = balloon_ ? 2 * kPadding : kPadding;
    QSize size(w + 2 * pad + 2, h + 2 * pad + 2);
    if (balloon_)
        size.rheight() += kStem;
    return size;
}

QRect TooltipWindow::BodyRect() const
{
    QRect body = rect();
    if (balloon_) {
        // The stem lies between the body and what it points at, so a tip placed above gives up its
        // bottom strip and one below its top strip.
        if (above_)
            body.setBottom(body.bottom() - kStem);
        else
            body.setTop(body.top() + kStem);
    }
    return body;
}

void TooltipWindow::ShowFor(const QPoint& pointer, const QRect& control, bool centered)
{
    const QSize size = ContentSize();
    // A pointer outside all screens falls back to the primary one; with no screen at all, the
    // empty rectangle makes PlaceTip skip its limits.
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const TipPlace place = PlaceTip(pointer, control, size, screen ? screen->availableGeometry() : QRect(), centered);
    // Set before show, because BodyRect and the stem's direction depend on it when painting.
    above_ = place.Above;
    setGeometry(place.Rect);
    show();
    raise();
    update();
}

void TooltipWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, balloon_);
    const QRect body = BodyRect();
    // Light text implies a dark background, which gets the darker of the two frame greys.
    const QColor border = textColor_.lightness() > 128 ? QColor(0x4D, 0x4D, 0x4D) : QColor(0x76, 0x76, 0x76);
    p.setPen(border);
    p.setBrush(back_);
    if (balloon_) {
        QPainterPath path;
        // Half a pixel inwards puts the one-pixel outline on pixel centres, so smoothing does not
        // blur it over two.
        const QRectF r = QRectF(body).adjusted(0.5, 0.5, -0.5, -0.5);
        path.addRoundedRect(r, kBalloonRadius, kBalloonRadius);
        // The stem points at the pointer or the control, near the tip's left.
        const qreal sx = qMin<qreal>(r.left() + 16, r.right() - 16);
        QPainterPath stem;
        if (above_) {
            // The stem starts one pixel inside the body, so that uniting the two paths leaves one
            // outline with no line across the stem's foot.
            stem.moveTo(sx, r.bottom() - 1);
            stem.lineTo(sx, r.bottom() + kStem);
            stem.lineTo(sx + kStem, r.bottom() - 1);
        } else {
            stem.moveTo(sx, r.top() + 1);
            stem.lineTo(sx, r.top() - kStem);
            stem.lineTo(sx + kStem, r.top() + 1);
        }
        p.drawPath(path.united(stem));
    } else {
        // drawRect's outline reaches one pixel beyond the given size, so the right and bottom
        // edges are pulled in.
        p.drawRect(body.adjusted(0, 0, -1, -1));
    }
    const int pad = balloon_ ? 2 * kPadding : kPadding;
    // Takes off the padding and frame that ContentSize added, which leaves the measured text its
    // full width.
    QRect content = body.adjusted(pad + 1, pad + 1, -pad - 1, -pad - 1);
    p.setPen(textColor_);
    if (!title_.isEmpty() || icon_ != 0) {
        const QFont tf = TitleFont(font());
        const QFontMetrics tm(tf);
        const int lineH = qMax(tm.lineSpacing(), icon_ ? kIconSize : 0);
        int x = content.left();
        if (icon_) {
            IconOf(icon_, style()).paint(&p, QRect(x, content.top() + (lineH - kIconSize) / 2, kIconSize, kIconSize));
            x += kIconSize + kPadding;
        }
        p.setFont(tf);
        p.drawText(QRect(x, content.top(), content.right() - x + 1, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                   title_);
        content.setTop(content.top() + lineH + kPadding);
        p.setFont(font());
    }
    const QFontMetrics fm(font());
    int y = content.top();
    for (const QString& line : ShownLines()) {
        p.drawText(QRect(content.left(), y, content.width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                   line);
        y += fm.lineSpacing();
    }
}

CTooltip::~CTooltip() { Destroy(); }

void CTooltip::Attach(QWidget* target, QWidget* tipParent, TooltipWindow::Lines lines, bool dark)
{
    control_ = target;
    auto* tip = new TooltipWindow(tipParent);
    tip_ = tip;
    QColor back = tip->palette().color(QPalette::ToolTipBase);
    QColor text = tip->palette().color(QPalette::ToolTipText);
    if (dark) {
        SetWindowThemeDarkExplorer(tip);
        back = ColorFromWin(DarkModeColors().DarkBackColor);
        text = ColorFromWin(DarkModeColors().DarkTextColor);
    }
    // The object's own colours come last and so win over both the system and the dark ones. As 0
    // means not set, that value cannot be chosen as a colour.
    if (BackColor != 0)
        back = ColorFromWin(BackColor);
    if (ForeColor != 0)
        text = ColorFromWin(ForeColor);
    tip->Configure(Title, Icon, lines, TipTextWidth(), back, text, Style == 1);
    tip->SetText(TipText);
    delay_.setSingleShot(true);
    delay_.setInterval(qMax(0, DelayTime));
    visible_.setSingleShot(true);
    // Zero or less fires as soon as the event loop runs again, so a VisibleTime of 0 hides the tip
    // at once and does not keep it up.
    visible_.setInterval(qMax(0, VisibleTime));
    // The timers outlive each tip window; without disconnecting, every new Attach would add
    // another connection and the handlers would run several times.
    delay_.disconnect(this);
    visible_.disconnect(this);
    connect(&delay_, &QTimer::timeout, this, [this] {
        // Shown only where the pointer still rests on the control.
        if (control_ && control_->rect().contains(control_->mapFromGlobal(QCursor::pos())))
            ShowTip(QCursor::pos());
    });
    connect(&visible_, &QTimer::timeout, this, &CTooltip::HideTip);
    connect(target, &QObject::destroyed, this, &CTooltip::HideTip);
    target->installEventFilter(this);
    registeredText_ = TipText;
}

void CTooltip::CreateForControls(QWidget* control, bool isComboBox)
{
    // Done before the null test, so passing no control still removes the earlier tip.
    Destroy();
    if (!control)
        return;
    QWidget* target = control;
    if (isComboBox) {
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
            target = combo->lineEdit();
    }
    // The tip window goes with the control's window at the latest, so that
    // none outlives the application.
    Attach(target, target->window(), Multiline ? TooltipWindow::Lines::Wrap : TooltipWindow::Lines::Single,
           DarkModeOn());
}

void CTooltip::Create(QWidget* controlOrForm, bool isForm)
{
    // The comparison uses the text stored by Attach. After ChangeToolTipText the two differ, and
    // the next call builds a new window; a change of title or colours alone does not.
    if (tip_ && controlOrForm && controlOrForm == control_ && TipText == registeredText_)
        return;
    Destroy();
    if (!controlOrForm) {
        Fehlerbehandlung(QStringLiteral("Create"), QStringLiteral("CTooltip"), 0,
                         AppError(91, QStringLiteral("CTooltip"), QStringLiteral("Object variable not set")));
        return;
    }
    QWidget* form = isForm ? controlOrForm : controlOrForm->window();
    Attach(controlOrForm, form, TooltipWindow::Lines::Breaks, false);
}

void CTooltip::ChangeToolTipText(const QString& text)
{
    TipText = text;
    if (tip_)
        tip_->SetText(text);
}

void CTooltip::Destroy()
{
    delay_.stop();
    visible_.stop();
    if (control_)
        control_->removeEventFilter(this);
    // Has to be read before the window is deleted. The signal goes out last, so a listener already
    // finds no tip and no control.
    const bool wasShown = TipShown();
    delete tip_.data();
    tip_ = nullptr;
    control_ = nullptr;
    if (wasShown)
        Q_EMIT TipShownChanged(false);
}

QString CTooltip::ShownText() const
{
    if (Title.isEmpty())
        return TipText;
    return Title + QLatin1Char('\n') + TipText;
}

void CTooltip::ShowTip(const QPoint& pointer)
{
    // Only the text counts here: a tip with a title but no text does not come up.
    if (!tip_ || !control_ || tip_->Text().isEmpty())
        return;
    // A tooltip request can arrive before the delay has run out; the pending timer would otherwise
    // show the tip a second time.
    delay_.stop();
    const QRect controlRect(control_->mapToGlobal(QPoint(0, 0)), control_->size());
    // Centered is read at each showing, whereas title, colours and times were copied in Attach.
    tip_->ShowFor(pointer, controlRect, Centered);
    visible_.start();
    Q_EMIT TipShownChanged(true);
}

void CTooltip::HideTip()
{
    delay_.stop();
    visible_.stop();
    // Leave and Hide can follow each other; the test keeps the signal to one per shown tip.
    if (TipShown()) {
        tip_->hide();
        Q_EMIT TipShownChanged(false);
    }
}

bool CTooltip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != control_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ToolTip:
        // The control asks for its tooltip: ours answers, the toolkit's stays away.
        if (!TipShown())
            ShowTip(static_cast<QHelpEvent*>(event)->globalPos());
        // Consumed even while the tip is shown, or the toolkit would add its own. The other events
        // are only observed and go on to the control.
        return true;
    case QEvent::Enter:
        if (!TipShown())
            delay_.start();
        break;
    case QEvent::MouseMove:
        // The pointer must rest for the delay time.
        if (!TipShown())
            delay_.start();
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::Hide:
        HideTip();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Resets icon and style, but Multiline, Centered, the colours and the times stay as the caller set
// them on the object. Each call replaces the tip window, so a visible tip disappears;
// ChangeToolTipText alters the text without that.
void SetToolTipText(QWidget* control, CTooltip& tip, const QString& text, const QString& title,
                    bool isComboBox)
{
    tip.Icon = 0;
    tip.Style = 0;
    tip.Title = title;
    tip.TipText = text;
    tip.CreateForControls(control, isComboBox);
}
