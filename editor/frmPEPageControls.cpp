// The option pages' own buttons and lists beside the field table's controls,
// each built by its page's class: the profile page's icons and folder, the
// chain page's profiles, the folder pickers and open buttons, the
// show-password buttons, the key filters of the boxes that take only some
// characters, the benchmark button; and the window's order in which every
// page adds its own parts, with the set-up calls of the list pages the load
// makes.
#include "editor/frmPEPages.h"

#include "actions/DriveActions.h"
#include "controls/ProfileListImages.h"
#include "controls/Splitter2.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "editor/BenchmarkWindow.h"
#include "editor/ProfileEditorOpener.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "profiles/CurrentProfile.h"
#include "profiles/Placeholders.h"
#include "profiles/ProfileInfo.h"
#include "profiles/ProfileList.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/DialUp.h"
#include "system/IconFile.h"
#include "ui/MsgBoxW.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <memory>

namespace {

QString ix(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

// Swallows the typed characters a box does not take. Only keys that type a
// character are judged; editing keys and shortcuts (Backspace, Enter, copy,
// paste, cut) pass, so pasted text reaches the box and its check on leaving.
class KeyFilter : public QObject {
public:
    KeyFilter(QObject* parent, std::function<bool(QChar)> takes) : QObject(parent), m_takes(std::move(takes)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            for (const QChar c : text)
                if (c.isPrint() && !m_takes(c))
                    return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QChar)> m_takes;
};

// The characters a file or folder name may not hold; name formats quote
// literal text with the double quote, so it is taken.
bool nameFormatTakes(QChar c) { return !QStringLiteral("\\/:*?<>|").contains(c); }
bool digitsTake(QChar c) { return c >= u'0' && c <= u'9'; }
bool retryRulesTake(QChar c) { return digitsTake(c) || c == u','; }
// The split size is shown with four decimals in the user's number format,
// so its decimal separator can be typed too.
bool splitSizeTakes(QChar c) { return digitsTake(c) || QLocale().decimalPoint() == QString(c); }

// The text box of a control: a line edit, or the edit line of an editable list.
QWidget* typingWidget(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        return combo->lineEdit();
    return w;
}

// Lets the box of a control take only the characters takes allows.
void takeOnly(QWidget* control, bool (*takes)(QChar))
{
    if (QWidget* w = typingWidget(control))
        w->installEventFilter(new KeyFilter(w, takes));
}

QString chooseFolderText() { return QStringLiteral("..."); }
QString openFolderText() { return TL(1602, QStringLiteral("Ordner öffnen")); }
QString showPasswordTip() { return TL(5912, QStringLiteral("Passwort im Klartext anzeigen")); }

constexpr int kIconSize = 16;

} // namespace

// ---- building ----

// A button of a page beside the control it serves: a new row of that
// control's page.
QPushButton* frmPE::addPageButton(const QString& name, int index, const QString& anchor, const QString& text,
                                  const QString& tip)
{
    const QString full = index >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
    if (auto* placed = qobject_cast<QPushButton*>(widgetOf(full))) {
        // The page's layout placed it; its click comes here already.
        m_pageButtons.insert(full, placed);
        placed->setEnabled(m_values.Enabled(full));
        return placed;
    }
    QWidget* at = widgetOf(anchor);
    QWidget* page = at ? at->parentWidget() : nullptr;
    auto* button = new QPushButton(text, page ? page : this);
    button->setObjectName(name);
    if (index >= 0)
        button->setProperty("Index", index);
    button->setToolTip(tip);
    button->setAutoDefault(false);
    if (page && page->layout()) {
        if (auto* form = qobject_cast<QFormLayout*>(page->layout()))
            form->addRow(QString(), button);
        else if (auto* box = qobject_cast<QBoxLayout*>(page->layout()))
            box->addWidget(button);
        else if (auto* grid = qobject_cast<QGridLayout*>(page->layout()))
            grid->addWidget(button, grid->rowCount(), 0);
    }
    if (!page)
        button->hide();
    m_pageButtons.insert(full, button);
    connect(button, &QPushButton::clicked, this, [this, full] { ClickPageButton(full); });
    // A state the rules set before the button was there.
    button->setEnabled(m_values.Enabled(full));
    return button;
}

// The window's hooks of the pages, then what each page adds of its own, in
// the order of the load's set-up steps: a control added later comes later
// in the focus chain, and the filter page's menus go on the folder page's
// toolbar hosts.
void frmPE::buildPageControls()
{
    ChooseIconFileHook = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(), QStringLiteral("ICO (*.ico)"));
    };
    OpenFolderHook = [](const QString& folder) { xOpenFolderInExplorer(folder, true); };

    page<ProfilePage>().addOwnParts();
    page<ChainPage>().addOwnParts();
    page<DataProtectionPage>().addOwnParts();
    page<BackupPage>().addOwnParts();
    page<CompressionPage>().addOwnParts();
    page<UserDefinedPage>().addOwnParts();
    page<CopyMethodPage>().addOwnParts();
    page<RetriesPage>().addOwnParts();

    Init_Filter_Folders(); // editor/frmPEFilterPreview.cpp
    Init_ProfileIcons();
    page<DrivesPage>().addOwnParts(); // editor/frmPEDrivePages.cpp
    page<CryptPage>().addOwnParts();
    page<RemotePage>().addOwnParts();
    Init_DFU();
    Init_Toolbar_Ordner(); // editor/frmPEFolderPage.cpp
    Init_Toolbar_Filter_Preview();
    page<FiltersPage>().addOwnParts(); // editor/frmPEFilterPage.cpp

    // The program, service, script, order and environment pages' commands
    // and list events (editor/frmPEActionPages.cpp).
    page<ProgramsPage>().addOwnParts();
    page<ServicesPage>().addOwnParts();
    page<ScriptsPage>().addOwnParts();
    page<ActionOrderPage>().addOwnParts();
    page<EnvironmentPage>().addOwnParts();
}

// The file name and folder read-only, the icon's list and buttons, and the
// folder's open button. The page's layout places them; a row of their own
// otherwise.
void frmPE::ProfilePage::addOwnParts()
{
    frmPE* const w = &m_window;
    const auto rest = [this]() -> QFormLayout* {
        auto* box = qobject_cast<QBoxLayout*>(layout());
        for (int i = 0; box && i < box->count(); ++i)
            if (auto* form = qobject_cast<QFormLayout*>(box->itemAt(i)->layout()))
                return form;
        auto* form = new QFormLayout;
        if (box)
            box->insertLayout(0, form);
        return form;
    };
    const auto readOnly = [&](const char* name, const QString& caption) {
        if (auto* box = qobject_cast<QLineEdit*>(w->widgetOf(QString::fromLatin1(name)))) {
            box->setReadOnly(true);
            return;
        }
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setReadOnly(true);
        rest()->insertRow(0, caption, box);
    };
    readOnly("txtProfilordner", TL(2609, QStringLiteral("Profil-Ordner")));
    readOnly("txtProfildateiname", TL(1517, QStringLiteral("Profil-Dateiname")));
    auto* icons = qobject_cast<QComboBox*>(w->widgetOf(QStringLiteral("icProfileIcon")));
    if (!icons) {
        icons = new QComboBox(this);
        icons->setObjectName(QStringLiteral("icProfileIcon"));
        rest()->addRow(TL(2607, QStringLiteral("Profil-Symbol")), icons);
    }
    icons->setIconSize(QSize(kIconSize, kIconSize));
    connect(icons, &QComboBox::currentIndexChanged, w, [w](int i) {
        if (i >= 0)
            w->icProfileIcon_Click();
    });
    w->addPageButton(QStringLiteral("cmdProfilordner"), -1, QStringLiteral("txtProfilordner"), QStringLiteral("…"),
                     TL(1602, QStringLiteral("Ordner öffnen")));
    w->addPageButton(QStringLiteral("cmdProfilsymbol"), 0, QStringLiteral("picIcon"), QStringLiteral("..."),
                     TL(3214, QStringLiteral("Symboldatei auswählen")));
    w->addPageButton(QStringLiteral("cmdProfilsymbol"), 1, QStringLiteral("picIcon"), QStringLiteral("✕"),
                     TL(3213, QStringLiteral("Symboldatei löschen")));
    w->m_values.SetEnabled(ix("cmdProfilsymbol", 1), false);
    // The load shows the file's place and chooses the icon.
    w->RegisterProcedure(QStringLiteral("ChooseProfileIcon"), [w] {
        w->showProfileFile();
        w->ChooseProfileIcon();
    });
}

// The load fills the list of the other profiles and reads the chain.
void frmPE::ChainPage::addOwnParts()
{
    frmPE* const w = &m_window;
    w->RegisterProcedure(QStringLiteral("ProfilChain_GetAllProfils"), [w] { w->ProfilChain_GetAllProfils(); });
    w->RegisterProcedure(QStringLiteral("Profilverkettung_Laden"), [w] { w->Profilverkettung_Laden(); });
}

// The backup folder's picker and open button, and the password's show
// button.
void frmPE::DataProtectionPage::addOwnParts()
{
    frmPE* const w = &m_window;
    w->addPageButton(QStringLiteral("cmdBackupOrdner"), -1, QStringLiteral("txtBackupOrdner"), chooseFolderText(),
                     QString());
    w->addPageButton(QStringLiteral("cmdBackupordnerExplorer"), -1, QStringLiteral("txtBackupOrdner"), openFolderText(),
                     openFolderText());
    w->addPageButton(QStringLiteral("cmdShowPassword"), 0, ix("txtPW", 0), QStringLiteral("👁"), showPasswordTip());
}

// The full backup's folder picker and open button, the password's show
// button, and the folder name format that takes only what a name may hold.
void frmPE::BackupPage::addOwnParts()
{
    frmPE* const w = &m_window;
    w->addPageButton(QStringLiteral("cmdSicherungPfadVollsicherung"), -1,
                     QStringLiteral("txtSicherungPfadVollsicherung"), chooseFolderText(), QString());
    w->addPageButton(QStringLiteral("cmdSicherungPfadVollsicherungOpen"), -1,
                     QStringLiteral("txtSicherungPfadVollsicherung"), openFolderText(), openFolderText());
    w->addPageButton(QStringLiteral("cmdShowPassword"), 3, ix("txtPW", 1), QStringLiteral("👁"), showPasswordTip());
    takeOnly(w->widgetOf(QStringLiteral("cboSicherungNameOrdner")), nameFormatTakes);
}

// The temporary folder's picker and open button, the password's show
// button; the ZIP file's name format takes what a name may hold, the split
// size digits and the decimal separator.
void frmPE::CompressionPage::addOwnParts()
{
    frmPE* const w = &m_window;
    w->addPageButton(QStringLiteral("cmdZipTempordner"), -1, QStringLiteral("txtZipTempordner"), chooseFolderText(),
                     QString());
    w->addPageButton(QStringLiteral("cmdZipTempFolderOpen"), -1, QStringLiteral("txtZipTempordner"), openFolderText(),
                     openFolderText());
    w->addPageButton(QStringLiteral("cmdShowPassword"), 1, ix("txtSicherungZipPW", 0), QStringLiteral("👁"),
                     showPasswordTip());
    takeOnly(w->widgetOf(QStringLiteral("cboSicherungNameZipdatei")), nameFormatTakes);
    takeOnly(w->widgetOf(QStringLiteral("txtSicherungSplitGroesse")), splitSizeTakes);
}

// The ZIP password's show button.
void frmPE::UserDefinedPage::addOwnParts()
{
    m_window.addPageButton(QStringLiteral("cmdShowPassword"), 2, ix("txtSicherungZipPW", 1), QStringLiteral("👁"),
                           showPasswordTip());
}

// The benchmark button beside the copy method, which the rules run.
void frmPE::CopyMethodPage::addOwnParts()
{
    frmPE* const w = &m_window;
    w->addPageButton(QStringLiteral("cmdTesttool"), -1, ix("cboStandard", 6), QStringLiteral("⏱"),
                     TL(5502, QStringLiteral("Kopiergeschwindigkeit testen")));
    w->m_rules->BenchmarkRequested = [w] { w->cmdTesttool_Click(); };
}

// The retry rules take digits and commas.
void frmPE::RetriesPage::addOwnParts()
{
    takeOnly(m_window.widgetOf(QStringLiteral("txtKopierversuche")), retryRulesTake);
}

// The rules' hooks and inputs that the window answers, and the procedures
// the load names.
void frmPE::bindPageRules()
{
    // A password field's mask and a box's length limit are values of the
    // store; the widgets follow them.
    const auto put = m_values.OnPut;
    m_values.OnPut = [this, put](const QString& c, const QVariant& v) {
        if (put)
            put(c, v);
        if (c.endsWith(QLatin1String(".PasswordChar"))) {
            if (auto* line = qobject_cast<QLineEdit*>(widgetOf(c.chopped(13))))
                line->setEchoMode(v.toString().isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
        } else if (c.endsWith(QLatin1String(".MaxLength"))) {
            if (auto* line = qobject_cast<QLineEdit*>(widgetOf(c.chopped(10))))
                line->setMaxLength(v.toInt() > 0 ? v.toInt() : 32767);
        }
    };
    // Passwords are never shown in clear while the program option forbids it.
    m_rules->NoClearPasswords = Options().SPWD;
    if (Options().SPWD)
        for (int i = 0; i < 4; ++i)
            m_values.SetEnabled(ix("cmdShowPassword", i), false);
    // The folder-assignment preview is the second side of the folder
    // splitter: hidden in the window's design, shown by its toolbar command.
    // Its rows (every checked source by every checked target) are built only
    // while the folder page shows it; a change elsewhere marks them stale and
    // the page builds them again when it is shown.
    auto* folderSplit = qobject_cast<Splitter2*>(widgetOf(QStringLiteral("splOrdner0")));
    if (folderSplit)
        folderSplit->SetControl2Visible(false);
    auto previewStale = std::make_shared<bool>(false);
    const auto previewOn = [this, folderSplit] {
        return folderSplit ? folderSplit->Control2Visible() : m_values.Visible(ix("lvwFolder", 2));
    };
    const auto buildPreview = [this, previewOn, previewStale] {
        if (!previewOn())
            return;
        if (m_EigenschaftNr != 5) {
            *previewStale = true;
            return;
        }
        *previewStale = false;
        Create_Folder_Preview();
    };
    m_rules->FolderPreviewShown = [this, folderSplit](bool show) {
        if (folderSplit)
            folderSplit->SetControl2Visible(show);
        else
            m_values.SetVisible(ix("lvwFolder", 2), show);
        if (show)
            m_rules->Create_Folder_Preview();
    };
    RegisterProcedure(QStringLiteral("Create_Folder_Preview"), buildPreview);
    RegisterProcedure(QStringLiteral("ShowEigenschaft_5"), [buildPreview, previewStale] {
        if (*previewStale)
            buildPreview();
    });
    m_rules->ExpertViewChanged = [this](bool expert) {
        m_bExpertMode = expert;
        ChangeExpertMode();
    };
}

bool frmPE::ClickPageButton(const QString& name)
{
    static const QRegularExpression indexed(QStringLiteral("^(.*)\\((\\d+)\\)$"));
    const QRegularExpressionMatch m = indexed.match(name);
    const QString base = m.hasMatch() ? m.captured(1) : name;
    const int i = m.hasMatch() ? m.captured(2).toInt() : -1;
    // Expands a folder box as the run reads it.
    const auto expanded = [this](const QString& box) {
        return ReplaceSystemvariablen(m_values.Text(box), false).trimmed();
    };
    const auto openIfThere = [this](const QString& folder) {
        if (!folder.isEmpty() && xExistFolder_W(folder) && OpenFolderHook)
            OpenFolderHook(folder);
    };
    try {
        if (base == u"cmdProfilsymbol" && (i == 0 || i == 1)) {
            cmdProfilsymbol_Click(i);
        } else if (base == u"cmdProfilordner") {
            cmdProfilordner_Click();
        } else if (base == u"cmdShowPassword" || base == u"cmdTesttool") {
            m_rules->Run(name);
        } else if (base == u"cmdBackupOrdner") {
            QString start = expanded(QStringLiteral("txtBackupOrdner"));
            start.replace(QStringLiteral("%P%"), CurrentProfile().ProfileName, Qt::CaseInsensitive);
            const QString chosen = xBrowseForFolder(start, QString(), true, false, false, false, false, true);
            if (!chosen.isEmpty() && m_rules->IsBackupordnerOK(chosen))
                SetControlValue(QStringLiteral("txtBackupOrdner"), chosen);
        } else if (base == u"cmdBackupordnerExplorer") {
            QString folder = expanded(QStringLiteral("txtBackupOrdner"));
            folder.replace(QStringLiteral("%P%"), CurrentProfile().ProfileName, Qt::CaseInsensitive);
            openIfThere(folder);
        } else if (base == u"cmdSicherungPfadVollsicherung" || base == u"cmdZipTempordner") {
            const QString box = base == u"cmdZipTempordner" ? QStringLiteral("txtZipTempordner")
                                                              : QStringLiteral("txtSicherungPfadVollsicherung");
            const QString chosen =
                xBrowseForFolder(expanded(box), QString(), true, false, false, false, false, base == u"cmdZipTempordner");
            if (!chosen.isEmpty())
                SetControlValue(box, chosen);
        } else if (base == u"cmdSicherungPfadVollsicherungOpen") {
            openIfThere(expanded(QStringLiteral("txtSicherungPfadVollsicherung")));
        } else if (base == u"cmdZipTempFolderOpen") {
            openIfThere(expanded(QStringLiteral("txtZipTempordner")));
        } else {
            return false;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(base + QStringLiteral("_Click"), QStringLiteral("frmPE"), 0,
                         AppErrorFromException(e, QStringLiteral("frmPE")), {name});
    }
    return true;
}

// ---- the profile page ----

namespace {

const ProfileList* iconList(const ProfileList* own)
{
    return own ? own : EditorHost().List;
}

} // namespace

void frmPE::Init_ProfileIcons()
{
    auto* combo = qobject_cast<QComboBox*>(widgetOf(QStringLiteral("icProfileIcon")));
    if (!combo)
        return;
    const QSignalBlocker block(combo);
    combo->clear();
    const ProfileList* list = iconList(m_list);
    if (const ProfileListImages* images = list ? FindProfileListImages(*list) : nullptr) {
        const QHash<QString, QIcon>& icons = images->ProfileIcons;
        for (const QString& key : ImageKeysInOrder(icons.keys()))
            combo->addItem(icons.value(key), QString(), key);
    }
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void frmPE::showProfileFile()
{
    const QFileInfo file(m_sProfilpfad);
    if (auto* name = qobject_cast<QLineEdit*>(widgetOf(QStringLiteral("txtProfildateiname"))))
        name->setText(ProfileFilePath(m_sProfilname));
    if (auto* folder = qobject_cast<QLineEdit*>(widgetOf(QStringLiteral("txtProfilordner")))) {
        QString path = file.absolutePath();
        if (!path.endsWith(u'/'))
            path += u'/';
        folder->setText(path);
    }
}

// picIcon shows the built-in icon selected in the list, its key the tag.
void frmPE::showIconOfCombo()
{
    auto* combo = qobject_cast<QComboBox*>(widgetOf(QStringLiteral("icProfileIcon")));
    auto* picture = qobject_cast<QLabel*>(widgetOf(QStringLiteral("picIcon")));
    if (!combo || combo->currentIndex() < 0)
        return;
    if (picture)
        picture->setPixmap(combo->itemIcon(combo->currentIndex()).pixmap(kIconSize, kIconSize));
    m_values.Put(QStringLiteral("picIcon"), combo->currentData().toString());
    m_values.SetEnabled(ix("cmdProfilsymbol", 1), false);
}

void frmPE::ChooseProfileIcon()
{
    auto* combo = qobject_cast<QComboBox*>(widgetOf(QStringLiteral("icProfileIcon")));
    auto* picture = qobject_cast<QLabel*>(widgetOf(QStringLiteral("picIcon")));
    const QString stored = m_values.Text(QStringLiteral("picIcon"));
    const QString own = ProfileOwnIconPath(m_sProfilpfad);
    const QString ownName = QFileInfo(own).fileName().toLower();
    if (!stored.isEmpty() && stored.toLower() != ownName) {
        // A built-in icon; a key the list lacks leaves the page as it is
        // (and the stored name in the tag).
        const int i = combo ? combo->findData(stored) : -1;
        if (i >= 0) {
            if (combo->currentIndex() == i)
                showIconOfCombo();
            else
                combo->setCurrentIndex(i);
        }
        return;
    }
    const QImage ownPicture = OwnProfileIconPicture(own, palette().color(QPalette::Button));
    if (!ownPicture.isNull()) {
        if (picture)
            picture->setPixmap(QPixmap::fromImage(ownPicture));
        m_values.Put(QStringLiteral("picIcon"), ownName);
        m_values.SetEnabled(ix("cmdProfilsymbol", 1), true);
        return;
    }
    if (combo && combo->count() > 0) {
        if (combo->currentIndex() == 0)
            showIconOfCombo();
        else
            combo->setCurrentIndex(0);
    } else {
        // No built-in icons: nothing to show; the tag keeps the stored name.
        if (picture)
            picture->clear();
        m_values.SetEnabled(ix("cmdProfilsymbol", 1), false);
    }
}

void frmPE::icProfileIcon_Click()
{
    try {
        showIconOfCombo();
        ProfilGeändert();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("icProfileIcon_Click"), QStringLiteral("frmPE"), 0,
                         AppErrorFromException(e, QStringLiteral("frmPE")), {});
    }
}

void frmPE::cmdProfilsymbol_Click(int index)
{
    if (index == 0) {
        const QString chosen = ChooseIconFileHook ? ChooseIconFileHook(this) : QString();
        if (!chosen.isEmpty())
            Profilsymbol_Laden(chosen);
        return;
    }
    const QString own = ProfileOwnIconPath(m_sProfilpfad);
    if (!xExistFile_W(own))
        return;
    if (!QFile::remove(own)) {
        QFile::setPermissions(own, QFile::permissions(own) | QFileDevice::WriteOwner);
        QFile::remove(own);
    }
    ProfilGeändert();
    auto* combo = qobject_cast<QComboBox*>(widgetOf(QStringLiteral("icProfileIcon")));
    if (combo && combo->currentIndex() >= 0) {
        showIconOfCombo();
    } else {
        if (auto* picture = qobject_cast<QLabel*>(widgetOf(QStringLiteral("picIcon"))))
            picture->clear();
        m_values.Put(QStringLiteral("picIcon"), QString());
    }
    m_values.SetEnabled(ix("cmdProfilsymbol", 1), false);
}

bool frmPE::Profilsymbol_Laden(const QString& iconFile)
{
    IconFile file;
    // Not an icon file at all (missing, empty, another kind): nothing to say.
    if (!xExistFile_W(iconFile) || !file.LoadIconFile(iconFile))
        return false;
    const QString own = ProfileOwnIconPath(m_sProfilpfad);
    const QImage picture = OwnProfileIconPicture(iconFile, palette().color(QPalette::Button));
    // The copy never replaces an own icon that is there already.
    if (picture.isNull() || xExistFile_W(own) || !QFile::copy(iconFile, own)) {
        ShowEditorMessage(this,
                          TL(6126, QStringLiteral("Es werden nur Symbole mit einer Größe von 16x16 Pixel und einer "
                                                  "maximalen Farbtiefe von 24 Bit unterstützt.")),
                          MsgBoxStyle::Information, windowTitle());
        return false;
    }
    if (auto* label = qobject_cast<QLabel*>(widgetOf(QStringLiteral("picIcon"))))
        label->setPixmap(QPixmap::fromImage(picture));
    m_values.Put(QStringLiteral("picIcon"), QFileInfo(own).fileName());
    m_values.SetEnabled(ix("cmdProfilsymbol", 1), true);
    ProfilGeändert();
    return true;
}

void frmPE::cmdProfilordner_Click()
{
    auto* box = qobject_cast<QLineEdit*>(widgetOf(QStringLiteral("txtProfilordner")));
    if (box && xExistFolder_W(box->text()) && OpenFolderHook)
        OpenFolderHook(box->text());
}

// ---- the chain page ----

void frmPE::ProfilChain_GetAllProfils()
{
    m_chainEntries.clear();
    auto* combo = qobject_cast<QComboBox*>(widgetOf(QStringLiteral("cboProfilChain")));
    if (!combo)
        return;
    {
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItem(QString());
        if (const ProfileList* list = iconList(m_list)) {
            const QList<ChainEntry> entries = ::ProfilChain_GetAllProfils(*list, m_sProfilpfad);
            for (int i = 1; i < entries.size(); ++i) {
                m_chainEntries.append(entries.at(i));
                combo->addItem(entries.at(i).DisplayPath);
            }
        }
    }
    LoadingGuard guard(*this);
    m_values.Put(QStringLiteral("cboProfilChain"), QString());
}

void frmPE::Profilverkettung_Laden()
{
    auto* combo = qobject_cast<QComboBox*>(widgetOf(QStringLiteral("cboProfilChain")));
    if (!combo)
        return;
    const QString stored = m_values.Text(QStringLiteral("cboProfilChain"));
    QList<ChainEntry> entries{ChainEntry{}};
    entries += m_chainEntries;
    const int found = ChainEntryIndex(entries, Paths().ProfileFolder, stored);
    if (found >= 0) {
        m_values.Put(QStringLiteral("cboProfilChain"), combo->itemText(found));
        return;
    }
    // A chain no profile answers to stays as stored: it is offered as an
    // entry of its own, so only the user's choice of another entry changes it.
    const QSignalBlocker block(combo);
    combo->addItem(stored);
    combo->setCurrentIndex(combo->count() - 1);
}

// ---- set-up of the list pages ----

void frmPE::Init_CryptApps()
{
    // An empty field stands for this system's default, which the run
    // resolves when it needs it; the field shows it as its placeholder and
    // keeps it out of the profile.
    const auto edit = [this](const QString& control) { return qobject_cast<QLineEdit*>(widgetOf(control)); };
    DriveCryptSettings shown;
    for (int k = 0; k < 3; ++k)
        if (QLineEdit* path = edit(ix("txtCryptApp", k)))
            shown.AppPath[k] = path->text();
    const DriveCryptSettings defaults = WithCryptDefaults(DriveCryptSettings{});
    const DriveCryptSettings templates = WithCryptDefaults(shown);
    const auto placeholder = [&edit](const QString& control, const QString& text) {
        if (QLineEdit* field = edit(control))
            field->setPlaceholderText(text);
    };
    for (int k = 0; k < 3; ++k) {
        placeholder(ix("txtCryptApp", k), defaults.AppPath[k]);
        placeholder(ix("txtCryptAppParameterDisconnect", k), templates.Disconnect[k]);
    }
    for (int k = 0; k < 5; ++k)
        placeholder(ix("txtCryptAppParameterConnect", k), templates.Connect[k]);
}

// The filter preview's trees and bar: editor/frmPEFilterPreview.cpp.

// ---- the copy-method page ----

void frmPE::cmdTesttool_Click()
{
    ShowBenchmarkWindow(this, BenchmarkFoldersOf(m_values.Rows(ix("lvwFolder", 0)), m_values.Rows(ix("lvwFolder", 1))));
}
