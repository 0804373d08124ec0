/*
 * Moves colliders about in a small scene, runs physics a step at a time and compares the
 * notifications with an expected list. The fixture gives each placed object a recorder, and all
 * the recorders write to one journal, so a test sees both sides of a contact and the order in
 * which they were told. Journals are compared as ordered lists: in the expected pairs the object
 * placed first is also told first. The tests cover the life of a contact, which pairs may touch,
 * the 2D plane and a handler that throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "runtime/core/application.h"
#include "runtime/core/log_capture.h"
#include "runtime/physics/box_collider.h"
#include "runtime/physics/box_collider_2d.h"
#include "runtime/physics/circle_collider_2d.h"
#include "runtime/physics/contact_handlers.h"
#include "runtime/physics/rigidbody.h"
#include "runtime/physics/sphere_collider.h"

namespace {

using Journal = std::vector<std::string>;
// Tick gets exactly this much time for one step; a multiple of it makes one frame run several
// steps.
constexpr float kStep = 0.02f;  // one physics step a frame

// Writes "<own name>.<notification>(<other's name>)".
class ContactRecorder : public rt::Behaviour,
                        public rt::ITriggerHandler,
                        public rt::ICollisionHandler,
                        public rt::ITrigger2DHandler,
                        public rt::ICollision2DHandler {
public:
    // Borrowed from the fixture and set by Place. Note uses it unchecked, so a recorder added by
    // hand needs it before the next step.
    Journal* journal = nullptr;

    void OnTriggerEnter(rt::Collider& other) override { Note("triggerEnter", other); }
    void OnTriggerStay(rt::Collider& other) override { Note("triggerStay", other); }
    void OnTriggerExit(rt::Collider& other) override { Note("triggerExit", other); }
    void OnCollisionEnter(const rt::Collision& c) override { Note("collisionEnter", *c.collider); }
    void OnCollisionStay(const rt::Collision& c) override { Note("collisionStay", *c.collider); }
    void OnCollisionExit(const rt::Collision& c) override { Note("collisionExit", *c.collider); }
    void OnTriggerEnter2D(rt::Collider2D& other) override { Note("trigger2DEnter", other); }
    void OnTriggerExit2D(rt::Collider2D& other) override { Note("trigger2DExit", other); }
    void OnCollisionEnter2D(const rt::Collision2D& c) override { Note("collision2DEnter", *c.collider); }
    void OnCollisionExit2D(const rt::Collision2D& c) override { Note("collision2DExit", *c.collider); }

private:
    // Takes the common base Component, so one method serves both 2D and 3D colliders. A ball
    // entering the gate gives "gate.triggerEnter(ball)" from the gate's recorder.
    void Note(const char* what, const rt::Component& other)
    {
        journal->push_back(name() + "." + what + "(" + other.name() + ")");
    }
};

class ContactsTest : public ::testing::Test {
protected:
    // A collider on a new object; with a Body type, the object is a body of that kind.
    template <class C, class Body = void>
    C* Place(const std::string& name, glm::vec3 position)
    {
        rt::SceneObject* node = app.CreateObject(name);
        node->transform().localPosition = position;
        node->AddComponent<ContactRecorder>()->journal = &journal;
        // With the default Body of void nothing is added, and the object is a collider without a
        // body; if constexpr keeps AddComponent<void> from being instantiated.
        if constexpr (!std::is_void_v<Body>) node->AddComponent<Body>();
        return node->AddComponent<C>();
    }
    // One frame of one physics step; what it reported.
    Journal Step()
    {
        // Cleared first, so the returned copy holds this frame's reports alone. Contacts
        // themselves live on in the app, which is why a second Step yields Stay and not Enter.
        journal.clear();
        app.Tick(kStep);
        return journal;
    }

    // Declared before app and so destroyed after it: the recorders in the scene keep this vector's
    // address.
    Journal journal;
    rt::Application app;
};

TEST_F(ContactsTest, TriggerEntersStaysAndExits)
{
    // The gate reaches 0.5 from its centre and the ball has a radius of 0.5, so they touch up to a
    // distance of 1.0: at 0.8 they overlap, at 1.2 they are apart.
    Place<rt::BoxCollider>("gate", {0, 0, 0})->isTrigger = true;
    rt::SceneObject& ball = Place<rt::SphereCollider, rt::Rigidbody>("ball", {3, 0, 0})->sceneObject();

    EXPECT_EQ(Step(), Journal{});
    ball.transform().localPosition = {0.8f, 0, 0};
    EXPECT_EQ(Step(), (Journal{"gate.triggerEnter(ball)", "ball.triggerEnter(gate)"}));
    EXPECT_EQ(Step(), (Journal{"gate.triggerStay(ball)", "ball.triggerStay(gate)"}));
    ball.transform().localPosition = {1.2f, 0, 0};
    EXPECT_EQ(Step(), (Journal{"gate.triggerExit(ball)", "ball.triggerExit(gate)"}));
    EXPECT_EQ(Step(), Journal{});
}

TEST_F(ContactsTest, SolidCollidersCollideAndAFrameOfSeveralStepsReportsEach)
{
    Place<rt::BoxCollider>("wall", {0, 0, 0});
    Place<rt::BoxCollider, rt::Rigidbody>("crate", {0.9f, 0, 0});

    journal.clear();
    // Three steps in one frame give one Enter and two Stays for each side. The centres are 0.9
    // apart and the half sizes add up to 1.0, so the boxes overlap from the start.
    app.Tick(kStep * 3);
    EXPECT_EQ(journal, (Journal{"wall.collisionEnter(crate)", "crate.collisionEnter(wall)", "wall.collisionStay(crate)",
                                "crate.collisionStay(wall)", "wall.collisionStay(crate)", "crate.collisionStay(wall)"}));
}

TEST_F(ContactsTest, DisablingOrDestroyingOneSideEndsTheContact)
{
    Place<rt::BoxCollider>("gate", {0, 0, 0})->isTrigger = true;
    auto* ball = Place<rt::SphereCollider, rt::Rigidbody>("ball", {0, 0, 0});
    auto* other = Place<rt::SphereCollider, rt::Rigidbody>("other", {0, 0, 5});
    // Uses up the Enter reports of gate and ball, so that the next Step shows just the effect of
    // disabling.
    Step();

    ball->SetEnabled(false);
    EXPECT_EQ(Step(), (Journal{"gate.triggerExit(ball)", "ball.triggerExit(gate)"}));
    ball->SetEnabled(true);
    EXPECT_EQ(Step(), (Journal{"gate.triggerEnter(ball)", "ball.triggerEnter(gate)"}));

    // The other ball now overlaps both the gate and the first ball, so this step opens new
    // contacts; their Enter lines are dropped when the next Step clears the journal.
    other->transform().localPosition = {0, 0, 0};
    Step();
    // This ends the first ball's contacts with the gate and with the other ball. Neither survivor
    // gets an Exit, and only the pair of gate and other reports a Stay.
    app.DestroyImmediate(&ball->sceneObject());
    EXPECT_EQ(Step(), (Journal{"gate.triggerStay(other)", "other.triggerStay(gate)"}))
        << "a contact with a destroyed collider ends without a word: there is no other side to name";
}

TEST_F(ContactsTest, OnlyPairsWithABodyTouchAndNeverWithinOneBody)
{
    auto* box = Place<rt::BoxCollider, rt::Rigidbody>("model", {0, 0, 0});
    // A second collider on the same object, overlapping the first. Together with the child's
    // sphere it makes three shapes within one body, none of which may report another.
    box->sceneObject().AddComponent<rt::BoxCollider>()->isTrigger = true;
    rt::SceneObject* part = app.CreateObject("part", &box->sceneObject());
    part->AddComponent<rt::SphereCollider>();
    // These two overlap completely, but neither has a body, so they must stay silent.
    Place<rt::BoxCollider>("still", {5, 0, 0});
    Place<rt::SphereCollider>("stillToo", {5, 0, 0});
    EXPECT_EQ(Step(), Journal{});

    // The part keeps its place at the origin but no longer belongs to the model's body. It was
    // made without a recorder, so only the model's lines appear: one for the solid box and one for
    // the trigger.
    part->SetParent(nullptr);
    EXPECT_EQ(Step(), (Journal{"model.collisionEnter(part)", "model.triggerEnter(part)"}))
        << "moved out of the body, the part meets both of its colliders";
}

TEST_F(ContactsTest, TwoDimensionalCollidersTouchInTheirPlane)
{
    Place<rt::BoxCollider2D>("pad", {0, 0, 0})->isTrigger = true;
    rt::SceneObject& coin = Place<rt::CircleCollider2D, rt::Rigidbody2D>("coin", {0.9f, 0, 7})->sceneObject();
    // Shares the pad's position and has a 3D body, so a mix-up of the two worlds would add lines
    // to the journal.
    Place<rt::BoxCollider, rt::Rigidbody>("box3D", {0, 0, 0});

    EXPECT_EQ(Step(), (Journal{"pad.trigger2DEnter(coin)", "coin.trigger2DEnter(pad)"}))
        << "z plays no part, and 2D and 3D colliders never meet";
    // The reach is 0.5 + 0.5 = 1.0 along x, so 0.9 touched and 1.1 does not. Moving z from 7 to 0
    // has no part in the exit.
    coin.transform().localPosition = {1.1f, 0, 0};
    EXPECT_EQ(Step(), (Journal{"pad.trigger2DExit(coin)", "coin.trigger2DExit(pad)"}));
}

// A handler that throws is reported; the other side still hears of the contact.
class Breaker : public rt::Behaviour, public rt::ITriggerHandler {
public:
    void OnTriggerEnter(rt::Collider&) override { throw std::runtime_error("broken on purpose"); }
};

TEST_F(ContactsTest, AThrowingHandlerIsLoggedAndTheStepGoesOn)
{
    LogCapture log;
    auto* gate = Place<rt::BoxCollider>("gate", {0, 0, 0});
    gate->isTrigger = true;
    // The gate now has two handlers, the recorder from Place and the Breaker. Both journal lines
    // must still appear, so the exception may stop neither the gate's recorder nor the ball's.
    gate->sceneObject().AddComponent<Breaker>();
    Place<rt::SphereCollider, rt::Rigidbody>("ball", {0, 0, 0});

    EXPECT_EQ(Step(), (Journal{"gate.triggerEnter(ball)", "ball.triggerEnter(gate)"}));
    EXPECT_TRUE(log.Contains("broken on purpose"));
}

}  // namespace
