// A text element: the string a UI node shows, its size in pixels, its alignment in the node's
// rectangle, and whether colour markup in it is read (richText). Glyphs are drawn elsewhere;
// the element carries what drawing needs.
#pragma once

#include <string>
#include <vector>

#include "runtime/ui/graphic.h"
#include "runtime/ui/rich_text.h"

namespace rt {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// The anchor of a name such as "MiddleCenter"; throws std::runtime_error for another name.
TextAnchor ReadTextAnchor(const std::string& name);

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 32;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;

    // The text as drawn: markup parsed into coloured runs (one run of `color` without richText).
    std::vector<TextRun> Runs() const;

    // Reads "text", "fontSize", "alignment" (a TextAnchor name such as "MiddleCenter"),
    // "richText" and the keys of Graphic.
    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
