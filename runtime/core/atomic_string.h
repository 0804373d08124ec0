// A string that one thread writes and others read whole: each write publishes a new, immutable
// copy, so a reader on another thread sees the old text or the new one, never a torn mix.
#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace rt {

class AtomicString {
public:
    AtomicString() : value(std::make_shared<const std::string>()) {}
    explicit AtomicString(std::string text) : value(std::make_shared<const std::string>(std::move(text))) {}
    AtomicString(const AtomicString&) = delete;
    AtomicString& operator=(const AtomicString&) = delete;

    AtomicString& operator=(std::string text)
    {
        value.store(std::make_shared<const std::string>(std::move(text)));
        return *this;
    }
    std::string Load() const { return *value.load(); }
    operator std::string() const { return Load(); }

private:
    std::atomic<std::shared_ptr<const std::string>> value;
};

}  // namespace rt
