// The read-only view's line index: line breaks of every kind become LF at
// any place of the text, and a line longer than a row is cut into rows that
// never split a surrogate pair.
#include "tools/textviewer/PlainTextView.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The rows the view must show for a text: its lines with LF breaks, a long
// line in pieces of at most the row length.
struct Expected {
    QString Text;
    QStringList Rows;
};

Expected expectedOf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    Expected e{text, {}};
    for (QString line : text.split(u'\n')) {
        while (line.size() > PlainTextView::kMaxRowLength) {
            qsizetype cut = PlainTextView::kMaxRowLength;
            if (line.at(cut - 1).isHighSurrogate())
                --cut;
            e.Rows << line.left(cut);
            line.remove(0, cut);
        }
        e.Rows << line;
    }
    return e;
}

QStringList rowsOf(const PlainTextView& view)
{
    QStringList rows;
    for (qsizetype r = 0; r < view.rowCount(); ++r) {
        const qsizetype start = view.rowStart(r);
        const qsizetype next = r + 1 < view.rowCount() ? view.rowStart(r + 1) : view.text().size();
        const qsizetype end = next > start && view.text().at(next - 1) == u'\n' ? next - 1 : next;
        rows << view.text().mid(start, end - start);
    }
    return rows;
}

void expectShown(PlainTextView& view, const QString& text, const std::string& what)
{
    view.setText(text);
    const Expected e = expectedOf(text);
    ASSERT_EQ(view.text(), e.Text) << what;
    ASSERT_EQ(rowsOf(view), e.Rows) << what;
    for (qsizetype r = 0; r < view.rowCount(); ++r)
        ASSERT_EQ(view.rowOf(view.rowStart(r)), r) << what;
}

} // namespace

TEST(PlainTextViewIndex, BreaksOfEveryKindAtEveryPlace)
{
    PlainTextView view;
    const QString cases[] = {
        QString(),
        QStringLiteral("\n"),
        QStringLiteral("\r"),
        QStringLiteral("\r\n\r\n"),
        QStringLiteral("\n\r"),
        QStringLiteral("eins\r\nzwei\r\n"),
        QStringLiteral("eins\rzwei\ndrei\r\nvier"),
        // A CR that ends one block of eight characters and its LF that starts the next.
        QStringLiteral("1234567\r\n89"),
        QStringLiteral("12345678\r\r\n\n123456789abcdef\r"),
        // The same at the edge of a block of sixteen.
        QStringLiteral("123456789abcdef\r\n0123456789abcdef"),
        QStringLiteral("123456789abcdef\r\r0123456789abcdef\n"),
    };
    for (const QString& text : cases)
        expectShown(view, text, text.toStdString());

    // Texts of letters and breaks in every mix, long enough to cross blocks.
    QRandomGenerator random(30);
    const char16_t alphabet[] = {u'a', u'\u00e9', u'\r', u'\n', u' '};
    for (int i = 0; i < 400; ++i) {
        QString text;
        for (int n = int(random.bounded(60)); n > 0; --n)
            text += QChar(alphabet[random.bounded(5)]);
        expectShown(view, text, QString::number(i).toStdString());
    }
    // Longer lines, so that blocks pass whole between breaks while many
    // removed CRs keep the written text far behind the read one.
    const char16_t sparse[] = {u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'\r', u'\n'};
    for (int i = 0; i < 200; ++i) {
        QString text;
        for (int n = int(random.bounded(800)); n > 0; --n)
            text += QChar(sparse[random.bounded(12)]);
        for (int n = int(random.bounded(40)); n > 0; --n)
            text += random.bounded(2) ? QStringLiteral("\r\n") : QString(int(random.bounded(40)), u'x');
        expectShown(view, text, "sparse " + std::to_string(i));
    }
}

TEST(PlainTextViewIndex, LongLinesAreCutIntoRowsBetweenCharacters)
{
    PlainTextView view;
    const qsizetype row = PlainTextView::kMaxRowLength;
    const QString pair = QStringLiteral("\U0001F600");
    // The pair would straddle the first cut; a line of exactly one row stays whole.
    const QString text = QString(row - 1, u'x') + pair + QString(2 * row, u'y') + QStringLiteral("\r\n")
                         + QString(row, u'z') + QStringLiteral("\r\nende");
    expectShown(view, text, "long lines");
    EXPECT_EQ(view.rowCount(), 6);
    EXPECT_EQ(view.rowStart(1), row - 1); // the pair begins the second row
}
