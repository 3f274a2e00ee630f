// Cost of the folder page's assignment preview: 100 checked sources by 100
// checked targets without the 1:1 assignment (10,000 rows), rebuilt by one
// change mark while the folder page is shown, beside filling a plain item
// model with the same 10,000 rows of three texts in the same run. Each
// figure is the best of --runs=N (default 5). Aim: within 2 times.
#include "bench/BenchProgram.h"
#include "core/ProgramPaths.h"
#include "editor/frmPE.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "settings/DataFolders.h"
#include "settings/Ini.h"
#include "system/MainInit.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

// Opens the profile editor with kSide sources and kSide targets, turns to its folder page, and
// times two steps through best(): one change mark, and filling a plain tree view. Both steps end
// by processing events, so painting counts on either side. source() and target() supply the folder
// texts for both. The setup has to come first, and a preview with the wrong number of rows ends
// the program before a ratio is printed.
constexpr int kSide = 100;
int g_runs = 5;

double best(const std::function<void()>& step)
{
    // Starting from the largest double lets the first run replace it; taking the minimum drops
    // runs slowed by other work on the machine.
    double b = std::numeric_limits<double>::max();
    for (int i = 0; i < g_runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        b = std::min(b, t.nsecsElapsed() / 1e9);
    }
    return b;
}

void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Drops only messages that begin with this text; the rest still reach stderr.
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

QString source(int i) { return QStringLiteral("/home/anna/Projekte/Projekt %1/Quellen").arg(i); }
QString target(int i) { return QStringLiteral("/media/sicherung/Ziel %1").arg(i); }

} // namespace

int main(int argc, char** argv)
{
    g_runs = BenchRuns(argc, argv, g_runs);
    BenchProgram program(argc, argv, quietPlatformNotes);
    // Answers each message box with 1, so the unattended run does not wait for a user.
    SetMsgBoxAnswer([](const UserBox&) { return 1; });

    const QString path = Paths().ProfileFolder + QStringLiteral("Preview.v4p");
    CurrentProfile() = ProfileRecord{};
    SettingsDictionary dic;
    if (!ProfilSpeichern(path, dic))
        qFatal("cannot write %s", qPrintable(path));
    auto w = std::make_unique<frmPE>(nullptr, nullptr);
    w->Init_Form(path, QFileInfo(path).completeBaseName());
    w->show();
    QCoreApplication::processEvents();
    w->Form_Activate();
    w->SetControlValue(QStringLiteral("chkOptStandard(0)"), 0);
    w->SetControlValue(QStringLiteral("cboCopyMode"), 1);
    for (int i = 0; i < kSide; ++i) {
        w->Ordner_hinzufügen_zur_Liste(0, source(i), true, 0, 0, {}, {}, false);
        w->Ordner_hinzufügen_zur_Liste(1, target(i), true, 0, 0, {}, {}, false);
    }
    w->SetControlValue(QStringLiteral("chkOptStandard(1)"), 1);
    w->JumpToPage(5);
    w->Rules().Show_Folder_Preview(true);
    // Several lists share the object name lvwFolder, so the Index property picks the one wanted. A
    // list without that property reads as 0 and is passed over.
    QTreeWidget* preview = nullptr;
    for (auto* v : w->findChildren<QTreeWidget*>(QStringLiteral("lvwFolder")))
        if (v->property("Index").toInt() == 2)
            preview = v;
    if (!preview)
        qFatal("no preview list");

    const double rebuild = best([&] {
        // The mark and the event processing are timed together, so work left to the event loop is
        // included.
        w->ProfilGeändert();
        QCoreApplication::processEvents();
    });
    // 100 x 100 gives 10,000 rows; with fewer, the comparison would not be like for like.
    if (preview->topLevelItemCount() != kSide * kSide)
        qFatal("the preview has %d rows", preview->topLevelItemCount());

    QTreeView plainView;
    plainView.resize(800, 400);
    plainView.show();
    const double plain = best([&] {
        auto* model = new QStandardItemModel(0, 3, &plainView);
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
                model->appendRow({new QStandardItem(source(i)), new QStandardItem(QStringLiteral("-->")),
                                  new QStandardItem(target(j) + QStringLiteral("/Quellen"))});
        // setModel neither takes ownership nor deletes the former model, so that one is freed
        // here, after the view has let go of it. In the first run there is none, and deleting null
        // does nothing. The last model goes with its parent, the view.
        QAbstractItemModel* old = plainView.model();
        plainView.setModel(model);
        for (int c = 0; c < 3; ++c)
            plainView.resizeColumnToContents(c);
        delete old;
        QCoreApplication::processEvents();
    });
    std::printf("folderpreview_bench: best of %d\n", g_runs);
    std::printf("  preview of %d x %d checked folders rebuilt on a change mark: %.1f ms\n", kSide, kSide, rebuild * 1e3);
    std::printf("  plain item model, same %d rows:                           %.1f ms\n", kSide * kSide, plain * 1e3);
    // 30 ms against 20 ms prints 1.50 and "met"; exactly twice counts as MISSED. The exit code is
    // 0 either way.
    std::printf("  ratio %.2f x (aim < 2 x) %s\n", rebuild / plain, rebuild < 2 * plain ? "met" : "MISSED");
    w->cmdMain_Click(1);
    // Removed only after the click above, so a question raised by it still gets its answer.
    SetMsgBoxAnswer({});
    return 0;
}
