#include "check/server_source.h"

#include "check/http_fetch.h"
#include "module/session/ar_manager.h"
#include "runtime/web/url_encoding.h"

namespace check {

std::string ServerSource::AnswerPlace(AnswerKind kind) const
{
    const std::string user = "?ssoUserId=" + rt::EscapeUrlValue(settings.user);
    const std::string device = "deviceId=" + rt::EscapeUrlValue(settings.deviceId);
    const std::string event = "eventId=" + rt::EscapeUrlValue(settings.eventId);
    switch (kind) {
    case AnswerKind::PlayLog: return settings.eventApi + "user/event/v2/queryEventLogInfo" + user + "&" + device + "&" + event;
    case AnswerKind::TriggerImages: return settings.eventApi + "user/event/arConfig" + user + "&" + device + "&" + event;
    case AnswerKind::Configuration:
        return settings.configServer + "/ar/config/zxr/EventConfig_" + rt::EscapeUrlValue(settings.eventId) + ".json";
    case AnswerKind::Arrangement:
        return settings.eventApi + "user/event/v3/queryEventArrangeInfo" + user + "&" + event + "&" + device +
               "&arVersion=" + std::to_string(arhunt::ARManager::version);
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
