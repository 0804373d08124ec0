/*
 * Turns the application's list of lines into console text. Each frame Update passes the list to
 * Show, which composes the text again only if the number of lines differs from the one it saw
 * last. Awake starts the console with an emptied list, and LoggerSwift empties it again on hiding.
 */
#include <cstdio>

#include <nlohmann/json.hpp>

#include "module/frame/log_lines.h"
#include "module/frame/logger.h"
#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"

namespace arhunt {

RT_REGISTER_COMPONENT(Logger);

void Logger::LoadProperties(const nlohmann::json& properties)
{
    m_VisibleMessageCount = properties.value("visibleMessageCount", m_VisibleMessageCount);
}

void Logger::Awake()
{
    if (!m_LogText) m_LogText = GetComponent<rt::Text>();
    rt::Application::Current().Service<LogLines>().Clear();
    Log("Log console initialized.");
}

void Logger::Update()
{
    // Show runs while the list's lock is held, so it must not call Logger::Log: that would lock
    // the same non-recursive mutex again.
    rt::Application::Current().Service<LogLines>().Read([this](const std::vector<std::string>& lines) { Show(lines); });
}

void Logger::Show(const std::vector<std::string>& lines)
{
    const int count = static_cast<int>(lines.size());
    if (count != m_LastMessageCount) {
        std::string& buffer = m_StringBuilder;
        buffer.clear();
        // With 45 lines and 40 visible, first is 5 and the console shows 005 to 044; with 3 lines
        // the difference is negative and max keeps the start at 0.
        const int first = std::max(0, count - m_VisibleMessageCount);
        char number[16];
        for (int i = first; i < count; ++i) {
            std::snprintf(number, sizeof number, "%03d> ", i);
            buffer += number;
            buffer += lines[static_cast<std::size_t>(i)];
            buffer += '\n';
        }
        if (rt::Text* text = m_LogText.Get()) {
            text->text = buffer;
        } else {
            // Without a text component the composed block goes straight to the platform log, which
            // bypasses the list and so neither locks it nor changes its count.
            rt::PlatformLog::Write(buffer);
        }
    }
    m_LastMessageCount = count;
}

void Logger::LoggerSwift()
{
    rt::Text* text = m_LogText.Get();
    if (!text) return;
    rt::SceneObject& node = text->sceneObject();
    if (node.activeSelf()) {
        rt::Application::Current().Service<LogLines>().Clear();
        node.SetActive(false);
    } else {
        node.SetActive(true);
    }
}

}  // namespace arhunt
