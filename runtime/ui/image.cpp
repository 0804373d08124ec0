/*
 * Loads an image element's sprite and fill settings on top of those of Graphic. Names of types and
 * fill methods must match exactly or loading throws, whereas a sprite that cannot be found is
 * logged and loading goes on.
 */
#include "runtime/ui/image.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/resources.h"

namespace rt {

RT_REGISTER_COMPONENT(Image);

namespace {

ImageType ReadType(const std::string& name)
{
    if (name == "Simple") return ImageType::Simple;
    if (name == "Filled") return ImageType::Filled;
    throw std::runtime_error("unknown image type " + name);
}

FillMethod ReadFillMethod(const std::string& name)
{
    if (name == "Horizontal") return FillMethod::Horizontal;
    if (name == "Vertical") return FillMethod::Vertical;
    if (name == "Radial360") return FillMethod::Radial360;
    throw std::runtime_error("unknown fill method " + name);
}

}  // namespace

// Both game code and loading set the fill through here, which keeps it within 0 to 1: 1.5 becomes
// 1.
void Image::SetFillAmount(float amount) { fill = std::clamp(amount, 0.0f, 1.0f); }

void Image::LoadProperties(const nlohmann::json& properties)
{
    // Runs first, so the colour, raycast and enabled keys are already applied if a bad name below
    // throws.
    Graphic::LoadProperties(properties);
    if (auto it = properties.find("imageType"); it != properties.end()) type = ReadType(it->get<std::string>());
    if (auto it = properties.find("fillMethod"); it != properties.end())
        fillMethod = ReadFillMethod(it->get<std::string>());
    SetFillAmount(properties.value("fillAmount", fill));
    preserveAspect = properties.value("preserveAspect", preserveAspect);
    if (auto it = properties.find("sprite"); it != properties.end()) {
        const auto path = it->get<std::string>();
        // A failed load replaces any earlier sprite with null, and the element then counts as a
        // plain rectangle of its colour.
        sprite = Resources::Load<Sprite>(path);
        if (!sprite) PlatformLog::Write("image sprite not found: " + path);
    }
}

}  // namespace rt
