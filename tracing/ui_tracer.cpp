/*
 * Walks the node tree of every window and compares each value with the one stored in `last` under
 * window, path and kind of change. Scan decides whether a window counts as newly made, ScanNode
 * carries that down the tree, and Compare decides whether to report.
 */
#include "tracing/ui_tracer.h"

#include "module/ui/ui_manager.h"
#include "runtime/assets/sprite.h"
#include "runtime/assets/texture.h"
#include "runtime/core/application.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"

namespace tracing {

UiTracer::UiTracer(rt::Application& app, Report report)
    : app(app), report(std::move(report)), systemId(app.AddSystem(rt::FramePhase::Draw, [this] { Scan(); }))
{
}

// The registered callback holds `this` and must not outlive it.
UiTracer::~UiTracer() { app.RemoveSystem(systemId); }

void UiTracer::Scan()
{
    arhunt::UIManager* ui = arhunt::UIManager::Instance.Get();
    // Leaves before `scanned` is set, so the silent baseline waits for the first scan that finds a
    // UI manager.
    if (!ui) return;
    for (const auto& [type, entry] : ui->UIElementDic()) {
        const arhunt::UIPanelBase* window = entry.objInstance.Get();
        if (!window) continue;
        const std::string& name = window->sceneObject().name;
        // A window made after the first scan is reported whole: how it first appears is news.
        const bool made = knownWindows.insert(name).second && scanned;
        ScanNode(name, window->sceneObject(), "", made);
    }
    // Set after the loop, so that every window met in the first pass belongs to the baseline.
    scanned = true;
}

void UiTracer::ScanNode(const std::string& window, const rt::SceneObject& node, const std::string& path, bool made)
{
    Compare(window, path, "visible", node.activeSelf(), made);
    if (const auto* text = node.GetComponent<rt::Text>()) Compare(window, path, "text", text->text, made);
    if (const auto* image = node.GetComponent<rt::Image>()) {
        const auto& sprite = image->sprite;
        Compare(window, path, "picture",
                sprite && sprite->texture ? nlohmann::ordered_json(sprite->texture->name) : nlohmann::ordered_json(),
                made);
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        const rt::SceneObject& child = *node.GetChild(i);
        // Paths grow from the window's empty one: "Panel", then "Panel/Title".
        ScanNode(window, child, path.empty() ? child.name : path + "/" + child.name, made);
    }
}

void UiTracer::Compare(const std::string& window, const std::string& path, const char* change,
                       nlohmann::ordered_json now, bool made)
{
    // Stores `now` only when the key is new; otherwise `it` still holds the previous value for the
    // comparison below.
    auto [it, first] = last.try_emplace({window, path, change}, now);
    if (first && made) {
        report(window, path, change, it->second);
        return;
    }
    // A first value in a window that is not newly made just sets the baseline, which also covers
    // nodes added later to a known window.
    if (first || it->second == now) return;
    it->second = now;
    report(window, path, change, it->second);
}

}  // namespace tracing
