#include "engine/TreePrefetch.h"
#include "core/LongPath.h"
#include "platform/NativeName.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kHelpers = 8;
} // namespace

struct TreePrefetch::Shared {
    std::mutex Lock;
    std::condition_variable Wake;
    // Folders still to read, taken from the back so that the order follows
    // the walk's depth-first order roughly.
    std::vector<std::string> Folders;
    int Busy = 0;
    std::atomic<bool> Stopping {false};
    std::vector<std::thread> Helpers;

    bool next(std::string& folder)
    {
        std::unique_lock<std::mutex> hold(Lock);
        Wake.wait(hold, [this] { return Stopping || !Folders.empty() || Busy == 0; });
        if (Stopping || Folders.empty())
            return false;
        folder = std::move(Folders.back());
        Folders.pop_back();
        ++Busy;
        return true;
    }

    void done(std::vector<std::string>& found)
    {
        {
            std::lock_guard<std::mutex> hold(Lock);
            // Reversed, so the first listed sub-folder is taken first.
            for (auto it = found.rbegin(); it != found.rend(); ++it)
                Folders.push_back(std::move(*it));
            --Busy;
        }
        Wake.notify_all();
    }

    void read(const std::string& folder, std::vector<std::string>& found)
    {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        while (dirent* e = ::readdir(dir)) {
            if (Stopping)
                break;
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            struct statx sx {};
            ::statx(fd, e->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx);
            if (e->d_type == DT_DIR || (e->d_type == DT_UNKNOWN && S_ISDIR(sx.stx_mode)))
                found.push_back(folder + '/' + e->d_name);
        }
        ::closedir(dir);
    }

    void run()
    {
        std::string folder;
        std::vector<std::string> found;
        while (next(folder)) {
            found.clear();
            read(folder, found);
            done(found);
        }
        Wake.notify_all();
    }
};

TreePrefetch::TreePrefetch() : m_shared(std::make_unique<Shared>()) {}

TreePrefetch::~TreePrefetch() { Stop(); }

void TreePrefetch::Start(const QStringList& roots)
{
    Stop();
    m_shared = std::make_unique<Shared>();
    for (const QString& root : roots) {
        QByteArray native = NativeNameBytes(MakeLongPath(root));
        while (native.size() > 1 && native.endsWith('/'))
            native.chop(1);
        if (!native.isEmpty())
            m_shared->Folders.emplace_back(native.constData(), size_t(native.size()));
    }
    if (m_shared->Folders.empty())
        return;
    Shared* shared = m_shared.get();
    try {
        for (int i = 0; i < kHelpers; ++i)
            m_shared->Helpers.emplace_back([shared] { shared->run(); });
    } catch (const std::system_error&) {
        // No threads to be had: the walk simply reads without help.
    }
}

void TreePrefetch::Stop()
{
    if (!m_shared)
        return;
    m_shared->Stopping = true;
    m_shared->Wake.notify_all();
    for (std::thread& t : m_shared->Helpers)
        t.join();
    m_shared->Helpers.clear();
}
