// One physics step's contact tests for a filled position grid, each model with a box collider
// and a trigger box as placed models have, and one moving body among them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "runtime/core/application.h"
#include "runtime/physics/box_collider.h"
#include "runtime/physics/physics_world.h"
#include "runtime/physics/rigidbody.h"
#include "runtime/physics/sphere_collider.h"

static void ContactStep(benchmark::State& state)
{
    rt::Application app;
    const int models = static_cast<int>(state.range(0));
    for (int i = 0; i < models; ++i) {
        rt::SceneObject* model = app.CreateObject("model");
        const float angle = static_cast<float>(i) * 0.7f;
        const float ring = 1.0f + static_cast<float>(i % 3);
        model->transform().localPosition = {ring * std::cos(angle), 0.1f * static_cast<float>(i % 3), ring * std::sin(angle)};
        model->AddComponent<rt::BoxCollider>()->size = glm::vec3(0.4f);
        auto* trigger = model->AddComponent<rt::BoxCollider>();
        trigger->size = {1.25f, 1.15f, 1.25f};
        trigger->isTrigger = true;
    }
    rt::SceneObject* mover = app.CreateObject("mover");
    mover->AddComponent<rt::Rigidbody>();
    mover->AddComponent<rt::SphereCollider>()->isTrigger = true;
    rt::PhysicsWorld& world = rt::PhysicsWorld::Current();
    for (auto _ : state) world.Step();
    state.SetItemsProcessed(state.iterations() * models);
}
BENCHMARK(ContactStep)->Arg(72)->Arg(200);
