// A string that one thread writes and others read whole: a reader on another thread sees the
// old text or the new one, never a torn mix. A short lock guards it (libstdc++'s
// atomic<shared_ptr> is not understood by ThreadSanitizer, and a lock costs nothing at the
// rates a session identity changes).
#pragma once

#include <mutex>
#include <string>

namespace rt {

class AtomicString {
public:
    AtomicString() = default;
    explicit AtomicString(std::string text) : value(std::move(text)) {}
    AtomicString(const AtomicString&) = delete;
    AtomicString& operator=(const AtomicString&) = delete;

    AtomicString& operator=(std::string text)
    {
        std::lock_guard guard(lock);
        value.swap(text);
        return *this;
    }
    std::string Load() const
    {
        std::lock_guard guard(lock);
        return value;
    }
    operator std::string() const { return Load(); }

private:
    mutable std::mutex lock;
    std::string value;
};

}  // namespace rt
