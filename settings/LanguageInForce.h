#pragma once
// The language in force and its texts, which TL (settings/Translate.h) looks
// texts up in; chosen and read by settings/Language.h.
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <memory>
#include <vector>

class CStringCollection;

// The language in force: 7 German (the built-in texts), 999999 the
// translators' working file "lang.txt", otherwise a language identifier.
long& LanguageId();

// The texts of the language in force, keyed "T" and the text id; empty while
// German is in force or no language file could be read.
CStringCollection& LanguageTexts();

// The interface language as the start read it: the file's text and each id's
// text as a view into it. TL looks its texts up here; the collection
// (LanguageTexts) is filled from it only once something asks for the
// collection itself, so that a run that shows a few texts does not build a
// keyed entry for each of the thousands in the file. A lookup on another
// thread keeps the table it found.
struct InterfaceLanguageTable {
    QString Text;
    std::vector<QStringView> ById; // by id; the last line of an id counts
    std::vector<qint32> FirstSeen; // the ids in the order the file first names them
};

constexpr long kInterfaceTextIds = 10000; // four decimal digits

// Hands the table the start read to the lookups; LanguageTexts is filled
// from it at its first use.
void SetInterfaceLanguage(std::shared_ptr<const InterfaceLanguageTable> table);

// The text the language in force has for the id (what LanguageTexts holds
// under "T" and the id), empty where it has none; and how many ids it has.
// Neither needs the collection: the start reads the interface language for
// these, and LanguageTexts is filled from that read at its first use.
QString InterfaceText(long id);
qint32 InterfaceTextCount();
