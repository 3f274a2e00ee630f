#pragma once
// The store a control's design travels in: named values in the order they
// were written. A control writes a value only when it differs from the value
// its reader assumes for a missing name, so a bag holds just what a design
// changed; reading a name the bag lacks gives that assumed value back.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class PropertyBag {
public:
    // Stores the value unless it equals defaultValue (an invalid default
    // means: always store). A name written twice keeps its first place.
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = {});
    // The stored value, or defaultValue when the name is missing.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = {}) const;

    bool Contains(const QString& name) const;
    // The names in the order they were first written.
    QStringList Names() const;
    void Clear() { m_items.clear(); }

private:
    QList<QPair<QString, QVariant>> m_items;
};
