#pragma once
// The progress panel every window that hosts a run shows (the main window's
// progress view, the command-line run window, the scheduler window): the
// run's frame with its progress bars, labels and buttons, the frame of the
// current file, and the frame of the run's options and after-run choices.
// The panel takes the width of its container and is as high as its three
// frames; it shows one of three faces by the kind of run.
//
// The panel's controls keep the names the run code addresses them by
// (lblVorgangInfo(0..18), pbrFortschritt(0..3), cmdVorgang(0..2), chkPause,
// txtPause, ...). The host forwards its run-host members for them to the
// panel's members of the same names. What the buttons and boxes do is the
// run control's (preview/RunControl.h); the panel only calls it.
#include "engine/RunControl.h"

#include <QFrame>

class ProgressBar;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

class ProgressPanel : public QFrame {
    Q_OBJECT
public:
    explicit ProgressPanel(QWidget* parent = nullptr);
    ~ProgressPanel() override;

    // Part of the host's loading: fills the after-run list and selects its
    // first entry; in dark mode gives the panel and its bars the dark colours.
    void Init_Controls(bool darkMode);

    // The face for the kind of run (RunKind 0, 1 or 2), set when the host
    // switches to the panel for a run.
    void ShowFace(int runKind);
    int Face() const { return m_face; }
    // Whether the host offers the copy preview after the run at all (the
    // main window does; a command-line run does not). Without it the box
    // stays hidden and unchecked in every face.
    void SetCopyPreviewOffered(bool offered);

    // The options as a run's start presets them. The priority is applied
    // even when the box already shows it.
    void ApplyRunStartPresets(const RunStartPresets& presets);
    // The run host's options call (copy engine): priority and disk pause.
    void SetRunOptions(bool lowPriority, bool diskPause, int pauseMs);
    // The after-run controls as they stand.
    AfterRunChoice AfterRun() const;

    // The handlers, as the controls call them.
    void cmdVorgang_Click(int index);
    void chkAnwendungsprioritaet_Click();
    void chkPCausschalten_Click();
    void chkKopiervorschauErstellen_Click();
    void txtPause_Validate();
    void cmdHilfe_Click();

    // The run-host members of the panel's elements; indices out of range
    // are ignored. Captions and bar values are held and painted together:
    // when the run's display is painted (PaintRunDisplay, core/RunHost.h:
    // a long loop does so once per refresh interval, before it lets window
    // events run), when an element is repainted at once (RefreshVorgangInfo),
    // and else as soon as the event loop runs. A run that reports every file
    // costs no widget call per file.
    void SetVorgangInfo(int index, const QString& caption);
    void SetFortschritt(int index, int value, const QString& text);
    // Shows what the panel holds.
    void PaintHeld();
    void SetFortschrittRange(int index, int max, bool showPercentText);
    void SetVorgangButton(int index, bool enabled, const QString& caption);
    void SetVorgangButtonBold(int index, bool bold);
    void RefreshVorgangInfo(int index);
    // The delay between disk accesses in milliseconds: the field's value
    // while the box is checked, else 0. The walk asks for it before every
    // entry, so a change applies at once.
    int AccessDelayMs() const;

    // The text a button shows for its Webdings glyph (";" pause, "4" go on,
    // "8" stop the profile, "<" cancel).
    static QString ButtonGlyphText(const QString& webdings);

    QGroupBox* fraFortschritt[3] = {};
    QLabel* lblVorgangInfo[19] = {};
    ProgressBar* pbrFortschritt[4] = {};
    QPushButton* cmdVorgang[3] = {};
    QPushButton* cmdHilfe = nullptr;
    QCheckBox* chkAnwendungsprioritaet = nullptr;
    QCheckBox* chkPause = nullptr;
    QSpinBox* txtPause = nullptr;
    QLabel* lblPause = nullptr;
    QCheckBox* chkPCausschalten = nullptr;
    QComboBox* cboComputerBeenden = nullptr;
    QCheckBox* chkPCausschaltenErzwingen = nullptr;
    QCheckBox* chkPCausschaltenFehler = nullptr;
    QCheckBox* chkKopiervorschauErstellen = nullptr;

Q_SIGNALS:
    // A run button was pressed; RunState and StopReason are already set.
    void RunButtonClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildRunFrame();
    void BuildFileFrame();
    void BuildOptionsFrame();
    QString module() const;
    AfterRunBoxes afterRunBoxes() const;
    void setAfterRunBoxes(const AfterRunBoxes& boxes);

    // Marks what was set as held and makes sure the event loop paints it.
    void hold();

    int m_face = 0;
    bool m_copyPreviewOffered = true;
    QString m_heldInfo[19];
    quint32 m_heldInfoMask = 0;
    int m_heldBarValue[4] = {};
    QString m_heldBarText[4];
    quint32 m_heldBarMask = 0;
    QTimer* m_paintTimer = nullptr;
    int m_accessDelayMs = 0;
};
