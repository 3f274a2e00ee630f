/*
 * Upper-cases text, lists the environment and works out how wide list boxes and grid columns must
 * be. The width code reads a grid through the ColumnWidthSource interface, measures texts in
 * pixels with GetTextWidthW and converts them to twips with the primary screen's resolution. It
 * takes the widest of header, sample or row texts and then adds the image rooms. Most public
 * helpers trap exceptions and pass them to one reporting function, so their callers see a fallback
 * result instead of an exception.
 */
#include "ui/UnicodeText.h"

#include "core/ErrorHandler.h"
#include "core/AppError.h"
#include "settings/Language.h"
#include "settings/DateTimeFormats.h"
#include "ui/WindowTexts.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QLocale>
#include <QScreen>
#include <QTreeWidget>

#include <climits>
#include <cmath>

extern char** environ;

namespace {

const QString kModule = QStringLiteral("modUNICODE");
constexpr long kTurkish = 31;

// The procedure name goes both to the central handler and into the error built from the exception.
void report(const char* procedure, const std::exception& e)
{
    const QString name = QString::fromLatin1(procedure);
    Fehlerbehandlung(name, kModule, 0, AppErrorFromException(e, name));
}

// Whole numbers are taken to the nearest value, halves to the even one
// (the default rounding mode).
double roundEven(double v) { return std::nearbyint(v); }

// A twip is 1/1440 inch, so 96 dots per inch give 15 twips per pixel and 120 give 12. Without a
// screen 96 is assumed, and a resolution of zero or less gives 15, which avoids a division by
// zero.
double twipsPerPixelX()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

// Widths are kept in a 32-bit value; a sum beyond it is an overflow error.
long checkedWidth(double twips)
{
    // The first test is written as a negation so that a NaN, which fails every comparison, is
    // caught as well.
    if (!(twips <= double(INT_MAX)) || twips < double(INT_MIN))
        throw AppError(AppErr::Overflow, QStringLiteral("GetUnicodeColumnWidth"), QStringLiteral("Overflow"));
    return long(twips);
}

// Passes one entry on, either to the text or to the list. The list splits at the first "=", so
// "A=b=c" becomes the row "A" and "b=c", and an entry without "=" gives no row there. The tree
// widget owns the new item through its constructor.
void handOn(const QString& entry, bool last, QString& text, QTreeWidget* listView)
{
    if (entry.isEmpty())
        return;
    if (!listView) {
        text += entry;
        if (!last)
            text += QStringLiteral("\r\n");
        return;
    }
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    if (eq < 0)
        return;
    auto* item = new QTreeWidgetItem(listView);
    item->setText(0, entry.left(eq));
    item->setText(1, entry.mid(eq + 1));
}

// A non-empty result replaces the reading of rows for that column, so its width does not depend on
// what the rows hold. An empty one means that the row texts have to be measured.
QString sampleFor(const ColumnWidthSource& grid, long column)
{
    if (grid.GridName() != QLatin1String("tvwTask"))
        return {};
    if (column == 4 || column == 10)
        return DateTimeWidthSample();
    if (column == 7 || column == 8 || column == 11)
        return QStringLiteral("00.00.00");
    return {};
}

// A cell name takes precedence: with one given, the column number plays no part in finding the
// text.
QString rowText(const ColumnWidthSource& grid, long column, const QString& cellName, long row)
{
    if (!cellName.isEmpty())
        return grid.NamedCellValue(cellName, row);
    const ColumnCellTexts cell = grid.CellTexts(column, row);
    if (cell.Plain)
        return cell.Text;
    const QString second = cell.SecondText.trimmed();
    return second.isEmpty() ? cell.Text : second;
}

} // namespace

QString UcaseW(const QString& text)
{
    try {
        // One code point in, one code point out, so that a position found in
        // the upper-cased text holds in the original ("ß" stays, not "SS").
        // A lone surrogate passes unchanged.
        const bool turkish = LanguageId() == kTurkish;
        // A default-constructed QLocale is the application's default locale, and it is consulted
        // only for the Turkish language number.
        const QLocale locale;
        QString out;
        out.reserve(text.size());
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t cp = text.at(i).unicode();
            // A valid surrogate pair is joined into one code point and the index moves past its
            // second half. Otherwise the halves would be taken for lone surrogates and the
            // character would not be upper-cased.
            if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                ++i;
            } else if (text.at(i).isSurrogate()) {
                out += text.at(i);
                continue;
            }
            const QString one = QString::fromUcs4(&cp, 1);
            if (turkish) {
                const QString mapped = locale.toUpper(one);
                // A mapping that changes the length is dropped in favour of the simple one below.
                // "ß" would become "SS", two units for one, and shift each later position.
                if (mapped.size() == one.size()) {
                    out += mapped;
                    continue;
                }
            }
            const char32_t upper = QChar::toUpper(cp);
            out += QString::fromUcs4(&upper, 1);
        }
        return out;
    } catch (const std::exception& e) {
        report("UcaseW", e);
        return {};
    }
}

QString GetCharFromPtrW(const char16_t* unit)
{
    return QString(QChar(*unit));
}

QString EnvironmentBlockText(const QStringList& entries, bool placeholders, QTreeWidget* listView)
{
    QString text;
    try {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QString entry = entries.at(i);
            // The command shell's per-drive entries ("=C:=C:\...") are not variables.
            if (entry.startsWith(QLatin1Char('=')))
                continue;
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            // "HOME=/root" becomes "%HOME% = /root"; only the first "=" is taken as the separator,
            // so further ones stay in the value.
            if (placeholders && eq >= 0)
                entry = QLatin1Char('%') + entry.left(eq) + QStringLiteral("% = ") + entry.mid(eq + 1);
            handOn(entry, i == entries.size() - 1, text, listView);
        }
    } catch (const std::exception& e) {
        report("GetAllEnvironmentVariablesW", e);
    }
    return listView ? QString() : text;
}

QString GetAllEnvironmentVariablesW(bool placeholders, QTreeWidget* listView)
{
    // The block as the process holds it, in its own order.
    QStringList entries;
    // The array ends with a null pointer, and environ itself can be null after clearenv.
    for (char** e = environ; e && *e; ++e)
        entries.append(QString::fromLocal8Bit(*e));
    return EnvironmentBlockText(entries, placeholders, listView);
}

void ListBox_SetMulticolumn_ItemWidth(QListWidget* list, const QWidget* window)
{
    try {
        if (!list)
            return;
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, GetTextWidthW(list->item(i)->text(), window));
        if (list->property("Style").toInt() == 1)
            widest += 16;
        const QSize grid = list->gridSize();
        // The height comes from the grid already set, else from the first row's size hint, else
        // from the font. A second call therefore keeps the height that the first one set and
        // changes the width alone.
        int height = grid.height() > 0 ? grid.height() : (list->count() > 0 ? list->sizeHintForRow(0) : 0);
        if (height <= 0)
            height = list->fontMetrics().height() + 4;
        list->setGridSize(QSize(widest + 8, height));
    } catch (const std::exception& e) {
        report("ListBox_SetMulticolumn_ItemWidth", e);
    }
}

QString DateTimeWidthSample()
{
    return TimeFormats().DateTimeDisplayFormat.contains(QLatin1String("PM")) ? QStringLiteral("30/12/2008 00.00.00 PM")
                                                                : QStringLiteral("30/12/2008 00.00.00");
}

long GetUnicodeColumnWidth(const QWidget* window, const ColumnWidthSource& grid, long columnIndex,
                           const QString& cellName, bool addImageSpace, bool addSecondImageSpace,
                           bool addTreeIndent, bool allRows)
{
    try {
        // Read once per call, so that all pixel widths in the sum use the same factor.
        const double tpp = twipsPerPixelX();
        auto widthOf = [&](const QString& text) { return text.isEmpty() ? 0.0 : GetTextWidthW(text, window) * tpp; };
        const double imageRoom = 18 * tpp;
        const double margins = roundEven(grid.ColumnLeftMargin(columnIndex) + grid.ColumnRightMargin(columnIndex));

        double widest = 0;
        // With the header row hidden the width starts at 0 and the header text does not count.
        if (grid.HeaderRowShown()) {
            widest = grid.HeaderLeftMargin() + widthOf(grid.HeaderText(columnIndex)) + grid.HeaderRightMargin();
            if (grid.HeaderHasGlyph(columnIndex))
                widest += imageRoom;
        }

        const QString sample = sampleFor(grid, columnIndex);
        if (!sample.isEmpty()) {
            widest = std::max(widest, margins + widthOf(sample));
        } else {
            // For an empty grid with allRows the last row is -1, so the loop does not run and the
            // header alone decides.
            const long first = allRows ? 0 : grid.FirstRowInView();
            const long last = allRows ? grid.RowCount() - 1 : grid.LastRowInView();
            for (long row = first; row <= last; ++row) {
                if (!grid.RowVisible(row))
                    continue;
                double w = margins + widthOf(rowText(grid, columnIndex, cellName, row));
                // The level counts from 0 and gets one step more: level 2 with 200 twips per level
                // adds 600.
                if (addTreeIndent && columnIndex == 1)
                    w += grid.IndentPerLevel() * (double(grid.NodeLevel(row)) + 1);
                widest = std::max(widest, w);
            }
        }

        // The image rooms are added after the maximum is found, so they widen the column whether
        // the header or a row was widest.
        if (addImageSpace)
            widest += imageRoom;
        if (addSecondImageSpace)
            widest += imageRoom;
        // At 15 twips per pixel an image room is 270 twips and its quarter 67.5. A widest text of
        // 100 pixels with margins of 60 gives 1500 + 60 + 67.5 = 1627.5, which rounds to the even
        // 1628.
        return checkedWidth(roundEven(widest + imageRoom / 4));
    } catch (const std::exception& e) {
        report("GetUnicodeColumnWidth", e);
        return 0;
    }
}
