/*
 * Only enlists the component with ARSystem, whose frame step writes the device pose into its
 * transform.
 */
#include "runtime/ar/ar_pose_driver.h"

#include "runtime/ar/ar_system.h"
#include "runtime/core/component_registry.h"

namespace rt {

RT_REGISTER_COMPONENT(ARPoseDriver);

void ARPoseDriver::Awake()
{
    system = &ARSystem::Current();
    system->Add(*this);
}

void ARPoseDriver::OnDestroy()
{
    if (system) system->Remove(*this);
}

}  // namespace rt
