/*
 * Sends GET and POST requests and hands each outcome to the caller's callback as an HttpResponse.
 * The public methods differ in how they resolve the address and which headers they add; each ends
 * in Exchange, which sends or refuses the request, waits, copies the reply out and calls back. A
 * bad address travels beside the request as a text, so its failure reaches the callback the same
 * way as a network failure. Until Awake has run, relative addresses resolve against production
 * whatever the staging choice is.
 */
#include "module/net/http_helper.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "module/frame/deploy_settings.h"
#include "module/net/body_caps.h"
#include "module/frame/logger.h"
#include "runtime/core/component_registry.h"
#include "runtime/web/web_client.h"
#include "runtime/web/web_request.h"

namespace arhunt {

RT_REGISTER_COMPONENT(HttpHelper);

namespace {

constexpr const char* kContentType = "application/json;";
constexpr const char* kUserAgent = "DefaultBrowser";
// The body of a POST without JSON fields: the form data the request is made with.
constexpr const char* kFormBody = "POST";

bool IsAbsolute(const std::string& url)
{
    return url.starts_with("http://") || url.starts_with("https://");
}

bool IsAuthorization(std::string_view name)
{
    // Only the characters of `name` are lowered, so the literal must stay in lower case:
    // "Authorization" and "AUTHORIZATION" both match it.
    return std::ranges::equal(name, std::string_view("authorization"),
                              [](unsigned char a, unsigned char b) { return std::tolower(a) == b; });
}

std::unique_ptr<rt::WebRequest> MakeRequest(rt::WebMethod method, const std::string& url, int timeout)
{
    auto request = std::make_unique<rt::WebRequest>(method, url);
    request->SetTimeout(timeout);
    request->SetMaxBodyBytes(kQueryAnswerCap);
    request->SetRequestHeader("Content-Type", kContentType);
    request->SetRequestHeader("User-Agent", kUserAgent);
    return request;
}

void AddHeaders(rt::WebRequest& request, const HttpHeaders& header)
{
    for (const auto& [name, value] : header) request.SetRequestHeader(name, value);
}

HttpResponse ResponseOf(const rt::WebRequest& request)
{
    HttpResponse response;
    // Set for HTTP error statuses as well, so a 404 arrives with both its code and a message.
    if (request.result() != rt::WebResult::Success) response.message = request.error();
    // A broken-off reply counts as none: code 0, no body. One too large to keep still has its
    // status and headers (its body is none).
    if (request.result() == rt::WebResult::ConnectionError) return response;

    response.code = request.responseCode();
    auto& headers = response.headers.emplace();
    for (const rt::WebHeader& h : request.responseHeaders()) {
        // try_emplace keeps the first value of a repeated name and the later ones are appended:
        // "a" and then "b" become "a, b".
        auto [entry, added] = headers.try_emplace(h.name, h.value);
        if (!added) entry->second += ", " + h.value;
    }
    response.text = std::string(request.text());
    // With an empty body, `bytes` stays unset while `text` is an empty string, so readers of
    // `bytes` must test it first.
    if (!request.bytes().empty()) {
        const auto bytes = request.bytes();
        response.bytes.emplace(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               reinterpret_cast<const std::uint8_t*>(bytes.data()) + bytes.size());
    }
    return response;
}

}  // namespace

// Members are initialized in the order of their declaration, so productUrl must be declared before
// baseUrl, which copies it.
HttpHelper::HttpHelper()
    : testUrl(DeploySettings::Current().eventApiStaging),
      productUrl(DeploySettings::Current().eventApiProduction),
      baseUrl(productUrl)
{
}

// Read from the settings at every test, not stored.
HttpHelper::StagingChoice::operator bool() const { return DeploySettings::Current().isDev; }

void HttpHelper::Awake()
{
    Instance = this;
    // A copy made once: a later change of the setting, testUrl or productUrl does not move baseUrl
    // by itself.
    baseUrl = isDev ? testUrl : productUrl;
}

HttpHelper::Target HttpHelper::Absolute(const std::string& url)
{
    // An empty problem marks the target as sendable; otherwise the text completes a sentence that
    // Exchange logs and gives as the reason for refusing.
    if (std::string problem = DeploySettings::AddressProblem(url); !problem.empty()) return {url, "the address " + problem};
    return {url, {}};
}

HttpHelper::Target HttpHelper::FullUrl(const std::string& url) const
{
    if (IsAbsolute(url)) return Absolute(url);
    // Only the base is checked, and the two parts are joined as they stand, with no slash added
    // between them.
    if (std::string problem = DeploySettings::AddressProblem(baseUrl); !problem.empty())
        return {baseUrl + url, "the event API address " + problem};
    return {baseUrl + url, {}};
}

void HttpHelper::Get(const std::string& url, const std::string& uuid, HttpHelperPostGetCallback callback,
                     const HttpHeaders& header, int timeout)
{
    // Even a target with a problem gets a full request, because Exchange refuses that very object
    // and reads the answer from it.
    const Target target = FullUrl(url);
    Logger::Log("_Get-" + target.url);
    auto request = MakeRequest(rt::WebMethod::Get, target.url, timeout);
    request->SetRequestHeader("requestId", uuid);
    AddHeaders(*request, header);
    StartTask(Exchange(std::move(request), std::move(callback), target.problem));
}

void HttpHelper::testGet(const std::string& url, const std::string& uuid, HttpHelperPostGetCallback callback,
                         const HttpHeaders& header, int timeout)
{
    // The address is taken whole here: a relative one is not completed with baseUrl as in Get.
    const Target target = Absolute(url);
    Logger::Log("_Get-" + url);
    auto request = MakeRequest(rt::WebMethod::Get, url, timeout);
    request->SetRequestHeader("requestId", uuid);
    request->SetRequestHeader("Cookie", DeploySettings::Current().requestCookie);
    for (const auto& [name, value] : header) {
        Logger::Log("_headertheaderheadeitem-" + name);
        // A credential never reaches the log, whatever header carries it.
        Logger::Log("_headertheaderheadeheader[item]-" + (IsAuthorization(name) ? std::string("<redacted>") : value));
    }
    AddHeaders(*request, header);
    StartTask(Exchange(std::move(request), std::move(callback), target.problem));
}

void HttpHelper::Post(const std::string& url, HttpHelperPostGetCallback callback,
                      const std::optional<nlohmann::ordered_json>& fields, const HttpHeaders& header, int timeout)
{
    SendPost(FullUrl(url), std::move(callback), nullptr, fields, header, timeout);
}

void HttpHelper::Post(const std::string& url, HttpHelperPostGetCallback callback, const std::string& token,
                      const std::optional<nlohmann::ordered_json>& fields, const HttpHeaders& header, int timeout)
{
    // Passed as a pointer so that SendPost can tell the overload without a token (null) from this
    // one; it is read before SendPost returns, so the caller's string need not live longer.
    SendPost(FullUrl(url), std::move(callback), &token, fields, header, timeout);
}

void HttpHelper::PostTo(const std::string& address, const std::string& path, HttpHelperPostGetCallback callback,
                        const std::optional<nlohmann::ordered_json>& fields, const HttpHeaders& header, int timeout)
{
    // The check covers the address alone; the path is appended afterwards.
    std::string problem = DeploySettings::AddressProblem(address);
    if (!problem.empty()) problem = "the service address \"" + address + "\" " + problem;
    SendPost({address + path, std::move(problem)}, std::move(callback), nullptr, fields, header, timeout);
}

void HttpHelper::SendPost(const Target& target, HttpHelperPostGetCallback callback, const std::string* token,
                          const std::optional<nlohmann::ordered_json>& fields, const HttpHeaders& header, int timeout)
{
    Logger::Log("_Post-" + target.url);
    auto request = MakeRequest(rt::WebMethod::Post, target.url, timeout);
    // A null and an empty token both leave the header out; "abc" is sent as "token abc".
    if (token && !token->empty()) request->SetRequestHeader("Authorization", "token " + *token);
    request->SetRequestHeader("Cookie", DeploySettings::Current().requestCookie);
    // The caller's headers are set last, and a name may occur twice: HttpClient brings its own
    // Cookie after the one set above.
    AddHeaders(*request, header);
    // The dump is compact and leaves non-ASCII text unescaped. The replace handler substitutes
    // invalid UTF-8, where the default one would throw. Only absent fields select the form body;
    // an empty object is still sent as "{}".
    request->SetUploadBody(fields ? fields->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) : kFormBody,
                           kContentType);
    StartTask(Exchange(std::move(request), std::move(callback), target.problem));
}

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// references would dangle once it suspends.
rt::Task<> HttpHelper::Exchange(std::unique_ptr<rt::WebRequest> request, HttpHelperPostGetCallback callback,
                                std::string problem)
{
    // A request that cannot be sent still answers, as a failure and in a later frame like any other.
    if (problem.empty()) {
        rt::WebClient::Current().Send(*request);
    } else {
        Logger::Log("HttpHelper: not sent, " + problem);
        rt::WebClient::Current().Refuse(*request, problem);
    }
    co_await *request;
    // The callers log only the code; why an answer was not taken (cut short, over its cap, a
    // time-out) is told here, once.
    if (problem.empty() && (request->result() == rt::WebResult::ConnectionError ||
                            request->result() == rt::WebResult::DataProcessingError)) {
        Logger::Log("HttpHelper: no usable answer from " + request->url() + ": " + request->error());
    }
    // The response owns copies of the text, bytes and headers, so the request and its body can be
    // released before the callback runs.
    const HttpResponse response = ResponseOf(*request);
    request.reset();
    if (callback) callback(response);
}

}  // namespace arhunt
