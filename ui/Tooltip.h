#pragma once
// One tooltip for one control, with its own text that a window can change
// while the tip is shown. The object watches the control's tooltip requests
// and answers them with its text, so the toolkit's own tooltip of the control
// no longer shows; releasing the object (or Destroy) gives the control back
// its own tooltip handling. The control belongs to its window: when it goes
// away first, the object simply has nothing left to show for.
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

class CTooltip : public QObject {
public:
    CTooltip() = default;
    ~CTooltip() override;

    // Stored only; they take effect at the next CreateForControls.
    long BackColor = 0;   // 0 keeps the system colour
    QString Title;
    long ForeColor = 0;   // 0 keeps the system colour
    int Icon = 0;         // 0 none, 1 information, 2 warning, 3 error
    bool Centered = false;
    int Style = 0;        // 0 standard tip, 1 balloon
    QString TipText;
    int VisibleTime = 7000; // ms
    int DelayTime = 500;    // ms
    bool Multiline = false;
    int TipTextWidth() const { return 400; }

    // Replaces an earlier tip and attaches this one to the control; for a
    // combo box (flag set) to its edit field, when it has one.
    void CreateForControls(QWidget* control, bool isComboBox);
    // Stores the text; a tip that is showing takes it at once.
    void ChangeToolTipText(const QString& text);
    // Detaches the tip from its control; nothing happens without one.
    void Destroy();

    // The widget the tip is attached to; null before CreateForControls and
    // after Destroy.
    QWidget* ControlHwnd() const { return control_.data(); }
    // The text as the tip shows it: the title line, when there is one, and
    // the text.
    QString ShownText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> control_;
    bool showing_ = false;
};

// The one-call form every window uses: a standard tip without icon, with the
// text and the title, attached to the control.
void SetToolTipText(QWidget* control, CTooltip& tip, const QString& text, const QString& title,
                    bool isComboBox);
