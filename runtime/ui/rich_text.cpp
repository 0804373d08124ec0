/*
 * Splits marked-up text into coloured runs in two passes. FindTags first lists the well-formed
 * tags and marks those that pair up; ParseColorMarkup then walks that list with a stack of colours
 * and hands the text between paired tags to Append, which joins neighbours of one colour.
 */
#include "runtime/ui/rich_text.h"

#include "runtime/ui/color.h"

namespace rt {
namespace {

constexpr std::string_view kOpenPrefix = "<color=";
constexpr std::string_view kClose = "</color>";

struct Tag {
    std::size_t begin;
    std::size_t length;
    bool opening;
    glm::vec4 color{1.0f};
    bool paired = false;
};

std::vector<Tag> FindTags(std::string_view text)
{
    std::vector<Tag> tags;
    for (std::size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
        std::string_view rest = text.substr(i);
        if (rest.starts_with(kClose)) {
            tags.push_back({i, kClose.size(), false});
        } else if (rest.starts_with(kOpenPrefix)) {
            const std::size_t end = rest.find('>');
            if (end == std::string_view::npos) continue;
            // With a six-digit colour the closing bracket is at index 14, so the colour text is
            // the 7 characters from index 7 and the whole tag is 15 long.
            auto color = ParseHexColor(rest.substr(kOpenPrefix.size(), end - kOpenPrefix.size()));
            if (color) tags.push_back({i, end + 1, true, *color});
        }
    }
    // Pair closing tags with the nearest open one before them.
    std::vector<Tag*> open;
    // The pointers into tags stay valid because the list no longer grows here.
    for (Tag& tag : tags) {
        if (tag.opening) {
            open.push_back(&tag);
        } else if (!open.empty()) {
            open.back()->paired = true;
            tag.paired = true;
            open.pop_back();
        }
    }
    return tags;
}

void Append(std::vector<TextRun>& runs, std::string_view piece, glm::vec4 color)
{
    if (piece.empty()) return;
    if (!runs.empty() && runs.back().color == color) {
        runs.back().text += piece;
    } else {
        runs.push_back({std::string(piece), color});
    }
}

}  // namespace

std::vector<TextRun> ParseColorMarkup(std::string_view text, glm::vec4 baseColor)
{
    std::vector<TextRun> runs;
    std::vector<glm::vec4> colors{baseColor};
    std::size_t position = 0;
    for (const Tag& tag : FindTags(text)) {
        // An unpaired tag leaves position alone, so its characters go out with the next piece as
        // plain text.
        if (!tag.paired) continue;
        Append(runs, text.substr(position, tag.begin - position), colors.back());
        position = tag.begin + tag.length;
        if (tag.opening) {
            colors.push_back(tag.color);
        } else {
            // Only paired tags get here, so pops match pushes and the base colour is never
            // removed.
            colors.pop_back();
        }
    }
    Append(runs, text.substr(position), colors.back());
    return runs;
}

}  // namespace rt
