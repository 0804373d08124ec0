#include <gtest/gtest.h>

#include "module/frame/logger.h"
#include "runtime/core/scene_object.h"
#include "support/boot_fixture.h"

namespace {

class LoggerTest : public BootFixture {
protected:
    // A console on an object with a text element; its creation empties the list and logs line 000.
    arhunt::Logger* MakeConsole(bool withText = true)
    {
        auto* object = app.CreateObject("Console");
        // The text must be there before the Logger is added, as the console takes the one on its
        // own object.
        if (withText) object->AddComponent<rt::Text>();
        return object->AddComponent<arhunt::Logger>();
    }
    std::string Shown(arhunt::Logger* console)
    {
        app.Tick(1.0f / 60);
        return console->logText()->text;
    }
};

TEST_F(LoggerTest, ShowsTheMostRecentLinesNumbered)
{
    auto* console = MakeConsole();
    for (int i = 1; i < 45; ++i) arhunt::Logger::Log("line " + std::to_string(i));
    const std::string text = Shown(console);
    EXPECT_EQ(text.substr(0, 13), "005> line 5\n0");
    EXPECT_NE(text.find("044> line 44\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 40);
}

TEST_F(LoggerTest, FewerLinesThanVisibleShowsAllFromZero)
{
    auto* console = MakeConsole();
    arhunt::Logger::Log("Cache-Awake12:00:00");
    EXPECT_EQ(Shown(console), "000> Log console initialized.\n001> Cache-Awake12:00:00\n");
}

TEST_F(LoggerTest, AVisibleCountOfZeroOrLessShowsNothing)
{
    for (int count : {0, -3}) {
        auto* console = MakeConsole();
        // A negative count must behave like 0 and not wrap into a huge number.
        console->setVisibleMessageCount(count);
        arhunt::Logger::Log("x");
        EXPECT_EQ(Shown(console), "") << count;
    }
}

TEST_F(LoggerTest, LogSingleLeavesOneLine)
{
    auto* console = MakeConsole();
    arhunt::Logger::Log("a");
    arhunt::Logger::LogSingle("dd");
    EXPECT_EQ(Shown(console), "000> dd\n");
}

TEST_F(LoggerTest, HidingEmptiesTheListAndTheNextLineIsZero)
{
    auto* console = MakeConsole();
    arhunt::Logger::Log("before");
    // Works as a toggle: this call hides the text and clears the list, and the next one shows it
    // again.
    console->LoggerSwift();
    EXPECT_FALSE(console->logText()->sceneObject().activeSelf());
    EXPECT_TRUE(arhunt::Logger::Lines().empty());
    console->LoggerSwift();
    arhunt::Logger::Log("after");
    EXPECT_EQ(Shown(console), "000> after\n");
}

TEST_F(LoggerTest, WithoutATextTheConsoleWritesToThePlatformLog)
{
    auto* console = MakeConsole(false);
    EXPECT_EQ(console->logText(), nullptr);
    arhunt::Logger::Log("to the log");
    app.Tick(1.0f / 60);
    auto lines = PlatformLines();
    // The whole visible block arrives as one platform entry, line breaks included.
    EXPECT_EQ(lines.back(), "000> Log console initialized.\n001> to the log\n");
}

TEST_F(LoggerTest, ARestartedModuleBeginsWithALogOfItsOwn)
{
    arhunt::Logger::LogSingle("first module");
    {
        rt::Application restarted;
        EXPECT_TRUE(arhunt::Logger::Lines().empty());
        arhunt::Logger::Log("second module");
        EXPECT_EQ(arhunt::Logger::Lines(), std::vector<std::string>{"second module"});
    }
    // The outer application's list is back unchanged, without the line logged in between.
    EXPECT_EQ(arhunt::Logger::Lines(), std::vector<std::string>{"first module"});
    EXPECT_EQ(PlatformLines().back(), "second module") << "every line still reaches the platform log";
}

}  // namespace
