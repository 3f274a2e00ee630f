#include "ui/InputBoxW.h"

#include "core/ErrorHandler.h"
#include "settings/Translate.h"
#include "system/Internet.h"
#include "ui/KeysAndScreen.h"
#include "ui/DarkMode.h"
#include "ui/MsgBoxW.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

const QString kWindow = QStringLiteral("frmTextInputW");

InputBoxAnswer& answerSeam()
{
    static InputBoxAnswer answer;
    return answer;
}

template <typename F>
void trapped(const char* procedure, const QString& module, F&& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        const QString name = QString::fromLatin1(procedure);
        Fehlerbehandlung(name, module, 0, AppErrorFromException(e, name));
    }
}

// Blanks (U+0020 only) cut at both ends, as the result's trim does.
QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

int toPixels(double twips, int perPixel) { return int(std::lrint(twips / perPixel)); }

void place(QWidget* widget, const InputBoxPlace& p, int tx, int ty)
{
    widget->setGeometry(toPixels(p.Left, tx), toPixels(p.Top, ty), toPixels(p.Width, tx), toPixels(p.Height, ty));
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

const QString kReservedNames[] = {
    QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),  QStringLiteral("NUL"),
    QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
    QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
    QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
    QStringLiteral("LPT4"), QStringLiteral("LPT5"), QStringLiteral("LPT6"), QStringLiteral("LPT7"),
    QStringLiteral("LPT8"), QStringLiteral("LPT9"),
};

QString fileNameProblem(const QString& name)
{
    for (const QString& reserved : kReservedNames) {
        if (name.compare(reserved, Qt::CaseInsensitive) == 0)
            return TL(5219, QStringLiteral("Der Name '%1' ist ein reservierter Gerätename und kann nicht "
                                           "verwendet werden!"),
                      name);
    }
    // Names must also be usable on Windows file systems, where profiles and
    // their files travel.
    for (QChar c : QStringLiteral("\\/:*?\"<>|")) {
        if (name.contains(c))
            return TL(5220, QStringLiteral("Der Name '%1' enthält das ungültige Zeichen '%2'!"), name, c);
    }
    for (int code = 0; code < 32; ++code) {
        if (name.contains(QChar(code)))
            return TL(5221, QStringLiteral("Der Name '%1' enthält das ungültige Steuerzeichen Nr. %2!"), name, code);
    }
    return {};
}

} // namespace

InputBoxLayout InputBoxArrange(bool promptEmpty, int lineCount, int textHeight)
{
    InputBoxLayout l;
    if (promptEmpty) {
        l.PromptVisible = false;
        l.ClientHeight -= l.Input.Top - l.Prompt.Top;
        l.Input.Top = l.Prompt.Top;
    } else {
        // Half a line to spare below the last line; one more line of space
        // between the prompt's first line's top and the field.
        l.Prompt.Height = textHeight / 2.0 + double(textHeight) * lineCount;
        l.Input.Top = l.Prompt.Top + double(lineCount + 1) * textHeight;
    }
    l.FixHeight = l.ClientHeight;
    l.MinWidth = l.ClientWidth;
    l.Ok.Top = l.Input.Top + l.Input.Height + l.Ok.Height / 2;
    l.Cancel.Top = l.Ok.Top;
    const double needed = l.Ok.Top + l.Ok.Height * 1.5;
    if (needed > l.ClientHeight) {
        l.FixHeight = needed;
        l.ClientHeight = needed;
    }
    return l;
}

void InputBoxResize(InputBoxLayout& l, double clientWidth)
{
    l.ClientWidth = clientWidth;
    l.Prompt.Width = clientWidth - 2 * l.Prompt.Left;
    l.Input.Width = clientWidth - 2 * l.Input.Left;
    l.Ok.Left = clientWidth / 2 - l.Ok.Width - l.Input.Left / 2;
    l.Cancel.Left = clientWidth / 2 + l.Input.Left / 2;
}

InputBoxSelection InputBoxInitialSelection(const QString& text, bool isFileName, bool isRename)
{
    if (text.isEmpty())
        return {};
    if (isFileName && isRename) {
        const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            return {0, int(dot)};
    }
    return {0, int(text.size())};
}

bool IsLocaleNumber(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    locale.toDouble(t, &ok);
    return ok;
}

QString InputBoxCheck(const QString& text, bool checkFileName, bool checkEmail, bool numbersOnly,
                      const QLocale& locale)
{
    if (checkFileName)
        return fileNameProblem(text);
    if (checkEmail)
        return IsValidEmail(text) ? QString() : TL(5484, QStringLiteral("Die E-Mail-Adresse '%1' ist ungültig!"), text);
    if (numbersOnly)
        return IsLocaleNumber(text, locale) ? QString() : TL(5464, QStringLiteral("Die eingegebene Zahl ist ungültig!"));
    return {};
}

int WrappedLineCount(const QString& text, const QFont& font, int widthPixels)
{
    int lines = 0;
    for (const QString& paragraph : LineBreaksToNewlines(text).split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        int count = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthPixels);
            ++count;
        }
        layout.endLayout();
        lines += std::max(count, 1);
    }
    return lines;
}

int ScreenTwipsPerPixelX() { return std::max(1L, std::lrint(TwipsPerPixelX())); }
int ScreenTwipsPerPixelY() { return std::max(1L, std::lrint(TwipsPerPixelY())); }

frmTextInputW::frmTextInputW(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(kWindow);
    trapped("Form_Load", kWindow, [&] {
        QFont f = font();
        f.setFamily(QStringLiteral("Segoe UI"));
        f.setPointSizeF(9.75);
        setFont(f);

        txtPrompt = new QPlainTextEdit(this);
        txtPrompt->setObjectName(QStringLiteral("txtPrompt"));
        txtPrompt->setReadOnly(true);
        txtPrompt->setFrameShape(QFrame::NoFrame);
        txtPrompt->setFocusPolicy(Qt::ClickFocus); // no tab stop
        txtPrompt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        txtPrompt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        txtPrompt->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        txtPrompt->document()->setDocumentMargin(0);

        txtInput = new QLineEdit(this);
        txtInput->setObjectName(QStringLiteral("txtInput"));

        // Enter and Escape act only on their release in the text field, so
        // the buttons must not take Enter as the dialog's default.
        cmdCancel = new QPushButton(TL(400, QStringLiteral("Abbrechen")), this);
        cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
        cmdCancel->setAutoDefault(false);
        cmdOK = new QPushButton(TL(1489, QStringLiteral("OK")), this);
        cmdOK->setObjectName(QStringLiteral("cmdOK"));
        cmdOK->setAutoDefault(false);

        // The design tags: nothing to translate in the boxes, the captions'
        // text ids on the buttons.
        txtPrompt->setProperty("Tag", QStringLiteral("-T-"));
        txtInput->setProperty("Tag", QStringLiteral("-T-"));
        cmdCancel->setProperty("Tag", QStringLiteral("400T-"));
        cmdOK->setProperty("Tag", QStringLiteral("1489T-"));

        setTabOrder(txtInput, cmdCancel);
        setTabOrder(cmdCancel, cmdOK);
        connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
        connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

        QPalette pal = palette();
        if (DarkModeOn()) {
            const QColor back = ColorFromWin(DarkModeColors().DarkBackColor);
            const QColor text = ColorFromWin(DarkModeColors().DarkTextColor);
            for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
                pal.setColor(role, back);
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                pal.setColor(role, text);
        } else {
            pal.setColor(QPalette::Window, Qt::white);
            pal.setColor(QPalette::Base, Qt::white);
        }
        setPalette(pal);
        setAutoFillBackground(true);

        // Key preview: the window sees every key of its controls first.
        for (QWidget* w : {static_cast<QWidget*>(txtPrompt), static_cast<QWidget*>(txtInput),
                           static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(cmdOK)})
            w->installEventFilter(this);

        Canceled = false;
        bAllowNumbersOnly = false;
        bCheckForValidFilename = false;
        bCheckForValidEmail = false;
        applyLayout();
    });
}

void frmTextInputW::Init_Controls()
{
    trapped("Init_Controls", kWindow, [&] {
        const int tx = ScreenTwipsPerPixelX();
        const int ty = ScreenTwipsPerPixelY();
        const QString prompt = txtPrompt->toPlainText();
        const InputBoxLayout designed;
        const int lines = prompt.isEmpty() ? 0 : WrappedLineCount(prompt, font(), toPixels(designed.Prompt.Width, tx));
        const int textHeight = QFontMetrics(font()).lineSpacing() * ty;
        layout_ = InputBoxArrange(prompt.isEmpty(), lines, textHeight);
        FixHeight = int(std::lrint(layout_.FixHeight));
        MinWidth = int(std::lrint(layout_.MinWidth));
        applyLayout();

        // The height never changes; the width never drops below the first
        // layout and may grow to the primary screen's.
        const int screenWidth = GetScreenWidth(true);
        setMinimumSize(MinWidth / tx, FixHeight / ty);
        setMaximumSize(std::max(screenWidth, MinWidth / tx), FixHeight / ty);
        resize(toPixels(layout_.ClientWidth, tx), FixHeight / ty);
    });
}

void frmTextInputW::applyLayout()
{
    const int tx = ScreenTwipsPerPixelX();
    const int ty = ScreenTwipsPerPixelY();
    txtPrompt->setVisible(layout_.PromptVisible);
    place(txtPrompt, layout_.Prompt, tx, ty);
    place(txtInput, layout_.Input, tx, ty);
    place(cmdCancel, layout_.Cancel, tx, ty);
    place(cmdOK, layout_.Ok, tx, ty);
}

void frmTextInputW::Form_Resize()
{
    InputBoxResize(layout_, double(width()) * ScreenTwipsPerPixelX());
    applyLayout();
}

void frmTextInputW::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    try {
        Form_Resize();
    } catch (...) {
        // A step that cannot be laid out keeps its former place.
    }
}

bool frmTextInputW::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        Form_Activate();
    }
    return handled;
}

void frmTextInputW::Form_Activate()
{
    trapped("Form_Activate", kWindow, [&] {
        if (!sToolTipText.isEmpty())
            txtInput->setToolTip(sToolTipText);
        if (bAllowNumbersOnly)
            digitsOnly_ = true;
        if (!txtInput->text().isEmpty()) {
            const InputBoxSelection s = InputBoxInitialSelection(txtInput->text(), IsFileName, IsRename);
            txtInput->setSelection(s.Start, s.Length);
            if (s.Length == 0)
                txtInput->setCursorPosition(0);
        }
        TextBox_SetFocus();
    });
}

void frmTextInputW::TextBox_SetFocus()
{
    if (txtInput)
        txtInput->setFocus(Qt::OtherFocusReason);
}

bool frmTextInputW::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (watched == txtPrompt && type == QEvent::FocusIn) {
        // The prompt is only read; the focus belongs in the field.
        TextBox_SetFocus();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1)
        return true; // no help for this window
    if (watched != txtInput)
        return QDialog::eventFilter(watched, event);

    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (type == QEvent::KeyPress) {
        if (enter) {
            // Only an Enter that goes down here confirms on its release: the
            // release of the key that opened the window (or that closed a
            // message of this window) must not.
            enterPressed_ = true;
            return true;
        }
        if (key->key() == Qt::Key_Escape)
            return true;
        const QString typed = key->text();
        if (typed.size() == 1 && typed[0].unicode() >= 0x20) {
            if (!ForbiddenChars.isEmpty() && ForbiddenChars.contains(typed[0]))
                return true;
            if (digitsOnly_ && !isDigit(typed[0]))
                return true;
        }
        return false;
    }

    if (key->isAutoRepeat())
        return false;
    if (enter) {
        if (enterPressed_) {
            enterPressed_ = false;
            cmdOK_Click();
        }
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        if (!(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            cmdCancel_Click();
        return true;
    }
    return false;
}

void frmTextInputW::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape belong to the text field alone and F1 shows no help;
    // the dialog's own meaning for them (default button, reject) is not used.
    switch (event->key()) {
    case Qt::Key_F1:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void frmTextInputW::cmdCancel_Click()
{
    trapped("cmdCancel_Click", kWindow, [&] {
        txtInput->clear();
        Canceled = true;
        hide();
    });
}

void frmTextInputW::cmdOK_Click()
{
    trapped("cmdOK_Click", kWindow, [&] {
        const QString problem =
            InputBoxCheck(txtInput->text(), bCheckForValidFilename, bCheckForValidEmail, bAllowNumbersOnly);
        if (!problem.isEmpty()) {
            MsgBoxW(problem, MsgBoxStyle::Exclamation, {.Topmost = true, .Owner = this});
            activateWindow(); // back from the message, the field takes the keys again
            TextBox_SetFocus();
            return;
        }
        Canceled = false;
        hide();
    });
}

void frmTextInputW::closeEvent(QCloseEvent* event)
{
    // Only the close command (Alt+F4, the window manager) arrives here; OK and
    // Cancel hide the window. Closing that way gives the empty text.
    trapped("Form_QueryUnload", kWindow, [&] { txtInput->clear(); });
    QDialog::closeEvent(event);
}

void SetInputBoxAnswer(InputBoxAnswer answer) { answerSeam() = std::move(answer); }
bool InputBoxAnswerInstalled() { return bool(answerSeam()); }

QString InputBoxW(const UserTextRequest& request, bool& canceled)
{
    const QString& title = request.Title;
    const QString& prompt = request.Prompt;
    const QString& toolTip = request.ToolTip;
    const QString& defaultText = request.DefaultText;
    const bool allowNumbersOnly = request.AllowNumbersOnly;
    try {
        // The Enter that asked for the box may still be down; give it time to
        // come up so that it is not taken for a confirmation.
        constexpr int kEnter = 13;
        for (int i = 0; i < 7 && IsKeyDown(kEnter); ++i) {
            QThread::msleep(500);
            QCoreApplication::processEvents();
        }
        const QString caption = title.isEmpty() ? GetAppExeNameUnicode() : title;
        QString text;
        if (answerSeam()) {
            UserTextRequest shown = request;
            shown.Title = caption;
            const InputBoxReply reply = answerSeam()(shown);
            canceled = reply.Canceled;
            text = reply.Text;
        } else {
            if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
                canceled = false;
                return {};
            }
            frmTextInputW form(QApplication::activeWindow());
            SetFormCaptionW(&form, caption, false);
            form.IsFileName = request.IsFileName;
            form.IsRename = request.IsRename;
            form.bAllowNumbersOnly = allowNumbersOnly;
            form.bCheckForValidFilename = request.CheckForValidFilename;
            form.bCheckForValidEmail = request.CheckForValidEmail;
            form.txtPrompt->setPlainText(LineBreaksToNewlines(prompt));
            form.Init_Controls();
            if (request.MaxLength > 0)
                form.txtInput->setMaxLength(request.MaxLength);
            form.txtInput->setText(defaultText);
            form.sToolTipText = toolTip;
            form.exec();
            canceled = form.Canceled;
            text = form.txtInput->text();
        }
        if (canceled)
            return {};
        return request.Trim ? trimBlanks(text) : text;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("InputBoxW"), QStringLiteral("UnicodeInputBox"), 0,
                         AppErrorFromException(e, QStringLiteral("InputBoxW")),
                         {toolTip, title, defaultText, allowNumbersOnly});
        return {};
    }
}

QString InputBoxWide(const UserTextRequest& request)
{
    try {
        bool canceled = false;
        const QString text = InputBoxW(request, canceled);
        return request.Trim ? trimBlanks(text) : text;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("InputBoxWide"), QStringLiteral("Unicode"), 0,
                         AppErrorFromException(e, QStringLiteral("InputBoxWide")));
        return {};
    }
}
