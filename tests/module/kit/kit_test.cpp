/*
 * Covers the kit's building blocks from the simplest up: a value that reports its changes, a
 * container keyed by type, an architecture that builds itself on first use, a singleton template,
 * and two scene components run by a booted app. The first tests work on plain objects in memory,
 * while the architecture and singleton ones go through static access and so share state across the
 * process. The last test boots a scene from JSON, ticks it frame by frame and checks the platform
 * output and the stored preference.
 */
#include <gtest/gtest.h>

#include <vector>

#include "module/frame/logger.h"
#include "module/kit/architecture.h"
#include "module/kit/game_model.h"
#include "module/kit/singletom.h"
#include "runtime/device/persistent_data.h"
#include "runtime/device/preferences.h"
#include "support/boot_fixture.h"
#include "support/temp_dir.h"

namespace {

TEST(BindablePropertyTest, TellsOnlyOfAChange)
{
    arhunt::BindableProperty<int> score;
    std::vector<int> told;
    score.onValueChanged = [&](const int& value) { told.push_back(value); };
    score.SetValue(0);
    EXPECT_TRUE(told.empty()) << "0 to 0 is no change";
    score.SetValue(5);
    score.SetValue(5);
    EXPECT_EQ(told, std::vector<int>{5});
    EXPECT_EQ(score.Value(), 5);

    arhunt::BindableProperty<int> unheard;
    unheard.SetValue(3);
    EXPECT_EQ(unheard.Value(), 3) << "a property without a listener still stores";
}

TEST(IOCContainerTest, OneObjectAType)
{
    arhunt::IOCContainer container;
    EXPECT_EQ(container.Get<int>(), nullptr) << "never registered";
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    container.Register<int>(first);
    container.Register<int>(second);
    EXPECT_EQ(container.Get<int>(), second) << "a second registration replaces the first";
    EXPECT_EQ(container.Get<long>(), nullptr);
}

// The counter is static because the architecture is reached through static calls and the test
// holds no instance to ask.
struct CountingArchitecture : arhunt::Architecture<CountingArchitecture> {
    static inline int inits = 0;

protected:
    void Init() override
    {
        ++inits;
        Register<int>(std::make_shared<int>(7));
    }
};

TEST(ArchitectureTest, MadeOnFirstUseAndInitialisedOnce)
{
    const auto model = arhunt::Zoreruzize::Get<arhunt::GameModel>();
    ASSERT_NE(model, nullptr);
    for (const auto* value : {&model->KillCount, &model->Gold, &model->Score, &model->BestScore}) {
        EXPECT_EQ(value->Value(), 0);
    }
    EXPECT_EQ(arhunt::Zoreruzize::Get<arhunt::GameModel>(), model) << "the same model on the second call";

    // This Get is the first use, so it must run Init before looking up the 7. The Register and Get
    // that follow have to reuse that same container, which leaves inits at 1.
    EXPECT_EQ(*CountingArchitecture::Get<int>(), 7);
    CountingArchitecture::Register<long>(std::make_shared<long>(3));
    EXPECT_EQ(*CountingArchitecture::Get<long>(), 3);
    EXPECT_EQ(CountingArchitecture::inits, 1);
}

class Hidden {
    friend class arhunt::Singletom<Hidden>;
    Hidden() = default;
};

class Open {
public:
    Open() = default;
};

// The constructor is private like Hidden's but takes an int, so there is no default one to call.
// The template must refuse it with the same message as Open.
class OnlyWithArgument {
    friend class arhunt::Singletom<OnlyWithArgument>;
    explicit OnlyWithArgument(int) {}
};

TEST(SingletomTest, MakesOneObjectThroughAPrivateConstructorOnly)
{
    EXPECT_EQ(&arhunt::Singletom<Hidden>::Instance(), &arhunt::Singletom<Hidden>::Instance());
    // Lambdas without captures convert to plain function pointers, which lets calls for two
    // unrelated types sit in one table.
    for (const auto& [make, name] : std::vector<std::pair<void (*)(), std::string>>{
             {[] { arhunt::Singletom<Open>::Instance(); }, "Open"},
             {[] { arhunt::Singletom<OnlyWithArgument>::Instance(); }, "OnlyWithArgument"}}) {
        try {
            make();
            ADD_FAILURE() << name << " was made";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "non public constructor in " + name);
        }
    }
}

class KitExamplesTest : public BootFixture {
protected:
    // Members are built before this body runs, so dir already exists here. The destructor body
    // likewise resets the folder before dir is destroyed.
    KitExamplesTest() { rt::PersistentData::SetFolder(dir.path()); }
    ~KitExamplesTest() override { rt::PersistentData::SetFolder({}); }
    testing_support::TempDir dir;
};

TEST_F(KitExamplesTest, StorageSwapAndServiceLookUp)
{
    Boot(R"({"name": "Main", "objects": [{"name": "Examples", "components": [{"type": "DIPExample"}, {"type": "IOCExample"}]}]})");
    EXPECT_TRUE(PlatformLines().empty()) << "nothing acts before the first frame";
    app.Tick(1.0f / 60);
    EXPECT_EQ(PlatformLines(), (std::vector<std::string>{"运行时存储", "", "蓝牙连接成功"}));
    EXPECT_EQ(rt::Preferences::GetString("name"), "运行时存储");
    app.Tick(1.0f / 60);
    EXPECT_EQ(PlatformLines().size(), 3u) << "each acts once";
}

}  // namespace
