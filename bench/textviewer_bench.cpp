// Opening a 10 MB log in the text viewer (the window made, the file read,
// decoded and put into the text box, the window shown and painted; closing
// is not timed) against reading and decoding the same file alone, in the
// same run; the best of --runs=N (default 5) each. It prints both times and
// their ratio (aim: within 2), and beside them the same window opening an
// empty log: its fixed cost, and what is left for the log itself.
//
//   bench_textviewer_bench [--runs=N]
#include "BenchProgram.h"
#include "tools/textviewer/PlainTextView.h"
#include "tools/textviewer/TextViewerLogic.h"
#include "tools/textviewer/frmTextEditor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// A program log of about `bytes` bytes: UTF-16LE lines with CR LF, no mark.
void writeLog(const QString& path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the log");
    QString chunk;
    for (int i = 0; chunk.size() * 2 < (1 << 20); ++i)
        chunk += QStringLiteral("27.12.2026 18:%1:%2 - Datei 'C:\\Daten\\Projekt %3\\Bericht %4.docx' wurde kopiert.\r\n")
                     .arg(i / 60 % 60, 2, 10, QChar(u'0'))
                     .arg(i % 60, 2, 10, QChar(u'0'))
                     .arg(i % 97)
                     .arg(i);
    const QByteArray block(reinterpret_cast<const char*>(chunk.utf16()), chunk.size() * 2);
    for (qint64 written = 0; written < bytes; written += block.size())
        f.write(block);
}

// The best of `runs` steps, each returning the seconds it measured.
template <typename Step>
double best(int runs, Step step)
{
    double fastest = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i)
        fastest = std::min(fastest, step());
    return fastest;
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The window made, the file read and shown, the window painted; closing is
// not timed.
double openInViewer(const QString& path, qsizetype lines, qsizetype length)
{
    QElapsedTimer t;
    t.start();
    frmTextEditor window;
    window.m_sDatei = path;
    window.m_bOpenLocked = true;
    window.show();
    QCoreApplication::processEvents();
    const double took = seconds(t);
    if (window.rtfLog->view()->rowCount() < lines || window.rtfLog->length() < length - lines)
        qFatal("the viewer did not show the whole log");
    window.close();
    return took;
}

} // namespace

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv, quiet);
    const int runs = BenchRuns(argc, argv, 5);
    QTemporaryDir work;
    const QString log = work.path() + QStringLiteral("/dorader.txt");
    writeLog(log, 10 * 1000 * 1000);

    const QString empty = work.path() + QStringLiteral("/leer.txt");
    writeLog(empty, 0);

    qsizetype lines = 0;
    qsizetype decodedLength = 0;
    const double decode = best(runs, [&] {
        QElapsedTimer t;
        t.start();
        LoadedTextFile loaded;
        QString reason;
        if (!LoadTextFile(log, loaded, reason))
            qFatal("cannot read the log");
        const double took = seconds(t);
        lines = loaded.Text.count(u'\n');
        decodedLength = loaded.Text.size();
        return took;
    });
    const double open = best(runs, [&] { return openInViewer(log, lines, decodedLength); });
    // What the window costs whatever it shows.
    const double window = best(runs, [&] { return openInViewer(empty, 0, 0); });
    std::printf("10 MB log: decoding alone %.4f s, opening in the viewer %.4f s, ratio %.2f (aim: within 2); "
                "the window with an empty log %.4f s, the log's own part %.4f s, ratio %.2f\n",
                decode, open, open / decode, window, open - window, (open - window) / decode);
    return 0;
}
