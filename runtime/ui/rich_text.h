// Colour markup of text elements: "<color=#RRGGBB>..</color>" (or #RRGGBBAA), nestable, parsed
// into runs of one colour each. A tag that does not pair up (an opening tag never closed, a
// closing tag never opened, a malformed colour) is not markup: it stays in the text as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace rt {

struct TextRun {
    std::string text;
    glm::vec4 color{1.0f};

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The runs of `text`, text outside any markup in `baseColor`; adjacent runs of the same colour
// are joined and empty runs left out.
std::vector<TextRun> ParseColorMarkup(std::string_view text, glm::vec4 baseColor);

}  // namespace rt
