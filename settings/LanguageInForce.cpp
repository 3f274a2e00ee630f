/*
 * Serves interface texts from one of two places. SetInterfaceLanguage parks a finished table in an
 * atomic slot, and lookups read that table directly while it waits there. The first call of
 * LanguageTexts moves its entries into the collection and empties the slot, after which lookups go
 * through the collection.
 */
#include "settings/LanguageInForce.h"
#include "settings/StringCollection.h"
#include <atomic>
#include <mutex>
#include <optional>

namespace {

constexpr long kGerman = 7;

QString textKey(long id) { return QStringLiteral("T") + QString::number(id); }

// The table read and not yet in the collection; null once it is.
std::atomic<std::shared_ptr<const InterfaceLanguageTable>>& waitingLanguage()
{
    static std::atomic<std::shared_ptr<const InterfaceLanguageTable>> waiting;
    return waiting;
}

std::mutex& fillingLanguage()
{
    static std::mutex filling;
    return filling;
}

} // namespace

long& LanguageId()
{
    static long id = kGerman;
    return id;
}

CStringCollection& LanguageTexts()
{
    static CStringCollection texts;
    if (waitingLanguage().load()) {
        const std::lock_guard<std::mutex> hold(fillingLanguage());
        // Loaded again under the lock: another thread may have filled the collection between the
        // first check and the lock, and a second fill must not follow.
        if (const std::shared_ptr<const InterfaceLanguageTable> table = waitingLanguage().load()) {
            texts.Init(qint32(table->FirstSeen.size()), 1.5f);
            for (const qint32 id : table->FirstSeen)
                texts.Add(table->ById[size_t(id)].toString(), textKey(id), 0, std::nullopt, std::nullopt, false);
            // Emptied only after the last Add, so a thread that finds the slot null does not meet
            // a half-filled collection.
            waitingLanguage().store(nullptr);
        }
    }
    return texts;
}

void SetInterfaceLanguage(std::shared_ptr<const InterfaceLanguageTable> table)
{
    const std::lock_guard<std::mutex> hold(fillingLanguage());
    waitingLanguage().store(std::move(table));
}

QString InterfaceText(long id)
{
    if (const std::shared_ptr<const InterfaceLanguageTable> table = waitingLanguage().load())
        return id >= 0 && id < kInterfaceTextIds ? table->ById[size_t(id)].toString() : QString();
    const CStringCollection& texts = LanguageTexts();
    return texts.Count() > 0 ? texts.Item(textKey(id)) : QString();
}

qint32 InterfaceTextCount()
{
    if (const std::shared_ptr<const InterfaceLanguageTable> table = waitingLanguage().load())
        return qint32(table->FirstSeen.size());
    return LanguageTexts().Count();
}
