// The extras of a glTF material, node and animation, over any JSON text: the material reader,
// the node extras (colliders, audio source, particle systems, animator) and clip events, and
// the component specs made from them.
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "runtime/assets/template_extras.h"
#include "runtime/render/material.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    try {
        rt::Material::FromJson(json).ToJson();
    } catch (const std::runtime_error&) {
    }
    try {
        const auto extras = rt::NodeExtras::FromJson(json);
        extras.ToComponents({});
        extras.ToJson();
    } catch (const std::runtime_error&) {
    }
    try {
        rt::ClipEventsFromJson(json);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
