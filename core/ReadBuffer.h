#pragma once
// A read buffer that starts on a page boundary. The kernel copies file pages
// into a buffer several times slower when the buffer is not cache-line
// aligned, and a large std::vector often is not (a mapped heap block starts
// 16 bytes into its page).
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

class ReadBuffer {
public:
    ReadBuffer() = default;
    explicit ReadBuffer(std::size_t size) { resize(size); }

    void resize(std::size_t size)
    {
        constexpr std::size_t kPage = 4096;
        void* p = std::aligned_alloc(kPage, (size + kPage - 1) / kPage * kPage + (size == 0 ? kPage : 0));
        if (!p)
            throw std::bad_alloc();
        memory_.reset(static_cast<char*>(p));
        size_ = size;
    }
    char* data() const { return memory_.get(); }
    std::size_t size() const { return size_; }

private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> memory_;
    std::size_t size_ = 0;
};
