#pragma once
// The arithmetic of the splitter control, without any window: where the bar
// lies, how the limits of the two sides clamp it, where the two hosted
// controls and the bar go, where the gripper dots are, how a drag moves the
// bar, and how a design is read from and written to a PropertyBag. Every
// size and position here is in twips (1/1440 inch); pixels appear only where
// a value crosses the control's interface or its stored design, converted
// with the control's twips-per-pixel factor, halves rounding to the even
// whole number.
//
// Orientation 2 (Vertical) lays out along the width: side 1 left, the bar,
// side 2 right. Orientation 1 (Horizontal) lays out along the height: side 1
// above the bar, side 2 below. No other orientation is ever stored.
#include "controls/PropertyBag.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace nvSplitter2 {
enum OrientationConstants : int {
    Horizontal = 1,
    Vertical = 2,
};

// Error numbers and descriptions the control reports.
enum ErrorNumber : int {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrTypeMismatch = 13,
    ErrInvalidValue = 380,
};
QString ErrorDescription(int number);
} // namespace nvSplitter2

// Whole twips of a pixel value; none when the value is not finite or the
// twips do not fit 32 bits.
std::optional<int> SplitterPixelsToTwips(double pixels, double factor);
// Whole pixels of a twips value.
int SplitterTwipsToPixels(double twips, double factor);
// A number rounded to the nearest whole number, halves to the even one,
// kept within 32 bits.
int SplitterRound(double value);

// A rectangle in twips, relative to the control (or, for gripper dots, to
// the bar). Fractions occur where a size is one pixel shorter than another.
struct SplitterRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const SplitterRect&) const = default;
};

// Where one layout puts the hosted controls and the bar.
struct SplitterLayout {
    enum class Change { Keep, Show, Hide };
    Change control1 = Change::Keep;
    Change control2 = Change::Keep;
    // Only for a control that is shown.
    SplitterRect control1Rect;
    SplitterRect control2Rect;
    Change bar = Change::Keep;
    // Only when the bar is shown.
    SplitterRect barRect;
};

// What a design held that could not be used: the first bad value's step in
// the reading order (10, 20, ...), its error number, and every bad name.
struct SplitterDesignFault {
    int step = 0;
    int number = 0;
    QStringList names;
};

class SplitterModel {
public:
    // Twips per screen pixel, fixed when the control is created.
    double factor = 15;

    // The design (the values of a new instance).
    QString control1Name;
    QString control2Name;
    bool control1Visible = true;
    bool control2Visible = true;
    int orientation = nvSplitter2::Vertical;
    bool controlFullDrag = false;
    bool showBar = true;
    bool showGripper = true;
    bool keepProportion = false;
    float proportion = 0.5f;   // position ÷ extent; may exceed 1 in a design
    int position = 0;          // the bar's near edge
    int thickness = 60;        // the bar
    int minSize[2] = {750, 750}; // 0 = no minimum
    int maxSize[2] = {0, 0};     // 0 = no maximum
    bool swapControls = false;
    bool enabled = true;
    bool resizeControl2 = true;  // side 2 takes a change of the control's size
    long backgroundColor = 0x8000000F;
    long splitterColor = 0xFFFFFF;
    long splitterDragColor = 13487565;
    long gripperColor = 0;

    // The model of a new instance at the given factor.
    explicit SplitterModel(double twipsPerPixel = 15);

    bool IsVertical() const { return orientation == nvSplitter2::Vertical; }
    // The width for a vertical splitter, else the height.
    int Extent(int width, int height) const { return IsVertical() ? width : height; }
    // A side whose minimum equals its maximum cannot be resized: the bar is
    // then immovable. A side without limits (both 0) is not fixed.
    bool HasFixedSide() const { return IsFixed(0) || IsFixed(1); }
    bool IsFixed(int side) const { return maxSize[side] > 0 && minSize[side] == maxSize[side]; }

    // Clamps the position to the limits that apply (those above 0), in the
    // order maximum 2, maximum 1, minimum 2, minimum 1: side 1's minimum has
    // the last word when the limits and the bar do not fit the extent.
    void ValidateSplitterPosition(int extent);
    // proportion = position ÷ extent; an empty extent keeps the proportion.
    void SetProportion(int extent);

    // The place of the bar after the control took a new size, with both
    // sides shown: the proportion of the new extent when it is kept; else
    // side 2 keeps its extent (control2Extent, plus the bar's barExtent)
    // unless side 2 takes the change or the orientation is changing.
    void ResizePosition(int extent, int control2Extent, int barExtent, bool orientationChanging);

    // The position a host assigns (SplitterPosition): 0 centres the bar; a
    // position below side 1's minimum becomes that minimum, one beyond the
    // extent stops side 2's minimum short of the far edge; then the limits
    // clamp it and the proportion follows.
    void PlacePosition(int twips, bool centre, int width, int height);
    // The first layout centres a bar that has no position yet.
    void CentreUnsetPosition(int extent);

    // The limits of one side (0 or 1). Returns true when the other limit of
    // that side moved along so that the minimum stays at most the maximum.
    bool SetMaxSize(int side, int twips);
    bool SetMinSize(int side, int twips);

    // ControlProportion in percent; a stored proportion above 1 becomes 1.
    float ProportionPercent();
    // A percent outside 0..100 (or not a number) sets the middle.
    void SetProportionPercent(float percent);

    // Where the hosted controls and the bar go in a control of width × height.
    // bothExist: both sides hold a control; currentBar: the bar's place now,
    // which a layout that does not place the bar lays out against.
    SplitterLayout ResizeControls(int width, int height, bool bothExist, const SplitterRect& currentBar) const;

    // The gripper's dots on a bar of the given size (in the bar's own
    // coordinates): eight squares of two by two pixels, four pixels apart,
    // centred along the bar; none unless the gripper is on, both sides exist
    // and are shown, the thickness is even and above 3 twips and the bar is
    // longer than 32 pixels. Each rectangle's corners are both included.
    QList<SplitterRect> GripperBoxes(double barWidth, double barHeight, bool bothExist) const;

    // The bar's near edge while dragging: pressed at grab on the bar, the
    // pointer is now at pointer on it.
    static double DraggedBar(double barNear, int grab, double pointer) { return barNear - grab + pointer; }
    // The release of a drag with the bar's near edge at barNear: the limits
    // clamp the position, the bar stays inside the control, and the
    // proportion follows.
    void ReleaseAt(double barNear, int extent);

    // The design: read from a bag whose names compare without regard to
    // case; a value of a wrong type or out of range is taken as missing and
    // reported. Both sides hidden shows side 1.
    std::optional<SplitterDesignFault> ReadDesign(const PropertyBag& bag);
    void WriteDesign(PropertyBag& bag) const;
};
