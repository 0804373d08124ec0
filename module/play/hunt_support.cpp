#include "module/play/hunt_support.h"

#include <cstdio>

#include "module/frame/logger.h"
#include "module/frame/main_thread_dispatcher.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"

namespace arhunt {

void HandJob(MainSceneLogic& owner, std::function<void(MainSceneLogic&)> job)
{
    MainThreadDispatcher* dispatcher = MainThreadDispatcher::wkr.Get();
    if (!dispatcher) {
        Logger::Log("HandJob: the scene has no main-thread dispatcher");
        return;
    }
    dispatcher->AddJob([self = rt::Ref<MainSceneLogic>(&owner), job = std::move(job)] {
        if (MainSceneLogic* logic = self.Get()) job(*logic);
    });
}

std::string EventId()
{
    const ARManager* ar = ARManager::Instance.Get();
    return ar ? ar->eventId : std::string();
}

std::string NumberText(float value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string PointText(const glm::vec3& point)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(point.x), static_cast<double>(point.y),
                  static_cast<double>(point.z));
    return text;
}

}  // namespace arhunt
