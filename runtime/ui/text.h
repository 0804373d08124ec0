// A text element: the string a UI node shows. Layout, colour markup and drawing build on it.
#pragma once

#include <string>

#include "runtime/core/component.h"

namespace rt {

class Text : public Behaviour {
public:
    std::string text;
    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
