// The module's single log sink: every line goes to the platform log and into the application's
// list of lines (LogLines). Log and LogSingle may be called from any thread. Placed in the scene,
// the component turns the list into an on-screen console showing the most recent lines, numbered.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/component.h"
#include "runtime/ui/text.h"

namespace arhunt {

class Logger : public rt::Behaviour {
public:
    static void Log(const std::string& message);
    // Empties the list first, so that it then holds this one line.
    static void LogSingle(const std::string& message);
    // A copy of the current application's list, oldest line first.
    static std::vector<std::string> Lines();

    int visibleMessageCount() const { return m_VisibleMessageCount; }
    void setVisibleMessageCount(int count) { m_VisibleMessageCount = count; }
    rt::Text* logText() const { return m_LogText.Get(); }
    void setLogText(rt::Text* text) { m_LogText = text; }

    // Hides the console (discarding the lines it held) or shows it again.
    void LoggerSwift();

    void Awake() override;
    void Update() override;
    void LoadProperties(const nlohmann::json& properties) override;

private:
    // Composes the console from the list, when it has changed since the last frame.
    void Show(const std::vector<std::string>& lines);

    rt::Ref<rt::Text> m_LogText;
    // The console's text while it is composed, kept between frames to reuse its memory.
    std::string m_StringBuilder;
    int m_VisibleMessageCount = 40;
    int m_LastMessageCount = 0;
};

}  // namespace arhunt
