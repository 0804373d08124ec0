// Loading built-in resources by path and copying object templates.
#pragma once

#include <memory>
#include <string>

#include "runtime/core/resources.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/template.h"

namespace arhunt {

class ResManager {
public:
    // The resource at `path` (no extension) as a T; none if missing or not a T.
    template <class T>
    static std::shared_ptr<T> LoadAsset(const std::string& path)
    {
        return rt::Resources::Load<T>(path);
    }
    // A copy of the template under `parent`, named exactly as the template.
    static rt::SceneObject* InstantiateForTemplate(const rt::Template& source, rt::SceneObject* parent);
};

}  // namespace arhunt
