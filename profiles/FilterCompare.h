#pragma once
// The comparisons the filter engine is built from, also used on their own by
// the profile list search, the report search and the filter dialog:
//  - wildcard patterns (system/LikePattern.h: * ? # [list] [!list]), the
//    whole text against the whole pattern, with or without regard to case;
//  - exact text equality, code unit for code unit;
//  - the regular-expression test: the pattern is searched anywhere in the
//    text unless it anchors itself; ignoring case is an option of the
//    expression, the pattern text itself is never changed (lower-casing it
//    would turn \D \S \W into \d \s \w); an invalid pattern is a failed test;
//  - calendar ages in years, months and quarters between two date values;
//  - the moment filters measure ages against: the profile clock
//    (ProfileClockNow), in whole seconds.
#include <QRegularExpression>
#include <QString>

class QObject;

bool IsLikeText(const QString& text, const QString& pattern);
bool IsLikeBinary(const QString& text, const QString& pattern);
bool IsEqualBinary(const QString& first, const QString& second);

// The expression options the filter engine uses for one pattern.
QRegularExpression MakeFilterRegExp(const QString& pattern, bool ignoreCase);

// True when the pattern is found in the text. An invalid pattern gives false
// and, with showMessage, the warning "Der reguläre Ausdruck ist ungültig!"
// over the owner window.
bool TestRegExp(const QString& pattern, const QString& text, bool ignoreCase, bool showMessage = false,
                QObject* owner = nullptr);

// Whole calendar years and months from the first to the second date value (a
// day of month the target month lacks counts as its last day), negative when
// the second date lies before the first.
qint32 GetAgeYears(double first, double second);
qint32 GetAgeMonths(double first, double second);
// Months / 3, plus the days left over / 100: 4 months and 15 days give
// 1.333 + 0.15.
double GetAgeQuarters(double first, double second);

// The current local moment as a date value, by the profile clock.
double FilterClockNow();
