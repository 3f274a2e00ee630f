/*
 * Builds the update tool's dialog and drives an UpdateSession from it. Toolbar clicks arrive as
 * command ids in cbrMain_Execute; a check or a download then locks the commands, copies the input
 * fields into the session, runs it on the window's own thread and unlocks through SetIdle. While
 * it runs, m_bBusy makes closeEvent refuse to close, and the session's hooks bring back log lines,
 * progress and pending events. A confirmed installer is left in PendingUpdateInstall before the
 * window closes. Settings are loaded in the constructor and written back on closing.
 */
#include "tools/update/frmUpdateTool.h"

#include "core/ProgramPaths.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/LogArchive.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "tools/update/UpdateInstall.h"
#include "tools/update/UpdateSettings.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/Themes.h"
#include "ui/ToolLogBox.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Serves both as the window's object name and as the module name given to TrapErrors.
const QString kForm = QStringLiteral("frmUpdateTool");
const QString kHelp = QStringLiteral("tools_update-tool.htm");

// These are the ids Init_Toolbar creates. A new button has to be added here too, or CheckForUpdate
// leaves it enabled while a check runs.
constexpr std::initializer_list<int> kAllCommands = {10, 20, 25, 30, 40, 50, 100, 110, 120};

QFrame* page(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

} // namespace

frmUpdateTool::frmUpdateTool(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(kForm);
    m_images = new CommandBarsImageManager(this);
    // The numbers are the icon ids that the button table in Init_Toolbar refers to, so both lists
    // must change together.
    SetThemedIcons(m_images, {{51, "system-software-update", QStyle::SP_BrowserReload},
                              {28, "go-down", QStyle::SP_ArrowDown},
                              {29, "process-stop", QStyle::SP_BrowserStop},
                              {43, "text-x-generic", QStyle::SP_FileDialogDetailedView},
                              {58, "help-contents", QStyle::SP_DialogHelpButton},
                              {77, "application-exit", QStyle::SP_DialogCloseButton}});
    QStyle* style = QApplication::style();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    cbrMain = AddMainCommandBars(this, layout, m_images, [this](int id) { cbrMain_Execute(id); });

    // The order of the addWidget calls fixes the page indexes 0, 1 and 2, from which
    // cbrMain_Execute computes the page to show.
    pages = new QStackedWidget(this);
    layout->addWidget(pages);

    // The version page.
    nvFrame[0] = page(pages, "nvFrame0");
    auto* version = new QGridLayout(nvFrame[0]);
    version->setContentsMargins(12, 8, 12, 8);
    version->addWidget(new QLabel(TL(1147, QStringLiteral("Installiert:")), nvFrame[0]), 0, 0);
    lblVersionInstall = new QLabel(nvFrame[0]);
    lblVersionInstall->setObjectName(QStringLiteral("lblVersionInstall"));
    version->addWidget(lblVersionInstall, 0, 1);
    version->addWidget(new QLabel(TL(1838, QStringLiteral("Update:")), nvFrame[0]), 1, 0);
    lblVersionInternet = new QLabel(nvFrame[0]);
    lblVersionInternet->setObjectName(QStringLiteral("lblVersionInternet"));
    // Holds the newer mark as text, "1" or "0"; CheckForUpdate sets it again with each check.
    lblVersionInternet->setProperty("Tag", QStringLiteral("0"));
    version->addWidget(lblVersionInternet, 1, 1);
    lblFortschritt = new QLabel(TL(1142, QStringLiteral("Fortschritt:")), nvFrame[0]);
    lblFortschritt->setObjectName(QStringLiteral("lblFortschritt"));
    version->addWidget(lblFortschritt, 2, 0);
    lblFortschrittWert = new QLabel(QStringLiteral("-"), nvFrame[0]);
    lblFortschrittWert->setObjectName(QStringLiteral("lblFortschrittWert"));
    version->addWidget(lblFortschrittWert, 2, 1);
    version->setColumnStretch(1, 1);
    version->setRowStretch(3, 1);
    // Both progress labels stay greyed until CheckForUpdate finds a newer version.
    lblFortschritt->setEnabled(false);
    lblFortschrittWert->setEnabled(false);
    pages->addWidget(nvFrame[0]);

    // The options page.
    nvFrame[1] = page(pages, "nvFrame1");
    auto* options = new QVBoxLayout(nvFrame[1]);
    options->setContentsMargins(12, 8, 12, 8);
    options->addWidget(new QLabel(TL(3022, QStringLiteral("Downloadordner")), nvFrame[1]));
    auto* folderRow = new QHBoxLayout;
    cboDownloadPath = new QComboBox(nvFrame[1]);
    cboDownloadPath->setObjectName(QStringLiteral("cboDownloadPath"));
    cboDownloadPath->setEditable(true);
    cboDownloadPath->setInsertPolicy(QComboBox::InsertAlphabetically);
    cmdOrdnerNeu = new QPushButton(QStringLiteral("..."), nvFrame[1]);
    cmdOrdnerNeu->setObjectName(QStringLiteral("cmdOrdnerNeu"));
    cmdOrdnerNeu->setToolTip(TL(5211, QStringLiteral("Ordner auswählen")));
    cmdOrdnerOffnen = new QPushButton(style->standardIcon(QStyle::SP_DirOpenIcon), QString(), nvFrame[1]);
    cmdOrdnerOffnen->setObjectName(QStringLiteral("cmdOrdnerOffnen"));
    cmdOrdnerOffnen->setToolTip(TL(1602, QStringLiteral("Ordner öffnen")));
    folderRow->addWidget(cboDownloadPath, 1);
    folderRow->addWidget(cmdOrdnerNeu);
    folderRow->addWidget(cmdOrdnerOffnen);
    options->addLayout(folderRow);
    chkUpdateOberflaeche =
        new QCheckBox(TL(1917, QStringLiteral("Setupdialog beim Installieren eines Updates anzeigen")), nvFrame[1]);
    chkUpdateOberflaeche->setObjectName(QStringLiteral("chkUpdateOberflaeche"));
    chkPrgStartVersionPruefen =
        new QCheckBox(TL(1833, QStringLiteral("Automatisch auf eine neue Version prüfen")), nvFrame[1]);
    chkPrgStartVersionPruefen->setObjectName(QStringLiteral("chkPrgStartVersionPruefen"));
    options->addWidget(chkUpdateOberflaeche);
    options->addWidget(chkPrgStartVersionPruefen);
    options->addStretch(1);
    pages->addWidget(nvFrame[1]);

    // The proxy page.
    nvFrame[2] = page(pages, "nvFrame2");
    auto* proxy = new QFormLayout(nvFrame[2]);
    proxy->setContentsMargins(12, 8, 12, 8);
    chkUseProxy = new QCheckBox(TL(1799, QStringLiteral("Proxyserver verwenden")), nvFrame[2]);
    chkUseProxy->setObjectName(QStringLiteral("chkUseProxy"));
    proxy->addRow(chkUseProxy);
    const auto edit = [&](const char* name) {
        auto* e = new QLineEdit(nvFrame[2]);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    txtProxyName = edit("txtProxyName");
    txtProxyPort = edit("txtProxyPort");
    // The pattern also accepts an empty box, so editingFinished still fires for it and
    // txtProxyPort_Validate can put in the default port.
    txtProxyPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtProxyPort));
    txtProxyUser = edit("txtProxyUser");
    txtProxyPW = edit("txtProxyPW");
    txtProxyPW->setEchoMode(QLineEdit::Password);
    cmdPasswordHide = new QPushButton(
        QIcon::fromTheme(QStringLiteral("view-visible"), style->standardIcon(QStyle::SP_FileDialogContentsView)),
        QString(), nvFrame[2]);
    cmdPasswordHide->setObjectName(QStringLiteral("cmdPasswordHide"));
    cmdPasswordHide->setToolTip(TL(2556, QStringLiteral("Passwort im Klartext anzeigen")));
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(txtProxyPW, 1);
    passwordRow->addWidget(cmdPasswordHide);
    proxy->addRow(TL(2991, QStringLiteral("Adresse")), txtProxyName);
    proxy->addRow(TL(1802, QStringLiteral("Port")), txtProxyPort);
    proxy->addRow(TL(1002, QStringLiteral("Benutzername")), txtProxyUser);
    proxy->addRow(TL(2992, QStringLiteral("Passwort")), passwordRow);
    pages->addWidget(nvFrame[2]);

    // The log box belongs to the dialog and not to a page, so it stays visible whichever page is
    // chosen. With undo off, appended log lines build up no undo history.
    txtInfo = new QTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setUndoRedoEnabled(false);
    txtInfo->setAcceptRichText(false);
    auto* infoBox = new QVBoxLayout;
    infoBox->setContentsMargins(8, 0, 8, 0);
    infoBox->addWidget(txtInfo);
    layout->addLayout(infoBox, 1);

    connect(txtProxyPort, &QLineEdit::editingFinished, this, [this] { txtProxyPort_Validate(); });
    connect(cmdPasswordHide, &QPushButton::clicked, this, [this] { cmdPasswordHide_Click(); });
    connect(cmdOrdnerNeu, &QPushButton::clicked, this, [this] { cmdOrdnerNeu_Click(); });
    connect(cmdOrdnerOffnen, &QPushButton::clicked, this, [this] { cmdOrdnerOffnen_Click(); });
    // The folder box's tooltip shows where the typed folder points.
    connect(cboDownloadPath, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Expanding "%TEMP%" also creates the temp folder, so that happens as soon as the text
        // contains the placeholder, including when the constructor fills in the saved folder.
        TrapErrors(QStringLiteral("cboDownloadPath_MouseMove"), kForm, [&] {
            const QString expanded = ExpandDownloadFolder(text);
            if (cboDownloadPath->toolTip() != expanded)
                cboDownloadPath->setToolTip(expanded);
        });
    });

    // The hooks must be set before the first check or download, since that is how the session
    // reaches the window.
    m_session.Log = [this](const QString& text) { Log_Text(text); };
    m_session.ProgressText = [this](const QString& text) { lblFortschrittWert->setText(text); };
    // The transfer runs inside cmdDownload_Click, so a click on Stop gets through only when
    // pending events are run here.
    m_session.ProcessEvents = [] { QCoreApplication::processEvents(); };
    // Kept as a replaceable function; cmdDownload_Click treats an empty one like the answer No.
    AskInstall = [this] {
        return MsgBoxW(TL(1151, QStringLiteral("Soll Dorader jetzt beendet und die neue Version installiert werden?")),
                       MsgBoxStyle::YesNo | MsgBoxStyle::Question, {.Title = windowTitle(), .Owner = this})
            == MsgBoxResult::Yes;
    };

    TrapErrors(QStringLiteral("Form_Load"), kForm, [&] {
        m_bBusy = false;
        setWindowTitle(TL(6520, QStringLiteral("Dorader Update-Tool")));
        const bool dark = DarkModeOn();
        TranslateAllObjects(this, dark);
        ChangeThemeCommandbars(ThemeColors().CommandBarsTheme, cbrMain);
        if (dark)
            SetControlBackColor(this, DarkModeColors().DarkBackColor);
        Init_Toolbar();
        Init_Protokolldatei();
        // Lets the first showEvent schedule Form_Activate.
        m_bActivated = false;
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        const UpdateSettings s = LoadUpdateSettings(dic);
        // Reset on construction, so an opener that wants this mode has to set it afterwards and
        // before the window is activated. It makes CheckForUpdate write to the program log as well
        // and keeps Form_Activate from starting its own check.
        m_UpdateDirektStarten = false;
        lblVersionInstall->setText(m_session.InstalledVersion);
        chkUseProxy->setChecked(s.UseProxy);
        txtProxyName->setText(s.ProxyName);
        txtProxyPort->setText(s.ProxyPort);
        txtProxyUser->setText(s.ProxyUser);
        txtProxyPW->setText(s.ProxyPW);
        chkPrgStartVersionPruefen->setChecked(s.PrgStartAutoCheck);
        chkUpdateOberflaeche->setChecked(s.UpdateShowGUI);
        // With this option set the password cannot be revealed; cmdPasswordHide_Click tests the
        // option again.
        cmdPasswordHide->setEnabled(!Options().SPWD);
        QString dataFolder = Paths().DataFolder;
        cboDownloadPath->addItem(dataFolder);
        cboDownloadPath->addItem(QStringLiteral("%TEMP%"));
        cboDownloadPath->model()->sort(0);
        // The saved folder is set as edit text after the sort, so it need not be one of the two
        // list entries and does not become one.
        cboDownloadPath->setEditText(s.Dpath);
        resize(640, 480);
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 480, false, true);
        ShowInfoFrame();
    });
}

frmUpdateTool::~frmUpdateTool() = default;

void frmUpdateTool::Init_Toolbar()
{
    CommandBar* bar = cbrMain->Add(TL(2474, QStringLiteral("Symbolleiste")), 0);
    bar->SetIconSize(32, 32);
    bar->SetShowTextBelowIcons(true);
    const QString category = QStringLiteral("Controls");
    struct Button {
        int Id;
        QString Caption;
        QString Tooltip;
        int Icon;
        bool Group;
        bool Enabled;
    };
    // The last column is the starting state: Download waits for a check that finds a newer
    // version, Stop for a running download. The third column from the end is the icon id.
    const Button first[] = {
        {10, TL(1150, QStringLiteral("Prüfen")), TL(1149, QStringLiteral("Nach Updates suchen")), 51, false, true},
        {20, TL(1140, QStringLiteral("Download")), QString(), 28, true, false},
        {25, TL(2711, QStringLiteral("Stop")), QString(), 29, false, false},
        {30, TL(40, QStringLiteral("Protokoll")), QString(), 43, true, true},
        {40, TL(98, QStringLiteral("Hilfe")), QString(), 58, true, true},
        {50, TL(71, QStringLiteral("Beenden")), QString(), 77, true, true},
    };
    for (const Button& b : first)
        AddControl(bar, xtpControlButton, b.Id, b.Caption, b.Icon, b.Group, b.Tooltip, 0, category, true, 0, QString(),
                   b.Enabled, true, false, false, QString(), false, false);
    CommandBar* test = cbrMain->Add(QStringLiteral("test"), 0);
    // The page bar gets a row of its own under the toolbar.
    if (test->ToolBar())
        cbrMain->Host()->insertToolBarBreak(test->ToolBar());
    const Button second[] = {
        {100, TL(3021, QStringLiteral("Version")), QString(), -1, true, true},
        {110, TL(92, QStringLiteral("Optionen")), QString(), -1, true, true},
        {120, TL(5222, QStringLiteral("Proxy")), QString(), -1, true, true},
    };
    // The comparison with 100 singles out the Version button, whose page is the one the stack
    // shows first.
    for (const Button& b : second)
        AddControl(test, xtpControlButton, b.Id, b.Caption, b.Icon, b.Group, b.Tooltip, 0, category, true, 0, QString(),
                   true, true, b.Id == 100, false, QString(), false, false);
}

void frmUpdateTool::Init_Protokolldatei()
{
    // Called from the constructor ahead of any check or download, so the old log is archived
    // before this window adds its own lines.
    TrapErrors(QStringLiteral("Init_Protokolldatei"), kForm, [&] {
        if (Options().ArchiveLogFiles)
            ArchivLogFile(Paths().UpdateLogFile, ArchiveUpdateLog);
    });
}

void frmUpdateTool::Log_Text(const QString& text)
{
    TrapErrors(QStringLiteral("Log_Text"), kForm, [&] {
        // The line returned by the log box helper is the one written to the file, so both show the
        // same text.
        const QString line = AppendToolLogLine(txtInfo, text);
        QString ignored;
        // The error text is dropped on purpose of the flow: a log line that cannot be written does
        // not stop the check or download that reports it.
        LogAppendToFile(Paths().UpdateLogFile, line + QStringLiteral("\r\n"), &ignored);
    });
}

void frmUpdateTool::SetCommands(std::initializer_list<int> ids, bool enabled)
{
    // An id without a button is skipped.
    for (int id : ids)
        if (CommandBarControl* c = cbrMain->FindControl(id, true))
            c->SetEnabled(enabled);
}

// The common end of a check and a download, undoing what they locked. The caller decides about
// Download: after a check it depends on the result, after a download it is on, so the command can
// be repeated.
void frmUpdateTool::SetIdle(bool downloadEnabled)
{
    m_bBusy = false;
    SetCommands({10, 30, 40, 50, 100, 110, 120}, true);
    SetCommands({20}, downloadEnabled);
    SetCommands({25}, false);
    // Takes back one cursor level, matching the one CheckForUpdate sets. A download sets none,
    // hence the test.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool frmUpdateTool::DownloadEnabled() const
{
    // The button itself holds the state, so there is no second flag to keep in step; without the
    // button the answer is false.
    CommandBarControl* c = cbrMain->FindControl(20, true);
    return c && c->Enabled();
}

// Runs at the start of each check and download, so typed proxy data applies at once without being
// saved first. The session works on copies: an edit made during a transfer counts from the next
// one.
void frmUpdateTool::prepareSession()
{
    m_session.m_URL_Version = m_URL_Version;
    m_session.m_URL_History = m_URL_History;
    m_session.m_URL_Download = m_URL_Download;
    m_session.m_ProgName = m_ProgName;
    m_session.TrustedCertificatesFile = TrustedCertificatesFile;
    // The values are matched to the fields of UpdateProxy by position: use, name, port, user,
    // password.
    m_session.Proxy = {chkUseProxy->isChecked(), txtProxyName->text(), txtProxyPort->text(), txtProxyUser->text(),
                       txtProxyPW->text()};
}

void frmUpdateTool::cbrMain_Execute(int id)
{
    TrapErrors(QStringLiteral("cbrMain_Execute"), kForm, [&] {
        switch (id) {
        case 10: CheckForUpdate(); break;
        case 20: cmdDownload_Click(); break;
        // Only raises the flag; the transfer ends when the session notices it, and
        // cmdDownload_Click then unlocks the commands.
        case 25: m_session.m_bCancelDownload = true; break;
        case 30: Show_LogFile(Paths().UpdateLogFile, false, true, this, QString()); break;
        case 40: ShowHelpTopic(kHelp); break;
        case 50: close(); break;
        case 100:
        case 110:
        case 120:
            // Makes the three page buttons behave like radio buttons: the clicked one is checked,
            // the other two are cleared.
            for (int page : {100, 110, 120})
                if (CommandBarControl* c = cbrMain->FindControl(page, true))
                    c->SetChecked(page == id);
            // Id 120 gives (120 - 100) / 10 = 2, the proxy page. A further page would need the
            // next multiple of ten.
            pages->setCurrentIndex((id - 100) / 10);
            break;
        default: break;
        }
    });
}

bool frmUpdateTool::CheckForUpdate()
{
    bool newer = false;
    const bool done = TrapErrors(QStringLiteral("CheckForUpdate"), kForm, [&] {
        ShowInfoFrame();
        // Separates this run from earlier lines; an empty box gets no separator.
        if (!txtInfo->toPlainText().isEmpty())
            Log_Text(QStringLiteral("---"));
        const QString started = TL(1843, QStringLiteral("Versionsüberprüfung gestartet..."));
        Log_Text(started);
        const QString prefix = TL(6608, QStringLiteral("Dorader Update-Tool:")) + u' ';
        if (m_UpdateDirektStarten)
            LogProtokoll(prefix + started);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lets the first log line and the wait cursor appear before RunCheck occupies the thread.
        QCoreApplication::processEvents();
        SetCommands(kAllCommands, false);
        // From here until SetIdle the window cannot be closed, so the session is not torn down
        // while RunCheck is still using it.
        m_bBusy = true;
        lblVersionInternet->setProperty("Tag", QStringLiteral("0"));
        // Hides the previous result, so an old offer is not on view while the new check runs.
        lblVersionInternet->hide();
        prepareSession();
        QString closing;
        newer = m_session.RunCheck(&closing);
        lblVersionInternet->setText(m_session.OfferedVersion);
        lblVersionInternet->setProperty("Tag", m_session.NewerMark ? QStringLiteral("1") : QStringLiteral("0"));
        if (newer) {
            lblFortschritt->setEnabled(true);
            lblFortschrittWert->setEnabled(true);
        }
        lblVersionInternet->show();
        SetIdle(newer);
        if (m_UpdateDirektStarten)
            LogProtokoll(prefix + closing);
    });
    // The body may have stopped after locking the commands and setting the cursor, so the
    // unlocking is repeated here. Download stays off because no offer was established.
    if (!done) {
        newer = false;
        SetIdle(false);
    }
    return newer;
}

void frmUpdateTool::cmdDownload_Click()
{
    bool handedOver = false;
    const bool done = TrapErrors(QStringLiteral("cmdDownload_Click"), kForm, [&] {
        ShowInfoFrame();
        // All commands but Stop are locked, the reverse of the state SetIdle restores.
        SetCommands({10, 20, 30, 40, 50, 100, 110, 120}, false);
        SetCommands({25}, true);
        m_bBusy = true;
        prepareSession();
        // Clears a cancel left over from an earlier download, which would otherwise still be set
        // when this one starts.
        m_session.m_bCancelDownload = false;
        const UpdateSession::DownloadOutcome out = m_session.DownloadInstaller(cboDownloadPath->currentText());
        // The question is asked only once the installer has passed its check. Answering No keeps
        // the window open with Download enabled.
        if (out.Ready && AskInstall && AskInstall()) {
            // Mode 2 shows the setup dialog during installation, mode 1 does not. Path, checksum
            // and descriptor go over together; the shared pointer keeps the descriptor open after
            // this window is gone.
            PendingUpdateInstall() = {quint8(chkUpdateOberflaeche->isChecked() ? 2 : 1), m_session.m_sDownloadFile,
                                      m_session.VerifiedSha256, m_session.VerifiedInstaller};
            m_bBusy = false;
            handedOver = true;
        }
    });
    // Runs after success, cancel and error alike. It has to come before close(), because
    // closeEvent refuses while m_bBusy is set.
    SetIdle(true);
    if (handedOver && done)
        close();
}

void frmUpdateTool::txtProxyPort_Validate()
{
    TrapErrors(QStringLiteral("txtProxyPort_Validate"), kForm,
               [&] { txtProxyPort->setText(ValidatedProxyPort(txtProxyPort->text())); });
}

void frmUpdateTool::cmdPasswordHide_Click()
{
    TrapErrors(QStringLiteral("cmdPasswordHide_Click"), kForm, [&] {
        // Backs up the disabled button, since the option is read afresh on each click.
        if (Options().SPWD)
            return;
        txtProxyPW->setEchoMode(txtProxyPW->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
    });
}

void frmUpdateTool::cmdOrdnerNeu_Click()
{
    TrapErrors(QStringLiteral("cmdOrdnerNeu_Click"), kForm, [&] {
        const QString start = ExpandDownloadFolder(cboDownloadPath->currentText());
        const QString chosen = xBrowseForFolder(start, QString(), true, false, false, false, false, true);
        // An empty result leaves the typed folder as it was. A chosen one is expanded so that it
        // ends in "/" like the other folders.
        if (!chosen.isEmpty())
            cboDownloadPath->setEditText(ExpandDownloadFolder(chosen));
    });
}

void frmUpdateTool::cmdOrdnerOffnen_Click()
{
    TrapErrors(QStringLiteral("cmdOrdnerOffnen_Click"), kForm,
               [&] { xOpenFolderInExplorer(ExpandDownloadFolder(cboDownloadPath->currentText()), true); });
}

void frmUpdateTool::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero timer defers activation until control is back in the event loop, so a start-up
    // check does not block inside the show event.
    if (!m_bActivated)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmUpdateTool::Form_Activate()
{
    // Two show events before the timer fires would queue two calls; the second one ends here.
    if (m_bActivated)
        return;
    TrapErrors(QStringLiteral("Form_Activate"), kForm, [&] {
        // Set before the check, which runs pending events and could otherwise let a queued second
        // call start another check.
        m_bActivated = true;
        setEnabled(false);
        // Drops an install request left from earlier, so only a download confirmed in this window
        // can leave one behind.
        PendingUpdateInstall().UpdateInstallMode = 0;
        if (chkPrgStartVersionPruefen->isChecked() && !m_UpdateDirektStarten)
            CheckForUpdate();
    });
    // Stands outside the trapped body, so the window becomes usable again even when the activation
    // fails.
    setEnabled(true);
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void frmUpdateTool::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(kHelp);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape ends up here. Going through close() makes it obey the busy test and save the settings,
// which the base class version would bypass.
void frmUpdateTool::reject() { close(); }

void frmUpdateTool::SaveSettings()
{
    TrapErrors(QStringLiteral("Form_QueryUnload"), kForm, [&] {
        SettingsDictionary dic;
        // The file is read again right before saving, so keys changed elsewhere while the window
        // was open are kept.
        ProfileLoadDIC(Paths().SettingsFile, dic);
        UpdateSettings s;
        s.UseProxy = chkUseProxy->isChecked();
        s.ProxyName = txtProxyName->text();
        s.ProxyPort = txtProxyPort->text();
        s.ProxyUser = txtProxyUser->text();
        s.ProxyPW = txtProxyPW->text();
        s.PrgStartAutoCheck = chkPrgStartVersionPruefen->isChecked();
        s.UpdateShowGUI = chkUpdateOberflaeche->isChecked();
        // Stored as typed, so "%TEMP%" stays a placeholder and is resolved anew on each use.
        s.Dpath = cboDownloadPath->currentText();
        SaveUpdateSettings(s, dic);
        QString error;
        ProfileSaveDIC(dic, Paths().SettingsFile, error);
        Save_Form_Position(this, QStringLiteral("WindowPos"));
    });
}

void frmUpdateTool::closeEvent(QCloseEvent* event)
{
    if (m_bBusy) {
        event->ignore();
        return;
    }
    // Limits saving to once per window, however many close events arrive.
    if (!m_saved) {
        m_saved = true;
        SaveSettings();
    }
    event->accept();
    // Names the base class method directly, because reject() is overridden to call close() and
    // would lead back here.
    QDialog::done(QDialog::Rejected);
}
