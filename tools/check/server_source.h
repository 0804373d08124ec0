// An event read from live servers, as the module asks them: the play log, the trigger images
// and the configuration file by GET; the arrangement (a POST with the user's token) only when a
// token is given. Addresses in the answers are fetched as they stand.
#pragma once

#include <optional>

#include "check/event_source.h"

namespace check {

struct ServerSettings {
    // Base of the event API's "user/event/..." queries, ending in "/" ("https://host/api/shop/").
    std::string eventApi;
    // Base of "/ar/config/zxr/EventConfig_<id>.json", without a trailing "/".
    std::string configServer;
    std::string eventId;
    std::string user;
    std::string deviceId = "arhunt-check";
    std::optional<std::string> token;
};

class ServerSource : public EventSource {
public:
    explicit ServerSource(ServerSettings settings) : settings(std::move(settings)) {}

    Fetched Answer(AnswerKind kind) override;
    std::string AnswerPlace(AnswerKind kind) const override;
    bool MayAskArrangement() const override { return settings.token.has_value(); }
    Fetched File(const std::string& url) override;
    std::string FilePlace(const std::string& url) const override { return url; }

private:
    ServerSettings settings;
};

}  // namespace check
