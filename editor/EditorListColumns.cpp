#include "editor/EditorListColumns.h"

#include "settings/Translate.h"

QString ListColumn::Caption() const { return TextId > 0 ? TL(TextId, Text) : Text; }

QString ListColumn::Tooltip() const { return TipId > 0 ? TL(TipId, Tip) : Tip; }

namespace {

ListColumn col(int id, const QString& text) { return {id, text}; }
ListColumn hidden(const QString& text) { return {0, text, true}; }
ListColumn mark(int tipId, const QString& tip) { return {0, {}, false, true, tipId, tip}; }

} // namespace

QList<ListColumn> ListColumnsOf(const QString& list)
{
    if (list == u"lvwFolder(0)")
        return {col(3057, QStringLiteral("Quellordner")),
                mark(3058, QStringLiteral("Alle Unterordner im Quellordner ausschließen")),
                mark(3059, QStringLiteral("Alle Dateien im Stammverzeichnis des Quellordners ausschließen")),
                col(1002, QStringLiteral("Benutzername")), col(2992, QStringLiteral("Passwort"))};
    if (list == u"lvwFolder(1)")
        return {col(3064, QStringLiteral("Zielordner")), col(1002, QStringLiteral("Benutzername")),
                col(2992, QStringLiteral("Passwort"))};
    if (list == u"lvwFolder(2)")
        return {col(3057, QStringLiteral("Quellordner")), {5809, QStringLiteral("Kopierrichtung"), false, true},
                col(3064, QStringLiteral("Zielordner"))};
    if (list == u"lvwFilter")
        return {col(5803, QStringLiteral("Filteraktion")),
                col(5804, QStringLiteral("Filtertyp")),
                col(6055, QStringLiteral("Filtertext")),
                col(5806, QStringLiteral("Vergleichskriterium")),
                col(5807, QStringLiteral("Filterziel")),
                mark(5827, QStringLiteral("Groß- und Kleinschreibung ignorieren")),
                hidden(QStringLiteral("Attributes")),
                hidden(QStringLiteral("SizeUnit")),
                hidden(QStringLiteral("TimeUnit")),
                hidden(QStringLiteral("Date1")),
                hidden(QStringLiteral("Date2")),
                col(3802, QStringLiteral("Notizen")),
                hidden(QStringLiteral("MatchPartial"))};
    if (list == u"lvwLW")
        return {col(1006, QStringLiteral("Verbindungstyp")), col(1005, QStringLiteral("Laufwerksbuchstabe")),
                col(6365, QStringLiteral("Laufwerk / Container")), col(1007, QStringLiteral("Laufwerksname")),
                col(1001, QStringLiteral("Ordner")), col(1002, QStringLiteral("Benutzername")),
                col(2992, QStringLiteral("Passwort")), hidden(QStringLiteral("Drives"))};
    if (list == u"lvwPrg")
        return {col(5796, QStringLiteral("Programm")), col(5797, QStringLiteral("Parameter")),
                col(5794, QStringLiteral("Ausführungszeitpunkt")), col(5792, QStringLiteral("Startbedingungen")),
                col(5800, QStringLiteral("Fensterstatus")), col(5791, QStringLiteral("Wartezeit")),
                col(71, QStringLiteral("Beenden"))};
    if (list == u"lvwDienst")
        return {col(90, QStringLiteral("Dienst")), col(5798, QStringLiteral("Änderungszeitpunkt")),
                col(2645, QStringLiteral("Dienststatus")), col(5790, QStringLiteral("Bedingungen")),
                col(3268, QStringLiteral("Computer")), col(3278, QStringLiteral("Benutzerkonto")),
                col(2992, QStringLiteral("Passwort"))};
    if (list == u"lvwVBScript")
        return {col(5788, QStringLiteral("VB-Skript")), col(5794, QStringLiteral("Ausführungszeitpunkt")),
                col(5792, QStringLiteral("Startbedingungen")), col(5791, QStringLiteral("Wartezeit"))};
    if (list == u"lvwVars")
        return {col(6350, QStringLiteral("Variable")), col(6351, QStringLiteral("Variablenwert"))};
    return {};
}
