/*
 * Asks the barrage service for its list with one POST through the scene's HttpHelper and keeps the
 * parsed reply in bulletList. The call returns at once; the reply reaches OnBulletList in a later
 * frame, and only a 200 whose body parses replaces the list held before.
 */
#include "module/net/http_client.h"

#include "module/frame/deploy_settings.h"
#include "module/net/http_helper.h"
#include "module/records/server_queries.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/platform_log.h"

namespace arhunt {

RT_REGISTER_COMPONENT(HttpClient);

void HttpClient::GetBulletMsgListFromMiGu()
{
    HttpHelper* helper = HttpHelper::Instance.Get();
    if (!helper) {
        rt::PlatformLog::Write("HttpClient: no HttpHelper in the scene; barrage list not requested");
        return;
    }
    // The service's session id, token and video fields are always sent empty.
    const nlohmann::ordered_json fields = {
        {"thirdVideoId", ""}, {"parentThirdVideoId", ""}, {"videoMinute", ""}, {"videoSecond", ""}};
    const HttpHeaders headers = {{"EpgSession", "JSESSIONID="}, {"Location", ""}, {"Cookie", "mToken="}};
    // The callback outlives this call, so it holds a Ref and tests it before use.
    helper->PostTo(DeploySettings::Current().barrageHost, std::string(queries::kBarrage.path),
                 [self = rt::Ref<HttpClient>(this)](const HttpResponse& response) {
                     if (self) self->OnBulletList(response);
                 },
                 fields, headers, queries::kBarrage.timeoutSeconds);
}

void HttpClient::OnBulletList(const HttpResponse& response)
{
    // A request that got no reply carries code 0 and ends here too.
    if (response.code != 200) {
        rt::PlatformLog::Write("请求异常 code=" + std::to_string(response.code));
        return;
    }
    try {
        bulletList = response.Deserialize<BulletListReturnData>();
    } catch (const std::exception&) {
        rt::PlatformLog::Write("反序列化数据出错");
    }
}

}  // namespace arhunt
