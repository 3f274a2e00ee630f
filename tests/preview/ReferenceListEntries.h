#pragma once
// The entries of a saved reference list (".v4r"), whatever order its
// records come in: "root folder + path" for a folder, "... + name @ time"
// for a file, sorted.
#include "TestSupport.h"

#include <QMap>
#include <QStringList>

inline QStringList ReferenceListEntries(const QByteArray& bytes)
{
    const QStringList l = testing_support::FromUtf16Le(bytes).split(QStringLiteral("\r\n"));
    QMap<QString, QString> roots, folders;
    QStringList out;
    for (int i = 0; i + 3 < l.size(); i += 4) {
        if (l[i] == u"R")
            roots[l[i + 2]] = l[i + 3];
        else if (l[i] == u"A")
            out << (folders[l[i + 2]] = roots.value(l[i + 1]) + l[i + 3]);
        else if (l[i] == u"B")
            out << folders.value(l[i + 1]) + u'/' + l[i + 3] + u'@' + l[i + 2];
    }
    out.sort();
    return out;
}
