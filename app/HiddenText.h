#pragma once
// The two codecs of hidden texts. A hidden text is a string of hexadecimal
// digit pairs, two upper-case digits per character: each character's code
// XOR the code of the key character at the same place, the key repeating
// over the text. Characters are single bytes (U+0000..U+00FF); a text with
// other characters has no hidden form.
//
// The keys are configuration: Crypt's default key (20 characters) and
// Crypt3's key (6 characters) are the ones set here, else the environment
// variables DORADER_CRYPT_KEY and DORADER_CRYPT3_KEY, else the program's
// built-in keys. Texts that callers decode (the addresses of the update
// check, passwords in profiles of the previous program versions) are
// hidden with the same keys.
#include <QString>

// encode true: plain text to hidden form, false: back. The text is trimmed
// first; an empty text gives an empty result, and so does a hidden form of
// odd length or with a pair that is not two hexadecimal digits, and a plain
// text with a character above U+00FF. An empty key is replaced by the default
// key, which is handed back through the argument.
QString Crypt(const QString& text, bool encode, QString& key);
// The same with the fixed key of the old profile passwords.
QString Crypt3(const QString& text, bool encode);

QString CryptDefaultKey();
QString Crypt3Key();
// An empty key restores the environment's or the built-in one.
// A seam for test doubles only; the program keeps the system's own.
void SetCryptDefaultKey(const QString& key);
void SetCrypt3Key(const QString& key);
