// glTF binaries as a model bundle carries them: the template loader, then every curve of every
// clip sampled across the clip and beyond, as the animator plays it.
#include <stdexcept>

#include "fuzz_support.h"
#include "runtime/assets/gltf_template.h"
#include "runtime/render/animation_curves.h"

namespace {

void SampleCurves(const rt::TemplateNode& node)
{
    for (const auto& component : node.components) {
        if (component.type != "Animator" || !component.data) continue;
        const auto& curves = *static_cast<const rt::AnimationCurves*>(component.data.get());
        for (const auto& [clip, list] : curves.byClip)
            for (const auto& curve : list)
                for (float t = -0.5f; t < 5.0f; t += 0.25f) curve.Sample(t);
    }
    for (const auto& child : node.children) SampleCurves(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        SampleCurves(rt::ReadGltfTemplate(fuzz::Input(data, size), "fuzz")->root);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
