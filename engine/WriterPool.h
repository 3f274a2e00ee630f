#pragma once
// Writer threads for the kernel work of independent copies. The walk decides
// on its own thread, in its order, what is to be copied; a copy whose work
// nothing else waits for (engine/FileCopy.h: NewFileMayGoToWriters) hands
// the writing of its file to the writers and goes on deciding. What the user
// and the lists see of it (log lines, counts, report nodes, progress, the
// reference list) is committed back on the walk's thread, in the order the
// jobs were added, so that it is what a copy on the walk's own thread gives.
//
// The writers are shared by the whole program (up to min(8, cores) threads,
// one started whenever a job finds no writer free, and no more writing at
// once than the cores that other work leaves free, at least two); each
// WriterQueue is one caller's line of pending jobs, bounded by count and
// bytes: adding to a full line commits its oldest job first, waiting for it
// where it is not done yet.
//
// A job handed over is written even when the run is stopped or cancelled
// meanwhile: the walk decided it before the stop, as the copy on the walk's
// own thread would have been made before the stop was seen. The line is
// bounded, so a stop waits for no more than its jobs.
#include <QtGlobal>
#include <deque>
#include <memory>

class WriterJob {
public:
    virtual ~WriterJob() = default;
    // On a writer thread (on the caller's, before Add returns, when no
    // thread is to be had). It must not touch what the caller's thread
    // changes meanwhile: the job owns what it needs.
    virtual void Write() = 0;
    // On the thread that added the job, once it and every job added before
    // it are committed; Write has run by then.
    virtual void Commit() = 0;
};

class WriterQueue {
public:
    WriterQueue() = default;
    // Commits what is pending (the caller's own drain is the usual way;
    // this one swallows what a commit throws).
    ~WriterQueue();
    WriterQueue(const WriterQueue&) = delete;
    WriterQueue& operator=(const WriterQueue&) = delete;

    bool Empty() const { return m_pending.empty(); }
    // Adds the job, committing finished jobs first and, while the line is
    // full, the oldest one once it is done.
    void Add(std::unique_ptr<WriterJob> job, qint64 bytes);
    // Commits the finished jobs at the head of the line, without waiting.
    void CommitFinished();
    // Waits for every pending job and commits it.
    void Drain();

    // The limits of one line.
    static constexpr size_t kMaxJobs = 64;
    static constexpr qint64 kMaxBytes = qint64(64) << 20;

    struct Slot;

private:
    bool commitHead(bool wait);
    std::deque<std::shared_ptr<Slot>> m_pending;
    qint64 m_bytes = 0;
};

// How many writer threads the program uses at most.
int WriterThreadCount();
