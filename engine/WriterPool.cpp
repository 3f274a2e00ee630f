#include "engine/WriterPool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

enum class SlotState { Queued, Running, Done };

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
            // A writer is started for a job only when none is free for it,
            // so a run of one file starts one.
            if (m_queue.size() >= m_free && m_threads.size() < size_t(WriterThreadCount()))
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
            m_work.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            --m_free;
            const std::shared_ptr<WriterQueue::Slot> slot = m_queue.front();
            m_queue.pop_front();
            slot->State = SlotState::Running;
            lock.unlock();
            slot->Job->Write();
            lock.lock();
            slot->State = SlotState::Done;
            ++m_free;
            m_done.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<WriterQueue::Slot>> m_queue;
    std::vector<std::thread> m_threads;
    size_t m_free = 0; // writers waiting for a job
    bool m_quit = false;
};

} // namespace

int WriterThreadCount()
{
    // The files of one folder meet at its lock in the kernel when they are
    // linked in; more writers than eight only wait there.
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores, 1u, 8u));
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
