/*
 * Shows a command-line run in one window and passes what the user does on to the run sequence
 * m_run. Form_Load prepares the window and lets the sequence choose the first panel; the first
 * show event then queues Form_Activate, which starts the run unless the start frame waits for its
 * button. The copy engine works on the window's own thread, so clicks and close requests arrive in
 * the middle of a run, and the handlers ask RunActive before they close anything. Closing goes
 * through closeEvent, which removes the tray icon, tells the sequence and emits Closed last.
 */
#include "app/frmKZ.h"
#include "ui/AppIcon.h"
#include "system/AppTitle.h"
#include "core/ErrorHandler.h"
#include "core/HostWindowState.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "app/frmKZProfilInfos.h"
#include "copyrun/RunContext.h"
#include "core/RunState.h"
#include "core/LongPath.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/PowerActions.h"
#include "ui/Systray.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/Themes.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

const QString kModule = QStringLiteral("frmKZ");

// The control's design tag: caption id, "T", tooltip id.
template <typename W>
W* Tagged(W* w, const char* tag)
{
    // The tag "1489T5907" names caption 1489 and tooltip 5907, while "400T-" has no tooltip id.
    // The control is returned so that the call can wrap the new expression.
    w->setProperty("Tag", QString::fromLatin1(tag));
    return w;
}

// Runs a handler's body and reports its exceptions, which must not travel up into Qt's event loop.
// An AppError is reported as it is; another standard exception is first turned into one under the
// procedure's name.
void Guarded(const char* procedure, const std::function<void()>& body)
{
    try {
        body();
    } catch (const AppError& e) {
        Fehlerbehandlung(QString::fromLatin1(procedure), kModule, 0, e);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QString::fromLatin1(procedure), kModule, 0,
                         AppErrorFromException(e, QString::fromLatin1(procedure)));
    }
}

} // namespace

// The sequence receives this window as its view before the controls exist, so it must not call the
// view until BuildControls has run.
frmKZ::frmKZ(const QStringList& profiles, const CommandLineRunOptions& options, QWidget* parent)
    : QWidget(parent)
    , m_run(profiles, options, *this)
{
    setObjectName(QStringLiteral("frmKZ"));
    BuildControls();
    // A starting value; Systray_Start_Icon_Animation sets the interval from Constants() before it
    // starts the timer.
    TimerVorgang.setInterval(50);
    connect(&TimerVorgang, &QTimer::timeout, this, &frmKZ::AnimateTaskbarIcon);
    // The event source is shared, so the owner is compared to keep out messages meant for another
    // window's icon.
    connect(TrayIconEvents::instance(), &TrayIconEvents::mouseMessage, this, [this](QWidget* owner, int message) {
        if (owner == this)
            TrayMouseMessage(message);
    });
}

frmKZ::~frmKZ()
{
    // The host pointer and the tray icon are released just when they still belong to this window;
    // another window may have taken them over in the meantime.
    if (RunHostForm() == this)
        SetRunHostForm(nullptr);
    if (TaskbarIcon().Window == this)
        DeleteTaskbarIconWide();
    HostWindowMinimized() = 0;
}

void frmKZ::BuildControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    // Progress panel: the one every run window shows. The second after-run
    // list and its force box are the end frame's.
    picProgressInfo = new ProgressPanel(this);
    connect(picProgressInfo, &ProgressPanel::RunButtonClicked, this, &frmKZ::RunButtonPressed);
    root->addWidget(picProgressInfo, 0, Qt::AlignTop);

    // Start frame.
    fraStart = new QFrame(this);
    fraStart->setObjectName(QStringLiteral("fraStart"));
    {
        auto* v = new QVBoxLayout(fraStart);
        auto* head = new QHBoxLayout;
        ImageLogo = new QLabel(fraStart);
        ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
        ImageLogo->setPixmap(QApplication::windowIcon().pixmap(32, 32));
        lblTitle = Tagged(new QLabel(QStringLiteral("Kopiervorgang starten"), fraStart), "74T-");
        lblTitle->setObjectName(QStringLiteral("lblTitle"));
        QFont bold = lblTitle->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.3);
        lblTitle->setFont(bold);
        head->addWidget(ImageLogo);
        head->addWidget(lblTitle, 1);
        lstProfile = new QListWidget(fraStart);
        lstProfile->setObjectName(QStringLiteral("lstProfile"));
        cmdStart = Tagged(new QPushButton(QStringLiteral("OK"), fraStart), "1489T-");
        cmdStart->setObjectName(QStringLiteral("cmdStart"));
        cmdBeendenStart = Tagged(new QPushButton(QStringLiteral("Abbrechen"), fraStart), "400T-");
        cmdBeendenStart->setObjectName(QStringLiteral("cmdBeendenStart"));
        cmdProfilInfo = Tagged(new QPushButton(QStringLiteral("Info"), fraStart), "109T-");
        cmdProfilInfo->setObjectName(QStringLiteral("cmdProfilInfo"));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(cmdProfilInfo);
        buttons->addStretch();
        buttons->addWidget(cmdStart);
        buttons->addWidget(cmdBeendenStart);
        v->addLayout(head);
        v->addWidget(lstProfile, 1);
        v->addLayout(buttons);
        connect(cmdStart, &QPushButton::clicked, this, [this] { Guarded("cmdStart_Click", [this] { cmdStart_Click(); }); });
        // The cancel has to come first: closeEvent adds one of its own for a close by the user,
        // but not for a close through CloseForm.
        connect(cmdBeendenStart, &QPushButton::clicked, this, [this] {
            m_run.Cancel();
            CloseForm();
        });
        connect(cmdProfilInfo, &QPushButton::clicked, this, [this] {
            Guarded("cmdProfilInfo_Click", [this] {
                frmKZProfilInfos info(this);
                info.txtInfo->setPlainText(KZProfileInfoText(m_run.Profiles()));
                info.exec();
            });
        });
    }
    fraStart->hide();
    root->addWidget(fraStart);

    // End frame.
    fraEnd = new QFrame(this);
    fraEnd->setObjectName(QStringLiteral("fraEnd"));
    {
        auto* v = new QVBoxLayout(fraEnd);
        Label2 = Tagged(new QLabel(QStringLiteral("Der Kopiervorgang wurde erfolgreich beendet"), fraEnd), "399T-");
        Label2->setObjectName(QStringLiteral("Label2"));
        Label2->setAlignment(Qt::AlignCenter);
        QFont bold = Label2->font();
        bold.setBold(true);
        Label2->setFont(bold);
        // The end frame's list and force box have to exist before the accessors are called with
        // index 1 further down.
        m_endFrameAction = new QComboBox(fraEnd);
        m_endFrameAction->setObjectName(QStringLiteral("cboComputerBeenden(1)"));
        m_endFrameForce = Tagged(new QCheckBox(QStringLiteral("Aktion erzwingen"), fraEnd), "3945T-");
        m_endFrameForce->setObjectName(QStringLiteral("chkPCausschaltenErzwingen(1)"));
        cmdBeenden = Tagged(new QPushButton(QStringLiteral("OK"), fraEnd), "1489T5907");
        cmdBeenden->setObjectName(QStringLiteral("cmdBeenden"));
        cmdBeenden->setToolTip(QStringLiteral("Fenster schließen und die ausgewählte Aktion ausführen"));
        cmdAbbrechen = Tagged(new QPushButton(QStringLiteral("Abbrechen"), fraEnd), "400T-");
        cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
        cmdFehlerinfo = Tagged(new QPushButton(QStringLiteral("Protokoll"), fraEnd), "40T5513");
        cmdFehlerinfo->setObjectName(QStringLiteral("cmdFehlerinfo"));
        cmdLogError = Tagged(new QPushButton(QStringLiteral("Fehler"), fraEnd), "86T3704");
        cmdLogError->setObjectName(QStringLiteral("cmdLogError"));
        auto* action = new QHBoxLayout;
        action->addWidget(cboComputerBeenden(1), 1);
        action->addWidget(chkPCausschaltenErzwingen(1));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(cmdFehlerinfo);
        buttons->addWidget(cmdLogError);
        buttons->addStretch();
        buttons->addWidget(cmdBeenden);
        buttons->addWidget(cmdAbbrechen);
        v->addWidget(Label2);
        v->addLayout(action);
        v->addLayout(buttons);
        // OK closes without a cancel, which leaves the chosen after-run action in force. The
        // Abbrechen button next to it cancels first and so drops the action.
        connect(cmdBeenden, &QPushButton::clicked, this, [this] { CloseForm(); });
        connect(cmdAbbrechen, &QPushButton::clicked, this, [this] {
            m_run.Cancel();
            CloseForm();
        });
        connect(cmdFehlerinfo, &QPushButton::clicked, this,
                [this] { Show_LogFile(Paths().ProgramLogFile, true, true, this, QString()); });
        connect(cmdLogError, &QPushButton::clicked, this,
                [this] { Show_LogFile(Paths().ErrorLogFile, true, true, this, QString()); });
    }
    fraEnd->hide();
    root->addWidget(fraEnd);

    // Connects both copies of the list and the force box, 0 in the progress panel and 1 in the end
    // frame. Each handler gets its own index and copies the value to the other one.
    for (int i = 0; i < 2; ++i) {
        connect(cboComputerBeenden(i), &QComboBox::currentIndexChanged, this, [this, i] { cboComputerBeenden_Click(i); });
        connect(chkPCausschaltenErzwingen(i), &QCheckBox::toggled, this,
                [this, i] { chkPCausschaltenErzwingen_Click(i); });
    }
    // From here all three panels are hidden, and ShowPanel brings up the one that is wanted.
    picProgressInfo->hide();
}

QComboBox* frmKZ::cboComputerBeenden(int index) const
{
    // Index 0 belongs to the progress panel and every other value means the end frame. The
    // handlers rely on this pairing when they reach the partner with 1 - index.
    return index == 0 ? picProgressInfo->cboComputerBeenden : m_endFrameAction;
}

QCheckBox* frmKZ::chkPCausschaltenErzwingen(int index) const
{
    return index == 0 ? picProgressInfo->chkPCausschaltenErzwingen : m_endFrameForce;
}

void frmKZ::Init_Menu()
{
    cbrMain = new CommandBars(this, QStringLiteral("cbrMain"));
    // The window has no bars of its own; the layer's host stays out of sight.
    cbrMain->Host()->hide();
    CommandBar* menu = cbrMain->AddContextMenu(kTrayMenuId, QStringLiteral("Windows-Benachrichtigungsbereich"));
    AddControl(menu, xtpControlButton, 2, TL(5503, QStringLiteral("Fenster wiederherstellen")), -1, false, QString(), 0,
               QStringLiteral("Controls"), false, 0, QString(), true, true, false, false, QString(), false, true);
    AddControl(menu, xtpControlButton, 3, TL(71, QStringLiteral("Beenden")), -1, true, QString(), 0,
               QStringLiteral("Controls"), false, 0, QString(), true, true, false, false, QString(), false, true);
    // The ids 2 and 3 given to the two entries above are the ones MenuCommand tests.
    connect(cbrMain, &CommandBars::Execute, this, [this](int id, CommandBarControl*) { MenuCommand(id); });
}

void frmKZ::Init_Controls()
{
    {
        // Filling an empty list selects its first entry. Without the blocker that signal would run
        // cboComputerBeenden_Click(1) and write the index into the panel's list, which is filled
        // later by its own Init_Controls.
        const QSignalBlocker block(cboComputerBeenden(1));
        cboComputerBeenden(1)->clear();
        cboComputerBeenden(1)->addItems(EndActionTexts());
    }
    picProgressInfo->Init_Controls(Options().ThemeDarkMode);
    // Set without a blocker, so that a change also reaches the end frame's list and updates
    // cmdAbbrechen.
    cboComputerBeenden(0)->setCurrentIndex(EndActionCloseProgram);
}

bool frmKZ::Form_Load()
{
    bool stay = true;
    // An exception in this body is reported by Guarded and leaves stay at true, unless m_run.Load
    // had already returned its answer.
    Guarded("Form_Load", [this, &stay] {
        SetIcon2(this, QStringLiteral("AAA"), true);
        SetRunHostForm(this);
        m_sCaption = GetAppTitle();
        setWindowTitle(m_sCaption);
        Init_DarkModeColors();
        // The options have to be loaded before the theme is read from them in the next line.
        OptionenLaden(false);
        const bool dark = Options().ThemeDarkMode;
        TranslateAllObjects(this, dark);
        if (dark) {
            const DarkModeColorSet& c = DarkModeColors();
            SetControlBackColor(this, c.DarkBackColor);
            SetControlForeColor(this, c.DarkTextColor);
        }
        m_activated = false;
        Init_Menu();
        int theme = -1;
        ChangeTheme(theme, false, false, false);
        Init_Controls();
        const CommandLineRunOptions& options = m_run.Options();
        // The value 255 means that no end action was given on the command line. Any other value is
        // used as a row of the list, so the list must already be filled by Init_Controls.
        if (options.CommandLineEndAction != 255) {
            picProgressInfo->chkPCausschalten->setChecked(true);
            // The handlers carry this row, and the force tick below, over to the end frame's
            // controls.
            cboComputerBeenden(0)->setCurrentIndex(options.CommandLineEndAction);
            if (options.ForceEndAction)
                chkPCausschaltenErzwingen(0)->setChecked(true);
            if (options.EndActionOnlyWithoutErrors)
                picProgressInfo->chkPCausschaltenFehler->setChecked(true);
        }
        // A copy run's face, without the after-run preview: the command line
        // runs no preview.
        picProgressInfo->SetCopyPreviewOffered(false);
        picProgressInfo->ShowFace(RunKindCopyRun);
        // Both pictures must be ready before the icon is added; HandleResize and the animation use
        // them again later.
        picTaskbar[0] = TrayAnimationPicture(0);
        picTaskbar[1] = TrayAnimationPicture(1);
        AddTaskbarIconWide(this, picTaskbar[0], m_sCaption);

        // Loading the run comes last because the sequence may call back at once to show a panel or
        // to close the window, and both need the finished controls.
        stay = m_run.Load();
    });
    // Both tests count: the sequence may refuse to go on, or may have closed the window during the
    // load.
    return stay && !m_run.IsClosed();
}

void frmKZ::ShowForm()
{
    if (m_run.IsClosed())
        return;
    if (const QScreen* screen = QApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    // ShowProgress sets this flag during loading. A run with a start frame therefore opens
    // normally even if it is to run minimised, and cmdStart_Click minimises it later.
    if (m_minimizedAtStart)
        showMinimized();
    else
        showNormal();
}

void frmKZ::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        // The run blocks until it is finished. Started directly from here, it would hold up the
        // show event, so it waits for the next pass of the event loop.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

void frmKZ::Form_Activate()
{
    Guarded("Form_Activate", [this] {
        // With a start frame the run waits for cmdStart_Click, which makes the same two calls.
        if (m_run.IsClosed() || m_run.Options().ShowStartFrame)
            return;
        Start_Kopiervorgang_von_KommandoZeile();
        m_run.EndOfRun();
    });
}

void frmKZ::ShowStartFrame(const QStringList& profiles)
{
    // Rows keep the order of the profiles, because cmdStart_Click hands the ticks back by
    // position.
    lstProfile->clear();
    for (const QString& path : profiles) {
        auto* item = new QListWidgetItem(KZProfileDisplayName(path, Paths().ProfileFolder), lstProfile);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    ShowPanel(fraStart);
}

void frmKZ::ShowProgress(bool atLoad)
{
    // During loading the window isn't shown yet, so the wish to start minimised is just noted for
    // ShowForm.
    if (atLoad) {
        ShowPanel(picProgressInfo);
        m_minimizedAtStart = m_run.Options().StartMinimized;
        return;
    }
    fraEnd->hide();
    fraStart->hide();
    ShowPanel(picProgressInfo);
    // Lets the panel be painted before the copy work takes over the thread.
    QCoreApplication::processEvents();
}

void frmKZ::ShowRunErrors(int afterRunAction)
{
    // Prepares the end frame while it may still be hidden; the text and colour appear when
    // ShowEndFrame brings it up.
    Label2->setText(TL(396, QStringLiteral("Es sind während des Kopiervorgangs Fehler aufgetreten.")));
    QPalette pal = Label2->palette();
    pal.setColor(QPalette::WindowText,
                 Options().ThemeDarkMode ? ColorFromWin(DarkModeColors().DarkErrorTextColor) : QColor(Qt::red));
    Label2->setPalette(pal);
    cboComputerBeenden(0)->setCurrentIndex(afterRunAction);
}

AfterRunChoice frmKZ::AfterRun() const
{
    AfterRunChoice choice;
    // Only the progress panel is read. Choices made in the end frame count as well, since the list
    // and the force box are kept equal in both places.
    choice.Action = picProgressInfo->chkPCausschalten->isChecked();
    choice.EndAction = cboComputerBeenden(0)->currentIndex();
    choice.Force = chkPCausschaltenErzwingen(0)->isChecked();
    choice.SkipAfterErrors = picProgressInfo->chkPCausschaltenFehler->isChecked();
    return choice;
}

// Goes through the panel's own button code, so a cancel from the sequence takes the same path as a
// click by the user.
void frmKZ::CancelRun() { picProgressInfo->cmdVorgang_Click(RunButtonCancel); }

void frmKZ::ShowPanel(QWidget* panel)
{
    // The other panels are hidden first, so that the size hint used below isn't mixed with a
    // second visible panel in the layout.
    for (QWidget* p : {static_cast<QWidget*>(picProgressInfo), static_cast<QWidget*>(fraStart),
                       static_cast<QWidget*>(fraEnd)}) {
        if (p != panel)
            p->hide();
    }
    panel->show();
    // The panel's hint is widened to at least 480 for the progress panel and 360 for the frames: a
    // hint of 400 by 200 gives 480 by 200 for the first and stays 400 by 200 for the others. A
    // minimised window keeps its size.
    if (!isMinimized())
        resize(panel->sizeHint().expandedTo(QSize(panel == picProgressInfo ? 480 : 360, 0)));
}

void frmKZ::ShowEndFrame()
{
    ShowPanel(fraEnd);
    // Brings the window back when the run ended while it was minimised or hidden in the
    // notification area.
    showNormal();
    unsetCursor();
}

void frmKZ::cmdStart_Click()
{
    // Three rows with the middle one unticked give true, false, true; KeepTicked receives one
    // value per profile in list order.
    QList<bool> ticked;
    for (int i = 0; i < lstProfile->count(); ++i)
        ticked << (lstProfile->item(i)->checkState() == Qt::Checked);
    // With nothing ticked the start frame simply stays open.
    if (!ticked.contains(true))
        return;
    if (m_run.Options().StartMinimized)
        showMinimized();
    m_run.KeepTicked(ticked);
    Start_Kopiervorgang_von_KommandoZeile();
    m_run.EndOfRun();
}

void frmKZ::Start_Kopiervorgang_von_KommandoZeile() { m_run.Run(); }

void frmKZ::RunButtonPressed(int index)
{
    // The panel has set RunState and StopReason; a cancel also tells the end
    // frame and skips the after-run action.
    if (index != RunButtonCancel)
        return;
    // The cancel takes effect when the engine reaches its next check, so the frame's title tells
    // the user meanwhile that it was received.
    picProgressInfo->fraFortschritt[0]->setTitle(TL(406, QStringLiteral("Kopiervorgang wird abgebrochen...")));
    Label2->setText(TL(407, QStringLiteral("Der Kopiervorgang wurde gestoppt.")));
    m_run.Cancel();
}

void frmKZ::cboComputerBeenden_Click(int index)
{
    // Setting the partner's row runs this handler again for the other index. The flag stops that
    // inner call from copying back: choosing row 2 in list 0 sets list 1 to 2, and the inner call
    // just updates the button.
    if (!m_syncing) {
        m_syncing = true;
        cboComputerBeenden(1 - index)->setCurrentIndex(cboComputerBeenden(index)->currentIndex());
        m_syncing = false;
    }
    // Closing the program is the one choice that leaves nothing to call off, so the cancel button
    // is greyed out for it. List 0 can be read for either index, since both are equal by now.
    cmdAbbrechen->setEnabled(cboComputerBeenden(0)->currentIndex() != EndActionCloseProgram);
}

void frmKZ::chkPCausschaltenErzwingen_Click(int index)
{
    // Same guard as for the lists; here the inner call has nothing left to do and returns.
    if (m_syncing)
        return;
    m_syncing = true;
    chkPCausschaltenErzwingen(1 - index)->setChecked(chkPCausschaltenErzwingen(index)->isChecked());
    m_syncing = false;
}

void frmKZ::CloseForm()
{
    // Marks the close as coming from the program, so that closeEvent doesn't count it as a cancel
    // by the user.
    m_closingByCode = true;
    if (isVisible()) {
        close();
    } else {
        // A window that is hidden in the notification area or was not shown yet gets its
        // closeEvent by a direct call, so the closing steps run for it too.
        QCloseEvent event;
        closeEvent(&event);
    }
    m_closingByCode = false;
}

void frmKZ::closeEvent(QCloseEvent* event)
{
    // A further close after the sequence has ended must not repeat the steps below or emit Closed
    // again.
    if (m_run.IsClosed()) {
        event->accept();
        return;
    }
    const bool byUser = !m_closingByCode;
    // Closing by the title bar counts as a cancel as long as the start frame or the progress panel
    // shows. On the end frame it works like the OK button, and the chosen action remains in force.
    if (byUser && (fraStart->isVisible() || picProgressInfo->isVisible()))
        m_run.Cancel();
    if (m_run.RunActive()) {
        // The engine is still working inside this window: stop it and let the
        // run's end decide what follows.
        event->ignore();
        showNormal();
        RunState() = RunStateCancelledByUser;
        RunCancelReason() = 6;
        return;
    }
    DeleteTaskbarIconWide();
    // The sequence is told before Closed is emitted, because whoever receives that signal may read
    // ExitCode.
    m_run.Closed();
    TimerVorgang.stop();
    TrayAnimationActive() = 0;
    HostWindowMinimized() = 0;
    event->accept();
    Q_EMIT Closed();
}

// A visible end frame tells the sequence that the run is already over.
void frmKZ::CancelBySignal() { m_run.CancelBySignal(fraEnd->isVisible()); }

void frmKZ::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Minimising may come without a resize event, so state changes are passed to HandleResize as
    // well.
    if (event->type() == QEvent::WindowStateChange)
        HandleResize();
}

void frmKZ::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    HandleResize();
}

void frmKZ::HandleResize()
{
    // The steps below can cause another resize or state change, which the flag turns away. After
    // closing, the test keeps the tray icon from being added again.
    if (m_inResize || m_run.IsClosed())
        return;
    m_inResize = true;
    if (isMinimized()) {
        HostWindowMinimized() = 1;
        AddTaskbarIconWide(this, picTaskbar[0], m_sCaption);
        // Showing a window minimised changes its state before it becomes
        // visible; hiding waits until that is done.
        QTimer::singleShot(0, this, [this] {
            // The state is tested again because the window may have been restored or closed before
            // this call gets its turn.
            if (isMinimized() && !m_run.IsClosed())
                hide();
        });
    } else {
        HostWindowMinimized() = 0;
        // Puts the program's title back if SetCaption had replaced it.
        setWindowTitle(m_sCaption);
        if (TaskbarIcon().Window == this)
            DeleteTaskbarIconWide();
        // The progress panel follows the window through the layout.
    }
    m_inResize = false;
}

void frmKZ::TrayMouseMessage(int message)
{
    // Clearing the minimised state leads through changeEvent to HandleResize, which removes the
    // tray icon.
    if (message == kTrayLeftDoubleClick) {
        showNormal();
        show();
    } else if (message == kTrayRightButtonUp) {
        raise();
        activateWindow();
        // The menu is used without a null test: Form_Load creates it before it adds the icon that
        // sends these messages.
        cbrMain->FindContextMenu(kTrayMenuId)->ShowPopup(QCursor::pos());
    }
}

void frmKZ::MenuCommand(int id)
{
    if (id == 2) {
        showNormal();
        show();
    } else if (id == 3) {
        // During a run the window isn't closed from here. The request is recorded, the engine
        // stops, and the end of the run decides about closing.
        if (m_run.RunActive()) {
            RunState() = RunStateCancelledByUser;
            RunCancelReason() = 6;
            m_run.Cancel();
        } else {
            // Ending from the tray before anything ran is no reason to shut
            // the computer down.
            if (fraStart->isVisible() || !m_activated)
                m_run.Cancel();
            // Reached from the end frame without a cancel, this carries out the chosen after-run
            // action just as OK does.
            CloseForm();
        }
    }
}

void frmKZ::Systray_Start_Icon_Animation()
{
    // The animation needs both options: the icon shown in the notification area and its movement
    // switched on.
    if (Options().ShowAtSystray && Options().AnimateSystrayIcon) {
        TrayAnimationActive() = 1;
        TimerVorgang.setInterval(Constants().AnimationIntervalMs);
        TimerVorgang.start();
    }
}

void frmKZ::Systray_Change_ToolTipText(const QString& text)
{
    if (Options().ShowAtSystray)
        SetTaskbarIconTooltipWide(text);
}

void frmKZ::Systray_Stop_Icon_Animation()
{
    // Flag and timer are reset whatever the options say now, since they may have changed after the
    // start.
    TrayAnimationActive() = 0;
    TimerVorgang.stop();
    if (Options().ShowAtSystray) {
        // The animation may have stopped on the second picture, so the resting picture is set
        // again.
        SetTaskbarIconWide(picTaskbar[0]);
        SetTaskbarIconTooltipWide(GetAppTitle());
    }
}

void frmKZ::AnimateTaskbarIcon()
{
    if (!TrayAnimationActive())
        return;
    // Switches between 0 and 1. The frame starts at 0, so the first tick shows picture 1.
    m_animationFrame = 1 - m_animationFrame;
    SetTaskbarIconWide(picTaskbar[m_animationFrame]);
}

void frmKZ::SetVorgangInfo(int index, const QString& caption) { picProgressInfo->SetVorgangInfo(index, caption); }

// This window has no such labels, so the host's call is accepted and dropped.
void frmKZ::SetLabel1(int, const QString&) {}

void frmKZ::SetFortschritt(int index, int value, const QString& text)
{
    picProgressInfo->SetFortschritt(index, value, text);
}

void frmKZ::SetFortschrittRange(int index, int max, bool showPercentText)
{
    picProgressInfo->SetFortschrittRange(index, max, showPercentText);
}

void frmKZ::SetVorgangButton(int index, bool enabled, const QString& caption)
{
    picProgressInfo->SetVorgangButton(index, enabled, caption);
}

void frmKZ::SetVorgangButtonBold(int index, bool bold) { picProgressInfo->SetVorgangButtonBold(index, bold); }

void frmKZ::RefreshVorgangInfo(int index) { picProgressInfo->RefreshVorgangInfo(index); }

// Rows for a live log are dropped too, as no panel here lists them.
void frmKZ::AddLiveLogRow(const LiveLogRow&) {}

// The engine calls this while it works, and it is what lets clicks, painting and tray messages
// through. Handlers such as closeEvent can therefore run inside the engine's call.
void frmKZ::ProcessEvents() { QCoreApplication::processEvents(); }

int frmKZ::AccessDelayMs() const { return picProgressInfo->AccessDelayMs(); }

void frmKZ::SetCaption(const QString& caption) { setWindowTitle(caption); }

// The counterpart of SetCaption; m_sCaption itself isn't changed by either, so the title can be
// restored after several captions.
void frmKZ::RestoreCaption() { setWindowTitle(m_sCaption); }

void frmKZ::SetRunOptions(bool lowPriority, bool diskPause, int pauseMs)
{
    picProgressInfo->SetRunOptions(lowPriority, diskPause, pauseMs);
}
