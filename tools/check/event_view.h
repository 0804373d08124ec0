// What a check saw of an event, kept for a page that shows it: the trigger pictures with their
// scores, the panel pictures with the window frame each is shown in, and where each model of
// the arrangement stands and how near the scan probes come to it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "check/poster_score.h"
#include "check/reach.h"
#include "runtime/assets/texture.h"

namespace check {

struct PosterView {
    std::string name;
    std::string place, key;
    std::shared_ptr<rt::Texture> picture;
    PosterScore score;
};

// The frame a window shows a panel picture in: its size in the window's reference pixels,
// and whether the picture keeps its aspect inside it (letterboxed) or is stretched to fill it.
struct PanelFrame {
    std::string window;
    int width = 0, height = 0;
    bool keepsAspect = true;
};

struct PanelView {
    std::string key;  // "result.advertList[0].imageUrl"
    std::string place;
    PanelFrame frame;
    std::shared_ptr<rt::Texture> picture;
};

struct ModelView {
    std::size_t entry = 0;  // index in the arrangement
    int locationNum = 0;
    std::string name;
    std::optional<glm::vec3> point;  // none: off the grid, never placed
    std::optional<ModelReach> reach;
};

struct EventView {
    std::vector<PosterView> posters;
    std::vector<PanelView> panels;
    std::vector<ModelView> models;
};

}  // namespace check
