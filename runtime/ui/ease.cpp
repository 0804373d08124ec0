/*
 * Maps each Ease to the tweeny curve of its kind, run from 0 to 1 so that the result is itself the
 * fraction of the change.
 */
#include "runtime/ui/ease.h"

#include <cstdint>  // tweeny's headers use the fixed-width types without including it

#include <tweeny/tweeny.h>

namespace rt {

// InQuad at 0.5 gives 0.25. OutBack rises above 1 before settling, so callers must accept results
// outside 0 to 1. t is not clamped here.
float Evaluate(Ease ease, float t)
{
    using e = tweeny::easing;
    switch (ease) {
    case Ease::Linear: return e::linear.run(t, 0.0f, 1.0f);
    case Ease::InQuad: return e::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad: return e::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad: return e::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::OutCubic: return e::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine: return e::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::OutBack: return e::backOut.run(t, 0.0f, 1.0f);
    }
    // Reached for a value outside the enumerators, which acts as linear.
    return t;
}

}  // namespace rt
