#include "tools/editors/frmShortcuts.h"
#include "core/AppError.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "tools/editors/ShortcutListModel.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/ShortcutText.h"
#include "ui/Themes.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("frmShortcuts");
const QString kWindowPos = QStringLiteral("WindowPos");
const QString kHelp = QStringLiteral("tastaturkuerzel.htm");
const QString kCategory = QStringLiteral("Controls");
constexpr int kSearchBox = 50;

} // namespace

frmShortcuts::frmShortcuts(const std::array<const CommandBars*, 4>& sets, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(kForm);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cbrHotKey = new CommandBars(this, QStringLiteral("cbrHotKey"));
    layout->addWidget(cbrHotKey->Host());
    tvwPV = new QTreeView(this);
    tvwPV->setObjectName(QStringLiteral("tvwPV"));
    layout->addWidget(tvwPV, 1);
    m_model = new ShortcutListModel(this);
    connect(m_model, &ShortcutListModel::VisibilityChanged, this, [this] { applyVisibility(); });
    connect(cbrHotKey, &CommandBars::Execute, this, [this](int id, CommandBarControl*) { cbrHotKey_Execute(id); });

    TrapErrors(QStringLiteral("Form_Load"), kForm, [&] {
        m_bActivated = false;
        setWindowTitle(TL(5143, QStringLiteral("Tastaturkürzel bearbeiten")));
        const bool dark = DarkModeOn();
        TranslateAllObjects(this, dark);
        if (dark) {
            SetControlBackColor(this, 0x242424);
            SetWindowThemeDarkExplorer(tvwPV);
        }
        Init_Commandbar(sets[0]);
        Init_Listview();
        Init_Menulist(sets);
        ChangeTheme_Grid(tvwPV);
        Load_Form_Position(this, kWindowPos, -1, -1, 640, 480, false, false);
    });
}

frmShortcuts::~frmShortcuts() = default;

void frmShortcuts::Init_Commandbar(const CommandBars* main)
{
    TrapErrors(QStringLiteral("Init_Commandbar"), kForm, [&] {
        if (main) {
            cbrHotKey->SetIcons(main->Icons());
            ChangeThemeCommandbars(main->VisualTheme(), cbrHotKey);
        }
        CommandBar* bar = cbrHotKey->Add(QStringLiteral("Main"), 0);
        bar->SetIconSize(32, 32);
        bar->SetShowTextBelowIcons(true);
        bar->SetEnableDocking(1);
        const struct {
            int Id;
            long Caption;
            const char* German;
            long Tip;
            const char* GermanTip;
            int Icon;
            bool Group;
        } buttons[] = {
            {1, 6337, "Befehle", 5686, "Nur Befehle mit Tastaturkürzel anzeigen", 176, false},
            {2, 3587, "Entfernen", 5691, "Alle Tastaturkürzel entfernen", 131, true},
            {3, 98, "Hilfe", 0, nullptr, 58, true},
            {4, 71, "Beenden", 6336, "Änderungen speichern und beenden", 77, true},
        };
        for (const auto& b : buttons) {
            const QString tip = b.GermanTip ? TL(b.Tip, QString::fromUtf8(b.GermanTip)) : QString();
            AddControl(bar, xtpControlButton, b.Id, TL(b.Caption, QString::fromUtf8(b.German)), b.Icon, b.Group, tip,
                       0, kCategory, true, 0, QString(), true, true, false, false, QString(), true, false);
        }
        AddControl(bar, xtpControlLabel, 0, TL(1593, QStringLiteral("Filter")), 9999, true, QString(), 0, kCategory,
                   false, 0, QString(), true, true, false, false, QString(), false, false);
        if (CommandBarControl* box = AddControl(bar, xtpControlEdit, kSearchBox, QString(), 9999, false, QString(), 0,
                                                kCategory, false, 0, QString(), true, true, false, false, QString(),
                                                false, false))
            box->SetEditWidth(200);
        cbrHotKey->RecalcLayout();
        if (QLineEdit* edit = SearchBox()) {
            edit->installEventFilter(this);
            // Each change of the text searches again.
            connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
                TrapErrors(QStringLiteral("SearchCommands"), kForm, [&] {
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                    tvwPV->setUpdatesEnabled(false);
                    m_model->SearchCommands(text);
                    tvwPV->setUpdatesEnabled(true);
                    QApplication::restoreOverrideCursor();
                }, {text, text.size()});
                tvwPV->setUpdatesEnabled(true);
            });
        }
    });
}

void frmShortcuts::Init_Listview()
{
    TrapErrors(QStringLiteral("Init_Listview"), kForm, [&] {
        tvwPV->setUpdatesEnabled(false);
        tvwPV->setModel(m_model);
        tvwPV->setFrameShape(QFrame::NoFrame);
        tvwPV->setRootIsDecorated(false);
        tvwPV->setItemsExpandable(false);
        tvwPV->setUniformRowHeights(true);
        tvwPV->setAllColumnsShowFocus(true);
        tvwPV->setSelectionMode(QAbstractItemView::SingleSelection);
        tvwPV->setSelectionBehavior(QAbstractItemView::SelectRows);
        tvwPV->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tvwPV->header()->setSectionsClickable(true);
        tvwPV->header()->setStretchLastSection(false);
        tvwPV->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Five pixels of margin left and right in every cell.
        tvwPV->setStyleSheet(QStringLiteral("QTreeView::item { padding-left: 5px; padding-right: 5px; }"));
        tvwPV->installEventFilter(this);
        // Qt's header reports no click after a width was dragged, so every
        // click on a title sorts.
        connect(tvwPV->header(), &QHeaderView::sectionClicked, this, [this](int section) {
            TrapErrors(QStringLiteral("tvwPV_GridColumnTitleClick"), kForm, [&] {
                if (m_model->Count() == 0)
                    return;
                tvwPV->setUpdatesEnabled(false);
                m_model->SortByColumn(section + 1);
                tvwPV->scrollToTop();
                tvwPV->setUpdatesEnabled(true);
            });
        });
        tvwPV->setUpdatesEnabled(true);
    });
}

void frmShortcuts::Init_Menulist(const std::array<const CommandBars*, 4>& sets)
{
    TrapErrors(QStringLiteral("Init_Menulist"), kForm, [&] {
        m_model->Init_Menulist(sets, DarkModeOn());
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        m_model->LoadKeys(dic);
        const QFontMetrics plain(tvwPV->font());
        QFont boldFont = tvwPV->font();
        boldFont.setBold(true);
        const QFontMetrics bold(boldFont);
        int widest = plain.horizontalAdvance(ShortcutListModel::ColumnTitle(2));
        for (const ShortcutRow& r : m_model->Rows())
            widest = std::max(widest, (r.IsHeader ? bold : plain).horizontalAdvance(r.Command));
        tvwPV->setColumnWidth(0, plain.horizontalAdvance(ShortcutListModel::ColumnTitle(1)) + 16);
        tvwPV->setColumnWidth(1, widest + 20);
    });
}

QLineEdit* frmShortcuts::SearchBox() const
{
    CommandBarControl* box = Control(kSearchBox);
    CommandBar* bar = cbrHotKey->Bar(2);
    QToolBar* toolBar = bar ? bar->ToolBar() : nullptr;
    return box && toolBar ? qobject_cast<QLineEdit*>(toolBar->widgetForAction(box)) : nullptr;
}

CommandBarControl* frmShortcuts::Control(int id) const { return cbrHotKey->FindControl(id, true); }

void frmShortcuts::applyVisibility()
{
    for (int row = 0; row < m_model->Count(); ++row)
        tvwPV->setRowHidden(row, QModelIndex(), !m_model->RowShown(row));
}

void frmShortcuts::cbrHotKey_Execute(int id)
{
    TrapErrors(QStringLiteral("cbrHotKey_Execute"), kForm, [&] {
        switch (id) {
        case 1:
            if (CommandBarControl* c = Control(1)) {
                c->SetChecked(!c->Checked());
                m_model->SetMarkFilter(c->Checked());
            }
            break;
        case 2:
            tvwPV->setUpdatesEnabled(false);
            m_model->Reset_All_Shortcuts();
            tvwPV->setUpdatesEnabled(true);
            break;
        case 3:
            ShowHelpTopic(kHelp);
            break;
        case 4:
            if (SaveChanges())
                reject();
            break;
        default:
            break;
        }
    }, {id});
}

bool frmShortcuts::SaveChanges()
{
    bool saved = true;
    TrapErrors(QStringLiteral("SaveChanges"), kForm, [&] {
        if (!m_model->Changed())
            return;
        if (MsgBoxW(TL(2242, QStringLiteral("Sollen die Änderungen gespeichert werden?")), MsgBoxStyle::YesNo,
                    {.Topmost = true, .Owner = this})
            != MsgBoxResult::Yes)
            return;
        QString error;
        if (!m_model->SaveKeys(Paths().SettingsFile, error)) {
            saved = false;
            throw AppError(75, QStringLiteral("SaveChanges"),
                           QStringLiteral("%1: %2").arg(Paths().SettingsFile, error));
        }
    }, {Paths().SettingsFile});
    return saved;
}

void frmShortcuts::tvwPV_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    TrapErrors(QStringLiteral("tvwPV_KeyDown"), kForm, [&] {
        int row = tvwPV->currentIndex().isValid() ? tvwPV->currentIndex().row() : -1;
        if (row < 0) {
            const QModelIndexList selected = tvwPV->selectionModel() ? tvwPV->selectionModel()->selectedRows()
                                                                     : QModelIndexList();
            if (selected.isEmpty())
                return;
            row = selected.first().row();
        }
        QString text;
        tvwPV->setUpdatesEnabled(false);
        const ShortcutListModel::KeyResult result = m_model->KeyDown(row, key, modifiers, &text);
        tvwPV->setUpdatesEnabled(true);
        if (result == ShortcutListModel::KeyResult::Taken)
            MsgBoxW(TL(5693, QStringLiteral("Tastaturkürzel '%1' wird bereits verwendet!"), text),
                    MsgBoxStyle::OkOnly | MsgBoxStyle::Exclamation, {.Topmost = true, .Owner = this});
    }, {key, int(modifiers)});
}

bool frmShortcuts::handleWindowKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        TrapErrors(QStringLiteral("Form_KeyDown"), kForm, [&] {
            if (SaveChanges())
                reject();
        });
        return true;
    }
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(kHelp);
        return true;
    }
    return false;
}

void frmShortcuts::keyPressEvent(QKeyEvent* event)
{
    if (!handleWindowKey(event))
        QDialog::keyPressEvent(event);
}

bool frmShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleWindowKey(key))
            return true;
        if (watched == tvwPV) {
            // The keys a shortcut can be made of are the capture's; the
            // others move through the list as usual.
            const bool capture = key->key() == Qt::Key_Delete
                                 || !ShortcutKeyText(key->key(), key->modifiers()).isEmpty();
            if (capture) {
                tvwPV_KeyDown(key->key(), key->modifiers());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmShortcuts::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_bActivated)
        return;
    TrapErrors(QStringLiteral("Form_Activate"), kForm, [&] {
        m_bActivated = true;
        m_model->SetChanged(false);
        if (ProfileGetItemWide(kWindowPos, kForm + QStringLiteral("_WindowState"), QStringLiteral("0"),
                               Paths().SettingsFile) == QStringLiteral("2"))
            setWindowState(windowState() | Qt::WindowMaximized);
    });
}

void frmShortcuts::done(int result)
{
    if (!m_positionSaved) {
        m_positionSaved = true;
        Save_Form_Position(this, kWindowPos);
    }
    QDialog::done(result);
}
