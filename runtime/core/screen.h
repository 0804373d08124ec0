// The screen of the current application: size in pixels, orientation, auto-rotation flags and
// the sleep time-out, and the safe area.
#pragma once

#include <glm/glm.hpp>

namespace rt {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Sleep time-out values besides a number of seconds.
inline constexpr int kSleepNever = -1;
inline constexpr int kSleepSystemSetting = -2;

struct ScreenState {
    int width = 720;
    int height = 1280;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
    int sleepTimeout = kSleepSystemSetting;
    // The part of the screen clear of notches and rounded corners, in pixels from the bottom
    // left; empty (zero size) means the whole screen.
    glm::ivec4 safeArea{0};
};

class Screen {
public:
    static ScreenState& state();
    static int width() { return state().width; }
    static int height() { return state().height; }
    // x, y, width, height of the safe area; the whole screen unless the host set one.
    static glm::ivec4 safeArea()
    {
        const auto& s = state();
        return s.safeArea.z > 0 && s.safeArea.w > 0 ? s.safeArea : glm::ivec4(0, 0, s.width, s.height);
    }
};

}  // namespace rt
