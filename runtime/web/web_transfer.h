// The curl state behind WebClient and a WebRequest in flight, kept out of the public headers.
// Transfers run on the client's transfer thread; a finished one is handed back to the main
// loop, which reads its outcome. A handle is used by one thread at a time: the main loop
// until it hands the transfer over, the transfer thread until it hands it back.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace rt {

class WebRequest;

// One request's easy handle, its header list, and what curl's callbacks gather into it.
struct WebTransfer {
    WebTransfer();
    ~WebTransfer();
    WebTransfer(const WebTransfer&) = delete;
    WebTransfer& operator=(const WebTransfer&) = delete;

    // The request it carries; main loop only, null once the request has let it go.
    WebRequest* owner = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Written by the transfer thread while the transfer runs.
    std::string body;
    // The last status line seen ("HTTP/1.1 404 Not Found"), for the error text.
    std::string statusLine;
    // The most body bytes kept (0: no limit); a longer body ends the transfer.
    std::size_t maxBody = 0;
    // The whole request's time-out, counted from the hand-over to the thread, so that a wait for a
    // free connection counts too (curl's own time-out starts only once a connection is there).
    std::chrono::steady_clock::duration timeout{};
    std::chrono::steady_clock::time_point deadline{};
    bool storeFailed = false;
    bool overLimit = false;
    CURLcode curlCode = CURLE_OK;
    std::atomic<float> progress = 0.0f;

    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeaderLine(char* data, size_t size, size_t count, void* self);
    static int OnTransferInfo(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t);
};

// The multi handle (the connection pool) and the thread that drives the transfers on it.
class WebConnections {
public:
    WebConnections();
    // Stops the thread; transfers still running are dropped.
    ~WebConnections();
    WebConnections(const WebConnections&) = delete;
    WebConnections& operator=(const WebConnections&) = delete;

    bool IsRunning() const { return multi != nullptr; }
    // Hands a prepared transfer to the thread.
    void Start(std::shared_ptr<WebTransfer> transfer);
    // Takes a transfer back before it is done (or drops its finished outcome).
    void Cancel(const std::shared_ptr<WebTransfer>& transfer);
    // The next finished transfer, or null; the main loop calls it.
    std::shared_ptr<WebTransfer> TakeFinished();

private:
    void Run();
    // Ends the transfers past their deadline as time-outs; returns the milliseconds to the
    // nearest deadline still ahead (at most `longest`).
    int EndOverdue(std::vector<std::shared_ptr<WebTransfer>>& done, int longest);

    CURLM* multi = nullptr;
    std::mutex lock;
    std::vector<std::shared_ptr<WebTransfer>> starting;
    std::vector<std::shared_ptr<WebTransfer>> cancelling;
    std::deque<std::shared_ptr<WebTransfer>> finished;
    bool stopping = false;
    // The transfer thread's own: the transfers on the multi handle, by easy handle.
    std::unordered_map<CURL*, std::shared_ptr<WebTransfer>> running;
    std::thread thread;
};

}  // namespace rt
