/*
 * Builds the table of option rows once and hands out read-only access to it. build() works like a
 * cursor: it sets the builder's current load step and save step, and add() stamps them on the rows
 * that follow until they change. The position of a row matters as well as its steps, because
 * loading walks the table as it stands, while saving sorts it by SaveStep and keeps table order
 * within a step. Callers receive references or pointers into static lists that last for the
 * program's run.
 */
#include "options/OptionSchema.h"

#include <QByteArray>

namespace {

// Collects rows in the order they are added. loadStep and saveStep are sticky: they are set before
// a group of rows, and a step that is not set again carries over into the next group.
class SchemaBuilder {
public:
    std::vector<OptionRow> rows;
    int loadStep = 0;
    int saveStep = 0;

    // Appends one row and returns a reference to it for settings that have no parameter, such as
    // File. The reference points into the vector, so it must be used before the next add(), which
    // may reallocate and leave it dangling.
    OptionRow& add(const char* section, const char* key, int page, const char* control, const QString& absent,
                   OptionForm form, unsigned conversions = NoConversion, int minimum = 0, int maximum = 0)
    {
        OptionRow row;
        row.Section = QString::fromLatin1(section);
        row.Key = QString::fromLatin1(key);
        row.Page = page;
        row.Control = QString::fromLatin1(control);
        row.Absent = absent;
        row.Form = form;
        row.Conversions = conversions;
        row.Minimum = minimum;
        row.Maximum = maximum;
        // A row marked NotRead gets step 0 whatever the current load step is, and Options_Load
        // takes 0 as the sign to pass over it. UpdateLastCheckDate, added while loadStep is 3,
        // therefore ends with 0.
        row.LoadStep = (conversions & NotRead) ? 0 : loadStep;
        row.SaveStep = saveStep;
        rows.push_back(row);
        return rows.back();
    }
    // The range 0 to 2 admits the third state, so a stored "2" loads as it is, while "3" counts as
    // a bad value and the absent one is shown.
    OptionRow& check(const char* section, const char* key, int page, const char* control, const char* absent)
    {
        return add(section, key, page, control, QString::fromLatin1(absent), OptionForm::Check, NoConversion, 0, 2);
    }
    // Takes the rows added since `from` to another save step.
    void saveIn(size_t from, int step)
    {
        for (size_t i = from; i < rows.size(); ++i)
            rows[i].SaveStep = step;
    }
};

QString s(const char* text) { return QString::fromUtf8(text); }

// Runs once, from the static in OptionSchema(). It must not call OptionSchema() or FindOptionRow()
// itself, since entering that static's initialisation again is undefined behaviour.
std::vector<OptionRow> build()
{
    SchemaBuilder b;
    const char* k0 = "0";
    const char* k1 = "1";

    // The save's own stamp comes first of all.
    b.loadStep = 0;
    // 2 is the lowest save step in the table, which is what puts the stamp ahead of the other rows
    // after the sort.
    b.saveStep = 2;
    b.add("Options", "OptionLastSave", 0, "", QString(), OptionForm::Number, NotRead);

    b.loadStep = 3;
    b.saveStep = 3;
    b.check("Options", "StartCopyNoConfirm", 4, "chkKopiervorgangOhneBestaetigung", k0);
    b.check("Preview", "StartPreviewNoConfirm", 5, "chkKopiervorschauOhneBestaetigung", k0);
    // This row has to stand before UpdateCheck in the same save step. Options_Save compares the
    // box with the UpdateCheck value still in the dictionary, and that value is overwritten as
    // soon as the UpdateCheck row is reached.
    b.add("Options", "UpdateLastCheckDate", 1, "", QString(), OptionForm::Text, NotRead);
    b.check("Options", "UpdateCheck", 1, "chkNeueVersion", k0);
    // A Trimmed row with a Maximum above 0 is checked as a whole number on loading. A stored "0",
    // "100" or empty text fails the range 1 to 99 and is shown as "1".
    b.add("Options", "UpdateCheckDays", 1, "txtUpdateTage", s("1"), OptionForm::Trimmed, NoConversion, 1, 99);
    b.saveStep = 4;
    b.add("Options", "Userhandle", 2, "txtPasswortschutz", QString(), OptionForm::Password);
    b.add("Options", "Userpos", 2, "lstPW", s(k0), OptionForm::Flag);
    for (int n = 1; n <= 7; ++n) {
        const QByteArray key = "Userpos" + QByteArray::number(n);
        b.add("Options", key.constData(), 2, "lstPW", s(k0), OptionForm::Flag);
    }
    b.saveStep = 5;
    b.check("Options", "SPWD", 6, "chkPasswortKlartextDeaktivieren", k0);
    b.check("Options", "Prio", 7, "chkPrio", k0);
    b.check("Options", "PauseHDaccess", 7, "chkPause", k0);
    b.add("Options", "PauseHDaccessMS", 7, "txtPause", s(k0), OptionForm::Number, NoConversion, 0, 20);
    b.check("Options", "SaveFormPos", 6, "chkFensterpositionSpeichern", k1);
    b.check("Options", "ShowAtSystray", 6, "chkTaskleiste", k0);
    b.check("Options", "AnimateSystrayIcon", 6, "chkSymbolAnimieren", k0);
    b.add("Options", "ToolbarTheme", 6, "cboTheme", s("16"), OptionForm::Number, ListedEntry, 0, 25);
    b.check("Options", "ThemeDarkMode", 6, "chkDarkMode", k0);
    b.add("Options", "ToolbarFontSize", 6, "cboCommandBarFontSize", s("10"), OptionForm::Number,
          UnusedFontSizeIsTen | ListedEntry, 1, 24);
    b.check("Options", "HideMenu", 6, "chkHideMenuleiste", k0);
    b.check("Options", "HideSymbol", 6, "chkHideSymbolleiste", k0);
    b.check("Options", "HideLog", 6, "chkHideProtokoll", k0);
    b.check("Options", "HideProfilliste", 6, "chkHideProfilliste", k0);

    // Step 4 fills the data-folder boxes; the save writes Global.data in its step 6.
    b.saveStep = 6;
    {
        // File is set through the returned reference, so each of these two rows is finished before
        // the next add(). Options_Load skips Global rows, and one that has no value set is saved
        // with its absent value.
        OptionRow& type = b.add("Options", "UserDataFolderType", 1, "optBenutzer", s("2"), OptionForm::Number,
                                NotRead, 0, 2);
        type.File = OptionFileKind::Global;
        OptionRow& folder = b.add("Options", "UserDataFolder", 1, "txtBenutzerSpeicherort", QString(),
                                  OptionForm::Trimmed, NotRead | TrailingSeparatorRemoved);
        folder.File = OptionFileKind::Global;
    }

    b.loadStep = 5;
    // From here the save order departs from the table order: these rows load in step 5 but are
    // saved in step 8, after the time formats below, which load in step 6 and are saved in step 7.
    b.saveStep = 8;
    b.check("Options", "ShowProfilAssistant", 7, "chkOptProfilassistent", k1);
    b.check("Options", "UseProfilTemplate", 7, "chkOptProfilvorlageVerwenden", k0);
    b.check("Options", "ppShowFolderOnly", 7, "chkOptProfilNurOrdnerAnzeigen", k0);
    b.check("Options", "ppExpertModeAlwaysOn", 7, "chkExpertModeAlwaysOn", k0);
    b.check("Options", "ppNoFolderCheckSourceDestList", 7, "chkNoFolderCheckSourceDestList", k0);
    b.check("ProfileList", "ShowColumnCopyMode", 8, "chkProfillisteSpalteKopiermodus", k0);
    b.check("ProfileList", "ShowColumnLastStart", 8, "chkProfillisteSpalteLetzterStart", k0);
    b.check("ProfileList", "DeleteProfilNoConfirm", 8, "chkLoeschenOhneBestaetigung", k0);
    b.check("ProfileList", "SaveProfilActivateState", 8, "chkOptProfilAktiviertMerken", k0);
    b.add("ProfileList", "FolderIcon", 8, "icFolderIcon", s("k21"), OptionForm::Text, FolderIconKeyed | ListedEntry);

    b.loadStep = 6;
    b.saveStep = 7;
    // With Maximum left at 0 a Trimmed row skips the number check, so whatever text is stored is
    // accepted on loading, an empty one included.
    b.add("TimeFormat", "UserDateTimeFormat", 13, "cboFormatDatumZeit", s("dd/mm/yyyy hh:nn:ss"), OptionForm::Trimmed);
    b.add("TimeFormat", "UserDateFormat", 13, "cboFormatDatum", s("dd/mm/yyyy"), OptionForm::Trimmed);
    b.add("TimeFormat", "UserTimeFormat", 13, "cboFormatZeit", s("hh:nn:ss"), OptionForm::Trimmed);
    b.add("TimeFormat", "DateTimeFormat", 13, "optDatumZeitFormat", s(k0), OptionForm::Index, NoConversion, 0, 1);
    b.add("TimeFormat", "SystemDateType", 13, "optSystemDatum", s("2"), OptionForm::Index, NoConversion, 0, 2);
    b.add("TimeFormat", "SystemTimeType", 13, "optSystemZeit", s(k0), OptionForm::Index, NoConversion, 0, 2);
    b.add("TimeFormat", "FirstDayOfWeek", 13, "cboFirstDayOfWeek", s(k0), OptionForm::Index, NoConversion, 0, 7);
    b.add("TimeFormat", "FirstWeekOfYear", 13, "cboFirstWeekOfYear", s(k0), OptionForm::Index, NoConversion, 0, 3);

    b.loadStep = 7;
    b.saveStep = 9;
    b.add("Report", "NodesShiftStep", 11, "HScroll1", s("290"), OptionForm::Number, NoConversion, 290, 1000);
    b.check("Report", "ExpandInfoSection", 11, "chkInfoStatistikAufklappen", k0);
    b.check("Report", "ShowColumnDateModified", 11, "chkDateidatumAnzeigen(0)", k1);
    b.check("Report", "ShowColumnDateCreated", 11, "chkDateidatumAnzeigen(1)", k0);
    b.check("Report", "ShowColumnDateAccess", 11, "chkDateidatumAnzeigen(2)", k0);
    b.check("Report", "ShowColumnSize", 11, "chkDateigroesseAnzeigen", k1);
    b.add("Report", "ShowColumnSizeFormat", 11, "cboFormatDateigroesse", s(k1), OptionForm::Index, NoConversion, 0, 3);
    // The absent value is the one the program uses without the key.
    b.check("Report", "ShowColumnAttributes", 11, "chkAttributeAnzeigen", k1);
    b.check("Report", "SplitHorizontal", 11, "chkReportfensterHorizontalTeilen", k0);
    b.check("Report", "ShowMsgBoxErrors", 7, "chkReportKeinHinweisfenster", k1);
    b.check("Report", "UnicodeSupport", 11, "chkReportUnicodeSupport", k0);
    b.check("Report", "ReportUseFontColors", 12, "chkDatenFarbigAnzeigen", k0);

    b.loadStep = 8;
    b.check("Preview", "RemoveIdenticalItems", 5, "chkDuplikateAusblenden", k0);
    b.check("Preview", "RemoveItemsNoActions", 5, "chkReportEntfernenDatenOhneAktion", k0);
    b.check("Preview", "RemoveFilteredItems", 5, "chkGefilterteAusblenden", k0);
    b.check("Preview", "RemoveFilteredItemsNoDelete", 5, "chkGefilterteOhneLoeschAusblenden", k0);
    b.check("Preview", "RemoveProfilesNoActions", 5, "chkProfileOhneAktionenEntfernen", k0);
    b.check("Preview", "ReportExpandActions", 5, "chkOrdnerOeffnenAktionen", k1);
    b.check("Preview", "ReportExpandActionsNoFilter", 5, "chkOrdnerOeffnenAktionenOhneFilter", k0);
    b.check("Preview", "ReportExpandCopyActions", 5, "chkOrdnerOeffnenKopierAktionen", k0);
    b.check("Preview", "FolderDoubleClickChangesAction", 5, "chkOrdnerAktionDK", k0);
    b.check("Preview", "ShowInfoWindow", 5, "chkShowInfoWindow", k0);
    b.saveStep = 10;
    // PlaceholdersRemoved belongs to the program path only. The parameter row below goes without
    // it, because its "%1" and "%2" have to survive the save.
    b.add("Options", "FileCompareApp", 5, "txtPrgVergleich", QString(), OptionForm::Trimmed, PlaceholdersRemoved);
    b.add("Options", "FileCompareAppParam", 5, "txtPrgParam", s("%1 %2"), OptionForm::Trimmed);
    b.add("Options", "FileCompareWordExtensions", 5, "txtPrgVergleichWord", s("doc,docx,rtf"), OptionForm::Trimmed,
          BlanksRemoved);

    b.loadStep = 9;
    b.saveStep = 11;
    // Each font is two rows that name the same control, one for the family and one for the size.
    // The family is Text and stored unchanged; the size passes through FontSizeText, so "9.50" is
    // stored as "9.5".
    b.add("Font", "LogFont", 10, "txtBeispieltext(0)", s("Segoe UI"), OptionForm::Text);
    b.add("Font", "LogFontSize", 10, "txtBeispieltext(0)", s("10"), OptionForm::Size);
    b.add("Font", "ProfilFont", 8, "txtBeispieltext(1)", s("Segoe UI"), OptionForm::Text);
    b.add("Font", "ProfilFontsize", 8, "txtBeispieltext(1)", s("10"), OptionForm::Size);
    b.add("Font", "ReportFont", 11, "txtBeispieltext(2)", s("Segoe UI"), OptionForm::Text);
    b.add("Font", "ReportFontsize", 11, "txtBeispieltext(2)", s("10"), OptionForm::Size);
    b.check("Sound", "ErrorPlaySound", 3, "chkSoundFehlermeldung", k0);
    b.check("Sound", "OperationEndPlaySound", 3, "chkSoundVorgangsende", k0);
    b.add("Sound", "ErrorPlaySoundFile", 3, "cboSoundFile(2)", QString(), OptionForm::Trimmed);
    b.add("Sound", "OperationEndPlaySoundFile", 3, "cboSoundFile(1)", QString(), OptionForm::Trimmed);
    b.check("Sound", "OperationStartPlaySound", 3, "chkSoundVorgangstart", k0);
    b.add("Sound", "OperationStartPlaySoundFile", 3, "cboSoundFile(0)", QString(), OptionForm::Trimmed);
    b.check("Sound", "NextProfilePlaySound", 3, "chkSoundProfilwechsel", k0);
    b.add("Sound", "NextProfilePlaySoundFile", 3, "cboSoundFile(3)", QString(), OptionForm::Trimmed);
    b.check("Log", "OpenLogInternal", 10, "chkLogTextEditorOeffnen", k1);
    b.check("Log", "DeleteProfileLog", 10, "chkProfilLogdateiLoeschen", k0);
    b.check("Log", "DeleteErrorLog", 10, "chkFehlerlogdateiLoeschen", k0);
    b.check("Log", "RemoveOldLogEntries", 10, "chkOptProtokollEintraegeLoeschen", k0);
    b.add("Log", "RemoveOldLogEntriesDays", 10, "txtTageProtokollLoeschen", s("30"), OptionForm::Trimmed, NoConversion,
          1, 999);
    b.check("Log", "DelDailyCopyLogs", 10, "chkDelDailyCopyLog", k0);
    b.add("Log", "DelDailyCopyLogsMaxDays", 10, "txtDelDailyLogMaxDays", s("14"), OptionForm::Trimmed, NoConversion,
          1, 999);
    b.check("Log", "ArchiveLogFiles", 10, "chkArchiveLogFiles", k0);
    // The absent value is the one the program uses without the key.
    b.add("Log", "ArchiveMB", 10, "txtArchiveMB", s("50"), OptionForm::Trimmed, NoConversion, 1, 999);
    // The key is built from log.Index and not from the position in the list: index 4 gives
    // "4ArchiveLogFile". Changing an index therefore changes which stored key belongs to a log.
    for (const ArchivableLog& log : ArchivableLogs()) {
        const QByteArray key = QByteArray::number(log.Index) + "ArchiveLogFile";
        b.add("Log", key.constData(), 10, "lbLogFiles", s(k0), OptionForm::Flag);
    }
    b.check("Log", "ArchiveLogFilesZIP", 10, "chkArchiveLogFilesZIP", k0);

    b.loadStep = 10;
    b.saveStep = 12;
    b.check("Options", "CancelOperationReachErrorCount", 4, "chkKopiervorgangAnhalten", k0);
    // Without EmptyIsZero an empty stored text would fail the range check on loading. With it the
    // empty text is accepted and becomes "0" at the next save.
    b.add("Options", "CancelOperationReachErrorCountNumber", 4, "txtAnzahlFehler", s("10"), OptionForm::Trimmed,
          EmptyIsZero, 0, 999);
    b.check("Options", "NoGetFolderSizeWhenProfileCancel", 4, "chkAbbruchOrdnergroesse", k1);
    // "%TEMP%" stands for the system's temporary folder, which the program
    // takes while the key is absent; the text itself names no folder.
    b.add("ZIP", "TempFolder", 14, "txtZipordner", s("%TEMP%"), OptionForm::Trimmed, PlaceholderNotStored);
    b.check("ZIP", "UseCopyModeBackup", 14, "chkZipOrdnerSicherung", k0);
    b.check("ZIP", "UseDataProtection", 14, "chkZipOrdnerBackup", k0);
    b.check("ZIP", "UseZipSourceFile", 14, "chkZipOrdnerKopieren", k1);
    b.check("Options", "CreateCopyPreview", 4, "chkKopiervorschauErstellen", k0);
    b.check("Options", "ExpandAllSubfoldersAfterCopyOperation", 4, "chkKopiervorgangOrdnerAufklappen", k0);

    // The colour list is filled by the legend after the load; the save writes every row.
    b.loadStep = 0;
    b.saveStep = 13;
    // Gives 52 rows, from "1Backcolor" and "1Frontcolor" up to code 26. StoredText tells the two
    // kinds apart by the ending "Backcolor", so the key names have to keep it. Despite NotRead,
    // Options_Load copies their stored text as it stands, without a check.
    for (int code = 1; code <= 26; ++code) {
        const QByteArray back = QByteArray::number(code) + "Backcolor";
        const QByteArray front = QByteArray::number(code) + "Frontcolor";
        b.add("Report", back.constData(), 12, "tvwReportColor", s("-1"), OptionForm::Colour, NotRead);
        b.add("Report", front.constData(), 12, "tvwReportColor", s("-1"), OptionForm::Colour, NotRead);
    }

    b.loadStep = 11;
    b.add("Email", "SMTPserver", 15, "txtSMTPserver", QString(), OptionForm::Trimmed);
    b.add("Email", "SMTPserverPort", 15, "txtPortSMTP", s("25"), OptionForm::Trimmed, NoConversion, 0, 65535);
    b.add("Email", "MailSender", 15, "txtEmailSender", QString(), OptionForm::Trimmed);
    b.add("Email", "MailSenderName", 15, "txtEmailAbsenderName", s("Dorader Info"), OptionForm::Trimmed);
    b.add("Email", "MailSubject", 15, "txtEmailBetreff", s("Dorader Scheduler (%1)"), OptionForm::Trimmed);
    b.add("Email", "POP3Username", 15, "txtPOP3Username", QString(), OptionForm::Trimmed);
    b.add("Email", "POP3PW", 15, "txtPOP3Passwort", QString(), OptionForm::Scrambled);
    b.check("Email", "UseSSL", 15, "chkSSL", k0);

    // The template list itself ("F" + number) is the section the save rewrites.
    b.loadStep = 12;
    b.saveStep = 14;
    // Deactivate must stay ahead of Lock. Its turn in the save deletes and rebuilds the whole
    // section, so a Lock value written earlier would be lost.
    b.check("FolderTemplates", "Deactivate", 16, "chkDeactivateTemplates", k0);
    b.check("FolderTemplates", "Lock", 16, "chkLockTemplateList", k0);
    return std::move(b.rows);
}

} // namespace

const std::vector<OptionRow>& OptionSchema()
{
    // Built on the first call and never changed afterwards, which is why the pointers collected by
    // Options_Save and returned by FindOptionRow stay valid.
    static const std::vector<OptionRow> rows = build();
    return rows;
}

// Scans the table from the top and returns the first match. Two keys that differ only in case
// could not be told apart here: the earlier row would win.
const OptionRow* FindOptionRow(const QString& section, const QString& key)
{
    for (const OptionRow& row : OptionSchema())
        if (row.Section.compare(section, Qt::CaseInsensitive) == 0 && row.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

const std::vector<ArchivableLog>& ArchivableLogs()
{
    static const std::vector<ArchivableLog> logs = {
        {0, QStringLiteral("dorader.txt")},    {1, QStringLiteral("scheduler.txt")},
        {2, QStringLiteral("servicetool.txt")}, {3, QStringLiteral("service.txt")},
        {4, QStringLiteral("error.txt")},      {5, QStringLiteral("zip.txt")},
        {6, QStringLiteral("benchmark.txt")},  {7, QStringLiteral("langeditor.txt")},
        {8, QStringLiteral("update.txt")},
    };
    return logs;
}

QString FolderTemplatesSection() { return QStringLiteral("FolderTemplates"); }
