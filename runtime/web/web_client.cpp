#include "runtime/web/web_client.h"

#include "runtime/core/platform_log.h"
#include "runtime/web/web_transfer.h"

#include <algorithm>

namespace rt {

WebClient::WebClient() : connections(std::make_unique<WebConnections>()) {}

WebClient::~WebClient()
{
    // Listeners that send again (a retry) are refused from here on, so this loop ends.
    closing = true;
    while (!active.empty()) Finish(*active.back(), CURLE_OK, "the web client was shut down");
}

void WebClient::SetExtraCaFile(std::string path)
{
    extraCaFile = std::move(path);
}

void WebClient::SetObserver(Observer newObserver)
{
    observer = std::move(newObserver);
}

void WebClient::Send(WebRequest& request)
{
    if (request.sent) {
        PlatformLog::Write("WebClient: a request is sent only once; ignored: " + request.url());
        return;
    }
    if (closing) {
        PlatformLog::Write("WebClient: shutting down; not sent: " + request.url());
        return;
    }
    request.sent = true;
    Notify(request, WebExchange::Stage::Sent);
    if (!connections->multi || !request.Prepare(extraCaFile) ||
        curl_multi_add_handle(connections->multi, request.transfer->easy) != CURLM_OK) {
        PlatformLog::Write("WebClient: could not start " + request.url());
        request.Collect(CURLE_FAILED_INIT, {});
        Notify(request, WebExchange::Stage::Completed);
        request.Conclude();
        return;
    }
    request.client = this;
    active.push_back(&request);
}

void WebClient::Pump()
{
    if (active.empty()) return;
    int running = 0;
    const CURLMcode status = curl_multi_perform(connections->multi, &running);
    if (status != CURLM_OK) PlatformLog::Write(std::string("WebClient: curl_multi_perform: ") + curl_multi_strerror(status));

    // One message at a time: a listener may destroy or abort another finished request, and
    // taking a transfer off the connections also drops its pending message.
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(connections->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        void* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        Finish(*static_cast<WebRequest*>(owner), message->data.result, {});
    }
}

void WebClient::Release(WebRequest& request)
{
    curl_multi_remove_handle(connections->multi, request.transfer->easy);
    active.erase(std::ranges::find(active, &request));
    request.client = nullptr;
}

void WebClient::Finish(WebRequest& request, int curlCode, std::string_view abortReason)
{
    Release(request);
    request.Collect(curlCode, abortReason);
    Notify(request, WebExchange::Stage::Completed);
    request.Conclude();  // the request may be gone after its listeners ran
}

void WebClient::Notify(const WebRequest& request, WebExchange::Stage stage) const
{
    if (!observer) return;
    WebExchange exchange;
    exchange.stage = stage;
    exchange.method = request.method();
    exchange.url = request.url();
    exchange.timeout = request.timeout();
    for (const WebHeader& header : request.requestHeaders()) exchange.headerNames.push_back(header.name);
    if (stage == WebExchange::Stage::Completed) {
        exchange.responseCode = request.responseCode();
        exchange.result = request.result();
        exchange.bytes = request.text().size();
    }
    observer(exchange);
}

}  // namespace rt
