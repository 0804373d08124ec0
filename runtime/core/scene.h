// A scene: the top-level objects it owns, in order. The application holds the active scene and
// the scene of objects that survive scene changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/scene_object.h"

namespace rt {

class Scene {
public:
    explicit Scene(std::string name) : name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;

    std::size_t RootCount() const { return roots.size(); }
    SceneObject* GetRoot(std::size_t index) const { return roots.at(index).get(); }
    // The first top-level object of that name, or null.
    SceneObject* FindRoot(std::string_view objectName) const;

private:
    friend class SceneObject;
    friend class Application;
    std::vector<std::unique_ptr<SceneObject>> roots;
};

}  // namespace rt
