/*
 * Builds the dialog's widgets and layouts in code, then translates, colours and places the window,
 * and connects the buttons last. Init_Form sets the kind of start, which decides the title, the
 * picture and the option that OK may write. The check marks in lstProfile are the answer the
 * caller reads, so the ways of closing differ in whether those marks survive. OK, Cancel and
 * Escape set m_closedByButton before they end the dialog; done() reads that flag, clears the marks
 * if it is not set, and saves the window position.
 */
#include "preview/frmProfilStartOrder.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/AppTitle.h"
#include "ui/ControlUtilities.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"
#include "ui/FormPosition.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kForm = QStringLiteral("frmProfilStartOrder");
const QString kWindowPos = QStringLiteral("WindowPos");

// Works on a copy of the widget's font, so the widget changes only when the result is handed to
// setFont.
QFont fontOf(const QWidget* w, qreal points)
{
    QFont f = w->font();
    f.setFamily(QStringLiteral("Segoe UI"));
    f.setPointSizeF(points);
    return f;
}

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression. Without a tag the "Tag" property is not set at all.
template <typename T>
T* named(T* widget, const char* name, const char* tag = nullptr)
{
    widget->setObjectName(QLatin1String(name));
    if (tag)
        widget->setProperty("Tag", QLatin1String(tag));
    return widget;
}
} // namespace

// CustomizeWindowHint together with WindowTitleHint asks for a title bar without the usual close
// button. The system or the keyboard can still close the window, which done() has to allow for.
frmProfilStartOrder::frmProfilStartOrder(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(kForm);
    setSizeGripEnabled(true);
    setFont(fontOf(this, 11.25));

    imgPreview = named(new QLabel(this), "imgPreview");
    imgCopy = named(new QLabel(this), "imgCopy");
    imgPreview->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    imgCopy->setPixmap(style()->standardIcon(QStyle::SP_ArrowForward).pixmap(32, 32));
    // Both pictures start hidden; Init_Form shows the one that fits the kind of start.
    for (QLabel* img : {imgPreview, imgCopy}) {
        img->setFixedSize(32, 32);
        img->hide();
    }
    lblTitle = named(new QLabel(this), "lblTitle");
    lblTitle->setFont(fontOf(this, 20.25));

    lstProfile = named(new QListWidget(this), "lstProfile");
    lstProfile->setFont(fontOf(this, 12));
    lstProfile->setFrameShape(QFrame::Box);
    // Without tracking, Qt reports mouse moves only while a button is held, and the tooltip would
    // not follow the pointer.
    lstProfile->setMouseTracking(true);
    // The filter sits on the viewport because a scrolling list receives its mouse events there,
    // not on the list widget itself.
    lstProfile->viewport()->installEventFilter(this);

    fraButtons = named(new QFrame(this), "fraButtons");
    fraButtons->setFrameShape(QFrame::NoFrame);
    // Arrows up and down.
    cmdUpDown[0] = named(new QPushButton(QStringLiteral("\u25B2"), fraButtons), "cmdUpDown_0", "-T5910");
    cmdUpDown[0]->setToolTip(QStringLiteral("Profil in der Liste nach oben verschieben"));
    cmdUpDown[1] = named(new QPushButton(QStringLiteral("\u25BC"), fraButtons), "cmdUpDown_1", "-T5909");
    cmdUpDown[1]->setToolTip(QStringLiteral("Profil in der Liste nach unten verschieben"));
    for (QPushButton* b : cmdUpDown) {
        // Push buttons in a dialog are auto-default and would take over the Enter key when
        // focused. Switching this off here and on Cancel leaves Enter with OK.
        b->setAutoDefault(false);
        b->setFixedWidth(40);
    }
    chkNoProfileChain = named(new QCheckBox(QStringLiteral("Profil-Verkettungen deaktivieren"), fraButtons),
                              "chkNoProfileChain", "6157T-");
    cmdOK = named(new QPushButton(QStringLiteral("OK"), fraButtons), "cmdOK", "1489T-");
    cmdOK->setDefault(true);
    cmdAbbrechen = named(new QPushButton(QStringLiteral("Abbrechen"), fraButtons), "cmdAbbrechen", "400T-");
    cmdAbbrechen->setAutoDefault(false);
    for (QPushButton* b : {cmdOK, cmdAbbrechen})
        b->setMinimumWidth(110);
    chkDontShowAnymore = named(new QCheckBox(QStringLiteral("Dieses Fenster nicht erneut anzeigen"), this),
                               "chkDontShowAnymore", "1460T-");
    chkDontShowAnymore->setFont(fontOf(this, 9.75));

    auto* title = new QHBoxLayout;
    title->addWidget(imgPreview);
    title->addWidget(imgCopy);
    title->addWidget(lblTitle, 1);
    auto* buttons = new QGridLayout(fraButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(cmdUpDown[0]);
    arrows->addWidget(cmdUpDown[1]);
    arrows->addSpacing(8);
    arrows->addWidget(chkNoProfileChain);
    arrows->addStretch();
    buttons->addLayout(arrows, 0, 0);
    auto* confirm = new QHBoxLayout;
    confirm->addStretch();
    confirm->addWidget(cmdOK);
    confirm->addSpacing(12);
    confirm->addWidget(cmdAbbrechen);
    confirm->addStretch();
    buttons->addLayout(confirm, 1, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addWidget(lstProfile, 1);
    layout->addWidget(fraButtons);
    layout->addWidget(chkDontShowAnymore);

    TrapErrors(QStringLiteral("Form_Load"), kForm, [&] {
        setWindowTitle(GetAppTitle());
        const bool dark = DarkModeOn();
        TranslateAllObjects(this, dark);
        if (dark) {
            SetControlBackColor(this, DarkModeColors().DarkBackColor);
            SetControlForeColor(this, DarkModeColors().DarkTextColor);
            // The check boxes of the entries take their frame from the
            // list's window colour: light enough to be seen on the dark list.
            QPalette p = lstProfile->palette();
            p.setColor(QPalette::Window, ColorFromWin(DarkModeColors().DarkGrayTextColor));
            // Base is the ground behind the entries, Text their lettering.
            p.setColor(QPalette::Base, ColorFromWin(DarkModeColors().DarkPanelBackColor));
            p.setColor(QPalette::Text, ColorFromWin(DarkModeColors().DarkTextColor));
            lstProfile->setPalette(p);
        } else {
            // White and black are the same number in either order of the colour bytes, so no
            // conversion is needed here.
            SetControlBackColor(this, 0xFFFFFF);
            SetControlBackColor(lstProfile, 0xFFFFFF);
            SetControlForeColor(lstProfile, 0);
        }
        m_closedByButton = false;
        // 7800 x 6510 twips at 96 dots per inch.
        resize(520, 434);
        // An inch has 1440 twips, so a pixel is 15 of them: 7800 / 15 = 520 and 6510 / 15 = 434.
        // The key is the one done() saves under.
        Load_Form_Position(this, kWindowPos, -1, -1, 520, 434, false, true);
    });

    connect(cmdUpDown[0], &QPushButton::clicked, this, [this] { cmdUpDown_Click(0); });
    connect(cmdUpDown[1], &QPushButton::clicked, this, [this] { cmdUpDown_Click(1); });
    connect(cmdOK, &QPushButton::clicked, this, &frmProfilStartOrder::cmdOK_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &frmProfilStartOrder::cmdAbbrechen_Click);
}

// Has to run before OK can be clicked: m_isPreview picks the option written there, and without
// this call it stays false, a copy run.
void frmProfilStartOrder::Init_Form(bool bCopyPreview)
{
    TrapErrors(QStringLiteral("Init_Form"), kForm, [&] {
        m_isPreview = bCopyPreview;
        lblTitle->setText(bCopyPreview ? TL(223, QStringLiteral("Kopiervorschau starten"))
                                       : TL(74, QStringLiteral("Kopiervorgang starten")));
        imgPreview->setVisible(bCopyPreview);
        imgCopy->setVisible(!bCopyPreview);
    });
}

void frmProfilStartOrder::AddProfile(const QString& text)
{
    // Constructing the item with the list as parent appends it and makes the list its owner, so it
    // is never deleted here.
    auto* item = new QListWidgetItem(text, lstProfile);
    // The flag lets the user change the mark; the check box itself appears because a check state
    // is set.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

void frmProfilStartOrder::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show moves the focus to OK; a later show of the same object leaves it where
    // it is.
    if (!m_activated) {
        m_activated = true;
        cmdOK->setFocus();
    }
}

void frmProfilStartOrder::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        TrapErrors(QStringLiteral("Form_KeyUp"), kForm, [&] { cmdAbbrechen_Click(); });
        // Returns without the base class, whose own Escape handling would call reject() a second
        // time.
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmProfilStartOrder::eventFilter(QObject* watched, QEvent* event)
{
    // Long profile paths can be read in full in the tooltip of the entry
    // under the mouse.
    if (watched == lstProfile->viewport() && event->type() == QEvent::MouseMove) {
        TrapErrors(QStringLiteral("lstProfile_MouseMove"), kForm, [&] {
            const QListWidgetItem* item =
                lstProfile->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (!item)
                return;
            const int row = lstProfile->row(item);
            // Moves within one row end here. The starting value -1 matches no row, so the first
            // entry under the mouse counts as new.
            if (row != m_lastTooltipRow) {
                if (lstProfile->toolTip() != item->text())
                    lstProfile->setToolTip(item->text());
                m_lastTooltipRow = row;
            }
        });
    }
    // The move is only observed, not consumed, so the list still handles it.
    return QDialog::eventFilter(watched, event);
}

void frmProfilStartOrder::cmdUpDown_Click(int index)
{
    TrapErrors(QStringLiteral("cmdUpDown_Click"), kForm, [&] {
        // The current entry need not be the selected one, so it is selected before the move. Index
        // 0 is the up arrow and gives true.
        if (QListWidgetItem* current = lstProfile->currentItem())
            current->setSelected(true);
        MoveLBItem(lstProfile, index == 0);
    });
}

void frmProfilStartOrder::cmdOK_Click()
{
    TrapErrors(QStringLiteral("cmdOK_Click"), kForm, [&] {
        if (chkDontShowAnymore->isChecked()) {
            // The loaded option holds even when the file cannot be written,
            // so the dialog does not come back in this process.
            if (m_isPreview) {
                ProfileLoadAndSaveItemDIC(QStringLiteral("Preview"), QStringLiteral("StartPreviewNoConfirm"),
                                          QStringLiteral("1"), QString());
                Options().StartPreviewNoConfirm = true;
            } else {
                ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("StartCopyNoConfirm"),
                                          QStringLiteral("1"), QString());
                Options().StartCopyNoConfirm = true;
            }
        }
    });
    // Must come before accept(), which runs into done() at once: with the flag still false, done()
    // would clear the marks the user has just confirmed.
    m_closedByButton = true;
    accept();
}

void frmProfilStartOrder::cmdAbbrechen_Click()
{
    // Clears the marks itself, since done() skips that step once the flag is set.
    TrapErrors(QStringLiteral("cmdAbbrechen_Click"), kForm, [&] { clearCheckMarks(); });
    m_closedByButton = true;
    reject();
}

// Entries stay in the list with their order; only the marks go. An empty list is left as it is.
void frmProfilStartOrder::clearCheckMarks()
{
    for (int i = 0; i < lstProfile->count(); ++i)
        lstProfile->item(i)->setCheckState(Qt::Unchecked);
}

// accept() and reject() both end here, and so does closing the visible window, which QDialog turns
// into reject(). That makes it the one place for work that must happen on any close.
void frmProfilStartOrder::done(int result)
{
    TrapErrors(QStringLiteral("Form_QueryUnload"), kForm, [&] {
        // Closed from the keyboard or by the system: as Cancel.
        if (!m_closedByButton)
            clearCheckMarks();
        // Saved while the window is still open, before QDialog::done hides it.
        Save_Form_Position(this, kWindowPos);
        lstProfile->setToolTip(QString());
    });
    // Stands outside the trapped block, as this call hides the dialog and ends its modal loop with
    // the result.
    QDialog::done(result);
}
