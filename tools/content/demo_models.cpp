/*
 * Expands a fixed table into the demo's models and packs each into a bundle. A row states what is
 * particular to a model; DemoModels derives the rest from the shader kind, the ring and the row's
 * position. Reordering rows therefore changes segments, clip lengths and pitches, and also the ids
 * that Arrangement counts in the same order. WriteModelBundle then stores the template and the
 * sound under the names that the arrangement quotes.
 */
#include "content/demo_models.h"

#include "pack/bundle_writer.h"
#include "pack/click_sound.h"
#include "pack/model_writer.h"

namespace content {
namespace {

// The table fills these fields by position, so a new or moved field means changing every row.
struct Row {
    const char* name;
    const char* title;
    pack::Shape shape;
    pack::ShaderKind shader;
    glm::vec4 color;
    float size;
    pack::ColliderKind collider;
    bool particles;
    // The hundreds digit is the ring: 121 lies in ring 1, 233 in ring 2.
    int locationNum;
};

// Ring 1 (0.7 to 1.4 m away) at eye height all round, ring 2 (1.6 to 2.2 m) above and below.
const Row kRows[] = {
    {"RubyBox", "紅寶石盒", pack::Shape::Cube, pack::ShaderKind::Dissolve, {0.85f, 0.12f, 0.2f, 1}, 0.30f, pack::ColliderKind::Box, true, 121},
    {"AmberOrb", "琥珀球", pack::Shape::Sphere, pack::ShaderKind::Dissolve, {0.95f, 0.6f, 0.1f, 1}, 0.32f, pack::ColliderKind::Sphere, false, 123},
    {"JadeDrum", "翡翠鼓", pack::Shape::Cylinder, pack::ShaderKind::Dissolve, {0.2f, 0.7f, 0.45f, 1}, 0.28f, pack::ColliderKind::None, false, 125},
    {"CoralSpire", "珊瑚塔", pack::Shape::Cone, pack::ShaderKind::Dissolve, {1.0f, 0.45f, 0.4f, 1}, 0.36f, pack::ColliderKind::Box, true, 127},
    {"IceCube", "冰晶方塊", pack::Shape::Cube, pack::ShaderKind::AlphaBlend, {0.6f, 0.85f, 1.0f, 0.8f}, 0.26f, pack::ColliderKind::Box, false, 122},
    {"BubbleOrb", "泡泡球", pack::Shape::Sphere, pack::ShaderKind::AlphaBlend, {0.4f, 0.7f, 1.0f, 0.7f}, 0.34f, pack::ColliderKind::Sphere, true, 124},
    {"GlassDrum", "玻璃鼓", pack::Shape::Cylinder, pack::ShaderKind::AlphaBlend, {0.7f, 0.95f, 0.85f, 0.75f}, 0.30f, pack::ColliderKind::Box, false, 126},
    {"MistCone", "霧光錐", pack::Shape::Cone, pack::ShaderKind::AlphaBlend, {0.8f, 0.7f, 1.0f, 0.7f}, 0.32f, pack::ColliderKind::None, false, 128},
    {"GoldBlock", "黃金積木", pack::Shape::Cube, pack::ShaderKind::Lit, {1.0f, 0.8f, 0.2f, 1}, 0.24f, pack::ColliderKind::Box, true, 211},
    {"PearlOrb", "珍珠球", pack::Shape::Sphere, pack::ShaderKind::Lit, {0.95f, 0.93f, 0.88f, 1}, 0.28f, pack::ColliderKind::Sphere, false, 233},
    {"BronzeDrum", "青銅鼓", pack::Shape::Cylinder, pack::ShaderKind::Lit, {0.75f, 0.45f, 0.25f, 1}, 0.30f, pack::ColliderKind::Box, false, 215},
    {"PineCone", "松果塔", pack::Shape::Cone, pack::ShaderKind::Lit, {0.25f, 0.55f, 0.3f, 1}, 0.34f, pack::ColliderKind::Box, true, 237},
};

// Models of one shader kind share a sound name, though each bundle holds its own pitch.
const char* SoundOf(pack::ShaderKind shader)
{
    switch (shader) {
    case pack::ShaderKind::Dissolve: return "chime";
    case pack::ShaderKind::AlphaBlend: return "bubble";
    case pack::ShaderKind::Lit: return "bell";
    }
    // Needed for a value outside the enumerators. The switch has no default, so a compiler can
    // warn when a new kind is not handled.
    return "chime";
}

}  // namespace

std::vector<DemoModel> DemoModels()
{
    std::vector<DemoModel> models;
    int index = 0;
    for (const Row& row : kRows) {
        DemoModel model;
        model.spec.name = row.name;
        model.spec.shape = row.shape;
        model.spec.size = row.size;
        // Cycles through 20, 24, 28 and 32 segments; index 5 gives 24.
        model.spec.segments = 20 + 4 * (index % 4);
        model.spec.shader = row.shader;
        model.spec.color = row.color;
        model.spec.collider = row.collider;
        model.spec.particles = row.particles;
        model.spec.sound = SoundOf(row.shader);
        // 1.2 to 1.5 s, in the same cycle of four, so even the shortest clip outlasts the report
        // event at 1.05 s.
        model.spec.clickLength = 1.2f + 0.1f * static_cast<float>(index % 4);
        // The tap adds its own report event at 1.05 s; the clip's own events quiet the sound at
        // its end and, for the models that stay, run the animator's "Running" flag on and off.
        const bool stays = row.shader == pack::ShaderKind::Lit;
        // The events are added in order of time. A clip of 1.2 s that stays gets 0.1, 1.1 and 1.18
        // s; one that hides gets only the last.
        if (stays) model.spec.clickEvents.push_back({0.1f, "DoRun", {}});
        if (stays) model.spec.clickEvents.push_back({model.spec.clickLength - 0.1f, "Stop", {}});
        model.spec.clickEvents.push_back({model.spec.clickLength - 0.02f, "StopAudio", {}});
        model.title = row.title;
        // Rises by 70 with each row, from 520 for the first to 1290 for the twelfth.
        model.soundFrequency = 520.0f + 70.0f * static_cast<float>(index);
        // Arrangement also reads this name to choose the kind of prize, so a new name affects more
        // than the animation.
        model.clickAniName = stays ? "click_spin" : "click_hide";
        model.locationNum = row.locationNum;
        // Whole-number division leaves the ring: 127 / 100 is 1, 211 / 100 is 2.
        const bool nearRing = row.locationNum / 100 == 1;
        // In both rings the probe starts short of the near edge (0.6 before 0.7 m, 1.2 before 1.6
        // m) and ends within the ring.
        model.start = nearRing ? 0.6 : 1.2;
        model.end = nearRing ? 1.0 : 1.9;
        models.push_back(std::move(model));
        ++index;
    }
    return models;
}

void WriteModelBundle(const DemoModel& model, const std::filesystem::path& file)
{
    // The sound's asset name is the one Arrangement sends as clickMusic, and the template's is the
    // pattern's name; renaming an asset here alone would break that match.
    pack::WriteBundle(file, {
        {model.spec.name, rt::AssetKind::Template, model.spec.name + ".glb", pack::WriteModel(model.spec)},
        {model.spec.sound, rt::AssetKind::AudioClip, model.spec.sound + ".wav", pack::MakeClickSound(model.soundFrequency, 0.4f)},
    });
}

}  // namespace content
