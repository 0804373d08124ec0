/*
 * Makes one blocking request with libcurl and sorts the outcome into a Fetched: reached with a
 * status and a body, or an error text. The body arrives piece by piece in Append, which fills a
 * Body on the stack of HttpFetch and stops the transfer at the cap. A status such as 404 still
 * counts as reached, so callers must look at the status too.
 */
#include "check/http_fetch.h"

#include <memory>

#include <curl/curl.h>

namespace check {

namespace {

struct Body {
    std::string bytes;
    bool tooLong = false;
};

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* body = static_cast<Body*>(user);
    const std::size_t length = size * count;
    // Tested before appending, so the cap itself still fits and one byte more does not. Returning
    // less than was offered makes curl give up with a write error, and the flag tells HttpFetch
    // why.
    if (body->bytes.size() + length > kMaxBodyBytes) {
        body->tooLong = true;
        return 0;
    }
    body->bytes.append(data, length);
    return length;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

Fetched HttpFetch(const HttpRequest& request)
{
    Fetched fetched;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        fetched.error = "the HTTP client cannot start";
        return fetched;
    }
    std::unique_ptr<curl_slist, ListDeleter> headers;
    for (const std::string& header : request.headers) {
        curl_slist* list = curl_slist_append(headers.get(), header.c_str());
        if (!list) {
            fetched.error = "out of memory";
            return fetched;
        }
        // The head is usually the same node as before, so ownership is given up first; reset alone
        // would free the list it is about to hold.
        headers.release();
        headers.reset(list);
    }
    Body body;
    char error[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, request.timeout);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    if (request.post) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // An explicit empty body: without it curl would read the body of a POST from standard
        // input.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, 0L);
    }
    const CURLcode result = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_TOTAL_TIME, &fetched.seconds);
    if (result != CURLE_OK) {
        // The cap comes first, as curl would only speak of a write error; its generic text serves
        // when the buffer is empty.
        fetched.error = body.tooLong ? "larger than " + std::to_string(kMaxBodyBytes >> 20) + " MB"
                                     : std::string(error[0] ? error : curl_easy_strerror(result));
        return fetched;
    }
    fetched.reached = true;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &fetched.status);
    fetched.body = std::move(body.bytes);
    return fetched;
}

}  // namespace check
