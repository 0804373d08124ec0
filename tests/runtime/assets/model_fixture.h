// Generated models and bundles for the asset tests, and lookups in template data.
#pragma once

#include <algorithm>
#include <string>

#include "pack/model_set.h"
#include "pack/model_writer.h"
#include "runtime/core/template.h"

// The generated model of that name (one of pack::ModelSet).
inline pack::ModelSpec Model(const std::string& name)
{
    const auto models = pack::ModelSet();
    auto it = std::find_if(models.begin(), models.end(), [&](const auto& m) { return m.name == name; });
    return it == models.end() ? pack::ModelSpec{} : *it;
}

inline const rt::TemplateNode* Child(const rt::TemplateNode& node, const std::string& name)
{
    for (const auto& child : node.children)
        if (child.name == name) return &child;
    return nullptr;
}

inline const rt::ComponentSpec* Spec(const rt::TemplateNode& node, const std::string& type)
{
    for (const auto& spec : node.components)
        if (spec.type == type) return &spec;
    return nullptr;
}
