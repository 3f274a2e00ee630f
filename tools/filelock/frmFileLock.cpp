/*
 * Builds and runs the dialog that finds out which process blocks a file. The constructor assembles
 * the widgets, wires the buttons to their handlers and fills the file box and window position from
 * the settings file. A check starts from the toolbar through cbrMain_Execute, or from
 * Form_Activate for the preset paths. CheckFile then hands the box's text to ExamineFileLock and
 * spreads the report over the log, the result boxes and the drop-down list. The busy flag links
 * setBusy with done, which refuses to close while it is set; done also saves the settings, once
 * per showing.
 */
#include "tools/filelock/frmFileLock.h"

#include "core/ProgramPaths.h"
#include "filesystem/PathParts.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "settings/Ini.h"
#include "settings/Translate.h"
#include "system/DesktopTools.h"
#include "tools/filelock/FileLockCheck.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/Themes.h"
#include "ui/ToolLogBox.h"
#include "ui/WindowTexts.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Serves both as the window's object name and as the form name handed to the error handlers, so a
// change here alters both.
const QString kForm = QStringLiteral("frmFileLock");
// The system monitor of the main window's Tools menu.
constexpr int kTaskManagerTool = 37;

// The first number of a row is the image id that the Icon column in Init_Toolbar refers to.
constexpr ThemedIconRow kIcons[] = {
    {184, "system-search", QStyle::SP_FileDialogContentsView},
    {58, "help-contents", QStyle::SP_DialogHelpButton},
    {77, "application-exit", QStyle::SP_DialogCloseButton},
};

// The parent owns the button, so no caller deletes it. An empty icon is allowed: cmdSelectFile
// passes one and shows the text "..." instead.
QToolButton* button(QWidget* parent, const char* name, const QIcon& icon, const QString& tooltip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(icon);
    b->setToolTip(tooltip);
    // Without auto-raise the button keeps its frame even when the mouse is elsewhere.
    b->setAutoRaise(false);
    return b;
}

// Read-only text can still be selected and copied, unlike that of a disabled box;
// setProcessPathEnabled does the disabling where it is wanted.
QLineEdit* readOnlyBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

} // namespace

// The order of the steps matters: the image manager must exist before the command bars take it,
// and the widgets must exist before the load step at the end translates, colours and fills them.
// Widgets and layouts belong to the window through Qt's parent ownership, which is why the
// destructor has nothing to do.
frmFileLock::frmFileLock(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                         | Qt::WindowMaximizeButtonHint)
{
    setObjectName(kForm);
    // Closing only hides the window. The object stays valid, so its creator can still read it or
    // show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QStyle* style = QApplication::style();
    m_images = new CommandBarsImageManager(this);
    SetThemedIcons(m_images, kIcons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Toolbar clicks arrive as command ids in cbrMain_Execute and do not pass through the connect
    // calls below.
    cbrMain = AddMainCommandBars(this, layout, m_images, [this](int id) { cbrMain_Execute(id); });

    picMain = new QFrame(this);
    picMain->setObjectName(QStringLiteral("picMain"));
    picMain->setFrameShape(QFrame::NoFrame);
    auto* grid = new QGridLayout(picMain);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(4);
    const QIcon openIcon = style->standardIcon(QStyle::SP_FileIcon);
    const QIcon folderIcon = style->standardIcon(QStyle::SP_DirOpenIcon);

    Label1[1] = new QLabel(TL(1510, QStringLiteral("Datei")), picMain);
    Label1[1]->setObjectName(QStringLiteral("Label1_1"));
    grid->addWidget(Label1[1], 0, 0, 1, 2);
    cboFile = new QComboBox(picMain);
    cboFile->setObjectName(QStringLiteral("cboFile"));
    cboFile->setEditable(true);
    // Pressing Enter in the editable box must not put the typed text into the list; after loading,
    // new entries come from AddFileToDropDownList alone.
    cboFile->setInsertPolicy(QComboBox::NoInsert);
    // Bases the box's width on 40 characters instead of its longest entry, so a long path in the
    // list cannot stretch the window.
    cboFile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboFile->setMinimumContentsLength(40);
    cmdSelectFile = button(picMain, "cmdSelectFile", QIcon(), TL(5911, QStringLiteral("Datei auswählen")));
    cmdSelectFile->setText(QStringLiteral("..."));
    grid->addWidget(cboFile, 1, 0, 1, 4);
    grid->addWidget(cmdSelectFile, 1, 4);

    cmdOpenFile = button(picMain, "cmdOpenFile", openIcon, TL(5526, QStringLiteral("Datei öffnen")));
    cmdOpenFolder = button(picMain, "cmdOpenFolder", folderIcon, TL(5527, QStringLiteral("Dateipfad öffnen")));
    cmdRemoveFile = button(picMain, "cmdRemoveFile", style->standardIcon(QStyle::SP_DialogDiscardButton),
                           TL(6211, QStringLiteral("Datei aus der Dropdown-Liste entfernen")));
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addStretch(1);
    fileButtons->addWidget(cmdOpenFile);
    fileButtons->addWidget(cmdOpenFolder);
    fileButtons->addWidget(cmdRemoveFile);
    grid->addLayout(fileButtons, 2, 0, 1, 4);

    // The index into Label1 matches the number in the object name, but neither follows the
    // position on screen: Label1_2 stands to the left of Label1_0.
    Label1[2] = new QLabel(TL(6208, QStringLiteral("Blockierender Prozess")), picMain);
    Label1[2]->setObjectName(QStringLiteral("Label1_2"));
    Label1[0] = new QLabel(TL(6209, QStringLiteral("Prozess-ID")), picMain);
    Label1[0]->setObjectName(QStringLiteral("Label1_0"));
    grid->addWidget(Label1[2], 3, 0);
    grid->addWidget(Label1[0], 3, 1);
    txtProcessName = readOnlyBox(picMain, "txtProcessName");
    txtPID = readOnlyBox(picMain, "txtPID");
    txtPID->setMaximumWidth(110);
    cmdStartTaskManager = button(picMain, "cmdStartTaskManager", style->standardIcon(QStyle::SP_ComputerIcon),
                                 TL(6212, QStringLiteral("Systemmonitor")));
    cmdOpenServiceManager = button(picMain, "cmdOpenServiceManager", style->standardIcon(QStyle::SP_DriveNetIcon),
                                   TL(6125, QStringLiteral("Diensteverwaltung")));
    // There is no services console to open here.
    cmdOpenServiceManager->setVisible(false);
    grid->addWidget(txtProcessName, 4, 0);
    grid->addWidget(txtPID, 4, 1);
    grid->addWidget(cmdStartTaskManager, 4, 2);
    grid->addWidget(cmdOpenServiceManager, 4, 3);

    txtProcessPath = readOnlyBox(picMain, "txtProcessPath");
    cmdOpenProcessFolder = button(picMain, "cmdOpenProcessFolder", folderIcon, TL(5527, QStringLiteral("Dateipfad öffnen")));
    cmdOpenProcessFile = button(picMain, "cmdOpenProcessFile", openIcon, TL(5526, QStringLiteral("Datei öffnen")));
    grid->addWidget(txtProcessPath, 5, 0, 1, 3);
    grid->addWidget(cmdOpenProcessFolder, 5, 3);
    grid->addWidget(cmdOpenProcessFile, 5, 4);
    // Column 0 takes the spare width, so the process name grows with the window while the id box
    // stays within its 110 pixels.
    grid->setColumnStretch(0, 1);
    layout->addWidget(picMain);

    lineTrenner = new QFrame(this);
    lineTrenner->setObjectName(QStringLiteral("lineTrenner"));
    // A frame one pixel high that fills its own background is the whole separator; its colour is
    // set in the load step below.
    lineTrenner->setFixedHeight(1);
    lineTrenner->setAutoFillBackground(true);
    layout->addWidget(lineTrenner);
    txtLOG = new QTextEdit(this);
    txtLOG->setObjectName(QStringLiteral("txtLOG"));
    txtLOG->setReadOnly(true);
    // The log is only appended to, so an undo history would just grow with it.
    txtLOG->setUndoRedoEnabled(false);
    txtLOG->setAcceptRichText(false);
    txtLOG->setFrameShape(QFrame::NoFrame);
    txtLOG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The stretch factor gives extra window height to the log; the area above keeps its natural
    // height.
    layout->addWidget(txtLOG, 1);

    // Passing the window as context ends these connections when it is destroyed, so no lambda can
    // run on a dead object.
    connect(cmdSelectFile, &QToolButton::clicked, this, [this] { cmdSelectFile_Click(); });
    connect(cmdOpenFile, &QToolButton::clicked, this, [this] { cmdOpenFile_Click(); });
    connect(cmdOpenFolder, &QToolButton::clicked, this, [this] { cmdOpenFolder_Click(); });
    connect(cmdRemoveFile, &QToolButton::clicked, this, [this] { cmdRemoveFile_Click(); });
    connect(cmdStartTaskManager, &QToolButton::clicked, this, [this] { cmdStartTaskManager_Click(); });
    connect(cmdOpenProcessFile, &QToolButton::clicked, this, [this] { cmdOpenProcessFile_Click(); });
    connect(cmdOpenProcessFolder, &QToolButton::clicked, this, [this] { cmdOpenProcessFolder_Click(); });

    TrapErrors(QStringLiteral("Form_Load"), kForm, [&] {
        // The presets start out empty, so a caller has to assign m_sFile1 and m_sFile2 after
        // construction and before the window is first shown. Form_Activate reads them a single
        // time.
        m_bActivated = false;
        m_sFile1.clear();
        m_sFile2.clear();
        SetFormCaptionW(this, QStringLiteral("File-Lock-Analyzer"), false);
        const bool dark = DarkModeOn();
        TranslateAllObjects(this, dark);
        ChangeThemeCommandbars(ThemeColors().CommandBarsTheme, cbrMain);
        if (dark) {
            SetControlBackColor(this, DarkModeColors().DarkBackColor);
            SetControlBackColor(lineTrenner, DarkModeColors().DarkTextColor);
        } else {
            SetControlBackColor(lineTrenner, ThemeColors().GridLineColor);
        }
        Init_Toolbar();
        // The system monitor stands in for the task manager; without one
        // installed the button has nothing to start.
        cmdStartTaskManager->setEnabled(FindDesktopTool(kTaskManagerTool).Found);
        // One dictionary serves both the file list and the window position, so the settings file
        // is read once here.
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        const FileLockList list = LoadFileLockList(dic);
        // Filling an empty combo box selects its first entry and shows it. The saved text
        // therefore has to be set afterwards, or it would be overwritten.
        cboFile->addItems(list.Files);
        cboFile->setEditText(list.Text);
        // There is no result yet, so there is no process path to open.
        setProcessPathEnabled(false);
        resize(640, 480);
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 480, false, false, QString(), &dic);
    });
}

frmFileLock::~frmFileLock() = default;

// Each row ties three places together: Id is what cbrMain_Execute switches on, and Icon has to be
// one of the image ids in kIcons. A new button needs a row here and a case there, plus a row in
// kIcons if its picture is new.
void frmFileLock::Init_Toolbar()
{
    CommandBar* bar = cbrMain->Add(TL(2474, QStringLiteral("Symbolleiste")), 0);
    bar->SetIconSize(32, 32);
    bar->SetShowTextBelowIcons(true);
    if (QToolBar* tb = bar->ToolBar())
        tb->setMovable(false);
    struct Row {
        int Id;
        QString Caption;
        QString Tooltip;
        int Icon;
        bool Group;
    };
    const Row rows[] = {
        {10, TL(6249, QStringLiteral("Überprüfen")), TL(6210, QStringLiteral("Datei überprüfen")), 184, false},
        {30, TL(98, QStringLiteral("Hilfe")), QString(), 58, true},
        {40, TL(71, QStringLiteral("Beenden")), QString(), 77, true},
    };
    for (const Row& r : rows)
        AddControl(bar, xtpControlButton, r.Id, r.Caption, r.Icon, r.Group, r.Tooltip, 0, QStringLiteral("Controls"),
                   true, 0, QString(), true, true, false, false, QString(), false, false);
}

// An id without a case is ignored. Id 40 goes through close(), so it ends in done() and meets the
// same busy test and saving as the window's own close button.
void frmFileLock::cbrMain_Execute(int id)
{
    TrapErrors(QStringLiteral("cbrMain_Execute"), kForm, [&] {
        switch (id) {
        case 10: CheckFile(); break;
        case 30: ShowHelpFile(); break;
        case 40: close(); break;
        default: break;
        }
    });
}

void frmFileLock::ShowHelpFile()
{
    TrapErrors(QStringLiteral("ShowHelpFile"), kForm, [] { ShowHelpTopic(QStringLiteral("tools_file-lock-analyzer.htm")); });
}

// The path box and its two buttons are switched together, because both buttons work from the box's
// text.
void frmFileLock::setProcessPathEnabled(bool enabled)
{
    txtProcessPath->setEnabled(enabled);
    cmdOpenProcessFolder->setEnabled(enabled);
    cmdOpenProcessFile->setEnabled(enabled);
}

// Qt keeps override cursors on a stack, so each one set needs exactly one restore. The early
// return for an unchanged state keeps that pairing: when CheckFile fails before it became busy,
// its closing setBusy(false) pops nothing.
void frmFileLock::setBusy(bool busy)
{
    if (busy == m_bCheckRunning)
        return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    // Disabling the frame also disables the widgets inside it, so the file box and its buttons
    // cannot be used during a check. The log box lies outside the frame and is not affected.
    picMain->setEnabled(!busy);
    m_bCheckRunning = busy;
}

// The path and the report are declared outside the try block so that the handler can pass on how
// far the check got. If ExamineFileLock itself throws, the report still holds its initial values.
void frmFileLock::CheckFile()
{
    const QString path = cboFile->currentText();
    FileLockReport report;
    try {
        // The old results go before the test for an empty box, so checking a blank path leaves
        // blank result boxes and not those of the previous file.
        txtProcessName->clear();
        txtProcessPath->clear();
        txtPID->clear();
        // This return comes before setBusy(true), so leaving out the reset at the end does no
        // harm. Trimming serves the test only; the path is examined exactly as typed.
        if (path.trimmed().isEmpty())
            return;
        Log_Text(FileLockStartLine(path));
        setBusy(true);
        report = ExamineFileLock(path);
        if (report.Found)
            AddFileToDropDownList(path);
        // An empty std::function tests as false and must not be called. What the hook throws as a
        // std::exception lands in the handler below, just like a failure of the check itself.
        if (DuringCheck)
            DuringCheck();
        for (const QString& line : report.Lines)
            Log_Text(line);
        if (report.Found) {
            txtProcessName->setText(report.ProcessName);
            txtPID->setText(report.ProcessId);
            txtProcessPath->setText(report.ProcessPath);
            // A process can be reported without its program path. Its name and id are then shown,
            // while the path box and its buttons are disabled.
            setProcessPathEnabled(!txtProcessPath->text().isEmpty());
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CheckFile"), kForm, 0, AppErrorFromException(e, QStringLiteral("CheckFile")),
                         {path, report.LookupFailed, qlonglong(report.ProcessCount), report.ProcessName,
                          qlonglong(report.OpenError)});
    }
    // Also after an unexpected error the window comes back to its idle
    // state, so that it can be used and closed again.
    setBusy(false);
}

// FileList returns a copy, so AddFileToList changes only that copy. Its result decides whether the
// path also goes into the box; on false the box stays untouched.
void frmFileLock::AddFileToDropDownList(const QString& path)
{
    TrapErrors(
        QStringLiteral("AddFileToDropDownList"), kForm,
        [&] {
            QStringList files = FileList();
            if (!AddFileToList(files, path))
                return;
            // Adding to an empty list would pick the new entry; the box keeps
            // its text.
            const QString text = cboFile->currentText();
            cboFile->addItem(path);
            cboFile->setEditText(text);
        },
        {path});
}

QStringList frmFileLock::FileList() const
{
    QStringList files;
    for (int i = 0; i < cboFile->count(); ++i)
        files << cboFile->itemText(i);
    return files;
}

void frmFileLock::Log_Text(const QString& text)
{
    TrapErrors(QStringLiteral("Log_Text"), kForm, [&] { AppendToolLogLine(txtLOG, text); }, {text});
}

// The picker starts in the folder of the current text, or gets an empty default when the box is
// empty. An empty answer leaves the box as it was. A chosen path only replaces the text; the check
// has to be started separately.
void frmFileLock::cmdSelectFile_Click()
{
    FolderPickerRequest request;
    const QString text = cboFile->currentText();
    request.m_ShowFiles = true;
    request.m_Ordnervorgabe = text.isEmpty() ? QString() : xGetPath(text);
    request.m_TextBox = true;
    QString chosen;
    TrapErrors(
        QStringLiteral("cmdSelectFile_Click"), kForm,
        [&] {
            chosen = FileFolderDialog(request);
            if (!chosen.isEmpty())
                cboFile->setEditText(chosen);
        },
        {request.m_Ordnervorgabe, chosen});
}

// Blank text is ignored, but other text is passed on untrimmed, as in CheckFile.
void frmFileLock::cmdOpenFile_Click()
{
    TrapErrors(QStringLiteral("cmdOpenFile_Click"), kForm, [&] {
        const QString text = cboFile->currentText();
        if (!text.trimmed().isEmpty())
            xShellOpen(text, QString(), false);
    });
}

void frmFileLock::cmdOpenFolder_Click()
{
    TrapErrors(QStringLiteral("cmdOpenFolder_Click"), kForm, [&] {
        const QString text = cboFile->currentText();
        if (!text.trimmed().isEmpty())
            xOpenFolderInExplorer(xGetPath(text), true);
    });
}

// The entry is found by the text in the box, not by the selected index, because the user can type
// over a selection. Case counts and outer blanks do not: " /tmp/a " removes the entry "/tmp/a" but
// leaves "/tmp/A" alone. Without a match nothing happens.
void frmFileLock::cmdRemoveFile_Click()
{
    TrapErrors(QStringLiteral("cmdRemoveFile_Click"), kForm, [&] {
        const QString text = cboFile->currentText();
        const int index = cboFile->findText(text.trimmed(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (text.trimmed().isEmpty() || index < 0)
            return;
        cboFile->removeItem(index);
        // Removing the current entry makes the combo box show another one. Restoring the text
        // keeps the path in view, so it can still be checked after leaving the list.
        cboFile->setEditText(text);
    });
}

void frmFileLock::cmdStartTaskManager_Click()
{
    TrapErrors(QStringLiteral("cmdStartTaskManager_Click"), kForm, [] { StartDesktopTool(kTaskManagerTool); });
}

void frmFileLock::cmdOpenProcessFile_Click()
{
    // The program file is shown in its folder; starting it is not what the
    // button is for.
    TrapErrors(QStringLiteral("cmdOpenProcessFile_Click"), kForm, [&] {
        const QString text = txtProcessPath->text();
        // The program file may have gone since the check, so its existence is tested at the click.
        if (!text.trimmed().isEmpty() && QFileInfo::exists(text))
            xSelectFileInExplorer(text);
    });
}

void frmFileLock::cmdOpenProcessFolder_Click()
{
    TrapErrors(QStringLiteral("cmdOpenProcessFolder_Click"), kForm, [&] {
        const QString text = txtProcessPath->text();
        if (!text.trimmed().isEmpty())
            xOpenFolderInExplorer(xGetPath(text), true);
    });
}

// A first showing can get here twice, through the activation event and through the call queued in
// showEvent. The flag is set before the checks start, so a second call finds it set and does
// nothing, even in the middle of a check. With two presets the log receives the lines of both,
// while the result boxes end up with those of the second.
void frmFileLock::Form_Activate()
{
    TrapErrors(QStringLiteral("Form_Activate"), kForm, [&] {
        if (!m_bActivated) {
            m_bActivated = true;
            if (!m_sFile1.isEmpty()) {
                cboFile->setEditText(m_sFile1);
                CheckFile();
            }
            if (!m_sFile2.isEmpty()) {
                cboFile->setEditText(m_sFile2);
                CheckFile();
            }
        }
    });
}

bool frmFileLock::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

void frmFileLock::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Each showing may save again. Without this reset, a window closed and then shown once more
    // would not store its later changes.
    m_saved = false;
    // Where the window manager does not activate the window, the presets
    // are still examined once it shows.
    QMetaObject::invokeMethod(this, [this] { Form_Activate(); }, Qt::QueuedConnection);
}

void frmFileLock::keyPressEvent(QKeyEvent* e)
{
    // Accepting the event keeps F1 from travelling on to a parent widget. Other keys go to
    // QDialog, where Escape rejects the dialog and so ends in done().
    if (e->key() == Qt::Key_F1) {
        ShowHelpFile();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The close button, Escape and the toolbar's exit command all meet here, because QDialog turns a
// close into reject(), which calls done(). Returning early leaves the dialog visible, and QDialog
// then ignores the close event.
void frmFileLock::done(int result)
{
    if (m_bCheckRunning)
        return;
    if (!m_saved) {
        // Set before saving, so a further call during the same showing does not write the settings
        // again.
        m_saved = true;
        SaveSettings();
    }
    QDialog::done(result);
}

// The settings file is read afresh instead of reusing the values from the constructor, so entries
// changed elsewhere while the window was open are part of what is written back. Errors are
// reported under the name Form_QueryUnload.
void frmFileLock::SaveSettings()
{
    TrapErrors(QStringLiteral("Form_QueryUnload"), kForm, [&] {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        SaveFileLockList({FileList(), cboFile->currentText()}, dic);
        Save_Form_Position(this, QStringLiteral("WindowPos"), QString(), &dic);
        QString error;
        ProfileSaveDIC(dic, Paths().SettingsFile, error);
    });
}
