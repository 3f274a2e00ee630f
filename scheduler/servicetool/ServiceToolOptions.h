#pragma once
// The service tool's options: [OptionsServiceTool] of ServiceTool.data (read
// from the main settings file while ServiceTool.data does not exist, always
// written to ServiceTool.data), the port of the link ([Options]
// "ServicePort" of Global.data) and the log-on autostart entry "Dorader 4
// Service Tool Winstart", which starts the program with "-ST -ws".
// A stored value that is no number gives that key's default; the line and
// day counts are kept within their ranges (50 to 9999, 1 to 999).
#include <QString>

struct ServiceToolOptionValues {
    bool StartAtLogin = false;
    bool SaveFormPos = true;
    bool ShowAtSystray = true;
    bool ShowPopupMessagesStart = true;
    bool ShowPopupMessagesEnd = true;
    bool ShowPopupMessagesError = true;
    bool LogLimitLineCount = true;
    int LogMaxLineCount = 1000;
    bool RemoveOldLogEntries = false;
    int RemoveOldLogEntriesDays = 30;
};

inline const QString kServiceToolAutostartValue = QStringLiteral("Dorader 4 Service Tool Winstart");

ServiceToolOptionValues LoadServiceToolOptionValues();
// Writes the ten keys into ServiceTool.data, keeping its other sections;
// empty on success, else the error text.
QString SaveServiceToolOptionValues(const ServiceToolOptionValues& values);
// Saves the port field's text as [Options] "ServicePort" of Global.data
// ("62324" for a text that is no port) and gives back the text saved.
QString SaveServicePort(const QString& portText);
// Writes the autostart entry when on, else removes it.
void Setup_ServcieTool_Autostart(bool on);
// The entry's command for the program path.
QString ServiceToolAutostartCommand(const QString& programPath);
