/*
 * Feeds the engine's pointer, collision and trigger callbacks into TriggerAction, each under its
 * own FrameEventType and with the payload it received. PayloadOf decides which payload type a
 * number carries; CheckPayload compares against it before a list is cast to its typed form, so
 * those casts depend on its ranges. The RemoveAllListener overloads empty the lists and return
 * their records to the pool, and a listener may call them while a dispatch is still walking the
 * same list.
 */
#include "module/ui/frame_event_listener.h"

#include <string>

#include "runtime/core/component_registry.h"
#include "runtime/core/exceptions.h"

namespace arhunt {

RT_REGISTER_COMPONENT(FrameEventListener);

// Works on the stored number, so 9 gives rt::Collision and 12 gives rt::Collision2D; renumbering
// the enumeration means changing these ranges too.
std::type_index FrameEventListener::PayloadOf(FrameEventType eventType)
{
    const auto number = static_cast<std::int32_t>(eventType);
    if (number >= 0 && number <= 7) return typeid(rt::PointerEventData);
    if (number >= 8 && number <= 10) return typeid(rt::Collision);
    if (number >= 11 && number <= 13) return typeid(rt::Collision2D);
    if (number >= 14 && number <= 16) return typeid(rt::Collider);
    if (number >= 17 && number <= 19) return typeid(rt::Collider2D);
    // A number outside 0 to 19, such as 20, yields void, which matches no payload a listener can
    // take, so CheckPayload throws for it.
    return typeid(void);
}

void FrameEventListener::ThrowPayloadError(FrameEventType eventType, const std::type_info& used)
{
    throw FrameEventPayloadError("frame event " + std::to_string(static_cast<std::int32_t>(eventType)) + " carries " +
                                 rt::TypeName(PayloadOf(eventType)) + ", used with " + rt::TypeName(used));
}

void FrameEventListener::RemoveAllListener(FrameEventType eventType)
{
    auto it = eventInfoDic.find(eventType);
    if (it == eventInfoDic.end()) return;
    // Ownership leaves the table before the erase, so the record outlives its entry and can still
    // be emptied and pooled.
    std::shared_ptr<IFrameEventListenerInfos> list = std::move(it->second);
    eventInfoDic.erase(it);
    // Must come before the push: it raises the record's emptied count, which stops a dispatch
    // under way at its next loop check, even if the pool has handed the record out again.
    list->RemoveAll();
    Extension::ObjectPushPool(std::move(list));
}

void FrameEventListener::RemoveAllListener()
{
    // The whole table moves to a local first, so eventInfoDic is already empty while the lists are
    // being released; the clear makes that certain for the moved-from map.
    auto table = std::move(eventInfoDic);
    eventInfoDic.clear();
    for (auto& [type, list] : table) {
        list->RemoveAll();
        Extension::ObjectPushPool(std::move(list));
    }
}

void FrameEventListener::OnPointerEnter(const rt::PointerEventData& d) { TriggerAction(FrameEventType::OnMouseEnter, d); }
void FrameEventListener::OnPointerExit(const rt::PointerEventData& d) { TriggerAction(FrameEventType::OnMouseExit, d); }
void FrameEventListener::OnPointerClick(const rt::PointerEventData& d) { TriggerAction(FrameEventType::OnClick, d); }
void FrameEventListener::OnPointerDown(const rt::PointerEventData& d) { TriggerAction(FrameEventType::OnClickDown, d); }
void FrameEventListener::OnPointerUp(const rt::PointerEventData& d) { TriggerAction(FrameEventType::OnClickUp, d); }
void FrameEventListener::OnDrag(const rt::PointerEventData& d) { TriggerAction(FrameEventType::OnDrag, d); }
void FrameEventListener::OnBeginDrag(const rt::PointerEventData& d) { TriggerAction(FrameEventType::OnBeginDrag, d); }
void FrameEventListener::OnEndDrag(const rt::PointerEventData& d) { TriggerAction(FrameEventType::OnEndDrag, d); }

void FrameEventListener::OnCollisionEnter(const rt::Collision& c) { TriggerAction(FrameEventType::OnCollisionEnter, c); }
void FrameEventListener::OnCollisionStay(const rt::Collision& c) { TriggerAction(FrameEventType::OnCollisionStay, c); }
void FrameEventListener::OnCollisionExit(const rt::Collision& c) { TriggerAction(FrameEventType::OnCollisionExit, c); }
void FrameEventListener::OnCollisionEnter2D(const rt::Collision2D& c) { TriggerAction(FrameEventType::OnCollisionEnter2D, c); }
void FrameEventListener::OnCollisionStay2D(const rt::Collision2D& c) { TriggerAction(FrameEventType::OnCollisionStay2D, c); }
void FrameEventListener::OnCollisionExit2D(const rt::Collision2D& c) { TriggerAction(FrameEventType::OnCollisionExit2D, c); }

void FrameEventListener::OnTriggerEnter(rt::Collider& other) { TriggerAction<rt::Collider>(FrameEventType::OnTriggerEnter, other); }
void FrameEventListener::OnTriggerStay(rt::Collider& other) { TriggerAction<rt::Collider>(FrameEventType::OnTriggerStay, other); }
void FrameEventListener::OnTriggerExit(rt::Collider& other) { TriggerAction<rt::Collider>(FrameEventType::OnTriggerExit, other); }
void FrameEventListener::OnTriggerEnter2D(rt::Collider2D& other) { TriggerAction<rt::Collider2D>(FrameEventType::OnTriggerEnter2D, other); }
void FrameEventListener::OnTriggerStay2D(rt::Collider2D& other) { TriggerAction<rt::Collider2D>(FrameEventType::OnTriggerStay2D, other); }
void FrameEventListener::OnTriggerExit2D(rt::Collider2D& other) { TriggerAction<rt::Collider2D>(FrameEventType::OnTriggerExit2D, other); }

}  // namespace arhunt
