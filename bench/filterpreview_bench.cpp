// Cost of the profile editor's filter preview on the offscreen platform over
// a generated tree of 27 folders per level, three levels deep (20,439
// folders), with 50 folder rules of the profile: "Vorschau" and two
// "Aufklappen" (the three levels read and tested, every kept folder of the
// last level asked whether it holds a subfolder), against `find ROOT
// -maxdepth 3 -type d` plus the same folders looked up and tested by
// Check_Filtertext_Ordner alone, in the same run. Every figure is the best of
// --runs=N (default 3). Aim: within twice the comparison.
#include "bench/BenchProgram.h"
#include "core/ProgramPaths.h"
#include "editor/FilterPreview.h"
#include "editor/frmPE.h"
#include "filesystem/FileTimes.h"
#include "filesystem/FindData.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterMatch.h"
#include "profiles/FilterRules.h"
#include "profiles/ProfileFile.h"
#include "settings/DataFolders.h"
#include "system/MainInit.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr int kPerLevel = 27;
constexpr int kRules = 50;
int g_runs = 3;

void quiet(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type >= QtWarningMsg && !msg.contains(QStringLiteral("propagateSizeHints")))
        std::fprintf(stderr, "%s\n", qPrintable(msg));
}

int makeTree(const QString& root)
{
    int count = 0;
    QStringList level{root};
    for (int depth = 0; depth < 3; ++depth) {
        QStringList next;
        for (const QString& folder : std::as_const(level))
            for (int i = 0; i < kPerLevel; ++i) {
                const QString sub = folder + QStringLiteral("/d%1 %2").arg(depth).arg(i, 2, 10, QLatin1Char('0'));
                ::mkdir(QFile::encodeName(sub).constData(), 0755);
                next << sub;
                ++count;
            }
        level = next;
    }
    return count;
}

// 50 folder rules: name patterns that keep every folder of the tree, so the
// whole tree is read and every rule is tried for every folder.
QString profileText(const QString& source, const QString& target)
{
    QString t = QStringLiteral("[General]\r\nCopyMode=0\r\n[SourceFolder]\r\nQ0=%1\r\nQ0Check=-1\r\n"
                               "[DestFolder]\r\nZ0=%2\r\nZ0Check=-1\r\n[Filter]\r\n")
                    .arg(source, target);
    for (int i = 1; i <= kRules; ++i) {
        // activated|action|target|type|size unit|time unit|value1|value2|attributes|use with|ignore case|partial
        t += QStringLiteral("F%1Notes=\r\nF%1Param=1|0|8|0|0|0|0|0|0|2|1|0\r\nF%1Text=zz%1*\r\n").arg(i);
    }
    return t;
}

double best(const std::function<double()>& run)
{
    double b = std::numeric_limits<double>::max();
    for (int i = 0; i < g_runs; ++i)
        b = std::min(b, run());
    return b;
}

int countNodes(const FilterPreviewModel& m, const QModelIndex& parent)
{
    int n = 0;
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex c = m.index(r, 0, parent);
        if (m.ImageOf(c) != FilterPreviewImage::Placeholder)
            n += 1 + countNodes(m, c);
    }
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    g_runs = BenchRuns(argc, argv, g_runs);
    BenchProgram program(argc, argv, quiet);
    SetMsgBoxAnswer([](const UserBox& r) {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.Prompt));
        return 1;
    });

    const QString root = program.DataPath() + QStringLiteral("/tree");
    QDir().mkpath(root);
    const int folders = makeTree(root);
    const QString profile = Paths().ProfileFolder + QStringLiteral("Preview.v4p");
    {
        QFile f(profile);
        f.open(QIODevice::WriteOnly);
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        f.write(utf16(profileText(root, program.DataPath() + QStringLiteral("/no target"))));
    }
    std::printf("filterpreview_bench: %d folders three levels deep, %d folder rules, best of %d\n", folders, kRules,
                g_runs);

    auto w = std::make_unique<frmPE>();
    w->Init_Form(profile, QStringLiteral("Preview"));
    w->show();
    w->JumpToPage(30);
    int shown = 0;
    const double preview = best([&] {
        QElapsedTimer t;
        t.start();
        w->Filter_Preview_Start();
        w->Filter_Preview_Aufklappen();
        w->Filter_Preview_Aufklappen();
        QCoreApplication::processEvents();
        const double s = double(t.nsecsElapsed()) / 1e9;
        shown = countNodes(*w->FilterPreviewTree(0), w->FilterPreviewTree(0)->index(0, 0));
        return s;
    });

    int tested = 0;
    const double plain = best([&] {
        QElapsedTimer t;
        t.start();
        QProcess find;
        find.start(QStringLiteral("find"), {root, QStringLiteral("-maxdepth"), QStringLiteral("3"),
                                            QStringLiteral("-type"), QStringLiteral("d")});
        find.waitForFinished(-1);
        const QList<QByteArray> lines = find.readAllStandardOutput().split('\n');
        Init_All_Filters();
        SourceRootLength = qint32(root.size() + 1);
        tested = 0;
        for (const QByteArray& line : lines) {
            const QString path = QString::fromUtf8(line);
            if (path.size() <= root.size())
                continue;
            FindData data;
            if (!FindEntry(path, data))
                continue;
            const qint32 level = qint32(path.mid(root.size()).count(u'/'));
            qint32 attributes = -1;
            Check_Filtertext_Ordner(true, path.section(u'/', -1), path, xGetCreationDateByWFD(data, path),
                                    xGetModifiedDateByWFD(data, path), data, xGetAccessDateByWFD(data, path), level,
                                    attributes);
            ++tested;
        }
        return double(t.nsecsElapsed()) / 1e9;
    });

    std::printf("  Vorschau + 2 x Aufklappen: %.0f ms (%d folders shown)\n", preview * 1e3, shown);
    std::printf("  find -maxdepth 3 -type d + Check_Filtertext_Ordner: %.0f ms (%d folders tested)\n", plain * 1e3,
                tested);
    std::printf("  ratio %.2f x (aim < 2 x) %s\n", preview / plain, preview < 2 * plain ? "met" : "MISSED");
    w->cmdMain_Click(1);
    return 0;
}
