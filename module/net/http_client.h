// The barrage list client: asks the barrage service for the viewer comments of a video and
// reads the reply. Nothing in the module consumes the list yet; the latest one read is kept.
#pragma once

#include <optional>

#include "module/net/bullet_list_return_data.h"
#include "module/net/http_response.h"
#include "runtime/core/component.h"

namespace arhunt {

class HttpClient : public rt::Behaviour {
public:
    // Sends the list request through the HTTP helper; returns at once.
    void GetBulletMsgListFromMiGu();

    const std::optional<BulletListReturnData>& lastBulletList() const { return bulletList; }

private:
    void OnBulletList(const HttpResponse& response);

    std::optional<BulletListReturnData> bulletList;
};

}  // namespace arhunt
