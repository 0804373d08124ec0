// The manifest of a model bundle ("manifest.json" in the archive): the assets it holds, each
// by name and kind, and the archive entry with its bytes.
//   {"assets": [{"name": "Cube", "kind": "template", "file": "Cube.glb"}, ...]}
// Kinds: "template" (glTF binary), "audioClip" (WAV), "texture" (PNG or JPEG). A name
// is unique within its kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace rt {

enum class AssetKind { Template, AudioClip, Texture };

std::string_view AssetKindName(AssetKind kind);
std::optional<AssetKind> ParseAssetKind(std::string_view name);

struct BundleManifest {
    static constexpr const char* kEntryName = "manifest.json";

    struct Asset {
        std::string name;
        AssetKind kind = AssetKind::Template;
        std::string file;
    };
    std::vector<Asset> assets;

    const Asset* Find(std::string_view name, AssetKind kind) const;

    // Throws std::runtime_error naming the bad entry.
    static BundleManifest FromJson(const nlohmann::json& data);
    nlohmann::json ToJson() const;
};

}  // namespace rt
