#pragma once
// What a filter row shows: the names of its action, type, target and
// use-with value, the display text of its value, the case mark, and its
// image. One rule decides the image wherever a row is made or changed (a row
// added, rewritten by the filter dialog, or changed from the row menu): the
// image tells include from exclude and a file rule from a folder rule, and a
// rule is a file rule when its target is one of the file targets 0 to 7 (the
// level rule's targets 15 and 16 and the folder targets 8 to 14 are folder
// rules). Numbers outside a vocabulary show an empty name.
#include "editor/EditorRows.h"

#include <QString>

// The images of the main window's list a filter row shows.
inline constexpr int kFilterImageExcludeFile = 9;
inline constexpr int kFilterImageExcludeFolder = 10;
inline constexpr int kFilterImageIncludeFile = 28;
inline constexpr int kFilterImageIncludeFolder = 29;

// True for the file targets 0 to 7.
bool FilterRowIsFileRule(int target);
// The image of a rule with this action (1 include, else exclude) and target.
int FilterRowImage(int action, int target);

QString FilterActionName(int action);
QString FilterTypeName(int type);
QString FilterTargetName(int target);
QString FilterUseWithName(int useWith);
// "Ja" when the flag is not 0, else "-".
QString FilterCaseText(int ignoreCase);
// The value as the text column shows it: sizes and ages with their unit
// name, a period as its two dates joined by " - ", one date for the date
// types, the attribute letters of the mask, else the text unchanged. Dates
// are day numbers in the program's date display format.
QString FilterDisplayText(int type, const QString& text, int sizeUnit, int timeUnit, int value1, int value2,
                          int attributes);

// Puts the shown texts into a filter row laid out as FilterRow makes it,
// from the values the row holds; the hidden values stay as they are.
void SetFilterRowTexts(EditorRow& row);
// The image of a filter row from its hidden values.
int FilterRowImage(const EditorRow& row);
