// The options' working copy on real settings files: every key of the table
// read and written in its stored form and read back by the option loader,
// the table agreeing with the loader's, bad values affecting their own key
// only, the save keeping what others wrote, failed writes, the template
// list, the report colours and the program password.
#include "SettingsEntries.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "options/OptionsDocument.h"
#include "settings/CryptUnicode.h"
#include "settings/Ini.h"
#include "settings/ProgramOptionKeys.h"
#include "settings/ProgramOptions.h"
#include "settings/ProgramPassword.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <map>

using namespace testing_support;

namespace {

// Reads the file anew, so checks made on the result see what reached the disk and not what a
// document still holds in memory.
SettingsDictionary readSettings(const QString& path)
{
    SettingsDictionary dic;
    ProfileLoadDIC(path, dic);
    return dic;
}

// Finds the option loader's entry for a row of the dialog's table, or null when the loader has
// none in the main file. Case is ignored on purpose: a key that differs only in case is still
// found, and the exact comparisons in the agreement test then report the difference. The pointer
// leads into the loader's table and is valid only as long as that table is.
const ProgramOptionKey* loaderRow(const OptionRow& row)
{
    for (const ProgramOptionKey& key : ProgramOptionKeys())
        if (key.File == OptionFile::Main && !key.SchedulerGroup
            && key.Section.compare(row.Section, Qt::CaseInsensitive) == 0
            && key.Key.compare(row.Key, Qt::CaseInsensitive) == 0)
            return &key;
    return nullptr;
}

// A stored value other than the row's absent one, and the text the save
// writes for it.
struct Sample {
    // The text put into the file before the document loads it.
    QString stored;
    // What Value() must give after the load.
    QString shown;
    // What the file must hold after an unchanged document is saved.
    QString saved;
    QString loaded = QString(); // what the loader makes of it, when not `saved`
    // The null test tells "not given" from an empty string. Only the scrambled sample sets
    // `loaded`, since there the file text and the loaded value differ.
    QString read() const { return loaded.isNull() ? saved : loaded; }
};

// Builds the sample from the row alone. The round trip calls this again for each comparison, so
// equal rows must give equal samples; for scrambled rows that means CryptUnicode has to return the
// same text each time.
Sample sampleFor(const OptionRow& row)
{
    const QString absent = row.Absent;
    switch (row.Form) {
    case OptionForm::Check:
    case OptionForm::Flag: {
        // The opposite of the absent value, so that a load which ignored the file and fell back to
        // the absent value would fail the comparison.
        const QString v = absent == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
        return {v, v, v};
    }
    case OptionForm::Number:
    case OptionForm::Index: {
        // Takes the upper limit unless that is already the absent value. With a range of 0 to 3,
        // absent "0" gives "3" and absent "3" gives "0". The value is both inside the range and
        // different from the absent one, provided the two limits differ.
        const QString v = QString::number(absent.toInt() == row.Maximum ? row.Minimum : row.Maximum);
        return {v, v, v};
    }
    case OptionForm::Size:
        // The fraction matters: a whole number would look the same with a decimal point or a
        // decimal comma.
        return {QStringLiteral("9.75"), QStringLiteral("9.75"), QStringLiteral("9.75")};
    case OptionForm::Scrambled:
        // The dialog and the loader see the plain text, while the file holds the scrambled text
        // before and after the save.
        return {CryptUnicode(QStringLiteral("geheim"), true), QStringLiteral("geheim"),
                CryptUnicode(QStringLiteral("geheim"), true), QStringLiteral("geheim")};
    case OptionForm::Text:
        // The round trip never calls SetFolderIconKeys, so this also expects a key to be accepted
        // when the document has been given no list of icons.
        if (row.Conversions & FolderIconKeyed)
            return {QStringLiteral("k3"), QStringLiteral("k3"), QStringLiteral("k3")};
        // Blanks at both ends belong to the value in this form and must come through the load, the
        // save and the loader.
        return {QStringLiteral(" Arial "), QStringLiteral(" Arial "), QStringLiteral(" Arial ")};
    case OptionForm::Trimmed:
        // A trimmed row with an upper limit holds a number. The blanks around it are shown as
        // stored and go at the save: " 5 " is shown as " 5 " and saved as "5".
        if (row.Maximum > 0) {
            const QString v = QString::number(absent.toInt() == row.Maximum ? row.Minimum : row.Maximum);
            return {QStringLiteral(" ") + v + QStringLiteral(" "), QStringLiteral(" ") + v + QStringLiteral(" "), v};
        }
        // Here the blanks already go at the load, inner ones too, so the shown text is the saved
        // text.
        if (row.Conversions & BlanksRemoved)
            return {QStringLiteral(" a, b ,c "), QStringLiteral("a,b,c"), QStringLiteral("a,b,c")};
        // The placeholders are still shown after the load and are cut off only by the save,
        // together with the blank before them.
        if (row.Conversions & PlaceholdersRemoved)
            return {QStringLiteral("/usr/bin/meld %1 %2"), QStringLiteral("/usr/bin/meld %1 %2"),
                    QStringLiteral("/usr/bin/meld")};
        // Only the outer blanks are dropped at the save; the one inside "Wert x" stays.
        return {QStringLiteral("  Wert x "), QStringLiteral("  Wert x "), QStringLiteral("Wert x")};
    // Forms without a sample give null strings. The round trip leaves out password rows through
    // roundTripped(), so it does not compare them with this.
    default:
        return {};
    }
}

// Picks the rows that can be checked by one common rule: in the main file, with a load step, and
// not the password, whose value is never shown and has a test of its own.
bool roundTripped(const OptionRow& row)
{
    return row.File == OptionFileKind::Main && row.LoadStep > 0 && row.Form != OptionForm::Password;
}

class OptionsDocumentTest : public ::testing::Test {
protected:
    // Only forms the two paths and creates no files. Each test gets its own fixture and so its own
    // empty folder; a failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        main = dir.filePath(QStringLiteral("Dorader.data"));
        global = dir.filePath(QStringLiteral("Global.data"));
    }
    // The fixed time makes the save stamp predictable and lets two saves in a row happen at the
    // same moment.
    OptionsSaveContext context(bool dark = false) const { return {main, global, dark, 46000.5}; }
    // Records a failed save with its error text and also returns the outcome, so that a test can
    // stop where later checks would make no sense.
    bool save(OptionsDocument& doc, bool dark = false)
    {
        QString error;
        const bool ok = doc.Options_Save(context(dark), error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    QTemporaryDir dir;
    QString main;
    QString global;
};

TEST_F(OptionsDocumentTest, TheTableAndTheLoaderAgreeOnEveryKeyTheyShare)
{
    // Keys the dialog writes that the option loader does not read, with
    // what reads them.
    const std::map<QString, QString> readElsewhere = {
        {QStringLiteral("Options|OptionLastSave"), QStringLiteral("settings/ProgramOptions.cpp fileStamp")},
        {QStringLiteral("Options|UpdateLastCheckDate"), QStringLiteral("mainwindow/frmMain.cpp")},
        {QStringLiteral("Options|UpdateCheckDays"), QStringLiteral("mainwindow/frmMain.cpp")},
        {QStringLiteral("Options|Userhandle"), QStringLiteral("app/PasswordPrompt.cpp")},
        {QStringLiteral("Options|Userpos"), QStringLiteral("app/PasswordPrompt.cpp")},
    };
    int shared = 0;
    for (const OptionRow& row : OptionSchema()) {
        SCOPED_TRACE(row.Id().toStdString());
        if (row.File == OptionFileKind::Global)
            continue; // the data folder is fixed; nothing reads the choice back
        const ProgramOptionKey* key = loaderRow(row);
        if (!key) {
            // The numbered keys share one entry of the map: "Options|Userpos3" is looked up as
            // "Options|Userpos".
            const bool area = row.Key.startsWith(QLatin1String("Userpos"));
            EXPECT_TRUE(readElsewhere.count(area ? QStringLiteral("Options|Userpos") : row.Id()));
            continue;
        }
        ++shared;
        // Exact, unlike the search in loaderRow(), so a difference in upper and lower case fails
        // here.
        EXPECT_EQ(key->Key, row.Key);
        EXPECT_EQ(key->Section, row.Section);
        if (row.Id() == QLatin1String("ZIP|TempFolder")) {
            EXPECT_EQ(key->Default, QDir::tempPath()); // "%TEMP%" stands for it
        } else {
            EXPECT_EQ(key->Default, row.Absent);
        }
    }
    // An empty or much shortened table would pass the loop with few or no comparisons; the count
    // rules that out.
    EXPECT_GT(shared, 150);
    for (const char* key : {"Log|7ArchiveLogFile", "Log|8ArchiveLogFile"}) {
        // Split at the bar, the first id gives section "Log" and key "7ArchiveLogFile".
        const QString id = QString::fromLatin1(key);
        EXPECT_NE(FindOptionRow(id.section(u'|', 0, 0), id.section(u'|', 1)), nullptr) << key;
    }
}

TEST_F(OptionsDocumentTest, AnEmptyFileShowsEveryAbsentValue)
{
    OptionsDocument doc;
    // Nothing has been written at this path, so a missing file has to load as one without keys and
    // not as an error.
    ASSERT_TRUE(doc.Options_Load(main));
    EXPECT_TRUE(doc.BadKeys().isEmpty());
    for (const OptionRow& row : OptionSchema()) {
        if (roundTripped(row)) {
            EXPECT_EQ(doc.Value(row.Id()), row.Absent) << row.Id().toStdString();
        }
    }
    EXPECT_FALSE(doc.PasswordStored());
}

TEST_F(OptionsDocumentTest, EveryKeyRoundTripsThroughTheSaveAndTheLoader)
{
    // The save runs under a locale with decimal commas: sizes keep ".".
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Entries entries;
    for (const OptionRow& row : OptionSchema())
        if (roundTripped(row))
            entries.push_back({row.Section, row.Key, sampleFor(row).stored});
    // OptionenLaden() takes no path, so this test has to work on the program's own settings file
    // instead of the one in the temporary folder.
    const QString mainFile = Paths().SettingsFile;
    QFile::remove(mainFile);
    writeSettings(mainFile, entries);

    OptionsDocument doc;
    ASSERT_TRUE(doc.Options_Load(mainFile));
    // Each sample is a valid value of its row, so none may be reported.
    EXPECT_TRUE(doc.BadKeys().isEmpty()) << doc.BadKeys().join(u',').toStdString();
    for (const OptionRow& row : OptionSchema()) {
        if (roundTripped(row)) {
            EXPECT_EQ(doc.Value(row.Id()), sampleFor(row).shown) << row.Id().toStdString();
        }
    }

    QString error;
    ASSERT_TRUE(doc.Options_Save({mainFile, global, false, 46000.5}, error)) << error.toStdString();
    QLocale::setDefault(before);
    const SettingsDictionary saved = readSettings(mainFile);
    for (const OptionRow& row : OptionSchema()) {
        if (roundTripped(row)) {
            EXPECT_EQ(saved.Value(row.Id()), sampleFor(row).saved) << row.Id().toStdString();
        }
    }
    // The stamp is the time 46000.5 with ten decimals and no separator: 46000 followed by
    // 5000000000.
    EXPECT_EQ(saved.Value(QStringLiteral("Options|OptionLastSave")), QStringLiteral("460005000000000"));

    // Starts the loader from fresh options, so that a value left by an earlier load cannot pass
    // for one read from this file.
    Options() = ProgramOptions{};
    OptionenLaden(false);
    // Anything but "0" counts as user formats, a missing key included.
    const bool userFormats = saved.Value(QStringLiteral("TimeFormat|DateTimeFormat")) != QLatin1String("0");
    for (const OptionRow& row : OptionSchema()) {
        const ProgramOptionKey* key = roundTripped(row) ? loaderRow(row) : nullptr;
        // The loader's rules make some keys apply only with user formats and others only with
        // those of the locale. With "0" stored, the rows marked OnlyUserFormats are skipped;
        // otherwise those marked OnlyLocaleFormats are.
        if (!key || (key->Rules & (userFormats ? OnlyLocaleFormats : OnlyUserFormats)))
            continue;
        EXPECT_EQ(valueText(key->Target(Options())), sampleFor(row).read()) << row.Id().toStdString();
    }
    // The settings file is shared with other tests, which must not find these values.
    QFile::remove(mainFile);
}

struct BadCase {
    const char* section;
    const char* key;
    const char* value;
    bool reported; // false: a conversion the key defines, not an error
    const char* shown; // null: the row's absent value
    bool decimalComma = false; // read under a locale with decimal commas
};

// Each case writes one questionable value next to sound ones, loads the file, compares the report
// and the shown values, then saves and reads the file back. The neighbours are checked both in the
// document and on disk.
TEST_F(OptionsDocumentTest, ABadStoredValueAffectsItsOwnKeyOnly)
{
    // The size cases under a decimal-comma locale fix the stored form: "9,75" stays an error
    // there, and "1.000" is read as 1, not as one thousand, although the German locale groups
    // digits with a point.
    const BadCase cases[] = {
        {"Options", "PauseHDaccessMS", "", true, nullptr},
        {"Options", "PauseHDaccessMS", "abc", true, nullptr},
        {"Options", "PauseHDaccessMS", "2.5", true, nullptr},
        {"Options", "PauseHDaccessMS", "99999999999999", true, nullptr},
        {"Report", "NodesShiftStep", "100", true, nullptr},
        {"Report", "NodesShiftStep", "5000", true, nullptr},
        {"Report", "ShowColumnSizeFormat", "7", true, nullptr},
        {"TimeFormat", "FirstDayOfWeek", "9", true, nullptr},
        {"TimeFormat", "FirstWeekOfYear", "-1", true, nullptr},
        {"TimeFormat", "DateTimeFormat", "2", true, nullptr},
        {"ProfileList", "FolderIcon", "x1", false, "k21"},
        {"ProfileList", "FolderIcon", "", false, "k21"},
        {"ProfileList", "FolderIcon", "k999", true, nullptr},
        {"Options", "ToolbarTheme", "99", true, nullptr},
        // Every size the command bars apply: 1 to 24, with 0 and anything
        // above 24 taken as 10.
        {"Options", "ToolbarFontSize", "13", false, "13"},
        {"Options", "ToolbarFontSize", "24", false, "24"},
        {"Options", "ToolbarFontSize", "1", false, "1"},
        {"Options", "ToolbarFontSize", "25", false, "10"},
        {"Options", "ToolbarFontSize", "0", false, "10"},
        {"Options", "ToolbarFontSize", "-1", true, nullptr},
        {"Font", "ReportFontsize", "9,75", true, nullptr},
        {"Font", "ReportFontsize", "abc", true, nullptr},
        {"Font", "ReportFontsize", "1e3", true, nullptr},
        {"Font", "ReportFontsize", "-4", true, nullptr},
        {"Font", "ReportFontsize", "9,75", true, nullptr, true},
        {"Font", "ReportFontsize", "9.75", false, "9.75", true},
        {"Font", "ReportFontsize", "1.000", false, "1", true},
        {"Options", "HideMenu", "5", true, nullptr},
        {"Options", "Userpos3", "-1", false, "1"},
        {"Log", "ArchiveMB", "0", true, nullptr},
        {"Email", "SMTPserverPort", "70000", true, nullptr},
        {"Email", "POP3PW", "123", true, nullptr},
        {"Email", "POP3PW", "zzzz", true, nullptr},
        {"Options", "Userhandle", "pbkdf2-sha256$1000", true, nullptr},
        {"Options", "Userhandle", "12G4", true, nullptr},
        // The window placement is not the dialog's to read: garbage and a
        // place off every screen are left as they are.
        {"WindowPos", "frmMainOptions_Left", "abc", false, nullptr},
        {"WindowPos", "frmMainOptions_Left", "-99999", false, nullptr},
        {"WindowPos", "frmMainOptions_Width", "1e9", false, nullptr},
    };
    QStringList iconKeys;
    // The list runs from k1 to k30. It holds k21, which replaces "x1" and the empty value without
    // a report, but not k999, which is reported.
    for (int n = 1; n <= 30; ++n)
        iconKeys << QStringLiteral("k%1").arg(n);
    // Keys beside the bad one keep their stored values.
    const Entries others = {{QStringLiteral("Options"), QStringLiteral("HideLog"), QStringLiteral("1")},
                            {QStringLiteral("Report"), QStringLiteral("ReportFontsize"), QStringLiteral("12")},
                            {QStringLiteral("Email"), QStringLiteral("SMTPserver"), QStringLiteral("mail.example")},
                            {QStringLiteral("WindowPos"), QStringLiteral("frmMain"), QStringLiteral("x;;9")}};
    for (const BadCase& c : cases) {
        const QString section = QString::fromLatin1(c.section);
        const QString key = QString::fromLatin1(c.key);
        const QString id = section + u'|' + key;
        SCOPED_TRACE((id + QStringLiteral(" = ") + QString::fromLatin1(c.value)).toStdString());
        Entries entries;
        for (const Entry& e : others)
            if (e.key != key)
                entries.push_back(e);
        entries.push_back({section, key, QString::fromLatin1(c.value)});
        writeSettings(main, entries);

        const QLocale before;
        // The locale changes only around the load, after the file is written.
        if (c.decimalComma)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        OptionsDocument doc;
        doc.SetFolderIconKeys(iconKeys);
        const bool loaded = doc.Options_Load(main);
        // Restored before the assertion below, which would leave the function and carry the German
        // locale into later tests.
        QLocale::setDefault(before);
        ASSERT_TRUE(loaded);
        // Compares the whole list, so a neighbour reported by mistake fails as well as a bad key
        // that is missed.
        EXPECT_EQ(doc.BadKeys(), c.reported ? QStringList{id} : QStringList{});
        if (c.reported) {
            EXPECT_THAT(doc.BadKeysText().toStdString(), ::testing::HasSubstr(id.toStdString()));
        }
        const OptionRow* row = FindOptionRow(section, key);
        // Only the window placement may lack a row. A mistyped key in the cases would otherwise
        // pass without its value being checked.
        if (!row) {
            ASSERT_EQ(section, QStringLiteral("WindowPos"));
        } else if (row->Form == OptionForm::Password) {
            // A stored text that cannot be used as a password counts as none stored, yet the save
            // below must leave that text in the file.
            EXPECT_FALSE(doc.PasswordStored());
        } else {
            EXPECT_EQ(doc.Value(id), c.shown ? QString::fromLatin1(c.shown) : row->Absent);
        }
        for (const Entry& e : others) {
            // WindowPos|frmMain has no row and thus no value in the document; for it only the
            // saved file is checked, further down.
            if (e.key != key && FindOptionRow(e.section, e.key)) {
                EXPECT_EQ(doc.Value(e.section + u'|' + e.key), e.value);
            }
        }

        save(doc);
        const SettingsDictionary saved = readSettings(main);
        for (const Entry& e : others) {
            if (e.key != key) {
                EXPECT_EQ(saved.Value(e.section + u'|' + e.key), e.value) << e.key.toStdString();
            }
        }
        if (!row || row->Form == OptionForm::Password) { // not the dialog's, or an untouched password box: kept as stored
            EXPECT_EQ(saved.Value(id), QString::fromLatin1(c.value));
        }
        QFile::remove(main);
    }
}

TEST_F(OptionsDocumentTest, AnUnreadableFileIsNeverWrittenOver)
{
    // The first two bytes are the UTF-16 little-endian byte order mark, and the three after it
    // make one and a half units. The literal is split because "A" would otherwise be read as part
    // of the hex escape, and the length is given because of the zero byte inside.
    WriteAll(main, QByteArray("\xff\xfe" "A\0B", 5)); // odd byte count
    const QByteArray before = ReadAll(main);
    OptionsDocument doc;
    EXPECT_FALSE(doc.Options_Load(main));
    EXPECT_FALSE(doc.LoadError().isEmpty());
    // Gives the save a real change to write, so that its refusal cannot come from having nothing
    // to do.
    doc.SetValue(QStringLiteral("Options|HideLog"), QStringLiteral("1"));
    QString error;
    EXPECT_FALSE(doc.Options_Save(context(), error));
    EXPECT_FALSE(error.isEmpty());
    // Compared byte for byte: the refused save may not even rewrite the file in another form.
    EXPECT_EQ(ReadAll(main), before);
    EXPECT_FALSE(QFile::exists(global));
}

TEST_F(OptionsDocumentTest, AFailedWriteIsNoSaveAndLeavesGlobalDataAlone)
{
    // A data folder that cannot take the file: its place is held by a file.
    WriteAll(dir.filePath(QStringLiteral("blocked")), QByteArray("x"));
    const QString blockedMain = dir.filePath(QStringLiteral("blocked/Dorader.data"));
    OptionsDocument doc;
    // The outcome of this load is left open; only the save that follows is under test.
    doc.Options_Load(blockedMain);
    doc.SetValue(QStringLiteral("Options|HideLog"), QStringLiteral("1"));
    QString error;
    EXPECT_FALSE(doc.Options_Save({blockedMain, global, false, 46000.5}, error));
    EXPECT_FALSE(error.isEmpty());
    // The main file has to be written first, since a failure there must not leave a Global.data
    // that belongs to no save.
    EXPECT_FALSE(QFile::exists(global));
    // The failed save keeps the change in the working copy, so the user can try again without
    // entering it anew.
    EXPECT_EQ(doc.Value(QStringLiteral("Options|HideLog")), QStringLiteral("1"));

    // The same change saves once the folder can take it; then Global.data follows.
    EXPECT_TRUE(doc.Options_Save(context(), error)) << error.toStdString();
    EXPECT_EQ(readSettings(main).Value(QStringLiteral("Options|HideLog")), QStringLiteral("1"));
    const SettingsDictionary g = readSettings(global);
    EXPECT_EQ(g.Value(QStringLiteral("Options|UserDataFolderType")), QStringLiteral("2"));
}

TEST_F(OptionsDocumentTest, WhatOthersWroteMeanwhileSurvivesAndEachSaveIsStampedAnew)
{
    // The list ends at the first empty entry. F2 is empty, so F3 is not loaded although it has a
    // value, and the save then removes both from the file.
    writeSettings(main, {{QStringLiteral("FolderTemplates"), QStringLiteral("F0"), QStringLiteral("/a")},
                         {QStringLiteral("FolderTemplates"), QStringLiteral("F1"), QStringLiteral("/b")},
                         {QStringLiteral("FolderTemplates"), QStringLiteral("F2"), QString()},
                         {QStringLiteral("FolderTemplates"), QStringLiteral("F3"), QStringLiteral("/d")}});
    OptionsDocument doc;
    ASSERT_TRUE(doc.Options_Load(main));
    EXPECT_EQ(doc.FolderTemplates, (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));

    // Plays another part of the program that writes to the file after the document was loaded. The
    // save has to merge with this and not write back its older picture of the file.
    ProfileLoadAndSaveItemDIC(QStringLiteral("ListState"), QStringLiteral("lvwProfile"), QStringLiteral("1;2"), main);
    ASSERT_TRUE(save(doc));
    SettingsDictionary first = readSettings(main);
    EXPECT_EQ(first.Value(QStringLiteral("ListState|lvwProfile")), QStringLiteral("1;2"));
    EXPECT_EQ(first.Value(QStringLiteral("FolderTemplates|F1")), QStringLiteral("/b"));
    EXPECT_FALSE(first.Contains(QStringLiteral("FolderTemplates|F2")));
    EXPECT_FALSE(first.Contains(QStringLiteral("FolderTemplates|F3")));
    EXPECT_EQ(first.Value(QStringLiteral("FolderTemplates|Deactivate")), QStringLiteral("0"));

    ASSERT_TRUE(save(doc)); // the same moment of the clock
    const SettingsDictionary second = readSettings(main);
    // Both saves pass 46000.5, so the time alone would give the same stamp twice; the save itself
    // has to make the second one differ.
    EXPECT_NE(second.Value(QStringLiteral("Options|OptionLastSave")), first.Value(QStringLiteral("Options|OptionLastSave")));

    // A change that leaves the file as long as it was is seen as well.
    OptionsDocument reopened;
    ASSERT_TRUE(reopened.Options_Load(main));
    ProfileLoadAndSaveItemDIC(QStringLiteral("ListState"), QStringLiteral("lvwProfile"), QStringLiteral("3;4"), main);
    ASSERT_TRUE(save(reopened));
    EXPECT_EQ(readSettings(main).Value(QStringLiteral("ListState|lvwProfile")), QStringLiteral("3;4"));
}

TEST_F(OptionsDocumentTest, ALongTemplateListIsKeptWhole)
{
    Entries entries;
    for (int n = 0; n < 5000; ++n)
        entries.push_back({QStringLiteral("FolderTemplates"), QStringLiteral("F%1").arg(n), QStringLiteral("/t/%1").arg(n)});
    writeSettings(main, entries);
    OptionsDocument doc;
    ASSERT_TRUE(doc.Options_Load(main));
    ASSERT_EQ(doc.FolderTemplates.size(), 5000);
    ASSERT_TRUE(save(doc));
    // The last entry is the one a limit on the count or on the digits of the index would lose.
    EXPECT_EQ(readSettings(main).Value(QStringLiteral("FolderTemplates|F4999")), QStringLiteral("/t/4999"));
}

TEST_F(OptionsDocumentTest, ReportColoursStoreTheModesDefaultAsMinusOne)
{
    OptionsDocument doc;
    doc.Options_Load(main);
    // Which number is the default depends on the key and on the mode. 16777215 is stored as -1 for
    // the background in light mode and for the text in dark mode, but as itself for the background
    // in dark mode. 2368548 is 0x242424, the dark background.
    struct { const char* key; qint32 colour; bool dark; const char* stored; } cases[] = {
        {"7Backcolor", 16777215, false, "-1"}, {"7Frontcolor", 0, false, "-1"},
        {"7Backcolor", 2368548, true, "-1"},   {"7Frontcolor", 16777215, true, "-1"},
        {"7Backcolor", 16777215, true, "16777215"}, {"7Frontcolor", 255, false, "255"},
    };
    for (const auto& c : cases) {
        const QString id = QStringLiteral("Report|") + QString::fromLatin1(c.key);
        // All cases share one document and one file, so a later case also has to replace what an
        // earlier one stored, as when 16777215 follows -1 for 7Backcolor.
        doc.SetValue(id, QString::number(c.colour));
        ASSERT_TRUE(save(doc, c.dark));
        EXPECT_EQ(readSettings(main).Value(id), QString::fromLatin1(c.stored)) << c.key << " dark " << c.dark;
    }
}

TEST_F(OptionsDocumentTest, TheProgramPasswordIsKeptReplacedOrRemovedNeverShown)
{
    const QString id = QStringLiteral("Options|Userhandle");
    const QString hashed = ProgramPasswordHash(QStringLiteral("alt"));
    const QString scrambled = CryptUnicode(QStringLiteral("alt"), true);
    // Both stored forms, the hash and the scrambled text, have to be recognised as a password and
    // survive a save in the form they had.
    for (const QString& stored : {hashed, scrambled}) {
        writeSettings(main, {{QStringLiteral("Options"), QStringLiteral("Userhandle"), stored}});
        OptionsDocument doc;
        ASSERT_TRUE(doc.Options_Load(main));
        EXPECT_TRUE(doc.PasswordStored());
        EXPECT_TRUE(doc.TypedPassword().isEmpty());
        ASSERT_TRUE(save(doc));
        EXPECT_EQ(readSettings(main).Value(id), stored); // untouched: as it was

        // The blanks around the typed password do not count: the hash that is saved matches "neu".
        // Whichever form was stored before, the new password is written as a hash.
        doc.SetTypedPassword(QStringLiteral("  neu "));
        ASSERT_TRUE(save(doc));
        const QString now = readSettings(main).Value(id);
        EXPECT_TRUE(IsHashedProgramPassword(now));
        EXPECT_TRUE(ProgramPasswordMatches(now, QStringLiteral("neu")));
        // The typed text is dropped once it is saved, so a further save does not take it for new
        // input.
        EXPECT_TRUE(doc.TypedPassword().isEmpty());

        // Setting an empty password means removal, while a box never touched means keep.
        // TypedPassword() is empty in both cases, so the document has to remember that the
        // password was set.
        doc.SetTypedPassword(QString());
        ASSERT_TRUE(save(doc));
        EXPECT_FALSE(readSettings(main).Contains(id));
        EXPECT_FALSE(doc.PasswordStored());
    }
}

TEST_F(OptionsDocumentTest, TheUpdateDateIsResetOnlyWhenTheCheckChanges)
{
    // A missing key counts as switched on: box "0" is then a change and box "1" is not. A stored
    // "5" counts as switched off, so box "0" leaves the date at 45000.
    struct { const char* stored; const char* box; bool reset; } cases[] = {
        {nullptr, "0", true}, {nullptr, "1", false}, {"0", "1", true},
        {"1", "0", true},     {"1", "1", false},     {"5", "0", false},
    };
    for (const auto& c : cases) {
        Entries entries = {{QStringLiteral("Options"), QStringLiteral("UpdateLastCheckDate"), QStringLiteral("45000")}};
        // A null leaves the key out of the file, which is not the same as storing an empty text.
        if (c.stored)
            entries.push_back({QStringLiteral("Options"), QStringLiteral("UpdateCheck"), QString::fromLatin1(c.stored)});
        writeSettings(main, entries);
        OptionsDocument doc;
        doc.Options_Load(main);
        doc.SetValue(QStringLiteral("Options|UpdateCheck"), QString::fromLatin1(c.box));
        ASSERT_TRUE(save(doc));
        EXPECT_EQ(readSettings(main).Value(QStringLiteral("Options|UpdateLastCheckDate")),
                  c.reset ? QStringLiteral("0") : QStringLiteral("45000"))
            << (c.stored ? c.stored : "absent") << " box " << c.box;
    }
}

TEST_F(OptionsDocumentTest, TheTempPlaceholderLeavesTheKeyAbsentSoTheProgramTakesTheTempFolder)
{
    writeSettings(Paths().SettingsFile, {{QStringLiteral("ZIP"), QStringLiteral("TempFolder"), QStringLiteral("%TEMP%")}});
    OptionsDocument doc;
    ASSERT_TRUE(doc.Options_Load(Paths().SettingsFile));
    // The dialog shows the placeholder itself, not the folder it stands for.
    EXPECT_EQ(doc.Value(QStringLiteral("ZIP|TempFolder")), QStringLiteral("%TEMP%"));
    QString error;
    ASSERT_TRUE(doc.Options_Save({Paths().SettingsFile, global, false, 46000.5}, error)) << error.toStdString();
    // The key is removed, not stored empty, so that the loader falls back to its default, the
    // system's temporary folder.
    EXPECT_FALSE(readSettings(Paths().SettingsFile).Contains(QStringLiteral("ZIP|TempFolder")));
    OptionenLaden(false);
    EXPECT_EQ(Options().TempFolder, QDir::tempPath());
    QFile::remove(Paths().SettingsFile);
}

TEST(FontSizeText, PointAndAtMostFourDecimals)
{
    const QLocale before;
    // The German locale would write a decimal comma, so a point in the results shows that the text
    // does not follow the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FontSizeText(9.75), QStringLiteral("9.75"));
    // A whole size has neither a point nor trailing zeros.
    EXPECT_EQ(FontSizeText(10), QStringLiteral("10"));
    // The fifth decimal rounds the fourth up: 8.12345... becomes 8.1235.
    EXPECT_EQ(FontSizeText(8.123456), QStringLiteral("8.1235"));
    QLocale::setDefault(before);
}

} // namespace
