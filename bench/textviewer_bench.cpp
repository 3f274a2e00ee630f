// Opening a 10 MB log in the text viewer (the window made, the file read,
// decoded and put into the text box, the window shown) against reading and
// decoding the same file alone, in the same run; the best of --runs=N
// (default 5) each. It prints both times and their ratio (aim: within 2).
//
//   bench_textviewer_bench [--runs=N]
#include "BenchProgram.h"
#include "tools/textviewer/TextViewerLogic.h"
#include "tools/textviewer/frmTextEditor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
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

template <typename Step>
double best(int runs, Step step)
{
    double fastest = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        fastest = std::min(fastest, double(t.nsecsElapsed()) / 1e9);
    }
    return fastest;
}

} // namespace

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv, quiet);
    const int runs = BenchRuns(argc, argv, 5);
    QTemporaryDir work;
    const QString log = work.path() + QStringLiteral("/dorader.txt");
    writeLog(log, 10 * 1000 * 1000);

    qsizetype lines = 0;
    const double decode = best(runs, [&] {
        LoadedTextFile loaded;
        QString reason;
        if (!LoadTextFile(log, loaded, reason))
            qFatal("cannot read the log");
        lines = loaded.Text.count(u'\n');
    });
    const double open = best(runs, [&] {
        frmTextEditor window;
        window.m_sDatei = log;
        window.m_bOpenLocked = true;
        window.show();
        QCoreApplication::processEvents();
        if (window.rtfLog->document()->blockCount() < lines)
            qFatal("the viewer did not show the whole log");
        window.close();
    });
    std::printf("10 MB log: decoding alone %.3f s, opening in the viewer %.3f s, ratio %.2f (aim: within 2)\n",
                decode, open, open / decode);
    return 0;
}
