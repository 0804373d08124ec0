/*
 * Raises catalogue events from a name and a JSON array and checks what the bus was given.
 * RaiseFromJson turns the array into typed arguments, the raise hook sees them as the event goes
 * out, and EventArgsToJson turns them back into JSON for the comparison. Input that does not fit
 * must throw before the hook sees anything. The hook is set up by the fixture and has to be
 * removed with it, because it writes into the fixture's list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "module/ui/event_catalogue.h"
#include "module/ui/event_json.h"
#include "support/boot_fixture.h"
#include "support/bus_listeners.h"

namespace {

using arhunt::EventManager;
using Json = nlohmann::ordered_json;

// Catalogue events raised from JSON, as the raise hook shows them.
class EventJsonTest : public BootFixture {
protected:
    EventJsonTest()
    {
        // The scene has to be up before the first case: some arguments name a window or a picture,
        // and those have to be found.
        Boot(R"({"name": "Main", "objects": [)" + BootObject() + "]}");
        EventManager::SetRaiseHook([this](std::string_view name, std::span<const arhunt::EventArgRef> args) {
            shown.push_back({{"name", name}, {"args", arhunt::EventArgsToJson(args)}});
        });
    }
    // The hook holds a pointer to this fixture, so it must not stay installed after the fixture is
    // gone.
    ~EventJsonTest() override { EventManager::SetRaiseHook({}); }

    std::vector<Json> shown;
    testing_support::BusListeners bus;
};

TEST_F(EventJsonTest, ArgumentsOfEveryFormArriveTypedAndAreShownAsRaised)
{
    struct Case {
        const char* name;
        const char* args;
        const char* shownArgs;  // null: as given
    };
    // Most rows come back as they went in. The picture is the exception: it is given by its path,
    // "UI/Pictures/scan_frame", and shown by its name alone, "scan_frame".
    const std::vector<Case> cases = {
        {"BackButtonClick", "[]", nullptr},
        {"ShowUIElement", R"(["UI_TitleWindow", "ErrorText"])", nullptr},
        {"SetCountDown", "[10, false]", nullptr},
        {"SetTipText", R"([{"tag": "tip_pre", "content": "對準{}", "enableBg": true, "color": "66,66,66,255"}, "tip_pre", ["圖示"]])", nullptr},
        {"SetEnterText", R"([{"sec": 5, "content": "Start", "startScaleSize": 1.0, "overScaleSize": 1.5, "duration": 1.0}, null])", nullptr},
        {"SetTipColor", "[[1.0, 0.5, 0.25, 1.0]]", nullptr},
        {"SetAdv", R"([[{"tag": "a", "content": "廣告", "imageUrl": null, "advUrl": "https://a.example/"}], 5.0])", nullptr},
        {"SetFirstTipImage", R"(["UI/Pictures/scan_frame"])", R"(["scan_frame"])"},
        {"SetImage", "[null]", nullptr},
        {"LoadingSceneProgress", "[0.5]", nullptr},
    };
    for (const auto& c : cases) {
        shown.clear();
        const auto args = nlohmann::json::parse(c.args);
        arhunt::RaiseFromJson(c.name, args);
        // Exactly one raise per call; this also guards the reads of shown[0] below.
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0]["name"], c.name);
        // Json keeps the order of its keys and compares it, so an argument's fields must be shown
        // in the order written in the row. The input was parsed into the sorting type, so that
        // order cannot come from it.
        EXPECT_EQ(shown[0]["args"], Json::parse(c.shownArgs ? c.shownArgs : c.args)) << c.name;
    }
}

TEST_F(EventJsonTest, ACallbackFromJsonLogsWhenCalledAndTheRaiseShowsIt)
{
    // Calls the action during the raise, so its log line is there by the time RaiseFromJson
    // returns.
    const rt::Listener<std::shared_ptr<arhunt::CountDown>, arhunt::events::Callback> callNow(
        [](std::shared_ptr<arhunt::CountDown>, arhunt::events::Callback action) { action(); });
    bus.Add(arhunt::events::SetEnterText, callNow);
    arhunt::RaiseFromJson("SetEnterText", nlohmann::json::parse(
                                              R"([{"sec": 0, "content": "", "startScaleSize": 1, "overScaleSize": 1, "duration": 1}, "done"])"));
    ASSERT_EQ(shown.size(), 1u);
    // A callback cannot be written as JSON, so a fixed word stands for it; the "done" from the
    // input does not appear.
    EXPECT_EQ(shown[0]["args"][1], "callback");
    const auto lines = PlatformLines();
    // The line names the event and not the text given for the callback.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "bus callback SetEnterText"), 1);
}

TEST_F(EventJsonTest, NamesOutsideTheCatalogueAndArgumentsThatDoNotFitAreRefusedBeforeAnyRaise)
{
    // In order: an unknown event, a missing argument, a wrong type, an unknown window, an unknown
    // picture, a wrong type inside an object, and an object where the argument array belongs.
    const std::vector<std::pair<const char*, const char*>> refused = {
        {"NoSuchEvent", "[]"},
        {"SetCountDown", "[10]"},
        {"SetCountDown", R"(["ten", false])"},
        {"ShowUIElement", R"(["UI_NoWindow", "ErrorText"])"},
        {"SetFirstTipImage", R"(["UI/none"])"},
        {"SetTipText", R"([{"enableBg": "yes"}, "t", []])"},
        {"SetTip", R"({"text": "x"})"},
    };
    for (const auto& [name, args] : refused) {
        EXPECT_THROW(arhunt::RaiseFromJson(name, nlohmann::json::parse(args)), arhunt::EventJsonError) << name << args;
        // shown is not cleared between the rows, so a single raise would fail this row and those
        // after it.
        EXPECT_TRUE(shown.empty()) << name << args;
    }
}

}  // namespace
