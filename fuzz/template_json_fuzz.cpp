// Template and scene JSON: the node reader, over any JSON text.
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "runtime/core/template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    try {
        rt::TemplateNode::FromJson(json);
    } catch (const std::runtime_error&) {
    }
    try {
        rt::SceneData::FromJson(json);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
