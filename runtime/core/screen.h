// The screen of the current application: size in pixels, orientation, auto-rotation flags and
// the sleep time-out.
#pragma once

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
};

class Screen {
public:
    static ScreenState& state();
    static int width() { return state().width; }
    static int height() { return state().height; }
};

}  // namespace rt
