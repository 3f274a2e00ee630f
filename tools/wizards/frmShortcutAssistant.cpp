#include "tools/wizards/frmShortcutAssistant.h"

#include "tools/wizards/ShortcutGrids.h"
#include "tools/wizards/WizardFrame.h"

#include "core/ProgramPaths.h"
#include "filesystem/DriveInfo.h"
#include "filesystem/FileNames.h"
#include "filesystem/KnownFolders.h"
#include "filesystem/PathParts.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "platform/CommandRunner.h"
#include "controls/ProfileListImages.h"
#include "profiles/ProfileTree.h"
#include "settings/Ini.h"
#include "settings/Translate.h"
#include "ui/AppIcon.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/ControlTag.h"
#include "ui/ControlUtilities.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/WindowTexts.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A known folder the wizard offers: only one that exists as a folder, so that
// the storage page never starts with, or offers, a place it would refuse.
QString existingKnownFolder(const QString& id)
{
    const QString path = xGetKnownFolderPath(id);
    return !path.isEmpty() && QFileInfo(path).isDir() ? path : QString();
}

constexpr int kPanels[7] = {0, 3, 1, 2, 4, 5, 6};
const QString kWindow = QStringLiteral("frmShortcutAssistant");


QString pageTitle(int page)
{
    switch (page) {
    case 1: return TL(5889, QStringLiteral("Welche Verknüpfung soll erstellt werden?"));
    case 2: return TL(5890, QStringLiteral("Welche Profile sollen mit der Verknüpfung gestartet werden?"));
    case 3: return TL(5891, QStringLiteral("In welchem Ordner soll die Verknüpfung erstellt werden?"));
    case 4: return TL(5892, QStringLiteral("Welchen Namen soll die Verknüpfung erhalten?"));
    case 5: return TL(5893, QStringLiteral("Welches Symbol soll mit der Verknüpfung angezeigt werden?"));
    case 6: return TL(92, QStringLiteral("Optionen"));
    default: return TL(65, QStringLiteral("Verknüpfung erstellen"));
    }
}

} // namespace

frmShortcutAssistant::frmShortcutAssistant(const ProfileList& profiles, QWidget* owner) : QDialog(owner)
{
    setObjectName(kWindow);
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ProgramPath = Paths().AppFullPath;
    IconFolder = ProgramIconFolder();
    Runner = &SystemCommandRunner();
    build();

    SetFormCaptionW(this, TL(5888, QStringLiteral("Verknüpfungsassistent")), false);
    TranslateAllObjects(this, DarkModeOn());
    m_activated = false;
    Init_Controls();
    Init_Profilliste(profiles);
    txtLinkFolder->setText(existingKnownFolder(KnownFolderId::Desktop));
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    cboFolder[0]->setEditText(ProfileGetItemDIC(kWindow, QStringLiteral("RozodUzarPath1"), QString(), dic));
    cboFolder[1]->setEditText(ProfileGetItemDIC(kWindow, QStringLiteral("RozodUzarPath2"), QString(), dic));
    Load_Form_Position(this, QStringLiteral("WindowPos"));
    Init_Icons();
}

frmShortcutAssistant::~frmShortcutAssistant() = default;

QString frmShortcutAssistant::program() const { return ProgramPath; }

void frmShortcutAssistant::build()
{
    resize(730, 540);
    const WizardFrame frame = BuildWizardFrame(
        this, {m_kindPage, m_folderPage, m_namePage, m_profilesPage, m_iconPage, m_optionsPage, m_linkPage});
    QVBoxLayout* outer = frame.Outer;
    QFrame* picTop = frame.Top;
    lblStep = frame.Step;
    lblStepInfo = frame.StepInfo;
    imgTopIcon = frame.TopIcon;
    picMenuAssi = frame.Pages;
    // Page by page in the designed tab order.
    m_kindPage->build();
    m_profilesPage->build();
    m_folderPage->build();
    m_namePage->build();
    m_iconPage->build();
    m_optionsPage->build();
    m_linkPage->build();
    cmdOpenFolder = {m_kindPage->cmdOpenFolder[0], m_kindPage->cmdOpenFolder[1], m_folderPage->cmdOpenFolder};
    wirePages();

    auto* picButtons = NamedControl(new QFrame(this), "picButtons");
    picButtons->setAutoFillBackground(true);
    auto* strip = new QHBoxLayout(picButtons);
    cmdHelp = NamedControl(new QPushButton(QStringLiteral("Hilfe")), "cmdHelp", "98T-");
    cmdCancel = NamedControl(new QPushButton(QStringLiteral("Abbrechen")), "cmdCancel", "400T-");
    cmdBack = NamedControl(new QPushButton(QStringLiteral("<< Zurück")), "cmdBack", "1066T-");
    cmdForward = NamedControl(new QPushButton(QStringLiteral("Weiter >>")), "cmdForward", "1067T-");
    cmdCreateLink = NamedControl(new QPushButton(QStringLiteral("Erstellen")), "cmdCreateLink", "6066T65");
    strip->addWidget(cmdHelp);
    strip->addStretch();
    for (QPushButton* b : {cmdHelp, cmdCancel, cmdBack, cmdForward, cmdCreateLink}) {
        b->setAutoDefault(false);
        if (b != cmdHelp)
            strip->addWidget(b);
    }
    cmdBack->setEnabled(false);
    cmdCreateLink->setEnabled(false);
    outer->addWidget(picButtons);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("profil-verknuepfung.htm")); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdBack, &QPushButton::clicked, this, [this] { cmdBack_Click(); });
    connect(cmdForward, &QPushButton::clicked, this, [this] { cmdForward_Click(); });
    connect(cmdCreateLink, &QPushButton::clicked, this, [this] { Create_Link2(); });

    cbrFolder = new CommandBars(this, QStringLiteral("cbrFolder"));
    if (QMainWindow* host = cbrFolder->Host())
        host->hide();
    connect(cbrFolder, &CommandBars::Execute, this, [this](int id, CommandBarControl*) { cbrFolder_Execute(id); });

    ApplyWizardColors(this, picTop, picButtons);
}

// The pages' controls to the window's procedures.
void frmShortcutAssistant::wirePages()
{
    connect(cboShortcut, &QComboBox::activated, this, [this] { Set_Shortcut_Options(); });
    connect(chkRozodUzarStarten, &QCheckBox::clicked, this, [this] { chkRozodUzarStarten_Click(); });
    connect(chkDoraderBeenden, &QCheckBox::clicked, this, [this] { chkDoraderBeenden_Click(); });
    for (int i = 0; i < 2; ++i) {
        QComboBox* folder = cboFolder[size_t(i)];
        connect(folder, &QComboBox::editTextChanged, this, [this] { cmdForward->setEnabled(bothFoldersValid()); });
        connect(cmdRozodUzarOrdner[size_t(i)], &QPushButton::clicked, this, [this, folder] {
            const QString start = folder->currentText().trimmed();
            const QString chosen = BrowseForFolder
                ? BrowseForFolder(start, false)
                : xBrowseForFolder(start, QString(), true, false, false, false, false, false);
            if (!chosen.isEmpty())
                folder->setEditText(chosen);
        });
        connect(tvwPL[size_t(i)], &QTreeWidget::itemChanged, this, [this, i](QTreeWidgetItem* item, int) {
            const int row = item->data(0, Qt::UserRole).toInt();
            const bool ticked = item->checkState(0) == Qt::Checked;
            if (ticked != Grid[size_t(i)].Row(row)->IsChecked())
                tvwPL_AfterEditing(i, row);
        });
    }
    connect(cboProfile, &QComboBox::currentIndexChanged, this, [this] { cboProfile_Click(); });
    connect(txtLinkFolder, &QLineEdit::textChanged, this,
            [this] { cmdForward->setEnabled(!txtLinkFolder->text().trimmed().isEmpty()); });
    connect(cmdWo, &QToolButton::clicked, this, [this] {
        const QString start = txtLinkFolder->text().trimmed();
        const QString chosen = BrowseForFolder
            ? BrowseForFolder(start, true)
            : xBrowseForFolder(start, QString(), true, false, false, false, false, true);
        if (!chosen.isEmpty())
            txtLinkFolder->setText(chosen);
    });
    connect(m_folderPage->cmdWoDrop, &QToolButton::clicked, this,
            [this] { DisplayContextMenuBelowControl(cmdWo, cbrFolder, kShortcutFolderMenu); });
    connect(txtLinkName, &QLineEdit::textChanged, this,
            [this] { cmdForward->setEnabled(!txtLinkName->text().trimmed().isEmpty()); });
    connect(cmdAddProfileName, &QPushButton::clicked, this, [this] { cmdAddProfileName_Click(); });
    connect(lvwIcons, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { imgIconCreate->setPixmap(item->icon().pixmap(32, 32)); });
    connect(cmdCL_Start, &QPushButton::clicked, this, [this] { cmdCL_Start_Click(); });
    connect(cmdShortcut_Start, &QPushButton::clicked, this, [this] { cmdShortcut_Start_Click(); });
    connect(cmdShortcut_Delete, &QPushButton::clicked, this, [this] { cmdShortcut_Delete_Click(); });
}

void frmShortcutAssistant::Init_Controls()
{
    cboProfile->addItem(TL(418, QStringLiteral("Dorader mit einem oder mehreren Profilen starten")));
    cboProfile->addItem(TL(3608, QStringLiteral("Dorader mit einem Profil-Ordner starten")));
    cboProfile->setCurrentIndex(0);

    cboShortcut->addItem(QStringLiteral("Dorader"));
    cboShortcut->addItem(QStringLiteral("Dorader Scheduler"));
    cboShortcut->addItem(QStringLiteral("Dorader Service Tool"));
    cboShortcut->addItem(TL(5899, QStringLiteral("Kopiervorgang starten (-k)")));
    cboShortcut->addItem(TL(5900, QStringLiteral("Kopiervorschau erstellen (-r)")));
    cboShortcut->addItem(TL(5901, QStringLiteral("Kopiervorschau erstellen und abarbeiten (-ra)")));
    cboShortcut->addItem(TL(5902, QStringLiteral("Kopiervorgang starten, nur ein Fortschrittsfenster anzeigen und "
                                                 "anschließend Dorader beenden (-h)")));
    cboShortcut->setCurrentIndex(0);

    const struct {
        int id;
        const char* german;
    } modes[] = {{147, "1:1 Kopie"}, {148, "Aktualisieren"}, {149, "Benutzerdefiniert"},
                 {150, "Synchronisieren"}, {151, "Auffüllen"}, {152, "Sicherung"}};
    for (const auto& m : modes)
        cboKopiermodus->addItem(TL(m.id, QString::fromUtf8(m.german)));
    cboKopiermodus->setCurrentIndex(0);
    const struct {
        int id;
        const char* german;
    } actions[] = {{1804, "Computer herunterfahren"}, {1805, "System herunterfahren"}, {1806, "Computer neu starten"},
                   {1807, "Benutzer abmelden"},       {1808, "Standby"},                {3081, "Ruhezustand"},
                   {1256, "Dorader beenden"},         {3208, "Computer sperren"}};
    for (const auto& a : actions)
        cboComputerBeenden->addItem(TL(a.id, QString::fromUtf8(a.german)));
    cboComputerBeenden->setCurrentIndex(6);

    // At load: the RozodUzar fields and the dependent boxes disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{cboKopiermodus, cboFolder[0], cboFolder[1],
                                                      cmdRozodUzarOrdner[0], cmdRozodUzarOrdner[1], cmdOpenFolder[0],
                                                      cmdOpenFolder[1], cboComputerBeenden,
                                                      chkDoraderBeendenOhneFehler, chkPCausschaltenErzwingen})
        w->setEnabled(false);
    for (auto* name : {"lblText2", "lblText3", "lblText4"})
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name)))
            label->setEnabled(false);
    chkAdmin->setToolTip(TL(8046, QStringLiteral("Starter unter Linux kennen kein Ausführen als Administrator.")));
    Set_Shortcut_Options();

    // The storage-folder menu: the desktop and the autostart folder. Quick
    // Launch has no counterpart here and is left out.
    CommandBar* popup = cbrFolder->AddContextMenu(kShortcutFolderMenu, QStringLiteral("Folders"));
    const struct {
        int text;
        const char* german;
        const QString& id;
    } entries[] = {{5903, "Desktop des aktuellen Benutzers", KnownFolderId::Desktop},
                   {5904, "Autostart-Ordner des aktuellen Benutzers", KnownFolderId::Startup}};
    int id = 0;
    for (const auto& e : entries) {
        const QString path = existingKnownFolder(e.id);
        if (path.isEmpty())
            continue;
        ++id;
        AddControl(popup, xtpControlButton, id, TL(e.text, QString::fromUtf8(e.german)), 9999, false, path, 0,
                   QStringLiteral("Controls"), false, 0, QString(), true, true, false, false, QString(), true, false);
        FolderMenu.append({id, path});
    }
}

void frmShortcutAssistant::Init_Profilliste(const ProfileList& profiles)
{
    CopyProfileRows(profiles, Grid[0], false);
    CopyProfileRows(profiles, Grid[1], true);
    for (int i = 0; i < 2; ++i)
        fillGridView(i);
}

void frmShortcutAssistant::fillGridView(int g)
{
    QTreeWidget* view = tvwPL[size_t(g)];
    const QSignalBlocker quiet(view);
    view->setUpdatesEnabled(false);
    view->clear();
    ProfileList& grid = Grid[size_t(g)];
    QVector<QTreeWidgetItem*>& items = m_items[size_t(g)];
    items = QVector<QTreeWidgetItem*>(grid.Count(), nullptr);
    QList<QTreeWidgetItem*> tops;
    const ProfileListImages* images = FindProfileListImages(grid);
    for (int i = 0; i < grid.Count(); ++i) {
        ProfileListNode* row = grid.Row(i);
        row->CheckValue = 0;
        QTreeWidgetItem* item = i == 0 ? new QTreeWidgetItem : new QTreeWidgetItem(items[row->Parent()->Index()]);
        item->setText(0, row->Text.isEmpty() ? row->Name() : row->Text);
        item->setIcon(0, images ? images->Picture(row->Icon) : QIcon());
        item->setData(0, Qt::UserRole, i);
        item->setCheckState(0, Qt::Unchecked);
        items[i] = item;
        if (i == 0)
            tops << item;
    }
    view->addTopLevelItems(tops);
    if (!tops.isEmpty())
        tops.first()->setExpanded(true);
    view->setUpdatesEnabled(true);
}

void frmShortcutAssistant::syncTicks(int g)
{
    QTreeWidget* view = tvwPL[size_t(g)];
    const QSignalBlocker quiet(view);
    const ProfileList& grid = Grid[size_t(g)];
    for (int i = 0; i < grid.Count(); ++i)
        m_items[size_t(g)][i]->setCheckState(0, grid.Row(i)->IsChecked() ? Qt::Checked : Qt::Unchecked);
}

void frmShortcutAssistant::tvwPL_AfterEditing(int g, int row)
{
    ToggleGridTick(Grid[size_t(g)], row, g == 0);
    syncTicks(g);
}

void frmShortcutAssistant::Init_Icons()
{
    QHash<QString, QIcon> icons;
    GetIcons(IconFolder, icons);
    lvwIcons->clear();
    for (int i = 1; icons.contains(QStringLiteral("k%1").arg(i)); ++i) {
        auto* item = new QListWidgetItem(icons.value(QStringLiteral("k%1").arg(i)), QString(), lvwIcons);
        item->setData(Qt::UserRole, i);
    }
}

void frmShortcutAssistant::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmShortcutAssistant::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    if (Profilpfad.isEmpty() || ProfilName.isEmpty()) {
        cboShortcut->setCurrentIndex(ShortcutKind::Program);
    } else {
        cboProfile->setCurrentIndex(0);
        const int row = FindGridRow(Grid[0], Profilpfad);
        if (row >= 0) {
            Grid[0].Row(row)->CheckValue = 1;
            syncTicks(0);
            tvwPL[0]->setCurrentItem(m_items[0][row]);
        }
        cboShortcut->setCurrentIndex(ShortcutKind::Copy);
    }
    Set_Shortcut_Options();
    Show_Page(1);
}

void frmShortcutAssistant::Set_Shortcut_Options()
{
    const int k = cboShortcut->currentIndex();
    fraRozodUzar->setVisible(k == 0);
    fraScheduler->setVisible(k == 1);
    fraDorader->setVisible(k > 2);
    for (QCheckBox* b : {chkStartfenster, chkEndfenster, chkKopiervorgangMinimiert})
        b->setEnabled(k == 6);
    for (QCheckBox* b : {chkHardwareEntfernen, chkDoraderBeenden})
        b->setEnabled(k == 6 || k == 5 || k == 3);
    if (k > 0 && chkRozodUzarStarten->isChecked()) {
        chkRozodUzarStarten->setChecked(false);
        chkRozodUzarStarten_Click();
    }
    QString name;
    switch (k) {
    case 0:
        name = chkRozodUzarStarten->isChecked() ? QStringLiteral("Dorader - RozodUzar") : QStringLiteral("Dorader");
        break;
    case 1: name = QStringLiteral("Dorader Scheduler"); break;
    case 2: name = QStringLiteral("Dorader Service Tool"); break;
    case 5: name = TL(175, QStringLiteral("Kopiervorschau abarbeiten")); break;
    case 4: name = TL(744, QStringLiteral("Kopiervorschau")); break;
    default: name = TL(743, QStringLiteral("Kopiervorgang")); break;
    }
    txtLinkName->setText(name);
    const int icon = k == 1 ? 2 : (k == 2 ? 3 : 1);
    if (lvwIcons->selectedItems().isEmpty() && lvwIcons->count() > 0) {
        QListWidgetItem* item = lvwIcons->item(std::min(icon, lvwIcons->count()) - 1);
        item->setSelected(true);
        lvwIcons->setCurrentItem(item);
        lvwIcons->scrollToItem(item);
    }
}

void frmShortcutAssistant::chkDoraderBeenden_Click()
{
    const bool t = chkDoraderBeenden->isChecked();
    cboComputerBeenden->setEnabled(t);
    chkPCausschaltenErzwingen->setEnabled(t);
    chkDoraderBeendenOhneFehler->setEnabled(t);
    chkDoraderBeendenOhneFehler->setChecked(t);
}

bool frmShortcutAssistant::bothFoldersValid() const
{
    return xIsPathValid(cboFolder[0]->currentText()) && xIsPathValid(cboFolder[1]->currentText());
}

void frmShortcutAssistant::fillDriveLists()
{
    // The drive letters' place: the mount points of the drives. Listed
    // when the boxes first become usable, since probing the mounts is slow.
    if (m_drivesListed)
        return;
    m_drivesListed = true;
    // One by one: a mount point may hold a blank.
    const QStringList roots = AllDriveRoots();
    for (QComboBox* b : cboFolder) {
        const QSignalBlocker quiet(b);
        const QString text = b->currentText();
        b->addItems(roots);
        b->setEditText(text);
    }
}

void frmShortcutAssistant::chkRozodUzarStarten_Click()
{
    const bool t = chkRozodUzarStarten->isChecked();
    if (t)
        fillDriveLists();
    for (QWidget* w : std::initializer_list<QWidget*>{cboKopiermodus, cboFolder[0], cboFolder[1],
                                                      cmdRozodUzarOrdner[0], cmdRozodUzarOrdner[1], cmdOpenFolder[0],
                                                      cmdOpenFolder[1]})
        w->setEnabled(t);
    for (auto* name : {"lblText2", "lblText3", "lblText4"})
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name)))
            label->setEnabled(t);
    cmdForward->setEnabled(!t || bothFoldersValid());
}

void frmShortcutAssistant::cmdAddProfileName_Click()
{
    const bool folders = cboProfile->currentIndex() == 1;
    const ProfileList& grid = Grid[folders ? 1 : 0];
    const int wanted = folders ? ProfileRowKind::Folder : ProfileRowKind::Profile;
    QString a;
    for (int i = 1; i < grid.Count(); ++i)
        if (grid.Row(i)->Kind() == wanted && grid.Row(i)->IsChecked())
            a += u' ' + grid.Row(i)->Name();
    txtLinkName->setText(txtLinkName->text() + a);
}

void frmShortcutAssistant::cboProfile_Click()
{
    tvwPL[0]->setVisible(cboProfile->currentIndex() == 0);
    tvwPL[1]->setVisible(cboProfile->currentIndex() == 1);
}

void frmShortcutAssistant::cbrFolder_Execute(int id)
{
    for (const auto& [entry, folder] : FolderMenu)
        if (entry == id && !folder.isEmpty())
            txtLinkFolder->setText(folder);
}

void frmShortcutAssistant::Show_Page(int page)
{
    if (page < 1 || page > 7)
        return;
    cmdBack->setEnabled(page != 1);
    cmdForward->setEnabled(page != 7);
    picMenuAssi->setCurrentIndex(kPanels[page - 1]);
    m_page = page;
    lblStep->setText(TL(3234, QStringLiteral("Schritt %1 von %2"), QString::number(page), QStringLiteral("7")));
    lblStepInfo->setText(pageTitle(page));
    switch (page) {
    case 1:
        if (fraRozodUzar->isVisible() || cboShortcut->currentIndex() == 0)
            if (chkRozodUzarStarten->isChecked()
                && (cboFolder[0]->currentText().isEmpty() || cboFolder[1]->currentText().isEmpty()))
                cmdForward->setEnabled(false);
        break;
    case 2:
        cboProfile_Click();
        break;
    case 3:
        if (txtLinkFolder->text().isEmpty())
            cmdForward->setEnabled(false);
        break;
    case 4:
        if (txtLinkName->text().isEmpty())
            cmdForward->setEnabled(false);
        break;
    case 5:
        if (!lvwIcons->selectedItems().isEmpty())
            lvwIcons->scrollToItem(lvwIcons->selectedItems().first());
        break;
    default:
        break;
    }
}

int frmShortcutAssistant::message(const QString& text, int style)
{
    return MsgBoxW(text, style, {.Title = windowTitle(), .Owner = this});
}

void frmShortcutAssistant::cmdForward_Click()
{
    const int k = cboShortcut->currentIndex();
    switch (m_page) {
    case 1:
        if (chkRozodUzarStarten->isChecked()) {
            for (QComboBox* b : cboFolder)
                b->setEditText(b->currentText().trimmed());
            const QString s = cboFolder[0]->currentText(), t = cboFolder[1]->currentText();
            if (!xIsPathValid(s)) {
                message(TL(5714, QStringLiteral("Der Quellordner '%1' ist ungültig!"), s), MsgBoxStyle::Exclamation);
                cmdForward->setEnabled(false);
                cboFolder[0]->setFocus();
                return;
            }
            if (!xIsPathValid(t)) {
                message(TL(5715, QStringLiteral("Der Zielordner '%1' ist ungültig!"), t), MsgBoxStyle::Exclamation);
                cmdForward->setEnabled(false);
                cboFolder[1]->setFocus();
                return;
            }
            if (Check_Ordner_Pfad(s, t)) {
                message(TL(5716, QStringLiteral("Der Zielordner '%1' überschneidet sich mit dem Quellordner '%2'!"), t,
                           s),
                        MsgBoxStyle::Exclamation);
                cmdForward->setEnabled(false);
                cboFolder[1]->setFocus();
                return;
            }
        }
        break;
    case 2:
        if (k >= ShortcutKind::Copy) {
            const bool folders = cboProfile->currentIndex() == 1;
            if (ShortcutEntries(Grid[folders ? 1 : 0], folders, Grid[0].Root()->Path()).isEmpty()) {
                message(folders ? TL(3607, QStringLiteral("Es wurde kein Ordner ausgewählt!"))
                                : TL(433, QStringLiteral("Es wurde kein Profil ausgewählt!")),
                        MsgBoxStyle::Information);
                return;
            }
        }
        break;
    case 3: {
        txtLinkFolder->setText(txtLinkFolder->text().trimmed());
        const QString f = txtLinkFolder->text();
        if (!xIsPathValid(f)) {
            message(TL(5883, QStringLiteral("Der Ordner '%1' ist ungültig!"), f), MsgBoxStyle::Exclamation);
        } else if (!QFileInfo(f).isDir()) {
            message(TL(5884, QStringLiteral("Der Speicherort '%1' konnte nicht gefunden werden!"), f),
                    MsgBoxStyle::Exclamation);
        } else {
            cmdAddProfileName->setVisible(k >= ShortcutKind::Copy);
            break;
        }
        cmdForward->setEnabled(false);
        txtLinkFolder->setFocus();
        return;
    }
    case 4: {
        txtLinkName->setText(txtLinkName->text().trimmed());
        const QString n = txtLinkName->text();
        if (n.isEmpty()) {
            txtLinkName->setFocus();
            cmdForward->setEnabled(false);
            return;
        }
        if (!xFileNameOK(n)) {
            message(TL(5885, QStringLiteral("Der Name der Verknüpfung darf keine der folgenden Zeichen enthalten:"))
                        + QStringLiteral("\n\n") + QString::fromLatin1(kRefusedNameLine),
                    MsgBoxStyle::Exclamation);
        } else if (QFileInfo::exists(ShortcutFile(txtLinkFolder->text(), n))) {
            message(TL(5886, QStringLiteral("Eine Verknüpfung mit dem Namen '%1' ist im Speicherort '%2' bereits "
                                            "vorhanden!"),
                       n, txtLinkFolder->text()),
                    MsgBoxStyle::Exclamation);
        } else {
            break;
        }
        cmdForward->setEnabled(false);
        txtLinkName->setFocus();
        return;
    }
    case 5:
        if (lvwIcons->selectedItems().isEmpty()) {
            message(TL(5894, QStringLiteral("Wählen Sie bitte ein Symbol für die Verknüpfung aus.")),
                    MsgBoxStyle::Information);
            cmdForward->setEnabled(false);
            return;
        }
        break;
    case 6:
        ShowLink();
        if (!lvwIcons->selectedItems().isEmpty())
            imgIconCreate->setPixmap(lvwIcons->selectedItems().first()->icon().pixmap(32, 32));
        cmdCreateLink->setEnabled(true);
        break;
    default:
        break;
    }
    if (!cmdForward->isEnabled())
        return;
    const int next = (m_page == 1 && k <= ShortcutKind::ServiceTool) ? m_page + 2 : m_page + 1;
    Show_Page(next);
}

void frmShortcutAssistant::cmdBack_Click()
{
    if (m_page == 7) {
        cmdForward->setEnabled(true);
        cmdCreateLink->setEnabled(false);
    }
    const int k = cboShortcut->currentIndex();
    Show_Page(m_page == 3 && k <= ShortcutKind::ServiceTool ? m_page - 2 : m_page - 1);
}

ShortcutChoices frmShortcutAssistant::Choices() const
{
    ShortcutChoices c;
    c.Kind = cboShortcut->currentIndex();
    c.RozodUzar = chkRozodUzarStarten->isChecked();
    c.CopyModeIndex = cboKopiermodus->currentIndex();
    c.RozodUzarSource = cboFolder[0]->currentText();
    c.RozodUzarTarget = cboFolder[1]->currentText();
    c.SchedulerActivate = chkSchedulerAktivieren->isChecked();
    c.StartWindow = chkStartfenster->isChecked();
    c.EndWindow = chkEndfenster->isChecked();
    c.NoChaining = chkProfilverkettungNichtVerwenden->isChecked();
    c.Minimized = chkKopiervorgangMinimiert->isChecked();
    c.EndAction = chkDoraderBeenden->isChecked();
    c.EndActionWithoutErrors = chkDoraderBeendenOhneFehler->isChecked();
    c.ForceEndAction = chkPCausschaltenErzwingen->isChecked();
    c.RemoveDevices = chkHardwareEntfernen->isChecked();
    c.EndActionIndex = cboComputerBeenden->currentIndex();
    const bool folders = cboProfile->currentIndex() == 1;
    c.Entries = ShortcutEntries(Grid[folders ? 1 : 0], folders, Grid[0].Root()->Path());
    return c;
}

ShortcutCommand frmShortcutAssistant::GetParameter() const { return ::GetParameter(Choices()); }

void frmShortcutAssistant::ShowLink()
{
    txtLink->setPlainText(ShortcutCommandLine(program(), GetParameter()));
    lblLinkName->setText(TL(5906, QStringLiteral("Verknüpfung '%1'"), txtLinkName->text()));
}

void frmShortcutAssistant::Create_Link2()
{
    QString folder = txtLinkFolder->text();
    const int kind = cboShortcut->currentIndex();
    const ShortcutCommand cmd = GetParameter();
    if (!ShortcutLengthOK(program(), cmd)) {
        message(TL(437, QStringLiteral("Pfad und Parameter Ihrer Verknüpfung überschreiten die maximal erlaubte Länge "
                                       "von 256 Zeichen!")),
                MsgBoxStyle::Exclamation);
        return;
    }
    xAddBackslash(folder);
    m_LinkFile = ShortcutFile(folder, txtLinkName->text());
    m_LinkTarget = program();
    m_LinkParameter = cmd.SwitchPart + cmd.ProfilePart;
    int icon = 0;
    if (!lvwIcons->selectedItems().isEmpty())
        icon = lvwIcons->selectedItems().first()->data(Qt::UserRole).toInt();
    DesktopLauncher l;
    l.Name = txtLinkName->text();
    l.Comment = ShortcutDescription(kind);
    l.Program = m_LinkTarget;
    l.Arguments = cmd.Arguments();
    l.WorkingFolder = QFileInfo(m_LinkTarget).path();
    l.Icon = ShortcutIconFile(IconFolder, icon);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool written = WriteDesktopLauncher(m_LinkFile, l, error);
    QApplication::restoreOverrideCursor();
    if (written && QFileInfo::exists(m_LinkFile)) {
        message(TL(1526, QStringLiteral("Die Verknüpfung '%1' wurde erfolgreich in dem Ordner '%2' erstellt."),
                   txtLinkName->text(), folder),
                MsgBoxStyle::Information);
        cmdShortcut_Start->setEnabled(true);
        cmdShortcut_Delete->setEnabled(true);
    } else {
        message(TL(438, QStringLiteral("Die Verknüpfung konnte nicht erstellt werden!")), MsgBoxStyle::Exclamation);
        cmdShortcut_Start->setEnabled(false);
        cmdShortcut_Delete->setEnabled(false);
    }
}

void frmShortcutAssistant::cmdCL_Start_Click()
{
    Runner->StartDetached(program(), GetParameter().Arguments());
}

void frmShortcutAssistant::cmdShortcut_Start_Click()
{
    if (!m_LinkFile.isEmpty())
        Runner->StartDetached(QStringLiteral("gio"), {QStringLiteral("launch"), m_LinkFile});
}

void frmShortcutAssistant::cmdShortcut_Delete_Click()
{
    if (m_LinkFile.isEmpty())
        return;
    const int code = xDeleteFileSHwide(m_LinkFile, true);
    if (code != 0) {
        message(TL(5887, QStringLiteral("Die Verknüpfung '%1' konnte nicht in den Papierkorb verschoben werden! "
                                        "(Fehler: %2)"),
                   m_LinkFile, xGetErrorTextFromSH(code, true)),
                MsgBoxStyle::Exclamation);
        return;
    }
    m_LinkFile.clear();
    m_LinkTarget.clear();
    m_LinkParameter.clear();
    cmdShortcut_Start->setEnabled(false);
    cmdShortcut_Delete->setEnabled(false);
}

void frmShortcutAssistant::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("profil-verknuepfung.htm"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmShortcutAssistant::closeEvent(QCloseEvent* event)
{
    storeSettings();
    QDialog::closeEvent(event);
}

void frmShortcutAssistant::done(int result)
{
    storeSettings();
    QDialog::done(result);
}

bool frmShortcutAssistant::eventFilter(QObject* watched, QEvent* event)
{
    if (IsRefusedKey(watched, event, txtLinkName))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmShortcutAssistant::storeSettings()
{
    if (m_stored)
        return;
    m_stored = true;
    StoreWizardFolders(this, QStringLiteral("RozodUzarPath1"), cboFolder[0]->currentText(), QStringLiteral("RozodUzarPath2"),
                       cboFolder[1]->currentText());
}
