// Conversion between glTF extras (tinygltf::Value) and JSON, so that extras are written and
// read with the JSON library.
#pragma once

#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

namespace rt {

tinygltf::Value JsonToValue(const nlohmann::json& json);
nlohmann::json ValueToJson(const tinygltf::Value& value);

}  // namespace rt
