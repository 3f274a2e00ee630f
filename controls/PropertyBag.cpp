#include "controls/PropertyBag.h"

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    if (defaultValue.isValid() && value == defaultValue)
        return;
    for (auto& item : m_items) {
        if (item.first == name) {
            item.second = value;
            return;
        }
    }
    m_items.append({name, value});
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    for (const auto& item : m_items) {
        if (item.first == name)
            return item.second;
    }
    return defaultValue;
}

bool PropertyBag::Contains(const QString& name) const
{
    for (const auto& item : m_items) {
        if (item.first == name)
            return true;
    }
    return false;
}

QStringList PropertyBag::Names() const
{
    QStringList names;
    for (const auto& item : m_items)
        names.append(item.first);
    return names;
}
