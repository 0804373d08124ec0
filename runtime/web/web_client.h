// The application's web client: it carries every WebRequest over one shared pool of
// kept-alive connections. The transfers run on the client's own thread, so that neither the
// network nor the copying of large bodies ever holds up a frame; Send never blocks, and the
// main loop pumps the client once a frame (in the web phase of Application::Tick), which
// completes the requests that have finished, there and only there. Its operations are for
// the main loop only.
#pragma once

#include "runtime/web/web_exchange.h"
#include "runtime/web/web_request.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Application;
class WebConnections;

// Why Send would refuse `url`; empty when it is a well-formed http or https URL (or, for a
// read of the application's own file, `localFile`, a file URL).
std::string UrlProblem(const std::string& url, bool localFile = false);

class WebClient {
public:
    using Observer = std::function<void(const WebExchange&)>;

    // Pumped by `app`'s main loop from now on, and the current client until it goes away. The
    // application must outlive it.
    explicit WebClient(Application& app);
    // Requests still in flight are dropped undone, without calling their listeners (a listener
    // that sent again at once would never let the client go).
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // The most recently made client still alive; throws std::logic_error when there is none.
    static WebClient& Current();

    // Servers are always checked against the system trust store and by host name; a PEM file
    // named here adds certificate authorities for requests sent from now on. Empty: none.
    void SetExtraCaFile(std::string path);
    // The most body bytes a request sent from now on keeps; a longer reply ends as a
    // DataProcessingError with its status and headers. 0 (the default): no limit.
    void SetMaxBodyBytes(std::size_t bytes);
    // Told of every request sent and completed (an empty observer removes it).
    void SetObserver(Observer observer);

    // Starts `request`, which must outlive its flight or abort it by going away. False when it
    // cannot be sent (a URL that is malformed or not http or https; file for a request marked
    // AllowLocalFile, and only that): the reason is logged
    // and the request completes as a ConnectionError in the next web phase, never inside this
    // call, so a listener that sends again at once waits a frame each time. A request is sent
    // once; sending it again is logged and refused (that one never completes again).
    bool Send(WebRequest& request);
    // Refuses an unsent request for a reason of the caller's (an address that is not
    // configured): logged, and completed like a URL that Send refuses.
    void Refuse(WebRequest& request, std::string_view reason);
    // Completes the requests refused before this call and those whose transfers have finished,
    // calling their listeners here, and updates the progress of the others. An exception from a
    // listener leaves Pump; the requests not yet completed complete on the next call.
    void Pump();

    // Requests in flight, not counting refused ones waiting to complete.
    std::size_t activeCount() const { return active.size(); }

private:
    friend class WebRequest;

    // Takes the request off the list in flight.
    void Detach(WebRequest& request);
    // Takes the request back from the connections (or off the refused ones) before it is
    // done; it stays undone.
    void Release(WebRequest& request);
    // Completes a request whose transfer has finished, or, with a reason, one taken back.
    void Finish(WebRequest& request, std::string_view abortReason);
    void Notify(const WebRequest& request, WebExchange::Stage stage) const;

    struct Refusal {
        WebRequest* request;
        std::string reason;
        std::uint64_t serial;
    };

    Application& app;
    int systemId = 0;
    WebClient* previous = nullptr;
    std::unique_ptr<WebConnections> connections;
    std::string extraCaFile;
    std::size_t maxBody = 0;
    Observer observer;
    std::vector<WebRequest*> active;
    // Refused requests in the order refused; Pump completes those numbered below the count it
    // finds on entry, so that one refused by a listener meanwhile waits for the next frame.
    std::deque<Refusal> refused;
    std::uint64_t refusalCount = 0;
};

}  // namespace rt
