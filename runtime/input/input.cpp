/*
 * Queues what the host reports and, once a frame, turns the queue into the per-pointer state that
 * the static queries read. BeginFrame drops ended pointers, resets the frame flags, applies the
 * queued actions in order and only then passes them to the event system, so handlers already see
 * the state of the whole frame.
 */
#include "runtime/input/input.h"

#include <stdexcept>

#include "runtime/core/application.h"

namespace rt {

Input::Input(Application& app) : app(app), systemId(app.AddSystem(FramePhase::Input, [this] { BeginFrame(); })), events(app)
{
}

// The registered callback captures this, so it must not outlive the object.
Input::~Input() { app.RemoveSystem(systemId); }

Input& Input::Current() { return Application::Current().Service<Input>(); }

void Input::Press(glm::vec2 position, int pointerId) { reported.push_back({PointerAction::Kind::Press, pointerId, position}); }
void Input::Move(glm::vec2 position, int pointerId) { reported.push_back({PointerAction::Kind::Move, pointerId, position}); }
void Input::Release(glm::vec2 position, int pointerId)
{
    reported.push_back({PointerAction::Kind::Release, pointerId, position});
}

void Input::BeginFrame()
{
    // Pointers released last frame are gone; the others start the frame where they are.
    std::erase_if(pointers, [](const auto& entry) { return !entry.second.held; });
    for (auto& [id, state] : pointers) {
        state.frameStart = state.position;
        state.pressedThisFrame = state.releasedThisFrame = state.moved = false;
    }
    // Taken out before the handlers run, so an action they report waits for the next frame; clear
    // is needed because a moved-from vector has no guaranteed content.
    auto actions = std::move(reported);
    reported.clear();
    for (const PointerAction& action : actions) {
        PointerState& state = pointers[action.pointerId];
        if (action.kind == PointerAction::Kind::Press) {
            // Without this the delta of a new touch would count from (0, 0).
            state.frameStart = action.position;
            state.held = true;
            state.pressedThisFrame = true;
        } else if (action.kind == PointerAction::Kind::Release) {
            state.held = false;
            state.releasedThisFrame = true;
        }
        state.moved = state.moved || action.position != state.position;
        state.position = action.position;
        if (action.pointerId == 0) primaryPosition = action.position;
    }
    events.Process(actions);
}

bool Input::GetMouseButtonDown(int button)
{
    auto& pointers = Current().pointers;
    auto it = pointers.find(button);
    return it != pointers.end() && it->second.pressedThisFrame;
}

bool Input::GetMouseButton(int button)
{
    auto& pointers = Current().pointers;
    auto it = pointers.find(button);
    // A press and release within one frame leave held false, so the press flag is what makes the
    // button read as down.
    return it != pointers.end() && (it->second.held || it->second.pressedThisFrame);
}

bool Input::GetMouseButtonUp(int button)
{
    auto& pointers = Current().pointers;
    auto it = pointers.find(button);
    return it != pointers.end() && it->second.releasedThisFrame;
}

glm::vec2 Input::mousePosition() { return Current().primaryPosition; }

int Input::touchCount() { return static_cast<int>(Current().pointers.size()); }

// The index counts pointers in id order and is not an id: with pointers 0 and 2, index 1 gives
// finger 2. An index out of range throws.
Touch Input::GetTouch(int index)
{
    auto& pointers = Current().pointers;
    if (index < 0 || index >= static_cast<int>(pointers.size())) throw std::out_of_range("no touch at that index");
    auto it = std::next(pointers.begin(), index);
    const PointerState& state = it->second;
    TouchPhase phase = TouchPhase::Stationary;
    // The release is tested first, so a tap within one frame reads as Ended, not Began.
    if (state.releasedThisFrame) {
        phase = TouchPhase::Ended;
    } else if (state.pressedThisFrame) {
        phase = TouchPhase::Began;
    } else if (state.moved) {
        phase = TouchPhase::Moved;
    }
    return {it->first, state.position, state.position - state.frameStart, phase};
}

}  // namespace rt
