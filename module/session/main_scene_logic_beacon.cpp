#include <memory>

#include "module/frame/deploy_settings.h"
#include "module/frame/logger.h"
#include "module/net/body_caps.h"
#include "module/records/server_queries.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "runtime/core/component_registry.h"
#include "runtime/web/url_encoding.h"
#include "runtime/web/web_client.h"
#include "runtime/web/web_request.h"

namespace arhunt {

RT_REGISTER_COMPONENT(MainSceneLogic);

void MainSceneLogic::GetData(const std::string& tea, const std::string& tel, const std::string& tev, const std::string& tec)
{
    const ARManager* ar = ARManager::Instance.Get();
    const std::string ids = "dw_uid=" + (ar ? ar->userId : std::string()) + "&dw_did=" + (ar ? ar->deviceId : std::string());
    const std::pair<const char*, std::string> query[] = {
        {"?ap=", "kq_app"}, {"&v=", "ver_20220916"}, {"&te=", "ar"},  {"&tec=", tec},
        {"&tea=", tea},     {"&tel=", tel},          {"&tev=", tev}, {"&cdata=", rt::EncodeBase64(ids)},
    };
    const std::string& host = DeploySettings::Current().trackingHost;
    if (const std::string problem = DeploySettings::AddressProblem(host); !problem.empty()) {
        Logger::Log("usage beacon: " + tea + " not reported, the tracking address " + problem);
        return;
    }
    std::string url = host + std::string(queries::kBeacon.path);
    for (const auto& [key, value] : query) url += key + rt::EscapeUrlValue(value);
    Get(url);
}

namespace {

// Ends a report however its task ends (a stopped task included), and sends the next.
struct ReportEnd {
    std::shared_ptr<UsageReportQueue> queue;
    ~ReportEnd() { queue->Ended(); }
};

}  // namespace

void MainSceneLogic::Get(const std::string& url)
{
    if (reports->Push(url)) {
        Logger::Log("usage beacon: the tracking host is behind; the oldest waiting report dropped (" +
                    std::to_string(reports->dropped()) + " so far)");
    }
    SendReports();
}

void MainSceneLogic::SendReports()
{
    while (std::optional<std::string> url = reports->Next()) StartTask(Report(std::move(*url)));
}

rt::Task<> MainSceneLogic::Report(std::string url)
{
    {
        const ReportEnd end{reports};
        // Reports are dropped silently, whatever happens to them.
        rt::WebRequest request(rt::WebMethod::Get, std::move(url));
        request.SetTimeout(queries::kBeacon.timeoutSeconds);
        request.SetMaxBodyBytes(kReportAnswerCap);
        if (rt::WebClient::Current().Send(request)) co_await request;
    }
    SendReports();
}

}  // namespace arhunt
