/*
 * Puts the larger sample answers together at run time from the JSON constants in the header, so
 * that the configuration is written down once and serves both the configuration and the play log
 * tests.
 */
#include "sample_answers.h"

#include <nlohmann/json.hpp>

namespace arhunt::samples {

// Parses a fresh copy for each call, so a test may change its text without affecting another.
std::string InfoDataSample()
{
    auto info = nlohmann::json::parse(kInfoDataWithoutConfig);
    info["eventConfig"] = nlohmann::json::parse(kEventConfig);
    return info.dump();
}

std::string SuccessAnswer(std::string_view result)
{
    // The result is parsed, not pasted in as text, so it becomes a nested value and not a quoted
    // string; text that is not JSON throws here. The list of key and value pairs makes an object,
    // and dump writes its keys in sorted order.
    const nlohmann::json answer = {{"code", 200}, {"message", "操作成功"}, {"result", nlohmann::json::parse(result)}};
    return answer.dump();
}

}  // namespace arhunt::samples
