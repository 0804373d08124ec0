// The play loop's guidance tips, the pointer's retarget, taps after the round's end, and the taps'
// dissolve by shader kind.
#include <gmock/gmock.h>

#include "hunt_fixture.h"
#include "module/play/avatar_controller.h"
#include "module/ui/ui_manager.h"
#include "module/ui/windows/ui_over_window.h"
#include "runtime/render/mesh_renderer.h"

namespace arhunt {
namespace {

// Drives a running round and checks what the player is told and what a tap does. PlayLoopTest
// plays whole rounds through HuntFixture: it looks, taps and lets time run, then reads the raised
// events, the model events, the play state and the beacons in the server's log. DissolveTest puts
// models into a bare application by hand and passes taps straight to ObjInteracted, so that the
// fades can be timed from a known start.
const std::vector<Placed> kThree = {{333, "RedCube", "click_hide", "s1"},
                                    {227, "BlueBall", "click", "s2"},
                                    {315, "GoldCone", "click_hide", "s3"}};

class PlayLoopTest : public HuntFixture {
protected:
    // The key of the last "SetTipText" raised since `from` raises, or "".
    std::string LastTipKey(std::size_t from) const
    {
        // The condition reads i and then lowers it, so with from 3 and five raises the body sees
        // 4, then 3, and the latest tip wins. With nothing raised since from, the body is not
        // entered. A tip's key is its second text.
        for (std::size_t i = raises.size(); i-- > from;)
            if (raises[i].name == "SetTipText") return raises[i].texts.at(1);
        return "";
    }
    // Ticks until the play's own second counter gets there, so the round's clock must be running
    // or the loop does not end. The extra tenth of a second lets the tip of that second be raised
    // before the caller looks.
    void RunUntilSecond(int second)
    {
        while (Logic().Play().second < second) app.Tick(1.0f / 60);
        Run(0.1);
    }
};

TEST_F(PlayLoopTest, GuidanceTipsFollowTheSecondsPlayedAndATapSilencesThem)
{
    StartRound(kThree, 3, 3);
    LookAt(-1);
    const struct {
        int second;
        const char* key;
    } steps[] = {{9, "tip_recog1"}, {10, "tip_recog2"}, {15, "tip_recog3"}, {20, "tip_direction"}};
    // The rows run on in one round, so their seconds must rise. Seconds 9 and 10 want different
    // keys, which shows that the tip changes with the very next second.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.second);
        // Taken afresh for each row, so that a tip from an earlier row cannot satisfy this one.
        const std::size_t from = raises.size();
        // An earlier target whose number holds 333 does not count as 333.
        if (step.second == 20) Logic().Play().checkTargetNum = ";1333";
        RunUntilSecond(step.second);
        EXPECT_EQ(LastTipKey(from), step.key);
    }
    // At 20 seconds the pointer aims at the first loaded model not yet shown, in server order.
    EXPECT_EQ(Logic().arrowTar->targetNum, 333);
    ASSERT_TRUE(Logic().arrowTar);
    EXPECT_EQ(Logic().arrowTar->LookTarget.Get(), Logic().Play().m_Instantiated.at(333).Get());
    // Numbers are appended behind a semicolon. A plain search for 333 would find it inside 1333
    // and pass the model over; here the model is aimed at and added.
    EXPECT_EQ(Logic().Play().checkTargetNum, ";1333;333");
    Run(0.2);
    const Raise direction = Raised("SetTipText").back();
    EXPECT_EQ(direction.texts.at(0), "在你的{}，{}");
    ASSERT_EQ(direction.texts.size(), 4u) << "the tip, its key and the two values";
    EXPECT_THAT(direction.texts[2], ::testing::AnyOf("右前", "右後", "左前", "左後"));
    EXPECT_THAT(direction.texts[3], ::testing::AnyOf("右邊", "左邊"));

    LookAt(227);
    Run(0.2);
    Tap(227);
    EXPECT_EQ(Logic().Play().clickdelay, 0);
    EXPECT_EQ(Raised("SetTip").back().texts.at(0), "找到BlueBall") << "the tap's prompt";
    LookAt(-1);
    const std::size_t afterTap = raises.size();
    // 300 frames are five seconds, long enough to outlast the silence of four. The countdown is
    // read after the tick, so a tip is judged against the value its own frame left.
    for (int frame = 0; frame < 300; ++frame) {
        const std::size_t before = raises.size();
        app.Tick(1.0f / 60);
        if (Logic().Play().clickdelay < 4) {
            EXPECT_EQ(LastTipKey(before), "") << "no tip until four countdown seconds after a tap";
        }
    }
    // The silence must also end: tips that stayed away for good would pass the loop above.
    EXPECT_EQ(LastTipKey(afterTap), "tip_direction");
}

// The beacon actions the tracking host received, in order.
std::vector<std::string> Actions(const testing_support::ServerProcess& server)
{
    std::vector<std::string> actions;
    for (const auto& line : server.RequestLog()) {
        if (line["path"] != "/apis/track/track2/v2") continue;
        for (const auto& pair : line["query"])
            if (pair[0] == "tea") actions.push_back(pair[1]);
    }
    return actions;
}

// Two finds are needed and none is made within the six seconds, so the round is lost. Model 227 is
// revealed in time, which gives the late tap a visible model and leaves the ended round as the
// reason why it does not count.
TEST_F(PlayLoopTest, ATapAfterTheTimeOutLeavesTheRoundLost)
{
    Boot(kThree, /*countTreasure*/ 2, /*attendedTimes*/ 0, /*countTimes*/ 3, /*countDown*/ 6);
    ASSERT_TRUE(Until([&] { return PosterIn(1); }));
    ShowPoster(WindowCentre());
    ASSERT_TRUE(Until([&] { return Logic().Play().m_ModelTemplateDictionary.size() == 3 && Logic().Play().showed; }));
    LookAt(227);
    Run(0.2);
    ASSERT_TRUE(Logic().Play().m_Instantiated.at(227)->activeSelf());
    while (Logic().Play().showed) app.Tick(1.0f / 60);
    Tap(227);
    LookAt(333);
    Run(0.2);
    EXPECT_EQ(Logic().Play().findedObjNum, 0);
    EXPECT_TRUE(Logic().Play().awardNum.empty());
    EXPECT_THAT(modelEvents, ::testing::Not(::testing::Contains("tapped 227")));
    EXPECT_THAT(modelEvents, ::testing::Not(::testing::Contains("revealed 333")));
    EXPECT_TRUE(Logged("BlueBall:Clicked after the round"));

    Run(1.5);
    auto* over = UIManager::Instance->Find<UI_OverWindow>();
    ASSERT_TRUE(over && over->sceneObject().activeSelf());
    EXPECT_EQ(over->title_Text->text, "再玩") << "the round stays lost";
    EXPECT_TRUE(over->again_Button->sceneObject().activeSelf());
    // Runs the result entry's own action, which for a lost round must report a replay and not ask
    // the host to open an award.
    over->action();
    ASSERT_TRUE(Until([&] { return !Reports("click_play_again").empty(); }));
    for (const auto& call : host->Calls()) EXPECT_NE(call.method, "OpenAwardActivity");
    const std::vector<std::string> actions = Actions(*server);
    const auto timeOut = std::ranges::find(actions, "click_time_out");
    // Needed before the counts: without a time-out beacon both ranges would be empty and the zeros
    // would prove nothing. Counting from that beacon leaves out what was sent while the round
    // still ran.
    ASSERT_NE(timeOut, actions.end());
    EXPECT_EQ(std::count(timeOut, actions.end(), "click_show_model"), 0);
    EXPECT_EQ(std::count(timeOut, actions.end(), "click_model"), 0);
}

TEST_F(PlayLoopTest, ATapInTheFrameTheLastFindWinsCountsNothing)
{
    StartRound(kThree, 3, /*countTreasure*/ 1);
    LookAt(227);
    Run(0.2);
    Tap(227);
    ASSERT_FALSE(Logic().Play().showed) << "the one required find ends the round";
    // No tick has passed since Tap returned, so the ended round has had no further frame. The
    // second model must still neither count nor add its award s1.
    Logic().ObjInteracted({}, {rt::Ref<rt::SceneObject>(Logic().Play().m_Instantiated.at(333).Get())});
    EXPECT_EQ(Logic().Play().findedObjNum, 1);
    EXPECT_THAT(Logic().Play().awardNum, ::testing::ElementsAre("s2"));
    EXPECT_THAT(modelEvents, ::testing::Not(::testing::Contains("tapped 333")));
    const auto* over = UIManager::Instance->Find<UI_OverWindow>();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->tip1_Text->text, "找到1個");
}

// The dissolve of a tapped model by the kind of its shader, and which click names ask for it.
class DissolveTest : public ::testing::Test {
protected:
    DissolveTest()
    {
        rt::PlatformLog::SetSink([](std::string_view) {});
        Logger::LogSingle("dissolve test");
        logic = app.CreateObject("MainSceneLogic")->AddComponent<MainSceneLogic>();
        // Taps count only while a round runs.
        logic->Play().showed = true;
    }
    // The sink is set through a static call and would outlive the fixture, so it is cleared for
    // the tests that follow.
    ~DissolveTest() override
    {
        rt::PlatformLog::SetSink({});
    }

    // Builds the model from its packed bundle and wires it by hand: the controller goes on the
    // child named GameObject, while the returned root is what a test taps and what goes off after
    // the fade.
    rt::SceneObject* Place(const std::string& model, const std::string& clickAniName)
    {
        rt::SceneObject* object = app.Instantiate(*ModelTemplate(model));
        auto* avatar = object->Find("GameObject")->AddComponent<AvatarController>();
        auto record = std::make_shared<ModelPosition>();
        record->patternEntity.emplace().clickAniName = clickAniName;
        avatar->Init(record);
        return object;
    }
    void Run(double seconds)
    {
        // The small margin keeps rounding in the summed frame times from adding a frame.
        const double end = rt::Time::time() + seconds;
        while (rt::Time::time() < end - 1e-9) app.Tick(1.0f / 60);
    }
    // The true flag takes in inactive objects, since the tests read materials of models that have
    // already gone off. The model must have a renderer with a material.
    static rt::Material& FirstMaterial(rt::SceneObject& object)
    {
        return *object.GetComponentsInChildren<rt::MeshRenderer>(true).front()->materials.front();
    }

    rt::Application app;
    MainSceneLogic* logic = nullptr;
};

// The cube is tapped at 0 s, the ball and the drum at 1 s. At 2.05 s the cube's two seconds are
// over and the ball is about halfway; at 3.05 s the other two are done as well.
TEST_F(DissolveTest, EachShaderKindFadesForTwoSecondsFromItsOwnTapThenTheObjectGoesOff)
{
    rt::SceneObject* cube = Place("RedCube", "click_hide");
    rt::SceneObject* ball = Place("BlueBall", "click_hide");
    rt::SceneObject* drum = Place("GreenDrum", "click_hide");
    logic->ObjInteracted({}, {rt::Ref<rt::SceneObject>(cube)});
    Run(1.0);
    logic->ObjInteracted({}, {rt::Ref<rt::SceneObject>(ball)});
    logic->ObjInteracted({}, {rt::Ref<rt::SceneObject>(drum)});
    EXPECT_EQ(logic->Play().modelMaterialDatas.size(), 3u);
    Run(1.05);
    // The shader kinds fade through different values: the cube's _progress rises to 1, the ball's
    // _Alpha and the alpha of the drum's colour fall to 0.
    EXPECT_EQ(FirstMaterial(*cube).GetFloat("_progress"), 1.0f);
    EXPECT_FALSE(cube->activeSelf());
    EXPECT_TRUE(ball->activeSelf()) << "each fade runs from its own tap";
    EXPECT_LT(FirstMaterial(*ball).GetFloat("_Alpha"), 1.0f);
    Run(1.0);
    EXPECT_EQ(FirstMaterial(*ball).GetFloat("_Alpha"), 0.0f);
    EXPECT_EQ(FirstMaterial(*drum).GetColor().a, 0.0f);
    EXPECT_FALSE(ball->activeSelf());
    EXPECT_FALSE(drum->activeSelf());
    const auto lines = Logger::Lines();
    EXPECT_THAT(lines, ::testing::Contains("RedCube:SetDissolved"));
    EXPECT_THAT(lines, ::testing::Contains("BlueBall:SetActive(false)"));
    EXPECT_EQ(logic->Play().findedObjNum, 3);
}

TEST_F(DissolveTest, AnUnknownShaderIsLoggedAndKeepsTheObject)
{
    rt::SceneObject* cube = Place("RedCube", "click_hide");
    FirstMaterial(*cube).shader = "custom/toon";
    logic->ObjInteracted({}, {rt::Ref<rt::SceneObject>(cube)});
    // Longer than the two seconds of a fade, so an object that was going to go off would be off by
    // now.
    Run(2.5);
    EXPECT_TRUE(cube->activeSelf());
    EXPECT_THAT(Logger::Lines(), ::testing::Contains("shader错误：custom/toon"));
}

// The name is cut at the underscores and its second piece must be exactly hide. So a_hide_b asks
// for the dissolve, _hide does too with an empty first piece, and click_hidex does not.
TEST_F(DissolveTest, OnlyASecondPieceHideAsksForTheDissolve)
{
    const struct {
        const char* name;
        bool dissolves;
    } cases[] = {{"click_hide", true}, {"_hide", true},   {"a_hide_b", true}, {"hide", false},
                 {"click_hidex", false}, {"clickhide", false}, {"hide_click", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entries of earlier cases stay in the shared play state, so the growth is checked and
        // not the total. A new model is placed per case because a model's tap counts once.
        const std::size_t before = logic->Play().modelMaterialDatas.size();
        logic->ObjInteracted({}, {rt::Ref<rt::SceneObject>(Place("GoldCone", c.name))});
        EXPECT_EQ(logic->Play().modelMaterialDatas.size(), before + (c.dissolves ? 1 : 0));
    }
}

}  // namespace
}  // namespace arhunt
