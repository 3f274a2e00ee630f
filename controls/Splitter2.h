#pragma once
// nvSplitter2: a container that hosts two widgets of its window, Control1
// (left or above) and Control2 (right or below), with a movable bar between
// them. It lays the two out inside its own rectangle, lets the user drag the
// bar, keeps each side within its minimum and maximum size, can hide either
// side, and keeps its settings in a window design (PropertyBag).
//
// Binding a widget moves it into the splitter; a widget that is unbound
// again is hidden and given back to the parent it had before. The splitter
// never destroys what it hosts: on its own destruction it gives its hosted
// widgets back too, and a hosted widget that its window deleted counts as
// unbound. A hosted splitter lays itself out whenever it is moved, so
// splitters nest. A drag moves the bar alone; the hosted widgets are laid
// out when the button is released.
//
// Hosts reach every member by name (QObject::setProperty, the names below)
// or by the member ids, as window designs and late-bound callers do. Sizes
// and positions are pixels at this interface; the arithmetic behind them is
// SplitterModel's, in twips. Changes of design properties are announced
// through PropertyChanged. Errors are reported through SplitterErrorBox()
// and leave the property as it was.
#include "controls/PropertyBag.h"
#include "controls/SplitterModel.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace nvSplitter2 {

// Member ids of the splitter's interface; stable, because window designs
// and late-bound hosts use them.
enum MemberId : int {
    DispControl2 = 0x68030000,
    DispControl1 = 0x68030001,
    DispSwapControls = 0x68030002,
    DispEnabled = 0x68030003,
    DispControl2Name = 0x68030004,
    DispControl1Name = 0x68030005,
    DispSplitterShowGripper = 0x68030006,
    DispSplitterShowBar = 0x68030007,
    DispControl2Visible = 0x68030008,
    DispControl1Visible = 0x68030009,
    DispControl2MinSize = 0x6803000A,
    DispControl1MinSize = 0x6803000B,
    DispControl2MaxSize = 0x6803000C,
    DispControl1MaxSize = 0x6803000D,
    DispSplitterSize = 0x6803000E,
    DispControlKeepProportion = 0x6803000F,
    DispGripperColor = 0x68030010,
    DispSplitterColor = 0x68030011,
    DispSplitterDragColor = 0x68030012,
    DispBackgroundColor = 0x68030013,
    DispSplitterPosition = 0x68030014,
    DispControlProportion = 0x68030015,
    DispSplitterOrientation = 0x68030016,
    DispControlFullDrag = 0x68030017,
    DispHwnd = 0x68030018,
    DispUserControl_Resize = 0x6003002A,
    DispResizeControl2WhenResizing = 0x6803002B,
};
// Event ids.
enum EventId : int {
    DispBeforeSplit = 1,
    DispAfterResize = 2,
};
// The member's name ("SplitterPosition" for DispSplitterPosition); empty
// for an unknown id.
QString MemberName(int memberId);
// The id of a member named without regard to case; 0 for an unknown name.
int MemberId(const QString& name);

} // namespace nvSplitter2

// The error box of the splitter: title (the class name) and text. Shows a
// modal message box unless replaced.
using SplitterErrorBoxFunction = std::function<void(const QString& title, const QString& text)>;
SplitterErrorBoxFunction& SplitterErrorBox();

class SplitterBar;

class Splitter2 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qulonglong hwnd READ hwnd)
    Q_PROPERTY(bool ControlFullDrag READ ControlFullDrag WRITE SetControlFullDrag)
    Q_PROPERTY(int SplitterOrientation READ SplitterOrientation WRITE SetSplitterOrientation)
    Q_PROPERTY(float ControlProportion READ ControlProportion WRITE SetControlProportion)
    Q_PROPERTY(int SplitterPosition READ SplitterPosition WRITE SetSplitterPosition)
    Q_PROPERTY(long BackgroundColor READ BackgroundColor WRITE SetBackgroundColor)
    Q_PROPERTY(long SplitterDragColor READ SplitterDragColor WRITE SetSplitterDragColor)
    Q_PROPERTY(long SplitterColor READ SplitterColor WRITE SetSplitterColor)
    Q_PROPERTY(long GripperColor READ GripperColor WRITE SetGripperColor)
    Q_PROPERTY(bool ControlKeepProportion READ ControlKeepProportion WRITE SetControlKeepProportion)
    Q_PROPERTY(int SplitterSize READ SplitterSize WRITE SetSplitterSize)
    Q_PROPERTY(int Control1MaxSize READ Control1MaxSize WRITE SetControl1MaxSize)
    Q_PROPERTY(int Control2MaxSize READ Control2MaxSize WRITE SetControl2MaxSize)
    Q_PROPERTY(int Control1MinSize READ Control1MinSize WRITE SetControl1MinSize)
    Q_PROPERTY(int Control2MinSize READ Control2MinSize WRITE SetControl2MinSize)
    Q_PROPERTY(bool Control1Visible READ Control1Visible WRITE SetControl1Visible)
    Q_PROPERTY(bool Control2Visible READ Control2Visible WRITE SetControl2Visible)
    Q_PROPERTY(bool SplitterShowBar READ SplitterShowBar WRITE SetSplitterShowBar)
    Q_PROPERTY(bool SplitterShowGripper READ SplitterShowGripper WRITE SetSplitterShowGripper)
    Q_PROPERTY(QString Control1Name READ Control1Name)
    Q_PROPERTY(QString Control2Name READ Control2Name)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool SwapControls READ SwapControls WRITE SetSwapControls)
    Q_PROPERTY(QWidget* Control1 READ Control1 WRITE SetControl1)
    Q_PROPERTY(QWidget* Control2 READ Control2 WRITE SetControl2)
    Q_PROPERTY(bool ResizeControl2WhenResizing READ ResizeControl2WhenResizing WRITE SetResizeControl2WhenResizing)

public:
    explicit Splitter2(QWidget* parent = nullptr);
    ~Splitter2() override;

    // An id for hosts that hand the control on.
    qulonglong hwnd() const { return reinterpret_cast<quintptr>(this); }

    bool ControlFullDrag() const { return m_model.controlFullDrag; }
    void SetControlFullDrag(bool value);
    // 1 horizontal bar (Control1 above), 2 vertical bar (Control1 left);
    // another value is refused and the orientation stays.
    int SplitterOrientation() const { return m_model.orientation; }
    void SetSplitterOrientation(int value);
    // The bar's place as a percentage of the extent.
    float ControlProportion();
    void SetControlProportion(float value);
    int SplitterPosition() const { return Pixels(m_model.position); }
    void SetSplitterPosition(int value);
    long BackgroundColor() const { return m_model.backgroundColor; }
    void SetBackgroundColor(long value);
    long SplitterDragColor() const { return m_model.splitterDragColor; }
    void SetSplitterDragColor(long value);
    long SplitterColor() const { return m_model.splitterColor; }
    void SetSplitterColor(long value);
    long GripperColor() const { return m_model.gripperColor; }
    void SetGripperColor(long value);
    bool ControlKeepProportion() const { return m_model.keepProportion; }
    void SetControlKeepProportion(bool value);
    int SplitterSize() const { return Pixels(m_model.thickness); }
    void SetSplitterSize(int value);
    int Control1MaxSize() const { return Pixels(m_model.maxSize[0]); }
    void SetControl1MaxSize(int value) { SetLimit(0, true, value); }
    int Control2MaxSize() const { return Pixels(m_model.maxSize[1]); }
    void SetControl2MaxSize(int value) { SetLimit(1, true, value); }
    int Control1MinSize() const { return Pixels(m_model.minSize[0]); }
    void SetControl1MinSize(int value) { SetLimit(0, false, value); }
    int Control2MinSize() const { return Pixels(m_model.minSize[1]); }
    void SetControl2MinSize(int value) { SetLimit(1, false, value); }
    bool Control1Visible() const { return m_model.control1Visible; }
    void SetControl1Visible(bool value);
    bool Control2Visible() const { return m_model.control2Visible; }
    void SetControl2Visible(bool value);
    bool SplitterShowBar() const { return m_model.showBar; }
    void SetSplitterShowBar(bool value);
    bool SplitterShowGripper() const { return m_model.showGripper; }
    void SetSplitterShowGripper(bool value);
    QString Control1Name() const { return m_model.control1Name; }
    QString Control2Name() const { return m_model.control2Name; }
    bool Enabled() const { return m_model.enabled; }
    void SetEnabled(bool value);
    // Assigning any value exchanges the two hosted widgets when both exist.
    bool SwapControls() const { return m_model.swapControls; }
    void SetSwapControls(bool value);
    QWidget* Control1() const { return m_control[0]; }
    void SetControl1(QWidget* control) { SetControl(0, control); }
    QWidget* Control2() const { return m_control[1]; }
    void SetControl2(QWidget* control) { SetControl(1, control); }
    bool ResizeControl2WhenResizing() const { return m_model.resizeControl2; }
    void SetResizeControl2WhenResizing(bool value);

    // Lays the control out again for its current size.
    Q_INVOKABLE void UserControl_Resize();

    // Design persistence; reading only stores the values (no layout runs).
    void WriteProperties(PropertyBag& bag) const;
    void ReadProperties(const PropertyBag& bag);

    // The arithmetic state, for tests and the drawing.
    const SplitterModel& Model() const { return m_model; }
    double TwipsPerPixel() const { return m_model.factor; }
    // The bar child ("picSplitter").
    QWidget* Bar() const;
    // True while a drag of the bar is under way.
    bool Dragging() const { return m_dragging; }
    // The gripper dots drawn on the bar, in the bar's pixels.
    QList<QRect> GripperDots() const;
    // The bar's current colour.
    QColor BarColor() const;

Q_SIGNALS:
    // A button went down on a movable bar; X and Y are the pointer's place on
    // the bar in twips. Setting bCancel stops the drag from starting; changes
    // to X and Y are ignored.
    void BeforeSplit(float& X, float& Y, bool& bCancel);
    // A layout with both hosted widgets, and the end of every drag.
    void AfterResize();
    // The named property of the design changed.
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class SplitterBar;

    int Pixels(int twips) const { return SplitterTwipsToPixels(twips, m_model.factor); }
    int WidthTwips() const;
    int HeightTwips() const;
    int ExtentTwips() const { return m_model.Extent(WidthTwips(), HeightTwips()); }
    SplitterRect BarRectTwips() const;
    void Notify(const char* name);
    void Fail(const QString& procedure, int step, int number, const QStringList& values = {});

    // A minimum or maximum of one side (0 or 1), in pixels.
    void SetLimit(int side, bool maximum, int value);
    // A pixel value in twips, and the value as a 32-bit colour; none (and
    // reported for the procedure) when it does not fit.
    std::optional<int> CheckedTwips(int pixels, const char* procedure);
    std::optional<long> CheckedColour(long value, const char* procedure);
    void SetControl(int side, QWidget* control);
    // Hides a hosted widget and gives it back to its former parent.
    void GiveBack(int side);
    bool BothControlsExist() const { return m_control[0] && m_control[1]; }
    void ResizeControls();
    void ShowSplitterbar(const SplitterRect& rect);
    void SetBarColor(long color);
    void DrawGripper();
    void MoveHosted(QWidget* control, const SplitterRect& rect);
    void UserControl_Show();

    // The bar's mouse handlers; X and Y in pixels on the bar.
    void BarMouseDown(Qt::MouseButton button, QPointF pos);
    void BarMouseMove(Qt::MouseButtons buttons, QPointF pos);
    void BarMouseUp();
    void SetBarPointer();

    SplitterModel m_model;
    QPointer<QWidget> m_control[2];
    QPointer<QWidget> m_formerParent[2];
    SplitterBar* m_bar = nullptr;
    long m_surfaceColor = 0x8000000F; // what the control's own surface shows
    bool m_orientationChanging = false;
    bool m_dragging = false;
    int m_grab[2] = {0, 0};
};
