/*
 * Shows read-only text through a table of row starts and a small cache of row layouts made on
 * demand. Setting a text normalizes its line breaks, fills the table and cuts overlong lines;
 * painting, hit testing and scrolling then ask for the layouts of the rows they touch. The top of
 * the view is a pair of row and wrapped line within it, while the vertical bar counts rows only.
 * After a change of text, font, width or wrapping, outdated layouts have to go first, then the top
 * is clamped, then the bars are updated, because each step reads the result of the one before.
 */
#include "tools/textviewer/PlainTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The gap left and right of the text and above the first line, in pixels.
constexpr int kMargin = 4;
constexpr int kTop = 2;
// Layouts kept before the cache starts afresh.
constexpr size_t kMaxLayouts = 1024;
// Wide enough for a row of kMaxRowLength characters of any font.
constexpr qreal kNoWrapWidth = qreal(1 << 22);

// Turns CR LF and a lone CR into LF, in place, and records where each line
// starts: one pass that skips sixteen characters at a time between breaks.
void indexLines(QString& text, std::vector<qsizetype>& starts)
{
    // The table has at least the entry 0, even for an empty text, so the view has at least one
    // row. Other methods rely on that when they clamp to rowCount() - 1. The reserved size is a
    // guess of 32 units a line.
    starts.clear();
    starts.reserve(size_t(text.size() / 32 + 1));
    starts.push_back(0);
    const qsizetype n = text.size();
    if (n == 0)
        return;
    // The non-const data() detaches the string, so rewriting it in place does not touch copies
    // that share its buffer.
    char16_t* d = reinterpret_cast<char16_t*>(text.data());
    // r is the next unit to read and w the next to write. w never passes r, since a break writes
    // one unit and reads one or two.
    qsizetype r = 0;
    qsizetype w = 0;
    // In "a\r\nb" the break is met at r = 1, w = 1: LF goes to 1, the second unit of the pair is
    // skipped, r becomes 3, and 2 is recorded as the start of "b".
    const auto lineBreak = [&] {
        const char16_t c = d[r++];
        d[w++] = u'\n';
        if (c == u'\r' && r < n && d[r] == u'\n')
            ++r;
        starts.push_back(w);
    };
#ifdef __SSE2__
    // Sixteen units at a time, one bit of the mask for each.
    const __m128i lf = _mm_set1_epi16(short(u'\n'));
    const __m128i cr = _mm_set1_epi16(short(u'\r'));
    while (r + 16 <= n) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + r));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + r + 8));
        const __m128i breaksA = _mm_or_si128(_mm_cmpeq_epi16(a, lf), _mm_cmpeq_epi16(a, cr));
        const __m128i breaksB = _mm_or_si128(_mm_cmpeq_epi16(b, lf), _mm_cmpeq_epi16(b, cr));
        // A matching unit compares to 0xFFFF, which packs to the byte 0xFF, so bit k of the mask
        // stands for unit k of the block.
        const int mask = _mm_movemask_epi8(_mm_packs_epi16(breaksA, breaksB));
        if (mask == 0) {
            // Until the first CR LF pair both indexes are equal and nothing has to move. Later the
            // two halves may overlap their target, which does no harm because both were loaded
            // before the first store.
            if (w != r) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + w), a);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + w + 8), b);
            }
            r += 16;
            w += 16;
            continue;
        }
        // The count of units before the first break. The mask is not zero here, which
        // __builtin_ctz requires.
        const int k = __builtin_ctz(unsigned(mask));
        if (r - w >= 16) {
            // The whole block lies below the units not read yet: it is
            // stored at once, and what follows the break overwrites its rest.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + w), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + w + 8), b);
            r += k;
            w += k;
        } else if (w == r) {
            r += k;
            w += k;
        } else {
            // With a gap of 1 to 15 units a whole store would reach units still to be read. For r
            // = 20, w = 18 and k = 5 it would write 18 to 33, while reading goes on at 25. So just
            // the k units are moved, in ascending order.
            for (int i = k; i > 0; --i)
                d[w++] = d[r++];
        }
        // r stands on the break itself. The next block starts right behind it, so no alignment is
        // assumed and the loads are unaligned ones.
        lineBreak();
    }
#endif
    // Handles the last units that do not fill a block, or the whole text where SSE2 is not
    // available.
    while (r < n) {
        if (d[r] == u'\n' || d[r] == u'\r')
            lineBreak();
        else
            d[w++] = d[r++];
    }
    if (w < n)
        text.truncate(w);
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

PlainTextView::PlainTextView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // One step of the vertical bar is one row, not one pixel.
    verticalScrollBar()->setSingleStep(1);
}

// Defined here because the header only forward-declares QTextLayout, and destroying the cached
// unique_ptrs needs the complete type.
PlainTextView::~PlainTextView() = default;

void PlainTextView::setText(QString text)
{
    indexLines(text, m_rows);
    m_text = std::move(text);
    m_longestRow = 0;
    // A line longer than a row is cut into rows (never inside a surrogate pair).
    const QChar* d = m_text.constData();
    // Leaves out the LF before the next start. This holds only while each entry after the first
    // follows an LF, which is no longer so once lines have been cut.
    const auto lineEnd = [&](size_t i) { return i + 1 < m_rows.size() ? m_rows[i + 1] - 1 : m_text.size(); };
    qsizetype longest = -1;
    bool cut = false;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const qsizetype length = lineEnd(i) - m_rows[i];
        cut = cut || length > kMaxRowLength;
        if (length > longest) {
            longest = length;
            m_longestRow = qsizetype(i);
        }
    }
    if (cut) {
        std::vector<qsizetype> rows;
        rows.reserve(m_rows.size() + size_t(m_text.size() / kMaxRowLength));
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const qsizetype end = lineEnd(i);
            qsizetype start = m_rows[i];
            // A line of 10000 units starting at 0 gives rows at 0, 4096 and 8192, the last with
            // 1808 units. The final piece is pushed after the loop, which also covers short and
            // empty lines.
            while (end - start > kMaxRowLength) {
                qsizetype at = start + kMaxRowLength;
                // The pair moves to the next row as a whole, so this row has 4095 units.
                if (d[at - 1].isHighSurrogate())
                    --at;
                rows.push_back(start);
                start = at;
            }
            rows.push_back(start);
        }
        m_rows = std::move(rows);
        // Cutting shifts the row numbers, so the longest row has to be found again.
        m_longestRow = 0;
        for (qsizetype i = 0, width = -1; i < rowCount(); ++i)
            if (rowEnd(i) - rowStart(i) > width) {
                width = rowEnd(i) - rowStart(i);
                m_longestRow = i;
            }
    }
    m_anchor = m_position = 0;
    m_topRow = 0;
    m_topLine = 0;
    // With word wrap on, clampTop counts the lines of layouts and would otherwise read those of
    // the previous text.
    dropLayouts();
    clampTop();
    updateScrollBars();
    viewport()->update();
}

// Finds the last row that starts at or before the position. With starts 0, 5 and 9, position 4 is
// in row 0 and position 5 in row 1; the end of the text belongs to the last row.
qsizetype PlainTextView::rowOf(qsizetype position) const
{
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), position);
    return it == m_rows.begin() ? 0 : qsizetype(it - m_rows.begin()) - 1;
}

// The end excludes the row's LF. A row cut out of a long line has none, so it ends exactly where
// the next one starts.
qsizetype PlainTextView::rowEnd(qsizetype row) const
{
    if (row + 1 >= rowCount())
        return m_text.size();
    const qsizetype next = m_rows[size_t(row + 1)];
    return next > m_rows[size_t(row)] && m_text.at(next - 1) == u'\n' ? next - 1 : next;
}

int PlainTextView::lineHeight() const { return std::max(1, QFontMetrics(font()).lineSpacing()); }

// Counts whole lines only: a height of 100 with lines of 15 gives (100 - 2) / 15 = 6. The minimum
// of 1 keeps paging and clamping working in a tiny viewport.
int PlainTextView::visibleLines() const { return std::max(1, (viewport()->height() - kTop) / lineHeight()); }

void PlainTextView::dropLayouts()
{
    m_layouts.clear();
    // The longest row gives the width until wider rows are laid out.
    m_maxWidth = 0;
    // The row with the most units need not be the widest in a proportional font, so this is a
    // first value that widen() may raise. Wrapped text has no horizontal range and needs none.
    if (!m_wrap && !m_text.isEmpty()) {
        const qsizetype start = rowStart(m_longestRow);
        m_maxWidth = QFontMetricsF(font()).horizontalAdvance(m_text.mid(start, rowEnd(m_longestRow) - start));
    }
}

// The returned pointer belongs to the cache. It holds only until a later call starts the cache
// afresh or the layouts are dropped, so callers finish with it before they ask for another row.
QTextLayout* PlainTextView::layoutOf(qsizetype row) const
{
    if (const auto it = m_layouts.find(row); it != m_layouts.end())
        return it->second.get();
    if (m_layouts.size() >= kMaxLayouts)
        m_layouts.clear();
    const qsizetype start = rowStart(row);
    auto layout = std::make_unique<QTextLayout>(m_text.mid(start, rowEnd(row) - start), font(), viewport());
    QTextOption option;
    option.setWrapMode(m_wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    const qreal width = m_wrap ? std::max(1, viewport()->width() - 2 * kMargin) : kNoWrapWidth;
    const int height = lineHeight();
    layout->beginLayout();
    for (int i = 0;; ++i) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Lines sit at multiples of lineHeight(), not at their own heights. Painting and hit
        // testing multiply and divide by the same value, so they agree even where a fallback font
        // is taller.
        line.setPosition(QPointF(0, qreal(i) * height));
    }
    layout->endLayout();
    if (!m_wrap)
        widen(layout->lineCount() > 0 ? layout->lineAt(0).naturalTextWidth() : 0);
    return m_layouts.emplace(row, std::move(layout)).first->second.get();
}

// An empty row still takes up one screen line.
int PlainTextView::linesOf(qsizetype row) const { return std::max(1, layoutOf(row)->lineCount()); }

void PlainTextView::widen(qreal width) const
{
    if (width <= m_maxWidth)
        return;
    m_maxWidth = width;
    // Painting may find the wider row; the bars follow after it.
    auto* self = const_cast<PlainTextView*>(this);
    // The view is the context object of the queued call, so a call still pending when the view is
    // destroyed is dropped.
    QMetaObject::invokeMethod(self, [self] { self->updateScrollBars(); }, Qt::QueuedConnection);
}

// Keeps the top from going further down than where the last page is full. The vertical range is
// set here too, as it ends at that same row.
void PlainTextView::clampTop()
{
    qsizetype maxRow = 0;
    int maxLine = 0;
    const qsizetype rows = rowCount();
    if (!m_wrap) {
        maxRow = std::max<qsizetype>(0, rows - visibleLines());
    } else {
        qsizetype need = visibleLines();
        for (qsizetype row = rows - 1;; --row) {
            const int lines = linesOf(row);
            if (lines >= need) {
                maxRow = row;
                maxLine = int(lines - need);
                break;
            }
            need -= lines;
            if (row == 0)
                break;
        }
    }
    m_topRow = std::clamp<qsizetype>(m_topRow, 0, rows - 1);
    if (m_topRow > maxRow || (m_topRow == maxRow && m_topLine > maxLine)) {
        m_topRow = maxRow;
        m_topLine = maxLine;
    }
    m_topLine = m_wrap ? std::clamp(m_topLine, 0, linesOf(m_topRow) - 1) : 0;
    // A new range can change the bar's value, which calls scrollContentsBy. The flag makes that
    // call return, as it would otherwise set the top from the bar and lose the line within the
    // row.
    m_settingBars = true;
    verticalScrollBar()->setRange(0, int(maxRow));
    m_settingBars = false;
}

void PlainTextView::updateScrollBars()
{
    m_settingBars = true;
    QScrollBar* v = verticalScrollBar();
    v->setPageStep(visibleLines());
    v->setValue(int(m_topRow));
    QScrollBar* h = horizontalScrollBar();
    if (m_wrap) {
        h->setRange(0, 0);
    } else {
        // A text width of 900.3 gives 901 + 8 = 909, so a viewport of 600 can scroll by 309.
        const int total = int(std::ceil(m_maxWidth)) + 2 * kMargin;
        h->setRange(0, std::max(0, total - viewport()->width()));
        h->setPageStep(std::max(1, viewport()->width()));
        h->setSingleStep(std::max(1, QFontMetrics(font()).averageCharWidth() * 2));
    }
    m_settingBars = false;
}

// Row and line may lie outside the text; clampTop brings them back.
void PlainTextView::setTop(qsizetype row, int line)
{
    m_topRow = row;
    m_topLine = line;
    clampTop();
    updateScrollBars();
    viewport()->update();
}

std::pair<qsizetype, int> PlainTextView::movedBy(qsizetype row, qsizetype line, qsizetype lines) const
{
    if (!m_wrap)
        return {std::clamp<qsizetype>(row + lines, 0, rowCount() - 1), 0};
    while (lines > 0) {
        const qsizetype rest = linesOf(row) - 1 - line;
        if (lines <= rest) {
            line += lines;
            break;
        }
        if (row + 1 >= rowCount()) {
            line = linesOf(row) - 1;
            break;
        }
        lines -= rest + 1;
        ++row;
        line = 0;
    }
    while (lines < 0) {
        if (-lines <= line) {
            line += lines;
            break;
        }
        if (row == 0) {
            line = 0;
            break;
        }
        lines += line + 1;
        --row;
        line = linesOf(row) - 1;
    }
    return {row, int(line)};
}

void PlainTextView::scrollLines(qsizetype lines)
{
    const auto [row, line] = movedBy(m_topRow, m_topLine, lines);
    setTop(row, line);
}

void PlainTextView::scrollToRow(qsizetype row) { setTop(row, 0); }

PlainTextView::Place PlainTextView::placeOf(qsizetype position) const
{
    // Taken from the layout at once: a later layout may drop it from the cache.
    const qsizetype row = rowOf(position);
    const int column = int(position - rowStart(row));
    const QTextLine line = layoutOf(row)->lineForTextPosition(column);
    if (!line.isValid())
        return {row, 0, 0};
    return {row, line.lineNumber(), line.cursorToX(column) + kMargin};
}

qsizetype PlainTextView::linesFromTop(const Place& place) const
{
    if (place.Row < m_topRow || (place.Row == m_topRow && place.Line < m_topLine))
        return -1;
    qsizetype offset = place.Line - m_topLine;
    for (qsizetype r = m_topRow; r < place.Row && offset < visibleLines(); ++r)
        offset += linesOf(r);
    return offset;
}

bool PlainTextView::isPositionVisible(qsizetype position) const
{
    const Place place = placeOf(position);
    const qsizetype offset = linesFromTop(place);
    if (offset < 0 || offset >= visibleLines())
        return false;
    const qreal x = place.X - (m_wrap ? 0 : horizontalScrollBar()->value());
    return x >= 0 && x <= viewport()->width();
}

void PlainTextView::ensureCaretVisible()
{
    const Place place = placeOf(m_position);
    // placeOf may just have laid out a wider row, whose bar update is only queued. The horizontal
    // range has to grow now, or setValue below would be cut to the old one.
    updateScrollBars();
    const qsizetype offset = linesFromTop(place);
    if (offset < 0) {
        setTop(place.Row, place.Line);
    } else if (offset >= visibleLines()) {
        // The caret's line becomes the last one shown.
        const auto [top, topLine] = movedBy(place.Row, place.Line, -(visibleLines() - 1));
        setTop(top, topLine);
    }
    if (!m_wrap) {
        QScrollBar* h = horizontalScrollBar();
        // A caret outside the shown width is brought to the middle: x = 1500 in a viewport of 600
        // gives a scroll value of 1200.
        const int x = int(place.X);
        if (x < h->value() || x > h->value() + viewport()->width())
            h->setValue(x - viewport()->width() / 2);
    }
    viewport()->update();
}

void PlainTextView::setWordWrap(bool on)
{
    if (on == m_wrap)
        return;
    // Rows do not depend on wrapping, so the same row can stay on top. It is remembered because
    // the policy change below may resize the viewport, and resizeEvent then clamps m_topRow.
    const qsizetype top = m_topRow;
    m_wrap = on;
    dropLayouts();
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setTop(top, 0);
}

// Both ends are clamped to the text, and the position may lie before the anchor. The view does not
// scroll; callers that want the caret shown use ensureCaretVisible.
void PlainTextView::setSelection(qsizetype anchor, qsizetype position)
{
    m_anchor = std::clamp<qsizetype>(anchor, 0, m_text.size());
    m_position = std::clamp<qsizetype>(position, 0, m_text.size());
    viewport()->update();
}

QString PlainTextView::selectedText() const { return m_text.mid(selectionStart(), selectionEnd() - selectionStart()); }

void PlainTextView::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

qsizetype PlainTextView::positionAt(const QPoint& point) const
{
    const int height = lineHeight();
    const qreal x = point.x() - kMargin + (m_wrap ? 0 : horizontalScrollBar()->value());
    // The top row begins above the viewport when some of its wrapped lines are scrolled away, so y
    // can be negative.
    qsizetype y = kTop - qsizetype(m_topLine) * height;
    for (qsizetype row = m_topRow; row < rowCount(); ++row) {
        QTextLayout* layout = layoutOf(row);
        const int lines = std::max(1, layout->lineCount());
        if (point.y() < y + lines * height || row + 1 == rowCount()) {
            const int lineNo = std::clamp(int((point.y() - y) / height), 0, lines - 1);
            const QTextLine line = layout->lineAt(lineNo);
            return rowStart(row) + (line.isValid() ? line.xToCursor(x) : 0);
        }
        y += lines * height;
    }
    return m_text.size();
}

void PlainTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.setPen(pal.color(QPalette::Text));
    QTextCharFormat selected;
    // The selection stays marked when the view loses the focus.
    selected.setBackground(pal.brush(QPalette::Active, QPalette::Highlight));
    selected.setForeground(pal.brush(QPalette::Active, QPalette::HighlightedText));
    const int height = lineHeight();
    const qreal x = kMargin - (m_wrap ? 0 : horizontalScrollBar()->value());
    qsizetype y = kTop - qsizetype(m_topLine) * height;
    const qsizetype from = selectionStart();
    const qsizetype to = selectionEnd();
    for (qsizetype row = m_topRow; row < rowCount() && y < viewport()->height(); ++row) {
        QTextLayout* layout = layoutOf(row);
        const qsizetype start = rowStart(row);
        const qsizetype end = rowEnd(row);
        QList<QTextLayout::FormatRange> marks;
        if (from < to && from < end && to > start) {
            // Format ranges count from the row's start. For a row from 100 to 150 and a selection
            // from 120 to 200, the mark starts at 20 and is 30 long.
            const qsizetype a = std::max(from, start) - start;
            marks.append({int(a), int(std::min(to, end) - start - a), selected});
        }
        layout->draw(&painter, QPointF(x, qreal(y)), marks);
        y += qsizetype(std::max(1, layout->lineCount())) * height;
    }
}

void PlainTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only wrapped layouts depend on the width. They must go before clampTop counts lines.
    if (m_wrap)
        m_layouts.clear();
    clampTop();
    updateScrollBars();
}

void PlainTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        dropLayouts();
        clampTop();
        updateScrollBars();
        viewport()->update();
    }
}

void PlainTextView::scrollContentsBy(int, int dy)
{
    if (m_settingBars)
        return;
    // The bar knows rows only, so a move of it puts the first line of a row on top. A purely
    // horizontal move just repaints, as paintEvent reads that bar's value itself.
    if (dy != 0 && verticalScrollBar()->value() != m_topRow) {
        m_topRow = verticalScrollBar()->value();
        m_topLine = 0;
    }
    viewport()->update();
}

void PlainTextView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    QScrollBar* h = horizontalScrollBar();
    // These keys move the view and leave the caret and selection alone.
    switch (event->key()) {
    case Qt::Key_Up: scrollLines(-1); break;
    case Qt::Key_Down: scrollLines(1); break;
    case Qt::Key_PageUp: scrollLines(-visibleLines()); break;
    case Qt::Key_PageDown: scrollLines(visibleLines()); break;
    case Qt::Key_Left: h->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Home:
        if (ctrl)
            setTop(0, 0);
        h->setValue(0);
        break;
    case Qt::Key_End:
        // The line number is deliberately too large: clampTop turns it into the last full page.
        if (ctrl)
            setTop(rowCount() - 1, std::numeric_limits<int>::max());
        else
            h->setValue(h->maximum());
        break;
    default: event->ignore(); return;
    }
    event->accept();
}

void PlainTextView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier) || delta.y() == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // A wheel notch is 120 units. A delta of -240 gives -2 notches, which is 6 lines down at 3
    // lines a notch. Smaller deltas count as a full notch, so they do not round to nothing.
    const int notches = delta.y() / 120 != 0 ? delta.y() / 120 : (delta.y() > 0 ? 1 : -1);
    scrollLines(-qsizetype(notches) * QApplication::wheelScrollLines());
    event->accept();
}

void PlainTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const qsizetype at = positionAt(event->position().toPoint());
    // With Shift the old anchor stays and the selection is extended to the click.
    setSelection(event->modifiers() & Qt::ShiftModifier ? m_anchor : at, at);
    m_selecting = true;
}

void PlainTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting)
        return;
    const QPoint point = event->position().toPoint();
    if (point.y() < 0)
        scrollLines(-1);
    else if (point.y() > viewport()->height())
        scrollLines(1);
    // Taken after the scroll above, so the selection reaches the line that has just come into
    // view. Each move event outside the view scrolls one line.
    setSelection(m_anchor, positionAt(point));
}

void PlainTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_selecting)
        return;
    m_selecting = false;
    setSelection(m_anchor, positionAt(event->position().toPoint()));
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Fills the separate mouse selection on platforms that have one, such as X11; the normal
    // clipboard is left alone.
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

// Widens the click to the word around it: in "foo bar_1" a click inside the second word selects 4
// to 9. Away from word characters the selection stays empty. m_selecting is not set, so the
// release that follows does not replace the word.
void PlainTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    qsizetype from = positionAt(event->position().toPoint());
    qsizetype to = from;
    while (from > 0 && isWordChar(m_text.at(from - 1)))
        --from;
    while (to < m_text.size() && isWordChar(m_text.at(to)))
        ++to;
    setSelection(from, to);
}

void PlainTextView::contextMenuEvent(QContextMenuEvent* event)
{
    // The entries and texts of the edit box's own menu.
    QMenu menu(this);
    // The translation context is Qt's own, so translations loaded for Qt apply to these entries.
    QAction* copyAction =
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this, [this] { copy(); });
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelection());
    menu.addSeparator();
    QAction* all =
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"), this, [this] { selectAll(); });
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!m_text.isEmpty());
    menu.exec(event->globalPos());
}
