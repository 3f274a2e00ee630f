/*
 * Leads the user through the steps of setting up a new profile and hands the choices over through
 * Result(); the dialog itself doesn't create the profile. Show_Page is the hub: it maps a step to
 * its panel, prepares that panel and sets the buttons, while cmdForward_Click checks the current
 * step before moving on. The enabled state of cmdForward doubles as the verdict of that check. The
 * text of the two folder boxes is shared by the checks, the folder trees, the stored settings and
 * the result. Index 0 stands for the source and 1 for the target throughout.
 */
#include "tools/wizards/frmPA.h"

#include "tools/wizards/ProfileAssistant.h"
#include "tools/wizards/WizardFrame.h"

#include "core/ProgramPaths.h"
#include "editor/FolderTemplates.h"
#include "filesystem/DriveInfo.h"
#include "filesystem/FileNames.h"
#include "filesystem/PathParts.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "profiles/CopyTemplates.h"
#include "profiles/ProfileTree.h"
#include "settings/GlobalWords.h"
#include "settings/Translate.h"
#include "settings/Ini.h"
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
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {


// Id of the folder popup. Its entries count up from here, so the first one gets 501.
constexpr int kFolderMenu = 500;
// A folder field's next click selects its whole text.
constexpr const char* kSelectOnClick = "selectOnClick";

} // namespace

frmPA::frmPA(QWidget* owner) : QDialog(owner)
{
    // This name is also the settings section that StoreWizardFolders writes to and that the lines
    // below read from.
    setObjectName(QStringLiteral("frmPA"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // All controls are created here, so it has to run before the translation and the Init methods,
    // which use them.
    build();

    // Form_Load.
    SetFormCaptionW(this, TL(3231, QStringLiteral("Profil-Assistent")), false);
    const bool dark = DarkModeOn();
    TranslateAllObjects(this, dark);
    SPEICHERN = false;
    // Starts out empty, so a group folder has to be set after construction. It decides where the
    // name is checked for duplicates and which group the last step names.
    m_ProfilPfad.clear();
    m_activated = false;
    Init_ProfilAssi();
    Init_Source_Templates();
    txtProfilname->setEnabled(true);

    // Handed to both GetAllFolderTemplates calls and used again below; the remembered folders are
    // restored only if it holds a dictionary by then.
    std::optional<SettingsDictionary> settings;
    for (QComboBox* box : cboFolder) {
        GetAllFolderTemplates(box, settings);
        box->model()->sort(0);
    }
    if (settings) {
        cboFolder[0]->setEditText(ProfileGetItemDIC(QStringLiteral("frmPA"), QStringLiteral("SourceFolder"),
                                                    QString(), *settings));
        cboFolder[1]->setEditText(ProfileGetItemDIC(QStringLiteral("frmPA"), QStringLiteral("DestFolder"),
                                                    QString(), *settings));
    }
    for (QTreeWidget* t : tvwFilter) {
        t->clear();
        // The "tag" property records which folder a tree was read for; prepareTree compares it to
        // decide whether to read again.
        t->setProperty("tag", QString());
    }
    Load_Form_Position(this, QStringLiteral("WindowPos"));
}

frmPA::~frmPA() = default;

// Builds the panels, the button strip and the folder menu, and connects their signals. Panels are
// numbered differently from steps: the source tree is panel 5 but is filled in step 4. Show_Page
// translates between the two through kAssistantPanels.
void frmPA::build()
{
    resize(802, 565);
    const WizardFrame frame = BuildWizardFrame(this);
    QVBoxLayout* outer = frame.Outer;
    QFrame* picTop = frame.Top;
    lblStep = frame.Step;
    lblStepInfo = frame.StepInfo;
    imgTopIcon = frame.TopIcon;
    picMenuAssi = frame.Pages;
    const std::array<QWidget*, 7>& panel = frame.Panels;
    // Panel 0: the name.
    {
        auto* l = new QVBoxLayout(panel[0]);
        l->addWidget(NamedControl(new QLabel(QStringLiteral("Bitte geben Sie den Namen für das neue Profil ein:")),
                                  "Label3", "323T-"));
        txtProfilname = NamedControl(new QLineEdit, "txtProfilname");
        txtProfilname->installEventFilter(this);
        l->addWidget(txtProfilname);
        l->addStretch();
        // Blanks alone don't count as a name, so "   " leaves Forward disabled.
        connect(txtProfilname, &QLineEdit::textChanged, this,
                [this] { setForward(!txtProfilname->text().trimmed().isEmpty()); });
        // Enter takes the same path as the Forward button, including the checks, and does nothing
        // while that button is disabled.
        connect(txtProfilname, &QLineEdit::returnPressed, this, [this] {
            if (cmdForward->isEnabled())
                cmdForward_Click();
        });
    }
    // Panel 1: the copy task.
    {
        auto* l = new QVBoxLayout(panel[1]);
        cboCopyMode = NamedControl(new QComboBox, "cboCopyMode");
        rtfCopyMode = NamedControl(new QTextEdit, "rtfCopyMode");
        rtfCopyMode->setReadOnly(true);
        l->addWidget(cboCopyMode);
        l->addWidget(rtfCopyMode, 1);
        connect(cboCopyMode, &QComboBox::currentIndexChanged, this, [this] { cboCopyMode_Click(); });
    }
    // Panels 2 and 3: the folders; 5 and 6: their trees.
    for (int i = 0; i < 2; ++i) {
        // One pass builds a folder panel and the matching tree panel: i = 0 gives panels 2 and 5,
        // i = 1 gives panels 3 and 6.
        auto* l = new QVBoxLayout(panel[size_t(2 + i)]);
        cboFolder[size_t(i)] = new QComboBox;
        cboFolder[size_t(i)]->setObjectName(QStringLiteral("cboFolder%1").arg(i));
        cboFolder[size_t(i)]->setEditable(true);
        // Enter must not put an unchecked folder into the list; cmdForward_Click adds it through
        // AddNewFolderTemplate once it has passed.
        cboFolder[size_t(i)]->setInsertPolicy(QComboBox::NoInsert);
        cboFolder[size_t(i)]->lineEdit()->installEventFilter(this);
        l->addWidget(cboFolder[size_t(i)]);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        cmdFolder[size_t(i)] = new QToolButton;
        cmdFolder[size_t(i)]->setObjectName(QStringLiteral("cmdFolder%1").arg(i));
        cmdFolder[size_t(i)]->setProperty("Tag", QStringLiteral("-T5211"));
        cmdFolder[size_t(i)]->setText(QStringLiteral("..."));
        cmdFolder[size_t(i)]->setPopupMode(QToolButton::MenuButtonPopup);
        cmdFolder[size_t(i)]->setArrowType(Qt::NoArrow);
        auto* arrow = new QToolButton;
        arrow->setObjectName(QStringLiteral("cmdFolderDrop%1").arg(i));
        arrow->setArrowType(Qt::DownArrow);
        cmdOpenFolder[size_t(i)] = NewPictureButton(WizardButtonPicture::OpenFolder);
        cmdOpenFolder[size_t(i)]->setObjectName(QStringLiteral("cmdOpenFolder%1").arg(i));
        cmdOpenFolder[size_t(i)]->setProperty("Tag", QStringLiteral("-T1602"));
        buttons->addWidget(cmdFolder[size_t(i)]);
        buttons->addWidget(arrow);
        buttons->addWidget(cmdOpenFolder[size_t(i)]);
        l->addLayout(buttons);
        l->addStretch();
        // Fires for typing, for a pick from the list and for setEditText, so the menu and the
        // folder picker end up in cboFolder_Change as well.
        connect(cboFolder[size_t(i)], &QComboBox::editTextChanged, this, [this, i] { cboFolder_Change(i); });
        connect(cmdFolder[size_t(i)], &QToolButton::clicked, this, [this, i] { cmdFolder_Click(i); });
        connect(arrow, &QToolButton::clicked, this, [this, i] {
            // Has to be set before the menu opens: both folder fields share one menu, and
            // cbrFolder_Execute learns from MenuTarget which field to fill.
            MenuTarget = i;
            // ShowFolderMenu, if set, takes the place of the built-in popup.
            if (ShowFolderMenu)
                ShowFolderMenu(i);
            else
                DisplayContextMenuBelowControl(cmdFolder[size_t(i)], cbrFolder, kFolderMenu);
        });
        connect(cmdOpenFolder[size_t(i)], &QPushButton::clicked, this,
                [this, i] { xOpenFolderInExplorer(cboFolder[size_t(i)]->currentText().trimmed(), true); });

        auto* tl = new QVBoxLayout(panel[size_t(5 + i)]);
        tvwFilter[size_t(i)] = new QTreeWidget;
        tvwFilter[size_t(i)]->setObjectName(QStringLiteral("tvwFilter%1").arg(i));
        tvwFilter[size_t(i)]->setHeaderHidden(true);
        lblFilter[size_t(i)] = new QLabel;
        lblFilter[size_t(i)]->setObjectName(i == 0 ? QStringLiteral("lblFilterQ") : QStringLiteral("lblFilterZ"));
        lblFilter[size_t(i)]->setWordWrap(true);
        // Hidden at first; prepareTree shows this label in place of the tree when the folder can't
        // be read.
        lblFilter[size_t(i)]->hide();
        tl->addWidget(lblFilter[size_t(i)]);
        tl->addWidget(tvwFilter[size_t(i)], 1);
        // Subfolders are read when a node is opened for the first time, not all in advance.
        connect(tvwFilter[size_t(i)], &QTreeWidget::itemExpanded, this,
                [this, i](QTreeWidgetItem* node) { tvwFilter_Expand(i, node); });
        connect(tvwFilter[size_t(i)], &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) {
            // The root is the folder itself: it cannot be left out.
            if (!node->parent() && node->checkState(0) != Qt::Unchecked)
                node->setCheckState(0, Qt::Unchecked);
        });
    }
    // Panel 4: the options.
    {
        auto* l = new QVBoxLayout(panel[4]);
        chkBackupData = NamedControl(
            new QCheckBox(QStringLiteral(
                "Daten sichern, die bei einem Kopiervorgang gelöscht, verschoben oder überschrieben werden")),
            "chkBackupData", "3230T-");
        // The two radio buttons exclude each other because they end up with the same parent, panel
        // 4; that they sit in separate row layouts makes no difference.
        optDatenLoeschen[0] = NamedControl(
            new QRadioButton(QStringLiteral("Lokale Daten in den Papierkorb des Desktops verschieben")), "optDatenLoeschen0",
            "3228T-");
        optDatenLoeschen[1] = NamedControl(new QRadioButton(QStringLiteral("Daten in einen Sicherungsordner verschieben")),
                                           "optDatenLoeschen1", "3229T-");
        chkCheckFolderExist = NamedControl(
            new QCheckBox(QStringLiteral(
                "Während des Kopiervorgangs prüfen, ob Quell- und Zielordner noch erreichbar sind")),
            "chkCheckFolderExist", "2969T-");
        chkCopyOpenFiles = NamedControl(
            new QCheckBox(QStringLiteral(
                "Snapshot (btrfs/LVM) zum Kopieren gesperrter Dateien verwenden")),
            "chkCopyOpenFiles", "3677T-");
        l->addWidget(chkBackupData);
        for (QRadioButton* o : optDatenLoeschen) {
            auto* row = new QHBoxLayout;
            row->addSpacing(24);
            row->addWidget(o);
            l->addLayout(row);
        }
        l->addWidget(chkCheckFolderExist);
        l->addWidget(chkCopyOpenFiles);
        l->addStretch();
        lblProfileGroup = NamedControl(new QLabel, "lblProfileGroup");
        lblProfileGroup->setWordWrap(true);
        l->addWidget(lblProfileGroup);
        chkBackupData->setChecked(true);
        // Together with the ticked box above, this makes the backup folder the default, which
        // Result() reports as 2.
        optDatenLoeschen[1]->setChecked(true);
        // clicked, unlike toggled, isn't sent for setChecked(), so setting the defaults above
        // doesn't run the handler.
        connect(chkBackupData, &QCheckBox::clicked, this, [this] { chkBackupData_Click(); });
    }

    auto* picButtons = NamedControl(new QFrame(this), "picButtons");
    picButtons->setAutoFillBackground(true);
    auto* strip = new QHBoxLayout(picButtons);
    cmdCancel = NamedControl(new QPushButton(QStringLiteral("Abbrechen")), "cmdCancel", "400T-");
    cmdBack = NamedControl(new QPushButton(QStringLiteral("<< Zurück")), "cmdBack", "1066T-");
    cmdForward = NamedControl(new QPushButton(QStringLiteral("Weiter >>")), "cmdForward", "1067T-");
    cmdSave = NamedControl(new QPushButton(QStringLiteral("Übernehmen")), "cmdSave", "2952T-");
    cmdHelp = NamedControl(new QPushButton(QStringLiteral("Hilfe")), "cmdHelp", "98T-");
    for (QPushButton* b : {cmdCancel, cmdBack, cmdForward, cmdSave, cmdHelp}) {
        // A dialog's push buttons are auto-default, so Enter in a field could otherwise press one
        // of them.
        b->setAutoDefault(false);
        strip->addWidget(b);
    }
    // Goes in after the first button, leaving Cancel on the left and the other four on the right.
    strip->insertStretch(1);
    cmdBack->setEnabled(false);
    cmdSave->setEnabled(false);
    outer->addWidget(picButtons);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdBack, &QPushButton::clicked, this, [this] { cmdBack_Click(); });
    connect(cmdForward, &QPushButton::clicked, this, [this] { cmdForward_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("profil-assistent.htm")); });

    // The folder menu comes from an invisible command-bars object.
    cbrFolder = new CommandBars(this, QStringLiteral("cbrFolder"));
    // The command bars are wanted just for their popup, so their host window, if there is one, is
    // kept out of sight.
    if (QMainWindow* host = cbrFolder->Host())
        host->hide();
    connect(cbrFolder, &CommandBars::Execute, this, [this](int id, CommandBarControl*) { cbrFolder_Execute(id); });

    // Comes last because the band and the button strip must both exist to get their palette.
    ApplyWizardColors(this, picTop, picButtons);
}

void frmPA::Init_ProfilAssi()
{
    CopyTemplateTexts names, descriptions;
    CopyModeTexts modes;
    Init_Vorlagen_Beschreibung(descriptions, modes);
    Init_Vorlagen_Name(names);
    // Templates count from 1 while the combo box counts from 0, so entry 0 of the box belongs to
    // description 1.
    for (int i = 1; i <= kCopyTemplateCount; ++i)
        m_descriptions[size_t(i)] = descriptions[size_t(i)];
    {
        // Clearing and refilling changes the current index, which would run cboCopyMode_Click on a
        // half-filled list. The explicit call after this block updates the text once instead.
        const QSignalBlocker quiet(cboCopyMode);
        cboCopyMode->clear();
        for (int i = 1; i <= kCopyTemplateCount; ++i)
            cboCopyMode->addItem(names[size_t(i)]);
        cboCopyMode->setCurrentIndex(0);
    }
    cboCopyMode_Click();
    chkCopyOpenFiles->setEnabled(true);
    chkCopyOpenFiles->show();
}

void frmPA::cboCopyMode_Click()
{
    // With nothing selected the index is -1, which gives 0 and is raised to 1, so the first
    // description shows. The upper bound is a literal 14, separate from kCopyTemplateCount, so a
    // change to the number of templates has to look at this line too.
    rtfCopyMode->setPlainText(m_descriptions[size_t(std::clamp(cboCopyMode->currentIndex() + 1, 1, 14))]);
    // The text has just been replaced, so the dark mode colour is applied again after each change.
    if (DarkModeOn())
        ChangeRichTextBoxFontColorDarkMode(rtfCopyMode, true);
}

// Fills the popup and, alongside it, FolderMenu, which pairs each entry's id with its folder.
// Drives come first, then special folders: with three drives, they get 501 to 503 and the first
// special folder 504.
void frmPA::Init_Source_Templates()
{
    FolderMenu.clear();
    CommandBar* popup = cbrFolder->AddContextMenu(kFolderMenu, QStringLiteral("Folders"));
    int id = kFolderMenu;
    // The drives: here their mount points, one by one (one may hold a blank).
    for (const QString& part : AllDriveRoots()) {
        const QString root = part.trimmed();
        if (root.isEmpty())
            continue;
        // Counted up after the check for empty names, so skipped drives leave no gap in the ids.
        ++id;
        AddControl(popup, xtpControlButton, id, root, 0, false, QString(), 0, QStringLiteral("Controls"), false, 0,
                   QString(), true, true, false, false, root, false, false);
        FolderMenu.append({id, root});
    }
    // The special folders, sorted by name without regard to case, each
    // path once.
    SpecialFolderTable table;
    qint32 count = 0;
    GetAllSpecialFolders(table, count);
    QList<QPair<QString, QString>> special;
    QStringList seen;
    // Bounded by the reported count and by the table's own size, whichever is smaller.
    for (int i = 0; i < count && i < table.size(); ++i) {
        const QString name = table[i].value(2), path = table[i].value(3);
        if (path.isEmpty() || seen.contains(path.toLower()))
            continue;
        seen << path.toLower();
        special.append({name, path});
    }
    // The stable sort keeps folders with equal names in the order of the table.
    std::stable_sort(special.begin(), special.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto& [name, path] : special) {
        ++id;
        // The menu shows name and path, but FolderMenu keeps the bare path, since that goes into
        // the field.
        AddControl(popup, xtpControlButton, id, name + QStringLiteral(" = ") + path, 0, false, QString(), 0,
                   QStringLiteral("Controls"), false, 0, QString(), true, true, false, false, path, false, false);
        FolderMenu.append({id, path});
    }
}

// Looks the id up in FolderMenu; an id that isn't listed there, such as that of the popup itself,
// changes nothing.
void frmPA::cbrFolder_Execute(int id)
{
    for (const auto& [entry, folder] : FolderMenu)
        if (entry == id && !folder.isEmpty())
            cboFolder[size_t(MenuTarget)]->setEditText(folder);
}

void frmPA::cmdFolder_Click(int index)
{
    const QString start = cboFolder[size_t(index)]->currentText().trimmed();
    // BrowseForFolder, if set, replaces the standard folder dialog. Either way an empty answer
    // leaves the field as it was.
    const QString chosen = BrowseForFolder ? BrowseForFolder(start)
                                           : xBrowseForFolder(start, QString(), true, false, false, false, false, true);
    if (!chosen.isEmpty())
        cboFolder[size_t(index)]->setEditText(chosen);
}

void frmPA::cboFolder_Change(int index)
{
    // A long folder is shown whole in the box's tooltip.
    cboFolder[size_t(index)]->setToolTip(cboFolder[size_t(index)]->currentText());
    // The source field belongs to step 3 and the target to step 5, hence 3 + 2 * index. The fields
    // are also set while another step is showing, for instance in the constructor, and must not
    // touch Forward then.
    if (m_step == 3 + 2 * index)
        setForward(xIsPathValid(cboFolder[size_t(index)]->currentText()));
}

// Ticking the box again goes back to the backup folder, whatever was chosen before. While it is
// off, the radio buttons are disabled and Result() ignores them.
void frmPA::chkBackupData_Click()
{
    const bool on = chkBackupData->isChecked();
    for (QRadioButton* o : optDatenLoeschen)
        o->setEnabled(on);
    if (on)
        optDatenLoeschen[1]->setChecked(true);
}

void frmPA::setForward(bool enabled) const { cmdForward->setEnabled(enabled); }

void frmPA::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once, for example after being hidden; without the flag, a
    // later show would throw the user back to the starting step.
    if (!m_activated) {
        m_activated = true;
        // The dialog opens at step 2; the name in step 1 is reached with Back.
        Show_Page(2);
    }
}

// Steps count from 1. A step outside the range is ignored and the current page stays.
void frmPA::Show_Page(int step)
{
    if (step < 1 || step > kAssistantSteps)
        return;
    picMenuAssi->setCurrentIndex(kAssistantPanels[size_t(step - 1)]);
    // Must be set before the switch: setEditText below can trigger cboFolder_Change, which reads
    // m_step to see whether its field is the one showing.
    m_step = step;
    lblStep->setText(TL(3234, QStringLiteral("Schritt %1 von %2"), QString::number(step),
                        QString::number(kAssistantSteps)));
    lblStepInfo->setText(AssistantStepTitle(step));
    cmdBack->setEnabled(step != 1);
    // Save is off for all steps and comes back on in step 7 alone.
    cmdSave->setEnabled(false);
    switch (step) {
    case 1:
        setForward(!txtProfilname->text().isEmpty());
        txtProfilname->setFocus();
        break;
    case 2:
        cboCopyMode->setFocus();
        setForward(true);
        break;
    case 3:
    case 5: {
        QComboBox* box = cboFolder[size_t(step == 3 ? 0 : 1)];
        box->setEditText(box->currentText().trimmed());
        box->setFocus();
        // Set by hand because a field that already has the focus gets no new FocusIn event, which
        // is what sets this in eventFilter.
        box->lineEdit()->setProperty(kSelectOnClick, true);
        // Entering the step tests just for an empty field. A remembered folder that is no longer
        // valid leaves Forward enabled, and the click then tells the user what is wrong.
        setForward(!box->currentText().isEmpty());
        break;
    }
    case 4:
    case 6:
        // Done on entry, after the folder step has passed its checks, so the tree is built from
        // the folder as confirmed.
        prepareTree(step == 4 ? 0 : 1);
        setForward(true);
        break;
    case 7:
        lblProfileGroup->setText(profileGroupText());
        cmdSave->setEnabled(true);
        setForward(false);
        break;
    }
}

// The group as the profile list shows it: the folder below the profile
// folder, or the list's top when the profile goes there.
QString frmPA::profileGroupText() const
{
    // With a profile folder of "/p/", the path "/p/Work/" is cut to "Work/" and then to "Work". If
    // nothing is left, the general word for the profile list stands in; a path that doesn't start
    // with the profile folder is shown whole.
    const QString base = Paths().ProfileFolder;
    QString group = m_ProfilPfad;
    if (group.startsWith(base))
        group = group.mid(base.size());
    while (group.endsWith(u'/'))
        group.chop(1);
    if (group.isEmpty())
        group = GlobalWords().WordProfiles;
    return TL(9440, QStringLiteral("Das neue Profil kommt in die Profilgruppe '%1'."), group);
}

void frmPA::message(const QString& text)
{
    MsgBoxW(text, MsgBoxStyle::Exclamation, {.Title = windowTitle(), .Owner = this});
}

// Checks the step being left. A failed check turns Forward off, and the test at the end moves on
// only if the button is still enabled; a new check therefore has to call setForward(false) to hold
// the user back.
void frmPA::cmdForward_Click()
{
    switch (m_step) {
    case 1: {
        // Changing the text fires textChanged, whose handler sets Forward too, so trimming has to
        // come before the checks that may turn it off.
        txtProfilname->setText(txtProfilname->text().trimmed());
        const QString name = txtProfilname->text();
        if (name.isEmpty()) {
            setForward(false);
        } else if (!IsProfilNameUnique()) {
            setForward(false);
        } else if (!xFileNameOK(name)) {
            setForward(false);
            message(TL(5713, QStringLiteral("Der Profil-Name '%1' darf keine der folgenden Zeichen enthalten:"), name)
                    + QStringLiteral("\n\n") + QString::fromLatin1(kRefusedNameLine));
        }
        if (!cmdForward->isEnabled())
            txtProfilname->setFocus();
        break;
    }
    case 3: {
        QComboBox* box = cboFolder[0];
        box->setEditText(box->currentText().trimmed());
        if (xIsPathValid(box->currentText())) {
            // Only a folder that passed the check is remembered as a template.
            AddNewFolderTemplate(box->currentText(), box, true);
        } else {
            message(TL(5714, QStringLiteral("Der Quellordner '%1' ist ungültig!"), box->currentText()));
            setForward(false);
            box->setFocus();
        }
        break;
    }
    case 5: {
        QComboBox* box = cboFolder[1];
        box->setEditText(box->currentText().trimmed());
        // The target is judged together with the source, as the two folders may not overlap.
        const QString source = cboFolder[0]->currentText().trimmed();
        if (!xIsPathValid(box->currentText())) {
            message(TL(5715, QStringLiteral("Der Zielordner '%1' ist ungültig!"), box->currentText()));
            setForward(false);
            box->setFocus();
        } else if (Check_Ordner_Pfad(source, box->currentText())) {
            message(TL(5716, QStringLiteral("Der Zielordner '%1' überschneidet sich mit dem Quellordner '%2'!"),
                       box->currentText(), source));
            setForward(false);
            box->setFocus();
        } else {
            AddNewFolderTemplate(box->currentText(), box, true);
        }
        break;
    }
    case 6:
        // The next step is the last, so the button disappears. Hiding doesn't disable it, so the
        // test below still lets the step change through.
        cmdForward->hide();
        break;
    default:
        break;
    }
    if (cmdForward->isEnabled())
        Show_Page(m_step + 1);
}

void frmPA::cmdBack_Click()
{
    // The last step leaves Forward disabled and hidden. Both are undone first, and Show_Page then
    // sets the state that suits the step it returns to.
    cmdForward->setEnabled(true);
    cmdForward->show();
    Show_Page(m_step - 1);
}

bool frmPA::IsProfilNameUnique()
{
    // The :: is needed because this method hides the free function of the same name. Names are
    // compared within m_ProfilPfad.
    if (::IsProfilNameUnique(m_ProfilPfad, txtProfilname->text()))
        return true;
    message(TL(5717, QStringLiteral("Ein Profil mit dem angegebenen Namen existiert bereits!")));
    return false;
}

// SPEICHERN records that the user accepted; the choices themselves stay in the controls for
// Result() to read.
void frmPA::cmdSave_Click()
{
    SPEICHERN = true;
    storeSettings();
    hide();
    done(QDialog::Accepted);
}

void frmPA::cmdCancel_Click()
{
    SPEICHERN = false;
    // After a cancel no group folder is left behind.
    m_ProfilPfad.clear();
    storeSettings();
    hide();
    done(QDialog::Rejected);
}

void frmPA::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through the Cancel handler rather than QDialog's own, so the folders are
        // stored and SPEICHERN is reset.
        cmdCancel_Click();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("profil-assistent.htm"));
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closing by the title bar skips the Cancel handler, so the folders are stored here. SPEICHERN is
// still false from the constructor unless Save was pressed.
void frmPA::closeEvent(QCloseEvent* event)
{
    storeSettings();
    QDialog::closeEvent(event);
}

bool frmPA::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the key, so the character never reaches the field.
    if (IsRefusedKey(watched, event, txtProfilname))
        return true;
    // The first click into a folder field (the step gives it the focus
    // before any click) selects the folder shown, so that typing replaces
    // the last folder instead of adding to it; a selection dragged with the
    // mouse, and a field typed into first, stay as they are.
    for (QComboBox* box : cboFolder) {
        // While build() is running, the name field already has this filter but the folder boxes
        // are yet to be created, hence the test for null.
        if (!box || watched != box->lineEdit())
            continue;
        QLineEdit* edit = box->lineEdit();
        switch (event->type()) {
        case QEvent::FocusIn: edit->setProperty(kSelectOnClick, true); break;
        case QEvent::FocusOut:
        // Typing counts as having started on the text, so the next click just places the cursor.
        case QEvent::KeyPress: edit->setProperty(kSelectOnClick, false); break;
        // Handled on release because the press itself moves the cursor and would clear a selection
        // made earlier.
        case QEvent::MouseButtonRelease:
            if (edit->property(kSelectOnClick).toBool()) {
                edit->setProperty(kSelectOnClick, false);
                if (!edit->hasSelectedText())
                    edit->selectAll();
            }
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPA::storeSettings()
{
    // Every close stores the last folders, saved or cancelled, once.
    if (m_stored)
        return;
    // Save, Cancel and closeEvent all come through here, and one of them can follow another; the
    // flag makes the later calls do nothing.
    m_stored = true;
    // The two keys must match those the constructor reads.
    StoreWizardFolders(this, QStringLiteral("SourceFolder"), cboFolder[0]->currentText(), QStringLiteral("DestFolder"),
                       cboFolder[1]->currentText());
}

// Shows the tree of folder i, or a message in its place if the folder can't be read.
void frmPA::prepareTree(int i)
{
    QTreeWidget* tree = tvwFilter[size_t(i)];
    QString folder = cboFolder[size_t(i)]->currentText();
    // The file system root is its own slash, so it is exempt from having the trailing one removed.
    folder = folder == u"/" ? folder : xWithoutBackslash(folder);
    // Going back and forth with the same folder keeps the tree and its ticks; a different folder
    // rebuilds it and drops them. The item count matters for an empty folder name, which equals
    // the initial empty tag although nothing has been built.
    if (tree->property("tag").toString() == folder && tree->topLevelItemCount() > 0)
        return;
    // Filling the tree would otherwise send itemChanged and itemExpanded to the handlers meant for
    // the user's actions.
    const QSignalBlocker quiet(tree);
    tree->clear();
    tree->setProperty("tag", folder);
    auto* root = new QTreeWidgetItem(tree, QStringList{AssistantRootText(folder)});
    // The full path travels with the node; NodePath reads it back, as the visible text is not the
    // path.
    root->setData(0, Qt::UserRole, folder);
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    // An empty field counts as not found without trying to read anything.
    const bool read = !folder.isEmpty() && Read_SubFolders(i, xWithBackslash(folder), root);
    if (read) {
        root->setExpanded(true);
        lblFilter[size_t(i)]->hide();
        tree->setEnabled(true);
        tree->show();
    } else {
        tree->setEnabled(false);
        tree->hide();
        lblFilter[size_t(i)]->setText(
            i == 0 ? TL(5005, QStringLiteral("Der Quellordner '%1' konnte nicht gefunden werden!"), folder)
                   : TL(5006, QStringLiteral("Der Zielordner '%1' konnte nicht gefunden werden!"), folder));
        lblFilter[size_t(i)]->show();
    }
}

// Adds one level of subfolders below parent. If reading fails, it returns false before adding
// anything.
bool frmPA::Read_SubFolders(int tree, const QString& folder, QTreeWidgetItem* parent)
{
    QList<SubFolderEntry> entries;
    if (!::Read_SubFolders(folder, entries))
        return false;
    // When called from prepareTree the signals are already blocked; the blocker restores the state
    // it found, so they stay blocked until that method ends.
    const QSignalBlocker quiet(tvwFilter[size_t(tree)]);
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const SubFolderEntry& e : entries) {
        auto* node = new QTreeWidgetItem(parent, QStringList{e.Name});
        node->setIcon(0, icon);
        node->setData(0, Qt::UserRole, e.Path);
        // Setting a state is what gives the node its check box; the tree's root gets none.
        node->setCheckState(0, Qt::Unchecked);
        // The order nodes were added in: the order the opener reads ticks in.
        node->setData(0, Qt::UserRole + 1, ++m_nodesAdded);
        if (e.HasSubFolders) {
            // An empty child makes the node expandable before its folder has been read.
            // tvwFilter_Expand recognises it by its empty text and swaps it for the real
            // subfolders.
            auto* placeholder = new QTreeWidgetItem(node, QStringList{QString()});
            placeholder->setIcon(0, icon);
        }
    }
    return true;
}

void frmPA::tvwFilter_Expand(int tree, QTreeWidgetItem* node)
{
    // No children, or a first child with a name, means there is nothing left to read, so opening a
    // node a second time keeps its contents and ticks.
    if (node->childCount() == 0 || !node->child(0)->text(0).isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // takeChild hands the item over to the caller, so it has to be deleted here.
    delete node->takeChild(0);
    // If the folder can't be read now, the node simply ends up without children.
    Read_SubFolders(tree, xWithBackslash(NodePath(node)), node);
    QApplication::restoreOverrideCursor();
}

QString frmPA::NodePath(const QTreeWidgetItem* node) { return node->data(0, Qt::UserRole).toString(); }

// Reads the choices straight from the controls, so it also works after the dialog has been hidden,
// as long as the object exists.
frmPA::Outcome frmPA::Result() const
{
    Outcome r;
    r.Name = txtProfilname->text().trimmed();
    // Counts from 0, unlike the descriptions.
    r.TemplateIndex = cboCopyMode->currentIndex();
    r.Source = cboFolder[0]->currentText().trimmed();
    r.Target = cboFolder[1]->currentText().trimmed();
    // 0 means no backup, 1 the desktop's trash and 2 the backup folder. The check box wins: if it
    // is off, the radio buttons don't matter.
    r.DataProtection = !chkBackupData->isChecked() ? 0 : (optDatenLoeschen[0]->isChecked() ? 1 : 2);
    r.FolderCheck = chkCheckFolderExist->isChecked() ? 1 : 0;
    r.OpenFiles = chkCopyOpenFiles->isChecked() ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        QList<const QTreeWidgetItem*> ticked;
        // Visits the nodes read so far; folders that were not opened contribute nothing below
        // them. The root is left out, and placeholders have no tick.
        for (QTreeWidgetItemIterator it(tvwFilter[size_t(i)]); *it; ++it)
            if ((*it)->parent() && (*it)->checkState(0) == Qt::Checked)
                ticked << *it;
        // The walk goes top to bottom, but the result follows the order of adding. Say A and B
        // were added as 1 and 2, and opening A added A/x as 3: with A/x and B ticked, the walk
        // finds A/x first, while the result lists B, then A/x.
        std::stable_sort(ticked.begin(), ticked.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
            return a->data(0, Qt::UserRole + 1).toLongLong() < b->data(0, Qt::UserRole + 1).toLongLong();
        });
        // The second value tells the trees apart, 0 for source and 1 for target; all source
        // folders come before the target's.
        for (const QTreeWidgetItem* node : ticked)
            r.Folders.append({NodePath(node), i});
    }
    return r;
}
