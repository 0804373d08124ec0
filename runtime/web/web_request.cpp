/*
 * Carries one request from set-up through hand-over to its outcome. Settings are taken only until
 * `sent` is true; Prepare then turns them into options of a curl easy handle inside a WebTransfer,
 * which holds what curl needs and so can outlive the request. Once the transfer is back, Collect
 * reads the handle, settles on one WebResult, copies the headers, moves the body over where the
 * result keeps one, and lets the transfer go. An abort takes a shorter way through Collect.
 */
#include "runtime/web/web_request.h"

#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/web/web_client.h"
#include "runtime/web/web_transfer.h"

#include <algorithm>
#include <cctype>

namespace rt {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // std::tolower is undefined for negative values other than EOF, so the characters are compared
    // as unsigned char; a plain char above 0x7f may be negative.
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// A header name is an HTTP token: visible ASCII without a colon.
bool IsHeaderName(std::string_view name)
{
    return !name.empty() && std::ranges::all_of(name, [](unsigned char c) { return c > ' ' && c < 0x7f && c != ':'; });
}

bool IsHeaderValue(std::string_view value)
{
    // The length 3 is given because the literal holds a NUL: built from the pointer alone, the
    // view would end before it and a NUL would pass. An empty value is accepted; HeaderLine has a
    // form for it.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

template <typename Headers>
auto FindHeader(Headers& headers, std::string_view name)
{
    return std::ranges::find_if(headers, [&](const WebHeader& h) { return EqualsIgnoringCase(h.name, name); });
}

bool HasHeader(const std::vector<WebHeader>& headers, std::string_view name)
{
    return FindHeader(headers, name) != headers.end();
}

// curl sends "Name;" as a header with an empty value ("Name:" alone would remove it).
std::string HeaderLine(const WebHeader& header)
{
    return header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
}

// Giving back the pages of a large body takes milliseconds; the worker does it.
void ReleaseOffMainLoop(std::string& bytes)
{
    if (bytes.size() < WebRequest::kLargeBody) return;
    if (Application* app = Application::TryCurrent()) app->worker().Release(std::move(bytes));
}

bool IsTlsRefusal(CURLcode code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE: return true;
    default: return false;
    }
}

// Over HTTP/1 a body with neither a Content-Length nor chunked framing ends where the server
// closes the connection, so a body cut short looks whole; such an answer is not taken.
bool EndUnknown(CURL* easy, long code)
{
    long version = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version);
    // HTTP/2 and HTTP/3 mark the end of a stream in their own framing, so a missing length hides
    // nothing there.
    if (version != CURL_HTTP_VERSION_1_0 && version != CURL_HTTP_VERSION_1_1) return false;
    if (code == 204 || code == 304 || code < 200) return false;
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // curl reports -1 when no length was sent; an announced length of 0 is a known end too.
    if (length >= 0) return false;
    curl_header* encoding = nullptr;
    // Index 0 and request -1 ask for the first such header of the last response, so one from an
    // earlier redirect is not taken. With "gzip, chunked" the end is known; with "gzip" alone it
    // is not.
    if (curl_easy_header(easy, "Transfer-Encoding", 0, CURLH_HEADER, -1, &encoding) == CURLHE_OK) {
        std::string_view value(encoding->value);
        return value.find("chunked") == std::string_view::npos;
    }
    return true;
}

}  // namespace

std::string_view MethodName(WebMethod method)
{
    return method == WebMethod::Post ? "POST" : "GET";
}

std::string_view ResultName(WebResult result)
{
    switch (result) {
    case WebResult::InProgress: return "InProgress";
    case WebResult::Success: return "Success";
    case WebResult::ConnectionError: return "ConnectionError";
    case WebResult::ProtocolError: return "ProtocolError";
    case WebResult::DataProcessingError: return "DataProcessingError";
    }
    return "Unknown";
}

WebRequest::WebRequest(WebMethod method, std::string url) : methodValue(method), urlValue(std::move(url)) {}

WebRequest::~WebRequest()
{
    if (client) client->Release(*this);
    ReleaseOffMainLoop(body);
}

bool WebRequest::SetRequestHeader(std::string name, std::string value)
{
    if (sent) {
        PlatformLog::Write("WebRequest: header set after sending, ignored: " + name);
        return false;
    }
    if (!IsHeaderName(name) || !IsHeaderValue(value)) {
        PlatformLog::Write("WebRequest: refused malformed header: " + name);
        return false;
    }
    // The stored spelling of the name stays: "Accept" and then "accept" leaves one entry,
    // "Accept", with the second value.
    auto found = FindHeader(headers, name);
    if (found != headers.end()) {
        found->value = std::move(value);
    } else {
        headers.push_back({std::move(name), std::move(value)});
    }
    return true;
}

void WebRequest::SetTimeout(int seconds)
{
    if (sent || seconds < 0) {
        PlatformLog::Write("WebRequest: time-out " + std::to_string(seconds) + " ignored for " + urlValue);
        return;
    }
    timeoutSeconds = seconds;
}

void WebRequest::SetMaxBodyBytes(std::size_t bytes)
{
    if (sent) {
        PlatformLog::Write("WebRequest: body cap set after sending, ignored: " + urlValue);
        return;
    }
    maxBodyBytes = bytes;
}

void WebRequest::AllowLocalFile()
{
    if (!sent) localFileRead = true;
}

void WebRequest::SetUploadBody(std::string bytes, std::string contentType)
{
    if (sent || methodValue != WebMethod::Post) {
        PlatformLog::Write("WebRequest: upload body ignored (only an unsent POST carries one): " + urlValue);
        return;
    }
    uploadBody = std::move(bytes);
    uploadContentType = std::move(contentType);
}

void WebRequest::Abort()
{
    // A refused request is not in flight: it completes with its refusal.
    if (client && transfer) client->Finish(*this, "Request aborted");
}

// The view points into answerHeaders, so it must not outlive the request. Of a header that came
// more than once, such as Set-Cookie, this gives the first; responseHeaders() has them all.
std::optional<std::string_view> WebRequest::GetResponseHeader(std::string_view name) const
{
    auto found = FindHeader(answerHeaders, name);
    if (found == answerHeaders.end()) return std::nullopt;
    return found->value;
}

// Completes the handle before the transfer thread sees it. curl copies string options such as the
// URL, but not the header list, the error buffer or the callback data, so these live in the
// WebTransfer. False means there is no easy handle or a header line could not be allocated;
// `transfer` is set even then. In the body cap 0 means unset: 500 and 1000 give 500, 0 and 1000
// give 1000, 0 and 0 no limit.
bool WebRequest::Prepare(const std::string& extraCaFile, std::size_t maxBody)
{
    transfer = std::make_shared<WebTransfer>();
    // The smaller of the request's cap and the client's, where both are set.
    transfer->maxBody = maxBodyBytes && maxBody ? std::min(maxBodyBytes, maxBody) : std::max(maxBodyBytes, maxBody);
    const int wholeTimeout = timeoutSeconds > 0 ? timeoutSeconds : kLongestTimeout;
    transfer->timeout = std::chrono::seconds(wholeTimeout);
    CURL* easy = transfer->easy;
    if (!easy) return false;

    curl_easy_setopt(easy, CURLOPT_URL, urlValue.c_str());
    // Keeps curl from using signals for time-outs, which does not work in a process with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Addresses come from servers: the web only, redirects included; a local file only for the
    // application's own reads.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, localFileRead ? "file" : "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 30L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(wholeTimeout));
    // A short time-out shortens the connect phase too: 5 seconds gives 5, while 60 gives
    // kConnectTimeout, 10.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::min(kConnectTimeout, wholeTimeout)));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(kLowSpeedTime));

    // The system trust store stays in use (curl's CA directory); the extra file adds to it.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!extraCaFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, extraCaFile.c_str());

    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebTransfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebTransfer::OnHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebTransfer::OnTransferInfo);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());

    bool listed = true;
    auto append = [&](const std::string& line) {
        // On failure curl_slist_append returns null and leaves the old list as it was, so the list
        // is replaced only on success; otherwise the lines so far would leak.
        curl_slist* appended = curl_slist_append(transfer->headerList, line.c_str());
        if (appended) transfer->headerList = appended;
        listed = listed && appended;
    };
    for (const WebHeader& header : headers) append(HeaderLine(header));
    if (methodValue == WebMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Copied into the handle: the transfer thread may still send it after the request is gone.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(uploadBody.size()));
        // The size has to be set before this call: without it curl measures the data with strlen,
        // and a body holding a NUL byte would be cut there.
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, uploadBody.data());
        // Without a type of ours curl would announce a form; "Content-Type:" sends none.
        if (!HasHeader(headers, "Content-Type")) {
            append(uploadContentType.empty() ? "Content-Type:" : "Content-Type: " + uploadContentType);
        }
        // Waiting for "100 Continue" costs a round trip, or a second with servers that never send it.
        if (!HasHeader(headers, "Expect")) append("Expect:");
    }
    // curl keeps the pointer without copying the list, so the transfer holds the list until its
    // handle is cleaned up.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
    return listed;
}

void WebRequest::Collect(std::string_view abortReason)
{
    // Nothing is read from an aborted transfer, since the transfer thread may still be using it;
    // the request only drops its reference.
    if (!abortReason.empty() || !transfer) {
        resultValue = WebResult::ConnectionError;
        errorText = abortReason.empty() ? "the request could not be started" : std::string(abortReason);
        transfer.reset();
        return;
    }
    CURL* easy = transfer->easy;
    const CURLcode curlCode = transfer->curlCode;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &opened);

    if (transfer->storeFailed) {
        // Tested before curlCode because OnBody refuses data by returning 0, which curl reports as
        // a write error; the next branch would call that a ConnectionError.
        resultValue = WebResult::DataProcessingError;
        errorText = transfer->overLimit ? "the response body passed the limit of " + std::to_string(transfer->maxBody) + " bytes"
                                        : "the response body did not fit in memory";
    } else if (curlCode != CURLE_OK) {
        resultValue = WebResult::ConnectionError;
        // The buffer is empty when curl gave no detail, as when the handle could not be added to
        // the multi handle; the general text for the code is used then.
        errorText = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(curlCode);
        if (IsTlsRefusal(curlCode)) PlatformLog::Write("WebClient: TLS refused (" + errorText + "): " + urlValue);
    } else if (!localFileRead && code < 400 && EndUnknown(easy, code)) {
        // Only statuses below 400 come here: a 404 whose end is unknown is still a ProtocolError
        // and keeps its body, while a 200 becomes a ConnectionError and keeps none.
        resultValue = WebResult::ConnectionError;
        errorText = "the answer has neither a Content-Length nor chunked framing, so a body cut short cannot be told "
                    "from a whole one; not taken";
    } else if (code >= 400) {
        resultValue = WebResult::ProtocolError;
        errorText = transfer->statusLine.empty() ? "HTTP " + std::to_string(code) : transfer->statusLine;
    } else {
        resultValue = WebResult::Success;
    }

    // Lists the headers of the last response only, without those of redirects or trailers. They
    // are copied because curl's entries belong to the handle, which goes with the transfer.
    for (curl_header* h = nullptr; (h = curl_easy_nextheader(easy, CURLH_HEADER, -1, h));) {
        answerHeaders.push_back({h->name, h->value});
    }
    if (resultValue != WebResult::ConnectionError && resultValue != WebResult::DataProcessingError) {
        body = std::move(transfer->body);
    }
    // A body that was not taken is still in the transfer; a large one goes to the worker before
    // the reset below could free it here.
    ReleaseOffMainLoop(transfer->body);
    transfer.reset();
}

}  // namespace rt
