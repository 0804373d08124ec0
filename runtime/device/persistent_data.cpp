#include "runtime/device/persistent_data.h"

#include "runtime/device/preferences.h"

namespace rt {
namespace {

std::filesystem::path& TheFolder()
{
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

const std::filesystem::path& PersistentData::Folder() { return TheFolder(); }

void PersistentData::SetFolder(std::filesystem::path folder)
{
    TheFolder() = std::move(folder);
    Preferences::Reload();
}

}  // namespace rt
