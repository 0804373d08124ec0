// The session controller: start-up, queries and the round flow around the hunt. For now it
// carries what the windows read and fill: the countdown formats of the AR view's timer, the scan
// frame's corners and the panel pictures by tag.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "module/frame/singletons.h"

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
};

}  // namespace arhunt
