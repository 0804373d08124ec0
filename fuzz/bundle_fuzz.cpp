// Model bundle files as the cache stores them: the archive and its manifest, then every asset
// the manifest names, loaded as its kind.
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "runtime/assets/asset_bundle.h"
#include "runtime/device/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("arhunt-fuzz-bundle-" + std::to_string(getpid()));
    if (!rt::Files::WriteAllBytesAtomic(file, fuzz::Input(data, size))) return 0;
    auto bundle = rt::AssetBundle::LoadFromFile(file);
    if (bundle) {
        for (const auto& asset : bundle->manifest().assets) {
            switch (asset.kind) {
            case rt::AssetKind::Template: bundle->LoadAsset<rt::Template>(asset.name); break;
            case rt::AssetKind::AudioClip: bundle->LoadAsset<rt::AudioClip>(asset.name); break;
            case rt::AssetKind::Texture: bundle->LoadAsset<rt::Texture>(asset.name); break;
            }
        }
        bundle->Unload();
    }
    rt::Files::Delete(file);
    return 0;
}
