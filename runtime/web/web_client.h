// The application's one web client: it carries every WebRequest over a shared pool of
// kept-alive connections. Send never blocks; Pump, called once a frame by the main loop,
// moves the transfers on and completes the finished requests there, on the calling thread.
// Main loop only.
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

struct WebConnections;

class WebClient {
public:
    using Observer = std::function<void(const WebExchange&)>;

    WebClient();
    // Requests still in flight are ended as a ConnectionError, their listeners called.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Servers are always checked against the system trust store and by host name; a PEM file
    // named here adds certificate authorities for requests sent from now on. Empty: none.
    void SetExtraCaFile(std::string path);
    // Told of every request sent and completed (an empty observer removes it).
    void SetObserver(Observer observer);

    // Starts `request`, which must outlive its flight or abort it by going away. A request is
    // sent once; sending it again is logged and ignored.
    void Send(WebRequest& request);
    // Drives the transfers without waiting and completes those that finished, calling their
    // listeners here. An exception from a listener leaves Pump; the requests not yet
    // completed complete on the next call.
    void Pump();

    std::size_t activeCount() const { return active.size(); }

private:
    friend class WebRequest;

    // Takes the request off the connections; it stays undone.
    void Release(WebRequest& request);
    void Finish(WebRequest& request, int curlCode, std::string_view abortReason);
    void Notify(const WebRequest& request, WebExchange::Stage stage) const;

    std::unique_ptr<WebConnections> connections;
    std::string extraCaFile;
    Observer observer;
    std::vector<WebRequest*> active;
    bool closing = false;
};

}  // namespace rt
