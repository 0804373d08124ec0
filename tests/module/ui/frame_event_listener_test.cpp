/*
 * Registers handlers on a listener component, raises events either by a simulated tap or by
 * calling TriggerAction directly, and compares what a recording receiver collected. The fixture's
 * box stands before a main camera for the tap; the other fixture tests mostly use it just as an
 * object to carry the component. Connections returned by a registration go into a scoped holder,
 * so a registration lasts to the end of its test unless the test ends it earlier. The closing
 * table test needs no scene and compares argument arrays on their own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "module/services/extension.h"
#include "module/services/pool_manager.h"
#include "module/ui/frame_event_listener_extend.h"
#include "runtime/core/application.h"
#include "runtime/input/input.h"
#include "runtime/physics/box_collider.h"
#include "runtime/render/camera.h"

namespace {

using arhunt::ArgArray;
using arhunt::FrameEventListener;
using arhunt::FrameEventListenerExtend;
using arhunt::FrameEventType;

// Records each call of its handlers with the arguments it got.
struct Receiver {
    // Handlers that record no raycast leave hit null, since the aggregate is then built from two
    // values only.
    struct Call {
        std::string handler;
        ArgArray args;
        rt::SceneObject* hit = nullptr;
    };
    std::vector<Call> calls;

    void Clicked(const rt::PointerEventData& data, const ArgArray& args)
    {
        calls.push_back({"Clicked", args, data.pointerCurrentRaycast.object.Get()});
    }
    void Other(const rt::PointerEventData&, const ArgArray& args) { calls.push_back({"Other", args}); }
    void Touched(const rt::Collision&, const ArgArray& args) { calls.push_back({"Touched", args}); }
};

class FrameEventListenerTest : public ::testing::Test {
protected:
    // The box is moved five units along z and the camera keeps its default place, so a ray through
    // the middle of the screen meets the collider.
    FrameEventListenerTest()
    {
        auto* camera = app.CreateObject("Camera")->AddComponent<rt::Camera>();
        camera->isMain = true;
        box = app.CreateObject("Model");
        box->transform().localPosition = {0, 0, 5};
        collider = box->AddComponent<rt::BoxCollider>();
    }
    // Press and release are both queued before the single tick, so one frame has to turn the pair
    // into a click.
    void TapCentre()
    {
        rt::Input::Current().Press({360, 640});
        rt::Input::Current().Release({360, 640});
        app.Tick(1.0f / 60);
    }
    // Each call makes a fresh binding. A removal that is given Clicked() must therefore match the
    // registered action by receiver and member function, not by being the same Action object.
    FrameEventListener::Action<rt::PointerEventData> Clicked() { return rt::Bind(&receiver, &Receiver::Clicked); }
    FrameEventListener::Action<rt::PointerEventData> Other() { return rt::Bind(&receiver, &Receiver::Other); }
    // Goes past input and raycasting: the payload is default-made, so these tests look at handler
    // names and call counts, not at the hit.
    void Dispatch(FrameEventListener& listener) { listener.TriggerAction(FrameEventType::OnClick, rt::PointerEventData{}); }

    rt::Application app;
    rt::SceneObject* box = nullptr;
    rt::BoxCollider* collider = nullptr;
    Receiver receiver;
    // Declared last and so destroyed first: the connections end while the receiver and the
    // application still exist.
    rt::ScopedConnections held;
};

TEST_F(FrameEventListenerTest, ATapOnABoxColliderReachesItsClickRegistrationUntilRemovedWhateverItsArguments)
{
    // No listener component was added by hand. The call gets one onto the collider's object, and
    // the removal below relies on finding it there.
    held.Add(FrameEventListenerExtend::OnClick(*collider, Clicked(), ArgArray{rt::Ref<rt::SceneObject>(box)}));
    TapCentre();
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.calls[0].hit, box);
    ASSERT_EQ(receiver.calls[0].args.size(), 1u);
    // As returns null when the element holds another type, so this has to pass before the next
    // line dereferences the result.
    ASSERT_NE(receiver.calls[0].args[0].As<rt::Ref<rt::SceneObject>>(), nullptr);
    EXPECT_EQ(receiver.calls[0].args[0].As<rt::Ref<rt::SceneObject>>()->Get(), box);

    // Removed through another component of the object, with no arguments to compare.
    FrameEventListenerExtend::RemoveClick(*box->GetComponent<FrameEventListener>(),
                                          Clicked(), false, ArgArray{});
    TapCentre();
    // Still one call after the second tap: the unchecked removal matched by handler alone,
    // although the registration carried an argument.
    EXPECT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(box->GetComponents<FrameEventListener>().size(), 1u) << "one listener component per object";
}

TEST_F(FrameEventListenerTest, RemovalTakesTheFirstMatchingRegistrationOnly)
{
    auto* listener = box->AddComponent<FrameEventListener>();
    held.Add(listener->AddListener(FrameEventType::OnClick, Clicked(), ArgArray::Of<int>({1, 2})));
    held.Add(listener->AddListener(FrameEventType::OnClick, Other(), ArgArray{}));
    held.Add(listener->AddListener(FrameEventType::OnClick, Clicked(), ArgArray::Of<int>({3})));

    // The cases run in order on the same listener, so each expected list builds on what the
    // earlier cases removed.
    struct Case {
        const char* what;
        ArgArray args;
        bool checkArgs;
        std::vector<std::string> left;  // handlers called by the next dispatch
    };
    // The start is Clicked(1, 2), Other, Clicked(3). The first two cases leave all three. The
    // third drops Clicked(3). The fourth passes 9, which matches nothing, but with checking off it
    // still drops Clicked(1, 2), leaving Other. ArgArray{1, 2} differs from Of<int>({1, 2}) in
    // element type even though the values agree.
    const std::vector<Case> cases = {
        {"another element type removes nothing", ArgArray{1, 2}, true, {"Clicked", "Other", "Clicked"}},
        {"other values remove nothing", ArgArray::Of<int>({1, 4}), true, {"Clicked", "Other", "Clicked"}},
        {"equal element by element removes that one", ArgArray::Of<int>({3}), true, {"Clicked", "Other"}},
        {"unchecked removes the first of the handler", ArgArray::Of<int>({9}), false, {"Other"}},
    };
    for (const auto& c : cases) {
        listener->RemoveListener(FrameEventType::OnClick, Clicked(), c.checkArgs, c.args);
        receiver.calls.clear();
        Dispatch(*listener);
        std::vector<std::string> called;
        for (const auto& call : receiver.calls) called.push_back(call.handler);
        EXPECT_EQ(called, c.left) << c.what;
    }
    // Other is still registered, so the type keeps its entry.
    EXPECT_EQ(listener->eventInfoDic.count(FrameEventType::OnClick), 1u);
}

TEST_F(FrameEventListenerTest, AListenerAddedDuringADispatchIsCalledInThatDispatch)
{
    auto* listener = box->AddComponent<FrameEventListener>();
    int added = 0;
    held.Add(listener->AddListener<rt::PointerEventData>(FrameEventType::OnClick,
                                                [&](const rt::PointerEventData&, const ArgArray&) {
                                                    // The counter lets only the first call register;
                                                    // without it each further dispatch would add another
                                                    // Other. The new registration lands behind the
                                                    // running handler, so the dispatch cannot work from
                                                    // a length taken at its start.
                                                    if (added++ == 0) held.Add(listener->AddListener(FrameEventType::OnClick, Other()));
                                                }));
    Dispatch(*listener);
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.calls[0].handler, "Other");
}

TEST_F(FrameEventListenerTest, AListenerThatRemovesItselfWhileCalledIsGoneAfterwards)
{
    auto* listener = box->AddComponent<FrameEventListener>();
    int calls = 0;
    // Declared before it is assigned because the lambda names it by reference in order to remove
    // itself. The removal then compares it with the copy the listener stored, so an action made
    // from a lambda must equal its own copy.
    FrameEventListener::Action<rt::PointerEventData> self;
    self = FrameEventListener::Action<rt::PointerEventData>([&](const rt::PointerEventData&, const ArgArray&) {
        ++calls;
        listener->RemoveListener(FrameEventType::OnClick, self, false);
    });
    held.Add(listener->AddListener(FrameEventType::OnClick, self));
    Dispatch(*listener);
    // The second dispatch is the real check: it would raise the count to 2 if the removal made
    // during the first had been lost.
    Dispatch(*listener);
    EXPECT_EQ(calls, 1);
}

TEST_F(FrameEventListenerTest, ARegistrationEndsWithItsOwnerAlsoDuringADispatch)
{
    auto* listener = box->AddComponent<FrameEventListener>();
    // in_place builds an empty holder at once, so owner->Add works below; reset() destroys it and
    // with it the connection it holds.
    std::optional<rt::ScopedConnections> owner(std::in_place);
    held.Add(listener->AddListener<rt::PointerEventData>(FrameEventType::OnClick,
                                                         [&](const rt::PointerEventData&, const ArgArray&) { owner.reset(); }));
    // Registered between the handler that resets the owner and Other. The dispatch has already
    // begun when this one ends, and must pass over it and still reach Other.
    owner->Add(listener->AddListener(FrameEventType::OnClick, Clicked()));
    held.Add(listener->AddListener(FrameEventType::OnClick, Other()));
    Dispatch(*listener);
    ASSERT_EQ(receiver.calls.size(), 1u) << "the owner went before the dispatch reached its listener";
    EXPECT_EQ(receiver.calls[0].handler, "Other");

    held.Add(listener->AddListener(FrameEventType::OnClick, Other()));
    // The cast names the payload type the OnClick list was made with. Four registrations were made
    // in all and one ended, so three remain; a list that kept the dead one would hold four.
    auto& infos = static_cast<arhunt::FrameEventListenerInfos<rt::PointerEventData>&>(
        *listener->eventInfoDic.at(FrameEventType::OnClick));
    EXPECT_EQ(infos.eventList.size(), 3u) << "the ended registration was let go";
}

TEST_F(FrameEventListenerTest, ADispatchNeverReachesAListItDidNotBeginOn)
{
    // With a pool, the list record a listener gives back serves the next registration anywhere.
    app.CreateObject("Pools")->AddComponent<arhunt::PoolManager>()->Init();
    rt::SceneObject* other = app.CreateObject("Other");
    auto* a = box->AddComponent<FrameEventListener>();
    auto* b = other->AddComponent<FrameEventListener>();
    // The handler gives A's list back in the middle of A's dispatch, and B's registrations may
    // then be served by that same record. Two are added because a loop moving on from index 0 to
    // index 1 would find nothing with just one, and the mix-up would go unseen.
    held.Add(a->AddListener<rt::PointerEventData>(FrameEventType::OnClick, [&](const rt::PointerEventData&, const ArgArray&) {
        a->RemoveAllListener(FrameEventType::OnClick);
        held.Add(b->AddListener(FrameEventType::OnClick, Other()));
        held.Add(b->AddListener(FrameEventType::OnClick, Other()));
    }));
    Dispatch(*a);
    EXPECT_TRUE(receiver.calls.empty()) << "a click on A ran B's listener";
    // B's own dispatch runs both, so they were registered properly and merely not reached from A.
    Dispatch(*b);
    EXPECT_EQ(receiver.calls.size(), 2u);
}

TEST_F(FrameEventListenerTest, RemovingEverythingLeavesAComponentThatWorksAsNew)
{
    auto* listener = box->AddComponent<FrameEventListener>();
    held.Add(listener->AddListener(FrameEventType::OnClick, Clicked()));
    // A second type with another payload, so that removing everything has to deal with lists of
    // different payload types.
    held.Add(listener->AddListener(FrameEventType::OnCollisionEnter, FrameEventListener::Action<rt::Collision>(
                                                                rt::Bind(&receiver, &Receiver::Touched))));
    // Removing by type erases that type's key altogether; the OnClick entry stays until the call
    // without a type.
    listener->RemoveAllListener(FrameEventType::OnCollisionEnter);
    EXPECT_EQ(listener->eventInfoDic.count(FrameEventType::OnCollisionEnter), 0u);
    listener->RemoveAllListener();
    EXPECT_TRUE(listener->eventInfoDic.empty());
    // The holder still has the connections of the removed registrations while this new one is made
    // and called.
    held.Add(listener->AddListener(FrameEventType::OnClick, Other()));
    Dispatch(*listener);
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.calls[0].handler, "Other");
}

TEST_F(FrameEventListenerTest, ARemovalOnAnObjectWithoutListenerAddsAnEmptyOne)
{
    // The removal gets its listener the way a registration does, so it leaves a component behind
    // even with nothing to remove. Code that counts components must expect this.
    FrameEventListenerExtend::RemoveClick(*collider, Clicked(), false);
    auto* listener = box->GetComponent<FrameEventListener>();
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(listener->eventInfoDic.empty());
}

TEST_F(FrameEventListenerTest, ATypeUsedWithAnotherPayloadFailsAndChangesNothing)
{
    auto* listener = box->AddComponent<FrameEventListener>();
    const FrameEventListener::Action<rt::Collision> touched = rt::Bind(&receiver, &Receiver::Touched);
    // OnClick has no list yet, so the payload is checked against the event type itself and not
    // against earlier registrations. The check comes before an entry is made, as the empty
    // dictionary shows.
    EXPECT_THROW(held.Add(listener->AddListener(FrameEventType::OnClick, touched)), arhunt::FrameEventPayloadError);
    EXPECT_TRUE(listener->eventInfoDic.empty());
    held.Add(listener->AddListener(FrameEventType::OnClick, Clicked()));
    // With a proper registration in place, removing and triggering with the wrong payload fail as
    // well. The dispatch at the end shows that the registration survived both.
    EXPECT_THROW(listener->RemoveListener(FrameEventType::OnClick, touched, false), arhunt::FrameEventPayloadError);
    EXPECT_THROW(listener->TriggerAction(FrameEventType::OnClick, rt::Collision{}), arhunt::FrameEventPayloadError);
    EXPECT_TRUE(receiver.calls.empty());
    Dispatch(*listener);
    EXPECT_EQ(receiver.calls.size(), 1u);
}

TEST(ArrayEquals, ComparesElementTypesLengthsAndValues)
{
    const rt::Ref<rt::SceneObject> none;
    struct Case {
        const char* what;
        ArgArray objs;
        // Optional because the comparison takes a pointer: nullopt is passed on as null, which
        // counts as unequal.
        std::optional<ArgArray> other;
        bool equal;
    };
    // Element type counts even without elements, so an empty general array differs from an empty
    // int array. In the case of 1 against 1.0 both arrays have the same element type, and it is
    // the int and the double held inside that differ.
    const std::vector<Case> cases = {
        {"no other array", ArgArray{1}, std::nullopt, false},
        {"both empty", ArgArray{}, ArgArray{}, true},
        {"empty arrays of other element types", ArgArray{}, ArgArray::Of<int>({}), false},
        {"other lengths", ArgArray{1, 2}, ArgArray{1}, false},
        {"same values", ArgArray{1, std::string("a")}, ArgArray{1, std::string("a")}, true},
        {"a value of another type", ArgArray{1}, ArgArray{1.0}, false},
        {"other values", ArgArray::Of<int>({1, 2}), ArgArray::Of<int>({1, 3}), false},
        {"the same object", ArgArray{none}, ArgArray{none}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(arhunt::Extension::ArrayEquals(c.objs, c.other ? &*c.other : nullptr), c.equal) << c.what;
}

}  // namespace
