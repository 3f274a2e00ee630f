/*
 * Turns status codes and start modes into text and shortens time texts. Status texts are
 * translated here, while a start mode yields its German name and text id separately, for the
 * caller to translate.
 */
#include "scheduler/TaskTexts.h"

#include "settings/Translate.h"

// The tooltip is written on every path; code 0 clears it, so a reused string keeps no earlier
// text.
QString GetTaskStatusText(int code, QString& tooltip)
{
    switch (code) {
    case 0:
        tooltip.clear();
        return QStringLiteral("-");
    case 1:
        tooltip = TL(3610, QStringLiteral("Task ist gestartet und läuft"));
        return TL(5860, QStringLiteral("Gestartet"));
    case 2:
        tooltip = TL(3611, QStringLiteral("Der Task wurde ohne Fehler beendet"));
        return TL(5861, QStringLiteral("Beendet"));
    case 3:
        tooltip = TL(3612, QStringLiteral("Der Task wurde mit Fehler beendet"));
        return TL(5862, QStringLiteral("Beendet (Fehler)"));
    case 4:
        tooltip = TL(3613, QStringLiteral("Task ist angehalten"));
        return TL(5863, QStringLiteral("Angehalten"));
    default:
        tooltip = TL(5864, QStringLiteral("Unbekannt"));
        return tooltip;
    }
}

namespace {

// The start modes' names with their text ids, modes 0 to 13.
struct StartModeText {
    long Id;
    const char* German;
};
// The start mode is the index, so the order of the rows is fixed. The limit 13 in both functions
// below and in TaskStartModeText must match the last row.
const StartModeText kStartModes[] = {
    {1263, "Einmalig"},          {1264, "Täglich"},           {1265, "Wöchentlich"},
    {1273, "Monatlich"},         {1275, "Intervall"},         {1276, "Sitzungsende"},
    {1277, "System- oder Sitzungsstart"},     {2900, "Verbindung"},        {3025, "Überwachung"},
    {8102, "Scheduler-Aktivierung"}, {8103, "Bildschirmschoner"}, {8104, "Systemleerlauf"},
    {8105, "System-Wake-Up"},    {8106, "Monitor-Standby (hier nicht verfügbar)"},
};

} // namespace

QString StartModeName(int mode)
{
    if (mode < 0 || mode > 13)
        return QStringLiteral("-");
    return QString::fromUtf8(kStartModes[mode].German);
}

long StartModeTextId(int mode) { return mode < 0 || mode > 13 ? 0 : kStartModes[mode].Id; }

// "14:05:00" becomes "14:05" and "2:05:00 PM" becomes "2:05 PM", while "14:05:30" keeps its
// seconds.
void Time_RemoveSeconds(QString& text)
{
    if (text.endsWith(QStringLiteral(":00")))
        text.chop(3);
    else
        text.replace(QStringLiteral(":00 "), QStringLiteral(" "));
}
