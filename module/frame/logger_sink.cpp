/*
 * Sends each message to its destinations. The static Logger functions look up the current
 * application's list on every call and use the platform log alone when there is no application.
 * With a list, LogLines performs both writes itself while holding its mutex.
 */
#include "module/frame/logger.h"

#include "module/frame/log_lines.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"

namespace arhunt {
namespace {

// The current application's list; none outside an application, whose lines go to the platform
// log alone.
LogLines* CurrentLines()
{
    rt::Application* app = rt::Application::TryCurrent();
    return app ? &app->Service<LogLines>() : nullptr;
}

}  // namespace

void LogLines::Add(const std::string& line)
{
    std::lock_guard guard(lock);
    rt::PlatformLog::Write(line);
    lines.push_back(line);
}

void LogLines::Restart(const std::string& line)
{
    // One lock covers both the emptying and the adding, so no other thread can slip a line in
    // between or read the list while it is empty.
    std::lock_guard guard(lock);
    lines.clear();
    rt::PlatformLog::Write(line);
    lines.push_back(line);
}

void LogLines::Clear()
{
    std::lock_guard guard(lock);
    lines.clear();
}

std::vector<std::string> LogLines::Copy() const
{
    // The returned copy is built before the guard releases the lock, so it is consistent even
    // while other threads are logging.
    std::lock_guard guard(lock);
    return lines;
}

void Logger::Log(const std::string& message)
{
    if (LogLines* lines = CurrentLines())
        lines->Add(message);
    else
        rt::PlatformLog::Write(message);
}

void Logger::LogSingle(const std::string& message)
{
    if (LogLines* lines = CurrentLines())
        lines->Restart(message);
    else
        rt::PlatformLog::Write(message);
}

std::vector<std::string> Logger::Lines()
{
    LogLines* lines = CurrentLines();
    return lines ? lines->Copy() : std::vector<std::string>{};
}

}  // namespace arhunt
