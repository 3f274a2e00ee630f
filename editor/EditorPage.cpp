#include "editor/EditorPage.h"

#include "controls/Splitter2.h"
#include "editor/EditorFields.h"
#include "editor/PageLayouts.h"
#include "ui/CommandBars.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Controls a layout places that the page code fills and follows itself.
const QSet<QString> kPageOwnedControls = {QStringLiteral("txtProfildateiname"), QStringLiteral("txtProfilordner"),
                                          QStringLiteral("icProfileIcon"), QStringLiteral("txtFilterSearch")};

void named(QWidget* w, const QString& name)
{
    const auto [base, index] = SplitControlName(name);
    w->setObjectName(base);
    if (index >= 0)
        w->setProperty("Index", index);
}

// The copy direction's pictures: a folder, an arrow one way, arrows both ways.
QPixmap layoutPicture(const QString& which, QWidget* w)
{
    if (which == u"folder")
        return w->style()->standardIcon(QStyle::SP_DirIcon, nullptr, w).pixmap(32, 32);
    QPixmap pm(48, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // One colour that reads on the light and on the dark window.
    p.setPen(QPen(QColor(0x2f, 0x80, 0xed), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const auto arrow = [&p](int y, bool right) {
        const int tip = right ? 42 : 6, back = right ? 34 : 14;
        p.drawLine(6, y, 42, y);
        p.drawLine(tip, y, back, y - 6);
        p.drawLine(tip, y, back, y + 6);
    };
    if (which == u"sync") {
        arrow(10, true);
        arrow(22, false);
    } else {
        arrow(16, true);
    }
    return pm;
}

// The caption of a check box that wraps its long text: a click on it works
// the box as a click on the box's own text would.
class CheckCaption : public QLabel {
public:
    CheckCaption(const QString& text, QCheckBox* box, QWidget* parent) : QLabel(text, parent), m_box(box)
    {
        setWordWrap(true);
        setBuddy(box);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_box->isEnabled())
            m_box->click();
        QLabel::mouseReleaseEvent(e);
    }

private:
    QCheckBox* m_box;
};

} // namespace

EditorPage::EditorPage(EditorPageHost& host, int number)
    : m_host(host), m_number(number), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("picPE"));
    setProperty("Index", number);
}

void EditorPage::build(const QHash<QString, const EditorField*>& fieldOf)
{
    const PageLayout layout = EditorPageLayout(m_number);
    if (layout.isEmpty())
        return;
    m_stack = {{m_column, this, {}}};
    for (const PageItem& item : layout) {
        switch (item.Type) {
        case PageItem::End:
            if (m_stack.size() > 1)
                m_stack.removeLast();
            break;
        case PageItem::Frame: addFrame(item); break;
        case PageItem::Row:
        case PageItem::Column: addBox(item); break;
        case PageItem::Splitter: addSplitter(item); break;
        case PageItem::Group: addGroup(item); break;
        case PageItem::Option: addOption(item); break;
        case PageItem::Bars: {
            auto* bars = new CommandBars(m_host.PageWindow(), item.Name);
            m_host.KeepCommandBars(item.Name, bars);
            place(bars->Host(), item.Indent);
            break;
        }
        case PageItem::Stretch:
            if (m_stack.last().Box)
                m_stack.last().Box->addStretch(1);
            break;
        case PageItem::Heading:
        case PageItem::Label:
        case PageItem::Note:
        case PageItem::Picture: addLabel(item); break;
        case PageItem::Display: addDisplay(item); break;
        case PageItem::Button: addButton(item); break;
        case PageItem::Control: addControl(item, fieldOf.value(item.Name)); break;
        }
    }
    m_stack.clear();
}

void EditorPage::addFreeSpace()
{
    bool fills = false;
    for (const PageItem& item : EditorPageLayout(m_number))
        fills =
            fills || item.Type == PageItem::Splitter || item.Name.startsWith(u"lvw") || item.Name.startsWith(u"lst");
    if (!fills && m_column->count() > 0 && !m_column->itemAt(m_column->count() - 1)->spacerItem())
        m_column->addStretch(1);
}

// A widget into the container being filled: a splitter's next side, or the
// next line of the box (indented on a line of its own in a column).
void EditorPage::place(QWidget* w, int indent)
{
    if (Splitter2* split = m_stack.last().Split) {
        if (!split->Control1())
            split->SetControl1(w);
        else
            split->SetControl2(w);
        return;
    }
    QBoxLayout* box = m_stack.last().Box;
    if (indent > 0 && box->direction() == QBoxLayout::TopToBottom) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(indent * 20, 0, 0, 0);
        line->addWidget(w);
        box->addLayout(line);
    } else {
        box->addWidget(w);
    }
}

// A control with its caption: a check box's own text, else a label before it
// on one line; the label, when there is one.
QLabel* EditorPage::placeCaptioned(QWidget* w, const PageItem& item)
{
    QWidget* parent = parentNow();
    if (!item.Tooltip().isEmpty())
        w->setToolTip(item.Tooltip());
    if (auto* box = qobject_cast<QCheckBox*>(w);
        box && (item.Wrap || item.Caption().size() > 40) && !m_stack.last().Split) {
        // A long caption wraps in a label of its own beside the box, so a
        // narrow page shows it whole.
        box->setText(QString());
        auto* line = new QHBoxLayout;
        line->setContentsMargins(item.Indent * 20, 0, 0, 0);
        auto* caption = new CheckCaption(item.Caption(), box, parent);
        caption->setToolTip(box->toolTip());
        line->addWidget(box, 0, Qt::AlignTop);
        line->addWidget(caption, 1);
        m_stack.last().Box->addLayout(line);
        return caption;
    }
    if (qobject_cast<QCheckBox*>(w) || item.Caption().isEmpty() || m_stack.last().Split) {
        place(w, item.Indent);
        return nullptr;
    }
    auto* line = new QHBoxLayout;
    line->setContentsMargins(item.Indent * 20, 0, 0, 0);
    auto* caption = new QLabel(item.Caption(), parent);
    caption->setBuddy(w);
    caption->setWordWrap(item.Caption().size() > 40); // a long caption gives way to a narrow page
    line->addWidget(caption);
    line->addWidget(w, 1);
    m_stack.last().Box->addLayout(line);
    return caption;
}

void EditorPage::addFrame(const PageItem& item)
{
    auto* box = new QGroupBox(item.Caption(), parentNow());
    if (!item.Name.isEmpty()) {
        named(box, item.Name);
        m_host.KeepDisplay(item.Name, box);
    }
    auto* inner = new QVBoxLayout(box);
    place(box, item.Indent);
    m_stack.append({inner, box, {}});
}

// A row or a column; named, or a splitter's side, it is a panel of its own.
void EditorPage::addBox(const PageItem& item)
{
    QWidget* parent = parentNow();
    QBoxLayout* inner = item.Type == PageItem::Row ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                                   : static_cast<QBoxLayout*>(new QVBoxLayout);
    if (!item.Name.isEmpty() || m_stack.last().Split) {
        auto* host = new QWidget(parent);
        if (!item.Name.isEmpty())
            named(host, item.Name);
        host->setLayout(inner);
        inner->setContentsMargins(item.Indent * 20, 0, 0, 0);
        place(host, 0);
        m_stack.append({inner, host, {}});
        return;
    }
    inner->setContentsMargins(item.Indent * 20, 0, 0, 0);
    m_stack.last().Box->addLayout(inner);
    // Inside an option group a row still fills that group (an option button
    // with its spin box and unit on one line).
    const QString group = m_stack.last().Group;
    m_stack.append({inner, parent, group});
}

void EditorPage::addSplitter(const PageItem& item)
{
    auto* split = new Splitter2(parentNow());
    named(split, item.Name);
    split->setMinimumHeight(160);
    split->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    split->SetSplitterShowBar(true);
    split->SetSplitterSize(4);
    place(split, item.Indent);
    if (item.Index == 1 || item.Index == 2)
        split->SetSplitterOrientation(item.Index);
    split->SetControlKeepProportion(true);
    split->SetControlProportion(float(item.Percent));
    m_host.KeepDisplay(item.Name, split);
    m_stack.append({nullptr, parentNow(), {}, split});
}

void EditorPage::addGroup(const PageItem& item)
{
    auto* host = new QWidget(parentNow());
    host->setObjectName(SplitControlName(item.Name).first);
    auto* inner = new QVBoxLayout(host);
    inner->setContentsMargins(item.Indent * 20, 0, 0, 0);
    auto* group = new QButtonGroup(host);
    group->setExclusive(true);
    const QString name = item.Name;
    EditorPageHost* pageHost = &m_host;
    QObject::connect(group, &QButtonGroup::idToggled, m_host.PageWindow(), [pageHost, name](int, bool on) {
        if (on)
            pageHost->OptionChosen(name);
    });
    m_host.KeepOptionGroup(name, group, host);
    place(host, 0);
    m_stack.append({inner, host, name});
}

void EditorPage::addOption(const PageItem& item)
{
    const QString group = m_stack.last().Group;
    QButtonGroup* g = m_host.OptionGroup(group);
    if (!g)
        return;
    auto* button = new QRadioButton(item.Caption(), parentNow());
    button->setObjectName(SplitControlName(group).first + QStringLiteral("Option"));
    button->setProperty("Index", item.Index);
    if (!item.Tooltip().isEmpty())
        button->setToolTip(item.Tooltip());
    g->addButton(button, item.Index);
    place(button, item.Indent);
}

// A heading, a label, a note or a picture.
void EditorPage::addLabel(const PageItem& item)
{
    auto* label = new QLabel(item.Caption(), parentNow());
    if (item.Type == PageItem::Heading) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    if (item.Type == PageItem::Note)
        label->setWordWrap(true);
    if (item.Type == PageItem::Picture)
        label->setPixmap(layoutPicture(item.Text, label));
    if (!item.Tooltip().isEmpty())
        label->setToolTip(item.Tooltip());
    if (!item.Name.isEmpty()) {
        named(label, item.Name);
        m_host.KeepDisplay(item.Name, label);
    }
    place(label, item.Indent);
}

void EditorPage::addDisplay(const PageItem& item)
{
    auto* box = new QPlainTextEdit(parentNow());
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setMaximumHeight(90);
    named(box, item.Name);
    m_host.KeepDisplay(item.Name, box);
    place(box, item.Indent);
}

void EditorPage::addButton(const PageItem& item)
{
    auto* button = new QPushButton(item.Caption(), parentNow());
    named(button, item.Name);
    button->setAutoDefault(false);
    // A symbol button ("...", "+", an arrow) is as wide as it is high, not as
    // wide as the style's least width of a text button.
    if (item.Caption().size() <= 3)
        button->setFixedWidth(
            qMax(button->sizeHint().height(), button->fontMetrics().horizontalAdvance(item.Caption()) + 16));
    if (!item.Tooltip().isEmpty())
        button->setToolTip(item.Tooltip());
    const QString name = item.Name;
    EditorPageHost* host = &m_host;
    QObject::connect(button, &QPushButton::clicked, m_host.PageWindow(),
                     [host, name] { host->PageButtonClicked(name); });
    place(button, item.Indent);
}

// A control of the field table (field), or one no key is stored from.
void EditorPage::addControl(const PageItem& item, const EditorField* field)
{
    if (m_host.HasControl(item.Name))
        return;
    QWidget* parent = parentNow();
    if (!field && kPageOwnedControls.contains(item.Name)) {
        // Made here, filled and followed by the page's own code
        // (editor/frmPEPageControls.cpp): no stored value, no change mark.
        QWidget* w = item.Name.startsWith(u"ic") ? static_cast<QWidget*>(new QComboBox(parent))
                                                 : static_cast<QWidget*>(new QLineEdit(parent));
        named(w, item.Name);
        placeCaptioned(w, item);
        m_host.KeepDisplay(item.Name, w);
        return;
    }
    // A control no key is stored from (the template list) takes its kind from
    // its name; the rules follow it like any other.
    EditorField unstored;
    if (!field) {
        unstored.Kind = item.Name.startsWith(u"cbo")                       ? ControlKind::List
            : item.Name.startsWith(u"chk")                                 ? ControlKind::Check
            : item.Name.startsWith(u"lvw") || item.Name.startsWith(u"tvw") ? ControlKind::Rows
                                                                           : ControlKind::Text;
        field = &unstored;
    }
    QWidget* w = m_host.MakeControl(item.Name, *field, parent, item.Caption());
    if (QLabel* caption = placeCaptioned(w, item))
        m_host.KeepCaption(w, caption);
}
