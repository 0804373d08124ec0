#include "tools/server/event_routes.h"

#include <iostream>
#include <regex>
#include <stdexcept>
#include <utility>

namespace arhunt::server {
namespace {

const std::string kApi = "/api/shop/";
const std::string kFiles = "/files/";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The module sends "token " followed by the access token; the token itself is not checked.
bool HasAccessToken(const httplib::Request& request)
{
    const std::string value = request.get_header_value("Authorization");
    return value.starts_with("token ") && value.size() > 6;
}

Answer MethodNotAllowed(const std::string& allowed)
{
    return ErrorAnswer(405, "use " + allowed);
}

}  // namespace

EventRoutes::EventRoutes(const EventDirectory& events, std::string serverUrl)
    : events(events), files(events.FilesRoot()), serverUrl(std::move(serverUrl))
{
}

Answer EventRoutes::Handle(const httplib::Request& request) const
{
    const std::string& path = request.path;
    const std::string& method = request.method;
    const bool get = method == "GET" || method == "HEAD";

    if (path == kApi + "user/event/v2/queryEventLogInfo") {
        if (!get) return MethodNotAllowed("GET");
        return EventQuery(request, "queryEventLogInfo", {"ssoUserId", "deviceId", "eventId"});
    }
    if (path == kApi + "user/event/arConfig") {
        if (!get) return MethodNotAllowed("GET");
        return EventQuery(request, "arConfig", {"ssoUserId", "deviceId", "eventId"});
    }
    if (path == kApi + "user/event/v3/queryEventArrangeInfo") {
        if (method != "POST") return MethodNotAllowed("POST");
        if (!HasAccessToken(request)) return ErrorAnswer(401, "Authorization \"token ...\" required");
        return EventQuery(request, "queryEventArrangeInfo", {"ssoUserId", "eventId", "deviceId", "arVersion"});
    }
    static const std::regex configuration("/ar/config/zxr/EventConfig_(.*)\\.json");
    if (std::smatch match; std::regex_match(path, match, configuration)) {
        if (!get) return MethodNotAllowed("GET");
        return Configuration(match[1]);
    }
    if (path == "/apis/track/track2/v2") {
        if (!get) return MethodNotAllowed("GET");
        return Answer{200, "text/plain", ""};
    }
    if (path == "/vrygw/api/dispatch/barrage/aikan/list") {
        if (method != "POST") return MethodNotAllowed("POST");
        return Barrage();
    }
    if (path.starts_with(kFiles)) {
        if (!get) return MethodNotAllowed("GET");
        return files.Serve(path.substr(kFiles.size()));
    }
    return ErrorAnswer(404, "no such path " + path);
}

Answer EventRoutes::EventQuery(const httplib::Request& request, const char* name,
                               const std::vector<const char*>& keys) const
{
    for (const char* key : keys) {
        if (!request.has_param(key)) return ErrorAnswer(400, std::string("missing query key ") + key);
    }
    const std::string eventId = request.get_param_value("eventId");
    const std::string userId = request.get_param_value("ssoUserId");
    if (!EventDirectory::IsPlainName(eventId)) return ErrorAnswer(404, "unknown event " + eventId);
    if (!userId.empty() && !EventDirectory::IsPlainName(userId)) {
        return ErrorAnswer(400, "ssoUserId is not a plain name: " + userId);
    }
    return FromDirectory([&] { return events.EventAnswer(eventId, name, userId); }, "unknown event " + eventId);
}

Answer EventRoutes::Configuration(const std::string& eventId) const
{
    if (!EventDirectory::IsPlainName(eventId)) return ErrorAnswer(404, "unknown event " + eventId);
    return FromDirectory([&] { return events.EventAnswer(eventId, "EventConfig", ""); }, "unknown event " + eventId);
}

Answer EventRoutes::Barrage() const
{
    return FromDirectory([&] { return events.Barrage(); }, "no barrage list");
}

Answer EventRoutes::FromDirectory(const JsonReader& read, const std::string& missing) const
{
    std::optional<nlohmann::ordered_json> json;
    try {
        json = read();
    } catch (const std::runtime_error& error) {
        std::cerr << "arhunt-server: " << error.what() << '\n';
        return ErrorAnswer(500, "broken event directory");
    }
    if (!json) return ErrorAnswer(404, missing);
    Answer answer = JsonAnswer(*json);
    ReplaceAll(answer.body, "{{server}}", serverUrl);
    return answer;
}

}  // namespace arhunt::server
