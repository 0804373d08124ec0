// What each path of the local event servers answers when nothing goes wrong: the queries of
// the module's query table (the event API under "/api/shop/", the configuration files, the
// tracking and barrage services), with their methods, keys and token, and the files of the
// event directory.
#pragma once

#include "module/records/server_queries.h"
#include "tools/server/answer.h"
#include "tools/server/event_directory.h"
#include "tools/server/static_files.h"

#include <httplib.h>

#include <functional>
#include <optional>
#include <string>

namespace arhunt::server {

class EventRoutes {
public:
    // `serverUrl` ("http://127.0.0.1:PORT") replaces "{{server}}" in every JSON answer, so that
    // an event directory can point at files of the server whatever port it got.
    EventRoutes(const EventDirectory& events, std::string serverUrl);

    Answer Handle(const httplib::Request& request) const;

private:
    // An event API query: its keys must be there, and its answer is the file of its name.
    Answer EventQuery(const httplib::Request& request, const ServerQuery& query) const;
    Answer Configuration(const std::string& eventId) const;
    Answer Barrage() const;
    using JsonReader = std::function<std::optional<nlohmann::ordered_json>()>;
    // The JSON that `read` finds, 404 with `missing` when there is none, 500 when it is broken.
    Answer FromDirectory(const JsonReader& read, const std::string& missing) const;

    const EventDirectory& events;
    StaticFiles files;
    std::string serverUrl;
};

}  // namespace arhunt::server
