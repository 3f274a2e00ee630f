#include "ui/InputBoxW.h"

#include "ModalDriver.h"
#include "TestSupport.h"
#include "settings/ProgramOptions.h"
#include "ui/MsgBoxW.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::WhenModal;

namespace {

struct Options {
    QString title = QStringLiteral("Umbenennen");
    QString prompt = QStringLiteral("Neuer Name:");
    QString toolTip;
    QString defaultText;
    bool numbersOnly = false;
    bool trim = false;
    bool fileName = false;
    bool email = false;
    int maxLength = 0;
    bool isFileName = false;
    bool isRename = false;
};

// Opens the real window, lets act drive it, and returns what InputBoxW gave.
QString ask(const Options& o, std::function<void(frmTextInputW*)> act, bool* canceledOut = nullptr)
{
    WhenModal<frmTextInputW>(std::move(act));
    bool canceled = false;
    const QString text = InputBoxW({.Prompt = o.prompt,
                                    .Title = o.title,
                                    .DefaultText = o.defaultText,
                                    .ToolTip = o.toolTip,
                                    .Trim = o.trim,
                                    .CheckForValidFilename = o.fileName,
                                    .CheckForValidEmail = o.email,
                                    .AllowNumbersOnly = o.numbersOnly,
                                    .MaxLength = o.maxLength,
                                    .IsFileName = o.isFileName,
                                    .IsRename = o.isRename},
                                   canceled);
    if (canceledOut)
        *canceledOut = canceled;
    return text;
}

void typeAndConfirm(frmTextInputW* form, const QString& text)
{
    form->txtInput->selectAll();
    QTest::keyClick(form->txtInput, Qt::Key_Delete);
    QTest::keyClicks(form->txtInput, text);
    QTest::keyClick(form->txtInput, Qt::Key_Return);
}

// Presses Enter in the field and returns the text of the message that it
// brought up (answered with Enter), empty when none came.
QString confirmExpectingMessage(frmTextInputW* form)
{
    QString message;
    WhenModal<QMessageBox>(
        [&](QMessageBox* box) {
            message = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        },
        2000);
    QTest::keyClick(form->txtInput, Qt::Key_Return);
    return message;
}

TEST(InputBoxLayout, PromptLinesDecideFieldButtonsAndHeight)
{
    const struct {
        bool promptEmpty;
        int lines;
        int textHeight;
        double promptHeight;
        double inputTop;
        double okTop;
        double fixHeight;
    } cases[] = {
        // No prompt: shorter by the distance of the two tops, then grown just
        // enough for the buttons.
        {true, 0, 240, 1680, 135, 735, 1410},
        {false, 3, 240, 840, 1095, 1695, 2370},
        {false, 1, 240, 360, 615, 1215, 1935}, // tall enough as designed
        {false, 2, 255, 637.5, 900, 1500, 2175},
    };
    for (const auto& c : cases) {
        const InputBoxLayout l = InputBoxArrange(c.promptEmpty, c.lines, c.textHeight);
        EXPECT_EQ(l.PromptVisible, !c.promptEmpty);
        EXPECT_DOUBLE_EQ(l.Prompt.Top, 135);
        EXPECT_DOUBLE_EQ(l.Prompt.Height, c.promptHeight) << c.lines;
        EXPECT_DOUBLE_EQ(l.Input.Top, c.inputTop) << c.lines;
        EXPECT_DOUBLE_EQ(l.Ok.Top, c.okTop) << c.lines;
        EXPECT_DOUBLE_EQ(l.Cancel.Top, c.okTop) << c.lines;
        EXPECT_DOUBLE_EQ(l.FixHeight, c.fixHeight) << c.lines;
        EXPECT_DOUBLE_EQ(l.ClientHeight, c.fixHeight) << c.lines;
        EXPECT_DOUBLE_EQ(l.MinWidth, 5595);
    }
}

TEST(InputBoxLayout, ResizeKeepsMarginsAndCentresTheButtons)
{
    for (double width : {5595.0, 9000.0}) {
        InputBoxLayout l = InputBoxArrange(false, 1, 240);
        InputBoxResize(l, width);
        EXPECT_DOUBLE_EQ(l.Prompt.Width, width - 240);
        EXPECT_DOUBLE_EQ(l.Input.Width, width - 330);
        EXPECT_DOUBLE_EQ(l.Cancel.Left - (l.Ok.Left + l.Ok.Width), l.Input.Left); // the gap
        EXPECT_DOUBLE_EQ((l.Ok.Left + l.Cancel.Left + l.Cancel.Width) / 2, width / 2);
    }
    InputBoxLayout l;
    InputBoxResize(l, 5595);
    EXPECT_DOUBLE_EQ(l.Ok.Left, 1200);
    EXPECT_DOUBLE_EQ(l.Cancel.Left, 2880);
}

TEST(InputBoxSelection, RenamingSelectsTheNameBeforeTheExtension)
{
    const struct {
        const char* text;
        bool isFileName;
        bool isRename;
        int start;
        int length;
    } cases[] = {
        {"report.final.txt", true, true, 0, 12},
        {".profile", true, true, 0, 0},
        {"readme", true, true, 0, 6},
        {"report.final.txt", true, false, 0, 16},
        {"report.final.txt", false, true, 0, 16},
        {"", true, true, 0, 0},
    };
    for (const auto& c : cases) {
        const InputBoxSelection s = InputBoxInitialSelection(QString::fromUtf8(c.text), c.isFileName, c.isRename);
        EXPECT_EQ(s.Start, c.start) << c.text;
        EXPECT_EQ(s.Length, c.length) << c.text;
    }
}

TEST(InputBoxCheck, FileNameThenEmailThenNumber)
{
    const QString reserved = QStringLiteral("Der Name '%1' ist ein reservierter Gerätename und kann nicht verwendet werden!");
    const QString badChar = QStringLiteral("Der Name '%1' enthält das ungültige Zeichen '%2'!");
    const QString control = QStringLiteral("Der Name '%1' enthält das ungültige Steuerzeichen Nr. %2!");
    const QString badMail = QStringLiteral("Die E-Mail-Adresse '%1' ist ungültig!");
    const QString badNumber = QStringLiteral("Die eingegebene Zahl ist ungültig!");
    const struct {
        QString text;
        bool fileName;
        bool email;
        bool number;
        QString expected;
    } cases[] = {
        {"CON", true, false, false, reserved.arg("CON")},
        {"con", true, false, false, reserved.arg("con")},
        {"LPT9", true, false, false, reserved.arg("LPT9")},
        {"NUL", true, false, false, reserved.arg("NUL")},
        {"COM10", true, false, false, {}},
        {"CONSOLE", true, false, false, {}},
        {"CON.txt", true, false, false, {}},
        {"CON,PRN", true, false, false, {}}, // a reserved name only when it is the whole name
        {"a/b:c", true, false, false, badChar.arg("a/b:c", "/")},
        {"x|y\\z", true, false, false, badChar.arg("x|y\\z", "\\")},
        {QStringLiteral("a\tb\x01"), true, false, false, control.arg(QStringLiteral("a\tb\x01"), "1")},
        {QStringLiteral("a\tb"), true, false, false, control.arg(QStringLiteral("a\tb"), "9")},
        {"Bericht 2024", true, false, false, {}},
        // With the file-name check the others do not run.
        {"Bericht", true, true, true, {}},
        {"anna@example.org", false, true, true, {}},
        {"anna@example", false, true, true, badMail.arg("anna@example")},
        {"12", false, false, true, {}},
        {"", false, false, true, badNumber},
        {"12a", false, false, true, badNumber},
        {"", false, false, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputBoxCheck(c.text, c.fileName, c.email, c.number, QLocale::c()), c.expected)
            << c.text.toStdString();
}

TEST(InputBoxCheck, NumbersFollowTheUsersLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct {
        const char* text;
        bool c;
        bool de;
    } cases[] = {
        {"42", true, true},       {" 42 ", true, true}, {"-3", true, true},    {"+3e2", true, true},
        {"1.5", true, false},     {"1,5", false, true}, {"1.234,5", false, true}, {"12a", false, false},
        {"", false, false},       {"  ", false, false}, {"e5", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsLocaleNumber(QString::fromUtf8(c.text), QLocale::c()), c.c) << c.text;
        EXPECT_EQ(IsLocaleNumber(QString::fromUtf8(c.text), german), c.de) << c.text;
    }
}

TEST(InputBoxLayout, LineCountWrapsAndCountsEveryBreak)
{
    const QFont font = QApplication::font();
    EXPECT_EQ(WrappedLineCount(QStringLiteral("kurz"), font, 300), 1);
    EXPECT_EQ(WrappedLineCount(QStringLiteral("a\r\nb\r\nc"), font, 300), 3);
    EXPECT_EQ(WrappedLineCount(QStringLiteral("a\r\n"), font, 300), 2);
    const QString longText = QStringLiteral("Wort ").repeated(60);
    EXPECT_GT(WrappedLineCount(longText, font, 300), 3);
    EXPECT_GT(WrappedLineCount(QStringLiteral("x").repeated(400), font, 300), 1); // one long word breaks too
}

TEST(InputBoxWindow, ReturnsTheTextConfirmedWithEnterTrimmedAsAsked)
{
    const struct {
        const char* typed;
        bool trim;
        const char* expected;
    } cases[] = {
        {"  Neuer Name  ", true, "Neuer Name"},
        {"  Neuer Name  ", false, "  Neuer Name  "},
        {"\tTab ", true, "\tTab"}, // only blanks are cut
    };
    for (const auto& c : cases) {
        Options o;
        o.trim = c.trim;
        bool canceled = true;
        const QString text = ask(
            o,
            [&](frmTextInputW* f) {
                f->txtInput->setText(QString::fromUtf8(c.typed));
                QTest::keyClick(f->txtInput, Qt::Key_Return);
            },
            &canceled);
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
        EXPECT_FALSE(canceled);
    }
}

TEST(InputBoxWindow, EscapeCancelsShiftEscapeDoesNothingCloseGivesEmpty)
{
    Options o;
    o.defaultText = QStringLiteral("alt");
    bool canceled = false;
    EXPECT_EQ(ask(o, [](frmTextInputW* f) { QTest::keyClick(f->txtInput, Qt::Key_Escape); }, &canceled), QString());
    EXPECT_TRUE(canceled);

    EXPECT_EQ(ask(o,
                  [](frmTextInputW* f) {
                      QTest::keyClick(f->txtInput, Qt::Key_Escape, Qt::ShiftModifier);
                      EXPECT_TRUE(f->isVisible());
                      QTest::mouseClick(f->cmdOK, Qt::LeftButton);
                  },
                  &canceled),
              QStringLiteral("alt"));
    EXPECT_FALSE(canceled);

    EXPECT_EQ(ask(o, [](frmTextInputW* f) { QTest::mouseClick(f->cmdCancel, Qt::LeftButton); }, &canceled), QString());
    EXPECT_TRUE(canceled);

    // The close command (Alt+F4): empty text, but not cancelled.
    EXPECT_EQ(ask(o, [](frmTextInputW* f) { f->close(); }, &canceled), QString());
    EXPECT_FALSE(canceled);
}

TEST(InputBoxWindow, EnterConfirmsOnlyWhenItWentDownInTheField)
{
    Options o;
    o.defaultText = QStringLiteral("Wert");
    EXPECT_EQ(ask(o,
                  [](frmTextInputW* f) {
                      // The release of the Enter that opened the window.
                      QTest::sendKeyEvent(QTest::Release, f->txtInput, Qt::Key_Return, '\r', Qt::NoModifier);
                      QApplication::processEvents();
                      EXPECT_TRUE(f->isVisible());
                      QTest::keyClick(f->txtInput, Qt::Key_Return);
                  }),
              QStringLiteral("Wert"));
}

TEST(InputBoxWindow, NumbersOnlyFieldTakesDigitsAndRefusesNoNumber)
{
    Options o;
    o.numbersOnly = true;
    o.trim = true;
    o.maxLength = 3;
    EXPECT_EQ(ask(o,
                  [](frmTextInputW* f) {
                      EXPECT_EQ(confirmExpectingMessage(f), QStringLiteral("Die eingegebene Zahl ist ungültig!"));
                      EXPECT_TRUE(f->isVisible());
                      QTest::keyClicks(f->txtInput, QStringLiteral("1a-2 x3456"));
                      EXPECT_EQ(f->txtInput->text(), QStringLiteral("123"));
                      QTest::keyClick(f->txtInput, Qt::Key_Return);
                  }),
              QStringLiteral("123"));
}

TEST(InputBoxWindow, FileNameCheckNamesTheFirstBadCharacterAndKeepsTheWindow)
{
    Options o;
    o.fileName = true;
    o.email = true;
    EXPECT_EQ(ask(o,
                  [](frmTextInputW* f) {
                      QTest::keyClicks(f->txtInput, QStringLiteral("a/b:c"));
                      EXPECT_EQ(confirmExpectingMessage(f),
                                QStringLiteral("Der Name 'a/b:c' enthält das ungültige Zeichen '/'!"));
                      EXPECT_TRUE(f->isVisible());
                      EXPECT_TRUE(QTest::qWaitFor([f] { return f->txtInput->hasFocus(); }, 60000));
                      typeAndConfirm(f, QStringLiteral("abc"));
                  }),
              QStringLiteral("abc"));
}

TEST(InputBoxWindow, EmailCheckRefusesAMalformedAddress)
{
    Options o;
    o.email = true;
    EXPECT_EQ(ask(o,
                  [](frmTextInputW* f) {
                      QTest::keyClicks(f->txtInput, QStringLiteral("anna@@example.org"));
                      EXPECT_EQ(confirmExpectingMessage(f),
                                QStringLiteral("Die E-Mail-Adresse 'anna@@example.org' ist ungültig!"));
                      typeAndConfirm(f, QStringLiteral("anna@example.org"));
                  }),
              QStringLiteral("anna@example.org"));
}

TEST(InputBoxWindow, FirstShowSelectsTheNameToRename)
{
    const struct {
        const char* text;
        bool rename;
        const char* selected;
    } cases[] = {
        {"report.final.txt", true, "report.final"},
        {".profile", true, ""},
        {"readme", true, "readme"},
        {"report.final.txt", false, "report.final.txt"},
    };
    for (const auto& c : cases) {
        Options o;
        o.defaultText = QString::fromUtf8(c.text);
        o.isFileName = true;
        o.isRename = c.rename;
        QString selected;
        bool focused = false;
        ask(o, [&](frmTextInputW* f) {
            focused = QTest::qWaitFor([f] { return f->txtInput->hasFocus(); }, 60000);
            selected = f->txtInput->selectedText();
            QTest::keyClick(f->txtInput, Qt::Key_Escape);
        });
        EXPECT_TRUE(focused) << c.text;
        EXPECT_EQ(selected, QString::fromUtf8(c.selected)) << c.text;
    }
}

TEST(InputBoxWindow, SizedForThePromptAndOnlyWidthCanChange)
{
    const int tx = ScreenTwipsPerPixelX();
    const int ty = ScreenTwipsPerPixelY();
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    for (const char* prompt : {"", "Neuer Name:", "Eine lange Frage, die über mehrere Zeilen umbricht, weil sie viel "
                                                   "mehr Wörter enthält, als in eine einzige Zeile des Fensters "
                                                   "passen, und noch einige mehr."}) {
        Options o;
        o.prompt = QString::fromUtf8(prompt);
        ask(o, [&](frmTextInputW* f) {
            const InputBoxLayout& l = f->Layout();
            EXPECT_EQ(f->txtPrompt->isVisible(), *prompt != 0);
            EXPECT_EQ(f->txtInput->y(), int(std::lrint(l.Input.Top / ty)));
            EXPECT_EQ(f->FixHeight, int(std::lrint(l.FixHeight)));
            EXPECT_EQ(f->minimumHeight(), f->FixHeight / ty);
            EXPECT_EQ(f->maximumHeight(), f->FixHeight / ty);
            EXPECT_EQ(f->minimumWidth(), f->MinWidth / tx);
            EXPECT_EQ(f->maximumWidth(), screenWidth);
            EXPECT_EQ(f->height(), f->FixHeight / ty);
            // Buttons sit below the field and inside the window.
            EXPECT_GT(f->cmdOK->y(), f->txtInput->y() + f->txtInput->height());
            EXPECT_LE(f->cmdOK->y() + f->cmdOK->height(), f->height());

            f->resize(f->width() + 200, f->height());
            QApplication::processEvents();
            EXPECT_EQ(f->txtInput->width(), f->width() - 2 * f->txtInput->x());
            const int gap = f->cmdCancel->x() - (f->cmdOK->x() + f->cmdOK->width());
            EXPECT_NEAR(gap, 165.0 / tx, 1.0);
            QTest::keyClick(f->txtInput, Qt::Key_Escape);
        });
    }
    // An empty prompt puts the field where the prompt was.
    InputBoxLayout empty = InputBoxArrange(true, 0, 240);
    EXPECT_DOUBLE_EQ(empty.Input.Top, InputBoxLayout().Prompt.Top);
}

TEST(InputBoxWindow, CaptionTooltipTabOrderAndDarkMode)
{
    for (bool dark : {false, true}) {
        ::Options().ThemeDarkMode = dark;
        Options o;
        o.title.clear();
        o.toolTip = QStringLiteral("Nur Buchstaben");
        ask(o, [&](frmTextInputW* f) {
            EXPECT_EQ(f->windowTitle(), GetAppExeNameUnicode());
            EXPECT_TRUE(QTest::qWaitFor([f] { return f->txtInput->hasFocus(); }, 60000));
            EXPECT_EQ(f->txtInput->toolTip(), QStringLiteral("Nur Buchstaben"));
            EXPECT_EQ(f->txtInput->maxLength(), QLineEdit().maxLength()); // no limit set
            EXPECT_EQ(f->txtInput->nextInFocusChain(), f->cmdCancel);
            EXPECT_EQ(f->cmdCancel->text(), QStringLiteral("Abbrechen"));
            EXPECT_EQ(f->cmdOK->text(), QStringLiteral("OK"));
            EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            EXPECT_EQ(f->palette().color(QPalette::Window), dark ? QColor(36, 36, 36) : QColor(Qt::white));
            QTest::keyClick(f->txtInput, Qt::Key_F1); // swallowed, no help
            EXPECT_TRUE(f->isVisible());
            QTest::keyClick(f->txtInput, Qt::Key_Escape);
        });
    }
    ::Options().ThemeDarkMode = false;
}

TEST(InputBoxWindow, TypingDiscardsForbiddenCharacters)
{
    frmTextInputW form;
    form.ForbiddenChars = QStringLiteral("*?");
    form.Init_Controls();
    form.show();
    QTest::keyClicks(form.txtInput, QStringLiteral("a*b?c"));
    EXPECT_EQ(form.txtInput->text(), QStringLiteral("abc"));
}

TEST(InputBoxWide, CancelAndEmptyEntryGiveTheSameEmptyText)
{
    const auto wide = [] {
        return InputBoxWide({.Prompt = QStringLiteral("Tage:"),
                             .Title = QStringLiteral("Aufräumen"),
                             .DefaultText = QStringLiteral("90"),
                             .Trim = true,
                             .AllowNumbersOnly = true,
                             .MaxLength = 3});
    };
    WhenModal<frmTextInputW>([](frmTextInputW* f) { QTest::keyClick(f->txtInput, Qt::Key_Escape); });
    EXPECT_EQ(wide(), QString());
    WhenModal<frmTextInputW>([](frmTextInputW* f) { QTest::mouseClick(f->cmdOK, Qt::LeftButton); });
    EXPECT_EQ(wide(), QStringLiteral("90"));
}

TEST(InputBoxW, StandInRepliesInPlaceOfTheWindow)
{
    UserTextRequest seen;
    InputBoxReply reply{QStringLiteral("  neu  "), false};
    SetInputBoxAnswer([&](const UserTextRequest& r) {
        seen = r;
        return reply;
    });
    bool canceled = true;
    EXPECT_EQ(InputBoxW({.Prompt = QStringLiteral("Name:"),
                         .DefaultText = QStringLiteral("alt"),
                         .Trim = true,
                         .CheckForValidFilename = true,
                         .MaxLength = 20,
                         .IsFileName = true,
                         .IsRename = true},
                        canceled),
              QStringLiteral("neu"));
    EXPECT_FALSE(canceled);
    EXPECT_EQ(seen.Title, GetAppExeNameUnicode());
    EXPECT_EQ(seen.DefaultText, QStringLiteral("alt"));
    EXPECT_TRUE(seen.CheckForValidFilename);
    EXPECT_EQ(seen.MaxLength, 20);

    reply = {QStringLiteral("verworfen"), true};
    EXPECT_EQ(InputBoxW({}, canceled), QString());
    EXPECT_TRUE(canceled);
    SetInputBoxAnswer({});
}

} // namespace
