// The tooltip object's own tip window: one window per object, the combo
// box's edit field, colours, line modes, title, icon, balloon and dark look,
// the delay and visible times, the place and the form variant.
#include "GlobalStateScope.h"
#include "Screenshot.h"
#include "core/ErrorHandler.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "ui/Tooltip.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Counts over allWidgets, which also holds hidden and parentless widgets, so a tip window that was
// made but never shown still counts. The tests compare with a count taken beforehand instead of
// with a fixed number.
int TipWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<TooltipWindow*>(w))
            ++n;
    return n;
}

// sendEvent delivers the help event before it returns, so callers can check TipShown on the next
// line without running an event loop or waiting for DelayTime. The event carries the same point
// twice, in the control's and in global coordinates.
void AskForTip(QWidget* control)
{
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(control, &help);
}

// Outlives a single test, so a test that reads it has to set it to 0 first.
int g_reports = 0;
void capture(const QString&, const AppError&) { ++g_reports; }

// The part before the line break is wider than 400 pixels and the part after it is short. This
// tells three line modes apart: one line when nothing breaks, two when only the text's own break
// counts, at least three when wrapping is added.
const QString kLong = QStringLiteral(
    "Dieser Hinweis ist so lang, dass er in einer einzigen Zeile weit über vierhundert Bildpunkte hinausreicht, "
    "wenn er nicht umbrochen wird.\nZweite Zeile");

} // namespace

TEST(Tooltip, OneTipWindowPerObjectOverTheControlOrTheComboBoxsEditField)
{
    QWidget w;
    auto* combo = new QComboBox(&w);
    combo->setEditable(true);
    // Taken after the combo box and its edit field exist, so the difference later comes from the
    // tip object alone.
    const int before = TipWindows();
    CTooltip tip;
    // With true as the last argument the tip belongs to the combo box's inner edit field, with
    // false to the combo box itself. The second call must replace the text without leaving a
    // second window behind.
    SetToolTipText(combo, tip, QStringLiteral("eins"), QString(), true);
    SetToolTipText(combo, tip, QStringLiteral("zwei"), QString(), true);
    EXPECT_EQ(TipWindows(), before + 1);
    EXPECT_EQ(tip.ControlHwnd(), combo->lineEdit());
    EXPECT_EQ(tip.TipWindow()->Text(), QStringLiteral("zwei"));
    // Moving the tip to another control must not leave the edit field's window behind either,
    // hence the second count.
    SetToolTipText(combo, tip, QStringLiteral("drei"), QString(), false);
    EXPECT_EQ(tip.ControlHwnd(), combo);
    EXPECT_EQ(TipWindows(), before + 1);
    tip.Destroy();
    EXPECT_EQ(TipWindows(), before);
    tip.Destroy(); // nothing left to destroy
    EXPECT_EQ(tip.TipWindow(), nullptr);
    EXPECT_EQ(tip.ControlHwnd(), nullptr);
}

TEST(Tooltip, TheTipShowsItselfNotTheToolkitsTipAndTakesTextsAndColours)
{
    QWidget w;
    auto* button = new QPushButton(QStringLiteral("OK"), &w);
    w.show();
    CTooltip tip;
    // A text given before any window is only stored; the next window shows it.
    tip.ChangeToolTipText(QStringLiteral("vorher"));
    EXPECT_EQ(tip.TipWindow(), nullptr);
    tip.CreateForControls(button, false);
    AskForTip(button);
    ASSERT_TRUE(tip.TipShown());
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_EQ(tip.TipWindow()->Text(), QStringLiteral("vorher"));
    EXPECT_TRUE(tip.TipWindow()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(tip.TipWindow()->windowType(), Qt::ToolTip);

    // A colour of 0 means the palette's tip colour, not black, and each of the two falls back on
    // its own. Other values hold red in the lowest byte: 0x0000FF becomes QColor(255, 0, 0) and
    // 0xFF0000 becomes QColor(0, 0, 255).
    const QPalette system = QApplication::palette();
    const struct {
        long back, fore;
        QColor expectedBack, expectedText;
    } colours[] = {
        {0, 0, system.color(QPalette::ToolTipBase), system.color(QPalette::ToolTipText)},
        {0x0000FF, 0, QColor(255, 0, 0), system.color(QPalette::ToolTipText)},
        {0, 0xFF0000, system.color(QPalette::ToolTipBase), QColor(0, 0, 255)},
    };
    for (const auto& c : colours) {
        tip.BackColor = c.back;
        tip.ForeColor = c.fore;
        EXPECT_EQ(tip.TipWindow()->BackColor().isValid(), true);
        tip.CreateForControls(button, false); // stored values take effect here
        EXPECT_EQ(tip.TipWindow()->BackColor(), c.expectedBack) << c.back;
        EXPECT_EQ(tip.TipWindow()->TextColor(), c.expectedText) << c.fore;
    }

    // Dark mode gives the dark tip; the form variant keeps the light one.
    ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = true;
    // The last table row left ForeColor at 0xFF0000. Both are set back to 0 so that the theme, not
    // a colour of the tip's own, decides what is seen.
    tip.BackColor = tip.ForeColor = 0;
    tip.CreateForControls(button, false);
    EXPECT_EQ(tip.TipWindow()->BackColor(), QColor(0x24, 0x24, 0x24));
    EXPECT_EQ(tip.TipWindow()->TextColor(), QColor(Qt::white));
    EXPECT_EQ(tip.TipWindow()->property("WindowTheme").toString(), QStringLiteral("DarkMode_Explorer"));
    // Destroyed first so that the form variant has to make its own window and cannot carry over
    // the dark colours of this one.
    tip.Destroy();
    tip.Create(button, false);
    EXPECT_NE(tip.TipWindow()->BackColor(), QColor(0x24, 0x24, 0x24));
    ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = false;
}

TEST(Tooltip, LinesWrapAt400PixelsOnlyInMultiLineMode)
{
    QWidget w;
    auto* button = new QPushButton(QStringLiteral("OK"), &w);
    CTooltip tip;
    tip.TipText = kLong;
    tip.CreateForControls(button, false);
    // Without Multiline even the line break inside the text gives no second line, and the single
    // line may run past 400 pixels.
    ASSERT_EQ(tip.TipWindow()->ShownLines().size(), 1);
    EXPECT_GT(tip.TipWindow()->fontMetrics().horizontalAdvance(tip.TipWindow()->ShownLines().at(0)), 400);

    // As with the colours, the new mode is only stored here and reaches the window through the
    // next CreateForControls.
    tip.Multiline = true;
    tip.CreateForControls(button, false);
    const QStringList wrapped = tip.TipWindow()->ShownLines();
    // The first part needs at least two lines at 400 pixels, and the text's own break adds one
    // more.
    EXPECT_GE(wrapped.size(), 3);
    EXPECT_EQ(wrapped.last(), QStringLiteral("Zweite Zeile"));
    for (const QString& line : wrapped)
        EXPECT_LE(tip.TipWindow()->fontMetrics().horizontalAdvance(line), 400) << line.toStdString();
    // ShownLines can be read before the tip is shown, but the width is checked on the shown
    // window. The 400 pixels limit the text, and the window may add up to 20 around it.
    AskForTip(button);
    EXPECT_LE(tip.TipWindow()->width(), 400 + 20);

    // A form's tip breaks only at the text's own line breaks.
    tip.Create(&w, true);
    // Multiline is still true here, so the two lines show that Create with true does not wrap at
    // 400 pixels.
    EXPECT_EQ(tip.TipWindow()->ShownLines().size(), 2);
}

TEST(Tooltip, TheTipComesAfterTheDelayAndGoesAfterTheVisibleTime)
{
    QWidget w;
    auto* button = new QPushButton(QStringLiteral("OK"), &w);
    button->resize(100, 30);
    w.resize(200, 100);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The Enter event below is made by hand and moves nothing, so the pointer is put on the middle
    // of the 100 by 30 button.
    QCursor::setPos(button->mapToGlobal(QPoint(50, 15)));
    CTooltip tip;
    tip.DelayTime = 40;
    tip.VisibleTime = 60;
    SetToolTipText(button, tip, QStringLiteral("Hinweis"), QString(), false);
    // The spy has to exist before the Enter event, or the first change could be missed. Entry 0 is
    // the showing and entry 1 the hiding. Each wait ends with the next signal, so 5000 ms is only
    // an upper limit.
    QSignalSpy changes(&tip, &CTooltip::TipShownChanged);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    EXPECT_FALSE(tip.TipShown()); // not before the delay
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_FALSE(changes.at(1).at(0).toBool());
    EXPECT_FALSE(tip.TipShown());

    // Leaving or pressing hides it at once.
    AskForTip(button);
    ASSERT_TRUE(tip.TipShown());
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_FALSE(tip.TipShown());
    QTest::mouseRelease(button, Qt::LeftButton);
}

TEST(Tooltip, TheTipGoesBelowThePointerOrCentredBelowTheControlAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    const QRect control(100, 100, 200, 30);
    // Below, the top is 130, the control's bottom edge. Centred on x = 200, a width of 120 gives
    // 200 - 60 = 140, while a width of 100 gives 150, the pointer's own x. At x = 780 the tip
    // would end at 880, so it moves left to 700. With the control at the screen's bottom the tip
    // goes above: uncentred it ends at the pointer, 580 - 40 = 540, centred at the control's top,
    // 570 - 40 = 530.
    const struct {
        QPoint pointer;
        QRect control;
        QSize size;
        bool centered;
        QRect expected;
        bool above;
    } cases[] = {
        {QPoint(150, 110), control, QSize(100, 40), false, QRect(150, 130, 100, 40), false},
        {QPoint(150, 110), control, QSize(100, 40), true, QRect(150, 130, 100, 40), false},
        {QPoint(150, 110), control, QSize(120, 40), true, QRect(140, 130, 120, 40), false},
        {QPoint(780, 110), control, QSize(100, 40), false, QRect(700, 130, 100, 40), false},
        {QPoint(150, 580), QRect(100, 570, 200, 30), QSize(100, 40), false, QRect(150, 540, 100, 40), true},
        {QPoint(150, 580), QRect(100, 570, 200, 30), QSize(100, 40), true, QRect(150, 530, 100, 40), true},
    };
    for (const auto& c : cases) {
        const TipPlace place = PlaceTip(c.pointer, c.control, c.size, screen, c.centered);
        EXPECT_EQ(place.Rect, c.expected) << c.pointer.x() << "," << c.pointer.y() << " " << c.centered;
        EXPECT_EQ(place.Above, c.above);
    }
}

TEST(Tooltip, TheFormVariantKeepsItsWindowForTheSameTextAndReportsAMissingControl)
{
    g_reports = 0;
    // Errors reported while this object lives go to capture and are counted.
    const testing_support::GlobalStateScope state{capture};
    QWidget form;
    auto* button = new QPushButton(QStringLiteral("OK"), &form);
    CTooltip tip;
    tip.TipText = QStringLiteral("a");
    tip.Create(button, false);
    TooltipWindow* first = tip.TipWindow();
    EXPECT_EQ(first->parentWidget(), &form);
    tip.Create(button, false);
    // Same text and same control: the pointer must be equal, so the window was neither replaced
    // nor made again.
    EXPECT_EQ(tip.TipWindow(), first);
    tip.TipText = QStringLiteral("b");
    tip.Create(button, false);
    // The window is fetched again instead of using first, since a new text may bring a new window.
    EXPECT_EQ(tip.TipWindow()->Text(), QStringLiteral("b"));
    tip.Create(&form, true);
    EXPECT_EQ(tip.ControlHwnd(), &form);
    EXPECT_EQ(g_reports, 0);
    // A null control gives exactly one report and also takes away the window left from the form.
    tip.Create(nullptr, false);
    EXPECT_EQ(g_reports, 1);
    EXPECT_EQ(tip.TipWindow(), nullptr);
}

TEST(Tooltip, Screenshots)
{
    for (bool dark : {false, true}) {
        ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = dark;
        // Made anew in each pass, after the theme flag is set, so that no widget carries over the
        // look of the pass before.
        QWidget w;
        auto* button = new QPushButton(QStringLiteral("Sichern"), &w);
        button->move(20, 20);
        w.resize(300, 120);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        for (int style : {0, 1}) {
            CTooltip tip;
            tip.Multiline = true;
            tip.Title = QStringLiteral("Sicherung");
            tip.Icon = 1;
            tip.Style = style;
            tip.TipText = QStringLiteral("Die Sicherung läuft jede Nacht um 2 Uhr.\nLetzter Lauf: heute, ohne Fehler.\n"
                                         "Ein langer Hinweis, der die Breite von vierhundert Bildpunkten erreicht "
                                         "und deshalb umbrochen wird.");
            tip.CreateForControls(button, false);
            AskForTip(button);
            ASSERT_TRUE(tip.TipShown());
            // Two themes and two styles give four pictures, from CTooltip_standard_light to
            // CTooltip_balloon_dark.
            testing_support::SaveScreenshot(tip.TipWindow(), QStringLiteral("CTooltip_%1_%2")
                                                                 .arg(style ? QStringLiteral("balloon")
                                                                            : QStringLiteral("standard"),
                                                                      dark ? QStringLiteral("dark")
                                                                           : QStringLiteral("light")));
        }
    }
    ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = false;
}
