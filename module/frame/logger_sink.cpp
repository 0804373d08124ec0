#include "module/frame/logger.h"

#include "runtime/core/platform_log.h"

namespace arhunt {

std::mutex& Logger::LogLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& Logger::s_Log()
{
    static std::vector<std::string> lines;
    return lines;
}

void Logger::Log(const std::string& message)
{
    // The platform log is written under the same lock, so it and the list agree on order.
    std::lock_guard guard(LogLock());
    rt::PlatformLog::Write(message);
    s_Log().push_back(message);
}

void Logger::LogSingle(const std::string& message)
{
    std::lock_guard guard(LogLock());
    s_Log().clear();
    rt::PlatformLog::Write(message);
    s_Log().push_back(message);
}

std::vector<std::string> Logger::Lines()
{
    std::lock_guard guard(LogLock());
    return s_Log();
}

}  // namespace arhunt
