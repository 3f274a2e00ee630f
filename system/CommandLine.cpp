#include "system/CommandLine.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "settings/ProgramLog.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"
#include "system/KeysAndScreen.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

const QString kModule = QStringLiteral("modKommandozeile");
constexpr int kMaxEntries = 255;

QString unclosedQuoteText()
{
    return TL(360, QStringLiteral("Profil-Namen müssen in Anführungszeichen angegeben werden!"));
}

QString syntaxErrorText()
{
    return TL(361, QStringLiteral("Syntaxfehler – bitte überprüfen Sie die Parameter der Kommandozeile!"));
}

bool isFolderEntry(const QString& entry)
{
    return entry.endsWith(u'\\') || entry.endsWith(u'/') || entry.endsWith(QStringLiteral("\\*"))
           || entry.endsWith(QStringLiteral("/*"));
}

// The entry as the list builder reads it: the folder markers in their "/"
// form, ".v4p" added to a profile name, a relative entry below the profile
// folder with "/" between its folders.
struct CompletedEntry {
    QString Path;
    bool AddedExtension = false;
};

CompletedEntry completeEntry(QString entry, const QString& profileFolder)
{
    CompletedEntry done;
    const bool absolute = entry.startsWith(u'/');
    if (entry.endsWith(QStringLiteral("\\*")))
        entry.replace(entry.size() - 2, 1, u'/');
    else if (entry.endsWith(u'\\'))
        entry[entry.size() - 1] = u'/';
    if (!isFolderEntry(entry) && entry.right(4).toLower() != u".v4p") {
        entry += QStringLiteral(".v4p");
        done.AddedExtension = true;
    }
    if (!absolute) {
        entry.replace(u'\\', u'/');
        while (entry.startsWith(u'/'))
            entry.remove(0, 1);
        entry.prepend(profileFolder);
    }
    done.Path = entry;
    return done;
}

// One digit at the position, or -1.
int digitAt(const QString& line, qsizetype pos)
{
    if (pos < line.size() && line[pos] >= u'0' && line[pos] <= u'9')
        return line[pos].unicode() - u'0';
    return -1;
}

class Scanner {
public:
    Scanner(const QString& line, const QString& profileFolder, bool ctrlDown, CommandLineParse& out)
        : m_line(line), m_profileFolder(profileFolder), m_ctrlDown(ctrlDown), m_out(out),
          m_lastQuote(line.lastIndexOf(u'"'))
    {
    }

    void Run()
    {
        CommandLineOptions& o = m_out.Options;
        o.CommandLineEndAction = 255;
        if (m_line.isEmpty()) {
            m_failed = true;
            return;
        }
        // The first position is always read; afterwards reading goes on only
        // while the next position lies before the last character, so one
        // stray character at the very end of a longer line is not read.
        do {
            step();
        } while (!m_failed && m_pos < m_line.size() - 1);
    }

    bool Validate() const
    {
        const CommandLineOptions& o = m_out.Options;
        const auto entries = o.ProfileArgs.size();
        if (m_failed || m_modeAfterMarker)
            return false;
        if (o.RozodUzarDigit >= 1 && entries != 2)
            return false;
        if (m_marker && m_modifiers > 0)
            return false;
        if (!m_marker && m_modes > 1)
            return false;
        if (m_runs > 1)
            return false;
        if (m_modes == 0 && !m_marker && m_runs == 0)
            return false;
        if (m_runs > 0 && entries == 0)
            return false;
        if (entries > 0 && m_runs == 0 && o.RozodUzarDigit < 1)
            return false;
        return true;
    }

    bool UnclosedQuote() const { return m_unclosedQuote; }
    bool Marker() const { return m_marker; }
    const QList<bool>& AddedExtension() const { return m_addedExtension; }

private:
    bool at(const char* token) const { return QStringView(m_line).sliced(m_pos).startsWith(QLatin1String(token)); }

    void mode()
    {
        if (m_marker)
            m_modeAfterMarker = true;
        ++m_modes;
    }
    void marker() { m_marker = true; }

    // The text from just after the opening quote at `open` to the next quote;
    // false when there is none.
    bool quoted(qsizetype open, QString& text, qsizetype& after) const
    {
        // Past the last quote there is none to find: a line of many
        // unclosed values is not searched to its end for each of them.
        if (open >= m_lastQuote)
            return false;
        const qsizetype close = m_line.indexOf(u'"', open + 1);
        if (close < 0)
            return false;
        text = m_line.mid(open + 1, close - open - 1);
        after = close + 1;
        return true;
    }

    void endAction(qsizetype length)
    {
        CommandLineOptions& o = m_out.Options;
        m_pos += length;
        o.CommandLineEndAction = 6;
        if (const int digit = digitAt(m_line, m_pos); digit >= 0) {
            o.CommandLineEndAction = digit;
            ++m_pos;
            // 0..7 are the end actions there are.
            if (digit > 7)
                m_failed = true;
        }
        ++m_modifiers;
    }

    void step()
    {
        CommandLineOptions& o = m_out.Options;
        if (m_line[m_pos] == u'"') {
            QString text;
            qsizetype after = 0;
            if (!quoted(m_pos, text, after)) {
                m_unclosedQuote = true;
                m_failed = true;
                return;
            }
            if (o.ProfileArgs.size() >= kMaxEntries) {
                m_failed = true;
                return;
            }
            const CompletedEntry entry = completeEntry(text, m_profileFolder);
            o.ProfileArgs << entry.Path;
            m_addedExtension << entry.AddedExtension;
            m_pos = after;
        } else if (at("-TL") && m_pos == m_line.size() - 3) {
            m_pos += 3;
            marker();
        } else if (at("-InstallService")) {
            m_pos += 15;
            o.InstallService = true;
            o.ServiceStartType = 0;
            o.ServiceLogonMode = 0;
            o.ServiceUser.clear();
            o.ServicePassword.clear();
            mode();
        } else if (at("-ServiceStart")) {
            m_pos += 13;
            if (const int digit = digitAt(m_line, m_pos); digit >= 0) {
                if (digit <= 2) {
                    o.ServiceStartType = digit;
                    ++m_pos;
                }
                ++m_modifiers;
            }
        } else if (at("-ServiceLogon0")) {
            m_pos += 14;
            o.ServiceLogonMode = 0;
            ++m_modifiers;
        } else if (at("-ServiceLogon1")) {
            m_pos += 14;
            o.ServiceLogonMode = 1;
            ++m_modifiers;
        } else if (at("-ServiceUser=\"")) {
            serviceValue(13, o.ServiceUser);
        } else if (at("-ServicePW=\"")) {
            serviceValue(11, o.ServicePassword);
        } else if (at("-RESTART")) {
            m_pos += 8;
            marker();
        } else if (at("-NTD")) {
            m_pos += 4;
            m_out.IsSchedulerService = true;
            o.ActivateScheduling = true;
            marker();
        } else if (at("-ws")) {
            m_pos += 3;
            if (!m_ctrlDown)
                o.StartedAtLogon = true;
            ++m_modifiers;
        } else if (at("-ra")) {
            m_pos += 3;
            o.RunPreviewAndProcess = true;
            ++m_runs;
        } else if (at("-np")) {
            m_pos += 3;
            o.NoProfileChaining = true;
            ++m_modifiers;
        } else if (at("-rh")) {
            m_pos += 3;
            o.RemoveDevicesAfterRun = true;
            ++m_modifiers;
        } else if (at("-ST")) {
            m_pos += 3;
            m_out.IsServiceTool = true;
            mode();
        } else if (at("-XE")) {
            o.EndActionOnlyWithoutErrors = true;
            endAction(3);
        } else if (at("-h")) {
            m_pos += 2;
            o.RunInProgressWindow = true;
            ++m_runs;
        } else if (at("-k")) {
            m_pos += 2;
            o.RunCopy = true;
            ++m_runs;
        } else if (at("-r")) {
            m_pos += 2;
            o.RunPreview = true;
            ++m_runs;
        } else if (at("-Q")) {
            m_pos += 2;
            const int digit = digitAt(m_line, m_pos);
            if (m_pos < m_line.size())
                ++m_pos;
            if (digit >= 0) {
                o.RozodUzarDigit = digit;
                marker();
                // Digits 1..6 name the copy modes 0..5.
                if (digit > 6)
                    m_failed = true;
            }
        } else if (at("-s")) {
            m_pos += 2;
            o.ShowStartFrame = true;
            ++m_modifiers;
        } else if (at("-e")) {
            m_pos += 2;
            o.ShowEndFrame = true;
            ++m_modifiers;
        } else if (at("-m")) {
            m_pos += 2;
            o.StartMinimized = true;
            ++m_modifiers;
        } else if (at("-Xf")) {
            m_pos += 3;
            o.ForceEndAction = true;
            ++m_modifiers;
        } else if (at("-X")) {
            endAction(2);
        } else if (at("-S")) {
            m_pos += 2;
            m_out.IsScheduler = true;
            mode();
        } else if (at("-a")) {
            m_pos += 2;
            o.ActivateScheduling = true;
            ++m_modifiers;
        } else if (at("-noinch")) {
            m_pos += 7;
            o.NoInstanceCheck = true;
            ++m_modifiers;
        } else if (m_line[m_pos] == u' ') {
            ++m_pos;
        } else {
            m_failed = true;
        }
    }

    // "-ServiceUser=" or "-ServicePW=" and a quoted value; without the closing
    // quote only the switch is read and nothing is counted.
    void serviceValue(qsizetype switchLength, QString& value)
    {
        QString text;
        qsizetype after = 0;
        if (quoted(m_pos + switchLength, text, after)) {
            value = text;
            m_pos = after;
            ++m_modifiers;
        } else {
            m_pos += switchLength;
        }
    }

    const QString& m_line;
    const QString& m_profileFolder;
    bool m_ctrlDown;
    CommandLineParse& m_out;
    qsizetype m_pos = 0;
    int m_runs = 0;
    int m_modes = 0;
    int m_modifiers = 0;
    bool m_marker = false;
    bool m_modeAfterMarker = false;
    bool m_failed = false;
    bool m_unclosedQuote = false;
    qsizetype m_lastQuote;
    QList<bool> m_addedExtension;
};

} // namespace

CommandLineParse ParseCommandLine(const QString& line, const QString& profileFolder, bool ctrlDown)
{
    CommandLineParse out;
    Scanner scanner(line, profileFolder, ctrlDown, out);
    scanner.Run();
    out.Valid = scanner.Validate();
    CommandLineOptions& o = out.Options;
    if (out.Valid) {
        if (o.RozodUzarDigit >= 1) {
            // Both entries of a RozodUzar run are folders.
            for (int i = 0; i < 2; ++i)
                if (scanner.AddedExtension().value(i))
                    o.ProfileArgs[i].chop(4);
        }
        if (!scanner.Marker())
            out.IsCommandLineRun = true;
    } else {
        out.ErrorText = scanner.UnclosedQuote() ? unclosedQuoteText() : syntaxErrorText();
    }
    if (o.NoInstanceCheck && (out.IsScheduler || out.IsServiceTool))
        o.NoInstanceCheck = false;
    return out;
}

namespace {

// The command line as an error report may show it: the service password's
// value is masked, as the report goes to the error log and may be mailed.
QString commandLineForReport(QString line)
{
    const QLatin1String prefix("-ServicePW=\"");
    for (qsizetype at = line.indexOf(prefix); at >= 0; at = line.indexOf(prefix, at + 1)) {
        const qsizetype from = at + prefix.size();
        const qsizetype close = line.indexOf(u'"', from);
        line.replace(from, (close < 0 ? line.size() : close) - from, QStringLiteral("***"));
    }
    return line;
}

} // namespace

bool SplitKommando(QString& errorText)
{
    errorText.clear();
    try {
        const CommandLineParse parse =
            ParseCommandLine(Mode().CommandLine.trimmed(), Paths().ProfileFolder, IsKeyDown(VK_CONTROL));
        RunMode& m = Mode();
        CommandLine() = parse.Options;
        m.IsScheduler = m.IsScheduler || parse.IsScheduler;
        m.IsSchedulerService = m.IsSchedulerService || parse.IsSchedulerService;
        m.IsServiceTool = m.IsServiceTool || parse.IsServiceTool;
        if (parse.IsCommandLineRun)
            m.IsCommandLineRun = true;
        if (CommandLine().NoInstanceCheck && (m.IsScheduler || m.IsServiceTool))
            CommandLine().NoInstanceCheck = false;
        m.NoInstanceCheck = CommandLine().NoInstanceCheck;
        m.CmdLineNoProfileChain = CommandLine().NoProfileChaining;
        errorText = parse.ErrorText;
        return parse.Valid;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("SplitKommando"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("SplitKommando")),
                         {commandLineForReport(Mode().CommandLine)});
        errorText.clear();
        return false;
    }
}

QString CommandLineFromArguments(const QStringList& arguments)
{
    QStringList parts;
    parts.reserve(arguments.size());
    for (const QString& arg : arguments) {
        if (arg.startsWith(u'"')) {
            parts << arg;
        } else if (arg.startsWith(u'-')) {
            QString part = arg;
            for (const QLatin1String prefix : {QLatin1String("-ServiceUser="), QLatin1String("-ServicePW=")}) {
                if (part.startsWith(prefix) && !part.mid(prefix.size()).startsWith(u'"')) {
                    part.insert(prefix.size(), u'"');
                    part += u'"';
                }
            }
            parts << part;
        } else {
            parts << u'"' + arg + u'"';
        }
    }
    return parts.join(u' ').trimmed();
}

QString ResolvePathCase(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo::exists(clean))
        return clean;
    const QStringList names = clean.split(u'/');
    QString resolved = clean.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        const QString candidate = resolved.isEmpty() || resolved.endsWith(u'/') ? resolved + name
                                                                                 : resolved + u'/' + name;
        if (QFileInfo::exists(candidate)) {
            resolved = candidate;
            continue;
        }
        const QDir folder(resolved.isEmpty() ? QStringLiteral(".") : resolved);
        const QStringList entries =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString match;
        for (const QString& entry : entries) {
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (!match.isEmpty())
                return {}; // two names that differ only in case: neither is meant more than the other
            match = entry;
        }
        if (match.isEmpty())
            return {};
        resolved = resolved.isEmpty() || resolved.endsWith(u'/') ? resolved + match : resolved + u'/' + match;
    }
    return resolved;
}

bool InsideProfileFolder(const QString& path)
{
    QString root = QFileInfo(Paths().ProfileFolder).canonicalFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    if (root.isEmpty() || real.isEmpty())
        return false;
    if (!root.endsWith(u'/'))
        root += u'/';
    return real == root.chopped(1) || real.startsWith(root);
}

namespace {

void logError(const QString& text) { LogProtokoll(text, true); }

} // namespace

void KZ_GetAllProfils(const QString& folder, CStringCollection& list, bool recursive)
{
    try {
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isDir()) {
                if (recursive && !info.isSymLink())
                    KZ_GetAllProfils(info.filePath() + u'/', list, true);
            } else if (info.fileName().toLower().endsWith(QStringLiteral(".v4p"))) {
                list.Add(info.filePath());
            }
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("KZ_GetAllProfils"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("KZ_GetAllProfils")), {folder, recursive});
    }
}

void Profilliste_KZ_zusammenstellen(CStringCollection& list)
{
    QString entry;
    try {
        const QString& root = Paths().ProfileFolder;
        for (const QString& arg : CommandLine().ProfileArgs) {
            entry = arg;
            if (entry.isEmpty())
                break;
            if (!isFolderEntry(entry)) {
                const QString file = ResolvePathCase(entry);
                if (file.isEmpty() || !QFileInfo(file).isFile())
                    logError(TL(493, QStringLiteral("Das Profil '%1' konnte nicht gefunden werden."), entry));
                else if (InsideProfileFolder(file))
                    list.Add(file);
                else
                    logError(TL(494, QStringLiteral("Das Profil '%1' muss sich in dem Profil-Ordner '%2' befinden!"),
                                entry, root));
                continue;
            }
            const bool recursive = entry.endsWith(u'*');
            const QString folder = ResolvePathCase(recursive ? entry.chopped(1) : entry);
            if (folder.isEmpty() || !QFileInfo(folder).isDir())
                logError(TL(3256, QStringLiteral("Der Profil-Ordner '%1' konnte nicht gefunden werden."), entry));
            else if (InsideProfileFolder(folder))
                KZ_GetAllProfils(folder.endsWith(u'/') ? folder : folder + u'/', list, recursive);
            else
                logError(TL(3257, QStringLiteral("Der Ordner '%1' muss sich im Profil-Ordner '%2' befinden!"), entry,
                            root));
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Profilliste_KZ_zusammenstellen"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Profilliste_KZ_zusammenstellen")), {entry});
    }
}
