/*
 * Loads and saves the service tool's options through a settings dictionary, and stores the link's
 * port and the autostart entry. Loading replaces unreadable values and limits the counts, so
 * callers get values within range whatever the file holds. The port takes a separate path: it goes
 * to the global data file after PortTextToSave has checked it.
 */
#include "scheduler/servicetool/ServiceToolOptions.h"

#include "core/ProgramPaths.h"
#include "scheduler/SchedulerAutostart.h"
#include "scheduler/servicetool/ServiceToolLink.h"
#include "settings/Ini.h"

#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("OptionsServiceTool");

// byDefault serves twice: for a missing key and for a text that is no number. Any number other
// than 1 is off, so "2" gives false even where the default is true.
bool flag(const SettingsDictionary& dic, const QString& key, bool byDefault)
{
    bool ok = false;
    const int v = ProfileGetItemDIC(kSection, key, byDefault ? QStringLiteral("1") : QStringLiteral("0"), dic)
                      .trimmed()
                      .toInt(&ok);
    return ok ? v == 1 : byDefault;
}

// A number out of range moves to the nearest limit instead of the default: with 50 to 9999, "20"
// gives 50, while "abc" gives byDefault.
int count(const SettingsDictionary& dic, const QString& key, int byDefault, int low, int high)
{
    bool ok = false;
    const int v = ProfileGetItemDIC(kSection, key, QString::number(byDefault), dic).trimmed().toInt(&ok);
    return ok ? std::clamp(v, low, high) : byDefault;
}

QString bit(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

ServiceToolOptionValues LoadServiceToolOptionValues()
{
    const QString& own = Paths().ServiceToolSettingsFile;
    SettingsDictionary dic;
    // The choice is made for the whole file, not per key: once the tool's own file exists, a key
    // missing there gets its default and not the value of the main settings.
    ProfileLoadDIC(QFileInfo::exists(own) ? own : Paths().SettingsFile, dic);
    ServiceToolOptionValues v;
    v.StartAtLogin = flag(dic, QStringLiteral("StartAtLogin"), false);
    v.SaveFormPos = flag(dic, QStringLiteral("SaveFormPos"), true);
    v.ShowAtSystray = flag(dic, QStringLiteral("ShowAtSystray"), true);
    v.ShowPopupMessagesStart = flag(dic, QStringLiteral("ShowPopupMessagesStart"), true);
    v.ShowPopupMessagesEnd = flag(dic, QStringLiteral("ShowPopupMessagesEnd"), true);
    v.ShowPopupMessagesError = flag(dic, QStringLiteral("ShowPopupMessagesError"), true);
    v.LogLimitLineCount = flag(dic, QStringLiteral("LogLimitLineCount"), true);
    v.LogMaxLineCount = count(dic, QStringLiteral("LogMaxLineCount"), 1000, 50, 9999);
    v.RemoveOldLogEntries = flag(dic, QStringLiteral("RemoveOldLogEntries"), false);
    v.RemoveOldLogEntriesDays = count(dic, QStringLiteral("RemoveOldLogEntriesDays"), 30, 1, 999);
    return v;
}

QString SaveServiceToolOptionValues(const ServiceToolOptionValues& v)
{
    const QString& path = Paths().ServiceToolSettingsFile;
    SettingsDictionary dic;
    // Loading the present content first keeps what this routine does not set, such as the day of
    // the last log removal kept by ServiceToolLogUpkeep.
    ProfileLoadDIC(path, dic);
    ProfileSaveItemDIC(kSection, QStringLiteral("StartAtLogin"), bit(v.StartAtLogin), dic);
    ProfileSaveItemDIC(kSection, QStringLiteral("SaveFormPos"), bit(v.SaveFormPos), dic);
    ProfileSaveItemDIC(kSection, QStringLiteral("ShowAtSystray"), bit(v.ShowAtSystray), dic);
    ProfileSaveItemDIC(kSection, QStringLiteral("ShowPopupMessagesStart"), bit(v.ShowPopupMessagesStart), dic);
    ProfileSaveItemDIC(kSection, QStringLiteral("ShowPopupMessagesEnd"), bit(v.ShowPopupMessagesEnd), dic);
    ProfileSaveItemDIC(kSection, QStringLiteral("ShowPopupMessagesError"), bit(v.ShowPopupMessagesError), dic);
    ProfileSaveItemDIC(kSection, QStringLiteral("LogLimitLineCount"), bit(v.LogLimitLineCount), dic);
    // The counts are written as given; the limits are applied when loading.
    ProfileSaveItemDIC(kSection, QStringLiteral("LogMaxLineCount"), QString::number(v.LogMaxLineCount), dic);
    ProfileSaveItemDIC(kSection, QStringLiteral("RemoveOldLogEntries"), bit(v.RemoveOldLogEntries), dic);
    ProfileSaveItemDIC(kSection, QStringLiteral("RemoveOldLogEntriesDays"), QString::number(v.RemoveOldLogEntriesDays), dic);
    QString error;
    ProfileSaveDIC(dic, path, error);
    return error;
}

QString SaveServicePort(const QString& portText)
{
    // The result can differ from the input, for example "62324" for "0", so a caller should show
    // the returned text in the field.
    const QString text = PortTextToSave(portText);
    ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ServicePort"), text, Paths().GlobalDataFile, true);
    return text;
}

QString ServiceToolAutostartCommand(const QString& programPath)
{
    return AutostartCommand(programPath, QStringLiteral("-ST -ws"));
}

void Setup_ServcieTool_Autostart(bool on)
{
    // The same value name is used for writing and removing; under a changed name, switching off
    // would miss an entry written earlier.
    SetupAutostartValue(kServiceToolAutostartValue, on, ServiceToolAutostartCommand(Paths().AppFullPath));
}
