/*
 * Draws menus and toolbars on Qt widgets: each command is an action on a bar, and running it ends
 * in the Execute signal of the owning CommandBars object with the command's id. That object keeps
 * its bars, its pop-ups and a registry of the controls in them, which icon changes, key bindings
 * and searches by id walk. Colours come from a theme number or from one skin shared by the whole
 * process, are turned into a style sheet and set on the widgets by RecalcLayout. BeginUpdate-style
 * counting in one object and look holds across all objects put that costly step off until the
 * outermost release. The layout of the toolbars is saved as bytes, and is checked field by field
 * before Qt is allowed to restore it.
 */
#include "ui/CommandBars.h"
#include "core/AppError.h"
#include "ui/DarkMode.h"

#include <QDataStream>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QPen>
#include <QPixmap>
#include <QPainter>
#include <QToolButton>
#include <QtEndian>

#include <array>

// ---------------------------------------------------------------------------
// Looks: the built-in look of each visual theme number and the skin.

namespace {

// The field of an edit control: as wide as the control asks where the bar
// has room, narrower where it has not, so that a bar in a narrow row shrinks
// and shows the arrow for the commands that do not fit instead of being cut.
class EditBoxField : public QLineEdit {
public:
    EditBoxField(const QString& text, int width, QWidget* parent) : QLineEdit(text, parent) { SetWidth(width); }
    // A width of 100 gives a field between 60 and 100 pixels, while a width of 40 gives one fixed
    // at 40, because the lower bound may not exceed the upper one.
    void SetWidth(int width)
    {
        width_ = width;
        setMinimumWidth(qMin(width, kNarrowest));
        setMaximumWidth(width);
        updateGeometry();
    }
    // QLineEdit's own hint knows nothing of the width asked for, so both hints replace the width
    // and keep the height of the base class.
    QSize sizeHint() const override { return {width_, QLineEdit::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {qMin(width_, kNarrowest), QLineEdit::minimumSizeHint().height()}; }

private:
    static constexpr int kNarrowest = 60;
    int width_ = 100;
};

// The five colours from which both the style sheet (sheetOfLook) and the numbered special colours
// (specialColors) are derived.
struct Look {
    QColor face, menu, highlight, border, text;
};

Look lookFromHex(const char* face, const char* menu, const char* highlight, const char* border, const char* text)
{
    return {QColor(QString::fromLatin1(face)), QColor(QString::fromLatin1(menu)),
            QColor(QString::fromLatin1(highlight)), QColor(QString::fromLatin1(border)),
            QColor(QString::fromLatin1(text))};
}

// The themes that draw with the loaded skin rather than a look of their own.
bool themeUsesSkin(int theme) { return theme == 6 || theme == 12 || theme == 14 || theme == 15 || theme == 16; }

// The skin themes have a row here too: it serves while no skin is loaded, and it fills in the
// colours a skin's comment leaves out. A number without a row of its own, such as 5, gets the
// default look.
Look builtInLook(int theme)
{
    switch (theme) {
    case 1: return lookFromHex("#F2F2F2", "#FCFCFC", "#C1D2EE", "#316AC5", "#000000");
    case 2: return lookFromHex("#A3C2F5", "#F6F6F6", "#FFEEC2", "#000080", "#000000");
    case 3: return lookFromHex("#F9F9F9", "#F9F9F9", "#CCE8FF", "#99D1FF", "#000000");
    case 4: return lookFromHex("#E9E9E9", "#FFFFFF", "#B6BDD2", "#0A246A", "#000000");
    case 7: return lookFromHex("#C6E3F2", "#F6F6F6", "#FFE7A2", "#4B6A8B", "#000000");
    case 8: return lookFromHex("#E9E9E9", "#F0F0F0", "#D1E2F2", "#7DA2CE", "#000000");
    case 9: return lookFromHex("#BBC4D6", "#F3F3F7", "#F1D48C", "#E5C365", "#000000");
    case 6: return lookFromHex("#DFE9F5", "#FAFAFA", "#FFE59A", "#8BA0BC", "#000000");
    case 12: return lookFromHex("#FFFFFF", "#FFFFFF", "#CDE6F7", "#D4D4D4", "#444444");
    case 14: return lookFromHex("#EFEFF2", "#E7E8EC", "#FEFEFE", "#CCCEDB", "#1E1E1E");
    case 15: return lookFromHex("#2D2D30", "#1B1B1C", "#3E3E40", "#333337", "#F1F1F1");
    case 16: return lookFromHex("#D6DBE9", "#EAF0FF", "#FDF4BF", "#9BA7B7", "#000000");
    default: return lookFromHex("#F0F0F0", "#F0F0F0", "#CCE8FF", "#A0A0A0", "#000000");
    }
}

// A skin sheet names its colours in its first comment, as
// "/* skin: face=#RRGGBB menu=#... highlight=#... border=#... text=#... */".
Look lookOfSkin(const QString& sheet, const Look& fallback)
{
    // Starting from the fallback means that a colour the comment does not name keeps its built-in
    // value.
    Look look = fallback;
    // Only the text before the first end of a comment is searched, so colours in the rules below
    // it are not mistaken for the look. A sheet without a comment gives an empty head and thus the
    // whole fallback.
    const int end = sheet.indexOf(QStringLiteral("*/"));
    const QString head = end > 0 ? sheet.left(end) : QString();
    static const QRegularExpression pair(QStringLiteral("(\\w+)=(#[0-9A-Fa-f]{6})"));
    // The pairs may stand in any order; an unknown key is passed over, and of a key given twice
    // the last one counts.
    for (auto it = pair.globalMatch(head); it.hasNext();) {
        const auto m = it.next();
        const QColor c(m.captured(2));
        const QString key = m.captured(1);
        if (key == QLatin1String("face"))
            look.face = c;
        else if (key == QLatin1String("menu"))
            look.menu = c;
        else if (key == QLatin1String("highlight"))
            look.highlight = c;
        else if (key == QLatin1String("border"))
            look.border = c;
        else if (key == QLatin1String("text"))
            look.text = c;
    }
    return look;
}

// Moves each channel of a towards b by the share t: 0 gives a, 1 gives b, and 0.5 between black
// and white gives a middle grey.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The 58 special colours of a look: ten shades each of face, border,
// highlight, menu, menu and menu (a little more of the text colour with each
// step), then the text colour as the last.
std::array<QColor, 58> specialColors(const Look& look)
{
    std::array<QColor, 58> colors;
    const QColor bases[6] = {look.face, look.border, look.highlight, look.menu, look.menu, look.menu};
    // The tens digit picks the base and the units digit the shade: n = 23 is the highlight colour
    // moved 9 percent (3 * 0.03) towards the text colour. Index 57 gets a shade of menu here first
    // and is overwritten with the plain text colour after the loop.
    for (int n = 0; n < 58; ++n)
        colors[size_t(n)] = mix(bases[n / 10], look.text, (n % 10) * 0.03);
    colors[57] = look.text;
    return colors;
}

// Packs the colour with red in the lowest byte, so #C1D2EE becomes 0xEED2C1. Code that unpacks
// such a number has to take red from the low byte as well.
long winColor(const QColor& c) { return long(c.red()) | (long(c.green()) << 8) | (long(c.blue()) << 16); }

QString sheetOfLook(const Look& l)
{
    // The placeholders %1 to %5 are face, menu, highlight, border and text; %6 is the text colour
    // moved 55 percent towards the menu colour, for disabled entries. The rule for popupMode "1"
    // matches buttons with a separate arrow part and pads them by 14 pixels, so that the 12 pixel
    // arrow does not cover the caption.
    const auto n = [](const QColor& c) { return c.name(); };
    return QStringLiteral(
               "QMenuBar { background: %1; color: %5; }\n"
               "QMenuBar::item { background: transparent; padding: 3px 8px; }\n"
               "QMenuBar::item:selected { background: %3; color: %5; }\n"
               "QToolBar { background: %1; border: none; spacing: 2px; padding: 1px; }\n"
               "QToolBar QToolButton { color: %5; background: transparent; border: 1px solid transparent; padding: 2px; }\n"
               "QToolBar QToolButton:hover { background: %3; border: 1px solid %4; }\n"
               "QToolBar QToolButton[popupMode=\"1\"] { padding-right: 14px; }\n"
               "QToolBar QToolButton::menu-button { border: none; border-left: 1px solid %4; width: 12px; "
               "background: transparent; }\n"
               "QToolBar QLabel { color: %5; }\n"
               "QMenu { background: %2; color: %5; border: 1px solid %4; }\n"
               "QMenu::item { padding: 4px 24px 4px 24px; }\n"
               "QMenu::item:selected { background: %3; color: %5; }\n"
               "QMenu::item:disabled { color: %6; }\n"
               "QMenu::separator { height: 1px; background: %4; margin: 3px 6px; }\n")
        .arg(n(l.face), n(l.menu), n(l.highlight), n(l.border), n(l.text), n(mix(l.text, l.menu, 0.55)));
}

struct SkinState {
    QString path;
    QString sheet;
};
// One skin serves all command-bars objects. A static inside a function is built on first use, so
// this works even when a global object asks for it during start-up.
SkinState& skin()
{
    static SkinState s;
    return s;
}

// The living command-bars objects: the constructor adds each one and the destructor takes it out.
// Loading a skin and releasing a look hold both walk this list.
QList<CommandBars*>& allObjects()
{
    static QList<CommandBars*> list;
    return list;
}

// The number of look holds alive at the moment; above zero, ApplyLook only notes that a look is
// due.
int& lookHolds()
{
    static int holds = 0;
    return holds;
}

// The key a virtual-key code stands for; Qt::Key_unknown for none.
Qt::Key keyOfVirtualKey(int vk)
{
    // Qt numbers its function keys in sequence, so the distance from 112 carries over: 116 gives
    // F5 and 135 gives F24.
    if (vk >= 112 && vk <= 135)
        return Qt::Key(Qt::Key_F1 + (vk - 112));
    // Qt's codes for digits and capital letters equal their character codes. The code has to be
    // that of the capital: 97, the character 'a', falls into the next range and gives the digit 1.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return Qt::Key(vk);
    // The digits of the number pad give the same Qt keys as those of the main row, so 101 becomes
    // Key_5.
    if (vk >= 96 && vk <= 105)
        return Qt::Key(Qt::Key_0 + (vk - 96));
    switch (vk) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    default: return Qt::Key_unknown;
    }
}

} // namespace

void CommandBarsLoadSkin(const QString& sheetPath)
{
    // The file is opened before the shared skin is touched, so a sheet that cannot be read leaves
    // the previous skin in use.
    QFile file(sheetPath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(AppErr::FileNotFound, QStringLiteral("CommandBarsLoadSkin"),
                       QStringLiteral("The skin \"%1\" cannot be read.").arg(sheetPath));
    skin().sheet = QString::fromUtf8(file.readAll());
    skin().path = sheetPath;
    // Objects whose theme does not use the skin are laid out too; for them SetSheet finds the
    // sheet unchanged and does not set it again.
    for (CommandBars* bars : allObjects())
        bars->RecalcLayout();
}

QString CommandBarsSkinSheet() { return skin().sheet; }
QString CommandBarsSkinPath() { return skin().path; }

// ---------------------------------------------------------------------------
// Image store.

void CommandBarsImageManager::SetIcon(int id, const QIcon& icon)
{
    // An icon under a known id is replaced. Changed makes each object that uses this store fetch
    // the icons of all its controls again, so filling the store before handing it to SetIcons
    // saves repeated work.
    m_icons.insert(id, icon);
    Q_EMIT Changed();
}

// An id without a picture gives an empty icon, which shows as none.
QIcon CommandBarsImageManager::Icon(int id) const { return m_icons.value(id); }

// ---------------------------------------------------------------------------
// Controls.

CommandBarControl::CommandBarControl(CommandBar* bar, int type, int id, const QString& caption)
    : QWidgetAction(bar), m_bar(bar), m_type(type), m_id(id)
{
    setText(caption);
    // Keeps what Qt does not tie to the action by itself: the group separator disappears with a
    // hidden control, and the label widgets made by createWidget take over a new caption.
    connect(this, &QAction::changed, this, [this] {
        if (m_separator)
            m_separator->setVisible(m_beginGroup && isVisible());
        if (m_type == xtpControlLabel)
            for (QWidget* w : createdWidgets())
                if (auto* label = qobject_cast<QLabel*>(w))
                    label->setText(text());
    });
}

// Puts the control's own command as the first entry of its list. It has to run before anything
// else is added to that list, as it appends its entry; without a list, or on a second call, it
// does nothing.
void CommandBarControl::AddOwnEntry()
{
    QMenu* menu = m_popup ? m_popup->Menu() : nullptr;
    if (!menu || m_ownEntry)
        return;
    m_ownEntry = new QAction(menu);
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    menu->addAction(m_ownEntry);
    menu->addAction(separator);
    const auto follow = [this] {
        m_ownEntry->setText(text());
        m_ownEntry->setIcon(icon());
        m_ownEntry->setEnabled(isEnabled());
        m_ownEntry->setToolTip(toolTip());
    };
    follow();
    // The entry is the context of this connection, so the link ends when the list and its entry
    // are deleted ahead of the control, as CommandBar::Remove does.
    connect(this, &QAction::changed, m_ownEntry, follow);
    // Triggering the control rather than emitting Execute here sends a choice of this entry
    // through Dispatch, like any other click.
    connect(m_ownEntry, &QAction::triggered, this, [this] { trigger(); });
}

QAction* CommandBarControl::OwnEntry() const { return m_ownEntry; }

void CommandBarControl::SetEnabled(bool enabled)
{
    setEnabled(enabled);
    // The list goes with its entry: the toolkit hands a list's own enabled
    // state on to its entry whenever that state changes (a polish or the
    // window's state is enough), which would enable a disabled entry again.
    if (QMenu* menu = m_popup ? m_popup->Menu() : nullptr)
        menu->setEnabled(enabled);
}

// The separator is made the first time a group begins and is then only shown or hidden, so
// switching back and forth keeps its place directly before the control. On a hidden control it
// stays hidden, and the changed handler brings it back together with the control.
void CommandBarControl::SetBeginGroup(bool begin)
{
    m_beginGroup = begin;
    QWidget* widget = m_bar->Widget();
    if (begin && !m_separator && widget) {
        m_separator = new QAction(this);
        m_separator->setSeparator(true);
        widget->insertAction(this, m_separator);
    }
    if (m_separator)
        m_separator->setVisible(begin && isVisible());
}

void CommandBarControl::SetDescriptionText(const QString& text)
{
    m_description = text;
    setStatusTip(text);
}

void CommandBarControl::SetIconId(int id)
{
    m_iconId = id;
    RefreshIcon();
}

void CommandBarControl::RefreshIcon()
{
    const CommandBarsImageManager* images = m_bar->Parent()->Icons();
    // A menu bar shows an entry's icon in place of its caption: its entries
    // keep the icon id but show the caption.
    const bool onMenuBar = m_bar->BarKind() == CommandBar::Kind::MenuBar;
    // With no icon store, the id -1 or a place on the menu bar, an empty icon is set, which also
    // clears a picture shown before.
    setIcon(images && m_iconId != -1 && !onMenuBar ? images->Icon(m_iconId) : QIcon());
}

void CommandBarControl::SetChecked(bool checked)
{
    // This field holds the check state the program asked for. Dispatch compares the action with it
    // to undo the toggling that a click causes.
    m_checked = checked;
    // The action must be checkable before it can show a check mark. Unchecking does not take this
    // back, and a control never checked stays a plain button.
    if (checked)
        setCheckable(true);
    if (isCheckable())
        QAction::setChecked(checked);
}

void CommandBarControl::SetEditWidth(int width)
{
    m_editWidth = width;
    // An edit control may stand in several places with one field in each, hence the loop.
    // EditBoxField has no meta-object of its own, so dynamic_cast is needed to recognise it.
    for (QWidget* w : createdWidgets())
        if (auto* field = dynamic_cast<EditBoxField*>(w))
            field->SetWidth(width);
}

void CommandBarControl::SetEditText(const QString& text)
{
    // Stored first, so that a field created later starts with this text. Fields that show it
    // already are skipped, because setText would move the cursor of someone typing.
    m_editText = text;
    for (QWidget* w : createdWidgets())
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->text() != text)
            edit->setText(text);
}

// Qt calls this for each container the action is put into. Returning nullptr leaves the display to
// the container, which then draws an ordinary menu entry or tool button.
QWidget* CommandBarControl::createWidget(QWidget* parent)
{
    const bool onToolBar = qobject_cast<QToolBar*>(parent) != nullptr;
    if (m_type == xtpControlEdit && !qobject_cast<QMenuBar*>(parent)) {
        auto* edit = new EditBoxField(m_editText, m_editWidth, parent);
        edit->setToolTip(toolTip());
        // textEdited reports typing only, not setText, so SetEditText does not come back through
        // here.
        connect(edit, &QLineEdit::textEdited, this, [this](const QString& t) { m_editText = t; });
        connect(edit, &QLineEdit::returnPressed, this, [this] { trigger(); });
        // The filter and the property belong together: CommandBars::eventFilter sees the key
        // presses of the field and finds the control through the property. Its value is stored as
        // a QObject pointer because it is read back as that type.
        edit->installEventFilter(m_bar->Parent());
        edit->setProperty("CommandBarControl", QVariant::fromValue<QObject*>(this));
        return edit;
    }
    if (m_type == xtpControlLabel && !qobject_cast<QMenuBar*>(parent)) {
        auto* label = new QLabel(text(), parent);
        // A caption may be a user's text (a task's name): never markup.
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(4, 0, 4, 0);
        return label;
    }
    if (onToolBar && (m_type == xtpControlPopup || m_type == xtpControlButtonPopup
                      || m_type == xtpControlSplitButtonPopup)) {
        auto* button = new QToolButton(parent);
        button->setDefaultAction(this);
        // A split button runs its command on the main part and opens the list on its arrow; the
        // other two types open the list wherever they are clicked.
        button->setPopupMode(m_type == xtpControlSplitButtonPopup ? QToolButton::MenuButtonPopup
                                                                  : QToolButton::InstantPopup);
        auto* bar = qobject_cast<QToolBar*>(parent);
        button->setIconSize(bar->iconSize());
        button->setToolButtonStyle(bar->toolButtonStyle());
        // A button made here is not kept up to date by the bar, so it copies size and style once
        // and follows both signals afterwards.
        connect(bar, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
        connect(bar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
        return button;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// A button with a drop-down list in a menu: resting on it opens the list, a
// click on the entry itself carries out its own command, as on a toolbar.

namespace {

// Closes the menu and every menu it was opened from.
void closeMenuChain(QMenu* menu)
{
    // Climbs from the innermost menu outwards: the visible menu that holds this menu's action is
    // the one it was opened from. With menu A opening B and B opening C, a call for C hides C, B
    // and A, and stops when no visible parent is left.
    while (menu) {
        menu->hide();
        QMenu* parent = nullptr;
        for (QObject* o : menu->menuAction()->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o); m && m->isVisible())
                parent = m;
        menu = parent;
    }
}

class SplitEntryClicks : public QObject {
public:
    using QObject::QObject;
    // Qt treats a click on an entry with a submenu as opening that submenu. A left release over an
    // enabled split entry is therefore caught and swallowed; other events and entries go on to the
    // menu untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!menu || mouse->button() != Qt::LeftButton)
            return false;
        auto* control = qobject_cast<CommandBarControl*>(menu->actionAt(mouse->position().toPoint()));
        if (!control || control->Type() != xtpControlSplitButtonPopup || !control->isEnabled())
            return false;
        // The menus close first, so that a handler that opens a dialog does not run with them
        // still on the screen.
        closeMenuChain(menu);
        control->trigger();
        return true;
    }
};

void clickSplitEntries(QMenu* menu)
{
    // CommandBar::Add calls this for each split entry, so the property marks a menu that has its
    // filter already. The filter is a child of the menu and goes with it.
    if (!menu || menu->property("splitEntryClicks").toBool())
        return;
    menu->setProperty("splitEntryClicks", true);
    menu->installEventFilter(new SplitEntryClicks(menu));
}

} // namespace

// ---------------------------------------------------------------------------
// Bars.

CommandBar::CommandBar(CommandBars* owner, Kind kind, QWidget* widget)
    : QObject(owner), m_owner(owner), m_kind(kind), m_widget(widget)
{
    // Menu bars and toolbars hand a right click to the owner, which builds a menu for it; pop-ups
    // are left out.
    if (kind != Kind::Popup && widget) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { m_owner->ShowBarContextMenu(this, m_widget->mapToGlobal(pos)); });
    }
}

QWidget* CommandBar::Widget() const { return m_widget; }
// This and ToolBar double as tests of the bar's kind: they give nullptr for a widget of another
// kind and for one that is gone. On the menu bar both give nullptr.
QMenu* CommandBar::Menu() const { return qobject_cast<QMenu*>(m_widget.data()); }
QToolBar* CommandBar::ToolBar() const { return qobject_cast<QToolBar*>(m_widget.data()); }

CommandBarControl* CommandBar::Add(int type, int id, const QString& caption)
{
    if (type != xtpControlButton && type != xtpControlPopup && type != xtpControlButtonPopup
        && type != xtpControlSplitButtonPopup && type != xtpControlEdit && type != xtpControlLabel)
        throw AppError(AppErr::InvalidCall, QStringLiteral("CommandBar.Add"),
                       QStringLiteral("Control type %1 is not offered.").arg(type));
    if (!m_widget)
        throw AppError(AppErr::InvalidCall, QStringLiteral("CommandBar.Add"), QStringLiteral("The bar is gone."));
    auto* control = new CommandBarControl(this, type, id, caption);
    if (type == xtpControlPopup || type == xtpControlButtonPopup || type == xtpControlSplitButtonPopup) {
        // The list exists and is attached before the control is put on the bar below, so the
        // button that createWidget makes finds it there.
        control->m_popup = m_owner->NewPopup(caption);
        control->setMenu(control->m_popup->Menu());
        // In a menu, a button with a drop-down list runs its own command
        // on a click and also carries it as the first entry of that list,
        // above a separator, for the keyboard.
        if (type == xtpControlSplitButtonPopup && m_kind == Kind::Popup) {
            control->AddOwnEntry();
            clickSplitEntries(Menu());
        }
    }
    // Adding the action makes a toolbar call createWidget at once. Register comes last and
    // connects the command, fetches the icon and shows a key already bound to the id.
    m_widget->addAction(control);
    m_controls.append(control);
    m_owner->Register(control);
    return control;
}

void CommandBar::RemoveAll()
{
    // Remove takes entries out of m_controls, so the loop runs over a copy.
    const QList<CommandBarControl*> controls = m_controls;
    for (CommandBarControl* control : controls)
        Remove(control);
}

// Searches in depth: the list under a control is searched before the control's right-hand
// neighbour. If the first control's list holds id 30 and the second control has id 30 as well, the
// one in the list is returned.
CommandBarControl* CommandBar::FindControl(int id) const
{
    for (CommandBarControl* c : m_controls) {
        if (c->Id() == id)
            return c;
        if (c->m_popup)
            if (CommandBarControl* inner = c->m_popup->FindControl(id))
                return inner;
    }
    return nullptr;
}

void CommandBar::Remove(CommandBarControl* control)
{
    // A control that is not on this bar is left alone, so nothing is deleted through the wrong
    // bar.
    if (!control || !m_controls.removeOne(control))
        return;
    if (CommandBar* popup = control->m_popup) {
        // The list is emptied first, which removes deeper lists in the same way. The menu widget
        // then needs a delete of its own, since its parent is the host window and not the
        // CommandBar object.
        popup->RemoveAll();
        m_owner->m_popups.removeOne(popup);
        delete popup->m_widget.data();
        delete popup;
    }
    // The registry holds plain entries that are walked on each search and icon refresh, so the
    // control has to leave it before it is deleted.
    m_owner->Unregister(control);
    delete control;
}

QString CommandBar::Title() const
{
    if (QMenu* menu = Menu())
        return menu->title();
    return m_widget ? m_widget->windowTitle() : QString();
}

void CommandBar::SetTitle(const QString& title)
{
    if (QMenu* menu = Menu())
        menu->setTitle(title);
    else if (m_widget)
        m_widget->setWindowTitle(title);
}

bool CommandBar::Visible() const
{
    if (!m_widget)
        return false;
    // A bar counts as visible unless it was hidden itself, so it reads as visible even before its
    // window is shown. A pop-up counts only while it is on the screen.
    return m_kind == Kind::Popup ? m_widget->isVisible() : !m_widget->isHidden();
}

void CommandBar::SetVisible(bool visible)
{
    if (!m_widget)
        return;
    // A pop-up can be closed here but not opened, because opening needs a position; ShowPopup does
    // that.
    if (m_kind == Kind::Popup) {
        if (!visible)
            m_widget->hide();
        return;
    }
    m_widget->setVisible(visible);
}

void CommandBar::SetIconSize(int width, int height)
{
    if (QToolBar* bar = ToolBar())
        bar->setIconSize(QSize(width, height));
}

QSize CommandBar::IconSize() const
{
    if (QToolBar* bar = ToolBar())
        return bar->iconSize();
    return {16, 16};
}

void CommandBar::SetShowTextBelowIcons(bool below)
{
    m_textBelow = below;
    if (QToolBar* bar = ToolBar())
        bar->setToolButtonStyle(below ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

// Bits 1, 2, 4 and 8 allow the top, bottom, left and right edge, and 16 allows floating: 3 lets
// the bar move between top and bottom. Without any edge the bar cannot be moved.
void CommandBar::SetEnableDocking(int flags)
{
    m_dockingFlags = flags;
    if (QToolBar* bar = ToolBar()) {
        Qt::ToolBarAreas areas;
        if (flags & 1)
            areas |= Qt::TopToolBarArea;
        if (flags & 2)
            areas |= Qt::BottomToolBarArea;
        if (flags & 4)
            areas |= Qt::LeftToolBarArea;
        if (flags & 8)
            areas |= Qt::RightToolBarArea;
        bar->setAllowedAreas(areas);
        bar->setFloatable(flags & 16);
        bar->setMovable(areas != Qt::NoToolBarArea);
    }
}

QRect CommandBar::WindowRect() const
{
    if (!m_widget)
        return {};
    return QRect(m_widget->mapToGlobal(QPoint(0, 0)), m_widget->size());
}

void CommandBar::ShowPopup(const QPoint& screenPos)
{
    if (QMenu* menu = Menu())
        menu->popup(screenPos);
}

// The depth counts the levels of lists below this bar: 0 reaches the controls on it, 1 also the
// entries of their lists. SetEnabled switches the list of a control as a whole along with it in
// either case.
void CommandBar::SetControlsEnabled(bool enabled, int depth)
{
    for (CommandBarControl* control : m_controls) {
        control->SetEnabled(enabled);
        if (depth > 0 && control->m_popup)
            control->m_popup->SetControlsEnabled(enabled, depth - 1);
    }
}

// ---------------------------------------------------------------------------
// The command-bars object.

CommandBars::CommandBars(QWidget* window, const QString& name) : QObject(window), m_window(window)
{
    setObjectName(name);
    // A window that is a QMainWindow carries the bars itself; for another widget a QMainWindow is
    // created inside it, since toolbars and their docking need one.
    m_host = qobject_cast<QMainWindow*>(window);
    if (!m_host) {
        m_host = new QMainWindow(window);
        // A QMainWindow always makes itself a window of its own; the host is
        // a child of the window it serves, drawn inside it.
        m_host->setWindowFlags(Qt::Widget);
        m_host->setObjectName(name.isEmpty() ? QStringLiteral("CommandBarsHost") : name + QStringLiteral("Host"));
        m_host->setCentralWidget(new QWidget(m_host));
    }
    m_host->installEventFilter(this);
    // The menu bar is the first bar of the set, which makes it number 1 for Bar; toolbars follow
    // from number 2.
    m_bars.append(new CommandBar(this, CommandBar::Kind::MenuBar, m_host->menuBar()));
    allObjects().append(this);
    RecalcLayout();
}

CommandBars::~CommandBars()
{
    // Leaving the list comes first, so that neither a new skin nor the end of a look hold reaches
    // an object that is being taken apart.
    allObjects().removeOne(this);
    for (QShortcut* shortcut : m_shortcuts)
        delete shortcut; // nullptr once the window took it along
    // Without a window the host belongs to this object.
    if (!parent())
        delete m_host;
}

QList<CommandBars*> CommandBars::All() { return allObjects(); }

// Positions count from 1; any number outside the set gives nullptr, which SetBarEnabled and
// SetBarVisible rely on to ignore it.
CommandBar* CommandBars::Bar(int index) const
{
    return index >= 1 && index <= m_bars.size() ? m_bars[index - 1] : nullptr;
}

CommandBar* CommandBars::Add(const QString& title, int position)
{
    auto* toolBar = new QToolBar(title, m_host);
    // The name is made from the position, so the first toolbar is "CommandBar2". Saved layouts
    // refer to toolbars by these names, so adding the bars in another order would give a stored
    // layout to the wrong bars.
    toolBar->setObjectName(QStringLiteral("CommandBar%1").arg(m_bars.size() + 1));
    const Qt::ToolBarArea areas[4] = {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea,
                                      Qt::RightToolBarArea};
    m_host->addToolBar(position >= 0 && position < 4 ? areas[position] : Qt::TopToolBarArea, toolBar);
    auto* bar = new CommandBar(this, CommandBar::Kind::ToolBar, toolBar);
    m_bars.append(bar);
    // During an update the look waits for EndUpdate, which then styles all bars in one pass.
    if (m_updating > 0)
        m_layoutDue = true;
    else
        ApplyLook(toolBar);
    return bar;
}

CommandBar* CommandBars::NewPopup(const QString& title)
{
    auto* menu = new QMenu(title, m_host);
    auto* bar = new CommandBar(this, CommandBar::Kind::Popup, menu);
    m_popups.append(bar);
    // A menu takes the look when it opens, before it measures its items:
    // most menus of a window are never opened, and each sheet costs a parse.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { SetSheet(menu); });
    return bar;
}

CommandBar* CommandBars::AddContextMenu(int id, const QString& title)
{
    CommandBar* bar = NewPopup(title);
    bar->SetBarId(id);
    m_contextMenus.insert(id, bar);
    return bar;
}

CommandBar* CommandBars::FindContextMenu(int id) const { return m_contextMenus.value(id); }

// Returns the earliest registered control with the id. Without searchSubMenus only controls
// directly on the menu bar or a toolbar count; with it, those in lists and context menus count
// too.
CommandBarControl* CommandBars::FindControl(int id, bool searchSubMenus) const
{
    for (CommandBarControl* control : m_registry)
        if (control->Id() == id && (searchSubMenus || m_bars.contains(control->Parent())))
            return control;
    return nullptr;
}

void CommandBars::Register(CommandBarControl* control)
{
    m_registry.append(control);
    connect(control, &QAction::triggered, this, [this, control] { Dispatch(control); });
    control->RefreshIcon();
    ShowKeyBinding(control);
}

void CommandBars::ShowKeyBinding(CommandBarControl* control) const
{
    // The control names the key bound to its id (a menu shows it beside the
    // caption); the key itself is the window's binding, so the action's own
    // shortcut acts only while its menu has the focus.
    for (QShortcut* shortcut : m_shortcuts)
        if (shortcut && shortcut->property("CommandId").toInt() == control->Id()) {
            // The context is narrowed before the key is set. With the default context the window
            // would hold the same key twice, and Qt runs neither of two ambiguous shortcuts.
            control->setShortcutContext(Qt::WidgetShortcut);
            control->setShortcut(shortcut->key());
            return;
        }
}

void CommandBars::Unregister(CommandBarControl* control) { m_registry.removeOne(control); }

// A click on an unchecked control has already checked the action when this runs; it is set back to
// the stored state, and the handler of Execute decides whether to call SetChecked. Setting the
// check mark does not trigger the action, so this does not call itself.
void CommandBars::Dispatch(CommandBarControl* control)
{
    // The trigger toggled a checkable action; the checked state is the
    // handler's to change.
    if (control->isCheckable() && control->isChecked() != control->m_checked)
        control->QAction::setChecked(control->m_checked);
    Q_EMIT Execute(control->Id(), control);
}

QKeySequence CommandBars::KeySequenceOf(int flags, int virtualKey)
{
    const Qt::Key key = keyOfVirtualKey(virtualKey);
    // A code without a Qt key gives an empty sequence, which AddKeyBinding ignores. Otherwise the
    // flags add their modifiers: FCONTROL with 83, the letter S, gives Ctrl+S.
    if (key == Qt::Key_unknown)
        return {};
    Qt::KeyboardModifiers mods;
    if (flags & FSHIFT)
        mods |= Qt::ShiftModifier;
    if (flags & FCONTROL)
        mods |= Qt::ControlModifier;
    if (flags & FALT)
        mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, key));
}

void CommandBars::AddKeyBinding(int flags, int virtualKey, int id)
{
    AddKeyBinding(KeySequenceOf(flags, virtualKey), id);
}

int CommandBars::KeyBindingId(const QKeySequence& sequence) const
{
    for (QShortcut* shortcut : m_shortcuts)
        if (shortcut && shortcut->key() == sequence)
            return shortcut->property("CommandId").toInt();
    return 0;
}

void CommandBars::RemoveKeyBindings()
{
    // Entries may be null when the window has deleted its shortcuts, and deleting null does
    // nothing. The key texts shown by the controls are cleared afterwards as well.
    for (QShortcut* shortcut : m_shortcuts)
        delete shortcut;
    m_shortcuts.clear();
    for (CommandBarControl* control : m_registry)
        if (!control->shortcut().isEmpty())
            control->setShortcut(QKeySequence());
}

void CommandBars::AddKeyBinding(const QKeySequence& sequence, int id)
{
    if (sequence.isEmpty() || !m_window)
        return;
    // A second binding of one key takes the key over.
    for (QShortcut* existing : m_shortcuts)
        if (existing && existing->key() == sequence) {
            // Only the id on the existing shortcut changes. That is enough because its handler
            // reads the id when the key is pressed.
            existing->setProperty("CommandId", id);
            for (CommandBarControl* control : m_registry)
                if (control->Id() == id)
                    ShowKeyBinding(control);
            return;
        }
    auto* shortcut = new QShortcut(sequence, m_window.data());
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setProperty("CommandId", id);
    connect(shortcut, &QShortcut::activated, this, [this, shortcut] {
        // The id is read at this moment and not captured, so that a binding taken over later runs
        // the new command. If no control has the id, Execute is still sent, with nullptr as the
        // control.
        const int commandId = shortcut->property("CommandId").toInt();
        Q_EMIT Execute(commandId, FindControl(commandId, true));
    });
    m_shortcuts.append(shortcut);
    for (CommandBarControl* control : m_registry)
        if (control->Id() == id)
            ShowKeyBinding(control);
}

QRect CommandBars::GetClientRect() const
{
    if (QWidget* central = m_host->centralWidget())
        return central->geometry();
    return m_host->rect();
}

QStatusBar* CommandBars::StatusBar() const { return m_host->statusBar(); }

void CommandBars::SetIcons(CommandBarsImageManager* images)
{
    // The previous store is let go first; otherwise its later changes would still refresh the
    // icons here.
    if (m_images)
        disconnect(m_images, nullptr, this, nullptr);
    m_images = images;
    if (images)
        connect(images, &CommandBarsImageManager::Changed, this, &CommandBars::RefreshIcons);
    RefreshIcons();
}

void CommandBars::RefreshIcons()
{
    for (CommandBarControl* control : m_registry)
        control->RefreshIcon();
}

void CommandBars::SetVisualTheme(int theme)
{
    m_theme = theme;
    RecalcLayout();
}

long CommandBars::SpecialColorOfTheme(int theme, int n)
{
    // Valid numbers are 0 to 57. Anything else gives 0, which is also the value of black.
    if (n < 0 || n > 57)
        return 0;
    Look look = builtInLook(theme);
    if (themeUsesSkin(theme) && !skin().sheet.isEmpty())
        look = lookOfSkin(skin().sheet, look);
    return winColor(specialColors(look)[size_t(n)]);
}

QString CommandBars::EffectiveStyleSheet() const
{
    // A font size of zero or less means that none was set and gives 10 points.
    const int size = m_options.FontSize > 0 ? m_options.FontSize : 10;
    const QString font = QStringLiteral("QMenuBar, QToolBar, QMenu, QToolBar QToolButton, QToolBar QLabel "
                                        "{ font-size: %1pt; }\n")
                             .arg(size);
    QString edits;
    // Both colours must be set (a negative one counts as not set), since one alone could leave
    // text unreadable on its background.
    if (m_options.EditBackColor >= 0 && m_options.EditTextColor >= 0) {
        const QColor back = ColorFromWin(m_options.EditBackColor);
        const QColor text = ColorFromWin(m_options.EditTextColor);
        edits = QStringLiteral("QToolBar QLineEdit, QToolBar QComboBox, QToolBar QComboBox QAbstractItemView, "
                               "QToolBar QAbstractSpinBox { background: %1; color: %2; }\n")
                    .arg(back.name(), text.name());
        // The calendar a date box on the bars drops down wears the boxes'
        // colours too: its month and year bar and the weekday titles a shade
        // lighter, the days of the months around greyed.
        edits += QStringLiteral("QToolBar QCalendarWidget QWidget { background-color: %1; color: %2; "
                                "alternate-background-color: %3; }\n"
                                "QToolBar QCalendarWidget QAbstractItemView { background-color: %1; color: %2; "
                                "alternate-background-color: %3; selection-background-color: %4; "
                                "selection-color: %2; }\n"
                                "QToolBar QCalendarWidget QAbstractItemView:disabled { color: %5; }\n"
                                "QToolBar QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: %3; }\n"
                                "QToolBar QCalendarWidget QToolButton { color: %2; background: transparent; "
                                "border: 1px solid transparent; }\n"
                                "QToolBar QCalendarWidget QToolButton:hover { background: %4; }\n")
                     .arg(back.name(), text.name(), mix(back, text, 0.12).name(), mix(back, text, 0.3).name(),
                          mix(text, back, 0.55).name());
    }
    // The arrow of a bar that does not fit keeps the room to draw its
    // picture, whatever the look gives the bars' buttons.
    const QString arrow = QStringLiteral("QToolBar QToolBarExtension { padding: 0px; border: none; "
                                         "min-width: 12px; min-height: 12px; }\n");
    // The look comes first and the additions after it, because of two equally specific rules the
    // later one wins in a style sheet. A skin theme without a loaded skin falls through to its
    // built-in look.
    if (themeUsesSkin(m_theme) && !skin().sheet.isEmpty())
        return skin().sheet + u'\n' + font + edits + arrow;
    return sheetOfLook(builtInLook(m_theme)) + font + edits + arrow;
}

void CommandBars::ApplyLook(QWidget* widget) const
{
    // Only the fact that a look is due is kept, not the widget: the end of the hold lays out the
    // whole object again.
    if (lookHolds() > 0) {
        m_lookDue = true;
        return;
    }
    SetSheet(widget);
}

namespace {

// The arrow of a bar that does not fit, drawn in the bars' text colour so
// that it stands out in every look, the dark ones included.
void drawOverflowArrow(QToolBar* bar, const QColor& color)
{
    // The name is the one Qt gives the button it shows when a toolbar does not fit. A bar without
    // such a button leaves the loop nothing to do.
    for (QToolButton* arrow : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"),
                                                              Qt::FindDirectChildrenOnly)) {
        const bool vertical = bar->orientation() == Qt::Vertical;
        // The key joins colour and direction, as in "#000000h", so the picture is drawn again only
        // when one of the two has changed.
        const QString key = color.name() + (vertical ? u'v' : u'h');
        if (arrow->property("arrowDrawn").toString() == key)
            continue;
        QPixmap picture(10, 10);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, 1.4));
        if (vertical) {
            // Moving by 10 and turning by 90 degrees maps a point (x, y) to (10 - y, x), so the
            // tip at (4, 5) lands on (5, 4) and the arrows point down.
            p.translate(10, 0);
            p.rotate(90);
        }
        // Two chevrons side by side, the first running from (1, 2) over (4, 5) to (1, 8) and the
        // second 4 pixels further right.
        for (int x : {1, 5}) {
            p.drawLine(QPointF(x, 2), QPointF(x + 3, 5));
            p.drawLine(QPointF(x + 3, 5), QPointF(x, 8));
        }
        p.end();
        arrow->setIcon(QIcon(picture));
        arrow->setProperty("arrowDrawn", key);
    }
}

} // namespace

void CommandBars::SetSheet(QWidget* widget) const
{
    const QString sheet = EffectiveStyleSheet();
    // Setting a sheet makes Qt parse it and style the widget anew, so an unchanged one is not set
    // again. This is what keeps repeated calls of RecalcLayout cheap.
    if (widget && widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
    if (auto* bar = qobject_cast<QToolBar*>(widget)) {
        const long text = GetSpecialColor(57);
        drawOverflowArrow(bar, QColor(int(text & 0xFF), int((text >> 8) & 0xFF), int((text >> 16) & 0xFF)));
    }
}

CommandBarsLookHold::CommandBarsLookHold() { ++lookHolds(); }

CommandBarsLookHold::~CommandBarsLookHold()
{
    // Holds may be nested; only the end of the outermost one brings the looks up to date.
    if (--lookHolds() > 0)
        return;
    // An object may go while another one is laid out: walk a copy.
    const QList<CommandBars*> objects = allObjects();
    // The list is asked before the pointer is used, as RecalcLayout emits Resize and a handler may
    // have deleted an object that the copy still names.
    for (CommandBars* bars : objects)
        if (allObjects().contains(bars) && bars->m_lookDue) {
            // Cleared before the layout runs, so that a hold taken during it can mark the object
            // as due again.
            bars->m_lookDue = false;
            bars->RecalcLayout();
        }
}

void CommandBars::EndUpdate()
{
    // The count goes down inside the condition, and a call without an open update is ignored. With
    // two updates open the first call only lowers the count to 1; the second lays out, provided
    // something asked for it.
    if (m_updating == 0 || --m_updating > 0 || !m_layoutDue)
        return;
    m_layoutDue = false;
    RecalcLayout();
}

// The order matters: the sheets change fonts and paddings and with them the size hints, which
// WrapBars then measures. Resize is sent last, when the client area has its new size.
void CommandBars::RecalcLayout()
{
    if (m_updating > 0) {
        m_layoutDue = true;
        return;
    }
    for (CommandBar* bar : m_bars)
        ApplyLook(bar->Widget());
    // Closed menus are passed over, because NewPopup has them take their sheet when they open.
    for (CommandBar* bar : m_popups)
        if (QWidget* menu = bar->Widget(); menu && menu->isVisible())
            ApplyLook(menu);
    for (CommandBar* bar : m_bars)
        if (QWidget* w = bar->Widget())
            w->updateGeometry();
    WrapBars();
    if (QLayout* layout = m_host->layout())
        layout->activate();
    Q_EMIT Resize();
}

void CommandBars::SetBarEnabled(int index, bool enabled, int depth)
{
    if (CommandBar* bar = Bar(index))
        bar->SetControlsEnabled(enabled, depth);
}

void CommandBars::SetBarVisible(int index, bool visible)
{
    if (CommandBar* bar = Bar(index))
        bar->SetVisible(visible);
}

namespace {
// Written both into the stored layout and into Qt's window state inside it. A layout with another
// number is refused, so raising it discards what was stored before.
constexpr quint32 kLayoutVersion = 1;

// Reads the big-endian fields of a window state; a read past the end only
// marks the state unsound.
class StateFields {
public:
    // Keeps a reference and no copy, so the bytes must outlive the reader.
    explicit StateFields(const QByteArray& bytes) : m_bytes(bytes) {}
    bool Sound() const { return m_sound; }
    bool AtEnd() const { return m_at == m_bytes.size(); }
    // take has already moved the position past the field, hence the step back by 4. A failed read
    // gives 0, a possible value too, so callers have to ask Sound.
    quint32 Word()
    {
        if (!take(4))
            return 0;
        return qFromBigEndian<quint32>(m_bytes.constData() + m_at - 4);
    }
    quint8 Byte() { return take(1) ? quint8(m_bytes[m_at - 1]) : 0; }
    void Text()
    {
        const quint32 bytes = Word();
        if (bytes != 0xFFFFFFFF) // a null text has no characters
            take(qint64(bytes));
    }

private:
    // Comparing n with the bytes that are left avoids adding a length from the file to the
    // position. After one failure all further reads fail as well, so a caller may check once after
    // several reads.
    bool take(qint64 n)
    {
        if (!m_sound || n > m_bytes.size() - m_at) {
            m_sound = false;
            return false;
        }
        m_at += n;
        return true;
    }
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
    bool m_sound = true;
};

// Whether a window state is one the host of these bars writes: the version
// marker and the layout's version, the dock widgets' part without a dock
// widget (the bars' windows have none), the toolbars' part once, with no
// more lines and bars than the window has and each in one of the four
// areas, and nothing after it. The toolkit's reader loops over the counts
// of these parts without looking at the end of the data, so a count from a
// file must never reach it unchecked.
bool soundWindowState(const QByteArray& state, int toolBars)
{
    StateFields f(state);
    if (f.Word() != 0xFF || f.Word() != kLayoutVersion)
        return false;
    bool docks = false, bars = false;
    // Each part is accepted once; a second one of the same kind or an unknown marker ends in the
    // last branch and refuses the state.
    while (f.Sound() && !f.AtEnd()) {
        const quint8 marker = f.Byte();
        if (marker == 0xFD && !docks) { // dock widgets
            docks = true;
            if (f.Word() != 0)
                return false;
            for (int i = 0; i < 6; ++i) // the central widget's size, the four corners
                f.Word();
        } else if (marker == 0xFC && !bars) { // toolbars
            bars = true;
            const quint32 lines = f.Word();
            if (lines > quint32(toolBars))
                return false;
            quint32 total = 0;
            for (quint32 line = 0; line < lines && f.Sound(); ++line) {
                const quint32 area = f.Word();
                const quint32 count = f.Word();
                // Capping each count at one more than the number of bars keeps the sum from
                // wrapping round. With 3 bars, a count of 0xFFFFFFFF adds 4, and 4 > 3 is refused;
                // a count that passes is thus at most 3.
                total += qMin<quint32>(count, quint32(toolBars) + 1);
                if (area >= 4 || total > quint32(toolBars))
                    return false;
                for (quint32 k = 0; k < count && f.Sound(); ++k) {
                    f.Text();  // the bar's object name
                    f.Byte();  // shown, vertical
                    f.Word();  // position
                    f.Word();  // preferred size
                    f.Word();  // geometry
                    f.Word();
                }
            }
        } else {
            return false;
        }
    }
    // Also refuses a state that breaks off inside its last field, since the loops above just stop
    // there.
    return f.Sound() && f.AtEnd();
}
}

QByteArray CommandBars::SaveLayout(const CommandBarsStateOptions&) const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the bytes the same whichever Qt 6 release writes or reads them.
    out.setVersion(QDataStream::Qt_6_0);
    QStringList names;
    for (CommandBar* bar : m_bars)
        if (bar->ToolBar())
            names << bar->ToolBar()->objectName();
    // RestoreLayout reads these four values in the same order. The menu bar is asked whether it
    // was hidden itself, which gives the right answer even while its window is closed.
    out << kLayoutVersion << names << !m_host->menuBar()->isHidden() << m_host->saveState(int(kLayoutVersion));
    return bytes;
}

bool CommandBars::RestoreLayout(const QByteArray& layout, const CommandBarsStateOptions&)
{
    QDataStream in(layout);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    QStringList names;
    bool menuVisible = true;
    QByteArray state;
    in >> version >> names >> menuVisible >> state;
    // A short read, bytes left over and another version are each refused here, before anything on
    // the window has changed.
    if (in.status() != QDataStream::Ok || !in.atEnd() || version != kLayoutVersion)
        return false;
    // Names and order of the toolbars must match those of the saving object, so a window has to
    // build its bars before it loads a layout.
    QStringList current;
    for (CommandBar* bar : m_bars)
        if (bar->ToolBar())
            current << bar->ToolBar()->objectName();
    // A layout of other bars is not this object's.
    if (names != current || !soundWindowState(state, int(current.size())))
        return false;
    if (!m_host->restoreState(state, int(kLayoutVersion)))
        return false;
    // Qt's window state covers toolbars and docks but not the menu bar, so that one is set on its
    // own.
    m_host->menuBar()->setVisible(menuVisible);
    RecalcLayout();
    return true;
}

void CommandBars::ShowBarContextMenu(CommandBar* bar, const QPoint& globalPos)
{
    CommandBar* popup = NewPopup(QString());
    // The receiver fills the pop-up during this call. If it adds nothing, no menu is shown and the
    // empty pop-up is disposed of.
    Q_EMIT ToolBarContextMenu(bar, popup);
    // The pop-up lives until it closes; its controls leave the registry then.
    const auto dispose = [this, popup] {
        // Queued, because the menu is still at work when it announces that it hides, and the
        // chosen entry may only be triggered after that. Deleting at once would destroy the menu
        // inside its own signal.
        QMetaObject::invokeMethod(
            this,
            [this, popup] {
                popup->RemoveAll();
                m_popups.removeOne(popup);
                delete popup->m_widget.data();
                delete popup;
            },
            Qt::QueuedConnection);
    };
    if (popup->Count() == 0) {
        dispose();
        return;
    }
    connect(popup->Menu(), &QMenu::aboutToHide, this, dispose);
    // This returns at once with the menu still open, which is why the cleanup hangs on aboutToHide
    // and does not follow here.
    popup->Menu()->popup(globalPos);
}

void CommandBars::SetWrapBars(bool wrap)
{
    m_wrapBars = wrap;
    // The row breaks found now are taken as the window's own, and WrapBars keeps them at any
    // width. The bars and their breaks should therefore be in place before this is called.
    m_fixedBreaks.clear();
    for (CommandBar* bar : m_bars)
        if (QToolBar* tb = bar->ToolBar(); tb && m_host->toolBarBreak(tb))
            m_fixedBreaks << tb;
    WrapBars();
}

// From the given font size on, these bars stay on one row. Null entries and bars that are no
// toolbars are skipped, and a size of 0 or less turns the sharing off.
void CommandBars::SetSharedRow(const QList<CommandBar*>& bars, int fromFontSize)
{
    m_sharedRow.clear();
    for (CommandBar* bar : bars)
        if (QToolBar* tb = bar ? bar->ToolBar() : nullptr)
            m_sharedRow << tb;
    m_sharedRowFromFontSize = fromFontSize;
    WrapBars();
}

void CommandBars::WrapBars()
{
    if (!m_wrapBars || m_wrapping)
        return;
    // Changing a break can resize the host, whose resize event calls this method again; the flag
    // stops that inner call.
    m_wrapping = true;
    const int width = m_host->width();
    const bool sharing = m_sharedRowFromFontSize > 0 && m_options.FontSize >= m_sharedRowFromFontSize;
    // The shared bars after the first shown one stay on its row.
    QToolBar* sharedFirst = nullptr;
    int row = 0;
    bool changed = false;
    for (CommandBar* bar : m_bars) {
        QToolBar* tb = bar->ToolBar();
        if (!tb || tb->isHidden() || m_host->toolBarArea(tb) != Qt::TopToolBarArea)
            continue;
        // The size a bar wishes for is measured, not its present width, which may already be
        // squeezed.
        const int w = tb->sizeHint().width();
        const bool fixed = m_fixedBreaks.contains(tb);
        const bool shared = sharing && m_sharedRow.contains(tb);
        const bool joins = shared && sharedFirst;
        if (shared && !sharedFirst)
            sharedFirst = tb;
        // In a window 500 wide, bars of 200, 250 and 100 give rows of 200, then 450; the third
        // would reach 550, so it gets a break and starts a row of 100. The test row > 0 keeps a
        // bar that is too wide at the start of a row from being broken again. A shared bar that
        // joins gets no break even when it does not fit.
        const bool wanted = !joins && (fixed || (row > 0 && row + w > width));
        // Breaks are touched only where they differ, so resizing within the same arrangement
        // causes no new layout.
        if (wanted != m_host->toolBarBreak(tb)) {
            if (wanted)
                m_host->insertToolBarBreak(tb);
            else
                m_host->removeToolBarBreak(tb);
            changed = true;
        }
        row = wanted ? w : row + w;
    }
    m_wrapping = false;
    if (changed)
        if (QLayout* layout = m_host->layout())
            layout->activate();
}

// Serves two kinds of objects: the host, whose resizing wraps the bars again, and the edit fields,
// whose keys are reported. The events are not consumed here, so typing still reaches the field.
bool CommandBars::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        WrapBars();
        Q_EMIT Resize();
    } else if (event->type() == QEvent::KeyPress) {
        if (auto* control = qobject_cast<CommandBarControl*>(watched->property("CommandBarControl").value<QObject*>())) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers m = key->modifiers();
            // Shift counts 1, Ctrl 2 and Alt 4, so Ctrl+Shift gives 3. The key sent along is Qt's
            // key code, not a virtual-key code as AddKeyBinding takes.
            const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                              (m & Qt::AltModifier ? 4 : 0);
            Q_EMIT CommandBarKeyDown(control->Parent(), key->key(), shift);
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Backstage buttons.

void BackstageButton::SetStyle(int style)
{
    m_style = style;
    Restyle();
}

void BackstageButton::SetBackColor(long color)
{
    m_backColor = color;
    Restyle();
}

void BackstageButton::Restyle()
{
    // The colour is a packed number with red in the low byte.
    const QColor back(int(m_backColor & 0xFF), int((m_backColor >> 8) & 0xFF), int((m_backColor >> 16) & 0xFF));
    // The text is white on dark colours and black on light ones: #000080 has a lightness of 64 and
    // gets white, #F0F0F0 has 240 and gets black.
    const QColor text = back.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    // Style 1 is flat on the back colour; the others draw a frame.
    const QString border = m_style == 1 ? QStringLiteral("none") : QStringLiteral("1px solid %1").arg(back.darker(130).name());
    setStyleSheet(QStringLiteral("BackstageButton { background: %1; color: %2; border: %3; padding: 6px 12px; "
                                 "text-align: left; }")
                      .arg(back.name(), text.name(), border));
}
