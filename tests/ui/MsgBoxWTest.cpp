#include "ui/MsgBoxW.h"

#include "ModalDriver.h"
#include "TestSupport.h"
#include "system/AppTitle.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/Language.h"
#include "settings/ProgramOptions.h"
#include "ui/DarkMode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::WhenModal;

namespace {

// Opens a topmost box with fixed text and blocks until it is answered or its time is up. The
// buttons value is a Windows message box style, icon bits included; a timeout of 0 means no
// countdown.
int showPlain(int buttons, int defaultButton = 0, QWidget* owner = nullptr, int timeout = 0)
{
    return MsgBoxW(QStringLiteral("Weiter?"), buttons,
                   {.Title = QStringLiteral("Frage"),
                    .Timeout = timeout,
                    .Topmost = true,
                    .DefaultButton = defaultButton,
                    .Owner = owner});
}

// The countdown's clock for one scope: it stands still until the test moves
// it on, so a box's time is up only when the test says.
struct CountdownClock {
    CountdownClock()
    {
        // The function reads Now through this object at each call, so a change to Now takes effect
        // the next time the box asks for the time.
        SetMsgBoxClock([this] { return Now; });
    }
    // Takes the function out again; it would otherwise point to an object that no longer exists.
    ~CountdownClock() { SetMsgBoxClock({}); }
    QDateTime Now = QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0));
};

TEST(MsgBoxStyle, ComposesIconTopmostAndDefaultButtonBits)
{
    // The parts are Windows style bits: 35 is Yes/No/Cancel (3) with the question icon (32).
    // Default button n adds (n - 1) * 0x100, so 3 gives 0x200 and 4 gives 0x300. Topmost adds
    // 0x40000. With an icon name the icon bits are cleared and 0x80 is set: 64 | 4 becomes 4 |
    // 0x80.
    const struct {
        int buttons;
        bool iconName;
        bool topmost;
        int defaultButton;
        int expected;
    } cases[] = {
        {35, false, false, 0, 35},
        {35, false, false, 1, 35},           // 0 and 1 leave the first button
        {35, false, false, 5, 35},           // and so does any other value
        {35, false, false, 3, 35 | 0x200},   // Cancel of Yes/No/Cancel
        {36, false, false, 2, 36 | 0x100},
        {0, false, false, 4, 0x300},
        {48, false, true, 0, 48 | 0x40000},
        {64 | 4, true, false, 0, 4 | 0x80},  // an icon name replaces the style's icon
        {16, true, true, 2, 0x80 | 0x40000 | 0x100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsgBoxComposeStyle(c.buttons, c.iconName, c.topmost, c.defaultButton), c.expected)
            << c.buttons << " icon " << c.iconName << " default " << c.defaultButton;
}

TEST(MsgBoxStyle, ButtonSetsTheirDefaultAndWhatEscapeAnswers)
{
    using namespace MsgBoxResult;
    // The low four bits choose the button set and the 0x100 steps the default as an index into it:
    // 2 | 0x200 is index 2 of Abort/Retry/Ignore, so Ignore. An escape code of 0 means Escape
    // gives no answer, as in the sets without Cancel; a lone OK is answered by it. For 6 and 15
    // there is no set, so the list is empty and both codes are 0.
    const struct {
        int style;
        QList<int> codes;
        int defaultCode;
        int escapeCode;
    } cases[] = {
        {0, {Ok}, Ok, Ok},
        {1, {Ok, Cancel}, Ok, Cancel},
        {1 | 0x100, {Ok, Cancel}, Cancel, Cancel},
        {2, {Abort, Retry, Ignore}, Abort, 0},
        {2 | 0x200, {Abort, Retry, Ignore}, Ignore, 0},
        {3 | 0x200, {Yes, No, Cancel}, Cancel, Cancel},
        {3 | 0x300, {Yes, No, Cancel}, Yes, Cancel}, // no fourth button: the first
        {4, {Yes, No}, Yes, 0},
        {4 | 0x100 | 32, {Yes, No}, No, 0},
        {5, {Retry, Cancel}, Retry, Cancel},
        {6, {}, 0, 0},
        {15, {}, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MsgBoxButtonCodes(c.style), c.codes) << c.style;
        EXPECT_EQ(MsgBoxDefaultCode(c.style), c.defaultCode) << c.style;
        EXPECT_EQ(MsgBoxEscapeCode(c.style), c.escapeCode) << c.style;
    }
}

TEST(MsgBoxCaption, TitleProgramTitleOrCountdown)
{
    // A timeout above 0 replaces even a given title with the countdown. With 0 or less the title
    // is shown, or the program's own if the title is empty.
    EXPECT_EQ(MsgBoxCaption(QString(), 0), GetAppTitle());
    EXPECT_TRUE(GetAppTitle().startsWith(QStringLiteral("Dorader "))) << GetAppTitle().toStdString();
    EXPECT_EQ(MsgBoxCaption(QStringLiteral("Achtung"), 0), QStringLiteral("Achtung"));
    EXPECT_EQ(MsgBoxCaption(QStringLiteral("Achtung"), -1), QStringLiteral("Achtung"));
    EXPECT_EQ(MsgBoxCaption(QStringLiteral("Achtung"), 5), QStringLiteral("5 Sekunde(n)..."));
    EXPECT_EQ(MsgBoxCaption(QString(), 30), QStringLiteral("30 Sekunde(n)..."));
}

TEST(MsgBoxCountdown, CountsClockSecondsAndEndsAtTheLength)
{
    // Starts late within a second to tell clock seconds from elapsed time. At 10:00:01.100 only
    // 200 ms have passed, yet the caption already shows 4; at 10:00:05.000 the time is up after
    // 4.1 s.
    const QDateTime start(QDate(2024, 3, 1), QTime(10, 0, 0, 900));
    const struct {
        QTime now;
        bool timeUp;
        const char* caption;
    } ticks[] = {
        {QTime(10, 0, 0, 950), false, "5 Sekunde(n)..."},
        {QTime(10, 0, 1, 100), false, "4 Sekunde(n)..."}, // the clock's second changed
        {QTime(10, 0, 4, 999), false, "1 Sekunde(n)..."},
        {QTime(10, 0, 5, 0), true, ""},
        {QTime(10, 0, 9, 0), true, ""},
    };
    for (const auto& t : ticks) {
        // Once the time is up the caption is empty, and a tick that comes later still, as at
        // 10:00:09, gives the same result.
        const MsgBoxCountdownStep step = MsgBoxCountdownTick(5, start, QDateTime(start.date(), t.now));
        EXPECT_EQ(step.TimeUp, t.timeUp) << t.now.toString().toStdString();
        EXPECT_EQ(step.Caption, QString::fromUtf8(t.caption)) << t.now.toString().toStdString();
    }
}

TEST(MsgBoxPosition, CentresOnTheOwnerAndKeepsInsideRightAndBottomOnly)
{
    const QSize box(200, 100);
    const QRect work(0, 0, 1920, 1040);
    // Takes the place of the work area's right and bottom edges when there is no usable one.
    const QSize fallback(1920, 1050); // primary screen 1920 x 1080, less 30
    // The first row: x is 100 + 400 - 100 = 400 and y is 100 + 300 - 50 = 350. In the third, x
    // would be 1850 and the box would end at 2050, past 1920, so it moves to 1920 - 200 = 1720. A
    // right edge of 0 counts as none and the fallback width is used, which gives 1720 again. On
    // the second screen the edge is 1920 + 1280 = 3200, so 3200 - 200 = 3000.
    const struct {
        QRect owner;
        QRect workArea;
        QPoint expected;
    } cases[] = {
        {{100, 100, 800, 600}, work, {400, 350}},
        {{101, 100, 801, 601}, work, {401, 350}},   // halves dropped
        {{1800, 100, 300, 200}, work, {1720, 150}}, // pulled in at the right
        {{100, 980, 400, 200}, work, {200, 940}},   // and at the bottom
        {{-300, -200, 300, 200}, work, {-250, -150}}, // left and top stay outside
        {{1800, 1000, 300, 200}, QRect(), {1720, 950}}, // no screen found
        {{1800, 100, 300, 200}, QRect(-1920, 0, 1920, 1040), {1720, 150}}, // right edge 0
        {{2000, 100, 400, 200}, QRect(1920, 0, 1280, 1000), {2100, 150}},  // second screen
        {{3100, 100, 400, 200}, QRect(1920, 0, 1280, 1000), {3000, 150}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsgBoxPosition(c.owner, box, c.workArea, fallback), c.expected)
            << c.owner.x() << "," << c.owner.y();
}

TEST(MsgBoxDialog, AnswersWithTheCodeOfTheButtonThatEndedIt)
{
    enum Action { Enter, Escape, Click };
    using namespace MsgBoxResult;
    // The clicked code is read for Click alone. Enter takes the default button: 35 with default 3
    // answers Cancel, with default 0 Yes.
    const struct {
        int buttons;
        int defaultButton;
        Action action;
        int clicked;
        int expected;
    } cases[] = {
        {0, 0, Enter, 0, Ok},
        {0, 0, Escape, 0, Ok},
        {1, 0, Escape, 0, Cancel},
        {1, 2, Enter, 0, Cancel},
        {35, 3, Enter, 0, Cancel},
        {35, 0, Enter, 0, Yes},
        {36, 0, Click, No, No},
        {36, 2, Enter, 0, No},
        {2, 0, Click, Retry, Retry},
        {2, 3, Enter, 0, Ignore},
        {5, 0, Enter, 0, Retry},
    };
    for (const auto& c : cases) {
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            // The icon bits must not disturb the choice of the set: 35 still has three buttons.
            EXPECT_EQ(box->buttons().size(), MsgBoxButtonCodes(c.buttons).size());
            switch (c.action) {
            case Enter: QTest::keyClick(box, Qt::Key_Return); break;
            case Escape: QTest::keyClick(box, Qt::Key_Escape); break;
            // box->button() looks up Qt's own button values, so the answer code has to be
            // translated first.
            case Click: QTest::mouseClick(box->button(MsgBoxQtButton(c.clicked)), Qt::LeftButton); break;
            }
        });
        EXPECT_EQ(showPlain(c.buttons, c.defaultButton), c.expected) << c.buttons << " action " << c.action;
    }
}

TEST(MsgBoxDialog, QuestionsWithoutCancelMustBeAnswered)
{
    const struct {
        int buttons;
        int answer;
    } cases[] = {{MsgBoxStyle::YesNo, MsgBoxResult::Yes}, {MsgBoxStyle::AbortRetryIgnore, MsgBoxResult::Retry}};
    for (const auto& c : cases) {
        // Starts as false, so the check after the box also proves that the function inside it ran.
        bool stayed = false;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            QTest::keyClick(box, Qt::Key_Escape);
            box->close();
            // Lets whatever the key and close() have queued take effect before the box is looked
            // at.
            QApplication::processEvents();
            stayed = box->isVisible();
            EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            // Neither Escape nor close() ends these boxes; without this click showPlain would not
            // return.
            QTest::mouseClick(box->button(MsgBoxQtButton(c.answer)), Qt::LeftButton);
        });
        EXPECT_EQ(showPlain(c.buttons), c.answer);
        EXPECT_TRUE(stayed) << c.buttons;
    }
}

TEST(MsgBoxDialog, ShowsPromptCaptionIconAndStaysOnTop)
{
    // The icon comes from the style: 33 is OK/Cancel (1) with the question icon (32). An icon name
    // wins even if no icon can be found for it, so 36 then shows none.
    const struct {
        int buttons;
        QString iconName;
        bool topmost;
        QMessageBox::Icon icon;
    } cases[] = {
        {16, {}, true, QMessageBox::Critical},
        {33, {}, true, QMessageBox::Question},
        {48, {}, false, QMessageBox::Warning},
        {64, {}, true, QMessageBox::Information},
        {0, {}, true, QMessageBox::NoIcon},
        {36, QStringLiteral("no-such-icon"), true, QMessageBox::NoIcon},
    };
    for (const auto& c : cases) {
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Prüfung"));
            // The prompt's CR LF has become a single line feed, and the tags appear as typed
            // because the text is plain.
            EXPECT_EQ(box->text(), QStringLiteral("Erste Zeile\nzweite Zeile <b>fett</b>"));
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->icon(), c.icon) << c.buttons;
            EXPECT_EQ(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.topmost) << c.buttons;
            QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        });
        // The first button differs from set to set, Ok for 16 and Yes for 36, so it is enough that
        // the answer is a real code above 0.
        EXPECT_GT(MsgBoxW(QStringLiteral("Erste Zeile\r\nzweite Zeile <b>fett</b>"), c.buttons,
                          {.Title = QStringLiteral("Prüfung"), .IconName = c.iconName, .Topmost = c.topmost}),
                  0);
    }
}

TEST(MsgBoxDialog, ComesUpCentredOnItsOwnerWithinTheScreen)
{
    // The platform's window frame (a few pixels) may be counted on one side
    // or the other while the window is shown; the centres agree within it.
    constexpr int frameSlack = 2;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    enum Expect { Centred, AtRightEdge, PastLeftAndTop };
    // Owners are placed relative to the real screen, so the cases do not depend on its size.
    const struct {
        QRect owner;
        Expect expect;
    } cases[] = {
        {QRect(screen.x() + 60, screen.y() + 40, 500, 400), Centred},
        {QRect(screen.right() - 120, screen.y() + 40, 300, 300), AtRightEdge},
        {QRect(screen.x() - 250, screen.y() - 200, 300, 300), PastLeftAndTop},
    };
    for (const auto& c : cases) {
        QWidget owner;
        owner.setGeometry(c.owner);
        owner.show();
        // The owner's frame is settled only once the window is on the screen, and the box takes
        // its position from it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            const QRect frame = box->frameGeometry();
            const QPoint offset = frame.center() - owner.frameGeometry().center();
            switch (c.expect) {
            case Centred:
                EXPECT_LE(std::abs(offset.x()), frameSlack);
                EXPECT_LE(std::abs(offset.y()), frameSlack);
                break;
            case AtRightEdge:
                // Adds up position and width because QRect::right() is one pixel less than that
                // sum.
                EXPECT_LE(std::abs(frame.x() + frame.width() - (screen.x() + screen.width())), frameSlack);
                break;
            case PastLeftAndTop:
                // The owner's centre lies about 100 pixels left of the screen and 50 above it, and
                // half the box's size comes off that. A box pulled back inside would start at the
                // screen's edge and fail here.
                EXPECT_LT(frame.x(), screen.x() - 50);
                EXPECT_LT(frame.y(), screen.y() - 50);
                EXPECT_LE(std::abs(offset.x()), frameSlack);
                break;
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(showPlain(0, 0, &owner), MsgBoxResult::Ok);
    }
}

TEST(MsgBoxDialog, CountdownClosesAnyBoxWithThreeAndShowsTheSecondsLeft)
{
    // Yes/No cannot be dismissed by the user without an answer, yet the countdown ends it all the
    // same.
    for (int buttons : {MsgBoxStyle::OkOnly, MsgBoxStyle::YesNo}) {
        CountdownClock clock;
        QString firstCaption;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            // Read before the clock moves, while the full second is still left.
            firstCaption = box->windowTitle();
            // Nothing is clicked: the box finds one second gone out of a length of one and closes
            // itself.
            clock.Now = clock.Now.addSecs(1); // the time is up at the next tick
        });
        EXPECT_EQ(showPlain(buttons, 0, nullptr, 1), MsgBoxResult::TimedOut) << buttons;
        EXPECT_EQ(firstCaption, QStringLiteral("1 Sekunde(n)..."));
    }
}

TEST(MsgBoxDialog, AnswerBeforeTheTimeIsUpIsKept)
{
    CountdownClock clock;
    bool countedDown = false;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("30 Sekunde(n)..."));
        clock.Now = clock.Now.addSecs(1);
        // Shown at the next tick; the deadline only guards against a hang.
        countedDown = QTest::qWaitFor([box] { return box->windowTitle() == QStringLiteral("29 Sekunde(n)..."); },
                                      60000);
        // Answered with 29 seconds left, so the result must be the button's code and not TimedOut.
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(showPlain(MsgBoxStyle::OkCancel, 0, nullptr, 30), MsgBoxResult::Cancel);
    EXPECT_TRUE(countedDown);
}

// Dark as the options have it or, for a box of the start-up shown before
// they are loaded, as the settings file stores it: the box and its buttons
// are drawn dark.
TEST(MsgBoxDialog, DarkModeDrawsTheBoxAndItsButtonsDark)
{
    // The test writes a settings file, so it gets a folder of its own.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString savedSettings = Paths().SettingsFile;
    Paths().SettingsFile = folder.filePath(QStringLiteral("Dorader.data"));
    // Averages the lightness (0 to 255) of the widget as it is really painted. A palette alone
    // would not show a style that ignores it and draws light buttons.
    const auto meanLightness = [](QWidget* w) {
        const QImage image = w->grab().toImage();
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += QColor(image.pixel(x, y)).lightness();
        // The pixel count is formed in 64 bits, and at least 1 is used so that an empty picture
        // does not divide by zero.
        return int(sum / std::max<qint64>(1, qint64(image.width()) * image.height()));
    };
    // In the last row the option is off but the file says 1, and the box must be dark: either of
    // the two is enough.
    const struct {
        bool option;
        const char* stored;
        bool dark;
    } cases[] = {{false, "0", false}, {true, "0", true}, {false, "1", true}};
    for (const auto& c : cases) {
        Options().ThemeDarkMode = c.option;
        // Written before the box opens, because the box looks at the stored value when it comes
        // up.
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ThemeDarkMode"),
                                  QString::fromLatin1(c.stored), Paths().SettingsFile);
        QColor background, text;
        int boxLightness = -1, buttonLightness = -1;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            background = box->palette().color(QPalette::Window);
            text = box->palette().color(QPalette::WindowText);
            boxLightness = meanLightness(box);
            buttonLightness = meanLightness(box->buttons().value(0));
            QTest::keyClick(box, Qt::Key_Return);
        });
        showPlain(0);
        // Dark is checked twice, by the exact palette colours and by the painted result, which is
        // averaged over text and borders and so has only an upper limit.
        if (c.dark) {
            EXPECT_EQ(background, QColor(36, 36, 36)) << c.stored;
            EXPECT_EQ(text, QColor(Qt::white)) << c.stored;
            EXPECT_LT(boxLightness, 70) << c.stored;
            EXPECT_LT(buttonLightness, 90) << c.stored;
        } else {
            EXPECT_NE(background, QColor(36, 36, 36));
            EXPECT_GT(boxLightness, 180);
        }
    }
    Options().ThemeDarkMode = false;
    // Put back before the temporary folder is deleted, so later tests do not work with a path into
    // it.
    Paths().SettingsFile = savedSettings;
}

TEST(MsgBoxDialog, SystemButtonsSpeakTheProgramLanguage)
{
    // Takes Windows language numbers: 7 is German as a bare language, 1046 Portuguese with the
    // country Brazil, hence "pt_BR". A number it has no name for gives an empty string.
    EXPECT_EQ(SystemButtonLocaleName(7), QStringLiteral("de"));
    EXPECT_EQ(SystemButtonLocaleName(1046), QStringLiteral("pt_BR"));
    EXPECT_EQ(SystemButtonLocaleName(999999), QString());
    EXPECT_EQ(SystemButtonLocaleName(3), QString());

    const long saved = LanguageId();
    // German comes twice, with English between, to show that the button texts follow each change
    // and are not kept from the first box.
    const struct {
        long language;
        const char* yes;
    } cases[] = {{7, "&Ja"}, {9, "&Yes"}, {7, "&Ja"}};
    for (const auto& c : cases) {
        LanguageId() = c.language;
        QString yes;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            // The text includes the "&" that marks the shortcut letter.
            yes = box->button(QMessageBox::Yes)->text();
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        EXPECT_EQ(showPlain(MsgBoxStyle::YesNo), MsgBoxResult::Yes);
        EXPECT_EQ(yes, QString::fromUtf8(c.yes)) << c.language;
    }
    LanguageId() = saved;
}

TEST(MsgBoxW, UnknownButtonSetIsNotShown)
{
    // No function is queued to answer a box, as the call must return at once without opening one.
    EXPECT_EQ(showPlain(6), MsgBoxResult::NotShown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MsgBoxW, StandInAnswersWithWhatTheBoxWouldShow)
{
    UserBox seen;
    // The function receives the finished box and its return value becomes the answer of MsgBoxW;
    // no window opens. It writes to a local of this test and is therefore taken out right after
    // the call.
    SetMsgBoxAnswer([&](const UserBox& r) {
        seen = r;
        return MsgBoxResult::No;
    });
    EXPECT_EQ(MsgBoxW(QStringLiteral("Löschen?"), 36, {.Timeout = 10, .Topmost = true, .DefaultButton = 2}),
              MsgBoxResult::No);
    SetMsgBoxAnswer({});
    EXPECT_EQ(seen.Prompt, QStringLiteral("Löschen?"));
    // No title was given, but the timeout of 10 puts the countdown there anyway.
    EXPECT_EQ(seen.Title, QStringLiteral("10 Sekunde(n)..."));
    // Default button 2 has become 0x100 and topmost 0x40000, on top of the 36 that was passed.
    EXPECT_EQ(seen.Style, 36 | 0x100 | 0x40000);
    EXPECT_EQ(seen.Timeout, 10);
}

} // namespace
