/*
 * Connects UI elements with pointer tests and the AR camera. CanvasTextManager finds its text by
 * path when enabled, then climbs from that text to the canvas whose camera it sets. Until an
 * element is assigned or found, reading gives no value and writing does nothing.
 */
#include "module/periphery/ui_helpers.h"

#include <nlohmann/json.hpp>

#include "runtime/ar/ar_pose_driver.h"
#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/scene_object.h"
#include "runtime/input/input.h"
#include "runtime/render/camera.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/ui_raycast.h"

namespace arhunt {

RT_REGISTER_COMPONENT(CanvasTextManager);
RT_REGISTER_COMPONENT(SafeAreaScaler);

bool BlockUIExtensions::IsPointOverUIObject(glm::vec2 pos)
{
    auto& app = rt::Application::Current();
    if (app.Service<rt::Input>().eventSystem().IsPointerOverUI()) return false;
    return rt::RaycastUI(app, pos) != nullptr;
}

void CanvasTextManager::LoadProperties(const nlohmann::json& properties)
{
    rt::Behaviour::LoadProperties(properties);
    textElementPath = properties.value("m_TextElement", textElementPath);
}

std::optional<std::string> CanvasTextManager::text() const
{
    // Lets callers tell a missing element from one whose string is empty.
    if (!m_TextElement) return std::nullopt;
    return m_TextElement->text;
}

void CanvasTextManager::SetText(const std::string& value)
{
    if (m_TextElement) m_TextElement->text = value;
}

void CanvasTextManager::OnEnable()
{
    // An element already set wins over the path; a failed lookup is tried again at the next
    // enable.
    if (!m_TextElement && !textElementPath.empty()) {
        if (auto* node = sceneObject().Find(textElementPath)) m_TextElement = node->GetComponent<rt::Text>();
    }
    if (!m_TextElement) return;
    rt::Canvas* canvas = nullptr;
    // Climbs from the text's own object and stops at the nearest canvas.
    for (auto* node = &m_TextElement->sceneObject(); node && !canvas; node = node->parent()) canvas = node->GetComponent<rt::Canvas>();
    auto* driver = rt::Application::Current().FindObjectOfType<rt::ARPoseDriver>();
    auto* camera = driver ? driver->sceneObject().GetComponent<rt::Camera>() : nullptr;
    if (canvas && camera) canvas->worldCamera = camera;
}

}  // namespace arhunt
