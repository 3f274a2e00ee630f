/*
 * Works out where the bar and the two sides of a splitter go, in twips, without touching any
 * widget. The position, thickness, limits and proportion are the shared state: ResizePosition,
 * PlacePosition, CentreUnsetPosition and ReleaseAt move the position, ValidateSplitterPosition
 * brings it within the limits, and SetProportion records it as a fraction of the extent.
 * ResizeControls then turns that state into rectangles and show or hide orders, taking the
 * position as it stands, so limits must be applied before it is called. ReadDesign and WriteDesign
 * carry the same state from and to a PropertyBag, where sizes are pixels and the factor converts
 * them.
 */
#include "controls/SplitterModel.h"

#include <QtGlobal>

#include <cmath>
#include <limits>

using namespace nvSplitter2;

namespace {

constexpr double kIntMax = std::numeric_limits<int>::max();
constexpr double kIntMin = std::numeric_limits<int>::min();

// Limits before the cast, because converting a double outside the int range is undefined in C++. A
// fraction is cut off, not rounded, so callers pass whole values.
int Clamp32(double value) { return static_cast<int>(qBound(kIntMin, value, kIntMax)); }

} // namespace

// A number outside the four known ones gets the general text, so the result is never empty.
QString nvSplitter2::ErrorDescription(int number)
{
    switch (number) {
    case ErrInvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case ErrOverflow: return QStringLiteral("Overflow");
    case ErrTypeMismatch: return QStringLiteral("Type mismatch");
    case ErrInvalidValue: return QStringLiteral("Invalid property value");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
// Values beyond the int range, infinities included, end at its limits.
int SplitterRound(double value)
{
    // NaN would pass through the clamp unbounded and reach the int cast, so it is turned into 0
    // first.
    if (std::isnan(value))
        return 0;
    return Clamp32(std::nearbyint(value));
}

// Unlike SplitterRound, this refuses a result that does not fit instead of clamping it, so a
// caller can report the overflow. With a factor of 15, 4 pixels become 60 twips.
std::optional<int> SplitterPixelsToTwips(double pixels, double factor)
{
    const double twips = std::nearbyint(pixels * factor);
    if (!std::isfinite(twips) || twips > kIntMax || twips < kIntMin)
        return std::nullopt;
    return static_cast<int>(twips);
}

// Rounds to the nearest pixel, so 67 twips at a factor of 15 read as 4 pixels. The factor must not
// be 0.
int SplitterTwipsToPixels(double twips, double factor) { return SplitterRound(twips / factor); }

SplitterModel::SplitterModel(double twipsPerPixel)
    : factor(twipsPerPixel)
{
    // The starting sizes are given in pixels and scaled here: at a factor of 15 the bar is 60
    // twips thick and both minimums are 750.
    thickness = SplitterRound(4 * factor);
    minSize[0] = minSize[1] = SplitterRound(50 * factor);
}

// Applies the limits one after another, and a later one wins over an earlier one; a limit of 0
// means none. Side 1's minimum comes last and so prevails when the space is too small. With an
// extent of 1000, a thickness of 60 and both minimums 750, a position of 500 first becomes 190 for
// side 2 and then 750 for side 1. Reordering the steps changes which side gives way.
void SplitterModel::ValidateSplitterPosition(int extent)
{
    // In 64 bits, so that limits near the 32-bit range cannot overflow.
    auto side2 = [&] { return static_cast<double>(extent) - position - thickness; };
    // The lambda reads the position anew at each call, so this and the later test see what the
    // steps before them changed.
    if (maxSize[1] > 0 && side2() > maxSize[1])
        position = Clamp32(static_cast<double>(extent) - maxSize[1] - thickness);
    if (maxSize[0] > 0 && position > maxSize[0])
        position = maxSize[0];
    if (minSize[1] > 0 && side2() < minSize[1])
        position = Clamp32(static_cast<double>(extent) - minSize[1] - thickness);
    if (minSize[0] > 0 && position < minSize[0])
        position = minSize[0];
}

void SplitterModel::SetProportion(int extent)
{
    // An extent of 0 leaves the proportion alone, which avoids a division by zero and lets a
    // control that was squeezed to nothing regain its split later.
    if (extent != 0)
        proportion = static_cast<float>(static_cast<double>(position) / extent);
}

// Adapts the position to a new extent without applying any limits. Keeping the proportion takes
// precedence; otherwise, with resizeControl2 off, side 2 keeps its size and side 1 takes up the
// change: an extent of 6000 with a side 2 of 2000 and a bar of 60 gives 3940. In the remaining
// cases the position stays.
void SplitterModel::ResizePosition(int extent, int control2Extent, int barExtent, bool orientationChanging)
{
    if (keepProportion)
        position = SplitterRound(extent * static_cast<double>(proportion));
    else if (!resizeControl2 && !orientationChanging)
        position = Clamp32(static_cast<double>(extent) - control2Extent - barExtent);
}

void SplitterModel::PlacePosition(int twips, bool centre, int width, int height)
{
    const int extent = Extent(width, height);
    position = centre ? SplitterRound(extent / 2.0) : twips;
    if (position < minSize[0])
        position = minSize[0];
    // A position past the end is first pulled back by side 2's minimum alone; the validation below
    // then allows for the bar. With an extent of 6000, a thickness of 60 and minimums of 750, a
    // request for 9000 becomes 5250 here and 5190 after validation.
    if (position > extent)
        position = Clamp32(static_cast<double>(extent) - minSize[1]);
    ValidateSplitterPosition(extent);
    // Must follow the validation, so that the proportion describes the position actually kept and
    // not the one requested.
    SetProportion(extent);
}

// Position 0 counts as unset, even if it was chosen on purpose. Half the thickness is taken off so
// that the bar itself is centred: an extent of 6000 and a bar of 60 give 2970, where
// PlacePosition's centring gives 3000 before its limits apply.
void SplitterModel::CentreUnsetPosition(int extent)
{
    if (position == 0)
        position = SplitterRound(extent / 2.0 - thickness / 2.0);
}

// Keeps the minimum from exceeding the maximum by letting the newer value win: with a minimum of
// 750, a maximum of 600 lowers the minimum to 600 too. Returns true when the minimum was changed
// along with it. The position is not adjusted here.
bool SplitterModel::SetMaxSize(int side, int twips)
{
    const bool lowered = minSize[side] > 0 && twips < minSize[side];
    if (lowered)
        minSize[side] = twips;
    maxSize[side] = twips;
    return lowered;
}

// The counterpart of SetMaxSize: a minimum of 2000 against a maximum of 1500 raises the maximum to
// 2000 and returns true. A maximum of 0 means no limit and is left alone.
bool SplitterModel::SetMinSize(int side, int twips)
{
    const bool raised = maxSize[side] > 0 && twips > maxSize[side];
    if (raised)
        maxSize[side] = twips;
    minSize[side] = twips;
    return raised;
}

float SplitterModel::ProportionPercent()
{
    // Reading also corrects the stored value, which is why the method is not const. A design may
    // hold a fraction above 1, since Convert refuses only negative or overflowing ones; 1.5 is cut
    // to 1 and reported as 100.
    if (proportion > 1)
        proportion = 1;
    return proportion * 100;
}

void SplitterModel::SetProportionPercent(float percent)
{
    // A value out of range is replaced by the middle, not moved to the nearest end: 120 gives a
    // proportion of 0.5. The negated test also catches NaN, for which both comparisons are false.
    if (!(percent >= 0 && percent <= 100))
        percent = 50;
    proportion = percent / 100;
}

// Only describes the layout; the caller has to carry it out. With one side visible, that side gets
// the whole area and the bar is hidden. With neither visible, the default SplitterLayout is
// returned unchanged.
SplitterLayout SplitterModel::ResizeControls(int width, int height, bool bothExist,
                                             const SplitterRect& currentBar) const
{
    using Change = SplitterLayout::Change;
    const double W = width;
    const double H = height;
    SplitterLayout l;
    if (control1Visible && control2Visible) {
        l.control1 = l.control2 = Change::Show;
        // When the bar is switched on but a widget is missing, the bar is not placed anew, and the
        // sides are laid out around the rectangle it has now.
        SplitterRect bar = currentBar;
        if (!showBar) {
            l.bar = Change::Hide;
        } else if (bothExist) {
            l.bar = Change::Show;
            bar = IsVertical() ? SplitterRect{double(position), 0, double(thickness), H}
                               : SplitterRect{0, double(position), W, double(thickness)};
            l.barRect = bar;
        }
        const double p = position;
        if (!IsVertical()) {
            if (showBar) {
                l.control1Rect = {0, 0, W, bar.top - factor};
                l.control2Rect = {0, bar.top + bar.height, W, H - bar.top - bar.height};
            } else {
                l.control1Rect = {0, 0, W, p};
                l.control2Rect = {0, p, W, H - p};
            }
        } else if (showBar) {
            // Side 1 ends one pixel (factor twips) short of the bar, while side 2 starts right at
            // its far edge. For a width of 6000, a position of 3000, a bar of 60 and a factor of
            // 15, side 1 is 2985 wide and side 2 starts at 3060 with a width of 2940.
            l.control1Rect = {0, 0, bar.left - factor, H};
            l.control2Rect = {bar.left + bar.width, 0, W - bar.left - bar.width, H};
        } else {
            // Without a bar the sides meet at the position, and the thickness takes no space.
            l.control1Rect = {0, 0, p, H};
            l.control2Rect = {p, 0, W - p, H};
        }
    } else if (control1Visible) {
        l.control1 = Change::Show;
        l.control2 = Change::Hide;
        l.control1Rect = {0, 0, W, H};
        l.bar = Change::Hide;
    } else if (control2Visible) {
        l.control1 = Change::Hide;
        l.control2 = Change::Show;
        l.control2Rect = {0, 0, W, H};
        l.bar = Change::Hide;
    }
    return l;
}

// Gives eight dots of one pixel, four pixels apart, around the middle of the bar, or none when a
// side is missing or hidden. The bar must be longer than 32 pixels, the length of eight such
// steps.
QList<SplitterRect> SplitterModel::GripperBoxes(double barWidth, double barHeight, bool bothExist) const
{
    const double length = IsVertical() ? barHeight : barWidth;
    const double across = IsVertical() ? barWidth : barHeight;
    if (!showGripper || !bothExist || !control1Visible || !control2Visible || thickness % 2 != 0 ||
        thickness <= 3 || !(32 * factor < length))
        return {};
    const double centre = SplitterRound(length / 2);
    const double near = SplitterRound(across / 2 - factor);
    const double nearEnd = SplitterRound(near + factor);
    // Starts four steps before the centre plus one pixel. On a bar 3000 long with a factor of 15
    // that is 15 + (1500 - 240) = 1275, and the dots follow every 60 twips up to 1695.
    double along = SplitterRound(factor + (centre - factor * 4 * (8 / 2)));
    QList<SplitterRect> boxes;
    for (int i = 0; i < 8; ++i) {
        // Both corners are part of the box: the rectangle spans from the
        // first to the second corner.
        const SplitterRect box = IsVertical() ? SplitterRect{near, along, nearEnd - near, factor}
                                              : SplitterRect{along, near, factor, nearEnd - near};
        boxes.append(box);
        along = SplitterRound(along + 4 * factor);
    }
    return boxes;
}

// Ends a drag: takes the bar's near edge, applies the limits and records the new proportion.
void SplitterModel::ReleaseAt(double barNear, int extent)
{
    position = SplitterRound(barNear);
    ValidateSplitterPosition(extent);
    // A bar released outside the control could never be taken again.
    if (extent >= thickness)
        position = qBound(0, position, extent - thickness);
    SetProportion(extent);
}

// ---------------------------------------------------------------------------
// The design

namespace {

enum class Kind { Text, Truth, Fraction, Orientation, Pixels, Colour };

// A design value as a number: a number of any width, or a text that reads as
// one; none for anything else (truth values included).
std::optional<double> NumberOf(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double: return v.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

// Converts a stored value to the field's type (QString, bool, float, int
// twips, int, colour as qlonglong); returns 0 or the error number.
int Convert(Kind kind, const QVariant& raw, double factor, QVariant* out)
{
    if (kind == Kind::Text) {
        if (raw.metaType().id() == QMetaType::QString || NumberOf(raw)) {
            *out = raw.toString();
            return 0;
        }
        return ErrTypeMismatch;
    }
    if (kind == Kind::Truth) {
        if (raw.metaType().id() == QMetaType::Bool) {
            *out = raw.toBool();
            return 0;
        }
        const QString text = raw.metaType().id() == QMetaType::QString ? raw.toString().trimmed() : QString();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            *out = text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            return 0;
        }
        // Any number other than 0 counts as true, so -1 does as well.
        const auto n = NumberOf(raw);
        if (!n)
            return ErrTypeMismatch;
        *out = *n != 0;
        return 0;
    }
    const auto n = NumberOf(raw);
    if (!n)
        return ErrTypeMismatch;
    if (!std::isfinite(*n))
        return ErrOverflow;
    switch (kind) {
    case Kind::Fraction:
        // Tested before the cast, since a double beyond the float range must not be converted.
        if (std::fabs(*n) > std::numeric_limits<float>::max())
            return ErrOverflow;
        if (*n < 0)
            return ErrInvalidValue;
        *out = static_cast<float>(*n);
        return 0;
    case Kind::Orientation: {
        // Rounded before the comparison, so 1.6 is accepted as 2.
        const double r = std::nearbyint(*n);
        if (r != double(Horizontal) && r != double(Vertical))
            return ErrInvalidValue;
        *out = static_cast<int>(r);
        return 0;
    }
    case Kind::Pixels: {
        const auto twips = SplitterPixelsToTwips(*n, factor);
        if (!twips)
            return ErrOverflow;
        // The sign is tested after conversion, so a tiny negative value that rounds to 0 twips is
        // accepted, while -1 pixel is refused.
        if (*twips < 0)
            return ErrInvalidValue;
        *out = *twips;
        return 0;
    }
    case Kind::Colour: {
        const double r = std::nearbyint(*n);
        // Accepts both the signed and the unsigned reading of a 32-bit colour. The cast through 64
        // bits folds them together: -2147483633 becomes 2147483663, which is 0x8000000F.
        if (r < kIntMin || r > 4294967295.0)
            return ErrOverflow;
        *out = static_cast<qlonglong>(static_cast<quint32>(static_cast<qint64>(r)));
        return 0;
    }
    default: return ErrTypeMismatch;
    }
}

struct ReadEntry {
    const char* name;
    Kind kind;
    // Goes through Convert like a stored value, so a default of 50 pixels becomes 750 twips at a
    // factor of 15. It must therefore be valid for its kind.
    QVariant absent; // in the design's units (pixels, fraction)
    void (*store)(SplitterModel&, const QVariant&);
};

// The order of the rows fixes the step numbers that ReadDesign reports, ten per row:
// SplitterOrientation is the seventh and reports 70. A row inserted in between shifts those after
// it.
const QList<ReadEntry>& ReadTable()
{
    using M = SplitterModel;
    static const QList<ReadEntry> table = {
        {"Control1Name", Kind::Text, QString(), [](M& m, const QVariant& v) { m.control1Name = v.toString(); }},
        {"Control2Name", Kind::Text, QString(), [](M& m, const QVariant& v) { m.control2Name = v.toString(); }},
        {"Control1Visible", Kind::Truth, true, [](M& m, const QVariant& v) { m.control1Visible = v.toBool(); }},
        {"Control2Visible", Kind::Truth, true, [](M& m, const QVariant& v) { m.control2Visible = v.toBool(); }},
        {"ControlProportion", Kind::Fraction, 0.5, [](M& m, const QVariant& v) { m.proportion = v.toFloat(); }},
        {"ControlKeepProportion", Kind::Truth, true,
         [](M& m, const QVariant& v) { m.keepProportion = v.toBool(); }},
        {"SplitterOrientation", Kind::Orientation, 2, [](M& m, const QVariant& v) { m.orientation = v.toInt(); }},
        {"ControlFullDrag", Kind::Truth, false, [](M& m, const QVariant& v) { m.controlFullDrag = v.toBool(); }},
        {"Enabled", Kind::Truth, true, [](M& m, const QVariant& v) { m.enabled = v.toBool(); }},
        {"Control1MinSize", Kind::Pixels, 50, [](M& m, const QVariant& v) { m.minSize[0] = v.toInt(); }},
        {"Control1MaxSize", Kind::Pixels, 0, [](M& m, const QVariant& v) { m.maxSize[0] = v.toInt(); }},
        {"Control2MinSize", Kind::Pixels, 50, [](M& m, const QVariant& v) { m.minSize[1] = v.toInt(); }},
        {"Control2MaxSize", Kind::Pixels, 0, [](M& m, const QVariant& v) { m.maxSize[1] = v.toInt(); }},
        {"SplitterSize", Kind::Pixels, 4, [](M& m, const QVariant& v) { m.thickness = v.toInt(); }},
        {"SplitterPosition", Kind::Pixels, 0, [](M& m, const QVariant& v) { m.position = v.toInt(); }},
        {"SplitterShowBar", Kind::Truth, true, [](M& m, const QVariant& v) { m.showBar = v.toBool(); }},
        {"SplitterShowGripper", Kind::Truth, false, [](M& m, const QVariant& v) { m.showGripper = v.toBool(); }},
        {"SplitterDragColor", Kind::Colour, 13487565LL,
         [](M& m, const QVariant& v) { m.splitterDragColor = static_cast<long>(v.toLongLong()); }},
        {"SplitterColor", Kind::Colour, 0xFFFFFFLL, [](M& m, const QVariant& v) { m.splitterColor = static_cast<long>(v.toLongLong()); }},
        {"GripperColor", Kind::Colour, 13487565LL, [](M& m, const QVariant& v) { m.gripperColor = static_cast<long>(v.toLongLong()); }},
        {"BackgroundColor", Kind::Colour, 0x8000000FLL,
         [](M& m, const QVariant& v) { m.backgroundColor = static_cast<long>(v.toLongLong()); }},
        {"ResizeControl2WhenResizing", Kind::Truth, true,
         [](M& m, const QVariant& v) { m.resizeControl2 = v.toBool(); }},
    };
    return table;
}

} // namespace

// A bad value does not stop the reading: its default is used and its name is added to the fault,
// whose step and number are those of the first error. Values are stored directly, without
// SetMinSize, SetMaxSize or ValidateSplitterPosition, so a minimum above its maximum is taken as
// it is.
std::optional<SplitterDesignFault> SplitterModel::ReadDesign(const PropertyBag& bag)
{
    SplitterDesignFault fault;
    int step = 0;
    for (const ReadEntry& e : ReadTable()) {
        step += 10;
        const QString name = QLatin1String(e.name);
        QVariant value;
        int error = 0;
        if (bag.Contains(name, Qt::CaseInsensitive))
            error = Convert(e.kind, bag.ReadProperty(name, {}, Qt::CaseInsensitive), factor, &value);
        // Covers both a missing entry and one that failed to convert; only the latter counts as a
        // fault.
        if (!bag.Contains(name, Qt::CaseInsensitive) || error != 0)
            Convert(e.kind, e.absent, factor, &value);
        if (error != 0) {
            if (fault.names.isEmpty()) {
                fault.step = step;
                fault.number = error;
            }
            fault.names.append(name);
        }
        e.store(*this, value);
    }
    // A design that hides both sides would leave nothing to show, so side 1 is made visible,
    // without reporting a fault.
    if (!control1Visible && !control2Visible)
        control1Visible = true;
    if (fault.names.isEmpty())
        return std::nullopt;
    return fault;
}

// The defaults given here must agree with the absent values in ReadTable, because an entry that is
// not in the bag is read back as that value.
void SplitterModel::WriteDesign(PropertyBag& bag) const
{
    const auto cs = Qt::CaseInsensitive;
    // Not rounded to whole pixels, so that odd twips survive a round trip: 67 twips at a factor of
    // 15 are written as about 4.467 and read back as 67.
    auto pixels = [this](int twips) { return QVariant(twips / factor); };
    // Where long has 32 bits, a colour with the top bit set is written as a negative number, which
    // Convert accepts when reading.
    auto colour = [](long c) { return QVariant(static_cast<qlonglong>(c)); };
    bag.WriteProperty(QStringLiteral("Control1Name"), control1Name, QString(), cs);
    bag.WriteProperty(QStringLiteral("Control2Name"), control2Name, QString(), cs);
    bag.WriteProperty(QStringLiteral("Control1Visible"), control1Visible, {}, cs);
    bag.WriteProperty(QStringLiteral("Control2Visible"), control2Visible, {}, cs);
    bag.WriteProperty(QStringLiteral("Enabled"), enabled, true, cs);
    bag.WriteProperty(QStringLiteral("ControlFullDrag"), controlFullDrag, false, cs);
    bag.WriteProperty(QStringLiteral("SplitterShowBar"), showBar, true, cs);
    bag.WriteProperty(QStringLiteral("SplitterShowGripper"), showGripper, false, cs);
    bag.WriteProperty(QStringLiteral("ControlKeepProportion"), keepProportion, true, cs);
    bag.WriteProperty(QStringLiteral("SplitterOrientation"), orientation, 2, cs);
    bag.WriteProperty(QStringLiteral("ControlProportion"), proportion, 0.5f, cs);
    bag.WriteProperty(QStringLiteral("Control1MinSize"), pixels(minSize[0]), 50.0, cs);
    bag.WriteProperty(QStringLiteral("Control1MaxSize"), pixels(maxSize[0]), 0.0, cs);
    bag.WriteProperty(QStringLiteral("Control2MinSize"), pixels(minSize[1]), 50.0, cs);
    bag.WriteProperty(QStringLiteral("Control2MaxSize"), pixels(maxSize[1]), 0.0, cs);
    bag.WriteProperty(QStringLiteral("SplitterSize"), pixels(thickness), 4.0, cs);
    bag.WriteProperty(QStringLiteral("SplitterPosition"), pixels(position), 0.0, cs);
    bag.WriteProperty(QStringLiteral("SplitterDragColor"), colour(splitterDragColor), 13487565LL, cs);
    bag.WriteProperty(QStringLiteral("SplitterColor"), colour(splitterColor), 0xFFFFFFLL, cs);
    bag.WriteProperty(QStringLiteral("GripperColor"), colour(gripperColor), 13487565LL, cs);
    bag.WriteProperty(QStringLiteral("BackgroundColor"), colour(backgroundColor), 0x8000000FLL, cs);
    bag.WriteProperty(QStringLiteral("ResizeControl2WhenResizing"), resizeControl2, true, cs);
}
