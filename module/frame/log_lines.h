// The lines the module has logged, oldest first: a service of the application (one list per
// module instance, so a module started again in the same process begins with a list of its own).
// Every line also goes to the platform log, under the same lock, so the two agree on order. Any
// thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace rt {
class Application;
}

namespace arhunt {

class LogLines {
public:
    explicit LogLines(rt::Application&) {}

    void Add(const std::string& line);
    // Empties the list first, so that it then holds this one line.
    void Restart(const std::string& line);
    void Clear();
    std::vector<std::string> Copy() const;
    // Runs `read` on the list under the lock.
    template <class Reader>
    void Read(Reader&& read) const
    {
        std::lock_guard guard(lock);
        read(lines);
    }

private:
    mutable std::mutex lock;
    std::vector<std::string> lines;
};

}  // namespace arhunt
