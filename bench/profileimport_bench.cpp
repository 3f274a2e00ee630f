// Cost of the import of old profiles: 1,000 ".pvd" files of versions 2 and 3
// (Windows-1252, options, folders, filter rows, services and programs), each
// read, converted and saved as a current profile, against loading and saving
// the same 1,000 profiles in the current format.
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "settings/Ini.h"
#include "settings/TextEncoding.h"
#include "tools/importexport/ProfileImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kProfiles = 1000;

// Builds the text of one old profile. The number varies the mode, description and backup folder: i
// = 7 gives Kopiermodus=1, "Profil 7" and a backup path ending in 7.
QByteArray oldProfile(int i)
{
    QString text = QStringLiteral("[Allgemein]\r\nKopiermodus=%1\r\nBeschreibung=Profil %2°^zweite Zeile\r\n"
                                  "[Optionen]\r\nNichtvorhandeneDatenKopieren=1\r\nDatenLöschen=2\r\n"
                                  "Backupordner=D:\\Sicherung\\%2\r\nKopierroutine=1\r\nKopierversuche=3\r\n"
                                  "ZeitunterschiedIgnorierenZeit=380920416666667\r\nLogdatei=1\r\n"
                                  "PrgAusführenStartText=C:\\bin\\vorher.exe\r\nPrgAusführenKopiervorgang=1\r\n"
                                  "[Quellordner]\r\n")
                       .arg(i % 6)
                       .arg(i);
    // One arg() call fills every %1 of the piece, so n = 2 gives Q2, Q2Check and Q2QUK with the
    // folder "Teil 2".
    for (int n = 0; n < 4; ++n)
        text += QStringLiteral("Q%1=C:\\Daten\\Teil %1\\\r\nQ%1Check=1\r\nQ%1QUK=1\r\n").arg(n);
    text += QStringLiteral("[Zielordner]\r\nZ0=E:\\Ziel\\\r\nZ0Check=1\r\n[FilterDateien]\r\n");
    for (int n = 0; n < 6; ++n)
        text += QStringLiteral("F%1=*.tmp%1\r\nF%1Check=1\r\n").arg(n);
    text += QStringLiteral("[FilterOrdner]\r\nF0=Cache\r\nF0Check=1\r\n[Filter]\r\nTageFiltern=1\r\nTageAnzahl=30\r\n"
                           "[Dienste]\r\nD01=Spooler\r\nD01Check=1\r\nD11=Spooler\r\n");
    // The umlauts and the degree sign must reach the file in the old ANSI encoding, not as UTF-8.
    return ToAnsiCodePage(text);
}

// Holds the old files, a target for the timed imports and a separate set in the current format, so
// neither benchmark writes into the other's input. dir must stay the first member, since the
// folder initialisers below read its path.
struct Fixture {
    QTemporaryDir dir;
    QString old = dir.path() + QStringLiteral("/alt/profile/");
    QString imported = dir.path() + QStringLiteral("/neu/");
    QString current = dir.path() + QStringLiteral("/current/");
    QStringList currentPaths;

    Fixture()
    {
        QDir().mkpath(imported);
        QDir().mkpath(current);
        for (int i = 0; i < kProfiles; ++i) {
            // Spreads the files over 20 groups of 50; i = 27 becomes "Gruppe 7/Profil 27.pvd".
            const QString folder = old + QStringLiteral("Gruppe %1/").arg(i % 20);
            QDir().mkpath(folder);
            // The file closes at the end of each pass, so its content is written out before the
            // import reads it.
            QFile f(folder + QStringLiteral("Profil %1.pvd").arg(i));
            if (!f.open(QIODevice::WriteOnly) || f.write(oldProfile(i)) < 0)
                qFatal("cannot write an old profile");
        }
        // The same profiles in the current format: one import run.
        const ProfileImportCounts c = ImportProfiles(BuildOldProfileTree(old), {ProfileImportRule::Overwrite, false, current},
                                                     [](const QString&) {});
        // A smaller count would leave listed paths without a file, so the run stops here.
        if (c.Imported != kProfiles)
            qFatal("the fixture import failed");
        // Relies on the import keeping group folder and name and changing only the extension: i =
        // 27 is expected at "Gruppe 7/Profil 27.v4p".
        for (int i = 0; i < kProfiles; ++i)
            currentPaths << current + QStringLiteral("Gruppe %1/Profil %2.v4p").arg(i % 20).arg(i);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ImportOldProfiles(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Finding the files is timed along with converting them.
        const OldProfileNode tree = BuildOldProfileTree(f.old);
        // From the second iteration on the targets already exist, and the check below needs them
        // all counted as imported again.
        const ProfileImportCounts c = ImportProfiles(tree, {ProfileImportRule::Overwrite, false, f.imported},
                                                     [](const QString&) {});
        if (c.Imported != kProfiles)
            state.SkipWithError("import failed");
    }
    state.SetItemsProcessed(state.iterations() * kProfiles);
}
BENCHMARK(BM_ImportOldProfiles)->Unit(benchmark::kMillisecond);

void BM_LoadAndSaveCurrentProfiles(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // as_const keeps the loop from detaching the shared list.
        for (const QString& path : std::as_const(f.currentPaths)) {
            SettingsDictionary dic;
            // Each profile is saved over itself with the dictionary of its own load; a failed load
            // skips the save.
            if (!ProfilLaden(path, dic) || !ProfilSpeichern(path, dic))
                state.SkipWithError("load or save failed");
        }
    }
    // Counted per profile as in the import, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kProfiles);
}
BENCHMARK(BM_LoadAndSaveCurrentProfiles)->Unit(benchmark::kMillisecond);

} // namespace

// The supplied main creates no QApplication, so the code timed here has to work without one.
BENCHMARK_MAIN();
