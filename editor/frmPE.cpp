#include "editor/frmPE.h"

#include "core/ErrorHandler.h"
#include "editor/ActionRows.h"
#include "editor/DriveListPage.h"
#include "editor/EditorListColumns.h"
#include "ui/CommandBars.h"
#include "controls/Splitter2.h"
#include "editor/EditorTemplates.h"
#include "editor/TaskListPage.h"
#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileList.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "report/ReportPictures.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/Grafik.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/Themes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>
#include <unistd.h>

int ShowEditorMessage(QWidget* owner, const QString& prompt, int style, const QString& title)
{
    return MsgBoxW(prompt, style, {.Title = title, .Owner = owner});
}

// The page area's stack: only the page shown counts for its size, so a
// wide page elsewhere never widens the page shown past the scroll area.
namespace {

// The hourglass while a scope runs, restored on every way out.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

class PageStack : public QStackedWidget {
public:
    using QStackedWidget::QStackedWidget;
    QSize sizeHint() const override { return currentWidget() ? currentWidget()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override
    {
        return currentWidget() ? currentWidget()->minimumSizeHint() : QSize();
    }
    // The page shown decides the height for a width (the stack's own layout
    // would take the tallest page, so a short page would scroll).
    int heightForWidth(int width) const override
    {
        return currentWidget() ? currentWidget()->heightForWidth(width) : -1;
    }
};

} // namespace

// ---- the profile row beside a row ----

namespace {

// The first profile row at or below a row in the direction of the search,
// entering expanded folders only.
ProfileListNode* firstProfileIn(ProfileListNode* row, bool forward)
{
    if (row->Kind() == ProfileRowKind::Profile)
        return row;
    if (!row->Expanded || row->ChildCount() == 0)
        return nullptr;
    const int n = row->ChildCount();
    for (int i = 0; i < n; ++i) {
        ProfileListNode* child = row->Child(forward ? i : n - 1 - i);
        if (ProfileListNode* found = firstProfileIn(child, forward))
            return found;
    }
    return nullptr;
}

const QString kProfileProperties = QStringLiteral("ProfileProperties");

QString settingsValue(const QString& key, const QString& def)
{
    return ProfileGetItemWide(kProfileProperties, key, def, Paths().SettingsFile);
}

// Multi-line boxes hold CR LF in the record and "\n" in the widget.
QString toWidgetLines(const QString& s)
{
    QString t = s;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}
QString fromWidgetLines(const QString& s)
{
    QString t = s;
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t;
}

} // namespace

ProfileListNode* ProfileRowBeside(const ProfileList& list, const ProfileListNode* from, bool forward)
{
    (void)list;
    const ProfileListNode* at = from;
    while (at && at->Parent()) {
        ProfileListNode* parent = at->Parent();
        const int n = parent->ChildCount();
        for (int i = at->Position() + (forward ? 1 : -1); i >= 0 && i < n; i += forward ? 1 : -1) {
            if (ProfileListNode* found = firstProfileIn(parent->Child(i), forward))
                return found;
        }
        at = parent; // climb and go on with the parent's siblings
    }
    return nullptr;
}

// ---- the window ----

frmPE::frmPE(QWidget* mainWindow, ProfileList* list) : QDialog(mainWindow), m_mainWindow(mainWindow), m_list(list)
{
    // The counter is a long: it does not overflow within any process's life.
    ++ProfileEditorCounter();
    setObjectName(QStringLiteral("frmPE"));
    setWindowTitle(TL(1477, QStringLiteral("Profil-Eigenschaften")));
    setModal(true);
    ShowHelpTopicHook = [](const QString& topic) { ShowHelpTopic(topic); };
    m_values.OnPut = [this](const QString& c, const QVariant& v) { putValue(c, v); };
    m_values.OnPutRows = [this](const QString& c, const EditorRows& r) { putRows(c, r); };
    m_values.OnCall = [this](const QString& p) { runProcedure(p); };
    LoadingGuard guard(*this);
    buildWindow();
    buildControls();
    Init_Listview_VBScript();
    Init_Listview_LW();
    Init_Listview_Dienst();
    Init_Listview_Ordner();
    Init_Listview_Filter();
    Init_Listview_Prg();
    Init_ListView_Vars();
    Init_Tasklist(qobject_cast<QTreeWidget*>(m_controls.value(QStringLiteral("lvwTask"))));
    EditorWordLists words;
    Init_Variables(words);
    ListView_Yes = words.ListView_Yes;
    ListView_No = words.ListView_No;
    m_sPageCaption = Init_Menu_Caption();
    bindRules();
    // The design's states come before any load (the guard keeps them from
    // counting as a change).
    ApplyDesignStates(m_values);
    const EditorOptionList templates = Init_Vorlagen(m_values);
    if (auto* combo = qobject_cast<QComboBox*>(m_controls.value(templates.Control))) {
        combo->clear();
        combo->addItems(templates.Entries);
        combo->setCurrentIndex(templates.Selected);
    }
}

// The pages' rules on the window's store. A copy mode put by the load or
// chosen by the user rebuilds the page tree through the rules' InitMenu
// only, so the tree is built once per change.
void frmPE::bindRules()
{
    m_rules = std::make_unique<EditorCascades>(m_values);
    m_rules->Loading = m_bLoading;
    m_rules->ProfileChanged = [this] { ProfilGeändert(); };
    m_rules->InitMenu = [this](bool selectFirst) { Init_Menu(selectFirst); };
    m_rules->ShowMessage = [this](const EditorMessage& m) {
        int style = m.Kind == EditorMessage::Question      ? MsgBoxStyle::Question
                    : m.Kind == EditorMessage::Exclamation ? MsgBoxStyle::Exclamation
                                                           : MsgBoxStyle::Information;
        if (m.YesNo)
            style |= MsgBoxStyle::YesNo;
        return ::ShowEditorMessage(this, m.Text, style, m.Title) == MsgBoxResult::Yes;
    };
    m_rules->FolderPreviewRebuilt = [this] { runProcedure(QStringLiteral("Create_Folder_Preview")); };
    m_values.OnState = [this](const QString& c) { applyState(c); };
    bindPageRules();
    buildPageControls();
    bindLeaveChecks();
}

// ---- the checks on leaving a box ----

void frmPE::bindLeaveChecks()
{
    QStringList checked = {QStringLiteral("txtKopierversuche"), QStringLiteral("txtBackupOrdner"),
                           QStringLiteral("cboSicherungNameOrdner"), QStringLiteral("cboSicherungNameZipdatei")};
    for (int k = 0; k < 4; ++k)
        checked << QStringLiteral("txtKopieendung(%1)").arg(k);
    for (const QString& name : checked) {
        QWidget* box = m_controls.value(name);
        if (!box)
            continue;
        // The focus may sit in a part of the box (an editable list's line).
        QList<QWidget*> parts = box->findChildren<QWidget*>();
        parts.prepend(box);
        for (QWidget* part : parts) {
            part->installEventFilter(this);
            m_leaveChecked.insert(part, name);
        }
    }
}

bool frmPE::leaveCheckEvent(QObject* watched, QEvent* event)
{
    const QString name = m_leaveChecked.value(watched);
    if (name.isEmpty())
        return false;
    if (event->type() == QEvent::FocusIn) {
        m_leavePending = name;
        return false;
    }
    if (event->type() != QEvent::FocusOut || m_leavePending != name)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || reason == Qt::MenuBarFocusReason)
        return false;
    // The focus has moved on already. Within the box, or to Cancel or
    // Help, nothing is checked: those leave the box as it is.
    QWidget* next = QApplication::focusWidget();
    if (next && (m_leaveChecked.value(next) == name || next == m_cmdMain[1] || next == m_cmdMain[3]))
        return false;
    // Checked once the focus change is done: a message box shown from
    // within it would leave a pressed button half pressed.
    const quint64 run = m_leaveRun;
    QMetaObject::invokeMethod(this, [this, name, run] {
        if (m_leaveRun == run && m_leavePending == name)
            runLeaveCheck(name);
    }, Qt::QueuedConnection);
    return false;
}

bool frmPE::runLeaveCheck(const QString& control)
{
    ++m_leaveRun;
    bool passed = true;
    if (control == u"txtKopierversuche")
        passed = m_rules->txtKopierversuche_Validate();
    else if (control == u"txtBackupOrdner")
        passed = m_rules->txtBackupOrdner_Validate();
    else if (control.startsWith(u"txtKopieendung("))
        passed = m_rules->txtKopieendung_Validate(SplitControlName(control).second);
    else
        passed = m_rules->cboSicherungName_Validate(control);
    if (passed) {
        if (m_leavePending == control)
            m_leavePending.clear();
        return true;
    }
    // Back into the box, on its page: a click on another page's node has
    // made that node current already, and the page would follow it.
    QWidget* box = m_controls.value(control);
    for (int page = 0; page < m_panels.size(); ++page) {
        if (!m_panels.at(page)->isAncestorOf(box))
            continue;
        if (page != m_EigenschaftNr)
            JumpToPage(page);
        else
            selectPageNode(page);
        break;
    }
    m_leavePending = control;
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

bool frmPE::pendingLeaveCheckPasses()
{
    return m_leavePending.isEmpty() || runLeaveCheck(m_leavePending);
}

void frmPE::setLoading(bool loading)
{
    m_bLoading = loading;
    if (m_rules)
        m_rules->Loading = loading;
}

void frmPE::SetControlValue(const QString& name, const QVariant& value)
{
    m_values.Put(name, value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? 1 : 0) : value);
}

frmPE::~frmPE() = default;

// The window's frame: the page tree on the left, the page shown on the
// right, the buttons below.
void frmPE::buildWindow()
{
    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);
    body->addLayout(buildMenu());
    body->addLayout(buildPageArea(), 1);
    outer->addLayout(buildButtonBar());
    resize(860, 600);
}

// The page tree under its heading, and the expert view's box.
QBoxLayout* frmPE::buildMenu()
{
    auto* left = new QVBoxLayout;
    auto* menuHeader = new QLabel(TL(2752, QStringLiteral("Menü")).toUpper(), this);
    menuHeader->setObjectName(QStringLiteral("Label1"));
    menuHeader->setProperty("Index", 83);
    left->addWidget(menuHeader);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvwPE"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->setIconSize(QSize(0, 0));
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    left->addWidget(m_tree, 1);
    m_chkExpertView = new QCheckBox(TL(6309, QStringLiteral("Expertenansicht")), this);
    m_chkExpertView->setObjectName(QStringLiteral("chkExpertView"));
    // The box's change goes through the rules (ExpertViewChanged), which
    // rebuild the tree once.
    connect(m_chkExpertView, &QCheckBox::toggled, this,
            [this](bool on) { m_values.Put(QStringLiteral("chkExpertView"), on ? 1 : 0); });
    left->addWidget(m_chkExpertView);
    return left;
}

// The page's title over the scroll area that holds the stack of the pages.
QBoxLayout* frmPE::buildPageArea()
{
    auto* right = new QVBoxLayout;
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("Label1"));
    m_header->setProperty("Index", 86);
    QFont f = m_header->font();
    f.setBold(true);
    m_header->setFont(f);
    right->addWidget(m_header);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scMain"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_pages = new PageStack;
    m_pages->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    for (int n = 0; n < kEditorPageCount; ++n) {
        EditorPage* page = CreatePage(*this, n);
        m_pages->addWidget(page);
        m_panels.append(page);
    }
    m_scroll->setWidget(m_pages);
    right->addWidget(m_scroll, 1);
    return right;
}

// The previous and next profile with the switch's save, and the four main
// buttons.
QBoxLayout* frmPE::buildButtonBar()
{
    auto* buttons = new QHBoxLayout;
    m_picProfilChange = new QWidget(this);
    m_picProfilChange->setObjectName(QStringLiteral("picProfilChange"));
    auto* change = new QHBoxLayout(m_picProfilChange);
    change->setContentsMargins(0, 0, 0, 0);
    const QString upDown[2] = {TL(8052, QStringLiteral("Vorheriges Profil")), TL(8044, QStringLiteral("Nächstes Profil"))};
    for (int i = 0; i < 2; ++i) {
        m_cmdUpDown[i] = new QPushButton(i == 0 ? QStringLiteral("▲") : QStringLiteral("▼"), m_picProfilChange);
        m_cmdUpDown[i]->setObjectName(QStringLiteral("cmdUpDown"));
        m_cmdUpDown[i]->setProperty("Index", i);
        m_cmdUpDown[i]->setToolTip(upDown[i]);
        m_cmdUpDown[i]->setAutoDefault(false);
        connect(m_cmdUpDown[i], &QPushButton::clicked, this, [this, i] { cmdUpDown_Click(i); });
        change->addWidget(m_cmdUpDown[i]);
    }
    m_cmdSwitch = new QPushButton(m_picProfilChange);
    m_cmdSwitch->setObjectName(QStringLiteral("cmdProfilWechselSpeichern"));
    m_cmdSwitch->setAutoDefault(false);
    connect(m_cmdSwitch, &QPushButton::clicked, this, [this] { cmdProfilWechselSpeichern_Click(); });
    change->addWidget(m_cmdSwitch);
    updateSwitchButton();
    buttons->addWidget(m_picProfilChange);
    buttons->addStretch(1);
    const QString captions[4] = {TL(1489, QStringLiteral("OK")), TL(400, QStringLiteral("Abbrechen")),
                                 TL(2952, QStringLiteral("Übernehmen")), TL(98, QStringLiteral("Hilfe"))};
    for (int i = 0; i < 4; ++i) {
        m_cmdMain[i] = new QPushButton(captions[i], this);
        m_cmdMain[i]->setObjectName(QStringLiteral("cmdMain"));
        m_cmdMain[i]->setProperty("Index", i);
        m_cmdMain[i]->setAutoDefault(false);
        connect(m_cmdMain[i], &QPushButton::clicked, this, [this, i] { cmdMain_Click(i); });
        buttons->addWidget(m_cmdMain[i]);
    }
    m_cmdMain[2]->setEnabled(false);
    return buttons;
}

// ---- the pages' host ----

bool frmPE::HasControl(const QString& name) const { return m_controls.contains(name) || m_groups.contains(name); }

QWidget* frmPE::MakeControl(const QString& name, const EditorField& field, QWidget* parent, const QString& caption)
{
    return makeControl(name, field, parent, caption);
}

void frmPE::KeepCaption(QWidget* control, QLabel* caption) { m_captions.insert(control, caption); }

void frmPE::KeepDisplay(const QString& name, QWidget* display) { m_displays.insert(name, display); }

void frmPE::KeepOptionGroup(const QString& name, QButtonGroup* group, QWidget* host)
{
    m_groups.insert(name, group);
    m_groupHosts.insert(name, host);
}

QButtonGroup* frmPE::OptionGroup(const QString& name) const { return optionGroup(name); }

void frmPE::KeepCommandBars(const QString& name, CommandBars* bars) { m_commandBars.insert(name, bars); }

void frmPE::OptionChosen(const QString& group) { controlChanged(group); }

// A page's button runs the page code of its name, else the rules' procedure
// of its name, else the window's.
void frmPE::PageButtonClicked(const QString& name)
{
    if (!ClickPageButton(name) && !m_rules->Run(name))
        runProcedure(name);
}

// The pages: each page's layout places its controls, captions, buttons and
// notes; a control of the field table that no layout places follows as a
// plain row captioned with its key, so every key stays editable.
void frmPE::buildControls()
{
    QHash<QString, const EditorField*> fieldOf;
    for (const EditorField& field : EditorFieldTable())
        for (const QString& name : field.Controls)
            if (!fieldOf.contains(name))
                fieldOf.insert(name, &field);
    for (EditorPage* page : std::as_const(m_panels))
        page->build(fieldOf);
    QHash<int, QFormLayout*> rest;
    for (const EditorField& field : EditorFieldTable()) {
        EditorPage* page = m_panels.value(field.Page);
        if (!page)
            continue;
        for (const QString& name : field.Controls) {
            if (m_controls.contains(name) || m_groups.contains(name))
                continue;
            QFormLayout*& form = rest[field.Page];
            if (!form) {
                form = new QFormLayout;
                form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
                page->Column()->addLayout(form);
            }
            QString caption = field.Key.isEmpty() ? field.Section : field.Key;
            if (field.Controls.size() > 1)
                caption += QStringLiteral(" (%1)").arg(field.Controls.indexOf(name) + 1);
            QWidget* w = makeControl(name, field, page, caption);
            if (qobject_cast<QCheckBox*>(w))
                form->addRow(w);
            else
                form->addRow(caption, w);
            m_rowForms.insert(w, form);
        }
    }
    for (EditorPage* page : std::as_const(m_panels))
        page->addFreeSpace();
    QHash<QString, EditorOptionList> lists;
    for (const EditorOptionList& l : Init_Combobox_Values())
        lists.insert(l.Control, l);
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        auto* combo = qobject_cast<QComboBox*>(m_controls.value(it.key()));
        if (!combo || combo->count() > 0)
            continue;
        const EditorOptionList& l = it.value();
        for (int i = 0; i < l.Entries.size(); ++i)
            combo->addItem(l.Entries.at(i), l.ItemData.value(i));
        combo->setCurrentIndex(l.Selected);
    }
}

namespace {

// A list that wants the width of its longest entry but gives way to a
// narrow page down to some twenty characters, so a long entry never makes
// the page wider than the page area.
class ShrinkableCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    QSize minimumSizeHint() const override
    {
        QSize s = QComboBox::minimumSizeHint();
        s.setWidth(std::min(s.width(), fontMetrics().horizontalAdvance(QLatin1Char('x')) * 20));
        return s;
    }
};

} // namespace

// Lists whose page code follows the user's ticks itself (it runs the folder
// check, or re-renders the row); the others store a tick as it is.
const QSet<QString> kListsWithOwnTicks = {QStringLiteral("lvwFolder(0)"), QStringLiteral("lvwFolder(1)"),
                                          QStringLiteral("lvwLW")};

// The preset entries of a text box that offers some: the name formats and
// the backup folder.
QStringList frmPE::textPresets(const QString& name)
{
    if (FormatExpressionControls().contains(name))
        return Init_Formatausdruck();
    if (name == u"txtBackupOrdner")
        return {QStringLiteral("%HOME%/DoraderBackup/%P%")};
    return {};
}

QWidget* frmPE::makeControl(const QString& name, const EditorField& field, QWidget* page, const QString& caption)
{
    const auto [base, index] = SplitControlName(name);
    const auto changed = [this, name] { controlChanged(name); };
    QWidget* w = nullptr;
    switch (field.Kind) {
    case ControlKind::Check: {
        auto* box = new QCheckBox(caption, page);
        connect(box, &QCheckBox::stateChanged, this, changed);
        w = box;
        break;
    }
    case ControlKind::List: {
        auto* combo = new ShrinkableCombo(page);
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
        w = combo;
        break;
    }
    case ControlKind::Option: {
        auto* host = new QWidget(page);
        host->setObjectName(base);
        auto* layout = new QHBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
        auto* group = new QButtonGroup(host);
        group->setExclusive(true);
        connect(group, &QButtonGroup::idToggled, this, [this, name](int, bool on) {
            if (on)
                controlChanged(name);
        });
        m_groups.insert(name, group);
        m_groupHosts.insert(name, host);
        ensureOptionButtons(name, 2);
        return host;
    }
    case ControlKind::Text: {
        if (field.Conversion == FieldConversion::Notes || field.Conversion == FieldConversion::RetryRules) {
            auto* box = new QPlainTextEdit(page);
            box->setMaximumHeight(90);
            connect(box, &QPlainTextEdit::textChanged, this, changed);
            w = box;
        } else if (const QStringList presets = textPresets(name); !presets.isEmpty()) {
            // A text box with preset entries to choose from (the name
            // formats, the backup folder): its value is the text.
            auto* box = new QComboBox(page);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->addItems(presets);
            box->setCurrentIndex(-1);
            box->setEditText(QString());
            connect(box, &QComboBox::editTextChanged, this, changed);
            m_textLists.insert(name);
            w = box;
        } else {
            auto* box = new QLineEdit(page);
            if (field.MaxLength > 0)
                box->setMaxLength(field.MaxLength);
            connect(box, &QLineEdit::textChanged, this, changed);
            w = box;
        }
        break;
    }
    case ControlKind::Spin: {
        auto* spin = new QSpinBox(page);
        if (field.HasRange())
            spin->setRange(int(field.Min), int(field.Max));
        else
            spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        connect(spin, &QSpinBox::valueChanged, this, changed);
        w = spin;
        break;
    }
    case ControlKind::Time: {
        auto* time = new QTimeEdit(page);
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        connect(time, &QTimeEdit::timeChanged, this, changed);
        w = time;
        break;
    }
    case ControlKind::Tag: {
        w = new QLabel(page);
        break;
    }
    case ControlKind::Rows: {
        auto* view = new QTreeWidget(page);
        view->setRootIsDecorated(false);
        view->setMinimumHeight(120);
        // A tick the user sets or clears in a list is the row's activation:
        // it goes into the rows the save collects. (The folder and drive
        // lists' page code follows their ticks itself.)
        if (!kListsWithOwnTicks.contains(name))
            connect(view, &QTreeWidget::itemChanged, this, [this, name, view](QTreeWidgetItem* item, int column) {
                if (m_binding || column != 0)
                    return;
                const int i = view->indexOfTopLevelItem(item);
                EditorRows rows = m_values.Rows(name);
                if (i < 0 || i >= rows.size())
                    return;
                const bool checked = item->checkState(0) == Qt::Checked;
                if (rows[i].Checked == checked)
                    return;
                rows[i].Checked = checked;
                {
                    QScopedValueRollback<QString> from(m_bindingControl, name);
                    m_values.PutRows(name, rows);
                }
                ProfilGeändert();
            });
        w = view;
        break;
    }
    }
    w->setObjectName(base);
    if (index >= 0)
        w->setProperty("Index", index);
    m_controls.insert(name, w);
    return w;
}

// ---- the lists' columns ----

// Builds a list's columns once: captions in the language of the interface,
// hidden columns kept out of sight, the narrow mark columns centred with
// their header tooltips; then the visible columns are fitted.
void frmPE::setListColumns(const QString& list)
{
    auto* view = qobject_cast<QTreeWidget*>(m_controls.value(list));
    if (!view)
        return;
    const QList<ListColumn> columns = ListColumnsOf(list);
    view->clear();
    view->setColumnCount(int(columns.size()));
    QTreeWidgetItem* header = view->headerItem();
    for (int i = 0; i < columns.size(); ++i) {
        const ListColumn& c = columns.at(i);
        header->setText(i, c.Caption());
        if (!c.Tooltip().isEmpty())
            header->setToolTip(i, c.Tooltip());
        if (c.Centred)
            header->setTextAlignment(i, Qt::AlignCenter);
        view->header()->setSectionHidden(i, c.Hidden);
        if (!c.Hidden)
            view->resizeColumnToContents(i);
    }
    view->header()->setSectionsClickable(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void frmPE::Init_Listview_Ordner()
{
    for (int i = 0; i < 3; ++i)
        setListColumns(QStringLiteral("lvwFolder(%1)").arg(i));
}

void frmPE::Init_Listview_Filter() { setListColumns(QStringLiteral("lvwFilter")); }
void frmPE::Init_Listview_LW() { setListColumns(QStringLiteral("lvwLW")); }
void frmPE::Init_Listview_Prg() { setListColumns(QStringLiteral("lvwPrg")); }
void frmPE::Init_Listview_Dienst() { setListColumns(QStringLiteral("lvwDienst")); }
void frmPE::Init_Listview_VBScript() { setListColumns(QStringLiteral("lvwVBScript")); }
void frmPE::Init_ListView_Vars() { setListColumns(QStringLiteral("lvwVars")); }

// The environment of this process, one row per variable in the order the
// process holds them; an entry without "=" or beginning with one is left out.
void frmPE::ListView_Vars_Fill()
{
    auto* view = qobject_cast<QTreeWidget*>(m_controls.value(QStringLiteral("lvwVars")));
    if (!view)
        return;
    view->clear();
    for (char** e = environ; e && *e; ++e) {
        const QString entry = QString::fromLocal8Bit(*e);
        const qsizetype eq = entry.indexOf(u'=');
        if (eq <= 0)
            continue;
        auto* item = new QTreeWidgetItem(view);
        item->setText(0, entry.left(eq));
        item->setText(1, entry.mid(eq + 1));
    }
    view->resizeColumnToContents(0);
    view->resizeColumnToContents(1);
}

CommandBars* frmPE::Bars(const QString& name) const { return m_commandBars.value(name); }

QButtonGroup* frmPE::optionGroup(const QString& name) const { return m_groups.value(name); }

void frmPE::ensureOptionButtons(const QString& name, int count)
{
    QButtonGroup* group = optionGroup(name);
    QWidget* host = m_groupHosts.value(name);
    if (!group || !host)
        return;
    while (group->buttons().size() < count) {
        const int id = int(group->buttons().size());
        auto* button = new QRadioButton(QString::number(id), host);
        button->setObjectName(SplitControlName(name).first + QStringLiteral("Option"));
        button->setProperty("Index", id);
        group->addButton(button, id);
        auto* box = static_cast<QBoxLayout*>(host->layout());
        if (box->direction() == QBoxLayout::LeftToRight)
            box->insertWidget(id, button);
        else
            box->addWidget(button);
    }
}

QWidget* frmPE::Control(const QString& name) const
{
    if (QWidget* w = m_controls.value(name))
        return w;
    return m_groupHosts.value(name);
}

QAbstractButton* frmPE::OptionButton(const QString& group, int index) const
{
    QButtonGroup* g = optionGroup(group);
    return g ? g->button(index) : nullptr;
}

bool frmPE::Kopiervorlage_Einstellen(int nr) { return ::Kopiervorlage_Einstellen(nr, m_values); }

QString frmPE::ControlOfKey(const QString& section, const QString& key)
{
    for (const EditorField& f : EditorFieldTable())
        if (f.Section == section && f.Key == key && !f.Controls.isEmpty())
            return f.Controls.first();
    return QString();
}

QWidget* frmPE::picPE(int page) const { return m_panels.value(page); }

QString frmPE::PageHeader() const { return m_header->text(); }

void frmPE::RegisterProcedure(const QString& name, std::function<void()> procedure)
{
    m_procedures.insert(name, std::move(procedure));
}

// A procedure traps its errors: the report goes to the central handler and
// the window stays open; scope guards (loading, pointer) are back by then.
void frmPE::runProcedure(const QString& name)
{
    const auto it = m_procedures.constFind(name);
    if (it == m_procedures.cend() || !*it)
        return;
    try {
        (*it)();
    } catch (const std::exception& e) {
        Fehlerbehandlung(name, QStringLiteral("frmPE"), 0, AppErrorFromException(e, QStringLiteral("frmPE")),
                         {m_EigenschaftNr});
    }
}

// ---- the binder ----

void frmPE::controlChanged(const QString& name)
{
    if (m_binding) {
        // A value put from code: the store holds it already; the profile
        // counts as changed as after a user's edit (not while loading).
        ProfilGeändert();
        return;
    }
    // The store learns the user's value, so the rules that follow a control
    // run; the widget already shows it.
    {
        QScopedValueRollback<QString> from(m_bindingControl, name);
        m_values.Put(name, readControl(name));
    }
    ProfilGeändert();
}

void frmPE::putValue(const QString& name, const QVariant& value)
{
    if (name == m_bindingControl && readControl(name) == value)
        return; // the value came from this widget (a rule's other value for it is shown)
    QScopedValueRollback<bool> binding(m_binding, true);
    if (QButtonGroup* group = optionGroup(name)) {
        const int id = value.toInt();
        ensureOptionButtons(name, id + 1);
        if (id < 0) {
            // No button chosen: possible before a load.
            group->setExclusive(false);
            for (QAbstractButton* b : group->buttons())
                b->setChecked(false);
            group->setExclusive(true);
        } else if (QAbstractButton* b = group->button(id)) {
            b->setChecked(true);
        }
        return;
    }
    QWidget* w = m_controls.value(name);
    if (!w) {
        m_unbound.insert(name, value);
        if (QWidget* d = m_displays.value(name)) {
            if (auto* label = qobject_cast<QLabel*>(d))
                label->setText(value.toString());
            else if (auto* text = qobject_cast<QPlainTextEdit*>(d))
                text->setPlainText(toWidgetLines(value.toString()));
            else if (auto* line = qobject_cast<QLineEdit*>(d))
                line->setText(value.toString());
            else if (auto* frame = qobject_cast<QGroupBox*>(d))
                frame->setTitle(value.toString());
        }
        return;
    }
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        const int v = value.toInt();
        if (v == 2)
            box->setTristate(true);
        box->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (value.typeId() == QMetaType::QString || (combo->isEditable() && m_textLists.contains(name))) {
            m_textLists.insert(name);
            const int i = combo->findText(value.toString(), Qt::MatchExactly);
            if (i >= 0 || !combo->isEditable())
                combo->setCurrentIndex(i);
            if (combo->isEditable())
                combo->setCurrentText(value.toString());
        } else {
            const int i = value.toInt();
            combo->setCurrentIndex(i >= 0 && i < combo->count() ? i : -1);
        }
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setText(value.toString());
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        text->setPlainText(toWidgetLines(value.toString()));
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (ok)
            spin->setValue(int(qBound(qint64(spin->minimum()), v, qint64(spin->maximum()))));
    } else if (auto* time = qobject_cast<QTimeEdit*>(w)) {
        time->setTime(value.toTime());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setProperty("tag", value.toString());
    }
}

void frmPE::putRows(const QString& name, const EditorRows& rows)
{
    m_rows.insert(name, rows);
    auto* view = qobject_cast<QTreeWidget*>(m_controls.value(name));
    if (!view || name == m_bindingControl)
        return; // the view shows them already (the user's tick)
    QScopedValueRollback<bool> binding(m_binding, true);
    view->clear();
    int columns = 1;
    for (const EditorRow& row : rows)
        columns = qMax(columns, int(row.Cells.size()));
    view->setColumnCount(qMax(view->columnCount(), columns));
    for (const EditorRow& row : rows) {
        auto* item = new QTreeWidgetItem(view);
        item->setCheckState(0, row.Checked ? Qt::Checked : Qt::Unchecked);
        item->setText(0, row.Text);
        if (row.Image != 0)
            item->setIcon(0, MainListPicture(row.Image));
        for (int i = 1; i < row.Cells.size(); ++i)
            item->setText(i, row.Cells.at(i).Text);
    }
}

// The widget of a control: the field table's own, else a child of the
// control's name and index (a label or button the window placed itself).
QWidget* frmPE::widgetOf(const QString& name) const
{
    if (QWidget* w = Control(name))
        return w;
    const auto [base, index] = SplitControlName(name);
    // "group(i)" is the group's option button i.
    if (QButtonGroup* group = optionGroup(base); group && index >= 0)
        return group->button(index);
    for (QWidget* w : findChildren<QWidget*>(base)) {
        const QVariant i = w->property("Index");
        if (index < 0 ? !i.isValid() : (i.isValid() && i.toInt() == index))
            return w;
    }
    return nullptr;
}

// The rules' enabled and shown states: a hidden control takes its form row
// (caption and all) with it.
void frmPE::applyState(const QString& name)
{
    QWidget* w = widgetOf(name);
    if (!w)
        return;
    const bool enabled = m_values.Enabled(name);
    const bool visible = m_values.Visible(name);
    w->setEnabled(enabled);
    if (QLabel* caption = m_captions.value(w)) {
        caption->setEnabled(enabled);
        caption->setVisible(visible);
    }
    if (QFormLayout* form = m_rowForms.value(w))
        form->setRowVisible(w, visible);
    else
        w->setVisible(visible);
}

QVariant frmPE::readControl(const QString& name) const
{
    if (QButtonGroup* group = optionGroup(name))
        return group->checkedId();
    QWidget* w = m_controls.value(name);
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return m_textLists.contains(name) ? QVariant(combo->currentText()) : QVariant(combo->currentIndex());
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        return fromWidgetLines(text->toPlainText());
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        return qint64(spin->value());
    if (auto* time = qobject_cast<QTimeEdit*>(w))
        return time->time();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->property("tag").toString();
    return m_unbound.value(name);
}

ControlValues frmPE::ReadControls() const
{
    ControlValues c;
    for (auto it = m_unbound.cbegin(); it != m_unbound.cend(); ++it)
        c.Put(it.key(), it.value());
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        c.PutRows(it.key(), it.value());
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        c.Put(it.key(), readControl(it.key()));
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it)
        c.Put(it.key(), readControl(it.key()));
    c.ClearOrder();
    return c;
}

// ---- load and save ----

void frmPE::Init_Form(const QString& profilePath, const QString& profileName)
{
    LoadingGuard guard(*this);
    Load_Form_Position(this, QStringLiteral("WindowPos"));
    m_sProfilpfad = profilePath;
    m_sProfilname = profileName;
    m_rules->ProfilePath = profilePath;
    m_rules->ProfileName = profileName;
    m_bRozodUzarProfil = profilePath == Paths().RozodUzarProfile;
    m_bTemplateProfil = profilePath == Paths().TemplateProfile;
    if (m_bRozodUzarProfil || m_bTemplateProfil || !m_list)
        m_picProfilChange->hide();
    if (settingsValue(QStringLiteral("SaveProfileBeforeSwitchProfile"), QStringLiteral("0")) == u"1")
        cmdProfilWechselSpeichern_Click();
    if (Options().ppExpertModeAlwaysOn) {
        m_bExpertMode = true;
        m_chkExpertView->hide();
    } else {
        m_bExpertMode = settingsValue(QStringLiteral("ExpertMode"), QStringLiteral("0")).trimmed() == u"1";
        // Set without its click: the tree is built once below.
        const QSignalBlocker block(m_chkExpertView);
        m_chkExpertView->setChecked(m_bExpertMode);
    }
    m_values.Put(QStringLiteral("chkExpertView"), m_bExpertMode ? 1 : 0);
    if (Options().ThemeDarkMode) {
        SetWindowThemeDarkTheme(this);
        for (QWidget* panel : std::as_const(m_panels))
            SetWindowThemeDarkTheme(panel);
        SetWindowThemeDarkExplorer(m_scroll);
    }
    // The folder page's and filter preview's bars and splitters take the
    // current theme, as the main window's bars do.
    ChangeThemeProfileEditor(this);
    if (auto* split = qobject_cast<Splitter2*>(m_displays.value(QStringLiteral("splOrdner1")))) {
        // 1 one above the other, 2 side by side; anything else the default.
        const QString o = settingsValue(QStringLiteral("FolderSplitterOrientation"), QStringLiteral("2")).trimmed();
        split->SetSplitterOrientation(o == u"1" ? 1 : 2);
    }
    m_EigenschaftNr = 0;
    Init_Menu(true);
    ShowEigenschaft();
    ProfilChain_GetAllProfils();
    m_bLoadFailed = !Profil_Neu_Laden(false);
    if (m_bLoadFailed)
        return;
    m_rules->Init_Button_DeleteReferenceList();
    Init_CryptApps();
}

void frmPE::showListPasswords(const QString& list, void (*show)(EditorRows&, bool))
{
    EditorRows rows = m_values.Rows(list);
    show(rows, true);
    m_values.PutRows(list, rows);
}

bool frmPE::Profil_laden()
{
    m_loaded.Forget();
    SettingsDictionary dic;
    if (!ProfilLaden(m_sProfilpfad, dic))
        return false;
    m_ProfilDIC = dic;
    try {
        LoadingGuard guard(*this);
        const ProfileRecord loaded = CurrentProfile();
        // The store keeps its listeners (the pages' rules attach to it).
        m_values.ClearOrder();
        FillControlsFromProfile(loaded, m_values);
        // Passwords the user has shown stay shown in the rows of the profile
        // loaded now, as the buttons say.
        if (m_lwPasswordsShown)
            showListPasswords(QStringLiteral("lvwLW"), ShowDrivePasswords);
        if (m_servicePasswordsShown)
            showListPasswords(QStringLiteral("lvwDienst"), ShowServicePasswords);
        // The lists' columns fit what the profile put in them.
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
            if (!ListColumnsOf(it.key()).isEmpty())
                fitListColumns(it.key());
        // The baseline is what the widgets show, so a value a widget clamps
        // or cannot select counts as unchanged until the user edits it.
        ControlValues shown = ReadControls();
        // A stored dial-up the load cleared (no connection to dial) counts as
        // changed: it is saved as the box shows it.
        if (loaded.RasActivated && shown.Int(QStringLiteral("chkRAS")) == 0)
            shown.Put(QStringLiteral("chkRAS"), 1);
        m_loaded.Remember(loaded, shown);
    } catch (const std::exception& e) {
        // The guard and the pointer are back; the window closes like after
        // a failed read and never saves a half-filled page.
        Fehlerbehandlung(QStringLiteral("Profil_laden"), QStringLiteral("frmPE"), 0,
                         AppErrorFromException(e, QStringLiteral("frmPE")), {m_sProfilpfad});
        m_bLoadFailed = true;
    }
    return true;
}

bool frmPE::Profil_Neu_Laden(bool closeOnFailure)
{
    const WaitCursor wait;
    m_bLoadFailed = false;
    const bool read = Profil_laden();
    if (!read)
        ShowEditorMessage(this, TL(993, QStringLiteral("Beim Laden des Profils ist ein Fehler aufgetreten! Der Vorgang wird abgebrochen.")),
                      MsgBoxStyle::Critical);
    if (!read || m_bLoadFailed) {
        m_bLoadFailed = true;
        if (closeOnFailure)
            QTimer::singleShot(0, this, [this] { reject(); });
        return false;
    }
    // The tasks as the task files stand now (the RozodUzar profile and the
    // template are never started by a task).
    ShowTaskRows(qobject_cast<QTreeWidget*>(m_controls.value(QStringLiteral("lvwTask"))),
                 Get_Tasklist(Paths().TaskFolder, m_sProfilpfad, Paths().ProfileFolder,
                              m_bRozodUzarProfil || m_bTemplateProfil));
    m_bProfilChanged = false;
    m_cmdMain[2]->setEnabled(false);
    setWindowTitle(TL(1477, QStringLiteral("Profil-Eigenschaften")) + QStringLiteral(" - ") + m_sProfilname);
    return true;
}

bool frmPE::Profil_SpeichernGetAllValues(bool onlyFilters)
{
    if (!m_loaded.HasLoad())
        return false;
    ControlValues now = ReadControls();
    EditorCollectError error;
    const bool collected = m_loaded.Collect(now, CurrentProfile(), onlyFilters, &error);
    {
        // What the collecting filled in (an empty box's default) is shown;
        // it is no change of the user's.
        LoadingGuard guard(*this);
        const QStringList filled = now.Order();
        for (const QString& c : filled)
            if (!m_rows.contains(c) && now.Has(c) && !(m_values.Has(c) && m_values.Value(c) == now.Value(c)))
                m_values.Put(c, now.Value(c));
    }
    if (!collected) {
        ShowEditorMessage(this, error.Message(), MsgBoxStyle::Exclamation);
        return false;
    }
    return true;
}

bool frmPE::Profil_Speichern()
{
    if (!Profil_SpeichernGetAllValues(false))
        return false;
    // The file as it stands now is the base of the save: what another
    // process wrote while the editor was open (a run's LastStart) stays.
    if (!ProfilSpeichern(m_sProfilpfad)) {
        QString reason = ProfileLastSaveError();
        if (reason.isEmpty())
            reason = TL(576, QStringLiteral("Fehler beim Speichern des Profils '%1': %2 - %3 - %4"), m_sProfilname,
                        m_sProfilpfad, QString(), QString());
        ShowEditorMessage(this, reason, MsgBoxStyle::Critical);
        m_bProfilChanged = true;
        m_cmdMain[2]->setEnabled(true);
        return false;
    }
    // The saved record is the new baseline of "unchanged".
    m_loaded.Remember(CurrentProfile(), ReadControls());
    m_bSaved = true;
    return true;
}

// The copy rules' consistency check, once the values are in place (a
// procedure registered under its name stands in for the rules' own).
void frmPE::checkControls()
{
    const QString check = QStringLiteral("Controls_Überprüfen");
    if (m_procedures.contains(check))
        runProcedure(check);
    else
        m_rules->Run(check);
}

bool frmPE::Profil_SpeichernVorAnzeige()
{
    checkControls();
    if (!Profil_Speichern())
        return false;
    m_bProfilChanged = false;
    m_cmdMain[2]->setEnabled(false);
    return true;
}

void frmPE::ProfilGeändert()
{
    if (m_bLoading)
        return;
    m_bProfilChanged = true;
    m_cmdMain[2]->setEnabled(true);
    // Rebuilt at once on the folder page, marked stale on any other.
    runProcedure(QStringLiteral("Create_Folder_Preview"));
}

// ---- activation, buttons, keys, closing ----

void frmPE::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_activationPosted) {
        m_activationPosted = true;
        QMetaObject::invokeMethod(this, [this] { Form_Activate(); }, Qt::QueuedConnection);
    }
}

void frmPE::Form_Activate()
{
    if (m_bLoadFailed) {
        reject();
        return;
    }
    if (m_bActivated)
        return;
    m_bActivated = true;
    checkControls();
    ShowEigenschaft();
    if (ProfileGetItemWide(QStringLiteral("WindowPos"), objectName() + QStringLiteral("_WindowState"), QStringLiteral("0"),
                           Paths().SettingsFile)
        == u"2")
        showMaximized();
    if (!m_bComeFromAssi) {
        m_bProfilChanged = false;
        m_cmdMain[2]->setEnabled(false);
    } else {
        m_cmdMain[2]->setEnabled(m_bProfilChanged);
    }
    if (m_bMakeScreenshots != 0) {
        PrintEigenschaften();
        m_bMakeScreenshots = 0;
        hide();
        done(QDialog::Accepted);
        return;
    }
    if (!m_EigenschaftNrFromKontextMenu) {
        const QString key = settingsValue(QStringLiteral("MenuSelectedItem"), QString());
        bool ok = false;
        const int page = settingsValue(QStringLiteral("MenuPropertyNr"), QStringLiteral("99")).toInt(&ok);
        if (!key.isEmpty() && ok && page != 99) {
            const QList<QTreeWidgetItem*> found = m_tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
            for (QTreeWidgetItem* item : found) {
                if (item->data(0, Qt::UserRole + 1).toString() == key) {
                    m_tree->setCurrentItem(item);
                    m_EigenschaftNr = item->data(0, Qt::UserRole).toInt();
                    ShowEigenschaft();
                    break;
                }
            }
        }
    }
    m_tree->setFocus();
}

void frmPE::folderCheck(bool& cancelled)
{
    cancelled = false;
    const ProfileRecord& p = CurrentProfile();
    QString message;
    if (p.Sources.isEmpty())
        message = TL(2975, QStringLiteral("Es wurde kein Quellordner ausgewählt!"));
    else if (p.ActiveFolderCount(true) == 0)
        message = TL(2976, QStringLiteral("Es wurde kein Quellordner aktiviert!"));
    QString target;
    if (p.Targets.isEmpty())
        target = TL(2977, QStringLiteral("Es wurde kein Zielordner ausgewählt!"));
    else if (p.ActiveFolderCount(false) == 0)
        target = TL(2978, QStringLiteral("Es wurde kein Zielordner aktiviert!"));
    if (!target.isEmpty())
        message += (message.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + target;
    if (message.isEmpty() || m_bTemplateProfil || m_bRozodUzarProfil)
        return;
    JumpToPage(5);
    cancelled = ShowEditorMessage(this, message, MsgBoxStyle::OkCancel | MsgBoxStyle::Information,
                              TL(2979, QStringLiteral("Hinweis"))) == MsgBoxResult::Cancel;
}

void frmPE::cmdMain_Click(int index)
{
    switch (index) {
    case 0: {
        // OK leaves the box that has the focus: its check comes first.
        if (!pendingLeaveCheckPasses())
            return;
        bool ok = true;
        {
            const WaitCursor wait;
            ok = m_bProfilChanged ? Profil_Speichern() : Profil_SpeichernGetAllValues(false);
        }
        // A save that failed keeps the window open with the changes.
        if (!ok)
            return;
        bool cancelled = false;
        folderCheck(cancelled);
        if (!cancelled)
            accept();
        break;
    }
    case 1:
        reject();
        break;
    case 2: {
        if (!pendingLeaveCheckPasses())
            return;
        bool ok = true;
        {
            const WaitCursor wait;
            ok = Profil_Speichern();
        }
        if (!ok)
            return;
        m_bProfilChanged = false;
        m_cmdMain[2]->setEnabled(false);
        bool cancelled = false;
        folderCheck(cancelled);
        break;
    }
    case 3:
        ShowHilfe();
        break;
    default:
        break;
    }
}

void frmPE::updateSwitchButton()
{
    m_cmdSwitch->setText(m_switchSaves ? QStringLiteral("<") : QStringLiteral("x"));
    m_cmdSwitch->setToolTip(m_switchSaves
                                ? TL(2231, QStringLiteral("Geänderte Einstellungen werden beim Profilwechsel gespeichert"))
                                : TL(2232, QStringLiteral("Geänderte Einstellungen werden beim Profilwechsel NICHT gespeichert")));
}

void frmPE::cmdProfilWechselSpeichern_Click()
{
    m_switchSaves = !m_switchSaves;
    updateSwitchButton();
}

void frmPE::cmdUpDown_Click(int index)
{
    // Another profile leaves the box too.
    if (!pendingLeaveCheckPasses())
        return;
    if (!m_bLocal || !m_list)
        return;
    ProfileListNode* current = m_list->FirstSelected();
    if (!current)
        return;
    ProfileListNode* found = ProfileRowBeside(*m_list, current, index == 1);
    if (!found)
        return;
    if (m_switchSaves && m_bProfilChanged) {
        if (Profil_Speichern()) {
            m_bProfilChanged = false;
            m_cmdMain[2]->setEnabled(false);
            bool cancelled = false;
            folderCheck(cancelled);
        }
    }
    m_list->Select(found);
    m_sProfilpfad = found->Path();
    m_sProfilname = found->Name();
    runProcedure(QStringLiteral("ProfilChain_GetAllProfils"));
    Profil_Neu_Laden(true);
    // The filter preview showed the other profile's folders.
    Filter_Preview_Clear();
}

void frmPE::keyPressEvent(QKeyEvent* event)
{
    if (m_bMakeScreenshots != 0) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        ShowHilfe();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmPE::queryUnload()
{
    if (RunInProgress() || m_previewBusy)
        return false;
    if (Options().SaveFormPos)
        Save_Form_Position(this, QStringLiteral("WindowPos"));
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    ProfileSaveItemDIC(kProfileProperties, QStringLiteral("SaveProfileBeforeSwitchProfile"),
                       m_switchSaves ? QStringLiteral("1") : QStringLiteral("0"), dic, false);
    ProfileSaveItemDIC(kProfileProperties, QStringLiteral("ExpertMode"), m_bExpertMode ? QStringLiteral("1") : QStringLiteral("0"),
                       dic, false);
    if (auto* split = qobject_cast<Splitter2*>(m_displays.value(QStringLiteral("splOrdner1"))))
        ProfileSaveItemDIC(kProfileProperties, QStringLiteral("FolderSplitterOrientation"),
                           QString::number(split->SplitterOrientation()), dic, false);
    if (!Options().ppShowFolderOnly) {
        QTreeWidgetItem* item = m_tree->currentItem();
        ProfileSaveItemDIC(kProfileProperties, QStringLiteral("MenuSelectedItem"),
                           item ? item->data(0, Qt::UserRole + 1).toString() : QString(), dic, false);
        ProfileSaveItemDIC(kProfileProperties, QStringLiteral("MenuPropertyNr"), QString::number(m_EigenschaftNr), dic, false);
    }
    QString error;
    ProfileSaveDIC(dic, Paths().SettingsFile, error);
    return true;
}

void frmPE::done(int result)
{
    if (!queryUnload())
        return;
    QDialog::done(result);
}

void frmPE::closeEvent(QCloseEvent* event)
{
    if (RunInProgress() || m_previewBusy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool frmPE::eventFilter(QObject* watched, QEvent* event)
{
    if (leaveCheckEvent(watched, event))
        return true;
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonRelease) {
        if (m_bActivated && m_tree->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            QMetaObject::invokeMethod(this, [this] { ShowSelectedEigenschaft(); }, Qt::QueuedConnection);
    } else if (watched == m_tree && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)
            ShowSelectedEigenschaft();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the page tree ----

void frmPE::Init_Menu(bool selectCopyModePage)
{
    const QString remembered = m_tree->currentItem() ? m_tree->currentItem()->data(0, Qt::UserRole + 1).toString() : QString();
    // Expansion of the top-level nodes survives the rebuild.
    QHash<QString, bool> expanded;
    const bool firstBuild = m_tree->topLevelItemCount() < 2;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        expanded.insert(item->data(0, Qt::UserRole + 1).toString(), item->isExpanded());
    }
    int copyMode = 0;
    if (auto* combo = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("cboCopyMode"))))
        copyMode = qMax(0, combo->currentIndex());
    const bool folderOnly = Options().ppShowFolderOnly;
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    QHash<QString, QTreeWidgetItem*> items;
    for (const EditorPageNode& node : PageTreeNodes(copyMode, m_bExpertMode, folderOnly)) {
        QTreeWidgetItem* parent = items.value(node.Parent);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, node.Caption);
        item->setData(0, Qt::UserRole, node.Page());
        item->setData(0, Qt::UserRole + 1, node.Key);
        if (node.Bold) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
        items.insert(node.Key, item);
    }
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        const QString key = item->data(0, Qt::UserRole + 1).toString();
        item->setExpanded(firstBuild || key == u"c24" || expanded.value(key, true));
    }
    if (!m_bLoading && selectCopyModePage && items.contains(QStringLiteral("c0")))
        m_tree->setCurrentItem(items.value(QStringLiteral("c0")));
    m_tree->resizeColumnToContents(0);
    m_tree->setMinimumWidth(qMin(320, m_tree->columnWidth(0) + 40));
    m_tree->setUpdatesEnabled(true);
    if (folderOnly) {
        m_EigenschaftNr = 5;
        m_chkExpertView->hide();
        if (QTreeWidgetItem* only = m_tree->topLevelItem(0))
            m_tree->setCurrentItem(only);
        return;
    }
    if (!remembered.isEmpty()) {
        if (QTreeWidgetItem* again = items.value(remembered)) {
            m_tree->setCurrentItem(again);
        } else if (QTreeWidgetItem* c0 = items.value(QStringLiteral("c0"))) {
            m_tree->setCurrentItem(c0);
            ShowSelectedEigenschaft();
        }
    } else if (!m_tree->currentItem() && items.contains(QStringLiteral("c0"))) {
        m_tree->setCurrentItem(items.value(QStringLiteral("c0")));
    }
}

void frmPE::ChangeExpertMode()
{
    const QString remembered = m_tree->currentItem() ? m_tree->currentItem()->data(0, Qt::UserRole + 1).toString() : QString();
    Init_Menu(false);
    QTreeWidgetItem* take = nullptr;
    if (Options().ppShowFolderOnly) {
        take = m_tree->topLevelItem(0);
    } else {
        QList<QTreeWidgetItem*> order;
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
            order.append(*it);
        if (m_bExpertMode) {
            for (QTreeWidgetItem* i : order)
                if (i->data(0, Qt::UserRole + 1).toString() == u"c4")
                    i->setExpanded(true);
        }
        for (QTreeWidgetItem* i : order)
            if (!remembered.isEmpty() && i->data(0, Qt::UserRole + 1).toString() == remembered)
                take = i;
        if (!take)
            take = order.value(1);
    }
    if (!take)
        return;
    m_tree->setCurrentItem(take);
    m_EigenschaftNr = take->data(0, Qt::UserRole).toInt();
    ShowEigenschaft();
}

void frmPE::ShowSelectedEigenschaft()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    const int page = item->data(0, Qt::UserRole).toInt();
    if (page >= 100 || page == m_EigenschaftNr)
        return;
    m_EigenschaftNr = page;
    ShowEigenschaft();
    m_tree->setFocus();
}

void frmPE::ShowEigenschaft()
{
    if (m_EigenschaftNr < 0 || m_EigenschaftNr >= kEditorPageCount)
        return;
    m_header->setText(m_sPageCaption.value(m_EigenschaftNr).toUpper());
    m_cmdMain[3]->setToolTip(TL(1581, QStringLiteral("Hilfe für '%1' anzeigen"), m_header->text()));
    m_pages->setCurrentIndex(m_EigenschaftNr);
    m_pages->updateGeometry();
    // The page area takes the new page's height at once (a page taller than
    // the area scrolls), not only once the posted layout request is served.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scroll, &request);
    if (m_EigenschaftNr == 23)
        ListView_Vars_Fill();
    runProcedure(QStringLiteral("ShowEigenschaft_%1").arg(m_EigenschaftNr));
}

void frmPE::selectPageNode(int page)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == page) {
            m_tree->setCurrentItem(*it);
            break;
        }
    }
}

void frmPE::JumpToPage(int page)
{
    selectPageNode(page);
    m_EigenschaftNr = page;
    ShowEigenschaft();
}

// ---- help and screenshots ----

void frmPE::ShowHilfe()
{
    if (!m_tree->currentItem())
        return;
    const QString topic = HelpTopicOfPage(m_EigenschaftNr);
    if (!topic.isEmpty() && ShowHelpTopicHook)
        ShowHelpTopicHook(topic);
}

void frmPE::PrintEigenschaften()
{
    const int format = m_bMakeScreenshots;
    // The loop never lets events run, so no input reaches the window while
    // it captures; the window is not disabled, which would grey every page
    // in the pictures.
    const WaitCursor wait;
    const QString folder = ScreenshotFolderFor(m_sProfilpfad);
    m_bScreenshotsPath = folder;
    if (!QDir().mkpath(folder))
        return;
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        nodes.append(*it);
    const QString profileName = CurrentProfile().ProfileName.isEmpty() ? m_sProfilname : CurrentProfile().ProfileName;
    int count = 0;
    for (QTreeWidgetItem* node : nodes) {
        m_tree->setCurrentItem(node);
        m_EigenschaftNr = node->data(0, Qt::UserRole).toInt();
        ShowEigenschaft();
        if (QLayout* l = layout())
            l->activate();
        const QImage picture = CaptureForm2(this, false);
        ++count;
        const QString path = folder + ScreenshotFileName(profileName, count, m_sPageCaption.value(m_EigenschaftNr), format);
        bool saved = false;
        if (format == ScreenshotPng)
            saved = SavePictureAsPNG(picture, path);
        else if (format == ScreenshotJpeg)
            saved = SavePictureAsJPEG(picture, path, 85);
        else if (format == ScreenshotBmp) {
            QImageWriter writer(path, "BMP");
            saved = writer.write(picture);
        }
        if (!saved)
            break;
    }
}
