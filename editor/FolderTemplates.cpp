#include "editor/FolderTemplates.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "filesystem/KnownFolders.h"
#include "filesystem/TextFile.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/frmSelectFileFolderDialog.h"

#include <QComboBox>
#include <QDir>

namespace {

const QString kModule = QStringLiteral("modGlobalFunctions");
const QString kSection = QStringLiteral("FolderTemplates");

QString templateKey(int n) { return QStringLiteral("F") + QString::number(n); }

void report(const char* procedure, const std::exception& e, const QVariantList& params = {})
{
    Fehlerbehandlung(QString::fromLatin1(procedure), kModule, 0, AppErrorFromException(e, kModule), params);
}

struct KnownFolder {
    const char* id;
    long textId;
    const char* name;
};

// In the order the list shows them.
const KnownFolder kKnownFolders[] = {
    {"{B4BFCC3A-DB2C-424C-B029-7FE99A87C641}", 1101, "Desktop"},
    {"{C4AA340D-F20F-4863-AFEF-F87EF2E6BA25}", 3783, "Desktop (Alle Benutzer)"},
    {"{1777F761-68AD-4D8A-87BD-30B759FA33DD}", 1103, "Eigene Favoriten"},
    {"{625B53C3-AB48-4EC1-BA1F-A1EF4146FC19}", 1104, "Startmenü"},
    {"{A4115719-D62E-491D-AA7C-E74B8BE3B067}", 3775, "Startmenü (alle Benutzer)"},
    {"{FDD39AD0-238F-46AF-ADB4-6C85480369C7}", 2985, "Eigene Dokumente"},
    {"{33E28130-4E1E-4676-835A-98395C3BC3BB}", 1113, "Eigene Bilder"},
    {"{4BD8D571-6D19-48D3-BE97-422220080E43}", 1105, "Eigene Musik"},
    {"{18989B1D-99B5-455B-841C-AB7C74E4DDFC}", 1106, "Eigene Videos"},
    {"{ED4824AF-DCE4-45A8-81E2-FC7965083634}", 2986, "Gemeinsame Dokumente"},
    {"{B6EBFB86-6907-413C-9AF7-4FC2ABF07CC5}", 2989, "Gemeinsame Bilder"},
    {"{3214FAB5-9757-4298-BB61-92A9DEAA44FF}", 2987, "Gemeinsame Musik"},
    {"{2400183A-6185-49FB-A2D8-4A392A602BA3}", 2988, "Gemeinsame Videos"},
    {"{FD228CB7-AE11-4AE3-864C-16F3910AB8FE}", 1107, "Schriftarten"},
    {"{A63293E8-664E-48DB-A079-DF759E0509F7}", 1108, "Vorlagen"},
    {"{B94237E7-57AC-4347-9151-B08C6C32D1F7}", 1114, "Vorlagen (alle Benutzer)"},
    {"{F38BF404-1D43-42F2-9305-67DE0B28FC23}", 1110, "Windows"},
    {"{3EB685DB-65F9-4CF6-A03A-E3EF65729F3D}", 1111, "Anwendungsdaten"},
    {"{62AB5D82-FDC1-4DC3-A9DD-070D1D495D97}", 1109, "Anwendungsdaten (alle Benutzer)"},
    {"{905e63b6-c1bf-494e-b29c-65b732d3d21a}", 1112, "Programme"},
    {"{F7F1ED05-9F6D-47A2-AAAE-29D317C6F066}", 3785, "Programme (Alle Benutzer)"},
    {"{7C5A40EF-A0FB-4BFC-874A-C0F2E0B9FA8E}", 3774, "Programme (x86)"},
    {"{DE974D24-D9C6-4D3E-BF91-F4455120B917}", 3786, "Programme (x86, Alle Benutzer)"},
    {"{56784854-C6CB-462b-8169-88E350ACB882}", 3676, "Windows-Kontakte"},
    {"{374DE290-123F-4565-9164-39C4925E467B}", 3787, "Eigene Downloads"},
    {"{3D644C9B-1FB8-4f30-9B45-F670235F79C0}", 6313, "Gemeinsame Downloads"},
    {"{bfb9d5e0-c6a9-404c-b2b2-ae6db6af4968}", 5001, "Links"},
    {"{69D2CF90-FC33-4FB7-9A0C-EBB0F0FCB43C}", 6314, "Fotoalben"},
    {"{5E6C858F-0E22-4760-9AFE-EA3317B67173}", 6315, "Benutzerordner"},
    {"{4C5C32FF-BB9D-43b0-B5B4-2D72E54EAAA4}", 6316, "Eigene Spielstände"},
    {"{3B193882-D3AD-4eab-965A-69829D1FB59F}", 6317, "Gespeicherte Bilder"},
    {"{b7bede81-df94-4682-a7d8-57a52620b86f}", 6318, "Gespeicherte Bildschirmfotos"},
    {"{A52BBA46-E9E1-435f-B3D9-28DAA648C0F6}", 6319, "OneDrive-Ordner"},
    {"{24D89E24-2F19-4534-9DDE-6A6671FBB8FE}", 6320, "OneDrive-Dokumente"},
    {"{339719B5-8C47-4894-94C2-D8F77ADD44A6}", 6321, "OneDrive-Bilder"},
};

void append(SpecialFolderTable& table, qint32& count, const QString& name, const QString& folder)
{
    if (table.size() <= count)
        table.resize(count + 1);
    QStringList row(5);
    row[2] = name;
    row[3] = folder;
    table[count] = row;
    ++count;
}

QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// The profiles of a profiles.ini, as the mail program and the browser write
// it: sections "Profile0", "Profile1", ... up to the first one without a
// name, a relative flag or a path. Each profile gives an entry named by
// textId; with defaultWord a profile marked "Default=1" is named "Default".
// afterEach runs on each profile's folder.
void appendProfiles(SpecialFolderTable& table, qint32& count, const QString& base, long textId,
                    const char* german, bool defaultWord, const std::function<void(const QString&)>& afterEach)
{
    const QString ini = base + QStringLiteral("profiles.ini");
    if (!xExistFile_W(ini))
        return;
    for (int n = 0;; ++n) {
        const QString section = QStringLiteral("profile") + QString::number(n);
        const QString name = ProfileGetItemWideOLD(section, QStringLiteral("Name"), QString(), ini);
        const QString relative = ProfileGetItemWideOLD(section, QStringLiteral("IsRelative"), QString(), ini);
        const QString path = ProfileGetItemWideOLD(section, QStringLiteral("Path"), QString(), ini);
        if (name.isEmpty() || relative.isEmpty() || path.isEmpty())
            return;
        const QString folder = relative == u"1" ? base + path : path;
        QString shown = name;
        if (defaultWord
            && ProfileGetItemWideOLD(section, QStringLiteral("Default"), QString(), ini) == u"1")
            shown = QStringLiteral("Default");
        append(table, count, TL(textId, QString::fromUtf8(german), shown), folder);
        if (afterEach)
            afterEach(folder);
    }
}

// The text of a settings file after the key text up to the quote that ends
// it (with skipToQuote, between the next two quotes after the key), with
// "\\" as "\"; empty when the file, the key or a quote is missing.
QString valueAfterKey(const QString& file, const QString& key, bool skipToQuote)
{
    QString text;
    if (!xExistFile_W(file) || !XGetFileContentW(file, text))
        return {};
    const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    qsizetype start = at + key.size();
    if (skipToQuote) {
        const qsizetype open = text.indexOf(u'"', start);
        if (open < 0)
            return {};
        start = open + 1;
    }
    const qsizetype close = text.indexOf(u'"', start);
    if (close < 0)
        return {};
    return text.mid(start, close - start).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
}

// A browser's default profile folder and the download folder its settings
// name.
void appendBrowser(SpecialFolderTable& table, qint32& count, const QString& profile, long profileText,
                   const char* profileGerman, long downloadText, const char* downloadGerman)
{
    if (!xExistFolder_W(profile))
        return;
    append(table, count, TL(profileText, QString::fromUtf8(profileGerman)), profile);
    const QString download = valueAfterKey(profile + QStringLiteral("/Preferences"),
                                           QStringLiteral("savefile\":{\"default_directory\":\""), false);
    if (!download.isEmpty())
        append(table, count, TL(downloadText, QString::fromUtf8(downloadGerman)), download);
}

} // namespace

void GetAllFolderTemplates(QComboBox* list, std::optional<SettingsDictionary>& settings)
{
    try {
        if (Options().FolderTemplatesDeactivate)
            return;
        if (!settings) {
            settings.emplace();
            ProfileLoadDIC(Paths().SettingsFile, *settings);
        }
        for (int n = 0;; ++n) {
            const QString value = ProfileGetItemDIC(kSection, templateKey(n), QString(), *settings);
            if (value.isEmpty())
                return;
            if (list)
                list->addItem(value);
        }
    } catch (const std::exception& e) {
        report("GetAllFolderTemplates", e);
    }
}

void InstallFolderTemplateLister()
{
    SetFolderTemplateLister([](QComboBox* box) {
        std::optional<SettingsDictionary> settings;
        GetAllFolderTemplates(box, settings);
    });
}

bool AddNewFolderTemplate(const QString& folder, QComboBox* list, bool addToList)
{
    try {
        if (Options().FolderTemplatesLock)
            return false;
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        int n = 0;
        for (;; ++n) {
            const QString value = ProfileGetItemDIC(kSection, templateKey(n), QString(), dic);
            if (value.isEmpty())
                break;
            if (value == folder)
                return false;
        }
        ProfileSaveItemDIC(kSection, templateKey(n), folder, dic);
        QString error;
        ProfileSaveDIC(dic, Paths().SettingsFile, error);
        if (addToList && list)
            list->addItem(folder);
        return true;
    } catch (const std::exception& e) {
        report("AddNewFolderTemplate", e, {folder});
        return false;
    }
}

void GetAllSpecialFolders(SpecialFolderTable& table, qint32& count)
{
    try {
        for (const KnownFolder& k : kKnownFolders) {
            const QString folder = xGetKnownFolderPath(QString::fromLatin1(k.id));
            if (!folder.isEmpty())
                append(table, count, TL(k.textId, QString::fromUtf8(k.name)), folder);
        }
        const QString home = QDir::homePath();
        appendProfiles(table, count, home + QStringLiteral("/.thunderbird/"), 6143, "Thunderbird-Profil '%1'", false,
                       {});
        appendProfiles(table, count, home + QStringLiteral("/.mozilla/firefox/"), 6144, "Firefox-Profil '%1'", true,
                       [&](const QString& profile) {
                           const QString download =
                               valueAfterKey(withSlash(profile) + QStringLiteral("prefs.js"),
                                             QStringLiteral("user_pref(\"browser.download.lastDir\""), true);
                           if (!download.isEmpty())
                               append(table, count, TL(6145, QStringLiteral("Firefox-Downloadordner")), download);
                       });
        const QString config = withSlash(xGetKnownFolderPath(KnownFolderId::RoamingAppData));
        appendBrowser(table, count, config + QStringLiteral("google-chrome/Default"), 6146,
                      "Chrome-Standardprofil", 6147, "Chrome-Downloadordner");
        appendBrowser(table, count, config + QStringLiteral("microsoft-edge/Default"), 6148, "Edge Standardprofil",
                      6149, "Edge-Downloadordner");
        GetWinBibs(table, count);
    } catch (const std::exception& e) {
        report("GetAllSpecialFolders", e);
    }
}

QString GetOutlookPath() { return {}; }
