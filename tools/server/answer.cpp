#include "tools/server/answer.h"

namespace arhunt::server {

Answer ErrorAnswer(int status, const std::string& message)
{
    Answer answer = JsonAnswer({{"code", status}, {"message", message}});
    answer.status = status;
    return answer;
}

Answer JsonAnswer(const nlohmann::ordered_json& body)
{
    // Replacing invalid UTF-8 keeps a broken file from throwing on the way out.
    return Answer{200, "application/json", body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

}  // namespace arhunt::server
