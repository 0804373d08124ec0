// The generated models of the tests and the demo, and the bundle each one becomes: the
// template under the model's name and, when it has a sound, the clip "click".
#pragma once

#include <filesystem>
#include <vector>

#include "pack/model_spec.h"

namespace pack {

constexpr const char* kClickSoundName = "click";

// Every shape, each shader kind, with and without colliders, animator and sound.
std::vector<ModelSpec> ModelSet();

// Writes `folder`/<name> (a bundle, with no extension, as the cache stores it) and, with
// `withGlb`, `folder`/<name>.glb.
void WriteModelBundle(const ModelSpec& spec, const std::filesystem::path& folder, bool withGlb);

}  // namespace pack
