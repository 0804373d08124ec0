#include "runtime/web/web_transfer.h"

#include "runtime/core/platform_log.h"
#include "runtime/web/web_request.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace rt {
namespace {

// A server may announce any length; reserving more than this up front is left to growth.
constexpr curl_off_t maxReservedBody = 64 * 1024 * 1024;
constexpr long maxConnectionsPerHost = 6;

}  // namespace

WebConnections::WebConnections()
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        PlatformLog::Write("WebClient: curl could not be initialised; no request will be sent");
        return;
    }
    multi = curl_multi_init();
    if (!multi) {
        PlatformLog::Write("WebClient: curl_multi_init failed; no request will be sent");
        return;
    }
    // As browsers do: more requests to one host wait for a kept-alive connection instead of
    // opening one each, which small servers (a thread per connection) cannot all serve.
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, maxConnectionsPerHost);
}

WebConnections::~WebConnections()
{
    if (multi) curl_multi_cleanup(multi);
    curl_global_cleanup();
}

WebTransfer::WebTransfer(WebRequest& owner) : request(owner), easy(curl_easy_init()) {}

WebTransfer::~WebTransfer()
{
    curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
}

size_t WebTransfer::OnBody(char* data, size_t size, size_t count, void* self)
{
    auto& transfer = *static_cast<WebTransfer*>(self);
    std::string& body = transfer.request.body;
    const size_t length = size * count;
    try {
        if (body.empty()) {
            curl_off_t announced = -1;
            curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            if (announced > 0) body.reserve(static_cast<size_t>(std::min(announced, maxReservedBody)));
        }
        body.append(data, length);
    } catch (const std::bad_alloc&) {
        transfer.storeFailed = true;
        return 0;  // makes curl end the transfer with a write error
    }
    return length;
}

size_t WebTransfer::OnHeaderLine(char* data, size_t size, size_t count, void* self)
{
    auto& transfer = *static_cast<WebTransfer*>(self);
    const size_t length = size * count;
    std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        transfer.statusLine.assign(line);
    }
    return length;
}

int WebTransfer::OnTransferInfo(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<WebTransfer*>(self);
    if (downloadTotal > 0) {
        const double fraction = static_cast<double>(downloaded) / static_cast<double>(downloadTotal);
        transfer.request.OnProgress(static_cast<float>(std::clamp(fraction, 0.0, 1.0)));
    }
    return 0;
}

}  // namespace rt
