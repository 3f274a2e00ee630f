#pragma once
// Reads the folder trees of a pair ahead of the walk in a few helper
// threads, so that the walk finds the entries' metadata in the system's
// cache. On a cold cache a walk otherwise waits for every inode block in
// turn, one side after the other; the helpers keep several reads in flight
// on both sides at once. They only list folders and look at entries (links
// are not followed, nothing is opened for reading or changed), and what they
// read is thrown away: the walk reads everything again itself, so the
// result of a run never depends on them.
#include <QStringList>
#include <memory>

class TreePrefetch {
public:
    TreePrefetch();
    ~TreePrefetch(); // stops the helpers and waits for them
    TreePrefetch(const TreePrefetch&) = delete;
    TreePrefetch& operator=(const TreePrefetch&) = delete;

    void Start(const QStringList& roots);
    void Stop();

private:
    struct Shared;
    std::unique_ptr<Shared> m_shared;
};
