#pragma once
// One tooltip for one control, with its own tip window: a frameless tool-tip
// widget of our own (not the toolkit's shared tooltip) that shows the text,
// an optional title with an icon, in the object's colours, as a plain tip or
// a balloon, wrapped at 400 pixels in multi-line mode. The tip comes up when
// the pointer has rested on the control for the delay time (or at once when
// the control asks for its tooltip), stays for the visible time and goes when
// the pointer leaves or presses. A window can change the text while the tip
// is shown. The object owns its tip window, which goes with the control's
// window at the latest; the control belongs to its window: when it goes
// away first, the object simply has nothing left to show for. Releasing the object (or Destroy) gives the control back its own
// tooltip handling.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

// Where a tip of the given size goes: centred below the control, or below
// the pointer; moved into the screen's area, and above the control or the
// pointer when there is no room below (above is then true).
struct TipPlace {
    QRect Rect;
    bool Above = false;
};
TipPlace PlaceTip(const QPoint& pointer, const QRect& control, const QSize& size, const QRect& screenArea,
                  bool centered);

// The tip window itself.
class TooltipWindow : public QWidget {
    Q_OBJECT
public:
    // Line modes: one line whatever the text holds, new lines only at the
    // text's line breaks, or wrapped at WrapWidth and at line breaks.
    enum class Lines { Single, Breaks, Wrap };

    explicit TooltipWindow(QWidget* parent = nullptr);

    void Configure(const QString& title, int icon, Lines lines, int wrapWidth, const QColor& back,
                   const QColor& text, bool balloon);
    void SetText(const QString& text);
    QString Text() const { return text_; }
    QString Title() const { return title_; }
    int IconKind() const { return icon_; }
    bool Balloon() const { return balloon_; }
    QColor BackColor() const { return back_; }
    QColor TextColor() const { return textColor_; }
    // The text as it is laid out: one entry per shown line.
    QStringList ShownLines() const;
    // Sizes itself for its content and shows at the place for the pointer
    // (or centred below the control), without taking the focus.
    void ShowFor(const QPoint& pointer, const QRect& control, bool centered);
    // The tip went above its pointer or control (no room below).
    bool PlacedAbove() const { return above_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize ContentSize() const;
    QRect BodyRect() const;

    QString title_;
    QString text_;
    int icon_ = 0;
    Lines lines_ = Lines::Single;
    int wrapWidth_ = 400;
    QColor back_;
    QColor textColor_;
    bool balloon_ = false;
    bool above_ = false;
};

class CTooltip : public QObject {
    Q_OBJECT
public:
    CTooltip() = default;
    ~CTooltip() override;

    // Stored only; they take effect at the next CreateForControls or Create.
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

    // Replaces an earlier tip window and attaches a new one to the control;
    // for a combo box (flag set) to its edit field, when it has one. In dark
    // mode the tip is dark.
    void CreateForControls(QWidget* control, bool isComboBox);
    // The variant for a form (flag set) or a control on a form: the tip
    // window belongs to the form, new lines come only from the text's line
    // breaks. Nothing happens when the tip is there for the same control
    // with the same text. A missing control is reported.
    void Create(QWidget* controlOrForm, bool isForm);
    // Stores the text; a tip window that exists takes it at once.
    void ChangeToolTipText(const QString& text);
    // Destroys the tip window; nothing happens without one.
    void Destroy();

    // The widget the tip is attached to; null before CreateForControls and
    // after Destroy.
    QWidget* ControlHwnd() const { return control_.data(); }
    // The tip window, null when there is none.
    TooltipWindow* TipWindow() const { return tip_.data(); }
    bool TipShown() const { return tip_ && tip_->isVisible(); }
    // The text as the tip shows it: the title line, when there is one, and
    // the text.
    QString ShownText() const;

Q_SIGNALS:
    void TipShownChanged(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Attach(QWidget* target, QWidget* tipParent, TooltipWindow::Lines lines, bool dark);
    void ShowTip(const QPoint& pointer);
    void HideTip();

    QPointer<QWidget> control_;
    QPointer<TooltipWindow> tip_;
    QString registeredText_;
    QTimer delay_;
    QTimer visible_;
};

// The one-call form every window uses: a standard tip without icon, with the
// text and the title, attached to the control.
void SetToolTipText(QWidget* control, CTooltip& tip, const QString& text, const QString& title,
                    bool isComboBox);
