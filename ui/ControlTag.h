#pragma once
// Gives a control of a window its name and, optionally, its design tag (the
// text ids of its caption and tooltip that TranslateAllObjects reads from
// the property "Tag"), and hands the control back so that it can be made,
// named and stored in one statement.
#include <QString>
#include <QVariant>

template <typename T>
T* NamedControl(T* widget, const char* name, const char* tag = nullptr)
{
    widget->setObjectName(QString::fromUtf8(name));
    if (tag)
        widget->setProperty("Tag", QString::fromUtf8(tag));
    return widget;
}
