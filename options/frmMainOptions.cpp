/*
 * Runs the options dialog from construction to closing. The constructor builds the page tree and
 * the stack from one table of pages, and each page belongs to one tree row. Form_Load then fills
 * the lists, reads the settings file into the OptionsDocument and copies its values into the
 * controls, so it has to run before the dialog is useful on screen. The first showing selects the
 * page asked for and clears the changed mark. Saving takes the opposite path, from the controls
 * through the document to the file, and then has the program and the main window take over the
 * result. Controls and document are matched by schema id through m_controls.
 */
#include "options/frmMainOptions.h"

#include "core/ProgramPaths.h"
#include "filesystem/WinLibraries.h"
#include "settings/Ini.h"
#include "ui/InputBoxW.h"
#include "ui/WheelFocus.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/FormPosition.h"
#include "ui/DarkMode.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/frmSendMail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A page-tree picture at 32 pixels, whatever sizes the icon comes in, so
// that every row has the same height; the style's picture where the icon
// store has none.
QIcon pagePicture(const QIcon& icon, QStyle::StandardPixmap fallback, const QStyle* style)
{
    // Without a style there is no fallback, so a null icon stays null and the function ends with
    // an empty icon.
    const QIcon source = icon.isNull() && style ? style->standardIcon(fallback) : icon;
    QPixmap picture = source.pixmap(QSize(32, 32));
    if (picture.isNull())
        return {};
    // QIcon may deliver a smaller picture than asked for but does not enlarge one. A 16 x 16
    // picture is therefore scaled up to 32 x 32 here, while one that is not square keeps its
    // proportions and fills 32 pixels on its longer side only.
    if (picture.size() != QSize(32, 32))
        picture = picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(picture);
}

// One row of the page tree. Two numberings meet here and must not be mixed up: nr is what openers,
// m_OptionsNr and the help use, page is what CreatePage, m_pages and m_pageIndex use.
// "Sicherheit", for example, has nr 13 but page 2.
struct PageEntry {
    int nr;        // the number openers ask for
    int page;      // the page index of its controls
    // Passed to TL together with the caption wherever the tree shows or measures the text.
    long textId;
    const char* caption;
    const char* help;
    int icon;      // the icon of the main window's icon store
    QStyle::StandardPixmap fallback; // the style's picture where the store has none
};

// The order of the rows is the order of the tree and of the stack, and ShowPage falls back on it
// by position, so moving a row also changes which page an unknown number opens. No row has the
// number 9. Each page index must be one that CreatePage knows, since it gives null for others.
const PageEntry kPages[] = {
    {1, 1, 742, "Allgemein", "optionen_allgemein.htm", 183, QStyle::SP_ComputerIcon},
    {2, 4, 743, "Kopiervorgang", "optionen_kopiervorgang.htm", 28, QStyle::SP_ArrowRight},
    {3, 5, 744, "Kopiervorschau", "optionen_kopiervorschau.htm", 51, QStyle::SP_FileDialogContentsView},
    {4, 6, 745, "Layout", "optionen_layout.htm", 185, QStyle::SP_DesktopIcon},
    {5, 15, 2866, "Mail-Server", "optionen_mail-server.htm", 186, QStyle::SP_DriveNetIcon},
    {6, 16, 6301, "Ordnervorlagen", "optionen_ordnervorlagen.htm", 46, QStyle::SP_DirIcon},
    {7, 7, 533, "Profile", "optionen_profile.htm", 187, QStyle::SP_FileIcon},
    {8, 8, 1505, "Profil-Liste", "optionen_profil-liste.htm", 188, QStyle::SP_FileDialogListView},
    {10, 10, 746, "Protokolle", "optionen_protokolle.htm", 190, QStyle::SP_FileDialogDetailedView},
    {11, 11, 164, "Report", "optionen_report.htm", 49, QStyle::SP_FileDialogInfoView},
    {12, 12, 748, "Reportfarben", "optionen_reportfarben.htm", 191, QStyle::SP_DialogApplyButton},
    {13, 2, 1905, "Sicherheit", "optionen_sicherheit.htm", 192, QStyle::SP_MessageBoxWarning},
    {14, 3, 750, "Sounds", "optionen_sounds.htm", 193, QStyle::SP_MediaVolume},
    {15, 13, 751, "Zeitformat", "optionen_zeitformat.htm", 194, QStyle::SP_BrowserReload},
    {16, 14, 752, "ZIP", "optionen_zip-datenkompression.htm", 195, QStyle::SP_DriveHDIcon},
};

// Null for a number without a row, such as 9; callers have to test the result.
const PageEntry* entryOfNr(int nr)
{
    for (const PageEntry& e : kPages)
        if (e.nr == nr)
            return &e;
    return nullptr;
}

} // namespace

const std::vector<std::pair<int, QString>>& frmMainOptions::Pages()
{
    // Built at the first call and kept, so the returned reference stays valid. The captions are
    // those of the table, not passed through TL, and so may differ from what the tree shows.
    static const std::vector<std::pair<int, QString>> pages = [] {
        std::vector<std::pair<int, QString>> list;
        for (const PageEntry& e : kPages)
            list.emplace_back(e.nr, QString::fromUtf8(e.caption));
        return list;
    }();
    return pages;
}

// Either argument may be null. Without a parent the host's window becomes the owner, and each
// later use of m_host tests it first, so the dialog also runs without a main window.
frmMainOptions::frmMainOptions(OptionsHost* host, QWidget* parent)
    : QDialog(parent ? parent : (host ? host->OwnerWindow() : nullptr)), m_host(host)
{
    setObjectName(QStringLiteral("frmMainOptions"));
    // The dark style is the program's own: in force before the pages are
    // built, so that they are not laid out anew, scroll bars and all, when
    // Form_Load darkens them.
    if (Options().ThemeDarkMode)
        UseDarkIndicators();
    setWindowTitle(TL(92, QStringLiteral("Optionen")));
    setModal(true);
    // The questions and messages are function members with these defaults, which open modal
    // windows. Code that replaces them must do so after construction, because the constructor
    // assigns them.
    ShowMessage = [this](const QString& text) { MsgBoxW(text, MsgBoxStyle::Critical, {.Title = windowTitle(), .Owner = this}); };
    ShowNote = [this](const QString& text) { MsgBoxW(text, MsgBoxStyle::Information, {.Title = windowTitle(), .Owner = this}); };
    PickFolder = [](const QString& start) {
        return xBrowseForFolder(start, QString(), true, false, false, false, false, false);
    };
    InputBox = [this](const QString& title, const QString& text) {
        return InputBoxWide({.Title = title, .DefaultText = text, .Trim = true, .Owner = this});
    };
    AskYesNo = [this](const QString& question) {
        return MsgBoxW(question, MsgBoxStyle::YesNo | MsgBoxStyle::Question, {.Title = windowTitle(), .Owner = this})
               == MsgBoxResult::Yes;
    };
    AskRecipient = [this](const QString& sender) {
        return InputBoxWide({.Prompt = TL(3040, QStringLiteral("Empfänger:")),
                             .Title = TL(1484, QStringLiteral("Test-E-Mail versenden")),
                             .DefaultText = sender,
                             .Trim = true,
                             .Owner = this});
    };
    OpenTestMail = [this](const MailSettings& settings) {
        frmSendMail mail(settings, this);
        mail.m_Mailtyp = 1;
        mail.exec();
    };

    m_tvwMenu = new QTreeWidget(this);
    m_tvwMenu->setObjectName(QStringLiteral("tvwMenu"));
    m_tvwMenu->setColumnCount(1);
    m_tvwMenu->setHeaderHidden(true);
    m_tvwMenu->setRootIsDecorated(false);
    // Made without a parent: the scroll area becomes its owner through setWidget below.
    m_stack = new QStackedWidget;
    m_picMain = new QScrollArea(this);
    m_picMain->setObjectName(QStringLiteral("picMain"));
    m_picMain->setWidgetResizable(true);
    m_picMain->setWidget(m_stack);

    auto* cmdOK = new QPushButton(TL(1489, QStringLiteral("OK")));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto* cmdAbbrechen = new QPushButton(TL(400, QStringLiteral("Abbrechen")));
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    m_cmdSpeichern = new QPushButton(TL(2952, QStringLiteral("Übernehmen")));
    m_cmdSpeichern->setObjectName(QStringLiteral("cmdSpeichern"));
    m_cmdSpeichern->setEnabled(false);
    auto* cmdHilfe = new QPushButton(TL(98, QStringLiteral("Hilfe")));
    cmdHilfe->setObjectName(QStringLiteral("cmdHilfe"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text field
    // would then click one of them, closing the dialog in the middle of typing.
    for (QPushButton* b : {cmdOK, cmdAbbrechen, m_cmdSpeichern, cmdHilfe})
        b->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmMainOptions::cmdOK_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &frmMainOptions::cmdAbbrechen_Click);
    connect(m_cmdSpeichern, &QPushButton::clicked, this, &frmMainOptions::cmdSpeichern_Click);
    connect(cmdHilfe, &QPushButton::clicked, this, &frmMainOptions::cmdHilfe_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdOK, cmdAbbrechen, m_cmdSpeichern, cmdHilfe})
        buttons->addWidget(b);
    auto* body = new QHBoxLayout;
    body->addWidget(m_tvwMenu);
    body->addWidget(m_picMain, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(967, 853);

    // The pages need the tree, the stack and the dialog's function members, so they are built
    // after all of these. The signals of stack and tree are connected only afterwards, so that
    // adding pages and rows runs no handler.
    buildPages();
    WheelOnlyWithFocus(m_stack);
    // The stack takes the size of the page on show only, so that a wider
    // page elsewhere in it never pushes the one on show past the scroll
    // area's right edge.
    const auto sizeToPage = [this](int current) {
        // Ignored makes the layout disregard a hidden page's size hint in both directions;
        // Preferred gives the page on show its own hint back.
        for (int i = 0; i < m_stack->count(); ++i) {
            const auto policy = i == current ? QSizePolicy::Preferred : QSizePolicy::Ignored;
            m_stack->widget(i)->setSizePolicy(policy, policy);
        }
        m_stack->updateGeometry();
    };
    // The first page became current while the pages were added, before the connection below
    // existed, so its size is set by hand once.
    sizeToPage(m_stack->currentIndex());
    connect(m_stack, &QStackedWidget::currentChanged, this, sizeToPage);
    connect(m_tvwMenu, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // tvwMenu_GridRowActivate: the row's page goes on show.
        if (!item)
            return;
        // The row carries its page index, which m_pageIndex turns into a position in the stack.
        // "Kopiervorgang" is page 4 but the second page added, so its position is 1.
        m_stack->setCurrentIndex(m_pageIndex.value(item->data(0, Qt::UserRole).toInt()));
        m_OptionsNr = item->data(0, Qt::UserRole + 1).toInt();
    });
}

void frmMainOptions::buildPages()
{
    // Fills m_pages and m_pageIndex under the page index, and gives each tree row both numbers:
    // the page index under UserRole, the opener's number under UserRole + 1. ShowPage, Init_Menu
    // and the row change rely on these two roles.
    for (const PageEntry& e : kPages) {
        const QString caption = TL(e.textId, QString::fromUtf8(e.caption));
        QWidget* page = CreatePage(*this, e.page, caption, m_stack);
        m_pages.insert(e.page, page);
        m_pageIndex.insert(e.page, m_stack->addWidget(page));
        auto* item = new QTreeWidgetItem(m_tvwMenu, {caption});
        item->setData(0, Qt::UserRole, e.page);
        item->setData(0, Qt::UserRole + 1, e.nr);
    }
}

void frmMainOptions::fillControls()
{
    // The kind of widget decides how a value is shown, and collectControls reads it back by the
    // same tests in the same order. A new kind of control needs a branch in both. The hash has no
    // fixed order, so no control may depend on another having been filled before it.
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        const QString value = m_doc.Value(it.key());
        QWidget* w = it.value();
        // Font samples are not filled from a single value; fillFontSamples does it after the loop.
        if (w->property("fontSample").isValid())
            continue;
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            // The third state is allowed only while the stored value is "2"; a box loaded with "0"
            // or "1" can be clicked to those two states alone.
            box->setTristate(value == QLatin1String("2"));
            box->setCheckState(value == QLatin1String("2") ? Qt::PartiallyChecked
                               : value == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            // Several ids can share one list widget, each owning the entry that carries its id, so
            // only that entry is touched.
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toString() == it.key())
                    list->item(i)->setCheckState(value == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) {
            // An editable box takes free text. It must be tested before the plain combo box, whose
            // cast would succeed as well.
            combo->setCurrentText(value);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The type of the first entry's data tells whether to search for text or for a number.
            // If nothing is found, the value counts as a position: with entries that carry no
            // data, "3" selects the fourth entry. Text that is no number becomes 0.
            const int byData = combo->findData(combo->itemData(0).typeId() == QMetaType::QString ? QVariant(value)
                                                                                                 : QVariant(value.toInt()));
            combo->setCurrentIndex(byData >= 0 ? byData : value.toInt());
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            spin->setValue(value.trimmed().toInt());
        } else if (auto* size = qobject_cast<QDoubleSpinBox*>(w)) {
            size->setValue(value.toDouble());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The typing limit leaves a longer stored text whole.
            edit->setMaxLength(std::max<int>(255, value.size()));
            // Set after the limit, because setText cuts at the limit in force. A stored text of
            // 300 characters raises it to 300 first.
            edit->setText(value);
            // The password is not shown. The field stays empty and its placeholder tells whether
            // one is stored; collectControls skips the field accordingly.
            if (it.key() == QLatin1String("Options|Userhandle")) {
                edit->clear();
                edit->setPlaceholderText(m_doc.PasswordStored() ? TL(8003, QStringLiteral("(Passwort gesetzt)")) : QString());
            }
        }
    }
    fillFontSamples();
    // The entry just loaded becomes the reference against which icFolderIcon_Click judges a later
    // choice as a change.
    if (auto* icons = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("ProfileList|FolderIcon"))))
        m_icFolderIconTag = icons->currentIndex();
    m_lbTemplates->clear();
    m_lbTemplates->addItems(m_doc.FolderTemplates);
    fillReportColours();
}

void frmMainOptions::collectControls()
{
    // The counterpart of fillControls: each control's state goes back into the document as text
    // under the same id. Nothing is written to the file here.
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        QWidget* w = it.value();
        QString value;
        if (w->property("fontSample").isValid())
            continue;
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            // Partially checked is stored as "2", so a value that was neither on nor off survives
            // a save if the box is left alone.
            value = QString::number(box->checkState() == Qt::PartiallyChecked ? 2 : box->isChecked() ? 1 : 0);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toString() == it.key())
                    value = list->item(i)->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
        } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) {
            value = combo->currentText();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            const QVariant data = combo->currentData();
            // An entry with data gives its data, one without gives its position, which is what the
            // fallback in fillControls expects.
            value = data.isValid() ? data.toString() : QString::number(combo->currentIndex());
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            value = QString::number(spin->value());
        } else if (auto* size = qobject_cast<QDoubleSpinBox*>(w)) {
            value = FontSizeText(size->value());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Skipped because the field is empty after loading; copying it would replace the
            // password held by the document with an empty text.
            if (it.key() == QLatin1String("Options|Userhandle"))
                continue;
            value = edit->text();
        }
        m_doc.SetValue(it.key(), value);
    }
    collectReportColours();
    collectFontSamples();
    // The templates are no schema row, so the list is rebuilt whole from the list box, in its
    // order.
    m_doc.FolderTemplates.clear();
    for (int i = 0; i < m_lbTemplates->count(); ++i)
        m_doc.FolderTemplates << m_lbTemplates->item(i)->text();
}

void frmMainOptions::Form_Load()
{
    // Filling the controls sets off their change signals. While this is true Options_Changed
    // ignores them, so loading alone does not enable the save button.
    m_bLoading = true;
    if (m_host) {
        QStringList keys;
        for (const FolderIconEntry& e : m_host->FolderIcons())
            keys << e.Key;
        m_doc.SetFolderIconKeys(keys);
    }
    // The lists need their fixed entries before fillControls runs, since it ticks or selects
    // existing entries and adds none.
    Init_Controls();
    Init_Controls_Theme();
    Init_Menu();
    // The result is kept until the end: even after a failed read the controls are filled from the
    // document, and only then does the message appear.
    const bool readable = m_doc.Options_Load(Paths().SettingsFile);
    // Only the public data folder can be chosen: the one in force.
    m_doc.SetValue(QStringLiteral("Options|UserDataFolderType"), QStringLiteral("2"));
    // Set after loading, so that these two values replace whatever the file held.
    m_doc.SetValue(QStringLiteral("Options|UserDataFolder"), Paths().MachineDataFolder);
    fillControls();
    // Needs the ticks that fillControls has just set.
    Enable_Dependent_Controls();
    m_bLoading = false;
    ShowPasswordButtons(!Options().SPWD);
    ShowTimeFormatExamples();
    if (!readable)
        ShowMessage(m_doc.LoadError());
    else if (!m_doc.BadKeys().isEmpty())
        ShowMessage(m_doc.BadKeysText());
    Load_Form_Position(this, QStringLiteral("WindowPos"));
}

void frmMainOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmMainOptions::Init_Controls()
{
    // In dark mode the pages are dark before their lists are filled.
    if (Options().ThemeDarkMode)
        for (QWidget* page : std::as_const(m_pages))
            SetWindowThemeDarkTheme(page);
    Init_TVW_Space();
    Init_Time_Format();
    Init_List_PW();
    Init_List_LogFiles();
    FillSoundFileLists(SoundFolder());
}

void frmMainOptions::Init_Controls_Theme()
{
    if (Options().ThemeDarkMode)
        SetWindowThemeDarkTheme(this);
}

void frmMainOptions::Init_Menu()
{
    // The rows' icons come from the main window's icon store, every one at
    // 32 pixels, so that the rows are of one height.
    m_tvwMenu->setIconSize(QSize(32, 32));
    // All rows are given the height of the first, which holds because pagePicture brings every
    // icon to the same size.
    m_tvwMenu->setUniformRowHeights(true);
    for (int i = 0; i < m_tvwMenu->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tvwMenu->topLevelItem(i);
        if (const PageEntry* entry = entryOfNr(item->data(0, Qt::UserRole + 1).toInt()))
            item->setIcon(0, pagePicture(m_host ? m_host->IconOf(entry->icon) : QIcon(), entry->fallback, style()));
    }
    int widest = 0;
    for (const PageEntry& e : kPages)
        widest = std::max(widest, m_tvwMenu->fontMetrics().horizontalAdvance(TL(e.textId, QString::fromUtf8(e.caption))));
    // Icon, widest caption and 40 pixels for the gaps: a widest caption of 120 pixels gives a tree
    // of 192.
    m_tvwMenu->setFixedWidth(32 + widest + 4 * 10);
    // In dark mode the rows are grey on grey, the selected one white on the
    // dark mode's highlight, so that it stands out from the others.
    if (Options().ThemeDarkMode) {
        const DarkModeColorSet& dark = DarkModeColors();
        m_tvwMenu->setStyleSheet(QStringLiteral("QTreeWidget { background: %1; color: %2; }"
                                                "QTreeWidget::item:selected { background: %3; color: %4; }")
                                     .arg(ColorFromWin(dark.DarkPanelBackColor).name(),
                                          ColorFromWin(dark.DarkGrayTextColor).name(),
                                          ColorFromWin(dark.DarkHighlightColor).name(),
                                          ColorFromWin(dark.DarkTextColor).name()));
    } else {
        // An empty sheet takes away the dark colours of an earlier call, so the method can be
        // called again after a change of mode.
        m_tvwMenu->setStyleSheet(QString());
    }
}

void frmMainOptions::reject()
{
    // Form_QueryUnload: every way of closing keeps the placement and puts
    // back a theme that was only previewed.
    Save_Form_Position(this, QStringLiteral("WindowPos"));
    // Compared with the theme in force, not with the changed mark: if the list still shows another
    // theme, the host is told to leave the preview.
    if (m_host && SelectedTheme() != Options().ToolbarTheme)
        m_host->PreviewTheme(-1);
    QDialog::reject();
}

void frmMainOptions::Form_Activate()
{
    // Show events also come when a hidden dialog is shown again. Without this test such an event
    // would clear the changed mark and lose track of unsaved changes.
    if (m_bActivated)
        return;
    m_bActivated = true;
    // "2" stands for maximised; the flag is added to the window's other states.
    if (ProfileGetItemWide(QStringLiteral("WindowPos"), QStringLiteral("frmMainOptions_WindowState"), QStringLiteral("0"),
                           Paths().SettingsFile) == QLatin1String("2"))
        setWindowState(windowState() | Qt::WindowMaximized);
    m_bOptionsChanged = false;
    m_cmdSpeichern->setEnabled(false);
    ShowPage(m_OptionsNr);
    m_tvwMenu->setFocus();
}

void frmMainOptions::ShowPage(int nr)
{
    // A number no row carries (9) takes the row at that position; beyond
    // the rows, the first.
    const PageEntry* entry = entryOfNr(nr);
    // By position, 9 means kPages[8], which is "Protokolle" with number 10. A 0 or a 20 gives
    // "Allgemein".
    if (!entry)
        entry = nr >= 1 && nr <= int(std::size(kPages)) ? &kPages[nr - 1] : &kPages[0];
    for (int i = 0; i < m_tvwMenu->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tvwMenu->topLevelItem(i);
        if (item->data(0, Qt::UserRole + 1).toInt() == entry->nr) {
            m_tvwMenu->setCurrentItem(item); // the row change shows the page
            break;
        }
    }
    // Selecting a row that is already current sends no signal, so the page and the number are also
    // set directly.
    m_stack->setCurrentIndex(m_pageIndex.value(entry->page));
    m_OptionsNr = entry->nr;
}

int frmMainOptions::CurrentPage() const { return m_OptionsNr; }

QWidget* frmMainOptions::Page(int page) const { return m_pages.value(page); }

void frmMainOptions::Options_Changed()
{
    if (m_bLoading)
        return;
    m_bOptionsChanged = true;
    m_cmdSpeichern->setEnabled(true);
}

bool frmMainOptions::Options_Save()
{
    // Saves what the controls show now. On failure the message is shown and false returned before
    // anything is reloaded, so the entries stay in the controls for another attempt.
    collectControls();
    QString error;
    // Holds the colour mode from before the reload below; the write and the StoredText calls after
    // it use the same one.
    const OptionsSaveContext context{Paths().SettingsFile, Paths().GlobalDataFile, Options().ThemeDarkMode, 0};
    if (!m_doc.Options_Save(context, error)) {
        ShowMessage(error);
        return false;
    }
    // The text boxes show what was saved.
    for (const OptionRow& row : OptionSchema())
        if (auto* edit = qobject_cast<QLineEdit*>(m_controls.value(row.Id())); edit && row.Form == OptionForm::Trimmed) {
            // Document and box both take the stored form, so the next collectControls reads back
            // the same text.
            m_doc.SetValue(row.Id(), m_doc.StoredText(row, context.DarkModeInForce));
            edit->setText(m_doc.Value(row.Id()));
        }
    // Follows the write, and the host comes last, so that the main window updates itself after the
    // program's own options.
    OptionenLaden(false);
    if (m_host)
        m_host->OptionenLadenMain(true);
    return true;
}

void frmMainOptions::cmdOK_Click()
{
    // Without changes nothing is written. A failed save keeps the dialog open. A successful OK
    // closes through reject too, so the result of exec() does not tell OK from "Abbrechen".
    if (m_bOptionsChanged && !Options_Save())
        return;
    cmdAbbrechen_Click();
}

void frmMainOptions::cmdSpeichern_Click()
{
    if (!Options_Save())
        return;
    // Cleared after the save, since the save sets texts in the boxes again; a failed save leaves
    // the button enabled.
    m_bOptionsChanged = false;
    m_cmdSpeichern->setEnabled(false);
}

void frmMainOptions::cmdAbbrechen_Click() { reject(); }

void frmMainOptions::cmdHilfe_Click()
{
    if (const PageEntry* entry = entryOfNr(m_OptionsNr))
        ShowHelpTopic(QString::fromLatin1(entry->help));
}

void frmMainOptions::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdAbbrechen_Click();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        cmdHilfe_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
