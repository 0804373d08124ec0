// The persistent data folder: where the application keeps what must outlive a run (the
// preferences file, cached downloads). The host sets it before the scene starts.
#pragma once

#include <filesystem>

namespace rt {

class PersistentData {
public:
    static const std::filesystem::path& Folder();
    // A relative folder is made absolute against the current working folder. Also makes the
    // preferences store read its file from the new folder.
    static void SetFolder(std::filesystem::path folder);
};

}  // namespace rt
