#include "check/server_source.h"

#include "check/http_fetch.h"

namespace check {

namespace {

// The module's own AR version, sent with the arrangement query.
constexpr int kArVersion = 102;

}  // namespace

std::string ServerSource::AnswerPlace(AnswerKind kind) const
{
    const std::string user = "?ssoUserId=" + EscapeQueryValue(settings.user);
    const std::string device = "deviceId=" + EscapeQueryValue(settings.deviceId);
    const std::string event = "eventId=" + EscapeQueryValue(settings.eventId);
    switch (kind) {
    case AnswerKind::PlayLog: return settings.eventApi + "user/event/v2/queryEventLogInfo" + user + "&" + device + "&" + event;
    case AnswerKind::TriggerImages: return settings.eventApi + "user/event/arConfig" + user + "&" + device + "&" + event;
    case AnswerKind::Configuration:
        return settings.configServer + "/ar/config/zxr/EventConfig_" + EscapeQueryValue(settings.eventId) + ".json";
    case AnswerKind::Arrangement:
        return settings.eventApi + "user/event/v3/queryEventArrangeInfo" + user + "&" + event + "&" + device +
               "&arVersion=" + std::to_string(kArVersion);
    }
    return {};
}

Fetched ServerSource::Answer(AnswerKind kind)
{
    HttpRequest request{.url = AnswerPlace(kind), .headers = {"Content-Type: application/json", "User-Agent: DefaultBrowser"}};
    if (kind == AnswerKind::Arrangement) {
        if (!settings.token) {
            Fetched skipped;
            skipped.skipped = true;
            skipped.error = "not asked for without a token";
            return skipped;
        }
        request.post = true;
        request.headers.push_back("Authorization: token " + *settings.token);
    }
    return HttpFetch(request);
}

Fetched ServerSource::File(const std::string& url)
{
    return HttpFetch({.url = url, .headers = {"User-Agent: DefaultBrowser"}});
}

}  // namespace check
