/*
 * Applies one of the program's looks to its open windows. ChangeTheme chooses a row of the table,
 * copies its colours into the shared set behind ThemeColors(), loads the row's skin sheet if it
 * has one and recolours command bars, splitters, buttons and grids. Windows and controls are found
 * by object name, the run mode decides which window is treated, and what is not found is passed
 * over. The functions for a single grid or profile editor read the shared set, so it has to be
 * filled before they run.
 */
#include "ui/Themes.h"
#include "core/AppError.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace {

const QString kModule = QStringLiteral("modThemes");
// The look the options dialog's dark-mode switch selects.
constexpr int kDarkModeTheme = 25;
// Marks a row whose menu highlight colour stands in the row itself; the other rows give the number
// of a special colour to ask the command bars for.
constexpr int kFixed = -1;

// clang-format off
const QList<ThemeRow> kTable = {
    // index, bar theme, library, ini, panel, form, splitter, drag, gripper, text, highlight, special, backstage, listed
    {0, 0, nullptr, nullptr, 0xF0F0F0, 0xF0F0F0, 0xF0F0F0, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 42, 2, 9},
    {1, 1, nullptr, nullptr, 0xF0F0F0, 0xF2F2F2, 0xF2F2F2, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 42, 2, 5},
    {2, 2, nullptr, nullptr, 0xF5C2A3, 0xF5D6C0, 0xF5C2A3, 0xCDCDCD, 0xBF8660, 0x000000, 0, 51, 4, 18},
    {3, 3, nullptr, nullptr, 0xF9F9F9, 0xF9F9F9, 0xF9F9F9, 0xCDCDCD, 0x6C6C6C, 0x000000, 0xF9F9F9, kFixed, 0, 3},
    {4, 4, nullptr, nullptr, 0xE9E9E9, 0xF4F4F4, 0xF4F4F4, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 51, 2, 4},
    {5, 7, nullptr, nullptr, 0xF2E3C6, 0xEDE5E1, 0xFAEEEB, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 30, 0, 12},
    {6, 8, nullptr, nullptr, 0xE9E9E9, 0xF0F0F0, 0xF0F0F0, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 42, 2, 10},
    {7, 9, nullptr, nullptr, 0xD6C4BB, 0xD8C7BC, 0xD8C7BC, 0xCDCDCD, 0x6C6C6C, 0x000000, 0xD6C4BB, kFixed, 12, 20},
    {8, 12, "style4.dll", "Office2013White.ini", 0xFFFFFF, 0xFFFFFF, 0xF0F0F0, 0xCDCDCD, 0x6C6C6C, 0x000000, 0xF5F5F5, kFixed, 2, 2},
    {9, 6, "style1.dll", "Office2007Black.ini", 0x535353, 0x535353, 0x535353, 0xCDCDCD, 0xF0F0F0, 0xFFFFFF, 0x535353, kFixed, 6, 22},
    {10, 6, "style1.dll", "Office2007Blue.ini", 0xFFDBBF, 0xF5E8DA, 0xFFDBBF, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 30, 7, 14},
    {11, 6, "style1.dll", "Office2007Silver.ini", 0xE5D7D7, 0xEDE4DF, 0xE5D7D7, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 51, 7, 15},
    {12, 6, "style1.dll", "Office2007Aqua.ini", 0xD2D2D2, 0xDBCDC7, 0xD2D2D2, 0xC0B5AB, 0x6C6C6C, 0x000000, 0xDBCDC7, kFixed, 12, 19},
    {13, 6, "style2.dll", "Office2010Blue.ini", 0xE6CEBB, 0xF3E6D9, 0xE6CEBB, 0xCDCDCD, 0x6C6C6C, 0x000000, 0xE6CEBB, kFixed, 4, 17},
    {14, 6, "style2.dll", "Office2010Silver.ini", 0xE5D7D7, 0xF7F6F4, 0xE5D7D7, 0xCDCDCD, 0x6C6C6C, 0x000000, 0xE5D7D7, kFixed, 12, 11},
    {15, 6, "style2.dll", "Office2010Black.ini", 0x535353, 0xB5B4B4, 0x535353, 0xCDCDCD, 0xF0F0F0, 0xFFFFFF, 0x535353, kFixed, 6, 23},
    {16, 6, "style5.dll", "Windows7Blue.ini", 0xF5E9DF, 0xFCF6EB, 0xF5E9DF, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 56, 0, 13},
    {17, 14, "style3.dll", "VisualStudio2012Light.ini", 0xF2EFEF, 0xF2EFEF, 0xF2EFEF, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 41, 4, 6},
    {18, 15, "style3.dll", "VisualStudio2012Dark.ini", 0x535353, 0x535353, 0x302D2D, 0x535353, 0xF0F0F0, 0xFFFFFF, 0x302D2D, kFixed, 2, 25},
    {19, 16, "style6.dll", "VisualStudio2015Blue.ini", 0xE9DBD6, 0xE5D6CF, 0xE9DBD6, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 48, 12, 16},
    {20, 16, "style6.dll", "VisualStudio2015Dark.ini", 0x535353, 0x535353, 0x302D2D, 0x535353, 0xF0F0F0, 0xFFFFFF, 0, 56, 2, 26},
    {21, 16, "style6.dll", "VisualStudio2015Light.ini", 0xF2EFEF, 0xF2EEEE, 0xF2EEEE, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 48, 0, 7},
    {22, 12, "style7.dll", "OFFICE2016WORDCOLORFUL.ini", 0xF1F1F1, 0xF1F1F1, 0xF0F0F0, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 42, 2, 8},
    {23, 12, "style7.dll", "OFFICE2016WORDDARKGRAY.ini", 0xB2B2B2, 0xB2B2B2, 0xB2B2B2, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 40, 2, 21},
    {24, 12, "style7.dll", "OFFICE2016WORDWHITE.ini", 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xCDCDCD, 0x6C6C6C, 0x000000, 0xF0F0F0, kFixed, 4, 1},
    {25, 12, "style7.dll", "OFFICE2016WORDBLACK.ini", 0x535353, 0x535353, 0x363636, 0x535353, 0xF0F0F0, 0xFFFFFF, 0, 56, 2, 24},
    {-1, 12, "style4.dll", "Office2013White.ini", 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xCDCDCD, 0x6C6C6C, 0x000000, 0, 42, 2, 0},
};
// clang-format on

// The loaded windows of a name.
QList<QWidget*> windowsNamed(const char* name)
{
    QList<QWidget*> found;
    const QString wanted = QString::fromLatin1(name);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == wanted)
            found << w;
    return found;
}

// The children of a name, ordered by their property "Index" (a control
// array); a single control counts as index 0.
QList<QObject*> controlArray(QWidget* window, const char* name)
{
    QList<QObject*> items = window->findChildren<QObject*>(QString::fromLatin1(name));
    // property() gives an invalid value for a missing name, and its toInt() is 0. The sort is
    // stable, so children with equal indexes stay in the order in which they were found.
    std::stable_sort(items.begin(), items.end(), [](QObject* a, QObject* b) {
        return a->property("Index").toInt() < b->property("Index").toInt();
    });
    return items;
}

// Returns the first child of the name with that index, or null. Index 0 also finds a lone control
// without the property. Callers pass the result on to a qobject_cast, which takes null.
QObject* arrayItem(QWidget* window, const char* name, int index)
{
    for (QObject* item : controlArray(window, name))
        if (item->property("Index").toInt() == index)
            return item;
    return nullptr;
}

// A long matches no QVariant constructor exactly and a plain conversion would be ambiguous, so the
// value is wrapped by its type and the properties hold a long.
QVariant colorValue(long color) { return QVariant::fromValue(color); }

void themeBars(QWidget* window, const char* name, int theme)
{
    // Missing bars are skipped here, because ChangeThemeCommandbars throws on null.
    if (auto* bars = window->findChild<CommandBars*>(QString::fromLatin1(name)))
        ChangeThemeCommandbars(theme, bars);
}

// Takes the colours from the shared set, so ChangeTheme must have filled it. They are handed over
// as named properties, for which the splitter's class need not be known.
void splitterColors(QWidget* window, const char* name)
{
    const ThemeColorSet& t = ThemeColors();
    if (QObject* splitter = window->findChild<QObject*>(QString::fromLatin1(name))) {
        splitter->setProperty("SplitterColor", colorValue(t.SplitterColor));
        splitter->setProperty("SplitterDragColor", colorValue(t.SplitterDragColor));
        splitter->setProperty("GripperColor", colorValue(t.GripperColor));
    }
}

void splitterSize(QWidget* window, const char* name, int size)
{
    if (QObject* splitter = window->findChild<QObject*>(QString::fromLatin1(name)))
        splitter->setProperty("SplitterSize", size);
}

// A null, or an object that is no item view, ends here quietly, while ChangeTheme_Grid throws for
// a missing grid.
void themeGrid(QObject* grid)
{
    if (auto* view = qobject_cast<QAbstractItemView*>(grid))
        ChangeTheme_Grid(view);
}

void backstageButtons(QWidget* window, const char* name, int style, bool dark)
{
    for (QObject* item : controlArray(window, name)) {
        auto* button = qobject_cast<BackstageButton*>(item);
        if (!button)
            continue;
        if (dark) {
            button->SetStyle(1);
            button->SetBackColor(DarkModeColors().DarkBackColor);
        } else {
            button->SetStyle(style);
        }
    }
}

void lineBorder(QObject* line, long color)
{
    auto* frame = qobject_cast<QFrame*>(line);
    if (!frame)
        return;
    frame->setProperty("BorderColor", colorValue(color));
    // QFrame paints a plain line with WindowText and a raised or sunken one with Dark, Light and
    // Mid; setting all four gives the same colour whatever the frame's shadow.
    QPalette p = frame->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Dark, QPalette::Light, QPalette::Mid})
        p.setColor(role, ColorFromWin(color));
    frame->setPalette(p);
}

} // namespace

const QList<ThemeRow>& ThemeTable() { return kTable; }

// Rows 0 to 25 must stand in the table at the position equal to their index, as the index is used
// directly. Any other index, such as -1 or 26, gets the last row, whose ListedAs of 0 keeps it out
// of the list.
const ThemeRow& ThemeRowOf(int index) { return index >= 0 && index <= 25 ? kTable[index] : kTable.last(); }

// Turns the table round: ListedAs is the 1-based place in the list, so row 24, listed as 1, comes
// first and row 8, listed as 2, second. The places must run from 1 to 26 without gap or repeat; an
// unused place would keep the value 0 and name look 0.
QList<int> ThemeListOrder()
{
    QList<int> order(26);
    for (const ThemeRow& row : kTable)
        if (row.ListedAs >= 1 && row.ListedAs <= 26)
            order[row.ListedAs - 1] = row.Index;
    return order;
}

QString SkinSheetPath(const ThemeRow& row)
{
    if (!row.SkinLibrary || !row.SkinIni)
        return {};
    QString name = QString::fromLatin1(row.SkinIni);
    // Office2013White.ini becomes dep/Office2013White.qss under the program's folder. Exactly four
    // characters are cut, so each name in the table must end in a three-letter extension. The
    // library name is no part of the path.
    name.chop(4); // ".ini"
    return Paths().AppFolder + QStringLiteral("/dep/") + name + QStringLiteral(".qss");
}

ThemeColorSet& ThemeColors()
{
    static ThemeColorSet colors;
    return colors;
}

void ChangeThemeCommandbars(int theme, CommandBars* bars)
{
    TrapErrors(QStringLiteral("ChangeThemeCommandbars"), kModule, [&] {
        if (!bars)
            throw AppError(AppErr::InvalidCall, QStringLiteral("ChangeThemeCommandbars"), QStringLiteral("No command bars."));
        bars->SetVisualTheme(theme);
        const int size = Options().ToolbarFontSize;
        // A size of 0 or less in the options falls back to 10.
        bars->Options().FontSize = size > 0 ? size : 10;
        // In dark mode the edit boxes on the bars are dark too, whatever
        // the look gives them.
        const bool dark = DarkModeOn();
        // Outside dark mode both are set to -1 rather than left alone, so that the dark colours of
        // an earlier call do not stay.
        bars->Options().EditBackColor = dark ? DarkModeColors().DarkBackColor : -1;
        bars->Options().EditTextColor = dark ? DarkModeColors().DarkTextColor : -1;
        bars->RecalcLayout();
    });
}

// Themes one profile editor whole. The colours come from the shared set, which ChangeTheme fills
// before it calls this for each open editor. The two lines get the look's form colour, not a line
// colour of their own.
void ChangeThemeProfileEditor(QWidget* editor)
{
    TrapErrors(QStringLiteral("ChangeThemeProfileEditor"), kModule, [&] {
        if (!editor)
            return;
        const ThemeColorSet& t = ThemeColors();
        for (const char* name : {"cbrOrdner1", "cbrOrdner2", "cbrFilterPreview"})
            themeBars(editor, name, t.CommandBarsTheme);
        for (const char* name : {"splOrdner0", "splOrdner1", "splFilter"}) {
            splitterColors(editor, name);
            splitterSize(editor, name, 2);
        }
        lineBorder(arrayItem(editor, "Line1", 5), t.FormBackColor);
        lineBorder(arrayItem(editor, "Line1", 0), t.FormBackColor);
    });
}

void ChangeTheme_Grid(QAbstractItemView* grid)
{
    TrapErrors(QStringLiteral("ChangeTheme_Grid"), kModule, [&] {
        if (!grid)
            throw AppError(AppErr::InvalidCall, QStringLiteral("ChangeTheme_Grid"), QStringLiteral("No grid."));
        const ThemeColorSet& t = ThemeColors();
        const DarkModeColorSet& d = DarkModeColors();
        const bool dark = DarkModeOn();
        if (dark)
            UseDarkIndicators();
        // Dark mode's own set wins over the look's colours for header, cells, lines and header
        // text. Otherwise the cells are white whatever the look.
        const long headerBack = dark ? d.DarkHeaderBackColor : t.GridHeaderBackColor;
        const long cellBack = dark ? d.DarkBackColor : 0xFFFFFF;
        const long line = dark ? d.DarkGridLineColor : t.GridLineColor;
        const long headerText = dark ? d.DarkHeaderTextColor : t.ThemeTextColor;
        grid->setProperty("GridHeaderBackColor", colorValue(headerBack));
        grid->setProperty("GridBackColor", colorValue(cellBack));
        grid->setProperty("GridLineColor", colorValue(line));
        grid->setProperty("GridHeaderTextColor", colorValue(headerText));

        QPalette p = grid->palette();
        p.setColor(QPalette::Base, ColorFromWin(cellBack));
        // Both base roles get one colour, so alternating rows show no stripes.
        p.setColor(QPalette::AlternateBase, ColorFromWin(cellBack));
        if (dark)
            p.setColor(QPalette::Text, ColorFromWin(d.DarkGridAccentColor));
        grid->setPalette(p);
        // A widget under a style sheet no longer takes its parent's palette,
        // so a grid with a sheet of its own hands its colours to its scroll
        // bars itself.
        // In dark mode their groove and handle are dark as well.
        QPalette barPalette = p;
        if (dark) {
            barPalette.setColor(QPalette::Window, ColorFromWin(d.DarkBackColor));
            barPalette.setColor(QPalette::Button, ColorFromWin(d.DarkPanelBackColor));
            barPalette.setColor(QPalette::Light, ColorFromWin(d.DarkHeaderBackColor));
            barPalette.setColor(QPalette::Mid, ColorFromWin(d.DarkGridLineColor));
            barPalette.setColor(QPalette::Dark, ColorFromWin(d.DarkBackColor));
        }
        for (QScrollBar* bar : grid->findChildren<QScrollBar*>())
            bar->setPalette(barPalette);

        // Trees and tables give their header through different calls, and of a table only the
        // horizontal one is coloured. For other item views this stays null, which skips the header
        // part.
        QHeaderView* header = nullptr;
        if (auto* tree = qobject_cast<QTreeView*>(grid))
            header = tree->header();
        else if (auto* table = qobject_cast<QTableView*>(grid))
            header = table->horizontalHeader();
        // The palette has no role for grid lines, so a table gets them through a style sheet;
        // outside dark mode the rule ends up with #f0f0f0.
        if (auto* table = qobject_cast<QTableView*>(grid))
            table->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(ColorFromWin(line).name()));
        if (header) {
            QPalette hp = header->palette();
            hp.setColor(QPalette::Button, ColorFromWin(headerBack));
            hp.setColor(QPalette::Window, ColorFromWin(headerBack));
            hp.setColor(QPalette::ButtonText, ColorFromWin(headerText));
            hp.setColor(QPalette::WindowText, ColorFromWin(headerText));
            header->setPalette(hp);
            // The header right of the last title wears the titles' colour too.
            header->setStyleSheet(QStringLiteral("QHeaderView { background-color: %1; }\n"
                                                 "QHeaderView::section { background-color: %1; color: %2; "
                                                 "border: none; border-right: 1px solid %3; "
                                                 "border-bottom: 1px solid %3; padding: 2px 4px; }")
                                      .arg(ColorFromWin(headerBack).name(), ColorFromWin(headerText).name(),
                                           ColorFromWin(line).name()));
        }
    });
}

// The entry point for a change of look. The flags narrow it: ForTextEditor treats the text editors
// and goes no further, ForProfileEditor wins over ReportOnly if both are set, and these two matter
// only in the main window's run mode. Whatever the flags, the shared colours are replaced first.
void ChangeTheme(int& ThemeIndex, bool ForProfileEditor, bool ForTextEditor, bool ReportOnly)
{
    int step = 0;
    TrapErrors(
        QStringLiteral("ChangeTheme"), kModule,
        [&] {
            step = 1;
            // -1 asks for the look stored in the options, and the caller gets its index back. A
            // switch to the dark look below is not written back, so ThemeIndex still names the
            // look that was chosen.
            if (ThemeIndex == -1)
                ThemeIndex = Options().ToolbarTheme;
            // In dark mode a light look would leave the menus and bars light
            // in a dark window: they take the dark look of the dark-mode
            // switch instead.
            const ThemeRow& chosen = ThemeRowOf(ThemeIndex);
            // White text is the mark of a dark look. With dark mode on, index 22 has black text
            // and is replaced by row 25, while index 20 has white text and stays as chosen.
            const ThemeRow& row =
                DarkModeOn() && chosen.ThemeTextColor != 0xFFFFFF ? ThemeRowOf(kDarkModeTheme) : chosen;
            step = 2;
            ThemeColorSet& t = ThemeColors();
            t.CommandBarsTheme = quint8(row.CommandBarTheme);
            t.PanelBackColor = row.PanelBackColor;
            t.FormBackColor = row.FormBackColor;
            t.ThemeTextColor = row.ThemeTextColor;
            t.SplitterColor = row.SplitterColor;
            t.SplitterDragColor = row.SplitterDragColor;
            t.GripperColor = row.GripperColor;
            // The table has no column for grid headers, so they share the panel colour; the grid
            // line colour is the same in every look.
            t.GridHeaderBackColor = row.PanelBackColor;
            t.GridLineColor = 0xF0F0F0;
            step = 3;
            if (row.SkinLibrary && row.SkinIni)
                CommandBarsLoadSkin(SkinSheetPath(row));
            const bool dark = DarkModeOn();
            const int theme = t.CommandBarsTheme;

            step = 4;
            if (ForTextEditor) {
                for (QWidget* editor : windowsNamed("frmTextEditor")) {
                    themeBars(editor, "cbrMain", theme);
                    if (dark)
                        if (auto* box = editor->findChild<QWidget*>(QStringLiteral("rtfLog")))
                            SetWindowThemeDarkExplorer(box);
                }
                // Leaves the whole lambda, not just this step: the other windows are not touched
                // and the menu highlight colour keeps its earlier value.
                return;
            }

            step = 5;
            const StartMode mode = Mode().Start;
            // Stays null in a run mode without a branch below; the highlight colour then comes
            // from the theme number alone.
            const char* mainWindow = nullptr;
            if (mode == StartMode::MainWindow) {
                mainWindow = "frmMain";
                if (ForProfileEditor) {
                    // The editors are themed whole below.
                } else if (!ReportOnly) {
                    for (QWidget* main : windowsNamed("frmMain")) {
                        for (const char* name : {"cbrMain", "cbrProfil", "cbrLogWindow", "cbrMainWindow", "cbrRozodUzar",
                                                 "cbrReportlegende", "cbrReport", "cbrLogs"})
                            themeBars(main, name, theme);
                        backstageButtons(main, "btnProfil", row.BackstageStyle, dark);
                        backstageButtons(main, "btnExtras", row.BackstageStyle, dark);
                    }
                }
            } else if (mode == StartMode::CommandLineRun) {
                mainWindow = "frmKZ";
                for (QWidget* w : windowsNamed("frmKZ"))
                    themeBars(w, "cbrMain", theme);
            } else if (mode == StartMode::Scheduler) {
                mainWindow = "frmScheduler";
                for (QWidget* w : windowsNamed("frmScheduler"))
                    for (const char* name : {"cbrMain", "cbrLogWindow", "cbrCalendar", "cbrTimelineMonth", "cbrTimelineWeek",
                                             "cbrTimelineDay", "cbrTaskRunReport", "cbrTaskStateReport"})
                        themeBars(w, name, theme);
            } else if (mode == StartMode::ServiceTool) {
                mainWindow = "frmServiceTool";
                for (QWidget* w : windowsNamed("frmServiceTool"))
                    themeBars(w, "cbrMain", theme);
            }

            step = 6;
            // Rows marked kFixed carry the colour themselves. The others ask the main bar, and
            // this stands after the step that themes the bars so that the answer can fit the new
            // look.
            if (row.MenuHighlightSpecial == kFixed) {
                t.MenuHighlightColor = row.MenuHighlightColor;
            } else {
                // The colour the run mode's main bar reports; the look's own
                // when that window holds no bars yet.
                CommandBars* mainBar = nullptr;
                if (mainWindow)
                    for (QWidget* w : windowsNamed(mainWindow))
                        if (!mainBar)
                            mainBar = w->findChild<CommandBars*>(QStringLiteral("cbrMain"));
                if (mainBar) {
                    t.MenuHighlightColor = mainBar->GetSpecialColor(row.MenuHighlightSpecial);
                } else {
                    t.MenuHighlightColor = CommandBars::SpecialColorOfTheme(theme, row.MenuHighlightSpecial);
                }
            }

            step = 7;
            // Splitters, grids and editors come last because they read the shared set filled
            // above. The command line run and the service tool have no branch here, as only their
            // bars are themed.
            if (mode == StartMode::MainWindow && ForProfileEditor) {
                for (QWidget* editor : windowsNamed("frmPE"))
                    ChangeThemeProfileEditor(editor);
            } else if (mode == StartMode::MainWindow && ReportOnly) {
                for (QWidget* main : windowsNamed("frmMain")) {
                    // A report-only call recolours just this splitter and the two tvwR grids, and
                    // it is the only branch that reaches those grids.
                    splitterColors(main, "splReportFolders");
                    themeGrid(arrayItem(main, "tvwR", 0));
                    themeGrid(arrayItem(main, "tvwR", 1));
                }
            } else if (mode == StartMode::MainWindow) {
                for (QWidget* main : windowsNamed("frmMain")) {
                    for (const char* name : {"splTop", "splMain", "splReport"})
                        splitterColors(main, name);
                    for (const char* name : {"splTop", "splMain", "splReport", "splReportFolders"})
                        splitterSize(main, name, 4);
                    splitterColors(main, "splReportFolders");
                    themeGrid(main->findChild<QObject*>(QStringLiteral("tvwPL")));
                }
            } else if (mode == StartMode::Scheduler) {
                for (QWidget* w : windowsNamed("frmScheduler")) {
                    for (const char* name : {"splMain", "splLog", "splTasklist"})
                        splitterColors(w, name);
                    themeGrid(w->findChild<QObject*>(QStringLiteral("tvwTask")));
                }
            }
        },
        {QVariant(step)});
}

// Paints swatches for the special colours 0 to 57 and returns how many it drew, 58. Fifteen go in
// a row, so three rows are full and the fourth holds 13. Without bars every swatch is black.
int DrawCommandBarColors(QPainter& painter, const QPoint& origin, const CommandBars* bars)
{
    int n = 0;
    for (int row = 1; row <= 18 && n < 58; ++row)
        for (int column = 1; column <= 15 && n < 58; ++column, ++n) {
            const QColor color = bars ? ColorFromWin(bars->GetSpecialColor(n)) : QColor(Qt::black);
            // Squares of 25 stand 27 apart, which leaves a gap of 2. Number 16 is in row 2, column
            // 2, so its corner lies 54 right of and 54 below the origin.
            painter.fillRect(QRect(origin.x() + 27 * column, origin.y() + 27 * row, 25, 25), color);
        }
    return n;
}

// Draws the swatches of the main bar's colours into the label picMainMenu, below one of the
// buttons. A main window without the label or the button is skipped.
void ShowCommandBarColors()
{
    for (QWidget* main : windowsNamed("frmMain")) {
        auto* picture = main->findChild<QLabel*>(QStringLiteral("picMainMenu"));
        auto* button = qobject_cast<QWidget*>(arrayItem(main, "btnProfil", 3));
        if (!picture || !button)
            continue;
        const QRect r = button->geometry();
        // A quarter of the button's height is left free under it: top 10 and height 40 give 60.
        // The point is in the coordinates of the button's parent, as geometry() is.
        const QPoint origin(r.left(), r.top() + r.height() + r.height() / 4);
        QPixmap pm = picture->pixmap();
        // A label with no pixmap yet, or one of another size, gets a fresh one in its background
        // colour; otherwise the swatches are painted over what is there.
        if (pm.size() != picture->size()) {
            pm = QPixmap(picture->size());
            pm.fill(picture->palette().color(picture->backgroundRole()));
        }
        QPainter painter(&pm);
        // The origin goes from the button's parent to the window and from there to the label, as
        // the two may have different parents.
        DrawCommandBarColors(painter, picture->mapFrom(main, button->parentWidget()->mapTo(main, origin)),
                             main->findChild<CommandBars*>(QStringLiteral("cbrMain")));
        // The painter must let go of the pixmap before the label takes it. It painted on a copy,
        // so setPixmap is what makes the swatches appear.
        painter.end();
        picture->setPixmap(pm);
    }
}
