/*
 * Keeps a 3D collider listed in the current physics world while it is enabled, and hands out the
 * serial numbers that 3D and 2D colliders share.
 */
#include "runtime/physics/collider.h"

#include <atomic>

#include <nlohmann/json.hpp>

#include "runtime/physics/physics_world.h"

namespace rt {

std::uint64_t NextColliderSerial()
{
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough, as the atomic add alone makes each number unique.
    return next.fetch_add(1, std::memory_order_relaxed);
}

Collider::Collider() : serialNumber(NextColliderSerial()) {}

void Collider::OnEnable() { PhysicsWorld::Current().Add(*this); }

void Collider::OnDisable() { PhysicsWorld::Current().Remove(*this); }

void Collider::LoadProperties(const nlohmann::json& properties)
{
    Behaviour::LoadProperties(properties);
    isTrigger = properties.value("isTrigger", isTrigger);
}

}  // namespace rt
