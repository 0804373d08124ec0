// The desktop host's cue that the poster was recognised: for a moment after the hunt recognises
// a trigger image in the scan window, a green outline is drawn around the poster as the camera
// sees it, on a canvas of the host's own above the module's windows. Only what arhunt-sim draws
// shows it; the module and its trace are unchanged.
#pragma once

#include "runtime/core/ref.h"

namespace rt {
class Application;
class SceneObject;
}

namespace desktop {

class RecognitionCue {
public:
    explicit RecognitionCue(rt::Application& app);
    ~RecognitionCue();
    RecognitionCue(const RecognitionCue&) = delete;
    RecognitionCue& operator=(const RecognitionCue&) = delete;

    // Once a frame: starts the outline at a recognition and takes it away when its time is up.
    void Step();
    // The outline's object while it shows, else null.
    rt::SceneObject* outline() const { return shown.Get(); }

    static constexpr double kSeconds = 1.5;

private:
    void Show();

    rt::Application& app;
    int systemId = 0;
    bool recognised = false;
    rt::Ref<rt::SceneObject> shown;
    double shownAt = 0.0;
};

}  // namespace desktop
