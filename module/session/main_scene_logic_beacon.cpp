/*
 * Turns four caller-supplied event fields, fixed labels and the player's ids into one tracking
 * address and hands it to the beacon. When the configured host fails its address check, the event
 * is dropped with a log line instead.
 */
#include "module/frame/deploy_settings.h"
#include "module/frame/logger.h"
#include "module/records/server_queries.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "runtime/core/component_registry.h"
#include "runtime/web/url_encoding.h"

namespace arhunt {

RT_REGISTER_COMPONENT(MainSceneLogic);

void MainSceneLogic::GetData(const std::string& tea, const std::string& tel, const std::string& tev, const std::string& tec)
{
    const ARManager* ar = ARManager::Instance.Get();
    // Without an ARManager this becomes "dw_uid=&dw_did=", so the event still goes out, with empty
    // ids.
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
    // Base64 text can contain '+', '/' and '=', which have meanings of their own in a query, so it
    // is escaped like the rest.
    for (const auto& [key, value] : query) url += key + rt::EscapeUrlValue(value);
    Get(url);
}

void MainSceneLogic::Get(const std::string& url) { beacon.Send(url); }

}  // namespace arhunt
