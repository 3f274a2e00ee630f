/*
 * Composes the tooltip of a report node from its action, its dates, its size and its attributes.
 * ReportTooltipText collects these parts separately, leaves out those without content and joins
 * them with line breaks; ReportTooltipSizeLine supplies the size line. Wording comes from the
 * translation table with German defaults.
 */
#include "report/ReportTooltip.h"

#include "copyrun/FileConflicts.h"
#include "settings/NumberFormat.h"
#include "report/ReportLegend.h"
#include "settings/Translate.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString tl(long id, const char* german) { return TL(id, QString::fromUtf8(german)); }

QString withValue(long id, const char* german, const QString& value)
{
    // A plain replacement and not QString::arg, so a percent sign inside the value is left as it
    // is.
    return tl(id, german).replace(QStringLiteral("%1"), value);
}

// The reason code of the "info" cell, when it holds a number.
bool infoNumber(const ReportInfo& info, int& number)
{
    // Kind 1 holds the number itself, kind 2 is read through its text form, and any other kind
    // counts as no reason code.
    if (info.Kind == 1) {
        number = info.ToNumber();
        return true;
    }
    if (info.Kind == 2) {
        bool ok = false;
        number = info.ToVariant().toString().toInt(&ok);
        return ok;
    }
    return false;
}

struct AttributeLine {
    QChar Letter;
    long Text;
    const char* German;
};
const AttributeLine kAttributes[] = {
    {u'A', 2956, "Archiv"},          {u'C', 2963, "Komprimiert"},     {u'E', 2960, "Verschlüsselt"},
    {u'H', 2958, "Versteckt"},       {u'I', 5615, "Nicht indiziert"}, {u'L', 2961, "Symbolischer Link"},
    {u'O', 2964, "Offline"},         {u'P', 2966, "Sparse-Datei"},    {u'R', 2959, "Schreibschutz"},
    {u'S', 2957, "System"},          {u'T', 2962, "Temporär"},        {u'V', 5623, "Virtuell"},
};

// The size is shown in bytes: the unit bytes, or the automatic unit for a
// size that stays in bytes.
bool shownInBytes(qint64 size, int unit) { return unit == 0 || (unit == 4 && size <= 1024); }
} // namespace

QString ReportTooltipSizeLine(qint64 size, int sizeUnit)
{
    // The exact byte count is added only when the main figure is in another unit. With the
    // automatic unit 4, a size of 1024 stands alone, while 2048 also gets its bytes in brackets.
    QString line = withValue(3296, "GRÖßE: %1", FormatSizeByUnit(sizeUnit, size, true, false, sizeUnit != 0));
    if (!shownInBytes(size, sizeUnit))
        line += QStringLiteral(" (") + FormatSizeByUnit(0, size, true, false, false) + u')';
    return line;
}

QString ReportTooltipText(const ReportTooltipNode& node, int sizeUnit)
{
    // Cells starts at column 2, so column 5 is index 3. value() returns an empty text beyond the
    // end, so a short list reads as empty cells.
    const auto cell = [&](int column) { return node.Cells.value(column - 2); };

    QString actionPart;
    if (node.Aktion != 11 && node.Aktion != 12) {
        // The profile row (0) names no action.
        const int row = ReportLegendRowOf(node.Aktion);
        if (row > 0) {
            actionPart = withValue(3317, "AKTION: %1", ReportActionName(node.Aktion));
            int reason = 0;
            if (infoNumber(node.Info, reason)) {
                const QString why = GetDateiInfo(reason);
                if (!why.isEmpty())
                    actionPart += kCrLf + kCrLf + why;
            }
            actionPart += kCrLf + kCrLf;
        }
    }

    QString datePart;
    // Indexed by column - 2, so the order must stay that of columns 2 to 4.
    const struct {
        long Text;
        const char* German;
    } dates[] = {{3293, "GEÄNDERT: %1"}, {3294, "ERSTELLT: %1"}, {3295, "LETZTER ZUGRIFF: %1"}};
    for (int c = 2; c <= 4; ++c)
        if (!cell(c).isEmpty())
            datePart += withValue(dates[c - 2].Text, dates[c - 2].German, cell(c)) + kCrLf;

    QString text = actionPart + datePart;
    QString sizePart;
    if (!cell(5).isEmpty())
        sizePart = ReportTooltipSizeLine(node.Size, sizeUnit) + kCrLf;
    if (!cell(6).isEmpty()) {
        QString lines;
        // Lines follow the order of the letters in the cell, not of the table: "RH" gives
        // Schreibschutz, then Versteckt. Letters missing from the table add nothing.
        for (const QChar ch : cell(6))
            for (const AttributeLine& a : kAttributes)
                if (ch == a.Letter)
                    lines += QStringLiteral(" ") + a.Letter + QStringLiteral(" - ") + tl(a.Text, a.German) + kCrLf;
        if (!lines.isEmpty())
            sizePart += kCrLf + tl(3297, "ATTRIBUTE:") + kCrLf + lines;
    }
    if (!text.isEmpty() && !sizePart.isEmpty())
        text += kCrLf + sizePart;
    else if (!sizePart.isEmpty())
        text = sizePart;
    // Each part ends with its own line break, so the surplus is cut here; 2 is the length of
    // kCrLf.
    while (text.endsWith(kCrLf))
        text.chop(2);
    return text;
}
