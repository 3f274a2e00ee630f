/*
 * Shows the old profiles of a folder as a tree with ticks and imports the ticked ones.
 * Init_Profil_List builds m_root and mirrors it node by node into tvwProfil; clicks change just
 * the widget until ImportProfiles copies the ticks back with readTicks. The two trees are matched
 * by position alone, so they must be rebuilt together and never sorted or filtered on one side.
 * The import itself is the free function ImportProfiles, which runs on this thread and reports
 * through callbacks. Settings are loaded in the constructor and saved once, in done.
 */
#include "tools/importexport/frmProfilImport.h"

#include "core/ProgramPaths.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "tools/importexport/ImportWindowParts.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QSignalBlocker>
#include <QStyle>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("ImportVersion3");

} // namespace

frmProfilImport::frmProfilImport(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmProfilImport"));
    setModal(true);
    setWindowTitle(TL(6103, QStringLiteral("Profile aus Dorader Version 2 oder 3 importieren")));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(TL(6099, QStringLiteral("Speicherort der Profil-Dateien:")), this));
    auto* folderRow = new QHBoxLayout;
    root->addLayout(folderRow);
    txtProfilFolder = new QComboBox(this);
    txtProfilFolder->setObjectName(QStringLiteral("txtProfilFolder"));
    txtProfilFolder->setEditable(true);
    // Pressing Enter in the field must not add the typed text to the list of candidate folders.
    txtProfilFolder->setInsertPolicy(QComboBox::NoInsert);
    txtProfilFolder->setMinimumWidth(360);
    folderRow->addWidget(txtProfilFolder, 1);
    const ImportFolderButtons folderButtons = AddImportFolderButtons(
        this, folderRow, QStringLiteral("cmdReloadProfiles"), TL(6108, QStringLiteral("In dem Speicherort nach Profilen suchen")));
    cmdOrdnerNeu = folderButtons.cmdOrdnerNeu;
    cmdOrdnerÖffnen = folderButtons.cmdOrdnerÖffnen;
    cmdReloadProfiles = folderButtons.cmdReload;
    root->addWidget(new QLabel(TL(6098, QStringLiteral("Wählen Sie alle Profile aus, die importiert werden sollen:")), this));
    tvwProfil = new QTreeWidget(this);
    tvwProfil->setObjectName(QStringLiteral("tvwProfil"));
    tvwProfil->setHeaderHidden(true);
    tvwProfil->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvwProfil->setMinimumHeight(180);
    root->addWidget(tvwProfil, 2);
    fraOptions = new QGroupBox(TL(92, QStringLiteral("Optionen")), this);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    auto* options = new QVBoxLayout(fraOptions);
    chkImportNewFolder = new QCheckBox(TL(6100, QStringLiteral("Profile in einen neuen Unterordner importieren")), fraOptions);
    chkImportNewFolder->setObjectName(QStringLiteral("chkImportNewFolder"));
    cboRuleOverwrite = new QComboBox(fraOptions);
    cboRuleOverwrite->setObjectName(QStringLiteral("cboRuleOverwrite"));
    options->addWidget(chkImportNewFolder);
    options->addWidget(cboRuleOverwrite);
    root->addWidget(fraOptions);
    const ImportWindowFooter footer = AddImportWindowFooter(this, root, QStringLiteral("profile-import.htm"), [this] { ImportProfiles(); });
    rtfLog = footer.rtfLog;
    pbInfo = footer.pbInfo;
    cmdHelp = footer.cmdHelp;
    cmdOK = footer.cmdOK;
    cmdAbbrechen = footer.cmdAbbrechen;
    connect(cmdReloadProfiles, &QPushButton::clicked, this, [this] { Init_Profil_List(); });
    connect(cmdOrdnerNeu, &QPushButton::clicked, this, [this] {
        const QString chosen = xBrowseForFolder(txtProfilFolder->currentText(), QString(), true, false, false, false, false, false);
        if (chosen.isEmpty())
            return;
        // The tree builder expects a trailing "/", so "/a/profile" becomes "/a/profile/" and a
        // path that has one is left alone. Setting the text does not reload the tree; the next
        // call does.
        txtProfilFolder->setEditText(chosen.endsWith(u'/') ? chosen : chosen + u'/');
        Init_Profil_List();
    });
    connect(cmdOrdnerÖffnen, &QPushButton::clicked, this,
            [this] { xOpenFolderInExplorer(txtProfilFolder->currentText().trimmed(), true); });
    // The rule is greyed out while a new folder is wanted, but its value is still passed to the
    // run and saved.
    connect(chkImportNewFolder, &QCheckBox::toggled, this, [this](bool on) { cboRuleOverwrite->setEnabled(!on); });
    connect(tvwProfil, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // A folder's tick goes to its direct children (and so on down, as
        // each child's change comes here in turn).
        const Qt::CheckState state = item->checkState(0);
        // Ticks travel downwards only: unticking one profile leaves its folder ticked. A child
        // that already has the new state is passed over together with all below it, since no
        // change is signalled for it.
        for (int i = 0; i < item->childCount(); ++i)
            if (item->child(i)->checkState(0) != state)
                item->child(i)->setCheckState(0, state);
    });

    if (Options().ThemeDarkMode)
        SetWindowThemeDarkTheme(this);
    ProfilImportOptions_Load();
    Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 620, 640, false, false);
}

frmProfilImport::~frmProfilImport() = default;

void frmProfilImport::ProfilImportOptions_Load()
{
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    // The order of the two entries is fixed: the index is what Options_Save stores, and 0 and 1
    // match Rename and Overwrite in ProfileImportRule.
    cboRuleOverwrite->addItem(TL(6101, QStringLiteral("Profile umbenennen, falls bereits vorhanden")));
    cboRuleOverwrite->addItem(TL(6102, QStringLiteral("Vorhandene Profile überschreiben")));
    // Other stored values than the two of the list take the default.
    const QString rule = ProfileGetItemDIC(kSection, QStringLiteral("RuleOverwrite"), QStringLiteral("1"), dic);
    cboRuleOverwrite->setCurrentIndex(rule == u"0" ? 0 : 1);
    chkImportNewFolder->setChecked(ProfileGetItemDIC(kSection, QStringLiteral("CreateNewImportFolder"), QStringLiteral("0"), dic) == u"1");
    // Needed besides the toggled handler: a box that is already clear sends no signal when it is
    // set to clear.
    cboRuleOverwrite->setEnabled(!chkImportNewFolder->isChecked());
    QStringList candidates = OldProfileCandidateFolders();
    // After sorting, the first candidate is the first by name, not the first that
    // OldProfileCandidateFolders found. It becomes the default when no folder is stored.
    candidates.sort(Qt::CaseInsensitive);
    txtProfilFolder->addItems(candidates);
    QString folder = ProfileGetItemDIC(kSection, QStringLiteral("ImportFolder"), QString(), dic);
    if (folder.isEmpty() && !candidates.isEmpty())
        folder = candidates.first();
    // Comes after addItems, because an empty combo box selects the first entry it gets and would
    // show that in place of the stored folder.
    txtProfilFolder->setEditText(folder);
}

void frmProfilImport::Options_Save()
{
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    ProfileSaveItemDIC(kSection, QStringLiteral("ImportFolder"), txtProfilFolder->currentText(), dic);
    ProfileSaveItemDIC(kSection, QStringLiteral("RuleOverwrite"), QString::number(cboRuleOverwrite->currentIndex()), dic);
    ProfileSaveItemDIC(kSection, QStringLiteral("CreateNewImportFolder"), chkImportNewFolder->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), dic);
    QString error;
    ProfileSaveDIC(dic, Paths().SettingsFile, error);
}

// Loads the tree on the first show only; later shows keep the tree and its ticks. The zero timer
// puts the folder scan behind the show event, so the scan does not hold up the event itself.
void frmProfilImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    QTimer::singleShot(0, this, [this] {
        setEnabled(false);
        Init_Profil_List();
        setEnabled(true);
        // Follows setEnabled(true), as a disabled widget cannot take the focus.
        tvwProfil->setFocus();
    });
}

// Accepting and rejecting a QDialog both end here, so one place covers each way out. The flag is
// set before saving, so a second call does not save again.
void frmProfilImport::done(int result)
{
    if (!m_saved) {
        m_saved = true;
        Options_Save();
        Save_Form_Position(this, QStringLiteral("WindowPos"));
    }
    QDialog::done(result);
}

// Sets up the item completely, then adds one child item per child node in the same order.
// readTicks relies on that order. The parent item owns the new ones, so clearing the tree deletes
// them.
void frmProfilImport::fillTree(const OldProfileNode& node, QTreeWidgetItem* item)
{
    item->setText(0, node.Text);
    item->setData(0, Qt::UserRole, node.Tag);
    item->setCheckState(0, node.Checked ? Qt::Checked : Qt::Unchecked);
    QFont font = item->font(0);
    font.setBold(node.NodeKind != OldProfileNode::Profile);
    item->setFont(0, font);
    item->setIcon(0, style()->standardIcon(node.NodeKind == OldProfileNode::Profile ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    if (node.NodeKind == OldProfileNode::Root)
        item->setForeground(0, QColor(205, 38, 165));
    for (const OldProfileNode& child : node.Children)
        fillTree(child, new QTreeWidgetItem(item));
}

// Walks both trees in step and takes over each tick. The double bound ends the loop at the shorter
// side, so a mismatch cannot lead to a null item.
void frmProfilImport::readTicks(OldProfileNode& node, QTreeWidgetItem* item) const
{
    node.Checked = item->checkState(0) == Qt::Checked;
    for (int i = 0; i < node.Children.size() && i < item->childCount(); ++i)
        readTicks(node.Children[i], item->child(i));
}

void frmProfilImport::Init_Profil_List()
{
    const QString folder = txtProfilFolder->currentText().trimmed();
    // Keeps the tick handler from running for each text, font and icon set while the tree is
    // filled. It ends with the method, on the early return as well.
    const QSignalBlocker quiet(tvwProfil);
    tvwProfil->clear();
    if (!IsOldProfileFolder(folder)) {
        // Drops the nodes of the previous folder together with its items; ImportProfiles then
        // finds no children and does nothing.
        m_root = OldProfileNode{};
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_root = BuildOldProfileTree(folder);
    auto* rootItem = new QTreeWidgetItem(tvwProfil);
    fillTree(m_root, rootItem);
    rootItem->setExpanded(true);
    tvwProfil->setCurrentItem(rootItem);
    QApplication::restoreOverrideCursor();
}

void frmProfilImport::LogText(const QString& text) { AppendImportLogLine(rtfLog, text); }

void frmProfilImport::ImportProfiles()
{
    if (tvwProfil->topLevelItemCount() == 0 || m_root.Children.isEmpty())
        return;
    // Has to come before the profiles are counted and imported, because m_root still holds the
    // ticks from when it was built.
    if (QTreeWidgetItem* top = tvwProfil->topLevelItem(0))
        readTicks(m_root, top);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Together with the event loop flag below, this keeps a second run from being started by
    // clicks while events are processed.
    setEnabled(false);
    ProfileImportOptions options;
    options.Rule = cboRuleOverwrite->currentIndex() == 0 ? ProfileImportRule::Rename : ProfileImportRule::Overwrite;
    options.NewFolder = chkImportNewFolder->isChecked();
    options.ProfileFolder = Paths().ProfileFolder;
    const int selected = int(SelectedOldProfiles(m_root).size());
    // A QProgressBar with the range 0 to 0 shows a busy animation, so the maximum is at least 1.
    // With nothing ticked the bar stays hidden.
    pbInfo->setRange(0, qMax(1, selected));
    pbInfo->setValue(0);
    pbInfo->setVisible(selected > 0);
    QElapsedTimer refresh;
    refresh.start();
    // The leading "::" picks the free function; without it the name would mean this method.
    const ProfileImportCounts c = ::ImportProfiles(
        m_root, options, [this](const QString& line) { LogText(line); },
        [this, &refresh](int handled) {
            // Redraws at most once in 800 ms. Reports at 300 and 700 ms are dropped, one at 900 ms
            // is shown and restarts the clock, so the next comes at 1700 ms or later. The last
            // count may never be drawn.
            if (refresh.elapsed() < 800)
                return;
            refresh.restart();
            pbInfo->setValue(handled);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    pbInfo->setVisible(false);
    // Once a run has imported something this stays true, even if a later run imports nothing.
    m_imported = m_imported || c.Imported > 0;
    // The window and the cursor are restored before the message box opens, so the box does not
    // appear under a wait cursor above a disabled owner.
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!c.Message.isEmpty())
        MsgBoxW(c.Message, MsgBoxStyle::Information, {.Title = windowTitle(), .Topmost = true, .Owner = this});
}
