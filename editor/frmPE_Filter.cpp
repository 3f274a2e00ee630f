/*
 * Builds and runs a dialog that creates or edits one filter rule. The constructor builds the
 * widgets and fills the lists; the first show then copies the row named by FilterItemIndex into
 * the fields, or leaves the defaults when it is -1. The chosen type drives the rest: it enables
 * the fields it uses, and that enabled state later decides which field is restored, validated and
 * stored. OK checks the input and passes a FilterListEntry to the host's Add or Edit callback.
 * Filter texts are kept as a history in the settings file, read on first show and written back
 * when the dialog closes.
 */
#include "editor/frmPE_Filter.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "editor/EditorPages.h"
#include "profiles/FilterCompare.h"
#include "profiles/Placeholders.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/LikePattern.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/ControlUtilities.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/UnicodeText.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Serves both as the dialog's object name and as the place named in error reports.
const QString kForm = QStringLiteral("frmPE_Filter");
// Section of the settings file that holds the filter texts under the keys F0, F1, F2 and so on.
const QString kHistory = QStringLiteral("Filterhistory");

// Word lists can be shorter than the loops that read them, so an index outside the list gives an
// empty string instead of an out-of-range access.
QString wordOf(const QStringList& words, int i) { return i >= 0 && i < words.size() ? words.at(i) : QString(); }

// The compare-with entries each type offers, in list order.
QList<int> compareWithOf(int type)
{
    // The numbers index FilterCompareWithWords and are also the values stored in the rule. They
    // have gaps, so a row in the combo box is not its value: for type 9 the second row stands for
    // 11, not 1.
    switch (type) {
    case 0:
    case 1:
    case 2: return {0, 1, 2, 8, 9, 10};
    case 3:
    case 4: return {3};
    case 9:
    case 10:
    case 11: return {4, 11};
    case 12: return {15, 16};
    default: return {5, 6, 7, 12, 13, 14};
    }
}

// The types whose compare-with list serves another type of the same group,
// so that switching among them keeps the chosen entry.
int compareWithGroup(int type)
{
    // Types 5 to 8 and 13 to 15 offer the same entries but form three groups, so going from 5 to 6
    // keeps the choice while going from 5 to 7 starts again at the first entry.
    switch (type) {
    case 0:
    case 1:
    case 2: return 0;
    case 3:
    case 4: return 3;
    case 5:
    case 6: return 5;
    case 7:
    case 8: return 7;
    case 13:
    case 14:
    case 15: return 13;
    default: return -1; // rebuilt every time
    }
}

// Creates a right-aligned field for up to five digits, preset to 10. The validator also accepts an
// empty field, which is why cmdOK_Click still tests for one.
QLineEdit* numberField(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(QStringLiteral("10"), parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(5);
    box->setAlignment(Qt::AlignRight);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), box));
    return box;
}

// Returns the widget with its own type, so that it can be created, named and assigned to its
// member in one expression.
template <typename W> W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

// Dates are stored as days since 30 December 1899: 1 January 1900 is 2 and 1 January 2000 is
// 36526. FilterDayDate is the exact inverse, and both must keep the same base date or stored rules
// would shift.
int FilterDayNumber(const QDate& date) { return int(QDate(1899, 12, 30).daysTo(date)); }
QDate FilterDayDate(int day) { return QDate(1899, 12, 30).addDays(day); }

// Only the part after buildWindow is guarded: an error while loading is reported and the dialog
// object still exists, whereas an exception from buildWindow reaches the caller.
frmPE_Filter::frmPE_Filter(FilterDialogHost host, QWidget* owner) : QDialog(owner), m_host(std::move(host))
{
    setObjectName(kForm);
    // Must come before Init_Controls, which fills these widgets and relies on the signal
    // connections made here.
    buildWindow();
    // Form_Load.
    try {
        m_activated = false;
        setWindowTitle(TL(1478, QStringLiteral("Filter hinzufügen")));
        const bool dark = Options().ThemeDarkMode;
        TranslateAllObjects(this, dark);
        if (dark) {
            SetWindowThemeDarkTheme(this);
            SetControlBackColor(this, DarkModeColors().DarkBackColor);
            // The fields a type does not use look disabled in dark mode too.
            const QColor grey = ColorFromWin(DarkModeColors().DarkGrayTextColor).darker(140);
            QList<QWidget*> widgets = findChildren<QWidget*>();
            // findChildren returns descendants only, so the dialog itself is added by hand.
            widgets.prepend(this);
            for (QWidget* w : std::as_const(widgets)) {
                QPalette p = w->palette();
                for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                    p.setColor(QPalette::Disabled, role, grey);
                w->setPalette(p);
            }
            SetOwnerDrawDarkMode(chkIgnoreTextCase);
            SetOwnerDrawDarkMode(chkMatchPartial);
        }
        Init_Controls();
        // -1 means a new rule. A caller that wants to edit a row has to set the index after
        // construction and before the first show, because Form_Activate reads it only then.
        FilterItemIndex = -1;
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 620, 560, false, true, Paths().SettingsFile);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_Load"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

frmPE_Filter::~frmPE_Filter() = default;

// Creates the widgets, lays them out and connects the signals last, so that presetting values here
// does not run the handlers. The combo boxes stay empty until Init_Controls.
void frmPE_Filter::buildWindow()
{
    auto* grid = new QGridLayout;
    int row = 0;
    // The captions are passed as UTF-8 bytes because some contain umlauts. A name is given to
    // those labels that are kept in members and enabled or disabled with the type.
    const auto caption = [this](long id, const char* german, const char* name = nullptr) {
        auto* l = new QLabel(TL(id, QString::fromUtf8(german)), this);
        if (name)
            l->setObjectName(QLatin1String(name));
        return l;
    };

    cboAktion = named(new QComboBox(this), "cboAktion");
    cboUseWith = named(new QComboBox(this), "cboUseWith");
    grid->addWidget(caption(5803, "Filteraktion"), row, 0);
    grid->addWidget(cboAktion, row, 1);
    grid->addWidget(caption(5807, "Filterziel"), row, 2);
    grid->addWidget(cboUseWith, row++, 3);

    cboTyp = named(new QComboBox(this), "cboTyp");
    cboCompareWith = named(new QComboBox(this), "cboCompareWith");
    grid->addWidget(caption(5804, "Filtertyp"), row, 0);
    grid->addWidget(cboTyp, row, 1);
    grid->addWidget(caption(5806, "Vergleichskriterium"), row, 2);
    grid->addWidget(cboCompareWith, row++, 3);

    lblTextName = caption(6055, "Filtertext", "lblTextName");
    cboFilter = named(new QComboBox(this), "cboFilter");
    cboFilter->setEditable(true);
    // Pressing Enter must not add the typed text by itself; new history entries go through
    // addHistoryEntry, which keeps the list sorted.
    cboFilter->setInsertPolicy(QComboBox::NoInsert);
    cmdFilterRemove = named(new QToolButton(this), "cmdFilterRemove");
    cmdFilterRemove->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    cmdFilterRemove->setToolTip(TL(6051, QStringLiteral("Filtertext aus der Liste entfernen")));
    cmdFilterRemoveMenu = named(new QToolButton(this), "cmdFilterRemoveMenu");
    cmdFilterRemoveMenu->setArrowType(Qt::DownArrow);
    cmdFilterRemoveMenu->setToolTip(cmdFilterRemove->toolTip());
    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(0);
    filterRow->addWidget(cboFilter, 1);
    filterRow->addSpacing(4);
    filterRow->addWidget(cmdFilterRemove);
    filterRow->addWidget(cmdFilterRemoveMenu);
    grid->addWidget(lblTextName, row, 0);
    grid->addLayout(filterRow, row++, 1, 1, 3);

    chkIgnoreTextCase = named(new QCheckBox(TL(5827, QStringLiteral("Groß- und Kleinschreibung ignorieren")), this),
                              "chkIgnoreTextCase");
    chkIgnoreTextCase->setChecked(true);
    grid->addWidget(chkIgnoreTextCase, row++, 1, 1, 3);
    chkMatchPartial = named(new QCheckBox(TL(6392, QStringLiteral("Teilübereinstimmung")), this), "chkMatchPartial");
    grid->addWidget(chkMatchPartial, row++, 1, 1, 3);

    lblTestMuster = caption(6059, "Mustertext", "lblTestMuster");
    txtTestmuster = named(new QLineEdit(this), "txtTestmuster");
    txtTestmuster->setAutoFillBackground(true);
    grid->addWidget(lblTestMuster, row, 0);
    grid->addWidget(txtTestmuster, row++, 1, 1, 3);

    lblFilterSize = caption(3033, "Dateigröße", "lblFilterSize");
    txtFileSize = numberField(this, "txtFileSize");
    cboFilesize = named(new QComboBox(this), "cboFilesize");
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(txtFileSize);
    sizeRow->addWidget(cboFilesize, 1);
    lblFilterAlter = caption(6062, "Alter", "lblFilterAlter");
    txtZeit = numberField(this, "txtZeit");
    cboZeitEinheit = named(new QComboBox(this), "cboZeitEinheit");
    auto* ageRow = new QHBoxLayout;
    ageRow->addWidget(txtZeit);
    ageRow->addWidget(cboZeitEinheit, 1);
    grid->addWidget(lblFilterSize, row, 0);
    grid->addLayout(sizeRow, row, 1);
    grid->addWidget(lblFilterAlter, row, 2);
    grid->addLayout(ageRow, row++, 3);

    lblFolderLevel = caption(6063, "Ordnerebenen", "lblFolderLevel");
    txtFolderLevel = named(new QLineEdit(this), "txtFolderLevel");
    txtFolderLevel->setToolTip(TL(6052, QStringLiteral("Trennen Sie mehrere Ordnerebenen durch ein Komma")));
    lblZeitraum = caption(6064, "Datum / Zeitraum", "lblZeitraum");
    auto* dateRow = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        DTPicker[i] = named(new QDateEdit(this), "DTPicker");
        // Both pickers share one object name, and this property tells them apart.
        DTPicker[i]->setProperty("Index", i);
        DTPicker[i]->setCalendarPopup(true);
        DTPicker[i]->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        dateRow->addWidget(DTPicker[i], 1);
        if (i == 0)
            dateRow->addWidget(new QLabel(QStringLiteral("-"), this));
    }
    grid->addWidget(lblFolderLevel, row, 0);
    grid->addWidget(txtFolderLevel, row, 1);
    grid->addWidget(lblZeitraum, row, 2);
    grid->addLayout(dateRow, row++, 3);

    lblFilterAttribute = caption(6065, "Attribute", "lblFilterAttribute");
    lbAttr = named(new QListWidget(this), "lbAttr");
    lbAttr->setFlow(QListView::TopToBottom);
    lbAttr->setWrapping(true);
    lbAttr->setResizeMode(QListView::Adjust);
    lbAttr->setMinimumHeight(110);
    grid->addWidget(lblFilterAttribute, row, 0, Qt::AlignTop);
    grid->addWidget(lbAttr, row++, 1, 1, 3);

    txtNotes = named(new QLineEdit(this), "txtNotes");
    grid->addWidget(caption(3802, "Notizen"), row, 0);
    grid->addWidget(txtNotes, row++, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    cmdOK = named(new QPushButton(TL(1489, QStringLiteral("OK")), this), "cmdOK");
    cmdCancel = named(new QPushButton(TL(400, QStringLiteral("Abbrechen")), this), "cmdCancel");
    cmdHelp = named(new QPushButton(TL(98, QStringLiteral("Hilfe")), this), "cmdHelp");
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);

    auto* logo = named(new QLabel(this), "ImageLogo");
    logo->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    logo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* body = new QHBoxLayout;
    body->addWidget(logo);
    body->addLayout(grid, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addLayout(buttons);

    // The remove button's menu comes from an invisible command-bars object.
    m_cbrFilter = new CommandBars(this, QStringLiteral("cbrFilter"));
    if (QMainWindow* host = m_cbrFilter->Host())
        host->hide();

    // This handler also runs when code changes the index, which Init_Controls and Form_Activate
    // depend on to enable the right fields.
    connect(cboTyp, &QComboBox::currentIndexChanged, this, [this] { cboTyp_Click(); });
    connect(cboCompareWith, &QComboBox::currentIndexChanged, this, [this] {
        cboCompareWith_Click();
        updateTooltips();
    });
    connect(cboFilter, &QComboBox::editTextChanged, this, [this] {
        Check_Sample_Text();
        updateTooltips();
    });
    // clicked fires for the user's action but not for setChecked, so the type change and the
    // restoring of a rule can set these boxes without running the sample test.
    connect(chkIgnoreTextCase, &QCheckBox::clicked, this, [this] { Check_Sample_Text(); });
    connect(chkMatchPartial, &QCheckBox::clicked, this, [this] { Check_Sample_Text(); });
    connect(txtTestmuster, &QLineEdit::textChanged, this, [this] { Check_Sample_Text(); });
    for (int i = 0; i < 2; ++i)
        connect(DTPicker[i], &QDateEdit::dateChanged, this, [this, i] { DTPicker_Change(i); });
    connect(cmdFilterRemove, &QToolButton::clicked, this, [this] { cmdFilterRemove_Click(); });
    // The menu opens below the remove button, not below the arrow that was clicked; 100 is the id
    // given to the popup in Init_Controls.
    connect(cmdFilterRemoveMenu, &QToolButton::clicked, this,
            [this] { DisplayContextMenuBelowControl(cmdFilterRemove, m_cbrFilter, 100); });
    connect(m_cbrFilter, &CommandBars::Execute, this, [this](int id, CommandBarControl*) { cbrFilter_Execute(id); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("profil-eigenschaften_dateifilter-ordnerfilter.htm")); });
}

// Fills the lists and presets the defaults for a new rule. For size unit, time unit, action, type
// and use-with, the row number itself is what cmdOK_Click stores, so reordering these entries
// would change the meaning of saved rules.
void frmPE_Filter::Init_Controls()
{
    const QDate today = QDate::currentDate();
    // Holds off DTPicker_Change. A new QDateEdit stands at 1 January 2000, so setting the start to
    // today would put it after the end, and the order rule would throw it back to 2000.
    m_dateBusy = true;
    for (QDateEdit* picker : DTPicker)
        picker->setDate(today);
    m_dateBusy = false;

    const GlobalWordTable& words = GlobalWords();
    lbAttr->clear();
    // Entry 0 of the tables is skipped, and the loop ends with the shorter of the two lists so
    // that each row has both a letter and a flag. A missing name just leaves the text after the
    // dash empty.
    for (int i = 1; i < words.AttributeLetters.size() && i < words.AttributeFlags.size(); ++i) {
        auto* item = new QListWidgetItem(words.AttributeLetters.at(i) + QStringLiteral(" - ")
                                             + wordOf(words.AttributeNames, i),
                                         lbAttr);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // The flag travels with the row, so that reading and setting the mask do not depend on the
        // row order.
        item->setData(Qt::UserRole, words.AttributeFlags.at(i));
    }
    lbAttr->setProperty("Style", 1); // the check box beside each entry
    ListBox_SetMulticolumn_ItemWidth(lbAttr, this);
    lbAttr->setGridSize(lbAttr->gridSize() + QSize(16, 0)); // the indicator is wider than the style's allowance

    for (int i = 0; i < 4; ++i)
        cboFilesize->addItem(wordOf(words.SizeUnitNames, i));
    cboFilesize->setCurrentIndex(2);
    for (int i = 0; i < 8; ++i)
        cboZeitEinheit->addItem(wordOf(words.TimeUnitNames, i));
    cboZeitEinheit->setCurrentIndex(3);
    cboAktion->addItems(FilterActionWords().mid(0, 2));
    cboAktion->setCurrentIndex(0);
    // The row is the type number used by the switches in this dialog, from 0 to 15.
    cboTyp->addItems(FilterTypeWords().mid(0, 16));
    cboTyp->setCurrentIndex(0); // the first entry added ran the type change
    // Covers the case where filling the list did not run the handler: without this call the
    // compare-with list would be empty and no field enabled for type 0.
    if (m_compareWithBuiltFor < 0)
        cboTyp_Click();
    cboUseWith->addItems(FilterUseWithWords().mid(0, 3));
    cboUseWith->setCurrentIndex(0);

    CommandBar* popup = m_cbrFilter->AddContextMenu(100, QStringLiteral("Filter"));
    // Id 101 is the command that cbrFilter_Execute answers to.
    AddControl(popup, xtpControlButton, 101, TL(5876, QStringLiteral("Alle Filtertexte aus der Liste entfernen")), 0,
               false, QString(), 0, QStringLiteral("Controls"), false, 0, QString(), true, true, false, false,
               QString(), false, false);
}

// Replaces the compare-with list by the entries of the type and selects the first one. Signals are
// blocked during the rebuild, so the caller has to run cboCompareWith_Click and updateTooltips
// afterwards, as cboTyp_Click does.
void frmPE_Filter::Init_CompareWith_Combobox_values(int type)
{
    m_compareWithBuiltFor = type;
    const QSignalBlocker blocker(cboCompareWith);
    cboCompareWith->clear();
    // The value is kept as item data because the row alone does not identify it.
    for (int value : compareWithOf(type))
        cboCompareWith->addItem(wordOf(FilterCompareWithWords(), value), value);
    cboCompareWith->setCurrentIndex(0);
}

// Switches the dialog to the selected type by disabling every type-dependent field and then
// enabling those of the new type. Form_Activate and cmdOK_Click ask isEnabled to find the field
// that carries the value, so a new type needs its fields listed here.
void frmPE_Filter::cboTyp_Click()
{
    try {
        const int type = cboTyp->currentIndex();
        // A result shown for the previous type no longer applies; the sample stays neutral until
        // the next edit or click that tests it.
        setSampleColours(0);
        QWidget* const all[] = {chkIgnoreTextCase, chkMatchPartial, lblTextName,    cboFilter,      cmdFilterRemove,
                                cmdFilterRemoveMenu, lblFilterSize, txtFileSize,    cboFilesize,    lblFilterAlter,
                                txtZeit,           cboZeitEinheit, lblZeitraum,     DTPicker[0],    DTPicker[1],
                                txtTestmuster,     lblTestMuster,  lblFilterAttribute, lbAttr,      lblFolderLevel,
                                txtFolderLevel};
        // Starting from all disabled means each case names only what it needs, and an unknown
        // index leaves nothing enabled.
        for (QWidget* w : all)
            w->setEnabled(false);
        const auto enable = [](std::initializer_list<QWidget*> ws) {
            for (QWidget* w : ws)
                w->setEnabled(true);
        };
        switch (type) {
        case 0:
        case 2:
            enable({cboFilter, cmdFilterRemove, cmdFilterRemoveMenu, chkIgnoreTextCase, lblTextName, txtTestmuster,
                    lblTestMuster});
            // Ignoring case is the default for text types and is set again on each change to one
            // of them; Form_Activate therefore restores the stored setting after the type.
            chkIgnoreTextCase->setChecked(true);
            break;
        case 1:
            enable({cboFilter, cmdFilterRemove, cmdFilterRemoveMenu, chkIgnoreTextCase, chkMatchPartial,
                    lblTextName});
            chkIgnoreTextCase->setChecked(true);
            break;
        case 3:
        case 4: enable({lblFilterSize, txtFileSize, cboFilesize}); break;
        case 5:
        case 6: enable({lblFilterAlter, txtZeit, cboZeitEinheit}); break;
        case 7:
        case 8: enable({lblZeitraum, DTPicker[0], DTPicker[1]}); break;
        case 9:
        case 10:
        case 11: enable({lblFilterAttribute, lbAttr}); break;
        case 12: enable({lblFolderLevel, txtFolderLevel}); break;
        case 13:
        case 14:
        case 15: enable({lblZeitraum, DTPicker[0]}); break;
        default: break;
        }
        const int group = compareWithGroup(type);
        // Keeps the list only when it was built for a type of the same group. From 0 to 2 the
        // chosen entry survives; from 3 to 5 the list is rebuilt; from 9 to 10 it is rebuilt too,
        // since both belong to group -1.
        if (group < 0 || m_compareWithBuiltFor < 0 || compareWithGroup(m_compareWithBuiltFor) != group)
            Init_CompareWith_Combobox_values(type);
        else
            m_compareWithBuiltFor = type;
        // Attribute ticks survive a change among types 9 to 11 but are cleared for the others, so
        // GetAttributesValue then returns 0 and no leftover mask is stored.
        if (!lbAttr->isEnabled())
            for (int i = 0; i < lbAttr->count(); ++i)
                lbAttr->item(i)->setCheckState(Qt::Unchecked);
        // Stores TextCase as 0 for types that do not compare text.
        if (!chkIgnoreTextCase->isEnabled())
            chkIgnoreTextCase->setChecked(false);
        // Called directly because a rebuilt list changed its entry with signals blocked, and a
        // kept list sent no signal at all.
        cboCompareWith_Click();
        updateTooltips();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("cboTyp_Click"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

// For type 1 the label of the text field shows the chosen criterion. The index test skips the
// moment when the list has no selection.
void frmPE_Filter::cboCompareWith_Click()
{
    if (cboTyp->currentIndex() == 1 && cboCompareWith->currentIndex() >= 0)
        lblTextName->setText(cboCompareWith->currentText());
}

// Keeps the start from lying after the end by moving the picker that was just changed back to the
// other. With an end of 15 May, choosing 20 May as the start gives 15 May; equal dates are
// allowed.
void frmPE_Filter::DTPicker_Change(int index)
{
    if (m_dateBusy)
        return;
    const QDate start = DTPicker[0]->date();
    const QDate end = DTPicker[1]->date();
    // setDate emits dateChanged again; the flag stops that nested call.
    m_dateBusy = true;
    if (index == 0 && start > end)
        DTPicker[0]->setDate(end);
    else if (index == 1 && end < start)
        DTPicker[1]->setDate(start);
    m_dateBusy = false;
}

// Combines the flags of the ticked rows with OR: ticked rows with flags 1 and 4 give 5. A result
// of 0 means that nothing is ticked, which cmdOK_Click refuses for the attribute types.
int frmPE_Filter::GetAttributesValue() const
{
    int mask = 0;
    for (int i = 0; i < lbAttr->count(); ++i)
        if (lbAttr->item(i)->checkState() == Qt::Checked)
            mask |= lbAttr->item(i)->data(Qt::UserRole).toInt();
    return mask;
}

void frmPE_Filter::SetAttributesValue(int mask)
{
    for (int i = 0; i < lbAttr->count(); ++i) {
        const int value = lbAttr->item(i)->data(Qt::UserRole).toInt();
        // A row is ticked when all bits of its flag are in the mask: for mask 5, flag 4 is ticked
        // and flag 2 is not. Rows are never unticked here, so the list has to be clear beforehand,
        // as it is on first activation.
        if ((value & mask) == value)
            lbAttr->item(i)->setCheckState(Qt::Checked);
    }
}

// 0 neutral, 1 a match, 2 no match.
void frmPE_Filter::setSampleColours(int kind)
{
    QColor back;
    QColor text;
    switch (kind) {
    case 1:
        back = QColor(106, 214, 0);
        text = Qt::black;
        break;
    case 2:
        back = QColor(227, 44, 24);
        text = Qt::white;
        break;
    default:
        if (Options().ThemeDarkMode) {
            back = ColorFromWin(DarkModeColors().DarkBackColor);
            text = Qt::white;
        } else {
            back = Qt::white;
            text = Qt::black;
        }
        break;
    }
    // Changes a copy of the field's own palette, so the roles not named here keep their colours.
    QPalette p = txtTestmuster->palette();
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Text, text);
    txtTestmuster->setPalette(p);
    // Records the state as a number, so it can be read without comparing colours.
    txtTestmuster->setProperty("sampleColours", kind);
}

// A wildcard pattern is accepted unless it opens a character list it never
// closes; the other types take any text here.
bool frmPE_Filter::wildcardAccepted(const QString& pattern) const
{
    return cboTyp->currentIndex() > 0 || LikePatternWellFormed(pattern);
}

// Tests the sample against the filter text and colours the sample field. Only types 0 and 2 are
// tested; the others and an empty sample are neutral.
void frmPE_Filter::Check_Sample_Text()
{
    try {
        const QString raw = cboFilter->currentText();
        const QString sample = txtTestmuster->text();
        const int type = cboTyp->currentIndex();
        if (sample.isEmpty() || (type != 0 && type != 2)) {
            setSampleColours(0);
            return;
        }
        const bool ignoreCase = chkIgnoreTextCase->isChecked();
        const QString pattern = ReplaceSystemvariablen(raw, true);
        if (type == 2) {
            // An expression that does not compile is no match, and each
            // test of it says so in a box of this dialog.
            setSampleColours(TestRegExp(pattern, sample, ignoreCase, true, this) ? 1 : 2);
            return;
        }
        // The form is judged on the text as typed, before placeholders are replaced, which is the
        // same test cmdOK_Click applies.
        if (!wildcardAccepted(raw)) {
            setSampleColours(2);
            return;
        }
        bool match = false;
        // A wildcard text can hold alternatives separated by a bar, and one match is enough: for
        // "*.txt|*.doc" the sample "a.doc" fails the first, matches the second and turns green.
        for (const QString& alternative : pattern.split(u'|')) {
            match = ignoreCase ? IsLikeText(sample, alternative) : IsLikeBinary(sample, alternative);
            if (match)
                break;
        }
        setSampleColours(match ? 1 : 2);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Check_Sample_Text"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

void frmPE_Filter::updateTooltips()
{
    cboFilter->setToolTip(cboFilter->currentText());
    const int value = cboCompareWith->currentData().toInt();
    // These criteria compare paths, so an example shows how a source, an absolute path and a
    // relative path differ.
    if (cboCompareWith->currentIndex() >= 0 && (value == 1 || value == 2 || value == 9 || value == 10))
        cboCompareWith->setToolTip(TL(3646, QStringLiteral("Quelle: %1"), QStringLiteral("/home")) + u'\n'
                                   + TL(5871, QStringLiteral("Absoluter Pfad: %1"), QStringLiteral("/home/anna"))
                                   + u'\n'
                                   + TL(5872, QStringLiteral("Relativer Pfad: %1"), QStringLiteral("\\anna")));
    else
        cboCompareWith->setToolTip(QString());
    switch (cboTyp->currentIndex()) {
    case 9: cboTyp->setToolTip(TL(5874, QStringLiteral("Alle ausgewählten Attribute müssen gesetzt sein"))); break;
    case 10:
        cboTyp->setToolTip(TL(5873, QStringLiteral("Mindestens ein ausgewähltes Attribut muss gesetzt sein")));
        break;
    case 11:
        cboTyp->setToolTip(TL(5877, QStringLiteral("Die ausgewählten Attribute müssen genau übereinstimmen")));
        break;
    default: cboTyp->setToolTip(QString()); break;
    }
}

// A dialog can be shown more than once; m_activated lets only the first show load the rule, so
// later ones do not overwrite input.
void frmPE_Filter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Loads the rule to be edited, then the history. The order of the steps matters, because setting
// the type rebuilds lists, enables fields and changes check boxes.
void frmPE_Filter::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    try {
        // RowAt may be left unset by the host; the dialog then keeps its defaults.
        if (FilterItemIndex != -1 && m_host.RowAt) {
            const EditorRow row = m_host.RowAt(FilterItemIndex);
            const auto data = [&](int cell) { return row.Cell(cell).Data.toInt(); };
            const QString text = row.Cell(2).Data.toString();
            cboAktion->setCurrentIndex(row.Data.toInt());
            // Has to precede the compare-with entry, the check boxes and the enabled tests below,
            // all of which depend on the type.
            cboTyp->setCurrentIndex(data(1));
            // Looks the stored value up by item data. If this type does not offer it, the entry
            // selected by the rebuild stays.
            const int at = cboCompareWith->findData(data(3));
            if (at >= 0)
                cboCompareWith->setCurrentIndex(at);
            txtNotes->setText(row.Cell(11).Text);
            cboUseWith->setCurrentIndex(data(4));
            cboFilesize->setCurrentIndex(data(7));
            cboZeitEinheit->setCurrentIndex(data(8));
            chkIgnoreTextCase->setChecked(data(5) != 0);
            chkMatchPartial->setChecked(data(12) != 0);
            // Each known type enables just one of these groups, so the order of the tests does not
            // affect the result. For types 13 to 15 the second date is restored as well, although
            // its picker is disabled.
            if (cboFilter->isEnabled()) {
                cboFilter->setEditText(text);
            } else if (txtZeit->isEnabled()) {
                txtZeit->setText(text);
            } else if (txtFileSize->isEnabled()) {
                txtFileSize->setText(text);
            } else if (DTPicker[0]->isEnabled()) {
                // As stored: the order rule does not act on restored dates.
                m_dateBusy = true;
                DTPicker[0]->setDate(FilterDayDate(data(9)));
                DTPicker[1]->setDate(FilterDayDate(data(10)));
                m_dateBusy = false;
            } else if (lbAttr->isEnabled()) {
                SetAttributesValue(data(6));
            } else if (txtFolderLevel->isEnabled()) {
                txtFolderLevel->setText(text);
            }
            const int type = cboTyp->currentIndex();
            if (type == 1) {
                txtTestmuster->setText(ReplaceSystemvariablen(cboFilter->currentText(), false));
            } else if (type == 0) {
                QString sample = ReplaceSystemvariablen(cboFilter->currentText(), false);
                // Makes up a sample by putting a fixed text in place of each wildcard: "*.txt"
                // becomes "ABC.txt" and "file?#" becomes "file_1". Setting it runs
                // Check_Sample_Text.
                sample.replace(u'*', QStringLiteral("ABC")).replace(u'?', u'_').replace(u'#', u'1');
                txtTestmuster->setText(sample);
            }
        }
        // Can follow the restored filter text because addHistoryEntry puts the typed text back
        // after each insertion.
        FilterHistoryLOAD();
        m_historyChanged = false;
    } catch (const std::exception& e) {
        // An exception between setting and clearing the flag would otherwise leave the date order
        // rule switched off.
        m_dateBusy = false;
        Fehlerbehandlung(QStringLiteral("Form_Activate"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

void frmPE_Filter::blink(QWidget* control) { Control_BlinkAlarm(control); }

// Checks the enabled fields one after another; the first failure makes its field blink and returns
// with the dialog still open. Only when all checks pass is the entry built and handed to the host.
void frmPE_Filter::cmdOK_Click()
{
    try {
        const int type = cboTyp->currentIndex();
        const QString text = cboFilter->currentText();
        for (QWidget* w : {static_cast<QWidget*>(cboFilter), static_cast<QWidget*>(txtZeit),
                           static_cast<QWidget*>(txtFileSize), static_cast<QWidget*>(txtFolderLevel)}) {
            // The combo box has to be sorted out first, since only the other three are line edits
            // and the cast would be invalid for it. Trimming serves the test only; the text is
            // stored as typed.
            const QString value = w == cboFilter ? text : static_cast<QLineEdit*>(w)->text();
            if (w->isEnabled() && value.trimmed().isEmpty()) {
                blink(w);
                return;
            }
        }
        if (cboFilter->isEnabled() && type == 0 && !wildcardAccepted(text)) {
            MsgBoxW(TL(5875, QStringLiteral("Die Verwendung der Platzhalter im Filtertext ist nicht zulässig!")),
                    MsgBoxStyle::Exclamation, {.Title = windowTitle(), .Owner = this});
            blink(cboFilter);
            return;
        }
        // A regular expression that does not compile would filter nothing
        // in the run: it is refused like a malformed wildcard pattern.
        if (cboFilter->isEnabled() && type == 2
            && !MakeFilterRegExp(ReplaceSystemvariablen(text, true), chkIgnoreTextCase->isChecked()).isValid()) {
            MsgBoxW(TL(5674, QStringLiteral("Der reguläre Ausdruck ist ungültig!")), MsgBoxStyle::Exclamation,
                    {.Title = windowTitle(), .Owner = this});
            blink(cboFilter);
            return;
        }
        if (lbAttr->isEnabled() && GetAttributesValue() == 0) {
            blink(lbAttr);
            return;
        }
        // A level list is whole numbers separated by commas: the compile of
        // the rules would drop the "x" of "1,x" without a word.
        static const QRegularExpression levels(QStringLiteral("^\\s*\\d+\\s*(,\\s*\\d+\\s*)*$"));
        if (txtFolderLevel->isEnabled() && !levels.match(txtFolderLevel->text()).hasMatch()) {
            blink(txtFolderLevel);
            return;
        }
        FilterListEntry e;
        if (cboFilter->isEnabled())
            e.Filtertext = text;
        else if (txtZeit->isEnabled())
            e.Filtertext = txtZeit->text();
        else if (txtFileSize->isEnabled())
            e.Filtertext = txtFileSize->text();
        else if (DTPicker[0]->isEnabled() || lbAttr->isEnabled())
            e.Filtertext = QStringLiteral("-");
        else
            e.Filtertext = txtFolderLevel->text();
        e.FilterAktion = cboAktion->currentIndex();
        // The stored value comes from the item data, unlike the neighbouring lists, whose row
        // number is the value.
        e.CompareWith = cboCompareWith->currentData().toInt();
        e.FilterTyp = type;
        e.FilterUseWith = cboUseWith->currentIndex();
        e.TextCase = chkIgnoreTextCase->isChecked() ? 1 : 0;
        e.FilterTyp_SizeUnit = cboFilesize->currentIndex();
        e.FilterTyp_TimeUnit = cboZeitEinheit->currentIndex();
        e.FilterTyp_Date1 = FilterDayNumber(DTPicker[0]->date());
        e.FilterTyp_Date2 = FilterDayNumber(DTPicker[1]->date());
        e.FilterTyp_Attributes = GetAttributesValue();
        e.sNotes = txtNotes->text();
        e.MatchPartial = chkMatchPartial->isChecked() ? 1 : 0;
        if (FilterItemIndex == -1) {
            // Both callbacks are optional; without one the dialog still closes as accepted, but
            // the entry goes nowhere.
            if (m_host.Add)
                m_host.Add(e);
        } else if (m_host.Edit) {
            m_host.Edit(FilterItemIndex, e);
        }
        // Must come before accept, which leads through done to the saving of the history.
        FilterHistoryAdd();
        accept();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("cmdOK_Click"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

// ---- the history ----

QStringList frmPE_Filter::FilterHistory() const
{
    QStringList list;
    for (int i = 0; i < cboFilter->count(); ++i)
        list.append(cboFilter->itemText(i));
    return list;
}

// The list stays sorted without regard to case; an entry goes after the
// entries equal to it.
void frmPE_Filter::addHistoryEntry(const QString& text)
{
    // Linear search for the first entry that sorts after the text. With "A" and "b" in the list,
    // "B" equals "b" here and goes behind it, giving "A", "b", "B".
    int at = 0;
    while (at < cboFilter->count() && QString::compare(cboFilter->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    // Inserting into an empty combo box selects the new item and would replace what the user
    // typed, so the text is saved and put back. The blocked signals keep this from running the
    // sample test.
    const QString edit = cboFilter->currentText();
    const QSignalBlocker blocker(cboFilter);
    cboFilter->insertItem(at, text);
    cboFilter->setEditText(edit);
}

// Reads F0, F1 and so on until the first missing number, so a gap ends the list: with F0, F1 and
// F3, only two are read. An empty value is skipped without ending the loop.
void frmPE_Filter::FilterHistoryLOAD()
{
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    for (int i = 0;; ++i) {
        const QString key = QStringLiteral("F%1").arg(i);
        if (!dic.Contains(kHistory + u'|' + key))
            break;
        const QString value = ProfileGetItemDIC(kHistory, key, QString(), dic).trimmed();
        if (!value.isEmpty())
            addHistoryEntry(value);
    }
}

void frmPE_Filter::FilterHistoryAdd()
{
    const QString text = cboFilter->currentText();
    // The duplicate test respects case, although the sorting does not: "Foo" and "foo" are two
    // entries and stand next to each other.
    if (FilterHistory().contains(text, Qt::CaseSensitive))
        return;
    addHistoryEntry(text);
    m_historyChanged = true;
}

// Removes the entries equal to the typed text, including case, and leaves the text in the field.
// The change reaches the settings file when the dialog closes.
void frmPE_Filter::cmdFilterRemove_Click()
{
    const QString text = cboFilter->currentText();
    const QSignalBlocker blocker(cboFilter);
    // Runs backwards so that removing a row does not shift those still to be looked at.
    for (int i = cboFilter->count() - 1; i >= 0; --i) {
        if (cboFilter->itemText(i) == text) {
            cboFilter->removeItem(i);
            m_historyChanged = true;
        }
    }
    cboFilter->setEditText(text);
}

void frmPE_Filter::cbrFilter_Execute(int id)
{
    if (id != 101)
        return;
    const QString text = cboFilter->currentText();
    const QSignalBlocker blocker(cboFilter);
    // clear also empties the edit field, hence the saved text is set again afterwards.
    cboFilter->clear();
    cboFilter->setEditText(text);
    m_historyChanged = true;
}

// Rewrites the history section if the list changed, and saves the window position in any case.
void frmPE_Filter::FilterHistorySAVE()
{
    if (m_historyChanged) {
        SettingsDictionary dic;
        // The file is read afresh and only this section is replaced, so the other sections are
        // written back as they are now.
        ProfileLoadDIC(Paths().SettingsFile, dic);
        // A settings file that could not be read is never written over.
        if (dic.State() != SettingsDictionary::LoadState::Unreadable) {
            // Without deleting the section first, a shorter list would leave old keys behind:
            // going from five entries to three, F3 and F4 would come back at the next load.
            ProfileDeleteSectionDIC(kHistory, dic);
            const QStringList list = FilterHistory();
            for (int i = 0; i < list.size(); ++i)
                ProfileSaveItemDIC(kHistory, QStringLiteral("F%1").arg(i), list.at(i), dic);
            QString error;
            ProfileSaveDIC(dic, Paths().SettingsFile, error);
        }
    }
    Save_Form_Position(this, QStringLiteral("WindowPos"), Paths().SettingsFile);
}

// OK, Cancel, Escape and the close button all end here, so history changes are saved even when the
// rule itself is cancelled. An error while saving is reported but does not stop the dialog from
// closing.
void frmPE_Filter::done(int result)
{
    if (!m_closed) {
        // Set before saving, so a repeated call does not save again.
        m_closed = true;
        try {
            FilterHistorySAVE();
        } catch (const std::exception& e) {
            Fehlerbehandlung(QStringLiteral("Form_QueryUnload"), kForm, 0, AppErrorFromException(e, kForm));
        }
    }
    QDialog::done(result);
}

void frmPE_Filter::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("profil-eigenschaften_dateifilter-ordnerfilter.htm"));
        event->accept();
        return;
    }
    // Other keys go to QDialog, which handles Escape and Enter.
    QDialog::keyPressEvent(event);
}
