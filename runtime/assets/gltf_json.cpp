/*
 * Copies a value tree from one library's representation to the other, member by member, calling
 * itself for nested arrays and objects. Both directions return a new tree that shares nothing with
 * its source. Kinds with no counterpart become an empty value or a JSON null.
 */
#include "runtime/assets/gltf_json.h"

namespace rt {

tinygltf::Value JsonToValue(const nlohmann::json& json)
{
    switch (json.type()) {
    case nlohmann::json::value_t::boolean: return tinygltf::Value(json.get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return tinygltf::Value(json.get<int>());
    case nlohmann::json::value_t::number_float: return tinygltf::Value(json.get<double>());
    case nlohmann::json::value_t::string: return tinygltf::Value(json.get<std::string>());
    case nlohmann::json::value_t::array: {
        tinygltf::Value::Array items;
        for (const auto& item : json) items.push_back(JsonToValue(item));
        return tinygltf::Value(std::move(items));
    }
    case nlohmann::json::value_t::object: {
        tinygltf::Value::Object members;
        for (const auto& [key, item] : json.items()) members.emplace(key, JsonToValue(item));
        return tinygltf::Value(std::move(members));
    }
    // JSON null ends here, as does binary data.
    default: return tinygltf::Value();
    }
}

nlohmann::json ValueToJson(const tinygltf::Value& value)
{
    if (value.IsBool()) return value.Get<bool>();
    // Asked before IsNumber, which also holds for integers: 3 stays 3 instead of turning into 3.0.
    if (value.IsInt()) return value.Get<int>();
    if (value.IsNumber()) return value.GetNumberAsDouble();
    if (value.IsString()) return value.Get<std::string>();
    if (value.IsArray()) {
        // Made an array outright, since a default JSON value is null and an empty list must stay a
        // list.
        nlohmann::json items = nlohmann::json::array();
        for (size_t i = 0; i < value.ArrayLen(); ++i) items.push_back(ValueToJson(value.Get(static_cast<int>(i))));
        return items;
    }
    if (value.IsObject()) {
        nlohmann::json members = nlohmann::json::object();
        for (const auto& key : value.Keys()) members[key] = ValueToJson(value.Get(key));
        return members;
    }
    return nullptr;
}

}  // namespace rt
