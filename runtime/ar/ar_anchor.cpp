/*
 * Remembers a world pose together with the local pose that went with it. Hold compares the local
 * pose to tell a deliberate move from one caused by a parent.
 */
#include "runtime/ar/ar_anchor.h"

#include "runtime/ar/ar_system.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/transform.h"

namespace rt {

RT_REGISTER_COMPONENT(ARAnchor);

TrackingState ARAnchor::trackingState() const
{
    // This is the state of the whole session, not of this anchor; before Awake it is None.
    switch (system ? system->state() : ARSessionState::None) {
    case ARSessionState::SessionTracking: return TrackingState::Tracking;
    case ARSessionState::SessionInitializing: return TrackingState::Limited;
    default: return TrackingState::None;
    }
}

void ARAnchor::Awake()
{
    system = &ARSystem::Current();
    system->Add(*this);
    Capture();
}

// Hold is skipped while disabled, so the object's present pose becomes the one to keep.
void ARAnchor::OnEnable() { Capture(); }

void ARAnchor::OnDestroy()
{
    if (system) system->Remove(*this);
}

void ARAnchor::Hold()
{
    Transform& t = transform();
    // A changed local pose is the object being moved on purpose: the anchor goes with it.
    if (t.localPosition != lastLocalPosition || t.localRotation != lastLocalRotation) {
        Capture();
        return;
    }
    t.SetPosition(anchored.position);
    t.SetRotation(anchored.rotation);
    // Restoring the world pose under a moved parent changes the local pose. Unrecorded, that
    // change would look like a deliberate move in the next Hold.
    lastLocalPosition = t.localPosition;
    lastLocalRotation = t.localRotation;
}

void ARAnchor::Capture()
{
    const Transform& t = transform();
    anchored = {t.position(), t.rotation()};
    lastLocalPosition = t.localPosition;
    lastLocalRotation = t.localRotation;
}

}  // namespace rt
