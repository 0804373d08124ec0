// Pointer and touch input of an application. The host reports presses, moves and releases
// with their screen positions (pixels, origin at the bottom left) at any time on the main
// loop; each frame's input phase takes those reported since the last frame, updates the
// per-frame state below and hands them, in order, to the event system. Pointer 0 is the
// primary pointer (the mouse, or the first finger).
#pragma once

#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/input/event_system.h"

namespace rt {

class Application;

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Stationary;
};

struct PointerAction {
    enum class Kind { Press, Move, Release };
    Kind kind;
    int pointerId;
    glm::vec2 position;
};

class Input {
public:
    explicit Input(Application& app);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static Input& Current();

    // What the host reports; delivered at the start of the next frame.
    void Press(glm::vec2 position, int pointerId = 0);
    void Move(glm::vec2 position, int pointerId = 0);
    void Release(glm::vec2 position, int pointerId = 0);

    // This frame's state. A pointer pressed and released within one frame is both down and up.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);

    EventSystem& eventSystem() { return events; }

private:
    struct PointerState {
        glm::vec2 position{0.0f};
        glm::vec2 frameStart{0.0f};
        bool held = false;
        bool pressedThisFrame = false;
        bool releasedThisFrame = false;
        bool moved = false;
    };

    void BeginFrame();

    Application& app;
    int systemId;
    std::vector<PointerAction> reported;
    std::map<int, PointerState> pointers;
    glm::vec2 primaryPosition{0.0f};
    EventSystem events;
};

}  // namespace rt
