// The component through which the module talks to the event servers: each operation sends
// one GET or POST as a task of the helper, with the fixed request headers the servers expect,
// and hands the outcome to a callback on the main loop. It never retries and never judges a
// status: the caller decides from the response.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "module/net/http_response.h"
#include "runtime/core/component.h"
#include "runtime/core/ref.h"

namespace rt {
class WebRequest;
}

namespace arhunt {

using HttpHelperPostGetCallback = std::function<void(const HttpResponse&)>;
// Extra request headers, name and value, sent in this order after the fixed ones; a name
// already set replaces the earlier value in its place.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

class HttpHelper : public rt::Behaviour {
public:
    static inline rt::Ref<HttpHelper> Instance;
    // Selects the staging servers instead of the production servers.
    static inline bool isDev = false;

    // The staging and the production event API base URLs, from the deployment settings.
    const std::string testUrl;
    const std::string productUrl;
    // The base relative paths are appended to (no separator is added).
    std::string baseUrl;

    HttpHelper();
    void Awake() override;

    // `timeout` is in whole seconds (0: none). A callback receives the response on the main
    // loop; a URL refused before sending ends the request without one. An absolute URL (with
    // "http://" or "https://") is used as it is instead of being appended to `baseUrl`.
    void Get(const std::string& url, const std::string& uuid, HttpHelperPostGetCallback callback,
             const HttpHeaders& header = {}, int timeout = 0);
    // GET of an absolute URL, with the request cookie.
    void testGet(const std::string& url, const std::string& uuid, HttpHelperPostGetCallback callback,
                 const HttpHeaders& header = {}, int timeout = 0);
    // POST without a token. The body is the compact JSON text of `fields`, or "POST" without.
    void Post(const std::string& url, HttpHelperPostGetCallback callback, const std::optional<nlohmann::ordered_json>& fields,
              const HttpHeaders& header, int timeout);
    // POST with "Authorization: token <token>" when `token` is not empty.
    void Post(const std::string& url, HttpHelperPostGetCallback callback, const std::string& token,
              const std::optional<nlohmann::ordered_json>& fields, const HttpHeaders& header, int timeout);

private:
    // `url` with `baseUrl` in front unless it is absolute.
    std::string FullUrl(const std::string& url) const;
    void SendPost(const std::string& url, HttpHelperPostGetCallback callback, const std::string* token,
                  const std::optional<nlohmann::ordered_json>& fields, const HttpHeaders& header, int timeout);
    rt::Task<> Exchange(std::unique_ptr<rt::WebRequest> request, HttpHelperPostGetCallback callback);
};

}  // namespace arhunt
