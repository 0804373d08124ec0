// The packer's generated models as templates, for the hunt's tests.
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "pack/model_set.h"
#include "runtime/assets/asset_bundle.h"
#include "runtime/core/template.h"
#include "support/temp_dir.h"

namespace arhunt {

inline pack::ModelSpec GeneratedModel(const std::string& name)
{
    const auto models = pack::ModelSet();
    const auto it = std::ranges::find_if(models, [&](const pack::ModelSpec& m) { return m.name == name; });
    if (it == models.end()) throw std::invalid_argument("no generated model " + name);
    return *it;
}

// The template as the model's bundle gives it, with its click sound attached.
inline std::shared_ptr<rt::Template> ModelTemplate(const pack::ModelSpec& spec)
{
    const testing_support::TempDir folder;
    pack::WriteModelBundle(spec, folder.path(), false);
    const auto bundle = rt::AssetBundle::LoadFromFile(folder.path() / spec.name);
    if (!bundle) throw std::runtime_error("the bundle of " + spec.name + " does not load");
    auto made = bundle->LoadAsset<rt::Template>(spec.name);
    bundle->Unload();
    return made;
}

inline std::shared_ptr<rt::Template> ModelTemplate(const std::string& name)
{
    return ModelTemplate(GeneratedModel(name));
}

}  // namespace arhunt
