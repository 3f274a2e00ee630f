#include "options/frmMainOptions.h"

#include "options/OptionsPage.h"

#include "core/ProgramPaths.h"
#include "profiles/ProfileList.h"
#include "filesystem/LogTrim.h"
#include "filesystem/TreeWalk.h"
#include "platform/NativeName.h"
#include "filesystem/WinLibraries.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "ui/InputBoxW.h"
#include "ui/WheelFocus.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/AppTitle.h"
#include "ui/FormPosition.h"
#include "ui/DarkMode.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/frmSendMail.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProxyStyle>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace options_dialog;

namespace {

constexpr qint32 kLightBack = 0xFFFFFF;
constexpr qint32 kDarkBack = 2368548;
constexpr qint32 kDarkText = 0xFFFFFF;

QColor fromWin(qint32 v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }
qint32 toWin(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// The pixels a report level is indented by for a spacing step, as the
// report grids take it.
int ReportIndentPixels(int step) { return std::max(1, step / 15); }

// A page-tree picture at 32 pixels, whatever sizes the icon comes in, so
// that every row has the same height; the style's picture where the icon
// store has none.
QIcon pagePicture(const QIcon& icon, QStyle::StandardPixmap fallback, const QStyle* style)
{
    const QIcon source = icon.isNull() && style ? style->standardIcon(fallback) : icon;
    QPixmap picture = source.pixmap(QSize(32, 32));
    if (picture.isNull())
        return {};
    if (picture.size() != QSize(32, 32))
        picture = picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(picture);
}

struct PageEntry {
    int nr;        // the number openers ask for
    int page;      // the page index of its controls
    long textId;
    const char* caption;
    const char* help;
    int icon;      // the icon of the main window's icon store
    QStyle::StandardPixmap fallback; // the style's picture where the store has none
};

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

const PageEntry* entryOfNr(int nr)
{
    for (const PageEntry& e : kPages)
        if (e.nr == nr)
            return &e;
    return nullptr;
}

// The captions of the password areas and of the archivable logs.
QString areaCaption(int area)
{
    switch (area) {
    case 0: return QStringLiteral("Dorader");
    case 1: return TL(1907, QStringLiteral("Dorader-Optionen"));
    case 2: return TL(6520, QStringLiteral("Dorader Update-Tool"));
    case 3: return QStringLiteral("Scheduler");
    case 4: return TL(1910, QStringLiteral("Scheduler-Optionen"));
    case 5: return TL(1911, QStringLiteral("Scheduler-Task bearbeiten/hinzufügen"));
    case 6: return QStringLiteral("Dorader Service Tool");
    default: return TL(1477, QStringLiteral("Profil-Eigenschaften"));
    }
}

} // namespace

const std::vector<std::pair<int, QString>>& frmMainOptions::Pages()
{
    static const std::vector<std::pair<int, QString>> pages = [] {
        std::vector<std::pair<int, QString>> list;
        for (const PageEntry& e : kPages)
            list.emplace_back(e.nr, QString::fromUtf8(e.caption));
        return list;
    }();
    return pages;
}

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

    buildPages();
    WheelOnlyWithFocus(m_stack);
    // The stack takes the size of the page on show only, so that a wider
    // page elsewhere in it never pushes the one on show past the scroll
    // area's right edge.
    const auto sizeToPage = [this](int current) {
        for (int i = 0; i < m_stack->count(); ++i) {
            const auto policy = i == current ? QSizePolicy::Preferred : QSizePolicy::Ignored;
            m_stack->widget(i)->setSizePolicy(policy, policy);
        }
        m_stack->updateGeometry();
    };
    sizeToPage(m_stack->currentIndex());
    connect(m_stack, &QStackedWidget::currentChanged, this, sizeToPage);
    connect(m_tvwMenu, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // tvwMenu_GridRowActivate: the row's page goes on show.
        if (!item)
            return;
        m_stack->setCurrentIndex(m_pageIndex.value(item->data(0, Qt::UserRole).toInt()));
        m_OptionsNr = item->data(0, Qt::UserRole + 1).toInt();
    });
}

void frmMainOptions::buildPages()
{
    for (const PageEntry& e : kPages) {
        const QString caption = TL(e.textId, QString::fromUtf8(e.caption));
        QWidget* page = OptionsPage::Create(*this, e.page, caption, m_stack);
        m_pages.insert(e.page, page);
        m_pageIndex.insert(e.page, m_stack->addWidget(page));
        auto* item = new QTreeWidgetItem(m_tvwMenu, {caption});
        item->setData(0, Qt::UserRole, e.page);
        item->setData(0, Qt::UserRole + 1, e.nr);
    }
}

void frmMainOptions::fillControls()
{
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        const QString value = m_doc.Value(it.key());
        QWidget* w = it.value();
        if (w->property("fontSample").isValid())
            continue;
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            box->setTristate(value == QLatin1String("2"));
            box->setCheckState(value == QLatin1String("2") ? Qt::PartiallyChecked
                               : value == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toString() == it.key())
                    list->item(i)->setCheckState(value == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) {
            combo->setCurrentText(value);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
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
            edit->setText(value);
            if (it.key() == QLatin1String("Options|Userhandle")) {
                edit->clear();
                edit->setPlaceholderText(m_doc.PasswordStored() ? TL(8003, QStringLiteral("(Passwort gesetzt)")) : QString());
            }
        }
    }
    fillFontSamples();
    if (auto* icons = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("ProfileList|FolderIcon"))))
        m_icFolderIconTag = icons->currentIndex();
    m_lbTemplates->clear();
    m_lbTemplates->addItems(m_doc.FolderTemplates);
    m_tvwReportColor->clear();
    if (m_host)
        for (const ReportColourRow& r : m_host->Init_Reportlegende()) {
            auto* item = new QTreeWidgetItem(m_tvwReportColor, {r.Caption});
            item->setData(0, Qt::UserRole, r.Aktion);
            item->setBackground(0, fromWin(r.Backcolor));
            item->setForeground(0, fromWin(r.Frontcolor));
            m_doc.SetValue(QStringLiteral("Report|%1Backcolor").arg(r.Aktion), QString::number(r.Backcolor));
            m_doc.SetValue(QStringLiteral("Report|%1Frontcolor").arg(r.Aktion), QString::number(r.Frontcolor));
        }
}

void frmMainOptions::collectControls()
{
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        QWidget* w = it.value();
        QString value;
        if (w->property("fontSample").isValid())
            continue;
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            value = QString::number(box->checkState() == Qt::PartiallyChecked ? 2 : box->isChecked() ? 1 : 0);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toString() == it.key())
                    value = list->item(i)->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
        } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) {
            value = combo->currentText();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            const QVariant data = combo->currentData();
            value = data.isValid() ? data.toString() : QString::number(combo->currentIndex());
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            value = QString::number(spin->value());
        } else if (auto* size = qobject_cast<QDoubleSpinBox*>(w)) {
            value = FontSizeText(size->value());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (it.key() == QLatin1String("Options|Userhandle"))
                continue;
            value = edit->text();
        }
        m_doc.SetValue(it.key(), value);
    }
    for (int i = 0; i < m_tvwReportColor->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_tvwReportColor->topLevelItem(i);
        const int code = item->data(0, Qt::UserRole).toInt();
        m_doc.SetValue(QStringLiteral("Report|%1Backcolor").arg(code), QString::number(toWin(item->background(0).color())));
        m_doc.SetValue(QStringLiteral("Report|%1Frontcolor").arg(code), QString::number(toWin(item->foreground(0).color())));
    }
    collectFontSamples();
    m_doc.FolderTemplates.clear();
    for (int i = 0; i < m_lbTemplates->count(); ++i)
        m_doc.FolderTemplates << m_lbTemplates->item(i)->text();
}

void frmMainOptions::Form_Load()
{
    m_bLoading = true;
    if (m_host) {
        QStringList keys;
        for (const FolderIconEntry& e : m_host->FolderIcons())
            keys << e.Key;
        m_doc.SetFolderIconKeys(keys);
    }
    Init_Controls();
    Init_Controls_Theme();
    Init_Menu();
    const bool readable = m_doc.Options_Load(Paths().SettingsFile);
    // Only the public data folder can be chosen: the one in force.
    m_doc.SetValue(QStringLiteral("Options|UserDataFolderType"), QStringLiteral("2"));
    m_doc.SetValue(QStringLiteral("Options|UserDataFolder"), Paths().MachineDataFolder);
    fillControls();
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

void frmMainOptions::Init_List_PW()
{
    QListWidget* areas = m_lists.value(QStringLiteral("lstPW"));
    if (!areas)
        return;
    // Item i protects area i ("Userpos", "Userpos1" .. "Userpos7").
    for (int i = 0; i < areas->count(); ++i) {
        QListWidgetItem* item = areas->item(i);
        const QString key = item->data(Qt::UserRole).toString().section(u'|', 1);
        item->setText(areaCaption(key.mid(7).toInt()));
    }
}

void frmMainOptions::Init_Menu()
{
    // The rows' icons come from the main window's icon store, every one at
    // 32 pixels, so that the rows are of one height.
    m_tvwMenu->setIconSize(QSize(32, 32));
    m_tvwMenu->setUniformRowHeights(true);
    for (int i = 0; i < m_tvwMenu->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tvwMenu->topLevelItem(i);
        if (const PageEntry* entry = entryOfNr(item->data(0, Qt::UserRole + 1).toInt()))
            item->setIcon(0, pagePicture(m_host ? m_host->IconOf(entry->icon) : QIcon(), entry->fallback, style()));
    }
    int widest = 0;
    for (const PageEntry& e : kPages)
        widest = std::max(widest, m_tvwMenu->fontMetrics().horizontalAdvance(TL(e.textId, QString::fromUtf8(e.caption))));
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
        m_tvwMenu->setStyleSheet(QString());
    }
}

void frmMainOptions::reject()
{
    // Form_QueryUnload: every way of closing keeps the placement and puts
    // back a theme that was only previewed.
    Save_Form_Position(this, QStringLiteral("WindowPos"));
    if (m_host && SelectedTheme() != Options().ToolbarTheme)
        m_host->PreviewTheme(-1);
    QDialog::reject();
}

void frmMainOptions::Form_Activate()
{
    if (m_bActivated)
        return;
    m_bActivated = true;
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
    if (!entry)
        entry = nr >= 1 && nr <= int(std::size(kPages)) ? &kPages[nr - 1] : &kPages[0];
    for (int i = 0; i < m_tvwMenu->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tvwMenu->topLevelItem(i);
        if (item->data(0, Qt::UserRole + 1).toInt() == entry->nr) {
            m_tvwMenu->setCurrentItem(item); // the row change shows the page
            break;
        }
    }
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
    collectControls();
    QString error;
    const OptionsSaveContext context{Paths().SettingsFile, Paths().GlobalDataFile, Options().ThemeDarkMode, 0};
    if (!m_doc.Options_Save(context, error)) {
        ShowMessage(error);
        return false;
    }
    // The text boxes show what was saved.
    for (const OptionRow& row : OptionSchema())
        if (auto* edit = qobject_cast<QLineEdit*>(m_controls.value(row.Id())); edit && row.Form == OptionForm::Trimmed) {
            m_doc.SetValue(row.Id(), m_doc.StoredText(row, context.DarkModeInForce));
            edit->setText(m_doc.Value(row.Id()));
        }
    OptionenLaden(false);
    if (m_host)
        m_host->OptionenLadenMain(true);
    return true;
}

void frmMainOptions::cmdOK_Click()
{
    if (m_bOptionsChanged && !Options_Save())
        return;
    cmdAbbrechen_Click();
}

void frmMainOptions::cmdSpeichern_Click()
{
    if (!Options_Save())
        return;
    m_bOptionsChanged = false;
    m_cmdSpeichern->setEnabled(false);
}

void frmMainOptions::cmdAbbrechen_Click() { reject(); }

void frmMainOptions::cmdHilfe_Click()
{
    if (const PageEntry* entry = entryOfNr(m_OptionsNr))
        ShowHelpTopic(QString::fromLatin1(entry->help));
}

void frmMainOptions::cmdPrgVergleichDownload_Click()
{
    // The help's page of recommended compare programs; nothing is downloaded.
    ShowHelpTopic(QStringLiteral("software-empfehlungen.htm#a7"));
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

int frmMainOptions::SelectedTheme() const
{
    auto* theme = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("Options|ToolbarTheme")));
    return theme ? theme->currentData().toInt() : Options().ToolbarTheme;
}

void frmMainOptions::cboTheme_Click()
{
    if (m_bLoading || !m_host)
        return;
    m_host->PreviewTheme(SelectedTheme());
}

void frmMainOptions::ShowPasswordButtons(bool on)
{
    for (int i = 0; i < 2; ++i) {
        if (!m_cmdShowPassword[i])
            continue;
        m_cmdShowPassword[i]->setVisible(on);
        m_cmdShowPassword[i]->setEnabled(on);
        if (!on)
            m_passwordFields[i]->setEchoMode(QLineEdit::Password);
    }
}

void frmMainOptions::cmdShowPassword_Click(int index)
{
    auto* spwd = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Options|SPWD")));
    if ((spwd && spwd->isChecked()) || index < 0 || index > 1 || !m_passwordFields[index])
        return;
    QLineEdit* field = m_passwordFields[index];
    field->setEchoMode(field->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

QString& frmMainOptions::SoundFolder()
{
    static QString folder = QStringLiteral("/usr/share/sounds");
    return folder;
}

namespace {

// The wave files of the folder open as fd and below it. Folders are entered
// as themselves, never through a link; a link to a file counts as the file.
void collectWaveFiles(int fd, const QString& folder, QStringList& files)
{
    std::vector<FolderEntry> entries;
    if (!ListFolder(fd, entries))
        return;
    for (const FolderEntry& entry : entries) {
        const QString path = folder + u'/' + NativeNameText(entry.Name);
        struct stat own {};
        unsigned char type = entry.Type;
        if (type == DT_UNKNOWN && ::fstatat(fd, entry.Name.constData(), &own, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISDIR(own.st_mode) ? DT_DIR : S_ISLNK(own.st_mode) ? DT_LNK : DT_REG;
        if (type == DT_DIR) {
            const int child = ::openat(fd, entry.Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) {
                collectWaveFiles(child, path, files);
                ::close(child);
            }
            continue;
        }
        if (!path.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
            continue;
        struct stat target {};
        if (::fstatat(fd, entry.Name.constData(), &target, 0) == 0 && S_ISREG(target.st_mode))
            files << path;
    }
}

} // namespace

QStringList WaveFiles(const QString& folder)
{
    // Every sub-folder is searched, whatever its name; names that are not
    // UTF-8 keep their bytes.
    QStringList files;
    QString base = folder;
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    const int fd = ::open(NativeNameBytes(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return files;
    collectWaveFiles(fd, base, files);
    ::close(fd);
    files.sort();
    return files;
}

void frmMainOptions::chkDarkMode_Click()
{
    if (m_bLoading)
        return;
    auto* dark = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Options|ThemeDarkMode")));
    auto* theme = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("Options|ToolbarTheme")));
    if (!dark || !theme)
        return;
    if (dark->isChecked()) {
        if (theme->currentData().toInt() != 25)
            theme->setCurrentIndex(theme->findData(25));
    } else {
        theme->setCurrentIndex(theme->findData(16));
    }
    Options_Changed();
}

MailSettings frmMainOptions::TestMailSettings() const
{
    // The page's values serve this one mail; the program's options stay.
    MailSettings settings = MailSettingsFromOptions();
    const auto text = [this](const char* id) {
        auto* edit = qobject_cast<QLineEdit*>(m_controls.value(QString::fromLatin1(id)));
        return edit ? edit->text().trimmed() : QString();
    };
    settings.SMTPserver = text("Email|SMTPserver");
    settings.SMTPserverPort = text("Email|SMTPserverPort").toInt();
    settings.MailSender = text("Email|MailSender");
    settings.MailSenderName = text("Email|MailSenderName");
    settings.MailSubject = text("Email|MailSubject");
    settings.POP3Username = text("Email|POP3Username");
    settings.POP3PW = text("Email|POP3PW");
    auto* ssl = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Email|UseSSL")));
    settings.UseSSL = ssl && ssl->isChecked() ? 1 : 0;
    settings.ThemeDarkMode = Options().ThemeDarkMode;
    return settings;
}

void frmMainOptions::cmdTestmail_Click()
{
    MailSettings settings = TestMailSettings();
    if (settings.MailSender.isEmpty() || settings.SMTPserver.isEmpty()) {
        ShowNote(TL(1381, QStringLiteral("Es konnte keine E-Mail gesendet werden, da erforderliche Angaben in den "
                                         "Optionen nicht vorhanden sind!")));
        return;
    }
    // The mail goes to the address the user names, the sender's by default.
    settings.MailAddresses = AskRecipient ? AskRecipient(settings.MailSender).trimmed() : QString();
    if (settings.MailAddresses.isEmpty())
        return;
    if (OpenTestMail)
        OpenTestMail(settings);
}

bool frmMainOptions::AddTemplate(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    for (int i = 0; i < m_lbTemplates->count(); ++i)
        if (m_lbTemplates->item(i)->text() == folder)
            return false;
    m_lbTemplates->addItem(folder);
    return true;
}

void frmMainOptions::SearchFolderTemplates()
{
    const int count = m_lbTemplates->count();
    const QString text = m_txtFolderTemplateSearch ? m_txtFolderTemplateSearch->text() : QString();
    if (count < 2 || text.isEmpty())
        return;
    // From the entry after the selected one to the end, then from the top:
    // the selected entry itself is tried last.
    const int selected = m_lbTemplates->currentRow();
    const int start = selected >= 0 && selected < count - 1 ? selected + 1 : 0;
    for (int step = 0; step < count; ++step) {
        const int row = (start + step) % count;
        if (m_lbTemplates->item(row)->text().contains(text, Qt::CaseInsensitive)) {
            m_lbTemplates->setCurrentRow(row);
            return;
        }
    }
}

void frmMainOptions::cmdTemplateAdd_Click()
{
    QListWidgetItem* selected = m_lbTemplates->currentItem();
    const QString folder = PickFolder ? PickFolder(selected ? selected->text() : QString()) : QString();
    if (AddTemplate(folder))
        Options_Changed();
}

void frmMainOptions::Template_Edit()
{
    QListWidgetItem* selected = m_lbTemplates->currentItem();
    if (!selected || !InputBox)
        return;
    const QString answer = InputBox(TL(69, QStringLiteral("Ordner umbenennen")), selected->text());
    // Refused only when the text is unchanged; a change of letter case is a change here.
    if (answer.isEmpty() || answer == selected->text())
        return;
    selected->setText(answer);
    Options_Changed();
}

void frmMainOptions::cmdTemplateDelFolder_Click()
{
    if (QListWidgetItem* selected = m_lbTemplates->currentItem()) {
        delete selected;
        Options_Changed();
    }
}

void frmMainOptions::cmdTemplateDelAll_Click()
{
    if (m_lbTemplates->count() == 0)
        return;
    if (AskYesNo && AskYesNo(TL(6303, QStringLiteral("Sollen alle Ordner in der Liste gelöscht werden?")))) {
        m_lbTemplates->clear();
        Options_Changed();
    }
}

void frmMainOptions::GetAllFoldersFromProfiles()
{
    const ProfileList* rows = m_host ? m_host->ProfileRows() : nullptr;
    const QString caption = windowTitle();
    const int n = rows ? rows->Count() - 1 : 0;
    for (int r = 1; r <= n; ++r) {
        const ProfileListNode* row = rows->Row(r);
        setWindowTitle(TL(6302, QStringLiteral("Fortschritt: %1/%2"), r, n));
        if (!row || row->Kind() != ProfileRowKind::Profile)
            continue;
        SettingsDictionary dic;
        ProfileLoadDIC(row->Path(), dic);
        for (const auto& [section, prefix] : {std::pair{QStringLiteral("SourceFolder"), u'Q'},
                                              std::pair{QStringLiteral("DestFolder"), u'Z'}}) {
            for (int k = 0;; ++k) {
                const QString key = QString(prefix) + QString::number(k);
                const QString path = ProfileGetItemDIC(section, key, QString(), dic);
                if (path.isEmpty())
                    break;
                bool ok = false;
                const int check = ProfileGetItemDIC(section, key + QStringLiteral("Check"), QStringLiteral("0"), dic).toInt(&ok);
                if (ok && check != 0)
                    AddTemplate(path);
            }
        }
    }
    setWindowTitle(caption);
    Options_Changed();
}

bool frmMainOptions::TimeFormatKeyAllowed(QChar c)
{
    return c == u' ' || c == u'"' || QStringLiteral("-:/.cdwmqyhnstap").contains(c.toLower());
}

bool frmMainOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).isPrint() && !TimeFormatKeyAllowed(text.at(0))) {
            QApplication::beep();
            return true;
        }
        if (text.size() == 1 && (text.at(0).isPrint() || key->key() == Qt::Key_Backspace))
            Options_Changed();
    }
    return QDialog::eventFilter(watched, event);
}

void frmMainOptions::ShowTimeFormatExamples()
{
    const QDateTime now = QDateTime::currentDateTime();
    const char* ids[] = {"TimeFormat|UserDateTimeFormat", "TimeFormat|UserDateFormat", "TimeFormat|UserTimeFormat"};
    QString dateTimeFormat;
    for (int i = 0; i < 3; ++i) {
        auto* edit = qobject_cast<QLineEdit*>(m_controls.value(QString::fromLatin1(ids[i])));
        const QString format = edit ? edit->text() : QString();
        if (i == 0)
            dateTimeFormat = format;
        if (m_lblFormatbeispiel[i])
            m_lblFormatbeispiel[i]->setText(FormatDate(now, format));
    }
    Check_Time_Format(dateTimeFormat);
}

void frmMainOptions::Init_Time_Format()
{
    if (m_lblSystemDateTime)
        m_lblSystemDateTime->setText(TL(661, QStringLiteral("Datum und Uhrzeit")) + QStringLiteral(":  ")
                                     + FormatDate(QDateTime::currentDateTime(), ExpandNamedDateFormat(QStringLiteral("General Date"))));
    // Entry 0 the long form, 1 the medium, 2 the short one.
    const std::pair<const char*, std::array<const char*, 3>> variants[] = {
        {kSystemFormatControls[0], {"Long Date", "Medium Date", "Short Date"}},
        {kSystemFormatControls[1], {"Long Time", "Medium Time", "Short Time"}},
    };
    for (const auto& [id, forms] : variants) {
        auto* list = qobject_cast<QComboBox*>(m_controls.value(QString::fromLatin1(id)));
        for (int i = 0; list && i < list->count() && i < int(forms.size()); ++i)
            list->setItemText(i, FormatDate(QDateTime::currentDateTime(), ExpandNamedDateFormat(QString::fromLatin1(forms[i]))));
    }
}

void frmMainOptions::Init_TVW_Space()
{
    if (!m_tvwAbstand)
        return;
    m_tvwAbstand->clear();
    // A source folder and two levels of folders without action, with the
    // report's pictures of their action codes.
    const std::pair<const char*, int> levels[] = {{"/", 11}, {"usr", 1}, {"share", 1}};
    QTreeWidgetItem* parent = nullptr;
    for (const auto& [text, code] : levels) {
        const QStringList cells{QString::fromLatin1(text)};
        auto* item = parent ? new QTreeWidgetItem(parent, cells) : new QTreeWidgetItem(m_tvwAbstand, cells);
        if (m_host)
            item->setIcon(0, m_host->IconOf(code));
        parent = item;
    }
    m_tvwAbstand->expandAll();
    if (auto* spacing = qobject_cast<QSpinBox*>(m_controls.value(QStringLiteral("Report|NodesShiftStep"))))
        m_tvwAbstand->setIndentation(ReportIndentPixels(spacing->value()));
}

void frmMainOptions::HScroll1_Change()
{
    auto* spacing = qobject_cast<QSpinBox*>(m_controls.value(QStringLiteral("Report|NodesShiftStep")));
    if (m_tvwAbstand && spacing)
        m_tvwAbstand->setIndentation(ReportIndentPixels(spacing->value()));
    Options_Changed();
}

bool frmMainOptions::Check_Time_Format(const QString& format)
{
    const QString example = FormatDate(QDateTime::currentDateTime(), format);
    QDateTime moment;
    const bool readable = ParseDateTimeByFormat(example, format, &moment);
    if (m_timeFormatNote) {
        if (readable) {
            m_timeFormatNote->setText(
                TL(6328, QStringLiteral("Die Einstellungen sind mit dem Löschen von alten Protokolleinträgen kompatibel")));
            m_timeFormatNote->setStyleSheet(QString());
        } else {
            m_timeFormatNote->setText(TL(
                6329, QStringLiteral("Die Einstellungen sind mit dem Löschen von alten Protokolleinträgen NICHT kompatibel")));
            m_timeFormatNote->setStyleSheet(QStringLiteral("font-weight: bold; color: #FF504B;"));
        }
    }
    return readable;
}

namespace {
QColor defaultBack() { return fromWin(Options().ThemeDarkMode ? kDarkBack : kLightBack); }
QColor defaultText() { return fromWin(Options().ThemeDarkMode ? kDarkText : 0); }
} // namespace

void frmMainOptions::tvwReportColor_ItemClick()
{
    const QList<QTreeWidgetItem*> selected = m_tvwReportColor->selectedItems();
    QTreeWidgetItem* current = m_tvwReportColor->currentItem();
    m_txtReportColor->setText(current ? current->text(0) : QString());
    m_previewBack = selected.size() == 1 ? selected.first()->background(0).color() : defaultBack();
    m_previewText = selected.size() == 1 ? selected.first()->foreground(0).color() : defaultText();
    m_txtReportColor->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(m_previewBack.name(), m_previewText.name()));
}

void frmMainOptions::Col_Palette_MouseDown(int index, int button, int shift, int x, int y)
{
    Q_UNUSED(shift);
    auto* picture = findChild<PalettePicture*>(QStringLiteral("Col_Palette(%1)").arg(index));
    if (!picture || !picture->image().valid(x, y))
        return;
    const QColor colour = picture->image().pixelColor(x, y);
    if (button == 1)
        m_previewText = colour;
    else if (button == 2)
        m_previewBack = colour;
    else
        return;
    m_txtReportColor->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(m_previewBack.name(), m_previewText.name()));
}

void frmMainOptions::Col_Palette_MouseMove(int index, int button, int shift, int x, int y)
{
    Col_Palette_MouseDown(index, button, shift, x, y);
}

void frmMainOptions::Col_Palette_MouseUp(int index, int button, int shift, int x, int y)
{
    Q_UNUSED(index);
    Q_UNUSED(shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (button != 1 && button != 2)
        return;
    for (QTreeWidgetItem* item : m_tvwReportColor->selectedItems()) {
        if (button == 2 && m_previewBack.isValid())
            item->setBackground(0, m_previewBack);
        if (button == 1 && m_previewText.isValid())
            item->setForeground(0, m_previewText);
    }
    Options_Changed();
}

void frmMainOptions::cmdFarbeZuruecksetzen_Click()
{
    const QList<QTreeWidgetItem*> selected = m_tvwReportColor->selectedItems();
    if (selected.isEmpty())
        return;
    for (QTreeWidgetItem* item : selected) {
        item->setBackground(0, defaultBack());
        item->setForeground(0, defaultText());
    }
    m_previewBack = defaultBack();
    m_previewText = defaultText();
    m_txtReportColor->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(m_previewBack.name(), m_previewText.name()));
    Options_Changed();
}

void frmMainOptions::Init_Colors()
{
    const QColor back = defaultBack();
    const QColor text = defaultText();
    // The grid repaints once, after every row has its colours.
    m_tvwReportColor->setUpdatesEnabled(false);
    QPalette palette = m_tvwReportColor->palette();
    palette.setColor(QPalette::Base, back);
    m_tvwReportColor->setPalette(palette);
    for (int i = 0; i < m_tvwReportColor->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tvwReportColor->topLevelItem(i);
        item->setBackground(0, back);
        item->setForeground(0, text);
    }
    m_tvwReportColor->setUpdatesEnabled(true);
}

void frmMainOptions::cmdFarbenZuruecksetzen_Click()
{
    // The preview box keeps the colours being picked.
    if (!AskYesNo || !AskYesNo(TL(741, QStringLiteral("Soll die Farbauswahl für alle Einträge zurückgesetzt werden?"))))
        return;
    Init_Colors();
    Options_Changed();
}

void frmMainOptions::enableDependents(const QString& governor)
{
    auto* box = qobject_cast<QCheckBox*>(m_controls.value(governor));
    if (!box)
        return;
    // Only a tick enables: the third state of a stored 2 does not.
    const bool on = box->checkState() == Qt::Checked;
    for (const DependentControls& rule : kDependentControls)
        if (governor == QLatin1String(rule.governor))
            setFieldEnabled(m_controls.value(QString::fromLatin1(rule.dependent)), on);
}

void frmMainOptions::Enable_Dependent_Controls()
{
    for (const DependentControls& rule : kDependentControls)
        enableDependents(QString::fromLatin1(rule.governor));
    if (auto* choice = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("TimeFormat|DateTimeFormat"))))
        optDatumZeitFormat_Click(choice->currentIndex());
}

void frmMainOptions::chkOrdnerOeffnen_Click(const QString& id)
{
    auto* clicked = qobject_cast<QCheckBox*>(m_controls.value(id));
    if (clicked && clicked->checkState() == Qt::Checked)
        for (const char* option : kExpandOptions)
            if (id != QLatin1String(option))
                if (auto* other = qobject_cast<QCheckBox*>(m_controls.value(QString::fromLatin1(option))))
                    other->setCheckState(Qt::Unchecked);
    Options_Changed();
}

void frmMainOptions::optDatumZeitFormat_Click(int index)
{
    const bool system = index == 0;
    for (const char* id : kSystemFormatControls)
        setFieldEnabled(m_controls.value(QString::fromLatin1(id)), system);
    for (int i = 0; i < 3; ++i) {
        setFieldEnabled(m_controls.value(QString::fromLatin1(kPatternControls[i])), !system);
        if (m_lblFormatbeispiel[i])
            m_lblFormatbeispiel[i]->setEnabled(!system);
    }
    if (system) {
        // The system's date variant, a blank and its time variant: 0 long,
        // 1 medium, 2 short.
        static const char* const dates[] = {"Long Date", "Medium Date", "Short Date"};
        static const char* const times[] = {"Long Time", "Medium Time", "Short Time"};
        const auto variant = [this](const char* id) {
            auto* list = qobject_cast<QComboBox*>(m_controls.value(QString::fromLatin1(id)));
            return list ? std::clamp(list->currentIndex(), 0, 2) : 0;
        };
        Check_Time_Format(ExpandNamedDateFormat(QString::fromLatin1(dates[variant(kSystemFormatControls[0])])) + u' ' +
                          ExpandNamedDateFormat(QString::fromLatin1(times[variant(kSystemFormatControls[1])])));
    } else {
        auto* pattern = qobject_cast<QLineEdit*>(m_controls.value(QString::fromLatin1(kPatternControls[0])));
        Check_Time_Format(pattern ? pattern->text() : QString());
    }
    Options_Changed();
}
