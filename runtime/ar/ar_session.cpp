#include "runtime/ar/ar_session.h"

#include "runtime/core/component_registry.h"

namespace rt {

RT_REGISTER_COMPONENT(ARSession);

ARSessionState ARSession::state() { return ARSystem::Current().state(); }

std::shared_ptr<ARAvailabilityCheck> ARSession::CheckAvailability() { return ARSystem::Current().CheckAvailability(); }

void ARSession::Awake()
{
    system = &ARSystem::Current();
    system->Add(*this);
}

// An enabled session whose availability is not known asks for it; it runs once the answer is yes.
void ARSession::OnEnable()
{
    if (system && system->state() == ARSessionState::None) system->CheckAvailability();
}

void ARSession::OnDestroy()
{
    if (system) system->Remove(*this);
}

}  // namespace rt
