#pragma once
// The 26 visual themes. A theme gives the command bars a look (a command-bar
// theme number, for some themes drawn with a skin: a style sheet of the
// program's own in the "dep" folder beside it) and fixes the colours
// `ThemeColors` that windows, splitters and grids read. ChangeTheme applies
// a theme to the windows of the run mode, found by their object names
// (frmMain, frmPE, frmTextEditor, frmKZ, frmScheduler, frmServiceTool) and
// their children's names (cbr… command bars, spl… splitters, tvw… grids,
// btn… backstage buttons, Line1 lines); a control array is a set of
// children of one name told apart by their property "Index". What a window
// does not hold is skipped. Splitters are reached through their properties
// by name (SplitterColor, SplitterDragColor, GripperColor, SplitterSize).
// Dark mode sits on top: grids and backstage buttons then take the dark
// colours.
// Failures go to the central error handler (module "modThemes"); the steps
// after a failing one are not done: a skin sheet that cannot be read leaves
// every command bar, splitter and grid as it was.
#include <QList>
#include <QString>

class CommandBars;
class QAbstractItemView;
class QPainter;
class QPoint;
class QWidget;

struct ThemeRow {
    int Index;           // -1 for the row of every index outside 0 to 25
    int CommandBarTheme;
    const char* SkinLibrary; // nullptr: no skin
    const char* SkinIni;
    long PanelBackColor;
    long FormBackColor;
    long SplitterColor;
    long SplitterDragColor;
    long GripperColor;
    long ThemeTextColor;
    long MenuHighlightColor; // when MenuHighlightSpecial is -1
    int MenuHighlightSpecial; // special colour number of the main bar, or -1
    int BackstageStyle;
    int ListedAs;            // "Theme n" in the options dialog; 0 not listed
};

// The table: rows 0 to 25 by index, then the fallback row.
const QList<ThemeRow>& ThemeTable();
// The row of an index; any index outside 0 to 25 gives the fallback row.
const ThemeRow& ThemeRowOf(int index);
// The theme indexes in the order the options dialog lists them (Theme 1 to
// Theme 26).
QList<int> ThemeListOrder();
// The skin sheet of a row in the program folder's "dep" folder ("<skin>.qss"
// after the skin's .ini name); empty for a row without skin.
QString SkinSheetPath(const ThemeRow& row);

struct ThemeColorSet {
    quint8 CommandBarsTheme = 0;
    long PanelBackColor = 0;
    long FormBackColor = 0;
    long MenuHighlightColor = 0;
    long ThemeTextColor = 0;
    long GridLineColor = 0;
    long GridHeaderBackColor = 0;
    long SplitterColor = 0;
    long SplitterDragColor = 0;
    long GripperColor = 0;
};
ThemeColorSet& ThemeColors();

// ThemeIndex -1 takes the option "ToolbarTheme" and hands it back.
void ChangeTheme(int& ThemeIndex, bool ForProfileEditor, bool ForTextEditor, bool ReportOnly);
// One profile editor in the current theme: the folder page's and the filter
// preview's bars (cbrOrdner1, cbrOrdner2, cbrFilterPreview), the folder and
// filter splitters and the page lines. The editor calls it as it is built;
// ChangeTheme calls it for every open editor.
void ChangeThemeProfileEditor(QWidget* editor);
// The command bars' look for a command-bar theme number and the toolbar font
// size of the options; in dark mode the edit boxes and lists on the bars take
// the dark colours whatever the look gives them.
void ChangeThemeCommandbars(int theme, CommandBars* bars);
// A grid's header, cells and lines for the theme or dark mode: the palette
// (handed to the grid's scroll bars too), the header's sheet (the area right
// of the last title included) and the properties GridBackColor,
// GridLineColor, GridHeaderBackColor and GridHeaderTextColor for the grid's
// own drawing.
void ChangeTheme_Grid(QAbstractItemView* grid);

// The colour test: 25-pixel squares of special colours 0 to 57 of the
// bars, 15 to a row, the first row 27 pixels below `origin`. Returns the
// number of squares drawn.
int DrawCommandBarColors(QPainter& painter, const QPoint& origin, const CommandBars* bars);
// Draws the colour test on the main window's picture box picMainMenu (a
// QLabel) under its backstage button btnProfil 3, with the colours of its
// cbrMain.
void ShowCommandBarColors();
