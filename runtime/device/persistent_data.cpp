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
    // Made absolute at once: paths built from it stay right whatever the working folder becomes,
    // and a file URL built from one names that very file.
    std::error_code error;
    if (!folder.empty())
        if (auto absolute = std::filesystem::absolute(folder, error); !error) folder = std::move(absolute);
    TheFolder() = std::move(folder);
    Preferences::Reload();
}

}  // namespace rt
