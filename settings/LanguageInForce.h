#pragma once
// The language in force and its texts, which TL (settings/Translate.h) looks
// texts up in; chosen and read by settings/Language.h.
class CStringCollection;

// The language in force: 7 German (the built-in texts), 999999 the
// translators' working file "lang.txt", otherwise a language identifier.
long& LanguageId();

// The texts of the language in force, keyed "T" and the text id; empty while
// German is in force or no language file could be read.
CStringCollection& LanguageTexts();
