#pragma once
// The user-interface language: chosen once at start-up, its language file read
// into the text store that TL looks texts up in.
#include <QString>

class CStringCollection;

long& LanguageId();

void Init_Sprache(const QString& helpFileName, const QString& langTxtRequest, bool save);
QString Lang_GetFileNameFromCurrentLanguage();
void FreeLanguageLibrary();
