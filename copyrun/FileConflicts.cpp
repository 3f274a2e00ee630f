#include "copyrun/FileConflicts.h"

#include "core/ErrorHandler.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunStatistics.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "platform/CommandRunner.h"
#include "platform/NativeName.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "profiles/Placeholders.h"
#include "core/UserPresenter.h"
#include "system/ProgramText.h"

#include <QStringList>
#include <QStandardPaths>

namespace {

const QString kModuleRun = QStringLiteral("modVorgang");
const QString kModuleGlobal = QStringLiteral("modGlobalFunctions");

QString structureConflict(const QString& detail)
{
    return TL(5783, QStringLiteral("Strukturkonflikt")) + QStringLiteral(" - ") + detail;
}

// The folder part of a path that ends with the file name.
QString folderOf(const QString& path, const QString& fileName)
{
    return path.endsWith(fileName) ? path.left(path.size() - fileName.size()) : path.left(path.lastIndexOf(u'/') + 1);
}

// Renames one file within its folder; false with the message logged.
bool renameLogged(RunStatistics& statistics, const QString& oldPath, const QString& newPath, bool target)
{
    const QString error = xMoveFileNoReplace_W(oldPath, newPath);
    if (error.isEmpty())
        return true;
    const QString message = target
        ? TL(3478, QStringLiteral("Beim Umbenennen der Zieldatei '%1' in '%2' ist ein Fehler aufgetreten: %3"), oldPath,
             newPath, error)
        : TL(3479, QStringLiteral("Beim Umbenennen der Quelldatei '%1' in '%2' ist ein Fehler aufgetreten: %3"),
             oldPath, newPath, error);
    LogFehler(message);
    LogProtokoll(message, true);
    // Like every error line of a run, one of its errors.
    ++statistics.ProfileErrorCount;
    return false;
}

void showNewName(const ReportNodeRef& node, const QString& name)
{
    if (!node.Grid || node.Index == 0)
        return;
    ReportGrid& grid = *node.Grid;
    if (!grid.IsValid(node.Index))
        return;
    grid.SetCaption(node.Index, Options().UnicodeSupport ? GetRtfUnicodeEscapedString2(name, true) : name);
    grid.SetName(node.Index, name);
}

} // namespace

quint8 AskUserForAction(ConflictDialogRequest request)
{
    quint8 action = ConflictAnswerNoCopy;
    int line = 10;
    const QString givenCode = request.ConflictCode;
    try {
        // Nobody can answer where nobody sees the dialog (the service).
        if (!Presenter().CanAsk())
            return ConflictAnswerNoCopy;
        line = 20;
        QString& code = request.ConflictCode;
        if (code.isEmpty())
            code = request.SourceReferenceDate == -1 && request.TargetReferenceDate == -1 ? QStringLiteral("99")
                                                                                          : QStringLiteral("22");
        request.Explanation = GetDateiInfo(code.trimmed().toLong());
        if (code == u"99") {
            // Added on both sides: there is no reference date to show.
            request.SourceReferenceDate = -1;
            request.TargetReferenceDate = -1;
        }
        line = 30;
        action = Presenter().AskConflict(request);
    } catch (const std::exception& e) {
        action = ConflictAnswerNoCopy;
        Fehlerbehandlung(QStringLiteral("AskUserForAction"), kModuleRun, line,
                         AppErrorFromException(e, QStringLiteral("AskUserForAction")),
                         {request.SourcePath, request.TargetPath, givenCode});
    }
    return action;
}

QString GetDateiInfo(long code)
{
    try {
        switch (code) {
        case 2: return TL(3352, QStringLiteral("Die Zieldatei wurde durch eine ältere Datei ersetzt."));
        case 3:
            return structureConflict(TL(3348, QStringLiteral("Der gegenüberliegende Ordner wurde seit der letzten "
                                                             "Synchronisation gelöscht.")));
        case 8: return TL(3346, QStringLiteral("Der Ordner wird gelöscht, da die Master-Option aktiviert ist."));
        case 9:
            return structureConflict(TL(3349, QStringLiteral("Die gegenüberliegende Datei wurde seit der letzten "
                                                             "Synchronisation gelöscht.")));
        case 10: return TL(3347, QStringLiteral("Die Datei wird gelöscht, da die Master-Option aktiviert ist."));
        case 20: return TL(3351, QStringLiteral("Die Quelldatei wurde durch eine ältere Datei ersetzt."));
        case 27:
            return TL(3480, QStringLiteral("Die Quelldatei wurde durch eine ältere Datei ersetzt, während die "
                                           "Zieldatei seit der letzten Synchronisation geändert wurde."));
        case 72:
            return TL(3481, QStringLiteral("Die Zieldatei wurde durch eine ältere Datei ersetzt, während die "
                                           "Quelldatei seit der letzten Synchronisation geändert wurde."));
        case 77:
            return TL(5624, QStringLiteral("Die Datei wurde seit der letzten Synchronisation in Quelle und Ziel "
                                           "geändert."));
        case 88: return TL(3540, QStringLiteral("Die Quell- und Zieldatei haben eine unterschiedliche Größe."));
        case 89: return TL(3482, QStringLiteral("Die Quell- und Zieldatei haben einen unterschiedlichen Inhalt."));
        case 99:
            return TL(3353, QStringLiteral("Die Quell- und Zieldatei haben ein unterschiedliches Änderungsdatum und "
                                           "wurden seit der letzten Synchronisation in Quelle und Ziel neu "
                                           "hinzugefügt."));
        default: return {};
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("GetDateiInfo"), kModuleGlobal, 0,
                         AppErrorFromException(e, QStringLiteral("GetDateiInfo")), {qlonglong(code)});
    }
    return {};
}

QString ConflictFileName(const QString& nameTemplate, const QString& fileName)
{
    auto named = [&](const QString& from) {
        const qsizetype dot = from.lastIndexOf(u'.');
        const QString base = dot < 0 ? from : from.left(dot);
        const QString extension = dot < 0 ? QString() : from.mid(dot + 1);
        QString name = nameTemplate;
        name.replace(QStringLiteral("%1"), base).replace(QStringLiteral("%2"), extension);
        return ReplaceSystemvariablen(name, true);
    };
    // A name too long for the template's additions is cut to fit them.
    const QString name = named(fileName);
    const qsizetype added = NativeNameBytes(name).size() - NativeNameBytes(fileName).size();
    const QString cut = added > 0 ? NameCutToFit(fileName, added) : fileName;
    return cut == fileName ? name : named(cut);
}

bool IsConflictFileName(const QString& nameTemplate, const QString& fileName)
{
    // The template's own text between the placeholders, expanded as the
    // names are, must stand where it stands in the template; "%1" stands for
    // one character or more, "%2" for any characters but a dot. The name is
    // compared unit by unit, so a name that is not UTF-8 (its text holding
    // lone surrogates) is known as well as any other.
    QStringList texts;
    QList<QChar> placeholders;
    qsizetype at = 0;
    for (qsizetype i = nameTemplate.indexOf(u'%'); i >= 0 && i + 1 < nameTemplate.size();
         i = nameTemplate.indexOf(u'%', i + 1)) {
        const QChar digit = nameTemplate[i + 1];
        if (digit != u'1' && digit != u'2')
            continue;
        texts << ReplaceSystemvariablen(nameTemplate.mid(at, i - at), true);
        placeholders << digit;
        at = i + 2;
        i = at - 1;
    }
    if (placeholders.isEmpty())
        return false;
    texts << ReplaceSystemvariablen(nameTemplate.mid(at), true);
    const QStringView name(fileName);
    // Whether the name from position "from" on is what follows placeholder k.
    const std::function<bool(qsizetype, qsizetype)> rest = [&](qsizetype k, qsizetype from) -> bool {
        const QString& text = texts[k];
        if (!name.mid(from).startsWith(text))
            return false;
        from += text.size();
        if (k == placeholders.size())
            return from == name.size();
        const bool any = placeholders[k] == u'1';
        const qsizetype last = any ? name.size() : [&] {
            const qsizetype dot = name.indexOf(u'.', from);
            return dot < 0 ? name.size() : dot;
        }();
        for (qsizetype end = any ? from + 1 : from; end <= last; ++end)
            if (rest(k + 1, end))
                return true;
        return false;
    };
    return rest(0, 0);
}

void QZ_umbenennen(RunStatistics& statistics, const QString& sourceTemplate, const QString& targetTemplate,
                   const QString& targetPath, const QString& sourcePath, const QString& targetFileName,
                   const QString& sourceFileName, int mode, const ReportNodeRef& sourceNode,
                   const ReportNodeRef& targetNode)
{
    int line = 10;
    try {
        if (mode == 1 || mode == 2) {
            line = 20;
            const QString newName = ConflictFileName(targetTemplate, targetFileName);
            if (renameLogged(statistics, targetPath, folderOf(targetPath, targetFileName) + newName, true))
                showNewName(targetNode, newName);
        }
        if (mode == 0 || mode == 2) {
            line = 30;
            // Both names come from the target file, so that the two files of
            // a pair are named alike.
            const QString newName = ConflictFileName(sourceTemplate, targetFileName);
            const QString folder = folderOf(sourcePath, sourceFileName);
            if (renameLogged(statistics, folder + sourceFileName, folder + newName, false))
                showNewName(sourceNode, newName);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("QZ_umbenennen"), kModuleGlobal, line,
                         AppErrorFromException(e, QStringLiteral("QZ_umbenennen")),
                         {sourcePath, targetPath, mode});
    }
}

void StartFileCompareApp(const QString& firstFile, const QString& secondFile, QObject* owner)
{
    try {
        const ProgramOptions& o = Options();
        if (!o.FileCompareAppParam.contains(QStringLiteral("%1")) || !o.FileCompareAppParam.contains(QStringLiteral("%2"))) {
            Notice(TL(3541, QStringLiteral("Der Platzhalter %1 oder %2 für die Quell- oder Zieldatei ist nicht "
                                           "vorhanden! Bitte überprüfen Sie Ihre Einstellungen in den Optionen "
                                           "unter 'Kopiervorschau'.")),
                   MsgBoxStyle::Information, QString(), owner);
            return;
        }
        const QString program = o.FileCompareApp.trimmed();
        if (!xExistFile_W(program)) {
            Notice(TL(300, QStringLiteral("Das Programm '%1' konnte nicht gefunden werden!"), program),
                   MsgBoxStyle::Information, QString(), owner);
            return;
        }
        QStringList arguments = SplitWindowsCommandLine(o.FileCompareAppParam.trimmed());
        for (QString& a : arguments)
            a.replace(QStringLiteral("%1"), firstFile).replace(QStringLiteral("%2"), secondFile);
        SystemCommandRunner().StartDetached(program, arguments);
    } catch (...) {
        // A compare program that does not start is not reported.
    }
}

std::optional<WordProcessor> GetWordObject(const QString& extension)
{
    // No word processor here offers a comparison the program could start:
    // documents go to the external compare program like every other file.
    Q_UNUSED(extension);
    return std::nullopt;
}
