/*
 * Turns a bundle's manifest between JSON and a list of assets, and looks assets up in that list.
 * Reading builds the list entry by entry and throws at the first bad one, so a caller gets a
 * complete manifest or none. One table of kind names serves both directions, which keeps written
 * manifests readable.
 */
#include "runtime/assets/bundle_manifest.h"

#include <array>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace rt {
namespace {

constexpr std::array<std::pair<AssetKind, std::string_view>, 3> kKindNames{
    {{AssetKind::Template, "template"}, {AssetKind::AudioClip, "audioClip"}, {AssetKind::Texture, "texture"}}};

// A missing key, a value that is not a string and an empty string are refused alike, with where
// leading the message.
std::string Text(const nlohmann::json& entry, const char* key, const std::string& where)
{
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string() || it->get<std::string>().empty())
        throw std::runtime_error(where + " needs a \"" + key + "\" string");
    return it->get<std::string>();
}

}  // namespace

std::string_view AssetKindName(AssetKind kind)
{
    for (const auto& [known, name] : kKindNames)
        if (known == kind) return name;
    // Reached only by a value outside the three enumerators.
    return "template";
}

std::optional<AssetKind> ParseAssetKind(std::string_view name)
{
    for (const auto& [kind, known] : kKindNames)
        if (known == name) return kind;
    return std::nullopt;
}

// The pointer leads into assets, so adding to that list can leave it dangling. Null means no
// match.
const BundleManifest::Asset* BundleManifest::Find(std::string_view name, AssetKind kind) const
{
    for (const auto& asset : assets)
        if (asset.kind == kind && asset.name == name) return &asset;
    return nullptr;
}

BundleManifest BundleManifest::FromJson(const nlohmann::json& data)
{
    if (!data.is_object() || !data.contains("assets") || !data["assets"].is_array())
        throw std::runtime_error("the manifest needs an \"assets\" list");
    BundleManifest manifest;
    for (std::size_t i = 0; i < data["assets"].size(); ++i) {
        const auto& entry = data["assets"][i];
        const std::string where = "manifest asset " + std::to_string(i);
        if (!entry.is_object()) throw std::runtime_error(where + " must be an object");
        Asset asset;
        asset.name = Text(entry, "name", where);
        const std::string kind = Text(entry, "kind", where);
        const auto parsed = ParseAssetKind(kind);
        if (!parsed) throw std::runtime_error(where + " has an unknown kind \"" + kind + "\"");
        asset.kind = *parsed;
        asset.file = Text(entry, "file", where);
        // Checked against the entries taken so far; a template and a texture may both be called
        // Cube.
        if (manifest.Find(asset.name, asset.kind))
            throw std::runtime_error(where + ": a second " + kind + " named " + asset.name);
        manifest.assets.push_back(std::move(asset));
    }
    return manifest;
}

nlohmann::json BundleManifest::ToJson() const
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& asset : assets)
        list.push_back({{"name", asset.name}, {"kind", std::string(AssetKindName(asset.kind))}, {"file", asset.file}});
    return {{"assets", list}};
}

}  // namespace rt
