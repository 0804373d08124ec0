/*
 * Reports what changes in the UI windows by comparing each scan with the values remembered from
 * earlier ones. A system in the Draw phase runs Scan, which walks every existing window's tree
 * through ScanNode; Compare checks each value against `last` and calls the report on a difference.
 */
#include "desktop/ui_tracer.h"

#include "module/ui/ui_manager.h"
#include "runtime/assets/sprite.h"
#include "runtime/assets/texture.h"
#include "runtime/core/application.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"

namespace desktop {

UiTracer::UiTracer(rt::Application& app, Report report)
    : app(app), report(std::move(report)), systemId(app.AddSystem(rt::FramePhase::Draw, [this] { Scan(); }))
{
}

// The system's callback holds `this`, so it must not outlive the tracer.
UiTracer::~UiTracer() { app.RemoveSystem(systemId); }

void UiTracer::Scan()
{
    arhunt::UIManager* ui = arhunt::UIManager::Instance.Get();
    if (!ui) return;
    for (const auto& [type, entry] : ui->UIElementDic())
        if (const arhunt::UIPanelBase* window = entry.objInstance.Get())
            ScanNode(window->sceneObject().name, window->sceneObject(), "");
}

void UiTracer::ScanNode(const std::string& window, const rt::SceneObject& node, const std::string& path)
{
    // The node's own flag: hiding a parent is reported for the parent, not for its children.
    Compare(window, path, "visible", node.activeSelf());
    if (const auto* text = node.GetComponent<rt::Text>()) Compare(window, path, "text", text->text);
    if (const auto* image = node.GetComponent<rt::Image>()) {
        const auto& sprite = image->sprite;
        // A missing picture is null, which stays distinct from a texture with an empty name.
        Compare(window, path, "picture",
                sprite && sprite->texture ? nlohmann::ordered_json(sprite->texture->name) : nlohmann::ordered_json());
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        const rt::SceneObject& child = *node.GetChild(i);
        ScanNode(window, child, path.empty() ? child.name : path + "/" + child.name);
    }
}

void UiTracer::Compare(const std::string& window, const std::string& path, const char* change,
                       nlohmann::ordered_json now)
{
    // The first sighting is only stored, not reported.
    auto [it, first] = last.try_emplace({window, path, change}, now);
    if (first || it->second == now) return;
    it->second = now;
    report(window, path, change, it->second);
}

}  // namespace desktop
