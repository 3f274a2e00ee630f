/*
 * Turns arguments into one command line, scans that line into options and mode flags, and expands
 * the entries it names into a list of profile files. CommandLineFromArguments produces the quoted
 * form that the scanner behind ParseCommandLine reads. SplitKommando takes the line from Mode(),
 * stores the options in CommandLine() and merges the flags into Mode().
 * Profilliste_KZ_zusammenstellen reads the entries from CommandLine(), so SplitKommando has to run
 * before it. The scan only completes entries to full paths; whether they exist inside the profile
 * folder is checked when the list is built.
 */
#include "system/CommandLine.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "settings/ProgramLog.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"
#include "system/WindowSideCalls.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

const QString kModule = QStringLiteral("modKommandozeile");
// The 256th quoted entry fails the scan and is reported as the wrong parameter.
constexpr int kMaxEntries = 255;

QString unclosedQuoteText()
{
    return TL(360, QStringLiteral("Profil-Namen müssen in Anführungszeichen angegeben werden!"));
}

// Text 361 and the parameter the scan stopped at or the check found wrong;
// for a run switch without a profile, that it needs one.
QString syntaxErrorText(const QString& parameter, bool needsProfile)
{
    // Text 8649 shows the switch twice, as the culprit and in the sample line "dorader PROFIL -k",
    // so it is passed twice.
    return TL(361, QStringLiteral("Syntaxfehler – bitte überprüfen Sie die Parameter der Kommandozeile!")) + u' '
           + (needsProfile ? TL(8649, QStringLiteral("Der Schalter %1 braucht einen Profilnamen: dorader PROFIL %2"),
                                parameter, parameter)
                           : TL(8600, QStringLiteral("Falscher Parameter: %1"), parameter));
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
    // Decided before any backslash is changed: "\Work\Daily" does not begin with "/", so it counts
    // as relative. With "/p/" as the profile folder it becomes "/p/Work/Daily.v4p". An absolute
    // entry keeps the backslashes in its middle.
    const bool absolute = entry.startsWith(u'/');
    if (entry.endsWith(QStringLiteral("\\*")))
        entry.replace(entry.size() - 2, 1, u'/');
    else if (entry.endsWith(u'\\'))
        entry[entry.size() - 1] = u'/';
    // The case of the extension does not matter, so "Daily.V4P" stays as it is. AddedExtension
    // records the addition so that ParseCommandLine can take it off again when the entries turn
    // out to be folders.
    if (!isFolderEntry(entry) && entry.right(4).toLower() != u".v4p") {
        entry = ProfileFilePath(entry);
        done.AddedExtension = true;
    }
    if (!absolute) {
        entry.replace(u'\\', u'/');
        // The folder is joined without a separator, so it must end in "/" itself; slashes left at
        // the front of the entry would double it.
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

// Reads the line once from left to right, fills the options and sorts the switches into modes,
// runs, markers and modifiers, whose counts and positions Validate then judges. Run has to come
// before Validate and the getters. One object serves one line, as nothing resets the counters.
class Scanner {
public:
    // The line, the folder and the result are held by reference and must outlive the scanner. The
    // last quote is searched for once, here; its position is -1 in a line without quotes, and
    // quoted() then finds nothing.
    Scanner(const QString& line, const QString& profileFolder, bool ctrlDown, CommandLineParse& out)
        : m_line(line), m_profileFolder(profileFolder), m_ctrlDown(ctrlDown), m_out(out),
          m_lastQuote(line.lastIndexOf(u'"'))
    {
    }

    void Run()
    {
        CommandLineOptions& o = m_out.Options;
        // 255 lies outside the end actions 0 to 7, so it remains only where neither "-X" nor "-XE"
        // was read.
        o.CommandLineEndAction = 255;
        if (m_line.isEmpty()) {
            // m_failedAt is still 0, so an empty line is reported as wrong at its start, with no
            // word to name.
            m_failed = true;
            return;
        }
        // The first position is always read; afterwards reading goes on only
        // while the next position lies before the last character, so one
        // stray character at the very end of a longer line is not read.
        do {
            // Each step either moves m_pos forward or fails, which is what ends the loop; a new
            // branch must do the same. In "-k x" the "x" at index 3 is the last character and
            // stays unread.
            step();
        } while (!m_failed && m_pos < m_line.size() - 1);
    }

    // -1 for a valid line, else where the wrong parameter begins: where the
    // scan stopped, or the switch or entry that breaks a rule.
    // The position of the parameter that makes the line wrong, or -1;
    // *runWithoutProfile when it is a run switch that names no profile.
    qsizetype Validate(bool* runWithoutProfile) const
    {
        // The order of the checks decides which mistake is named when a line has several. A failed
        // scan comes first because the counts then cover only the part read so far.
        const CommandLineOptions& o = m_out.Options;
        const auto entries = o.ProfileArgs.size();
        if (m_failed)
            return m_failedAt;
        // A mode may stand before a marker but not behind it: "-NTD -S" yields 5, where "-S"
        // begins, while "-S -NTD" passes.
        if (m_modeAfterMarker)
            return m_modeAfterMarkerAt;
        // A comparison needs exactly two entries; with one or three, the marker read last is
        // named.
        if (o.RozodUzarDigit >= 1 && entries != 2)
            return m_markerAt;
        // A marker takes no modifiers: "-NTD -m" yields 5.
        if (m_marker && m_modifiers > 0)
            return m_firstModifierAt;
        // Without a marker one mode is the limit, so "-S -ST" yields 3.
        if (!m_marker && m_modes > 1)
            return m_secondModeAt;
        if (m_runs > 1)
            return m_secondRunAt;
        // Nothing on such a line says what to start: "-s -e" yields 0, and so does a profile name
        // alone.
        if (m_modes == 0 && !m_marker && m_runs == 0)
            return m_modifiers > 0 ? m_firstModifierAt : m_firstEntryAt >= 0 ? m_firstEntryAt : 0;
        // The flag selects the error wording that asks for a profile; "-k" alone yields 0 with the
        // flag set. It is set here but not cleared elsewhere, so the caller has to start it as
        // false.
        if (m_runs > 0 && entries == 0) {
            *runWithoutProfile = true;
            return m_firstRunAt;
        }
        // Entries are of use only to a run or a comparison; beside "-S", for instance, the first
        // entry is named as wrong.
        if (entries > 0 && m_runs == 0 && o.RozodUzarDigit < 1)
            return m_firstEntryAt;
        return -1;
    }

    // The word of the line at the position, as it was written: up to the
    // next blank, or the whole quoted entry. A position that is no switch's
    // start lies within a word ("-ServiceUninstall" read as "-S" and more),
    // which is named from its start.
    QString WordAt(qsizetype at) const
    {
        at = qBound<qsizetype>(0, at, m_line.size());
        if (at < m_line.size() && m_line[at] != u'-' && m_line[at] != u'"')
            while (at > 0 && m_line[at - 1] != u' ' && m_line[at - 1] != u'"')
                --at;
        qsizetype end = at;
        if (at < m_line.size() && m_line[at] == u'"') {
            end = m_line.indexOf(u'"', at + 1);
            end = end < 0 ? m_line.size() : end + 1;
        } else {
            while (end < m_line.size() && m_line[end] != u' ')
                ++end;
        }
        return m_line.mid(at, end - at);
    }

    bool UnclosedQuote() const { return m_unclosedQuote; }
    bool Marker() const { return m_marker; }
    const QList<bool>& AddedExtension() const { return m_addedExtension; }

private:
    // Compares a prefix, with regard to case and without asking for a blank behind it: "-s" and
    // "-S" are different switches, and "-s-e" is read as two. m_pos must not lie beyond the end of
    // the line.
    bool at(const char* token) const { return QStringView(m_line).sliced(m_pos).startsWith(QLatin1String(token)); }

    void mode()
    {
        if (m_marker && !m_modeAfterMarker) {
            m_modeAfterMarker = true;
            m_modeAfterMarkerAt = m_tokenAt;
        }
        if (++m_modes == 2)
            m_secondModeAt = m_tokenAt;
    }
    // A marker makes a line valid without a mode or a run, forbids modifiers and keeps
    // ParseCommandLine from setting IsCommandLineRun. A later marker overwrites the position of an
    // earlier one.
    void marker()
    {
        m_marker = true;
        m_markerAt = m_tokenAt;
    }
    void modifier()
    {
        if (m_modifiers++ == 0)
            m_firstModifierAt = m_tokenAt;
    }
    // Both positions are kept because Validate names the first run when its profile is missing and
    // the second when there is one too many.
    void run()
    {
        if (++m_runs == 1)
            m_firstRunAt = m_tokenAt;
        else if (m_runs == 2)
            m_secondRunAt = m_tokenAt;
    }
    void fail()
    {
        // The position is the token's start, not where reading stopped, so "-X9" is named whole.
        m_failed = true;
        m_failedAt = m_tokenAt;
    }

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
        // For "Daily" in quotes at position 0 the closing quote is at 6: five characters are taken
        // and reading goes on at 7. Two quotes in a row give an empty text and still count as
        // found.
        text = m_line.mid(open + 1, close - open - 1);
        after = close + 1;
        return true;
    }

    // The digit is optional and only one is read: "-X3" selects 3, "-X" alone keeps 6. On "-X9"
    // the modifier is counted although the scan failed; Validate looks at the failure first.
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
                fail();
        }
        modifier();
    }

    // Reads one token at m_pos. Where one switch begins another, the longer one has to be tested
    // first: "-ServiceStart" and "-ST" before "-S", "-ra" and "-rh" before "-r", "-XE" and "-Xf"
    // before "-X". Otherwise "-ra" would count as "-r" and leave the "a" behind.
    void step()
    {
        CommandLineOptions& o = m_out.Options;
        m_tokenAt = m_pos;
        if (m_line[m_pos] == u'"') {
            QString text;
            qsizetype after = 0;
            if (!quoted(m_pos, text, after)) {
                // fail() is not used here because ParseCommandLine answers an unclosed quote with
                // a text that names no parameter.
                m_unclosedQuote = true;
                m_failed = true;
                return;
            }
            if (o.ProfileArgs.size() >= kMaxEntries) {
                fail();
                return;
            }
            if (m_firstEntryAt < 0)
                m_firstEntryAt = m_tokenAt;
            const CompletedEntry entry = completeEntry(text, m_profileFolder);
            o.ProfileArgs << entry.Path;
            // Kept in step with ProfileArgs, so that one index serves both lists.
            m_addedExtension << entry.AddedExtension;
            m_pos = after;
        } else if (at("-TL") && m_pos == m_line.size() - 3) {
            // Taken only as the last three characters of the line; anywhere else no branch accepts
            // "-TL" and the scan fails.
            m_pos += 3;
            marker();
        } else if (at("-InstallService")) {
            m_pos += 15;
            o.InstallService = true;
            // Resets what the service switches set, so "-ServiceUser=" and the others take effect
            // only behind this switch.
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
                modifier();
            }
        } else if (at("-ServiceLogon0")) {
            m_pos += 14;
            o.ServiceLogonMode = 0;
            modifier();
        } else if (at("-ServiceLogon1")) {
            m_pos += 14;
            o.ServiceLogonMode = 1;
            modifier();
        } else if (at("-ServiceUser=\"")) {
            // 13 is the length of "-ServiceUser=" without the quote, so quoted() starts on the
            // quote itself; for "-ServicePW=" it is 11.
            serviceValue(13, o.ServiceUser);
        } else if (at("-ServicePW=\"")) {
            serviceValue(11, o.ServicePassword);
        } else if (at("-RESTART")) {
            m_pos += 8;
            marker();
        } else if (at("-NTD")) {
            m_pos += 4;
            m_out.IsSchedulerService = true;
            // Switched on here because "-a" is a modifier and could not stand beside this marker.
            o.ActivateScheduling = true;
            marker();
        } else if (at("-ws")) {
            m_pos += 3;
            // Holding Ctrl drops the effect only; the switch still counts as a modifier.
            if (!m_ctrlDown)
                o.StartedAtLogon = true;
            modifier();
        } else if (at("-ra")) {
            m_pos += 3;
            o.RunPreviewAndProcess = true;
            run();
        } else if (at("-np")) {
            m_pos += 3;
            o.NoProfileChaining = true;
            modifier();
        } else if (at("-rh")) {
            m_pos += 3;
            o.RemoveDevicesAfterRun = true;
            modifier();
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
            run();
        } else if (at("-k")) {
            m_pos += 2;
            o.RunCopy = true;
            run();
        } else if (at("-r")) {
            m_pos += 2;
            o.RunPreview = true;
            run();
        } else if (at("-Q")) {
            m_pos += 2;
            // The character behind "-Q" is consumed whatever it is; if it is no digit, no marker
            // is set and the switch counts for nothing. The length check keeps m_pos from passing
            // the end when "-Q" closes the line.
            const int digit = digitAt(m_line, m_pos);
            if (m_pos < m_line.size())
                ++m_pos;
            if (digit >= 0) {
                o.RozodUzarDigit = digit;
                marker();
                // Digits 1..6 name the copy modes 0..5.
                if (digit > 6)
                    fail();
            }
        } else if (at("-s")) {
            m_pos += 2;
            o.ShowStartFrame = true;
            modifier();
        } else if (at("-e")) {
            m_pos += 2;
            o.ShowEndFrame = true;
            modifier();
        } else if (at("-m")) {
            m_pos += 2;
            o.StartMinimized = true;
            modifier();
        } else if (at("-Xf")) {
            m_pos += 3;
            o.ForceEndAction = true;
            modifier();
        } else if (at("-X")) {
            endAction(2);
        } else if (at("-S")) {
            m_pos += 2;
            m_out.IsScheduler = true;
            mode();
        } else if (at("-a")) {
            m_pos += 2;
            o.ActivateScheduling = true;
            modifier();
        } else if (at("-noinch")) {
            m_pos += 7;
            o.NoInstanceCheck = true;
            modifier();
        } else if (m_line[m_pos] == u' ') {
            ++m_pos;
        } else {
            fail();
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
            modifier();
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
    // Where the token being read begins, and where the parameters the
    // checks may name begin (-1: none seen).
    qsizetype m_tokenAt = 0;
    qsizetype m_failedAt = 0;
    qsizetype m_markerAt = -1;
    qsizetype m_modeAfterMarkerAt = -1;
    qsizetype m_secondModeAt = -1;
    qsizetype m_firstRunAt = -1;
    qsizetype m_secondRunAt = -1;
    qsizetype m_firstModifierAt = -1;
    qsizetype m_firstEntryAt = -1;
    bool m_marker = false;
    bool m_modeAfterMarker = false;
    bool m_failed = false;
    bool m_unclosedQuote = false;
    qsizetype m_lastQuote;
    QList<bool> m_addedExtension;
};

} // namespace

CommandLineQuery CommandLineQueryOf(const QString& line)
{
    // The request has to be the whole line: "--help -s" gives None. CommandLineFromArguments
    // leaves these words unquoted because they begin with "-", so they still match here.
    const QString l = line.trimmed();
    if (l == u"--help" || l == u"-?")
        return CommandLineQuery::Help;
    if (l == u"--version")
        return CommandLineQuery::Version;
    return CommandLineQuery::None;
}

QString CommandLineUsage()
{
    const QString flags = QStringLiteral("[-s] [-e] [-m] [-np] [-rh] [-X[n]|-XE[n]] [-Xf]");
    // Built anew on each call, so TL is asked for the meanings each time; the syntax column is not
    // translated. The table is kept by hand beside Scanner::step(): "-RESTART", "-noinch" and
    // "-ServicePW=" are read there but have no row here.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("dorader [-m]"), TL(8604, QStringLiteral("das Hauptfenster"))},
        {QStringLiteral("dorader PROFILE... -k|-r|-ra ") + flags,
         TL(8605, QStringLiteral("Kopiervorgang (-k), Kopiervorschau (-r) oder Kopiervorschau und Abarbeiten (-ra) "
                                 "im Hauptfenster"))},
        {QStringLiteral("dorader PROFILE... -h ") + flags,
         TL(8606, QStringLiteral("Kopiervorgang nur mit dem kleinen Fortschrittsfenster, danach endet das Programm; "
                                 "läuft auch ohne Anzeige"))},
        {QStringLiteral("  PROFILE"), TL(8607, QStringLiteral("\"Name\" im Profil-Ordner; \"Ordner/\" dessen Profile, "
                                                            "\"Ordner/*\" auch die seiner Unterordner"))},
        {QStringLiteral("  -s -e -m -np -rh"),
         TL(8608, QStringLiteral("Startrahmen, Endrahmen, minimiert starten, keine Profil-Verkettung, USB-Geräte "
                                 "nach dem Lauf sicher entfernen"))},
        {QStringLiteral("  -X[n] -XE[n] -Xf"),
         TL(8609, QStringLiteral("Aktion n (0 bis 7) nach dem Lauf, ohne n 6 (Programm schließen); -XE nur ohne "
                                 "Fehler, -Xf erzwungen"))},
        {QStringLiteral("dorader -Q<1-6> SOURCE TARGET"),
         TL(8610, QStringLiteral("RozodUzar: zwei Ordner im Kopiermodus Ziffer - 1 vergleichen"))},
        {QStringLiteral("dorader -S [-a] [-m] [-ws]"),
         TL(8611, QStringLiteral("das Scheduler-Fenster; -a aktiviert die Zeitsteuerung, -ws: beim Anmelden gestartet"))},
        {QStringLiteral("dorader -NTD"),
         TL(8612, QStringLiteral("der Scheduler als Dienst, ohne Fenster, mit aktivierter Zeitsteuerung; läuft "
                                 "auch ohne Anzeige"))},
        {QStringLiteral("dorader -ST"), TL(8613, QStringLiteral("das Dienst-Tool"))},
        {QStringLiteral("dorader -InstallService [-ServiceStart0|1|2] [-ServiceLogon0|1] [-ServiceUser=\"name\"]"),
         TL(8614, QStringLiteral("den Dienst ohne Fenster installieren"))},
        {QStringLiteral("dorader -ServiceUninstall"), TL(8615, QStringLiteral("den Dienst entfernen"))},
        {QStringLiteral("dorader -TL"), TL(8616, QStringLiteral("mit der Übersetzer-Datei lang.txt starten"))},
        {QStringLiteral("dorader --help | -? | --version"),
         TL(8617, QStringLiteral("diese Übersicht; die Version des Programms"))},
    };
    QString text;
    for (const auto& [syntax, meaning] : rows)
        text += syntax + QStringLiteral("\n      ") + meaning + u'\n';
    text += TL(8618, QStringLiteral("Exit-Codes: 0 fertig, 1 der Lauf meldete Fehler (oder ein Fenster ohne Anzeige, "
                                    "der Scheduler als root ohne Web-Engine), 2 keines der Profile gefunden, 3 der "
                                    "Start scheiterte (Datenordner, Komponenten, Kommandozeile), 5 Ende nach einem "
                                    "unerwarteten Fehler"))
            + u'\n';
    return text;
}

CommandLineParse ParseCommandLine(const QString& line, const QString& profileFolder, bool ctrlDown)
{
    // An invalid line still returns the options read before the scan stopped, with Valid false and
    // ErrorText set.
    CommandLineParse out;
    Scanner scanner(line, profileFolder, ctrlDown, out);
    scanner.Run();
    bool runWithoutProfile = false;
    const qsizetype wrongAt = scanner.Validate(&runWithoutProfile);
    out.Valid = wrongAt < 0;
    CommandLineOptions& o = out.Options;
    if (out.Valid) {
        // completeEntry could not know that the entries name folders, so "/data/a" became
        // "/data/a.v4p" and gets its four added characters taken off again. An ending the user
        // typed stays. Validate has made sure that there are two entries.
        if (o.RozodUzarDigit >= 1) {
            // Both entries of a RozodUzar run are folders.
            for (int i = 0; i < 2; ++i)
                if (scanner.AddedExtension().value(i))
                    o.ProfileArgs[i].chop(4);
        }
        // Modes count as well as runs, so "-S" alone sets this too.
        if (!scanner.Marker())
            out.IsCommandLineRun = true;
    } else {
        out.ErrorText = scanner.UnclosedQuote() ? unclosedQuoteText()
                                                : syntaxErrorText(scanner.WordAt(wrongAt), runWithoutProfile);
    }
    // The scheduler and the service tool keep their instance check whatever the line says. This
    // runs for invalid lines too.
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
        // Without a closing quote everything up to the end of the line is masked. The search then
        // goes on behind the match, so a repeated switch is masked as well.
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
            ParseCommandLine(Mode().CommandLine.trimmed(), Paths().ProfileFolder, ControlKeyDown());
        RunMode& m = Mode();
        // Stored before the result is returned, so an invalid line changes the shared options and
        // flags too.
        CommandLine() = parse.Options;
        // The flags are only raised here: one that was set before this call survives a line
        // without the switch.
        m.IsScheduler = m.IsScheduler || parse.IsScheduler;
        m.IsSchedulerService = m.IsSchedulerService || parse.IsSchedulerService;
        m.IsServiceTool = m.IsServiceTool || parse.IsServiceTool;
        if (parse.IsCommandLineRun)
            m.IsCommandLineRun = true;
        // ParseCommandLine knows the line alone; this repeats its rule for a mode that was already
        // set in Mode().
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
        // False with an empty text means that the error went to Fehlerbehandlung; an invalid line
        // returns false with its text.
        errorText.clear();
        return false;
    }
}

QString CommandLineFromArguments(const QStringList& arguments)
{
    QStringList parts;
    parts.reserve(arguments.size());
    for (const QString& arg : arguments) {
        // An argument that brings its own quotes is taken over unchanged; other words become
        // quoted entries below, so Daily arrives at the scanner as a profile name. A name that
        // begins with "-" passes as a switch.
        if (arg.startsWith(u'"')) {
            parts << arg;
        } else if (arg.startsWith(u'-')) {
            QString part = arg;
            // The shell strips the quotes the scanner insists on: -ServiceUser=Bob would be read
            // as "-S" and fail on the "e" behind it. The quotes are put back around the value,
            // blanks included.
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
    // cleanPath also drops a trailing "/", which is why Profilliste_KZ_zusammenstellen appends it
    // again for folders.
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo::exists(clean))
        return clean;
    const QStringList names = clean.split(u'/');
    QString resolved = clean.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        // An exact name wins over one that differs in case, so the folder is listed only when the
        // exact one is missing. "/p/work/DAILY.v4p" is found as "/p/Work/daily.v4p" this way, one
        // name at a time.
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
    // Both paths are compared with their links resolved, so a link in the profile folder that
    // leads out of it does not count as inside. A path that does not exist has an empty canonical
    // path and gives false.
    QString root = QFileInfo(Paths().ProfileFolder).canonicalFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    if (root.isEmpty() || real.isEmpty())
        return false;
    // The closing "/" keeps a neighbour apart: with the root "/p/Profiles", "/p/Profiles2/a.v4p"
    // does not match. The root itself has no such slash and is compared separately.
    if (!root.endsWith(u'/'))
        root += u'/';
    return real == root.chopped(1) || real.startsWith(root);
}

namespace {

// A profile the command line names that is not there: the user at the
// terminal (or the mail of a cron job) learns which and why.
void logError(const QString& text) { LogErrorForTerminal(text); }

} // namespace

void KZ_GetAllProfils(const QString& folder, CStringCollection& list, bool recursive)
{
    try {
        // The iterator does not sort, so profiles enter the list in the order the folder delivers
        // them.
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isDir()) {
                // Links to folders are not entered, so a link back up cannot make the recursion
                // endless. As isDir() follows links, such a link is not taken for a profile
                // either.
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
    // Declared outside the try block so that the error report can name the entry being handled.
    QString entry;
    try {
        const QString& root = Paths().ProfileFolder;
        for (const QString& arg : CommandLine().ProfileArgs) {
            entry = arg;
            if (entry.isEmpty())
                break;
            if (!isFolderEntry(entry)) {
                const QString file = ResolvePathCase(entry);
                // A missing or misplaced profile is logged and skipped; the remaining entries are
                // still collected.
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
