/*
 * Checks and repairs the lines of a language file and passes its findings to a log callback.
 * CheckLanguageFile decodes and splits a file, picks the reference through LangEnglishReferenceFor
 * and hands both to Lang_CheckLangLines. That function takes each text line through the format,
 * duplicate, placeholder and reference checks in this order; a bad format or a repeated id ends
 * the chain for the line. The ids it collects on the way then show which reference lines are
 * absent. Lang_AutoCorrectLines is a separate pass that changes the lines in place and needs no
 * reference.
 */
#include "tools/editors/LangCheck.h"
#include "core/LongPath.h"
#include "settings/Language.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtEndian>

namespace {

const QString kEnglishFile = QStringLiteral("lang_eng.txt");

// Strips U+0020 only, so a tab counts as content. The result is a view into the caller's
// characters and must not outlive them.
QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

// Leading blanks stay on purpose: they make the id unreadable, and the format check has to see
// them.
QString trimTrailingBlanks(const QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == u' ')
        --e;
    return s.left(e);
}

// Turns findings into log entries. It keeps a reference to the sink, not a copy, so the sink must
// live as long as the reporter.
class Reporter {
public:
    explicit Reporter(const LangLogSink& log) : m_log(log) {}
    void head(const QString& text, const QString& id)
    {
        LangLogEntry e;
        e.Text = text;
        e.TextColor = LangColor::Red;
        e.TextBold = true;
        // The tag links the entry to its line, for example "|0123"; without an id it stays empty.
        if (!id.isEmpty())
            e.TagValue = u'|' + id;
        put(e);
    }
    void plain(const QString& text, long color = LangColor::Black)
    {
        LangLogEntry e;
        e.Text = text;
        e.TextColor = color;
        put(e);
    }
    void line(const QString& line) { plain(TL(6446, QStringLiteral("Zeile: %1"), line)); }

private:
    void put(const LangLogEntry& e)
    {
        // Calling an empty std::function throws, so without a sink the entries are dropped and the
        // checks still return their result.
        if (m_log)
            m_log(e);
    }
    const LangLogSink& m_log;
};

// Which of "%0".."%9" a text holds: bit d for "%d".
unsigned placeholderMask(QStringView text)
{
    unsigned mask = 0;
    // The bound on i + 1 leaves out a "%" at the very end. The search goes on one character
    // further, so in "%%1" the second "%" still counts. "%1 of %0" sets bits 1 and 0 and gives 3.
    for (qsizetype i = text.indexOf(u'%'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'%', i + 1)) {
        const char16_t d = text[i + 1].unicode();
        if (d >= u'0' && d <= u'9')
            mask |= 1u << (d - u'0');
    }
    return mask;
}

// Reports each repeat, not just the first: "%1 %1 %1" gives two findings. Returns true when there
// was at least one.
bool checkSyntax(Reporter& r, const QString& line, const QString& text, const QString& id)
{
    bool marks[10] = {};
    bool fault = false;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'%')
            continue;
        const char16_t d = text[i + 1].unicode();
        // "%0" is left out here because it may stand several times in a line; compareWithEnglish
        // counts it instead.
        if (d < u'1' || d > u'9')
            continue;
        if (marks[d - u'0']) {
            r.head(TL(6458, QStringLiteral("Der Platzhalter '%1' darf in einer Zeile nicht mehrfach verwendet werden:"),
                      QStringLiteral("%") + QChar(d)),
                   id);
            r.line(line);
            fault = true;
        } else {
            marks[d - u'0'] = true;
        }
    }
    return fault;
}

// The reference's entries by id: their positions in the collection.
using ReferenceIndex = QHash<long, qint32>;

// Maps the number in each key, read after the key's first character, to its position. Positions
// start at 1, which leaves 0 free to mean "not found" in the lookup.
ReferenceIndex indexReference(const CStringCollection& reference)
{
    ReferenceIndex index;
    index.reserve(reference.Count());
    for (qint32 p = 1; p <= reference.Count(); ++p) {
        const QString key = reference.Key(p);
        index.insert(QStringView(key).mid(1).toLong(), p);
    }
    return index;
}

// Compares one well-formed line with its English counterpart. The counts j and k stored in front
// of the English text say how far numbered placeholders are checked and how many "%0" are
// required. Returns true when at least one finding was logged.
bool compareWithEnglish(Reporter& r, const CStringCollection& reference, const ReferenceIndex& index,
                        const QString& line, long idValue, const QString& id, const QString& text,
                        const QString& fileName)
{
    const qint32 position = index.value(idValue, 0);
    if (position == 0) {
        r.head(TL(6452, QStringLiteral("Die Zeile '%1' existiert nicht in der englischen Referenzdatei '%2':"), id,
                  kEnglishFile),
               id);
        r.line(line);
        return true;
    }
    const QString item = reference.Item(position); // "j-k|" and the English line
    const qsizetype bar = item.indexOf(u'|');
    // For "2-1|Copy %1 to %2%0" the bar is at 3 and the dash at 1, giving j = 2 and k = 1. The
    // views point into item, so item has to stay alive until the end of the function.
    const QStringView counts = QStringView(item).left(bar);
    const QStringView english = QStringView(item).mid(bar + 1);
    const qsizetype dash = counts.indexOf(u'-');
    const int j = counts.left(dash).toInt();
    const int k = counts.mid(dash + 1).toInt();

    bool fault = false;
    // Logs a finding as three entries, the heading and both lines for comparison, and marks the
    // line as faulty through the captured flag.
    const auto block = [&](const QString& headText) {
        r.head(headText, id);
        r.plain(fileName + QStringLiteral(": ") + line);
        r.plain(kEnglishFile + QStringLiteral(": ") + english.toString());
        fault = true;
    };
    const auto surplus = [&] {
        block(TL(6457,
                 QStringLiteral("Die Zeile '%1' verwendet Platzhalter, die im englischen Referenztext nicht "
                                "vorhanden sind:"),
                 id));
    };
    const unsigned textMask = placeholderMask(text);
    if (j > 0 || k > 0) {
        // A text without any "%" gets this one finding instead of one for each missing
        // placeholder.
        if (!text.contains(u'%')) {
            block(TL(6454, QStringLiteral("Es fehlen Platzhalter in der Zeile '%1':"), id));
            return true;
        }
        const unsigned englishMask = placeholderMask(english);
        // A number is demanded only if the English text really holds it. With j = 2, English mask
        // 6 (%1 and %2) and text mask 2 (%1), only n = 2 is reported.
        for (int n = 1; n <= j; ++n)
            if ((englishMask & (1u << n)) && !(textMask & (1u << n)))
                block(TL(6455, QStringLiteral("Der Platzhalter (%) mit der Nummer '%1' fehlt in der folgenden Zeile:"),
                         n));
        // The mask knows only whether "%0" is present, so the occurrences are counted here. With k
        // = 2, a text holding one "%0" is reported.
        if (k > 0 && text.count(QStringLiteral("%0")) < k)
            block(TL(6456, QStringLiteral("Der Platzhalter '%1' fehlt in der Zeile '%2':"), QStringLiteral("%0"), id));
        // A numbered placeholder the English line does not have ("%0" may
        // stand more often than there).
        if ((textMask & ~englishMask & ~1u) != 0)
            surplus();
    } else if (textMask != 0) {
        // With both counts zero every placeholder is surplus, "%0" included, unlike in the branch
        // above.
        surplus();
    }
    return fault;
}

} // namespace

// Both outputs are cleared first, and the id is filled in before the "=" is tested. So "0123 Text"
// is a fault but still yields the id "0123", which lets the caller treat that id as present.
bool Lang_CheckTextFormat(const QString& rawLine, QString* id, QString* text, QString* errorText)
{
    const QString line = trimTrailingBlanks(rawLine);
    id->clear();
    text->clear();
    // The shortest accepted line has six characters: four digits, "=" and one character of text.
    // The test also guarantees that line[4] exists further down.
    if (line.size() <= 5) {
        *errorText = TL(6486, QStringLiteral("Die folgende Zeile ist zu kurz:"));
        return true;
    }
    // Only the success of the parse matters here; the caller gets the id as text and converts it
    // again.
    long value = 0;
    if (!LanguageTextId(line, value)) {
        *errorText = TL(6487, QStringLiteral("Die folgende Zeile beginnt nicht mit einer vierstelligen Sprach-ID:"));
        return true;
    }
    *id = line.left(4);
    if (line[4] != u'=') {
        *errorText = TL(6488,
                        QStringLiteral("Nach der vierstelligen Sprach-ID '%1' muss ein Gleichheitszeichen (=) stehen:"),
                        *id);
        return true;
    }
    *text = line.mid(5);
    return false;
}

bool Lang_CheckLangLines(const QStringList& lines, bool afterMark, const QString& fileName,
                         const QString& englishPath, const LangLogSink& log)
{
    Reporter r(log);
    r.plain(TL(6445, QStringLiteral("Die Sprachdatei '%1' wird überprüft..."), fileName));

    const bool compare = !englishPath.isEmpty();
    CStringCollection reference;
    ReferenceIndex index;
    if (compare) {
        LoadLanguageFileForCompare(englishPath, reference);
        index = indexReference(reference);
    }

    bool fault = false;
    // Counts lines that are neither blank nor comments, including malformed and repeated ones.
    qint64 lineCount = 0;
    QSet<long> seen;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& raw = lines[i];
        // Trimmed on both sides just to recognise blank lines and indented comments. The checks
        // below work on the line with its leading blanks.
        const QStringView full = trimBlanks(raw);
        if (full.isEmpty() || full.startsWith(u'#'))
            continue;
        ++lineCount;
        const QString line = trimTrailingBlanks(raw);
        // The line is left before its id is recorded, so if the reference has that id, it is also
        // reported as absent at the end.
        if (i == 0 && afterMark) {
            r.head(TL(8031, QStringLiteral("Die erste Zeile steht hinter der Bytereihenfolge-Markierung der Datei und "
                                        "wird daher nie als Text gelesen; sie muss ein Kommentar sein:")),
                   QString());
            r.line(line);
            fault = true;
            continue;
        }
        QString id;
        QString text;
        QString errorText;
        const bool formatFault = Lang_CheckTextFormat(line, &id, &text, &errorText);
        if (formatFault) {
            r.head(errorText, id);
            r.line(line);
            fault = true;
        }
        // Without an id there is nothing to look up, neither among the seen ids nor in the
        // reference.
        if (id.isEmpty())
            continue;
        long value = 0;
        LanguageTextId(id, value);
        if (seen.contains(value)) {
            r.head(TL(6447, QStringLiteral("Die Zeile '%1' ist doppelt vorhanden:"), id), id);
            r.line(line);
            fault = true;
            continue;
        }
        // Recorded even after a format fault. Otherwise a line like "0123 Text" would be reported
        // a second time as absent from the file.
        seen.insert(value);
        if (formatFault)
            continue;
        // The two checks stand in separate conditions so that a repeated placeholder does not
        // suppress the comparison with the English line.
        if (checkSyntax(r, line, text, id))
            fault = true;
        if (compare && compareWithEnglish(r, reference, index, line, value, id, text, fileName))
            fault = true;
    }

    if (compare) {
        // Needs the complete set of seen ids, so it can run only after all lines have been read.
        for (qint32 p = 1; p <= reference.Count(); ++p) {
            const long value = QStringView(reference.Key(p)).mid(1).toLong();
            if (seen.contains(value))
                continue;
            const QString item = reference.Item(p);
            // The number is padded to the four digits used in the file: 57 appears as "0057".
            r.head(TL(6449,
                      QStringLiteral("Die Zeile '%1' aus der englischen Referenzdatei fehlt in der Sprachdatei '%2':"),
                      QStringLiteral("%1").arg(value, 4, 10, QChar(u'0')), fileName),
                   QString());
            r.plain(kEnglishFile + QStringLiteral(": ") + item.mid(item.indexOf(u'|') + 1));
            fault = true;
        }
        // This sets no fault of its own. As long as no fault was found, each counted line has its
        // own reference entry and no entry is left over, so with unique reference ids the counts
        // are equal.
        if (reference.Count() != lineCount)
            r.head(TL(6450,
                      QStringLiteral("Die Zeilenanzahl der Sprachdatei '%1' stimmt nicht mit der englischen "
                                     "Referenzdatei '%2' überein:"),
                      fileName, kEnglishFile) +
                       u' ' + QString::number(lineCount) + QStringLiteral("<>") + QString::number(reference.Count()),
                   QString());
    }
    if (!fault)
        r.plain(TL(6451, QStringLiteral("Bei der Überprüfung der Sprachdatei '%1' wurden keine Fehler gefunden."),
                   fileName),
                LangColor::Blue);
    return fault;
}

// An empty result switches the comparison off in Lang_CheckLangLines. The names are compared
// case-sensitively.
QString LangEnglishReferenceFor(const QString& fileName, const QString& languageFolder)
{
    if (fileName == u"lang_deu.txt" || fileName == kEnglishFile)
        return {};
    const QString english = languageFolder + u'/' + kEnglishFile;
    // The long form of the path serves only the existence test; the caller gets the plain path.
    return QFileInfo(MakeLongPath(english)).isFile() ? english : QString();
}

// The return value says whether the file could be read, not whether it is in order. The findings'
// result goes to faults, which is left untouched when the function returns false.
bool CheckLanguageFile(const QString& path, const LangLogSink& log, bool* faults)
{
    const QFileInfo info(path);
    QFile file(MakeLongPath(path));
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        if (log) {
            LangLogEntry e;
            e.Text = TL(6412, QStringLiteral("Die Sprachdatei '%1' konnte nicht gefunden werden!"), path);
            e.Fehlermeldung = true;
            log(e);
        }
        return false;
    }
    // As the loader reads it: the bytes as UTF-16LE code units, the mark in
    // front of the first line, lines apart by CR LF, the last one cut at its
    // first NUL.
    const QByteArray bytes = file.readAll();
    // The division drops an odd last byte: 7 bytes give 3 code units.
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData(), units, text.data());
    // Remembered before the mark is removed, because the lines no longer show that it was there.
    const bool afterMark = text.startsWith(QChar(0xFEFF));
    if (afterMark)
        text.remove(0, 1);
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts);
    // Splitting with empty parts kept gives at least one element, so last() is valid even for an
    // empty file.
    const qsizetype nul = lines.last().indexOf(QChar(u'\0'));
    if (nul >= 0)
        lines.last().truncate(nul);
    const bool found = Lang_CheckLangLines(lines, afterMark, info.fileName(),
                                           LangEnglishReferenceFor(info.fileName(), info.absolutePath()), log);
    // The pointer may be null when the caller needs only the log.
    if (faults)
        *faults = found;
    return true;
}

// The corrections build on each other in one pass: "  0123 =Text" first becomes "0123 =Text" and
// then "0123=Text". Each step is logged separately.
bool Lang_AutoCorrectLines(QStringList& lines, const QString& fileName, const LangLogSink& log)
{
    Reporter r(log);
    r.plain(TL(6460, QStringLiteral("Die Sprachdatei '%1' wird korrigiert..."), fileName));
    bool changed = false;
    for (QString& line : lines) {
        // Only a "#" in the first column protects a line. An indented comment goes on and loses
        // its leading blanks.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString before = line;
        QString now = line;
        // now is captured by reference, so each call shows the state reached so far, while
        // "Vorher" stays the line as it came in.
        const auto show = [&] {
            r.plain(TL(6462, QStringLiteral("Vorher: %1"), before));
            r.plain(TL(6463, QStringLiteral("Nachher: %1"), now));
        };
        if (now.startsWith(u' ')) {
            qsizetype b = 0;
            while (b < now.size() && now[b] == u' ')
                ++b;
            now.remove(0, b);
            r.head(TL(6461, QStringLiteral("Es wurden alle Leerzeichen am Anfang der folgenden Zeile entfernt:")),
                   QString());
            show();
        }
        long value = 0;
        // Runs after the blanks are gone, since the id must stand at the very start. Shorter lines
        // and lines without an id are not touched any further.
        if (now.size() > 5 && LanguageTextId(now, value)) {
            const QString id = now.left(4);
            // The search starts right behind the id, so 4 means the line is already in order and
            // neither branch applies.
            const qsizetype eq = now.indexOf(u'=', 4);
            if (eq < 0) {
                // Nothing is removed here: "0123 Text" becomes "0123= Text", the blank now
                // belonging to the text.
                now.insert(4, u'=');
                r.head(TL(6481,
                          QStringLiteral("Es wurde das fehlende Gleichheitszeichen nach der Sprach-ID '%1' hinzugefügt:"),
                          id),
                       id);
                show();
            } else if (eq > 4) {
                // In "0123 : =Text" the "=" is at 7, so three characters from position 4 go and
                // "0123=Text" remains.
                now.remove(4, eq - 4);
                r.head(TL(6482,
                          QStringLiteral("Es wurden alle Zeichen zwischen der Sprach-ID '%1' und dem "
                                         "Gleichheitszeichen gelöscht:"),
                          id),
                       id);
                show();
            }
        }
        if (now != before) {
            line = now;
            changed = true;
        }
    }
    if (!changed)
        r.plain(TL(6451, QStringLiteral("Bei der Überprüfung der Sprachdatei '%1' wurden keine Fehler gefunden."),
                   fileName),
                LangColor::Blue);
    return changed;
}
