// Writes every request the server receives to a file as one JSON line, flushed at once so
// that a test can read the file while the server runs. The value of "Authorization" is
// never written.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

namespace arhunt::server {

class RequestLog {
public:
    // Throws std::runtime_error when the file cannot be opened.
    explicit RequestLog(const std::filesystem::path& file);

    // `status` is what the server answers (0 when it drops the connection); `fault` names the
    // injected fault, empty for none.
    void Write(const httplib::Request& request, int status, const std::string& fault);

private:
    std::mutex lock;
    std::ofstream out;
};

}  // namespace arhunt::server
