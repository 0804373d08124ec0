// Registering frame event listeners through any component of the target object: the object's
// FrameEventListener is added on demand (also for a removal), and clicks have a shortcut. The
// registrations return their connections, as FrameEventListener::AddListener does.
#pragma once

#include "module/ui/frame_event_listener.h"
#include "runtime/core/scene_object.h"

namespace arhunt {

struct FrameEventListenerExtend {
    static FrameEventListener& ListenerOf(rt::Component& com)
    {
        if (auto* existing = com.GetComponent<FrameEventListener>()) return *existing;
        return *com.sceneObject().AddComponent<FrameEventListener>();
    }

    template <class T>
    [[nodiscard]] static rt::Connection AddEventListener(rt::Component& com, FrameEventType eventType,
                                                         FrameEventListener::Action<T> action, ArgArray args = {})
    {
        return ListenerOf(com).AddListener<T>(eventType, std::move(action), std::move(args));
    }
    template <class T>
    static void RemoveEventListener(rt::Component& com, FrameEventType eventType,
                                    const FrameEventListener::Action<T>& action, bool checkArgs, const ArgArray& args = {})
    {
        ListenerOf(com).RemoveListener<T>(eventType, action, checkArgs, args);
    }

    [[nodiscard]] static rt::Connection OnClick(rt::Component& com, FrameEventListener::Action<rt::PointerEventData> action,
                                                ArgArray args = {})
    {
        return AddEventListener<rt::PointerEventData>(com, FrameEventType::OnClick, std::move(action), std::move(args));
    }
    static void RemoveClick(rt::Component& com, const FrameEventListener::Action<rt::PointerEventData>& action,
                            bool checkArgs, const ArgArray& args = {})
    {
        RemoveEventListener<rt::PointerEventData>(com, FrameEventType::OnClick, action, checkArgs, args);
    }
};

}  // namespace arhunt
