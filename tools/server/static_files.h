// Serves the files (images, bundles) below one folder, and nothing outside it.
#pragma once

#include "tools/server/answer.h"

#include <filesystem>
#include <string>

namespace arhunt::server {

class StaticFiles {
public:
    explicit StaticFiles(std::filesystem::path root);

    // `relative` is the decoded URL path below the files' mount point. Paths the served-path
    // rule refuses (served_path.h) are answered 403, as are files that resolve (through links)
    // outside the folder.
    Answer Serve(const std::string& relative) const;

private:
    std::filesystem::path root;
};

}  // namespace arhunt::server
