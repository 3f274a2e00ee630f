#include "settings/Language.h"
#include "settings/LanguageInForce.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/LongPath.h"
#include "platform/UserLanguage.h"
#include "core/AppError.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/StoredFileText.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("z_Translate");
constexpr long kGerman = 7;
constexpr long kEnglish = 9;
constexpr long kLangTxt = 999999;

struct LanguageFile {
    long id;
    const char* file;
};

constexpr LanguageFile kFiles[] = {
    {1, "lang_ara.txt"},  {2, "lang_bul.txt"},  {4, "lang_chi.txt"},     {5, "lang_cze.txt"},
    {6, "lang_dan.txt"},  {8, "lang_gre.txt"},  {9, "lang_eng.txt"},     {10, "lang_spa.txt"},
    {11, "lang_fin.txt"}, {12, "lang_fre.txt"}, {14, "lang_hun.txt"},    {16, "lang_ita.txt"},
    {17, "lang_jap.txt"}, {18, "lang_kor.txt"}, {19, "lang_dut.txt"},    {20, "lang_nor.txt"},
    {21, "lang_pol.txt"}, {22, "lang_por.txt"}, {24, "lang_rom.txt"},    {25, "lang_rus.txt"},
    {26, "lang_cro.txt"}, {27, "lang_slk.txt"}, {28, "lang_alb.txt"},    {29, "lang_swe.txt"},
    {30, "lang_tha.txt"}, {31, "lang_tur.txt"}, {33, "lang_ind.txt"},    {34, "lang_ukr.txt"},
    {36, "lang_slo.txt"}, {42, "lang_vie.txt"}, {110, "lang_lux.txt"},   {1046, "lang_bpo.txt"},
    {888888, "lang_cht.txt"}, {kLangTxt, "lang.txt"},
};

// The ids a user may run the program in; German has no file, and the
// translators' file is reached only through "-tl" or the lang.txt request.
bool isSupported(long id) { return id == kGerman || (id != kLangTxt && !LanguageFileName(id).isEmpty()); }

enum class ReadResult { Opened, CannotOpen };

// The whole file in one read, its bytes taken as UTF-16LE code units exactly
// as they stand (a byte-order mark included; an odd last byte is dropped).
ReadResult readWhole(const QString& path, QString& text, qint64& size)
{
    // A FIFO or device in place of a language file is never waited on.
    StoredFileStatus opened;
    const int fd = OpenStoredFileForReading(path, opened);
    if (fd < 0) {
        if (!opened.Missing())
            LogFehler(TL(2746, QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden: %2"), path,
                         StoredFileFaultText(opened)));
        return ReadResult::CannotOpen;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ReadResult::CannotOpen;
    }
    size = file.size();
    const QByteArray bytes = file.read(size);
    file.close();
    const qsizetype units = bytes.size() / 2;
    text = QString(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData(), units, text.data());
    return ReadResult::Opened;
}

// Lines end with CR LF only; the piece after the last CR LF ends at its first
// NUL character. The lines are views into the text.
QList<QStringView> lineViews(const QString& text)
{
    QList<QStringView> lines = QStringView(text).split(u"\r\n", Qt::KeepEmptyParts);
    QStringView& last = lines.last();
    const qsizetype nul = last.indexOf(QChar(u'\0'));
    if (nul >= 0)
        last.truncate(nul);
    return lines;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    for (const QStringView line : lineViews(text))
        lines << line.toString();
    return lines;
}

// Removes blanks (U+0020 only) from both ends.
QStringView trimSpaces(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

QString textKey(long id) { return QStringLiteral("T") + QString::number(id); }

qint32 readLangId(const QString& stored)
{
    bool ok = false;
    const qint32 id = trimSpaces(stored).toInt(&ok);
    if (ok)
        return id;
    // A value that is no number counts as the default ("0": the user's
    // language), so the next save puts a valid one in its place.
    LogDebug(QStringLiteral("Init_Sprache: [General] Lang is no number: ") + stored);
    return 0;
}

bool fileIsEmpty(const QString& path, qint64 size, const char* function)
{
    if (size != 0)
        return false;
    throw AppError(62, QLatin1String(function), QStringLiteral("Input past end of file: ") + path);
}

// Reads the interface language's file for TL; a file that cannot be read
// leaves the texts as they were, as LoadLanguageFile does.
void readInterfaceLanguage(const QString& path)
{
    try {
        auto table = std::make_shared<InterfaceLanguageTable>();
        qint64 size = 0;
        if (readWhole(path, table->Text, size) == ReadResult::CannotOpen || fileIsEmpty(path, size, "LoadLanguageFile"))
            return;
        table->ById.assign(size_t(kInterfaceTextIds), QStringView());
        std::vector<bool> seen(size_t(kInterfaceTextIds), false);
        for (const QStringView line : lineViews(table->Text)) {
            long id = 0;
            if (line.startsWith(u'#') || trimSpaces(line).size() <= 5 || line[4] != u'=' || !LanguageTextId(line, id))
                continue;
            table->ById[size_t(id)] = line.mid(5);
            if (!seen[size_t(id)]) {
                seen[size_t(id)] = true;
                table->FirstSeen.push_back(qint32(id));
            }
        }
        SetInterfaceLanguage(std::move(table));
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("LoadLanguageFile"), kModule, 0, AppErrorFromException(e, kModule), {path});
    }
}

} // namespace

QString LanguageFileName(long languageId)
{
    for (const LanguageFile& f : kFiles)
        if (f.id == languageId)
            return QString::fromLatin1(f.file);
    return {};
}

QString Lang_GetFileNameFromCurrentLanguage()
{
    try {
        return LanguageFileName(LanguageId());
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Lang_GetFileNameFromCurrentLanguage"), kModule, 0,
                         AppErrorFromException(e, kModule));
        return {};
    }
}

void Init_Sprache(const QString& helpFileName, const QString& langTxtRequest, bool save, const QString& shippedFolder)
{
    try {
        const qint32 stored = readLangId(
            ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("Lang"), QStringLiteral("0"), QString()));
        long& id = LanguageId();
        id = stored;
        if (id == 0)
            id = GetUserDefaultLangID() & 0x3FF;
        if (!isSupported(id))
            id = kEnglish;

        QString fileName = Lang_GetFileNameFromCurrentLanguage();
        if (Mode().CommandLine.toLower() == u"-tl" || !langTxtRequest.isEmpty()) {
            fileName = QStringLiteral("lang.txt");
            id = kLangTxt;
        }

        if (!fileName.isEmpty()) {
            Paths().HelpFile = Paths().AppFolder + u'/' + helpFileName;
            const auto present = [&](const QString& name) {
                return QFileInfo(MakeLongPath(Paths().LanguageFolder + u'/' + name)).isFile();
            };
            // Only the file the interface reads is brought up to the shipped
            // one; English too where that one is still missing.
            if (!shippedFolder.isEmpty()) {
                InstallShippedLanguageFiles(shippedFolder, Paths().LanguageFolder, {fileName});
                if (!present(fileName))
                    InstallShippedLanguageFiles(shippedFolder, Paths().LanguageFolder, {LanguageFileName(kEnglish)});
            }
            if (!present(fileName)) {
                id = kEnglish;
                fileName = LanguageFileName(kEnglish);
            }
            readInterfaceLanguage(Paths().LanguageFolder + u'/' + fileName);
        }

        // The system's error texts inside the program's lines: German while
        // the built-in German texts are in force.
        SetSystemErrorTextsGerman(id == 7 || InterfaceTextCount() == 0);

        if (save && stored != id)
            ProfileLoadAndSaveItemDIC(QStringLiteral("General"), QStringLiteral("Lang"), QString::number(id),
                                      QString());
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Init_Sprache"), kModule, 0, AppErrorFromException(e, kModule),
                         {helpFileName, langTxtRequest, save});
    }
}

void LoadLanguageFile(const QString& path, CStringCollection& texts)
{
    try {
        QString text;
        qint64 size = 0;
        if (readWhole(path, text, size) == ReadResult::CannotOpen || fileIsEmpty(path, size, "LoadLanguageFile"))
            return;

        const QList<QStringView> lines = lineViews(text);
        // Sized at once rather than grown step by step: a text a line, and
        // never more than the ten thousand ids of four digits.
        texts.Init(qint32(std::min<qsizetype>(lines.size(), 10000)), 1.5f);
        for (const QStringView line : lines) {
            long id = 0;
            if (line.startsWith(u'#') || trimSpaces(line).size() <= 5 || line[4] != u'=' || !LanguageTextId(line, id))
                continue;
            const QString key = textKey(id);
            const QString value = line.mid(5).toString();
            if (texts.Add(value, key, 0, std::nullopt, std::nullopt, false) == 0)
                texts.SetItem(key, value); // the last line of an id counts
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("LoadLanguageFile"), kModule, 0, AppErrorFromException(e, kModule), {path});
    }
}

qint32 LoadLanguageFileForCompare(const QString& path, CStringCollection& texts)
{
    QString text;
    qint64 size = 0;
    if (readWhole(path, text, size) == ReadResult::CannotOpen)
        return 0;
    if (size == 0)
        throw AppError(62, QStringLiteral("LoadLanguageFileForCompare"),
                       QStringLiteral("Input past end of file: ") + path);

    texts.Clear();
    qint32 withPlaceholders = 0;
    for (const QString& line : splitLines(text)) {
        if (line.startsWith(u'#') || trimSpaces(line).isEmpty() || line.size() < 5 || line[4] != u'=')
            continue;
        long id = 0;
        if (!LanguageTextId(line, id))
            throw AppError(AppErr::TypeMismatch, QStringLiteral("LoadLanguageFileForCompare"),
                           QStringLiteral("Type mismatch: ") + line.left(4));
        const QStringView part = QStringView(line).mid(5);
        QString item;
        if (!part.contains(u'%')) {
            item = QStringLiteral("0-0|") + line;
        } else {
            // One pass: which of "%1".."%9" occur, and how many "%0".
            unsigned seen = 0;
            int breaks = 0;
            for (qsizetype i = part.indexOf(u'%'); i >= 0 && i + 1 < part.size(); i = part.indexOf(u'%', i + 1)) {
                const char16_t d = part[i + 1].unicode();
                if (d == u'0')
                    ++breaks;
                else if (d >= u'1' && d <= u'9')
                    seen |= 1u << (d - u'0');
            }
            const int placeholders = std::popcount(seen);
            breaks = std::min(breaks, 15);
            item = QString::number(placeholders) + u'-' + QString::number(breaks) + u'|' + line;
            ++withPlaceholders;
        }
        texts.Add(item, textKey(id));
    }
    return withPlaceholders;
}

bool LanguageTextId(QStringView line, long& id)
{
    if (line.size() < 4)
        return false;
    long v = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        const char16_t c = line[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    id = v;
    return true;
}

namespace {

// The number of a language file's "# Version" header line; 0 when the file
// has none or cannot be read. Only the header is looked at.
long languageFileVersion(const QString& path)
{
    StoredFileStatus opened;
    const int fd = OpenStoredFileForReading(path, opened);
    if (fd < 0)
        return 0;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return 0;
    }
    const QByteArray head = file.read(4096);
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(head.constData()), head.size() / 2);
    if (text.startsWith(u'\uFEFF'))
        text.remove(0, 1);
    for (QStringView line : QStringView(text).split(QStringLiteral("\r\n"))) {
        if (!line.startsWith(u'#'))
            break;
        if (line.startsWith(QStringLiteral("# Version"))) {
            bool ok = false;
            const long version = line.mid(9).trimmed().toLong(&ok);
            return ok ? version : 0;
        }
    }
    return 0;
}

} // namespace

QStringList InstallShippedLanguageFiles(const QString& shippedFolder, const QString& languageFolder,
                                        const QStringList& only)
{
    QStringList copied;
    QStringList names;
    if (only.isEmpty()) {
        names = QDir(shippedFolder).entryList({QStringLiteral("lang_*.txt")}, QDir::Files | QDir::Readable, QDir::Name);
    } else {
        for (const QString& name : only) {
            const QFileInfo shipped(shippedFolder + u'/' + name);
            if (name.startsWith(QLatin1String("lang_")) && name.endsWith(QLatin1String(".txt")) && shipped.isFile()
                && shipped.isReadable())
                names << name;
        }
    }
    for (const QString& name : names) {
        const QString shipped = shippedFolder + u'/' + name;
        const QString target = languageFolder + u'/' + name;
        const QString kept = target + QStringLiteral(".bak");
        // A language file of the data folder that is no regular file, or a
        // link to anything but one, is left alone; a link to one is written
        // through and stays.
        const StoredFileStatus there = CheckStoredFile(target);
        if (!there.Ok() && !there.Missing()) {
            LogFehler(StoredFileWriteErrorText(target, there));
            continue;
        }
        if (there.Ok()) {
            if (languageFileVersion(shipped) <= languageFileVersion(target))
                continue;
            // A newer file came with the program: the one there is kept
            // beside it, so a translator's changes to it are not lost.
            StoredFileStatus keptSaved;
            QFile old(MakeLongPath(target));
            if (!old.open(QIODevice::ReadOnly)
                || !ReplaceStoredFile(kept, old.readAll(), keptSaved, 0644)) {
                LogDebug(QStringLiteral("InstallShippedLanguageFiles: %1 could not be set aside for a newer one")
                             .arg(target));
                continue;
            }
        }
        QByteArray bytes;
        {
            StoredFileStatus opened;
            const int fd = OpenStoredFileForReading(shipped, opened);
            QFile file;
            if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
                if (fd >= 0)
                    ::close(fd);
                LogDebug(QStringLiteral("InstallShippedLanguageFiles: %1 could not be read").arg(shipped));
                continue;
            }
            bytes = file.readAll();
        }
        // Written beside the target, flushed and renamed over it, so a start
        // that ends half-way leaves no cut-off language file.
        StoredFileStatus saved;
        if (ReplaceStoredFile(target, bytes, saved, 0644))
            copied << name;
        else
            LogFehler(StoredFileWriteErrorText(target, saved));
    }
    return copied;
}

void FreeLanguageLibrary() {}

QLocale DateLocale()
{
    const QLocale desktop;
    if (desktop.language() != QLocale::C)
        return desktop;
    const long id = LanguageId();
    if (id == 999999)
        return desktop;
    const QLocale spoken = LocaleFromLanguageId(id);
    if (spoken.language() == QLocale::C || spoken.language() == QLocale::English)
        return desktop;
    return spoken;
}
