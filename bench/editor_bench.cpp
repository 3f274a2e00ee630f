// Cost of the profile editor on the offscreen platform, for the README's
// example profile and for a large generated one (2,000 source and 2,000
// target folders, 5,000 filter rows, 200 entries in each of the drive,
// program, script and service lists, copy mode 3), each beside the store's
// own load and save of the same file in the same run:
//   open        the window made, the profile loaded into it, shown, to the
//               end of its first activation;
//   save        Profil_Speichern of the open window (collect and write);
//   store load  ProfilLaden alone;
//   store save  ProfilSpeichern alone, with the dictionary of the load and,
//               as the editor calls it, from the file as it stands;
// and the screenshot mode over the largest page tree (expert view, copy
// mode 3) in each picture format. Every figure is the best of --runs=N
// (default 3), with the first run shown beside it. Aims: the
// example opens in under 0.5 s, the large profile opens and saves within
// three times the store's load and save, the screenshots take under 3 s.
#include "bench/BenchProgram.h"
#include "core/ProgramPaths.h"
#include "editor/EditorPages.h"
#include "editor/frmPE.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileValues.h"
#include "settings/DataFolders.h"
#include "settings/Ini.h"
#include "system/MainInit.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

namespace {

constexpr int kFolders = 2000;
constexpr int kFilters = 5000;
constexpr int kActions = 200;

int g_runs = 3;
int g_messages = 0;

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

struct Figure {
    double First = 0;
    double Best = std::numeric_limits<double>::max();
};

// Runs step g_runs times; prepare and finish run around each timed step
// outside the timing.
Figure measure(const std::function<void()>& step, const std::function<void()>& prepare = {},
               const std::function<void()>& finish = {})
{
    Figure f;
    for (int i = 0; i < g_runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        step();
        const double s = seconds(t);
        if (finish)
            finish();
        if (i == 0)
            f.First = s;
        f.Best = std::min(f.Best, s);
    }
    return f;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

bool writeUtf16Le(const QString& path, const QString& text)
{
    QStringEncoder encode(QStringConverter::Utf16LE);
    const QByteArray bytes = encode(text);
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The README's example as its first-run step makes it: @HOME@ replaced, CR
// LF line ends, UTF-16LE.
QString writeExampleProfile(const QString& home)
{
    QFile in(QStringLiteral(DORADER_SOURCE_DIR) + QStringLiteral("/examples/First.v4p.txt"));
    if (!in.open(QIODevice::ReadOnly))
        qFatal("cannot read the example profile");
    QString text = QString::fromUtf8(in.readAll());
    text.replace(QStringLiteral("@HOME@"), home);
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const QString path = Paths().ProfileFolder + QStringLiteral("First.v4p");
    if (!writeUtf16Le(path, text))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The large profile, written by the store's own writer.
QString writeLargeProfile()
{
    ProfileRecord p;
    p.CopyMode = CopyModeSynchronise;
    for (int n = 0; n < kFolders; ++n) {
        const bool login = n % 50 == 0;
        SourceFolderEntry& source = p.Sources.emplace_back();
        source.Folder = QStringLiteral("/home/anna/Projekte/Projekt %1/Quellen").arg(n);
        source.Check = n % 7 != 0;
        source.NoSubfolders = n % 11 == 0;
        source.NoRootFiles = n % 13 == 0;
        source.Login = login ? QStringLiteral("anna") : QString();
        source.Password = login ? QStringLiteral("geheim%1").arg(n) : QString();
        DestFolderEntry& target = p.Targets.emplace_back();
        target.Folder = QStringLiteral("/media/sicherung/Projekte/Projekt %1").arg(n);
        target.Check = n % 5 != 0;
        target.Login = login ? QStringLiteral("backup") : QString();
        target.Password = login ? QStringLiteral("ziel%1").arg(n) : QString();
    }

    ProfileFilterList& l = p.Filters;
    for (int n = 0; n < kFilters; ++n) {
        const int j = l.AddRow();
        l.Activated[j] = n % 9 != 0;
        l.Action[j] = n % 4 == 0 ? FilterAction::Include : FilterAction::Exclude;
        switch (n % 3) {
        case 0:
            l.Type[j] = FilterType::Wildcard;
            l.Target[j] = FilterTarget::FileName;
            l.Text[j] = QStringLiteral("*.tmp%1").arg(n);
            break;
        case 1:
            l.Type[j] = FilterType::PlainText;
            l.Target[j] = FilterTarget::FolderName;
            l.Text[j] = QStringLiteral("cache-%1").arg(n);
            break;
        default:
            l.Type[j] = FilterType::SizeGreater;
            l.Target[j] = FilterTarget::FileSize;
            l.Text[j] = QString::number(n);
            l.Value1[j] = n;
            l.SizeUnit[j] = 2;
            break;
        }
        l.UseWith[j] = n % 3;
        l.IgnoreCase[j] = 1;
        l.Notes[j] = n % 10 == 0 ? QStringLiteral("Zeile %1").arg(n) : QString();
    }

    p.ExternalNr = {QStringLiteral("12345"), QStringLiteral("54321")};
    p.ExternalActivated = {QStringLiteral("11111"), QStringLiteral("10101")};
    for (int k = 1; k <= kActions; ++k) {
        p.Drives.append(DriveConnectionEntry{
            quint8(k % 6), k % 2 ? QStringLiteral("0") : QStringLiteral("/media/laufwerk%1").arg(k),
            k % 6 >= 4 ? QStringLiteral("/home/anna/Container %1.hc").arg(k)
                       : QStringLiteral("Volume-%1\r\nVolume-%1-b").arg(k),
            QStringLiteral("Laufwerk %1").arg(k), k % 3 != 0, false,
            k % 6 == 0 ? QStringLiteral("//server/freigabe%1").arg(k) : QString(), QStringLiteral("anna"),
            QStringLiteral("lw%1").arg(k)});
        p.Services.append(ExtServiceEntry{QStringLiteral("Dienst %1").arg(k), QStringLiteral("dienst%1.service").arg(k),
                                          k % 2 == 0, k % 2, k % 3,
                                          k % 4 == 0 ? QStringLiteral("server%1").arg(k) : QString(), QString(),
                                          QString(), kAllVorgangFlags});
        p.Programs.append(ExtPrgEntry{QStringLiteral("/usr/local/bin/werkzeug%1").arg(k),
                                      QStringLiteral("--lauf %1 --still").arg(k), k % 4 != 0, k % 2,
                                      QStringLiteral("10101"), k % 6, k % 30, k % 5 == 0});
        p.Scripts.append(VBScriptEntry{k % 2 != 0, QStringLiteral("skript%1.vbs").arg(k), k % 2, kAllVorgangFlags,
                                       k % 120});
    }

    const QString path = Paths().ProfileFolder + QStringLiteral("Gross.v4p");
    CurrentProfile() = p;
    SettingsDictionary dic;
    if (!ProfilSpeichern(path, dic))
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(ProfileLastSaveError()));
    // What the store reads back is what the editor gets.
    if (!ProfilLaden(path))
        qFatal("cannot read %s back", qPrintable(path));
    const ProfileRecord& r = CurrentProfile();
    if (r.Sources.size() != kFolders || r.Targets.size() != kFolders || r.Filters.Count != kFilters
        || r.Drives.size() != kActions || r.Services.size() != kActions || r.Programs.size() != kActions
        || r.Scripts.size() != kActions)
        qFatal("the large profile came back with other counts");
    // Saved once more after the load's corrections, the file is one an
    // unchanged save gives back as it is.
    if (!ProfilSpeichern(path))
        qFatal("cannot write %s again", qPrintable(path));
    return path;
}

// The window on a profile to the end of its first activation.
std::unique_ptr<frmPE> openEditor(const QString& path)
{
    auto w = std::make_unique<frmPE>(nullptr, nullptr);
    w->Init_Form(path, QFileInfo(path).completeBaseName());
    w->show();
    // The activation the show posted, and the first paint.
    QCoreApplication::processEvents();
    w->Form_Activate();
    if (w->LoadFailed())
        qFatal("the editor could not load %s", qPrintable(path));
    return w;
}

void closeEditor(std::unique_ptr<frmPE>& w)
{
    if (!w)
        return;
    w->cmdMain_Click(1);
    w.reset();
    QCoreApplication::processEvents();
}

// The rows the open window's lists show, "name rows" each.
QString listRows(const frmPE& w)
{
    QStringList out;
    for (const char* name : {"lvwFolder(0)", "lvwFolder(1)", "lvwFilter", "lvwLW", "lvwPrg", "lvwVBScript", "lvwDienst"}) {
        const auto* view = qobject_cast<const QTreeWidget*>(w.Control(QString::fromLatin1(name)));
        out << QStringLiteral("%1 %2").arg(QString::fromLatin1(name)).arg(view ? view->topLevelItemCount() : -1);
    }
    return out.join(QStringLiteral(", "));
}

void line(const char* what, const Figure& f, const char* note = "")
{
    std::printf("    %-34s %9.1f ms (first %9.1f ms)%s\n", what, f.Best * 1e3, f.First * 1e3, note);
}

struct ProfileFigures {
    Figure Open, Save, StoreLoad, StoreSave, StoreSaveFromFile;
};

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ProfileFigures measureProfile(const char* title, const QString& path)
{
    ProfileFigures r;
    const QByteArray stored = contentOf(path);
    std::unique_ptr<frmPE> w;
    r.Open = measure([&] { w = openEditor(path); }, {}, [&] { closeEditor(w); });
    const bool openLeftFile = contentOf(path) == stored;
    w = openEditor(path);
    const QString rows = listRows(*w);
    closeEditor(w);
    r.Save = measure(
        [&] {
            if (!w->Profil_Speichern())
                qFatal("the editor's save failed");
        },
        [&] { w = openEditor(path); }, [&] { closeEditor(w); });
    const QByteArray editorSaved = contentOf(path);
    SettingsDictionary dic;
    r.StoreLoad = measure([&] {
        dic = SettingsDictionary();
        if (!ProfilLaden(path, dic))
            qFatal("the store's load failed");
    });
    r.StoreSave = measure([&] {
        if (!ProfilSpeichern(path, dic))
            qFatal("the store's save failed");
    });
    r.StoreSaveFromFile = measure([&] {
        if (!ProfilSpeichern(path))
            qFatal("the store's save failed");
    });
    // With the profile clock fixed, the editor's unchanged save writes what
    // the store's own save of the same file writes.
    const bool same = contentOf(path) == editorSaved;

    std::printf("  %s (%lld bytes stored, %lld after a save%s)%s%s\n", title, qint64(stored.size()),
                qint64(editorSaved.size()), editorSaved == stored ? ", byte for byte" : "", openLeftFile ? "" : " OPENING CHANGED THE FILE",
                same ? "" : " THE EDITOR'S SAVE DIFFERS FROM THE STORE'S");
    std::printf("    lists shown: %s\n", qPrintable(rows));
    line("editor open", r.Open);
    line("editor save", r.Save);
    line("store load (ProfilLaden)", r.StoreLoad);
    line("store save (with the load's dic)", r.StoreSave);
    line("store save (from the file)", r.StoreSaveFromFile);
    std::printf("    open / store load %.1f x, save / store save %.1f x (%.1f x of the save from the file)\n",
                r.Open.Best / r.StoreLoad.Best, r.Save.Best / r.StoreSave.Best,
                r.Save.Best / r.StoreSaveFromFile.Best);
    return r;
}

// The screenshot mode on an open window over its whole tree.
void measureScreenshots(const QString& path)
{
    ProfileLoadAndSaveItemDIC(QStringLiteral("ProfileProperties"), QStringLiteral("ExpertMode"), QStringLiteral("1"),
                        Paths().SettingsFile);
    const int pages = int(PageTreeNodes(CopyModeSynchronise, true, false).size());
    std::printf("  screenshots over the expert tree of copy mode 3 (%d pages), %s\n", pages,
                qPrintable(QFileInfo(path).fileName()));
    std::unique_ptr<frmPE> w;
    const QString folder = ScreenshotFolderFor(path);
    for (const auto& [format, name] : {std::pair{int(ScreenshotPng), "PNG"}, std::pair{int(ScreenshotBmp), "BMP"},
                                       std::pair{int(ScreenshotJpeg), "JPEG"}}) {
        int written = 0;
        const Figure f = measure(
            [&] { w->PrintEigenschaften(); },
            [&] {
                QDir(folder).removeRecursively();
                w = openEditor(path);
                w->m_bMakeScreenshots = format;
            },
            [&] {
                written = int(QDir(folder).entryList(QDir::Files).size());
                w->m_bMakeScreenshots = 0;
                closeEditor(w);
            });
        char note[64];
        std::snprintf(note, sizeof note, "  %d files%s", written, written == pages ? "" : " (NOT one per page)");
        line(name, f, note);
    }
    ProfileLoadAndSaveItemDIC(QStringLiteral("ProfileProperties"), QStringLiteral("ExpertMode"), QStringLiteral("0"),
                        Paths().SettingsFile);
}

// The offscreen platform notes every raise and size hint it cannot pass on.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int main(int argc, char** argv)
{
    g_runs = BenchRuns(argc, argv, g_runs);
    BenchProgram program(argc, argv, quietPlatformNotes);
    const QString home = program.DataPath() + QStringLiteral("/home");
    QDir().mkpath(home);
    SetProfileClock([] { return QDateTime(QDate(2026, 12, 27), QTime(12, 0)); });
    // A message would wait for a user; it is counted and answered.
    SetMsgBoxAnswer([](const UserBox& r) {
        ++g_messages;
        std::fprintf(stderr, "message: %s\n", qPrintable(r.Prompt));
        return 1;
    });

    const QString loadBefore = loadAverage();
    std::printf("editor_bench: best of %d, load average %s\n", g_runs, qPrintable(loadBefore));
    const QString example = writeExampleProfile(home);
    const QString large = writeLargeProfile();
    const ProfileFigures e = measureProfile("example profile (README)", example);
    const ProfileFigures g = measureProfile("large profile (2,000 + 2,000 folders, 5,000 filters, 4 x 200 actions)",
                                            large);
    measureScreenshots(large);
    std::printf("  aims: example open %.0f ms (< 500 ms) %s; large open %.1f x (< 3 x) %s; large save %.1f x (< 3 x) %s\n",
                e.Open.Best * 1e3, e.Open.Best < 0.5 ? "met" : "MISSED", g.Open.Best / g.StoreLoad.Best,
                g.Open.Best < 3 * g.StoreLoad.Best ? "met" : "MISSED", g.Save.Best / g.StoreSave.Best,
                g.Save.Best < 3 * g.StoreSave.Best ? "met" : "MISSED");
    std::printf("  messages shown: %d; load average at the end %s\n", g_messages, qPrintable(loadAverage()));
    SetMsgBoxAnswer({});
    return 0;
}
