// The curl state behind WebClient and a WebRequest in flight, kept out of the public headers.
#pragma once

#include <curl/curl.h>

#include <string>

namespace rt {

class WebRequest;

// The multi handle: the connection pool and the transfers running on it.
struct WebConnections {
    WebConnections();
    ~WebConnections();
    WebConnections(const WebConnections&) = delete;
    WebConnections& operator=(const WebConnections&) = delete;

    CURLM* multi = nullptr;
};

// One request's easy handle, its header list, and what curl's callbacks gather into it.
struct WebTransfer {
    explicit WebTransfer(WebRequest& owner);
    ~WebTransfer();
    WebTransfer(const WebTransfer&) = delete;
    WebTransfer& operator=(const WebTransfer&) = delete;

    WebRequest& request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // The last status line seen ("HTTP/1.1 404 Not Found"), for the error text.
    std::string statusLine;
    bool storeFailed = false;

    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeaderLine(char* data, size_t size, size_t count, void* self);
    static int OnTransferInfo(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t);
};

}  // namespace rt
