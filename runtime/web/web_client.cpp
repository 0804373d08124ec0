/*
 * Carries web requests from sending to completion. Send checks a request, lists it as active and
 * hands its transfer to the connections; Pump, run as a frame system, takes finished transfers and
 * passes their requests to Finish, which collects the reply, tells the observer and calls the
 * listeners. A request that can't be sent goes through Refuse into a queue that Pump empties. A
 * request's client pointer is set while it is in flight or in that queue, and a transfer's owner
 * leads Pump back to the request.
 */
#include "runtime/web/web_client.h"

#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/web/web_transfer.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace rt {
namespace {

WebClient* current = nullptr;

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

}  // namespace

std::string UrlProblem(const std::string& url, bool localFile)
{
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed) return "out of memory";
    if (const CURLUcode code = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0); code != CURLUE_OK) {
        return std::string("malformed URL (") + curl_url_strerror(code) + ")";
    }
    char* scheme = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return "URL without a scheme";
    // Copied because libcurl allocated the string, which must be given back with curl_free.
    const std::string name = scheme;
    curl_free(scheme);
    if (localFile) return name == "file" ? std::string() : "a read of a local file takes only a file URL, not " + name;
    if (name != "http" && name != "https") return "unsupported URL scheme " + name + " (only http and https are fetched)";
    return {};
}

// Clients are chained through previous, so that Current can fall back to the earlier one when this
// one goes.
WebClient::WebClient(Application& application)
    : app(application), previous(current), connections(std::make_unique<WebConnections>())
{
    systemId = app.AddSystem(FramePhase::Web, [this] { Pump(); });
    current = this;
}

WebClient::~WebClient()
{
    app.RemoveSystem(systemId);
    while (!active.empty()) Release(*active.back());
    // The queue doesn't own its requests, so they are only unlinked, leaving none pointing at a
    // client that is gone.
    for (const Refusal& refusal : refused) refusal.request->client = nullptr;
    if (current == this) current = previous;
}

WebClient& WebClient::Current()
{
    if (!current) throw std::logic_error("no web client is running");
    return *current;
}

void WebClient::SetExtraCaFile(std::string path)
{
    extraCaFile = std::move(path);
}

void WebClient::SetMaxBodyBytes(std::size_t bytes)
{
    maxBody = bytes;
}

void WebClient::SetObserver(Observer newObserver)
{
    observer = std::move(newObserver);
}

bool WebClient::Send(WebRequest& request)
{
    if (request.sent) {
        PlatformLog::Write("WebClient: a request is sent only once; refused: " + request.url());
        return false;
    }
    if (std::string problem = UrlProblem(request.url(), request.localFile()); !problem.empty()) {
        Refuse(request, problem);
        return false;
    }
    if (!connections->IsRunning() || !request.Prepare(extraCaFile, maxBody)) {
        Refuse(request, "the request could not be started");
        return false;
    }
    request.sent = true;
    request.client = this;
    request.transfer->owner = &request;
    active.push_back(&request);
    // The observer is told before Start, so it has seen the request as sent before the transfer
    // begins.
    Notify(request, WebExchange::Stage::Sent);
    connections->Start(request.transfer);
    return true;
}

void WebClient::Refuse(WebRequest& request, std::string_view reason)
{
    if (request.sent) {
        PlatformLog::Write("WebClient: a request is sent only once; refused: " + request.url());
        return;
    }
    PlatformLog::Write("WebClient: not sent (" + std::string(reason) + "): " + request.url());
    request.sent = true;
    // Having no transfer is how Release tells a refused request from one in flight.
    request.transfer.reset();
    request.client = this;
    refused.push_back({&request, std::string(reason), refusalCount++});
}

void WebClient::Pump()
{
    // With serials 0 and 1 queued, due is 2; a refusal made by a listener during the loop gets
    // serial 2 and stays for the next call.
    const std::uint64_t due = refusalCount;
    while (!refused.empty() && refused.front().serial < due) {
        // Taken off the queue before the listeners run, since they may change the queue or throw.
        const Refusal refusal = std::move(refused.front());
        refused.pop_front();
        WebRequest& request = *refusal.request;
        request.client = nullptr;
        request.Collect(refusal.reason);
        request.Conclude();  // the request may be gone after its listeners ran
    }
    for (WebRequest* request : active) request->OnProgress(request->transfer->progress.load(std::memory_order_relaxed));
    // One at a time: a listener may destroy or abort another request, finished or not.
    while (std::shared_ptr<WebTransfer> transfer = connections->TakeFinished()) {
        // The owner is null for a request released in the meantime, whose result is then dropped.
        if (transfer->owner) Finish(*transfer->owner, {});
    }
}

void WebClient::Detach(WebRequest& request)
{
    // The request must be in the list, because erasing the end iterator is undefined.
    active.erase(std::ranges::find(active, &request));
    request.client = nullptr;
}

void WebClient::Release(WebRequest& request)
{
    if (!request.transfer) {
        std::erase_if(refused, [&](const Refusal& refusal) { return refusal.request == &request; });
        request.client = nullptr;
        return;
    }
    Detach(request);
    // Cleared before the cancel, so that the transfer no longer leads to a request that may be
    // about to go away.
    request.transfer->owner = nullptr;
    connections->Cancel(request.transfer);
    request.transfer.reset();
}

void WebClient::Finish(WebRequest& request, std::string_view abortReason)
{
    // A finished request keeps its transfer into Collect; an aborted one has lost it by then and
    // brings only the reason.
    if (abortReason.empty()) {
        Detach(request);
    } else {
        Release(request);
    }
    request.Collect(abortReason);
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
    // Only the names of the headers are passed on, not their values.
    for (const WebHeader& header : request.requestHeaders()) exchange.headerNames.push_back(header.name);
    if (stage == WebExchange::Stage::Completed) {
        exchange.responseCode = request.responseCode();
        exchange.result = request.result();
        exchange.bytes = request.text().size();
    }
    observer(exchange);
}

}  // namespace rt
