// The module's single log sink: every line goes to the platform log and into an in-memory
// list, which the on-screen console shows. Log and LogSingle may be called from any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace arhunt {

class Logger {
public:
    static void Log(const std::string& message);
    // Empties the list first, so that it then holds this one line.
    static void LogSingle(const std::string& message);
    // A copy of the list, oldest line first.
    static std::vector<std::string> Lines();

protected:
    static std::mutex& LogLock();
    static std::vector<std::string>& s_Log();
};

}  // namespace arhunt
