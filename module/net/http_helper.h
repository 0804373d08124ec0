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
    // Whether the staging servers are used instead of the production servers: the deployment's
    // choice (DeploySettings::isDev), read where it is asked, so the helper keeps none of its own.
    struct StagingChoice {
        explicit operator bool() const;
    };
    static constexpr StagingChoice isDev{};

    // The staging and the production event API base URLs, from the deployment settings.
    const std::string testUrl;
    const std::string productUrl;
    // The base relative paths are appended to (no separator is added).
    std::string baseUrl;

    HttpHelper();
    void Awake() override;

    // `timeout` is in whole seconds (0: none). A callback receives the response on the main
    // loop, in a later frame's web phase. An absolute URL (with "http://" or "https://") is used
    // as it is instead of being appended to `baseUrl`. A request that cannot be sent (a relative
    // URL while `baseUrl` is empty or malformed, a URL the web client refuses) goes nowhere else:
    // the reason is logged and the callback gets code 0 with the reason as `message`.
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
    // POST without a token to `path` under the server address `address` of another service (the
    // barrage host), never under `baseUrl`: an empty or malformed address fails the request as
    // above.
    void PostTo(const std::string& address, const std::string& path, HttpHelperPostGetCallback callback,
                const std::optional<nlohmann::ordered_json>& fields, const HttpHeaders& header, int timeout);

private:
    // Where a request goes, or why it cannot go anywhere.
    struct Target {
        std::string url;
        std::string problem;
    };
    // An absolute URL, which must be a well-formed http or https address.
    static Target Absolute(const std::string& url);
    // `url` with `baseUrl` in front unless it is absolute.
    Target FullUrl(const std::string& url) const;
    void SendPost(const Target& target, HttpHelperPostGetCallback callback, const std::string* token,
                  const std::optional<nlohmann::ordered_json>& fields, const HttpHeaders& header, int timeout);
    rt::Task<> Exchange(std::unique_ptr<rt::WebRequest> request, HttpHelperPostGetCallback callback, std::string problem);
};

}  // namespace arhunt
