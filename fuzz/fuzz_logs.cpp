// The readers of the program's logs. The first byte chooses one, the second
// gives a day count; the rest is the file (fields split at 0x1F where a
// reader takes more than one text):
//   0  a task's run log trimmed of its old runs: the log afterwards holds the
//      last lines it held, and the last line that went is a run older than
//      the day given;
//   1  the service tool's log and its day of last upkeep: the log afterwards
//      holds the last lines it held, the day kept is today, and every line
//      the tool splits into time and message is those two around the
//      separator;
//   2  the log folder's daily logs: names from the input, every second file
//      made old; only old files of the daily logs' name form go;
//   3  the text viewer's file: read, saved in the form it came in and read
//      again gives the same text (a file it holds whole comes back byte for
//      byte); a search for a piece of it finds it.
#include "FuzzSupport.h"
#include "core/ProgramPaths.h"
#include "filesystem/TextFile.h"
#include "scheduler/reports/RunLogLines.h"
#include "scheduler/reports/RunLogTrim.h"
#include "scheduler/servicetool/ServiceToolLog.h"
#include "settings/Ini.h"
#include "settings/LogArchive.h"
#include "tools/textviewer/TextViewerLogic.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <utime.h>

namespace {

const QDate kToday(2026, 5, 5);

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
}

bool endsWith(const QStringList& all, const QStringList& tail)
{
    return tail.size() <= all.size() && all.mid(all.size() - tail.size()) == tail;
}

// A log as its writers and trimmers take it: UTF-16LE, a mark at its start
// no part of the text, CR LF between lines.
QStringList linesOf(const QString& path)
{
    const QByteArray bytes = readBytes(path);
    QString text = fuzz_support::Utf16Le(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return SplitRunLogText(text);
}

void runLog(const QByteArray& file, int dayOffset)
{
    const QString path = fuzz_support::ScratchFolder() + QStringLiteral("1.v4ts");
    writeBytes(path, file);
    const QStringList before = linesOf(path);
    const qint64 cutoff = 46140 + dayOffset % 16;
    const RunLogTrimOutcome outcome = TrimTaskRunLog(path, cutoff);
    if (outcome != RunLogTrimOutcome::Trimmed) {
        FUZZ_CHECK(readBytes(path) == file);
        return;
    }
    const QStringList after = linesOf(path);
    FUZZ_CHECK(after.size() < before.size() && endsWith(before, after));
    TaskRunLine last;
    FUZZ_CHECK(ParseRunLogLine(before.at(before.size() - after.size() - 1), &last) == RunLogLineKind::Record);
    FUZZ_CHECK(std::floor(last.Start) < double(cutoff));
}

void serviceToolLog(const QByteArray& file, const QString& lastDay, int days)
{
    const QString& path = Paths().ServiceToolLogFile;
    writeBytes(path, file);
    ProfileLoadAndSaveItemDIC(QStringLiteral("ServiceTool"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"), lastDay,
                              Paths().ServiceToolSettingsFile);
    const QStringList before = linesOf(path);
    ServiceToolLogUpkeep(true, days % 40, [](const QString&) {}, kToday);
    FUZZ_CHECK(ProfileGetItemWide(QStringLiteral("ServiceTool"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"),
                                  QString(), Paths().ServiceToolSettingsFile)
                   .trimmed()
                   .toLongLong()
               == QDate(1899, 12, 30).daysTo(kToday));
    const QStringList after = linesOf(path);
    FUZZ_CHECK(endsWith(before, after));
    for (const QString& line : before) {
        QString time, message;
        if (!SplitServiceLogLine(line, &time, &message))
            continue;
        const QString separator = line.mid(time.size(), 3);
        FUZZ_CHECK(separator == u" - " || separator == u"\u00A0-\u00A0");
        FUZZ_CHECK(time + separator + message == line);
        FUZZ_CHECK(!time.contains(QLatin1String(" - ")) && !time.contains(QStringLiteral("\u00A0-\u00A0")));
    }
    QFile::remove(Paths().ServiceToolSettingsFile);
}

// The name form of the daily logs: "Dorader", six digits, ".txt".
bool dailyName(const QString& name)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("Dorader[0-9]{6}\\.txt")));
    return form.match(name).hasMatch();
}

void dailyLogs(const QStringList& names, int maxDays)
{
    const QString folder = Paths().LogFolder + u'/';
    QStringList made;
    for (const QString& raw : names) {
        QString name = raw;
        name.remove(u'/').remove(QChar(0));
        if (name.isEmpty() || name == u"." || name == u".." || name.toUtf8().size() > 200 || made.contains(name))
            continue;
        QFile file(folder + name);
        if (!file.open(QIODevice::WriteOnly))
            continue;
        file.close();
        if (made.size() % 2 == 0) {
            // Old: a year before the day of the clean-up.
            struct utimbuf times {};
            times.actime = times.modtime = QDateTime(kToday.addYears(-1), QTime(12, 0)).toSecsSinceEpoch();
            FUZZ_CHECK(::utime(QFile::encodeName(folder + name).constData(), &times) == 0);
        }
        made << name;
    }
    const int days = maxDays % 400;
    const int deleted = DelDailyLogFiles(days, kToday);
    int expected = 0;
    for (qsizetype i = 0; i < made.size(); ++i) {
        const bool old = i % 2 == 0 && days < 365;
        const bool goes = old && dailyName(made[i]);
        // A file whose creation time the file system keeps is new.
        if (goes && !QFile::exists(folder + made[i]))
            ++expected;
        if (!goes)
            FUZZ_CHECK(QFile::exists(folder + made[i]));
    }
    FUZZ_CHECK(deleted == expected);
}

void textViewer(const QByteArray& file, int at)
{
    const QString path = fuzz_support::ScratchFolder() + QStringLiteral("shown.txt");
    const QString copy = fuzz_support::ScratchFolder() + QStringLiteral("copy.txt");
    writeBytes(path, file);
    LoadedTextFile loaded;
    QString reason;
    FUZZ_CHECK(LoadTextFile(path, loaded, reason));
    TextFileForm form = loaded.Form;
    FUZZ_CHECK(SaveTextFile(copy, loaded.Text, form).isEmpty());
    LoadedTextFile again;
    FUZZ_CHECK(LoadTextFile(copy, again, reason));
    // A file the text holds whole is written back byte for byte. A file
    // with a mark is found in its form again; one without is found by
    // looking at its bytes, which a dropped odd byte or a replaced broken
    // sequence can change. Read in the form it was saved in, the text is the
    // same.
    const bool marked = form == TextFileForm::Utf16LEMark || form == TextFileForm::Utf16BEMark
                        || form == TextFileForm::Utf8Mark;
    if (readBytes(copy) == file || marked)
        FUZZ_CHECK(again.Form == form);
    if (again.Form == form && form == loaded.Form)
        FUZZ_CHECK(again.Text == loaded.Text);

    const QString& text = loaded.Text;
    if (!text.contains(u'\r')) {
        FUZZ_CHECK(TextWithLineEnds(text, LineEndOf(text)) == text || text.isEmpty() || !text.contains(u'\n'));
    } else if (!QString(text).remove(QStringLiteral("\r\n")).contains(u'\r')
               && !QString(text).remove(QStringLiteral("\r\n")).contains(u'\n')) {
        // Breaks all CR LF: the box's LF text is written back the same.
        FUZZ_CHECK(TextWithLineEnds(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                    LineEndOf(text)) == text);
    }
    if (text.isEmpty())
        return;
    const qsizetype from = at % text.size();
    const QString piece = text.mid(from, 1 + at % 7);
    TextSelection selection;
    TextSearchOptions options;
    options.MatchCase = true;
    if (SearchTextStep(text, piece, true, options, selection)) {
        FUZZ_CHECK(selection.Start >= 0 && selection.Start + selection.Length <= text.size());
        FUZZ_CHECK(text.mid(selection.Start, selection.Length) == piece);
        FUZZ_CHECK(selection.Start <= from);
    } else {
        FUZZ_CHECK(false && "a piece of the text is not found");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const int count = data[1];
    switch (data[0] % 4) {
    case 0:
        runLog(rest, count);
        break;
    case 1: {
        const qsizetype split = rest.indexOf('\x1F');
        serviceToolLog(split < 0 ? rest : rest.left(split),
                       split < 0 ? QString() : QString::fromUtf8(rest.mid(split + 1)).remove(u'\r').remove(u'\n'),
                       count);
        break;
    }
    case 2:
        dailyLogs(QString::fromUtf8(rest).split(QChar(0x1F)), count * 3);
        break;
    default:
        textViewer(rest, count);
        break;
    }
    fuzz_support::EndInput();
    return 0;
}
