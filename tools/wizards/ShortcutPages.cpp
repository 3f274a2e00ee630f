/*
 * Fills the seven pages of the shortcut wizard with their controls and lays them out. The
 * constructors make bare widgets, so the public control pointers stay null until a page's build()
 * has run, and build() is meant to run once because it installs the page's layout. The pages
 * themselves wire up little: the buttons that open a folder and the one that copies the command.
 * Captions are German defaults set next to a tag such as "412T-". Three pages also pass their text
 * boxes to the wizard, which they install as event filter.
 */
#include "tools/wizards/ShortcutPages.h"

#include "tools/wizards/WizardFrame.h"

#include "filesystem/ShellOps.h"
#include "ui/ControlTag.h"
#include "ui/WindowTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Makes a check box that already has its parent, unlike many controls below, which get theirs when
// a layout takes them in. The caller still has to add the box to a layout.
QCheckBox* box(QWidget* parent, const char* name, const char* tag, const char* german)
{
    // The captions come in as UTF-8 bytes and some hold umlauts, as in "Bestätigungsfenster";
    // decoding them as Latin-1 would show two wrong characters for one letter.
    auto* b = NamedControl(new QCheckBox(QString::fromUtf8(german), parent), name, tag);
    return b;
}

} // namespace

// The wizard becomes the Qt parent and so deletes the pages. The kind, folder and name pages also
// keep the pointer, because their build() installs it as event filter on their text boxes.
ShortcutKindPage::ShortcutKindPage(QWidget* wizard) : QWidget(wizard), m_wizard(wizard) {}
ShortcutProfilesPage::ShortcutProfilesPage(QWidget* wizard) : QWidget(wizard) {}
ShortcutFolderPage::ShortcutFolderPage(QWidget* wizard) : QWidget(wizard), m_wizard(wizard) {}
ShortcutNamePage::ShortcutNamePage(QWidget* wizard) : QWidget(wizard), m_wizard(wizard) {}
ShortcutIconPage::ShortcutIconPage(QWidget* wizard) : QWidget(wizard) {}
ShortcutOptionsPage::ShortcutOptionsPage(QWidget* wizard) : QWidget(wizard) {}
ShortcutLinkPage::ShortcutLinkPage(QWidget* wizard) : QWidget(wizard) {}

// Stacks the kind box and the three frames from top to bottom. The two helper methods create a
// frame and its contents but leave it to this method to put the frame into the page's layout.
void ShortcutKindPage::build()
{
    auto* l = new QVBoxLayout(this);
    cboShortcut = NamedControl(new QComboBox, "cboShortcut");
    l->addWidget(cboShortcut);
    buildRozodUzar();
    // fraRozodUzar is null until buildRozodUzar() has returned, so the call has to stay ahead of
    // this line; the same goes for buildRunOptions() and fraDorader.
    l->addWidget(fraRozodUzar);
    fraScheduler = NamedControl(new QFrame, "fraScheduler");
    auto* s = new QVBoxLayout(fraScheduler);
    chkSchedulerAktivieren =
        box(fraScheduler, "chkSchedulerAktivieren", "412T-", "Scheduler beim Start automatisch aktivieren (-a)");
    s->addWidget(chkSchedulerAktivieren);
    l->addWidget(fraScheduler);
    buildRunOptions();
    l->addWidget(fraDorader);
    // The stretch takes up the spare height, which keeps the frames together at the top.
    l->addStretch();
}

// The RozodUzar frame: the start box, the copy mode and the two folders with
// their picker and open buttons.
void ShortcutKindPage::buildRozodUzar()
{
    fraRozodUzar = NamedControl(new QFrame, "fraRozodUzar");
    // Four columns: label, input, picker button, open button. The check box spans all four and the
    // copy mode box the last three, so their right edges line up with the folder rows.
    auto* g = new QGridLayout(fraRozodUzar);
    chkRozodUzarStarten = box(fraRozodUzar, "chkRozodUzarStarten", "3175T-", "RozodUzar starten (-Q)");
    g->addWidget(chkRozodUzarStarten, 0, 0, 1, 4);
    g->addWidget(NamedControl(new QLabel(QStringLiteral("Kopiermodus")), "lblText2", "1004T-"), 1, 0);
    cboKopiermodus = NamedControl(new QComboBox, "cboKopiermodus");
    g->addWidget(cboKopiermodus, 1, 1, 1, 3);
    // These arrays run in parallel with cboFolder and the two button arrays: index 0 is the source
    // folder, 1 the target. Grid row 2 + i puts the source in row 2 and the target in row 3.
    const char* labels[2] = {"Quellordner", "Zielordner"};
    const char* labelTags[2] = {"3057T-", "3064T-"};
    const char* pickTags[2] = {"-T3174", "-T3173"};
    const char* pickTips[2] = {"Quellordner auswählen", "Zielordner auswählen"};
    for (int i = 0; i < 2; ++i) {
        g->addWidget(
            NamedControl(new QLabel(QString::fromUtf8(labels[i])), i == 0 ? "lblText3" : "lblText4", labelTags[i]),
            2 + i, 0);
        QComboBox* folder = cboFolder[size_t(i)] = new QComboBox;
        folder->setObjectName(QStringLiteral("cboFolder%1").arg(i));
        // Has to come before lineEdit() is used below, since a combo box that isn't editable has
        // no line edit and returns null.
        folder->setEditable(true);
        // Without NoInsert, pressing Enter would add whatever was typed to the drop-down list.
        folder->setInsertPolicy(QComboBox::NoInsert);
        folder->lineEdit()->installEventFilter(m_wizard);
        g->addWidget(folder, 2 + i, 1);
        QPushButton* pick = cmdRozodUzarOrdner[size_t(i)] = new QPushButton(QStringLiteral("..."));
        pick->setObjectName(QStringLiteral("cmdRozodUzarOrdner%1").arg(i));
        pick->setProperty("Tag", QString::fromLatin1(pickTags[i]));
        pick->setToolTip(QString::fromUtf8(pickTips[i]));
        g->addWidget(pick, 2 + i, 2);
        QPushButton* open = cmdOpenFolder[size_t(i)] = NewPictureButton(WizardButtonPicture::OpenFolder);
        open->setObjectName(QStringLiteral("cmdOpenFolder%1").arg(i));
        open->setProperty("Tag", QStringLiteral("-T1602"));
        g->addWidget(open, 2 + i, 3);
        // The box pointer is captured by value and its text is read at the click, so the button
        // opens the folder shown then. Box and button belong to the same frame and go away
        // together.
        connect(open, &QPushButton::clicked, this,
                [folder] { xOpenFolderInExplorer(folder->currentText().trimmed(), true); });
    }
}

// The run options of a copy run and the action after it.
void ShortcutKindPage::buildRunOptions()
{
    fraDorader = NamedControl(new QFrame, "fraDorader");
    auto* d = new QVBoxLayout(fraDorader);
    chkStartfenster =
        box(fraDorader, "chkStartfenster", "414T-", "Bestätigungsfenster vor dem Kopiervorgang anzeigen (-s)");
    chkEndfenster =
        box(fraDorader, "chkEndfenster", "413T-", "Bestätigungsfenster nach dem Kopiervorgang anzeigen (-e)");
    chkKopiervorgangMinimiert =
        box(fraDorader, "chkKopiervorgangMinimiert", "1941T-", "Fenster minimiert starten (-m)");
    chkProfilverkettungNichtVerwenden =
        box(fraDorader, "chkProfilverkettungNichtVerwenden", "1896T-", "Profil-Verkettung deaktivieren (-np)");
    chkHardwareEntfernen = box(fraDorader, "chkHardwareEntfernen", "2935T-",
                               "Nach dem Kopiervorgang verwendete USB-Geräte sicher entfernen (-rh)");
    chkDoraderBeenden =
        box(fraDorader, "chkDoraderBeenden", "1940T-", "Folgende Aktion nach dem Kopiervorgang durchführen (-X)");
    // Made without a parent; it gets one when the indented grid joins the frame's layout at the
    // end.
    cboComputerBeenden = NamedControl(new QComboBox, "cboComputerBeenden");
    chkDoraderBeendenOhneFehler = box(fraDorader, "chkDoraderBeendenOhneFehler", "2262T-",
                                      "Aktion nicht durchführen, wenn Fehler aufgetreten sind (-XE)");
    chkPCausschaltenErzwingen = box(fraDorader, "chkPCausschaltenErzwingen", "3951T-", "Aktion erzwingen (-Xf)");
    // The order of this list is the order on screen. chkDoraderBeenden stands last so that the
    // controls that refine its action can follow right below it.
    for (QWidget* c :
         std::initializer_list<QWidget*>{chkStartfenster, chkEndfenster, chkKopiervorgangMinimiert,
                                         chkProfilverkettungNichtVerwenden, chkHardwareEntfernen, chkDoraderBeenden})
        d->addWidget(c);
    auto* indent = new QGridLayout;
    // Column 0 holds nothing and is kept 24 pixels wide, which indents the three controls in
    // column 1 beneath chkDoraderBeenden.
    indent->setColumnMinimumWidth(0, 24);
    indent->addWidget(cboComputerBeenden, 0, 1);
    indent->addWidget(chkDoraderBeendenOhneFehler, 1, 1);
    indent->addWidget(chkPCausschaltenErzwingen, 2, 1);
    d->addLayout(indent);
}

// The combo box keeps its natural height, and the two trees share the rest equally through their
// stretch factor of 1.
void ShortcutProfilesPage::build()
{
    auto* l = new QVBoxLayout(this);
    cboProfile = NamedControl(new QComboBox, "cboProfile");
    l->addWidget(cboProfile);
    for (int i = 0; i < 2; ++i) {
        tvwPL[size_t(i)] = new QTreeWidget;
        tvwPL[size_t(i)]->setObjectName(QStringLiteral("tvwPL%1").arg(i));
        tvwPL[size_t(i)]->setHeaderHidden(true);
        // Lets the view measure one row instead of all, which pays off with long lists; rows of
        // differing height would then be drawn wrongly.
        tvwPL[size_t(i)]->setUniformRowHeights(true);
        l->addWidget(tvwPL[size_t(i)], 1);
    }
}

// Puts the folder field and its three buttons in one row; the field has the stretch, so it grows
// with the window while the buttons keep their size.
void ShortcutFolderPage::build()
{
    auto* l = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    txtLinkFolder = NamedControl(new QLineEdit, "txtLinkFolder");
    txtLinkFolder->installEventFilter(m_wizard);
    cmdWo = NamedControl(new QToolButton, "cmdWo", "-T5211");
    cmdWo->setText(QStringLiteral("..."));
    cmdWoDrop = NamedControl(new QToolButton, "cmdWoDrop");
    cmdWoDrop->setArrowType(Qt::DownArrow);
    // The object name ends in 2 because the kind page already has cmdOpenFolder0 and
    // cmdOpenFolder1; a search by name across the wizard thus finds one button.
    cmdOpenFolder = NamedControl(NewPictureButton(WizardButtonPicture::OpenFolder), "cmdOpenFolder2", "-T1602");
    row->addWidget(txtLinkFolder, 1);
    row->addWidget(cmdWo);
    row->addWidget(cmdWoDrop);
    row->addWidget(cmdOpenFolder);
    l->addLayout(row);
    l->addStretch();
    connect(cmdOpenFolder, &QPushButton::clicked, this,
            [this] { xOpenFolderInExplorer(txtLinkFolder->text().trimmed(), true); });
}

// The name field takes the row's spare width, and its keys pass through the wizard's filter first.
void ShortcutNamePage::build()
{
    auto* l = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    txtLinkName = NamedControl(new QLineEdit, "txtLinkName");
    txtLinkName->installEventFilter(m_wizard);
    cmdAddProfileName = NamedControl(new QPushButton(QStringLiteral("+")), "cmdAddProfileName", "-T5689");
    cmdAddProfileName->setToolTip(QStringLiteral("Profil-Name oder Profil-Ordnername hinzufügen"));
    row->addWidget(txtLinkName, 1);
    row->addWidget(cmdAddProfileName);
    l->addLayout(row);
    l->addStretch();
}

void ShortcutIconPage::build()
{
    auto* l = new QVBoxLayout(this);
    lvwIcons = NamedControl(new QListWidget, "lvwIcons");
    lvwIcons->setViewMode(QListView::IconMode);
    lvwIcons->setIconSize(QSize(32, 32));
    // Icon mode lets the user drag items about by default; Static pins them to the grid.
    lvwIcons->setMovement(QListView::Static);
    // Adjust lays the icons out again whenever the list changes its width.
    lvwIcons->setResizeMode(QListView::Adjust);
    l->addWidget(lvwIcons);
}

void ShortcutOptionsPage::build()
{
    auto* l = new QVBoxLayout(this);
    chkAdmin = box(this, "chkAdmin", "6073T-", "Verknüpfung als Administrator ausführen");
    // Shown but greyed out, so the user can't tick it and it stays unchecked unless code sets it.
    chkAdmin->setEnabled(false);
    l->addWidget(chkAdmin);
    l->addStretch();
}

// Shows the command with its copy and run buttons above, and a row for the launcher with its icon,
// name, start and delete buttons below.
void ShortcutLinkPage::build()
{
    auto* l = new QVBoxLayout(this);
    l->addWidget(NamedControl(new QLabel(QStringLiteral("Folgender Befehl wird mit der Verknüpfung ausgeführt:")),
                              "lblText5", "6072T-"));
    auto* row = new QHBoxLayout;
    txtLink = NamedControl(new QPlainTextEdit, "txtLink");
    // Read-only still lets the user select and copy parts of the command.
    txtLink->setReadOnly(true);
    row->addWidget(txtLink, 1);
    auto* side = new QVBoxLayout;
    cmdCL_Clipboard = NamedControl(NewPictureButton(WizardButtonPicture::Clipboard), "cmdCL_Clipboard", "-T6068");
    cmdCL_Start = NamedControl(NewPictureButton(WizardButtonPicture::Start), "cmdCL_Start", "-T6069");
    cmdCL_Clipboard->setToolTip(QStringLiteral("Befehl in die Zwischenablage kopieren"));
    cmdCL_Start->setToolTip(QStringLiteral("Befehl ausführen"));
    side->addWidget(cmdCL_Clipboard);
    side->addWidget(cmdCL_Start);
    side->addStretch();
    row->addLayout(side);
    l->addLayout(row, 1);
    auto* link = new QHBoxLayout;
    imgIconCreate = NamedControl(new QLabel, "imgIconCreate");
    // The same 32 by 32 pixels as the icons of ShortcutIconPage. The fixed size keeps the row from
    // shifting when a picture is set.
    imgIconCreate->setFixedSize(32, 32);
    // The object name differs from the member name, so a lookup by name has to use "lblText6".
    lblLinkName = NamedControl(new QLabel, "lblText6");
    cmdShortcut_Start = NamedControl(NewPictureButton(WizardButtonPicture::Start), "cmdShortcut_Start", "-T6071");
    cmdShortcut_Delete = NamedControl(NewPictureButton(WizardButtonPicture::Delete), "cmdShortcut_Delete", "-T6070");
    cmdShortcut_Start->setToolTip(QStringLiteral("Verknüpfung starten"));
    cmdShortcut_Delete->setToolTip(QStringLiteral("Verknüpfung löschen"));
    link->addWidget(imgIconCreate);
    link->addWidget(lblLinkName, 1);
    link->addWidget(cmdShortcut_Start);
    link->addWidget(cmdShortcut_Delete);
    l->addLayout(link);
    // Both buttons act on a launcher, so they start out disabled; build() doesn't enable them
    // again.
    cmdShortcut_Start->setEnabled(false);
    cmdShortcut_Delete->setEnabled(false);
    connect(cmdCL_Clipboard, &QPushButton::clicked, this, [this] {
        // An empty command leaves the clipboard as it is instead of wiping what the user had
        // copied.
        if (!txtLink->toPlainText().isEmpty())
            ClipboardSetText(txtLink->toPlainText());
    });
}
