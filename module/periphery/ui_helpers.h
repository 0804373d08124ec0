// Small UI helpers placed in the scene: BlockUIExtensions tells whether a screen point hits the
// user interface; CanvasTextManager gives a text element's string as a property and, when
// enabled, makes the AR camera its canvas's world camera; SafeAreaScaler has no behaviour (the
// safe area itself is the screen service's, rt::Screen::safeArea).
#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "runtime/core/component.h"
#include "runtime/core/ref.h"
#include "runtime/ui/text.h"

namespace arhunt {

struct BlockUIExtensions {
    // False while the event system has the default pointer over the UI; else whether a UI ray
    // cast at `pos` hits an element.
    static bool IsPointOverUIObject(glm::vec2 pos);
};

class CanvasTextManager : public rt::Behaviour {
public:
    rt::Ref<rt::Text> m_TextElement;

    std::optional<std::string> text() const;
    void SetText(const std::string& value);

    void OnEnable() override;
    void LoadProperties(const nlohmann::json& properties) override;

private:
    std::string textElementPath;
};

class SafeAreaScaler : public rt::Behaviour {};

}  // namespace arhunt
