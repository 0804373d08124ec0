// The outcome of a coupon activity request. Part of the servers' wire format; no answer the
// module reads is of this kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "module/records/record_fields.h"

namespace arhunt {

struct CouponActivityData {
    bool success = false;
    std::int32_t code = 0;
    std::optional<std::string> message;
};
ARHUNT_RECORD_FIELDS(CouponActivityData, success, code, message)
ARHUNT_RECORD_TEXT_FORM(CouponActivityData)

}  // namespace arhunt
