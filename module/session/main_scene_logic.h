// The session controller, which drives the event from the scene's start until the module is
// left. Here: the usage beacon, which reports each counted user action with one GET, fire
// and forget; and what the windows read and fill: the countdown formats of the AR view's timer,
// the scan frame's corners and the panel pictures by tag.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "module/frame/singletons.h"
#include "runtime/core/task.h"

namespace rt {
class Texture;
}

namespace arhunt {

class MainSceneLogic : public SingletonMono<MainSceneLogic> {
public:
    // Panel pictures by their tag.
    std::map<std::string, std::shared_ptr<rt::Texture>> m_PanelImageDic;
    // The scan frame's corners in screen pixels: bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> corners{};
    // The timer's texts before and after the seconds left; lastCountDown from 10 seconds down.
    std::vector<std::string> normalCountDown;
    std::vector<std::string> lastCountDown;

    // Reports action `tea` with label `tel`, value `tev` and category `tec` (empty strings for
    // empty parts) to the tracking host, with the session's user and device ids.
    void GetData(const std::string& tea, const std::string& tel, const std::string& tev, const std::string& tec);
    // Sends a plain GET to `url` as a task of the controller; nothing waits for the answer.
    void Get(const std::string& url);

private:
    rt::Task<> Report(std::string url);
};

}  // namespace arhunt
