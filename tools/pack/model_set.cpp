/*
 * Lists a fixed set of sample models and turns a model specification into files on disk. The
 * specification goes through WriteModel, and the resulting bytes become the template asset of a
 * bundle. The click clip joins the bundle only when the specification names a sound.
 */
#include "pack/model_set.h"

#include "pack/bundle_writer.h"
#include "pack/click_sound.h"
#include "pack/model_writer.h"

namespace pack {

std::vector<ModelSpec> ModelSet()
{
    std::vector<ModelSpec> models;
    const auto add = [&](std::string name, Shape shape, ShaderKind shader, glm::vec4 color, ColliderKind collider,
                         bool animator, bool sound, bool particles) {
        // Fields not set below keep the defaults of ModelSpec, such as size 0.3, 24 segments and a
        // click length of 1.2.
        ModelSpec spec;
        spec.name = std::move(name);
        spec.shape = shape;
        spec.shader = shader;
        spec.color = color;
        spec.collider = collider;
        spec.animator = animator;
        // An empty name stands for no sound: WriteModel then adds no audio source and
        // WriteModelBundle no clip.
        spec.sound = sound ? kClickSoundName : "";
        spec.particles = particles;
        models.push_back(std::move(spec));
    };
    add("RedCube", Shape::Cube, ShaderKind::Dissolve, {0.85f, 0.15f, 0.15f, 1}, ColliderKind::Box, true, true, true);
    add("BlueBall", Shape::Sphere, ShaderKind::AlphaBlend, {0.2f, 0.4f, 0.9f, 1}, ColliderKind::Sphere, true, true, false);
    add("GreenDrum", Shape::Cylinder, ShaderKind::Lit, {0.2f, 0.75f, 0.3f, 1}, ColliderKind::None, true, false, false);
    add("GoldCone", Shape::Cone, ShaderKind::Lit, {0.95f, 0.75f, 0.2f, 1}, ColliderKind::Box, false, true, false);
    add("GhostBall", Shape::Sphere, ShaderKind::Dissolve, {0.8f, 0.8f, 0.95f, 1}, ColliderKind::None, false, false, true);
    return models;
}

void WriteModelBundle(const ModelSpec& spec, const std::filesystem::path& folder, bool withGlb)
{
    std::filesystem::create_directories(folder);
    // Built once, so the template in the bundle and the loose .glb hold the same bytes.
    const Bytes glb = WriteModel(spec);
    std::vector<BundleAsset> assets{{spec.name, rt::AssetKind::Template, spec.name + ".glb", glb}};
    if (!spec.sound.empty()) assets.push_back({spec.sound, rt::AssetKind::AudioClip, spec.sound + ".wav", MakeClickSound()});
    WriteBundle(folder / spec.name, assets);
    if (withGlb) WriteFileBytes(folder / (spec.name + ".glb"), glb);
}

}  // namespace pack
