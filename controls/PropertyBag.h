#pragma once
// The store a control's design travels in: named values in the order they
// were written. A control writes a value only when it differs from the value
// its reader assumes for a missing name, so a bag holds just what a design
// changed; reading a name the bag lacks gives that assumed value back.
// Names match exactly unless the control asks for them to match regardless
// of case.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class PropertyBag {
public:
    // Stores the value unless it equals defaultValue (an invalid default
    // means: always store). A name written twice keeps its first place.
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = {},
                       Qt::CaseSensitivity names = Qt::CaseSensitive);
    // The stored value, or defaultValue when the name is missing.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = {},
                          Qt::CaseSensitivity names = Qt::CaseSensitive) const;

    bool Contains(const QString& name, Qt::CaseSensitivity names = Qt::CaseSensitive) const;
    // The names in the order they were first written.
    QStringList Names() const;
    void Clear() { m_items.clear(); }

private:
    // The place of the name, or -1.
    qsizetype IndexOf(const QString& name, Qt::CaseSensitivity names) const;

    QList<QPair<QString, QVariant>> m_items;
};
