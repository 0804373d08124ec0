// A component that turns its object's pointer, collision and trigger notifications into lists
// of listeners by FrameEventType, each registration with extra arguments fixed when it was
// added. Each type carries one payload: pointer event data (OnMouseEnter..OnEndDrag), a 3D or
// 2D collision, or the other 3D or 2D collider (the triggers). Using a type with another
// payload throws FrameEventPayloadError and changes nothing. AddListener returns the
// registration's connection: the listener lives as long as its owner keeps it, and one whose
// connection has ended is not called again, also not by a dispatch under way. Main loop only.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "module/services/arg_array.h"
#include "module/services/extension.h"
#include "module/ui/frame_event_type.h"
#include "runtime/core/component.h"
#include "runtime/core/connection.h"
#include "runtime/core/delegate.h"
#include "runtime/events/pointer_handlers.h"
#include "runtime/physics/collider.h"
#include "runtime/physics/collider_2d.h"
#include "runtime/physics/contact_handlers.h"

namespace arhunt {

class FrameEventPayloadError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class IFrameEventListenerInfos {
public:
    virtual ~IFrameEventListenerInfos() = default;
    virtual void RemoveAll() = 0;
};

template <class T>
struct FrameEventListenerInfo {
    rt::Listener<const T&, const ArgArray&> action;
    ArgArray args;
    // What the registration's connection watches; none once the record is emptied.
    std::shared_ptr<rt::ConnectionState> state;

    bool Live() const { return state && state->connected.load(std::memory_order_acquire); }
    void Empty()
    {
        action = {};
        args = {};
        state.reset();
    }
};

template <class T>
class FrameEventListenerInfos final : public IFrameEventListenerInfos {
public:
    std::vector<std::shared_ptr<FrameEventListenerInfo<T>>> eventList;
    // Counts the times the record was emptied and given back to the pool, after which it may
    // serve another object: a dispatch that began before goes no further.
    std::uint64_t emptied = 0;

    void RemoveAll() override;
};

class FrameEventListener : public rt::Behaviour,
                           public rt::IPointerEnterHandler,
                           public rt::IPointerExitHandler,
                           public rt::IPointerClickHandler,
                           public rt::IPointerDownHandler,
                           public rt::IPointerUpHandler,
                           public rt::IDragHandler,
                           public rt::IBeginDragHandler,
                           public rt::IEndDragHandler,
                           public rt::ICollisionHandler,
                           public rt::ICollision2DHandler,
                           public rt::ITriggerHandler,
                           public rt::ITrigger2DHandler {
public:
    template <class T>
    using Action = rt::Listener<const T&, const ArgArray&>;

    std::unordered_map<FrameEventType, std::shared_ptr<IFrameEventListenerInfos>, FrameEventTypeEnumComparer::Hash,
                       FrameEventTypeEnumComparer::Equal>
        eventInfoDic;

    template <class T>
    [[nodiscard]] rt::Connection AddListener(FrameEventType eventType, Action<T> action, ArgArray args = {})
    {
        CheckPayload<T>(eventType);
        auto info = Extension::ObjectFromPool<FrameEventListenerInfo<T>>();
        info->action = std::move(action);
        info->args = std::move(args);
        info->state = std::make_shared<rt::ConnectionState>();
        rt::Connection connection(info->state);
        auto it = eventInfoDic.find(eventType);
        if (it == eventInfoDic.end()) {
            auto list = Extension::ObjectFromPool<FrameEventListenerInfos<T>>();
            list->eventList.push_back(std::move(info));
            eventInfoDic.emplace(eventType, std::move(list));
            return connection;
        }
        auto& list = Typed<T>(*it->second).eventList;
        LetEndedGo(list);
        list.push_back(std::move(info));
        return connection;
    }

    // Removes the first registration of `action` that matches: any, when checkArgs is false or
    // `args` is empty; else only one whose arguments equal `args` (Extension::ArrayEquals).
    template <class T>
    void RemoveListener(FrameEventType eventType, const Action<T>& action, bool checkArgs, const ArgArray& args = {})
    {
        CheckPayload<T>(eventType);
        auto it = eventInfoDic.find(eventType);
        if (it == eventInfoDic.end()) return;
        auto& list = Typed<T>(*it->second).eventList;
        for (auto entry = list.begin(); entry != list.end(); ++entry) {
            auto& info = **entry;
            if (!info.Live() || !(info.action == action)) continue;
            if (checkArgs && !args.empty() && !Extension::ArrayEquals(args, &info.args)) continue;
            auto removed = std::move(*entry);
            list.erase(entry);
            removed->Empty();
            Extension::ObjectPushPool(std::move(removed));
            return;
        }
    }

    void RemoveAllListener(FrameEventType eventType);
    void RemoveAllListener();

    // Calls the registrations of `eventType` in order; one added meanwhile is called too, one
    // whose connection ended meanwhile is not. A listener that empties the list ends the
    // dispatch: the list record may already carry another object's listeners.
    template <class T>
    void TriggerAction(FrameEventType eventType, const T& eventData)
    {
        CheckPayload<T>(eventType);
        auto it = eventInfoDic.find(eventType);
        if (it == eventInfoDic.end()) return;
        // The list record stays alive even if a listener empties the table meanwhile.
        std::shared_ptr<IFrameEventListenerInfos> holder = it->second;
        auto& infos = Typed<T>(*holder);
        auto& list = infos.eventList;
        const std::uint64_t emptied = infos.emptied;
        ++dispatching;
        struct Done {
            int& depth;
            ~Done() { --depth; }
        } done{dispatching};
        for (std::size_t i = 0; infos.emptied == emptied && i < list.size(); ++i) {
            if (!list[i]->Live()) continue;
            // Copies, so that a listener that removes itself is not destroyed while it runs.
            const Action<T> action = list[i]->action;
            const ArgArray args = list[i]->args;
            if (action) action(eventData, args);
        }
    }

    // The payload type that `eventType` carries.
    static std::type_index PayloadOf(FrameEventType eventType);

    void OnPointerEnter(const rt::PointerEventData& eventData) override;
    void OnPointerExit(const rt::PointerEventData& eventData) override;
    void OnPointerClick(const rt::PointerEventData& eventData) override;
    void OnPointerDown(const rt::PointerEventData& eventData) override;
    void OnPointerUp(const rt::PointerEventData& eventData) override;
    void OnDrag(const rt::PointerEventData& eventData) override;
    void OnBeginDrag(const rt::PointerEventData& eventData) override;
    void OnEndDrag(const rt::PointerEventData& eventData) override;
    void OnCollisionEnter(const rt::Collision& collision) override;
    void OnCollisionStay(const rt::Collision& collision) override;
    void OnCollisionExit(const rt::Collision& collision) override;
    void OnCollisionEnter2D(const rt::Collision2D& collision) override;
    void OnCollisionStay2D(const rt::Collision2D& collision) override;
    void OnCollisionExit2D(const rt::Collision2D& collision) override;
    void OnTriggerEnter(rt::Collider& other) override;
    void OnTriggerStay(rt::Collider& other) override;
    void OnTriggerExit(rt::Collider& other) override;
    void OnTriggerEnter2D(rt::Collider2D& other) override;
    void OnTriggerStay2D(rt::Collider2D& other) override;
    void OnTriggerExit2D(rt::Collider2D& other) override;

private:
    // Registrations whose connection has ended are let go when a new one comes, unless a
    // dispatch is walking the lists by index.
    template <class T>
    void LetEndedGo(std::vector<std::shared_ptr<FrameEventListenerInfo<T>>>& list)
    {
        if (dispatching > 0) return;
        std::erase_if(list, [](const std::shared_ptr<FrameEventListenerInfo<T>>& info) {
            if (info->Live()) return false;
            info->Empty();
            Extension::ObjectPushPool(info);
            return true;
        });
    }

    int dispatching = 0;

    template <class T>
    static void CheckPayload(FrameEventType eventType)
    {
        if (PayloadOf(eventType) != typeid(T)) ThrowPayloadError(eventType, typeid(T));
    }
    template <class T>
    static FrameEventListenerInfos<T>& Typed(IFrameEventListenerInfos& infos)
    {
        return static_cast<FrameEventListenerInfos<T>&>(infos);
    }
    [[noreturn]] static void ThrowPayloadError(FrameEventType eventType, const std::type_info& used);
};

template <class T>
void FrameEventListenerInfos<T>::RemoveAll()
{
    ++emptied;
    for (auto& info : eventList) {
        info->Empty();
        Extension::ObjectPushPool(std::move(info));
    }
    eventList.clear();
}

}  // namespace arhunt
