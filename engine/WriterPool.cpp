#include "engine/WriterPool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

enum class SlotState { Queued, Running, Done };

unsigned UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

long RunnableTasks()
{
    // "0.52 0.58 0.59 3/412 12345": the fourth field counts the runnable
    // tasks of the machine before the slash.
    FILE* f = std::fopen("/proc/loadavg", "re");
    if (!f)
        return -1;
    double a = 0, b = 0, c = 0;
    long running = -1, total = 0;
    if (std::fscanf(f, "%lf %lf %lf %ld/%ld", &a, &b, &c, &running, &total) != 5)
        running = -1;
    std::fclose(f);
    return running;
}

} // namespace

struct WriterQueue::Slot {
    std::unique_ptr<WriterJob> Job;
    qint64 Bytes = 0;
    SlotState State = SlotState::Queued; // under the writers' lock
};

namespace {

class Writers {
public:
    static Writers& Instance()
    {
        static Writers writers;
        return writers;
    }

    void Submit(std::shared_ptr<WriterQueue::Slot> slot)
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            updateLimit();
            // A writer is started for a job only when none is free for it,
            // so a run of one file starts one.
            if (m_queue.size() >= m_free && m_threads.size() < m_limit)
                start();
            if (m_threads.empty()) {
                slot->State = SlotState::Running; // no thread to be had: written here
            } else {
                m_queue.push_back(slot);
                slot = nullptr;
            }
        }
        if (!slot) {
            m_work.notify_one();
            return;
        }
        slot->Job->Write();
        const std::lock_guard<std::mutex> guard(m_lock);
        slot->State = SlotState::Done;
    }

    bool Finished(const WriterQueue::Slot& slot)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        return finished(slot);
    }

    void WaitFor(const WriterQueue::Slot& slot)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_done.wait(lock, [&] { return finished(slot); });
    }

    // Takes the caller's jobs that no writer has started out of the queue.
    ~Writers()
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_quit = true;
        }
        m_work.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

private:
    Writers() = default;

    static bool finished(const WriterQueue::Slot& slot)
    {
        return slot.State == SlotState::Done;
    }

    // Under the lock. Writers beyond the cores that other work leaves free
    // only wait for a core and meet the others in the kernel's locks: as
    // many write at once as cores are free (the runnable tasks of the whole
    // machine, less this thread and the writers writing now), at least two.
    // Looked at again at most every 100 ms.
    void updateLimit()
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_limit > 0 && now - m_limitTaken < std::chrono::milliseconds(100))
            return;
        m_limitTaken = now;
        const size_t most = size_t(WriterThreadCount());
        const long running = RunnableTasks();
        if (running < 1) {
            m_limit = most;
        } else {
            const long others = std::max(0L, running - 1 - long(m_active));
            const long free = long(UsableCores()) - others;
            m_limit = size_t(std::clamp<long>(free, std::min<long>(2, long(most)), long(most)));
        }
        m_work.notify_all();
    }

    // Under the lock. Without a thread to be had the writers there are do
    // the job.
    void start()
    {
        try {
            m_threads.emplace_back([this] { loop(); });
            ++m_free;
        } catch (const std::system_error&) {
        }
    }

    void loop()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_work.wait(lock, [this] { return m_quit || (!m_queue.empty() && m_active < m_limit); });
            if (m_queue.empty())
                return;
            --m_free;
            ++m_active;
            const std::shared_ptr<WriterQueue::Slot> slot = m_queue.front();
            m_queue.pop_front();
            slot->State = SlotState::Running;
            lock.unlock();
            slot->Job->Write();
            lock.lock();
            slot->State = SlotState::Done;
            ++m_free;
            --m_active;
            m_done.notify_all();
            if (!m_queue.empty())
                m_work.notify_one();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<WriterQueue::Slot>> m_queue;
    std::vector<std::thread> m_threads;
    size_t m_free = 0; // writers waiting for a job
    size_t m_active = 0; // writers writing a job
    size_t m_limit = 0; // the most writing at once; 0 until first looked at
    std::chrono::steady_clock::time_point m_limitTaken;
    bool m_quit = false;
};

} // namespace

int WriterThreadCount()
{
    // The files of one folder meet at its lock in the kernel when they are
    // linked in; more writers than eight only wait there.
    return int(std::clamp(UsableCores(), 1u, 8u));
}

WriterQueue::~WriterQueue()
{
    try {
        Drain();
    } catch (...) {
        // A commit that failed while the caller unwinds has nothing to tell it.
    }
}

void WriterQueue::Add(std::unique_ptr<WriterJob> job, qint64 bytes)
{
    CommitFinished();
    bytes = std::max<qint64>(bytes, 0);
    while (!m_pending.empty() && (m_pending.size() >= kMaxJobs || m_bytes + bytes > kMaxBytes))
        commitHead(true);
    auto slot = std::make_shared<Slot>();
    slot->Job = std::move(job);
    slot->Bytes = bytes;
    m_pending.push_back(slot);
    m_bytes += bytes;
    Writers::Instance().Submit(slot);
}

void WriterQueue::CommitFinished()
{
    while (!m_pending.empty() && commitHead(false)) {
    }
}

void WriterQueue::Drain()
{
    while (!m_pending.empty())
        commitHead(true);
}

bool WriterQueue::commitHead(bool wait)
{
    const std::shared_ptr<Slot> head = m_pending.front();
    Writers& writers = Writers::Instance();
    if (wait)
        writers.WaitFor(*head);
    else if (!writers.Finished(*head))
        return false;
    m_pending.pop_front();
    m_bytes -= head->Bytes;
    // Under no lock: a finished slot is no writer's any more.
    head->Job->Commit();
    return true;
}
