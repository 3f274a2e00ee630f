/*
 * Turns a parsed old profile into the current profile record. ConvertProfil resets the global
 * current profile, has ConvertProfilToDictionary express the old values as sections and keys of a
 * current profile file, and lets the normal profile loader read that dictionary. Most settings go
 * through the kCopied table; those that need arithmetic, renumbering or a fixed value are written
 * by hand after it. Filter rows bypass the dictionary and are put straight into the loaded record,
 * so they have to come after the loader.
 */
#include "tools/importexport/OldProfileConvert.h"

#include "core/AppError.h"
#include "core/DateValue.h"
#include "filesystem/PathParts.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileFilters.h"
#include "profiles/ProfileValues.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "tools/importexport/OldProfileFile.h"

#include <cmath>

namespace {

// One row of the copy table: the name in the old file, then the section and key it gets in the
// dictionary. The literals are UTF-16 because many old names hold umlauts, and QString::fromUtf16
// reads them up to their terminating zero.
struct KeyMap {
    const char16_t* Old;
    const char16_t* Section;
    const char16_t* Key;
};

// Old keys carried over unchanged (passwords as plain text, the saver
// scrambles them again).
const KeyMap kCopied[] = {
    {u"NichtvorhandeneDatenKopieren", u"Options", u"CopyNonExistData"},
    {u"NTFSabzweigungspunkte", u"Options", u"FilterNTFSjunctionPoints"},
    {u"WOW64deactivate", u"Options", u"WOW64deactivate"},
    {u"DateiInZielKopierenOhneUntVerz", u"Options", u"CopyFileWithoutFolderStructure"},
    {u"KeineLeerenOrdnerErstellen", u"Options", u"DontCreateEmptyFolders"},
    {u"DatenImZielLöschen", u"Options", u"DeleteDestData"},
    {u"DatenImZielLöschenWelche", u"Options", u"DeleteDestDataType"},
    {u"DatenInQuelleLöschen", u"Options", u"DeleteSourceData"},
    {u"DatenVerschiebenOrdnerLöschen", u"Options", u"MoveDataDelFolder"},
    {u"DatenVerschiebenOrdnerLöschenAlle", u"Options", u"MoveDataDelFolderAll"},
    {u"DateiArchivKopieren", u"Options", u"CopyFilesWithArchivAttr"},
    {u"DateiArchivKopierenFiltern", u"Options", u"FilterFilesWithoutArchivAttr"},
    {u"SicherungNurBeiArchivAttr", u"Options", u"BackupWhenFileWithArchivAttrExist"},
    {u"GefilterteDatenImZielLöschen", u"Options", u"DeleteFilteredDestData"},
    {u"GefilterteDatenImZielLöschenWelche", u"Options", u"DeleteFilteredDestDataType"},
    {u"ZieldateiBehandeln", u"Options", u"CopyFileRule"},
    {u"ZieldateiBehandelnZusatzoptionAktiv", u"Options", u"CopyFileRule2"},
    {u"ZieldateiBehandelnZusatzoptionArt", u"Options", u"CopyFileRule2Type"},
    {u"DateiZippen", u"Options", u"ZipDestFile"},
    {u"DateiZippenPW", u"Options", u"ZipDestFilePW"},
    {u"DateiZippenPWvmethode", u"Options", u"ZipDestFileCryptMode"},
    {u"DateiZippenKompression", u"Options", u"ZipDestFileCompressMode"},
    {u"DateiZippenKompressionVerfahren", u"Options", u"ZipDestFileCompressType"},
    {u"SicherungDifferenziell", u"Options", u"BackupDifferential"},
    {u"SicherungDifferenziellPfad", u"Options", u"BackupDifferentialFolder"},
    {u"SicherungDifferenziellHardlink", u"Options", u"BackupDifferentialHardlinks"},
    {u"Zeitdifferenz", u"Options", u"IgnoreTimeDiff"},
    {u"ZeitdifferenzSekunden", u"Options", u"IgnoreTimeDiffValue"},
    {u"ZeitunterschiedIgnorieren", u"Options", u"IgnoreExactTimeDiff"},
    {u"Binaervergleich", u"Options", u"CompareFileContent"},
    {u"BinaervergleichMaxSize", u"Options", u"CompareFileContentMaxSize"},
    {u"BinaervergleichMaxSizeValue", u"Options", u"CompareFileContentMaxSizeValue"},
    {u"KopierroutineCbytes", u"Options", u"CopyMethodCbytes"},
    {u"KopierroutineCpause", u"Options", u"CopyMethodCpause"},
    {u"KopierroutineD", u"Options", u"CopyMethodD"},
    {u"KopierroutineCLimitKBs", u"Options", u"CopyMethodCLimitKB"},
    {u"Kopierversuche", u"Options", u"CopyAttemps"},
    {u"KopierversucheAbstand", u"Options", u"CopyAttempsInterval"},
    {u"KopierversucheRegeln", u"Options", u"CopyAttempsRules"},
    {u"KopierversucheVorgangFortsetzen", u"Options", u"CopyAttempsContCopy"},
    {u"DateiattributeQuelle", u"Options", u"ChangeSourceFileAttr"},
    {u"DateiattributeQuelleSet", u"Options", u"ChangeSourceFileAttrSet"},
    {u"DateiattributeQuelleDel", u"Options", u"ChangeSourceFileAttrDel"},
    {u"DateiattributeZiel", u"Options", u"ChangeDestFileAttr"},
    {u"DateiattributeZielSet", u"Options", u"ChangeDestFileAttrSet"},
    {u"DateiattributeZielDel", u"Options", u"ChangeDestFileAttrDel"},
    {u"DatumUbertragenDatei", u"Options", u"CopyFileDate"},
    {u"ZieldateiLoeschenBeiFehlermeldungen", u"Options", u"DelDestFileIfError"},
    {u"DateigroesseUeberwachen", u"Options", u"MonitorFileSize"},
    {u"DatumUbertragenOrdner", u"Options", u"CopyFolderDate"},
    {u"VSS", u"Options", u"VSS"},
    {u"DateiAttributeKopieren", u"Options", u"CopyFileAttr"},
    {u"DateiSchreibweiseKopieren", u"Options", u"CopyFileNameCase"},
    {u"OrdnerAttributeKopieren", u"Options", u"CopyFolderAttr"},
    {u"OrdnerSchreibweiseKopieren", u"Options", u"CopyFolderNameCase"},
    {u"Dateiberechtigungen", u"Options", u"CopyPermissions"},
    {u"DateiberechtigungenNeuanlegen", u"Options", u"CopyPermissionsOnlyNewAndCopied"},
    {u"DateiberechtigungenBesitzer", u"Options", u"CopyPermissionsAndOwner"},
    {u"DateiberechtigungenBesitzerShowNoError", u"Options", u"CopyPermissionsAndOwnerShowNoError"},
    {u"OrdnerHardware", u"Options", u"ProfilEndRemoveHardware"},
    {u"Fortschrittsanzeige", u"Options", u"ShowCopyProgress"},
    {u"KeineAktionenReportfenster", u"Options", u"CreateNoReport"},
    {u"OrdnergrößeErmitteln", u"Options", u"DetermineFolderSize"},
    {u"OrdnergrößeErmittelnFehlerAusgeben", u"Options", u"CompareFolderSize"},
    {u"Opt_OrdnergrößeErmittelnFilterVerwenden", u"Options", u"DetermineFolderSizeUseFilter"},
    {u"FreienSpeicherplatzErmitteln", u"Options", u"DetermineFreeSpace"},
    {u"QuelleZielÜberprüfen", u"FolderOptions", u"CheckSourceDestFolder"},
    {u"QuelleZielQÜberprüfen", u"FolderOptions", u"CheckSourceDestFolderSource"},
    {u"QuelleZielZÜberprüfen", u"FolderOptions", u"CheckSourceDestFolderDest"},
    {u"QuelleZielÜberprüfenOhneKVS", u"FolderOptions", u"CheckSourceDestFolderNotAtCopyPreview"},
    {u"QuelleZielÜberpruefenBeimProfilstart", u"FolderOptions", u"CheckSourceDestFolderAtProfileStart"},
    {u"QZVersuche", u"FolderOptions", u"CheckSourceDestFolderAttempts"},
    {u"QZZeitabstand", u"FolderOptions", u"CheckSourceDestFolderAttemptInterval"},
    {u"QuelleImZielErstellen", u"SourceDestOptions", u"CreateSourceFolderAtDest"},
    {u"QuelleImZielErstellenWie", u"SourceDestOptions", u"CreateSourceFolderAtDestType"},
    {u"QuelleImZielErstellenInklusiveLW", u"SourceDestOptions", u"CreateSourceFolderAtDestWithDrive"},
    {u"Ordner1zu1Modus", u"SourceDestOptions", u"11mode"},
    {u"DateiDatumskonflikt", u"FileConflict", u"Activated"},
    {u"QuelleZielBehandeln", u"FileConflict", u"Action"},
    {u"QuelleZielKopierenNachfragen", u"FileConflict", u"ShowDialog"},
    {u"QuelleZielKopierenNachfragenWann", u"FileConflict", u"ShowDialogAt"},
    {u"QuelleZielKopierenNachfragenTimeout", u"FileConflict", u"DialogTimeout"},
    {u"QuelleZielKopierenNachfragenTimeoutSekunden", u"FileConflict", u"DialogTimeoutSeconds"},
    {u"KM_Sync_QuelleZielKopierenNachfragenTimeoutAbbrechen", u"FileConflict", u"AutoHideDialog"},
    {u"KM_Sync_QuelleZielKopierenNachfragenTimeoutAbbrechenAnzahl", u"FileConflict", u"AutoHideDialogCount"},
    {u"KopieImmerÜberschreiben", u"FileConflict", u"OverwriteFileCopy"},
    {u"KopieDateiendung", u"FileConflict", u"FileNameTemplateCopy"},
    {u"KopieDateiendungQ", u"FileConflict", u"FileNameTemplateSource"},
    {u"KopieDateiendungZ", u"FileConflict", u"FileNameTemplateDest"},
    {u"KopieDateiendungU", u"FileConflict", u"FileNameTemplateSourceDest"},
    {u"SyncInhaltCheck", u"FileConflict", u"CheckContent"},
    {u"SyncGroesseCheck", u"FileConflict", u"CheckSize"},
    {u"Strukturkonflikt", u"StructureConflict", u"Activated"},
    {u"GegenüberLöschen", u"StructureConflict", u"DeleteFiles"},
    {u"GegenüberLöschenWO", u"StructureConflict", u"DeleteFilesType"},
    {u"OrdnerGegenüberLöschen", u"StructureConflict", u"DeleteFolders"},
    {u"OrdnerGegenüberLöschenWO", u"StructureConflict", u"DeleteFoldersType"},
    {u"MasterDatenLöschen", u"SyncMaster", u"Activated"},
    {u"Master", u"SyncMaster", u"MasterFolder"},
    {u"MasterDateiOrdner", u"SyncMaster", u"Type"},
    {u"SicherungGenerationen", u"Backup", u"GenerationsActivated"},
    {u"SicherungGenerationenTyp", u"Backup", u"GenerationsType"},
    {u"SicherungGenerationenAnzahl", u"Backup", u"GenerationsCount"},
    {u"SicherungGenerationenAnzahlTage", u"Backup", u"GenerationsDays"},
    {u"SicherungGenerationenAlteDatenVerwenden", u"Backup", u"UseOldBackupData"},
    {u"ZipSichern", u"Backup", u"ZipData"},
    {u"ZipdateiName", u"Backup", u"ZipFileName"},
    {u"ZipSichernPWaktiv", u"Backup", u"ZipCryptFile"},
    {u"ZipSichernPW", u"Backup", u"ZipCryptPW"},
    {u"ZipSichernPWcrypt", u"Backup", u"ZipCryptType"},
    {u"ZipSichernKompression", u"Backup", u"ZipCompressType"},
    {u"ZipSichernKompressionVerfahren", u"Backup", u"ZipCompressMode"},
    {u"SicherungOrdner", u"Backup", u"CreateBackupFolder"},
    {u"SicherungsordnerReihenfolge", u"Backup", u"CreateBackupFolderOrder"},
    {u"SicherungName", u"Backup", u"BackupFolderName"},
    {u"OrdnerProQuelleNeuErstellen", u"Backup", u"CreateBackupFolderPerSource"},
    {u"SicherungZipSplitten", u"Backup", u"ZipSplit"},
    {u"SicherungZipSplittenGrösse", u"Backup", u"ZipSplitSize"},
    {u"SicherungZipSplittenEinheit", u"Backup", u"ZipSplitSizeUnit"},
    {u"SicherungZipPfadSichern", u"Backup", u"ZipStoreFilePathType"},
    {u"SicherungZipdateiLoeschen", u"Backup", u"ZipDeleteExistingZipFile"},
    {u"SicherungDateiberechtigungenSpeichern", u"Backup", u"ZipStoreFilePermission"},
    {u"SicherungAlleQuellenInEineZipdatei", u"Backup", u"ZipAllSourcesInOneZipFile"},
    {u"SicherungTempordnerAktiv", u"Backup", u"ZipUseTempFolder"},
    {u"SicherungTempordner", u"Backup", u"ZipTempFolder"},
    {u"SicherungLogdateiKopieren", u"Backup", u"CopyLogToBackupFolder"},
    {u"DatenLöschen", u"DataProtection", u"Mode"},
    {u"Backupordner", u"DataProtection", u"Folder"},
    {u"BackupordnerLogin", u"DataProtection", u"User"},
    {u"BackupordnerPW", u"DataProtection", u"PW"},
    {u"BackupordnerCopyNTFS", u"DataProtection", u"CopyNTFS"},
    {u"BackupordnerUnterordner", u"DataProtection", u"CreateSubFolder"},
    {u"BackupordnerUnterordnerText", u"DataProtection", u"SubFolderName"},
    {u"BackupordnerWasSichern", u"DataProtection", u"BackupDataType"},
    {u"BackupZippen", u"DataProtection", u"ZipData"},
    {u"BackupZippenDateiname", u"DataProtection", u"ZipFileName"},
    {u"BackupordnerGenerationen", u"DataProtection", u"Generations"},
    {u"BackupordnerGenerationenTyp", u"DataProtection", u"GenerationsType"},
    {u"BackupordnerGenerationenAnzahl", u"DataProtection", u"GenerationsCount"},
    {u"BackupordnerGenerationenAnzahlTage", u"DataProtection", u"GenerationsDays"},
    {u"Active", u"ProfileChain", u"Active"},
    {u"Profil", u"ProfileChain", u"Profil"},
    {u"ProfilNichtStarten", u"ProfileChain", u"ProfilNichtStarten"},
    {u"Dorader", u"ProfileChain", u"Dorader"},
    {u"Timer", u"ProfileChain", u"Scheduler"},
    {u"Kzeile", u"ProfileChain", u"CL"},
    {u"Vorschau", u"ProfileChain", u"CopyPreview"},
    {u"Logdatei", u"Log", u"LogActions"},
    {u"KopierenInLog", u"Log", u"LogActionCopy"},
    {u"LöschenInLog", u"Log", u"LogActionDelete"},
    {u"FilterInLog", u"Log", u"LogActionFiltered"},
    {u"BackupInLog", u"Log", u"LogActionBackup"},
    {u"LogDateidatumskonflikt", u"Log", u"LogActionFileConflict"},
    {u"LogStrukturkonflikt", u"Log", u"LogActionStructureConflict"},
    {u"LogKopieren", u"Log", u"LogCopiedFilesDaily"},
    {u"LogTempOrdner", u"Log", u"UseWinTempFolder"},
    {u"ProtokolleintragEntfernen", u"Log", u"RemoveOldLogEntries"},
    {u"ProtokolleintragEntfernenTage", u"Log", u"RemoveOldLogEntriesDays"},
    {u"Email_Versenden", u"Email", u"SendMail"},
    {u"Email_Adressen", u"Email", u"Emails"},
    {u"Email_Wann_Versenden", u"Email", u"SendRule"},
    {u"Email_Aktionen_Versenden", u"Email", u"SendLoggedActions"},
    {u"Email_Versenden_Bei", u"Email", u"SendEmailWhen"},
    {u"OrdnerScannen", u"Filter", u"ShowFilteredFoldersAtCopyPreview"},
    {u"RASwählen", u"ExtRAS", u"Activated"},
    {u"RASeintrag", u"ExtRAS", u"Connection"},
    {u"RASsekunden", u"ExtRAS", u"WaitSeconds"},
    {u"LWPabbrechen", u"ConnectDrives", u"CancelProfil"},
    {u"LWseconds", u"ConnectDrives", u"WaitSeconds"},
};

// Old keys whose default names a Windows folder or program: when the old
// file did not hold them, the current default takes their place.
bool windowsDefault(const QString& oldKey)
{
    // Compared with the old names because the record's Defaulted list holds those. A key skipped
    // for this reason is left out of the dictionary altogether, not written as empty, which leaves
    // the choice of value to the loader.
    return oldKey == u"Backupordner" || oldKey == u"KopierroutineD" || oldKey == u"SicherungTempordner";
}

void writeValue(SettingsDictionary& dic, const QString& section, const QString& key, const QVariant& v, bool password)
{
    // Tested before the type, so that a password is stored in its scrambled form and cannot slip
    // through the plain text case.
    if (password) {
        ProfileWritePassword(dic, section, key, v.toString());
        return;
    }
    // The type the old value was read with decides how it is written: true becomes 1, a double
    // keeps its fraction, text stays text.
    switch (v.typeId()) {
    case QMetaType::Double: ProfileWriteDouble(dic, section, key, v.toDouble()); break;
    case QMetaType::Bool: ProfileWriteWhole(dic, section, key, v.toBool() ? 1 : 0); break;
    case QMetaType::QString: ProfileWriteText(dic, section, key, v.toString()); break;
    // Takes the integer types, and also an invalid QVariant, which is what a key missing from the
    // old values yields; that one is written as 0.
    default: ProfileWriteWhole(dic, section, key, v.toLongLong()); break;
    }
}

// Builds the five-character Operation text of a program or script from four old settings, in which
// 1 means before the run, 2 after it and 3 both. With the values 1, 3, 2, 0 the result is "11010"
// for the entry before the run and "01110" for the one after it.
QString flags5(const OldProfileRecord& r, const char* const keys[4], bool before)
{
    QString out;
    auto on = [&](qint64 b) { return before ? (b == 1 || b == 3) : (b == 2 || b == 3); };
    for (int i = 0; i < 3; ++i)
        out += on(r.Number(QString::fromUtf8(keys[i]))) ? u'1' : u'0';
    // The fourth position has no old setting behind it and is set for both entries. The fourth key
    // therefore lands in the fifth position.
    out += u'1';
    out += on(r.Number(QString::fromUtf8(keys[3]))) ? u'1' : u'0';
    return out;
}

void writeActions(const OldProfileRecord& r, SettingsDictionary& dic)
{
    // Folder lists.
    for (int n = 0; n < r.Sources.size(); ++n) {
        // Numbering starts at 0 here, unlike the drives, services, programs and scripts below,
        // which start at 1. The first source gives Q0, Q0Check, Q0QUK, L0 and P0.
        const OldFolderEntry& e = r.Sources[n];
        const QString q = QStringLiteral("Q") + QString::number(n);
        ProfileWriteText(dic, QStringLiteral("SourceFolder"), q, e.Path);
        ProfileWriteBoolean(dic, QStringLiteral("SourceFolder"), q + QStringLiteral("Check"), e.Activated);
        // Two switches packed into one number: FlagA alone gives 1, FlagB alone 2, both 3 and
        // neither 0.
        ProfileWriteWhole(dic, QStringLiteral("SourceFolder"), q + QStringLiteral("QUK"), (e.FlagA ? 1 : 0) | (e.FlagB ? 2 : 0));
        ProfileWriteText(dic, QStringLiteral("SourceFolder"), QStringLiteral("L") + QString::number(n), e.Login);
        ProfileWritePassword(dic, QStringLiteral("SourceFolder"), QStringLiteral("P") + QString::number(n), e.Password);
    }
    for (int n = 0; n < r.Targets.size(); ++n) {
        const OldFolderEntry& e = r.Targets[n];
        // The login and password keys have the same names as those of the sources, L0 and P0, and
        // are told apart by the section alone.
        const QString z = QStringLiteral("Z") + QString::number(n);
        ProfileWriteText(dic, QStringLiteral("DestFolder"), z, e.Path);
        ProfileWriteBoolean(dic, QStringLiteral("DestFolder"), z + QStringLiteral("Check"), e.Activated);
        ProfileWriteText(dic, QStringLiteral("DestFolder"), QStringLiteral("L") + QString::number(n), e.Login);
        ProfileWritePassword(dic, QStringLiteral("DestFolder"), QStringLiteral("P") + QString::number(n), e.Password);
    }

    // Dial-up, action order and drive connections.
    const QString ras = QStringLiteral("ExtRAS");
    // These three values, and the two drive settings further down, also stand in kCopied. A change
    // to one of their key names has to be made in both places.
    writeValue(dic, ras, QStringLiteral("Activated"), r.Values.value(QStringLiteral("RASwählen")), false);
    writeValue(dic, ras, QStringLiteral("Connection"), r.Values.value(QStringLiteral("RASeintrag")), false);
    writeValue(dic, ras, QStringLiteral("WaitSeconds"), r.Values.value(QStringLiteral("RASsekunden")), false);
    // Both entries are written even when the old text is empty, so their position, 0 or 1, stays
    // fixed.
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        ProfileWriteText(dic, QStringLiteral("External"), QStringLiteral("Activated") + n, r.Text(QStringLiteral("Aktiv") + n));
        ProfileWriteText(dic, QStringLiteral("External"), QStringLiteral("Nr") + n, r.Text(QStringLiteral("Nr") + n));
    }
    const QString cd = QStringLiteral("ConnectDrives");
    writeValue(dic, cd, QStringLiteral("CancelProfil"), r.Values.value(QStringLiteral("LWPabbrechen")), false);
    ProfileWriteWhole(dic, cd, QStringLiteral("CancelProfilType"), 0);
    writeValue(dic, cd, QStringLiteral("WaitSeconds"), r.Values.value(QStringLiteral("LWseconds")), false);
    ProfileWriteWhole(dic, cd, QStringLiteral("WaitSecondsBeforeDisconnect"), 0);
    // The key names count from 1 while the list counts from 0, hence k - 1: the first entry
    // becomes D1.
    for (int k = 1; k <= r.Drives.size(); ++k) {
        const OldDriveEntry& e = r.Drives[k - 1];
        const QString d = QStringLiteral("D") + QString::number(k);
        // A drive text counts as a letter when it holds a colon: "X:" is kept, while an empty text
        // or one without a colon becomes "0".
        ProfileWriteText(dic, cd, d, e.Drive.contains(u':') ? e.Drive : QStringLiteral("0"));
        // Type, ID and name are not taken from the old entry, so they are written as 0 and empty.
        ProfileWriteWhole(dic, cd, d + QStringLiteral("Type"), 0);
        ProfileWriteText(dic, cd, d + QStringLiteral("ID"), QString());
        ProfileWriteText(dic, cd, d + QStringLiteral("name"), QString());
        ProfileWriteBoolean(dic, cd, d + QStringLiteral("Active"), e.Activated);
        ProfileWriteText(dic, cd, d + QStringLiteral("Folder"), e.Folder);
        ProfileWriteText(dic, cd, d + QStringLiteral("User"), e.User);
        ProfileWritePassword(dic, cd, d + QStringLiteral("PW"), e.Password);
    }

    // Services: the before-run list, then the after-run list.
    const QString sv = QStringLiteral("ExtServices");
    // Runs on across both lists, because the new section has one numbering. Two services before
    // the run and one after it become D1, D2 and D3, and StartType, 0 or 1, keeps the two groups
    // apart.
    int k = 0;
    for (int i = 0; i < 2; ++i) {
        for (const OldServiceEntry& e : r.Services[i]) {
            const QString d = QStringLiteral("D") + QString::number(++k);
            QString useWith = e.Conditions;
            // The old conditions are a row of plus and minus signs, the new ones a row of digits:
            // "+-+" becomes "101".
            useWith.replace(u'+', u'1').replace(u'-', u'0');
            ProfileWriteText(dic, sv, d, e.Name);
            ProfileWriteBoolean(dic, sv, d + QStringLiteral("Check"), e.Activated);
            ProfileWriteWhole(dic, sv, d + QStringLiteral("StartType"), i);
            ProfileWriteWhole(dic, sv, d + QStringLiteral("Action"), e.Action);
            ProfileWriteText(dic, sv, d + QStringLiteral("UseWith"), useWith);
            ProfileWriteText(dic, sv, d + QStringLiteral("Aname"), e.DisplayName);
            ProfileWriteText(dic, sv, d + QStringLiteral("Comp"), e.Computer);
            ProfileWriteText(dic, sv, d + QStringLiteral("Cuser"), e.User);
            ProfileWritePassword(dic, sv, d + QStringLiteral("CPW"), e.Password);
        }
    }
    ProfileWriteBoolean(dic, sv, QStringLiteral("CancelProfile"), r.Number(QStringLiteral("ProfilAbbrechen")) != 0);

    // Programs before and after the run.
    static const char* const prgKeys[4] = {"PrgAusführenKopiervorgang", "PrgAusführenVorschau",
                                           "PrgAusführenVorschauAbarbeiten", "PrgAusführenKZ"};
    const QString ep = QStringLiteral("ExtPrg");
    // Starts again at 0, since the programs have a section and a numbering of their own.
    k = 0;
    for (int i = 0; i < 2; ++i) {
        // The old profile holds at most one program before and one after the run; i picks between
        // them and is also written as StartType.
        const QString file = r.Text(i == 0 ? QStringLiteral("PrgAusführenStartText") : QStringLiteral("PrgAusführenEndeText"));
        // Skipped before the counter goes up, so the numbers have no gap. With a program after the
        // run alone, that one becomes P1 with StartType 1.
        if (file.isEmpty())
            continue;
        const QString p = QStringLiteral("P") + QString::number(++k);
        ProfileWriteBoolean(dic, ep, p + QStringLiteral("Activated"), true);
        ProfileWriteText(dic, ep, p + QStringLiteral("File"), file);
        ProfileWriteText(dic, ep, p + QStringLiteral("Parameter"), QString());
        ProfileWriteWhole(dic, ep, p + QStringLiteral("StartType"), i);
        ProfileWriteText(dic, ep, p + QStringLiteral("Operation"), flags5(r, prgKeys, i == 0));
        ProfileWriteWhole(dic, ep, p + QStringLiteral("Focus"),
                          r.Number(i == 0 ? QStringLiteral("PrgAusführenStartFF") : QStringLiteral("PrgAusführenEndeFF")));
        // The old file has one waiting time and one quit setting for both programs, so both
        // entries get the same values; the focus setting above is separate for each.
        ProfileWriteWhole(dic, ep, p + QStringLiteral("ContinueProfilWaitTime"), r.Number(QStringLiteral("PrgWartezeit")));
        ProfileWriteBoolean(dic, ep, p + QStringLiteral("ContinueProfilQuit"),
                            r.Number(QStringLiteral("PrgAusführenWartezeitBeenden")) != 0);
    }
    ProfileWriteBoolean(dic, ep, QStringLiteral("CancelProfileIfError"), r.Number(QStringLiteral("PrgAusführenProfilBeenden")) != 0);
    ProfileWriteBoolean(dic, ep, QStringLiteral("CancelPrgEndIfError"), r.Number(QStringLiteral("PrgAusführenProfilendeFehler")) != 0);

    // Scripts: only the file name of the old path is carried.
    static const char* const scrKeys[4] = {"ScriptAusführenKopiervorgang", "ScriptAusführenVorschau",
                                           "ScriptAusführenVorschauAbarbeiten", "ScriptAusführenKZ"};
    const QString vb = QStringLiteral("VBScript");
    k = 0;
    for (int i = 0; i < 2; ++i) {
        const QString file = r.Text(i == 0 ? QStringLiteral("ScriptAusführenStartText") : QStringLiteral("ScriptAusführenEndeText"));
        // As with the programs, an empty name uses up no number.
        if (file.isEmpty())
            continue;
        const QString v = QStringLiteral("V") + QString::number(++k);
        ProfileWriteBoolean(dic, vb, v + QStringLiteral("Activated"), true);
        // "C:\Scripts\a.vbs" gives "a.vbs". Without a backslash lastIndexOf returns -1, so the cut
        // starts at 0 and the whole text is kept.
        ProfileWriteText(dic, vb, v + QStringLiteral("File"), file.mid(file.lastIndexOf(u'\\') + 1));
        ProfileWriteWhole(dic, vb, v + QStringLiteral("StartType"), i);
        ProfileWriteText(dic, vb, v + QStringLiteral("Operation"), flags5(r, scrKeys, i == 0));
        // One old timeout serves both scripts.
        ProfileWriteWhole(dic, vb, v + QStringLiteral("TimeoutSec"), r.Number(QStringLiteral("ScriptTimeout")));
    }
    ProfileWriteBoolean(dic, vb, QStringLiteral("CancelProfile"), r.Number(QStringLiteral("ScriptProfilAbbrechen")) != 0);
}

// The Type column of a text row by the old wildcard setting w.
qint32 wildcardType(const QString& text, qint64 w)
{
    // With a setting other than 0, a text holding * or ? gets type 0 and any other text takes the
    // setting itself as its type: "*.tmp" gives 0, and "report" with setting 2 gives 2.
    if (w != 0)
        return text.contains(u'*') || text.contains(u'?') ? 0 : qint32(w);
    // With setting 0 the characters #, [ and ] count as wildcards too: "file#.txt" gives 0,
    // "report.txt" gives 1.
    for (QChar c : {u'*', u'?', u'#', u'[', u']'})
        if (text.contains(c))
            return 0;
    return 1;
}

// Appends an active row with the column values shared by the date, size and attribute filters, and
// returns its index. The list keeps one array per column, so the caller uses the index to fill the
// columns that its kind of filter needs besides, such as TimeUnit or SizeUnit.
int addRow(ProfileFilterList& f, qint32 target, qint32 type, const QString& text)
{
    const int j = f.AddRow();
    f.Activated[j] = true;
    f.Action[j] = 0;
    f.Target[j] = target;
    f.Type[j] = type;
    f.Text[j] = text;
    f.UseWith[j] = 2;
    return j;
}

// The target codes are passed in because files and folders use different ones: 6, 5, 7 for files
// and 13, 12, 14 for folders. A compare value other than 0 or 1 counts as the access date.
qint32 dateTarget(qint64 compare, qint32 modified, qint32 created, qint32 accessed)
{
    return compare == 0 ? modified : compare == 1 ? created : accessed;
}

QString periodText(double d1, double d2)
{
    // This is the row's readable text in the user's own date format. The callers store the limits
    // as numbers in Value1 and Value2, so nothing has to read them back from this text.
    const QString format = TimeFormats().DateDisplayFormat;
    return FormatDateValue(d1, format) + QStringLiteral(" - ") + FormatDateValue(d2, format);
}

QString sizeText(double bytes, qint64 unit)
{
    const qint64 b = std::llround(bytes);
    const double divisors[] = {1.0, 1024.0, 1048576.0, 1073741824.0};
    // Unit 0 and units outside 1 to 3 give the plain byte count, which also keeps the index inside
    // the array of divisors.
    if (unit < 1 || unit > 3)
        return QString::number(b);
    // 5242880 bytes with unit 2 give "5". The result is a whole number, so 1536 bytes with unit 1,
    // which are 1.5, show as "2".
    return QString::number(qint64(std::nearbyint(double(b) / divisors[unit])));
}

// Writes the rows in a fixed order: file texts, folder texts, then one row for each date, period,
// size or attribute filter that is switched on, those for files before those for folders. The list
// is cleared first, so rows already in it are dropped.
void buildFilterRows(const OldProfileRecord& r, ProfileFilterList& f)
{
    f.Clear();
    struct Side {
        const QList<OldFilterRow>& Rows;
        const char* InkEx;
        const char* Wildcards;
        const char* Case;
        qint32 PathTarget, NameTarget;
    };
    // The four names are the old settings of that side; the two numbers are the target codes for a
    // text with a path and for a bare name. The structs refer to the lists inside r without
    // copying them, so they are good for this call alone.
    const Side sides[] = {{r.FileFilters, "DateiInkEx", "DateiPlatzhalter", "DateiGrossKleinschreibung", 1, 0},
                          {r.FolderFilters, "OrdnerInkEx", "OrdnerPlatzhalter", "OrdnerGrossKleinschreibung", 9, 8}};
    for (const Side& s : sides) {
        for (const OldFilterRow& row : s.Rows) {
            const int j = f.AddRow();
            f.Activated[j] = row.Activated;
            // The old file has one include or exclude setting for the whole list, whereas a row
            // now carries its own. The same value is therefore repeated in all rows of a side: 1
            // gives action 0, everything else action 1.
            f.Action[j] = r.Number(QString::fromUtf8(s.InkEx)) == 1 ? 0 : 1;
            f.Text[j] = row.Text;
            // A backslash marks a path: among the folder filters "Temp\Cache" gets target 9 and
            // "Cache" target 8.
            f.Target[j] = row.Text.contains(u'\\') ? s.PathTarget : s.NameTarget;
            f.Type[j] = wildcardType(row.Text, r.Number(QString::fromUtf8(s.Wildcards)));
            f.UseWith[j] = 2;
            // The sense is reversed: the old setting asks whether case counts, the new column
            // whether it is ignored, so 1 becomes 0.
            f.IgnoreCase[j] = r.Number(QString::fromUtf8(s.Case)) == 1 ? 0 : 1;
        }
    }
    auto num = [&r](const char* k) { return r.Number(QString::fromUtf8(k)); };
    auto real = [&r](const char* k) { return r.Real(QString::fromUtf8(k)); };
    if (num("TageFiltern") == 1) {
        // The old kind is moved into the range of the new type codes: 0 becomes 5 here and 7 for
        // the periods below.
        const int j = addRow(f, dateTarget(num("TageVergleichsdatum"), 6, 5, 7), qint32(num("TageFilternArt") + 5),
                             QString::number(num("TageAnzahl")));
        // Kept between 0 and 7, so a damaged old value such as 12 ends as 7 instead of a unit
        // outside that range.
        f.TimeUnit[j] = qint32(qBound(qint64(0), num("TageFilternZeitart"), qint64(7)));
    }
    if (num("Zeitraum") == 1) {
        const int j = addRow(f, dateTarget(num("ZeitraumVergleichsdatum"), 6, 5, 7), qint32(num("ZeitraumArt") + 7),
                             periodText(real("ZeitraumDatum1"), real("ZeitraumDatum2")));
        // Date values hold the day in the whole part and the time in the fraction, so floor keeps
        // the day: 45000.75 becomes 45000. The text of the row is made from the values before this
        // cut.
        f.Value1[j] = qint32(std::floor(real("ZeitraumDatum1")));
        f.Value2[j] = qint32(std::floor(real("ZeitraumDatum2")));
    }
    if (num("DateigrößeFiltern") == 1) {
        // sizeText turns the stored bytes into the chosen unit, and SizeUnit below records that
        // unit. The two belong together: "5" with unit 2 means 5242880 bytes.
        const int j = addRow(f, 3, num("DateigrößeArt") == 0 ? 4 : 3, sizeText(real("Dateigröße"), num("DateigrößeTyp")));
        f.SizeUnit[j] = qint32(num("DateigrößeTyp"));
    }
    if (num("AttributeFiltern") == 1) {
        // The text lists the attributes for display; the mask itself goes into Attributes below.
        const int j = addRow(f, 4, num("AttributeFilternCheckType") == 0 ? 10 : 9,
                             Filter_Get_Attributes_DisplayText(qint32(num("AttributeFilternSet"))));
        f.Attributes[j] = qint32(num("AttributeFilternSet"));
    }
    if (num("OrdnerTageFiltern") == 1) {
        // Same steps as for the files, with the folder codes and the keys that begin with
        // "Ordner".
        const int j = addRow(f, dateTarget(num("OrdnerTageVergleichsdatum"), 13, 12, 14),
                             qint32(num("OrdnerTageFilternArt") + 5), QString::number(num("OrdnerTageAnzahl")));
        f.TimeUnit[j] = qint32(qBound(qint64(0), num("OrdnerTageFilternZeitart"), qint64(7)));
    }
    if (num("OrdnerZeitraum") == 1) {
        const int j = addRow(f, dateTarget(num("OrdnerZeitraumVergleichsdatum"), 13, 12, 14),
                             qint32(num("OrdnerZeitraumArt") + 7),
                             periodText(real("OrdnerZeitraumDatum1"), real("OrdnerZeitraumDatum2")));
        f.Value1[j] = qint32(std::floor(real("OrdnerZeitraumDatum1")));
        f.Value2[j] = qint32(std::floor(real("OrdnerZeitraumDatum2")));
    }
    if (num("AttributeFilternOrdner") == 1) {
        // Here the word "Ordner" stands at the end of the mask's key but in the middle of the
        // check type's key, so the names cannot be formed from the file keys by one rule.
        const int j = addRow(f, 11, num("AttributeFilternOrdnerCheckType") == 0 ? 10 : 9,
                             Filter_Get_Attributes_DisplayText(qint32(num("AttributeFilternSetOrdner"))));
        f.Attributes[j] = qint32(num("AttributeFilternSetOrdner"));
    }
}

} // namespace

// Adds its keys to dic without clearing it, so the caller passes an empty one. The filter texts
// and the date, size and attribute filters are not part of the result; ConvertProfil adds them to
// the record afterwards.
void ConvertProfilToDictionary(const OldProfileRecord& r, SettingsDictionary& dic)
{
    ProfileWriteWhole(dic, QStringLiteral("General"), QStringLiteral("CopyMode"), r.Number(QStringLiteral("Kopiermodus")));
    ProfileWriteNotes(dic, QStringLiteral("General"), QStringLiteral("Notes"), r.Text(QStringLiteral("Beschreibung")));
    ProfileWriteText(dic, QStringLiteral("General"), QStringLiteral("IconFileName"), QString());
    for (const KeyMap& m : kCopied) {
        const QString old = QString::fromUtf16(m.Old);
        // Both conditions are needed: a folder or program path that the old file really held is
        // carried over like the other values.
        if (windowsDefault(old) && r.Defaulted.contains(old))
            continue;
        // The ending of the old name marks a password. "DateiZippenPW" and "BackupordnerPW" match,
        // while "ZipSichernPWaktiv" and "ZipSichernPWcrypt" do not and keep their own types. A new
        // password key in the table has to end in PW or it is written as plain text.
        writeValue(dic, QString::fromUtf16(m.Section), QString::fromUtf16(m.Key), r.Values.value(old),
                   old.endsWith(u"PW"));
    }
    const QString o = QStringLiteral("Options");
    ProfileWriteWhole(dic, o, QStringLiteral("IgnoreExactTimeDiffValue"), r.Number(QStringLiteral("ZeitunterschiedIgnorierenZeit")));
    // The automatic choice was a switch of its own and is now method 0, so the old methods move up
    // by one: old method 0 becomes 1, and 2 becomes 3. With the switch on, the old method is
    // ignored.
    ProfileWriteWhole(dic, o, QStringLiteral("FileContentCompareMethod"),
                      r.Number(QStringLiteral("BinaervergleichAUTO")) == 1
                          ? 0 : r.Number(QStringLiteral("Kopierregel_BinaervergleichMethode")) + 1);
    // Same shift as for the compare method: automatic is 0, old routine 1 becomes 2.
    ProfileWriteWhole(dic, o, QStringLiteral("CopyMethod"),
                      r.Number(QStringLiteral("KopierroutineAUTO")) == 1 ? 0 : r.Number(QStringLiteral("Kopierroutine")) + 1);
    qint64 interval = r.Number(QStringLiteral("DateigroesseUeberwachenAbstand"));
    // Values below 10 are taken as seconds and turned into milliseconds: 5 becomes 5000, while 500
    // stays 500. The lower limit below then lifts 0 or 10 to 100.
    if (interval < 10)
        interval *= 1000;
    ProfileWriteWhole(dic, o, QStringLiteral("MonitorFileSizeInterval"), qMax<qint64>(interval, 100));
    // No old value is read for these options. They are written as 0 so that they are present in
    // the dictionary and switched off, instead of depending on what the loader does with a missing
    // key. The same holds for the four keys that follow.
    for (const char* k : {"CopyMethodNoBuffer", "CopyNTFSFileCompression", "cpUseActions", "cpRemoveIdenticalItems",
                          "cpRemoveItemsNoActions", "cpRemoveFilteredItems", "cpRemoveFilteredItemsNoDelete",
                          "CopyNTFSFileCompressionIfSourceToo", "FindBlockingProcess", "CopyFolderDateAlways"})
        ProfileWriteWhole(dic, o, QString::fromLatin1(k), 0);
    ProfileWriteWhole(dic, QStringLiteral("Backup"), QStringLiteral("ZipSplitCompatible"), 0);
    ProfileWriteWhole(dic, QStringLiteral("DataProtection"), QStringLiteral("BackupFolderStructure"), 0);
    ProfileWriteWhole(dic, QStringLiteral("Log"), QStringLiteral("CopyLogToDest"), 0);
    ProfileWriteWhole(dic, QStringLiteral("Filter"), QStringLiteral("FilterUsage"), 0);
    writeActions(r, dic);
}

// The result is left in the global current profile, not returned. On false that profile no longer
// holds what it held before the call and may be partly filled, so the caller must not save it as
// converted. errorText is set on failure alone.
bool ConvertProfil(const OldProfileRecord& old, QString& errorText)
{
    ProfileRecord& p = CurrentProfile();
    // Starts from a default record, so that a value the dictionary lacks cannot stay behind from
    // the profile that was current before.
    p = ProfileRecord{};
    SettingsDictionary dic;
    ConvertProfilToDictionary(old, dic);
    ProfileLoadContext ctx;
    try {
        ProfileRecordFromDictionary(dic, p, ctx);
        // Has to follow the loader: it clears the record's filter list and fills it from the old
        // profile, and a load afterwards would work on those rows.
        buildFilterRows(old, p.Filters);
    } catch (const AppError& e) {
        // AppError becomes the usual "number - description" text; exceptions of other types pass
        // on to the caller.
        errorText = QString::number(e.Number) + QStringLiteral(" - ") + e.Description;
        return false;
    }
    return true;
}
