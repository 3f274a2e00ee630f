#include "ui/HelpTopic.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "settings/Language.h"
#include "settings/Translate.h"
#include "ui/HelpNames.h"
#include "ui/MsgBoxW.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kModule = QStringLiteral("z_HtmlHelp");

// 0 not yet tested, 1 missing, 2 present.
int g_helpState = 0;

HelpTopicViewer& viewer()
{
    static HelpTopicViewer v;
    return v;
}

void openTopic(const QString& procedure, const QString& topic)
{
    if (viewer()) {
        viewer()(topic);
        return;
    }
    QString mapped = topic;
    try {
        if (CheckCHMisMissing())
            return;
        HelpFileCheckHTMLfileName(mapped);
        QDesktopServices::openUrl(HelpTopicUrl(mapped));
    } catch (const std::exception& e) {
        Fehlerbehandlung(procedure, kModule, 0, AppErrorFromException(e, kModule),
                         {topic, mapped, g_helpState});
    }
}

} // namespace

QString HelpFolder()
{
    const QString file = Paths().HelpFile;
    if (file.isEmpty())
        return {};
    const QFileInfo info(file);
    const QString stem = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.path() + u'/' + stem + QStringLiteral(".help");
}

bool CheckCHMisMissing()
{
    if (g_helpState != 0)
        return g_helpState == 1;
    const QString folder = HelpFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        g_helpState = 2;
        return false;
    }
    g_helpState = 1;
    MsgBoxW(TL(1124, QStringLiteral("Die Hilfedatei '%1' konnte nicht gefunden werden!"), folder),
            MsgBoxStyle::Exclamation, QString(), QString(), 0, false, 0, nullptr);
    return true;
}

void ResetHelpAvailability() { g_helpState = 0; }

QUrl HelpTopicUrl(const QString& mappedTopic)
{
    const qsizetype hash = mappedTopic.indexOf(u'#');
    const QString page = hash < 0 ? mappedTopic : mappedTopic.left(hash);
    const QString prefix = Paths().HelpTopicPrefix.isEmpty() ? QStringLiteral("html/") : Paths().HelpTopicPrefix;
    QString file = HelpFolder() + u'/' + prefix + page;
    // A language with pages of its own keeps them in a folder named after
    // its language file ("lang_dut.txt": "dut/"); the others read the
    // help's own pages.
    static const QRegularExpression code(QStringLiteral("^lang_([a-z]+)\\.txt$"));
    if (const auto m = code.match(LanguageFileName(LanguageId())); m.hasMatch()) {
        const QString own = HelpFolder() + u'/' + m.captured(1) + u'/' + prefix + page;
        if (QFileInfo(own).isFile())
            file = own;
    }
    QUrl url = QUrl::fromLocalFile(file);
    if (hash >= 0)
        url.setFragment(mappedTopic.mid(hash + 1));
    return url;
}

void ShowHelpTopic(const QString& topic) { openTopic(QStringLiteral("ShowHelpTopic"), topic); }

void ZeigeHelpTopicExtern(const QString& topic) { openTopic(QStringLiteral("ZeigeHelpTopicExtern"), topic); }

void SetHelpTopicViewer(HelpTopicViewer v) { viewer() = std::move(v); }
bool HelpTopicViewerInstalled() { return bool(viewer()); }
