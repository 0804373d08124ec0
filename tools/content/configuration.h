// The demo event's configuration file: its Traditional Chinese texts (countdown formats, tips,
// title lines, result variants, dialogs), menu links, adverts and the tags and addresses of
// its panel pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "module/records/event_config.h"

namespace content {

inline constexpr const char* kFirstTipTag = "first_tip";
inline constexpr const char* kExitTag = "exit_door";
inline constexpr const char* kNoChanceTag = "no_chance";
// The result variants in the order the round's end chooses them: plays left and nothing
// found, something found, no plays left and nothing found.
inline constexpr const char* kResultTags[] = {"over_try_again", "over_award", "over_day_over"};
// The caption drawn into the first tip picture.
inline constexpr const char* kFirstTipCaption = "對準海報掃描";

struct AdvertSpec {
    std::string tag;
    std::string caption;  // the advert's text under its picture
    std::string headline, subline;  // drawn into the picture
    cv::Scalar left, right;  // the banner's gradient, BGR
    std::uint32_t seed = 1;
};

std::vector<AdvertSpec> DemoAdverts();

// "{{server}}/files/<relative>": the server puts its own address in place of {{server}}.
std::string ServerFile(const std::string& relative);
std::string PanelFile(const std::string& tag);  // "panels/<tag>.png"

arhunt::EventConfig DemoConfiguration(std::int32_t eventId, std::int32_t countTreasure);

}  // namespace content
