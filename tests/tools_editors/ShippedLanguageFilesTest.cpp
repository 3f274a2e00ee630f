// The language files the build lays beside the programs: each passes the
// language editor's own checks and holds every line of the English file, the
// English file holds exactly the texts the sources use, with their
// placeholders, and every file is UTF-16LE with its mark and CR LF line ends.
#include "ShippedLanguage.h"
#include "TestSupport.h"
#include "tools/editors/LangCheck.h"
#include "tools/editors/LangFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using testing_support::ShippedLanguageFile;

struct ShippedFile {
    long Language;
};

const ShippedFile kShipped[] = {{9}, {10}, {12}, {16}, {19}};

// The headings of the faults the checks report (red, bold).
QStringList faultsOf(const std::function<void(const LangLogSink&)>& check)
{
    QStringList faults;
    check([&faults](const LangLogEntry& e) {
        if (e.TextColor == LangColor::Red && e.TextBold)
            faults << e.Text;
    });
    return faults;
}

QStringList linesOf(const QString& path)
{
    const LangFileText read = ReadLangFileForEditing(path);
    EXPECT_EQ(read.Result, LangOpenResult::Loaded) << path.toStdString();
    return read.Text.split(QStringLiteral("\r\n"));
}

TEST(ShippedLanguageFiles, PassTheEditorsChecksAndHoldEveryEnglishLine)
{
    for (const ShippedFile& f : kShipped) {
        const QString path = ShippedLanguageFile(f.Language);
        SCOPED_TRACE(path.toStdString());
        bool anyFault = true;
        bool read = false;
        const QStringList faults =
            faultsOf([&](const LangLogSink& log) { read = CheckLanguageFile(path, log, &anyFault); });
        ASSERT_TRUE(read);
        EXPECT_EQ(faults, QStringList());
        EXPECT_FALSE(anyFault);
        // The loader reads every line the checks accept.
        CStringCollection texts;
        LoadLanguageFile(path, texts);
        EXPECT_GT(texts.Count(), 0);
    }
}

// The texts the sources use, as scripts/text-ids.py lists them at build time
// (a language file of the German texts): English has each of them, with the
// same placeholders, and no other.
TEST(ShippedLanguageFiles, EnglishHoldsEveryTextTheSourcesUseAndNoOther)
{
    const QString reference = QCoreApplication::applicationDirPath() + QStringLiteral("/text-ids.txt");
    ASSERT_TRUE(QFileInfo::exists(reference)) << reference.toStdString();
    bool anyFault = true;
    const QStringList faults = faultsOf([&](const LangLogSink& log) {
        anyFault = Lang_CheckLangLines(linesOf(ShippedLanguageFile(9)), true, QStringLiteral("lang_eng.txt"),
                                       reference, log);
    });
    EXPECT_EQ(faults, QStringList());
    EXPECT_FALSE(anyFault);
}

// The "NNNN=text" lines of a language file by their ids.
QHash<QString, QString> textsById(const QString& path)
{
    QHash<QString, QString> texts;
    for (const QString& line : linesOf(path)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && !line.startsWith(u'#'))
            texts.insert(line.left(equals), line.mid(equals + 1));
    }
    return texts;
}

// No text the program shows names Windows: each names the part of this
// system that does the job (the desktop's trash, a btrfs or LVM snapshot, the
// systemd user unit, the journal viewer, ...), in German and in every shipped
// language. The exceptions are texts of Windows things the program never
// offers here.
TEST(ShippedLanguageFiles, NoShownTextNamesWindows)
{
    const QSet<QString> neverShown = {
        QStringLiteral("1110"), QStringLiteral("3676"), // known folders without a place here
        QStringLiteral("5844"), QStringLiteral("5845"), // filter presets of Windows system folders and files
        QStringLiteral("5846"), QStringLiteral("5847"),
    };
    const QHash<QString, QString> german =
        textsById(QCoreApplication::applicationDirPath() + QStringLiteral("/text-ids.txt"));
    ASSERT_GT(german.size(), 1000);
    QList<std::pair<QString, QHash<QString, QString>>> files = {{QStringLiteral("German"), german}};
    for (const ShippedFile& f : kShipped)
        files.append({QFileInfo(ShippedLanguageFile(f.Language)).fileName(), textsById(ShippedLanguageFile(f.Language))});
    const QRegularExpression windows(QStringLiteral("\\bWindows\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const auto& [name, texts] : files) {
        QStringList named;
        for (auto it = german.cbegin(); it != german.cend(); ++it)
            if (!neverShown.contains(it.key()) && windows.match(texts.value(it.key())).hasMatch())
                named << it.key() + u'=' + texts.value(it.key());
        named.sort();
        EXPECT_EQ(named, QStringList()) << name.toStdString();
    }
    // The exceptions are still texts the sources use.
    for (const QString& id : neverShown)
        EXPECT_TRUE(german.contains(id)) << id.toStdString();
}

TEST(ShippedLanguageFiles, AreUtf16WithTheMarkAndCrLfLineEnds)
{
    for (const ShippedFile& f : kShipped) {
        const QString path = ShippedLanguageFile(f.Language);
        SCOPED_TRACE(path.toStdString());
        const QByteArray bytes = testing_support::ReadAll(path);
        ASSERT_GE(bytes.size(), 4);
        EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
        EXPECT_EQ(bytes.size() % 2, 0);
        const QString text = testing_support::FromUtf16Le(bytes);
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        // No line end other than CR LF, and no NUL that would cut the file.
        QString rest = text;
        rest.remove(QStringLiteral("\r\n"));
        EXPECT_FALSE(rest.contains(u'\r'));
        EXPECT_FALSE(rest.contains(u'\n'));
        EXPECT_FALSE(rest.contains(QChar(u'\0')));
    }
}

} // namespace
