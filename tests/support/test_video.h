// Video files for the AR tests: camera frames written as a Motion-JPEG AVI file.
#pragma once

#include <filesystem>
#include <vector>

#include "runtime/ar/camera_source.h"

namespace testing_support {

void WriteVideo(const std::filesystem::path& file, const std::vector<rt::CameraFrame>& frames);

}  // namespace testing_support
