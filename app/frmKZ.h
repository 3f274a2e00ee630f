#pragma once
// The command-line run window: the only window of a "-h" run and the run's
// host for the life of the process. It is the view of the command-line
// run's sequence (start/CommandLineRunSequence.h), which decides what
// follows what, and draws one panel at a time: the start frame ("-s", the
// user ticks the profiles to run), the progress panel while the copy engine
// runs, and the end frame ("-e"). While minimised it lives in the
// notification area. It lets the user pause, stop the current profile or
// cancel, and lowers the process priority on request; the sequence performs
// the after-run action when it closes (unless the run was cancelled) and
// gives the ExitCode.
//
// The progress panel is the one every run window shows
// (preview/ProgressPanel.h); its controls are the panel's and keep their
// names there. The copy engine reaches its labels, bars and options through
// the RunHost members, which this window hands to the panel, and picTaskbar
// and m_sCaption as members of this window.
#include "app/CommandLineRun.h"
#include "core/RunHost.h"
#include "start/CommandLineRunSequence.h"
#include "preview/ProgressPanel.h"

#include <QIcon>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

class CommandBars;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

class frmKZ : public QWidget, public RunHost, private CommandLineRunView {
    Q_OBJECT
public:
    frmKZ(const QStringList& profiles, const CommandLineRunOptions& options, QWidget* parent = nullptr);
    ~frmKZ() override;

    // Loading: icons, run host, caption, options, translation, panels, tray
    // icon, after-run action from the command line. False when the window
    // closed at once because there is nothing to run.
    bool Form_Load();
    // Shows the window as loading decided (normal or minimised).
    void ShowForm();
    // The first activation: without "-s" the run starts at once.
    void Form_Activate();

    // Runs the profile list (first activation or the start button).
    void Start_Kopiervorgang_von_KommandoZeile();

    // The process's exit code once the window has closed.
    int ExitCode() const { return m_run.ExitCode(); }
    bool IsClosed() const { return m_run.IsClosed(); }
    bool Cancelled() const { return m_run.Cancelled(); }
    bool ErrorFlag() const { return m_run.ErrorFlag(); }
    bool RunActive() const { return m_run.RunActive(); }
    const QStringList& ProfileList() const { return m_run.Profiles(); }

    // A signal to end the process (SIGINT, SIGTERM), on the event loop: a
    // run in progress is cancelled as by the cancel button, and the process
    // then ends with exit code 1; before the run the window closes without
    // running, after it without the after-run action.
    void CancelBySignal();

    // The notification-area menu's commands: 2 restore, 3 end.
    void MenuCommand(int id);
    // A mouse message of the tray icon (515 double click, 517 right button).
    void TrayMouseMessage(int message);

    // RunHost.
    void SetVorgangInfo(int index, const QString& caption) override;
    void SetLabel1(int index, const QString& caption) override;
    void SetFortschritt(int index, int value, const QString& text) override;
    void SetFortschrittRange(int index, int max, bool showPercentText) override;
    void SetVorgangButton(int index, bool enabled, const QString& caption) override;
    void SetVorgangButtonBold(int index, bool bold) override;
    void RefreshVorgangInfo(int index) override;
    void AddLiveLogRow(const LiveLogRow& row) override;
    void Systray_Start_Icon_Animation() override;
    void Systray_Change_ToolTipText(const QString& text) override;
    void Systray_Stop_Icon_Animation() override;
    void ProcessEvents() override;
    int AccessDelayMs() const override;
    void SetCaption(const QString& caption) override;
    void RestoreCaption() override;
    void SetRunOptions(bool lowPriority, bool diskPause, int pauseMs) override;

    // The caption the window keeps for itself (the program's title).
    QString m_sCaption;

    // Progress panel, with its controls.
    ProgressPanel* picProgressInfo = nullptr;
    // The after-run action's list and its force box: 0 the progress
    // panel's, 1 the end frame's.
    QComboBox* cboComputerBeenden(int index) const;
    QCheckBox* chkPCausschaltenErzwingen(int index) const;
    // Start frame.
    QFrame* fraStart = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* ImageLogo = nullptr;
    QListWidget* lstProfile = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdBeendenStart = nullptr;
    QPushButton* cmdProfilInfo = nullptr;
    // End frame.
    QFrame* fraEnd = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdBeenden = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QPushButton* cmdFehlerinfo = nullptr;
    QPushButton* cmdLogError = nullptr;
    // The two pictures of the tray icon's animation, its timer, and the
    // command bars that hold the notification area's menu (context menu
    // kTrayMenuId).
    QIcon picTaskbar[2];
    QTimer TimerVorgang;
    CommandBars* cbrMain = nullptr;
    static constexpr int kTrayMenuId = 1;

Q_SIGNALS:
    // The window has finished closing; ExitCode is final.
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void Init_Menu();
    void Init_Controls();
    void ShowPanel(QWidget* panel);
    void CloseForm();
    // The run's view.
    void ShowStartFrame(const QStringList& profiles) override;
    void ShowProgress(bool atLoad) override;
    void ShowRunErrors(int afterRunAction) override;
    void ShowEndFrame() override;
    AfterRunChoice AfterRun() const override;
    void CancelRun() override;
    void Close() override { CloseForm(); }
    void cmdStart_Click();
    void RunButtonPressed(int index);
    void cboComputerBeenden_Click(int index);
    void chkPCausschaltenErzwingen_Click(int index);
    void AnimateTaskbarIcon();
    void HandleResize();

    CommandLineRunSequence m_run;
    bool m_activated = false;
    bool m_closingByCode = false;
    bool m_inResize = false;
    bool m_syncing = false;
    int m_animationFrame = 0;
    bool m_minimizedAtStart = false;
    QComboBox* m_endFrameAction = nullptr;
    QCheckBox* m_endFrameForce = nullptr;
};
