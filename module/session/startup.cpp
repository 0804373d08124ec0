#include "module/session/main_scene_logic.h"

#include "runtime/core/screen.h"

namespace arhunt {

MainSceneLogic::~MainSceneLogic() = default;

void MainSceneLogic::Awake()
{
    LogicManagerBase<MainSceneLogic>::Awake();
    const int width = rt::Screen::width();
    const int height = rt::Screen::height();
    cx = static_cast<float>(width / 2);
    cy = static_cast<float>(height) - 0.35f * static_cast<float>(height);
    offsetw = static_cast<float>((width / 25) * 5);
    offseth = static_cast<float>((width / 25) * 6);
}

void MainSceneLogic::Start() { RegisterEventListener(); }

void MainSceneLogic::RegisterEventListener() {}

void MainSceneLogic::CancelEventListener() {}

}  // namespace arhunt
