#include "tools/importexport/OldProfileFile.h"

#include "core/AppError.h"
#include "core/DateValue.h"
#include "profiles/ProfileConflicts.h"
#include "settings/Ini.h"
#include "settings/Translate.h"

#include <QFileInfo>
#include <cmath>

namespace {

enum class OldKeyType { Byte, Int16, Int32, Double, Currency, Date, TimeSeconds, Text, Password };

struct OldKey {
    const char16_t* Section;
    const char16_t* Key;
    OldKeyType Type;
    const char16_t* Default; // "@now": the current date; "@template": the conflict template of the key
};

// Every single key of the file, in the order it is read.
const OldKey kKeys[] = {
    {u"Allgemein", u"Kopiermodus", OldKeyType::Byte, u"0"},
    {u"Allgemein", u"Beschreibung", OldKeyType::Text, u""},
    {u"Optionen", u"NichtvorhandeneDatenKopieren", OldKeyType::Byte, u"1"},
    {u"Optionen", u"DatenImZielLöschen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DatenImZielLöschenWelche", OldKeyType::Byte, u"0"},
    {u"Optionen", u"GefilterteDatenImZielLöschen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"GefilterteDatenImZielLöschenWelche", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DatenInQuelleLöschen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DatenVerschiebenOrdnerLöschen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DatenVerschiebenOrdnerLöschenAlle", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiArchivKopieren", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiArchivKopierenFiltern", OldKeyType::Byte, u"1"},
    {u"Optionen", u"SicherungNurBeiArchivAttr", OldKeyType::Byte, u"0"},
    {u"Optionen", u"NTFSabzweigungspunkte", OldKeyType::Byte, u"1"},
    {u"Optionen", u"WOW64deactivate", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiInZielKopierenOhneUntVerz", OldKeyType::Byte, u"0"},
    {u"Optionen", u"KeineLeerenOrdnerErstellen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ZieldateiBehandeln", OldKeyType::Byte, u"2"},
    {u"Optionen", u"ZieldateiBehandelnZusatzoptionAktiv", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ZieldateiBehandelnZusatzoptionArt", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiZippen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiZippenPW", OldKeyType::Password, u""},
    {u"Optionen", u"DateiZippenPWvmethode", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiZippenKompression", OldKeyType::Byte, u"6"},
    {u"Optionen", u"DateiZippenKompressionVerfahren", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungDifferenziell", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungDifferenziellPfad", OldKeyType::Text, u""},
    {u"Optionen", u"SicherungDifferenziellHardlink", OldKeyType::Byte, u"0"},
    {u"Optionen", u"Kopierregel_BinaervergleichMethode", OldKeyType::Byte, u"0"},
    {u"Optionen", u"BinaervergleichAUTO", OldKeyType::Byte, u"1"},
    {u"Optionen", u"Binaervergleich", OldKeyType::Byte, u"0"},
    {u"Optionen", u"BinaervergleichMaxSize", OldKeyType::Byte, u"0"},
    {u"Optionen", u"BinaervergleichMaxSizeValue", OldKeyType::Int32, u"100"},
    {u"Optionen", u"Kopierroutine", OldKeyType::Byte, u"1"},
    {u"Optionen", u"KopierroutineAUTO", OldKeyType::Byte, u"0"},
    {u"Optionen", u"KopierroutineCbytes", OldKeyType::Int32, u"300000"},
    {u"Optionen", u"KopierroutineCpause", OldKeyType::Int16, u"0"},
    {u"Optionen", u"KopierroutineCLimitKBs", OldKeyType::Int32, u"0"},
    {u"Optionen", u"KopierroutineD", OldKeyType::Text, u"Xcopy \"%1\" \"%3\" /h /r /y"},
    {u"Optionen", u"VSS", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateigroesseUeberwachen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateigroesseUeberwachenAbstand", OldKeyType::Byte, u"2"},
    {u"Optionen", u"DatumUbertragenDatei", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DatumUbertragenOrdner", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ZieldateiLoeschenBeiFehlermeldungen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiAttributeKopieren", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiSchreibweiseKopieren", OldKeyType::Byte, u"0"},
    {u"Optionen", u"OrdnerAttributeKopieren", OldKeyType::Byte, u"0"},
    {u"Optionen", u"OrdnerSchreibweiseKopieren", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiattributeQuelle", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiattributeQuelleSet", OldKeyType::Int32, u"0"},
    {u"Optionen", u"DateiattributeQuelleDel", OldKeyType::Int32, u"0"},
    {u"Optionen", u"DateiattributeZiel", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiattributeZielSet", OldKeyType::Int32, u"0"},
    {u"Optionen", u"DateiattributeZielDel", OldKeyType::Int32, u"0"},
    {u"Optionen", u"Dateiberechtigungen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiberechtigungenNeuanlegen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiberechtigungenBesitzer", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DateiberechtigungenBesitzerShowNoError", OldKeyType::Byte, u"0"},
    {u"Optionen", u"Kopierversuche", OldKeyType::Byte, u"1"},
    {u"Optionen", u"KopierversucheAbstand", OldKeyType::Int32, u"5"},
    {u"Optionen", u"KopierversucheRegeln", OldKeyType::Text, u"112,1,1,1"},
    {u"Optionen", u"KopierversucheVorgangFortsetzen", OldKeyType::Byte, u"1"},
    {u"Optionen", u"Zeitdifferenz", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ZeitdifferenzSekunden", OldKeyType::Double, u"0"},
    {u"Optionen", u"ZeitunterschiedIgnorieren", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ZeitunterschiedIgnorierenZeit", OldKeyType::TimeSeconds, u"380920416666667"},
    {u"Optionen", u"DateiDatumskonflikt", OldKeyType::Byte, u"0"},
    {u"Optionen", u"QuelleZielBehandeln", OldKeyType::Byte, u"0"},
    {u"Optionen", u"QuelleZielKopierenNachfragen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"QuelleZielKopierenNachfragenWann", OldKeyType::Byte, u"11"},
    {u"Optionen", u"QuelleZielKopierenNachfragenTimeout", OldKeyType::Byte, u"0"},
    {u"Optionen", u"QuelleZielKopierenNachfragenTimeoutSekunden", OldKeyType::Byte, u"30"},
    {u"Optionen", u"KM_Sync_QuelleZielKopierenNachfragenTimeoutAbbrechen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"KM_Sync_QuelleZielKopierenNachfragenTimeoutAbbrechenAnzahl", OldKeyType::Byte, u"2"},
    {u"Optionen", u"KopieImmerÜberschreiben", OldKeyType::Byte, u"0"},
    {u"Optionen", u"KopieDateiendung", OldKeyType::Text, u"@template"},
    {u"Optionen", u"KopieDateiendungQ", OldKeyType::Text, u"@template"},
    {u"Optionen", u"KopieDateiendungZ", OldKeyType::Text, u"@template"},
    {u"Optionen", u"KopieDateiendungU", OldKeyType::Text, u"@template"},
    {u"Optionen", u"SyncInhaltCheck", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SyncGroesseCheck", OldKeyType::Byte, u"1"},
    {u"Optionen", u"Strukturkonflikt", OldKeyType::Byte, u"0"},
    {u"Optionen", u"GegenüberLöschen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"GegenüberLöschenWO", OldKeyType::Byte, u"0"},
    {u"Optionen", u"OrdnerGegenüberLöschen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"OrdnerGegenüberLöschenWO", OldKeyType::Byte, u"0"},
    {u"Optionen", u"MasterDatenLöschen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"Master", OldKeyType::Byte, u"0"},
    {u"Optionen", u"MasterDateiOrdner", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungGenerationen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungGenerationenTyp", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungGenerationenAnzahl", OldKeyType::Int16, u"10"},
    {u"Optionen", u"SicherungGenerationenAnzahlTage", OldKeyType::Int16, u"14"},
    {u"Optionen", u"SicherungGenerationenAlteDatenVerwenden", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ZipSichern", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ZipdateiName", OldKeyType::Text, u"%p% (yy_mm_dd hh_mm_ss)"},
    {u"Optionen", u"ZipSichernPWaktiv", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ZipSichernPW", OldKeyType::Password, u""},
    {u"Optionen", u"ZipSichernPWcrypt", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ZipSichernKompression", OldKeyType::Byte, u"6"},
    {u"Optionen", u"ZipSichernKompressionVerfahren", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungOrdner", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungsordnerReihenfolge", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungName", OldKeyType::Text, u"%p% (yy_mm_dd hh_mm_ss)"},
    {u"Optionen", u"OrdnerProQuelleNeuErstellen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungZipSplitten", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungZipSplittenGrösse", OldKeyType::Currency, u"100"},
    {u"Optionen", u"SicherungZipSplittenEinheit", OldKeyType::Byte, u"2"},
    {u"Optionen", u"SicherungZipPfadSichern", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungZipdateiLoeschen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungDateiberechtigungenSpeichern", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungAlleQuellenInEineZipdatei", OldKeyType::Byte, u"1"},
    {u"Optionen", u"SicherungTempordnerAktiv", OldKeyType::Byte, u"0"},
    {u"Optionen", u"SicherungTempordner", OldKeyType::Text, u"%TEMP%"},
    {u"Optionen", u"SicherungLogdateiKopieren", OldKeyType::Byte, u"0"},
    {u"Optionen", u"QuelleImZielErstellen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"QuelleImZielErstellenWie", OldKeyType::Byte, u"0"},
    {u"Optionen", u"QuelleImZielErstellenInklusiveLW", OldKeyType::Byte, u"0"},
    {u"Optionen", u"Ordner1zu1Modus", OldKeyType::Byte, u"0"},
    {u"Optionen", u"QuelleZielÜberprüfen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"QuelleZielQÜberprüfen", OldKeyType::Byte, u"1"},
    {u"Optionen", u"QuelleZielZÜberprüfen", OldKeyType::Byte, u"1"},
    {u"Optionen", u"QuelleZielÜberprüfenOhneKVS", OldKeyType::Byte, u"0"},
    {u"Optionen", u"QuelleZielÜberpruefenBeimProfilstart", OldKeyType::Byte, u"0"},
    {u"Optionen", u"QZVersuche", OldKeyType::Int16, u"10"},
    {u"Optionen", u"QZZeitabstand", OldKeyType::Int16, u"500"},
    {u"Optionen", u"OrdnerHardware", OldKeyType::Byte, u"0"},
    {u"Optionen", u"Fortschrittsanzeige", OldKeyType::Byte, u"1"},
    {u"Optionen", u"KeineAktionenReportfenster", OldKeyType::Byte, u"1"},
    {u"Optionen", u"OrdnergrößeErmitteln", OldKeyType::Byte, u"0"},
    {u"Optionen", u"Opt_OrdnergrößeErmittelnFilterVerwenden", OldKeyType::Byte, u"0"},
    {u"Optionen", u"OrdnergrößeErmittelnFehlerAusgeben", OldKeyType::Byte, u"0"},
    {u"Optionen", u"FreienSpeicherplatzErmitteln", OldKeyType::Byte, u"0"},
    {u"Optionen", u"DatenLöschen", OldKeyType::Byte, u"2"},
    {u"Optionen", u"Backupordner", OldKeyType::Text, u"%SystemDrive%\\V4Backup\\%P%"},
    {u"Optionen", u"BackupordnerLogin", OldKeyType::Text, u""},
    {u"Optionen", u"BackupordnerPW", OldKeyType::Password, u""},
    {u"Optionen", u"BackupordnerCopyNTFS", OldKeyType::Byte, u"0"},
    {u"Optionen", u"BackupordnerUnterordner", OldKeyType::Byte, u"1"},
    {u"Optionen", u"BackupordnerUnterordnerText", OldKeyType::Text, u"yymmdd_hhnnss"},
    {u"Optionen", u"BackupordnerWasSichern", OldKeyType::Byte, u"7"},
    {u"Optionen", u"BackupZippen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"BackupZippenDateiname", OldKeyType::Text, u"yymmdd hhnnss"},
    {u"Optionen", u"BackupordnerGenerationen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"BackupordnerGenerationenTyp", OldKeyType::Byte, u"0"},
    {u"Optionen", u"BackupordnerGenerationenAnzahl", OldKeyType::Int16, u"10"},
    {u"Optionen", u"BackupordnerGenerationenAnzahlTage", OldKeyType::Int16, u"14"},
    {u"Optionen", u"RASwählen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"RASeintrag", OldKeyType::Text, u"0"},
    {u"Optionen", u"RASsekunden", OldKeyType::Int32, u"0"},
    {u"Optionen", u"PrgAusführenKopiervorgang", OldKeyType::Byte, u"0"},
    {u"Optionen", u"PrgAusführenVorschau", OldKeyType::Byte, u"0"},
    {u"Optionen", u"PrgAusführenVorschauAbarbeiten", OldKeyType::Byte, u"0"},
    {u"Optionen", u"PrgAusführenKZ", OldKeyType::Byte, u"0"},
    {u"Optionen", u"PrgAusführenStartText", OldKeyType::Text, u""},
    {u"Optionen", u"PrgAusführenEndeText", OldKeyType::Text, u""},
    {u"Optionen", u"PrgAusführenStartFF", OldKeyType::Byte, u"1"},
    {u"Optionen", u"PrgAusführenEndeFF", OldKeyType::Byte, u"1"},
    {u"Optionen", u"PrgAusführenProfilBeenden", OldKeyType::Byte, u"1"},
    {u"Optionen", u"PrgAusführenProfilendeFehler", OldKeyType::Byte, u"0"},
    {u"Optionen", u"PrgWartezeit", OldKeyType::Int32, u"0"},
    {u"Optionen", u"PrgAusführenWartezeit", OldKeyType::Byte, u"0"},
    {u"Optionen", u"PrgAusführenWartezeitBeenden", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ScriptAusführenKopiervorgang", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ScriptAusführenVorschau", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ScriptAusführenFilterwizard", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ScriptAusführenVorschauAbarbeiten", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ScriptAusführenKZ", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ScriptAusführenStartText", OldKeyType::Text, u""},
    {u"Optionen", u"ScriptAusführenEndeText", OldKeyType::Text, u""},
    {u"Optionen", u"ScriptBeenden", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ScriptTimeout", OldKeyType::Int32, u"10"},
    {u"Optionen", u"ScriptGUI", OldKeyType::Byte, u"1"},
    {u"Optionen", u"ScriptProfilAbbrechen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"Logdatei", OldKeyType::Byte, u"0"},
    {u"Optionen", u"KopierenInLog", OldKeyType::Byte, u"0"},
    {u"Optionen", u"LöschenInLog", OldKeyType::Byte, u"0"},
    {u"Optionen", u"FilterInLog", OldKeyType::Byte, u"0"},
    {u"Optionen", u"BackupInLog", OldKeyType::Byte, u"0"},
    {u"Optionen", u"LogDateidatumskonflikt", OldKeyType::Byte, u"0"},
    {u"Optionen", u"LogStrukturkonflikt", OldKeyType::Byte, u"0"},
    {u"Optionen", u"LogKopieren", OldKeyType::Byte, u"0"},
    {u"Optionen", u"LogTempOrdner", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ProtokolleintragEntfernen", OldKeyType::Byte, u"0"},
    {u"Optionen", u"ProtokolleintragEntfernenTage", OldKeyType::Int16, u"30"},
    {u"Optionen", u"Email_Versenden", OldKeyType::Byte, u"0"},
    {u"Optionen", u"Email_Adressen", OldKeyType::Text, u""},
    {u"Optionen", u"Email_Wann_Versenden", OldKeyType::Byte, u"0"},
    {u"Optionen", u"Email_Aktionen_Versenden", OldKeyType::Byte, u"0"},
    {u"Optionen", u"Email_Versenden_Bei", OldKeyType::Byte, u"0"},
    {u"Filter", u"DateiPlatzhalter", OldKeyType::Byte, u"0"},
    {u"Filter", u"DateiGrossKleinschreibung", OldKeyType::Byte, u"0"},
    {u"Filter", u"DateiInkEx", OldKeyType::Byte, u"1"},
    {u"Filter", u"AttributeFiltern", OldKeyType::Byte, u"0"},
    {u"Filter", u"AttributeFilternSet", OldKeyType::Int32, u"0"},
    {u"Filter", u"AttributeFilternCheckType", OldKeyType::Byte, u"0"},
    {u"Filter", u"TageAnzahl", OldKeyType::Int32, u"0"},
    {u"Filter", u"TageFiltern", OldKeyType::Byte, u"0"},
    {u"Filter", u"TageFilternArt", OldKeyType::Byte, u"0"},
    {u"Filter", u"TageFilternZeitart", OldKeyType::Byte, u"3"},
    {u"Filter", u"TageVergleichsdatum", OldKeyType::Byte, u"0"},
    {u"Filter", u"Zeitraum", OldKeyType::Byte, u"0"},
    {u"Filter", u"ZeitraumArt", OldKeyType::Byte, u"0"},
    {u"Filter", u"ZeitraumDatum1", OldKeyType::Date, u"@now"},
    {u"Filter", u"ZeitraumDatum2", OldKeyType::Date, u"@now"},
    {u"Filter", u"ZeitraumVergleichsdatum", OldKeyType::Byte, u"0"},
    {u"Filter", u"DateigrößeFiltern", OldKeyType::Byte, u"0"},
    {u"Filter", u"DateigrößeArt", OldKeyType::Byte, u"0"},
    {u"Filter", u"Dateigröße", OldKeyType::Currency, u"0"},
    {u"Filter", u"DateigrößeTyp", OldKeyType::Byte, u"0"},
    {u"Filter", u"OrdnerPlatzhalter", OldKeyType::Byte, u"0"},
    {u"Filter", u"OrdnerGrossKleinschreibung", OldKeyType::Byte, u"0"},
    {u"Filter", u"OrdnerInkEx", OldKeyType::Byte, u"1"},
    {u"Filter", u"OrdnerScannen", OldKeyType::Byte, u"0"},
    {u"Filter", u"OrdnerZielAnwenden", OldKeyType::Byte, u"0"},
    {u"Filter", u"Unterordner", OldKeyType::Byte, u"0"},
    {u"Filter", u"AttributeFilternOrdner", OldKeyType::Byte, u"0"},
    {u"Filter", u"AttributeFilternSetOrdner", OldKeyType::Int32, u"0"},
    {u"Filter", u"AttributeFilternOrdnerCheckType", OldKeyType::Byte, u"0"},
    {u"Filter", u"OrdnerTageAnzahl", OldKeyType::Int32, u"0"},
    {u"Filter", u"OrdnerTageFiltern", OldKeyType::Byte, u"0"},
    {u"Filter", u"OrdnerTageFilternArt", OldKeyType::Byte, u"0"},
    {u"Filter", u"OrdnerTageFilternZeitart", OldKeyType::Byte, u"3"},
    {u"Filter", u"OrdnerTageVergleichsdatum", OldKeyType::Byte, u"1"},
    {u"Filter", u"OrdnerZeitraum", OldKeyType::Byte, u"0"},
    {u"Filter", u"OrdnerZeitraumArt", OldKeyType::Byte, u"0"},
    {u"Filter", u"OrdnerZeitraumDatum1", OldKeyType::Date, u"@now"},
    {u"Filter", u"OrdnerZeitraumDatum2", OldKeyType::Date, u"@now"},
    {u"Filter", u"OrdnerZeitraumVergleichsdatum", OldKeyType::Byte, u"1"},
    {u"Netzlaufwerk", u"LWPabbrechen", OldKeyType::Byte, u"1"},
    {u"Netzlaufwerk", u"LWseconds", OldKeyType::Int32, u"0"},
    {u"External", u"Aktiv0", OldKeyType::Text, u"11111"},
    {u"External", u"Aktiv1", OldKeyType::Text, u"11111"},
    {u"External", u"Nr0", OldKeyType::Text, u"12345"},
    {u"External", u"Nr1", OldKeyType::Text, u"12345"},
    {u"Dienste", u"ProfilAbbrechen", OldKeyType::Byte, u"0"},
    {u"ProfilAusführen", u"Active", OldKeyType::Byte, u"0"},
    {u"ProfilAusführen", u"Profil", OldKeyType::Text, u""},
    {u"ProfilAusführen", u"ProfilNichtStarten", OldKeyType::Byte, u"0"},
    {u"ProfilAusführen", u"Dorader", OldKeyType::Byte, u"1"},
    {u"ProfilAusführen", u"Timer", OldKeyType::Byte, u"1"},
    {u"ProfilAusführen", u"Kzeile", OldKeyType::Byte, u"1"},
    {u"ProfilAusführen", u"Vorschau", OldKeyType::Byte, u"1"},
};

std::function<QString(const QString&)>& passwordDecoder()
{
    static std::function<QString(const QString&)> decoder;
    return decoder;
}

// The failure of one value; the step is the number of the read that failed.
struct ReadFailure {
    long Number;
    QString Description;
};

// The value as the profile-string service hands it back: at most 4,095 characters.
QString readRaw(const QString& path, const QString& section, const QString& key, const QString& def, bool* defaulted)
{
    QString value = ProfileGetItemWideOLD(section, key, QString(), path);
    if (value.isEmpty()) {
        *defaulted = true;
        value = def;
    } else {
        *defaulted = false;
    }
    if (value.size() > 4095)
        value.truncate(4095);
    return value;
}

[[noreturn]] void fail(long number, const QString& section, const QString& key, const QString& value)
{
    throw ReadFailure{number, QStringLiteral("[%1] %2 = '%3'").arg(section, key, value.left(60))};
}

// Text to a number as the classic conversion does it: blanks around it, an
// optional sign, a decimal fraction; rounded half to even for whole types.
double toNumber(const QString& section, const QString& key, const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    double v = t.toDouble(&ok);
    if (!ok) {
        QString german = t;
        german.replace(u',', u'.');
        v = german.toDouble(&ok);
    }
    if (!ok || !std::isfinite(v))
        fail(AppErr::TypeMismatch, section, key, text);
    return v;
}

qint64 toWhole(const QString& section, const QString& key, const QString& text, double low, double high)
{
    const double v = std::nearbyint(toNumber(section, key, text));
    if (v < low || v > high)
        fail(AppErr::Overflow, section, key, text);
    return qint64(v);
}

bool toFlag(const QString& section, const QString& key, const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    return std::nearbyint(toNumber(section, key, t)) != 0;
}

QString decodePassword(const QString& stored)
{
    if (stored.isEmpty() || !passwordDecoder())
        return stored;
    return passwordDecoder()(stored);
}

class Reader {
public:
    Reader(const QString& path, OldProfileRecord& r) : m_path(path), m_r(r) {}

    int Step = 0;

    QString Raw(const QString& section, const QString& key, const QString& def)
    {
        ++Step;
        bool defaulted = false;
        const QString v = readRaw(m_path, section, key, def, &defaulted);
        if (defaulted)
            m_r.Defaulted.insert(key);
        return v;
    }
    QString Text(const QString& section, const QString& key, const QString& def = {}) { return Raw(section, key, def); }
    bool Flag(const QString& section, const QString& key)
    {
        const QString v = Raw(section, key, QStringLiteral("0"));
        return toFlag(section, key, v);
    }
    qint64 Byte(const QString& section, const QString& key, const QString& def = QStringLiteral("0"))
    {
        return toWhole(section, key, Raw(section, key, def), 0, 255);
    }
    QString Password(const QString& section, const QString& key) { return decodePassword(Raw(section, key, {})); }

    void Single(const OldKey& k)
    {
        const QString section = QString::fromUtf16(k.Section);
        const QString key = QString::fromUtf16(k.Key);
        QString def = QString::fromUtf16(k.Default);
        if (def == u"@now")
            def = QString::number(qint64(std::llround(NowDateValue() * 1e10)));
        else if (def == u"@template")
            def = templateDefault(key);
        const QString v = Raw(section, key, def);
        switch (k.Type) {
        case OldKeyType::Byte:
            if (key == u"Kopiermodus") {
                const qint64 mode = toWhole(section, key, v, -2147483648.0, 2147483647.0);
                m_r.Set(key, mode < 0 || mode > 5 ? 0 : mode);
            } else {
                m_r.Set(key, toWhole(section, key, v, 0, 255));
            }
            break;
        case OldKeyType::Int16: m_r.Set(key, toWhole(section, key, v, -32768, 32767)); break;
        case OldKeyType::Int32: m_r.Set(key, toWhole(section, key, v, -2147483648.0, 2147483647.0)); break;
        case OldKeyType::Double: m_r.Set(key, toNumber(section, key, v)); break;
        case OldKeyType::Currency: {
            const double c = toNumber(section, key, v);
            if (std::fabs(c) > 922337203685477.0)
                fail(AppErr::Overflow, section, key, v);
            m_r.Set(key, std::nearbyint(c * 10000.0) / 10000.0);
            break;
        }
        case OldKeyType::Date: m_r.Set(key, toNumber(section, key, v) / 1e10); break;
        case OldKeyType::TimeSeconds: {
            const double days = toNumber(section, key, v) / 1e10;
            const double fraction = days - std::floor(days);
            m_r.Set(key, double(std::llround(fraction * 86400.0) % 86400));
            break;
        }
        case OldKeyType::Password: m_r.Set(key, decodePassword(v)); break;
        case OldKeyType::Text: m_r.Set(key, decodeText(key, v)); break;
        }
    }

private:
    static QString templateDefault(const QString& key)
    {
        if (key == u"KopieDateiendung")
            return DefaultFileNameTemplate(TemplateCopy);
        if (key == u"KopieDateiendungQ")
            return DefaultFileNameTemplate(TemplateSource);
        if (key == u"KopieDateiendungZ")
            return DefaultFileNameTemplate(TemplateDest);
        return DefaultFileNameTemplate(TemplateSourceDest);
    }
    static QString decodeText(const QString& key, QString v)
    {
        if (key == u"Beschreibung")
            v.replace(QStringLiteral("°^"), QStringLiteral("\r\n"));
        else if (key == u"KopierroutineD")
            v.replace(QChar(0x00BF), u'"');
        else if (key == u"ZipdateiName" || key == u"SicherungName")
            v.replace(u'?', u'"');
        else if (key == u"Backupordner")
            v = v.isEmpty() || v.endsWith(u'\\') ? v : v + u'\\';
        else if (key == u"KopierversucheRegeln")
            v = v.trimmed();
        return v;
    }

    const QString& m_path;
    OldProfileRecord& m_r;
};

bool isEmailDetail(const char16_t* key)
{
    const QString k = QString::fromUtf16(key);
    return k.startsWith(u"Email_") && k != u"Email_Versenden";
}

void readFolders(Reader& rd, OldProfileRecord& r, bool sources)
{
    const QString section = sources ? QStringLiteral("Quellordner") : QStringLiteral("Zielordner");
    const QString letter = sources ? QStringLiteral("Q") : QStringLiteral("Z");
    for (int n = 0;; ++n) {
        const QString num = QString::number(n);
        OldFolderEntry e;
        e.Path = rd.Text(section, letter + num);
        if (e.Path.isEmpty())
            break;
        e.Activated = rd.Flag(section, letter + num + QStringLiteral("Check"));
        if (sources) {
            const qint64 quk = rd.Byte(section, letter + num + QStringLiteral("QUK"));
            e.FlagA = quk & 1;
            e.FlagB = quk & 2;
        }
        e.Login = rd.Text(section, QStringLiteral("L") + num);
        e.Password = rd.Password(section, QStringLiteral("P") + num);
        (sources ? r.SourcesActivated : r.TargetsActivated) += e.Activated ? 1 : 0;
        (sources ? r.Sources : r.Targets).append(e);
    }
}

void readFilterRows(Reader& rd, QList<OldFilterRow>& rows, const QString& section)
{
    for (int n = 0;; ++n) {
        const QString f = QStringLiteral("F") + QString::number(n);
        OldFilterRow row;
        row.Text = rd.Text(section, f);
        if (row.Text.isEmpty())
            break;
        row.Activated = rd.Flag(section, f + QStringLiteral("Check"));
        rows.append(row);
    }
}

void readDrives(Reader& rd, OldProfileRecord& r)
{
    const QString s = QStringLiteral("Netzlaufwerk");
    for (int k = 1;; ++k) {
        const QString lw = QStringLiteral("LW") + QString::number(k);
        OldDriveEntry d;
        d.Drive = rd.Text(s, lw);
        if (d.Drive.isEmpty())
            break;
        d.Activated = rd.Flag(s, lw + QStringLiteral("Check"));
        d.Folder = rd.Text(s, lw + QStringLiteral("Ordner"));
        d.User = rd.Text(s, lw + QStringLiteral("Benutzer"));
        d.Password = rd.Password(s, lw + QStringLiteral("PW"));
        r.Drives.append(d);
    }
}

void readServices(Reader& rd, OldProfileRecord& r)
{
    const QString s = QStringLiteral("Dienste");
    for (int i = 0; i < 2; ++i) {
        for (int n = 1;; ++n) {
            const QString d = QStringLiteral("D") + QString::number(i) + QString::number(n);
            OldServiceEntry e;
            e.Name = rd.Text(s, d);
            if (e.Name.isEmpty())
                break;
            e.Activated = rd.Flag(s, d + QStringLiteral("Check"));
            e.Action = rd.Byte(s, d + QStringLiteral("Aktion"));
            e.DisplayName = rd.Text(s, d + QStringLiteral("Aname"), e.Name);
            e.Conditions = rd.Text(s, d + QStringLiteral("Vorgang"), QStringLiteral("-----"));
            e.Computer = rd.Text(s, d + QStringLiteral("Comp"));
            e.User = rd.Text(s, d + QStringLiteral("Cuser"));
            e.Password = rd.Password(s, d + QStringLiteral("CPW"));
            r.Services[i].append(e);
        }
    }
}

bool blank(const QString& s) { return s.trimmed().isEmpty(); }

} // namespace

void OldProfileRecord::Clear() { *this = OldProfileRecord{}; }

qint64 OldProfileRecord::Number(const QString& key) const
{
    const QVariant v = Values.value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble());
    return v.toLongLong();
}

double OldProfileRecord::Real(const QString& key) const { return Values.value(key).toDouble(); }

QString OldProfileRecord::Text(const QString& key) const
{
    const QVariant v = Values.value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

void SetOldPasswordDecoder(std::function<QString(const QString&)> decoder) { passwordDecoder() = std::move(decoder); }
bool OldPasswordDecoderInstalled() { return bool(passwordDecoder()); }

bool OldDateFromStored(const QString& stored, double* value)
{
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v / 1e10;
    return true;
}

bool Profil3Laden(const QString& path, OldProfileRecord& record, QString& errorText)
{
    record.Clear();
    Reader rd(path, record);
    try {
        bool email = false;
        for (const OldKey& k : kKeys) {
            if (isEmailDetail(k.Key) && !email)
                continue;
            rd.Single(k);
            if (QStringView(k.Key) == u"Email_Versenden")
                email = record.Number(QStringLiteral("Email_Versenden")) == 1;
        }
        readFolders(rd, record, true);
        readFolders(rd, record, false);
        readFilterRows(rd, record.FolderFilters, QStringLiteral("FilterOrdner"));
        readFilterRows(rd, record.FileFilters, QStringLiteral("FilterDateien"));
        readDrives(rd, record);
        readServices(rd, record);
    } catch (const ReadFailure& f) {
        errorText = TL(1392, QStringLiteral("Fehler '%1' in Zeile %2 beim Laden des Profils '%3' aufgetreten!"),
                       QString::number(f.Number) + QStringLiteral(" - ") + f.Description, rd.Step, path);
        return false;
    }
    Profil3LadenÜberprüfen(record);
    return true;
}

void Profil3LadenÜberprüfen(OldProfileRecord& r)
{
    const qint64 mode = r.Number(QStringLiteral("Kopiermodus"));
    // The copy-mode rule table; -1 keeps what was read.
    struct Rule {
        const char* Key;
        int ByMode[6];
    };
    static const Rule rules[] = {
        {"NichtvorhandeneDatenKopieren", {1, -1, -1, -1, 1, 1}},
        {"DatenImZielLöschen", {1, 0, -1, 0, 0, -1}},
        {"GefilterteDatenImZielLöschen", {-1, 0, -1, 0, 0, -1}},
        {"ZieldateiBehandeln", {3, 2, -1, 2, 0, -1}},
        {"DatenInQuelleLöschen", {0, 0, -1, 0, 0, -1}},
        {"DateiZippen", {0, 0, -1, 0, 0, 0}},
        {"ZieldateiBehandelnZusatzoptionAktiv", {1, 0, -1, 0, 0, -1}},
        {"ZieldateiBehandelnZusatzoptionArt", {2, 0, -1, 0, 0, -1}},
    };
    for (const Rule& rule : rules)
        r.Set(QString::fromUtf8(rule.Key), rule.ByMode[mode] >= 0 ? QVariant(qint64(rule.ByMode[mode]))
                                                                  : r.Values.value(QString::fromUtf8(rule.Key)));

    auto zero = [&r](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            r.Set(QString::fromUtf8(k), qint64(0));
    };
    const QString stamp = QStringLiteral("%P% (yy_mm_dd hh_mm_ss)");
    if (mode == 5) {
        if (blank(r.Text(QStringLiteral("SicherungName"))))
            r.Set(QStringLiteral("SicherungName"), stamp);
        if (blank(r.Text(QStringLiteral("ZipdateiName"))))
            r.Set(QStringLiteral("ZipdateiName"), stamp);
        if (r.Number(QStringLiteral("ZipSichernPWaktiv")) == 1 && r.Text(QStringLiteral("ZipSichernPW")).isEmpty())
            r.Set(QStringLiteral("ZipSichernPWaktiv"), qint64(0));
        if (r.Number(QStringLiteral("ZipSichernKompression")) > 9)
            r.Set(QStringLiteral("ZipSichernKompression"), qint64(6));
    } else {
        zero({"ZipSichern", "SicherungGenerationen", "SicherungGenerationenTyp", "SicherungGenerationenAnzahl",
              "SicherungGenerationenAnzahlTage", "SicherungOrdner", "OrdnerProQuelleNeuErstellen",
              "SicherungsordnerReihenfolge"});
    }
    if (mode == 3) {
        if (r.Number(QStringLiteral("OrdnerGegenüberLöschen")) == 0 && r.Number(QStringLiteral("GegenüberLöschen")) == 0)
            r.Set(QStringLiteral("Strukturkonflikt"), qint64(0));
        if (r.Number(QStringLiteral("Strukturkonflikt")) == 0)
            zero({"GegenüberLöschen", "OrdnerGegenüberLöschen"});
        const struct {
            const char* Key;
            int Kind;
        } templates[] = {{"KopieDateiendung", TemplateCopy},
                         {"KopieDateiendungQ", TemplateSource},
                         {"KopieDateiendungZ", TemplateDest}};
        for (const auto& t : templates) {
            const QString key = QString::fromLatin1(t.Key);
            const QString v = r.Text(key);
            if (v.isEmpty() || !v.contains(QStringLiteral("%1")) || !v.contains(QStringLiteral("%2")))
                r.Set(key, DefaultFileNameTemplate(t.Kind));
        }
    } else {
        zero({"DateiDatumskonflikt", "QuelleZielBehandeln", "KopieImmerÜberschreiben", "SyncInhaltCheck",
              "SyncGroesseCheck", "Strukturkonflikt", "GegenüberLöschen", "OrdnerGegenüberLöschen", "Master",
              "MasterDatenLöschen"});
        for (const char* k : {"KopieDateiendung", "KopieDateiendungQ", "KopieDateiendungZ", "KopieDateiendungU"})
            r.Set(QString::fromLatin1(k), QString());
    }
    if (r.Text(QStringLiteral("Backupordner")) == u"\\")
        r.Set(QStringLiteral("Backupordner"), QString());
    if (r.Number(QStringLiteral("KopierroutineCbytes")) < 10000)
        r.Set(QStringLiteral("KopierroutineCbytes"), qint64(10000));
    if (r.Number(QStringLiteral("Kopierversuche")) == 0)
        r.Set(QStringLiteral("Kopierversuche"), qint64(1));
    const qint64 method = r.Number(QStringLiteral("Kopierroutine"));
    if (method != 1 && method != 2)
        r.Set(QStringLiteral("KopierversucheVorgangFortsetzen"), qint64(0));
    if (r.Number(QStringLiteral("QZZeitabstand")) < 500)
        r.Set(QStringLiteral("QZZeitabstand"), qint64(500));
    if (r.Number(QStringLiteral("DatenLöschen")) != 2) {
        zero({"BackupordnerGenerationen", "BackupZippen", "BackupordnerUnterordner"});
        r.Set(QStringLiteral("BackupordnerWasSichern"), r.Number(QStringLiteral("BackupordnerWasSichern")) & ~qint64(4));
    }
}
