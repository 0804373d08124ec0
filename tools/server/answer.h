// What the server answers to one request before any fault is applied: status, content type
// and body bytes.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace arhunt::server {

struct Answer {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

// The event servers' envelope for a refusal: {"code": status, "message": message}.
Answer ErrorAnswer(int status, const std::string& message);

Answer JsonAnswer(const nlohmann::ordered_json& body);

}  // namespace arhunt::server
