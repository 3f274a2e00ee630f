#pragma once
// Text helpers that work on UTF-16 text throughout: upper-casing that follows
// the program language, the environment as text or as list rows, and the
// widths list boxes and grid columns need so that names in any script fit.
// The sizing helpers measure with the window's font; callers set the window's
// font to the list's or grid's font first. Errors are trapped and reported to
// the central error handler; the helpers then give what they had so far.
#include <QString>
#include <QStringList>

class QListWidget;
class QTreeWidget;
class QWidget;

// Upper case; under the Turkish program language (31) with the locale's
// case mapping (i becomes İ).
QString UcaseW(const QString& text);

// A one-character text holding the UTF-16 unit at the address.
QString GetCharFromPtrW(const char16_t* unit);

// Every environment variable of the process. Without a list: one entry per
// line (CR LF between entries, none after the last), entries beginning with
// "=" left out; with placeholders the form "%NAME% = value". With a list (two
// columns: name, value) one row per entry is added instead and the result is
// empty.
QString GetAllEnvironmentVariablesW(bool placeholders, QTreeWidget* listView = nullptr);
// The same walk over a given environment block, one "NAME=value" per entry.
QString EnvironmentBlockText(const QStringList& entries, bool placeholders, QTreeWidget* listView = nullptr);

// Sets the column width (grid width, in pixels) of a multi-column list to
// its widest item text + 8 pixels, 16 more when the list shows check boxes
// (its property "Style" is 1, as the owner marks such lists).
void ListBox_SetMulticolumn_ItemWidth(QListWidget* list, const QWidget* window);

// The texts of one grid cell as GetUnicodeColumnWidth reads them: a plain
// cell gives Text; any other gives SecondText (blanks trimmed), or Text when
// that is empty.
struct ColumnCellTexts {
    bool Plain = true;
    QString Text;
    QString SecondText;
};

// What GetUnicodeColumnWidth asks of a grid. Rows are the grid's data rows
// counted from 0 (the header is not a row); margins and indentation are twips.
class ColumnWidthSource {
public:
    virtual ~ColumnWidthSource() = default;
    virtual QString GridName() const = 0;             // "tvwTask" for the task list
    virtual bool HeaderRowShown() const = 0;
    virtual double HeaderLeftMargin() const = 0;
    virtual double HeaderRightMargin() const = 0;
    virtual QString HeaderText(long column) const = 0;
    virtual bool HeaderHasGlyph(long column) const = 0; // a sort glyph beside the header text
    virtual double ColumnLeftMargin(long column) const = 0;
    virtual double ColumnRightMargin(long column) const = 0;
    virtual long RowCount() const = 0;
    virtual long FirstRowInView() const = 0;
    virtual long LastRowInView() const = 0;
    virtual bool RowVisible(long row) const = 0;
    virtual QString NamedCellValue(const QString& cellName, long row) const = 0;
    virtual ColumnCellTexts CellTexts(long column, long row) const = 0;
    virtual long NodeLevel(long row) const = 0;
    virtual double IndentPerLevel() const = 0;
};

// The width in twips the column needs: its header and the texts of the rows
// in view (all rows with allRows), plus margins, image rooms of 18 pixels as
// asked, the tree indentation in column 1 with addTreeIndent, and a quarter
// image room. The task list's date and time columns are sized by one sample
// text. 0 after an error.
long GetUnicodeColumnWidth(const QWidget* window, const ColumnWidthSource& grid, long columnIndex,
                           const QString& cellName, bool addImageSpace, bool addSecondImageSpace,
                           bool addTreeIndent, bool allRows);

// The sample that sizes date-time columns: "30/12/2008 00.00.00", with " PM"
// when the user's date-time format shows AM/PM.
QString DateTimeWidthSample();
