/*
 * Themes and translates the controls of one window in a single walk. Each control is sorted into a
 * kind, whose table row says whether it takes dark colours and what can be translated; its "Tag"
 * property carries the text numbers. Tooltips live in a process-wide table of slots, and a control
 * remembers its slot number in the property "TooltipSlot". Before new slots are handed out, those
 * at the end of the table whose owners are no longer loaded are released. Slot numbers are thus
 * reused, so the code checks that a tooltip still serves the control before relying on it.
 */
#include "ui/WindowTranslate.h"

#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "settings/Language.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"
#include "ui/Tooltip.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include <memory>
#include <vector>

namespace {

const QString kModule = QStringLiteral("z_Translate");

// Caption and Text are handled alike in the walk. TooltipOnly accepts no caption number, and No
// skips the tag altogether.
enum class Translated { No, Caption, Text, TooltipOnly };

// Name does two jobs: it is compared with a widget's class name to find the kind, and it is
// reported when an error occurs.
struct KindRow {
    ControlKind Kind;
    const char* Name;
    bool Colours;          // BackColor and ForeColor in dark mode
    Translated Translation;
};

// The kinds in the order of the table they come from; theming is per kind in
// applyDarkTheming below.
constexpr KindRow kKinds[] = {
    {ControlKind::CheckBoxW, "CheckBoxW", true, Translated::Caption},
    {ControlKind::OptionButtonW, "OptionButtonW", true, Translated::Caption},
    {ControlKind::CommandButtonW, "CommandButtonW", true, Translated::Caption},
    {ControlKind::ComboBoxW, "ComboBoxW", true, Translated::No},
    {ControlKind::ListView, "ListView", true, Translated::TooltipOnly},
    {ControlKind::TreeView, "TreeView", false, Translated::No},
    {ControlKind::RichTextBox, "RichTextBox", false, Translated::No},
    {ControlKind::TextBoxW, "TextBoxW", true, Translated::Text},
    {ControlKind::SpinBox, "SpinBox", true, Translated::TooltipOnly},
    {ControlKind::FrameW, "FrameW", true, Translated::Caption},
    {ControlKind::ListBoxW, "ListBoxW", true, Translated::No},
    {ControlKind::ImageCombo, "ImageCombo", true, Translated::No},
    {ControlKind::DTPicker, "DTPicker", false, Translated::TooltipOnly},
    {ControlKind::nvFrame, "nvFrame", true, Translated::Caption},
    {ControlKind::PictureBox, "PictureBox", true, Translated::TooltipOnly},
    {ControlKind::LabelW, "LabelW", true, Translated::Caption},
    {ControlKind::Frame, "Frame", true, Translated::No},
    {ControlKind::BackstageButton, "BackstageButton", false, Translated::Caption},
    {ControlKind::Slider, "Slider", false, Translated::TooltipOnly},
    {ControlKind::Other, "", false, Translated::No},
};

// An unlisted kind falls back to the last row, so the row for Other must stay at the end of the
// table.
const KindRow& rowOf(ControlKind kind)
{
    for (const KindRow& row : kKinds)
        if (row.Kind == kind)
            return row;
    return kKinds[std::size(kKinds) - 1];
}

// Compound controls whose children are their own inner parts, not controls
// of the window.
bool isCompound(ControlKind kind)
{
    switch (kind) {
    case ControlKind::CheckBoxW: case ControlKind::OptionButtonW: case ControlKind::CommandButtonW:
    case ControlKind::ComboBoxW: case ControlKind::ListView: case ControlKind::TreeView:
    case ControlKind::RichTextBox: case ControlKind::TextBoxW: case ControlKind::SpinBox:
    case ControlKind::ListBoxW: case ControlKind::ImageCombo: case ControlKind::DTPicker:
    case ControlKind::Slider:
        return true;
    default:
        return false;
    }
}

// Lists each control before its children. Child widgets that are windows of their own are left out
// together with everything in them. Containers such as frames are entered, compound controls are
// not.
void collectControls(QWidget* parent, QList<QWidget*>& out)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        out.append(w);
        if (!isCompound(ControlKindOf(w)))
            collectControls(w, out);
    }
}

// A slot number indexes both lists, so Objects and Owners must keep the same length. An owner is
// the design name of the window whose control got the slot, and Next is the slot to be handed out
// next.
struct SlotTable {
    std::vector<std::unique_ptr<CTooltip>> Objects;
    QStringList Owners;
    int Next = 0;

    // Shrinking the vector destroys the tooltip objects behind the cut; pointers to them are
    // invalid afterwards.
    void cutTo(int count)
    {
        Objects.resize(size_t(count));
        Owners = Owners.mid(0, count);
    }
};

// One table serves all windows of the process and is created on first use.
SlotTable& slots()
{
    static SlotTable table;
    return table;
}

// The tooltip object that the control's slot property points at, while that
// object still serves this control.
CTooltip* ownTooltip(const SlotTable& table, const QWidget* control)
{
    bool ok = false;
    const int slot = control->property("TooltipSlot").toInt(&ok);
    // The property outlives its slot: after the table was cut, a control can still carry a number
    // beyond the end.
    if (!ok || slot < 0 || slot >= int(table.Objects.size()))
        return nullptr;
    CTooltip* tip = table.Objects[size_t(slot)].get();
    // The slot may have been given to another control since, so the number alone is no proof.
    return tip && tip->ControlHwnd() == control ? tip : nullptr;
}

// Windows without an object name go by their class name. Slot owners and loaded windows are
// compared by this text, so both sides must get it from here.
QString designName(const QWidget* window)
{
    const QString name = window->objectName();
    return name.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : name;
}

// Leaves the whole walk through the exception handler of TranslateAllObjects, so the controls
// after the failing one are not handled in that pass.
[[noreturn]] void raiseNoProperty()
{
    throw AppError(438, QStringLiteral("TranslateAllObjects"),
                   QStringLiteral("Object doesn't support this property or method"));
}

// The property holding a control's caption, or for a text box its text.
QByteArray captionProperty(const QWidget* control)
{
    // The first declared property wins: "text" serves labels, buttons and line edits, "plainText"
    // the plain text editor and "title" the group box.
    for (const char* name : {"text", "plainText", "title", "caption"})
        if (control->metaObject()->indexOfProperty(name) >= 0)
            return name;
    raiseNoProperty();
}

// Gives 0 for anything that is not a positive whole number, which callers read as "no text": "-"
// and an empty part give 0, " 12 " gives 12.
long idOf(const QString& part)
{
    bool ok = false;
    const long id = part.trimmed().toLong(&ok);
    return ok && id > 0 ? id : 0;
}

// Matches the object name only, without designName's fallback to the class name.
QWidget* loadedWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// Takes the dark picture from the image list of the program's leading window, which the start mode
// determines. Controls that are not buttons, or have no picture number, keep their icon, as they
// do in other start modes or while that window does not exist.
void setDarkModePicture(QWidget* control)
{
    auto* button = qobject_cast<QAbstractButton*>(control);
    const int index = control->property("WhatsThisHelpID").toInt();
    if (!button || index <= 0)
        return;
    QString owner;
    switch (Mode().Start) {
    case StartMode::MainWindow: owner = QStringLiteral("frmMain"); break;
    case StartMode::CommandLineRun: owner = QStringLiteral("frmKZ"); break;
    case StartMode::Scheduler: owner = QStringLiteral("frmScheduler"); break;
    case StartMode::ServiceTool: owner = QStringLiteral("frmServiceTool"); break;
    default: return;
    }
    QWidget* window = loadedWindow(owner);
    if (!window)
        return;
    const QList<QIcon> images = window->property("imlButtonsDarkMode").value<QList<QIcon>>();
    // Picture numbers count from 1: with five images, 5 takes images[4] and 6 raises the error.
    if (index > images.size())
        throw AppError(35600, QStringLiteral("imlButtonsDarkMode"), QStringLiteral("Index out of bounds"));
    button->setIcon(images[index - 1]);
}

// The dark theme of each kind. Linux has one look for every system version,
// so each kind takes the newest variant of its theme.
void applyDarkTheming(QWidget* control, ControlKind kind)
{
    switch (kind) {
    case ControlKind::CheckBoxW:
    case ControlKind::OptionButtonW:
        SetWindowThemeDarkTheme(control);
        SetOwnerDrawDarkMode(control);
        break;
    case ControlKind::TreeView:
    case ControlKind::TextBoxW:
    case ControlKind::FrameW:
    case ControlKind::ListBoxW:
        SetWindowThemeDarkTheme(control);
        break;
    case ControlKind::CommandButtonW:
        SetWindowThemeDarkTheme(control);
        setDarkModePicture(control);
        break;
    case ControlKind::ComboBoxW:
        SetWindowThemeDarkTheme(control);
        // The drop-down list is a widget of its own, and the walk does not enter compound
        // controls, so it has to be themed here.
        if (auto* combo = qobject_cast<QComboBox*>(control))
            SetWindowThemeDarkTheme(combo->view());
        break;
    case ControlKind::ImageCombo:
        SetWindowThemeDarkTheme(control);
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            SetWindowThemeDarkTheme(combo->lineEdit());
            SetWindowThemeDarkTheme(combo->view());
        }
        break;
    case ControlKind::ListView:
        SetWindowThemeDarkExplorer(control);
        if (auto* tree = qobject_cast<QTreeView*>(control))
            SetWindowThemeDarkItemsView(tree->header());
        else if (auto* table = qobject_cast<QTableView*>(control))
            SetWindowThemeDarkItemsView(table->horizontalHeader());
        break;
    case ControlKind::RichTextBox:
        // The kind's table row has Colours off, so the walk does not set this background.
        SetControlBackColor(control, DarkModeColors().DarkBackColor);
        SetWindowThemeDarkTheme(control);
        break;
    case ControlKind::SpinBox:
        SetWindowThemeDarkTheme(control);
        SetWindowThemeDarkTheme(control->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly));
        break;
    case ControlKind::DTPicker: {
        SetWindowThemeDarkBanner(control);
        auto* edit = qobject_cast<QDateTimeEdit*>(control);
        // The calendar exists only for an editor with a calendar pop-up; without one the banner
        // theme is all that is applied.
        if (QCalendarWidget* calendar = edit ? edit->calendarWidget() : nullptr) {
            const DarkModeColorSet& c = DarkModeColors();
            QPalette p = calendar->palette();
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
                p.setColor(role, ColorFromWin(c.DarkBackColor));
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                p.setColor(role, ColorFromWin(c.DarkTextColor));
            calendar->setPalette(p);
            // Qt's internal name for the bar with month and year. It gets its own title colour,
            // set on whichever palette roles the bar draws with.
            if (auto* title = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
                QPalette tp = title->palette();
                tp.setColor(title->backgroundRole(), ColorFromWin(c.DarkTitleBackColor));
                tp.setColor(title->foregroundRole(), ColorFromWin(c.DarkTextColor));
                title->setPalette(tp);
            }
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

ControlKind ControlKindOf(const QWidget* control)
{
    if (!control)
        return ControlKind::Other;
    // The class name is tried before the Qt base classes, so a widget class named like a table row
    // gets that kind whatever it derives from. Other is left out because its name is empty.
    const QLatin1String className(control->metaObject()->className());
    for (const KindRow& row : kKinds)
        if (row.Kind != ControlKind::Other && className == QLatin1String(row.Name))
            return row.Kind;
    // The order of the casts matters from here on: check boxes and radio buttons are also
    // QAbstractButtons, so they must be asked for first.
    if (qobject_cast<const QCheckBox*>(control))
        return ControlKind::CheckBoxW;
    if (qobject_cast<const QRadioButton*>(control))
        return ControlKind::OptionButtonW;
    if (qobject_cast<const QAbstractButton*>(control))
        return ControlKind::CommandButtonW;
    if (qobject_cast<const QComboBox*>(control))
        return ControlKind::ComboBoxW;
    // Must come before the spin box test, because QDateTimeEdit derives from QAbstractSpinBox.
    if (qobject_cast<const QDateTimeEdit*>(control))
        return ControlKind::DTPicker;
    if (qobject_cast<const QAbstractSpinBox*>(control))
        return ControlKind::SpinBox;
    if (qobject_cast<const QSlider*>(control))
        return ControlKind::Slider;
    if (qobject_cast<const QTextEdit*>(control))
        return ControlKind::RichTextBox;
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control))
        return ControlKind::TextBoxW;
    if (qobject_cast<const QTableView*>(control))
        return ControlKind::ListView;
    // A tree view without root decoration looks like a list with columns and is treated as one.
    if (auto* tree = qobject_cast<const QTreeView*>(control))
        return tree->rootIsDecorated() ? ControlKind::TreeView : ControlKind::ListView;
    if (qobject_cast<const QListView*>(control))
        return ControlKind::ListBoxW;
    if (qobject_cast<const QGroupBox*>(control))
        return ControlKind::FrameW;
    // A label showing only a picture can have a tooltip translated but no caption. An empty label
    // still counts as a text label.
    if (auto* label = qobject_cast<const QLabel*>(control))
        return !label->pixmap().isNull() && label->text().isEmpty() ? ControlKind::PictureBox
                                                                     : ControlKind::LabelW;
    // An exact comparison instead of a cast, since many widgets, item views among them, derive
    // from QFrame.
    if (control->metaObject() == &QFrame::staticMetaObject)
        return ControlKind::Frame;
    return ControlKind::Other;
}

QString ControlKindName(ControlKind kind) { return QString::fromLatin1(rowOf(kind).Name); }

void TranslateAllObjects(QWidget* window, bool darkMode)
{
    if (!window)
        return;
    SlotTable& table = slots();
    // Marks how far the walk has come and is reported with an error. It and the variables below
    // stand outside the try block so that the handler can still read them.
    int step = 0;
    QString windowName, idText, kindName, tooltipText;
    qsizetype tPos = -1;
    int controlIndex = -1;
    int firstReusable = -1;
    QStringList loaded;
    try {
        step = 10;
        windowName = designName(window);
        if (darkMode)
            SetDarkTitleBar(window);

        // The tooltip text a control got from an earlier translation of its
        // window: its own tooltip is empty by now.
        step = 20;
        // Collected before the slots are cut, because the cut destroys the tooltip objects from
        // which the earlier texts are copied.
        QList<QWidget*> controls;
        collectControls(window, controls);
        QHash<QWidget*, QString> earlierTips;
        for (QWidget* control : controls)
            if (const CTooltip* tip = ownTooltip(table, control))
                earlierTips.insert(control, tip->TipText);

        step = 30;
        if (table.Objects.empty()) {
            table.Next = 0;
        } else {
            // The window being translated is left out, so its own slots from an earlier pass count
            // as free when they lie at the end of the table.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != window)
                    loaded.append(designName(w));
            const int count = int(table.Objects.size());
            firstReusable = count;
            // Runs from the end and stops at the first slot whose owner is loaded; slots below
            // that one stay, whoever owns them. With the owners frmMain, frmA, frmA, and frmMain
            // loaded while frmA is translated again, it stops at slot 0 and firstReusable is 1.
            for (int s = count - 1; s >= 0; --s) {
                if (loaded.contains(table.Owners[s]))
                    break;
                firstReusable = s;
            }
            if (firstReusable == count) {
                table.Next = count;
            } else {
                // In that example slots 1 and 2 are destroyed and numbering goes on at 1.
                table.cutTo(firstReusable);
                table.Next = firstReusable;
            }
        }

        step = 40;
        for (controlIndex = 0; controlIndex < controls.size(); ++controlIndex) {
            QWidget* control = controls[controlIndex];
            const ControlKind kind = ControlKindOf(control);
            const KindRow& row = rowOf(kind);
            kindName = QString::fromLatin1(row.Name);
            step = 50;
            if (darkMode) {
                applyDarkTheming(control, kind);
                if (row.Colours) {
                    SetControlBackColor(control, DarkModeColors().DarkBackColor);
                    SetControlForeColor(control, DarkModeColors().DarkTextColor);
                }
            }
            // Placed after the theming, so kinds without translation still get their dark look.
            if (row.Translation == Translated::No)
                continue;
            step = 60;
            const QString tag = control->property("Tag").toString();
            if (tag.isEmpty() || tag == u"-T-")
                continue;
            // The number before the first "T" is for the caption, the one after it for the
            // tooltip. "1200T1201" gives both, "-T1201" only a tooltip and "1200T-" only a
            // caption.
            tPos = tag.indexOf(u'T');
            if (tPos < 0)
                continue;

            step = 70;
            idText = tag.left(tPos);
            const long captionId = idOf(idText);
            if (captionId > 0 && LanguageId() != 7) {
                if (row.Translation == Translated::TooltipOnly)
                    raiseNoProperty();
                const QByteArray property = captionProperty(control);
                // The text the control shows now is handed to TL together with the number.
                const QString design = control->property(property.constData()).toString();
                // setProperty returns false when the property is not declared or does not take the
                // value.
                if (!control->setProperty(property.constData(), TL(captionId, design)))
                    raiseNoProperty();
            }

            step = 80;
            idText = tag.mid(tPos + 1);
            const long tooltipId = idOf(idText);
            if (tooltipId <= 0)
                continue;
            // On a first pass the text comes from the control itself; on a later one from the copy
            // made above, since the control's own tooltip was cleared.
            tooltipText = earlierTips.value(control, control->toolTip());
            // German windows show their design texts as they stand.
            if (LanguageId() != 7)
                tooltipText = TL(tooltipId, tooltipText);

            step = 90;
            // A control that still holds a tooltip from an earlier pass gives
            // it up, so that one tip answers for it.
            if (CTooltip* earlier = ownTooltip(table, control))
                earlier->Destroy();

            const int slot = table.Next;
            // Both lists grow together here, which keeps each slot's owner and object at the same
            // index.
            if (slot >= int(table.Objects.size())) {
                table.Objects.resize(size_t(slot) + 1);
                while (table.Owners.size() < slot + 1)
                    table.Owners.append(QString());
            }
            table.Owners[slot] = windowName;
            table.Objects[size_t(slot)] = std::make_unique<CTooltip>();
            SetToolTipText(control, *table.Objects[size_t(slot)], tooltipText, QString(), false);
            // Cleared so that Qt does not show a second tooltip beside the one in the slot.
            control->setToolTip(QString());
            // This number is what ownTooltip and ChangeControlToolTipText later use to find the
            // object.
            control->setProperty("TooltipSlot", slot);
            ++table.Next;
        }
    } catch (const std::exception& e) {
        // An exception ends the walk but does not reach the caller; controls handled before it
        // keep their new look and texts.
        Fehlerbehandlung(QStringLiteral("TranslateAllObjects"), kModule, step,
                         AppErrorFromException(e, QStringLiteral("TranslateAllObjects")),
                         {windowName, qlonglong(tPos), idText, controlIndex, qlonglong(LanguageId()), kindName,
                          firstReusable, tooltipText, loaded.join(QStringLiteral(", ")), table.Next});
    }
}

// Changes the text of a tooltip that an earlier translation set up. A control without a valid slot
// number is left alone, so this cannot give a first tooltip to one that was not translated with a
// tooltip number.
void ChangeControlToolTipText(QWidget* control, const QString& text)
{
    if (!control)
        return;
    bool ok = false;
    const int slot = control->property("TooltipSlot").toInt(&ok);
    SlotTable& table = slots();
    if (!ok || slot < 0 || slot >= int(table.Objects.size()))
        return;
    std::unique_ptr<CTooltip>& tip = table.Objects[size_t(slot)];
    if (!tip)
        tip = std::make_unique<CTooltip>();
    // A slot that was handed on to another window's control after this
    // control's window reused it is not this control's tooltip any more.
    if (tip->ControlHwnd() && tip->ControlHwnd() != control)
        return;
    tip->ChangeToolTipText(text);
}

int TooltipSlotCount() { return int(slots().Objects.size()); }
int NextTooltipSlot() { return slots().Next; }
// The table keeps ownership. The pointer holds only until the slot is released or refilled by a
// later TranslateAllObjects, so it should not be stored. A number out of range gives null.
CTooltip* TooltipSlotObject(int slot)
{
    const SlotTable& table = slots();
    return slot >= 0 && slot < int(table.Objects.size()) ? table.Objects[size_t(slot)].get() : nullptr;
}
// Gives the design name of the window that filled the slot, or an empty text for a number out of
// range.
QString TooltipSlotOwner(int slot)
{
    const SlotTable& table = slots();
    return slot >= 0 && slot < table.Owners.size() ? table.Owners[slot] : QString();
}
