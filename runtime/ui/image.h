// An image element: a sprite tinted by the element's colour, drawn whole (Simple) or filled to
// a fraction (Filled: fillAmount from 0 to 1 along fillMethod). With no sprite the element is a
// plain rectangle of its colour.
#pragma once

#include <memory>

#include "runtime/ui/graphic.h"
#include "runtime/assets/sprite.h"

namespace rt {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool preserveAspect = false;

    float fillAmount() const { return fill; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);

    // Reads "sprite" (a resource path), "imageType" ("Simple", "Filled"), "fillMethod"
    // ("Horizontal", "Vertical", "Radial360"), "fillAmount", "preserveAspect" and the keys of
    // Graphic.
    void LoadProperties(const nlohmann::json& properties) override;

private:
    float fill = 1.0f;
};

}  // namespace rt
