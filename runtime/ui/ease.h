// Easing curves of tweens: the fraction of the change reached at a fraction of the duration.
#pragma once

namespace rt {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine, OutBack };

// `t` from 0 to 1; 0 at 0 and 1 at 1 for every curve.
float Evaluate(Ease ease, float t);

}  // namespace rt
