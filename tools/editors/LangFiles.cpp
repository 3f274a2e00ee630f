/*
 * Reads, writes and lists language files for the editor and prepares its log entries.
 * ReadLangFileForEditing turns a file into text or into a reason for refusal, which
 * LangOpenFailureEntry translates into a log entry; ComposeLogLangEntry then settles how an entry
 * looks. WriteLangFile is the counterpart of reading and puts back the mark that reading took off.
 * Both writers, WriteLangFile and CreateLangTxt, go through ReplaceStoredFile. The functions share
 * no state and report failures through results and error texts.
 */
#include "tools/editors/LangFiles.h"
#include "settings/StoredFileText.h"
#include "core/LongPath.h"
#include "core/ProgramPaths.h"
#include "settings/Log.h"
#include "settings/TextEncoding.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

// Only "/" separates folders here; a path without one is returned whole.
QString fileNameOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

// NUL characters and lone surrogates are no text: a file holding them is
// binary data, which the pane could not give back byte for byte.
bool isText(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.unicode() == 0)
            return false;
        if (c.isHighSurrogate()) {
            if (i + 1 >= n || !text[i + 1].isLowSurrogate())
                return false;
            // Steps over the low half of the pair, which the next round would otherwise take for a
            // lone surrogate.
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace

// Works on a copy, so the caller's entry keeps its own colour and text. Error messages return
// early, which is why a "$" or "%" at their start is never expanded.
LangLogEntry ComposeLogLangEntry(const LangLogEntry& entry, bool darkMode)
{
    LangLogEntry row = entry;
    if (entry.Fehlermeldung) {
        if (darkMode) {
            // Black would be the default colour, so only 0 is replaced; another colour set by the
            // caller stays.
            if (row.TextColor == 0)
                row.TextColor = DarkModeColors().DarkErrorTextColor;
            row.TextBold = false;
        } else {
            row.TextColor = LangColor::Red;
            row.TextBold = true;
        }
        return row;
    }
    // This overrides every colour of an ordinary message, including red and blue; boldness is
    // kept.
    if (darkMode)
        row.TextColor = DarkModeColors().DarkTextColor;
    // "$-" becomes a line of 75 hyphens. Whatever follows the second character is dropped, and a
    // lone "$" stays as it is.
    if (row.Text.size() >= 2 && row.Text.startsWith(u'$'))
        row.Text = QString(75, row.Text[1]);
    else if (row.Text.size() >= 2 && row.Text.startsWith(u'%'))
        row.Text = QString(50, row.Text[1]);
    return row;
}

QString LangEditorLogPath() { return Paths().LogFolder + QStringLiteral("/langeditor.txt"); }

bool AppendLangEditorLog(const QString& timeStamp, const QString& text)
{
    const QString path = LangEditorLogPath();
    QString error;
    if (LogAppendToFile(path, timeStamp + QStringLiteral(" - ") + text + QStringLiteral("\r\n"), &error))
        return true;
    LogFehler(TL(1937, QStringLiteral("Beim Schreibzugriff auf die Protokolldatei '%1' trat ein Fehler auf: %2"), path,
                 error),
              false, true);
    return false;
}

// The tests run in a fixed order and the first that fails decides the result. Text is filled only
// for Loaded, ErrorText only for Unreadable.
LangFileText ReadLangFileForEditing(const QString& path)
{
    LangFileText out;
    const QFileInfo info(MakeLongPath(path));
    if (path.isEmpty() || path.endsWith(u'/') || !info.isFile()) {
        out.Result = LangOpenResult::Missing;
        return out;
    }
    if (!DoesFileHaveUnicodeHeader(path, true)) {
        out.Result = LangOpenResult::NoUnicodeHeader;
        return out;
    }
    QFile file(MakeLongPath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        out.Result = LangOpenResult::Unreadable;
        out.ErrorText = file.errorString();
        return out;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before an error, so only this test tells a partly read file from
    // a complete one. Without it, a later save could replace the file with the shortened text.
    if (file.error() != QFileDevice::NoError) {
        out.Result = LangOpenResult::Unreadable;
        out.ErrorText = file.errorString();
        return out;
    }
    // Tested before the odd length, so a file of one byte counts as OnlyMark and is passed over
    // silently.
    if (bytes.size() <= 2) {
        out.Result = LangOpenResult::OnlyMark;
        return out;
    }
    // The division below would drop the last byte, and a save would then lose it.
    if (bytes.size() % 2 != 0) {
        out.Result = LangOpenResult::OddLength;
        return out;
    }
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData(), units, text.data());
    // Removes one mark at most. A second one stays in the text and is written back on saving.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (!isText(text)) {
        out.Result = LangOpenResult::NotText;
        return out;
    }
    out.Result = LangOpenResult::Loaded;
    out.Text = std::move(text);
    return out;
}

// Returns false and leaves entry untouched when there is nothing to report. Entries flagged as
// Fehlermeldung get no colour here because ComposeLogLangEntry styles them.
bool LangOpenFailureEntry(const LangFileText& read, const QString& path, LangLogEntry* entry)
{
    const QString name = fileNameOf(path);
    LangLogEntry e;
    switch (read.Result) {
    case LangOpenResult::Loaded:
    case LangOpenResult::OnlyMark:
        return false;
    case LangOpenResult::Missing:
        e.Text = TL(6412, QStringLiteral("Die Sprachdatei '%1' konnte nicht gefunden werden!"), path);
        e.Fehlermeldung = true;
        break;
    case LangOpenResult::NoUnicodeHeader:
        e.Text = TL(6444, QStringLiteral("Die Sprachdatei '%1' konnte nicht geladen werden: UTF-16-Header fehlt!"), name);
        break;
    case LangOpenResult::OddLength:
        e.Text = TL(8025, QStringLiteral("Die Sprachdatei '%1' konnte nicht geladen werden: Die Anzahl der Bytes ist "
                                      "ungerade, die Datei ist kein UTF-16-Text."),
                    name);
        break;
    case LangOpenResult::NotText:
        e.Text = TL(8026, QStringLiteral("Die Sprachdatei '%1' konnte nicht geladen werden: Die Datei enthält "
                                      "Binärdaten."),
                    name);
        break;
    case LangOpenResult::Unreadable:
        e.Text = TL(8027, QStringLiteral("Die Sprachdatei '%1' konnte nicht gelesen werden: %2"), name, read.ErrorText);
        e.Fehlermeldung = true;
        break;
    }
    // A file that is there but cannot be opened is reported red and bold.
    if (!e.Fehlermeldung) {
        e.TextColor = LangColor::Red;
        e.TextBold = true;
    }
    *entry = e;
    return true;
}

bool WriteLangFile(const QString& path, const QString& text, QString* errorText)
{
    QByteArray bytes;
    // Two bytes for the mark and two for each code unit: three characters give 8 bytes.
    bytes.resize(2 + text.size() * 2);
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFE);
    // Writes behind the mark and fixes the byte order, whatever order the machine itself uses.
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data() + 2);
    StoredFileStatus saved;
    if (!ReplaceStoredFile(MakeLongPath(path), bytes, saved, 0644)) {
        if (errorText)
            *errorText = StoredFileFaultText(saved);
        return false;
    }
    return true;
}

// Copies the bytes without decoding them, so the mark and line ends arrive unchanged. The source
// is read completely before the target is touched, so a failed read leaves an existing lang.txt as
// it was.
LangCreateResult CreateLangTxt(const QString& languageFolder, QString* errorText)
{
    const QString source = languageFolder + QStringLiteral("/lang_eng.txt");
    const QString target = languageFolder + QStringLiteral("/lang.txt");
    if (!QFileInfo(MakeLongPath(source)).isFile())
        return LangCreateResult::EnglishMissing;
    QFile in(MakeLongPath(source));
    if (!in.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = in.errorString();
        return LangCreateResult::CopyFailed;
    }
    const QByteArray bytes = in.readAll();
    // An error in the middle of reading shows only here; without the test an incomplete copy would
    // pass as Created.
    if (in.error() != QFileDevice::NoError) {
        if (errorText)
            *errorText = in.errorString();
        return LangCreateResult::CopyFailed;
    }
    StoredFileStatus saved;
    if (!ReplaceStoredFile(MakeLongPath(target), bytes, saved, 0644)) {
        if (errorText)
            *errorText = StoredFileFaultText(saved);
        return LangCreateResult::CopyFailed;
    }
    // A read-only English file gives a writable copy.
    QFile::setPermissions(MakeLongPath(target),
                          QFile::permissions(MakeLongPath(target)) | QFile::WriteOwner | QFile::ReadOwner);
    return LangCreateResult::Created;
}

QString GetAllLangFiles(const QString& languageFolder)
{
    QString names;
    const QDir dir(MakeLongPath(languageFolder));
    const QStringList entries =
        dir.entryList({QStringLiteral("lang_*.txt")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& name : entries) {
        // The pattern's "*" matches any length, so the size fixes the middle part at three
        // characters: 5 + 3 + 4 = 12. "lang_eng.txt" passes, "lang_test.txt" with 13 does not.
        if (name.size() != 12)
            continue;
        // The bar also follows the last name, so two files give "lang_deu.txt|lang_eng.txt|".
        names += name + u'|';
    }
    return names;
}
