/*
 * Draws small scenes with the headless renderer and checks the captured pixels, the frame's
 * resource counts and the log. Most tests use the shared fixture; those that need their own
 * settings, or no context, build an application themselves. Where a frame is compared with a
 * reference picture, single pixels or counts are checked as well, so the property under test holds
 * even after the reference is rewritten. Nodes are placed from the bottom left but PixelAt counts
 * rows from the top: on a 96-pixel screen, a node at y 8 and 32 high covers rows 56 to 87.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "drawing_fixture.h"
#include "pack/model_writer.h"
#include "runtime/ar/ar_session.h"
#include "runtime/ar/ar_system.h"
#include "runtime/ar/simulated_camera.h"
#include "runtime/ar/vision_backend.h"
#include "runtime/assets/gltf_template.h"
#include "runtime/assets/sprite.h"
#include "runtime/core/platform_log.h"
#include "runtime/draw/gl/egl_context.h"
#include "runtime/render/camera.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/render/particle_system.h"
#include "runtime/ui/button.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/image.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/text.h"

namespace {

using render_testing::DrawingTest;
using render_testing::MatchesReference;
using render_testing::PixelAt;

// A node of `size` pixels whose bottom-left corner is at `corner` on screen.
rt::SceneObject* Place(rt::Application& app, rt::SceneObject* parent, const char* name, glm::vec2 corner, glm::vec2 size)
{
    rt::SceneObject* node = app.CreateObject(name, parent);
    auto* rect = node->AddComponent<rt::RectTransform>();
    // With both anchors and the pivot at zero, anchoredPosition is the bottom-left corner itself
    // and sizeDelta is the plain size.
    rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);
    rect->pivot = glm::vec2(0.0f);
    rect->anchoredPosition = corner;
    rect->sizeDelta = size;
    return node;
}

// Four quadrants: red, green, blue, white.
std::shared_ptr<rt::Sprite> QuadrantSprite()
{
    auto texture = std::make_shared<rt::Texture>();
    texture->width = texture->height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Rows are stored from the top: x 5, y 1 gives 0 + 1, green, and x 2, y 6 gives 2 + 0,
            // blue.
            const int quadrant = (y < 4 ? 0 : 2) + (x < 4 ? 0 : 1);
            const std::uint8_t colors[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
            texture->pixels.insert(texture->pixels.end(), colors[quadrant], colors[quadrant] + 4);
        }
    return rt::Sprite::Create(texture);
}

bool Near(glm::ivec4 a, glm::ivec4 b, int tolerance = 24)
{
    // Every channel has to be within the tolerance, alpha included; a difference equal to it still
    // passes.
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::ivec4(tolerance)));
}

TEST_F(DrawingTest, ImagesWithSpritesTintsAndFills)
{
    SetScreen(96, 96);
    rt::SceneObject* canvas = MakeCanvas();
    // Covers columns and rows 8 to 39 of the frame, so the pixels (12, 12) and (36, 36) checked
    // below lie in its first and last quadrants.
    auto* whole = Place(*app, canvas, "Whole", {8, 56}, {32, 32})->AddComponent<rt::Image>();
    whole->sprite = QuadrantSprite();
    auto* half = Place(*app, canvas, "Half", {56, 56}, {32, 32})->AddComponent<rt::Image>();
    half->sprite = QuadrantSprite();
    half->type = rt::ImageType::Filled;
    // Of columns 56 to 87, the fill reaches 56 to 71: column 60 is inside it and column 84 is not.
    half->SetFillAmount(0.5f);
    auto* radial = Place(*app, canvas, "Radial", {8, 8}, {32, 32})->AddComponent<rt::Image>();
    radial->color = {1.0f, 0.8f, 0.0f, 1.0f};
    radial->type = rt::ImageType::Filled;
    radial->fillMethod = rt::FillMethod::Radial360;
    // The box is centred near column 24, row 72, so (34, 80) lies in its bottom-right quarter and
    // (14, 66) in its top-left one.
    radial->SetFillAmount(0.75f);
    auto* rising = Place(*app, canvas, "Rising", {56, 8}, {32, 32})->AddComponent<rt::Image>();
    rising->color = {0.2f, 0.4f, 1.0f, 0.5f};
    rising->type = rt::ImageType::Filled;
    rising->fillMethod = rt::FillMethod::Vertical;
    // A quarter of 32 pixels is 8, so rows 80 to 87 are filled: row 86 is tinted and row 70 is
    // not.
    rising->SetFillAmount(0.25f);

    const auto frame = Capture();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(MatchesReference(*frame, "images"));
    // Rows from the top: the sprite's top-left quadrant (red) shows at the image's top left.
    EXPECT_TRUE(Near(PixelAt(*frame, 12, 12), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(*frame, 36, 36), {255, 255, 255, 255}));
    // Half filled from the left: its left half shows, its right half is background.
    EXPECT_TRUE(Near(PixelAt(*frame, 60, 12), {255, 0, 0, 255}));
    // Pixel (94, 2) lies outside all four images and stands for the background.
    EXPECT_TRUE(Near(PixelAt(*frame, 84, 12), PixelAt(*frame, 94, 2)));
    // Three quarters clockwise from the bottom: the bottom-right quarter is empty.
    EXPECT_TRUE(Near(PixelAt(*frame, 14, 66), {255, 204, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(*frame, 34, 80), PixelAt(*frame, 94, 2)));
    // A quarter filled upwards, blended at half alpha.
    const glm::ivec4 low = PixelAt(*frame, 72, 86), high = PixelAt(*frame, 72, 70);
    EXPECT_GT(low.b, high.b + 60);
}

TEST_F(DrawingTest, CanvasOrderThenSiblingOrderDecideWhatIsOnTop)
{
    SetScreen(32, 32);
    // Created first and filled first, so creation order would put it at the bottom; only its
    // sorting order can bring Green to the top.
    rt::SceneObject* front = MakeCanvas();
    front->GetComponent<rt::Canvas>()->sortingOrder = 2;
    rt::SceneObject* back = MakeCanvas();
    auto cover = [&](rt::SceneObject* canvas, const char* name, glm::vec4 color, glm::vec2 corner) {
        Place(*app, canvas, name, corner, {16, 32})->AddComponent<rt::Image>()->color = color;
    };
    cover(front, "Green", {0, 1, 0, 1}, {0, 0});
    cover(back, "Red", {1, 0, 0, 1}, {0, 0});
    cover(back, "Blue", {0, 0, 1, 1}, {16, 0});
    // Covers exactly the same area as Blue, so the pixel there shows which sibling was drawn last.
    cover(back, "White", {1, 1, 1, 1}, {16, 0});
    const auto frame = Capture();
    EXPECT_TRUE(Near(PixelAt(*frame, 8, 16), {0, 255, 0, 255}, 2)) << "the higher sorting order is on top";
    EXPECT_TRUE(Near(PixelAt(*frame, 24, 16), {255, 255, 255, 255}, 2)) << "the later sibling is on top";
}

TEST_F(DrawingTest, ADisabledButtonIsDimmed)
{
    SetScreen(32, 32);
    rt::SceneObject* node = Place(*app, MakeCanvas(), "Button", {0, 0}, {32, 32});
    node->AddComponent<rt::Image>();
    auto* button = node->AddComponent<rt::Button>();
    const glm::ivec4 shown = PixelAt(*Capture(), 16, 16);
    // No tick runs between the two captures, so the dimming has to show in the very next frame.
    button->interactable = false;
    const glm::ivec4 dimmed = PixelAt(*Capture(), 16, 16);
    EXPECT_TRUE(Near(shown, {255, 255, 255, 255}, 2));
    // The two bounds ask for a clear dimming without fixing the exact shade.
    EXPECT_LT(dimmed.r, 200);
    EXPECT_GT(dimmed.r, 100);
}

TEST_F(DrawingTest, TextRunsInTheirColours)
{
    SetScreen(160, 64);
    auto* text = Place(*app, MakeCanvas(), "Label", {0, 0}, {160, 64})->AddComponent<rt::Text>();
    // The coloured run comes first in a centred line, so it must stay in the left half; red
    // further right would mean the colour ran on past its closing tag.
    text->text = "<color=#FF3030>紅色</color>白字 OK";
    text->fontSize = 28;
    text->alignment = rt::TextAnchor::MiddleCenter;

    const auto frame = Capture();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(MatchesReference(*frame, "text"));
    int red = 0, white = 0;
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x) {
            const glm::ivec4 p = PixelAt(*frame, x, y);
            // The tag's colour is (255, 48, 48). The thresholds pass over the smoothed glyph
            // edges, which mix with the background.
            if (p.r > 200 && p.g < 100) {
                ++red;
                EXPECT_LT(x, 80) << "red at " << x << "," << y;
            }
            if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
        }
    EXPECT_GT(red, 40);
    EXPECT_GT(white, 40);
}

TEST_F(DrawingTest, ALitCube)
{
    SetScreen(96, 96);
    MakeCamera({0, 0, -3});
    rt::SceneObject* cube = MakeCube("Cube", 1.0f, R"({"shader": "3d/lit", "colors": {"_Color": [0.2, 0.6, 1, 1]}})");
    // The right-hand turn about y applies first, then the tilt about x, which brings three faces
    // into view. Columns 38 and 58 in row 50 fall on either side of the upright edge between two
    // of them.
    cube->transform().localRotation =
        glm::angleAxis(glm::radians(-25.0f), glm::vec3(1, 0, 0)) * glm::angleAxis(glm::radians(35.0f), glm::vec3(0, 1, 0));

    const auto frame = Capture();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(MatchesReference(*frame, "lit_cube"));
    const glm::ivec4 centre = PixelAt(*frame, 48, 48);
    // The material has far more blue than red, which the lighting must preserve.
    EXPECT_GT(centre.b, centre.r + 40);
    // The faces turned differently to the light differ in brightness.
    EXPECT_NE(PixelAt(*frame, 38, 50).b / 8, PixelAt(*frame, 58, 50).b / 8);
    // The cube does not reach this corner, so the background colour is seen.
    EXPECT_TRUE(Near(PixelAt(*frame, 2, 2), {41, 46, 56, 255}, 2));
}

TEST(Renderer, MultisamplingSmoothsTheEdgesOfModels)
{
    // Each run opens its own context and application, because the sample count is part of the
    // settings given to Use. A null result means the context or the renderer could not start.
    auto cubeFrame = [](int samples) -> std::shared_ptr<rt::Texture> {
        std::string error;
        auto context = rt::EglHeadlessContext::Open(error);
        if (!context) return nullptr;
        rt::Application app;
        app.screen().width = app.screen().height = 64;
        rt::RendererSettings settings;
        settings.samples = samples;
        if (!app.Service<rt::Renderer>().Use(std::move(context), settings)) return nullptr;
        rt::SceneObject* eye = app.CreateObject("Camera");
        eye->transform().localPosition = {0, 0, -3};
        eye->AddComponent<rt::Camera>()->isMain = true;
        rt::SceneObject* cube = app.CreateObject("Cube");
        // Turning about the view axis slants the outline but keeps the front face square to the
        // camera, so the face has one flat shade and pixels unlike both it and the background are
        // edge mixtures.
        cube->transform().localRotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1));
        auto* renderer = cube->AddComponent<rt::MeshRenderer>();
        renderer->LoadProperties(nlohmann::json::parse(R"({"materials": [{"shader": "3d/lit"}]})"));
        renderer->mesh = render_testing::CubeMesh(1.0f);
        return app.Service<rt::Renderer>().Capture();
    };
    const auto sharp = cubeFrame(1), smooth = cubeFrame(4);
    if (!sharp) GTEST_SKIP() << "no headless OpenGL ES 3";
    // Once the single-sample run has worked, a missing multisampled frame is a failure and not a
    // reason to skip.
    ASSERT_NE(smooth, nullptr);
    // Along the tilted silhouette, the smooth frame has pixels between the cube and the background.
    auto between = [](const rt::Texture& frame) {
        // The corner gives the background and the middle gives the face, so the cube must cover
        // the middle and leave the corner free.
        const glm::ivec4 background = PixelAt(frame, 0, 0), face = PixelAt(frame, 32, 32);
        int count = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const glm::ivec4 p = PixelAt(frame, x, y);
                if (!Near(p, background, 6) && !Near(p, face, 6)) ++count;
            }
        return count;
    };
    EXPECT_LT(between(*sharp), 5);
    EXPECT_GT(between(*smooth), 40);
}

// Counts the pixels unlike the background and those of the burning edge's orange.
struct Coverage {
    int shown = 0;
    int edge = 0;
};

Coverage CoverageOf(const rt::Texture& frame)
{
    Coverage coverage;
    // The model must leave the top-left corner free, as that pixel is the measure for the rest.
    const glm::ivec4 background = PixelAt(frame, 0, 0);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const glm::ivec4 p = PixelAt(frame, x, y);
            if (!Near(p, background, 6)) ++coverage.shown;
            // For example (200, 100, 40) counts, while a light grey does not, since its red and
            // blue are about equal. An edge pixel is normally counted as shown too.
            if (p.r > 150 && p.b < 90 && p.r > p.b + 80) ++coverage.edge;
        }
    return coverage;
}

TEST_F(DrawingTest, ADissolvingModel)
{
    SetScreen(96, 96);
    MakeCamera({0, 0, -3});
    rt::SceneObject* cube =
        MakeCube("Cube", 1.2f, R"({"shader": "3d/dissolve", "floats": {"_progress": 0}, "colors": {"_Color": [0.9, 0.9, 0.9, 1]}})");
    cube->transform().localRotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    // A reference to the model's own material: setting a value through it changes the next capture
    // without rebuilding the cube.
    rt::Material& material = *cube->GetComponent<rt::MeshRenderer>()->material();

    const Coverage whole = CoverageOf(*Capture());
    material.SetFloat("_progress", 0.5f);
    const auto half = Capture();
    ASSERT_NE(half, nullptr);
    EXPECT_TRUE(MatchesReference(*half, "dissolve_half"));
    const Coverage halfway = CoverageOf(*half);
    material.SetFloat("_progress", 1.0f);
    const Coverage gone = CoverageOf(*Capture());

    EXPECT_EQ(whole.edge, 0);
    EXPECT_GT(whole.shown, 1200);
    // With 2000 pixels shown at the start, the half-dissolved cube must show more than 200 and
    // fewer than 1800.
    EXPECT_LT(halfway.shown, whole.shown * 9 / 10);
    EXPECT_GT(halfway.shown, whole.shown / 10);
    EXPECT_GT(halfway.edge, 20);
    // Exactly zero: at full progress neither a stray fragment nor a rim of the burning edge may
    // remain.
    EXPECT_EQ(gone.shown, 0);
}

// A model as bundles bring it (the packer's glTF, read by the template loader) is drawn like
// one made in code: same place, lit from the same side.
TEST_F(DrawingTest, APackedModelIsDrawnFromItsTemplate)
{
    SetScreen(96, 96);
    MakeCamera({0, 0, -2});
    pack::ModelSpec spec;
    spec.name = "Ball";
    spec.shape = pack::Shape::Sphere;
    // From 2 units away, at 60 degrees of view, the ball reaches about 17 pixels from the centre.
    // The two points compared for brightness are about 14 pixels out, so both lie on it.
    spec.size = 0.8f;
    spec.color = {0.9f, 0.3f, 0.2f, 1.0f};
    const auto glb = pack::WriteModel(spec);
    const auto ball = rt::ReadGltfTemplate(glb, "Ball");
    // From here the model takes the same drawing path as any other object in the scene.
    app->Instantiate(*ball);

    const auto frame = Capture();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(MatchesReference(*frame, "packed_model"));
    const glm::ivec4 centre = PixelAt(*frame, 48, 48);
    EXPECT_GT(centre.r, centre.g + 60);
    // The light comes from the upper left: that side of the ball is the brighter one.
    EXPECT_GT(PixelAt(*frame, 38, 38).r, PixelAt(*frame, 58, 58).r + 20);
    EXPECT_TRUE(Near(PixelAt(*frame, 48, 4), PixelAt(*frame, 0, 0), 2)) << "the ball ends within its size";
}

TEST_F(DrawingTest, AlphaBlendShowsWhatIsBehind)
{
    SetScreen(64, 64);
    MakeCamera({0, 0, -3});
    rt::SceneObject* back = MakeCube("Back", 1.0f, R"({"shader": "3d/lit", "colors": {"_Color": [1, 0, 0, 1]}})");
    // Moved straight back along the view axis, so the smaller front cube covers the middle pixel
    // that is sampled.
    back->transform().localPosition = {0, 0, 2};
    rt::SceneObject* front =
        MakeCube("Front", 0.6f, R"({"shader": "3d/alpha-blend", "floats": {"_Alpha": 1}, "colors": {"_Color": [0, 0, 1, 1]}})");
    rt::Material& glass = *front->GetComponent<rt::MeshRenderer>()->material();

    // At full alpha no red may come through.
    const glm::ivec4 opaque = PixelAt(*Capture(), 32, 32);
    glass.SetFloat("_Alpha", 0.5f);
    const glm::ivec4 blended = PixelAt(*Capture(), 32, 32);
    // At zero alpha the front cube must also stop hiding things: if it were drawn first and wrote
    // depth, the red cube would be missing here.
    glass.SetFloat("_Alpha", 0.0f);
    const glm::ivec4 hidden = PixelAt(*Capture(), 32, 32);

    EXPECT_LT(opaque.r, 10);
    EXPECT_GT(blended.r, 40);
    EXPECT_GT(blended.b, 40);
    EXPECT_LT(hidden.b, 10);
    EXPECT_GT(hidden.r, 100);
}

TEST_F(DrawingTest, ParticlesAreSpritesAboveTheirEmitter)
{
    SetScreen(64, 64);
    // The camera is 0.5 above the emitter. At a distance of 3 half the view is about 1.73 high, so
    // the emitter appears 0.5 / 1.73 * 32, about 9 rows, below the middle: row 41.
    MakeCamera({0, 0.5f, -3});
    rt::SceneObject* sparks = app->CreateObject("Sparks");
    auto* particles = sparks->AddComponent<rt::ParticleSystem>();
    particles->LoadProperties(nlohmann::json::parse(R"({"playOnAwake": false, "duration": 1, "startLifetime": 0.8,
        "startSpeed": 1, "startSize": 0.15, "startColor": [0, 1, 0, 1], "emissionRate": 30})"));
    particles->Play();
    // Half a second at 30 particles a second gives about 15, none yet past its lifetime of 0.8
    // seconds.
    for (int i = 0; i < 30; ++i) app->Tick(1.0f / 60);

    auto greenRows = [&] {
        const auto frame = Capture();
        int above = 0, below = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const glm::ivec4 p = PixelAt(*frame, x, y);
                // Passes over pixels that are not clearly green, such as the background and the
                // faint rims of sprites.
                if (p.g <= p.r + 60 || p.g <= p.b + 60) continue;
                // The emitter is seen at row 41; sprites reach a pixel or two around it.
                if (y < 41) ++above;
                // Rows 41 to 44 count for neither side, which leaves room for the size of sprites
                // still at the emitter.
                if (y > 44) ++below;
            }
        return std::pair(above, below);
    };
    const auto [above, below] = greenRows();
    EXPECT_GT(above, 15);
    EXPECT_EQ(below, 0);
    particles->Stop();
    // No tick follows Stop, so the live particles must be gone at once and not fade out over their
    // lifetime.
    EXPECT_EQ(greenRows().first, 0);
}

TEST_F(DrawingTest, TheCameraPictureIsTheBackgroundAndCanBeCapturedAlone)
{
    SetScreen(48, 64);
    auto camera = std::make_shared<rt::SimulatedCamera>(64, 48);
    // One flat grey, so the check does not depend on how the 64x48 picture is turned or cropped to
    // fit the 48x64 screen.
    camera->background = 200;
    rt::ARSystem::Current().SetBackend(std::make_shared<rt::VisionBackend>(camera));
    app->CreateObject("AR Session")->AddComponent<rt::ARSession>();
    // Covers the bottom half, rows 32 to 63: of the two sampled rows, 10 lies above the panel and
    // 54 inside it.
    auto* panel = Place(*app, MakeCanvas(), "Panel", {0, 0}, {48, 32})->AddComponent<rt::Image>();
    panel->color = {1, 0, 0, 1};
    for (int i = 0; i < 3; ++i) app->Tick(1.0f / 60);

    const auto alone = Capture(rt::CaptureContent::CameraOnly);
    // No tick separates the two captures, so they differ only in the content asked for.
    const auto screen = Capture(rt::CaptureContent::WholeScreen);
    ASSERT_NE(alone, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Near(PixelAt(*alone, 24, 10), {200, 200, 200, 255}, 3));
    EXPECT_TRUE(Near(PixelAt(*alone, 24, 54), {200, 200, 200, 255}, 3));
    EXPECT_TRUE(Near(PixelAt(*screen, 24, 10), {200, 200, 200, 255}, 3));
    EXPECT_TRUE(Near(PixelAt(*screen, 24, 54), {255, 0, 0, 255}, 3));
}

TEST_F(DrawingTest, GlResourcesGoWithTheirObjects)
{
    SetScreen(32, 32);
    MakeCamera({0, 0, -3});
    rt::SceneObject* cube = MakeCube("Cube", 1.0f, R"({"shader": "3d/lit"})");
    rt::SceneObject* twin = MakeCube("Twin", 1.0f, R"({"shader": "3d/lit"})");
    // Both cubes now share one mesh, and the twin's own is released before anything is drawn, so
    // the first frame counts one.
    twin->GetComponent<rt::MeshRenderer>()->mesh = cube->GetComponent<rt::MeshRenderer>()->mesh;
    auto* image = Place(*app, MakeCanvas(), "Picture", {0, 0}, {16, 16})->AddComponent<rt::Image>();
    image->sprite = QuadrantSprite();

    ASSERT_TRUE(renderer->Draw());
    EXPECT_EQ(renderer->lastFrame().meshes, 1u);
    EXPECT_EQ(renderer->lastFrame().textures, 1u);
    app->DestroyImmediate(cube);
    // The counts belong to the last frame, so each change needs another draw before they are read.
    ASSERT_TRUE(renderer->Draw());
    EXPECT_EQ(renderer->lastFrame().meshes, 1u) << "the twin still holds the mesh";
    app->DestroyImmediate(twin);
    // The image held the only reference to this sprite, and the sprite to its texture, so both go
    // here.
    image->sprite.reset();
    app->Tick(1.0f / 60);
    ASSERT_TRUE(renderer->Draw());
    // The count can fall to zero only if the renderer does not itself keep the mesh alive.
    EXPECT_EQ(renderer->lastFrame().meshes, 0u);
    EXPECT_EQ(renderer->lastFrame().textures, 0u);
}

TEST_F(DrawingTest, AnUnknownShaderIsDrawnLitAndNamedOnce)
{
    std::vector<std::string> logged;
    rt::PlatformLog::SetHook([&](std::string_view line) { logged.emplace_back(line); });
    SetScreen(32, 32);
    MakeCamera({0, 0, -3});
    MakeCube("Cube", 1.0f, R"({"shader": "3d/glow", "colors": {"_Color": [0, 1, 0, 1]}})");
    const glm::ivec4 centre = PixelAt(*Capture(), 16, 16);
    // A second frame with the same material shows that the message is not repeated for every
    // frame.
    Capture();
    // Removed while the vector it writes to still exists; TearDown destroys the application after
    // the test's locals are gone.
    rt::PlatformLog::SetHook({});
    EXPECT_GT(centre.g, 80);
    // Whole lines are compared, so other messages do not disturb the count.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "render: unknown shader 3d/glow, drawn as 3d/lit"), 1);
}

TEST(Renderer, WithoutItsFontTextIsLeftOutAndTheRestIsDrawn)
{
    std::string error;
    auto context = rt::EglHeadlessContext::Open(error);
    if (!context) GTEST_SKIP() << "no headless OpenGL ES 3: " << error;
    std::vector<std::string> logged;
    rt::PlatformLog::SetHook([&](std::string_view line) { logged.emplace_back(line); });
    rt::Application app;
    app.screen().width = app.screen().height = 32;
    rt::RendererSettings settings;
    // A path that does not exist makes loading the font fail while the rest of the renderer
    // starts.
    settings.fontFile = "/nonexistent/font.ttc";
    rt::Renderer& renderer = app.Service<rt::Renderer>();
    // The result is kept and checked later, because a failed ASSERT returns at once and would
    // leave the hook pointing at a dead local.
    const bool started = renderer.Use(std::move(context), settings);
    rt::PlatformLog::SetHook({});
    ASSERT_TRUE(started);
    rt::SceneObject* node = app.CreateObject("Canvas");
    node->AddComponent<rt::Canvas>();
    auto* text = Place(app, node, "Label", {0, 0}, {32, 32})->AddComponent<rt::Text>();
    text->text = "字";
    text->fontSize = 30;
    const auto frame = renderer.Capture();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(PixelAt(*frame, 16, 16), PixelAt(*frame, 0, 0));
    // The hook was off again before anything was drawn, so this one message came from starting the
    // renderer.
    ASSERT_EQ(logged.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(logged[0].rfind("render: no font, text is not drawn: ", 0), 0u) << logged[0];
}

TEST(Renderer, WithoutAContextNothingIsDrawnOrCaptured)
{
    rt::Application app;
    rt::Renderer& renderer = app.Service<rt::Renderer>();
    EXPECT_FALSE(renderer.IsActive());
    // A null context is refused with false, and the calls after it must still work.
    EXPECT_FALSE(renderer.Use(nullptr));
    EXPECT_FALSE(renderer.Draw());
    EXPECT_EQ(renderer.Capture(), nullptr);
    // Nothing is checked afterwards: the tick only has to get through with a renderer that has no
    // context.
    app.Tick(1.0f / 60);
}

TEST(Renderer, PngBytesDecodeToTheSamePixels)
{
    rt::Texture picture;
    picture.width = 3;
    picture.height = 2;
    // Six pixels of four bytes. The unequal sides would show swapped dimensions, and the blue
    // pixel with zero alpha shows that colour survives where nothing is visible.
    picture.pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4, 250, 251, 252, 253, 9, 8, 7, 6};
    const auto bytes = rt::EncodePng(picture);
    // The PNG signature alone takes 8 bytes.
    ASSERT_GT(bytes.size(), 8u);
    const auto decoded = rt::Texture::Decode(bytes);
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    EXPECT_EQ(decoded->pixels, picture.pixels);
    // A picture without pixels gives no bytes at all, not a PNG of size zero.
    EXPECT_TRUE(rt::EncodePng(rt::Texture{}).empty());
}

}  // namespace
