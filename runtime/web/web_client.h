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
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Application;
class WebConnections;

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
    // Told of every request sent and completed (an empty observer removes it).
    void SetObserver(Observer observer);

    // Starts `request`, which must outlive its flight or abort it by going away. False, with
    // the request completed at once as a ConnectionError, when it cannot be sent: a URL that
    // is malformed or not http, https or file. A request is sent once; sending it again is
    // logged and refused.
    bool Send(WebRequest& request);
    // Completes the requests whose transfers have finished, calling their listeners here, and
    // updates the progress of the others. An exception from a listener leaves Pump; the
    // requests not yet completed complete on the next call.
    void Pump();

    std::size_t activeCount() const { return active.size(); }

private:
    friend class WebRequest;

    // Takes the request off the list in flight.
    void Detach(WebRequest& request);
    // Takes the request back from the connections before it is done; it stays undone.
    void Release(WebRequest& request);
    // Completes a request whose transfer has finished, or, with a reason, one taken back.
    void Finish(WebRequest& request, std::string_view abortReason);
    void Notify(const WebRequest& request, WebExchange::Stage stage) const;

    void Refuse(WebRequest& request, std::string_view reason);

    Application& app;
    int systemId = 0;
    WebClient* previous = nullptr;
    std::unique_ptr<WebConnections> connections;
    std::string extraCaFile;
    Observer observer;
    std::vector<WebRequest*> active;
};

}  // namespace rt
