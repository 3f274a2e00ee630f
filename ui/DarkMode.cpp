#include "ui/DarkMode.h"
#include "core/AppError.h"
#include "core/ErrorHandler.h"
#include "core/RgbColor.h"
#include "settings/ProgramOptions.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QApplication>
#include <QPalette>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>
#include <cctype>
#include <cmath>

void SetDarkTitleBar(QWidget*) {}

QColor ColorFromWin(long color) { return QColor::fromRgb(RgbFromWin(color)); }

namespace {

// The style draws the outline of check boxes and option buttons a shade
// darker than the window, which leaves it unseen on a dark window: on a dark
// palette the indicator is drawn as on a light grey window, its inside and
// mark still dark and light.
// On a dark palette the style tells a disabled control only by its text,
// its frame and face staying as bright as an enabled one's: there they are
// drawn faded into the window, and so are the pictures of disabled buttons.
constexpr qreal kDisabledOpacity = 0.4;

bool onDarkPalette(const QStyleOption* option)
{
    return option && option->palette.color(QPalette::Window).lightness() < 128;
}

bool fadedOnDark(const QStyleOption* option)
{
    return onDarkPalette(option) && !(option->state & QStyle::State_Enabled);
}

class DarkIndicatorStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const bool faded = fadedOnDark(option) && fadesWhenDisabled(element);
        if (faded) {
            painter->save();
            painter->setOpacity(painter->opacity() * kDisabledOpacity);
        }
        if ((element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton) && onDarkPalette(option)) {
            QStyleOptionButton copy;
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
                copy = *button;
            else
                static_cast<QStyleOption&>(copy) = *option;
            copy.palette.setColor(QPalette::Window, QColor(0xC8, 0xC8, 0xC8));
            QProxyStyle::drawPrimitive(element, &copy, painter, widget);
        } else {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
        if (faded)
            painter->restore();
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // The frames and arrows of spin and combo boxes; their text is
        // drawn apart, in the disabled text colour.
        const bool faded = fadedOnDark(option) && (control == CC_SpinBox || control == CC_ComboBox);
        if (faded) {
            painter->save();
            painter->setOpacity(painter->opacity() * kDisabledOpacity);
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (faded)
            painter->restore();
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // A drop-down's list drawn as a menu takes the application's light
        // menu colours; on a dark drop-down it is drawn as a plain list in
        // the drop-down's own dark colours.
        if (hint == SH_ComboBox_Popup && widget && widget->palette().color(QPalette::Window).lightness() < 128)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override
    {
        QPixmap generated = QProxyStyle::generatedIconPixmap(mode, pixmap, option);
        // Icons are greyed with the application's palette, not the dark one
        // of the window showing them: in dark mode a greyed picture is faded
        // as well, so that it does not stand out like an enabled one.
        if (mode != QIcon::Disabled || !DarkModeOn() || generated.isNull())
            return generated;
        QPixmap faded(generated.size());
        faded.setDevicePixelRatio(generated.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(kDisabledOpacity);
        painter.drawPixmap(0, 0, generated);
        painter.end();
        return faded;
    }

private:
    static bool fadesWhenDisabled(PrimitiveElement element)
    {
        switch (element) {
        case PE_FrameLineEdit:
        case PE_Frame:
        case PE_FrameButtonBevel:
        case PE_FrameButtonTool:
        case PE_PanelButtonCommand:
        case PE_PanelButtonBevel:
        case PE_PanelButtonTool:
        case PE_IndicatorCheckBox:
        case PE_IndicatorRadioButton:
        case PE_IndicatorSpinUp:
        case PE_IndicatorSpinDown:
        case PE_IndicatorSpinPlus:
        case PE_IndicatorSpinMinus:
        case PE_IndicatorButtonDropDown:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void UseDarkIndicators()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || dynamic_cast<DarkIndicatorStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new DarkIndicatorStyle(QApplication::style()->name()));
}

namespace {

void applyDarkTheme(QWidget* control, const char* themeName)
{
    if (!control)
        return;
    UseDarkIndicators();
    const DarkModeColorSet& c = DarkModeColors();
    const QColor back = ColorFromWin(c.DarkBackColor);
    const QColor text = ColorFromWin(c.DarkTextColor);
    QPalette p = control->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
        p.setColor(role, back);
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        p.setColor(role, text);
    p.setColor(QPalette::Light, back.lighter(160));
    p.setColor(QPalette::Midlight, back.lighter(130));
    p.setColor(QPalette::Mid, back.lighter(115));
    p.setColor(QPalette::Dark, back.darker(130));
    p.setColor(QPalette::Shadow, back.darker(200));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, ColorFromWin(c.DarkDisabledTextColor));
    control->setPalette(p);
    control->setProperty("WindowTheme", QString::fromLatin1(themeName));
}

} // namespace

void SetWindowThemeDarkTheme(QWidget* control) { applyDarkTheme(control, "DarkMode_DarkTheme"); }
void SetWindowThemeDarkExplorer(QWidget* control) { applyDarkTheme(control, "DarkMode_Explorer"); }
void SetWindowThemeDarkCFD(QWidget* control) { applyDarkTheme(control, "DarkMode_CFD"); }
void SetWindowThemeDarkItemsView(QWidget* control) { applyDarkTheme(control, "DarkMode_ItemsView"); }
void SetWindowThemeDarkBanner(QWidget* control)
{
    applyDarkTheme(control, "DarkMode::FileExplorerBannerContainer");
}

namespace {

void setRoleColor(QWidget* control, QPalette::ColorRole role, long color)
{
    QPalette p = control->palette();
    p.setColor(role, ColorFromWin(color));
    control->setPalette(p);
}

} // namespace

void SetControlBackColor(QWidget* control, long color)
{
    if (!control)
        return;
    setRoleColor(control, control->backgroundRole(), color);
    // A control given a back colour paints it itself rather than showing
    // its parent through.
    if (control->backgroundRole() == QPalette::Window)
        control->setAutoFillBackground(true);
}

void SetControlForeColor(QWidget* control, long color)
{
    if (!control)
        return;
    const QColor text = ColorFromWin(color);
    if (text.lightness() < 128) {
        setRoleColor(control, control->foregroundRole(), color);
        return;
    }
    // Light text stands on a dark background: the colour is the enabled
    // control's, a disabled one is drawn dimmed.
    QPalette p = control->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, control->foregroundRole(), text);
    p.setColor(QPalette::Disabled, control->foregroundRole(), ColorFromWin(DarkModeColors().DarkDisabledTextColor));
    control->setPalette(p);
}

namespace {

SystemColorResolver g_systemColors = nullptr;

constexpr long kSystemFlag = 0x80000000L;
constexpr int kLastSystemColor = 30;    // COLOR_MENUBAR

} // namespace

void SetSystemColorResolver(SystemColorResolver resolver) { g_systemColors = resolver; }
bool SystemColorResolverInstalled() { return g_systemColors != nullptr; }

long TranslateColor(long color, long)
{
    const unsigned long value = static_cast<unsigned long>(color) & 0xFFFFFFFFUL;
    if ((value & 0xFF000000UL) == 0)
        return long(value);
    if ((value & 0xFF000000UL) == static_cast<unsigned long>(kSystemFlag) && (value & 0xFFFFFFUL) <= kLastSystemColor
        && g_systemColors)
        return g_systemColors(long(value));
    return -1;
}

long HexToColor(const QString& text)
{
    QString rest = text;
    rest.remove(u'#');
    if (rest.size() != 6)
        return 0xFFFFFF;
    for (QChar c : rest)
        if (!isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x'))
            throw AppError(13, QStringLiteral("modThemes"), QStringLiteral("Type mismatch"));
    long channels[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        channels[i] = rest.mid(i * 2, 2).toLong(nullptr, 16);
    return channels[0] | (channels[1] << 8) | (channels[2] << 16);
}

void ChangeRichTextBoxFontColorDarkMode(QTextEdit* box, bool lockDrawing)
{
    if (!box)
        return;
    QWidget* window = box->window();
    const bool locked = lockDrawing && window && window->updatesEnabled();
    try {
        if (locked)
            window->setUpdatesEnabled(false);
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(0);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        box->setTextColor(ColorFromWin(DarkModeColors().DarkTextColor));
        cursor.setPosition(0);
        box->setTextCursor(cursor);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("ChangeRichTextBoxFontColorDarkMode"), QStringLiteral("modThemes"), 0,
                         AppErrorFromException(e, QStringLiteral("modThemes")));
    }
    if (locked)
        window->setUpdatesEnabled(true);
}

void SetListItemsDarkForeColor(QAbstractItemView* list)
{
    QAbstractItemModel* model = list ? list->model() : nullptr;
    if (!model)
        return;
    const QColor text = ColorFromWin(DarkModeColors().DarkTextColor);
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
        model->setData(model->index(row, 0, list->rootIndex()), text, Qt::ForegroundRole);
}

namespace {

int themeState(int value, long itemState)
{
    const int base = 1 + 4 * value;
    if (itemState & OwnerDrawState::Disabled)
        return base + 3;
    if (itemState & OwnerDrawState::Hot)
        return base + 1;
    return base;
}

int floorHalf(int x) { return x >= 0 ? x / 2 : -((1 - x) / 2); }

} // namespace

int DarkCheckBoxThemeState(int value, long itemState) { return themeState(qBound(0, value, 2), itemState); }

int DarkOptionButtonThemeState(bool value, long itemState) { return themeState(value ? 1 : 0, itemState); }

int DarkCaptionFormat(long itemState, bool wordWrap)
{
    int format = (itemState & OwnerDrawState::NoAccelerator) ? CaptionFormat::HidePrefix : 0;
    return format | (wordWrap ? CaptionFormat::WordBreak : CaptionFormat::SingleLine);
}

OwnerDrawRect DarkCaptionRect(const OwnerDrawRect& item, int alignment, int boxWidth, int measuredRight,
                              int textHeight)
{
    const int textWidth = measuredRight;
    OwnerDrawRect r;
    switch (alignment) {
    case 1:
        r.Right = item.Right - 1;
        r.Left = r.Right - textWidth;
        break;
    case 2: {
        const int offset = int(std::nearbyint((item.Right - boxWidth - item.Left - textWidth - 3) / 2.0));
        r.Left = item.Left + boxWidth + 3 + offset;
        r.Right = r.Left + textWidth;
        break;
    }
    default:
        r.Left = item.Left + boxWidth + 3;
        r.Right = r.Left + textWidth;
        break;
    }
    r.Top = item.Top + floorHalf(item.Bottom - item.Top - textHeight);
    r.Bottom = r.Top + textHeight;
    return r;
}

bool DarkFocusRectWanted(long itemState)
{
    return (itemState & OwnerDrawState::Focus) && !(itemState & OwnerDrawState::NoFocusRect);
}

OwnerDrawRect DarkFocusRect(const OwnerDrawRect& caption, const OwnerDrawRect& item)
{
    OwnerDrawRect r = caption;
    if (r.Left > 0)
        r.Left -= 1;
    if (r.Right < item.Right)
        r.Right += 1;
    return r;
}

long OwnerDrawItemState(const QAbstractButton* control)
{
    long state = 0;
    if (!control)
        return state;
    if (!control->isEnabled())
        state |= OwnerDrawState::Disabled;
    if (control->testAttribute(Qt::WA_UnderMouse))
        state |= OwnerDrawState::Hot;
    if (control->hasFocus())
        state |= OwnerDrawState::Focus;
    if (!control->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, control))
        state |= OwnerDrawState::NoAccelerator;
    // Focus rectangles show once the keyboard has moved the focus.
    if (!control->window()->testAttribute(Qt::WA_KeyboardFocusChange))
        state |= OwnerDrawState::NoFocusRect;
    return state;
}

namespace {

int qtTextFlags(int format)
{
    int flags = Qt::AlignLeft | Qt::AlignTop;
    flags |= (format & CaptionFormat::WordBreak) ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
    flags |= (format & CaptionFormat::HidePrefix) ? int(Qt::TextHideMnemonic) : int(Qt::TextShowMnemonic);
    return flags;
}

QRect toQRect(const OwnerDrawRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// The paint both controls share; `exclusive` draws an option button.
void drawDarkButton(QAbstractButton* control, bool exclusive, int state, long itemState, QPainter* dc,
                    const OwnerDrawRect& item)
{
    if (!control || !dc)
        return;
    const QPalette& pal = control->palette();
    dc->fillRect(toQRect(item), pal.color(control->backgroundRole()));

    QStyle* style = control->style();
    QStyleOptionButton box;
    box.initFrom(control);
    box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_MouseOver
                   | QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_Sunken);
    const int value = (state - 1) / 4;
    const int variant = (state - 1) % 4; // normal, hot, pressed, disabled
    box.state |= value == 0 ? QStyle::State_Off : value == 1 ? QStyle::State_On : QStyle::State_NoChange;
    if (variant != 3)
        box.state |= QStyle::State_Enabled;
    if (variant == 1)
        box.state |= QStyle::State_MouseOver;
    if (variant == 2)
        box.state |= QStyle::State_Sunken;
    const int boxWidth = style->pixelMetric(exclusive ? QStyle::PM_ExclusiveIndicatorWidth
                                                      : QStyle::PM_IndicatorWidth, &box, control);
    const int boxHeight = style->pixelMetric(exclusive ? QStyle::PM_ExclusiveIndicatorHeight
                                                       : QStyle::PM_IndicatorHeight, &box, control);
    // The style draws the box's outline a shade darker than the window; on
    // a dark window that would leave the outline unseen, so the box is drawn
    // as on a light grey window, its inside and mark still dark and light.
    box.palette.setColor(QPalette::Window, QColor(0xC8, 0xC8, 0xC8));
    // The style shows no hot or pressed box of its own; the box lightens
    // when hot and darkens when pressed, as the dark visual style's do.
    if (variant == 1)
        box.palette.setColor(QPalette::Base, box.palette.color(QPalette::Base).lighter(170));
    else if (variant == 2)
        box.palette.setColor(QPalette::Base, box.palette.color(QPalette::Base).darker(130));
    box.rect = QRect(item.Left, item.Top + floorHalf(item.Bottom - item.Top - boxHeight), boxWidth, boxHeight);
    // A disabled box is faded into the back colour, as its caption is dimmed.
    dc->save();
    if (variant == 3)
        dc->setOpacity(kDisabledOpacity);
    style->drawPrimitive(exclusive ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &box, dc,
                         control);
    dc->restore();

    // A disabled caption takes the dark palette's dimmed grey: the system
    // grey is made for light windows and reads as enabled on a dark one.
    const QColor textColor = pal.color((itemState & OwnerDrawState::Disabled) ? QPalette::Disabled : QPalette::Active,
                                       control->foregroundRole());
    const int format = DarkCaptionFormat(itemState, control->property("WordWrap").toBool());
    const int flags = qtTextFlags(format);
    const QString caption = control->text();
    const QFontMetrics metrics(control->font());
    const int room = qMax(0, item.Right - boxWidth - 3 - item.Left);
    const QRect measured = metrics.boundingRect(QRect(item.Left, item.Top, room, item.Bottom - item.Top), flags,
                                                caption);
    const OwnerDrawRect place = DarkCaptionRect(item, control->property("Alignment").toInt(), boxWidth,
                                                measured.left() + measured.width(), measured.height());
    dc->setFont(control->font());
    dc->setPen(textColor);
    dc->drawText(toQRect(place), flags, caption);

    if (DarkFocusRectWanted(itemState)) {
        // The dotted rectangle of Windows' focus drawing, in the caption's
        // colour so that it shows on the dark back colour.
        const QRect r = toQRect(DarkFocusRect(place, item));
        dc->save();
        dc->setPen(QPen(textColor, 1, Qt::DotLine));
        dc->setBrush(Qt::NoBrush);
        dc->drawRect(r.adjusted(0, 0, -1, -1));
        dc->restore();
    }
}

// Replaces the standard paint of the controls it is installed on.
class DarkOwnerDraw : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* control = qobject_cast<QAbstractButton*>(watched);
        if (!control)
            return false;
        QPainter painter(control);
        const long state = OwnerDrawItemState(control);
        const QRect r = control->rect();
        if (auto* check = qobject_cast<QCheckBox*>(control))
            DrawCheckBoxDarkMode(check, 1, state, &painter, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        else if (auto* option = qobject_cast<QRadioButton*>(control))
            DrawOptionButtonDarkMode(option, 1, state, &painter, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        else
            return false;
        return true;
    }
};

DarkOwnerDraw* ownerDraw()
{
    static DarkOwnerDraw* filter = new DarkOwnerDraw(QCoreApplication::instance());
    return filter;
}

} // namespace

void DrawCheckBoxDarkMode(QCheckBox* control, long, long itemState, QPainter* dc, int left, int top, int right,
                          int bottom)
{
    if (!control)
        return;
    const int value = control->checkState() == Qt::Checked ? 1 : control->checkState() == Qt::PartiallyChecked ? 2 : 0;
    drawDarkButton(control, false, DarkCheckBoxThemeState(value, itemState), itemState, dc,
                   {left, top, right, bottom});
}

void DrawOptionButtonDarkMode(QRadioButton* control, long, long itemState, QPainter* dc, int left, int top,
                              int right, int bottom)
{
    if (!control)
        return;
    drawDarkButton(control, true, DarkOptionButtonThemeState(control->isChecked(), itemState), itemState, dc,
                   {left, top, right, bottom});
}

void SetOwnerDrawDarkMode(QWidget* control)
{
    if (!qobject_cast<QCheckBox*>(control) && !qobject_cast<QRadioButton*>(control))
        return;
    control->installEventFilter(ownerDraw());
    control->setProperty("OwnerDraw", true);
}
