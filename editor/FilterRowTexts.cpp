#include "editor/FilterRowTexts.h"

#include "editor/EditorPages.h"
#include "profiles/ProfileFilters.h"
#include "settings/DateTimeFormats.h"
#include "settings/GlobalWords.h"
#include "settings/Translate.h"

namespace {

QString wordOf(const QStringList& words, int i) { return i >= 0 && i < words.size() ? words.at(i) : QString(); }

QString dateText(int day) { return FormatDateValue(double(day), TimeFormats().DateDisplayFormat); }

} // namespace

bool FilterRowIsFileRule(int target) { return target >= 0 && target <= 7; }

int FilterRowImage(int action, int target)
{
    const bool file = FilterRowIsFileRule(target);
    if (action == 1)
        return file ? kFilterImageIncludeFile : kFilterImageIncludeFolder;
    return file ? kFilterImageExcludeFile : kFilterImageExcludeFolder;
}

QString FilterActionName(int action) { return wordOf(FilterActionWords(), action); }
QString FilterTypeName(int type) { return wordOf(FilterTypeWords(), type); }
QString FilterTargetName(int target) { return wordOf(FilterCompareWithWords(), target); }
QString FilterUseWithName(int useWith) { return wordOf(FilterUseWithWords(), useWith); }

QString FilterCaseText(int ignoreCase)
{
    return ignoreCase != 0 ? TL(2565, QStringLiteral("Ja")) : QStringLiteral("-");
}

QString FilterDisplayText(int type, const QString& text, int sizeUnit, int timeUnit, int value1, int value2,
                          int attributes)
{
    switch (type) {
    case 3:
    case 4: return text + u' ' + wordOf(GlobalWords().SizeUnitNames, sizeUnit);
    case 5:
    case 6: return text + u' ' + wordOf(GlobalWords().TimeUnitNames, timeUnit);
    case 7:
    case 8: return dateText(value1) + QStringLiteral(" - ") + dateText(value2);
    case 9:
    case 10:
    case 11: return Filter_Get_Attributes_DisplayText(attributes);
    case 13:
    case 14:
    case 15: return dateText(value1);
    default: return text;
    }
}

void SetFilterRowTexts(EditorRow& row)
{
    const auto data = [&](int cell) { return row.Cell(cell).Data.toInt(); };
    const int type = data(1);
    row.Text = FilterActionName(row.Data.toInt());
    row.SetCell(1, FilterTypeName(type), row.Cell(1).Data);
    row.SetCell(2,
                FilterDisplayText(type, row.Cell(2).Data.toString(), data(7), data(8), data(9), data(10), data(6)),
                row.Cell(2).Data);
    row.SetCell(3, FilterTargetName(data(3)), row.Cell(3).Data);
    row.SetCell(4, FilterUseWithName(data(4)), row.Cell(4).Data);
    row.SetCell(5, FilterCaseText(data(5)), row.Cell(5).Data);
}

int FilterRowImage(const EditorRow& row) { return FilterRowImage(row.Data.toInt(), row.Cell(3).Data.toInt()); }
