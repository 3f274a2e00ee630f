#include "app/CommandLineRun.h"
#include "app/CloseSignals.h"
#include "app/frmKZ.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "ui/WidgetPresenter.h"

#include <QEventLoop>
#include <QPointer>
#include <QTextStream>
#include <csignal>

namespace {

CopyRunEngine& Engine()
{
    static CopyRunEngine engine;
    return engine;
}

// Until the copy engine is part of the program, a run can only report that
// nothing was copied; counting each profile as an error keeps such a run from
// ending as a success.
long StandInCopyRun(const QStringList& profiles, bool)
{
    const QString text = QStringLiteral("Die Kopier-Engine ist in dieser Version noch nicht enthalten – "
                                        "%1 Profil(e) wurden nicht ausgeführt.")
                             .arg(profiles.size());
    LogProtokoll(text, true);
    QTextStream(stderr) << text << Qt::endl;
    return profiles.size();
}

QString TrimBlanks(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

QString WithoutProfileExtension(const QString& name)
{
    if (name.endsWith(QStringLiteral(".v4p"), Qt::CaseInsensitive))
        return name.left(name.size() - 4);
    return name;
}

} // namespace

void SetCopyRunEngine(CopyRunEngine engine) { Engine() = std::move(engine); }
bool CopyRunEngineInstalled() { return bool(Engine()); }

long Start_Kopiervorgang(const QStringList& profiles, bool withoutChaining)
{
    if (Engine())
        return Engine()(profiles, withoutChaining);
    return StandInCopyRun(profiles, withoutChaining);
}

QString NoProfileFoundText()
{
    return TL(8101, QStringLiteral("Keines der Profile der Kommandozeile wurde gefunden – es wurde nichts ausgeführt."));
}

int RunCommandLineMode(const QStringList& profiles, const CommandLineRunOptions& options)
{
    // Where the platform draws into memory only, nobody sees the window: it
    // keeps its state and answers as a shown one, but is never drawn, and
    // no frame of it waits for an answer.
    const bool unseen = !ScreenVisible();
    CommandLineRunOptions shown = options;
    shown.NobodyToAnswer = unseen;
    QPointer<frmKZ> window = new frmKZ(profiles, shown);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Ctrl+C and a signal to end cancel the run as its cancel button does,
    // so that the copy in progress and the logs are finished properly.
    const CloseSignals closeSignals({SIGINT, SIGTERM}, [&window] {
        if (window)
            window->CancelBySignal();
    });
    int exitCode = kExitRunWithoutErrors;
    if (unseen)
        window->setUpdatesEnabled(false);
    if (window->Form_Load()) {
        QEventLoop loop;
        QObject::connect(window.data(), &frmKZ::Closed, &loop, &QEventLoop::quit);
        window->ShowForm();
        if (!window->IsClosed())
            loop.exec();
    }
    exitCode = window->ExitCode();
    delete window.data();
    return exitCode;
}

QString KZProfileDisplayName(const QString& path, const QString& profileFolder)
{
    QString name = WithoutProfileExtension(path);
    // Paths are compared exactly: they name real files, and on this system
    // two folders may differ only in letter case.
    if (!profileFolder.isEmpty() && path.size() > profileFolder.size() && path.startsWith(profileFolder))
        name = name.mid(profileFolder.size());
    return name;
}

QString KZProfileInfoName(const QString& path)
{
    return WithoutProfileExtension(path.mid(path.lastIndexOf(u'/') + 1));
}

QString KZProfileNotes(const QString& path)
{
    QString notes = ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("Notes"), QString(), path);
    notes.replace(QStringLiteral("°^"), QStringLiteral("\n"));
    return TrimBlanks(notes);
}

QString KZProfileInfoText(const QStringList& profiles)
{
    QString text;
    for (const QString& path : profiles) {
        text += GlobalWords().WordProfileCaps + QStringLiteral(": ") + KZProfileInfoName(path) +
                QStringLiteral("\nInfos: ");
        const QString notes = KZProfileNotes(path);
        if (notes.isEmpty())
            text += QStringLiteral("-\n\n");
        else
            text += u'\n' + notes + QStringLiteral("\n\n");
    }
    return text;
}
