#pragma once
// The classic "Like" pattern language: "*" any run of characters (also none),
// "?" one character, "#" one digit, "[list]" one character of the list and
// "[!list]" one character not in it, with ranges such as "a-f"; every other
// character matches itself. The whole text must match the whole pattern.
// Comparison is exact; callers that ignore case lower both sides first.
#include <QString>

bool LikeMatch(QStringView text, QStringView pattern);

// False when the pattern opens a character list with "[" that no "]" after
// it closes: such a pattern is refused where a pattern is typed (LikeMatch
// would take the "[" literally).
bool LikePatternWellFormed(QStringView pattern);
