#pragma once
// Named mutexes shared by the program's processes: one lock file per name in
// a folder the caller chooses (the data folder's temp folder), locked with
// flock(2). A shared hold lets every process hold the name at once (the
// program mutex); an exclusive hold is taken without waiting and fails while
// anyone else holds the name (single-instance mutexes). The kernel drops a
// process's holds when it ends, however it ends, so a crashed process never
// leaves a name held; the lock files themselves stay and are reused.
// Lock descriptors are not inherited by programs the process starts.
#include <QString>

class NamedMutex {
public:
    enum class Kind { Shared, Exclusive };

    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;

    // Creates the folder and the lock file when missing and takes the hold
    // without waiting; an earlier hold of this object is released first.
    // False, with the reason in errorText, when the file cannot be opened or
    // (exclusive) someone else holds the name.
    bool Acquire(const QString& folder, const QString& name, Kind kind, QString* errorText = nullptr);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const QString& Name() const { return m_name; }

    // The lock file of a name: characters other than ASCII letters, digits,
    // ".", "-" and "_" become "_" ("Global\Dorader4" -> "Global_Dorader4.lock").
    static QString LockFilePath(const QString& folder, const QString& name);
    // True while any holder, this process included, holds the name.
    static bool IsHeldByAnyone(const QString& folder, const QString& name);

private:
    int m_fd = -1;
    QString m_name;
};
