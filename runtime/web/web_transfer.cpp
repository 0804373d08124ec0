/*
 * Drives the transfers on one thread through a curl multi handle. The main loop fills `starting`
 * and `cancelling` and empties `finished`, all under `lock`; `running` is the thread's own, so
 * curl works without the lock held. Each round of Run takes the new lists, lets curl work, gathers
 * what has ended or passed its deadline, and sleeps until a socket, a wake-up or the nearest
 * deadline. While curl works, the static callbacks fill the WebTransfer.
 */
#include "runtime/web/web_transfer.h"

#include "runtime/core/platform_log.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string_view>

namespace rt {
namespace {

// A server may announce any length; reserving more than this up front is left to growth.
constexpr curl_off_t maxReservedBody = 64 * 1024 * 1024;
// A seventh request to the same host waits inside curl, with its deadline already running.
constexpr long maxConnectionsPerHost = 6;
// The longest the thread sleeps when nothing happens; a new request or a stop wakes it at once.
constexpr int idleWaitMs = 1000;

template <class List>
bool Erase(List& list, const std::shared_ptr<WebTransfer>& transfer)
{
    auto found = std::ranges::find(list, transfer);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

}  // namespace

WebTransfer::WebTransfer() : easy(curl_easy_init()) {}

WebTransfer::~WebTransfer()
{
    // The handle goes first, as it still points at the header list. Both calls accept null.
    curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
}

size_t WebTransfer::OnBody(char* data, size_t size, size_t count, void* self)
{
    auto& transfer = *static_cast<WebTransfer*>(self);
    const size_t length = size * count;
    // A body of exactly the cap is allowed: with a cap of 1000 and 900 bytes held, a piece of 100
    // is kept and one of 101 is refused whole.
    if (transfer.maxBody && transfer.body.size() + length > transfer.maxBody) {
        transfer.storeFailed = transfer.overLimit = true;
        return 0;  // makes curl end the transfer with a write error
    }
    try {
        if (transfer.body.empty()) {
            curl_off_t announced = -1;
            curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            // An announced 10 MiB is reserved in one step, 200 MiB only up to 64 MiB; an unknown
            // length (-1) reserves nothing.
            if (announced > 0) transfer.body.reserve(static_cast<size_t>(std::min(announced, maxReservedBody)));
        }
        transfer.body.append(data, length);
    } catch (const std::bad_alloc&) {
        // An exception must not pass through curl's C code, so it becomes a flag that Collect
        // turns into a DataProcessingError.
        transfer.storeFailed = true;
        return 0;  // makes curl end the transfer with a write error
    }
    return length;
}

size_t WebTransfer::OnHeaderLine(char* data, size_t size, size_t count, void* self)
{
    auto& transfer = *static_cast<WebTransfer*>(self);
    const size_t length = size * count;
    std::string_view line(data, length);
    // Each response overwrites the line, so after redirects the last one's stays.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        transfer.statusLine.assign(line);
    }
    return length;
}

int WebTransfer::OnTransferInfo(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<WebTransfer*>(self);
    if (downloadTotal > 0) {
        const double fraction = static_cast<double>(downloaded) / static_cast<double>(downloadTotal);
        transfer.progress.store(static_cast<float>(std::clamp(fraction, 0.0, 1.0)), std::memory_order_relaxed);
    }
    return 0;
}

WebConnections::WebConnections()
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        PlatformLog::Write("WebClient: curl could not be initialised; no request will be sent");
        return;
    }
    multi = curl_multi_init();
    if (!multi) {
        PlatformLog::Write("WebClient: curl_multi_init failed; no request will be sent");
        return;
    }
    // As browsers do: more requests to one host wait for a kept-alive connection instead of
    // opening one each, which small servers (a thread per connection) cannot all serve.
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, maxConnectionsPerHost);
    thread = std::thread([this] { Run(); });
}

WebConnections::~WebConnections()
{
    if (multi) {
        {
            std::lock_guard guard(lock);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        // The easy handles leave the multi handle before clear() can destroy their transfers. The
        // lists are emptied here because the members' own destruction would come only after
        // curl_global_cleanup.
        for (auto& [easy, transfer] : running) curl_multi_remove_handle(multi, easy);
        running.clear();
        starting.clear();
        cancelling.clear();
        finished.clear();
        curl_multi_cleanup(multi);
    }
    curl_global_cleanup();
}

void WebConnections::Start(std::shared_ptr<WebTransfer> transfer)
{
    {
        std::lock_guard guard(lock);
        starting.push_back(std::move(transfer));
    }
    // A wake-up sent before the thread sleeps is not lost: it makes the next poll return at once.
    curl_multi_wakeup(multi);
}

void WebConnections::Cancel(const std::shared_ptr<WebTransfer>& transfer)
{
    {
        std::lock_guard guard(lock);
        // A transfer in `starting` or `finished` is not in the thread's hands, so taking it off
        // the list is enough. Any other may be in use there, and the thread is asked to remove it.
        if (Erase(starting, transfer) || Erase(finished, transfer)) return;
        cancelling.push_back(transfer);
    }
    curl_multi_wakeup(multi);
}

std::shared_ptr<WebTransfer> WebConnections::TakeFinished()
{
    std::lock_guard guard(lock);
    if (finished.empty()) return nullptr;
    auto transfer = std::move(finished.front());
    finished.pop_front();
    return transfer;
}

void WebConnections::Run()
{
    std::vector<std::shared_ptr<WebTransfer>> started, cancelled;
    std::vector<std::shared_ptr<WebTransfer>> done;
    for (;;) {
        {
            std::lock_guard guard(lock);
            if (stopping) return;
            started.swap(starting);
            cancelled.swap(cancelling);
        }
        for (auto& transfer : started) {
            transfer->deadline = std::chrono::steady_clock::now() + transfer->timeout;
            if (curl_multi_add_handle(multi, transfer->easy) == CURLM_OK) {
                running.emplace(transfer->easy, std::move(transfer));
            } else {
                transfer->curlCode = CURLE_FAILED_INIT;
                done.push_back(std::move(transfer));
            }
        }
        // It holds moved-from pointers now and must be emptied, as the next swap makes it the new
        // `starting`.
        started.clear();
        // `cancelled` holds a reference too, so the handle outlives its entry in `running` until
        // it is off the multi handle.
        for (auto& transfer : cancelled) {
            // One that finished meanwhile has been handed back; the main loop drops it.
            if (running.erase(transfer->easy)) curl_multi_remove_handle(multi, transfer->easy);
        }
        cancelled.clear();

        int active = 0;
        if (const CURLMcode status = curl_multi_perform(multi, &active); status != CURLM_OK) {
            PlatformLog::Write(std::string("WebClient: curl_multi_perform: ") + curl_multi_strerror(status));
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto found = running.find(message->easy_handle);
            if (found == running.end()) continue;
            // Read before the removal: curl's message is no longer valid after
            // curl_multi_remove_handle.
            found->second->curlCode = message->data.result;
            curl_multi_remove_handle(multi, message->easy_handle);
            done.push_back(std::move(found->second));
            running.erase(found);
        }
        // Comes after curl's messages are read, so a transfer that ended in this round keeps its
        // real result even if its deadline has just passed.
        const int wait = EndOverdue(done, idleWaitMs);
        if (!done.empty()) {
            std::lock_guard guard(lock);
            for (auto& transfer : done) finished.push_back(std::move(transfer));
            done.clear();
        }
        curl_multi_poll(multi, nullptr, 0, wait, nullptr);
    }
}

int WebConnections::EndOverdue(std::vector<std::shared_ptr<WebTransfer>>& done, int longest)
{
    using namespace std::chrono;
    const auto now = steady_clock::now();
    auto nearest = now + milliseconds(longest);
    for (auto entry = running.begin(); entry != running.end();) {
        WebTransfer& transfer = *entry->second;
        if (transfer.deadline > now) {
            nearest = std::min(nearest, transfer.deadline);
            ++entry;
            continue;
        }
        transfer.curlCode = CURLE_OPERATION_TIMEDOUT;
        std::snprintf(transfer.errorBuffer, sizeof transfer.errorBuffer,
                      "Operation timed out after %lld seconds, the wait for a connection included",
                      static_cast<long long>(duration_cast<seconds>(transfer.timeout).count()));
        curl_multi_remove_handle(multi, entry->first);
        done.push_back(std::move(entry->second));
        entry = running.erase(entry);
    }
    // Rounded up, so the thread does not wake just short of a deadline: 250.7 ms left gives 250 +
    // 1 = 251. With no deadline near, 1000 + 1 is clamped to 1000.
    return static_cast<int>(std::clamp<long long>(duration_cast<milliseconds>(nearest - now).count() + 1, 1, longest));
}

}  // namespace rt
