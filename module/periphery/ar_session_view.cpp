/*
 * Waits until the device's AR availability is known, then either enables the configured session or
 * reports that AR is unsupported. The session's object is named in the properties, looked up in
 * Awake, and used by the task that Start launches, so the lookup comes before the wait.
 */
#include "module/periphery/ar_session_view.h"

#include <nlohmann/json.hpp>

#include "module/frame/logger.h"
#include "module/ui/event_catalogue.h"
#include "module/ui/event_manager.h"
#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/scene_object.h"

namespace arhunt {

RT_REGISTER_COMPONENT(ARSessionView);

void ARSessionView::LoadProperties(const nlohmann::json& properties)
{
    rt::Behaviour::LoadProperties(properties);
    sessionObject = properties.value("m_Session", sessionObject);
}

void ARSessionView::Awake()
{
    // No configured name is accepted silently; only a name that yields no session is logged.
    if (sessionObject.empty()) return;
    if (auto* object = rt::Application::Current().FindObject(sessionObject)) m_Session = object->GetComponent<rt::ARSession>();
    if (!m_Session) Logger::Log("ARSessionView: no AR session on " + sessionObject);
}

void ARSessionView::Start() { StartTask(CheckAndStart()); }

rt::Task<> ARSessionView::CheckAndStart()
{
    using State = rt::ARSessionState;
    // The state is read again after each finished check, so the loop ends only once it is neither
    // None nor CheckingAvailability.
    while (rt::ARSession::state() == State::None || rt::ARSession::state() == State::CheckingAvailability) {
        // A named awaiter: g++ 12 destroys a capturing temporary in a co_await expression twice.
        const rt::WaitUntil checked{[check = rt::ARSession::CheckAvailability()] { return check->isDone(); }};
        co_await checked;
    }
    if (rt::ARSession::state() == State::Unsupported) {
        Logger::Log("no support ARSession");
        EventManager::EventTrigger(events::SetErrorText, std::string("您的手機不支援AR功能"));
    } else {
        // The session may be unset here, when no name was configured or the lookup in Awake
        // failed.
        if (m_Session) m_Session->SetEnabled(true);
        Logger::Log("Start the AR session");
    }
}

}  // namespace arhunt
