/*
 * Checks how colour markup in a string is split into runs of text with one colour each. The table
 * calls the parser directly with white as the base colour; the last test goes through a Text
 * component, which supplies its own colour and can turn markup off. Tags that are malformed or
 * have no partner stay in the output as plain characters, so no input text is lost.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/ui/rich_text.h"
#include "runtime/ui/text.h"

namespace {

const glm::vec4 kWhite(1.0f);
const glm::vec4 kGreen(0, 1, 0, 1);
const glm::vec4 kRed(1, 0, 0, 1);

struct MarkupCase {
    const char* name;
    const char* text;
    std::vector<rt::TextRun> runs;
};

class MarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupTest, ParsesIntoRuns)
{
    const MarkupCase& c = GetParam();
    // Runs are compared in order, with exact text and colour, so a wrongly split or unmerged run
    // fails too.
    EXPECT_EQ(rt::ParseColorMarkup(c.text, kWhite), c.runs);
}

// A closing tag pairs with the nearest open one and returns to the colour outside it. In
// OuterUnclosedInnerPaired the only closing tag therefore belongs to green, and the red tag stays
// literal in white. Neighbouring runs of equal colour merge, as in "12", and an empty pair leaves
// "ab" as one run.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupTest,
    ::testing::Values(
        MarkupCase{"Plain", "no markup", {{"no markup", kWhite}}},
        MarkupCase{"Empty", "", {}},
        MarkupCase{"NumberInGreen",
                   "還有<color=#00FF00>3</color>次機會",
                   {{"還有", kWhite}, {"3", kGreen}, {"次機會", kWhite}}},
        MarkupCase{"LowerCaseHexAndAlpha", "<color=#ff000080>x</color>", {{"x", {1, 0, 0, 128.0f / 255.0f}}}},
        MarkupCase{"Nested",
                   "<color=#FF0000>a<color=#00FF00>b</color>c</color>",
                   {{"a", kRed}, {"b", kGreen}, {"c", kRed}}},
        MarkupCase{"AdjacentSameColourJoined",
                   "<color=#00FF00>1</color><color=#00FF00>2</color>",
                   {{"12", kGreen}}},
        MarkupCase{"EmptyTagPairLeavesNothing", "a<color=#00FF00></color>b", {{"ab", kWhite}}},
        MarkupCase{"UnclosedKeptLiteral", "x<color=#00FF00>3", {{"x<color=#00FF00>3", kWhite}}},
        MarkupCase{"StrayCloseKeptLiteral", "3</color> left", {{"3</color> left", kWhite}}},
        MarkupCase{"BadHexKeptLiteral", "<color=#GG0000>3</color>", {{"<color=#GG0000>3</color>", kWhite}}},
        MarkupCase{"NamedColourKeptLiteral", "<color=red>3</color>", {{"<color=red>3</color>", kWhite}}},
        MarkupCase{"ShortHexKeptLiteral", "<color=#0F0>3</color>", {{"<color=#0F0>3</color>", kWhite}}},
        MarkupCase{"UnterminatedTagKeptLiteral", "<color=#00FF00 3", {{"<color=#00FF00 3", kWhite}}},
        MarkupCase{"OuterUnclosedInnerPaired",
                   "<color=#FF0000>a<color=#00FF00>b</color>",
                   {{"<color=#FF0000>a", kWhite}, {"b", kGreen}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextRunsTest, UseTheTextColourAndReadMarkupOnlyWithRichText)
{
    rt::Text text;
    text.text = "a<color=#00FF00>b</color>";
    text.color = kRed;
    EXPECT_EQ(text.Runs(), (std::vector<rt::TextRun>{{"a", kRed}, {"b", kGreen}}));
    text.richText = false;
    // With rich text off the whole string is one run in the text's own colour, tags included.
    EXPECT_EQ(text.Runs(), (std::vector<rt::TextRun>{{"a<color=#00FF00>b</color>", kRed}}));
}

}  // namespace
