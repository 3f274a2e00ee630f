#pragma once
// A read-only view of a long plain text that lays out only the lines on
// screen, so that showing a text of millions of characters costs one pass
// over it (its line index) instead of a document built block by block.
//
// The text is held with LF line breaks (CR LF and a lone CR are read as one
// break). Positions are UTF-16 units of that text, as in a QPlainTextEdit
// filled with the same text. A line longer than `kMaxRowLength` units is
// shown in rows of at most that length, so that no single layout grows with
// the line. The view scrolls by rows (and by wrapped lines within a row when
// word wrap is on), keeps a selection that stays painted when the view
// loses the focus, selects with the mouse, and copies and selects all
// through the keyboard and its context menu.
#include <QAbstractScrollArea>
#include <QString>

#include <memory>
#include <utility>
#include <unordered_map>
#include <vector>

class QTextLayout;

class PlainTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxRowLength = 4096;

    explicit PlainTextView(QWidget* parent = nullptr);
    ~PlainTextView() override;

    // Replaces the text; the selection goes to the start, the view to the top.
    void setText(QString text);
    const QString& text() const { return m_text; }
    void clear() { setText(QString()); }

    // The rows the text is shown in (one per line, more for a long line).
    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    // The row shown at the top.
    qsizetype firstVisibleRow() const { return m_topRow; }
    // The row holding the position.
    qsizetype rowOf(qsizetype position) const;
    qsizetype rowStart(qsizetype row) const { return m_rows[size_t(row)]; }

    // The selection runs from the anchor to the position (the caret).
    void setSelection(qsizetype anchor, qsizetype position);
    qsizetype anchor() const { return m_anchor; }
    qsizetype position() const { return m_position; }
    qsizetype selectionStart() const { return std::min(m_anchor, m_position); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_position); }
    bool hasSelection() const { return m_anchor != m_position; }
    QString selectedText() const;
    void selectAll() { setSelection(0, m_text.size()); }
    // The selection to the clipboard, as the edit box copies it (LF breaks).
    void copy() const;

    // Scrolls as little as needed to show the caret.
    void ensureCaretVisible();
    // Shows the row at the top (as far as the end of the text allows).
    void scrollToRow(qsizetype row);
    // True when the position's line lies wholly inside the viewport.
    bool isPositionVisible(qsizetype position) const;

    bool wordWrap() const { return m_wrap; }
    void setWordWrap(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Where a position is shown: its row, the screen line within the row and
    // its x in the text (without the horizontal scroll).
    struct Place {
        qsizetype Row;
        int Line;
        qreal X;
    };
    Place placeOf(qsizetype position) const;
    // Screen lines from the top line to the place; -1 above the top.
    qsizetype linesFromTop(const Place& place) const;
    qsizetype rowEnd(qsizetype row) const;
    QTextLayout* layoutOf(qsizetype row) const;
    int linesOf(qsizetype row) const;
    int lineHeight() const;
    int visibleLines() const;
    void dropLayouts();
    // The place `lines` screen lines below (negative: above) a row and its
    // line, within the text.
    std::pair<qsizetype, int> movedBy(qsizetype row, qsizetype line, qsizetype lines) const;
    // Moves the top by screen lines.
    void scrollLines(qsizetype lines);
    void setTop(qsizetype row, int line);
    void clampTop();
    void updateScrollBars();
    void widen(qreal width) const;
    qsizetype positionAt(const QPoint& point) const;

    QString m_text;
    std::vector<qsizetype> m_rows{0};
    qsizetype m_longestRow = 0;
    qsizetype m_anchor = 0;
    qsizetype m_position = 0;
    qsizetype m_topRow = 0;
    int m_topLine = 0;
    bool m_wrap = false;
    bool m_settingBars = false;
    bool m_selecting = false;
    mutable qreal m_maxWidth = 0;
    mutable std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> m_layouts;
};
