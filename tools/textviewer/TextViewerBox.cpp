/*
 * Holds one text in one of two faces, a light read-only view or a full editor, and answers
 * questions about text, length, selection and changes from the face that m_readOnly picks.
 * setPlainText fills the active face and empties the other, so the text is not kept twice.
 * setReadOnly moves the text across; scroll offsets and the changed flag have to be read before
 * the old face is cleared. Wrapping and frame go to both faces at once, so a switch has nothing to
 * catch up on.
 */
#include "tools/textviewer/TextViewerBox.h"
#include "tools/textviewer/PlainTextView.h"

#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

TextViewerBox::TextViewerBox(QWidget* parent) : QStackedWidget(parent)
{
    m_view = new PlainTextView(this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setUndoRedoEnabled(false);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    addWidget(m_view);
    addWidget(m_edit);
    // The box starts editable and empty.
    setCurrentWidget(m_edit);
    setFocusProxy(m_edit);
}

void TextViewerBox::setPlainText(QString text)
{
    if (m_readOnly) {
        m_view->setText(std::move(text));
        if (!m_edit->document()->isEmpty())
            m_edit->clear();
    } else {
        m_edit->setPlainText(text);
        m_view->clear();
    }
    setModified(false);
}

QString TextViewerBox::toPlainText() const { return m_readOnly ? m_view->text() : m_edit->toPlainText(); }

qsizetype TextViewerBox::length() const
{
    // A QTextDocument also counts the separator that ends its last block, so an empty document has
    // a count of 1. Less one, both faces give the same length.
    return m_readOnly ? m_view->text().size() : m_edit->document()->characterCount() - 1;
}

void TextViewerBox::setReadOnly(bool on)
{
    if (on == m_readOnly)
        return;
    QScrollBar* hView = m_view->horizontalScrollBar();
    QScrollBar* hEdit = m_edit->horizontalScrollBar();
    if (on) {
        const QTextCursor cursor = m_edit->textCursor();
        const qsizetype top = m_edit->cursorForPosition(QPoint(0, 0)).position();
        const int x = hEdit->value();
        // clear() below resets the document's own flag, so it is parked where isModified() looks
        // while the box is read-only.
        m_viewModified = m_edit->document()->isModified();
        m_view->setText(m_edit->toPlainText());
        m_edit->clear();
        m_readOnly = true;
        setCurrentWidget(m_view);
        setFocusProxy(m_view);
        m_view->setSelection(cursor.anchor(), cursor.position());
        m_view->scrollToRow(m_view->rowOf(top));
        hView->setValue(x);
        return;
    }
    // The document is built now; the row shown at the top stays at the top.
    const bool modified = m_viewModified;
    const qsizetype anchor = m_view->anchor();
    const qsizetype caret = m_view->position();
    const qsizetype top = m_view->rowStart(m_view->firstVisibleRow());
    const int x = hView->value();
    m_edit->setPlainText(m_view->text());
    m_view->clear();
    m_readOnly = false;
    setCurrentWidget(m_edit);
    setFocusProxy(m_edit);
    // Wrapping and scrolling go by the editor's size, which may be out of date while it was
    // hidden.
    m_edit->setGeometry(contentsRect());
    QTextCursor cursor(m_edit->document());
    // ensureCursorVisible scrolls no further than it must. Coming from the end of the text, the
    // way to `top` leads upwards, so that row comes to rest at the upper edge; coming from above
    // it would stop at the lower one.
    cursor.movePosition(QTextCursor::End);
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
    cursor.setPosition(int(top));
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
    cursor.setPosition(int(anchor));
    cursor.setPosition(int(caret), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    hEdit->setValue(x);
    // Filling the editor reset its changed flag, so the saved one is put back last.
    m_edit->document()->setModified(modified);
}

bool TextViewerBox::isModified() const { return m_readOnly ? m_viewModified : m_edit->document()->isModified(); }

void TextViewerBox::setModified(bool on)
{
    m_viewModified = on;
    m_edit->document()->setModified(on);
}

qsizetype TextViewerBox::selectionStart() const
{
    return m_readOnly ? m_view->selectionStart() : m_edit->textCursor().selectionStart();
}

qsizetype TextViewerBox::selectionEnd() const
{
    return m_readOnly ? m_view->selectionEnd() : m_edit->textCursor().selectionEnd();
}

qsizetype TextViewerBox::position() const { return m_readOnly ? m_view->position() : m_edit->textCursor().position(); }

QString TextViewerBox::selectedText() const
{
    if (m_readOnly)
        return m_view->selectedText();
    // Qt separates selected paragraphs with U+2029. Swapping one unit for one keeps the length
    // equal to selectionEnd() - selectionStart().
    return m_edit->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void TextViewerBox::select(qsizetype start, qsizetype length)
{
    if (m_readOnly) {
        m_view->setSelection(start, start + length);
        m_view->ensureCaretVisible();
        return;
    }
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
}

bool TextViewerBox::wordWrap() const { return m_view->wordWrap(); }

void TextViewerBox::setWordWrap(bool on)
{
    m_view->setWordWrap(on);
    m_edit->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TextViewerBox::setFrameShape(QFrame::Shape shape)
{
    m_view->setFrameShape(shape);
    m_edit->setFrameShape(shape);
}

void TextViewerBox::print(QPrinter* printer) const
{
    // Printing uses a document of its own, so the font set below does not touch the one on screen.
    // The clone has no parent; the unique_ptr frees it.
    std::unique_ptr<QTextDocument> copy;
    if (m_readOnly) {
        copy = std::make_unique<QTextDocument>();
        copy->setPlainText(m_view->text());
    } else {
        copy.reset(m_edit->document()->clone());
    }
    copy->setDefaultFont(font());
    copy->print(printer);
}
