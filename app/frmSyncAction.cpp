/*
 * Asks how to settle a conflict between a source and a target file and returns the answer as a
 * small number. ShowSyncActionDialog fills Request, runs the dialog, reads the answer from Tag and
 * then calls Form_QueryUnload to store the settings. The constructor builds the controls and the
 * row labels; the file data follows in Form_Activate on the first show, which may also start a
 * countdown. OK, a double click and the timeout go through cmdOK_Click, while Cancel, Escape and
 * the close button leave 0 in Tag.
 */
#include "app/frmSyncAction.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "settings/NumberFormat.h"
#include "settings/TextFormat.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileTimes.h"
#include "filesystem/ShellOps.h"
#include "profiles/CurrentProfile.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"
#include "ui/ControlTag.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/Tooltip.h"
#include "ui/WidgetPresenter.h"
#include "ui/WindowTranslate.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("frmSyncAction");

QString sizeText(qint64 bytes)
{
    return FormatSizeByUnit(0, bytes, false, false, false) + u' ' + TL(3887, QStringLiteral("Bytes"));
}

QString dateText(double value) { return FormatDateValue(value, TimeFormats().DateTimeDisplayFormat); }

// Two dates that give the same whole number of seconds count as equal and return an empty text, so
// a smaller gap between the double values shows no difference.
QString spanText(double a, double b)
{
    return DateValueSeconds(a) == DateValueSeconds(b) ? QString() : GetDateFromDiff(a, b);
}

// No bits give an empty cell; in the difference column that means both files have the same
// attributes.
QString attributeLetters(quint32 bits) { return bits == 0 ? QString() : xFormatFileAttribute(bits); }

// The German text arrives as UTF-8 bytes, so fromUtf8 is needed to keep the umlauts in labels such
// as "Größe".
QString rowLabel(long id, const char* german) { return TL(id, QString::fromUtf8(german)) + QStringLiteral(":  "); }

} // namespace

// Builds the rows of the comparison without touching a control. The order is fixed: Form_Activate
// takes the attribute bits from row 1, and attributeTooltip finds that row by its position. The
// labels do not depend on the request, which lets the constructor call this with an empty one.
QVector<SyncActionTableRow> SyncActionTable(const ConflictDialogRequest& f, quint32 sourceAttributes,
                                            quint32 targetAttributes)
{
    QVector<SyncActionTableRow> rows(5);
    rows[0].Label = rowLabel(3465, "Größe");
    rows[0].Source = sizeText(f.SourceSize);
    rows[0].Target = sizeText(f.TargetSize);
    // The difference has no sign: 1500 against 2000 bytes shows 500, whichever side is larger.
    // Equal sizes leave the cell empty.
    if (f.SourceSize != f.TargetSize)
        rows[0].Difference = sizeText(qAbs(f.SourceSize - f.TargetSize));

    rows[1].Label = rowLabel(2519, "Attribute");
    rows[1].SourceBits = sourceAttributes;
    rows[1].TargetBits = targetAttributes;
    // XOR keeps the bits set on one side only. For 0x21 against 0x20 the result is 0x01, so just
    // the read-only attribute shows as different.
    rows[1].DifferenceBits = sourceAttributes ^ targetAttributes;
    rows[1].Source = attributeLetters(sourceAttributes);
    rows[1].Target = attributeLetters(targetAttributes);
    rows[1].Difference = attributeLetters(rows[1].DifferenceBits);

    rows[2].Label = rowLabel(2518, "Erstellungsdatum");
    rows[2].Source = dateText(f.SourceCreationDate);
    rows[2].Target = dateText(f.TargetCreationDate);
    rows[2].Difference = spanText(f.SourceCreationDate, f.TargetCreationDate);

    rows[3].Label = rowLabel(2517, "Änderungsdatum");
    rows[3].Source = dateText(f.SourceDate);
    rows[3].Target = dateText(f.TargetDate);
    rows[3].Difference = spanText(f.SourceDate, f.TargetDate);

    rows[4].Label = rowLabel(3552, "Referenzliste");
    // A reference date of -1 means there is none. That side then shows "-", and a difference is
    // worked out only if both sides have a date.
    const bool sourceKnown = f.SourceReferenceDate != -1;
    const bool targetKnown = f.TargetReferenceDate != -1;
    rows[4].Source = sourceKnown ? dateText(f.SourceReferenceDate) : QStringLiteral("-");
    rows[4].Target = targetKnown ? dateText(f.TargetReferenceDate) : QStringLiteral("-");
    if (sourceKnown && targetKnown)
        rows[4].Difference = spanText(f.SourceReferenceDate, f.TargetReferenceDate);
    return rows;
}

// Turns the chosen row, counted from 1, into the answer. Rows 1 to 6 give 0 to 5, so row 2 (copy
// the source file) returns 1. Row 7 is no answer of its own: it is resolved to the newer side by
// comparing whole seconds.
int SyncActionResult(int row, double sourceModified, double targetModified)
{
    if (row == 7) {
        const qint64 source = DateValueSeconds(sourceModified);
        const qint64 target = DateValueSeconds(targetModified);
        // Neither file is newer: there is nothing to prefer.
        if (source == target)
            return ConflictAnswerNoCopy;
        return source > target ? ConflictAnswerCopySource : ConflictAnswerCopyTarget;
    }
    return row - 1;
}

frmSyncAction::frmSyncAction(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(kForm);
    setModal(true);
    // Tag carries the answer as text. It starts at 0, so a dialog that ends without a choice
    // reports the same value as a cancelled one.
    Tag = QStringLiteral("0");

    lblLabels[0] = NamedControl(new QLabel(QStringLiteral("Datei"), this), "lblLabels_0", "1510T-");
    txtDatei[2] = NamedControl(new QLineEdit(this), "txtDatei_2");
    Label[0] = NamedControl(new QLabel(QStringLiteral("Quelle"), this), "Label_0", "816T-");
    txtDatei[0] = NamedControl(new QLineEdit(this), "txtDatei_0");
    Label[1] = NamedControl(new QLabel(QStringLiteral("Ziel"), this), "Label_1", "815T-");
    txtDatei[1] = NamedControl(new QLineEdit(this), "txtDatei_1");
    // The boxes are read-only displays. Without mouse tracking, move events would come only while
    // a button is held, and eventFilter could not offer a long path as a tooltip.
    for (QLineEdit* box : {txtDatei[0], txtDatei[1], txtDatei[2]}) {
        box->setReadOnly(true);
        box->installEventFilter(this);
        box->setMouseTracking(true);
    }
    struct ButtonDesign {
        const char* name;
        const char* glyph;
        const char* tag;
        const char* tip;
    };
    const ButtonDesign designs[6] = {
        {"cmdOrdner_0", "\xF0\x9F\x93\x82", "-T3517", "Quellordner öffnen"},
        {"cmdOrdner_1", "\xF0\x9F\x93\x82", "-T3518", "Zielordner öffnen"},
        {"cmdOrdner_2", "\xE2\x93\x98", "-T3515", "Dateieigenschaften anzeigen"},
        {"cmdOrdner_3", "\xE2\x93\x98", "-T3515", "Dateieigenschaften anzeigen"},
        {"cmdOrdner_4", "\xE2\x96\xB6", "-T3512", "Quelldatei öffnen"},
        {"cmdOrdner_5", "\xE2\x96\xB6", "-T3513", "Zieldatei öffnen"},
    };
    // The index is captured by value because the handler runs long after the loop has ended. It
    // also ties the button to its case in cmdOrdner_Click, so the order of the designs and of the
    // cases must agree.
    for (int i = 0; i < 6; ++i) {
        cmdOrdner[i] = NamedControl(new QPushButton(QString::fromUtf8(designs[i].glyph), this), designs[i].name, designs[i].tag);
        cmdOrdner[i]->setToolTip(QString::fromUtf8(designs[i].tip));
        cmdOrdner[i]->setAutoDefault(false);
        cmdOrdner[i]->setFixedWidth(28);
        connect(cmdOrdner[i], &QPushButton::clicked, this, [this, i] { cmdOrdner_Click(i); });
    }
    cmdVergleichen = NamedControl(new QPushButton(QStringLiteral("\u21C4"), this), "cmdVergleichen", "-T3516");
    cmdVergleichen->setToolTip(QStringLiteral("Dateien vergleichen"));
    cmdVergleichen->setAutoDefault(false);
    connect(cmdVergleichen, &QPushButton::clicked, this,
            [this] { StartFileCompareApp(m_Quelldatei, m_Zieldatei, this); });

    lvwReportInfo = NamedControl(new QTreeWidget(this), "lvwReportInfo");
    lvwReportInfo->setRootIsDecorated(false);
    lvwReportInfo->setAllColumnsShowFocus(true);
    lvwReportInfo->setMouseTracking(true);
    // An item view receives its mouse events on the viewport, so the filter has to be installed
    // there and not on the tree itself.
    lvwReportInfo->viewport()->installEventFilter(this);
    lvwReportInfo->viewport()->setMouseTracking(true);

    lblLabels[1] = NamedControl(new QLabel(QStringLiteral("Informationen"), this), "lblLabels_1", "3521T-");
    txtInfo = NamedControl(new QPlainTextEdit(this), "txtDatei_3");
    txtInfo->setReadOnly(true);
    txtInfo->setFrameShape(QFrame::NoFrame);
    lblLabels[2] = NamedControl(new QLabel(QStringLiteral("Welche Aktion soll durchgeführt werden?"), this), "lblLabels_2",
                         "2005T-");
    lvwAktion = NamedControl(new QListWidget(this), "lvwAktion");
    lvwAktion->setFrameShape(QFrame::NoFrame);
    // A double click selects and confirms in one step; the row check leaves out clicks that have
    // no current entry.
    connect(lvwAktion, &QListWidget::itemDoubleClicked, this, [this] {
        if (lvwAktion->currentRow() >= 0)
            cmdOK_Click();
    });
    chkNachfragen = NamedControl(new QCheckBox(QStringLiteral("Bei weiteren Dateikonflikten automatisch die letzte Aktion "
                                                       "durchführen"),
                                        this),
                          "chkNachfragen", "2264T-");
    lblCounter = NamedControl(new QLabel(this), "lblCounter");
    cmdTimeoutAbbrechen = NamedControl(new QPushButton(QStringLiteral("TIMEOUT ABBRECHEN"), this), "cmdTimeoutAbbrechen",
                                "3523T-");
    cmdTimeoutAbbrechen->setAutoDefault(false);
    // Stays hidden until Form_Activate starts a countdown.
    cmdTimeoutAbbrechen->setVisible(false);
    connect(cmdTimeoutAbbrechen, &QPushButton::clicked, this, &frmSyncAction::cmdTimeoutAbbrechen_Click);
    cmdOK = NamedControl(new QPushButton(QStringLiteral("OK"), this), "cmdOK", "1489T-");
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmSyncAction::cmdOK_Click);
    cmdCancel = NamedControl(new QPushButton(QStringLiteral("Abbrechen"), this), "cmdCancel", "400T-");
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSyncAction::cmdCancel_Click);

    // Two ticks make one second. Timer1_Timer relies on this when it halves m_counter and compares
    // it with twice the seconds, so a new interval needs new arithmetic there.
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &frmSyncAction::Timer1_Timer);

    QFont bold = lblLabels[0]->font();
    bold.setBold(true);
    for (QLabel* l : {lblLabels[0], lblLabels[1], lblLabels[2], Label[0], Label[1]})
        l->setFont(bold);

    auto* grid = new QGridLayout;
    grid->addWidget(lblLabels[0], 0, 0);
    grid->addWidget(txtDatei[2], 0, 1);
    grid->addWidget(cmdOrdner[4], 0, 2);
    grid->addWidget(cmdOrdner[5], 0, 3);
    grid->addWidget(cmdVergleichen, 0, 4);
    grid->addWidget(Label[0], 1, 0);
    grid->addWidget(txtDatei[0], 1, 1);
    grid->addWidget(cmdOrdner[0], 1, 2);
    grid->addWidget(cmdOrdner[2], 1, 3);
    grid->addWidget(Label[1], 2, 0);
    grid->addWidget(txtDatei[1], 2, 1);
    grid->addWidget(cmdOrdner[1], 2, 2);
    grid->addWidget(cmdOrdner[3], 2, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblCounter);
    buttons->addWidget(cmdTimeoutAbbrechen);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lvwReportInfo);
    layout->addWidget(lblLabels[1]);
    layout->addWidget(txtInfo);
    layout->addWidget(lblLabels[2]);
    layout->addWidget(lvwAktion);
    layout->addWidget(chkNachfragen);
    layout->addLayout(buttons);

    // Form_Load.
    try {
        // From here on a std::exception is handed to Fehlerbehandlung and does not leave the
        // constructor.
        const bool dark = DarkModeOn();
        setWindowTitle(TL(819, QStringLiteral("Dateikonflikt")));
        // Has to follow the creation of the controls, since it can reach only those that already
        // exist. The header captions and the list entries are added later and so call TL
        // themselves.
        TranslateAllObjects(this, dark);
        if (dark)
            SetControlBackColor(this, DarkModeColors().DarkBackColor);
        Tag = QStringLiteral("0");

        lvwReportInfo->clear();
        lvwReportInfo->setColumnCount(4);
        lvwReportInfo->setHeaderLabels({QString(), TL(816, QStringLiteral("Quelle")),
                                        TL(3538, QStringLiteral("Unterschied")), TL(815, QStringLiteral("Ziel"))});
        QFont boldItem = lvwReportInfo->font();
        boldItem.setBold(true);
        // In dark mode an extra first row repeats the column captions. It moves the data rows down
        // by one, an offset that Form_Activate and attributeTooltip both have to allow for.
        if (dark) {
            auto* titles = new QTreeWidgetItem(lvwReportInfo);
            for (int c = 1; c < 4; ++c) {
                titles->setText(c, lvwReportInfo->headerItem()->text(c));
                titles->setFont(c, boldItem);
                titles->setForeground(c, ColorFromWin(DarkModeColors().DarkTextColor));
            }
        }
        // Only the labels of this empty table are used. Form_Activate fills columns 1 to 3 once
        // the files are known.
        const QVector<SyncActionTableRow> labels = SyncActionTable(ConflictDialogRequest{}, 0, 0);
        for (const SyncActionTableRow& r : labels) {
            auto* item = new QTreeWidgetItem(lvwReportInfo);
            item->setText(0, r.Label);
            item->setFont(0, boldItem);
        }
        for (int c = 0; c < 4; ++c)
            lvwReportInfo->resizeColumnToContents(c);

        lvwAktion->clear();
        // The position in this list is the meaning of the entry: SyncActionResult works with the
        // row number alone. Moving or inserting an entry changes the answers unless that function
        // is adapted too.
        const struct {
            long id;
            const char* german;
        } actions[7] = {
            {3529, "Keine Datei kopieren"},
            {3525, "Quelldatei kopieren"},
            {3526, "Zieldatei kopieren"},
            {824, "Kopien erstellen"},
            {3495, "Quell- und Zieldatei umbenennen und Kopien erstellen"},
            {3494, "Quell- und Zieldatei umbenennen"},
            {3939, "Aktuellere Datei kopieren"},
        };
        for (const auto& a : actions)
            lvwAktion->addItem(TL(a.id, QString::fromUtf8(a.german)));
        // Preselects "Keine Datei kopieren", so a timeout without any input from the user copies
        // nothing.
        lvwAktion->setCurrentRow(0);
        lblCounter->clear();
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 560, false, false, Paths().SettingsFile);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_Load"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

// Frees the tooltip if the dialog goes away without Form_QueryUnload. After that call the pointer
// is null and the delete does nothing.
frmSyncAction::~frmSyncAction()
{
    delete m_tooltip;
}

void frmSyncAction::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmSyncAction::Form_Activate()
{
    // A show event can come more than once. The guard keeps a later one from reading the files
    // again and restarting the countdown.
    if (m_activated)
        return;
    m_activated = true;
    try {
        // For "C:/a/b.txt" the last slash is at 4, which gives the name "b.txt" and the folder
        // "C:/a". Without a slash the index is -1: mid(0) then returns the whole text as the name,
        // and qMax makes the folder empty, where left(-1) would return everything.
        txtDatei[2]->setText(m_Quelldatei.mid(m_Quelldatei.lastIndexOf(u'/') + 1));
        txtDatei[0]->setText(m_Quelldatei.left(qMax<qsizetype>(0, m_Quelldatei.lastIndexOf(u'/'))));
        txtDatei[1]->setText(m_Zieldatei.left(qMax<qsizetype>(0, m_Zieldatei.lastIndexOf(u'/'))));
        // A value of -1 means the caller did not supply it, so it is read from the file. The two
        // dates are also what cmdOK_Click passes on to find the newer file.
        if (m_Quelldatum == -1)
            m_Quelldatum = xGetModifiedDateByPath_W(m_Quelldatei);
        if (m_Zieldatum == -1)
            m_Zieldatum = xGetModifiedDateByPath_W(m_Zieldatei);
        if (m_Quellsize == -1)
            m_Quellsize = xGetFileSizeByPath_W(m_Quelldatei);
        if (m_Zielsize == -1)
            m_Zielsize = xGetFileSizeByPath_W(m_Zieldatei);

        // Comparing is offered if a compare program is set, or else if GetWordObject accepts the
        // extension of the source file.
        bool compare = !Options().FileCompareApp.isEmpty();
        if (!compare && GetWordObject(xGetExtension(m_Quelldatei)))
            compare = true;
        cmdVergleichen->setEnabled(compare);

        const QVector<SyncActionTableRow> rows =
            SyncActionTable(Request, xGetFileAttributesWide(m_Quelldatei), xGetFileAttributesWide(m_Zieldatei));
        // Skips the caption row of dark mode: data row 0 is then tree row 1.
        const int first = DarkModeOn() ? 1 : 0;
        for (int r = 0; r < rows.size(); ++r) {
            QTreeWidgetItem* item = lvwReportInfo->topLevelItem(first + r);
            if (!item)
                continue;
            item->setText(1, rows[r].Source);
            item->setText(2, rows[r].Difference);
            item->setText(3, rows[r].Target);
        }
        // Stored in column order, source, difference, target, so that attributeTooltip can use the
        // column number minus 1 as index.
        m_attributeBits[0] = rows[1].SourceBits;
        m_attributeBits[1] = rows[1].DifferenceBits;
        m_attributeBits[2] = rows[1].TargetBits;
        // The constructor sized the columns when they held little more than labels; the values
        // need a second pass.
        for (int c = 0; c < 4; ++c)
            lvwReportInfo->resizeColumnToContents(c);

        // The countdown runs only if the profile asks for it. The full number of seconds is shown
        // at once, before the first tick.
        const ProfileRecord& p = CurrentProfile();
        if (p.DialogTimeout) {
            showCountdown(p.DialogTimeoutSeconds);
            cmdTimeoutAbbrechen->setVisible(true);
            m_counter = 0;
            Timer1.start();
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_Activate"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

void frmSyncAction::showCountdown(int secondsLeft)
{
    lblCounter->setText(TL(3204, QStringLiteral("Timeout: %1 Sekunden"), secondsLeft) + u' ');
}

void frmSyncAction::Timer1_Timer()
{
    try {
        ProfileRecord& p = CurrentProfile();
        const int seconds = p.DialogTimeoutSeconds;
        ++m_counter;
        if (m_counter % 2 == 0) {
            showCountdown(seconds - m_counter / 2);
            // The button blinks once a second.
            const bool black = cmdTimeoutAbbrechen->property("Blink").toBool();
            cmdTimeoutAbbrechen->setProperty("Blink", !black);
            cmdTimeoutAbbrechen->setStyleSheet(black ? QString() : QStringLiteral("background-color: black;"));
        }
        // With 10 seconds the label reaches 0 at tick 20, and tick 21, after 10.5 seconds, ends
        // the dialog, so the 0 is visible for a moment.
        if (m_counter > 2 * seconds) {
            Timer1.stop();
            if (p.AutoHideDialog) {
                ++p.ConflictDialogTimeouts;
                // The count is kept in the profile and so goes on from one dialog to the next.
                // With AutoHideDialogCount at 3, the third timeout turns the dialog off and sets
                // no copy as the action for conflicts.
                if (p.ConflictDialogTimeouts == p.AutoHideDialogCount) {
                    p.ShowDialog = false;
                    p.FileConflictAction = ConflictAnswerNoCopy;
                }
            }
            // A timeout confirms the row selected at that moment, just like a click on OK.
            cmdOK_Click();
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Timer1_Timer"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

// Ends only the countdown; the dialog stays open and waits without a limit. The style is reset as
// well, because the button may be in its black phase.
void frmSyncAction::cmdTimeoutAbbrechen_Click()
{
    Timer1.stop();
    lblCounter->clear();
    cmdTimeoutAbbrechen->setVisible(false);
    cmdTimeoutAbbrechen->setStyleSheet(QString());
    cmdTimeoutAbbrechen->setProperty("Blink", false);
}

void frmSyncAction::cmdOK_Click()
{
    const int row = lvwAktion->currentRow();
    if (row < 0)
        return;
    // currentRow counts from 0 and SyncActionResult from 1. Tag receives the resolved answer, so
    // for row 7 it holds a copy direction or no copy.
    Tag = QString::number(SyncActionResult(row + 1, m_Quelldatum, m_Zieldatum));
    Timer1.stop();
    hide();
    done(QDialog::Accepted);
}

void frmSyncAction::cmdCancel_Click()
{
    Tag = QStringLiteral("0");
    Timer1.stop();
    hide();
    done(QDialog::Rejected);
}

void frmSyncAction::keyPressEvent(QKeyEvent* event)
{
    // Escape is caught before QDialog sees it, since the default handling would close the dialog
    // without resetting Tag and stopping the timer.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("profil-eigenschaften_kopiermodus-synchronisieren-dateikonflikt.htm"));
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSyncAction::closeEvent(QCloseEvent* event)
{
    // The close button of the title bar does not run cmdCancel_Click, so the answer and the timer
    // are reset here too.
    Tag = QStringLiteral("0");
    Timer1.stop();
    QDialog::closeEvent(event);
}

// Called by ShowSyncActionDialog after exec has returned, not by an event. It needs the final Tag
// and the still existing controls, and m_unloaded makes a second call do nothing.
void frmSyncAction::Form_QueryUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        // With the box ticked, the answer is kept in the profile for later conflicts. An answer of
        // 0, from the first row or from cancelling, also turns ShowDialog off.
        if (chkNachfragen->isChecked()) {
            ProfileRecord& p = CurrentProfile();
            p.FileConflictAction = quint8(Tag.toInt());
            if (Tag.toInt() == 0)
                p.ShowDialog = false;
        }
        Save_Form_Position(this, QStringLiteral("WindowPos"), Paths().SettingsFile);
        if (m_tooltip) {
            m_tooltip->Destroy();
            delete m_tooltip;
            m_tooltip = nullptr;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_QueryUnload"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

// Even indexes act on the source, odd ones on the target. The folders come from the text boxes,
// which hold the paths without the file name.
void frmSyncAction::cmdOrdner_Click(int index)
{
    switch (index) {
    case 0: xOpenFolderInExplorer(txtDatei[0]->text(), true); break;
    case 1: xOpenFolderInExplorer(txtDatei[1]->text(), true); break;
    case 2: xShowFileAttributesWide(m_Quelldatei, this); break;
    case 3: xShowFileAttributesWide(m_Zieldatei, this); break;
    case 4: xShellOpen(m_Quelldatei, QString(), false); break;
    case 5: xShellOpen(m_Zieldatei, QString(), false); break;
    default: break;
    }
}

bool frmSyncAction::eventFilter(QObject* watched, QEvent* event)
{
    // Only watches the mouse: the event is always passed on to QDialog::eventFilter, so the
    // controls still receive it.
    if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == lvwReportInfo->viewport() && mouse->buttons() == Qt::NoButton) {
            attributeTooltip(mouse->position().toPoint());
        } else {
            for (QLineEdit* box : {txtDatei[0], txtDatei[1], txtDatei[2]}) {
                if (watched == box && box->toolTip() != box->text())
                    box->setToolTip(box->text());
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSyncAction::attributeTooltip(const QPoint& position)
{
    QTreeWidgetItem* item = lvwReportInfo->itemAt(position);
    const int column = lvwReportInfo->columnAt(position.x());
    // The attribute row is data row 1, moved to 2 by the caption row of dark mode.
    const int attributeRow = DarkModeOn() ? 2 : 1;
    QString text;
    if (item && lvwReportInfo->indexOfTopLevelItem(item) == attributeRow && column >= 1 && column <= 3)
        text = GetAttributesTTT(m_attributeBits[column - 1]);
    if (!text.isEmpty()) {
        if (!m_tooltip)
            m_tooltip = new CTooltip;
        // Mouse moves arrive in quick succession; the tooltip is rebuilt only if its text or the
        // column changes, which avoids flicker within a cell.
        if (text != m_tooltip->TipText || column != m_tooltipColumn) {
            m_tooltip->Multiline = true;
            SetToolTipText(lvwReportInfo->viewport(), *m_tooltip, text, QString(), false);
            m_tooltipColumn = column;
        }
    } else if (m_tooltipColumn != -1 && m_tooltip) {
        m_tooltip->ChangeToolTipText(QString());
        // With -1 no column matches, so returning to the same cell builds the tooltip again, and
        // further moves outside skip this branch.
        m_tooltipColumn = -1;
        m_tooltip->Destroy();
    }
}

// Returns the answer from Tag; the result of exec is not used. Request has to be set before exec,
// because showing the dialog triggers Form_Activate.
quint8 ShowSyncActionDialog(const ConflictDialogRequest& request)
{
    frmSyncAction dialog;
    dialog.Request = request;
    dialog.txtInfo->setPlainText(request.Explanation);
    // The run shows the busy pointer; the dialog is answered with the
    // normal one, and the run's pointer comes back afterwards.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    // Restoring in a destructor undoes the override on every way out of the function, including an
    // exception.
    struct RestoreCursor {
        ~RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
    } restoreCursor;
    dialog.exec();
    const quint8 action = quint8(dialog.Tag.toInt());
    dialog.Form_QueryUnload();
    return action;
}

// ShowSyncActionDialog is passed as a plain function pointer, so its signature has to stay the one
// SetConflictDialog expects.
void InstallSyncActionDialog()
{
    SetConflictDialog(&ShowSyncActionDialog);
}
