#pragma once
// The text box of the text viewer: while read-only it shows the text through
// a view that lays out only the lines on screen (tools/textviewer/
// PlainTextView.h), so a log of many megabytes opens at about the cost of
// decoding it; while editable it is a QPlainTextEdit, whose document is
// built only when the box becomes editable. Switching keeps the text, the
// selection and the row shown at the top.
//
// Line breaks are LF inside the box (CR LF and a lone CR read as one break);
// positions count UTF-16 units of that text. The changed flag is set by
// edits and cleared by the owner; a read-only box is never changed by the
// user. Font and palette set on the box apply to both faces.
#include <QStackedWidget>

class PlainTextView;
class QPlainTextEdit;
class QPrinter;

class TextViewerBox : public QStackedWidget {
    Q_OBJECT
public:
    explicit TextViewerBox(QWidget* parent = nullptr);

    void setPlainText(QString text);
    // The whole text; a read-only box hands out its text without a copy.
    QString toPlainText() const;
    void clear() { setPlainText(QString()); }
    // The length of the text in UTF-16 units.
    qsizetype length() const;

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    bool isModified() const;
    void setModified(bool on);

    // The selection from the anchor to the caret.
    qsizetype selectionStart() const;
    qsizetype selectionEnd() const;
    qsizetype position() const;
    bool hasSelection() const { return selectionStart() != selectionEnd(); }
    // The selected text with LF breaks.
    QString selectedText() const;
    // Selects and scrolls the selection's end into view.
    void select(qsizetype start, qsizetype length);

    bool wordWrap() const;
    void setWordWrap(bool on);

    void setFrameShape(QFrame::Shape shape);

    // Prints the whole text in the box's font, black on white.
    void print(QPrinter* printer) const;

    // The two faces; the editor holds the text only while the box is editable.
    PlainTextView* view() const { return m_view; }
    QPlainTextEdit* editor() const { return m_edit; }

private:
    PlainTextView* m_view = nullptr;
    QPlainTextEdit* m_edit = nullptr;
    bool m_readOnly = false;
    bool m_viewModified = false;
};
