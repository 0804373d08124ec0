// The AR session: while it is enabled (and AR is available) the framework runs, each frame
// taking a camera frame from the backend. Its state and the availability check are the
// application's (ARSystem); these statics are how scene code reaches them.
#pragma once

#include <memory>

#include "runtime/ar/ar_system.h"
#include "runtime/core/component.h"

namespace rt {

class ARSession : public Behaviour {
public:
    static ARSessionState state();
    // Starts the availability check if it has not run; completes when the state is known.
    static std::shared_ptr<ARAvailabilityCheck> CheckAvailability();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    ARSystem* system = nullptr;
};

}  // namespace rt
