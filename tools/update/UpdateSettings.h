#pragma once
// Section [Update] of the main settings file: the update tool's proxy,
// download folder and two options (read when the tool loads, written when it
// closes), and the three server addresses the main window hands to it
// ("VersionURL", "HistoryURL", "DownloadURL"; empty until a server exists).
// Also where a typed download folder points: "%TEMP%" is the data folder's
// own temp folder (made owner-only), the other placeholders expand as in
// every path.
#include <QString>

class SettingsDictionary;

struct UpdateSettings {
    bool UseProxy = false;
    QString ProxyName;
    QString ProxyPort = QStringLiteral("3128");
    QString ProxyUser;
    QString ProxyPW; // in the clear here, scrambled in the file
    bool PrgStartAutoCheck = false;
    bool UpdateShowGUI = true;
    QString Dpath = QStringLiteral("%TEMP%"); // as typed, placeholders unexpanded
};

UpdateSettings LoadUpdateSettings(const SettingsDictionary& dic);
// Sets the eight keys; the addresses and other keys stay.
void SaveUpdateSettings(const UpdateSettings& s, SettingsDictionary& dic);

struct UpdateAddresses {
    QString Version;
    QString History;
    QString Download;
};
// The addresses of [Update] in the main settings file, the history address
// for the language in force (see HistoryAddressForLanguage).
UpdateAddresses LoadUpdateAddresses(const QString& settingsFile);
// The change history in another language than German ends with that
// language's code and ".txt": "history.txt" becomes "historyeng.txt"; an
// address without ".txt" gets both appended. languageCode empty: German.
QString HistoryAddressForLanguage(const QString& address, const QString& languageCode);
// The code of the language in force ("eng", "spa", ...); empty for German.
QString CurrentLanguageCode();

// The download folder the typed text means, placeholders expanded, trimmed
// and ending in "/". "%TEMP%" (in any letter case) is the data folder's temp
// folder, made when missing and kept owner-only.
QString ExpandDownloadFolder(const QString& typed);
// The port box's rule on leaving it: "8080" unless the text is a number above 0.
QString ValidatedProxyPort(const QString& text);
