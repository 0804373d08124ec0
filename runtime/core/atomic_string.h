// A string that one thread writes and others read whole: a reader on another thread sees the
// old text or the new one, never a torn mix. A short lock guards it (libstdc++'s
// atomic<shared_ptr> is not understood by ThreadSanitizer, and a lock costs nothing at the
// rates a session identity changes). A Reader taken with Share() may outlive the string.
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace rt {

class AtomicString {
    struct Cell {
        mutable std::mutex lock;
        std::string value;
    };

public:
    // Reads the string from any thread; after the string is gone it reads its last text.
    class Reader {
    public:
        std::string Load() const
        {
            std::lock_guard guard(cell->lock);
            return cell->value;
        }

    private:
        friend class AtomicString;
        explicit Reader(std::shared_ptr<const Cell> cell) : cell(std::move(cell)) {}
        std::shared_ptr<const Cell> cell;
    };

    AtomicString() = default;
    explicit AtomicString(std::string text) { cell->value = std::move(text); }
    AtomicString(const AtomicString&) = delete;
    AtomicString& operator=(const AtomicString&) = delete;

    AtomicString& operator=(std::string text)
    {
        std::lock_guard guard(cell->lock);
        cell->value.swap(text);
        return *this;
    }
    std::string Load() const
    {
        std::lock_guard guard(cell->lock);
        return cell->value;
    }
    operator std::string() const { return Load(); }
    Reader Share() const { return Reader(cell); }

private:
    std::shared_ptr<Cell> cell = std::make_shared<Cell>();
};

}  // namespace rt
