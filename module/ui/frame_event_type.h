// The notifications a FrameEventListener reports, numbered as stored, and the comparer of its
// table (equal by number, hashed by number; one shared instance).
#pragma once

#include <cstddef>
#include <cstdint>

#include "module/frame/singletons.h"

namespace arhunt {

enum class FrameEventType : std::int32_t {
    OnMouseEnter = 0,
    OnMouseExit = 1,
    OnClick = 2,
    OnClickDown = 3,
    OnClickUp = 4,
    OnDrag = 5,
    OnBeginDrag = 6,
    OnEndDrag = 7,
    OnCollisionEnter = 8,
    OnCollisionStay = 9,
    OnCollisionExit = 10,
    OnCollisionEnter2D = 11,
    OnCollisionStay2D = 12,
    OnCollisionExit2D = 13,
    OnTriggerEnter = 14,
    OnTriggerStay = 15,
    OnTriggerExit = 16,
    OnTriggerEnter2D = 17,
    OnTriggerStay2D = 18,
    OnTriggerExit2D = 19,
};

class FrameEventTypeEnumComparer : public Singleton<FrameEventTypeEnumComparer> {
public:
    bool Equals(FrameEventType x, FrameEventType y) const { return static_cast<std::int32_t>(x) == static_cast<std::int32_t>(y); }
    std::size_t GetHashCode(FrameEventType type) const { return static_cast<std::size_t>(type); }

    // The two faces the table's unordered map uses.
    struct Hash {
        std::size_t operator()(FrameEventType t) const { return Instance().GetHashCode(t); }
    };
    struct Equal {
        bool operator()(FrameEventType x, FrameEventType y) const { return Instance().Equals(x, y); }
    };
};

}  // namespace arhunt
