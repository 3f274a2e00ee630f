#pragma once
// Texts of the libraries below the settings store (the platform layer) reach
// the user in the language in force: CoreTLv hands the text id, the German
// text and the parameters to the lookup that the settings store installs.
// Without it (before start-up has linked it in, or in a helper program that
// has no language files) the German text is given, its placeholders filled
// as TL fills them: "%0" a line break, "%1".."%n" the parameters.
#include <QString>
#include <QStringList>

using TextLookupFunction = QString (*)(long id, const QString& german, const QStringList& params);

void SetTextLookup(TextLookupFunction lookup);

QString CoreTLv(long id, const QString& german, const QStringList& params = {});

// One pass over the text, so that text brought in by a parameter is never
// searched again and "%10" is parameter ten.
QString FillTextPlaceholders(const QString& text, const QStringList& params);
