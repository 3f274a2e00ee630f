/*
 * Gives a dialog a toolbar, eight checkboxes for the backup groups and a read-only log, and
 * carries it through a long job on the GUI thread. The checkbox states travel two ways: as a
 * BackupGroupChoice for the job, and as "1" or "0" texts through reader and writer callbacks
 * supplied by the caller. BeginRun and EndRun bracket a job; between them the inputs are disabled
 * and closing is refused, while ShowProgress keeps the window painted. Closing goes through
 * closeEvent, where the settings are saved.
 */
#include "tools/importexport/DataToolWindow.h"

#include "settings/DateTimeFormats.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"

#include <QMainWindow>
#include "ui/ControlUtilities.h"
#include "ui/DarkMode.h"
#include "ui/MsgBoxW.h"
#include "ui/Themes.h"
#include "ui/ToolLogBox.h"
#include "ui/WindowTexts.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

DataToolWindow::DataToolWindow(QWidget* owner, const QString& objectName, const QString& heading)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(objectName);
    m_images = new CommandBarsImageManager(this);
    SetThemedIcons(m_images, {{103, "document-save-as", QStyle::SP_DialogSaveButton},
                              {104, "document-open", QStyle::SP_DialogOpenButton},
                              {118, "view-refresh", QStyle::SP_BrowserReload},
                              {58, "help-contents", QStyle::SP_DialogHelpButton},
                              {77, "application-exit", QStyle::SP_DialogCloseButton}});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    cbrMain = AddMainCommandBars(this, layout, m_images, [this](int id) { cbrMain_Execute(id); });

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    layout->addLayout(body, 1);
    nvFrame1[0] = new QFrame(this);
    auto* groups = new QGridLayout(nvFrame1[0]);
    groups->addWidget(boldLabel(heading, nvFrame1[0]), 0, 0, 1, 3);
    // Captures by reference and so is usable only inside this constructor. The object name given
    // here equals the member's name.
    auto box = [&](const char* name, const QString& caption, int row, int column) {
        auto* c = new QCheckBox(caption, nvFrame1[0]);
        c->setObjectName(QString::fromLatin1(name));
        groups->addWidget(c, row, column);
        return c;
    };
    const QString logs = TL(746, QStringLiteral("Protokolle"));
    chkEinstellungen = box("chkEinstellungen", TL(92, QStringLiteral("Optionen")), 1, 0);
    chkLog = box("chkLog", logs, 2, 0);
    chkProfile = box("chkProfile", TL(533, QStringLiteral("Profile")), 3, 0);
    chkLogProfil = box("chkLogProfil", logs, 4, 0);
    chkLogProfil->setContentsMargins(24, 0, 0, 0);
    chkTasks = box("chkTasks", TL(2811, QStringLiteral("Scheduler-Tasks")), 1, 1);
    chkLogTask = box("chkLogTask", logs, 2, 1);
    chkLogTask->setContentsMargins(24, 0, 0, 0);
    chkSkripte = box("chkSkripte", TL(2237, QStringLiteral("VB-Skripte")), 3, 1);
    chkArchiveFolder = box("chkArchiveFolder", TL(6378, QStringLiteral("Archivierte Protokolldateien")), 4, 1);
    // Both log boxes start unchecked beside unchecked parents. The toggled signal comes only with
    // a change, so the handlers below would not set this first state.
    chkLogProfil->setEnabled(false);
    chkLogTask->setEnabled(false);
    connect(chkProfile, &QCheckBox::toggled, this, [this] { chkProfile_Click(); });
    connect(chkTasks, &QCheckBox::toggled, this, [this] { chkTasks_Click(); });
    body->addWidget(nvFrame1[0]);
    m_rows = new QVBoxLayout;
    body->addLayout(m_rows);
    txtLOG = new QTextEdit(this);
    txtLOG->setObjectName(QStringLiteral("txtLOG"));
    txtLOG->setReadOnly(true);
    txtLOG->setUndoRedoEnabled(false);
    txtLOG->setAcceptRichText(false);
    // Key events reach the text edit itself but mouse events reach its viewport, so eventFilter
    // has to be installed on both.
    txtLOG->installEventFilter(this);
    txtLOG->setContextMenuPolicy(Qt::NoContextMenu);
    txtLOG->viewport()->installEventFilter(this);
    body->addWidget(txtLOG, 1);

}

void DataToolWindow::ApplyTheme()
{
    const bool dark = DarkModeOn();
    TranslateAllObjects(this, dark);
    SetControlBackColor(this, dark ? DarkModeColors().DarkBackColor : 0xFFFFFF);
    ChangeThemeCommandbars(ThemeColors().CommandBarsTheme, cbrMain);
}

void DataToolWindow::Init_Toolbar(const QVector<ToolButton>& buttons)
{
    CommandBar* bar = cbrMain->Add(TL(2474, QStringLiteral("Symbolleiste")), 0);
    bar->SetIconSize(32, 32);
    bar->SetShowTextBelowIcons(true);
    if (QToolBar* tb = bar->ToolBar())
        tb->setMovable(false);
    for (const ToolButton& b : buttons)
        AddControl(bar, xtpControlButton, b.Id, b.Caption, b.Icon, b.Group, b.Tooltip, 0, QStringLiteral("Controls"),
                   true, 0, QString(), true, true, false, false, QString(), false, false);
}

// Ids without a control on the bar are passed over, so a window may use just some of the four.
void DataToolWindow::SetToolbarEnabled(bool enabled)
{
    for (int id : {10, 20, 30, 40})
        if (CommandBarControl* c = cbrMain->FindControl(id, true))
            c->SetEnabled(enabled);
}

// Needs a matching EndRun on every way out of the job: override cursors stack, and a missed
// restore leaves the wait cursor on for the whole application.
void DataToolWindow::BeginRun()
{
    // The constructor creates just the first frame, hence the null test.
    for (QFrame* f : nvFrame1)
        if (f)
            f->setEnabled(false);
    SetToolbarEnabled(false);
    // Set before events are processed below, so that a close request delivered there is already
    // refused.
    m_running = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the disabled controls and the cursor appear before the job occupies the thread.
    QCoreApplication::processEvents();
}

void DataToolWindow::EndRun()
{
    QApplication::restoreOverrideCursor();
    setWindowTitle(m_sTitel);
    for (QFrame* f : nvFrame1)
        if (f)
            f->setEnabled(true);
    SetToolbarEnabled(true);
    m_running = false;
}

// With the title "Import", step "A" and 40 percent the caption reads "Import - A - 40%"; EndRun
// puts the plain title back.
void DataToolWindow::ShowProgress(const QString& step, int percent)
{
    setWindowTitle(m_sTitel + QStringLiteral(" - ") + step + QStringLiteral(" - ") + QString::number(percent)
                   + u'%');
    // Repaints during the job. User input stays queued rather than being lost, and is delivered
    // once events are processed without this flag.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DataToolWindow::Log_Text(const QString& text) { AppendToolLogLine(txtLOG, text); }

BackupGroupChoice DataToolWindow::Choice() const
{
    BackupGroupChoice c;
    c.Options = chkEinstellungen->isChecked();
    c.Logs = chkLog->isChecked();
    c.Profiles = chkProfile->isChecked();
    c.ProfileLogs = chkLogProfil->isChecked();
    c.Tasks = chkTasks->isChecked();
    c.TaskLogs = chkLogTask->isChecked();
    c.Scripts = chkSkripte->isChecked();
    c.Archive = chkArchiveFolder->isChecked();
    return c;
}

// Clearing the dependent box as well as disabling it keeps Choice from reporting profile logs
// without profiles.
void DataToolWindow::chkProfile_Click()
{
    chkLogProfil->setEnabled(chkProfile->isChecked());
    if (!chkProfile->isChecked())
        chkLogProfil->setChecked(false);
}

void DataToolWindow::chkTasks_Click()
{
    chkLogTask->setEnabled(chkTasks->isChecked());
    if (!chkTasks->isChecked())
        chkLogTask->setChecked(false);
}

// The keys must follow the order of the array, the same as in SaveBoxes. With fewer than eight
// keys the remaining boxes keep their state; any text other than "1" unchecks a box.
void DataToolWindow::LoadBoxes(const std::function<QString(const QString&)>& read, const QStringList& keys)
{
    QCheckBox* boxes[] = {chkEinstellungen, chkLog, chkProfile, chkLogProfil, chkTasks, chkLogTask, chkSkripte,
                          chkArchiveFolder};
    for (int k = 0; k < 8 && k < keys.size(); ++k) {
        // Works because each parent stands before its log box and setChecked runs the toggled
        // handler at once. With "0" stored for profiles and "1" for their logs, the log box is
        // skipped and stays unchecked.
        if ((boxes[k] == chkLogProfil && !chkProfile->isChecked()) || (boxes[k] == chkLogTask && !chkTasks->isChecked()))
            continue;
        boxes[k]->setChecked(read(keys[k]) == u"1");
    }
}

void DataToolWindow::SaveBoxes(const std::function<void(const QString&, const QString&)>& write,
                               const QStringList& keys) const
{
    const QCheckBox* boxes[] = {chkEinstellungen, chkLog, chkProfile, chkLogProfil, chkTasks, chkLogTask, chkSkripte,
                                chkArchiveFolder};
    for (int k = 0; k < 8 && k < keys.size(); ++k)
        write(keys[k], boxes[k]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

int DataToolWindow::Message(const QString& text, int style)
{
    return MsgBoxW(text, style, {.Title = windowTitle(), .Topmost = true, .Owner = this});
}

void DataToolWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpFile();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape arrives here through QDialog. Its own reject would hide the window without a closeEvent,
// bypassing the running check and the saving.
void DataToolWindow::reject()
{
    close();
}

void DataToolWindow::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    SaveSettings();
    event->accept();
    // Ends a modal exec with Rejected. Calling reject, or the base closeEvent, which itself calls
    // reject, would lead back into close.
    QDialog::done(QDialog::Rejected);
}

bool DataToolWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A read-only edit ignores Delete, but editing through a text cursor still works, so selected
    // log lines can be removed.
    if (watched == txtLOG && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && txtLOG->textCursor().hasSelection()) {
        QTextCursor cursor = txtLOG->textCursor();
        cursor.removeSelectedText();
        return true;
    }
    // A right click over a selection: "Kopieren" and "Löschen" of it.
    if (watched == txtLOG->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && txtLOG->textCursor().hasSelection()) {
        QMenu menu(this);
        QAction* copy = menu.addAction(TL(139, QStringLiteral("Kopieren")));
        QAction* remove = menu.addAction(TL(120, QStringLiteral("Löschen")));
        QAction* chosen = menu.exec(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        // selectedText separates paragraphs with U+2029, which becomes CR LF here so that pasted
        // lines stay apart. A dismissed menu returns null and matches neither branch.
        if (chosen == copy)
            ClipboardSetText(txtLOG->textCursor().selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n")), true);
        else if (chosen == remove)
            txtLOG->textCursor().removeSelectedText();
        // Consumed even when nothing was chosen, so the viewport does not handle this release as
        // well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
