// The arrangement answer (query "queryEventArrangeInfo"): the objects of one play, each with
// its grid point, its model and its award sign, in server order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "module/records/record_fields.h"
#include "module/records/response_data.h"
#include "runtime/audio/audio_clip.h"
#include "runtime/core/ref.h"
#include "runtime/core/template.h"

namespace rt {
class SceneObject;
}

namespace arhunt {

struct WdiamondAwardItem {
    std::int32_t redpackRecordId = 0;
    std::int32_t amount = 0;
};
ARHUNT_RECORD_FIELDS(WdiamondAwardItem, redpackRecordId, amount)
ARHUNT_RECORD_TEXT_FORM(WdiamondAwardItem)

struct CouponAwardItem {
    std::int32_t redpackRecordId = 0;
    std::optional<std::string> productName;
    std::optional<std::string> goodsDetails;
    std::int32_t type = 0;
    std::optional<std::string> picture;
    std::optional<std::string> supplier;
    std::optional<std::string> startDate;
    std::optional<std::string> endDate;
};
ARHUNT_RECORD_FIELDS(CouponAwardItem, redpackRecordId, productName, goodsDetails, type, picture,
                     supplier, startDate, endDate)
ARHUNT_RECORD_TEXT_FORM(CouponAwardItem)

// One model: name is its asset name inside the bundle and its key in the cache.
struct PatternEntity {
    std::int32_t id = 0;
    std::optional<std::string> name;
    std::optional<std::string> androidUploadUrl;
    std::optional<std::string> iosUploadUrl;
    std::optional<std::string> showAniName;
    // A second "_"-separated piece "hide" makes the object dissolve when tapped.
    std::optional<std::string> clickAniName;
    std::optional<std::string> clickMusic;
    std::optional<std::string> preUrl;
    std::optional<std::string> thumbUrl;
    std::optional<std::string> remark;
    std::optional<std::string> createTime;
    std::optional<std::string> updateTime;
    std::optional<std::string> promptWord;
    std::optional<std::string> noPrizeWord;
    // Distances of the near and far probes in front of the camera, metres.
    double start = 0.0;
    double end = 0.0;
    std::int32_t miniSupportVersion = 0;
    // The bundle's version: a changed value makes the cache download it again.
    std::optional<std::string> androidMd5Sign;
    std::optional<std::string> iosMd5Sign;
};
ARHUNT_RECORD_FIELDS(PatternEntity, id, name, androidUploadUrl, iosUploadUrl, showAniName,
                     clickAniName, clickMusic, preUrl, thumbUrl, remark, createTime, updateTime,
                     promptWord, noPrizeWord, start, end, miniSupportVersion, androidMd5Sign,
                     iosMd5Sign)
ARHUNT_RECORD_TEXT_FORM(PatternEntity)

struct ModelPosition {
    // Three digits: ring 1 to 3, height row 1 to 3, direction 1 to 8.
    std::int32_t locationNum = 0;
    std::optional<PatternEntity> patternEntity;
    std::optional<WdiamondAwardItem> wdiamondAwardItem;
    std::optional<CouponAwardItem> couponAwardItem;
    // Collected when the object is tapped and handed to the host's award page.
    std::optional<std::string> patternSign;
    // Set at placement from the grid; never part of the JSON.
    glm::vec3 position{0.0f};
    // Filled by the resource cache from the model's bundle: the object template of the
    // pattern's name (empty when the bundle has none) and the click sound, when found.
    std::shared_ptr<rt::Template> modelTemplate;
    std::shared_ptr<rt::AudioClip> audioClip;
    // A scene object a build may keep with the record; the module's own flow leaves it empty
    // (the placed objects are in the controller's tables).
    rt::Ref<rt::SceneObject> modelObject;
};
ARHUNT_RECORD_FIELDS(ModelPosition, locationNum, patternEntity, wdiamondAwardItem, couponAwardItem,
                     patternSign)
ARHUNT_RECORD_TEXT_FORM(ModelPosition)

struct EventDetailData : ResponseData {
    std::optional<std::vector<ModelPosition>> result;
};
ARHUNT_RECORD_FIELDS(EventDetailData, code, message, result)

}  // namespace arhunt
