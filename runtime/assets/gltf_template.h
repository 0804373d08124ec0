// Reads an object template from a glTF 2.0 binary (.glb): the node tree with names and
// transforms, meshes as "MeshRenderer" specs (the mesh in the ComponentSpec's data, materials from
// material extras), animations as clips of an "Animator" and the node extras of
// TemplateExtras (colliders, audio source, particle systems). glTF's right-handed axes
// become the runtime's left-handed ones by mirroring z.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "runtime/core/template.h"

namespace rt {

// Throws std::runtime_error saying what is wrong. Nothing outside `glb` is ever read: a
// template that names an external file is refused.
std::shared_ptr<Template> ReadGltfTemplate(std::span<const std::uint8_t> glb, const std::string& name);

}  // namespace rt
