/*
 * Checks the dark theme on two levels. Functions that only compute, for colours, theme state
 * numbers, caption formats and rectangles, are compared with tables of worked values, while real
 * widgets are themed, shown and grabbed so that their pixels can be measured. The widget tests
 * build controls, apply the theming calls, let the event loop run and read the images back as
 * lightness or as counts of exact colours. The program options are shared by the whole process, so
 * a test that switches ThemeDarkMode on sets it back to false before it ends.
 */
#include "ui/DarkMode.h"
#include "core/AppError.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "ui/WindowTranslate.h"

#include "Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <functional>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Packs a colour with red in the low byte and blue in the third, the order in which HexToColor
// returns it too: #1E90FF, which is 30, 144, 255, becomes 0xFF901E.
long winColor(const QColor& c) { return c.red() | (long(c.green()) << 8) | (long(c.blue()) << 16); }

} // namespace

TEST(DarkMode, IsOnWhileTheProgramOptionIsWhateverTheLogsCopySays)
{
    // The log's copy holds the opposite value in both rounds, so an answer taken from it would be
    // wrong each time.
    for (const bool program : {false, true}) {
        Options().ThemeDarkMode = program;
        CurrentLogOptions().ThemeDarkMode = !program;
        EXPECT_EQ(DarkModeOn(), program);
    }
    // Both options outlive this test; left on, they would change what later tests in the same
    // process see.
    Options().ThemeDarkMode = false;
    CurrentLogOptions().ThemeDarkMode = false;
}

TEST(DarkMode, TranslateColorPassesColoursResolvesSystemColoursAndRefusesTheRest)
{
    // Grey text and window are expected as the running application's palette has them, so those
    // two rows hold whatever colours the desktop uses.
    const QPalette pal = QApplication::palette();
    const struct {
        // A plain colour has a zero high byte. With 0x80 there the low byte is an index into the
        // system colours: 0x1E is still accepted, 0x1F is not. A bit set between the two, as in
        // 0x80010005, or a different high byte gives -1.
        long color;
        long expected;
    } cases[] = {
        {0x000000, 0x000000},
        {0xFF901E, 0xFF901E},
        {long(0x80000011), winColor(pal.color(QPalette::Disabled, QPalette::Text))}, // grey text
        {long(0x80000005), winColor(pal.color(QPalette::Base))},                    // window
        {long(0x8000001E), 0xF0F0F0},                                                // menu bar, the last
        {long(0x8000001F), -1},
        {long(0x80010005), -1},
        {long(0x01000005), -1}, // a palette index, with no palette
        {long(0x12345678), -1},
        {-1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslateColor(c.color), c.expected) << std::hex << c.color;
}

TEST(DarkMode, HexToColorReadsRgbTextsAndRefusesNonHexadecimalOnes)
{
    // Number signs are dropped wherever they stand, and upper and lower case read alike. An empty
    // text or one of eight digits gives white instead of an error. "+1+2+3" and "1E 0FF" have the
    // right length, but a number parser that tolerates a sign or a leading blank would take their
    // pairs, so they guard against that.
    const struct {
        const char* text;
        long expected; // -1: a type mismatch
    } cases[] = {
        {"#1E90FF", 0xFF901E}, {"1E90FF", 0xFF901E}, {"##1E90FF", 0xFF901E}, {"#1e90ff", 0xFF901E},
        {"#FFF", 0xFFFFFF},    {"", 0xFFFFFF},       {"#1E90FF00", 0xFFFFFF}, {"1E#90#FF", 0xFF901E},
        {"GG0000", -1},        {"+1+2+3", -1},        {"1E 0FF", -1},
    };
    for (const auto& c : cases) {
        if (c.expected >= 0) {
            EXPECT_EQ(HexToColor(QString::fromLatin1(c.text)), c.expected) << c.text;
            continue;
        }
        // The error's number has to be checked as well as its type, hence the catch by hand.
        // ADD_FAILURE is reached only if no exception came.
        try {
            HexToColor(QString::fromLatin1(c.text));
            ADD_FAILURE() << c.text << " was read";
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, 13) << c.text;
        }
    }
}

TEST(DarkMode, AListCountsAsInitializedOnceItHasBounds)
{
    // An optional without a value stands for a list without bounds. An empty list already has
    // them, so the two must not be treated as the same.
    std::optional<QList<QString>> keys;
    EXPECT_FALSE(IsArrayInitialized(keys));
    keys = QList<QString>{};
    EXPECT_TRUE(IsArrayInitialized(keys));
}

TEST(DarkMode, OwnerDrawnBoxesChooseTheirStateCaptionAndFocusRectangle)
{
    using namespace OwnerDrawState;
    // The theme numbers come in groups of four: unchecked from 1, checked from 5, mixed from 9.
    // Within a group hot adds 1 and disabled adds 3, so a checked hot box is 5 + 1 = 6. Disabled
    // wins over hot, and the focus and accelerator flags leave the number alone.
    const struct {
        long itemState;
        int unchecked, checked, mixed, optionOff, optionOn;
    } states[] = {
        {0, 1, 5, 9, 1, 5},
        {Hot, 2, 6, 10, 2, 6},
        {Disabled, 4, 8, 12, 4, 8},
        {Disabled | Hot | Focus, 4, 8, 12, 4, 8},
        {Focus | NoAccelerator, 1, 5, 9, 1, 5},
    };
    for (const auto& s : states) {
        EXPECT_EQ(DarkCheckBoxThemeState(0, s.itemState), s.unchecked) << s.itemState;
        EXPECT_EQ(DarkCheckBoxThemeState(1, s.itemState), s.checked) << s.itemState;
        EXPECT_EQ(DarkCheckBoxThemeState(2, s.itemState), s.mixed) << s.itemState;
        EXPECT_EQ(DarkOptionButtonThemeState(false, s.itemState), s.optionOff) << s.itemState;
        EXPECT_EQ(DarkOptionButtonThemeState(true, s.itemState), s.optionOn) << s.itemState;
    }

    // Word wrap chooses between WordBreak and SingleLine; NoAccelerator adds HidePrefix to that
    // choice without replacing it.
    EXPECT_EQ(DarkCaptionFormat(0, false), CaptionFormat::SingleLine);
    EXPECT_EQ(DarkCaptionFormat(0, true), CaptionFormat::WordBreak);
    EXPECT_EQ(DarkCaptionFormat(NoAccelerator, false), CaptionFormat::HidePrefix | CaptionFormat::SingleLine);

    const OwnerDrawRect item{0, 0, 200, 20};
    const struct {
        OwnerDrawRect item;
        // The caption is measuredRight wide. Beside a box of 13 pixels and a gap of 3 it starts at
        // 16 when left-aligned. Right-aligned it ends one pixel before the item, 199 - 50 = 149.
        // Centred it lies in the 184 pixels left over: 16 + (184 - 50) / 2 = 83. Vertically it is
        // centred with the half rounded down, so (10 - 31) / 2 = -10.5 gives -11.
        int alignment, measuredRight, height;
        OwnerDrawRect expected;
    } places[] = {
        {item, 0, 50, 14, {16, 3, 66, 17}},
        {item, 1, 50, 14, {149, 3, 199, 17}},
        {item, 2, 50, 14, {83, 3, 133, 17}},
        {item, 2, 51, 14, {82, 3, 133, 17}},    // 66.5 to the even 66
        {item, 2, 49, 15, {84, 2, 133, 17}},    // 67.5 to the even 68
        {{0, 0, 200, 10}, 0, 50, 31, {16, -11, 66, 20}}, // taller than the item: rounded down
        {{10, 4, 110, 24}, 0, 60, 14, {26, 7, 86, 21}},
    };
    for (const auto& p : places)
        EXPECT_EQ(DarkCaptionRect(p.item, p.alignment, 13, p.measuredRight, p.height), p.expected)
            << p.alignment << " " << p.measuredRight;

    EXPECT_TRUE(DarkFocusRectWanted(Focus));
    EXPECT_FALSE(DarkFocusRectWanted(Focus | NoFocusRect));
    EXPECT_FALSE(DarkFocusRectWanted(Hot));
    // The focus rectangle is the caption's, one pixel wider on the left and right but never beyond
    // the item: 16 to 66 becomes 15 to 67, while 0 to 200 has no room and stays.
    EXPECT_EQ(DarkFocusRect({16, 3, 66, 17}, item), (OwnerDrawRect{15, 3, 67, 17}));
    EXPECT_EQ(DarkFocusRect({0, 3, 200, 17}, item), (OwnerDrawRect{0, 3, 200, 17}));
}

namespace {

// Every state of both controls, and the caption's places, on one panel.
std::unique_ptr<QWidget> statePanel()
{
    // The caller owns the panel. The controls are created without a parent and get one when the
    // grid takes them in, so they are deleted together with the panel.
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QStringLiteral("frmDarkProbe"));
    auto* grid = new QGridLayout(w.get());
    const char* const columns[] = {"normal", "hot", "disabled"};
    const struct {
        const char* name;
        Qt::CheckState state;
        bool option;
    } rows[] = {
        {"Aus", Qt::Unchecked, false}, {"Ein", Qt::Checked, false}, {"Gemischt", Qt::PartiallyChecked, false},
        {"Option aus", Qt::Unchecked, true}, {"Option ein", Qt::Checked, true},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) {
            const QString text = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(rows[r].name),
                                                               QString::fromLatin1(columns[c]));
            QAbstractButton* b = nullptr;
            if (rows[r].option) {
                auto* o = new QRadioButton(text);
                // Option buttons with the same parent exclude each other by default; then only one
                // of the three ticked ones in the row could stay ticked.
                o->setAutoExclusive(false);
                o->setChecked(rows[r].state == Qt::Checked);
                b = o;
            } else {
                auto* x = new QCheckBox(text);
                x->setCheckState(rows[r].state);
                b = x;
            }
            // Marks the button as hovered without moving the real mouse pointer, which could be
            // over one button at a time at most.
            if (c == 1)
                b->setAttribute(Qt::WA_UnderMouse);
            b->setEnabled(c != 2);
            grid->addWidget(b, r, c);
        }
    const char* const aligned[] = {"Links", "Rechts", "Mitte"};
    for (int a = 0; a < 3; ++a) {
        auto* x = new QCheckBox(QStringLiteral("&%1 ausgerichtet").arg(QString::fromLatin1(aligned[a])));
        x->setObjectName(QStringLiteral("aligned%1").arg(a));
        // The captions follow the numbers used for DarkCaptionRect: 0 left, 1 right, 2 centred.
        // The minimum width of 200 leaves free space, without which the three would look alike.
        x->setProperty("Alignment", a);
        x->setChecked(true);
        x->setMinimumWidth(200);
        grid->addWidget(x, 5, a);
    }
    auto* wrap = new QCheckBox(QStringLiteral("Ein langer Text, der mit Zeilenumbruch auf zwei Zeilen steht"));
    wrap->setObjectName(QStringLiteral("wrapped"));
    wrap->setProperty("WordWrap", true);
    // This box and the next have the same size, high enough for two lines, so word wrap is what
    // makes the difference between them in the screenshot.
    wrap->setFixedSize(200, 40);
    grid->addWidget(wrap, 6, 0);
    auto* single = new QCheckBox(QStringLiteral("Ein langer Text ohne Zeilenumbruch bleibt eine Zeile"));
    single->setFixedSize(200, 40);
    grid->addWidget(single, 6, 1);
    auto* focused = new QRadioButton(QStringLiteral("Mit Fokus"));
    focused->setObjectName(QStringLiteral("focused"));
    grid->addWidget(focused, 6, 2);
    return w;
}

} // namespace

TEST(DarkMode, CheckBoxesAndOptionButtonsArePaintedDarkInEveryState)
{
    for (bool dark : {false, true}) {
        auto w = statePanel();
        // Runs in both rounds, with the dark flag passed on; the light round is the counter-check
        // that no button gets marked as owner-drawn.
        TranslateAllObjects(w.get(), dark);
        if (dark) {
            SetWindowThemeDarkTheme(w.get());
            SetControlBackColor(w.get(), DarkModeColors().DarkBackColor);
        }
        w->show();
        w->activateWindow();
        // A widget has the focus only while its window is active, so the checks below would mean
        // nothing if this failed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        auto* focused = w->findChild<QRadioButton*>(QStringLiteral("focused"));
        focused->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(focused->hasFocus());
        // Focus alone is not enough for a focus rectangle: until the window carries the keyboard
        // attribute, the state also includes NoFocusRect, and DarkFocusRectWanted would say no.
        EXPECT_EQ(OwnerDrawItemState(focused), OwnerDrawState::Focus | OwnerDrawState::NoFocusRect);
        w->setAttribute(Qt::WA_KeyboardFocusChange); // as after a move by the keyboard
        EXPECT_EQ(OwnerDrawItemState(focused), OwnerDrawState::Focus);

        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            EXPECT_EQ(b->property("OwnerDraw").toBool(), dark) << b->text().toStdString();

        testing_support::SaveScreenshot(w.get(), dark ? QStringLiteral("darkmode_checkboxes_dark")
                                                       : QStringLiteral("darkmode_checkboxes_light"));
        if (!dark)
            continue;
        // Each box paints its back colour over its whole rectangle and its
        // caption in white; a disabled caption in the dimmed dark grey.
        const QColor back = ColorFromWin(DarkModeColors().DarkBackColor);
        const QColor grey = ColorFromWin(DarkModeColors().DarkDisabledTextColor);
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            const QImage own = b->grab().toImage();
            // The top right corner is reached by neither the box nor the caption, so it shows
            // whether the back colour covers the full rectangle.
            EXPECT_EQ(own.pixelColor(own.width() - 1, 0), back) << b->text().toStdString();
            // Counting starts at column 20, past the box and its gap, so that a light tick or
            // outline is not taken for caption text. Smoothed letter edges are blends of two
            // colours, so the checks ask for at least one pixel of the exact colour and not for a
            // number of them.
            int white = 0, greyPixels = 0;
            for (int y = 0; y < own.height(); ++y)
                for (int x = 20; x < own.width(); ++x) {
                    const QColor p = own.pixelColor(x, y);
                    white += p == Qt::white;
                    greyPixels += p == grey;
                }
            if (b->isEnabled())
                EXPECT_GT(white, 0) << b->text().toStdString();
            else
                EXPECT_GT(greyPixels, 0) << b->text().toStdString();
        }
        // A right-aligned caption ends one pixel before the right edge.
        const QImage right = w->findChild<QCheckBox*>(QStringLiteral("aligned1"))->grab().toImage();
        // Ends up as the rightmost column with a pixel lighter than half. In a box 200 wide it has
        // to lie from 195 to 198: column 199 stays free, and a few pixels are allowed for the last
        // letter's own side space.
        int lastInk = -1;
        for (int x = 0; x < right.width(); ++x)
            for (int y = 0; y < right.height(); ++y)
                if (right.pixelColor(x, y).lightness() > 128)
                    lastInk = x;
        EXPECT_GT(lastInk, right.width() - 6);
        EXPECT_LT(lastInk, right.width() - 1);

    }
}

TEST(DarkMode, RichTextAndListItemsTakeTheDarkTextColour)
{
    const QColor text = ColorFromWin(DarkModeColors().DarkTextColor);
    QWidget window;
    auto* box = new QTextEdit(&window);
    // The red span carries a colour of its own, which a change of the widget's default text colour
    // would not touch.
    box->setHtml(QStringLiteral("<span style='color:#ff0000'>rot</span> und <b>fett</b>"));
    ChangeRichTextBoxFontColorDarkMode(box, true);
    // The window must be left able to repaint, and no selection may remain in the box for the user
    // to see.
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_FALSE(box->textCursor().hasSelection());
    // A cursor's charFormat describes the character before it, so positions start at 1. The
    // character count includes the closing paragraph mark: "rot und fett" has 12 characters and
    // counts 13, so the loop runs from 1 to 12.
    QTextCursor c(box->document());
    for (int pos = 1; pos <= box->document()->characterCount() - 1; ++pos) {
        c.setPosition(pos);
        EXPECT_EQ(c.charFormat().foreground().color(), text) << pos;
    }

    QTreeWidget list;
    new QTreeWidgetItem(&list, QStringList{QStringLiteral("a"), QStringLiteral("b")});
    new QTreeWidgetItem(&list, QStringList{QStringLiteral("c")});
    SetListItemsDarkForeColor(&list);
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        EXPECT_EQ(list.topLevelItem(i)->foreground(0).color(), text);
}

// An unticked box on a dark palette shows its outline, in a list as on its
// own: the only light pixels of a captionless row or box are the box's.
TEST(DarkMode, UntickedBoxesShowTheirOutlineOnADarkPalette)
{
    Init_DarkModeColors();
    // Gives the lightness, 0 to 255, of the lightest pixel, so a thin outline is enough to raise
    // it.
    const auto lightest = [](QWidget* widget) {
        const QImage image = widget->grab().toImage();
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                most = std::max(most, QColor(image.pixel(x, y)).lightness());
        return most;
    };
    QTreeWidget list;
    // A header or a frame would add pixels that are not the check box's and could hide a missing
    // outline.
    list.setHeaderHidden(true);
    list.setFrameShape(QFrame::NoFrame);
    auto* row = new QTreeWidgetItem(&list);
    row->setCheckState(0, Qt::Unchecked);
    SetWindowThemeDarkExplorer(&list);
    list.resize(120, 40);
    list.show();
    QCoreApplication::processEvents();
    EXPECT_GT(lightest(list.viewport()), 110);

    QCheckBox box;
    SetWindowThemeDarkExplorer(&box);
    box.resize(30, 24);
    box.show();
    QCoreApplication::processEvents();
    EXPECT_GT(lightest(&box), 110);
}

namespace {

// How far a picture stands out from its background: the sum over its pixels
// of their distance in lightness from the background's.
qint64 inkAgainst(const QImage& image, const QColor& back)
{
    // Lighter and darker pixels both add to the sum: against a background of 50, pixels of 200 and
    // 30 count 150 + 20 = 170. A plain background gives 0.
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += std::abs(QColor(image.pixel(x, y)).lightness() - back.lightness());
    return ink;
}

} // namespace

// On a window themed dark, as the program themes its windows, a disabled
// control is drawn clearly dimmer than an enabled one: its text, its frame
// and its picture. Each control is given in an enabled and a disabled copy.
TEST(DarkMode, DisabledControlsAreDrawnClearlyDimmerThanEnabledOnes)
{
    Init_DarkModeColors();
    // DarkModeOn answers from this option, so it has to be on while the windows are built and
    // drawn.
    Options().ThemeDarkMode = true;
    QPixmap picture(16, 16);
    picture.fill(Qt::white);
    const struct {
        const char* what;
        // Called twice for each case, because the enabled and the disabled control must be two
        // separate widgets made alike. The window passed in owns them.
        std::function<QWidget*(QWidget*)> make;
    } cases[] = {
        {"line edit", [](QWidget* p) { return new QLineEdit(QStringLiteral("/tmp/data"), p); }},
        {"empty line edit", [](QWidget* p) { return new QLineEdit(p); }},
        {"check box", [](QWidget* p) { return new QCheckBox(QStringLiteral("Check"), p); }},
        {"option button", [](QWidget* p) { return new QRadioButton(QStringLiteral("Shared folder"), p); }},
        {"push button", [](QWidget* p) { return new QPushButton(QStringLiteral("Apply"), p); }},
        {"captionless push button", [](QWidget* p) { return new QPushButton(p); }},
        {"tool button",
         [](QWidget* p) {
             auto* b = new QToolButton(p);
             b->setText(QStringLiteral("..."));
             return b;
         }},
        {"tool button with a picture",
         [&](QWidget* p) {
             auto* b = new QToolButton(p);
             b->setIcon(QIcon(picture));
             // An auto-raised button shows no frame while the mouse is elsewhere, so the picture
             // alone makes up what is measured.
             b->setAutoRaise(true);
             return b;
         }},
        {"spin box", [](QWidget* p) { return new QSpinBox(p); }},
        {"label", [](QWidget* p) { return new QLabel(QStringLiteral("Interval"), p); }},
    };
    const QColor back = ColorFromWin(DarkModeColors().DarkBackColor);
    for (const auto& c : cases) {
        QWidget window;
        auto* grid = new QGridLayout(&window);
        QWidget* enabled = c.make(&window);
        QWidget* disabled = c.make(&window);
        disabled->setEnabled(false);
        // Neither shows a focus frame.
        for (QWidget* w : {enabled, disabled})
            w->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(enabled, 0, 0);
        grid->addWidget(disabled, 1, 0);
        SetWindowThemeDarkTheme(&window);
        SetControlBackColor(&window, DarkModeColors().DarkBackColor);
        TranslateAllObjects(&window, true);
        window.show();
        QCoreApplication::processEvents();
        const qint64 bright = inkAgainst(enabled->grab().toImage(), back);
        const qint64 dim = inkAgainst(disabled->grab().toImage(), back);
        EXPECT_GT(bright, 0) << c.what;
        // The disabled copy must have less than 60 percent of the enabled one's ink, written in
        // whole numbers: with 1000 for the enabled copy, 599 passes and 600 fails.
        EXPECT_LT(dim * 10, bright * 6) << c.what << ": " << dim << " against " << bright;
        testing_support::SaveScreenshot(&window, QStringLiteral("darkmode_disabled_")
                                                     + QString::fromLatin1(c.what).replace(u' ', u'_'));
    }
    // Failed EXPECT checks do not leave the function, so the option is reset after them too.
    Options().ThemeDarkMode = false;
}
