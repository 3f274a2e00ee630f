/*
 * Lays out two hosted widgets with a draggable bar between them. The model keeps position, sizes
 * and limits in twips and decides the layout; this class measures the widgets, passes the figures
 * in and applies the answer in pixels. Most property setters store into the model and then run
 * UserControl_Resize, which adjusts the position, or go straight to ResizeControls, which moves
 * the widgets. A drag moves the bar alone, and the release hands its place to the model for a new
 * layout. Hosted widgets are borrowed: their former parents are remembered and get them back.
 */
#include "controls/Splitter2.h"
#include "controls/ProgressBar.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <optional>

using namespace nvSplitter2;

namespace {

struct Member {
    int id;
    const char* name;
};

// MemberName and MemberId both search this table, so an id without an entry here has no name and
// its name no id.
constexpr Member kMembers[] = {
    {DispHwnd, "hwnd"},
    {DispControlFullDrag, "ControlFullDrag"},
    {DispSplitterOrientation, "SplitterOrientation"},
    {DispControlProportion, "ControlProportion"},
    {DispSplitterPosition, "SplitterPosition"},
    {DispBackgroundColor, "BackgroundColor"},
    {DispSplitterDragColor, "SplitterDragColor"},
    {DispSplitterColor, "SplitterColor"},
    {DispGripperColor, "GripperColor"},
    {DispControlKeepProportion, "ControlKeepProportion"},
    {DispSplitterSize, "SplitterSize"},
    {DispControl1MaxSize, "Control1MaxSize"},
    {DispControl2MaxSize, "Control2MaxSize"},
    {DispControl1MinSize, "Control1MinSize"},
    {DispControl2MinSize, "Control2MinSize"},
    {DispControl1Visible, "Control1Visible"},
    {DispControl2Visible, "Control2Visible"},
    {DispSplitterShowBar, "SplitterShowBar"},
    {DispSplitterShowGripper, "SplitterShowGripper"},
    {DispControl1Name, "Control1Name"},
    {DispControl2Name, "Control2Name"},
    {DispEnabled, "Enabled"},
    {DispSwapControls, "SwapControls"},
    {DispControl1, "Control1"},
    {DispControl2, "Control2"},
    {DispUserControl_Resize, "UserControl_Resize"},
    {DispResizeControl2WhenResizing, "ResizeControl2WhenResizing"},
};

const QString kClassName = QStringLiteral("Splitter2");

// A colour as the 32-bit value the control keeps (a negative value is the
// signed form of the same bits); none beyond 32 bits.
std::optional<long> Colour32(long value)
{
    // The range joins the signed and the unsigned 32-bit range, as a host may hand over either
    // form.
    if (value < -2147483648L || value > 4294967295L)
        return std::nullopt;
    // Where long has 64 bits, -2147483630 becomes 2147483666 (0x80000012), so both forms of a
    // system colour are stored as one value.
    return static_cast<long>(static_cast<quint32>(value));
}

// An inch has 1440 twips: 96 dots per inch give 15 twips per pixel, 144 give 10. Without a screen
// 96 is assumed, and a resolution of 0 or less also yields 15, so the factor is positive.
double TwipsPerPixelOfScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

} // namespace

QString nvSplitter2::MemberName(int memberId)
{
    for (const Member& m : kMembers) {
        if (m.id == memberId)
            return QLatin1String(m.name);
    }
    return {};
}

int nvSplitter2::MemberId(const QString& name)
{
    for (const Member& m : kMembers) {
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return m.id;
    }
    return 0;
}

// One function shared by all splitters, returned by reference so that a host can put its own in
// place of the modal box. An empty function silences the messages, since Fail tests it before the
// call.
SplitterErrorBoxFunction& SplitterErrorBox()
{
    static SplitterErrorBoxFunction box = [](const QString& title, const QString& text) {
        QMessageBox message(QMessageBox::Critical, title, text, QMessageBox::Ok);
        message.exec();
    };
    return box;
}

// The bar between the two sides: its colour, the gripper dots drawn on it,
// and the mouse, which it hands to its splitter.
class SplitterBar : public QWidget {
public:
    explicit SplitterBar(Splitter2* owner)
        : QWidget(owner)
        , m_owner(owner)
    {
        setObjectName(QStringLiteral("picSplitter"));
        // Moves must arrive with no button held too, because BarMouseMove then updates the pointer
        // shape.
        setMouseTracking(true);
        // Qt leaves the background unpainted for this widget, so paintEvent has to cover the whole
        // rectangle.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // An explicitly hidden child does not appear with its parent; the bar stays out of sight
        // until a layout calls ShowSplitterbar.
        hide();
    }

    // Both colours are kept unresolved and turned into RGB at each painting, so a system colour
    // follows the current system setting.
    long backColor = 0xFFFFFF;
    long foreColor = 0x80000012; // the system button-text colour
    // Gripper rectangles in the bar's own pixels, refilled by DrawGripper.
    QList<QRect> dots;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), WinColorToQColor(backColor));
        const QColor fore = WinColorToQColor(foreColor);
        for (const QRect& dot : dots)
            p.fillRect(dot, fore);
    }
    void mousePressEvent(QMouseEvent* e) override { m_owner->BarMouseDown(e->button(), e->position()); }
    // A move event names no single button, so the set of held buttons is passed. The position is
    // relative to the bar, which itself moves during a drag.
    void mouseMoveEvent(QMouseEvent* e) override { m_owner->BarMouseMove(e->buttons(), e->position()); }
    void mouseReleaseEvent(QMouseEvent*) override { m_owner->BarMouseUp(); }

private:
    Splitter2* m_owner;
};

Splitter2::Splitter2(QWidget* parent)
    : QWidget(parent)
    , m_model(TwipsPerPixelOfScreen())
{
    m_bar = new SplitterBar(this);
    // The bar starts as a square, so a resize that measures it before the first layout reads the
    // thickness in either orientation.
    const int thick = Pixels(m_model.thickness);
    m_bar->setGeometry(0, 0, thick, thick);
}

// The hand-back has to happen here, because QWidget's destructor deletes the children that are
// still attached. A control that had no parent before ends up hidden and parentless; one bound in
// place by UserControl_Show remains a child and is deleted with the splitter.
Splitter2::~Splitter2()
{
    // What the splitter hosts belongs to the window: it goes back there.
    GiveBack(0);
    GiveBack(1);
}

QWidget* Splitter2::Bar() const { return m_bar; }

QList<QRect> Splitter2::GripperDots() const { return m_bar->dots; }

QColor Splitter2::BarColor() const { return WinColorToQColor(m_bar->backColor); }

int Splitter2::WidthTwips() const { return SplitterRound(width() * m_model.factor); }

int Splitter2::HeightTwips() const { return SplitterRound(height() * m_model.factor); }

// Read from the bar widget and not from the model, so during a drag it tells where the bar has
// been dragged to. At 15 twips per pixel a bar at x = 100, 6 wide, gives left 1500 and width 90.
SplitterRect Splitter2::BarRectTwips() const
{
    const QRect g = m_bar->geometry();
    const double f = m_model.factor;
    return {g.x() * f, g.y() * f, g.width() * f, g.height() * f};
}

void Splitter2::Notify(const char* name) { Q_EMIT PropertyChanged(QString::fromLatin1(name)); }

// Reports a failure and returns normally; the caller has to leave the operation itself. The number
// after "Line:" is the step the caller passes, not a line of this source.
void Splitter2::Fail(const QString& procedure, int step, int number, const QStringList& values)
{
    QString text = procedure + QStringLiteral(", Line: ") + QString::number(step) + QStringLiteral(", Err: ") +
                   QString::number(number) + QStringLiteral(" - ") + ErrorDescription(number) + QStringLiteral(" (");
    for (const QString& value : values)
        text += QStringLiteral(", ") + value;
    text += u')';
    if (SplitterErrorBox())
        SplitterErrorBox()(kClassName, text);
}

// ---------------------------------------------------------------------------
// Properties

void Splitter2::SetControlFullDrag(bool value)
{
    if (value == m_model.controlFullDrag)
        return;
    m_model.controlFullDrag = value;
    Notify("ControlFullDrag");
}

void Splitter2::SetSplitterOrientation(int value)
{
    if (value == m_model.orientation)
        return;
    if (value != Horizontal && value != Vertical) {
        Fail(QStringLiteral("SplitterOrientation"), 10, ErrInvalidValue);
        return;
    }
    m_model.orientation = value;
    // UserControl_Resize passes this flag to the model's ResizePosition, so it must be set around
    // this one call and cleared before listeners run.
    m_orientationChanging = true;
    UserControl_Resize();
    m_orientationChanging = false;
    Notify("SplitterOrientation");
}

float Splitter2::ControlProportion() { return m_model.ProportionPercent(); }

void Splitter2::SetControlProportion(float value)
{
    m_model.SetProportionPercent(value);
    UserControl_Resize();
    Notify("ControlProportion");
}

void Splitter2::SetSplitterPosition(int value)
{
    const auto twips = CheckedTwips(value, "SplitterPosition");
    if (!twips)
        return;
    // The comparison is made in twips, the unit the model stores, so the conversion has to come
    // first.
    if (*twips == m_model.position)
        return;
    m_model.PlacePosition(*twips, value == 0, WidthTwips(), HeightTwips());
    // UserControl_Resize measures side 2 and the bar as they stand on screen. Laying out first
    // makes it measure them at the new position instead of the old one.
    ResizeControls();
    UserControl_Resize();
    if (value != 0)
        Notify("SplitterPosition");
}

// Reports an overflow under the property's name and returns nothing; the setters then leave
// without changing the model or announcing a change.
std::optional<int> Splitter2::CheckedTwips(int pixels, const char* procedure)
{
    const auto twips = SplitterPixelsToTwips(pixels, m_model.factor);
    if (!twips)
        Fail(QLatin1String(procedure), 10, ErrOverflow);
    return twips;
}

std::optional<long> Splitter2::CheckedColour(long value, const char* procedure)
{
    const auto colour = Colour32(value);
    if (!colour)
        Fail(QLatin1String(procedure), 10, ErrOverflow);
    return colour;
}

void Splitter2::SetBackgroundColor(long value)
{
    const auto colour = CheckedColour(value, "BackgroundColorLet");
    if (!colour)
        return;
    m_model.backgroundColor = *colour;
    Notify("BackgroundColor");
    m_surfaceColor = *colour;
    update();
}

void Splitter2::SetSplitterDragColor(long value)
{
    const auto colour = CheckedColour(value, "SplitterDragColor");
    if (!colour)
        return;
    // Stored for the next drag: BarMouseDown puts this colour on the bar and BarMouseUp takes it
    // off again.
    m_model.splitterDragColor = *colour;
    Notify("SplitterDragColor");
}

void Splitter2::SetSplitterColor(long value)
{
    const auto colour = CheckedColour(value, "SplitterColor");
    if (!colour)
        return;
    m_model.splitterColor = *colour;
    Notify("SplitterColor");
    SetBarColor(*colour);
    // SetBackgroundColor writes the same field, so whichever of the two colours was set last fills
    // the area behind the controls.
    m_surfaceColor = *colour;
    update();
}

void Splitter2::SetGripperColor(long value)
{
    const auto colour = CheckedColour(value, "GripperColor");
    if (!colour)
        return;
    m_model.gripperColor = *colour;
    Notify("GripperColor");
    m_bar->foreColor = *colour;
    DrawGripper();
}

void Splitter2::SetControlKeepProportion(bool value)
{
    m_model.keepProportion = value;
    Notify("ControlKeepProportion");
}

void Splitter2::SetSplitterSize(int value)
{
    const auto twips = CheckedTwips(value, "SplitterSize");
    if (!twips)
        return;
    if (*twips == m_model.thickness)
        return;
    // Negative sizes count as 0. A size of 0 hides the bar when a side is fixed; otherwise the bar
    // is kept at 1 pixel so that it can still be grabbed. At 15 twips per pixel a size of 6 is
    // stored as 90, and 0 without a fixed side as 15.
    int pixels = qMax(0, value);
    if (pixels == 0) {
        if (!m_model.HasFixedSide())
            pixels = 1;
        else
            SetSplitterShowBar(false);
    }
    m_model.thickness = SplitterRound(pixels * m_model.factor);
    UserControl_Resize();
    Notify("SplitterSize");
}

// Serves all four size limits: side is 0 or 1, and maximum picks which limit of that side is set.
// An overflow is reported under that property's name and leaves both limits alone.
void Splitter2::SetLimit(int side, bool maximum, int value)
{
    const char* minName = side == 0 ? "Control1MinSize" : "Control2MinSize";
    const char* maxName = side == 0 ? "Control1MaxSize" : "Control2MaxSize";
    const char* own = maximum ? maxName : minName;
    const auto twips = CheckedTwips(value, own);
    if (!twips)
        return;
    if (*twips == (maximum ? m_model.maxSize[side] : m_model.minSize[side]))
        return;
    // The other limit of the side follows first, so that the minimum stays
    // at most the maximum.
    if (maximum ? m_model.SetMaxSize(side, *twips) : m_model.SetMinSize(side, *twips))
        Notify(maximum ? minName : maxName);
    Notify(own);
    // The current position may lie outside the new limits, so it is corrected before the widgets
    // are moved.
    m_model.ValidateSplitterPosition(ExtentTwips());
    ResizeControls();
}

void Splitter2::SetControl1Visible(bool value)
{
    if (value == m_model.control1Visible)
        return;
    m_model.control1Visible = value;
    // At least one side stays visible: hiding side 1 while side 2 is already hidden turns side 1
    // back on.
    if (!m_model.control1Visible && !m_model.control2Visible)
        m_model.control1Visible = true;
    UserControl_Resize();
    Notify("Control1Visible");
}

void Splitter2::SetControl2Visible(bool value)
{
    if (value == m_model.control2Visible)
        return;
    m_model.control2Visible = value;
    if (!m_model.control1Visible && !m_model.control2Visible)
        m_model.control2Visible = true;
    // A hidden side 2 is not moved by layouts, so its size may be out of date. This pass places it
    // before UserControl_Resize measures it.
    ResizeControls();
    UserControl_Resize();
    Notify("Control2Visible");
}

void Splitter2::SetSplitterShowBar(bool value)
{
    // A bar of thickness 0 cannot be switched on; the request is stored as false.
    m_model.showBar = m_model.thickness != 0 && value;
    Notify("SplitterShowBar");
    ResizeControls();
}

void Splitter2::SetSplitterShowGripper(bool value)
{
    m_model.showGripper = m_model.thickness != 0 && value;
    Notify("SplitterShowGripper");
    ResizeControls();
}

void Splitter2::SetEnabled(bool value)
{
    m_model.enabled = value;
    // Qt disables child widgets along with their parent, so the hosted controls and the bar stop
    // taking input as well.
    setEnabled(value);
    Notify("Enabled");
}

void Splitter2::SetSwapControls(bool value)
{
    m_model.swapControls = value;
    if (!BothControlsExist())
        return;
    std::swap(m_control[0], m_control[1]);
    // The former parents travel with their controls, so GiveBack still returns each control to
    // where it came from.
    std::swap(m_formerParent[0], m_formerParent[1]);
    m_model.control1Name = m_control[0]->objectName();
    Notify("Control1Name");
    m_model.control2Name = m_control[1]->objectName();
    Notify("Control2Name");
    UserControl_Resize();
}

void Splitter2::SetResizeControl2WhenResizing(bool value)
{
    m_model.resizeControl2 = value;
    Notify("ResizeControl2WhenResizing");
    ResizeControls();
}

// ---------------------------------------------------------------------------
// Binding

void Splitter2::SetControl(int side, QWidget* control)
{
    // Hosting the splitter itself or one of its ancestors would make a widget its own ancestor,
    // and the bar is needed between the sides. The refusal comes before anything is changed.
    if (control && (control == this || control == m_bar || control->isAncestorOf(this))) {
        Fail(side == 0 ? QStringLiteral("SetControl1") : QStringLiteral("SetControl2"), 50, ErrInvalidCall);
        return;
    }
    QWidget* old = m_control[side];
    if (old != control)
        GiveBack(side);
    QString& name = side == 0 ? m_model.control1Name : m_model.control2Name;
    if (!control) {
        name.clear();
    } else {
        const int other = 1 - side;
        // A control can fill just one side. Releasing it from the other side first restores its
        // old parent, so the parent recorded below is that one and not this splitter. The nested
        // call passes null and so goes no deeper.
        if (m_control[other] == control)
            SetControl(other, nullptr);
        if (old != control)
            m_formerParent[side] = control->parentWidget();
        // A control that takes another's place takes its extent as well: the
        // bar stays where it was, whatever size the newcomer had before.
        if (old && old != control)
            control->setGeometry(old->geometry());
        m_control[side] = control;
        if (control->parentWidget() != this)
            control->setParent(this);
        // GiveBack and setParent both leave a widget hidden, so it has to be shown explicitly
        // after the move.
        control->setVisible(true);
        name = control->objectName();
    }
    Notify(side == 0 ? "Control1Name" : "Control2Name");
    UserControl_Resize();
    // A newly attached child is stacked on top of its siblings and could cover the bar.
    m_bar->raise();
}

void Splitter2::GiveBack(int side)
{
    QWidget* control = m_control[side];
    QWidget* former = m_formerParent[side];
    // Both fields are emptied before the widget is touched, so a layout set off by hiding or
    // moving it already finds the side vacant.
    m_control[side] = nullptr;
    m_formerParent[side] = nullptr;
    if (!control)
        return;
    // When the former parent is this splitter, no reparenting follows and hiding is all that takes
    // the control out of view.
    control->hide();
    if (control->parentWidget() != former)
        control->setParent(former);
}

// ---------------------------------------------------------------------------
// Layout

void Splitter2::UserControl_Resize()
{
    // Hosts that nest splitters see the whole control drawn again.
    update();
    // With a side empty nothing is laid out and AfterResize is not sent.
    if (!BothControlsExist())
        return;
    if (m_model.control1Visible && m_model.control2Visible) {
        const double f = m_model.factor;
        const QWidget* c2 = m_control[1];
        // Side 2 still has its size from the last layout here, while ExtentTwips gives the present
        // extent; the model needs both to place the bar, so this must come before ResizeControls.
        const int control2Extent = SplitterRound((m_model.IsVertical() ? c2->width() : c2->height()) * f);
        // A bar that is not shown takes no room beside side 2.
        const int barExtent =
            m_model.showBar ? SplitterRound((m_model.IsVertical() ? m_bar->width() : m_bar->height()) * f) : 0;
        m_model.ResizePosition(ExtentTwips(), control2Extent, barExtent, m_orientationChanging);
    }
    m_model.ValidateSplitterPosition(ExtentTwips());
    ResizeControls();
    Q_EMIT AfterResize();
}

void Splitter2::ResizeControls()
{
    // Drawing pauses while the controls move. Only a pause of this
    // splitter's own stays: one inherited from an outer splitter that is
    // laying out too ends with that one's, and taking it as this one's
    // own would keep the nested panes from ever drawing again.
    const bool pausedByCaller = testAttribute(Qt::WA_ForceUpdatesDisabled);
    setUpdatesEnabled(false);
    using Change = SplitterLayout::Change;
    // The model only decides; each part comes back as show, hide or keep, and a part marked keep
    // is left exactly as it is.
    const SplitterLayout l = m_model.ResizeControls(WidthTwips(), HeightTwips(), BothControlsExist(), BarRectTwips());
    const Change changes[2] = {l.control1, l.control2};
    for (int side = 0; side < 2; ++side) {
        if (m_control[side] && changes[side] != Change::Keep)
            m_control[side]->setVisible(changes[side] == Change::Show);
    }
    if (l.bar == Change::Show)
        ShowSplitterbar(l.barRect);
    else if (l.bar == Change::Hide)
        m_bar->hide();
    if (m_control[0] && l.control1 == Change::Show)
        MoveHosted(m_control[0], l.control1Rect);
    if (m_control[1] && l.control2 == Change::Show)
        MoveHosted(m_control[1], l.control2Rect);
    if (!pausedByCaller)
        setUpdatesEnabled(true);
}

void Splitter2::MoveHosted(QWidget* control, const SplitterRect& r)
{
    // Twips are rounded to whole numbers before the change to pixels, and a negative width or
    // height becomes 0.
    const QRect g(Pixels(SplitterRound(r.left)), Pixels(SplitterRound(r.top)), qMax(0, Pixels(SplitterRound(r.width))),
                  qMax(0, Pixels(SplitterRound(r.height))));
    // Taken before setGeometry, or the test below could not tell whether the size changed.
    const QSize before = control->size();
    control->setGeometry(g);
    // A visible widget has had its resize event; a hidden splitter lays
    // itself out now, so that nested splitters are in place before they show.
    auto* nested = qobject_cast<Splitter2*>(control);
    if (nested && !nested->isVisible() && before != g.size())
        nested->UserControl_Resize();
}

void Splitter2::ShowSplitterbar(const SplitterRect& r)
{
    const double f = m_model.factor;
    m_bar->setGeometry(SplitterTwipsToPixels(r.left, f), SplitterTwipsToPixels(r.top, f),
                       qMax(0, SplitterTwipsToPixels(r.width, f)), qMax(0, SplitterTwipsToPixels(r.height, f)));
    // The geometry is already set at this point, which SetBarColor relies on: it redraws the
    // gripper from the bar's current size.
    m_bar->show();
    SetBarColor(m_model.splitterColor);
}

void Splitter2::SetBarColor(long color)
{
    m_bar->backColor = color;
    // DrawGripper leaves the list alone when the model returns no boxes, so without this the old
    // dots would stay after the gripper is switched off.
    m_bar->dots.clear();
    DrawGripper();
    m_bar->update();
}

void Splitter2::DrawGripper()
{
    const SplitterRect bar = BarRectTwips();
    const QList<SplitterRect> boxes = m_model.GripperBoxes(bar.width, bar.height, BothControlsExist());
    if (boxes.isEmpty())
        return;
    const double f = m_model.factor;
    m_bar->dots.clear();
    for (const SplitterRect& b : boxes) {
        // A QRect built from two points includes both corners: at 15 twips per pixel a box from 0
        // to 30 covers pixels 0, 1 and 2.
        m_bar->dots.append(QRect(QPoint(SplitterTwipsToPixels(b.left, f), SplitterTwipsToPixels(b.top, f)),
                                 QPoint(SplitterTwipsToPixels(b.left + b.width, f),
                                        SplitterTwipsToPixels(b.top + b.height, f))));
    }
    m_bar->update();
}

void Splitter2::UserControl_Show()
{
    // Two widgets placed inside the control at design time bind themselves
    // when neither side is bound.
    QList<QWidget*> contained;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != m_bar && !child->isWindow())
            contained.append(child);
    }
    // Controls bound through SetControl are direct children as well, so with both sides filled
    // this branch just refreshes their names. Any other number of children binds nothing.
    if (contained.size() == 2) {
        if (!m_control[0] && !m_control[1]) {
            for (int side = 0; side < 2; ++side) {
                m_control[side] = contained[side];
                // These widgets were children of the splitter already, so being given back leaves
                // them where they are.
                m_formerParent[side] = this;
            }
        }
        if (m_control[0]) {
            m_model.control1Name = m_control[0]->objectName();
            Notify("Control1Name");
        }
        if (m_control[1]) {
            m_model.control2Name = m_control[1]->objectName();
            Notify("Control2Name");
        }
    }
    SetBarColor(m_model.splitterColor);
    const int extent = ExtentTwips();
    if (BothControlsExist())
        m_model.CentreUnsetPosition(extent);
    m_model.ValidateSplitterPosition(extent);
    // Validation may move the position, so the proportion is set after it and not before.
    m_model.SetProportion(extent);
    ResizeControls();
}

void Splitter2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), WinColorToQColor(m_surfaceColor));
}

void Splitter2::resizeEvent(QResizeEvent*) { UserControl_Resize(); }

void Splitter2::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored, and needs no new binding or layout.
    if (!event->spontaneous())
        UserControl_Show();
}

// ---------------------------------------------------------------------------
// The drag

void Splitter2::SetBarPointer()
{
    // A fixed side means the bar cannot be dragged, hence the plain arrow. A vertical bar moves
    // left and right and so gets the horizontal sizing pointer.
    if (m_model.HasFixedSide())
        m_bar->setCursor(Qt::ArrowCursor);
    else
        m_bar->setCursor(m_model.IsVertical() ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

void Splitter2::BarMouseDown(Qt::MouseButton button, QPointF pos)
{
    const double f = m_model.factor;
    float X = static_cast<float>(pos.x() * f);
    float Y = static_cast<float>(pos.y() * f);
    // The grab point is kept in twips relative to the bar; BarMouseMove needs it to hold the bar
    // at the same spot under the mouse.
    m_grab[0] = SplitterRound(X);
    m_grab[1] = SplitterRound(Y);
    if (m_model.HasFixedSide()) {
        m_bar->setCursor(Qt::ArrowCursor);
        return;
    }
    SetBarPointer();
    bool cancel = false;
    // Sent for every button, before the button is checked, so listeners also hear of presses that
    // start no drag. A listener that sets cancel stops the drag.
    Q_EMIT BeforeSplit(X, Y, cancel);
    if (cancel || button != Qt::LeftButton)
        return;
    m_dragging = true;
    SetBarColor(m_model.splitterDragColor);
    // The hosted controls keep their places during the drag, so the bar must lie above them to
    // remain visible.
    m_bar->raise();
}

void Splitter2::BarMouseMove(Qt::MouseButtons buttons, QPointF pos)
{
    // Exactly the left button has to be held; with a second button down the bar stops following
    // the mouse.
    if (buttons != Qt::LeftButton) {
        SetBarPointer();
        return;
    }
    if (!m_dragging)
        return;
    const double f = m_model.factor;
    const SplitterRect bar = BarRectTwips();
    // The mouse position is relative to a bar that has moved since the press, so the bar's present
    // place goes in together with the grab point. The other coordinate stays as it is.
    if (m_model.IsVertical())
        m_bar->move(SplitterTwipsToPixels(SplitterModel::DraggedBar(bar.left, m_grab[0], pos.x() * f), f),
                    m_bar->y());
    else
        m_bar->move(m_bar->x(),
                    SplitterTwipsToPixels(SplitterModel::DraggedBar(bar.top, m_grab[1], pos.y() * f), f));
}

void Splitter2::BarMouseUp()
{
    // Presses that were cancelled, made with another button or met a fixed side end here without a
    // layout or AfterResize.
    if (!m_dragging)
        return;
    const SplitterRect bar = BarRectTwips();
    // The bar's place on screen becomes the model's position first; the layout after it then moves
    // the controls to match.
    m_model.ReleaseAt(m_model.IsVertical() ? bar.left : bar.top, ExtentTwips());
    ResizeControls();
    // A layout that keeps the bar as it is does not repaint it, so the drag colour is taken off
    // here in any case.
    SetBarColor(m_model.splitterColor);
    m_dragging = false;
    Q_EMIT AfterResize();
    m_bar->setCursor(Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------
// Persistence

void Splitter2::WriteProperties(PropertyBag& bag) const { m_model.WriteDesign(bag); }

// Fills the model and reports a fault with the step and number the model gives. No layout runs
// here; UserControl_Show lays out from these values when the splitter is shown.
void Splitter2::ReadProperties(const PropertyBag& bag)
{
    if (const auto fault = m_model.ReadDesign(bag))
        Fail(QStringLiteral("UserControl_ReadProperties"), fault->step, fault->number);
}
