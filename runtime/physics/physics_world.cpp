/*
 * Turns overlapping colliders into enter, stay and exit calls at each fixed step, and finds the
 * nearest collider along a ray. Enabled colliders add themselves to the lists; StepContacts places
 * their shapes, finds the touching pairs, compares them with the previous step's map, replaces
 * that map and only then calls handlers. 3D and 2D share the same templates, with Dimension
 * supplying the types that differ. The lists hold plain pointers, so a collider must be removed
 * before its memory goes.
 */
#include "runtime/physics/physics_world.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "runtime/core/application.h"
#include "runtime/core/notify.h"
#include "runtime/physics/contact_handlers.h"
#include "runtime/physics/rigidbody.h"

namespace rt {
namespace {

// The values index the member pointer tables in Dimension, so their order must match the order of
// the entries there.
enum Phase { kEnter, kStay, kExit };

// The handlers and payloads of each dimension, by phase.
template <class C>
struct Dimension;

template <>
struct Dimension<Collider> {
    using TriggerHandler = ITriggerHandler;
    using CollisionHandler = ICollisionHandler;
    using CollisionData = Collision;
    using Body = Rigidbody;
    static constexpr void (ITriggerHandler::*trigger[3])(Collider&) = {
        &ITriggerHandler::OnTriggerEnter, &ITriggerHandler::OnTriggerStay, &ITriggerHandler::OnTriggerExit};
    static constexpr void (ICollisionHandler::*collision[3])(const Collision&) = {
        &ICollisionHandler::OnCollisionEnter, &ICollisionHandler::OnCollisionStay, &ICollisionHandler::OnCollisionExit};
};

template <>
struct Dimension<Collider2D> {
    using TriggerHandler = ITrigger2DHandler;
    using CollisionHandler = ICollision2DHandler;
    using CollisionData = Collision2D;
    using Body = Rigidbody2D;
    static constexpr void (ITrigger2DHandler::*trigger[3])(Collider2D&) = {
        &ITrigger2DHandler::OnTriggerEnter2D, &ITrigger2DHandler::OnTriggerStay2D, &ITrigger2DHandler::OnTriggerExit2D};
    static constexpr void (ICollision2DHandler::*collision[3])(const Collision2D&) = {
        &ICollision2DHandler::OnCollisionEnter2D, &ICollision2DHandler::OnCollisionStay2D,
        &ICollision2DHandler::OnCollisionExit2D};
};

// Checked at each use as well as on listing, so a listed collider that is destroyed or inactive is
// passed over.
template <class C>
bool Touchable(const C& collider)
{
    return !collider.IsDestroyed() && collider.IsActiveAndEnabled();
}

// Sends one contact's notification to both sides, each told of the other.
template <class C>
void Notify(const PhysicsWorld::Contact<C>& contact, Phase phase)
{
    using D = Dimension<C>;
    for (auto [self, other] : {std::pair{contact.a, contact.b}, std::pair{contact.b, contact.a}}) {
        C* receiver = self.Get();
        C* partner = other.Get();
        // Both sides are looked up afresh for each receiver, because handlers of the first side
        // may have destroyed either collider.
        if (!receiver || !partner) continue;
        const SceneObject& object = receiver->sceneObject();
        if (contact.trigger) {
            NotifyComponents<typename D::TriggerHandler>(
                object, "OnTrigger", [&](typename D::TriggerHandler& h) { (h.*D::trigger[phase])(*partner); });
        } else {
            const typename D::CollisionData collision{partner, &partner->sceneObject()};
            NotifyComponents<typename D::CollisionHandler>(
                object, "OnCollision", [&](typename D::CollisionHandler& h) { (h.*D::collision[phase])(collision); });
        }
    }
}

// A collider's shape for one step, computed once however many pairs it is tested in.
template <class C>
struct Placed {
    C* collider;
    decltype(std::declval<const C&>().WorldShape()) shape;
    // A sphere in 3D or a circle in 2D, so the first test of a pair is one cheap distance check.
    decltype(std::visit([](const auto& x) { return Enclosing(x); }, shape)) bound;
    // Null when neither the object nor a parent has a body.
    const Component* body;
};


// Works in three stages: place the shapes, collect the touching pairs, then work out the phases
// against `live`, which holds the pairs of the previous step and receives those of this one.
template <class C>
void StepContacts(const std::vector<C*>& colliders, std::map<PhysicsWorld::PairKey, PhysicsWorld::Contact<C>>& live)
{
    using Contact = PhysicsWorld::Contact<C>;
    std::vector<Placed<C>> placed;
    placed.reserve(colliders.size());
    for (C* collider : colliders) {
        if (!Touchable(*collider)) continue;
        auto shape = collider->WorldShape();
        auto bound = std::visit([](const auto& x) { return Enclosing(x); }, shape);
        placed.push_back({collider, shape, bound, AttachedBody<typename Dimension<C>::Body>(collider->sceneObject())});
    }
    // Bodies first: every pair worth testing then has its body as the first of the two.
    std::stable_partition(placed.begin(), placed.end(), [](const Placed<C>& p) { return p.body != nullptr; });
    std::vector<std::pair<PhysicsWorld::PairKey, Contact>> touching;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed<C>& a = placed[i];
        // From the first bodiless collider on, no remaining pair has a body. With 5 colliders of
        // which 2 have bodies, 4 + 3 = 7 pairs are looked at instead of 10.
        if (!a.body) break;
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed<C>& b = placed[j];
            // Without the body check, the parts of one compound body would report contacts with
            // each other at every step.
            if (&a.collider->sceneObject() == &b.collider->sceneObject() || a.body == b.body) continue;
            if (!Overlaps(a.bound, b.bound)) continue;
            if (!std::visit([](const auto& x, const auto& y) { return Overlaps(x, y); }, a.shape, b.shape)) continue;
            // The older collider is the pair's first side and hears of the contact first.
            C* first = a.collider;
            C* second = b.collider;
            // The fixed order also gives a pair the same key at each step, whichever way round the
            // loops meet it; otherwise a lasting contact could look like an exit and a new enter.
            if (second->serial() < first->serial()) std::swap(first, second);
            touching.push_back({{first->serial(), second->serial()},
                                Contact{first, second, first->isTrigger || second->isTrigger}});
        }
    }
    std::map<PhysicsWorld::PairKey, Contact> next(touching.begin(), touching.end());
    std::vector<std::pair<Contact, Phase>> notes;
    for (const auto& [key, contact] : live) {
        auto found = next.find(key);
        // A pair whose trigger flag changed ends under its old kind here and starts under the new
        // one below, so each handler interface sees a matching enter and exit. The old contact is
        // sent, as it remembers which kind was entered.
        if (found == next.end() || found->second.trigger != contact.trigger) notes.push_back({contact, kExit});
    }
    for (const auto& [key, contact] : touching) {
        auto was = live.find(key);
        const bool known = was != live.end() && was->second.trigger == contact.trigger;
        notes.push_back({contact, known ? kStay : kEnter});
    }
    // Replaced before any handler runs, so the stored state is already complete if a handler
    // throws or looks at the world.
    live = std::move(next);
    // Handlers may add, move or remove colliders; they see the next step.
    for (const auto& [contact, phase] : notes) Notify(contact, phase);
}

template <class C>
void Erase(std::vector<C*>& list, C& item)
{
    // Removing a collider that is not listed does nothing.
    std::erase(list, &item);
}

template <class C>
void Insert(std::vector<C*>& list, C& item)
{
    // Adding twice has no effect; a double entry would pair the collider with itself. List order
    // also settles ties between equally near ray hits.
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

}  // namespace

// The registered callback holds `this`, so the destructor has to take it out again, and the
// application must outlive this world.
PhysicsWorld::PhysicsWorld(Application& app)
    : app(app), systemId(app.AddSystem(FramePhase::FixedStep, [this] { Step(); }))
{
}

PhysicsWorld::~PhysicsWorld() { app.RemoveSystem(systemId); }

PhysicsWorld& PhysicsWorld::Current() { return Application::Current().Service<PhysicsWorld>(); }

void PhysicsWorld::Add(Collider& collider) { Insert(colliders, collider); }
void PhysicsWorld::Remove(Collider& collider) { Erase(colliders, collider); }
void PhysicsWorld::Add(Collider2D& collider) { Insert(colliders2D, collider); }
void PhysicsWorld::Remove(Collider2D& collider) { Erase(colliders2D, collider); }

// The 3D handlers finish before any 2D shape is placed, so what they move or disable already
// counts in the 2D half of the same step.
void PhysicsWorld::Step()
{
    StepContacts(colliders, contacts);
    StepContacts(colliders2D, contacts2D);
}

// Leaves `hit` untouched when nothing is found.
bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, bool hitTriggers) const
{
    bool found = false;
    for (Collider* collider : colliders) {
        if (!Touchable(*collider) || (collider->isTrigger && !hitTriggers)) continue;
        RaycastHit candidate;
        // The best distance so far becomes the limit for the rest: after a hit at 8, a collider at
        // 12 can be turned down early and one at 5 takes over. The strict comparison keeps the
        // first of two equal hits.
        if (collider->Raycast(ray, found ? hit.distance : maxDistance, candidate) &&
            (!found || candidate.distance < hit.distance)) {
            candidate.collider = collider;
            hit = candidate;
            found = true;
        }
    }
    return found;
}

// Searches like Raycast, but takes triggers and solid colliders alike.
bool PhysicsWorld::GetRayIntersection(const Ray& ray, RaycastHit2D& hit, float maxDistance) const
{
    bool found = false;
    for (Collider2D* collider : colliders2D) {
        if (!Touchable(*collider)) continue;
        RaycastHit2D candidate;
        if (collider->GetRayIntersection(ray, found ? hit.distance : maxDistance, candidate) &&
            (!found || candidate.distance < hit.distance)) {
            candidate.collider = collider;
            hit = candidate;
            found = true;
        }
    }
    return found;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, bool hitTriggers)
{
    return PhysicsWorld::Current().Raycast(ray, hit, maxDistance, hitTriggers);
}

bool Physics2D::GetRayIntersection(const Ray& ray, RaycastHit2D& hit, float maxDistance)
{
    return PhysicsWorld::Current().GetRayIntersection(ray, hit, maxDistance);
}

}  // namespace rt
