/*
 * Lists the enabled graphics of both scenes in drawing order and finds the topmost one under a
 * point. Collect walks each node tree and notes every graphic with its canvas's sorting order;
 * GraphicsInDrawOrder sorts these entries, and RaycastUI searches the result from the end.
 */
#include "runtime/ui/ui_raycast.h"

#include <algorithm>

#include "runtime/core/application.h"
#include "runtime/ui/canvas.h"

namespace rt {
namespace {

struct Entry {
    int sortingOrder;
    Graphic* graphic;
};

// Depth first in sibling order; `canvas` is the nearest enclosing enabled canvas, if any.
void Collect(const SceneObject& node, const Canvas* canvas, std::vector<Entry>& out)
{
    // An inactive node ends the walk here, which leaves out its children too.
    if (!node.activeInHierarchy()) return;
    // A disabled canvas is passed over, so its graphics belong to the enclosing enabled one, if
    // any.
    if (const auto* own = node.GetComponent<Canvas>(); own && own->IsEnabled()) canvas = own;
    if (canvas)
        for (Graphic* graphic : node.GetComponents<Graphic>())
            if (graphic->IsEnabled()) out.push_back({canvas->sortingOrder, graphic});
    for (std::size_t i = 0; i < node.ChildCount(); ++i) Collect(*node.GetChild(i), canvas, out);
}

}  // namespace

std::vector<Graphic*> GraphicsInDrawOrder(Application& app)
{
    std::vector<Entry> entries;
    for (Scene* scene : {&app.activeScene(), &app.persistentScene()})
        for (std::size_t i = 0; i < scene->RootCount(); ++i) Collect(*scene->GetRoot(i), nullptr, entries);
    // The sort must be stable, so that graphics of equal sortingOrder keep the order of the walk:
    // active scene first, parents before children.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.sortingOrder < b.sortingOrder; });
    std::vector<Graphic*> graphics;
    graphics.reserve(entries.size());
    for (const Entry& entry : entries) graphics.push_back(entry.graphic);
    return graphics;
}

Graphic* RaycastUI(Application& app, glm::vec2 screenPoint)
{
    const auto graphics = GraphicsInDrawOrder(app);
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->raycastTarget && (*it)->ScreenRect().Contains(screenPoint)) return *it;
    return nullptr;
}

}  // namespace rt
