#pragma once
// The program's modal one-line text input: a prompt, a text field and OK and
// Cancel, optionally checking the text as a file name, an e-mail address or a
// number before it lets the user confirm. InputBoxW prepares and shows the
// window frmTextInputW and returns the text; every caller goes through
// InputBoxWide, which drops the canceled flag. The window can only be made
// wider; its height is fixed by the layout computed for the prompt.
//
// Sizes are computed in twips (1/1440 inch) as the window was designed and
// turned into pixels with the screen's whole twips per pixel (15 at 96 dots
// per inch). They describe the client area: the frame belongs to the window
// manager. The arithmetic and the checks are plain functions below so that
// they can be tested without a screen.
#include "core/UserPresenter.h"

#include <QDialog>
#include <QLocale>
#include <QString>
#include <functional>

class QFont;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// One control's place in twips.
struct InputBoxPlace {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};

// The window's layout in twips, starting as designed.
struct InputBoxLayout {
    bool PromptVisible = true;
    InputBoxPlace Prompt{120, 135, 5295, 1680};
    InputBoxPlace Input{165, 855, 5265, 375};
    InputBoxPlace Cancel{3375, 1350, 1515, 450};
    InputBoxPlace Ok{1620, 1350, 1515, 450};
    double ClientWidth = 5595;
    double ClientHeight = 1935;
    double FixHeight = 0; // the height the window keeps
    double MinWidth = 0;  // the narrowest the window may become
};

// The layout for a prompt (empty or of lineCount wrapped lines, each
// textHeight twips high): the prompt box sized to its lines, the text field
// below it, the buttons half a button height below that, the window made
// taller when the buttons would not fit.
InputBoxLayout InputBoxArrange(bool promptEmpty, int lineCount, int textHeight);

// Widths and button places for a client width in twips: both boxes keep
// their left margin on either side, the buttons stay centred with a gap of
// the text field's left margin between them.
void InputBoxResize(InputBoxLayout& layout, double clientWidth);

// What is selected when the window first shows its text: the whole text, or,
// when renaming a file name, its part before the last "." (nothing when the
// name starts with its only ".").
struct InputBoxSelection {
    int Start = 0;
    int Length = 0;
};
InputBoxSelection InputBoxInitialSelection(const QString& text, bool isFileName, bool isRename);

// The message OK shows for the text, empty when it may be confirmed. Only the
// first applicable check runs: file name, else e-mail address, else number.
QString InputBoxCheck(const QString& text, bool checkFileName, bool checkEmail, bool numbersOnly,
                      const QLocale& locale = QLocale());

// True when the text converts to a number under the locale: sign, digits,
// its decimal and group separators, an exponent, surrounding blanks.
bool IsLocaleNumber(const QString& text, const QLocale& locale = QLocale());

// The lines the text takes in a box of that width (pixels), wrapped at word
// boundaries and inside words longer than a line; every line break counts.
int WrappedLineCount(const QString& text, const QFont& font, int widthPixels);

// The screen's twips per pixel, whole numbers (15 at 96 dots per inch).
int ScreenTwipsPerPixelX();
int ScreenTwipsPerPixelY();

// The input window. InputBoxW sets the public members before it shows it.
class frmTextInputW : public QDialog {
    Q_OBJECT
public:
    explicit frmTextInputW(QWidget* owner = nullptr);

    QString sToolTipText;             // tooltip of the text field; empty: none
    bool bAllowNumbersOnly = false;   // digits only; OK requires a number
    bool bCheckForValidFilename = false;
    bool bCheckForValidEmail = false;
    QString ForbiddenChars;           // characters that typing discards
    bool IsFileName = false;          // the text is a file name
    bool IsRename = false;            // the window renames an existing name
    int FixHeight = 0;                // twips, set by the layout
    int MinWidth = 0;                 // twips, set by the layout
    bool Canceled = false;            // left through Cancel

    QPlainTextEdit* txtPrompt = nullptr;
    QLineEdit* txtInput = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

    // Lays the window out for the prompt now in txtPrompt and fixes its size
    // limits.
    void Init_Controls();

    const InputBoxLayout& Layout() const { return layout_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
    void TextBox_SetFocus();
    void Form_Activate();
    void Form_Resize();
    void applyLayout();

    InputBoxLayout layout_;
    bool activated_ = false;
    bool digitsOnly_ = false;
    bool enterPressed_ = false; // the Enter key went down in the text field
};

// Shows the input window for the request (core/UserPresenter.h) and returns
// the text entered: empty after Cancel and after any closing other than OK;
// with Trim, blanks cut at both ends.
//   Title     caption; empty: the program file's name
//   Prompt    text above the field; empty: no prompt line
//   ToolTip   tooltip of the field; empty: none
//   MaxLength above 0: the most characters the field takes
//   canceled  receives whether the window was left through Cancel
// The owner is accepted and not used.
QString InputBoxW(const UserTextRequest& request, bool& canceled);

// What callers use: the same box; a cancelled box and an empty entry both
// give the empty text.
QString InputBoxWide(const UserTextRequest& request);

// A stand-in that answers without a screen gets the request as the window
// would be set up with it (its caption as Title) and gives the field's
// final text and whether Cancel ended the window.
struct InputBoxReply {
    QString Text;
    bool Canceled = false;
};
using InputBoxAnswer = std::function<InputBoxReply(const UserTextRequest&)>;

// With an answer set, InputBoxW takes its reply instead of showing the
// window; an empty answer restores the window. Tests of callers use this.
void SetInputBoxAnswer(InputBoxAnswer answer);
// True while one is set.
bool InputBoxAnswerInstalled();
