/*
 * Keeps named values in a plain list and finds an entry by walking it from the front, so writing,
 * reading and the presence test agree on which entry a name means.
 */
#include "controls/PropertyBag.h"

qsizetype PropertyBag::IndexOf(const QString& name, Qt::CaseSensitivity names) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // Exact writes can store two names that differ only in case; a lookup that ignores case
        // then finds the earlier one.
        if (m_items.at(i).first.compare(name, names) == 0)
            return i;
    }
    return -1;
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue,
                                Qt::CaseSensitivity names)
{
    if (defaultValue.isValid() && value == defaultValue)
        return;
    const qsizetype i = IndexOf(name, names);
    // Just the value is replaced, so the name keeps the spelling of its first write.
    if (i >= 0)
        m_items[i].second = value;
    else
        m_items.append({name, value});
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue,
                                   Qt::CaseSensitivity names) const
{
    const qsizetype i = IndexOf(name, names);
    return i >= 0 ? m_items.at(i).second : defaultValue;
}

bool PropertyBag::Contains(const QString& name, Qt::CaseSensitivity names) const
{
    return IndexOf(name, names) >= 0;
}

QStringList PropertyBag::Names() const
{
    QStringList names;
    for (const auto& item : m_items)
        names.append(item.first);
    return names;
}
