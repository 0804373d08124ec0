// A component that writes every pointer notification it receives into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/component.h"
#include "runtime/events/pointer_handlers.h"

// Each handler passes its own label to Note, so the journal shows the order of calls. Several
// recorders can point at one journal; the tag tells their entries apart.
class PointerRecorder : public rt::Behaviour,
                        public rt::IPointerEnterHandler,
                        public rt::IPointerExitHandler,
                        public rt::IPointerDownHandler,
                        public rt::IPointerUpHandler,
                        public rt::IPointerClickHandler,
                        public rt::IBeginDragHandler,
                        public rt::IDragHandler,
                        public rt::IEndDragHandler {
public:
    // Borrowed, not owned. Set it before the first notification arrives, because Note dereferences
    // it without a null check, and keep the vector alive as long as this component can be called.
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    rt::PointerEventData last;

    void OnPointerEnter(const rt::PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(const rt::PointerEventData& e) override { Note("exit", e); }
    void OnPointerDown(const rt::PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(const rt::PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(const rt::PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(const rt::PointerEventData& e) override { Note("beginDrag", e); }
    void OnDrag(const rt::PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(const rt::PointerEventData& e) override { Note("endDrag", e); }

private:
    // Copies the event into last, so only the newest one is kept, then adds one line: with tag
    // "a", a press is written as "a.down".
    void Note(const char* what, const rt::PointerEventData& e)
    {
        last = e;
        journal->push_back(tag + "." + what);
    }
};
