#include "module/session/usage_beacon.h"

#include "module/frame/logger.h"
#include "module/net/body_caps.h"
#include "module/records/server_queries.h"
#include "runtime/web/web_client.h"
#include "runtime/web/web_request.h"

namespace arhunt {
namespace {

// Ends a report however its task ends (a stopped task included), and sends the next.
struct ReportEnd {
    std::shared_ptr<UsageReportQueue> queue;
    ~ReportEnd() { queue->Ended(); }
};

}  // namespace

void UsageBeacon::Send(std::string url)
{
    if (reports->Push(std::move(url))) {
        Logger::Log("usage beacon: the tracking host is behind; the oldest waiting report dropped (" +
                    std::to_string(reports->dropped()) + " so far)");
    }
    SendWaiting();
}

void UsageBeacon::SendWaiting()
{
    while (std::optional<std::string> url = reports->Next()) owner.StartTask(Report(std::move(*url)));
}

rt::Task<> UsageBeacon::Report(std::string url)
{
    {
        const ReportEnd end{reports};
        // Reports are dropped silently, whatever happens to them.
        rt::WebRequest request(rt::WebMethod::Get, std::move(url));
        request.SetTimeout(queries::kBeacon.timeoutSeconds);
        request.SetMaxBodyBytes(kReportAnswerCap);
        if (rt::WebClient::Current().Send(request)) co_await request;
    }
    SendWaiting();
}

}  // namespace arhunt
