// One GET or POST over HTTP(S), or a read of the application's own file:// URL. Set it up, hand it to
// WebClient::Send, and read the outcome once it is done; tasks await it like any other
// AsyncOperation. A request is sent once. Main loop only.
#pragma once

#include "runtime/core/async_operation.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class WebClient;
struct WebTransfer;

enum class WebMethod { Get, Post };

enum class WebResult {
    InProgress,
    Success,
    // No answer, a time-out, a refused certificate, or an answer broken off mid-body.
    ConnectionError,
    // The server answered with a status of 400 or more; the body is kept.
    ProtocolError,
    // The answer arrived but its body could not be kept (it did not fit in memory, or it passed
    // the client's limit); the status and headers are kept.
    DataProcessingError,
};

std::string_view MethodName(WebMethod method);
std::string_view ResultName(WebResult result);

struct WebHeader {
    std::string name;
    std::string value;
};

class WebRequest : public AsyncOperation {
public:
    WebRequest(WebMethod method, std::string url);
    // A request still in flight is dropped without calling its listeners. A body of
    // kLargeBody bytes or more is released by the application's background worker.
    ~WebRequest() override;
    static constexpr std::size_t kLargeBody = 64 * 1024;

    // Set-up, before Send. A header set again under the same name (in any letter case)
    // replaces the earlier value in its place. A name or value that would break the header
    // block (an empty name, line breaks, a colon or white space in the name) is logged and
    // refused.
    bool SetRequestHeader(std::string name, std::string value);
    // Whole seconds for the whole exchange, a wait for a free connection included; 0 means the
    // longest, kLongestTimeout. Every request also gives up on a connection not made within
    // kConnectTimeout and on a transfer slower than kLowSpeedBytes a second for kLowSpeedTime.
    void SetTimeout(int seconds);
    static constexpr int kLongestTimeout = 300;
    static constexpr int kConnectTimeout = 10;
    static constexpr long kLowSpeedBytes = 16;
    static constexpr int kLowSpeedTime = 20;
    // The most body bytes this request keeps; a longer body ends it as a DataProcessingError as
    // soon as it passes the cap. 0 (the default): the client's limit; with both set, the smaller.
    void SetMaxBodyBytes(std::size_t bytes);
    // Marks the request as a read of a file of the application's own (its cache): only then is a
    // file:// URL taken, and then nothing else. Any other request goes to http or https only,
    // so an address a server sent can never read a local file.
    void AllowLocalFile();
    bool localFile() const { return localFileRead; }
    // The bytes a POST sends, and their "Content-Type" unless a request header sets one.
    void SetUploadBody(std::string body, std::string contentType);

    WebMethod method() const { return methodValue; }
    const std::string& url() const { return urlValue; }
    int timeout() const { return timeoutSeconds; }
    const std::vector<WebHeader>& requestHeaders() const { return headers; }

    // Ends a request in flight at once as a ConnectionError "Request aborted", calling its
    // listeners; does nothing otherwise.
    void Abort();

    // The outcome, once done. A ConnectionError keeps no body. A file:// read has the
    // response code 0.
    WebResult result() const { return resultValue; }
    long responseCode() const { return code; }
    const std::string& error() const { return errorText; }
    std::string_view text() const { return body; }
    std::span<const std::byte> bytes() const { return std::as_bytes(std::span(body)); }
    // Moves the body out (to store it from another thread, say); the request keeps none.
    std::string TakeBody() { return std::move(body); }
    const std::vector<WebHeader>& responseHeaders() const { return answerHeaders; }
    // How many new connections the request opened: 0 when it reused a kept-alive one.
    long connectionsOpened() const { return opened; }
    // The value of a response header, its name compared without regard to case.
    std::optional<std::string_view> GetResponseHeader(std::string_view name) const;

private:
    friend class WebClient;

    // Makes the transfer ready to hand to the client's connections; false if it cannot be made.
    bool Prepare(const std::string& extraCaFile, std::size_t maxBody);
    // Reads the outcome from the finished transfer, or takes a non-empty `abortReason` as a
    // connection error, and lets the transfer go.
    void Collect(std::string_view abortReason);
    void Conclude() { Complete(); }
    void OnProgress(float fraction) { SetProgress(fraction); }

    WebMethod methodValue;
    std::string urlValue;
    int timeoutSeconds = 0;
    std::size_t maxBodyBytes = 0;
    bool localFileRead = false;
    std::vector<WebHeader> headers;
    std::string uploadBody;
    std::string uploadContentType;

    bool sent = false;
    WebClient* client = nullptr;
    std::shared_ptr<WebTransfer> transfer;

    WebResult resultValue = WebResult::InProgress;
    long code = 0;
    long opened = 0;
    std::string errorText;
    std::string body;
    std::vector<WebHeader> answerHeaders;
};

}  // namespace rt
